#include "EditorTestHelpers.h"
#include "GatedRender.h"
#include "SampleFiles.h"
#include "X11Pointer.h"

#include "editor/NoteMenu.h"
#include "editor/ScreenComponent.h"
#include "engine/EqualsExactly.h"
#include "engine/KickVoice.h"

using namespace editortest;

namespace
{
// Picks the item `downs` places below the highlighted one (or from the top) with the keys.
void chooseFromMenu (int downs)
{
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    auto* menu = visibleMenuWindow();
    for (int i = 0; i < downs; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
    pumpPendingMessages(); // the menu reports the choice through a posted call
}

// The bounds of the menu item with this text, in the menu window's coordinates; empty when
// the window holds no such item.
juce::Rectangle<int> menuRow (juce::Component& menu, const juce::String& text)
{
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child->getBounds();
    return {};
}

// Answers the chooser that the menu opened: a file of `folder`, or a cancel for an empty name.
void answerChooser (const juce::File& folder, const juce::String& fileName)
{
    ASSERT_TRUE (pumpUntil ([] { return visibleChooser() != nullptr; }));
    auto& box = *visibleChooser();
    auto* browser = findDescendant<juce::FileBrowserComponent> (box);
    ASSERT_NE (browser, nullptr);
    browser->setRoot (folder);
    browser->setFileName (fileName);

    const juce::String caption = fileName.isEmpty() ? "Cancel" : "Open";
    auto* button = findDescendant<juce::Button> (box, [&] (juce::Button& b) { return b.getButtonText() == caption; });
    ASSERT_NE (button, nullptr) << caption;
    button->triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return visibleChooser() == nullptr; }));
    pumpPendingMessages(); // the chooser reports the file through a posted call
}

// The synth's default sound, a steady preview and an empty pitch list.
struct Screen
{
    Screen()
    {
        setParameter (open.processor, "fstart", 3000.0f);
        setParameter (open.processor, "fend", 45.0f);
        setParameter (open.processor, "tsweep", 80.0f);
        open.processor.getLayers().setPitchEnvelope ({});
        settle();
    }

    ScreenComponent& screen() const { return open.find<ScreenComponent> ("screen"); }
    KickGraph& graph() const { return screen().getGraph(); }
    SoundLayers& layers() const { return open.processor.getLayers(); }

    void settle() const
    {
        screen().rebuildPreview(); // here rather than at the screen's next tick
        pumpPendingMessages();
    }

    juce::Point<float> startHandle() const { return { graph().timeToX (0.0f), graph().freqToY (value ("fstart")) }; }
    juce::Point<float> endHandle() const
    {
        return { graph().timeToX (value ("tsweep")), graph().freqToY (value ("fend")) };
    }
    // Where a pitch point at fraction x of the sweep and frequency hz sits.
    juce::Point<float> at (float x, float hz) const
    {
        return { graph().timeToX (x * value ("tsweep")), graph().freqToY (hz) };
    }

    float value (const char* id) const { return parameterValue (open.processor, id); }

    void drag (juce::Point<float> from, juce::Point<float> to) const
    {
        open.press (screen(), from);
        open.mouse (screen(), (from + to) * 0.5f, juce::ModifierKeys::leftButtonModifier);
        open.mouse (screen(), to, juce::ModifierKeys::leftButtonModifier);
        open.release (screen(), to);
        pumpPendingMessages();
    }

    void setPoints (std::initializer_list<EnvelopePoint> points) const
    {
        open.processor.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> (points));
    }

    mutable OpenEditor open;
};

juce::File writeKick (const samplefiles::TempFolder& folder)
{
    const auto file = folder.file ("kick.wav");
    samplefiles::write (file, 44100.0, 1, 8820,
                        [] (int, int i) { return static_cast<float> (0.5 * std::sin (i * 0.01)); });
    return file;
}
} // namespace

