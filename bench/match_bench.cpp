#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "MatchReferenceKicks.h"
#include "RecordedKicks.h"
#include "WideVectorsChoice.h"
#include "engine/EqualsExactly.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "matching/CandidateKick.h"
#include "matching/KickMatcher.h"
#include "matching/Resampling.h"
#include "files/TopBank.h"
#include "presets/FactoryPresets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// Matches every kick of the fixed reference sets once, timing each match, and reports how
// close each match sounds (the level distance of the matched kick, rendered as the preset
// plays it, to the reference) and, for the instrument's own kicks, the end pitch error. For
// recorded kicks (when Debian's hydrogen-drumkits is installed) it also reports the distance
// of the nearest factory preset, each rendered with its top layer off as the matcher's kicks
// are, and how much closer the match comes. OSTRADA_MATCH_EVALUATIONS sets a smaller budget
// for a quick run, OSTRADA_MATCH_SET_SEED other own and other-synthesis sets, and
// OSTRADA_WIDE_VECTORS=0 the baseline build (WideVectorsChoice.h).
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
    int evaluations = 0;
    double nearestPreset = -1.0; // recorded kicks only
};

std::map<std::string, std::vector<Outcome>>& outcomes()
{
    static std::map<std::string, std::vector<Outcome>> all;
    return all;
}

// The bank's top transients, as the renderer gives them to the matcher.
const kickmatch::TopSamples& topSamples()
{
    static const auto all = []
    {
        kickmatch::TopSamples tops;
        for (int i = 0; i < static_cast<int> (getTopBank().size()); ++i)
            tops.push_back (loadBankTopSample (i));
        return tops;
    }();
    return all;
}

kickmatch::MatchSettings settingsFromEnvironment()
{
    kickmatch::MatchSettings settings;
    settings.topSamples = topSamples();
    if (const char* budget = std::getenv ("OSTRADA_MATCH_EVALUATIONS"))
        settings.evaluations = std::atoi (budget);
    // Threads that score candidates; every core unless given.
    if (const char* threads = std::getenv ("OSTRADA_MATCH_THREADS"))
        settings.threads = std::atoi (threads);
    // Another seed shows how much of a set's figures is the luck of the search's path.
    if (const char* seed = std::getenv ("OSTRADA_MATCH_SEED"))
        settings.seed = static_cast<uint32_t> (std::strtoul (seed, nullptr, 0));
    return settings;
}

kickmatch::BandLevels levelsOf (const Signal& kick)
{
    kickmatch::KickAnalyser analyser (sampleRate);
    return analyser.analyse (kick.data(), static_cast<int> (kick.size())).levels;
}

double distanceOf (const Signal& reference, const kickmatch::MatchResult& matched)
{
    const int top = matched.params.choice (ParamIndex::topidx);
    const auto topSample = top > 0 ? topSamples()[static_cast<size_t> (top - 1)] : nullptr;
    return kickmatch::levelDistance (
        levelsOf (reference),
        levelsOf (renderOwn (matched.params, topSample, matched.ampEnvelope, matched.pitchEnvelope)));
}

// Every factory preset as the matcher's own kicks sound: the top layer off.
const std::vector<kickmatch::BandLevels>& factoryPresetLevels()
{
    static const auto all = []
    {
        std::vector<kickmatch::BandLevels> levels;
        for (const auto& preset : generateFactoryPresets())
        {
            KickParams params;
            std::copy (preset.values.begin(), preset.values.end(), params.values.begin());
            params[ParamIndex::topidx] = 0.0f;
            levels.push_back (levelsOf (renderOwn (params)));
        }
        return levels;
    }();
    return all;
}

double nearestPresetDistance (const Signal& reference)
{
    const auto wanted = levelsOf (reference);
    double nearest = 1.0e9;
    for (const auto& preset : factoryPresetLevels())
        nearest = std::min (nearest, static_cast<double> (kickmatch::levelDistance (wanted, preset)));
    return nearest;
}

// A recorded kick at the candidates' rate, as the matcher hears it.
Signal atCandidateRate (const RecordedKick& kick)
{
    return equalsExactly (kick.rate, sampleRate)
               ? kick.samples
               : kickmatch::resample (kick.samples.data(), static_cast<int> (kick.samples.size()), kick.rate,
                                      sampleRate);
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
    outcome.distance = distanceOf (reference, result);
    if (truth != nullptr)
        outcome.pitchError = std::abs (result.params[ParamIndex::fend] / (*truth)[ParamIndex::fend] - 1.0);

    state.counters["dB"] = outcome.distance;
    state.counters["pitch_err_pct"] = 100.0 * outcome.pitchError;
    state.counters["evaluations"] = result.evaluations;
    state.counters["cpu_s"] = outcome.seconds;
    outcome.evaluations = result.evaluations;
    if (kind == "recorded")
    {
        outcome.nearestPreset = nearestPresetDistance (reference);
        state.counters["preset_dB"] = outcome.nearestPreset;
        state.counters["margin_dB"] = outcome.nearestPreset - outcome.distance;
    }
    outcomes()[kind].push_back (outcome);

    const auto& p = result.params;
    state.SetLabel (
        "fstart " + std::to_string (p[ParamIndex::fstart]) + " fend " + std::to_string (p[ParamIndex::fend]) +
        " tsweep " + std::to_string (p[ParamIndex::tsweep]) + " vsweep " + std::to_string (p[ParamIndex::vsweep]) +
        " top " + std::to_string (p.choice (ParamIndex::topidx)) + "@" + std::to_string (p[ParamIndex::toplevel]) +
        " tend " + std::to_string (p[ParamIndex::tend]) + " tdecay " + std::to_string (p[ParamIndex::tdecay]) +
        " click " + std::to_string (p[ParamIndex::click]) + " tone " + std::to_string (p[ParamIndex::tone]) + " sub " +
        std::to_string (p[ParamIndex::subosc]) + " drive " + std::to_string (p[ParamIndex::drive]) + " mode " +
        std::to_string (p.choice (ParamIndex::distmode)) + " eq " + std::to_string (p[ParamIndex::eqltype]) + "/" +
        std::to_string (p[ParamIndex::eqlfreq]) + "/" + std::to_string (p[ParamIndex::eqlgain]) + "/" +
        std::to_string (p[ParamIndex::eqlq]) + " " + std::to_string (p[ParamIndex::eqrtype]) + "/" +
        std::to_string (p[ParamIndex::eqrfreq]) + "/" + std::to_string (p[ParamIndex::eqrgain]) + "/" +
        std::to_string (p[ParamIndex::eqrq]));
}

