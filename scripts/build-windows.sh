#!/usr/bin/env bash
# Cross-builds the Windows x86-64 instrument into ./build-windows with Debian's MinGW-w64
# (cmake/MinGW.cmake), and builds the given targets, or the renderer, the standalone
# program and the VST3 when none are given. The headless tests are configured too, built
# only when named (scripts/test-windows.sh runs them under Wine).
#
# Debian's JUCE leaves out the codec and image libraries that it takes from the system on
# Linux, and Debian has no MinGW builds of them. Their Debian source packages are fetched
# through an apt state of our own (the machine's apt setup is left alone) and cross-built
# once into build-windows/third-party/prefix; later runs reuse them. Nothing is downloaded
# from anywhere but the machine's own Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
third=$out/third-party
prefix=$third/prefix
jobs=$(($(nproc) < 2 ? $(nproc) : 2))

install_packages() {
  local packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev wine wine64
    cmake ninja-build ccache pkg-config dpkg-dev juce-modules-source
    xvfb imagemagick lame python3 # for scripts/test-windows.sh
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The first configured Debian mirror that serves bookworm, with its keyring, as one deb-src
# line. Both the deb822 (.sources) and the one-line format are read.
bookworm_source_line() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /deb/ && suites ~ /(^| )bookworm( |$)/ && uri != "") {
          if (key != "") printf "deb-src [signed-by=%s] %s bookworm main\n", key, uri
          else printf "deb-src %s bookworm main\n", uri
          found = 1; exit
        }
        types = suites = uri = key = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { types = $0 }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Signed-By:/ { key = $2 }
      END { if (!found) flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/deb-src \1\2 bookworm main/p' "$f"
  done
}

# Downloads and unpacks (with Debian's patches) the source package $1 into
# third-party/src/$1, once.
fetch_source() {
  local name=$1 apt=$third/apt
  [ -f "$third/src/$name.unpacked" ] && return
  if [ ! -f "$apt/updated" ]; then
    local line
    line=$(bookworm_source_line | head -n 1)
    if [ -z "$line" ]; then
      echo "No Debian bookworm mirror is configured in /etc/apt; cannot fetch source packages." >&2
      exit 1
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "$line" > "$apt/sources.list"
    apt_private update -qq
    touch "$apt/updated"
  fi
  rm -rf "${third:?}/src/$name" && mkdir -p "$third/src/$name"
  # apt has checked the files against the mirror's signed index; dpkg-source would only add
  # a warning that the uploader's key is not installed.
  (cd "$third/src/$name" && apt_private source --download-only -qq "$name" &&
    dpkg-source --no-check -x --no-copy ./*.dsc unpacked > /dev/null)
  touch "$third/src/$name.unpacked"
}

apt_private() {
  local apt=$third/apt
  apt-get -o Dir::Etc::SourceList="$apt/sources.list" \
    -o Dir::Etc::SourceParts="$apt/sources.list.d" \
    -o Dir::State::Lists="$apt/lists" \
    -o Dir::Cache="$apt/cache" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

# Cross-builds the CMake project of source package $1 into the prefix, once. Static
# libraries only, so nothing but Windows' own DLLs is needed at run time.
build_library() {
  local name=$1
  shift
  [ -f "$prefix/$name.built" ] && return
  fetch_source "$name"
  local build=$third/build/$name
  rm -rf "$build" && mkdir -p "$build"
  cmake -S "$third/src/$name/unpacked" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DOSTRADA_WINDOWS_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" > "$build.log" ||
    { cat "$build.log" >&2; exit 1; }
  cmake --build "$build" --parallel "$jobs" --target install >> "$build.log" ||
    { tail -n 50 "$build.log" >&2; exit 1; }
  touch "$prefix/$name.built"
}

build_codecs() {
  local start=$SECONDS
  build_library libogg -DINSTALL_DOCS=OFF
  # The stack protector and fortified sources would import MinGW's libssp DLL.
  build_library flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
    -DBUILD_CXXLIBS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
  build_library libvorbis
  build_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  # juce_graphics always compiles its JPEG loader. Without nasm, the plain C code.
  build_library libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF
  # JUCE's JPEG loader also reads the library's private header, which Debian's
  # libjpeg62-turbo-dev installs beside the public ones. It includes jpeglib.h inside a
  # namespace of its own and asks that namespace for "boolean", which the Windows
  # configuration leaves out once <windows.h> has declared the same type globally; for C++
  # it is declared in any case (the same unsigned char, so the library's ABI is kept).
  # Done once: touching the headers again would make JUCE's graphics compile again.
  if [ ! -f "$prefix/include/jpegint.h" ]; then
    sed -i 's|^#ifndef __RPCNDR_H__ .*|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus)|' "$prefix/include/jconfig.h"
    cp "$third/src/libjpeg-turbo/unpacked/jpegint.h" "$prefix/include/"
  fi
  echo "Codec libraries ready in $prefix ($((SECONDS - start)) s)"
}

install_packages
build_codecs

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DOSTRADA_WINDOWS_DEPS="$prefix" -DOSTRADA_BUILD_TESTS=ON
if [ $# -gt 0 ]; then
  cmake --build "$out" --parallel "$jobs" --target "$@"
else
  cmake --build "$out" --parallel "$jobs" --target ostrada-render Ostrada_Standalone Ostrada_VST3
fi
