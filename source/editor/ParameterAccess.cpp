/*
 * Reads parameters by index through the tree's atomic raw values and writes a plain value as one
 * host gesture, converting it to the normalised form the host expects.
 */
#include "ParameterAccess.h"

float rawParameterValue (const juce::AudioProcessorValueTreeState& parameters, int parameterIndex)
{
    return parameters.getRawParameterValue (parameterId (parameterIndex))->load();
}

SoundValues readSoundParameters (const juce::AudioProcessorValueTreeState& parameters)
{
    SoundValues values {};
    // The sound parameters are taken to be indices 0 to numSoundParameters - 1, in the same order
    // as SoundValues.
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<size_t> (i)] = rawParameterValue (parameters, i);
    return values;
}

void setParameterPlain (juce::AudioProcessorValueTreeState& parameters, const juce::String& paramId, float value)
{
    auto* parameter = parameters.getParameter (paramId);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    // Snapping before normalising keeps the value on a legal step; the begin and end calls around
    // it make the host record a single gesture.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    parameter->endChangeGesture();
}

bool isSweepParameter (int parameterIndex) noexcept
{
    return parameterIndex == ParamIndex::fstart || parameterIndex == ParamIndex::fend ||
           parameterIndex == ParamIndex::tsweep;
}
