#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/WideVectors.h"

// How a kick sounds to the matcher: its level in third-octave bands over short hops.
//
// 31 bands with centres 1000 Hz x 2^(k/3), k = -17 ... 13 (19.7 Hz to 19.95 kHz), each a
// fourth-order Butterworth band-pass from a sixth of an octave below its centre to a sixth
// above. In time the kick is heard whole, up to the 12 s an export may last: 60 hops of
// 10 ms from its onset to 600 ms after it, where the attack and the body change fast, then
// 69 hops each about 4.4 % longer than the last, up to 12 s, so that each doubling of time
// in the tail counts the same (16 hops), as a ringing tail is heard, rather than by its
// length in 10 ms steps (where 600 ms of tail would outweigh a 60 ms attack tenfold). A cell holds
// the mean power of its band over its hop, in dB relative to the kick's own loudest cell
// and floored at -60 dB, so the level of the kick as a whole does not count, only its shape.
//
// Low bands are filtered at a lower rate (the signal is halved in rate, octave by octave,
// through a half-band low-pass, until each band sits well below its rate's Nyquist
// frequency), which keeps the analysis cheap. A hop of 10 ms holds less than one period of
// the lowest bands, so below the full rate the power is read from the filter output's
// envelope (the Teager energy, which does not depend on the phase) rather than from its
// square; bands at the full rate, 5 kHz and up at 44.1 kHz, average the square, which over
// 441 samples is as steady.
namespace kickmatch
{
inline constexpr int numBands = 31;
inline constexpr int numHops = 60; // the 10 ms hops of the head, which the pitch track reads too
inline constexpr double hopSeconds = 0.01;
inline constexpr int numTailHops = 69;
inline constexpr double tailEndSeconds = 12.0;
inline constexpr int numLevelHops = numHops + numTailHops;
inline constexpr float floorDb = -60.0f;

// Band-major: cell (band, hop) at band * numLevelHops + hop.
struct BandLevels
{
    std::array<float, numBands * numLevelHops> db {};

    float at (int band, int hop) const noexcept { return db[static_cast<std::size_t> (band * numLevelHops + hop)]; }
};

// Centre frequency of band 0 ... numBands - 1 in Hz.
double bandCentre (int band) noexcept;

// When a hop starts, in seconds after the onset (hop numLevelHops: when the last one ends).
double hopTime (int hop) noexcept;

// The first sample of a hop at a rate: the first at or after the hop's start time.
int hopStart (int hop, double sampleRate) noexcept;

// The fewest hops that reach `seconds` after the onset, at most numLevelHops.
int hopsReaching (double seconds) noexcept;

// Measures kicks at one sample rate. The filter designs are worked out once; measuring
// reuses the analyser's buffers, so one analyser serves one thread.
class BandLevelAnalyser
{
public:
    explicit BandLevelAnalyser (double sampleRate);

    // The levels of a kick whose onset is samples[0], over its first `hops` hops; the cells
    // of later hops are left at the floor. Frames beyond `count` are silence. A kick without
    // any power (all cells equal) gives every cell 0 dB.
    BandLevels measure (const float* samples, int count, int hops = numLevelHops);

    double getSampleRate() const noexcept { return rate; }

    // Frames the analysis of `hops` hops reads at this rate.
    int getFramesNeeded (int hops = numLevelHops) const noexcept { return hopStart (hops, rate); }

    static constexpr int halfBandTaps = 6; // odd taps each side of the half-band centre

private:
    // The bands of one rate, filtered side by side: lane k holds band `index[k]`. Every
    // section is a band-pass with zeros at DC and Nyquist, b = (b0, 0, -b0).
    static constexpr size_t maxLanes = 8;
    using Lanes = std::array<float, maxLanes>;

    struct Level
    {
        double rate = 0.0;
        int frames = 0;
        std::array<int, numLevelHops + 1> hopStarts {};
        int bandCount = 0;
        std::array<int, maxLanes> index {};
        Lanes b0First {}, a1First {}, a2First {}, b0Second {}, a1Second {}, a2Second {};
        Lanes envelopeScale {}; // 1 / (2 sin^2 w0): Teager energy to the mean power of a sine
        bool envelope = false;  // Teager energy (below the full rate) or mean square
    };

    using Powers = std::array<double, numBands * numLevelHops>;

    // The powers of one rate's bands over each hop; the signal is silent from frame
    // `signalEnd` on. Built for the baseline and the wide vectors (WideVectors.h), each a
    // function of its own: inlined into the whole analysis, the compiler left its lanes
    // unvectorised.
    template <size_t lanes, bool envelope>
    static void measureLevel (const Level& level, const float* signal, int signalEnd, int hops, Powers& power);
    template <size_t lanes, bool envelope>
    static void measureLevelBaseline (const Level& level, const float* signal, int signalEnd, int hops, Powers& power);
#if OSTRADA_HAS_WIDE_BUILD
    template <size_t lanes, bool envelope>
    OSTRADA_WIDE_BUILD static void measureLevelWide (const Level& level, const float* signal, int signalEnd, int hops,
                                                     Powers& power);
#endif

    template <bool wide>
    BandLevels measureWith (const float* samples, int count, int hops);
#if OSTRADA_HAS_WIDE_BUILD
    OSTRADA_WIDE_BUILD BandLevels measureWide (const float* samples, int count, int hops);
#endif

    double rate;
    std::vector<Level> levels;
    static constexpr int padding = 2 * halfBandTaps;
    std::array<float, halfBandTaps> halfBand {};
    std::vector<float> current, nextBuffer;
};
} // namespace kickmatch
