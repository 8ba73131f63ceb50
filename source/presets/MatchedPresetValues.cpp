#include "MatchedPresetValues.h"

#include "EnvelopeText.h"

#include <algorithm>

PresetValues presetValuesFor (const KickParams& kick)
{
    PresetValues values;
    std::copy_n (kick.values.begin(), values.size(), values.begin());
    return values;
}

juce::Array<EnvelopePoint> presetEnvelopeFor (const std::vector<EnvelopePoint>& matched)
{
    // As the preset file and a saved state hold it (four decimals), so that the kick the match
    // plays now is, to the bit, the one its preset plays when it is read back.
    return envelopeFromText (
        envelopeToText (juce::Array<EnvelopePoint> (matched.data(), static_cast<int> (matched.size()))));
}
