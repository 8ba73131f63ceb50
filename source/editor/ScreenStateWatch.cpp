#include "ScreenStateWatch.h"

#include "ParameterAccess.h"
#include "plugin/KickProcessor.h"
#include "engine/EqualsExactly.h"

bool ScreenStateWatch::Shown::operator== (const Shown& other) const noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        if (! equalsExactly (values[i], other.values[i])) // a NaN never compares equal
            return false;

    return presetIndex == other.presetIndex && presetCount == other.presetCount && presetName == other.presetName &&
           customTop == other.customTop;
}

bool ScreenStateWatch::changed (KickProcessor& processor)
{
    Shown now;
    for (int i = 0; i < numParameters; ++i)
        now.values[static_cast<size_t> (i)] = rawParameterValue (processor, i);

    // Whether the name is taken follows from the name, the place and the list's size.
    const auto& presets = processor.getPresetManager();
    now.presetIndex = presets.getCurrentIndex();
    now.presetCount = presets.getNumPresets();
    now.presetName = processor.getPresetDisplayName();
    now.customTop = processor.isCustomTopActive();

    if (valid && now == last)
        return false;

    last = std::move (now);
    valid = true;
    return true;
}
