#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "WideVectorsChoice.h"
#include "engine/KickEngine.h"

#include <cmath>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;
constexpr int voicesRendered = KickEngine::numVoices;

// A heavy but realistic patch: 8 overlapping kicks with sub, click, a 6-point amplitude
// envelope, drive and both EQ bands working.
// `played`: 1 for velocity at work, 2 for key tracking, 3 for both: every voice at its own
// level and pitch.
void setUpHeavyPatch (KickEngine& engine, float holdMs, int played, bool levelFreeChain = false)
{
    KickParams params;
    params[ParamIndex::velsens] = (played & 1) != 0 ? 1.0f : 0.0f;
    params.setOn (ParamIndex::keytrack, (played & 2) != 0);
    params.setOn (ParamIndex::poly, true);
    params[ParamIndex::subosc] = 0.6f;
    params[ParamIndex::click] = 0.5f;
    params[ParamIndex::drive] = 0.4f;
    params[ParamIndex::distmode] = 2.0f;
    if (levelFreeChain)
    {
        // The tube's tanh and the limiter cost more or less with the level they get, so
        // voices at other levels and pitches change their cost too. Hard clipping, and a
        // level below the limiter's knee, cost the same at any level: what remains is the
        // voices' own cost.
        params[ParamIndex::distmode] = 1.0f;
        params[ParamIndex::volume] = -24.0f;
    }
    params[ParamIndex::eqltype] = 2.0f;
    params[ParamIndex::eqlgain] = 4.0f;
    params[ParamIndex::eqlfreq] = 120.0f;
    params[ParamIndex::eqrtype] = 0.0f;
    params[ParamIndex::eqrgain] = -3.0f;
    params[ParamIndex::tdecay] = 1500.0f;
    params[ParamIndex::tend] = holdMs;
    engine.setParams (params);
    engine.prepare (benchRate);

    const EnvelopePoint amp[] { { 0.0f, 1.0f }, { 0.2f, 0.8f }, { 0.4f, 1.0f },
                                { 0.6f, 0.5f }, { 0.8f, 0.7f }, { 1.0f, 0.3f } };
    engine.setAmpEnvelope (amp, 6);
}

void startVoices (KickEngine& engine, int voices)
{
    for (int i = 0; i < voices; ++i)
        engine.trigger (40 + i, 1.0f - 0.1f * static_cast<float> (i));
}

void BM_EngineRender (benchmark::State& state)
{
    // The processor renders with denormals flushed; so does the benchmark.
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    setUpHeavyPatch (engine, static_cast<float> (state.range (0)), static_cast<int> (state.range (2)),
                     state.range (3) != 0);
    const auto voices = static_cast<int> (state.range (1));
    juce::AudioBuffer<float> buffer (2, blockSize);
    startVoices (engine, voices);
    int rendered = 0;

    for (auto _ : state)
    {
        // Keep the voices in their busiest part: restart them every 0.5 s.
        if (rendered > static_cast<int> (benchRate / 2))
        {
            startVoices (engine, voices);
            rendered = 0;
        }
        engine.render (buffer, 0, blockSize);
        rendered += blockSize;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double voiceSamples = static_cast<double> (state.iterations()) * blockSize * voices;
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter (voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * blockSize / benchRate, benchmark::Counter::kIsRate);
}
// Arguments: the body's hold in ms (with 1 ms every voice is decaying, the costly curves,
// for almost all of its life); the voices playing; whether velocity and key tracking work
// (0: the sound as set; 3: each voice at its own velocity and transposed); and whether the
// chain's cost is the same at any level (see setUpHeavyPatch).
BENCHMARK (BM_EngineRender)
    ->ArgNames ({ "hold", "voices", "played", "levelfree" })
    ->ArgsProduct ({ { 200, 1 }, { 1, voicesRendered }, { 0, 3 }, { 0, 1 } });

// The floor: one double-precision sine per voice and sample, accumulated like a voice.
void BM_SineFloor (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    double phases[voicesRendered] {};
    float out[blockSize];

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double sum = 0.0;
            for (int v = 0; v < voicesRendered; ++v)
            {
                phases[v] += 0.01 + 0.001 * v;
                if (phases[v] > 6.283185307179586)
                    phases[v] -= 6.283185307179586;
                sum += std::sin (phases[v]);
            }
            out[i] = static_cast<float> (sum);
        }
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }

    const double voiceSamples = static_cast<double> (state.iterations()) * blockSize * voicesRendered;
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter (voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_SineFloor);
} // namespace

int main (int argc, char** argv)
{
    applyWideVectorsChoice();
    return runBenchmarks (argc, argv);
}
