/*
 * Draws and drives the preset browser overlay. It shows a fixed column of category rows at the
 * anchor and, once a category is opened, a column-major grid of that category's presets beside it.
 * openCategoryAt fills presetIndices, and the grid geometry, presetAt and paint all derive the row
 * count from that list and the height, so hit tests and drawing agree. mouseMove records hover
 * state, which the timer uses to open a category after a 700 ms rest and paint uses to highlight.
 * A press either opens a category or picks a preset and then calls onClose.
 */
#include "CascadeMenu.h"

#include "Fonts.h"
#include "Palette.h"
#include "plugin/PresetSession.h"

#include <array>

namespace
{
// Nine rows of 20 pixels plus a one-pixel border on each side give the column's 182-pixel height.
constexpr int rowHeight = 20;
constexpr int cellWidth = 152;
constexpr int cellHeight = 17;
constexpr juce::uint32 hoverOpenMs = 700;
} // namespace

CascadeMenu::CascadeMenu (PresetSession& session, juce::Point<int> anchorPoint, std::function<void()> closeMenu)
    : presets (session),
      anchor (anchorPoint),
      onClose (std::move (closeMenu))
{
    setWantsKeyboardFocus (true);
    startTimer (33);
}

juce::Rectangle<int> CascadeMenu::getCategoryColumn() const
{
    // Keeps a 4-pixel margin: with width 400 and anchor x 300, the column starts at min(300, 264)
    // = 264. On a panel too short for it, y stays at 4 and the column overhangs the bottom.
    const int cx = anchor.x < 4 ? 4 : std::min (anchor.x, getWidth() - 136);
    const int cy = anchor.y < 4 ? 4 : std::min (anchor.y, std::max (4, getHeight() - 186));
    return { cx, cy, 132, 182 };
}

juce::Rectangle<int> CascadeMenu::getPresetGrid() const
{
    if (openCategory < 0 || presetIndices.empty())
        return {};

    // Filled top to bottom, then left to right; it opens right of the column if it fits.
    const int w = getWidth(), h = getHeight();
    const auto n = static_cast<int> (presetIndices.size());
    // Rows fill the height less 10 pixels but never exceed the preset count. At height 300 that is
    // 290 / 17 = 17 rows, so 40 presets take 3 columns in a 458 by 291 grid.
    const int rows = std::min (std::max (1, (h - 10) / cellHeight), n);
    const int columns = (n + rows - 1) / rows;
    const int gw = columns * cellWidth + 2;
    const int gh = rows * cellHeight + 2;

    const auto column = getCategoryColumn();
    int x = column.getX() + 132;
    // The grid goes right of the column, then left of it; if neither fits, it is pushed against
    // the right margin.
    if (x + gw > w - 4)
        x = std::max (4, column.getX() - gw);
    if (x + gw > w - 4)
        x = w - gw - 4;

    // The grid's top lines up with the opened category's row, then is clamped inside the panel.
    int y = column.getY() + rowHeight * openCategory;
    y = y < 4 ? 4 : std::min (y, std::max (4, h - gh - 4));
    return { x, y, gw, gh };
}

int CascadeMenu::categoryAt (juce::Point<int> p) const
{
    const auto column = getCategoryColumn();
    if (! column.contains (p))
        return -1;
    // The 1 skips the top border; the bottom border pixel gives (181 - 1) / 20 = 9, which the
    // limit folds back to the last row.
    return juce::jlimit (0, numCategories - 1, (p.y - column.getY() - 1) / rowHeight);
}

int CascadeMenu::presetAt (juce::Point<int> p) const
{
    const auto grid = getPresetGrid();
    if (grid.getWidth() <= 0 || grid.getHeight() <= 0 || ! grid.contains (p))
        return -1;

    // The grid height was rows * 17 + 2, so this recovers getPresetGrid's row count exactly; the
    // row test rejects the bottom border.
    const int rows = std::max (1, (grid.getHeight() - 2) / cellHeight);
    const int row = (p.y - grid.getY() - 1) / cellHeight;
    if (row >= rows)
        return -1;
    // Column-major like paint: with 17 rows, row 2 of the second column is position 19. Empty
    // cells after the last preset return -1.
    const int index = row + rows * ((p.x - grid.getX() - 1) / cellWidth);
    return index >= 0 && index < static_cast<int> (presetIndices.size()) ? index : -1;
}

void CascadeMenu::openCategoryAt (int category)
{
    // The grid closes first, so a negative or empty category leaves nothing open.
    presetIndices.clear();
    openCategory = -1;

    if (category >= 0)
    {
        const auto& list = presets.getPresetManager();
        // Each entry maps a grid position back to a preset manager index, in the manager's order.
        for (int i = 0; i < list.getNumPresets(); ++i)
            if (list.getPreset (i).category == category)
                presetIndices.push_back (i);
        if (! presetIndices.empty())
            openCategory = category;
    }
    repaint();
}

