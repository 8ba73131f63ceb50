#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class PresetSession;

// The preset browser: a column of the nine categories and, for the category opened by a
// press or by resting on its row, a grid of its presets. It lies over the whole main panel
// and closes itself on a choice, a press outside it or Escape, through onClose (which must
// not delete the menu at once: the menu calls it from its own handlers).
class CascadeMenu : public juce::Component, private juce::Timer
{
public:
    CascadeMenu (PresetSession& presets, juce::Point<int> anchor, std::function<void()> onClose);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The category row or the list position of the preset under a point; -1 for none.
    int categoryAt (juce::Point<int> p) const;
    int presetAt (juce::Point<int> p) const;

    // Shows the presets of a category; a category without presets closes the grid.
    void openCategoryAt (int category);

    juce::Rectangle<int> getCategoryColumn() const;
    juce::Rectangle<int> getPresetGrid() const; // empty while no category is open
    int getOpenCategory() const noexcept { return openCategory; }

    static constexpr int numCategories = 9;

private:
    void timerCallback() override;

    PresetSession& presets;
    juce::Point<int> anchor;
    std::function<void()> onClose;
    std::vector<int> presetIndices;
    int hoveredCategory = -1;
    int openCategory = -1;
    int hoveredPreset = -1;
    juce::uint32 hoverStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CascadeMenu)
};
