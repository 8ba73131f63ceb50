/*
 * Reads what the matcher compares from a kick: the level of each 10 ms hop, the band levels, how
 * far its sound reaches, and where and at what pitch it settles. analyse works from the onset on.
 * A reference finds its own reach and settled hops. A candidate is given the reference's, so both
 * are read over the same cells.
 */
#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kickmatch
{
std::vector<float> hopPowerDb (const float* samples, int count, double sampleRate, int hops)
{
    // Plain 10 ms hops all through: past the head, the band levels' hops grow, and a long kick
    // read with those would run far past its end. (The tolerance keeps 441 from rounding up.)
    const auto tenMillisecondHop = [sampleRate] (int hop)
    { return static_cast<int> (std::ceil (hop * hopSeconds * sampleRate - 1.0e-9)); };
    std::vector<float> db (static_cast<size_t> (hops));
    for (int h = 0; h < hops; ++h)
    {
        const int from = std::min (count, tenMillisecondHop (h));
        const int to = std::min (count, tenMillisecondHop (h + 1));
        double sum = 0.0;
        for (int n = from; n < to; ++n)
            sum += static_cast<double> (samples[n]) * samples[n];
        // An empty hop, past the end of the samples, divides by 1 and reads about -300 dB rather
        // than the log of zero.
        db[static_cast<size_t> (h)] = static_cast<float> (10.0 * std::log10 (sum / std::max (to - from, 1) + 1.0e-30));
    }
    return db;
}

int reachOf (const BandLevels& levels) noexcept
{
    int last = 0;
    for (int band = 0; band < numBands; ++band)
        for (int hop = numLevelHops - 1; hop > last; --hop)
            if (levels.at (band, hop) > floorDb)
                last = hop;
    const double end = hopTime (last + 1);
    // A sound ending at 0.6 s reaches max(0.8, 0.7) = 0.8 s; one ending at 0.15 s reaches max(0.2,
    // 0.25) = 0.25 s.
    return hopsReaching (std::max (end * 4.0 / 3.0, end + 0.1));
}

HopSet audibleHops (const KickSound& sound, float gateDb) noexcept
{
    HopSet audible {};
    for (size_t h = 0; h < audible.size(); ++h)
        audible[h] = sound.hopDb[h] >= gateDb;
    return audible;
}

KickSound KickAnalyser::analyse (const float* samples, int count, const HopSet* settled, int levelHops)
{
    // An onset below 0 is read as the first sample.
    const int onset = std::max (findOnset (samples, count), 0);
    const float* kick = samples + onset;
    const int length = count - onset;
    const double rate = getSampleRate();

    KickSound sound;
    sound.levels = bands.measure (kick, length, levelHops);
    sound.levelHops = settled != nullptr ? levelHops : reachOf (sound.levels);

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
        // Skips all but the last third of the audible hops, and at least one is kept: with 30
        // audible hops the first 20 are skipped. The && leaves skip untouched at quiet hops, so
        // only audible ones count down.
        int skip = audibleCount - std::max (1, audibleCount / 3);
        for (size_t h = 0; h < audible.size(); ++h)
            sound.settled[h] = audible[h] && skip-- <= 0;
    }
    sound.settledPitch = periodPitch (kick, length, rate, sound.settled);
    return sound;
}
} // namespace kickmatch
