#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

#include "engine/Envelope.h"
#include "engine/ParameterTable.h"

// What a host stores for an instance, as plain values: the processor fills one to save and
// applies one that was loaded. Sample audio is never stored, only the file paths.
struct PluginState
{
    // Plain values in parameterTable order. A loaded block may leave a parameter out (it keeps
    // the value it has, or takes its default when it was added later than the block) or name it without a usable value:
    // none, or one that is no number
    // ("nan", "inf", beyond a float's range), which would make every kick non-finite. Such a
    // parameter takes its default.
    std::array<bool, numParameters> named {};
    std::array<std::optional<float>, numParameters> values {};
    int presetIndex = 0;
    // The user preset the sound came from, by name: user presets are listed in the folder's
    // order, so their index can name another preset once files come and go. Empty for a
    // factory preset, whose index never changes, and in blocks written before it was kept.
    juce::String presetName;
    juce::String kickPath;
    juce::String customTopPath;
    juce::Array<EnvelopePoint> ampEnvelope;
    // The amplitude envelope is the current preset's own (a matched kick's), not drawn by the
    // user: choosing another preset drops it. False in blocks written before it was kept.
    bool ampEnvelopeFromPreset = false;
    juce::Array<EnvelopePoint> pitchEnvelope;
    // Likewise for the pitch envelope (a matched kick's sweep). False in older blocks.
    bool pitchEnvelopeFromPreset = false;
};

// The block: the framework's binary framing (as JUCE's copyXmlToBinary writes it) of one line
// of XML, a root "PARAMS" with five attributes (presetIndex, kickPath, customTopPath, ampEnv,
// pitchEnv), then presetName when the state names a user preset, ampEnvFromPreset="1" when
// the amplitude envelope came from the preset, pitchEnvFromPreset="1" when the pitch envelope
// did, and one "PARAM" child (id, value) per parameter, in the byte order of the ids. Readers
// that know nothing of presetName or the origin flags skip them and read the rest, as before.
void writePluginState (const PluginState& state, juce::MemoryBlock& destData);

// The state a saved block holds, or nothing when the block does not hold such XML. A
// parameter is read from the last child of the root whose id names it, whatever its tag.
std::optional<PluginState> readPluginState (const void* data, int sizeInBytes);
