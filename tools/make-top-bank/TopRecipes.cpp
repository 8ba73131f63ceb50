/*
 * Synthesises each top sample deterministically from its index. assignmentFor maps an index to a
 * family and variant: short indices 2..13 cycle four click families, 14 and 33 are rooms, and the
 * rest cycle eight medium families. renderTop seeds an Rng from the index and runs that family's
 * renderer over the frames up to the fade end. finish then high-passes, fades and removes DC, and
 * levelGain sets the final gain before conversion to float. Renderers write into a zeroed
 * StereoBuffer and draw from the shared rng in a fixed order, so reordering any draw changes that
 * file's output.
 */
#include "TopRecipes.h"

#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace topbank
{
namespace
{

// Selects both the renderer in renderTop and the high-pass corner in highPassFor.
enum class Family
{
    Click,      // resonant impulse, a few milliseconds
    Tick,       // high-passed noise dash
    MicroBlip,  // very fast falling chirp
    MicroKnock, // two tiny modes
    Snap,       // band-passed noise with a short thump under it
    Blip,       // pitched sine sweep, optionally driven
    Wood,       // damped inharmonic modes, soft mallet
    NoiseBurst, // coloured noise, exponential or gated
    Metal,      // many inharmonic modes, hard strike
    Beater,     // phase-modulated thwack
    TonalClick, // click over a short tuned tone
    Clap,       // several noise bursts in quick succession
    Room,       // a hit with early reflections and a diffuse tail
};

// At synthesisRate these are about 0.46 s, 0.92 s and exactly 2.5 s; topFrameCount picks one
// through isShort and isLong.
constexpr std::size_t shortFrames = 20354;
constexpr std::size_t mediumFrames = 40708;
constexpr std::size_t longFrames = 110250;

// Twelve short indices, which assignmentFor spreads over the four entries of shortCycle, giving
// variants 0 to 2.
bool isShort (int index)
{
    return index >= 2 && index <= 13;
}
bool isLong (int index)
{
    return index == 14 || index == 33;
}

// The middle-length files cycle through these families so that stepping
// through the bank changes the character at every step.
constexpr std::array<Family, 8> mediumCycle = {
    Family::Snap,  Family::Blip,   Family::Wood,       Family::NoiseBurst,
    Family::Metal, Family::Beater, Family::TonalClick, Family::Clap,
};
constexpr std::array<Family, 4> shortCycle = {
    Family::Click,
    Family::Tick,
    Family::MicroBlip,
    Family::MicroKnock,
};

struct Assignment
{
    Family family;
    int variant; // 0-based position within the family
};

// Worked cases: index 7 is short and 7 - 2 = 5, so shortCycle[1] (Tick) with variant 5 / 4 = 1;
// index 15 has two medium indices (0 and 1) below it, so rank 2 gives Wood, variant 0.
Assignment assignmentFor (int index)
{
    if (isShort (index))
        return { shortCycle[static_cast<std::size_t> (index - 2) % shortCycle.size()], (index - 2) / 4 };
    if (isLong (index))
        return { Family::Room, index == 14 ? 0 : 1 };
    // Counting only lower indices that are neither short nor long makes the medium files one
    // unbroken sequence despite the gaps at 2..13, 14 and 33.
    int rank = 0; // position among the middle-length indices
    for (int i = 0; i < index; ++i)
        if (! isShort (i) && ! isLong (i))
            ++rank;
    const auto cycle = static_cast<int> (mediumCycle.size());
    return { mediumCycle[static_cast<std::size_t> (rank % cycle)], rank / cycle };
}

// Truncates toward zero: 0.0003 s is 13.23 frames and becomes 13.
std::size_t frames (double seconds)
{
    return static_cast<std::size_t> (secondsToFrames (seconds));
}

// Geometric interpolation, for frequencies and times.
double geo (double a, double b, double u)
{
    // Returns a * (b / a)^u: u = 0 gives a, u = 1 gives b, and u = 0.5 gives the geometric mean,
    // e.g. geo (1100, 3800, 0.5) is about 2044.5. a and b must both be positive for the logarithm.
    return a * detExp (u * detLog (b / a));
}

double jitter (Rng& rng, double amount)
{
    // Takes one draw per call to form 1 + amount * rng.bipolar(); because it consumes rng, the
    // order of jitter calls within a recipe is part of its output.
    return 1.0 + amount * rng.bipolar();
}

// Time of frame i.
double at (std::size_t i)
{
    return static_cast<double> (i) / synthesisRate;
}

//------------------------------------------------------------------------------
// Short clicks (files 2..13)

void renderClick (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    struct Row
    {
        double hz, q, lowRatio, lowGain, noise;
    };
    static const Row rows[] = {
        { 2300.0, 1.3, 0.42, 0.60, 0.15 }, // rounded plastic click
        { 4300.0, 2.6, 0.36, 0.35, 0.25 }, // crisp click
        { 7200.0, 4.0, 0.30, 0.25, 0.40 }, // needle click
    };
    // v % 3 picks the row, so short variants 0, 1 and 2 each get their own row.
    const Row& p = rows[v % 3];
    const double hz = p.hz * jitter (rng, 0.06);
    // The left and right tone filters sit 1.5% below and above the jittered centre for width.
    Biquad hiL (Biquad::Type::BandPass, hz * 0.985, p.q), hiR (Biquad::Type::BandPass, hz * 1.015, p.q);
    Biquad loL (Biquad::Type::BandPass, hz * p.lowRatio, 2.5), loR (Biquad::Type::BandPass, hz * p.lowRatio, 2.5);
    Biquad nhL (Biquad::Type::HighPass, 5000.0, 0.7), nhR (Biquad::Type::HighPass, 5000.0, 0.7);
    // This rng.next() follows the jitter draw; swapping the two calls would change both the pitch
    // and the noise.
    StereoNoise noise (rng.next(), 0.5);
    const double dash = 0.0015;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        // The unit impulse falls on frame 1, so frame 0 of the tonal part is zero.
        const double x = (i == 1) ? 1.0 : 0.0;
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        // The noise envelope rises over 0.1 ms and decays with time constant dash / 3 = 0.5 ms.
        const double ne = p.noise * attackDecay (t, 0.0001, dash / 3.0);
        out.left[i] = hiL.process (x) + p.lowGain * loL.process (x) + nhL.process (nl * ne);
        out.right[i] = hiR.process (x) + p.lowGain * loR.process (x) + nhR.process (nr * ne);
    }
}

void renderTick (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    struct Row
    {
        double hpHz, tau, resHz, width;
    };
    static const Row rows[] = {
        { 6000.0, 0.0009, 9000.0, 0.35 },  // hi-hat tick
        { 3200.0, 0.0018, 4500.0, 0.25 },  // paper tick
        { 8500.0, 0.0032, 12000.0, 0.45 }, // airy tick
    };
    const Row& p = rows[v % 3];
    // Two identical high-passes in series per side steepen the slope below hpHz.
    Biquad h1L (Biquad::Type::HighPass, p.hpHz, 0.8), h1R (Biquad::Type::HighPass, p.hpHz, 0.8);
    Biquad h2L (Biquad::Type::HighPass, p.hpHz, 0.8), h2R (Biquad::Type::HighPass, p.hpHz, 0.8);
    Biquad rL (Biquad::Type::BandPass, p.resHz, 3.0), rR (Biquad::Type::BandPass, p.resHz * 1.03, 3.0);
    StereoNoise noise (rng.next(), p.width);
    const double tau = p.tau * jitter (rng, 0.1);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double e = attackDecay (at (i), 0.00008, tau);
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double l = h2L.process (h1L.process (nl * e));
        const double r = h2R.process (h1R.process (nr * e));
        // Each side is its filtered noise plus a band-passed copy at resHz (3% higher on the
        // right) at 0.8 gain.
        out.left[i] = l + 0.8 * rL.process (l);
        out.right[i] = r + 0.8 * rR.process (r);
    }
}

