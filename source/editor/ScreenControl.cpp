#include "ScreenControl.h"

void ScreenControl::mouseUp (const juce::MouseEvent& e)
{
    if (auto* screen = getParentComponent())
        clickPartUnder (*screen, e);
}

juce::PopupMenu::Options ScreenControl::popupOptionsFor (juce::Rectangle<int> area)
{
    // A press on the component a popup is attached to only closes the popup. Every popup is
    // attached to the whole screen, whichever part opens it, so that holds anywhere on the
    // screen. localAreaToGlobal goes through every parent and its transform (the editor's scale).
    return juce::PopupMenu::Options()
        .withTargetComponent (getParentComponent())
        .withTargetScreenArea (localAreaToGlobal (area))
        .withMinimumWidth (area.getWidth());
}

void clickPartUnder (juce::Component& screen, const juce::MouseEvent& release)
{
    // The integer position on the screen, as a release on the screen itself reports it.
    const auto p = release.getEventRelativeTo (&screen).getPosition();
    for (int i = screen.getNumChildComponents(); --i >= 0;)
    {
        auto* part = dynamic_cast<ScreenControl*> (screen.getChildComponent (i));
        if (part == nullptr || ! part->isVisible() || ! part->getBounds().contains (p))
            continue;

        const auto local = p - part->getPosition();
        if (part->hitTest (local.x, local.y))
        {
            part->clicked (local, release.mods);
            break;
        }
    }
    screen.repaint();
}
