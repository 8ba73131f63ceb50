#pragma once

#include <juce_core/juce_core.h>

#include "engine/Envelope.h"

// The text form in which the host state stores an envelope: every point as
// "x,y;" with four decimals each, e.g. "0.0000,1.0000;0.2500,0.5000;".
juce::String envelopeToText (const juce::Array<EnvelopePoint>& points);

// Reads the text form back in order. Tokens that do not hold exactly two numbers
// separated by "," are skipped one by one, and so are points with a coordinate that is not
// finite or lies beyond +-1e6; a last point without ";" is accepted.
juce::Array<EnvelopePoint> envelopeFromText (const juce::String& text);