// Sine whose frequency falls exponentially from f0 to f1.
struct Chirp
{
    double f0, f1, sweepTau;
    double phase = 0.0;
    double next (double t)
    {
        // At t = 0 f equals f0; after one sweepTau it has covered about 63% of the way to f1.
        const double f = f1 + (f0 - f1) * detExp (-t / sweepTau);
        // The sample uses the phase before the step, so the first output is sin2pi (0) = 0.
        const double s = sin2pi (phase);
        phase += f / synthesisRate;
        // Phase is kept in cycles and wrapped to [0, 1) so it never grows large and loses
        // precision.
        phase -= std::floor (phase);
        return s;
    }
};

void renderMicroBlip (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    struct Row
    {
        double f0, f1, sweepTau, ampTau;
    };
    static const Row rows[] = {
        { 5200.0, 1400.0, 0.0006, 0.0025 },
        { 3600.0, 900.0, 0.0012, 0.0050 },
        { 7000.0, 2400.0, 0.0004, 0.0018 },
    };
    const Row& p = rows[v % 3];
    // One shared jitter factor keeps the right/left pitch ratio at exactly 1.007.
    const double k = jitter (rng, 0.05);
    Chirp l { p.f0 * k, p.f1 * k, p.sweepTau };
    Chirp r { p.f0 * k * 1.007, p.f1 * k * 1.007, p.sweepTau };
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        const double e = attackDecay (t, 0.00015, p.ampTau);
        out.left[i] = e * l.next (t);
        out.right[i] = e * r.next (t);
    }
}

// Sum of damped modes excited by `excitation`, with per-side gains and a
// slight detune for a little width. The detune is a fixed number of hertz so
// that the sides drift apart by less than half a cycle while a mode sounds:
// the player averages the channels, and must not hear them beat.
struct Mode
{
    double ratio, gain, tauScale;
};

