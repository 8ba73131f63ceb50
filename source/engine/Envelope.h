#pragma once

#include "engine/EqualsExactly.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One point of an editable envelope. Amplitude points: x is normalised logarithmic time,
// y a gain. Pitch points: x is the fraction of the sweep, y a normalised log pitch.
struct EnvelopePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// Exactly the same point, no tolerance: a list compared with another is one that should have
// arrived unchanged (copied, stored, handed on), so any difference at all is a fault.
inline bool operator== (EnvelopePoint a, EnvelopePoint b) noexcept
{
    return equalsExactly (a.x, b.x) && equalsExactly (a.y, b.y);
}

inline constexpr int maxEnvelopePoints = 32;

// The engine's fixed-size copy of a point list (the first 32 points at most).
struct EnvelopeArray
{
    std::array<EnvelopePoint, maxEnvelopePoints> points {};
    int32_t count = 0;

    void assign (const EnvelopePoint* source, int numPoints) noexcept
    {
        count = numPoints < 0 ? 0 : (numPoints > maxEnvelopePoints ? maxEnvelopePoints : numPoints);
        for (int i = 0; i < count; ++i)
            points[static_cast<size_t> (i)] = source[i];
    }
};
