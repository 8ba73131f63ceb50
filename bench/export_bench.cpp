#include <benchmark/benchmark.h>

#include "files/KickExport.h"
#include "plugin/KickProcessor.h"
#include "ProcessorAccess.h"

// The drag-out export as the editor runs it: render on a private engine, trim, write the
// WAV file. Real time, since writing the file is part of the cost.
namespace
{
void setPlain (KickProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runExport (benchmark::State& state, KickProcessor& processor)
{
    const juce::TemporaryFile file (".wav");

    // The frames the export renders, as its own render reports them.
    const auto renderedSeconds = kickrender::render (processor.exportSource()).renderedFrames / kickrender::sampleRate;

    for (auto _ : state)
        if (! processor.exportKick (file.getFile()))
            state.SkipWithError ("the file could not be written");

    state.counters["kick_seconds"] = renderedSeconds;
    state.counters["realtime_factor"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * renderedSeconds, benchmark::Counter::kIsRate);
}

// The startup sound of a new instance.
void BM_ExportDefaultKick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    KickProcessor processor;
    processor.getLayers().reloadBankTop();
    runExport (state, processor);
}
BENCHMARK (BM_ExportDefaultKick)->UseRealTime()->Unit (benchmark::kMillisecond);

// The longest export there is: cut at 12 seconds, with every stage of the voice and the
// chain busy throughout. Loaded files stop at ten seconds, so a longer top layer is handed
// to the engine directly to reach the cap.
void BM_ExportLongestKick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    KickProcessor processor;
    for (const auto& [id, value] : { std::pair { "tsweep", 2000.0f },
                                     { "tend", 1000.0f },
                                     { "tdecay", 2000.0f },
                                     { "subosc", 1.0f },
                                     { "click", 1.0f },
                                     { "drive", 0.5f },
                                     { "distmode", 2.0f },
                                     { "tone", 8000.0f },
                                     { "eqltype", 2.0f },
                                     { "eqlgain", 6.0f },
                                     { "eqrgain", -4.0f } })
        setPlain (processor, id, value);

    auto top = std::make_shared<KickEngine::SampleData>();
    top->buffer.setSize (1, 13 * 44100);
    for (int i = 0; i < top->buffer.getNumSamples(); ++i)
        top->buffer.setSample (0, i, 0.3f * std::sin (0.05f * static_cast<float> (i)));
    engineOf (processor).setTopSample (top);

    const EnvelopePoint amp[] { { 0.0f, 1.0f }, { 0.3f, 0.7f }, { 0.6f, 0.9f }, { 1.0f, 0.5f } };
    processor.getLayers().setAmpEnvelope (juce::Array<EnvelopePoint> (amp, 4));
    runExport (state, processor);
}
BENCHMARK (BM_ExportLongestKick)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// `ostrada-render --all` as a sample-pack maker runs it: every preset into a fresh folder,
// with as many jobs as the argument says, timed from start to exit (the folder's sync to
// the disk included). The factory presets only: the tool runs in an empty home.
void BM_RenderEveryPreset (benchmark::State& state)
{
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    const juce::TemporaryFile folder;

    for (auto _ : state)
    {
        juce::ChildProcess tool;
        const juce::StringArray command { "env",
                                          "HOME=" + home.getFile().getFullPathName(),
                                          OSTRADA_RENDER_TOOL,
                                          "--all",
                                          folder.getFile().getFullPathName(),
                                          "--jobs",
                                          juce::String (state.range (0)) };
        if (! tool.start (command, 0) || ! tool.waitForProcessToFinish (120000) || tool.getExitCode() != 0)
            state.SkipWithError ("ostrada-render failed");

        state.PauseTiming();
        folder.getFile().deleteRecursively();
        state.ResumeTiming();
    }
    home.getFile().deleteRecursively();
}
BENCHMARK (BM_RenderEveryPreset)->ArgName ("jobs")->Arg (1)->Arg (2)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
