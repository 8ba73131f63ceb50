#pragma once

#include <juce_core/juce_core.h>

// Numbers as the editor shows them: rounded to the nearest at a given number of decimal
// places. A typed value comes back from the host's normalised round trip a few float steps
// off (3000 as 2999.9998, 0.53 as 0.52999997), so a value within those steps of a half
// counts as the half, and halves round away from zero.
double roundedForDisplay (float value, int decimals);

// The rounded value with exactly `decimals` digits after the point, or none for 0.
juce::String numberText (float value, int decimals);
