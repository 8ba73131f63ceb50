#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS SECONDS FINDINGS
# Runs a fuzzer with a fixed seed for a bounded time over a scratch copy of the committed
# corpus. A crash, leak, timeout or sanitizer report fails the run and leaves the input
# in FINDINGS.
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3 findings=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
cp -r "$corpus"/. "$work"/ 2>/dev/null || true

cd "$work"
"$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$corpus"
