#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kickmatch
{
namespace
{
constexpr float silencePeak = 1.0e-6f;
constexpr float onsetFraction = 0.02f;
constexpr int onsetHops = 2;           // 20 ms
constexpr float onsetReachDb = -20.0f; // below the loudest hop

// Mean-square level of consecutive 10 ms hops in dB, for `hops` hops from samples[0].
std::vector<float> hopPowerDb (const float* samples, int count, double sampleRate, int hops)
{
    std::vector<float> db (static_cast<size_t> (hops));
    for (int h = 0; h < hops; ++h)
    {
        const int from = std::min (count, hopStart (h, sampleRate));
        const int to = std::min (count, hopStart (h + 1, sampleRate));
        double sum = 0.0;
        for (int n = from; n < to; ++n)
            sum += static_cast<double> (samples[n]) * samples[n];
        db[static_cast<size_t> (h)] = static_cast<float> (10.0 * std::log10 (sum / std::max (to - from, 1) + 1.0e-30));
    }
    return db;
}
} // namespace

int findOnset (const float* samples, int count) noexcept
{
    float peak = 0.0f;
    for (int n = 0; n < count; ++n)
        peak = std::max (peak, std::abs (samples[n]));
    if (peak < silencePeak)
        return -1;

    int onset = 0;
    while (std::abs (samples[onset]) < onsetFraction * peak)
        ++onset;
    return onset;
}

KickCheck checkKick (const float* samples, int count, double sampleRate)
{
    const int onset = findOnset (samples, count);
    if (onset < 0)
        return KickCheck::silent;

    const int length = count - onset;
    const int hops = static_cast<int> (std::ceil (length / (hopSeconds * sampleRate)));
    const auto db = hopPowerDb (samples + onset, length, sampleRate, hops);
    const float loudest = *std::max_element (db.begin(), db.end());
    const float start = *std::max_element (db.begin(), db.begin() + std::min (onsetHops, hops));
    return start >= loudest + onsetReachDb ? KickCheck::kick : KickCheck::noClearOnset;
}

HopSet audibleHops (const KickSound& sound, float gateDb) noexcept
{
    HopSet audible {};
    for (size_t h = 0; h < audible.size(); ++h)
        audible[h] = sound.hopDb[h] >= gateDb;
    return audible;
}

KickSound KickAnalyser::analyse (const float* samples, int count, const HopSet* settled)
{
    const int onset = std::max (findOnset (samples, count), 0);
    const float* kick = samples + onset;
    const int length = count - onset;
    const double rate = getSampleRate();

    KickSound sound;
    sound.levels = bands.measure (kick, length);

    const auto db = hopPowerDb (kick, length, rate, numHops);
    const float loudest = *std::max_element (db.begin(), db.end());
    for (size_t h = 0; h < db.size(); ++h)
        sound.hopDb[h] = db[h] - loudest;

    if (settled != nullptr)
    {
        sound.settled = *settled;
    }
    else
    {
        sound.pitch = trackPitch (kick, length, rate);
        const auto audible = audibleHops (sound, settledGateDb);
        const auto audibleCount = static_cast<int> (std::count (audible.begin(), audible.end(), true));
        int skip = audibleCount - std::max (1, audibleCount / 3);
        for (size_t h = 0; h < audible.size(); ++h)
            sound.settled[h] = audible[h] && skip-- <= 0;
    }
    sound.settledPitch = periodPitch (kick, length, rate, sound.settled);
    return sound;
}
} // namespace kickmatch
