#include "PitchTrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace kickmatch
{
namespace
{
constexpr double dcCutoffHz = 10.0;
constexpr double decimatedRate = 5512.5;
constexpr double lowestPitch = 18.0, highestPitch = 220.0;
constexpr double clearCorrelation = 0.3;
constexpr double nearBest = 0.9;

// The normalised autocorrelation of y at each lag from `first` to `last` (indexed by lag).
// Each lag's products run over y in order, as one loop per lag would, to the same bits; but
// several lags go side by side, so that their adds need not wait on each other. The energies
// of both sides come from running sums. These sums are most of the time a candidate's pitch
// takes.
std::vector<double> normalisedCorrelations (std::vector<double> y, int first, int last)
{
    constexpr int lanes = 4;
    const auto length = static_cast<int> (y.size());
    y.resize (y.size() + lanes, 0.0); // read by the lanes past `last` only, whose sums are dropped

    // The energy of the first k values, and of the values from k on.
    std::vector<double> energy (static_cast<size_t> (length) + 1, 0.0), energyFrom (energy.size(), 0.0);
    for (size_t m = 0; m < static_cast<size_t> (length); ++m)
        energy[m + 1] = energy[m] + y[m] * y[m];
    for (size_t m = static_cast<size_t> (length); m-- > 0;)
        energyFrom[m] = energyFrom[m + 1] + y[m] * y[m];

    std::vector<double> r (static_cast<size_t> (last) + 1, 0.0);
    for (int lag = first; lag <= last; lag += lanes)
    {
        const int used = std::min (lanes, last - lag + 1);
        const int shared = std::max (0, length - (lag + used - 1)); // every used lane reaches this far
        const double* a = y.data();
        const double* b = y.data() + lag;
        double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;
        for (int m = 0; m < shared; ++m)
        {
            p0 += a[m] * b[m];
            p1 += a[m] * b[m + 1];
            p2 += a[m] * b[m + 2];
            p3 += a[m] * b[m + 3];
        }
        const std::array<double, lanes> products { p0, p1, p2, p3 };
        for (int k = 0; k < used; ++k)
        {
            double product = products[static_cast<size_t> (k)];
            for (int m = shared; m + lag + k < length; ++m)
                product += a[m] * b[m + k];
            const int overlap = std::max (0, length - lag - k);
            const auto early = energy[static_cast<size_t> (overlap)];
            const auto late = energyFrom[static_cast<size_t> (length - overlap)];
            r[static_cast<size_t> (lag + k)] = product / std::sqrt (early * late + 1.0e-30);
        }
    }
    return r;
}
} // namespace

PitchTrack trackPitch (const float* samples, int count, double sampleRate)
{
    const int frames = std::min (count, hopStart (numHops, sampleRate) + 1);
    const double coefficient = std::exp (-2.0 * 3.14159265358979323846 * dcCutoffHz / sampleRate);

    // Upward crossings of the high-passed signal, in fractional samples; the track needs
    // only the last one before each hop centre and the first after it.
    PitchTrack track;
    double previousIn = 0.0, previousOut = 0.0;
    double lastCrossing = -1.0;
    int hop = 0;
    auto centreOf = [sampleRate] (int h) { return (h + 0.5) * hopSeconds * sampleRate; };

    for (int n = 0; n < frames && hop < numHops; ++n)
    {
        const double in = samples[n];
        const double out = coefficient * (previousOut + in - previousIn);
        previousIn = in;

        if (n > 0 && previousOut < 0.0 && out >= 0.0)
        {
            const double crossing = (n - 1) + previousOut / (previousOut - out);
            while (hop < numHops && centreOf (hop) < crossing)
            {
                if (lastCrossing >= 0.0 && centreOf (hop) >= lastCrossing)
                    track.hz[static_cast<size_t> (hop)] = static_cast<float> (sampleRate / (crossing - lastCrossing));
                ++hop;
            }
            lastCrossing = crossing;
        }
        previousOut = out;
    }
    return track;
}

float periodPitch (const float* samples, int count, double sampleRate, const HopSet& hops)
{
    const auto first = std::find (hops.begin(), hops.end(), true);
    const auto last = std::find (hops.rbegin(), hops.rend(), true);
    if (first == hops.end())
        return 0.0f;
    const int from = std::min (count, hopStart (static_cast<int> (first - hops.begin()), sampleRate));
    const int to = std::min (count, hopStart (static_cast<int> (hops.rend() - last), sampleRate));

    // Block means, with the stretch's mean taken out.
    const int factor = std::max (1, static_cast<int> (std::lround (sampleRate / decimatedRate)));
    const double rate = sampleRate / factor;
    std::vector<double> y;
    for (int n = from; n + factor <= to; n += factor)
        y.push_back (std::accumulate (samples + n, samples + n + factor, 0.0) / factor);
    if (y.empty())
        return 0.0f;
    const double mean = std::accumulate (y.begin(), y.end(), 0.0) / static_cast<double> (y.size());
    for (auto& v : y)
        v -= mean;

    const auto length = static_cast<int> (y.size());
    const int shortest = static_cast<int> (std::floor (rate / highestPitch));
    const int longest = std::min (static_cast<int> (std::ceil (rate / lowestPitch)), length / 2);
    if (longest <= shortest + 2)
        return 0.0f;

    const auto r = normalisedCorrelations (y, shortest - 1, longest + 1);

    // Multiples of the period correlate as well as the period: take the shortest lag whose
    // peak comes near the best.
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
        best = std::max (best, r[static_cast<size_t> (lag)]);
    if (best < clearCorrelation)
        return 0.0f;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        const double before = r[static_cast<size_t> (lag - 1)], here = r[static_cast<size_t> (lag)],
                     after = r[static_cast<size_t> (lag + 1)];
        if (here >= nearBest * best && here >= before && here >= after)
        {
            const double curve = before - 2.0 * here + after;
            const double offset = curve < 0.0 ? 0.5 * (before - after) / curve : 0.0;
            return static_cast<float> (rate / (lag + offset));
        }
    }
    return 0.0f;
}
} // namespace kickmatch
