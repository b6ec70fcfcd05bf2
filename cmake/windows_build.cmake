# The Windows programs, cross-built with mingw-w64 (cmake --preset windows): ZO_HOOK.DLL, ZO_KEYS.EXE,
# zo_sim.exe, and for the tests zo_unit_tests.exe, zo_scenario_tests.exe and zo_probe.exe. Included by the
# top CMakeLists.txt instead of the Linux targets. Only x86_64: a WH_KEYBOARD hook reaches processes of
# its own bitness only, and a 32-bit hook would need a 32-bit helper process (and wine32 to test it).
enable_language(RC)

# The standard libraries go into each program, so the zip folder needs no mingw DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# ZO_HOOK.DLL: the filter rule with the real system as its host, its data in a shared section, its
# exports by name at the ordinals of hook/zo_hook.def.
add_library(zo_hook_dll SHARED hook/zo_hook.cpp hook/host_win32.cpp hook/zo_hook.def)
target_compile_definitions(zo_hook_dll PRIVATE ZO_HOOK_REAL_WIN32)
target_include_directories(zo_hook_dll PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(zo_hook_dll PROPERTIES OUTPUT_NAME ZO_HOOK PREFIX "" SUFFIX ".DLL")
target_link_options(zo_hook_dll PRIVATE -Wl,--kill-at)
target_link_libraries(zo_hook_dll PRIVATE user32)

# The program binds the library by ordinal: its import library is made from the same .def with every
# export marked NONAME.
file(READ ${PROJECT_SOURCE_DIR}/hook/zo_hook.def ZO_HOOK_DEF)
string(REGEX REPLACE "(@[0-9]+)" "\\1 NONAME" ZO_HOOK_ORDINAL_DEF "${ZO_HOOK_DEF}")
file(WRITE ${CMAKE_BINARY_DIR}/zo_hook_ordinals.def "${ZO_HOOK_ORDINAL_DEF}")
set(ZO_HOOK_IMPLIB ${CMAKE_BINARY_DIR}/libzo_hook_ordinals.a)
add_custom_command(OUTPUT ${ZO_HOOK_IMPLIB}
  COMMAND ${ZO_DLLTOOL} -d ${CMAKE_BINARY_DIR}/zo_hook_ordinals.def -D ZO_HOOK.DLL -l ${ZO_HOOK_IMPLIB}
  DEPENDS ${PROJECT_SOURCE_DIR}/hook/zo_hook.def
  COMMENT "Import library of ZO_HOOK.DLL by ordinal")
add_custom_target(zo_hook_implib DEPENDS ${ZO_HOOK_IMPLIB} zo_hook_dll)

# The same rule with a host bound at run time, for the simulated desktop (zo_sim.exe, the tests).
add_library(zo_hook_bound STATIC hook/zo_hook.cpp hook/host_bound.cpp)
target_include_directories(zo_hook_bound PUBLIC ${PROJECT_SOURCE_DIR})

# The layers link "zo_hook" as on Linux; each program gets one of the two: ZO_HOOK.DLL by ordinal for a
# program that sets ZO_REAL_HOOK, the bound rule for the others.
add_library(zo_hook INTERFACE)
target_include_directories(zo_hook INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(zo_hook INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:ZO_REAL_HOOK>>,${ZO_HOOK_IMPLIB},zo_hook_bound>")

# base: its portable files and the Win32 file calls. The Linux desktop's own services (start at login,
# one instance per session, the XDG user folder, the wall clock, the program's own file) have no Windows
# form here.
file(GLOB ZO_BASE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/base/*.cpp)
list(FILTER ZO_BASE_SOURCES EXCLUDE REGEX "/base/(autostart|single_instance|user_folder|local_clock|this_program)\\.cpp$")
add_library(zo_base STATIC ${ZO_BASE_SOURCES} base/os/win32.cpp)
target_include_directories(zo_base PUBLIC ${PROJECT_SOURCE_DIR})

foreach(folder IN ITEMS services resources keys settings definitions macro engine ui dialogs shell platform/sim
               platform/win32 platform/win32_ui apps/zo_sim)
  add_subdirectory(${folder})
endforeach()

# The version information of both programs and the manifest of the EXE (per-monitor DPI awareness,
# common controls 6, run as the user who starts it), from the project's version.
set(ZO_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
string(REPLACE "." "," ZO_VERSION_COMMAS ${ZO_VERSION_QUAD})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/zo_keys.manifest ${CMAKE_BINARY_DIR}/zo_keys.manifest @ONLY)
function(zo_version_resource out file type description manifest)
  set(ZO_FILE_NAME ${file})
  set(ZO_FILE_TYPE ${type})
  set(ZO_DESCRIPTION ${description})
  set(ZO_MANIFEST ${CMAKE_BINARY_DIR}/zo_keys.manifest)
  set(ZO_WITH_MANIFEST ${manifest})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${out} @ONLY)
endfunction()
zo_version_resource(${CMAKE_BINARY_DIR}/zo_keys_version.rc ZO_KEYS.EXE VFT_APP "ZO Keys: abbreviations and keyboard macros" 1)
zo_version_resource(${CMAKE_BINARY_DIR}/zo_hook_version.rc ZO_HOOK.DLL VFT_DLL "ZO Keys keyboard filter" 0)
target_sources(zo_hook_dll PRIVATE ${CMAKE_BINARY_DIR}/zo_hook_version.rc)
# Release programs go out stripped: the symbols are of no use to a user.
target_link_options(zo_hook_dll PRIVATE $<$<CONFIG:Release>:-s>)

add_executable(zo_keys_exe WIN32 apps/zo_keys/main_win32.cpp apps/zo_keys/program_folder_win32.cpp
  platform/win32_ui/zo_keys.rc ${CMAKE_BINARY_DIR}/zo_keys_version.rc)
set_target_properties(zo_keys_exe PROPERTIES OUTPUT_NAME ZO_KEYS SUFFIX ".EXE" ZO_REAL_HOOK ON)
target_link_options(zo_keys_exe PRIVATE -municode $<$<CONFIG:Release>:-s>)
add_dependencies(zo_keys_exe zo_hook_implib)
target_link_libraries(zo_keys_exe PRIVATE zo_platform_win32_ui zo_platform_win32 zo_shell)

add_custom_target(zo_data ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/data -DDEST=${CMAKE_BINARY_DIR}/bin
          -P ${PROJECT_SOURCE_DIR}/scripts/lay_down_samples.cmake)

# The zip-ready folder: cmake --install build/windows (into build/windows/zip, or --prefix DIR).
install(TARGETS zo_keys_exe RUNTIME DESTINATION .)
install(TARGETS zo_hook_dll RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(DIRECTORY data/ DESTINATION .)

add_subdirectory(tests/win32)

# The installer (NSIS, Debian package nsis) and the zip for portable use, beside bin/: built with the
# programs when makensis is there.
set(ZO_INSTALLER ${CMAKE_BINARY_DIR}/ZO_Keys-${PROJECT_VERSION}-setup.exe)
set(ZO_ZIP ${CMAKE_BINARY_DIR}/ZO_Keys-${PROJECT_VERSION}.zip)
set(ZO_BIN ${CMAKE_BINARY_DIR}/bin)
set(ZO_DATA ${PROJECT_SOURCE_DIR}/data)
set(ZO_ICON ${PROJECT_SOURCE_DIR}/platform/win32_ui/icons/ZO.ico)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
find_program(ZO_MAKENSIS makensis)
if(ZO_MAKENSIS)
  add_custom_command(OUTPUT ${ZO_INSTALLER}
    COMMAND ${ZO_MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
    DEPENDS ${CMAKE_BINARY_DIR}/installer.nsi zo_keys_exe zo_hook_dll ${ZO_DATA}/zo_keys.md
    COMMENT "The installer ZO_Keys-${PROJECT_VERSION}-setup.exe")
  add_custom_target(zo_installer ALL DEPENDS ${ZO_INSTALLER})
else()
  message(STATUS "makensis not found (package nsis): no installer")
endif()
# The zip: the program folder as the portable copy has it (programs, manual, DEF and MACRO beside them).
set(ZO_ZIP_DIR ${CMAKE_BINARY_DIR}/zip_folder/ZO_Keys)
add_custom_command(OUTPUT ${ZO_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip_folder
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZO_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zo_keys_exe> $<TARGET_FILE:zo_hook_dll> ${ZO_DATA}/zo_keys.md
          ${ZO_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZO_DATA}/DEF ${ZO_ZIP_DIR}/DEF
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZO_DATA}/MACRO ${ZO_ZIP_DIR}/MACRO
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip_folder ${CMAKE_COMMAND} -E tar cf ${ZO_ZIP}
          --format=zip ZO_Keys
  DEPENDS zo_keys_exe zo_hook_dll ${ZO_DATA}/zo_keys.md
  COMMENT "The zip ZO_Keys-${PROJECT_VERSION}.zip")
add_custom_target(zo_zip ALL DEPENDS ${ZO_ZIP})
