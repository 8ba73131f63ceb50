#include "KickCheck.h"

#include <juce_core/juce_core.h>

#include "FirstHit.h"
#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kickmatch
{
namespace
{
constexpr int onsetHops = 2;           // 20 ms
constexpr float onsetReachDb = -20.0f; // below the loudest hop

// A kick has fallen 3 dB well within 300 ms; a long kick clipped hard may hold its level that
// long, but then its pitch falls.
constexpr float heldWithinDb = -3.0f;
constexpr int heldHopsAtMost = 29;
constexpr float pitchFallRatio = 1.06f;
constexpr float glideStep = 0.03f;
constexpr int risesPerGlideAtMost = 5;    // one hop in five at most rises by glideStep
constexpr float steadyPitchRatio = 1.03f; // a tone's hops all lie this close to its pitch

// A kick has fallen well below its loudest 100 ms a second after its onset. Noise or a drone
// holds its level; over a long file its loudest 10 ms hop stands so far above the rest that
// too few hops come near it for the test above to see that.
constexpr int windowHops = 10; // 100 ms
constexpr int lateHop = 100;   // 1 s
constexpr float stillLoudDb = -6.0f;

constexpr double lowEndHz = 150.0;
constexpr float lowEndShareDb = -24.0f;

float median (std::vector<float> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

// The pitch of each hop within 3 dB of the loudest, 0 where the track has none.
std::vector<float> heldPitches (const std::vector<float>& db, const PitchTrack& pitch)
{
    const float loudest = *std::max_element (db.begin(), db.end());
    std::vector<float> held;
    for (size_t h = 0; h < std::min (db.size(), pitch.hz.size()); ++h)
        if (db[h] >= loudest + heldWithinDb)
            held.push_back (pitch.hz[h]);
    return held;
}

// Zero crossings of noise wander up and down from hop to hop; a kick's pitch hardly ever
// rises.
bool pitchGlides (const std::vector<float>& voiced)
{
    int rises = 0;
    for (size_t h = 1; h < voiced.size(); ++h)
        rises += voiced[h] > voiced[h - 1] * (1.0f + glideStep) ? 1 : 0;
    return rises * risesPerGlideAtMost < static_cast<int> (voiced.size());
}

bool pitchFalls (const std::vector<float>& voiced)
{
    const auto third = static_cast<std::ptrdiff_t> (voiced.size() / 3);
    if (third < 2 || ! pitchGlides (voiced))
        return false;
    const float early = median ({ voiced.begin(), voiced.begin() + third });
    const float late = median ({ voiced.end() - third, voiced.end() });
    return early > pitchFallRatio * late;
}

bool pitchHolds (const std::vector<float>& held, const std::vector<float>& voiced)
{
    if (voiced.size() * 5 < held.size() * 4)
        return false;
    const float centre = median (voiced);
    return std::all_of (voiced.begin(), voiced.end(),
                        [centre] (float hz)
                        { return hz <= centre * steadyPitchRatio && hz * steadyPitchRatio >= centre; });
}

// Mean power of `hops` hops from hop `from` on, in dB.
float meanDb (const std::vector<float>& db, int from, int hops)
{
    double sum = 0.0;
    for (int h = from; h < from + hops; ++h)
        sum += std::pow (10.0, db[static_cast<size_t> (h)] / 10.0);
    return static_cast<float> (10.0 * std::log10 (sum / hops + 1.0e-30));
}

float windowDb (const std::vector<float>& db, int from)
{
    return meanDb (db, from, windowHops);
}

// A hit that holds its level a while is a kick all the same if it then dies away, as a long
// 808's sub does: over 30 ms steps its level falls from 6 dB to 20 dB below its loudest over
// 50 ms or more, not at once as a tone or noise that the end of its file cuts off.
constexpr float fadeFromDb = -6.0f, fadeToDb = -20.0f;
constexpr int smoothHops = 3;
constexpr int fadeHopsAtLeast = 5;

bool diesAway (const std::vector<float>& db)
{
    const int steps = static_cast<int> (db.size()) - smoothHops + 1;
    if (steps < 1)
        return false;
    std::vector<float> smooth (static_cast<size_t> (steps));
    for (int h = 0; h < steps; ++h)
        smooth[static_cast<size_t> (h)] = meanDb (db, h, smoothHops);
    const auto peak = std::max_element (smooth.begin(), smooth.end());
    const auto below = [&] (auto from, float fall)
    { return std::find_if (from, smooth.end(), [&] (float level) { return level <= *peak + fall; }); };
    const auto falling = below (peak, fadeFromDb);
    const auto fallen = below (falling, fadeToDb);
    return fallen != smooth.end() && fallen - falling >= fadeHopsAtLeast;
}

bool levelHoldsASecond (const std::vector<float>& db)
{
    if (static_cast<int> (db.size()) < lateHop + windowHops)
        return false;
    float loudest = windowDb (db, 0);
    for (int h = 1; h <= lateHop; ++h)
        loudest = std::max (loudest, windowDb (db, h));
    return windowDb (db, lateHop) >= loudest + stillLoudDb;
}

// How much of the kick's energy lies below lowEndHz, in dB: a 12 dB/octave Butterworth
// low-pass run twice, so that a hi-hat's hiss leaves nothing through it.
float lowEndShareOf (const std::vector<float>& kick, double sampleRate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * lowEndHz / sampleRate;
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - std::cos (w)) / 2.0 / a0, b1 = 2.0 * b0, b2 = b0;
    const double a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;

    double total = 0.0, low = 0.0;
    double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
    for (const float sample : kick)
    {
        double x = sample;
        total += x * x;
        for (int stage = 0; stage < 2; ++stage)
        {
            const double y = b0 * x + b1 * x1[stage] + b2 * x2[stage] - a1 * y1[stage] - a2 * y2[stage];
            x2[stage] = x1[stage];
            x1[stage] = x;
            y2[stage] = y1[stage];
            y1[stage] = y;
            x = y;
        }
        low += x * x;
    }
    return static_cast<float> (10.0 * std::log10 ((low + 1.0e-30) / (total + 1.0e-30)));
}
} // namespace

KickCheck checkKick (const float* samples, int count, double sampleRate)
{
    const auto kick = firstHitOf (samples, count, sampleRate).samples;
    if (kick.empty())
        return KickCheck::silent;
    const int length = static_cast<int> (kick.size());

    const int hops = static_cast<int> (std::ceil (length / (hopSeconds * sampleRate)));
    const auto db = hopPowerDb (kick.data(), length, sampleRate, hops);
    const float loudest = *std::max_element (db.begin(), db.end());
    const float start = *std::max_element (db.begin(), db.begin() + std::min (onsetHops, hops));
    if (start < loudest + onsetReachDb)
        return KickCheck::noClearOnset;

    const bool diesAwayLater = diesAway (db);
    const auto held = heldPitches (db, trackPitch (kick.data(), length, sampleRate));
    if (static_cast<int> (held.size()) > heldHopsAtMost)
    {
        std::vector<float> voiced;
        std::copy_if (held.begin(), held.end(), std::back_inserter (voiced), [] (float hz) { return hz > 0.0f; });
        if (! pitchFalls (voiced) && ! diesAwayLater)
            return pitchHolds (held, voiced) ? KickCheck::steadyTone : KickCheck::noDecay;
    }

    if (levelHoldsASecond (db) && ! diesAwayLater)
        return KickCheck::noDecay;

    const auto analysed = std::min (length, hopStart (numHops, sampleRate));
    if (lowEndShareOf ({ kick.begin(), kick.begin() + analysed }, sampleRate) < lowEndShareDb)
        return KickCheck::noLowEnd;
    return KickCheck::kick;
}
} // namespace kickmatch
