/*
 * Draws the screen's bottom line, the preset counter and the caption, and opens the preset menu on
 * a click. clickPartUnder only hands over a release where hitTest is true, so only the counter's
 * area reacts.
 */
#include "ScreenFooter.h"

#include "Fonts.h"
#include "Palette.h"
#include "ScreenDrawing.h"

namespace
{
using Rect = juce::Rectangle<int>;

const Rect counterText { 0, 6, 200, 12 };
const Rect captionText { 180, 6, 200, 12 };

// The counter takes clicks a little around its text; the caption takes none.
const Rect counterArea { 0, 0, 130, 20 };
} // namespace

ScreenFooter::ScreenFooter (const PresetManager& list) : presets (list) {}

void ScreenFooter::paint (juce::Graphics& g)
{
    g.setColour (palette::ink);
    g.setFont (monoFont (11.0f, juce::Font::plain));
    // A missing preset has no place in the list.
    const auto place = presets.isCurrentPresetMissing()
                           ? juce::String ("---")
                           : juce::String (presets.getCurrentIndex() + 1).paddedLeft ('0', 3);
    screendrawing::text (g, place + " / " + juce::String (presets.getNumPresets()), counterText,
                         juce::Justification::centredLeft);

    g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (153)));
    screendrawing::text (g, "ostrada kicks", captionText, juce::Justification::centredRight);
}

bool ScreenFooter::hitTest (int x, int y)
{
    // Releases outside the counter area, the caption included, fail here, so clickPartUnder goes
    // on to the parts behind.
    return counterArea.contains (x, y);
}

void ScreenFooter::clicked (juce::Point<int>, const juce::ModifierKeys&)
{
    if (onOpenPresetMenu != nullptr)
        onOpenPresetMenu();
}
