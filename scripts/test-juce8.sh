#!/usr/bin/env bash
# Builds everything against a JUCE 8 source tree (8.0.6 or later, kept outside this project:
# the framework of the Windows and macOS builds) into ./build-juce8 and runs the release
# suite there. Not part of CI, which has Debian's JUCE 7 only. Nothing is downloaded.
#
#   scripts/test-juce8.sh <JUCE 8 source tree>
set -euo pipefail
if [ $# -ne 1 ] || [ ! -f "$1/CMakeLists.txt" ]; then
  echo "usage: $0 <JUCE 8 source tree>" >&2
  exit 2
fi
juce=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh
cmake -S . -B build-juce8 -G Ninja -DCMAKE_BUILD_TYPE=Release "-DOSTRADA_JUCE_DIR=$juce"
cmake --build build-juce8 --parallel "$jobs"
ctest --test-dir build-juce8 --output-on-failure --parallel "$jobs"
