/*
 * Checks the opened editor end to end through OpenEditor: where each control sits, how knobs,
 * faders and switches are tied to their parameters, how the editor scales, and what the size menu,
 * tabs, keys, typed values, file drops, meter and drum do. Components are found by their IDs.
 * Mouse and key events are simulated on them, and the results are read back from the processor's
 * parameters, layers and live kick. Most expected rectangles are in panel coordinates at the 760
 * by 636 design size, which the panel keeps at every scale.
 */
#include "EditorTestHelpers.h"
#include "KickEngineTestAccess.h"
#include "KickTestHelpers.h"
#include "SampleFiles.h"
#include "editor/PanelControls.h"

#include <gmock/gmock.h>

#include <set>

using namespace editortest;

namespace
{
// One expected control: its component ID and its bounds inside the panel at design size.
struct Placement
{
    const char* id;
    juce::Rectangle<int> bounds;
};

// The screen and the envelope pane share one rectangle because the tabs show only one of them at a
// time, as TabsSwitchBetweenScreenAndEnvelopePage checks.
const Placement placements[] {
    { "drive", { 616, 32, 84, 84 } },     { "volume", { 623, 112, 70, 70 } },
    { "tone", { 628, 196, 64, 124 } },    { "subamt", { 36, 78, 66, 66 } },
    { "toplevel", { 90, 78, 66, 66 } },   { "subosc", { 90, 136, 66, 66 } },
    { "velsens", { 36, 136, 66, 66 } },   { "click", { 53, 216, 64, 116 } },
    { "fstart", { 55, 338, 84, 84 } },    { "fend", { 62, 414, 70, 70 } },
    { "tsweep", { 62, 480, 70, 70 } },    { "tend", { 616, 338, 84, 84 } },
    { "tdecay", { 623, 414, 70, 70 } },   { "vsweep", { 623, 480, 70, 70 } },
    { "screen", { 180, 54, 400, 436 } },  { "envelopePane", { 180, 54, 400, 436 } },
    { "drumIcon", { 544, 488, 74, 80 } }, { "eqGraph", { 285, 498, 250, 90 } },
    { "main", { 26, 54, 40, 18 } },       { "env", { 68, 54, 40, 18 } },
    { "poly", { 26, 560, 54, 20 } },      { "m.stop", { 86, 560, 54, 20 } },
    { "key trk", { 630, 560, 60, 20 } },
};

// Counts host gestures and value changes of one parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Registers in the constructor and unregisters in the destructor, so the referenced parameter
    // must outlive the counter.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    // A begin adds to begins and an end adds to ends, so one committed typed value should leave
    // exactly one of each.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0;
};

// The value field is a TextEditor added straight to the panel; this returns the first one among
// the panel's direct children, or nullptr when no field is open.
juce::TextEditor* openField (const KickPanel& panel)
{
    for (auto* child : panel.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

// Runs one stereo 512-sample block with no MIDI so triggers queued by keys or clicks get
// processed. The result is the live kick's running total since the processor was made, not the
// count for this block.
int triggersAfterOneBlock (KickProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return processor.getLiveKick().getTriggerCount();
}
} // namespace

TEST (KickEditor, OpensAtItsDesignSizeWithEveryControlInPlace)
{
    OpenEditor open;
    EXPECT_EQ (open.editor->getWidth(), 760);
    EXPECT_EQ (open.editor->getHeight(), 636);
    // The editor holds one child, the panel, which draws every control.
    EXPECT_EQ (open.editor->getNumChildComponents(), 1);
    EXPECT_FALSE (open.editor->isResizable());

    for (const auto& placement : placements)
        EXPECT_EQ (open.find (placement.id).getBounds(), placement.bounds) << placement.id;

    EXPECT_TRUE (open.find ("screen").isVisible());
    EXPECT_FALSE (open.find ("envelopePane").isVisible());
    EXPECT_TRUE (open.find<juce::Button> ("main").getToggleState());
}

TEST (KickEditor, KnobsAndFadersFollowAndSetTheirParameters)
{
    OpenEditor open;
    // All thirteen sliders. Only tone and click are vertical faders; the rest are rotary knobs.
    for (const auto* id : { "drive", "volume", "tone", "subamt", "toplevel", "subosc", "click", "fstart", "fend",
                            "tsweep", "tend", "tdecay", "vsweep" })
    {
        auto& slider = open.find<juce::Slider> (id);
        const bool fader = juce::String (id) == "tone" || juce::String (id) == "click";
        EXPECT_EQ (slider.getSliderStyle(),
                   fader ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag)
            << id;
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

        auto* parameter = open.processor.getParameterTree().getParameter (id);
        // Host to slider: a normalised 0.25 must show as the parameter's real value on the slider.
        parameter->setValueNotifyingHost (0.25f);
        EXPECT_NEAR (slider.getValue(), parameter->convertFrom0to1 (0.25f), 1.0e-3) << id;

        // Slider to host, sent synchronously so the parameter has the new value before the check
        // reads it.
        slider.setValue (parameter->convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), 0.75f, 1.0e-4f) << id;
    }
}

