#pragma once

#include <iterator>

// The values of the choice parameters, as the engine switches on them, with the names a
// host and the editor show for them, in index order.

enum class DistortionMode : int
{
    softClip,
    hardClip,
    tube,
    foldback,
    bitcrush,
    rectify
};

inline constexpr const char* distortionModeNames[] {
    "Soft Clip", "Hard Clip", "Tube", "Foldback", "Bitcrush", "Rectify"
};
inline constexpr int numDistortionModes = static_cast<int> (std::size (distortionModeNames));
static_assert (static_cast<int> (DistortionMode::rectify) + 1 == numDistortionModes, "a name for every mode");

// An EQ band's filter type. The low band's cut is a high-pass, the high band's a low-pass.
enum class BandType : int
{
    shelf,
    cut,
    peak
};

inline constexpr const char* lowBandTypeNames[] { "Low Shelf", "Low Cut", "Peak" };
inline constexpr const char* highBandTypeNames[] { "High Shelf", "High Cut", "Peak" };
inline constexpr int numBandTypes = static_cast<int> (std::size (lowBandTypeNames));
static_assert (static_cast<int> (BandType::peak) + 1 == numBandTypes, "a name for every band type");
static_assert (std::size (highBandTypeNames) == std::size (lowBandTypeNames), "both bands offer the same types");

// A choice value as a parameter holds it: its index as a float.
template <typename Choice>
constexpr float choiceValue (Choice choice) noexcept
{
    return static_cast<float> (static_cast<int> (choice));
}