TEST (ScreenInteraction, TheStartHandleMovesOnlyTheStartAndTheEndHandleMovesEndAndSweep)
{
    Screen s;
    EXPECT_EQ (s.graph().handleAt (juce::roundToInt (s.startHandle().x), juce::roundToInt (s.startHandle().y)), 0);

    s.drag (s.startHandle(), s.startHandle().translated (0.0f, 20.0f));
    EXPECT_LT (s.value ("fstart"), 3000.0f);
    EXPECT_NEAR (s.value ("fstart"), s.graph().yToFreq (s.graph().freqToY (3000.0f) + 20.0f), 1.0f);
    EXPECT_FLOAT_EQ (s.value ("fend"), 45.0f);
    EXPECT_FLOAT_EQ (s.value ("tsweep"), 80.0f);

    const auto start = s.value ("fstart");
    const auto target = s.endHandle().translated (-30.0f, -10.0f);
    const auto expectedTime = s.graph().xToTime (target.x);
    s.drag (s.endHandle(), target);
    EXPECT_NEAR (s.value ("tsweep"), expectedTime, 0.5f);
    EXPECT_NEAR (s.value ("fend"), s.graph().yToFreq (target.y), 0.5f);
    EXPECT_GT (s.value ("fend"), 45.0f);
    EXPECT_FLOAT_EQ (s.value ("fstart"), start);
}

TEST (ScreenInteraction, TheEndHandleHeldAtTheRightEdgeKeepsLengtheningTheSweepWhileRendersLag)
{
    Screen s;
    GatedRender slow; // declared after the editor, so every render passes before the worker stops
    // The new instance's top sample, which changes the sound once it has loaded, and the
    // settled sound's preview, which a tick may still ask for, come before the gate.
    ASSERT_TRUE (pumpUntil ([&] { return ! s.layers().isTopReloadPending(); }));
    pumpTicks (33, 2);
    ASSERT_TRUE (waitForPreview (s.screen()));
    s.screen().getPreviewWorker().setRender (slow.render());

    // Held past the right edge, the hand moving a little, so the sound changes on every tick
    // while each render takes longer than one.
    s.open.press (s.screen(), s.endHandle());
    const auto edge = static_cast<float> (ScreenComponent::graphArea().getRight() + 4);
    auto y = s.endHandle().y;
    std::vector<float> sweeps;
    for (size_t i = 0; i < 8; ++i)
    {
        y -= 1.0f;
        s.open.mouse (s.screen(), { edge, y }, juce::ModifierKeys::leftButtonModifier);
        sweeps.push_back (s.value ("tsweep"));
        EXPECT_GE (sweeps.back(), sweeps.front()) << i;
        pumpTicks (33, 2); // the screen asks for this position's preview

        // The preview of the position before finishes while this one's waits; it shows, and
        // the time axis grows with it.
        if (i > 0)
        {
            const float expected = sweeps[i - 1] + s.value ("tend") + s.value ("tdecay") + 8.0f;
            slow.releaseOne();
            ASSERT_TRUE (pumpUntil ([&] { return equalsExactly (s.screen().getPreviewSpanMs(), expected); })) << i;
        }

        // This position's render has started, and waits at the gate, before the hand moves on:
        // on a busy machine the worker may not have taken it yet, and the next would replace it.
        ASSERT_TRUE (pumpUntil ([&] { return s.screen().getPreviewWorker().hasTakenLatest(); })) << i;
    }
    s.open.release (s.screen(), { edge, y });

    // One render behind, the sweep grows at every other step: three times in eight.
    const float growth = s.value ("tend") + s.value ("tdecay") + 8.0f;
    EXPECT_NEAR (sweeps.back(), sweeps.front() + 3.0f * growth, 0.5f);
}