// Each row of the panel's control list is one knob or fader on a parameter of the table,
// placed and drawn as its row says.
TEST (KickEditor, EveryPanelRowIsAControlOnItsOwnTableParameter)
{
    OpenEditor open;
    std::set<int> seen;
    // Each row must name an index in [0, numParameters). A failed insert into seen means two rows
    // share one parameter.
    for (const auto& row : panelControls)
    {
        ASSERT_GE (row.parameter, 0);
        ASSERT_LT (row.parameter, numParameters);
        const auto* id = parameterId (row.parameter);
        EXPECT_TRUE (seen.insert (row.parameter).second) << id << " has two controls";

        auto& slider = open.find<juce::Slider> (id);
        EXPECT_EQ (slider.getBounds(), row.bounds) << id;
        EXPECT_EQ (slider.getSliderStyle(), row.style == PanelControl::Style::fader
                                                ? juce::Slider::LinearVertical
                                                : juce::Slider::RotaryHorizontalVerticalDrag)
            << id;
        // The slider's range must match the table's start and end exactly, not just approximately.
        EXPECT_EQ (slider.getRange().getStart(), static_cast<double> (parameterInfo (row.parameter).start)) << id;
        EXPECT_EQ (slider.getRange().getEnd(), static_cast<double> (parameterInfo (row.parameter).end)) << id;
    }
}

TEST (KickEditor, FadersRunOnTheLooksInsetTrackInEveryScale)
{
    OpenEditor open;
    // Panel coordinates of each fader's track: 10 px in from the ends of the look's layout,
    // which leaves room for the thumb and the glow.
    const struct
    {
        const char* id;
        int top, bottom;
    } tracks[] { { "click", 238, 310 }, { "tone", 218, 298 } };

    // Fader positions are still compared in panel coordinates because scaling applies to the panel
    // as a whole.
    for (const float scale : { 1.0f, 1.5f })
    {
        open.editor->setScale (scale);
        for (const auto& track : tracks)
        {
            auto& fader = open.find<juce::Slider> (track.id);
            // Panel y of a value: the fader's top plus its pixel position for that value, rounded,
            // so the maximum lands at the track's top.
            const auto y = [&fader] (double v)
            { return fader.getY() + juce::roundToInt (fader.getPositionOfValue (v)); };
            EXPECT_EQ (y (fader.getMaximum()), track.top) << track.id << " at " << scale;
            EXPECT_EQ (y (fader.getMinimum()), track.bottom) << track.id << " at " << scale;
        }
    }
}

TEST (KickEditor, SwitchButtonsToggleTheirParameters)
{
    OpenEditor open;
    // Each pair is the button's ID and the parameter it switches. Two clicks turn the switch on
    // and then off again.
    for (const auto& [button, id] :
         { std::pair { "poly", "poly" }, std::pair { "m.stop", "midistop" }, std::pair { "key trk", "keytrack" } })
    {
        auto& b = open.find<juce::Button> (button);
        open.click (b, b.getLocalBounds().getCentre().toFloat());
        EXPECT_GT (parameterValue (open.processor, id), 0.5f) << id;
        open.click (b, b.getLocalBounds().getCentre().toFloat());
        EXPECT_LT (parameterValue (open.processor, id), 0.5f) << id;
    }
}

