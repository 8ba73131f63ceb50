#!/usr/bin/env bash
# Builds the instrument and starts the standalone program when a display is present.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
standalone="build/Ostrada_artefacts/Release/Standalone/Ostrada"
vst3="build/Ostrada_artefacts/Release/VST3/Ostrada.vst3"

echo "Standalone program: $standalone"
echo "VST3 plug-in:       $vst3"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$standalone"
else
  echo "No display found: built only. Run $standalone from a desktop session."
fi
