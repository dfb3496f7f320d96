# 64-bit Windows with Debian's mingw-w64, the POSIX-threads variant (std::thread
# and std::mutex need it).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_FIND_ROOT_PATH="PREFIX;..."
# PREFIX: folders the Windows builds of the libraries are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RANVELT_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${RANVELT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RANVELT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RANVELT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${RANVELT_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${RANVELT_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers from the toolchain and the given prefixes only;
# programs (moc, the table generators) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${RANVELT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
