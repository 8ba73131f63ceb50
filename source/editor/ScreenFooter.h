#pragma once

#include "ScreenControl.h"
#include "presets/PresetManager.h"

#include <functional>

// The bottom line of the screen: the current preset's place in the list, which a click
// turns into the preset menu, and the caption.
class ScreenFooter : public ScreenControl
{
public:
    explicit ScreenFooter (const PresetManager& presets);

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    std::function<void()> onOpenPresetMenu;

private:
    const PresetManager& presets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenFooter)
};