void renderModes (const std::vector<Mode>& modes, double baseHz, double baseTau, double detuneHz, double sideGain,
                  const std::vector<double>& excitation, StereoBuffer& out, std::size_t n)
{
    for (std::size_t m = 0; m < modes.size(); ++m)
    {
        const Mode& mode = modes[m];
        const double hz = baseHz * mode.ratio;
        // Modes above 0.42 of the rate, 18522 Hz, are dropped rather than left to the Resonator's
        // frequency clamp at 0.45 of the rate.
        if (hz > 0.42 * synthesisRate)
            continue;
        const double tau = baseTau * mode.tauScale;
        Resonator l (hz - detuneHz, tau);
        // Left and right sit 2 * detuneHz apart, e.g. 3 Hz for detuneHz 1.5.
        Resonator r (hz + detuneHz, tau);
        // Alternate modes lean left and right.
        const double lean = (m % 2 == 0) ? sideGain : -sideGain;
        // sideGain 0.12 gives gains 1.12 and 0.88 for even modes and the reverse for odd ones.
        const double gl = mode.gain * (1.0 + lean);
        const double gr = mode.gain * (1.0 - lean);
        // Each mode runs its own resonator pair across all n frames and adds into out, so out must
        // start zeroed or hold the dry sound the modes should sit on.
        for (std::size_t i = 0; i < n; ++i)
        {
            // Past the excitation's end the resonators ring freely on zero input.
            const double x = i < excitation.size() ? excitation[i] : 0.0;
            out.left[i] += gl * l.process (x);
            out.right[i] += gr * r.process (x);
        }
    }
}

// A strike: an impulse plus a short low-passed noise burst. Lower hardness
// gives a rounder, felt-like attack.
std::vector<double> mallet (Rng& rng, double hardnessHz, double seconds, double noiseAmount)
{
    // Two extra frames cover the impulse at frame 1; 0.0003 s gives 13 + 2 = 15 samples.
    const std::size_t len = frames (seconds) + 2;
    std::vector<double> x (len, 0.0);
    OnePoleLowPass lp1 (hardnessHz), lp2 (hardnessHz);
    for (std::size_t i = 0; i < len; ++i)
    {
        // Half-sine window sin (pi * i / len): zero at frame 0, peaking mid-burst.
        const double shape = sin2pi (0.5 * static_cast<double> (i) / static_cast<double> (len));
        const double impulse = (i == 1) ? 1.0 : 0.0;
        // The impulse, scaled by 4, and the windowed noise both pass through two one-pole
        // low-passes at hardnessHz, so a lower corner softens and spreads the strike. Each frame
        // takes one rng draw.
        x[i] = lp2.process (lp1.process (impulse * 4.0 + noiseAmount * shape * rng.bipolar()));
    }
    return x;
}

void renderMicroKnock (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    struct Row
    {
        double hz, ratio, tau;
    };
    static const Row rows[] = {
        { 1800.0, 1.63, 0.006 },
        { 2650.0, 2.41, 0.004 },
        { 1250.0, 2.76, 0.010 },
    };
    const Row& p = rows[v % 3];
    // The second mode sits at p.ratio times the base, with half the gain and 0.6 of the decay
    // time.
    const std::vector<Mode> modes = { { 1.0, 1.0, 1.0 }, { p.ratio, 0.5, 0.6 } };
    const auto hit = mallet (rng, 9000.0, 0.0003, 0.5);
    renderModes (modes, p.hz * jitter (rng, 0.05), p.tau, 1.5, 0.15, hit, out, n);
}

//------------------------------------------------------------------------------
// Middle-length tops

void renderSnap (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    // Centre frequency rises through the variants; decay and body alternate.
    const double u = v / 6.0;
    // u = v / 6 reaches the top of the range at variant 6; variant 3 gives the geometric mean of
    // 1100 and 3800, about 2044 Hz, before jitter.
    const double centre = geo (1100.0, 3800.0, u) * jitter (rng, 0.05);
    const double q = (v % 2 == 0) ? 0.8 : 1.7;
    // Decay cycles with v % 3 while q and bodyMix alternate with v % 2, so adjacent variants
    // differ in more than one respect.
    const double tau = ((v % 3 == 0) ? 0.009 : (v % 3 == 1) ? 0.016 : 0.026) * jitter (rng, 0.1);
    const double bodyHz = rng.range (170.0, 380.0);
    const double bodyMix = (v % 2 == 0) ? 0.45 : 0.2;
    Biquad bpL (Biquad::Type::BandPass, centre, q), bpR (Biquad::Type::BandPass, centre * 1.02, q);
    Biquad bp2L (Biquad::Type::BandPass, centre * 2.1, 1.2), bp2R (Biquad::Type::BandPass, centre * 2.1, 1.2);
    Biquad clickL (Biquad::Type::HighPass, 3000.0, 0.7), clickR (Biquad::Type::HighPass, 3000.0, 0.7);
    StereoNoise noise (rng.next(), 0.3);
    // The low body falls from 1.8 times bodyHz to bodyHz with a 4 ms sweep time constant; it is
    // mono and added equally to both sides.
    Chirp body { bodyHz * 1.8, bodyHz, 0.004 };
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        const double e = attackDecay (t, 0.0004, tau);
        const double b = bodyMix * 2.5 * attackDecay (t, 0.0005, 0.014) * body.next (t);
        // An impulse of 6.0 on frame 2, through the 3 kHz high-pass and scaled by 0.3, adds a
        // bright transient.
        const double c = (i == 2) ? 6.0 : 0.0;
        out.left[i] = bpL.process (nl * e) * 3.0 + bp2L.process (nl * e) + b + clickL.process (c) * 0.3;
        out.right[i] = bpR.process (nr * e) * 3.0 + bp2R.process (nr * e) + b + clickR.process (c) * 0.3;
    }
}

