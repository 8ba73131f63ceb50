#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

#include "OutputOptions.h"
#include "engine/Envelope.h"
#include "engine/PlayedNote.h"

// The highest MIDI note and velocity; a velocity's share of it is the engine's velocity.
inline constexpr int highestMidiValue = 127;

// What the user asked for, checked for form. Presets, parameter values and files are checked
// against the instrument itself before anything is rendered.
struct RenderRequest
{
    enum class Action
    {
        renderOne,
        renderAll,
        listPresets,
        listParameters,
        match,
        showPreset,
        showHelp,
        showVersion
    };

    Action action = Action::renderOne;
    juce::File output;                                           // the file for renderOne, the folder for renderAll
    bool toStandardOutput = false;                               // renderOne to "-o -"
    juce::String preset;                                         // index or name; empty keeps the startup sound
    OutputOptions outputOptions;                                 // file type, samples, rate, jobs, picture
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter ID and value text, in order
    int note = keyTrackRootNote;                                 // the MIDI note that plays the kick
    int velocity = highestMidiValue;                             // and its MIDI velocity, from 1
    juce::File kickSample;
    juce::File topSample;
    std::optional<juce::Array<EnvelopePoint>> ampEnvelope;
    std::optional<juce::Array<EnvelopePoint>> pitchEnvelope;
    juce::File matchReference;
    std::optional<juce::String> presetName; // the matched kick's user preset name, as given
};

// Reads the arguments that follow the program name. A failure names the first problem.
juce::Result parseCommandLine (const juce::StringArray& args, RenderRequest& request);

juce::String usageText();
