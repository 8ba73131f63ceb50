#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ParameterTable.h"

// Plain values of the 23 sound parameters, in parameterTable order (fstart ... eqrq);
// choice and integer parameters hold their index as a float. Index with ParamIndex.
using PresetValues = std::array<float, numSoundParameters>;

struct Preset
{
    juce::String name;
    int32_t category = 0;
    PresetValues values {};
};

inline constexpr int32_t numFactoryCategories = 8;
inline constexpr int32_t userCategory = 8;
inline constexpr int numFactoryPresets = 577; // "Acid Cellar" plus 8 categories x 72

inline constexpr std::array<const char*, numFactoryCategories + 1> categoryNames {
    "House", "Techno", "Trance", "Psytrance", "Hardstyle", "Dubstep", "DnB", "Trap", "User"
};

//==============================================================================
// The 48-bit linear congruential generator of drand48, seeded without
// scrambling. Every build must draw the same sequence, so it is spelled out
// here rather than taken from the standard library.
class PresetRandom
{
public:
    explicit PresetRandom (uint64_t seed) noexcept;

    // A float in [0, 0.9999999].
    float nextFloat() noexcept;

    // An integer in 0 ... n - 1.
    uint32_t nextInt (uint32_t n) noexcept;

    uint64_t getState() const noexcept { return state; }

private:
    uint32_t nextHighBits() noexcept;

    uint64_t state;
};

using PresetNameSet = std::unordered_set<std::string>;

// Draws "Adjective Noun" from the category's words until the name is not in
// usedNames (exact comparison), falling back to "Adjective Noun k" after 60
// collisions. The returned name has been added to usedNames.
std::string makeUniquePresetName (int32_t category, PresetRandom& random, PresetNameSet& usedNames);

// Builds the 577 factory presets; the same list on every call and in every build.
std::vector<Preset> generateFactoryPresets();

// The factory list, generated on first use (thread-safe) and shared afterwards,
// for code that needs the presets without a processor.
const std::vector<Preset>& getFactoryPresets();

//==============================================================================
// Preset list navigation, independent of the parameter tree.

// The index that previous/next (delta) leads to among the presets of
// `category` (negative: all presets), or nothing when no preset matches.
// The current index need not belong to the category.
std::optional<int> stepPresetIndex (const std::vector<Preset>& presets, int currentIndex,
                                    int delta, int category);

// Index clamped to 0 ... listSize - 1; 0 for an empty list.
int clampPresetIndex (int index, std::size_t listSize) noexcept;

// True when index addresses a preset of a list of listSize entries.
bool isPresetIndexInRange (int index, std::size_t listSize) noexcept;