TEST (ScreenInteraction, DoubleClicksAddPointsInsideTheSweepAndRemoveThem)
{
    Screen s;
    // At 1 % and 99 % of the sweep nothing is added.
    for (const float x : { 0.01f, 0.99f })
    {
        s.open.doubleClick (s.screen(), s.at (x, 200.0f));
        EXPECT_TRUE (s.layers().getPitchEnvelope().isEmpty()) << x;
    }

    // Points come in sorted by x, whatever the order of the clicks.
    s.open.doubleClick (s.screen(), s.at (0.6f, 100.0f));
    s.open.doubleClick (s.screen(), s.at (0.3f, 300.0f));
    auto list = s.layers().getPitchEnvelope();
    ASSERT_EQ (list.size(), 2);
    EXPECT_NEAR (list[0].x, 0.3f, 0.02f);
    EXPECT_NEAR (list[1].x, 0.6f, 0.02f);
    EXPECT_NEAR (normToPitch (list[0].y), 300.0f, 15.0f);

    // A double-click on a point removes it; one on the sweep's ends removes nothing.
    s.open.eventTime += 1000; // not a third click on the place just clicked
    s.open.doubleClick (s.screen(), s.at (list[0].x, normToPitch (list[0].y)));
    list = s.layers().getPitchEnvelope();
    ASSERT_EQ (list.size(), 1);
    EXPECT_NEAR (list[0].x, 0.6f, 0.02f);
    s.open.doubleClick (s.screen(), s.startHandle());
    s.open.doubleClick (s.screen(), s.endHandle());
    EXPECT_EQ (s.layers().getPitchEnvelope().size(), 1);
    EXPECT_FLOAT_EQ (s.value ("fstart"), 3000.0f);

    // A 31st point is refused.
    juce::Array<EnvelopePoint> full;
    for (int i = 0; i < 30; ++i)
        full.add ({ 0.03f + 0.001f * static_cast<float> (i), 0.9f });
    s.layers().setPitchEnvelope (full);
    s.open.doubleClick (s.screen(), s.at (0.7f, 30.0f));
    EXPECT_EQ (s.layers().getPitchEnvelope(), full);
}

TEST (ScreenInteraction, DraggedPointsStayWithinTheSweepAndBeforeTheirNeighbours)
{
    Screen s;
    s.setPoints ({ { 0.3f, 0.7f }, { 0.5f, 0.45f }, { 0.7f, 0.2f } });

    // The first point, far left, stops at 2 % of the sweep.
    s.drag (s.at (0.3f, normToPitch (0.7f)), { 2.0f, s.graph().freqToY (500.0f) });
    auto list = s.layers().getPitchEnvelope();
    EXPECT_FLOAT_EQ (list[0].x, 0.02f);
    EXPECT_NEAR (normToPitch (list[0].y), 500.0f, 15.0f);

    // A middle point dragged past its right neighbour stops 0.01 before it.
    s.drag (s.at (0.5f, normToPitch (0.45f)), s.at (0.9f, normToPitch (0.45f)));
    list = s.layers().getPitchEnvelope();
    ASSERT_EQ (list.size(), 3);
    EXPECT_FLOAT_EQ (list[1].x, 0.7f - 0.01f);
    EXPECT_FLOAT_EQ (list[2].x, 0.7f);

    // The last point stops at 98 %.
    s.drag (s.at (0.7f, normToPitch (0.2f)), { 389.0f, s.graph().freqToY (normToPitch (0.2f)) });
    EXPECT_FLOAT_EQ (s.layers().getPitchEnvelope()[2].x, 0.98f);
    EXPECT_FLOAT_EQ (s.value ("tsweep"), 80.0f);
}

