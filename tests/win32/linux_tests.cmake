# The Win32 tests, run from the Linux build's ctest: they build the "windows" preset (build/windows) and
# run its programs under Wine on an Xvfb of their own. One Wine prefix under this build folder serves
# them all, so they run one at a time (RESOURCE_LOCK). Exit status 77 is a skip: Wine, Xvfb or mingw-w64
# cannot run here (the message says which).
set(ZO_WIN_SOURCE ${CMAKE_SOURCE_DIR})
set(ZO_WIN_BIN ${CMAKE_SOURCE_DIR}/build/windows/bin)
set(ZO_WIN_PREFIX ${CMAKE_BINARY_DIR}/win32/prefix)
set(ZO_WIN_SCRIPTS ${CMAKE_SOURCE_DIR}/tests/win32)

# The resource script and icons of ZO_KEYS.EXE are the program's own resource tables, written out.
add_executable(zo_rc_generator ${ZO_WIN_SCRIPTS}/rc_generator_main.cpp
  ${CMAKE_SOURCE_DIR}/platform/win32_ui/resource_script.cpp)
target_link_libraries(zo_rc_generator PRIVATE zo_resources)
add_test(NAME Win32Resources.ScriptMatchesTheResourceTables
  COMMAND zo_rc_generator --check ${CMAKE_SOURCE_DIR}/platform/win32_ui)
set_tests_properties(Win32Resources.ScriptMatchesTheResourceTables PROPERTIES LABELS "unit;win32")

add_test(NAME Win32.BuildsTheWindowsPrograms COMMAND ${ZO_WIN_SCRIPTS}/build_windows.sh ${ZO_WIN_SOURCE})
set_tests_properties(Win32.BuildsTheWindowsPrograms PROPERTIES
  LABELS win32 FIXTURES_SETUP win32_build SKIP_RETURN_CODE 77 TIMEOUT 900 RESOURCE_LOCK win32_build)

add_test(NAME Win32.HookLibraryExportsItsCallsAtTheirOrdinals COMMAND ${ZO_WIN_SCRIPTS}/check_exports.sh ${ZO_WIN_BIN})
set_tests_properties(Win32.HookLibraryExportsItsCallsAtTheirOrdinals PROPERTIES
  LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 60)

add_test(NAME Win32.EngineTestsPassUnderWine COMMAND ${ZO_WIN_SCRIPTS}/engine_tests_under_wine.sh)
set_tests_properties(Win32.EngineTestsPassUnderWine PROPERTIES
  LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK win32_wine
  ENVIRONMENT "ZO_WIN_BIN=${ZO_WIN_BIN};ZO_PREFIX=${ZO_WIN_PREFIX};ZO_WORK=${CMAKE_BINARY_DIR}/win32/engine")

if(TARGET zo_scenario_file)
  add_test(NAME Win32.ScenarioFilesPassUnderWine
    COMMAND ${ZO_WIN_SCRIPTS}/scenario_files_under_wine.sh $<TARGET_FILE:zo_scenario_file>
            ${CMAKE_SOURCE_DIR}/tests/scenarios)
  set_tests_properties(Win32.ScenarioFilesPassUnderWine PROPERTIES
    LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK win32_wine
    ENVIRONMENT "ZO_WIN_BIN=${ZO_WIN_BIN};ZO_PREFIX=${ZO_WIN_PREFIX};ZO_WORK=${CMAKE_BINARY_DIR}/win32/scenario_files")
endif()

foreach(scenario IN ITEMS typing-us typing-de typing-de-utf8 typing-fr-utf8 fast-typing macros dialogs hands hotkeys pause)
  string(REPLACE "-" "_" work ${scenario})
  set(name "Win32.Desktop.${scenario}")
  add_test(NAME ${name} COMMAND ${ZO_WIN_SCRIPTS}/desktop_test.sh ${scenario})
  set_tests_properties(${name} PROPERTIES
    LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK win32_wine
    ENVIRONMENT "ZO_WIN_BIN=${ZO_WIN_BIN};ZO_PREFIX=${ZO_WIN_PREFIX};ZO_WORK=${CMAKE_BINARY_DIR}/win32/${work}")
endforeach()

# cmake --install of the Windows build gives the folder to zip: both programs, the samples, the manual.
add_test(NAME Win32.InstallGivesAFolderToZip
  COMMAND sh -c "rm -rf \"$2\" && cmake --install \"$1\" --prefix \"$2\" >/dev/null && cd \"$2\" && for f in ZO_KEYS.EXE ZO_HOOK.DLL DEF/cpp.kdf MACRO/sample.KMA zo_keys.md; do test -s \"$f\" || { echo \"missing $f\"; exit 1; }; done"
          sh ${CMAKE_SOURCE_DIR}/build/windows ${CMAKE_BINARY_DIR}/win32/zip)
set_tests_properties(Win32.InstallGivesAFolderToZip PROPERTIES LABELS win32 FIXTURES_REQUIRED win32_build TIMEOUT 60)

# ZO_KEYS.EXE as a Windows user keeps it: one instance, the settings kept at the session's end, a folder
# named outside the old code page, the status line, the notification area.
foreach(scenario IN ITEMS one-instance session-end unicode-folder status-line tray installer)
  string(REPLACE "-" "_" work ${scenario})
  set(name "Win32.User.${scenario}")
  add_test(NAME ${name} COMMAND ${ZO_WIN_SCRIPTS}/windows_user_test.sh ${scenario})
  set_tests_properties(${name} PROPERTIES
    LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 200 RESOURCE_LOCK win32_wine
    ENVIRONMENT "ZO_WIN_BIN=${ZO_WIN_BIN};ZO_PREFIX=${ZO_WIN_PREFIX};ZO_WORK=${CMAKE_BINARY_DIR}/win32/user_${work};ZO_INSTALLER=${CMAKE_SOURCE_DIR}/build/windows/ZO_Keys-${PROJECT_VERSION}-setup.exe")
endforeach()

add_test(NAME Win32.ProgramsCarryManifestVersionAndOnlySystemImports
  COMMAND ${ZO_WIN_SCRIPTS}/check_resources.sh ${ZO_WIN_BIN} ${PROJECT_VERSION})
set_tests_properties(Win32.ProgramsCarryManifestVersionAndOnlySystemImports PROPERTIES
  LABELS win32 FIXTURES_REQUIRED win32_build SKIP_RETURN_CODE 77 TIMEOUT 60)

# The zip for portable use: the program folder with the programs, the manual and the samples beside them.
add_test(NAME Win32.ZipHoldsAPortableProgramFolder
  COMMAND sh -c "list=$(unzip -Z1 \"$1\") || exit 1; for f in ZO_KEYS.EXE ZO_HOOK.DLL zo_keys.md DEF/cpp.kdf MACRO/sample.KMA; do echo \"$list\" | grep -qx \"ZO_Keys/$f\" || { echo \"missing $f\"; exit 1; }; done"
          sh ${CMAKE_SOURCE_DIR}/build/windows/ZO_Keys-${PROJECT_VERSION}.zip)
set_tests_properties(Win32.ZipHoldsAPortableProgramFolder PROPERTIES LABELS win32 FIXTURES_REQUIRED win32_build TIMEOUT 60)
