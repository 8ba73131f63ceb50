/*
 * Builds the host's parameters from the engine's parameter table, one per row, picking float,
 * choice, integer or bool by the row's kind.
 */
#include "ParameterLayout.h"

#include "engine/EqualsExactly.h"

#include <cmath>

// NormalisableRange maps proportion p to start + (end - start) * p^(1 / skew), so solving for p =
// 0.5 at centre gives this; e.g. 20..20000 with centre 1000 gives about 0.23. Centre must lie
// strictly between start and end.
float skewForCentre (float start, float end, float centre) noexcept
{
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

const juce::StringArray& getChoiceNames (int index)
{
    // Built once, on the first call, for every row; the static array keeps the returned references
    // valid for the program's lifetime.
    static const auto lists = []
    {
        std::array<juce::StringArray, numParameters> built;
        for (int i = 0; i < numParameters; ++i)
        {
            const auto& info = parameterInfo (i);
            built[static_cast<size_t> (i)] = juce::StringArray (info.choiceNames, info.numChoices);
        }
        return built;
    }();
    return lists[static_cast<size_t> (index)];
}

const juce::StringArray& getDistModeNames()
{
    return getChoiceNames (ParamIndex::distmode);
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (int index)
{
    const auto& info = parameterTable[static_cast<size_t> (index)];
    // Every parameter's ID carries version hint 1.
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
            return std::make_unique<juce::AudioParameterChoice> (id, info.name, getChoiceNames (index),
                                                                 static_cast<int> (info.defaultValue));
        case ParameterKind::integer:
            // The row's float bounds and default are truncated to ints.
            return std::make_unique<juce::AudioParameterInt> (id, info.name, static_cast<int> (info.start),
                                                              static_cast<int> (info.end),
                                                              static_cast<int> (info.defaultValue));
        case ParameterKind::toggle:
            break;
    }

    // Toggle rows end here; a default above 0.5 starts the bool on.
    return std::make_unique<juce::AudioParameterBool> (id, info.name, info.defaultValue > 0.5f);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < numParameters; ++i)
        layout.add (createParameter (i));
    return layout;
}
