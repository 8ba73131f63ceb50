#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Preset.h"

inline constexpr int numFactoryPresets = 577; // "Acid Cellar" plus 8 categories x 72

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
