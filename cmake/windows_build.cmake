# The Windows programs, cross-built with mingw-w64 (cmake --preset windows): ZO_HOOK.DLL, ZO_KEYS.EXE,
# zo_sim.exe, the engine tests as zo_tests.exe and the test helper zo_probe.exe. Included by the top
# CMakeLists.txt instead of the Linux targets. Only x86_64: a WH_KEYBOARD hook reaches processes of its
# own bitness only, and a 32-bit hook would need a 32-bit helper process (and wine32 to test it).
enable_language(RC)

# -O2 as in the Linux build: GCC 12's -O3 warns falsely about std::string copies (-Wrestrict).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# The standard libraries go into each program, so the zip folder needs no mingw DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# ZO_HOOK.DLL: the filter rule with the real system as its host, its data in a shared section, its
# exports by name at the ordinals of hook/zo_hook.def.
add_library(zo_hook_dll SHARED hook/zo_hook.cpp hook/host_win32.cpp hook/zo_hook.def)
target_compile_definitions(zo_hook_dll PRIVATE ZO_HOOK_REAL_WIN32)
set_target_properties(zo_hook_dll PROPERTIES OUTPUT_NAME ZO_HOOK PREFIX "" SUFFIX ".DLL")
target_link_options(zo_hook_dll PRIVATE -Wl,--kill-at)
target_link_libraries(zo_hook_dll PRIVATE user32)

# The program binds the library by ordinal: its import library is made from the same .def with every
# export marked NONAME.
file(READ ${CMAKE_SOURCE_DIR}/hook/zo_hook.def ZO_HOOK_DEF)
string(REGEX REPLACE "(@[0-9]+)" "\\1 NONAME" ZO_HOOK_ORDINAL_DEF "${ZO_HOOK_DEF}")
file(WRITE ${CMAKE_BINARY_DIR}/zo_hook_ordinals.def "${ZO_HOOK_ORDINAL_DEF}")
set(ZO_HOOK_IMPLIB ${CMAKE_BINARY_DIR}/libzo_hook_ordinals.a)
add_custom_command(OUTPUT ${ZO_HOOK_IMPLIB}
  COMMAND ${ZO_DLLTOOL} -d ${CMAKE_BINARY_DIR}/zo_hook_ordinals.def -D ZO_HOOK.DLL -l ${ZO_HOOK_IMPLIB}
  DEPENDS ${CMAKE_SOURCE_DIR}/hook/zo_hook.def
  COMMENT "Import library of ZO_HOOK.DLL by ordinal")
add_custom_target(zo_hook_implib DEPENDS ${ZO_HOOK_IMPLIB})
add_library(zo_hook_by_ordinal INTERFACE)
add_dependencies(zo_hook_by_ordinal zo_hook_implib zo_hook_dll)
target_link_libraries(zo_hook_by_ordinal INTERFACE ${ZO_HOOK_IMPLIB})

# The same rule with a host bound at run time, for the simulated desktop (zo_sim.exe, the tests).
add_library(zo_hook_bound STATIC hook/zo_hook.cpp hook/host_bound.cpp)

file(GLOB ZO_CORE_SOURCES CONFIGURE_DEPENDS
  shell/*.cpp services/*.cpp base/*.cpp ui/*.cpp engine/*.cpp settings/*.cpp definitions/*.cpp macro/*.cpp
  dialogs/*.cpp resources/*.cpp)
list(FILTER ZO_CORE_SOURCES EXCLUDE REGEX "/base/os_posix\\.cpp$")
add_library(zo_core STATIC ${ZO_CORE_SOURCES})

file(GLOB ZO_SIM_SOURCES CONFIGURE_DEPENDS platform/sim/*.cpp)
add_library(zo_platform_sim STATIC ${ZO_SIM_SOURCES})
target_link_libraries(zo_platform_sim PUBLIC zo_core)

file(GLOB ZO_WIN32_SOURCES CONFIGURE_DEPENDS platform/win32/*.cpp)
add_library(zo_platform_win32 STATIC ${ZO_WIN32_SOURCES})
target_link_libraries(zo_platform_win32 PUBLIC user32 shell32)

file(GLOB ZO_WIN32_UI_SOURCES CONFIGURE_DEPENDS platform/win32_ui/*.cpp)
add_library(zo_platform_win32_ui STATIC ${ZO_WIN32_UI_SOURCES})
target_link_libraries(zo_platform_win32_ui PUBLIC zo_core user32 gdi32 comdlg32)

add_executable(zo_keys_exe WIN32 apps/zo_keys/main_win32.cpp platform/win32_ui/zo_keys.rc)
set_target_properties(zo_keys_exe PROPERTIES OUTPUT_NAME ZO_KEYS SUFFIX ".EXE")
target_link_options(zo_keys_exe PRIVATE -municode)
target_link_libraries(zo_keys_exe PRIVATE zo_platform_win32_ui zo_platform_win32 zo_core zo_hook_by_ordinal)

add_executable(zo_sim apps/zo_sim/main.cpp)
target_link_libraries(zo_sim PRIVATE zo_platform_sim zo_core zo_hook_bound)

add_custom_target(zo_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/bin)

# The zip-ready folder: cmake --install build/windows --prefix DIR.
install(TARGETS zo_keys_exe RUNTIME DESTINATION .)
install(TARGETS zo_hook_dll RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(DIRECTORY data/ DESTINATION .)

add_subdirectory(tests/win32)
