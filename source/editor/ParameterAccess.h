#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "WaveformPreview.h"

// How the editor's own displays read and write parameters outside the attachments.

// The current plain value of one parameter, read from the tree's atomic raw value.
float rawParameterValue (const juce::AudioProcessorValueTreeState& parameters, int parameterIndex);

// The sound parameters (numSoundParameters of them) as the host holds them right now.
SoundValues readSoundParameters (const juce::AudioProcessorValueTreeState& parameters);

// The parameters of the synthesized pitch sweep, which a kick sample has no use for: their
// controls rest while one is loaded.
bool isSweepParameter (int parameterIndex) noexcept;

// Sets a plain value as one host gesture, snapped and clamped to the parameter's range.
// An unknown ID changes nothing.
void setParameterPlain (juce::AudioProcessorValueTreeState& parameters, const juce::String& paramId, float value);
