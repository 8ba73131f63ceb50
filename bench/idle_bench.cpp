#include <benchmark/benchmark.h>

#include "CpuTime.h"
#include "MessagePump.h"
#include "editor/KickEditor.h"
#include "editor/KickPanel.h"
#include "plugin/KickProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <memory>

// An open editor with nothing happening: no input, no sound. What it costs is what its
// timers and the repaints they ask for cost, measured on a window of the display.
namespace
{
// The window the editor sits in. Every paint pass of the window, whatever it was asked
// for, ends here with the region it painted.
class CountingWindow : public juce::Component
{
public:
    explicit CountingWindow (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        ++paints;
        pixels += static_cast<double> (g.getClipBounds().getWidth()) * g.getClipBounds().getHeight();
    }

    int paints = 0;
    double pixels = 0.0;
};

// Runs the message loop, sleeping between messages as an application's loop does, until
// `ms` milliseconds have passed.
void runMessageLoop (int ms)
{
    struct Stop : juce::Timer
    {
        void timerCallback() override
        {
            stopped = true;
            stopTimer();
        }
        bool stopped = false;
    } stop;

    stop.startTimer (ms);
    while (! stop.stopped)
        messagepump::dispatchNextMessageOnSystemQueue (false);
}

// Shows `content` in a window and reports what the window costs while nothing happens.
void measureIdleWindow (benchmark::State& state, juce::Component& content)
{
    CountingWindow window (content);
    window.setTopLeftPosition (40, 40);
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoop (1000); // the first paints and the first timer ticks

    constexpr int measuredMs = 2000;
    double cpu = 0.0, wall = 0.0;
    int paints = 0;
    double pixels = 0.0;
    for (auto _ : state)
    {
        window.paints = 0;
        window.pixels = 0.0;
        const double cpuStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        runMessageLoop (measuredMs);
        cpu += cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
        paints += window.paints;
        pixels += window.pixels;
    }

    state.counters["paints_per_s"] = paints / wall;
    state.counters["painted_kpixels_per_s"] = pixels / wall / 1000.0;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    window.removeChildComponent (&content);
}

// Argument: the editor's scale in percent.
void BM_IdleEditor (benchmark::State& state)
{
    KickProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<KickEditor&> (*created);
    editor.setScale (static_cast<float> (state.range (0)) / 100.0f);
    measureIdleWindow (state, editor);
}
BENCHMARK (BM_IdleEditor)->Arg (100)->Arg (200)->Iterations (1)->UseRealTime()->Unit (benchmark::kMillisecond);

// The floor: a window of the editor's size with nothing in it (JUCE's own window timers).
void BM_IdleEmptyWindow (benchmark::State& state)
{
    juce::Component empty;
    empty.setSize (KickPanel::designWidth, KickPanel::designHeight);
    measureIdleWindow (state, empty);
}
BENCHMARK (BM_IdleEmptyWindow)->Iterations (1)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
