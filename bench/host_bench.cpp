#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "HostedPlugins.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

// What each further instance of the built plug-in costs a host: created through JUCE's
// hosting, as the host tests load it, and prepared at 44.1 kHz. The first instance is made
// before the measurement, so the module's loading and its process-wide tables are not in it.
namespace
{
using namespace hosting;

constexpr int furtherInstances = 12;

// Resident memory of this process, in bytes.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE));
}

// Bytes the allocator has handed out and not had back.
double heapBytes()
{
    return static_cast<double> (mallinfo2().uordblks);
}

std::unique_ptr<juce::AudioPluginInstance> createPrepared (LoadedFormat& loaded)
{
    juce::String error;
    auto instance = loaded.format->createInstanceFromDescription (*loaded.found[0], 44100.0, 512, error);
    if (instance != nullptr)
        prepare (*instance, 44100.0, 512);
    return instance;
}

void instanceCost (benchmark::State& state, Format format)
{
    auto loaded = scan (format);
    if (loaded.found.size() != 1)
    {
        state.SkipWithError ("the built bundle was not found");
        return;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    instances.push_back (createPrepared (loaded));

    const double heapBefore = heapBytes();
    const double residentBefore = residentBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        instances.push_back (createPrepared (loaded));
        if (instances.back() == nullptr)
        {
            state.SkipWithError ("an instance could not be created");
            break;
        }
    }

    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const auto made = static_cast<double> (std::max<benchmark::IterationCount> (state.iterations(), 1));
    state.counters["heap_MB_per_instance"] = (heapBytes() - heapBefore) / made / 1.0e6;
    state.counters["resident_MB_per_instance"] = (residentBytes() - residentBefore) / made / 1.0e6;
    state.counters["ms_per_instance"] = elapsed.count() / made;

    // Instances go in the reverse order of their making, as a host closing a session would.
    while (! instances.empty())
        instances.pop_back();
}

void BM_FurtherVst3Instance (benchmark::State& state)
{
    instanceCost (state, Format::vst3);
}
BENCHMARK (BM_FurtherVst3Instance)->Iterations (furtherInstances)->UseRealTime()->Unit (benchmark::kMillisecond);

// The same code as an LV2 plug-in, for comparison: no stand-in parameters, no program list.
void BM_FurtherLv2Instance (benchmark::State& state)
{
    instanceCost (state, Format::lv2);
}
BENCHMARK (BM_FurtherLv2Instance)->Iterations (furtherInstances)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // Headless, like the host tests: the plug-in must not open a display.
    setenv ("DISPLAY", ":-1", 1);
    const juce::ScopedJuceInitialiser_GUI juce;
    return runBenchmarks (argc, argv);
}
