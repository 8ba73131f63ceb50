# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 (scripts/build-windows.sh):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW.cmake
#         -DOSTRADA_WINDOWS_DEPS=<prefix of the cross-built codec libraries>
# The -posix compilers give std::thread and std::mutex; the -win32 ones have neither.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OSTRADA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OSTRADA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTRADA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTRADA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${OSTRADA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${OSTRADA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
# CTest runs the cross-built tests under Wine (in the prefix that WINEPREFIX names).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Libraries and headers come from MinGW's own tree and from the cross-built codecs, never
# from the Linux system; programs (juceaide, pkg-config) run on the build machine.
set(OSTRADA_WINDOWS_DEPS "" CACHE PATH "Prefix of the libraries cross-built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTRADA_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${OSTRADA_MINGW_TRIPLE} ${OSTRADA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# JUCE's CMake package is the Linux one, since its helper tools run here. It lives in the
# build machine's multiarch folder, which a Windows target does not search.
file(GLOB OSTRADA_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-7.0.5)
if(OSTRADA_HOST_JUCE_DIRS AND NOT JUCE_DIR)
    list(GET OSTRADA_HOST_JUCE_DIRS 0 JUCE_DIR)
endif()
if(OSTRADA_WINDOWS_DEPS)
    set(ENV{PKG_CONFIG_LIBDIR}
        "${OSTRADA_WINDOWS_DEPS}/lib/pkgconfig:/usr/${OSTRADA_MINGW_TRIPLE}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# No MinGW runtime DLL may be needed on a user's machine: libgcc, libstdc++ and winpthread
# are linked into each program and plug-in. -static also makes the linker take libz.a over
# the import library of a zlib DLL.
set(ZLIB_USE_STATIC_LIBS ON)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()