TEST (ScreenInteraction, AKickSampleLeavesNothingOnTheGraphToEdit)
{
    samplefiles::TempFolder folder;
    Screen s;
    s.setPoints ({ { 0.5f, 0.4f } });
    const auto start = s.startHandle(), end = s.endHandle(), point = s.at (0.5f, normToPitch (0.4f));
    ASSERT_TRUE (s.layers().loadKickSample (writeKick (folder)));
    s.settle();

    for (const auto p : { start, end, point })
        EXPECT_EQ (s.graph().handleAt (juce::roundToInt (p.x), juce::roundToInt (p.y)), -1);

    s.drag (start, start.translated (0.0f, 20.0f));
    s.open.doubleClick (s.screen(), point);
    s.open.doubleClick (s.screen(), s.at (0.3f, 100.0f));
    EXPECT_FLOAT_EQ (s.value ("fstart"), 3000.0f);
    EXPECT_EQ (s.layers().getPitchEnvelope().size(), 1);

    // The sweep's cells do nothing; the others still open their field.
    for (const auto cell : { juce::Point<float> (50.0f, 330.0f), { 250.0f, 330.0f }, { 50.0f, 365.0f } })
    {
        s.open.click (s.screen(), cell);
        pumpPendingMessages(); // a menu or a field opens from the click itself or from a call it posts
        EXPECT_EQ (visibleMenuWindow(), nullptr);
        EXPECT_EQ (s.screen().getCellEditor(), nullptr);
    }
    s.open.click (s.screen(), { 250.0f, 365.0f });
    EXPECT_NE (s.screen().getCellEditor(), nullptr);
}

TEST (ScreenInteraction, TheEndFrequencyMenuListsFortyNotesAndSetsExactPitches)
{
    const auto menu = makeNoteMenu (20.0f, 200.0f, 56.0f);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.text);
        EXPECT_EQ (item.isTicked, item.itemID == noteMenuIdOffset + 33) << item.text;
    }
    ASSERT_EQ (texts.size(), 40);
    EXPECT_EQ (texts[0], "E0  20.6 Hz");
    EXPECT_EQ (texts[39], "G3  195 Hz"); // 195.998 Hz: the integer part, as F#9 below
    EXPECT_TRUE (texts.contains ("A1  55.0 Hz"));
    EXPECT_TRUE (texts.contains ("C#2 69.3 Hz"));
    EXPECT_EQ (noteMenuChoiceHz (0, 20.0f, 200.0f), -1.0f);

    juce::StringArray startTexts;
    const auto startMenu = makeNoteMenu (20.0f, 12000.0f, 440.0f);
    for (juce::PopupMenu::MenuItemIterator it (startMenu); it.next();)
        startTexts.add (it.getItem().text);
    ASSERT_EQ (startTexts.size(), 111);
    EXPECT_EQ (startTexts[111 - 1], "F#9 11839 Hz");
    EXPECT_TRUE (startTexts.contains ("A4  440 Hz"));

    // On the screen the menu opens on the current note: Return picks A1, 55 Hz. (The clicks
    // are on the cells' top edge, above the menu, which would otherwise follow the mouse.)
    Screen s;
    setParameter (s.open.processor, "fend", 56.0f);
    s.open.click (s.screen(), { 250.0f, 310.0f });
    chooseFromMenu (0);
    EXPECT_FLOAT_EQ (s.value ("fend"), 55.0f);

    // Dismissed, it changes nothing.
    s.open.click (s.screen(), { 250.0f, 310.0f });
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    visibleMenuWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
    EXPECT_FLOAT_EQ (s.value ("fend"), 55.0f);
}

TEST (ScreenInteraction, TheStartFrequencyMenuOpensWithTheCurrentNoteInView)
{
    // The start menu's 111 notes are far more than the display can show at once.
    Screen s;
    for (const float hz : { 11000.0f, 20.6f, 440.0f })
    {
        setParameter (s.open.processor, "fstart", hz);
        juce::String current;
        const auto notes = makeNoteMenu (20.0f, 12000.0f, hz);
        for (juce::PopupMenu::MenuItemIterator it (notes); it.next();)
            if (it.getItem().isTicked)
                current = it.getItem().text;

        s.open.click (s.screen(), { 50.0f, 310.0f });
        ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
        auto& menu = *visibleMenuWindow();
        const auto row = menuRow (menu, current);
        EXPECT_FALSE (row.isEmpty()) << current;
        EXPECT_TRUE (menu.getLocalBounds().contains (row))
            << current << ": " << row.toString() << " in " << menu.getLocalBounds().toString();

        menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
    }
}

