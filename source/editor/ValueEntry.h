#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Typed entry of exact parameter values: an inline numeric field that edits one parameter.

// A numeric field (at most 8 characters of "0123456789.-") that selects all its text when it
// gains focus, so typing replaces the value shown.
std::unique_ptr<juce::TextEditor> makeValueEditor (const juce::Font& font, juce::Colour background,
                                                   juce::Colour foreground, juce::Colour outline);

// The 0-to-1 amounts that are shown and typed as whole percentages.
bool isPercentParameter (const juce::String& paramId);

// A plain parameter value as the editor shows it: in the screen's cells and readouts and in
// the field that types it, rounded to the places shown.
juce::String formatParameterValue (const juce::String& paramId, float value, bool isPercent);

// Sets a parameter from typed text as one host gesture. Blank text changes nothing; any
// other text is read leniently and clamped to the parameter's range.
void setParameterFromText (juce::AudioProcessorValueTreeState& parameters, const juce::String& paramId,
                           const juce::String& text, bool isPercent);
