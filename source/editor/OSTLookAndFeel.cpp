/*
 * Draws the editor's buttons, toggle LEDs, vertical faders and rotary knobs in the panel palette,
 * and sets the popup menu colours. Faders and knobs put a layered accent glow under the fill whose
 * strength follows the value, and getSliderLayout shrinks a fader's track so the thumb and glow
 * fit inside the slider's bounds.
 */
#include "OSTLookAndFeel.h"

#include "Fonts.h"
#include "Glow.h"
#include "Palette.h"

#include <cmath>

namespace
{
const juce::Colour faderTrack { 0xff4a4a48 };
const juce::Colour faderThumb { 0xff8f8f8b };
const juce::Colour toggleOn { 0xff454543 };
} // namespace

// Popup menus drawn through this look and feel get a dark ground, light text, and an accent
// highlight with ink text on it.
OSTLookAndFeel::OSTLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, palette::menuGround);
    setColour (juce::PopupMenu::textColourId, palette::textLight);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::ink);
}

void OSTLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool isHighlighted, bool isDown)
{
    // Inset by one pixel on each side so the outline stroke stays inside the button; the max keeps
    // a tiny button from giving a negative size.
    const auto w = static_cast<float> (std::max (0, button.getWidth() - 2));
    const auto h = static_cast<float> (std::max (0, button.getHeight() - 2));
    const bool on = button.getToggleState();

    // A press brightens the ground more than hovering does; a toggled-on button ignores both and
    // fills with the accent.
    const float brighten = isDown ? 0.12f : (isHighlighted ? 0.05f : 0.0f);
    g.setColour (on ? palette::accent : palette::menuGround.brighter (brighten));
    g.fillRoundedRectangle (1.0f, 1.0f, w, h, 4.0f);

    g.setColour (isHighlighted || on ? palette::accent : palette::accent.withAlpha (0.7f));
    g.drawRoundedRectangle (1.0f, 1.0f, w, h, 4.0f, 1.2f);
}

void OSTLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // A lit button's text sits on the accent fill.
    g.setColour (button.getToggleState() ? palette::ink : palette::accent);
    g.setFont (monoFont (12.0f, juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, true);
}

void OSTLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool)
{
    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    // The LED is the largest circle that fits the shorter side less 2 px, centred: a 20 x 30
    // button gives d = 18 at (1, 6).
    const float d = std::min (width, height) - 2.0f;
    const float x0 = width / 2.0f - d / 2.0f;
    const float y0 = height / 2.0f - d / 2.0f;

    g.setColour (button.getToggleState() ? toggleOn : palette::accent);
    g.fillEllipse (x0, y0, d, d);

    // A pixel smaller and offset by half a pixel, so the 1.4 px ring sits on the edge of the fill.
    const float ring = std::max (0.0f, d - 1.0f);
    g.setColour (palette::well.withAlpha (isHighlighted ? 1.0f : 0.75f));
    g.drawEllipse (x0 + 0.5f, y0 + 0.5f, ring, ring, 1.4f);

    // Offset 0.18 d with diameter 0.64 d puts the shine's centre at 0.18 d + 0.32 d = 0.5 d,
    // concentric with the LED.
    const float shine = std::max (0.0f, 0.64f * d);
    g.setColour (palette::white.withAlpha (0.25f));
    g.drawEllipse (x0 + 0.18f * d, y0 + 0.18f * d, shine, shine, 1.0f);
}

void OSTLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                       float, juce::Slider::SliderStyle, juce::Slider&)
{
    const auto top = static_cast<float> (y);
    const auto h = static_cast<float> (height);
    const float cx = static_cast<float> (x) + static_cast<float> (width) / 2.0f;
    const float bottom = top + h;
    // sliderPos is the thumb's y in pixels; clamped to the track, and the fill runs from the thumb
    // down to the track's bottom.
    const float thumbY = juce::jlimit (top, bottom, sliderPos);
    const float fillH = bottom - thumbY;
    // A zero-height track counts as empty, which avoids dividing by zero.
    const float proportion = h > 0.0f ? juce::jlimit (0.0f, 1.0f, fillH / h) : 0.0f;

    g.setColour (faderTrack);
    g.fillRoundedRectangle (cx - 3.0f, top, 6.0f, h, 3.0f);

    // Below 1 % of the track neither the glow nor the accent fill is drawn.
    if (proportion > 0.01f)
    {
        drawLayeredGlow (g, 12, 0.032f * proportion,
                         [&] (float n)
                         {
                             // The glow widens by n * 20 / 12 pixels on each side, so an n of 12
                             // adds 20 px; it also grows above the thumb and below the bottom by
                             // half of that.
                             const float grow = n * 20.0f / 12.0f;
                             g.fillRoundedRectangle (cx - 3.0f - grow, thumbY - grow / 2.0f, 6.0f + 2.0f * grow,
                                                     fillH + grow, 3.0f + grow);
                         });

        // The fill fades in with the value, from 25 % alpha when nearly empty to full alpha at the
        // top.
        g.setColour (palette::accent.withAlpha (0.25f + 0.75f * proportion));
        g.fillRoundedRectangle (cx - 3.0f, thumbY, 6.0f, fillH, 3.0f);
    }

    // A 26 x 13 thumb centred on the clamped position, with a short white mark across its middle.
    const juce::Rectangle<float> thumb (cx - 13.0f, thumbY - 6.5f, 26.0f, 13.0f);
    g.setColour (faderThumb);
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (palette::well);
    g.drawRoundedRectangle (thumb, 4.0f, 1.0f);

    g.setColour (palette::white.withAlpha (0.85f));
    g.fillRect (cx - 6.0f, thumbY - 1.0f, 12.0f, 2.0f);
}

void OSTLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    // A 16 px margin on each side leaves room for the glow: an 84 px knob gives w = 52, r = 26,
    // centred 42 px in.
    const auto w = static_cast<float> (std::max (0, width - 32));
    const auto h = static_cast<float> (std::max (0, height - 32));
    const float r = std::min (w, h) / 2.0f;
    const float cx = static_cast<float> (x) + 16.0f + w / 2.0f;
    const float cy = static_cast<float> (y) + 16.0f + h / 2.0f;

    // A disabled knob (its own flag or a parent's) is drawn faint and never glows.
    const bool enabled = slider.isEnabled();
    const float alpha = enabled ? 1.0f : 0.3f;

    // Unlike the fader, the knob glows around its whole circle, widening by 1.15 px per unit of n.
    if (enabled && sliderPosProportional > 0.01f)
        drawLayeredGlow (g, 12, 0.028f * sliderPosProportional,
                         [&] (float n)
                         {
                             const float radius = r + n * 1.15f;
                             g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
                         });

    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId).withMultipliedAlpha (alpha));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    const float rim = std::max (0.0f, 2.0f * r - 1.2f);
    g.setColour (palette::well.withMultipliedAlpha (alpha));
    g.drawEllipse (cx - r + 0.6f, cy - r + 0.6f, rim, rim, 1.4f);

    // Angle 0 points straight up; angles grow clockwise.
    const float a = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // With angle 0 pointing up and angles growing clockwise, x follows the sine and y subtracts
    // the cosine; the pointer runs from 40 % to 92 % of the radius and is 12 % of r thick, at
    // least 2.2 px.
    const float s = std::sin (a);
    const float c = std::cos (a);
    g.setColour (slider.findColour (juce::Slider::thumbColourId).withMultipliedAlpha (alpha));
    g.drawLine (cx + 0.4f * r * s, cy - 0.4f * r * c, cx + 0.92f * r * s, cy - 0.92f * r * c,
                std::max (0.12f * r, 2.2f));
}

juce::Slider::SliderLayout OSTLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Starts from LookAndFeel_V2's layout; only a vertical fader is shrunk, by 16 px at the sides
    // and 10 px at the ends.
    auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);
    // Room around the fader track for the thumb and the glow.
    if (slider.getSliderStyle() == juce::Slider::LinearVertical)
        layout.sliderBounds = layout.sliderBounds.reduced (16, 10);
    return layout;
}
