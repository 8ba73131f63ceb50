#include "EnvelopeText.h"

#include <cmath>

namespace
{
constexpr int decimals = 4;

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

        // "nan" and "inf" read as numbers, but such a point would make the kick's
        // output non-finite: treat it as malformed.
        if (std::isfinite (point.x) && std::isfinite (point.y))
            points.add (point);
    }

    return points;
}
