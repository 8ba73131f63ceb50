#!/usr/bin/env bash
# The whole suite under AddressSanitizer with UndefinedBehaviorSanitizer (clang), then each
# fuzzer for a bounded time with a fixed seed, in a build folder of its own. The build keeps
# JUCE's assertions and leak detector (no NDEBUG): a test whose output reports either fails.
# Part of scripts/test.sh; runs alone too.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
      -DOSTRADA_FAIL_ON_JUCE_ASSERTIONS=ON \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DOSTRADA_SANITIZE=address,undefined -DOSTRADA_FUZZ=ON -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-asan --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$PWD/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
# Whole kick matches (label "slow") take minutes each under the sanitizers; the normal build runs them.
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --label-exclude 'fuzz|slow'
ctest --test-dir build-asan --output-on-failure --label-regex fuzz
