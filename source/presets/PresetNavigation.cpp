/*
 * Index arithmetic over a preset list: stepping with wrap-around within a category, and clamping
 * or range-checking an index.
 */
#include "PresetNavigation.h"

#include <algorithm>

namespace
{
std::vector<int> collectIndicesInCategory (const std::vector<Preset>& presets, int category)
{
    std::vector<int> indices;

    for (std::size_t i = 0; i < presets.size(); ++i)
        if (category < 0 || presets[i].category == category)
            indices.push_back (static_cast<int> (i));

    return indices;
}

// Position of the last index not greater than currentIndex, or 0 when the
// current preset lies before all of them.
int findAnchorPosition (const std::vector<int>& indices, int currentIndex)
{
    // The indices are ascending as collected, which upper_bound requires.
    const auto firstAfter = std::upper_bound (indices.begin(), indices.end(), currentIndex);

    if (firstAfter == indices.begin())
        return 0;

    return static_cast<int> (firstAfter - indices.begin()) - 1;
}
} // namespace

std::optional<int> stepPresetIndex (const std::vector<Preset>& presets, int currentIndex, int delta, int category)
{
    const auto indices = collectIndicesInCategory (presets, category);

    if (indices.empty())
        return std::nullopt;

    const auto count = static_cast<int> (indices.size());
    const auto anchor = findAnchorPosition (indices, currentIndex);

    // C++ % keeps the dividend's sign, so the sum stays non-negative.
    const auto position = (count + delta % count + anchor) % count;
    // Example: with indices {3, 7, 9} and current index 7, the anchor is 1. Delta +1 gives 9,
    // delta +2 wraps to (3 + 2 + 1) % 3 = 0, index 3, and delta -7 gives (3 - 1 + 1) % 3 = 0,
    // index 3.
    return indices[static_cast<std::size_t> (position)];
}

int clampPresetIndex (int index, std::size_t listSize) noexcept
{
    if (listSize == 0 || index < 0)
        return 0;

    // Example: 600 in a list of 577 gives 576.
    const auto last = static_cast<int> (listSize - 1);
    return std::min (index, last);
}

bool isPresetIndexInRange (int index, std::size_t listSize) noexcept
{
    // The sign test comes first, so a negative index never converts to a huge size_t.
    return index >= 0 && static_cast<std::size_t> (index) < listSize;
}
