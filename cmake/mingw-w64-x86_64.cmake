# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64). The posix thread model:
# GoogleTest needs std::mutex, which the win32 model of GCC 12 lacks. Its runtime is linked statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZO_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZO_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${ZO_MINGW_PREFIX}-objdump)
set(ZO_DLLTOOL ${ZO_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${ZO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
