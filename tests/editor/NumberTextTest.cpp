#include <gtest/gtest.h>

#include "editor/NumberText.h"

// Numbers rounded to the places shown; a value a few float steps from a half counts as the
// half, as a typed value comes back from the host's round trip.
TEST (NumberText, RoundsToTheNearestAbsorbingTheFloatRoundTrip)
{
    const struct
    {
        float value;
        int decimals;
        const char* text;
    } cases[] {
        { 2999.9998f, 0, "3000" }, { 999.9995f, 0, "1000" }, { 47.999992f, 1, "48.0" }, { 0.53f * 100.0f, 0, "53" },
        { 120.49999f, 0, "121" },  { 120.499f, 0, "120" },   { 120.5f, 1, "120.5" },    { 0.21f, 2, "0.21" },
        { -3.0f, 1, "-3.0" },      { -2.4999998f, 0, "-3" }, { 12000.0f, 0, "12000" },  { 0.0f, 0, "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (numberText (c.value, c.decimals), juce::String (c.text)) << c.value << " at " << c.decimals;
}
