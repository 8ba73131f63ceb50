#!/usr/bin/env bash
# Builds everything and runs the whole test suite:
#   0. the code's format, first, so that a slip fails in seconds rather than after the build;
#   1. the release build: every test on its own, and each test binary whole in a shuffled order;
#   2. the Debian package, installed on this machine, used from there and removed;
#   3. the Windows build, cross-built with MinGW-w64 and run under Wine against the Linux one;
#   4. the tests labelled `threads` (those in a tests/<layer>/threads folder) under
#      ThreadSanitizer;
#   5. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer with JUCE's
#      assertions and leak detector on, then each fuzzer for a minute.
# Stages 3, 4 and 5 each build in a folder of their own.
#
#   scripts/test.sh --quick   stage 1 only, for the edit-compile-test loop
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

if $quick; then
  exit 0
fi

echo "== The Debian package: installed, used and removed"
scripts/test-install.sh

echo "== Windows: the cross-built instrument under Wine, against the Linux build"
scripts/test-windows.sh

echo "== ThreadSanitizer: the tests that run threads against each other"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRADA_SANITIZE=thread \
      -DOSTRADA_BUILD_BENCHMARKS=OFF
# ostrada_thread_tests builds every binary of a tests/<layer>/threads folder.
cmake --build build-tsan --target ostrada_thread_tests --parallel "$jobs"
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -L threads --no-tests=error --output-on-failure

echo "== AddressSanitizer, UndefinedBehaviorSanitizer and JUCE's assertions: whole suite, then the fuzzers"
scripts/test-sanitizers.sh