TEST (ScreenInteraction, NumberFieldsCancelOnEscapeAndCommitOnReturnOrFocusLoss)
{
    Screen s;
    setParameter (s.open.processor, "tdecay", 100.0f);
    setParameter (s.open.processor, "drive", 0.5f);
    const juce::Point<float> decayCell (50.0f, 400.0f);

    s.open.click (s.screen(), decayCell);
    auto* field = s.screen().getCellEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (10, 390, 110, 24));
    EXPECT_EQ (field->getText(), "100");
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    s.open.type ("300");
    s.open.key (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (s.value ("tdecay"), 100.0f);
    EXPECT_EQ (s.screen().getCellEditor(), nullptr);

    s.open.click (s.screen(), decayCell);
    s.open.type ("300");
    s.open.key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_NEAR (s.value ("tdecay"), 300.0f, 0.01f);

    // Percent values are typed in percent; a click elsewhere commits.
    s.open.click (s.screen(), { 30.0f, 45.0f });
    ASSERT_NE (s.screen().getCellEditor(), nullptr);
    EXPECT_EQ (s.screen().getCellEditor()->getText(), "50");
    s.open.type ("75");
    s.open.click (s.open.panel(), { 400.0f, 600.0f });
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (s.value ("drive"), 0.75f);
    EXPECT_EQ (s.screen().getCellEditor(), nullptr);
}

