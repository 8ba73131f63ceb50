#include "ParameterLayout.h"

#include "engine/EqualsExactly.h"

#include <cmath>

float skewForCentre (float start, float end, float centre) noexcept
{
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

const juce::StringArray& getDistModeNames()
{
    static const juce::StringArray names { "Soft Clip", "Hard Clip", "Tube", "Foldback", "Bitcrush", "Rectify" };
    return names;
}

const juce::StringArray& getLowBandTypeNames()
{
    static const juce::StringArray names { "Low Shelf", "Low Cut", "Peak" };
    return names;
}

const juce::StringArray& getHighBandTypeNames()
{
    static const juce::StringArray names { "High Shelf", "High Cut", "Peak" };
    return names;
}

static const juce::StringArray& choicesFor (int index)
{
    switch (index)
    {
        case ParamIndex::eqltype:
            return getLowBandTypeNames();
        case ParamIndex::eqrtype:
            return getHighBandTypeNames();
        default:
            return getDistModeNames();
    }
}

static std::unique_ptr<juce::RangedAudioParameter> makeParameter (int index)
{
    const auto& info = parameterTable[static_cast<size_t> (index)];
    const juce::ParameterID id { info.id, 1 };

    switch (info.kind)
    {
        case ParameterKind::continuous:
        {
            juce::NormalisableRange<float> range { info.start, info.end };
            if (! equalsExactly (info.centre, 0.0f)) // 0: no centre, a plain linear range
                range.skew = skewForCentre (info.start, info.end, info.centre);
            return std::make_unique<juce::AudioParameterFloat> (id, info.name, range, info.defaultValue);
        }
        case ParameterKind::choice:
            return std::make_unique<juce::AudioParameterChoice> (id, info.name, choicesFor (index),
                                                                 static_cast<int> (info.defaultValue));
        case ParameterKind::integer:
            return std::make_unique<juce::AudioParameterInt> (id, info.name, static_cast<int> (info.start),
                                                              static_cast<int> (info.end),
                                                              static_cast<int> (info.defaultValue));
        case ParameterKind::toggle:
            break;
    }

    return std::make_unique<juce::AudioParameterBool> (id, info.name, info.defaultValue > 0.5f);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < numParameters; ++i)
        layout.add (makeParameter (i));
    return layout;
}
