#include "MatchedPresetValues.h"

#include <algorithm>

PresetValues presetValuesFor (const KickParams& kick)
{
    PresetValues values;
    std::copy_n (kick.values.begin(), values.size(), values.begin());
    return values;
}
