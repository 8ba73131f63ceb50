#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

#include "engine/Envelope.h"
#include "engine/ParameterTable.h"

// Plain values of the numSoundParameters sound parameters, in parameterTable order;
// choice and integer parameters hold their index as a float. Index with ParamIndex.
using PresetValues = std::array<float, numSoundParameters>;

// One entry of the preset list: a name unique within the list (exact comparison), an
// index into categoryNames and the sound. A matched kick keeps the amplitude envelope it was
// matched with, and the pitch envelope of the sweep it fitted; every other preset carries
// none (empty).
struct Preset
{
    juce::String name;
    int32_t category = 0;
    PresetValues values {};
    juce::Array<EnvelopePoint> ampEnvelope {};
    juce::Array<EnvelopePoint> pitchEnvelope {};
};

inline constexpr int32_t numFactoryCategories = 8;
inline constexpr int32_t userCategory = 8;

inline constexpr std::array<const char*, numFactoryCategories + 1> categoryNames { "House",     "Techno",    "Trance",
                                                                                   "Psytrance", "Hardstyle", "Dubstep",
                                                                                   "DnB",       "Trap",      "User" };