TEST (KickEditor, ScalesAsAWholeToFourSizes)
{
    OpenEditor open;
    const struct
    {
        float scale;
        int width, height;
    } sizes[] { { 0.7f, 532, 445 }, { 1.5f, 1140, 954 }, { 2.0f, 1520, 1272 }, { 1.0f, 760, 636 } };

    for (const auto& size : sizes)
    {
        open.editor->setScale (size.scale);
        EXPECT_EQ (open.editor->getWidth(), size.width);
        EXPECT_EQ (open.editor->getHeight(), size.height);
        // The panel keeps its design bounds while the editor grows or shrinks around it.
        EXPECT_EQ (open.panel().getBounds(), juce::Rectangle<int> (0, 0, 760, 636));

        // The well beside the screen and the ground beside the plate land where the scale puts them.
        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, 1.0f);
        // Maps a panel point onto the snapshot by multiplying by the scale and rounding: for
        // example (752, 300) at 1.5 lands on (1128, 450).
        const auto at = [&] (int x, int y)
        {
            return image.getPixelAt (juce::roundToInt (static_cast<float> (x) * size.scale),
                                     juce::roundToInt (static_cast<float> (y) * size.scale));
        };
        // Three fixed, opaque colours must appear at the same panel spots at every scale.
        EXPECT_EQ (at (175, 300).getARGB(), 0xff0e0e0du) << size.scale;
        EXPECT_EQ (at (752, 300).getARGB(), 0xff0f0f0eu) << size.scale;
        EXPECT_EQ (at (400, 20).getARGB(), 0xff1d1d1bu) << size.scale;
    }
}

