# Cross build for 64-bit Windows with mingw-w64, tested under wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake
# The -posix compilers: the plain names are the win32-threads flavour, which
# has no std::thread, std::mutex or std::condition_variable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(XHY_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XHY_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XHY_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${XHY_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${XHY_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in (libgcc, libstdc++, winpthread), so that an executable
# imports only DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the .exe tests through wine, in a prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
