# Test programs of the Windows build.
add_executable(zo_probe ${CMAKE_SOURCE_DIR}/tests/win32/zo_probe.cpp)
target_link_options(zo_probe PRIVATE -mconsole)
target_link_libraries(zo_probe PRIVATE user32)

# The platform-neutral tests as zo_tests.exe, run under Wine. Debian's GoogleTest is built for Linux only,
# so it is built here from Debian's sources (googletest package) with the mingw toolchain.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# nlohmann/json is header-only: its Debian headers are used as they are, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host_headers)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/host_headers/nlohmann SYMBOLIC)

# Everything but the terminal front end's tests, which need curses and a terminal, and the two files that
# run zo_sim as a child process through a POSIX shell (sys/wait.h, popen of "cd ... && zo_sim").
file(GLOB ZO_WIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER ZO_WIN_TEST_SOURCES EXCLUDE REGEX
  "/tests/(terminal_[a-z_]*|scenario_shell_startup|scenario_shell_runner)_test\\.cpp$")
add_executable(zo_tests ${ZO_WIN_TEST_SOURCES})
target_include_directories(zo_tests SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host_headers)
target_link_options(zo_tests PRIVATE -mconsole)
# The tests run under Wine, which shows the Linux file system as drive Z:.
target_compile_definitions(zo_tests PRIVATE ZO_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}" ZO_BIN_DIR="Z:${CMAKE_BINARY_DIR}/bin")
target_link_libraries(zo_tests PRIVATE zo_platform_sim zo_core zo_hook_bound gtest gtest_main gmock)
add_dependencies(zo_tests zo_sim zo_data)
