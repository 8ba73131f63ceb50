#include "ParameterAccess.h"

#include "plugin/KickProcessor.h"

float rawParameterValue (KickProcessor& processor, int parameterIndex)
{
    return processor.getParameterTree().getRawParameterValue (parameterId (parameterIndex))->load();
}

SoundValues readSoundParameters (KickProcessor& processor)
{
    SoundValues values {};
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<size_t> (i)] = rawParameterValue (processor, i);
    return values;
}

void setParameterPlain (juce::AudioProcessorValueTreeState& parameters, const juce::String& paramId, float value)
{
    auto* parameter = parameters.getParameter (paramId);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    parameter->endChangeGesture();
}

bool isSweepParameter (int parameterIndex) noexcept
{
    return parameterIndex == ParamIndex::fstart || parameterIndex == ParamIndex::fend ||
           parameterIndex == ParamIndex::tsweep;
}