TEST (KickEditor, TheSizeControlOpensTheScaleMenuAtItsPlaceInEveryScale)
{
    OpenEditor open;
    // Each case gives the current scale, how many down-arrow presses to make, and the width
    // expected afterwards. The cases run in order, each starting from the scale the previous one
    // chose.
    for (const auto& [current, choice, expectedWidth] :
         { std::tuple { 1.0f, 3, 1140 }, std::tuple { 1.5f, 4, 1520 }, std::tuple { 2.0f, 1, 532 } })
    {
        ASSERT_FLOAT_EQ (open.editor->getScale(), current);
        // The size control is at panel point (25, 25). Both press and release are sent, since the
        // menu may open from either.
        open.click (open.panel(), { 25.0f, 25.0f });
        open.release (open.panel(), { 25.0f, 25.0f });
        pumpUntil ([] { return visibleMenuWindow() != nullptr; });

        auto* menu = visibleMenuWindow();
        ASSERT_NE (menu, nullptr) << current;
        EXPECT_NE (dynamic_cast<OSTLookAndFeel*> (&menu->getLookAndFeel()), nullptr); // in the editor's colours
        // The menu should open at the control's corner, (20, 26) in panel coordinates times the
        // current scale, within 12 screen pixels.
        const auto control = open.editor->getScreenPosition() +
                             juce::Point<int> (juce::roundToInt (20 * current), juce::roundToInt (26 * current));
        const auto menuBounds = menu->getScreenBounds();
        EXPECT_LE (std::abs (menuBounds.getX() - control.x), 12) << current;
        EXPECT_LE (std::abs (menuBounds.getY() - control.y), 12) << current;

        // Items 70 %, 100 %, 150 %, 200 %: step down to the one chosen and take it.
        for (int i = 0; i < choice; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // With no item highlighted, the first down press lands on 70 %. So three presses from 100
        // % choose 150 % (1140 wide), and one press from 200 % chooses 70 % (532 wide).
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        const int width = expectedWidth; // a structured binding cannot be captured in C++17
        EXPECT_TRUE (pumpUntil ([&] { return open.editor->getWidth() == width; })) << current;
    }

    // Dismissed without a choice: nothing changes.
    open.click (open.panel(), { 25.0f, 25.0f });
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    // Escape closes the menu with no choice, so the width stays at the 532 of the last choice.
    visibleMenuWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
    EXPECT_EQ (open.editor->getWidth(), 532);
}

TEST (KickEditor, APressOnAKnobCornerIsNotTheSizeControl)
{
    OpenEditor open;
    auto& knob = open.find ("fstart");
    // (25, 25) here is in the knob's own coordinates, the same numbers as the size control's panel
    // spot but a different place on screen.
    open.click (knob, { 25.0f, 25.0f });
    pumpPendingMessages(); // a menu opens from the press itself or from a call it posts
    EXPECT_EQ (visibleMenuWindow(), nullptr);
    EXPECT_TRUE (open.panel().hasKeyboardFocus (false));
}

TEST (KickEditor, TabsSwitchBetweenScreenAndEnvelopePage)
{
    OpenEditor open;
    auto& envTab = open.find<juce::Button> ("env");
    auto& mainTab = open.find<juce::Button> ("main");

    open.click (envTab, { 10.0f, 8.0f });
    EXPECT_TRUE (open.find ("envelopePane").isVisible());
    EXPECT_TRUE (envTab.getToggleState());
    EXPECT_FALSE (mainTab.getToggleState());

    open.click (mainTab, { 10.0f, 8.0f });
    EXPECT_FALSE (open.find ("envelopePane").isVisible());
    EXPECT_TRUE (mainTab.getToggleState());
    // Focus goes back to the panel after a tab click so that keys keep playing kicks.
    EXPECT_TRUE (open.panel().hasKeyboardFocus (false));
}

TEST (KickEditor, AnyKeyPlaysAKickAtMostEvery30Ms)
{
    OpenEditor open;
    // Under the test clock, time moves only through skipMilliseconds. The two 'a' presses
    // therefore arrive at the same instant and make one trigger.
    kicktest::useTestClock (open.processor);
    ASSERT_TRUE (open.panel().hasKeyboardFocus (false));

    EXPECT_TRUE (open.key (juce::KeyPress ('a', {}, 'a')));
    EXPECT_TRUE (open.key (juce::KeyPress ('a', {}, 'a'))); // auto-repeat right behind it
    EXPECT_EQ (triggersAfterOneBlock (open.processor), 1);

    // 40 ms is past the 30 ms limit, so the space key makes the second trigger and brings the
    // running total to 2.
    kicktest::skipMilliseconds (40);
    EXPECT_TRUE (open.key (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (triggersAfterOneBlock (open.processor), 2);

    // After a knob was turned the keys still play.
    auto& knob = open.find ("drive");
    // (42, 42) is the centre of the 84-pixel drive knob. Clicking it must not keep the keyboard
    // focus away from the panel.
    open.click (knob, { 42.0f, 42.0f });
    EXPECT_TRUE (open.panel().hasKeyboardFocus (false));
}

TEST (KickEditor, DoubleClickTypesAnExactValueAsOneGesture)
{
    OpenEditor open;
    // Drive at 0.5 shows as "50", a percentage.
    setParameter (open.processor, "drive", 0.5f);
    auto& knob = open.find ("drive");
    open.doubleClick (knob, { 42.0f, 42.0f });

    auto* field = openField (open.panel());
    ASSERT_NE (field, nullptr);
    // The field is centred on the knob and 54 px below its top: 625 + 66 / 2 = 658 = 616 + 84 / 2,
    // and 86 = 32 + 54.
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (625, 86, 66, 20));
    EXPECT_EQ (field->getText(), "50");
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    // Made after the field opens, so it counts only what the commit does: one begin, one value
    // change and one end.
    GestureCounter counter (*open.processor.getParameterTree().getParameter ("drive"));
    open.type ("75");
    open.key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpPendingMessages();

    EXPECT_FLOAT_EQ (parameterValue (open.processor, "drive"), 0.75f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (openField (open.panel()), nullptr);
    EXPECT_TRUE (open.panel().hasKeyboardFocus (false));
}

TEST (KickEditor, TheValueFieldShowsEachParameterInItsOwnFormat)
{
    OpenEditor open;
    const struct
    {
        const char* id;
        float value;
        const char* shown;
    } cases[] { { "vsweep", 0.21f, "0.21" }, { "fend", 45.0f, "45.0" },  { "volume", -3.0f, "-3.0" },
                { "tdecay", 100.0f, "100" }, { "toplevel", 0.4f, "40" }, { "tone", 20000.0f, "20000" } };

    for (const auto& c : cases)
    {
        setParameter (open.processor, c.id, c.value);
        // On the knob's centre or on the fader's thumb, so the presses leave the value alone.
        auto& slider = open.find<juce::Slider> (c.id);
        const bool fader = slider.getSliderStyle() == juce::Slider::LinearVertical;
        const auto x = static_cast<float> (slider.getWidth()) / 2.0f;
        // Knobs are pressed at their centre and faders on their thumb's current position, so the
        // double-click itself does not move the value.
        open.doubleClick (slider, { x, fader ? slider.getPositionOfValue (slider.getValue()) : x });
        auto* field = openField (open.panel());
        ASSERT_NE (field, nullptr) << c.id;
        EXPECT_EQ (field->getText(), c.shown) << c.id;
        // Escape closes the field without committing, so each case starts with no field open.
        open.key (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpPendingMessages();
    }
}

TEST (KickEditor, EscapeCancelsAndAClickElsewhereCommits)
{
    OpenEditor open;
    setParameter (open.processor, "tdecay", 100.0f);
    auto& knob = open.find ("tdecay");

    open.doubleClick (knob, { 35.0f, 35.0f });
    open.type ("300");
    open.key (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (parameterValue (open.processor, "tdecay"), 100.0f);
    EXPECT_EQ (openField (open.panel()), nullptr);

    open.doubleClick (knob, { 35.0f, 35.0f });
    open.type ("300");
    // A press on the panel away from the field commits the typed 300.
    open.click (open.panel(), { 400.0f, 600.0f });
    pumpPendingMessages();
    EXPECT_NEAR (parameterValue (open.processor, "tdecay"), 300.0f, 0.01f);
    EXPECT_EQ (openField (open.panel()), nullptr);

    // A second field replaces the first without committing it.
    open.doubleClick (knob, { 35.0f, 35.0f });
    open.type ("999");
    auto& other = open.find ("tend");
    // Opening a field on tend drops the open tdecay field. Its 999 is discarded, and the new field
    // sits at tend's spot, 54 px below tend's top of 338.
    open.doubleClick (other, { 42.0f, 42.0f });
    pumpPendingMessages();
    EXPECT_NEAR (parameterValue (open.processor, "tdecay"), 300.0f, 0.01f);
    ASSERT_NE (openField (open.panel()), nullptr);
    EXPECT_EQ (openField (open.panel())->getBounds(), juce::Rectangle<int> (625, 392, 66, 20));
}

TEST (KickEditor, DroppedFilesLoadAsTopOnTheTopBoxAndAsKickElsewhere)
{
    samplefiles::TempFolder folder;
    const auto file = folder.file ("KICK.WAV");
    ASSERT_TRUE (samplefiles::write (file, 44100.0, 1, 4410,
                                     [] (int, int i) { return 0.5f * std::sin (0.02f * static_cast<float> (i)); }));
    const auto path = file.getFullPathName();

    OpenEditor open;
    auto& panel = open.panel();
    // The panel wants a drag if any file has an audio extension, matched without regard to case,
    // as "Kick.Flac" shows.
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "notes.txt" }));
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ "notes.txt", "/x/Kick.Flac" }));
    for (const auto* name : { "a.wav", "a.aif", "a.aiff", "a.flac", "a.ogg", "a.mp3" })
        EXPECT_TRUE (panel.isInterestedInFileDrag ({ name })) << name;

    const auto& layers = open.processor.getLayers();
    // A drop at this panel point, inside the screen's TOP box, loads the file as the custom top
    // and leaves the kick sample empty.
    panel.filesDropped ({ path }, 384 + 93, 136 + 19); // the screen's TOP box
    EXPECT_TRUE (layers.isCustomTopActive());
    EXPECT_EQ (layers.getCustomTopPath(), path);
    EXPECT_FALSE (layers.hasKickSample());

    // One pixel outside the box, the same file loads as the kick sample instead.
    panel.filesDropped ({ path }, 383, 136); // just outside it
    EXPECT_TRUE (layers.hasKickSample());
    EXPECT_EQ (layers.getKickSamplePath(), path);

    // Dropping an empty list must do nothing and not fail.
    panel.filesDropped ({}, 10, 10);
}