TEST (ScreenInteraction, TheNameFieldSetsThePendingNameAndTheMenuOpensOnRightClickOrCounter)
{
    Screen s;
    const juce::Point<float> name (60.0f, 20.0f);

    s.open.click (s.screen(), name);
    auto* field = s.screen().getNameEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), s.open.processor.getPresetSession().getPresetDisplayName());
    s.open.type ("  Deep One ");
    s.open.key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();
    EXPECT_EQ (s.open.processor.getPresetSession().getPendingPresetName(), "Deep One");
    EXPECT_EQ (s.screen().getNameEditor(), nullptr);

    s.open.click (s.screen(), name);
    s.open.type ("Other");
    s.open.key (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_EQ (s.open.processor.getPresetSession().getPendingPresetName(), "Deep One");

    // The preset menu: a right-click on the name, or a click on the counter.
    for (const auto& [where, button] :
         { std::pair { name, juce::ModifierKeys::rightButtonModifier },
           std::pair { juce::Point<float> (40.0f, 420.0f), juce::ModifierKeys::leftButtonModifier } })
    {
        s.open.click (s.screen(), where, juce::ModifierKeys (button));
        auto* menu = s.screen().getCascadeMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (s.screen().getNameEditor(), nullptr);
        EXPECT_EQ (menu->getParentComponent(), &s.open.panel());
        EXPECT_EQ (menu->getBounds(), s.open.panel().getLocalBounds());
        s.open.key (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (pumpUntil ([&] { return s.screen().getCascadeMenu() == nullptr; }));
    }
}

TEST (ScreenInteraction, ACategoryJumpsToOneOfItsPresetsAndTheArrowsStayInIt)
{
    Screen s;
    auto& presets = s.open.processor.getPresetSession().getPresetManager();
    s.open.click (s.screen(), { 280.0f, 20.0f });
    chooseFromMenu (3); // All, House, Techno
    EXPECT_EQ (s.screen().getPresetBar().getCategoryFilter(), 1);
    EXPECT_EQ (PresetManager::getCategoryName (1), "Techno");
    EXPECT_EQ (presets.getPreset (presets.getCurrentIndex()).category, 1);

    for (const auto& arrow : { juce::Point<float> (378.0f, 20.0f), juce::Point<float> (355.0f, 20.0f) })
        for (int i = 0; i < 4; ++i)
        {
            s.open.click (s.screen(), arrow);
            EXPECT_EQ (presets.getPreset (presets.getCurrentIndex()).category, 1);
        }

    // "All" only clears the filter, from the category box as well.
    const auto current = presets.getCurrentIndex();
    s.open.click (s.screen(), { 100.0f, 280.0f });
    chooseFromMenu (1);
    EXPECT_EQ (s.screen().getPresetBar().getCategoryFilter(), -1);
    EXPECT_EQ (presets.getCurrentIndex(), current);
}

TEST (ScreenInteraction, DistortionMenuSoloSwitchesAndSourceMenus)
{
    samplefiles::TempFolder folder;
    Screen s;
    setParameter (s.open.processor, "distmode", 0.0f);
    s.open.click (s.screen(), { 300.0f, 280.0f });
    chooseFromMenu (4); // Soft Clip … Bitcrush
    EXPECT_FLOAT_EQ (s.value ("distmode"), 3.0f);

    for (const auto& [where, id] : { std::pair { juce::Point<float> (185.0f, 87.0f), "solokick" },
                                     std::pair { juce::Point<float> (380.0f, 87.0f), "solotop" } })
    {
        s.open.click (s.screen(), where);
        EXPECT_FLOAT_EQ (s.value (id), 1.0f) << id;
        s.open.click (s.screen(), where);
        EXPECT_FLOAT_EQ (s.value (id), 0.0f) << id;
    }

    // A dismissed chooser changes nothing; a chosen file loads; "Use synth engine" drops it.
    const auto kick = writeKick (folder);
    const juce::Point<float> kickBox (100.0f, 110.0f), topBox (300.0f, 110.0f);
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        ASSERT_TRUE (s.layers().loadKickSample (kick));
    }
    else
    {
        s.open.click (s.screen(), kickBox);
        chooseFromMenu (1);
        answerChooser (folder.folder, {});
        EXPECT_FALSE (s.layers().hasKickSample());

        s.open.click (s.screen(), kickBox);
        chooseFromMenu (1);
        answerChooser (folder.folder, "kick.wav");
        EXPECT_TRUE (s.layers().hasKickSample());
        EXPECT_EQ (s.layers().getKickSamplePath(), kick.getFullPathName());

        s.open.click (s.screen(), topBox);
        chooseFromMenu (2);
        answerChooser (folder.folder, "kick.wav");
        EXPECT_TRUE (s.layers().isCustomTopActive());
        EXPECT_EQ (s.layers().getCustomTopPath(), kick.getFullPathName());
    }
    s.open.click (s.screen(), kickBox);
    chooseFromMenu (2);
    EXPECT_FALSE (s.layers().hasKickSample());

    // Top: the first bank entry, then "Off".
    s.open.click (s.screen(), topBox);
    chooseFromMenu (3); // Off, Load custom top..., the first bank top
    EXPECT_FLOAT_EQ (s.value ("topidx"), 1.0f);
    EXPECT_FALSE (s.layers().isCustomTopActive());
    s.open.click (s.screen(), topBox);
    chooseFromMenu (1);
    EXPECT_FLOAT_EQ (s.value ("topidx"), 0.0f);
}

TEST (ScreenInteraction, ClicksActWhereReleasedAndHandlesReachOverTheBoxes)
{
    Screen s;
    const auto& presets = s.open.processor.getPresetSession().getPresetManager();

    // A press on the save box that slides onto the kick's solo switch toggles the switch and
    // saves nothing.
    const auto count = presets.getNumPresets();
    s.open.press (s.screen(), { 200.0f, 20.0f });
    s.open.mouse (s.screen(), { 185.0f, 87.0f }, juce::ModifierKeys::leftButtonModifier);
    s.open.release (s.screen(), { 185.0f, 87.0f });
    EXPECT_FLOAT_EQ (s.value ("solokick"), 1.0f);
    EXPECT_EQ (presets.getNumPresets(), count);

    // At its highest the start handle reaches into the KICK box above the graph: a press
    // there takes the handle, and its release is no click on the box.
    setParameter (s.open.processor, "fstart", 12000.0f);
    const juce::Point<float> rim (12.0f, 118.0f);
    s.drag (rim, { 12.0f, 160.0f });
    EXPECT_LT (s.value ("fstart"), 5000.0f);
    EXPECT_EQ (visibleMenuWindow(), nullptr);

    // Away from a handle the box keeps its clicks.
    s.open.click (s.screen(), rim);
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    visibleMenuWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
}

