#pragma once

#include "ScreenControl.h"

#include <functional>

class PresetSession;

// The top line of the screen: the preset's name, the save box, the category the arrows
// step within, and the two arrows.
class PresetBar : public ScreenControl
{
public:
    explicit PresetBar (PresetSession& presets);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    // The category the arrows step within; -1 for all presets.
    int getCategoryFilter() const noexcept { return categoryFilter; }
    void setCategoryFilter (int category);

    // The popup of the arrows' category, opened under the filter box.
    void openCategoryMenu();

    // Where the name is shown, in the bar's coordinates.
    juce::Rectangle<int> getNameArea() const noexcept;

    // A click on the name asks for the name field, a right-click for the preset menu.
    std::function<void()> onEditName, onOpenPresetMenu;

private:
    PresetSession& presets;
    int categoryFilter = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
