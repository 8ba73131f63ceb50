#pragma once

#include "Preset.h"
#include "engine/KickParams.h"

#include <vector>

// A matched kick as a preset: its sound parameters as the matcher left them, so what it
// does not search stays at the row's default.
PresetValues presetValuesFor (const KickParams& kick);

// A matched envelope (the amplitude or the pitch one) as a preset carries it.
juce::Array<EnvelopePoint> presetEnvelopeFor (const std::vector<EnvelopePoint>& matched);