TEST (KickEditor, SweepKnobsRestWhileAKickSamplePlays)
{
    samplefiles::TempFolder folder;
    const auto file = folder.file ("kick.wav");
    ASSERT_TRUE (samplefiles::write (file, 44100.0, 1, 4410,
                                     [] (int, int i) { return 0.5f * std::sin (0.02f * static_cast<float> (i)); }));

    OpenEditor open;
    // Samples the panel snapshot 8 px left of a knob's centre. Above 0.85 brightness counts as lit
    // and below 0.4 as dimmed.
    const auto knobBody = [&open] (const char* id)
    {
        const auto& knob = open.find (id);
        return snapshot (open.panel()).getPixelAt (knob.getBounds().getCentreX() - 8, knob.getBounds().getCentreY());
    };
    const auto litBody = knobBody ("fstart");
    EXPECT_GT (litBody.getBrightness(), 0.85f);

    ASSERT_TRUE (open.processor.getLayers().loadKickSample (file));
    // The knobs change state after the editor notices the new sample, so the test waits for it.
    EXPECT_TRUE (pumpUntil ([&] { return ! open.find ("fstart").isEnabled(); }));
    for (const auto* id : { "fstart", "fend", "tsweep" })
    {
        EXPECT_FALSE (open.find (id).isEnabled()) << id;
        EXPECT_LT (knobBody (id).getBrightness(), 0.4f) << id;
    }
    // Of the pitch knobs, only fstart, fend and tsweep rest while a kick sample plays; tend stays
    // enabled and lit.
    EXPECT_TRUE (open.find ("tend").isEnabled());
    EXPECT_GT (knobBody ("tend").getBrightness(), 0.85f);

    open.processor.getLayers().clearKickSample();
    EXPECT_TRUE (pumpUntil ([&] { return open.find ("fstart").isEnabled(); }));
    for (const auto* id : { "fstart", "fend", "tsweep" })
        EXPECT_TRUE (open.find (id).isEnabled()) << id;
}

