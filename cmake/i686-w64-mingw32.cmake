# 32-bit Windows with MinGW-w64, for Windows XP SP3 and later: win32 thread
# model, static runtime. The posix thread model links winpthreads into every
# program, and with it GetTickCount64, which Windows XP does not have; threads
# come from lha/WorkerThread instead.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The headers claim the oldest Windows the programs run on (5.1: XP); unused
# sections are dropped and symbols stripped, so that the player's programs fit
# on the first floppy beside the game.
set(qelvar_windows_link "-static -s -Wl,--gc-sections -Wl,--major-os-version=5,--minor-os-version=1 -Wl,--major-subsystem-version=5,--minor-subsystem-version=1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${qelvar_windows_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${qelvar_windows_link}")

# Test programs run under Wine, in the prefix and display that scripts/test prepares.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
