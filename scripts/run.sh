#!/usr/bin/env bash
# Builds the instrument and starts the standalone program when a display is present;
# otherwise renders the default kick to a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what it runs: the three deliverables and the command-line renderer.
scripts/build.sh Ostrada_Standalone Ostrada_VST3 Ostrada_LV2 ostrada-render
standalone="build/Ostrada_artefacts/Release/Standalone/Ostrada"
vst3="build/Ostrada_artefacts/Release/VST3/Ostrada.vst3"
lv2="build/Ostrada_artefacts/Release/LV2/Ostrada.lv2"

echo "Standalone program: $standalone"
echo "VST3 plug-in:       $vst3"
echo "LV2 plug-in:        $lv2"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$standalone"
else
  # Without a display, let the instrument be heard another way: render its default kick.
  kick="build/ostrada-default-kick.wav"
  build/tools/ostrada-render/ostrada-render -o "$kick"
  echo "No display found: the default kick is in $kick. Run $standalone from a desktop session."
fi
