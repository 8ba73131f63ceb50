#include "EditorTestHelpers.h"
#include "PaintedText.h"
#include "SampleFiles.h"
#include "TemporaryHome.h"

#include "engine/NoteNames.h"
#include "editor/Palette.h"
#include "editor/ScreenComponent.h"
#include "engine/EqualsExactly.h"
#include "engine/KickVoice.h"

using namespace editortest;
using paintedtext::paintedRuns;
using paintedtext::paints;

namespace
{
ScreenComponent& screenOf (const OpenEditor& open)
{
    return open.find<ScreenComponent> ("screen");
}

// The darkest pixel of an area: ink where text or lines are drawn at full strength.
float darkest (const juce::Image& image, juce::Rectangle<int> area)
{
    float lowest = 1.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lowest = std::min (lowest, image.getPixelAt (x, y).getBrightness());
    return lowest;
}

// Types a value into the field that a double-click on the parameter's knob or fader opens,
// and commits it: the host's normalised round trip that every typed value takes.
juce::TextEditor* openControlField (const OpenEditor& open, const char* id)
{
    auto& slider = open.find<juce::Slider> (id);
    const bool fader = slider.getSliderStyle() == juce::Slider::LinearVertical;
    const auto x = static_cast<float> (slider.getWidth()) / 2.0f;
    // On the knob's centre or on the fader's thumb, so the presses leave the value alone.
    open.doubleClick (slider, { x, fader ? slider.getPositionOfValue (slider.getValue()) : x });
    for (auto* child : open.panel().getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

juce::File writeSineKick (const samplefiles::TempFolder& folder, const char* name, double hz, int frames)
{
    const auto file = folder.file (name);
    samplefiles::write (file, 44100.0, 1, frames,
                        [hz] (int, int i)
                        {
                            const double t = i / 44100.0;
                            return static_cast<float> (0.8 * std::sin (juce::MathConstants<double>::twoPi * hz * t) *
                                                       std::exp (-t * 4.0));
                        });
    return file;
}
} // namespace

TEST (ScreenComponent, ShowsValuesWithTheirUnitsAndNotes)
{
    OpenEditor open;
    setParameter (open.processor, "fstart", 440.0f);
    setParameter (open.processor, "fend", 45.0f);
    setParameter (open.processor, "tsweep", 80.0f);
    setParameter (open.processor, "tend", 30.0f);
    setParameter (open.processor, "tdecay", 250.0f);
    setParameter (open.processor, "vsweep", 0.5f);
    setParameter (open.processor, "volume", -3.0f);
    setParameter (open.processor, "distmode", 3.0f);
    pumpTicks (33, 2); // a tick of the screen's timer (every 33 ms) takes in the changes

    const auto runs = paintedRuns (screenOf (open));
    for (const auto* text : { "fStart",     "A4",       "Hz",   "fEnd",  "45.0", "F#1 -47c", "Sweep", "80",
                              "ms",         "Body",     "30",   "Decay", "250",  "Curve",    "0.50",  "Output -3.0 dB",
                              "Distortion", "Foldback", "KICK", "Synth", "TOP",  "Off" })
        EXPECT_TRUE (paints (runs, text)) << text << " in " << runs.joinIntoString ("|");

    // Whole values show as set, whatever the host's round trip left of them.
    EXPECT_TRUE (runs.contains ("440")) << parameterValue (open.processor, "fstart");
    EXPECT_TRUE (paints (runs, "Length " + juce::String (screenOf (open).getPreviewSpanMs(), 1) + " ms"));
}

TEST (ScreenComponent, ReadoutsRoundTheSinglePrecisionPercentage)
{
    OpenEditor open;
    // 0.53 is held as 0.52999997, a hair below 53 %.
    for (const auto& [drive, shown] : { std::pair { 0.53f, "Drive 53 %" }, std::pair { 0.29f, "Drive 29 %" },
                                        std::pair { 0.526f, "Drive 53 %" }, std::pair { 0.524f, "Drive 52 %" } })
    {
        setParameter (open.processor, "drive", drive);
        setParameter (open.processor, "click", drive);
        const auto runs = paintedRuns (screenOf (open));
        EXPECT_TRUE (paints (runs, shown)) << shown << " in " << runs.joinIntoString ("|");
        EXPECT_TRUE (paints (runs, juce::String (shown).replace ("Drive", "Click")));
    }
}

TEST (ScreenComponent, WholeAndDecimalValuesTypedShowAsTyped)
{
    OpenEditor open;
    auto& screen = screenOf (open);

    // Each value typed comes back from the host a few float steps off (3000 as 2999.9998).
    const auto typeInto = [&open, &screen] (const char* id, const char* text)
    {
        EXPECT_NE (openControlField (open, id), nullptr) << id;
        open.type (text);
        open.key (juce::KeyPress (juce::KeyPress::returnKey));
        pumpPendingMessages();
        return paintedRuns (screen);
    };
    const auto fieldText = [&open] (const char* id)
    {
        auto* field = openControlField (open, id);
        const auto text = field != nullptr ? field->getText() : juce::String ("no field");
        open.key (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpPendingMessages();
        return text;
    };

    // A cell paints its label, then its value as a run of its own; the frequencies also
    // label their sweep handle.
    const struct
    {
        const char* id;
        const char* cell;
        const char* typed;
        const char* shown;
        const char* handle;
    } cells[] {
        { "fstart", "fStart", "3000", "3000", "F#73.0kHz" }, { "fstart", "fStart", "1000", "1000", "B51.0kHz" },
        { "fstart", "fStart", "20", "20", "D#020Hz" },       { "fstart", "fStart", "12000", "12000", "F#912.0kHz" },
        { "fend", "fEnd", "48", "48.0", "G148Hz" },          { "fend", "fEnd", "120.5", "120.5", "B2121Hz" },
        { "fend", "fEnd", "20", "20.0", "D#020Hz" },         { "fend", "fEnd", "200", "200.0", "G3200Hz" },
        { "tsweep", "Sweep", "2000", "2000", nullptr },      { "tend", "Body", "1", "1", nullptr },
        { "tdecay", "Decay", "300", "300", nullptr },        { "vsweep", "Curve", "1", "1.00", nullptr },
    };
    for (const auto& c : cells)
    {
        const auto runs = typeInto (c.id, c.typed);
        const auto where = runs.indexOf (c.cell);
        ASSERT_GE (where, 0) << c.cell;
        EXPECT_EQ (runs[where + 1], juce::String (c.shown))
            << c.id << " typed as " << c.typed << ", stored as " << parameterValue (open.processor, c.id);
        if (c.handle != nullptr)
        {
            EXPECT_TRUE (paints (runs, c.handle)) << c.id << " " << c.typed << ": " << runs.joinIntoString ("|");
        }
        EXPECT_EQ (fieldText (c.id), juce::String (c.shown)) << c.id;
    }

    // A readout paints its label, value and unit on one line.
    const struct
    {
        const char* id;
        const char* typed;
        const char* shown;
        const char* line;
    } readouts[] {
        { "drive", "53", "53", "Drive53%" },
        { "click", "100", "100", "Click100%" },
        { "volume", "-36", "-36.0", "Output-36.0dB" },
    };
    for (const auto& r : readouts)
    {
        const auto runs = typeInto (r.id, r.typed);
        EXPECT_TRUE (paints (runs, r.line))
            << r.id << " typed as " << r.typed << ", stored as " << parameterValue (open.processor, r.id) << ": "
            << runs.joinIntoString ("|");
        EXPECT_EQ (fieldText (r.id), juce::String (r.shown)) << r.id;
    }
}

TEST (ScreenComponent, DrawsTheSweepWithLabelledStartAndEndHandles)
{
    OpenEditor open;
    setParameter (open.processor, "fstart", 4400.0f);
    setParameter (open.processor, "fend", 55.0f);
    setParameter (open.processor, "tsweep", 100.0f);
    juce::Array<EnvelopePoint> points;
    points.add ({ 0.5f, pitchToNorm (400.0f) });
    points.add ({ 5.0f, pitchToNorm (100.0f) }); // far beyond the span: drawn at the right edge
    open.processor.getLayers().setPitchEnvelope (points);
    pumpTicks (33, 2); // a tick of the screen's timer (every 33 ms) takes in the changes

    auto& screen = screenOf (open);
    auto& graph = screen.getGraph();
    const auto runs = paintedRuns (screen);
    EXPECT_TRUE (paints (runs, "C#8 4.4kHz")) << runs.joinIntoString ("|");
    EXPECT_TRUE (paints (runs, "A1 55Hz")) << runs.joinIntoString ("|");
    EXPECT_TRUE (paints (runs, juce::String (screen.getPreviewSpanMs(), 1) + " ms"));

    // Each handle: an ink ring around a lit dot.
    const auto image = snapshot (screen);
    const auto handleAt = [&] (float ms, float hz)
    {
        const auto x = juce::roundToInt (graph.timeToX (ms));
        const auto y = juce::roundToInt (graph.freqToY (hz));
        return std::pair { image.getPixelAt (x, y), image.getPixelAt (x - 3, y) };
    };
    for (const auto& [ms, hz] : { std::pair { 0.0f, 4400.0f }, std::pair { 50.0f, 400.0f }, std::pair { 100.0f, 55.0f },
                                  std::pair { 1.0e6f, 100.0f } })
    {
        const auto [centre, ring] = handleAt (ms, hz);
        EXPECT_GT (centre.getBrightness(), 0.7f) << ms;
        EXPECT_LT (ring.getBrightness(), 0.2f) << ms;
    }
    EXPECT_FLOAT_EQ (graph.timeToX (1.0e6f), 10.0f + 1.0f + 378.0f);
}

TEST (ScreenComponent, AKickSampleShowsItsNameRootAndDimsTheSweepCells)
{
    samplefiles::TempFolder folder;
    const auto file = writeSineKick (folder, "Deep Boom.wav", 55.0, 22050);

    OpenEditor open;
    auto& screen = screenOf (open);
    const auto before = snapshot (screen);
    const juce::Rectangle<int> fstartValue (10, 320, 100, 24), bodyValue (204, 360, 60, 18);
    EXPECT_LT (darkest (before, fstartValue), 0.2f);

    ASSERT_TRUE (open.processor.getLayers().loadKickSample (file));
    const auto pitch = engineOf (open.processor).getKickSample()->pitchHz;
    ASSERT_GT (pitch, 0.0f);

    const auto runs = paintedRuns (screen);
    EXPECT_TRUE (paints (runs, "Deep Boom")) << runs.joinIntoString ("|");
    EXPECT_TRUE (paints (runs, "root " + formatNoteName (pitch) + "  " + juce::String (pitch, 1) + " Hz"))
        << runs.joinIntoString ("|");
    EXPECT_FALSE (paints (runs, "kHz")); // no sweep handles or their labels

    const auto after = snapshot (screen);
    EXPECT_GT (darkest (after, fstartValue), 0.5f);
    EXPECT_LT (darkest (after, bodyValue), 0.2f);
}

TEST (ScreenComponent, AKickSampleWithoutAPitchShowsNoRoot)
{
    samplefiles::TempFolder folder;
    const auto file = folder.file ("noise.wav");
    juce::Random random (7);
    ASSERT_TRUE (
        samplefiles::write (file, 44100.0, 1, 4410, [&random] (int, int) { return random.nextFloat() - 0.5f; }));

    OpenEditor open;
    ASSERT_TRUE (open.processor.getLayers().loadKickSample (file));
    // Seeded noise has no pitch: should the estimator ever find one, this test would no
    // longer check anything, so that fails here.
    ASSERT_FALSE (engineOf (open.processor).getKickSample()->pitchHz > 0.0f)
        << "the noise got a pitch estimate of " << engineOf (open.processor).getKickSample()->pitchHz << " Hz";
    pumpTicks (33, 2); // a tick of the screen's timer (every 33 ms) takes in the sample
    EXPECT_TRUE (paints (paintedRuns (screenOf (open)), "root --"));
}

TEST (ScreenComponent, RebuildsThePreviewWithinATickOfAChange)
{
    OpenEditor open;
    auto& screen = screenOf (open);
    auto& graph = screen.getGraph();
    setParameter (open.processor, "tsweep", 50.0f);
    setParameter (open.processor, "tend", 40.0f);
    setParameter (open.processor, "tdecay", 300.0f);
    const float span = parameterValue (open.processor, "tsweep") + parameterValue (open.processor, "tend") +
                       parameterValue (open.processor, "tdecay") + 8.0f;
    EXPECT_TRUE (pumpUntil ([&] { return equalsExactly (screen.getPreviewSpanMs(), span); }))
        << screen.getPreviewSpanMs();
    const auto kick = screen.getKickMax();

    // The same state renders the same preview, over two of the screen's ticks (every 33 ms);
    // a new top layer shows in the top arrays.
    pumpTicks (33, 3);
    EXPECT_EQ (screen.getKickMax(), kick);
    EXPECT_EQ (*std::max_element (screen.getTopMax().begin(), screen.getTopMax().end()), 0.0f);
    open.processor.getLayers().selectBankTop (3);
    EXPECT_TRUE (
        pumpUntil ([&] { return *std::max_element (screen.getTopMax().begin(), screen.getTopMax().end()) > 0.0f; }));
    EXPECT_TRUE (paints (paintedRuns (screen), open.processor.getLayers().getTopName()));

    // The kick fills the graph in ink above and below the centre line where it is loud.
    const auto image = snapshot (screen);
    const juce::Rectangle<int> loud (juce::roundToInt (graph.timeToX (5.0f)), 126 + 62 - 20,
                                     juce::roundToInt (graph.timeToX (40.0f) - graph.timeToX (5.0f)), 1);
    EXPECT_LT (darkest (image, loud), 0.1f);
    EXPECT_LT (darkest (image, loud.withY (126 + 62 + 20)), 0.1f);
}

TEST (ScreenComponent, ThePreviewFollowsPitchPointsAndKickSamplesWithinATick)
{
    samplefiles::TempFolder folder;
    const auto file = writeSineKick (folder, "Boom.wav", 60.0, 22050);

    OpenEditor open;
    auto& screen = screenOf (open);
    auto& graph = screen.getGraph();
    setParameter (open.processor, "fstart", 3000.0f);
    setParameter (open.processor, "fend", 45.0f);
    setParameter (open.processor, "tsweep", 77.0f);
    // Once the new span shows, the timer has taken in the parameters.
    const float span = parameterValue (open.processor, "tsweep") + parameterValue (open.processor, "tend") +
                       parameterValue (open.processor, "tdecay") + 8.0f;
    ASSERT_NE (screen.getPreviewSpanMs(), span);
    ASSERT_TRUE (pumpUntil ([&] { return equalsExactly (screen.getPreviewSpanMs(), span); }))
        << screen.getPreviewSpanMs();
    const auto sweep = screen.getKickMax();

    // A pitch point added on the graph bends the sweep, and the drawn wave with it.
    open.doubleClick (screen, { graph.timeToX (38.0f), graph.freqToY (2000.0f) });
    ASSERT_EQ (open.processor.getLayers().getPitchEnvelope().size(), 1);
    EXPECT_TRUE (pumpUntil ([&] { return screen.getKickMax() != sweep; }));
    const auto bent = screen.getKickMax();

    // A kick sample replaces the synthesized kick; clearing it brings the bent sweep back.
    ASSERT_TRUE (open.processor.getLayers().loadKickSample (file));
    EXPECT_TRUE (pumpUntil ([&] { return screen.getKickMax() != bent; }));
    open.processor.getLayers().clearKickSample();
    EXPECT_TRUE (pumpUntil ([&] { return screen.getKickMax() == bent; }));
}

TEST (ScreenComponent, SoloSwitchesLightWithTheirParameters)
{
    OpenEditor open;
    auto& screen = screenOf (open);
    const auto at = [&screen] (int x, int y) { return snapshot (screen).getPixelAt (x, y); };

    EXPECT_EQ (at (180, 84), palette::screenLight);
    setParameter (open.processor, "solokick", 1.0f);
    EXPECT_EQ (at (180, 84), palette::accent);
    EXPECT_EQ (at (374, 84), palette::screenLight);
    setParameter (open.processor, "solotop", 1.0f);
    EXPECT_EQ (at (374, 84), palette::accent);
}

TEST (ScreenComponent, ShowsThePresetItsCategoryAndItsPlaceInTheList)
{
    TemporaryHome home;
    OpenEditor open;
    auto& screen = screenOf (open);

    auto runs = paintedRuns (screen);
    for (const auto* text : { "Acid Cellar *", "save", "All", "Category", "Techno", "001 / 577", "ostrada kicks" })
        EXPECT_TRUE (paints (runs, text)) << text << " in " << runs.joinIntoString ("|");

    // The filter box shows the arrows' filter; the category box the current preset's own.
    open.processor.getPresetSession().selectPreset (6);
    screen.getPresetBar().setCategoryFilter (4);
    runs = paintedRuns (screen);
    EXPECT_TRUE (paints (runs, "007 / 577"));
    EXPECT_TRUE (paints (runs, "Hardstyle"));
    EXPECT_TRUE (paints (runs, "House"));
    EXPECT_TRUE (paints (runs, open.processor.getPresetSession().getPresetManager().getPresetName (6) + " *"));

    // The current user preset's name carries no mark.
    open.processor.getPresetSession().setPendingPresetName ("My Kick");
    open.processor.getPresetSession().saveCurrentAsUserPreset();
    runs = paintedRuns (screen);
    EXPECT_TRUE (runs.contains ("MyKick")) << runs.joinIntoString ("|");
    EXPECT_TRUE (paints (runs, "578 / 578"));
    EXPECT_TRUE (paints (runs, "User"));
}

// A session restored after its user preset was removed says so instead of naming whichever
// preset now has its number; the preset menu lists what other instances saved meanwhile.
TEST (ScreenComponent, AMissingPresetIsShownAsMissingAndTheMenuListsTheFolderAsItIs)
{
    TemporaryHome home;
    juce::MemoryBlock saved;
    {
        KickProcessor session;
        session.getPresetSession().setPendingPresetName ("Gone");
        session.getPresetSession().saveCurrentAsUserPreset();
        session.getStateInformation (saved);
    }
    ASSERT_TRUE (home.presetFolder().getChildFile ("Gone.xml").deleteFile());
    {
        KickProcessor other; // lists after "Gone" would have
        other.getPresetSession().setPendingPresetName ("Later");
        other.getPresetSession().saveCurrentAsUserPreset();
    }

    OpenEditor open;
    auto& screen = screenOf (open);
    open.processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    pumpTicks (33, 2);
    auto runs = paintedRuns (screen);
    for (const auto* text : { "Gone (missing)", "--- / 578", "User" })
        EXPECT_TRUE (paints (runs, text)) << text << " in " << runs.joinIntoString ("|");

    // Saved by another instance while this one is open: the menu lists it when it opens.
    {
        KickProcessor other;
        other.getPresetSession().setPendingPresetName ("Fresh");
        other.getPresetSession().saveCurrentAsUserPreset();
    }
    auto& bar = screen.getPresetBar();
    open.click (bar, bar.getNameArea().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    auto* menu = screen.getCascadeMenu();
    ASSERT_NE (menu, nullptr);
    menu->openCategoryAt (userCategory);
    runs = paintedtext::paintedRuns (*menu);
    EXPECT_TRUE (paints (runs, "Fresh")) << runs.joinIntoString ("|");
    EXPECT_TRUE (paints (runs, "Later")) << runs.joinIntoString ("|");
    EXPECT_TRUE (open.processor.getPresetSession().isCurrentPresetMissing());
    EXPECT_EQ (open.processor.getNumPrograms(), numFactoryPresets + 2);
}
