#include "CategoryBox.h"

#include "ScreenDrawing.h"
#include "plugin/KickProcessor.h"

CategoryBox::CategoryBox (KickProcessor& p) : processor (p) {}

void CategoryBox::paint (juce::Graphics& g)
{
    const auto& presets = processor.getPresetManager();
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
