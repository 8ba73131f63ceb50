#pragma once

#include <algorithm>
#include <cmath>

#include "EqualsExactly.h"
#include "KickParams.h"

// How the note that starts a kick changes it: its velocity sets the level, its key the pitch.
// Note 36 at full velocity plays the sound as it is set.

inline constexpr int keyTrackRootNote = 36;

// The kick's level for a velocity from 0 to 1: velocity raised to the power `sensitivity`
// (0 to 1), so at full sensitivity the level follows velocity itself (velocity 64 is about
// 6 dB down), and at 50 % it follows half that in decibels. At 0 every velocity plays 1.
inline float velocityGain (float velocity, float sensitivity) noexcept
{
    if (sensitivity <= 0.0f)
        return 1.0f;
    return std::pow (std::clamp (velocity, 0.0f, 1.0f), sensitivity);
}

// The frequency ratio of a note's distance from the root note, in equal-tempered semitones.
inline float keyTrackRatio (int note) noexcept
{
    return std::exp2 (static_cast<float> (note - keyTrackRootNote) / 12.0f);
}

// The frequency ratio a note plays a sound at: its key's when the sound follows the key.
inline float pitchRatioFor (const KickParams& params, int note) noexcept
{
    return params.isOn (ParamIndex::keytrack) ? keyTrackRatio (note) : 1.0f;
}

// A pitch transposed by `ratio` and kept inside the range of the row `index` (the start or
// the end pitch, which the sub follows); untouched at ratio 1.
inline float transposedPitch (float hz, float ratio, int index) noexcept
{
    const auto& row = parameterInfo (index);
    return equalsExactly (ratio, 1.0f) ? hz : std::clamp (hz * ratio, row.start, row.end);
}
