#pragma once

#include <benchmark/benchmark.h>

// Google Benchmark's own main, for the benchmarks that set something up first. Returns the
// process's exit code.
inline int runBenchmarks (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
