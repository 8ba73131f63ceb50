#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A part of the screen that reacts to clicks. A click belongs to the part under the point
// where the button goes up, whichever part it went down on, so a press that slides from one
// area onto another clicks the other. Parts place their popups through popupOptionsFor.
class ScreenControl : public juce::Component
{
public:
    // A click at a point of this part, in its own coordinates, where its hitTest is true.
    virtual void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) = 0;

    void mouseUp (const juce::MouseEvent& e) override;

protected:
    // Options for a popup that opens at an area of this part, at least as wide as the area.
    juce::PopupMenu::Options popupOptionsFor (juce::Rectangle<int> area);
};

// Gives a release on the screen, or on any of its parts, to the part under it as a click,
// the frontmost first; a release over no part is no click. The screen is repainted either way.
void clickPartUnder (juce::Component& screen, const juce::MouseEvent& release);