TEST (KickEditor, TheMeterLightsOneSegmentPerFourAndAHalfDecibels)
{
    OpenEditor open;
    const struct
    {
        float peak;
        int lit;
    } cases[] { { 0.0f, 0 }, { 0.0079f, 0 }, { 0.1f, 5 }, { 0.5f, 8 }, { 1.0f, 10 }, { 2.0f, 11 } };

    for (const auto& c : cases)
    {
        // The peak is written straight into the engine, and the snapshot paints it at once without
        // waiting for a tick.
        KickEngineTestAccess::outputPeak (engineOf (open.processor)) = c.peak;
        const auto image = snapshot (open.panel());
        int lit = 0;
        for (int i = 0; i < 11; ++i)
        {
            // Segment i is read at panel x 612, y = round(169 - 4.6 i), from 169 for the bottom
            // segment up to 123 for the top one. A segment counts as lit when its green is above
            // 200.
            const auto pixel = image.getPixelAt (612, juce::roundToInt (168.0f - 4.6f * static_cast<float> (i) + 1.0f));
            lit += pixel.getGreen() > 200 ? 1 : 0;
        }
        EXPECT_EQ (lit, c.lit) << c.peak;
    }
}

TEST (KickEditor, TheDrumsFirstFlashIsOneFrameIntoItsFadeLikeAnyOther)
{
    // A kick played before the editor opens: the drum's first tick shows it. Every later
    // flash starts from full and has faded by one 16 ms frame when it is first drawn.
    KickProcessor processor;
    engineOf (processor).trigger (KickEngine::hitNote);
    DrumIcon drum (processor.getLiveKick());
    // One tick after a kick made before the drum existed must already show the flash 0.88, one
    // frame into its fade, like any later flash.
    drum.tick();
    EXPECT_NEAR (drum.getFlash(), 0.88f, 1.0e-4f);
}

TEST (KickEditor, TheDrumPlaysAKickAndFlashesOncePerNewTrigger)
{
    OpenEditor open;
    auto& drum = open.find<DrumIcon> ("drumIcon");
    // Three 16 ms ticks with no kick must leave the flash at zero.
    pumpTicks (16, 3); // two of the drum's ticks, every 16 ms, and no kick
    EXPECT_FLOAT_EQ (drum.getFlash(), 0.0f);

    // (37, 37) is inside the drum's 74 by 80 area. The click adds one trigger.
    open.click (drum, { 37.0f, 37.0f });
    EXPECT_EQ (triggersAfterOneBlock (open.processor), 1);
    EXPECT_TRUE (pumpUntil ([&] { return drum.getFlash() > 0.5f; }));

    // Flashing draws a glow around the head; at rest there is none.
    const auto glowAt = [&drum] { return snapshot (drum).getPixelAt (37, 11).getGreen(); };
    EXPECT_GT (glowAt(), 20);
    // The flash fades by ticks (43 of them); a sanitizer build on a busy machine ticks slowly.
    EXPECT_TRUE (pumpUntil ([&] { return drum.getFlash() < 0.004f; }, 20000));
    EXPECT_EQ (glowAt(), 0);

    // Two kicks within one tick make a single flash; a new count restarts it.
    juce::MidiBuffer midi;
    // Two note-ons 100 samples apart in one block are both counted, bringing the running total to
    // 3 with the earlier click.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 100);
    juce::AudioBuffer<float> buffer (2, 512);
    open.processor.processBlock (buffer, midi);
    EXPECT_TRUE (pumpUntil ([&] { return drum.getFlash() > 0.5f; }));
    const float first = drum.getFlash();
    // Only one flash follows: it falls from its first reading and is not restarted by the second
    // note.
    EXPECT_TRUE (pumpUntil ([&] { return drum.getFlash() < first; }));
    EXPECT_EQ (open.processor.getLiveKick().getTriggerCount(), 3);
}
