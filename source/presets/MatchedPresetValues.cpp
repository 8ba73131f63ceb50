#include "MatchedPresetValues.h"

#include <algorithm>

PresetValues presetValuesFor (const KickParams& kick)
{
    PresetValues values;
    std::copy_n (kick.values.begin(), values.size(), values.begin());
    return values;
}

juce::Array<EnvelopePoint> presetEnvelopeFor (const std::vector<EnvelopePoint>& matched)
{
    return juce::Array<EnvelopePoint> (matched.data(), static_cast<int> (matched.size()));
}
