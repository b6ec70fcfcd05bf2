# Test programs of the Windows build: the helper zo_probe.exe, and the platform-neutral tests as
# zo_unit_tests.exe and zo_scenario_tests.exe, run under Wine. Debian's GoogleTest is built for Linux only,
# so it is built here from Debian's sources (package googletest) with the mingw toolchain.
add_executable(zo_probe ${PROJECT_SOURCE_DIR}/tests/win32/zo_probe.cpp)
target_link_options(zo_probe PRIVATE -mconsole)
target_link_libraries(zo_probe PRIVATE user32)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# nlohmann/json is header-only: its Debian headers are used as they are, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host_headers)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/host_headers/nlohmann SYMBOLIC)

# The Linux kinds of test, less the terminal front end's (curses, tmux) and the files that need POSIX
# calls: zo_sim as a child process (posix_spawn, popen), resource limits, mounts and FIFOs.
set(tests ${PROJECT_SOURCE_DIR}/tests)
file(GLOB ZO_WIN_TEST_SOURCES CONFIGURE_DEPENDS ${tests}/*_test.cpp)
list(FILTER ZO_WIN_TEST_SOURCES EXCLUDE REGEX
  "/tests/(terminal_[a-z_]*|scenario_shell_runner|scenario_recorder_write_error|file_safety|file_watch|scenario_full_disk|scenario_playback_limits|scenario_file_trust)_test\\.cpp$")
set(ZO_WIN_SCENARIO_TESTS ${ZO_WIN_TEST_SOURCES})
list(FILTER ZO_WIN_SCENARIO_TESTS INCLUDE REGEX "/scenario_[^/]*_test\\.cpp$")
set(ZO_WIN_UNIT_TESTS ${ZO_WIN_TEST_SOURCES})
list(FILTER ZO_WIN_UNIT_TESTS EXCLUDE REGEX "/scenario_[^/]*_test\\.cpp$")
# And the Windows build's own: paths through the wide calls.
list(APPEND ZO_WIN_UNIT_TESTS ${tests}/win32/win32_paths_test.cpp)

add_library(zo_test_support STATIC ${tests}/support/scenario.cpp ${tests}/support/test_files.cpp)
target_include_directories(zo_test_support SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/host_headers)
target_link_libraries(zo_test_support PUBLIC zo_scenario gtest gmock)
# The tests run under Wine, which shows the Linux file system as drive Z:.
target_compile_definitions(zo_test_support PUBLIC
  ZO_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}" ZO_BIN_DIR="Z:${CMAKE_BINARY_DIR}/bin")
foreach(kind IN ITEMS unit scenario)
  string(TOUPPER ${kind} KIND)
  add_executable(zo_${kind}_tests ${ZO_WIN_${KIND}_TESTS})
  target_link_options(zo_${kind}_tests PRIVATE -mconsole)
  target_link_libraries(zo_${kind}_tests PRIVATE zo_test_support gtest_main)
  add_dependencies(zo_${kind}_tests zo_sim zo_data)
endforeach()
