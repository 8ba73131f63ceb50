/*
 * Rounds a float for display, lifting values a few float steps short of a half up to it, and
 * formats the result, with "--" for a non-finite one.
 */
#include "NumberText.h"

#include <cmath>
#include <limits>

double roundedForDisplay (float value, int decimals)
{
    const double scale = std::pow (10.0, decimals);
    const double scaled = std::abs (static_cast<double> (value)) * scale;
    // Some single-precision steps of the value: a round trip loses up to about four.
    const double tolerance = scaled * 16.0 * static_cast<double> (std::numeric_limits<float>::epsilon());
    // At 0 decimals, 2.4999998 gets a tolerance near 4.8e-6, so 2.4999998 + 0.5 + tolerance floors
    // to 3.
    return std::copysign (std::floor (scaled + 0.5 + tolerance), static_cast<double> (value)) / scale;
}

juce::String numberText (float value, int decimals)
{
    const double rounded = roundedForDisplay (value, decimals);
    if (! std::isfinite (rounded))
        return "--";
    if (decimals <= 0)
        return juce::String (static_cast<juce::int64> (rounded));
    return juce::String (rounded, decimals);
}
