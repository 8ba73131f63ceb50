/*
 * Shows the current preset's category in an info box, using the user category when the current
 * preset is missing. A click is forwarded to onOpenCategoryMenu when one is set.
 */
#include "CategoryBox.h"

#include "ScreenDrawing.h"

CategoryBox::CategoryBox (const PresetManager& list) : presets (list) {}

void CategoryBox::paint (juce::Graphics& g)
{
    // Only user presets go missing.
    const auto category =
        presets.isCurrentPresetMissing() ? userCategory : presets.getPreset (presets.getCurrentIndex()).category;
    screendrawing::paintInfoBox (g, "Category", PresetManager::getCategoryName (category), getLocalBounds());
}

void CategoryBox::clicked (juce::Point<int>, const juce::ModifierKeys&)
{
    if (onOpenCategoryMenu != nullptr)
        onOpenCategoryMenu();
}
