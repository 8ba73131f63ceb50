#pragma once

#include <juce_core/juce_core.h>

#include "engine/Envelope.h"

#include <initializer_list>

// An envelope point list written out in a test: envelopeList ({ { 0.0f, 1.0f }, { 1.0f, 0.5f } }).
inline juce::Array<EnvelopePoint> envelopeList (std::initializer_list<EnvelopePoint> points)
{
    juce::Array<EnvelopePoint> result;
    for (const auto& p : points)
        result.add (p);
    return result;
}
