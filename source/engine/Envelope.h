#pragma once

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

inline bool operator== (EnvelopePoint a, EnvelopePoint b) noexcept
{
    return a.x == b.x && a.y == b.y;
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
