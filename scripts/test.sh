#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then the concurrency tests under
# ThreadSanitizer, then the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# with each fuzzer for a minute, each in a build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== ThreadSanitizer: concurrency tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRADA_SANITIZE=thread \
      -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target ostrada_tests --parallel "$jobs"
# The tests that run threads against each other.
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -R '^Concurrency\.|OnAnotherThread' --output-on-failure

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: whole suite, then the fuzzers"
scripts/test-sanitizers.sh