void renderBlip (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    const double u = v / 6.0;
    // Start and end pitch rise together, interleaved so neighbours differ.
    const double u2 = (v % 2 == 0) ? u : 1.0 - u;
    // f0 always rises with v, while f1 and sweepTau follow u2, which runs backwards for odd
    // variants.
    const double f0 = geo (1800.0, 6000.0, u) * jitter (rng, 0.04);
    const double f1 = geo (140.0, 900.0, u2) * jitter (rng, 0.04);
    const double sweepTau = geo (0.0015, 0.006, u2);
    const double ampTau = (v % 3 == 0) ? 0.010 : (v % 3 == 1) ? 0.022 : 0.038;
    // Odd variants are saturated; dividing by tanh (drive) maps a full-scale input of 1 back to 1,
    // so drive reshapes the wave without raising its peak.
    const double drive = (v % 2 == 1) ? 2.5 : 0.0;
    Chirp l { f0, f1, sweepTau };
    Chirp r { f0 * 1.002, f1 * 1.002, sweepTau };
    StereoNoise noise (rng.next(), 0.4);
    Biquad nL (Biquad::Type::HighPass, 4000.0, 0.7), nR (Biquad::Type::HighPass, 4000.0, 0.7);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        const double e = attackDecay (t, 0.0002, ampTau);
        double sl = l.next (t), sr = r.next (t);
        if (drive > 0.0)
        {
            sl = detTanh (drive * sl) / detTanh (drive);
            sr = detTanh (drive * sr) / detTanh (drive);
        }
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        // A noise tick at 0.25 level with a 1.2 ms decay, high-passed at 4 kHz, sharpens the
        // onset.
        const double ne = 0.25 * attackDecay (t, 0.0001, 0.0012);
        out.left[i] = e * sl + nL.process (nl * ne);
        out.right[i] = e * sr + nR.process (nr * ne);
    }
}

void renderWood (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    static const std::vector<Mode> sets[3] = {
        { { 1.0, 1.0, 1.0 }, { 1.58, 0.6, 0.75 }, { 2.24, 0.35, 0.55 }, { 3.11, 0.2, 0.4 } }, // block
        { { 1.0, 1.0, 1.0 }, { 2.756, 0.45, 0.55 }, { 5.404, 0.2, 0.35 } },                   // free bar
        { { 1.0, 1.0, 1.0 }, { 3.93, 0.3, 0.45 }, { 9.1, 0.12, 0.25 } },                      // tuned bar
    };
    const double u = v / 6.0;
    const double baseHz = geo (320.0, 1500.0, u) * jitter (rng, 0.05);
    const double baseTau = ((v % 2 == 0) ? 0.028 : 0.05) * jitter (rng, 0.1);
    // The mode set and the mallet hardness both follow v % 3, so each set always pairs with the
    // same hardness: block 2500 Hz, free bar 6000 Hz, tuned bar 12000 Hz.
    const double hardness = (v % 3 == 0) ? 2500.0 : (v % 3 == 1) ? 6000.0 : 12000.0;
    const auto hit = mallet (rng, hardness, 0.0015, 1.0);
    renderModes (sets[v % 3], baseHz, baseTau, 1.0, 0.12, hit, out, n);
}

void renderNoiseBurst (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    enum Colour
    {
        Dark,
        Mid,
        Bright,
        Pink,
        Air
    };
    struct Row
    {
        Colour colour;
        double hz, q;
        bool gated;
        double time;
        double width;
    };
    static const Row rows[] = {
        { Bright, 6000.0, 0.7, false, 0.006, 0.4 }, // bright spit
        { Dark, 1400.0, 0.7, false, 0.018, 0.3 },   // dull thud of noise
        { Mid, 2200.0, 0.9, true, 0.025, 0.3 },     // gated mid burst
        { Pink, 300.0, 0.7, false, 0.012, 0.5 },    // full-range puff
        { Bright, 3500.0, 0.9, true, 0.040, 0.5 },  // sizzle
        { Mid, 900.0, 1.2, false, 0.025, 0.2 },     // cardboard
        { Air, 9000.0, 0.7, false, 0.003, 0.6 },    // air
    };
    // v % 7 walks the seven rows; variants 7 and up wrap back to row 0.
    const Row& p = rows[v % 7];
    const double hz = p.hz * jitter (rng, 0.05);
    // Dark maps to low-pass, Mid to band-pass, and Bright, Pink and Air all to high-pass; the Pink
    // row's 300 Hz high-pass only trims the lows under its shelf.
    const Biquad::Type type = (p.colour == Dark)  ? Biquad::Type::LowPass
                              : (p.colour == Mid) ? Biquad::Type::BandPass
                                                  : Biquad::Type::HighPass;
    // Two identical filters in series per side give a steeper slope.
    Biquad f1L (type, hz, p.q), f1R (type, hz, p.q), f2L (type, hz, p.q), f2R (type, hz, p.q);
    // Pink-ish colour: a gentle shelf made of three one-pole low-passes.
    OnePoleLowPass pl[3] = { OnePoleLowPass (200.0), OnePoleLowPass (1200.0), OnePoleLowPass (6000.0) };
    OnePoleLowPass pr[3] = { OnePoleLowPass (200.0), OnePoleLowPass (1200.0), OnePoleLowPass (6000.0) };
    StereoNoise noise (rng.next(), p.width);
    const double time = p.time * jitter (rng, 0.1);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        // Gated rows hold at full level for `time` seconds and release over 8 ms; the others decay
        // with `time` as their time constant.
        const double e = p.gated ? attackHoldRelease (t, 0.0005, time, 0.008) : attackDecay (t, 0.0003, time);
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        nl *= e;
        nr *= e;
        if (p.colour == Pink)
        {
            // The weighted sum of three low-passes plus 0.1 of the direct signal tilts the
            // spectrum downward in steps around 200, 1200 and 6000 Hz.
            nl = 1.5 * pl[0].process (nl) + 0.525 * pl[1].process (nl) + 0.25 * pl[2].process (nl) + 0.1 * nl;
            nr = 1.5 * pr[0].process (nr) + 0.525 * pr[1].process (nr) + 0.25 * pr[2].process (nr) + 0.1 * nr;
        }
        out.left[i] = f2L.process (f1L.process (nl));
        out.right[i] = f2R.process (f1R.process (nr));
    }
}

