# Shared part of the mingw-w64 cross toolchains; set VANTREL_MINGW_TRIPLE before including.
#
# The posix thread model: the default (win32) model of gcc 12 has no std::thread, std::mutex or
# std::condition_variable, and GoogleTest needs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VANTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_TRIPLE}-windres)

# Libraries and headers from the target's tree only; programs (windres, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Statically linked: with the posix model even -static-libgcc -static-libstdc++ still import
# libwinpthread-1.dll, which Wine (and a bare Windows) does not have.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# add_test() runs the cross-built programs through Wine (wine runs 32- and 64-bit programs).
find_program(VANTREL_WINE wine)
if(VANTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE})
endif()
