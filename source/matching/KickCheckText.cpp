/*
 * Turns each check result into words that end a sentence on why a recording cannot be matched; a
 * kick gets an empty string.
 */
#include "KickCheckText.h"

namespace kickmatch
{
juce::String describeCheck (KickCheck check)
{
    switch (check)
    {
        case KickCheck::silent:
            return "it is silent";
        case KickCheck::noClearOnset:
            return "it has no clear onset";
        case KickCheck::steadyTone:
            return "it is a steady tone, not a hit that falls in pitch or level";
        case KickCheck::noDecay:
            return "neither its level nor its pitch falls over time, as a kick's does";
        case KickCheck::noLowEnd:
            return "it has no weight below 150 Hz, like a hi-hat or a cymbal";
        // A kick falls through to the empty string below.
        case KickCheck::kick:
            break;
    }
    return {};
}
} // namespace kickmatch
