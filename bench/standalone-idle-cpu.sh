#!/usr/bin/env bash
# The processor time the standalone program takes with its window open and nothing
# happening (no input, no sound, no audio device), as a percentage of one core.
#
#   bench/standalone-idle-cpu.sh [program] [seconds]
#
# It runs the program on a virtual display of its own with a home folder of its own, lets
# it settle for 3 seconds, then reads its user and system time over the given wall time
# (10 s by default) from /proc.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-"$here/../build/Ostrada_artefacts/Release/Standalone/Ostrada"}
seconds=${2:-10}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

measure() {
    "$program" >/dev/null 2>&1 &
    local pid=$!
    sleep 3
    local ticks_per_second
    ticks_per_second=$(getconf CLK_TCK)
    local before after
    before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$seconds"
    after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "idle standalone: %.2f %% of one core over %d s\n", 100 * t / hz / s, s }'
}

export HOME="$home"
unset DISPLAY
export -f measure
export program seconds
"$here/../tests/run-with-xvfb.sh" bash -c measure