void renderMetal (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    static const std::vector<Mode> sets[3] = {
        { { 1.0, 1.0, 1.0 },
          { 1.47, 0.8, 0.9 },
          { 1.93, 0.7, 0.8 },
          { 2.61, 0.55, 0.7 },
          { 3.33, 0.4, 0.6 },
          { 4.07, 0.3, 0.5 } }, // plate
        { { 1.0, 1.0, 1.0 },
          { 1.504, 0.9, 0.85 },
          { 2.0, 0.35, 0.6 },
          { 2.74, 0.45, 0.6 },
          { 3.86, 0.25, 0.45 } },                                                                // bell
        { { 1.0, 1.0, 1.0 }, { 2.756, 0.7, 0.7 }, { 5.404, 0.45, 0.5 }, { 8.933, 0.25, 0.35 } }, // bar
    };
    const double u = v / 6.0;
    // Even variants climb with u; odd ones use 1 - 0.8u, so they start high and fall, e.g. v = 1
    // gives position about 0.87.
    const double baseHz = geo (520.0, 2400.0, (v % 2 == 0) ? u : 1.0 - u * 0.8) * jitter (rng, 0.04);
    const double baseTau = ((v % 3 == 0) ? 0.022 : (v % 3 == 1) ? 0.032 : 0.045) * jitter (rng, 0.1);
    const auto hit = mallet (rng, 16000.0, 0.0004, 0.6);
    renderModes (sets[v % 3], baseHz, baseTau, 1.5, 0.2, hit, out, n);
}

void renderBeater (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    static const double ratios[] = { 1.0, 1.41, 2.0, 3.5, 0.5, 2.76, 1.73 };
    const double u = v / 5.0;
    const double fc = geo (600.0, 2600.0, (v % 2 == 0) ? u : 1.0 - u) * jitter (rng, 0.04);
    // The modulator ratio cycles with v % 7 while the carrier position uses v / 5, so the two vary
    // independently across variants.
    const double fm = fc * ratios[v % 7];
    const double index0 = rng.range (2.5, 6.0);
    const double indexTau = rng.range (0.0015, 0.006);
    const double ampTau = (v % 2 == 0) ? 0.009 : 0.02;
    double pcL = 0.0, pcR = 0.0, pm = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        // The modulation index starts at index0 radians and decays with indexTau, giving a bright
        // attack that settles toward a plain sine.
        const double idx = index0 * detExp (-t / indexTau);
        // Dividing by twoPi turns a peak deviation of idx radians into cycles, the unit of the
        // phase accumulators; the right side gets 0.9 of it.
        const double mod = idx * sin2pi (pm) / twoPi; // phase modulation in cycles
        const double e = attackDecay (t, 0.0002, ampTau);
        out.left[i] = e * sin2pi (pcL + mod);
        out.right[i] = e * sin2pi (pcR + mod * 0.9);
        pcL += fc / synthesisRate;
        // The right carrier runs 0.15% faster for width.
        pcR += fc * 1.0015 / synthesisRate;
        pm += fm / synthesisRate;
        pcL -= std::floor (pcL);
        pcR -= std::floor (pcR);
        pm -= std::floor (pm);
    }
}

double midiToHz (double note)
{
    // 440 * 2^((note - 69) / 12), written with exp and ln 2: note 69 gives 440 Hz, note 72 about
    // 523.25 Hz, note 81 880 Hz.
    return 440.0 * detExp ((note - 69.0) / 12.0 * 0.69314718055994530942);
}

void renderTonalClick (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    // Pitches of a minor pentatonic over C, so tops at the same level sit
    // together musically.
    static const double notes[] = { 72.0, 79.0, 75.0, 84.0, 77.0, 91.0 };
    static const double partials[] = { 2.0, 3.0, 2.0, 2.76, 3.0, 2.0 };
    const double hz = midiToHz (notes[v % 6]);
    const double partial = partials[v % 6];
    const double tau = (v % 2 == 0) ? 0.018 : 0.032;
    const double clickHz = rng.range (3000.0, 6000.0);
    Biquad cL (Biquad::Type::BandPass, clickHz, 1.5), cR (Biquad::Type::BandPass, clickHz * 1.03, 1.5);
    double pL = 0.0, pR = 0.0, q = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        // A slight downward bend at the start, as a struck object settles.
        const double bend = 1.0 + 0.03 * detExp (-t / 0.004);
        const double e = attackDecay (t, 0.0003, tau);
        // The upper partial decays twice as fast as the fundamental and is offset by 0.1 cycle on
        // the right.
        const double e2 = attackDecay (t, 0.0003, tau * 0.5);
        const double x = (i == 1) ? 3.0 : 0.0;
        out.left[i] = e * sin2pi (pL) + 0.25 * e2 * sin2pi (q) + cL.process (x);
        out.right[i] = e * sin2pi (pR) + 0.25 * e2 * sin2pi (q + 0.1) + cR.process (x);
        pL += hz * bend / synthesisRate;
        pR += hz * 1.0015 * bend / synthesisRate;
        q += hz * partial * bend / synthesisRate;
        pL -= std::floor (pL);
        pR -= std::floor (pR);
        q -= std::floor (q);
    }
}

