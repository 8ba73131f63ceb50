#include "EditorTestHelpers.h"
#include "GatedRender.h"
#include "KickEngineTestAccess.h"
#include "SampleFiles.h"

#include "editor/DrumIcon.h"
#include "engine/EqualsExactly.h"
#include "editor/LevelMeter.h"
#include "editor/MatchStatus.h"
#include "editor/ScreenComponent.h"

// What the editor asks to repaint while its timers run: nothing while nothing changes, and
// each part as soon as what it shows changes.
using namespace editortest;

namespace
{
// Stands in for a window: the parent records every area its children ask to repaint, in
// its own coordinates, which at 100 % are the panel's.
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add ({ 0, 0, KickPanel::designWidth, KickPanel::designHeight });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> areas;
};

// Counts the ticks of a timer of its own; JUCE runs all timers from one thread in turn, so
// n of these ticks give the editor's timers of the same period about n turns too.
struct TickCounter : juce::Timer
{
    explicit TickCounter (int periodMs) { startTimer (periodMs); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

// Runs the message loop for n ticks of the screen's 33 ms refresh.
void runTicks (int n)
{
    TickCounter counter (33);
    ASSERT_TRUE (pumpUntil ([&] { return counter.ticks >= n; }, 60000));
}

struct RecordedEditor
{
    RecordedEditor()
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        editor.reset (dynamic_cast<KickEditor*> (processor.createEditor()));
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.setVisible (true);
        recorder = new RepaintRecorder();
        window.setCachedComponentImage (recorder); // the window owns it

        // The first ticks draw what the editor starts with, and the processor loads its top
        // sample (a change of the sound) once its choice has settled.
        EXPECT_TRUE (pumpUntil ([this] { return ! processor.getLayers().isTopReloadPending(); }));
        runTicks (3);
        EXPECT_TRUE (waitForPreview (
            *dynamic_cast<ScreenComponent*> (editor->getChildComponent (0)->findChildWithID ("screen"))));
        recorder->areas.clear();
    }

    ~RecordedEditor()
    {
        window.removeChildComponent (editor.get());
        editor.reset();
    }

    juce::Rectangle<int> boundsOf (const juce::String& componentId) const
    {
        return editor->getChildComponent (0)->findChildWithID (componentId)->getBounds();
    }

    bool repainted (juce::Rectangle<int> area) const { return recorder->areas.intersects (area); }

    ScreenComponent& screen() const
    {
        return *dynamic_cast<ScreenComponent*> (editor->getChildComponent (0)->findChildWithID ("screen"));
    }

    KickProcessor processor;
    std::unique_ptr<KickEditor> editor;
    juce::Component window;
    RepaintRecorder* recorder = nullptr;
};

juce::String listed (const juce::RectangleList<int>& areas)
{
    juce::String text;
    for (const auto& area : areas)
        text << area.toString() << "; ";
    return text;
}
} // namespace

TEST (IdleEditor, AsksForNoRepaintWhileNothingChanges)
{
    RecordedEditor open;
    runTicks (10);
    EXPECT_TRUE (open.recorder->areas.isEmpty()) << listed (open.recorder->areas);
}

TEST (IdleEditor, TheMeterRepaintsWhileItsLevelMovesAndRestsAtSilence)
{
    RecordedEditor open;
    auto& peak = KickEngineTestAccess::outputPeak (engineOf (open.processor));

    // A kick's level as the audio thread publishes it: loud, falling, then silent. Each
    // step lights another number of segments.
    for (const float level : { 1.0f, 0.25f, 0.0f })
    {
        open.recorder->areas.clear();
        peak.store (level);
        EXPECT_TRUE (pumpUntil ([&] { return open.repainted (levelMeterArea); })) << level;
    }

    // A level that lights the same segments draws nothing new.
    open.recorder->areas.clear();
    peak.store (0.001f);
    runTicks (5);
    EXPECT_FALSE (open.repainted (levelMeterArea)) << listed (open.recorder->areas);
}

TEST (IdleEditor, TheDrumRepaintsWhileItFadesAndThenRests)
{
    RecordedEditor open;
    auto& drum = *dynamic_cast<DrumIcon*> (open.editor->getChildComponent (0)->findChildWithID ("drumIcon"));

    engineOf (open.processor).trigger (KickEngine::hitNote);
    ASSERT_TRUE (pumpUntil ([&] { return drum.getFlash() > 0.5f; }));
    ASSERT_TRUE (pumpUntil ([&] { return drum.getFlash() < 0.004f; }, 20000));
    EXPECT_TRUE (open.repainted (open.boundsOf ("drumIcon")));

    runTicks (2); // the repaint that draws it at rest
    open.recorder->areas.clear();
    runTicks (5);
    EXPECT_FALSE (open.repainted (open.boundsOf ("drumIcon"))) << listed (open.recorder->areas);
}

