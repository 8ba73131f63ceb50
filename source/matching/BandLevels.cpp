#include "BandLevels.h"

#include "engine/EqualsExactly.h"
#include "engine/WideVectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>

namespace kickmatch
{
namespace
{
using Complex = std::complex<double>;

// Biquad coefficients, divided by a0.
struct Section
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

constexpr double pi = 3.14159265358979323846;
constexpr int lowestBandStep = -17;                   // 1000 Hz x 2^(-17/3) = 19.7 Hz
constexpr double halfBandRatio = 1.12246204830937298; // 2^(1/6)
constexpr double highestEdge = 0.49;                  // of the sample rate: a band edge stays below Nyquist

// A band is filtered at the lowest rate at which its upper edge stays below a quarter of
// the rate, where the half-band low-pass has left no alias, and a hop still holds a sample.
constexpr double bandEdgeOfRate = 0.25;

// A cell's power in dB; silence comes out at -300 dB rather than minus infinity.
constexpr double silentPower = 1.0e-30;
float toDb (double power)
{
    return static_cast<float> (10.0 * std::log10 (power + silentPower));
}

// 65 dB down: a cell this far below the loudest ends on the floor, rounding and all.
constexpr double farBelowFloor = 3.1622776601683795e-7;

// Bilinear transform with s = (1 - 1/z) / (1 + 1/z); frequencies are prewarped by the caller.
Complex toDigital (Complex s)
{
    return (1.0 + s) / (1.0 - s);
}

Complex responseAt (double b0, double b1, double b2, double a1, double a2, double w)
{
    const Complex e = std::polar (1.0, -w);
    return (b0 + b1 * e + b2 * e * e) / (1.0 + a1 * e + a2 * e * e);
}

// A section with the complex pole pair of `pole` and the given zeros, scaled to unit gain
// at frequency w (radians per sample).
Section sectionFor (Complex pole, double b0, double b1, double b2, double w)
{
    const double a1 = -2.0 * pole.real();
    const double a2 = std::norm (pole);
    const double gain = 1.0 / std::abs (responseAt (b0, b1, b2, a1, a2, w));
    return { static_cast<float> (b0 * gain), static_cast<float> (b1 * gain), static_cast<float> (b2 * gain),
             static_cast<float> (a1), static_cast<float> (a2) };
}

// Fourth-order Butterworth band-pass between lowHz and highHz: the second-order low-pass
// prototype moved to the band, as two sections, each with one zero at DC and one at Nyquist.
std::array<Section, 2> designBandPass (double lowHz, double highHz, double rate)
{
    const double low = std::tan (pi * lowHz / rate);
    const double high = std::tan (pi * highHz / rate);
    const double centre2 = low * high;
    const double width = high - low;
    const double centre = 2.0 * std::atan (std::sqrt (centre2));

    const Complex prototypePole = std::polar (1.0, 0.75 * pi);
    const Complex pb = prototypePole * width;
    const Complex root = std::sqrt (pb * pb - 4.0 * centre2);
    return { sectionFor (toDigital ((pb + root) * 0.5), 1.0, 0.0, -1.0, centre),
             sectionFor (toDigital ((pb - root) * 0.5), 1.0, 0.0, -1.0, centre) };
}

// The odd taps 1, 3, 5, ... of a half-band low-pass (its even taps are 0, its centre 1/2): a
// Blackman-windowed sinc of 23 taps, flat to an eighth of the rate and 70 dB down from
// three eighths, which is what halving the rate needs before bands up to a quarter of the
// new rate. Scaled so that DC passes unchanged.
std::array<float, BandLevelAnalyser::halfBandTaps> designHalfBand()
{
    constexpr int reach = 2 * BandLevelAnalyser::halfBandTaps - 1;
    std::array<double, BandLevelAnalyser::halfBandTaps> taps {};
    double sum = 0.0;
    for (size_t i = 0; i < taps.size(); ++i)
    {
        const double k = 2.0 * static_cast<double> (i) + 1.0;
        const double x = pi * k / (reach + 1);
        const double window = 0.42 + 0.5 * std::cos (x) + 0.08 * std::cos (2.0 * x);
        taps[i] = std::sin (pi * k / 2.0) / (pi * k) * window;
        sum += 2.0 * taps[i];
    }
    std::array<float, BandLevelAnalyser::halfBandTaps> scaled {};
    for (size_t i = 0; i < taps.size(); ++i)
        scaled[i] = static_cast<float> (taps[i] * 0.5 / sum);
    return scaled;
}
} // namespace

double bandCentre (int band) noexcept
{
    return 1000.0 * std::pow (2.0, (lowestBandStep + band) / 3.0);
}

double hopTime (int hop) noexcept
{
    if (hop <= numHops)
        return hop * hopSeconds;
    const double headEnd = numHops * hopSeconds;
    return headEnd * std::pow (tailEndSeconds / headEnd, static_cast<double> (hop - numHops) / numTailHops);
}

int hopStart (int hop, double sampleRate) noexcept
{
    // The tolerance keeps whole sample counts (441 at 44.1 kHz) from rounding up.
    return static_cast<int> (std::ceil (hopTime (hop) * sampleRate - 1.0e-9));
}

int hopsReaching (double seconds) noexcept
{
    int hops = 1;
    while (hops < numLevelHops && hopTime (hops) < seconds)
        ++hops;
    return hops;
}

BandLevelAnalyser::BandLevelAnalyser (double sampleRate) : rate (sampleRate)
{
    halfBand = designHalfBand();

    // Rates and hop boundaries of every level, down to the deepest any band needs.
    for (double levelRate = rate;; levelRate *= 0.5)
    {
        Level level;
        level.rate = levelRate;
        for (int h = 0; h <= numLevelHops; ++h)
            level.hopStarts[static_cast<size_t> (h)] = hopStart (h, levelRate);
        level.frames = level.hopStarts[numLevelHops];
        levels.push_back (level);

        const double nextRate = levelRate * 0.5;
        const double lowestTop = bandCentre (0) * halfBandRatio;
        if (lowestTop > bandEdgeOfRate * nextRate || nextRate * hopSeconds < 1.0)
            break;
    }
    const int framesNeeded = levels.front().frames;

    for (int b = 0; b < numBands; ++b)
    {
        const double centre = bandCentre (b);
        const double lowEdge = centre / halfBandRatio;
        if (lowEdge >= highestEdge * rate)
            continue; // above this rate's Nyquist: the band stays silent

        size_t depth = 0;
        while (depth + 1 < levels.size() && centre * halfBandRatio <= bandEdgeOfRate * levels[depth + 1].rate)
            ++depth;
        while (levels[depth].bandCount == static_cast<int> (maxLanes)) // only at rates far below any audio file's
            --depth;

        auto& level = levels[depth];
        const double highEdge = std::min (centre * halfBandRatio, highestEdge * level.rate);
        const auto filter = designBandPass (lowEdge, highEdge, level.rate);
        const double w = 2.0 * pi * centre / level.rate;

        const auto lane = static_cast<size_t> (level.bandCount++);
        level.index[lane] = b;
        level.b0First[lane] = filter[0].b0;
        level.a1First[lane] = filter[0].a1;
        level.a2First[lane] = filter[0].a2;
        level.b0Second[lane] = filter[1].b0;
        level.a1Second[lane] = filter[1].a1;
        level.a2Second[lane] = filter[1].a2;
        level.envelopeScale[lane] = static_cast<float> (1.0 / (2.0 * std::sin (w) * std::sin (w)));
        level.envelope = depth > 0;
    }

    // Zeros either side of the signal, where the half-band filter reaches past its ends.
    current.assign (static_cast<size_t> (framesNeeded + 2 * padding), 0.0f);
    nextBuffer.resize (static_cast<size_t> (framesNeeded / 2 + 1));
}

template <size_t lanes, bool envelope>
OSTRADA_INLINE_IN_BOTH_BUILDS void BandLevelAnalyser::measureLevel (const Level& level, const float* signal,
                                                                    int signalEnd, int hops, Powers& power)
{
    // The lanes run the same arithmetic side by side, which the compiler vectorises; unused
    // lanes hold zero coefficients and stay silent.
    float s1First[lanes] {}, s2First[lanes] {}, s1Second[lanes] {}, s2Second[lanes] {};
    float y1[lanes] {}, y2[lanes] {};
    float b0f[lanes], a1f[lanes], a2f[lanes], b0s[lanes], a1s[lanes], a2s[lanes], scale[lanes];
    float a1b0f[lanes], b0a2f[lanes], a1b0s[lanes], b0a2s[lanes];
    for (size_t k = 0; k < lanes; ++k)
    {
        b0f[k] = level.b0First[k];
        a1f[k] = level.a1First[k];
        a2f[k] = level.a2First[k];
        b0s[k] = level.b0Second[k];
        a1s[k] = level.a1Second[k];
        a2s[k] = level.a2Second[k];
        scale[k] = level.envelopeScale[k];
        a1b0f[k] = a1f[k] * b0f[k];
        b0a2f[k] = b0f[k] * (1.0f + a2f[k]);
        a1b0s[k] = a1s[k] * b0s[k];
        b0a2s[k] = b0s[k] * (1.0f + a2s[k]);
    }

    const auto settled = [&]
    {
        bool zero = true;
        for (size_t k = 0; k < lanes; ++k)
            for (const float state : { s1First[k], s2First[k], s1Second[k], s2Second[k], y1[k], y2[k] })
                zero = zero && equalsExactly (state, 0.0f);
        return zero;
    };

    for (int h = 0; h < hops; ++h)
    {
        const int from = level.hopStarts[static_cast<size_t> (h)];
        const int to = level.hopStarts[static_cast<size_t> (h + 1)];

        // Past the kick's end, once the filters have rung down to exact zeros (subnormals are
        // flushed), every later hop's power is exactly 0, as it stands.
        if (from >= signalEnd && settled())
            break;

        float sums[lanes] {};
        for (int n = from; n < to; ++n)
        {
            const float x = signal[n];
            for (size_t k = 0; k < lanes; ++k)
            {
                // Two transposed direct form II sections, each state worked out from the
                // section's input and the states before, with the first state's product added
                // last: a sample waits on the one before for one product and one subtraction,
                // not for the output in between as well.
                const float u = b0f[k] * x + s1First[k];
                const float first = s1First[k];
                s1First[k] = (s2First[k] - a1b0f[k] * x) - a1f[k] * first;
                s2First[k] = -b0a2f[k] * x - a2f[k] * first;
                const float y = b0s[k] * u + s1Second[k];
                const float second = s1Second[k];
                s1Second[k] = (s2Second[k] - a1b0s[k] * u) - a1s[k] * second;
                s2Second[k] = -b0a2s[k] * u - a2s[k] * second;

                // Teager energy, A^2 sin^2 w for a sine of amplitude A whatever its phase, or
                // the plain square.
                const float teager = (y1[k] * y1[k] - y * y2[k]) * scale[k];
                sums[k] += envelope ? teager : y * y;
                y2[k] = y1[k];
                y1[k] = y;
            }
        }
        const int count = std::max (to - from, 1);
        for (size_t k = 0; k < static_cast<size_t> (level.bandCount); ++k)
            power[static_cast<size_t> (level.index[k] * numLevelHops + h)] =
                std::max (static_cast<double> (sums[k]) / count, 0.0);
    }
}

template <size_t lanes, bool envelope>
void BandLevelAnalyser::measureLevelBaseline (const Level& level, const float* signal, int signalEnd, int hops,
                                              Powers& power)
{
    measureLevel<lanes, envelope> (level, signal, signalEnd, hops, power);
}

#if OSTRADA_HAS_WIDE_BUILD
template <size_t lanes, bool envelope>
void BandLevelAnalyser::measureLevelWide (const Level& level, const float* signal, int signalEnd, int hops,
                                          Powers& power)
{
    measureLevel<lanes, envelope> (level, signal, signalEnd, hops, power);
}
#endif

template <bool wide>
OSTRADA_INLINE_IN_BOTH_BUILDS BandLevels BandLevelAnalyser::measureWith (const float* samples, int count, int hops)
{
    // The filters ring down to nothing through a long tail; subnormal states would slow them
    // many times over.
    const juce::ScopedNoDenormals noDenormals;
    hops = std::clamp (hops, 1, numLevelHops);
    const int framesNeeded = getFramesNeeded (hops);
    float* signal = current.data() + padding;
    const int available = std::clamp (count, 0, framesNeeded);
    std::copy (samples, samples + available, signal);
    std::fill (signal + available, signal + framesNeeded + padding, 0.0f);

    Powers power {};
    int signalEnd = available;
    for (size_t depth = 0; depth < levels.size(); ++depth)
    {
        const auto& level = levels[depth];
        const auto measureLevelOf = [&] (auto lanes, auto envelope)
        {
#if OSTRADA_HAS_WIDE_BUILD
            if constexpr (wide)
            {
                measureLevelWide<lanes, envelope> (level, signal, signalEnd, hops, power);
                return;
            }
#endif
            measureLevelBaseline<lanes, envelope> (level, signal, signalEnd, hops, power);
        };
        if (! level.envelope)
            measureLevelOf (std::integral_constant<size_t, maxLanes>(), std::false_type());
        else if (level.bandCount <= 4)
            measureLevelOf (std::integral_constant<size_t, 4>(), std::true_type());
        else
            measureLevelOf (std::integral_constant<size_t, maxLanes>(), std::true_type());

        if (depth + 1 == levels.size())
            break;

        // Halve the rate: the half-band low-pass, worked out at every other sample only. Its
        // output is exactly 0 once it reaches past the signal's end, which it stays zeroed for.
        const int frames = level.hopStarts[static_cast<size_t> (hops)];
        const int nextFrames = levels[depth + 1].hopStarts[static_cast<size_t> (hops)];
        signalEnd = std::min (nextFrames, (signalEnd + 2 * halfBandTaps) / 2 + 1);
        for (int m = 0; m < signalEnd; ++m)
        {
            const float* centre = signal + 2 * m;
            float y = 0.5f * centre[0];
            for (int i = 0; i < halfBandTaps; ++i)
                y += halfBand[static_cast<size_t> (i)] * (centre[-(2 * i + 1)] + centre[2 * i + 1]);
            nextBuffer[static_cast<size_t> (m)] = y;
        }
        std::copy (nextBuffer.begin(), nextBuffer.begin() + signalEnd, signal);
        std::fill (signal + signalEnd, signal + frames + padding, 0.0f);
    }

    // Most cells lie far below the floor (the high bands, the late hops): they need no
    // logarithm, only a value that ends on the floor as theirs would.
    const double loudestPower = *std::max_element (power.begin(), power.end());
    const float loudest = toDb (loudestPower);
    const double surelyFloored = (loudestPower + silentPower) * farBelowFloor;
    BandLevels levelsDb;
    for (size_t i = 0; i < power.size(); ++i)
        levelsDb.db[i] =
            power[i] + silentPower < surelyFloored ? floorDb : std::max (toDb (power[i]) - loudest, floorDb);
    return levelsDb;
}

BandLevels BandLevelAnalyser::measure (const float* samples, int count, int hops)
{
#if OSTRADA_HAS_WIDE_BUILD
    if (widevectors::inUse())
        return measureWide (samples, count, hops);
#endif
    return measureWith<false> (samples, count, hops);
}

#if OSTRADA_HAS_WIDE_BUILD
BandLevels BandLevelAnalyser::measureWide (const float* samples, int count, int hops)
{
    return measureWith<true> (samples, count, hops);
}
#endif
} // namespace kickmatch
