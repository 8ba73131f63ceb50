/*
 * Wraps JUCE's standalone window so that a notice about a missing audio device sits under the
 * title bar. The notice reports when it appears or goes away, noticeShownOrHidden then resizes the
 * window by the border that withNotice enlarges, and resized places the notice in the strip that
 * this border keeps free above the content.
 */
#include "StandaloneWindow.h"

#include <iostream>

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::PropertySet* settings)
    : StandaloneFilterWindow (
          title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          settings, false, {}, nullptr, {}, false),
      notice (getDeviceManager())
{
    notice.onOpenSettings = [this] { pluginHolder->showAudioSettingsDialog(); };
    notice.onShownOrHidden = [this] { noticeShownOrHidden(); };
    // Added without touching its visibility, which the notice already set from the device state in
    // its own constructor.
    Component::addChildComponent (notice);

    // The devices were opened (or not) while the base window was being made.
    if (notice.isVisible())
        noticeShownOrHidden();
}

juce::BorderSize<int> StandaloneWindow::withNotice (juce::BorderSize<int> border) const
{
    if (notice.isVisible())
        border.setTop (border.getTop() + NoAudioDeviceNotice::height);
    return border;
}

void StandaloneWindow::resized()
{
    StandaloneFilterWindow::resized();
    // The qualified call skips this class's override, so this area starts right under the title
    // bar, inside the strip the enlarged border leaves free.
    const auto belowTitleBar = StandaloneFilterWindow::getContentComponentBorder().subtractedFrom (getLocalBounds());
    notice.setBounds (belowTitleBar.withHeight (NoAudioDeviceNotice::height));
}

void StandaloneWindow::noticeShownOrHidden()
{
    if (notice.isVisible())
        std::cerr << getName() << ": " << NoAudioDeviceNotice::message
                  << " Choose a device under Options > Audio/MIDI Settings..." << std::endl;

    // The window grows or shrinks by the notice, around the editor's unchanged size.
    if (auto* content = getContentComponent())
    {
        const auto border = getContentComponentBorder();
        // With the notice shown, the top border grows by 30, so an editor of 400 by 300 under a 25
        // pixel title bar makes the window 355 high; hiding the notice takes the 30 back.
        setSize (content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());
    }
    // setSize lays out again only when the size changes, so this call places the notice and the
    // content even when the size stays the same.
    resized();
}
