#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

#include "engine/Envelope.h"

// A whole decimal number and nothing else (blanks around it allowed); empty otherwise.
std::optional<double> parseNumber (const juce::String& text);

// A whole number from `lowest` to `highest` and nothing else; empty otherwise.
std::optional<int> parseWholeNumber (const juce::String& text, double lowest, double highest);

// Envelope points in the text form the plug-in state uses: "x,y;" per point, for example
// "0.0000,1.0000;0.5000,0.3000;". Read as a state restore reads them, but where a restore
// skips what it cannot read, this refuses malformed points and points out of ascending x
// order.
juce::Result readEnvelopeArgument (const juce::String& text, juce::Array<EnvelopePoint>& points);

// A plain parameter value from text: a number inside the parameter's range, a whole number
// for steps, the name of a choice, or on/off for a switch.
juce::Result parseParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& text, float& value);
