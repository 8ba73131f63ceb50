#include "PluginState.h"

#include "EnvelopeText.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const juce::Identifier presetIndexAttribute ("presetIndex");
const juce::Identifier kickPathAttribute ("kickPath");
const juce::Identifier customTopPathAttribute ("customTopPath");
const juce::Identifier ampEnvAttribute ("ampEnv");
const juce::Identifier pitchEnvAttribute ("pitchEnv");
const juce::Identifier presetNameAttribute ("presetName");
const juce::Identifier ampEnvFromPresetAttribute ("ampEnvFromPreset");
const juce::Identifier pitchEnvFromPresetAttribute ("pitchEnvFromPreset");

// The parameters in the byte order of their ids, the order in which the parameter tree has
// always written them.
std::array<int, numParameters> parametersInIdOrder()
{
    std::array<int, numParameters> order {};
    for (int i = 0; i < numParameters; ++i)
        order[static_cast<size_t> (i)] = i;
    std::sort (order.begin(), order.end(),
               [] (int a, int b) { return std::strcmp (parameterId (a), parameterId (b)) < 0; });
    return order;
}

int readPresetIndex (const juce::XmlElement& root)
{
    // Read wide so that a huge stored number clamps instead of wrapping around.
    const auto stored = root.getStringAttribute (presetIndexAttribute, "0").getLargeIntValue();
    return static_cast<int> (
        juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), stored));
}

// The child that names a parameter, as the parameter tree has always found it: the last
// child of the root with that id.
const juce::XmlElement* findStoredParameter (const juce::XmlElement& root, const char* id)
{
    static const juce::Identifier idAttribute ("id");

    const juce::XmlElement* found = nullptr;
    for (const auto* child : root.getChildIterator())
        if (child->getStringAttribute (idAttribute) == id)
            found = child;
    return found;
}

// A stored value as the parameter tree read it: the text's leading number, as a float.
std::optional<float> readValue (const juce::XmlElement& stored)
{
    static const juce::Identifier valueAttribute ("value");

    if (! stored.hasAttribute (valueAttribute))
        return {};
    const auto value = static_cast<float> (stored.getStringAttribute (valueAttribute).getDoubleValue());
    return std::isfinite (value) ? std::optional<float> (value) : std::nullopt;
}
} // namespace

void writePluginState (const PluginState& state, juce::MemoryBlock& destData)
{
    juce::XmlElement root ("PARAMS");
    root.setAttribute (presetIndexAttribute, state.presetIndex);
    root.setAttribute (kickPathAttribute, state.kickPath);
    root.setAttribute (customTopPathAttribute, state.customTopPath);
    root.setAttribute (ampEnvAttribute, envelopeToText (state.ampEnvelope));
    root.setAttribute (pitchEnvAttribute, envelopeToText (state.pitchEnvelope));
    if (state.presetName.isNotEmpty())
        root.setAttribute (presetNameAttribute, state.presetName);
    if (state.ampEnvelopeFromPreset)
        root.setAttribute (ampEnvFromPresetAttribute, "1");
    if (state.pitchEnvelopeFromPreset)
        root.setAttribute (pitchEnvFromPresetAttribute, "1");

    static const auto order = parametersInIdOrder();
    for (const auto index : order)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", parameterId (index));
        // Written as the parameter tree wrote a float: the double it widens to, in full.
        const auto value = state.values[static_cast<size_t> (index)].value_or (
            parameterTable[static_cast<size_t> (index)].defaultValue);
        child->setAttribute ("value", juce::var (static_cast<double> (value)).toString());
    }

    untrustedxml::frameStateBlock (root, destData);
}

std::optional<PluginState> readPluginState (const void* data, int sizeInBytes)
{
    const auto root = untrustedxml::parseStateBlock (data, sizeInBytes);
    if (root == nullptr)
        return {};

    PluginState state;
    for (int i = 0; i < numParameters; ++i)
    {
        if (const auto* stored = findStoredParameter (*root, parameterId (i)))
        {
            state.named[static_cast<size_t> (i)] = true;
            state.values[static_cast<size_t> (i)] = readValue (*stored);
        }
    }

    state.presetIndex = readPresetIndex (*root);
    state.presetName = root->getStringAttribute (presetNameAttribute);
    state.kickPath = root->getStringAttribute (kickPathAttribute);
    state.customTopPath = root->getStringAttribute (customTopPathAttribute);
    state.ampEnvelope = envelopeFromText (root->getStringAttribute (ampEnvAttribute));
    state.ampEnvelopeFromPreset = root->getStringAttribute (ampEnvFromPresetAttribute) == "1";
    state.pitchEnvelope = envelopeFromText (root->getStringAttribute (pitchEnvAttribute));
    state.pitchEnvelopeFromPreset = root->getStringAttribute (pitchEnvFromPresetAttribute) == "1";
    return state;
}
