#pragma once

#include <juce_core/juce_core.h>

#include "KickCheck.h"

namespace kickmatch
{
// Why a recording is no kick to match, as the end of a sentence ("it is silent"); empty for
// a kick. The renderer and the editor tell the user the same words.
juce::String describeCheck (KickCheck check);
} // namespace kickmatch
