#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "CpuTime.h"
#include "MessagePump.h"
#include "editor/KickEditor.h"
#include "editor/ScreenComponent.h"
#include "engine/EqualsExactly.h"
#include "plugin/KickProcessor.h"
#include "X11Host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>

// The editor's work on the message thread, as multiples of the screen's 33 ms refresh.
namespace
{
constexpr double refreshPeriodSeconds = 0.033;

// Processor time per iteration as a fraction of the refresh period (processor time, like
// the CPU column: on a busy machine the wall clock also counts the time spent waiting).
struct RefreshPeriods
{
    explicit RefreshPeriods (benchmark::State& s) : state (s) {}
    ~RefreshPeriods()
    {
        const double seconds = static_cast<double> (std::clock() - start) / CLOCKS_PER_SEC;
        const auto iterations = static_cast<double> (std::max<benchmark::IterationCount> (state.iterations(), 1));
        state.counters["refresh_periods"] = seconds / iterations / refreshPeriodSeconds;
    }

    benchmark::State& state;
    std::clock_t start = std::clock();
};

void setPlain (KickProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The longest kick the preview renders: 5.1 s of audio with sub, drive and both bands.
void setUpLongestKick (KickProcessor& processor)
{
    setPlain (processor, "tsweep", 2000.0f);
    setPlain (processor, "tend", 1000.0f);
    setPlain (processor, "tdecay", 2000.0f);
    setPlain (processor, "subosc", 0.5f);
    setPlain (processor, "drive", 0.4f);
    setPlain (processor, "eqltype", 2.0f);
    setPlain (processor, "eqlgain", 4.0f);
}

void BM_RebuildPreviewLargestSpan (benchmark::State& state)
{
    KickProcessor processor;
    setUpLongestKick (processor);
    ScreenComponent screen (processor);
    screen.setBounds (0, 0, 400, 436);

    const RefreshPeriods periods (state);
    for (auto _ : state)
    {
        screen.rebuildPreview();
        benchmark::DoNotOptimize (screen.getKickMax().data());
    }
    if (! equalsExactly (screen.getPreviewSpanMs(), 5008.0f))
        state.SkipWithError ("the preview did not cover the largest span");
}
BENCHMARK (BM_RebuildPreviewLargestSpan)->Unit (benchmark::kMillisecond);

// One full paint into an image of the component's size, as a repaint of it costs.
void paintInto (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

void BM_ScreenFullPaint (benchmark::State& state)
{
    KickProcessor processor;
    setUpLongestKick (processor);
    ScreenComponent screen (processor);
    screen.setBounds (0, 0, 400, 436);
    juce::Image image (juce::Image::ARGB, 400, 436, true);

    const RefreshPeriods periods (state);
    for (auto _ : state)
        paintInto (screen, image);
}
BENCHMARK (BM_ScreenFullPaint)->Unit (benchmark::kMillisecond);

// The whole window at a chosen scale (percent): panel, knobs, meter, screen and drum.
void BM_EditorFullPaint (benchmark::State& state)
{
    KickProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<KickEditor&> (*created);
    editor.setScale (static_cast<float> (state.range (0)) / 100.0f);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    const RefreshPeriods periods (state);
    for (auto _ : state)
        paintInto (editor, image);
}
BENCHMARK (BM_EditorFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

// One frame of a knob drag on the longest kick: the start pitch moves, the screen asks its
// worker for a new preview on its tick and the whole window is painted at 200 %. Reported:
// the message thread's part as a fraction of a 60 Hz frame (`frames_60hz`, its processor
// time) and the wall time from the change until the new preview is shown
// (`preview_shown_ms`), which the benchmark waits for before the next frame.
void BM_DragFrame (benchmark::State& state)
{
    KickProcessor processor;
    setUpLongestKick (processor);
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<KickEditor&> (*created);
    editor.setScale (2.0f);
    auto* screen = dynamic_cast<ScreenComponent*> (editor.getChildComponent (0)->findChildWithID ("screen"));
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    screen->tick(); // takes in the state set up above

    double frameSeconds = 0.0, shownMs = 0.0;
    float fstart = 3000.0f;
    for (auto _ : state)
    {
        fstart = equalsExactly (fstart, 3000.0f) ? 3010.0f : 3000.0f;
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        const double frameStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        setPlain (processor, "fstart", fstart);
        screen->tick();
        paintInto (editor, image);
        frameSeconds += cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - frameStart;

        // The finished preview is handed over through the message loop.
        while (screen->isPreviewPending())
            messagepump::dispatchNextMessageOnSystemQueue (false);
        shownMs += juce::Time::getMillisecondCounterHiRes() - wallStart;
    }
    const auto iterations = static_cast<double> (std::max<benchmark::IterationCount> (state.iterations(), 1));
    state.counters["frames_60hz"] = frameSeconds / iterations * 60.0;
    state.counters["preview_shown_ms"] = shownMs / iterations;
    if (! equalsExactly (screen->getPreviewSpanMs(), 5008.0f))
        state.SkipWithError ("the preview did not cover the largest span");
}
BENCHMARK (BM_DragFrame)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    installHostXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI juce;
    return runBenchmarks (argc, argv);
}
