/*
 * Draws knobs, faders and toggle buttons with OSTLookAndFeel and checks single pixels and colour
 * sets of their snapshots. Drawn<Control> owns the look, a parent carrying it and the control
 * inside that parent, so the control picks up the look and is disabled when the parent is. Knob
 * and Fader only set a style, range and position on top of Drawn.
 */
#include "EditorTestHelpers.h"

#include "editor/OSTLookAndFeel.h"
#include "editor/Palette.h"

using editortest::snapshot;

namespace
{
// A control drawn alone with the editor's look, inside a parent that can disable it.
template <typename Control>
struct Drawn
{
    explicit Drawn (juce::Rectangle<int> bounds)
    {
        parent.setLookAndFeel (&look);
        // Ten pixels beyond the control's right and bottom edges, so the whole control lies inside
        // the parent.
        parent.setSize (bounds.getRight() + 10, bounds.getBottom() + 10);
        parent.addAndMakeVisible (control);
        control.setBounds (bounds);
    }
    // Runs before the members are destroyed, so the parent no longer points at the look when the
    // look goes.
    ~Drawn() { parent.setLookAndFeel (nullptr); }

    // Only the control is captured, so pixel coordinates in the tests are the control's own.
    juce::Image image() { return snapshot (control); }

    OSTLookAndFeel look;
    juce::Component parent;
    Control control;
};

struct Knob : Drawn<juce::Slider>
{
    // An 84 by 84 area puts the knob's centre at (42, 42), which the pixel checks below rely on.
    explicit Knob (double position) : Drawn ({ 0, 0, 84, 84 })
    {
        control.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        control.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        control.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffe9e9e5));
        control.setColour (juce::Slider::thumbColourId, juce::Colours::black);
        control.setRange (0.0, 1.0);
        control.setValue (position);
    }
};

struct Fader : Drawn<juce::Slider>
{
    explicit Fader (double position) : Drawn ({ 0, 0, 64, 124 })
    {
        control.setSliderStyle (juce::Slider::LinearVertical);
        control.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        control.setRange (0.0, 1.0);
        control.setValue (position);
    }
};
} // namespace

TEST (OSTLookAndFeel, KnobsGlowWithTheirPositionUnlessDisabled)
{
    // Body of radius 26 about (42, 42); the glow reaches 12 x 1.15 px beyond it.
    const auto glowAt = [] (Knob& knob) { return knob.image().getPixelAt (42, 42 - 26 - 3); };
    // (30, 50) lies about 14.4 px from the centre, well inside the body of radius 26.
    const auto bodyAt = [] (Knob& knob) { return knob.image().getPixelAt (30, 50); };

    Knob atZero (0.0), atFull (1.0);
    EXPECT_EQ (glowAt (atZero).getAlpha(), 0);
    EXPECT_GT (glowAt (atFull).getAlpha(), 10);
    EXPECT_GT (glowAt (atFull).getGreen(), 200);
    EXPECT_EQ (bodyAt (atFull), juce::Colour (0xffe9e9e5));

    // Disabled through its parent: faint, and no glow even at full position.
    atFull.parent.setEnabled (false);
    // The look hides the glow whenever the control is disabled, whatever its value.
    EXPECT_EQ (glowAt (atFull).getAlpha(), 0);
    EXPECT_NEAR (bodyAt (atFull).getAlpha(), 77, 1);
}

TEST (OSTLookAndFeel, FadersFillAndGlowUpToTheThumb)
{
    // The track is centred on x 32; the layout keeps room above and below it for the thumb.
    Fader top (1.0), bottom (0.0);
    // Pixel y of each end of the track; the top end has the smaller y.
    const auto highest = juce::roundToInt (top.control.getPositionOfValue (1.0));
    const auto lowest = juce::roundToInt (bottom.control.getPositionOfValue (0.0));
    ASSERT_LT (highest, lowest);
    const auto topImage = top.image();
    const auto bottomImage = bottom.image();

    // x 24 is 8 px left of the track's centre.
    EXPECT_GT (topImage.getPixelAt (24, 60).getAlpha(), 0);                 // glow beside it
    EXPECT_EQ (bottomImage.getPixelAt (32, 60), juce::Colour (0xff4a4a48)); // bare track
    EXPECT_EQ (bottomImage.getPixelAt (24, 60).getAlpha(), 0);

    // The grip line on the thumb at each end.
    EXPECT_GT (topImage.getPixelAt (32, highest).getBrightness(), 0.8f);
    EXPECT_GT (bottomImage.getPixelAt (32, lowest).getBrightness(), 0.8f);
    // A full fader fills the track down to its lowest end, so two pixels above it are lit.
    EXPECT_GT (topImage.getPixelAt (32, lowest - 2).getGreen(), 200); // the bar runs to the bottom
}

TEST (OSTLookAndFeel, ALitButtonHasInkTextOnTheAccent)
{
    Drawn<juce::TextButton> lit ({ 0, 0, 40, 18 }), unlit ({ 0, 0, 40, 18 });
    lit.control.setButtonText ("poly");
    unlit.control.setButtonText ("poly");
    lit.control.setToggleState (true, juce::dontSendNotification);

    const auto colours = [] (const juce::Image& image)
    {
        std::set<juce::uint32> seen;
        // An inner window of the 40 by 18 button that leaves out its edges.
        for (int y = 4; y < 14; ++y)
            for (int x = 4; x < 36; ++x)
                seen.insert (image.getPixelAt (x, y).getARGB());
        return seen;
    };
    const auto litColours = colours (lit.image());
    const auto unlitColours = colours (unlit.image());
    EXPECT_TRUE (litColours.count (palette::accent.getARGB()));
    EXPECT_TRUE (litColours.count (palette::ink.getARGB()));
    EXPECT_TRUE (unlitColours.count (palette::menuGround.getARGB()));
    EXPECT_TRUE (unlitColours.count (palette::accent.getARGB()));
    EXPECT_FALSE (unlitColours.count (palette::ink.getARGB()));

    // Popup menus take their colours from the same palette as the buttons.
    EXPECT_EQ (lit.look.findColour (juce::PopupMenu::backgroundColourId), palette::menuGround);
    EXPECT_EQ (lit.look.findColour (juce::PopupMenu::highlightedBackgroundColourId), palette::accent);
    EXPECT_EQ (lit.look.findColour (juce::PopupMenu::highlightedTextColourId), palette::ink);
    EXPECT_EQ (lit.look.findColour (juce::PopupMenu::textColourId), palette::textLight);
}
