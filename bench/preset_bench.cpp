#include <benchmark/benchmark.h>

#include "presets/FactoryPresets.h"

// Every new instance generates the 577 factory presets in its constructor.
static void BM_GenerateFactoryPresets (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (generateFactoryPresets());
}
BENCHMARK (BM_GenerateFactoryPresets)->Unit (benchmark::kMicrosecond);
