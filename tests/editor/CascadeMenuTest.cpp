#include "EditorTestHelpers.h"
#include "PaintedText.h"
#include "TemporaryHome.h"

#include "editor/CascadeMenu.h"

using namespace editortest;

namespace
{
// The screen's side of the contract: the menu covers the panel, takes the focus, and is
// deleted through a posted message when it asks to close.
struct OpenMenu
{
    explicit OpenMenu (juce::Point<int> anchorPoint = { 190, 86 }) : anchor (anchorPoint) { show(); }

    ~OpenMenu()
    {
        pumpPendingMessages(); // lets a posted close run while this owner still exists
        menu.reset();
    }

    void show()
    {
        auto& panel = open.panel();
        menu = std::make_unique<CascadeMenu> (open.processor.getPresetSession(), anchor,
                                              [this]
                                              {
                                                  ++closeRequests;
                                                  juce::MessageManager::callAsync ([this] { menu.reset(); });
                                              });
        panel.addAndMakeVisible (*menu);
        menu->setBounds (panel.getLocalBounds());
        menu->grabKeyboardFocus();
    }

    void moveTo (juce::Point<int> p) const { open.mouse (*menu, p.toFloat(), {}); }
    void pressAt (juce::Point<int> p) const { open.click (*menu, p.toFloat()); }

    // The middle of a category row and of a preset cell.
    juce::Point<int> row (int category) const
    {
        const auto column = menu->getCategoryColumn();
        return { column.getX() + 60, column.getY() + 11 + 20 * category };
    }
    juce::Point<int> cell (int position) const
    {
        const auto grid = menu->getPresetGrid();
        const int rows = (grid.getHeight() - 2) / 17;
        return { grid.getX() + 1 + 152 * (position / rows) + 70, grid.getY() + 1 + 17 * (position % rows) + 8 };
    }

    juce::Point<int> anchor;
    OpenEditor open;
    std::unique_ptr<CascadeMenu> menu;
    int closeRequests = 0;
};
} // namespace

TEST (CascadeMenu, PlacesTheColumnAndGridsOnThePanel)
{
    OpenMenu m;
    EXPECT_EQ (m.menu->getCategoryColumn(), juce::Rectangle<int> (190, 86, 132, 182));
    EXPECT_TRUE (m.menu->getPresetGrid().isEmpty());

    m.menu->openCategoryAt (0); // House: 72 presets in 36 rows and 2 columns
    EXPECT_EQ (m.menu->getPresetGrid(), juce::Rectangle<int> (322, 18, 306, 614));

    m.menu->openCategoryAt (1); // Techno: 73 presets need 3 columns, too wide for the right side
    EXPECT_EQ (m.menu->getPresetGrid(), juce::Rectangle<int> (4, 18, 458, 614));

    // An anchor off the panel is pulled back onto it.
    OpenMenu corner ({ 700, 600 });
    EXPECT_EQ (corner.menu->getCategoryColumn(), juce::Rectangle<int> (624, 450, 132, 182));
    OpenMenu negative ({ -20, 2 });
    EXPECT_EQ (negative.menu->getCategoryColumn().getPosition(), juce::Point<int> (4, 4));
}

TEST (CascadeMenu, AUserCategoryOfThreeOpensASmallGridAtItsRow)
{
    TemporaryHome home;
    OpenMenu m;
    for (const auto* name : { "Mine 1", "Mine 2", "Mine 3" })
    {
        m.open.processor.getPresetSession().setPendingPresetName (name);
        m.open.processor.getPresetSession().saveCurrentAsUserPreset();
    }
    m.menu->openCategoryAt (8);
    EXPECT_EQ (m.menu->getOpenCategory(), 8);
    EXPECT_EQ (m.menu->getPresetGrid(), juce::Rectangle<int> (322, 246, 154, 53));

    const auto runs = paintedtext::paintedRuns (*m.menu);
    EXPECT_TRUE (paintedtext::paints (runs, "Mine 1"));
    EXPECT_TRUE (paintedtext::paints (runs, juce::String::fromUTF8 ("\xe2\x80\xa2 Mine 3"))); // the current one
}

