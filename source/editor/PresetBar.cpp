/*
 * Draws the preset bar's five areas (name, save, category filter, and previous and next arrows) in
 * its own coordinates, and routes clicks on them to the PresetSession or to the owner's callbacks.
 * The category filter is shared state: the arrows step within it, the filter menu sets it and may
 * jump to a random preset of the chosen category, and a value below zero means all categories.
 */
#include "PresetBar.h"

#include "CascadeMenu.h"
#include "Fonts.h"
#include "Palette.h"
#include "ScreenDrawing.h"
#include "plugin/PresetSession.h"

#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

// Laid out left to right in one 22 px high row ending at x 380, with small gaps that take no
// clicks.
const Rect nameArea { 0, 0, 168, 22 };
const Rect saveArea { 172, 0, 40, 22 };
const Rect filterArea { 216, 0, 116, 22 };
const Rect prevArea { 336, 0, 20, 22 };
const Rect nextArea { 358, 0, 22, 22 };
} // namespace

// The session is held by reference and must outlive the bar.
PresetBar::PresetBar (PresetSession& session) : presets (session) {}

juce::Rectangle<int> PresetBar::getNameArea() const noexcept
{
    return nameArea;
}

// Only the shown filter changes; the current preset stays as it is.
void PresetBar::setCategoryFilter (int category)
{
    categoryFilter = category;
    repaint();
}

void PresetBar::paint (juce::Graphics& g)
{
    using screendrawing::text;

    // A factory preset whose name is kept is marked: saving it makes a new user preset. A user
    // preset that a restored sound came from and that the folder no longer holds says so;
    // saving writes it again.
    g.setColour (palette::ink);
    g.fillRect (nameArea);
    g.setColour (palette::screenLight);
    g.setFont (monoFont (14.0f, juce::Font::bold));
    // A missing preset is marked as such even when its name is also taken.
    const auto mark = presets.isCurrentPresetMissing() ? juce::String (" (missing)")
                      : presets.isPresetNameTaken()    ? juce::String (" *")
                                                       : juce::String();
    // The leading space keeps the name off the area's left edge.
    text (g, " " + presets.getPresetDisplayName() + mark, nameArea, juce::Justification::centredLeft);

    g.setColour (palette::ink);
    g.fillRect (saveArea);
    g.setColour (palette::screenLight);
    g.setFont (monoFont (11.0f, juce::Font::bold));
    text (g, "save", saveArea, juce::Justification::centred);

    g.setColour (palette::ink);
    g.drawRect (filterArea, 1);
    g.setFont (monoFont (12.0f, juce::Font::plain));
    const auto filter = categoryFilter < 0 ? juce::String ("All") : PresetManager::getCategoryName (categoryFilter);
    text (g, filter, filterArea.reduced (4, 0), juce::Justification::centredLeft);

    // One loop draws both arrows, mirroring the triangle by the direction.
    for (const auto* area : { &prevArea, &nextArea })
    {
        g.drawRect (*area, 1);
        const auto c = area->toFloat().getCentre();
        const float direction = area == &prevArea ? -1.0f : 1.0f;
        juce::Path arrow;
        // For prev, centred at (346, 11), the base sits at x 348.4 and the tip at 342.8, pointing
        // left.
        arrow.addTriangle (c.x - 2.4f * direction, c.y - 4.0f, c.x - 2.4f * direction, c.y + 4.0f,
                           c.x + 3.2f * direction, c.y);
        g.fillPath (arrow);
    }
}

void PresetBar::clicked (juce::Point<int> p, const juce::ModifierKeys& modifiers)
{
    if (prevArea.contains (p))
        presets.stepPreset (-1, categoryFilter);
    else if (nextArea.contains (p))
        presets.stepPreset (1, categoryFilter);
    else if (nameArea.contains (p))
    {
        // A right-click on the name asks for the preset menu, any other click for name editing; a
        // callback left unset is ignored.
        const auto& request = modifiers.isRightButtonDown() ? onOpenPresetMenu : onEditName;
        if (request != nullptr)
            request();
    }
    else if (saveArea.contains (p))
        presets.saveCurrentAsUserPreset();
    else if (filterArea.contains (p))
        openCategoryMenu();
}

void PresetBar::openCategoryMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // ID 1 is "All" and 2 + i is category i, so result - 2 turns "All" into -1 while a dismissed
    // menu (0) is rejected first.
    menu.addItem (1, "All", true, categoryFilter < 0);
    for (int i = 0; i < CascadeMenu::numCategories; ++i)
        menu.addItem (2 + i, PresetManager::getCategoryName (i), true, i == categoryFilter);

    // Shown asynchronously; the SafePointer lets the callback notice a bar deleted before the menu
    // closed.
    menu.showMenuAsync (popupOptionsFor (filterArea),
                        [safe = SafePointer<PresetBar> (this)] (int result)
                        {
                            if (safe == nullptr || result <= 0)
                                return;
                            // Result 1 sets -1 (all categories); result 3 sets category 1.
                            safe->categoryFilter = result - 2;

                            // A category jumps at once to one of its presets, by chance.
                            if (safe->categoryFilter >= 0)
                            {
                                const auto& list = safe->presets.getPresetManager();
                                std::vector<int> matching;
                                for (int i = 0; i < list.getNumPresets(); ++i)
                                    if (list.getPreset (i).category == safe->categoryFilter)
                                        matching.push_back (i);
                                // A category with no presets changes only the filter.
                                if (! matching.empty())
                                    safe->presets.selectPreset (matching[static_cast<size_t> (
                                        juce::Random::getSystemRandom().nextInt (static_cast<int> (matching.size())))]);
                            }

                            // The whole screen shows the new preset.
                            if (auto* screen = safe->getParentComponent())
                                screen->repaint();
                        });
}