void CascadeMenu::mouseMove (const juce::MouseEvent& e)
{
    const int category = categoryAt (e.getPosition());
    // The hover clock restarts on every change of row, including leaving the column, so only an
    // unbroken rest counts.
    if (category != hoveredCategory)
    {
        hoveredCategory = category;
        hoverStartMs = juce::Time::getMillisecondCounter();
    }

    const int preset = presetAt (e.getPosition());
    // Movement over the category column always repaints; elsewhere only a change of hovered cell
    // does.
    if (preset == hoveredPreset && category < 0)
        return;
    hoveredPreset = preset;
    repaint();
}

void CascadeMenu::timerCallback()
{
    // Resting on a category row opens it.
    if (hoveredCategory >= 0 && hoveredCategory != openCategory &&
        juce::Time::getMillisecondCounter() - hoverStartMs >= hoverOpenMs)
        openCategoryAt (hoveredCategory);
}

void CascadeMenu::mouseDown (const juce::MouseEvent& e)
{
    const int category = categoryAt (e.getPosition());
    if (category >= 0)
    {
        openCategoryAt (category);
        return;
    }

    const int preset = presetAt (e.getPosition());
    if (preset >= 0)
        presets.selectPreset (presetIndices[static_cast<size_t> (preset)]);

    // Any press outside a category row closes the menu, whether or not it chose a preset.
    onClose();
}

bool CascadeMenu::keyPressed (const juce::KeyPress& key)
{
    // Other keys travel on to the panel, which plays a kick.
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() &&
        ! modifiers.isAltDown())
    {
        onClose();
        return true;
    }
    return false;
}

void CascadeMenu::paint (juce::Graphics& g)
{
    const auto& list = presets.getPresetManager();
    // Recounted on every paint; presets whose category lies outside the nine rows are not counted.
    std::array<int, numCategories> counts {};
    for (int i = 0; i < list.getNumPresets(); ++i)
        if (const auto c = list.getPreset (i).category; c >= 0 && c < numCategories)
            ++counts[static_cast<size_t> (c)];

    const auto column = getCategoryColumn();
    g.setColour (palette::menuGround);
    g.fillRect (column);
    g.setColour (palette::outline);
    g.drawRect (column, 1);

    g.setFont (monoFont (13.0f, juce::Font::plain));
    for (int i = 0; i < numCategories; ++i)
    {
        const juce::Rectangle<int> row (column.getX() + 1, column.getY() + 1 + rowHeight * i, 130, rowHeight);
        const bool filled = counts[static_cast<size_t> (i)] > 0;

        juce::Colour textColour = filled ? palette::textLight : palette::textLight.withAlpha (0.3f);
        // Empty categories stay dimmed, unhighlighted and without an arrow.
        if (filled && (i == openCategory || i == hoveredCategory))
        {
            g.setColour (palette::accent);
            g.fillRect (row);
            textColour = palette::ink;
        }

        g.setColour (textColour);
        g.drawText (PresetManager::getCategoryName (i),
                    juce::Rectangle<int> (column.getX() + 9, row.getY(), 114, rowHeight).toFloat(),
                    juce::Justification::centredLeft, true);

        if (filled)
        {
            const auto rx = static_cast<float> (row.getX());
            const auto ry = static_cast<float> (row.getY());
            juce::Path arrow;
            arrow.addTriangle (rx + 120.0f, ry + 6.0f, rx + 120.0f, ry + 14.0f, rx + 125.0f, ry + 10.0f);
            g.fillPath (arrow);
        }
    }

    const auto grid = getPresetGrid();
    if (grid.getWidth() <= 0 || grid.getHeight() <= 0)
        return;

    g.setColour (palette::menuGround);
    g.fillRect (grid);
    g.setColour (palette::outline);
    g.drawRect (grid, 1);

    // Same row count as presetAt, so the drawn cells match the hit test.
    const int rows = std::max (1, (grid.getHeight() - 2) / cellHeight);
    const int current = list.isCurrentPresetMissing() ? -1 : list.getCurrentIndex(); // a missing one is none
    for (size_t j = 0; j < presetIndices.size(); ++j)
    {
        const auto position = static_cast<int> (j);
        const juce::Rectangle<int> cell (grid.getX() + cellWidth * (position / rows) + 1,
                                         grid.getY() + cellHeight * (position % rows) + 1, cellWidth, cellHeight);
        const int q = presetIndices[j];
        const bool isCurrent = q == current;

        if (position == hoveredPreset)
        {
            g.setColour (palette::accent);
            g.fillRect (cell);
            g.setColour (palette::ink);
        }
        else
        {
            g.setColour (isCurrent ? palette::accent : palette::textLight);
        }

        g.setFont (monoFont (12.0f, isCurrent ? juce::Font::bold : juce::Font::plain));
        // The current preset gets a marker prefix and the others two spaces, keeping the names
        // aligned.
        const auto label =
            (isCurrent ? juce::String::fromUTF8 ("\xe2\x80\xa2 ") : juce::String ("  ")) + list.getPresetName (q);
        g.drawText (label, juce::Rectangle<int> (cell.getX() + 4, cell.getY(), 144, cellHeight).toFloat(),
                    juce::Justification::centredLeft, true);
    }
}
