#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterTable.h"

// Skew that puts `centre` at the middle of the normalised range.
float skewForCentre (float start, float end, float centre) noexcept;

// Choice lists, built once and shared by the parameters and the editor.
const juce::StringArray& getDistModeNames();
const juce::StringArray& getLowBandTypeNames();
const juce::StringArray& getHighBandTypeNames();

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
