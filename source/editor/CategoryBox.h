#pragma once

#include "ScreenControl.h"

#include <functional>

class KickProcessor;

// The category of the current preset (its own, whatever category the arrows step within).
// A click asks for the popup of the arrows' category.
class CategoryBox : public ScreenControl
{
public:
    explicit CategoryBox (KickProcessor& processor);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    std::function<void()> onOpenCategoryMenu;

private:
    KickProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoryBox)
};
