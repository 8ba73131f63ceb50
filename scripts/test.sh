#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then the concurrency tests again under
# ThreadSanitizer in a build of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRADA_SANITIZE=thread \
      -DOSTRADA_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target ostrada_tests --parallel "$(nproc)"
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -R '^Concurrency\.' --output-on-failure