void renderClap (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    // v % 3 = 0, 1, 2 give 2, 3 and 4 bursts.
    const int bursts = 2 + v % 3;
    const double spacing = rng.range (0.005, 0.011);
    const double tailTau = (v % 2 == 0) ? 0.014 : 0.028;
    const double centre = geo (1000.0, 2400.0, v / 5.0) * jitter (rng, 0.05);
    // q widens with the variant: 1.6 at v = 5.
    const double q = 1.0 + 0.12 * v;
    Biquad bpL (Biquad::Type::BandPass, centre, q), bpR (Biquad::Type::BandPass, centre * 1.04, q);
    Biquad hpL (Biquad::Type::HighPass, 600.0, 0.7), hpR (Biquad::Type::HighPass, 600.0, 0.7);
    StereoNoise noise (rng.next(), 0.35);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = at (i);
        double el = 0.0, er = 0.0;
        for (int b = 0; b < bursts; ++b)
        {
            // Start times increase with b, so the first burst not yet started ends the loop, and
            // every later one is skipped with it.
            const double start = spacing * b;
            if (t < start)
                break;
            const bool last = b == bursts - 1;
            // Every burst but the last dies within a few milliseconds; only the last carries the
            // longer tail.
            const double e = attackDecay (t - start, 0.0003, last ? tailTau : 0.003);
            // Early bursts alternate slightly between the sides, as hands do.
            const double lean = last ? 0.0 : ((b % 2 == 0) ? 0.25 : -0.25);
            el += e * (1.0 + lean);
            er += e * (1.0 - lean);
        }
        double nl = 0.0, nr = 0.0;
        noise.next (nl, nr);
        out.left[i] = hpL.process (bpL.process (nl * el)) * 2.0;
        out.right[i] = hpR.process (bpR.process (nr * er)) * 2.0;
    }
}

//------------------------------------------------------------------------------
// Roomy hits (files 14 and 33)

void renderRoom (int v, Rng& rng, StereoBuffer& out, std::size_t n)
{
    // Dry hit: a snap for the room, a wood knock for the hall. Its first
    // 100 ms excite the room; later it is far below the tail anyway.
    if (v == 0)
        renderSnap (3, rng, out, n);
    else
        renderWood (2, rng, out, n);
    // The dry renderer has already drawn from the same rng, so the reverb noise seeds below depend
    // on those draws. dryLen is 0.1 s, 4410 frames, or n when shorter.
    const std::size_t dryLen = std::min (n, frames (0.1));
    // Copied before any wet signal is added, so the convolution reads only the dry hit.
    const std::vector<double> dryMono = [&]
    {
        std::vector<double> m (dryLen);
        for (std::size_t k = 0; k < dryLen; ++k)
            m[k] = 0.5 * (out.left[k] + out.right[k]);
        return m;
    }();

    const double tau = v == 0 ? 0.12 : 0.26; // RT60 about 0.8 s and 1.8 s
    const double wetGain = v == 0 ? 0.045 : 0.03;
    const double damping = v == 0 ? 5000.0 : 3000.0;
    const double preDelay = v == 0 ? 0.008 : 0.016;

    // Impulse response: a few discrete early reflections, then decorrelated
    // noise decaying exponentially, darkened and with the lows removed.
    const std::size_t irLen = frames (1.6);
    // irLen is 1.6 s, 70560 frames; each side gets its own impulse response.
    std::vector<double> irL (irLen, 0.0), irR (irLen, 0.0);
    struct Tap
    {
        double seconds, gain, pan;
    };
    static const Tap taps[] = { { 0.0071, 0.55, 0.6 },
                                { 0.0113, 0.45, -0.5 },
                                { 0.0172, 0.38, 0.3 },
                                { 0.0239, 0.30, -0.7 },
                                { 0.0297, 0.24, 0.1 } };
    // The hall spreads its reflections 1.6 times further apart.
    const double tapScale = v == 0 ? 1.0 : 1.6;
    for (const Tap& tap : taps)
    {
        const std::size_t k = frames (tap.seconds * tapScale);
        // Pan p sets gains 1 + p and 1 - p; with the factor 8, the first tap puts 0.55 * 1.6 * 8 =
        // 7.04 on the left and 0.55 * 0.4 * 8 = 1.76 on the right.
        irL[k] += tap.gain * (1.0 + tap.pan) * 8.0;
        irR[k] += tap.gain * (1.0 - tap.pan) * 8.0;
    }
    // Separate noise generators per side make the two tails decorrelated.
    Rng nl (rng.next()), nr (rng.next());
    OnePoleLowPass lpL (damping), lpR (damping);
    Biquad hpL (Biquad::Type::HighPass, 250.0, 0.7), hpR (Biquad::Type::HighPass, 250.0, 0.7);
    for (std::size_t i = 0; i < irLen; ++i)
    {
        const double t = at (i);
        double e = 0.0;
        if (t >= preDelay)
            e = (1.0 - detExp (-(t - preDelay) / 0.01)) * detExp (-(t - preDelay) / tau);
        // Taps and noise pass through the same low-pass and 250 Hz high-pass, so the whole
        // response is darkened and thinned together.
        irL[i] = hpL.process (lpL.process (irL[i] + e * nl.bipolar()));
        irR[i] = hpR.process (lpR.process (irR[i] + e * nr.bipolar()));
    }

    // Direct convolution: each dry sample adds a scaled copy of the whole response starting at its
    // own frame, at most dryLen x irLen multiply-adds.
    for (std::size_t k = 0; k < dryLen; ++k)
    {
        const double d = dryMono[k] * wetGain;
        if (std::fpclassify (d) == FP_ZERO) // silence adds nothing: skip the whole response
            continue;
        // limit stops each added response at n, the rendered length, so dry samples near the end
        // never write past it.
        const std::size_t limit = std::min (irLen, n - k);
        for (std::size_t i = 0; i < limit; ++i)
        {
            out.left[k + i] += d * irL[i];
            out.right[k + i] += d * irR[i];
        }
    }
}