// What one candidate costs, rendered and heard over the whole kick on one core: a ringing
// kick driven through the tanh stage and both EQ bands, as the matches of long kicks try
// thousands of. Reports the samples heard per second.
void hearRingingCandidate (benchmark::State& state)
{
    KickParams params;
    params[ParamIndex::fstart] = 670.0f;
    params[ParamIndex::fend] = 41.5f;
    params[ParamIndex::tsweep] = 125.0f;
    params[ParamIndex::tend] = 1200.0f;
    params[ParamIndex::tdecay] = 1600.0f;
    params[ParamIndex::subosc] = 0.3f;
    params[ParamIndex::drive] = 0.15f;
    params[ParamIndex::eqlgain] = 3.0f;
    params[ParamIndex::eqrgain] = 6.0f;
    kickmatch::CandidateKick candidate;
    const kickmatch::HopSet settled {};
    const int hops = kickmatch::hopsReaching (3.0);
    for (auto _ : state)
        benchmark::DoNotOptimize (candidate.listen (params, settled, hops));
    const double samples = kickmatch::hopTime (hops) * sampleRate;
    state.counters["samples_heard"] =
        benchmark::Counter (samples * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void registerMatches()
{
    benchmark::RegisterBenchmark ("Candidate/ringing", hearRingingCandidate)->Unit (benchmark::kMillisecond);

    // Other references than the usual sets show whether the figures hold for kicks the
    // matcher was not tuned on.
    const char* setSeed = std::getenv ("OSTRADA_MATCH_SET_SEED");
    const auto own = setSeed != nullptr ? ownSettings (ownCount, std::atoll (setSeed)) : ownSettings (ownCount);
    for (size_t i = 0; i < own.size(); ++i)
    {
        const auto params = own[i];
        benchmark::RegisterBenchmark (("Match/own/" + std::to_string (i)).c_str(), [params] (benchmark::State& state)
                                      { runMatch (state, "own", renderOwn (params), &params); })
            ->Iterations (1)
            ->Unit (benchmark::kSecond);
    }

    const auto other = setSeed != nullptr ? otherKicks (otherCount, std::atoll (setSeed)) : otherKicks (otherCount);
    for (size_t i = 0; i < other.size(); ++i)
    {
        const auto kick = other[i];
        benchmark::RegisterBenchmark (("Match/other/" + std::to_string (i)).c_str(), [kick] (benchmark::State& state)
                                      { runMatch (state, "other", renderOther (kick), nullptr); })
            ->Iterations (1)
            ->Unit (benchmark::kSecond);
    }

    if (const auto missing = recordedKicksMissing(); missing.isNotEmpty())
    {
        std::fprintf (stderr, "No recorded kicks: %s\n", missing.toRawUTF8());
        return;
    }
    const auto recorded = recordedKicks();
    for (size_t i = 0; i < recorded.size(); ++i)
    {
        const auto kick = atCandidateRate (recorded[i]);
        benchmark::RegisterBenchmark (("Match/recorded/" + std::to_string (i)).c_str(),
                                      [kick] (benchmark::State& state) { runMatch (state, "recorded", kick, nullptr); })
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
        std::vector<double> distances, errors, seconds, wallSeconds, evaluations, presets, margins;
        for (const auto& o : list)
        {
            evaluations.push_back (o.evaluations);
            if (o.nearestPreset >= 0.0)
            {
                presets.push_back (o.nearestPreset);
                margins.push_back (o.nearestPreset - o.distance);
            }
            distances.push_back (o.distance);
            errors.push_back (100.0 * o.pitchError);
            seconds.push_back (o.seconds);
            wallSeconds.push_back (o.wallSeconds);
        }
        std::printf ("%-8s %2zu kicks: distance median %.2f dB, worst %.2f dB; end pitch error median %.2f %%, "
                     "worst %.2f %%; processor time median %.2f s, worst %.2f s (wall clock %.2f s, %.2f s); "
                     "evaluations median %.0f\n",
                     kind.c_str(), list.size(), median (distances), worst (distances), median (errors), worst (errors),
                     median (seconds), worst (seconds), median (wallSeconds), worst (wallSeconds),
                     median (evaluations));
        if (! margins.empty())
            std::printf ("%-8s nearest factory preset: median %.2f dB, nearest %.2f dB; margin of the match over "
                         "it: median %.2f dB, smallest %.2f dB\n",
                         kind.c_str(), median (presets), *std::min_element (presets.begin(), presets.end()),
                         median (margins), *std::min_element (margins.begin(), margins.end()));
    }
}
} // namespace

int main (int argc, char** argv)
{
    applyWideVectorsChoice();
    registerMatches();
    const int code = runBenchmarks (argc, argv);
    if (code == 0)
        printSummary();
    return code;
}
