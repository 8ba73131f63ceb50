#!/usr/bin/env bash
# Builds everything and runs the whole test suite; then the concurrency tests under
# ThreadSanitizer, the whole suite under AddressSanitizer with UndefinedBehaviorSanitizer,
# and each fuzzer for a bounded time. Every sanitizer build has a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== ThreadSanitizer: concurrency tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRADA_SANITIZE=thread \
      -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target ostrada_tests --parallel "$jobs"
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -R '^Concurrency\.' --output-on-failure

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole suite, then the fuzzers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DOSTRADA_SANITIZE=address,undefined -DOSTRADA_FUZZ=ON -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-asan --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$PWD/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --label-exclude fuzz
ctest --test-dir build-asan --output-on-failure --label-regex fuzz