//------------------------------------------------------------------------------
// Finishing: DC, fade, level

struct Timing
{
    double fadeStart, fadeEnd;
};

// Short tops fade from 0.12 to 0.22 s, long ones from 1.30 to 1.90 s, medium ones from 0.30 to
// 0.45 s; each ends well before its frame count.
Timing timingFor (int index)
{
    if (isShort (index))
        return { 0.12, 0.22 };
    if (isLong (index))
        return { 1.30, 1.90 };
    return { 0.30, 0.45 };
}

void finish (StereoBuffer& buf, const Timing& timing, double highPassHz)
{
    // Order matters: high-pass first, then the fade so filter ringing past fadeEnd is cut to zero,
    // and DC removal last because it needs the final sum.
    const std::size_t n = buf.size();
    const std::size_t fadeStart = frames (timing.fadeStart);
    const std::size_t fadeEnd = frames (timing.fadeEnd);

    // Keep the sub range to the kick body: a top only adds the attack.
    for (std::vector<double>* ch : { &buf.left, &buf.right })
    {
        // Two cascaded second-order high-passes with Q 0.7071 give a fourth-order slope; each
        // channel gets new filters so the right does not start from the left's state.
        Biquad hp1 (Biquad::Type::HighPass, highPassHz, 0.7071);
        Biquad hp2 (Biquad::Type::HighPass, highPassHz, 0.7071);
        for (double& s : *ch)
            s = hp2.process (hp1.process (s));
    }

    // Fade to exact silence well before the end of the file.
    for (std::size_t i = fadeStart; i < n; ++i)
    {
        double g = 0.0;
        // Between fadeStart and fadeEnd the gain follows a half cosine from 1 down to 0; from
        // fadeEnd on it is exactly 0.
        if (i < fadeEnd)
            g = 0.5 +
                0.5 * cos2pi (0.5 * static_cast<double> (i - fadeStart) / static_cast<double> (fadeEnd - fadeStart));
        buf.left[i] *= g;
        buf.right[i] *= g;
    }

    // The high-pass leaves a residue of DC in a truncated signal; remove it
    // exactly with a smooth Hann bump over the sounding part, so the silent
    // tail stays silent and no step is added.
    std::vector<double> bump (fadeEnd);
    double bumpSum = 0.0;
    for (std::size_t i = 0; i < fadeEnd; ++i)
    {
        bump[i] = 0.5 - 0.5 * cos2pi (static_cast<double> (i) / static_cast<double> (fadeEnd));
        bumpSum += bump[i];
    }
    for (std::vector<double>* ch : { &buf.left, &buf.right })
    {
        double sum = 0.0;
        for (double s : *ch)
            sum += s;
        // Subtracting k * bump with k = sum / bumpSum removes exactly sum in total, so each
        // channel sums to zero up to rounding; bump is zero at frame 0 and absent from fadeEnd on,
        // so it adds no step and the tail stays silent.
        const double k = sum / bumpSum;
        for (std::size_t i = 0; i < fadeEnd; ++i)
            (*ch)[i] -= k * bump[i];
    }
}

