/*
 * Turns a peak amplitude into a count of lit meter segments and draws the eleven segments from the
 * bottom up, each lit one with two faint accent halos behind its bar.
 */
#include "LevelMeter.h"

#include "Palette.h"

#include <cmath>

int levelMeterLitSegments (float peak) noexcept
{
    const float db = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -60.0f) : -60.0f;
    // Maps -42..+6 dB onto 0..1 before scaling to eleven: a peak of 1.0 is 0 dB, (0 + 42) / 48 =
    // 0.875, times 11 is 9.625, so 10 segments light.
    const float lit = juce::jlimit (0.0f, 1.0f, (db + 42.0f) / 48.0f);
    return juce::roundToInt (lit * 11.0f);
}

void paintLevelMeter (juce::Graphics& g, int lit)
{
    for (int i = 0; i < 11; ++i)
    {
        const float y = 168.0f - 4.6f * static_cast<float> (i);
        if (i < lit)
        {
            g.setColour (palette::accent.withAlpha (0.1f));
            g.fillRoundedRectangle (596.0f, y - 1.6f, 32.0f, 5.6f, 2.0f);
            g.setColour (palette::accent.withAlpha (0.2f));
            g.fillRoundedRectangle (597.0f, y - 0.8f, 30.0f, 4.0f, 2.0f);
            g.setColour (palette::accent);
        }
        else
        {
            g.setColour (palette::dimGrey.withAlpha (0.45f));
        }
        g.fillRoundedRectangle (598.0f, y, 28.0f, 2.4f, 1.0f);
    }
}
