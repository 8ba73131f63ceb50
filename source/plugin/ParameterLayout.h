#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterTable.h"

// Skew that puts `centre` at the middle of the normalised range.
float skewForCentre (float start, float end, float centre) noexcept;

// A choice parameter's names from its row (empty for any other kind), built once and shared
// by the parameters and the editor.
const juce::StringArray& getChoiceNames (int parameterIndex);
const juce::StringArray& getDistModeNames();

// The parameter of one row, as the host layout holds it.
std::unique_ptr<juce::RangedAudioParameter> createParameter (int index);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
