// Feeds arbitrary text to the envelope parser: every point it returns is finite, and
// writing the points out and reading them again gives the same text.
#include "FuzzTarget.h"
#include "presets/EnvelopeText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The text reaches the parser from a parsed state, which holds only valid UTF-8.
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), static_cast<int> (size)))
        return 0;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    const auto points = envelopeFromText (text);
    for (const auto& p : points)
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            __builtin_trap();

    const auto written = envelopeToText (points);
    if (envelopeToText (envelopeFromText (written)) != written)
        __builtin_trap();
    return 0;
}
