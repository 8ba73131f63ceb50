#include "EnvelopeText.h"

#include <cmath>

namespace
{
constexpr int decimals = 4;

// Far beyond anything the editors make (0 to 1 on both axes), yet small enough that the
// voice's interpolation and gain, the filters and the output stage all stay finite: a gain
// of 1e30 would overflow the filters to infinity and leave them NaN until the next prepare.
constexpr float largestCoordinate = 1.0e6f;

bool isUsable (float coordinate) noexcept
{
    return std::isfinite (coordinate) && std::abs (coordinate) <= largestCoordinate;
}

juce::StringArray splitKeepingEmptyParts (const juce::String& text, const char* separator)
{
    juce::StringArray parts;
    parts.addTokens (text, separator, "");
    return parts;
}
} // namespace

juce::String envelopeToText (const juce::Array<EnvelopePoint>& points)
{
    juce::String text;
    text.preallocateBytes (static_cast<size_t> (points.size()) * 16);

    for (const auto& point : points)
        text << juce::String (point.x, decimals) << "," << juce::String (point.y, decimals) << ";";

    return text;
}

juce::Array<EnvelopePoint> envelopeFromText (const juce::String& text)
{
    juce::Array<EnvelopePoint> points;

    for (const auto& token : splitKeepingEmptyParts (text, ";"))
    {
        if (token.trim().isEmpty())
            continue;

        const auto coordinates = splitKeepingEmptyParts (token, ",");
        if (coordinates.size() != 2)
            continue;

        const EnvelopePoint point { coordinates[0].getFloatValue(), coordinates[1].getFloatValue() };

        // "nan", "inf" and huge numbers read as numbers, but such a point would make the
        // kick's output non-finite: treat it as malformed.
        if (isUsable (point.x) && isUsable (point.y))
            points.add (point);
    }

    return points;
}