TEST (ScreenInteraction, AMoveOfMoreThan25PixelsFromEmptyGraphSpaceDragsOutOneWavFile)
{
    samplefiles::TempFolder temp;
    const auto savedTemp = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    setenv ("TMPDIR", temp.folder.getFullPathName().toRawUTF8(), 1);

    {
        Screen s;
        const auto exported = [&]
        { return temp.folder.getChildFile ("Ostrada").findChildFiles (juce::File::findFiles, false); };
        const juce::Point<float> from (300.0f, 190.0f);

        const juce::StringArray dropped { "/x/kick.wav" };
        EXPECT_FALSE (s.graph().isDraggingOut());
        EXPECT_TRUE (s.open.panel().isInterestedInFileDrag (dropped));

        s.open.press (s.screen(), from);
        for (const auto offset : { juce::Point<float> (-25.0f, 0.0f), { 15.0f, 20.0f }, { -18.0f, -18.0f } })
            s.open.mouse (s.screen(), from + offset, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (exported().isEmpty());
        EXPECT_FALSE (s.graph().isDraggingOut());

        s.open.mouse (s.screen(), from + juce::Point<float> (-26.0f, 0.0f), juce::ModifierKeys::leftButtonModifier);
        s.open.mouse (s.screen(), from + juce::Point<float> (-60.0f, 10.0f), juce::ModifierKeys::leftButtonModifier);
        s.open.release (s.screen(), from + juce::Point<float> (-60.0f, 10.0f));
        pumpPendingMessages();

        // The drag lasts until the system reports the button's release. Meanwhile the window
        // takes no file in, so the kick on its way out never comes straight back as a sample.
        EXPECT_TRUE (s.graph().isDraggingOut());
        EXPECT_FALSE (s.open.panel().isInterestedInFileDrag (dropped));
        sendLeftButtonRelease (reinterpret_cast<unsigned long> (s.open.peer().getNativeHandle()));
        EXPECT_TRUE (pumpUntil ([&] { return ! s.graph().isDraggingOut(); }));
        EXPECT_TRUE (s.open.panel().isInterestedInFileDrag (dropped));

        const auto files = exported();
        ASSERT_EQ (files.size(), 1);
        const auto& presets = s.open.processor.getPresetSession().getPresetManager();
        EXPECT_TRUE (files[0].getFileName().startsWith (
            juce::File::createLegalFileName (presets.getPresetName (presets.getCurrentIndex())) + "_"));
        EXPECT_EQ (files[0].getFileExtension(), ".wav");

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (files[0]));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_GT (reader->lengthInSamples, 0);

        // Nothing in the graph changed, and the release was no click.
        EXPECT_FLOAT_EQ (s.value ("fstart"), 3000.0f);
        EXPECT_EQ (visibleMenuWindow(), nullptr);
    }

    if (savedTemp.isEmpty())
        unsetenv ("TMPDIR");
    else
        setenv ("TMPDIR", savedTemp.toRawUTF8(), 1);
}

TEST (ScreenInteraction, ClosingTheEditorWithAFieldOrAMenuOpenChangesNothing)
{
    Screen s;
    setParameter (s.open.processor, "distmode", 0.0f);
    setParameter (s.open.processor, "tdecay", 100.0f);

    s.open.click (s.screen(), { 50.0f, 400.0f });
    s.open.type ("300");
    ASSERT_NE (s.screen().getCellEditor(), nullptr);
    s.open.editor.reset();
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (s.value ("tdecay"), 100.0f);

    // A popup that outlives the screen reports to no one.
    s.open.show();
    s.open.click (s.screen(), { 300.0f, 280.0f });
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    auto* menu = visibleMenuWindow();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    s.open.editor.reset();
    if (auto* stillOpen = visibleMenuWindow())
        stillOpen->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
    EXPECT_FLOAT_EQ (s.value ("distmode"), 0.0f);
}
