# Cross-compiling for 32-bit Windows with mingw-w64; programs built here run under Wine on the build machine.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VB_MINGW_PREFIX i686-w64-mingw32)
# The compilers of the POSIX thread model: their C++ library has the whole of <thread>, <mutex> and <chrono>,
# which the Win32 thread model's lacks (GoogleTest needs them). winpthreads is linked in statically.
set(CMAKE_C_COMPILER ${VB_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VB_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VB_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic: the x87 unit keeps excess precision and would round differently from every other build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# One self-contained executable: the C and C++ run-times linked in, no DLL to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs of the build (the data generator, the tests) run under Wine, through a wrapper that gives their output
# Unix line ends.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
