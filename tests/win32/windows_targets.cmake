# Test programs of the Windows build.
add_executable(zo_probe ${CMAKE_SOURCE_DIR}/tests/win32/zo_probe.cpp)
target_link_options(zo_probe PRIVATE -mconsole)
target_link_libraries(zo_probe PRIVATE user32)