TEST (CascadeMenu, RestingOnACategoryForSevenTenthsOfASecondOpensIt)
{
    OpenMenu m;
    const auto opens = [&m] (int category)
    { return pumpUntil ([&] { return m.menu->getOpenCategory() == category; }); };

    // Taken before the move, so no tick of the menu's timer can see more time pass than this test does.
    const auto rested = juce::Time::getMillisecondCounter();
    m.moveTo (m.row (0));
    // Only a time shows that the row has not opened early. A stalled machine may overrun the
    // 400 ms, so the check holds only while less than the delay has truly passed.
    pumpMessages (400);
    if (juce::Time::getMillisecondCounter() - rested < 700u)
    {
        EXPECT_EQ (m.menu->getOpenCategory(), -1);
    }
    EXPECT_TRUE (opens (0));
    EXPECT_GE (juce::Time::getMillisecondCounter() - rested, 700u);

    m.moveTo (m.row (1));
    EXPECT_TRUE (opens (1));

    // Off the column, onto the grid or beyond: Techno stays open.
    m.moveTo (m.cell (5));
    m.moveTo ({ 700, 620 });
    pumpMessages (700); // the hover delay, and then a tick of the menu's timer (every 33 ms)
    pumpTicks (33, 2);
    EXPECT_EQ (m.menu->getOpenCategory(), 1);
    EXPECT_EQ (m.closeRequests, 0);
}

TEST (CascadeMenu, APressOnAnEmptyCategoryClosesTheGridAndKeepsTheMenu)
{
    OpenMenu m; // no user presets in this home
    m.pressAt (m.row (2));
    EXPECT_EQ (m.menu->getOpenCategory(), 2);
    m.pressAt (m.row (8));
    EXPECT_EQ (m.menu->getOpenCategory(), -1);
    EXPECT_TRUE (m.menu->getPresetGrid().isEmpty());
    EXPECT_EQ (m.closeRequests, 0);

    m.moveTo (m.row (2));
    EXPECT_TRUE (pumpUntil ([&] { return m.menu->getOpenCategory() == 2; }));
    m.moveTo (m.row (8));
    EXPECT_TRUE (pumpUntil ([&] { return m.menu->getOpenCategory() == -1; }));
}

TEST (CascadeMenu, ChoosingAPresetLoadsItAndClosesTheMenu)
{
    OpenMenu m;
    auto& presets = m.open.processor.getPresetSession().getPresetManager();
    m.pressAt (m.row (3));
    m.moveTo (m.cell (4));
    m.pressAt (m.cell (4));
    const int chosen = presets.getCurrentIndex();
    EXPECT_EQ (presets.getPreset (chosen).category, 3);
    EXPECT_EQ (chosen, 217 + 4);
    EXPECT_EQ (m.closeRequests, 1);
    EXPECT_TRUE (pumpUntil ([&m] { return m.menu == nullptr; }));

    // Opened again, the chosen preset is marked.
    m.show();
    m.menu->openCategoryAt (3);
    const auto runs = paintedtext::paintedRuns (*m.menu);
    EXPECT_TRUE (paintedtext::paints (runs, juce::String::fromUTF8 ("\xe2\x80\xa2 ") + presets.getPresetName (chosen)));
}

TEST (CascadeMenu, APressOutsideClosesWithoutLoading)
{
    OpenMenu m;
    m.pressAt (m.row (0));
    m.pressAt ({ 700, 620 });
    EXPECT_EQ (m.open.processor.getPresetSession().getPresetManager().getCurrentIndex(), 0);
    EXPECT_EQ (m.closeRequests, 1);
}

TEST (CascadeMenu, EscapeClosesButShiftEscapePlaysAKick)
{
    OpenMenu m;
    ASSERT_TRUE (m.menu->hasKeyboardFocus (false));

    EXPECT_TRUE (m.open.key (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (m.closeRequests, 0);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    m.open.processor.processBlock (buffer, midi);
    EXPECT_EQ (m.open.processor.getLiveKick().getTriggerCount(), 1);

    EXPECT_TRUE (m.open.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (m.closeRequests, 1);
}
