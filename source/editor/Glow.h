#pragma once

#include <juce_graphics/juce_graphics.h>

#include "Palette.h"

// A soft glow around a lit shape: the shape is drawn again in the accent, grown a little
// more for each of `layers` layers, outermost and faintest first.
inline float glowLayerAlpha (int layer, int layers, float strength) noexcept
{
    const float closeness = 1.0f - static_cast<float> (layer - 1) / static_cast<float> (layers);
    return 2.0f * strength * closeness * closeness;
}

// drawLayer (n) draws the shape grown by n steps in the colour already set.
template <typename DrawLayer>
void drawLayeredGlow (juce::Graphics& g, int layers, float strength, DrawLayer&& drawLayer)
{
    for (int n = layers; n >= 1; --n)
    {
        g.setColour (palette::accent.withAlpha (glowLayerAlpha (n, layers, strength)));
        drawLayer (static_cast<float> (n));
    }
}