// Loudness matched on the first 60 ms of the mono sum, within a peak window of
// 0.5 to 0.9 so that no top is lost in the mix or runs into clipping.
double levelGain (const StereoBuffer& buf)
{
    // 60 ms is about 2646 frames.
    const std::size_t window = std::min (buf.size(), frames (0.06));
    double energy = 0.0;
    for (std::size_t i = 0; i < window; ++i)
    {
        const double m = 0.5 * (buf.left[i] + buf.right[i]);
        energy += m * m;
    }
    double peak = 0.0;
    for (std::size_t i = 0; i < buf.size(); ++i)
        peak = std::max (peak, std::max (std::fabs (buf.left[i]), std::fabs (buf.right[i])));
    // A top with no nonzero sample throws here instead of dividing by a zero peak.
    if (peak <= 0.0)
        throw std::logic_error ("silent top");
    const double rms = std::sqrt (energy / static_cast<double> (window));
    const double targetRms = 0.12;
    // Worked case: rms 0.06 gives gain 2; with peak 0.3 the allowed range is 1.67 to 3, so 2
    // stands and the peak becomes 0.6. Zero rms starts from gain 1 and lets the peak bounds
    // decide.
    double gain = rms > 0.0 ? targetRms / rms : 1.0;
    // The peak bounds are applied after the loudness gain and override it, so the final peak
    // always lands between 0.5 and 0.9.
    gain = std::min (gain, 0.9 / peak);
    gain = std::max (gain, 0.5 / peak);
    return gain;
}

// Short families get 150 Hz, rooms 80 Hz, the medium families 60 Hz; the return after the switch
// covers values outside the enumerators.
double highPassFor (Family family)
{
    switch (family)
    {
        case Family::Click:
        case Family::Tick:
        case Family::MicroBlip:
        case Family::MicroKnock:
            return 150.0;
        case Family::Room:
            return 80.0;
        case Family::Snap:
        case Family::Blip:
        case Family::Wood:
        case Family::NoiseBurst:
        case Family::Metal:
        case Family::Beater:
        case Family::TonalClick:
        case Family::Clap:
            return 60.0;
    }
    return 60.0;
}

// Supplies the words that topRecipeName joins with the variant number.
const char* familyName (Family family)
{
    switch (family)
    {
        case Family::Click:
            return "click";
        case Family::Tick:
            return "tick";
        case Family::MicroBlip:
            return "micro blip";
        case Family::MicroKnock:
            return "micro knock";
        case Family::Snap:
            return "snap";
        case Family::Blip:
            return "blip";
        case Family::Wood:
            return "wood";
        case Family::NoiseBurst:
            return "noise burst";
        case Family::Metal:
            return "metal";
        case Family::Beater:
            return "beater";
        case Family::TonalClick:
            return "tonal click";
        case Family::Clap:
            return "clap";
        case Family::Room:
            return "room";
    }
    return "?";
}

} // namespace

std::size_t topFrameCount (int index)
{
    // Indices outside 0..topCount-1 throw; renderTop calls this first, so it rejects them as well.
    if (index < 0 || index >= topCount)
        throw std::out_of_range ("top index");
    if (isShort (index))
        return shortFrames;
    if (isLong (index))
        return longFrames;
    return mediumFrames;
}

std::string topRecipeName (int index)
{
    const Assignment a = assignmentFor (index);
    // Index 7, for example, gives "tick 1".
    return std::string (familyName (a.family)) + " " + std::to_string (a.variant);
}

TopSound renderTop (int index)
{
    const std::size_t n = topFrameCount (index);
    const Assignment a = assignmentFor (index);
    const Timing timing = timingFor (index);
    // Nothing is rendered past the fade; the rest stays exactly zero.
    const std::size_t active = std::min (n, frames (timing.fadeEnd) + 1);
    // The seed comes only from index + 1 and a fixed constant, so each file's output depends on
    // its own index alone and not on which files were rendered before.
    Rng rng (mixSeed (static_cast<std::uint32_t> (index) + 1u, 0x0A57u));

    StereoBuffer buf (n);
    switch (a.family)
    {
        case Family::Click:
            renderClick (a.variant, rng, buf, active);
            break;
        case Family::Tick:
            renderTick (a.variant, rng, buf, active);
            break;
        case Family::MicroBlip:
            renderMicroBlip (a.variant, rng, buf, active);
            break;
        case Family::MicroKnock:
            renderMicroKnock (a.variant, rng, buf, active);
            break;
        case Family::Snap:
            renderSnap (a.variant, rng, buf, active);
            break;
        case Family::Blip:
            renderBlip (a.variant, rng, buf, active);
            break;
        case Family::Wood:
            renderWood (a.variant, rng, buf, active);
            break;
        case Family::NoiseBurst:
            renderNoiseBurst (a.variant, rng, buf, active);
            break;
        case Family::Metal:
            renderMetal (a.variant, rng, buf, active);
            break;
        case Family::Beater:
            renderBeater (a.variant, rng, buf, active);
            break;
        case Family::TonalClick:
            renderTonalClick (a.variant, rng, buf, active);
            break;
        case Family::Clap:
            renderClap (a.variant, rng, buf, active);
            break;
        case Family::Room:
            renderRoom (a.variant, rng, buf, active);
            break;
    }

    // finish and levelGain run over all n frames, including the untouched zero tail.
    finish (buf, timing, highPassFor (a.family));
    const double gain = levelGain (buf);

    TopSound sound;
    sound.left.resize (n);
    sound.right.resize (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Values below -400 dB are flushed so no denormals reach the player.
        const double l = buf.left[i] * gain;
        const double r = buf.right[i] * gain;
        // The gain is applied in double, and only the product is narrowed to float.
        sound.left[i] = std::fabs (l) < 1e-20 ? 0.0f : static_cast<float> (l);
        sound.right[i] = std::fabs (r) < 1e-20 ? 0.0f : static_cast<float> (r);
    }
    return sound;
}

} // namespace topbank
