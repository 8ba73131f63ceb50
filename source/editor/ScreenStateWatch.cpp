/*
 * Polls the editor's state apart from the sound once per call. It copies every parameter value,
 * the preset list's position and size, the preset's display name and the custom-top flag into a
 * Shown snapshot. It returns true only when that snapshot differs from the one it remembered last.
 */
#include "ScreenStateWatch.h"

#include "ParameterAccess.h"
#include "engine/EqualsExactly.h"
#include "plugin/PresetSession.h"
#include "plugin/SoundLayers.h"

ScreenStateWatch::ScreenStateWatch (const juce::AudioProcessorValueTreeState& tree, const PresetSession& session,
                                    const SoundLayers& soundLayers) noexcept
    : parameters (tree),
      presets (session),
      layers (soundLayers)
{
}

// Parameters are compared one by one with equalsExactly, and the preset fields only after all of
// them match; the first mismatch ends the comparison.
bool ScreenStateWatch::Shown::operator== (const Shown& other) const noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        if (! equalsExactly (values[i], other.values[i])) // a NaN never compares equal
            return false;

    return presetIndex == other.presetIndex && presetCount == other.presetCount && presetName == other.presetName &&
           customTop == other.customTop;
}

bool ScreenStateWatch::changed()
{
    Shown now;
    for (int i = 0; i < numParameters; ++i)
        now.values[static_cast<size_t> (i)] = rawParameterValue (parameters, i);

    // Whether the name is taken follows from the name, the place and the list's size.
    const auto& list = presets.getPresetManager();
    now.presetIndex = list.getCurrentIndex();
    now.presetCount = list.getNumPresets();
    now.presetName = presets.getPresetDisplayName();
    now.customTop = layers.isCustomTopActive();

    // valid is false until a snapshot has been stored, so the first call reports a change even
    // when every watched value is zero or empty.
    if (valid && now == last)
        return false;

    last = std::move (now);
    valid = true;
    return true;
}
