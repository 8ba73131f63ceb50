#pragma once

#include "ScreenControl.h"
#include "presets/PresetManager.h"

#include <functional>

// The category of the current preset (its own, whatever category the arrows step within).
// A click asks for the popup of the arrows' category.
class CategoryBox : public ScreenControl
{
public:
    explicit CategoryBox (const PresetManager& presets);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    std::function<void()> onOpenCategoryMenu;

private:
    const PresetManager& presets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryBox)
};