TEST (IdleEditor, TheScreenRepaintsWithItsNewPreviewInTheSameTick)
{
    RecordedEditor open;
    auto& screen = *dynamic_cast<ScreenComponent*> (open.editor->getChildComponent (0)->findChildWithID ("screen"));

    setParameter (open.processor, "tdecay", 900.0f);
    const float span = parameterValue (open.processor, "tsweep") + parameterValue (open.processor, "tend") +
                       parameterValue (open.processor, "tdecay") + 8.0f;
    ASSERT_TRUE (pumpUntil ([&] { return equalsExactly (screen.getPreviewSpanMs(), span); }));
    EXPECT_TRUE (open.repainted (open.boundsOf ("screen")));
}

TEST (IdleEditor, TheScreenRepaintsWhenAnythingItShowsChanges)
{
    RecordedEditor open;
    auto& processor = open.processor;

    const struct
    {
        const char* change;
        std::function<void()> make;
    } changes[] {
        { "a sound parameter", [&] { setParameter (processor, "fstart", 440.0f); } },
        { "a solo switch", [&] { setParameter (processor, "solotop", 1.0f); } },
        { "the pitch envelope",
          [&] {
              processor.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> { EnvelopePoint { 0.5f, 0.3f } });
          } },
        { "the name typed for the next save", [&] { processor.getPresetSession().setPendingPresetName ("Mine"); } },
        { "the preset", [&] { processor.getPresetSession().selectPreset (9); } },
    };

    for (const auto& c : changes)
    {
        runTicks (2);
        open.recorder->areas.clear();
        c.make();
        EXPECT_TRUE (pumpUntil ([&] { return open.repainted (open.boundsOf ("screen")); })) << c.change;
    }
}

TEST (IdleEditor, UnderAChangeOnEveryTickTheScreenRepaintsAndKeepsShowingPreviews)
{
    RecordedEditor open;
    auto& screen = open.screen();
    GatedRender slow; // declared after the editor, so every render passes before the worker stops
    screen.getPreviewWorker().setRender (slow.render());

    // A drag on a long kick: the decay changes on every tick and each render takes longer,
    // so a newer preview is always asked for by the time one finishes.
    const auto spanFor = [&open] (float decay)
    { return parameterValue (open.processor, "tsweep") + parameterValue (open.processor, "tend") + decay + 8.0f; };
    std::vector<float> decays;
    for (int i = 0; i < 5; ++i)
    {
        open.recorder->areas.clear();
        decays.push_back (200.0f + 100.0f * static_cast<float> (i));
        setParameter (open.processor, "tdecay", decays.back());
        decays.back() = parameterValue (open.processor, "tdecay");

        // The readouts and cells repaint at the tick that sees the change, whatever the preview.
        ASSERT_TRUE (pumpUntil ([&] { return open.repainted (open.boundsOf ("screen")); })) << i;

        // The preview asked for a change ago finishes now, while this change's waits: it shows.
        if (i > 0)
        {
            const float expected = spanFor (decays[static_cast<size_t> (i - 1)]);
            slow.releaseOne();
            ASSERT_TRUE (pumpUntil ([&] { return equalsExactly (screen.getPreviewSpanMs(), expected); })) << i;
        }

        // This change's render has started, and waits at the gate, before the next change:
        // on a busy machine the worker may not have taken it yet, and the next would replace it.
        ASSERT_TRUE (pumpUntil ([&] { return screen.getPreviewWorker().hasTakenLatest(); })) << i;
    }

    slow.openForGood();
    ASSERT_TRUE (waitForPreview (screen));
    EXPECT_TRUE (equalsExactly (screen.getPreviewSpanMs(), spanFor (decays.back())));
}

TEST (IdleEditor, AMatchReportRestsOnTheScreenUntilItsTimeIsUp)
{
    RecordedEditor open;
    samplefiles::TempFolder folder;
    const auto silence = folder.file ("silence.wav");
    ASSERT_TRUE (samplefiles::write (silence, 44100.0, 1, 44100, [] (int, int) { return 0.0f; }));
    auto& band = open.screen().getMatchStatus();
    const auto bandArea = band.getBounds() + open.boundsOf ("screen").getPosition();

    open.processor.getKickMatch().start (silence);
    ASSERT_TRUE (pumpUntil ([&] { return band.getText().startsWith ("No kick"); }, 60000));
    EXPECT_TRUE (open.repainted (bandArea));

    runTicks (2);
    open.recorder->areas.clear();
    runTicks (5);
    EXPECT_TRUE (open.recorder->areas.isEmpty()) << listed (open.recorder->areas);

    ASSERT_TRUE (pumpUntil ([&] { return ! band.isVisible(); }, MatchStatus::reportShownMs + 5000));
    EXPECT_TRUE (open.repainted (bandArea));
}
