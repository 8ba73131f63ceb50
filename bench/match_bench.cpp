#include <benchmark/benchmark.h>

#include "MatchReferenceKicks.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "matching/KickMatcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Matches every kick of the fixed reference set once, timing each match, and reports how
// close each match sounds (the level distance of the matched kick, rendered as the preset
// plays it, to the reference) and, for the instrument's own kicks, the end pitch error.
// OSTRADA_MATCH_EVALUATIONS sets a smaller budget for a quick run.
namespace
{
using namespace matchreferences;

constexpr int ownCount = 20;
constexpr int otherCount = 10;

struct Outcome
{
    double distance = 0.0;
    double pitchError = 0.0; // own kicks only
    double seconds = 0.0;    // on the processor: what one core spends, whatever else runs
    double wallSeconds = 0.0;
};

std::map<std::string, std::vector<Outcome>>& outcomes()
{
    static std::map<std::string, std::vector<Outcome>> all;
    return all;
}

kickmatch::MatchSettings settingsFromEnvironment()
{
    kickmatch::MatchSettings settings;
    if (const char* budget = std::getenv ("OSTRADA_MATCH_EVALUATIONS"))
        settings.evaluations = std::atoi (budget);
    // Threads that score candidates; every core unless given.
    if (const char* threads = std::getenv ("OSTRADA_MATCH_THREADS"))
        settings.threads = std::atoi (threads);
    return settings;
}

double distanceOf (const Signal& reference, const KickParams& matched)
{
    kickmatch::KickAnalyser analyser (sampleRate);
    const auto wanted = analyser.analyse (reference.data(), static_cast<int> (reference.size()));
    const auto played = renderOwn (matched);
    const auto got = analyser.analyse (played.data(), static_cast<int> (played.size()));
    return kickmatch::levelDistance (wanted.levels, got.levels);
}

void runMatch (benchmark::State& state, const std::string& kind, const Signal& reference, const KickParams* truth)
{
    Outcome outcome;
    kickmatch::MatchResult result;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto startCpu = std::clock();
        result = kickmatch::matchKick (reference.data(), static_cast<int> (reference.size()), sampleRate,
                                       settingsFromEnvironment());
        outcome.seconds = static_cast<double> (std::clock() - startCpu) / CLOCKS_PER_SEC;
        outcome.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    outcome.distance = distanceOf (reference, result.params);
    if (truth != nullptr)
        outcome.pitchError = std::abs (result.params[ParamIndex::fend] / (*truth)[ParamIndex::fend] - 1.0);

    state.counters["dB"] = outcome.distance;
    state.counters["pitch_err_pct"] = 100.0 * outcome.pitchError;
    state.counters["evaluations"] = result.evaluations;
    state.counters["cpu_s"] = outcome.seconds;
    outcomes()[kind].push_back (outcome);

    const auto& p = result.params;
    state.SetLabel (
        "fstart " + std::to_string (p[ParamIndex::fstart]) + " fend " + std::to_string (p[ParamIndex::fend]) +
        " tsweep " + std::to_string (p[ParamIndex::tsweep]) + " vsweep " + std::to_string (p[ParamIndex::vsweep]) +
        " tend " + std::to_string (p[ParamIndex::tend]) + " tdecay " + std::to_string (p[ParamIndex::tdecay]) +
        " click " + std::to_string (p[ParamIndex::click]) + " tone " + std::to_string (p[ParamIndex::tone]) + " sub " +
        std::to_string (p[ParamIndex::subosc]) + " drive " + std::to_string (p[ParamIndex::drive]) + " mode " +
        std::to_string (p.choice (ParamIndex::distmode)));
}

void registerMatches()
{
    const auto own = ownSettings (ownCount);
    for (size_t i = 0; i < own.size(); ++i)
    {
        const auto params = own[i];
        benchmark::RegisterBenchmark (("Match/own/" + std::to_string (i)).c_str(), [params] (benchmark::State& state)
                                      { runMatch (state, "own", renderOwn (params), &params); })
            ->Iterations (1)
            ->Unit (benchmark::kSecond);
    }

    const auto other = otherKicks (otherCount);
    for (size_t i = 0; i < other.size(); ++i)
    {
        const auto kick = other[i];
        benchmark::RegisterBenchmark (("Match/other/" + std::to_string (i)).c_str(), [kick] (benchmark::State& state)
                                      { runMatch (state, "other", renderOther (kick), nullptr); })
            ->Iterations (1)
            ->Unit (benchmark::kSecond);
    }
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double worst (const std::vector<double>& values)
{
    return *std::max_element (values.begin(), values.end());
}

void printSummary()
{
    for (const auto& [kind, list] : outcomes())
    {
        std::vector<double> distances, errors, seconds, wallSeconds;
        for (const auto& o : list)
        {
            distances.push_back (o.distance);
            errors.push_back (100.0 * o.pitchError);
            seconds.push_back (o.seconds);
            wallSeconds.push_back (o.wallSeconds);
        }
        std::printf ("%-5s %2zu kicks: distance median %.2f dB, worst %.2f dB; end pitch error median %.2f %%, "
                     "worst %.2f %%; processor time median %.2f s, worst %.2f s (wall clock %.2f s, %.2f s)\n",
                     kind.c_str(), list.size(), median (distances), worst (distances), median (errors), worst (errors),
                     median (seconds), worst (seconds), median (wallSeconds), worst (wallSeconds));
    }
}
} // namespace

int main (int argc, char** argv)
{
    registerMatches();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
