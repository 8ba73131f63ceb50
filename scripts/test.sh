#!/usr/bin/env bash
# Builds everything and runs the whole test suite:
#   1. the release build: every test on its own, each test binary whole in a shuffled order,
#      and the code's format;
#   2. the Debian package, installed on this machine, used from there and removed;
#   3. the concurrency tests under ThreadSanitizer;
#   4. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer with JUCE's
#      assertions and leak detector on, then each fuzzer for a minute.
# Stages 3 and 4 each build in a folder of their own.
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

scripts/build.sh
scripts/check-format.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

if $quick; then
  exit 0
fi

echo "== The Debian package: installed, used and removed"
scripts/test-install.sh

echo "== ThreadSanitizer: concurrency tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRADA_SANITIZE=thread \
      -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target ostrada_tests ostrada_editor_tests --parallel "$jobs"
# The tests that run threads against each other, and the screen's preview worker.
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -R '^Concurrency\.|OnAnotherThread|^PreviewWorker\.' --output-on-failure

echo "== AddressSanitizer, UndefinedBehaviorSanitizer and JUCE's assertions: whole suite, then the fuzzers"
scripts/test-sanitizers.sh
