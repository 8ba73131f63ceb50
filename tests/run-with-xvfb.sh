#!/usr/bin/env bash
# Runs a command with an X display: the session's own, or else a private virtual one
# (Xvfb picks a free display number itself, so parallel runs never collide).
set -euo pipefail

if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$state/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$state"' EXIT

for _ in $(seq 200); do
    [ -s "$state/display" ] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$state/display" ] || { echo "Xvfb did not report a display" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$state/display")"
"$@"
