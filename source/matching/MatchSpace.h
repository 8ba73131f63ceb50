#pragma once

#include <array>

#include "engine/Envelope.h"
#include "engine/KickParams.h"

#include <vector>

// The settings the matcher fits and the ranges it searches. Everything else keeps its
// default: the volume at 0 dB (the score hears the shape of a kick, not its level). The top
// layer is one of the bank's transients, or none, at one of a few levels; both are chosen
// by a screen of them all, not searched (a level that means nothing without a transient
// would only slow the search). The EQ's two bands are shelves at their default Q: their gain
// and corner tilt the kick's spectrum as a recording's room, microphone and mixing do, and a
// flat EQ is the middle of each gain's range, where the instrument's own kicks start. Either
// band may instead be a narrow peak, chosen by a screen (screenPeaks): a recorded drum rings
// on at a mode of its shell or its room besides its pitch, and a peak that the sweep excites
// as it passes rings on as such a mode does.
//
// A kick may also fall from its first cycle, while its pitch still sweeps, where the body
// holds its level through the sweep and its hold: for such a kick the match also fits a knee
// in the amplitude envelope (ampEnvelopeFor). And many kicks' pitch falls exponentially,
// fast at first and ever slower toward its end, as an analogue circuit's does, which the
// curve's power law follows only roughly: the sweep may bend that way too, drawn through
// pitch points (pitchEnvelopeFor).
//
// Each dimension is searched on a unit scale, logarithmic for times, frequencies and counts,
// so that a step means the same at both ends of its range. The start pitch is not searched
// directly but through the number of cycles the sweep runs beyond the end pitch: the body
// and the sub oscillator both end up at the end pitch, and the fraction of a cycle in that
// count alone sets the phase between them, which decides whether they add up or cancel.
// Searched as whole cycles and a phase, the sweep can move by whole cycles, or in time and
// curve, without turning the phase, and the phase is one dimension of its own. The phase
// reaches half a cycle past either end of its cycle, into the neighbouring whole counts, so
// that a search resting near a whole number of cycles can turn it either way. Likewise the
// body is searched through the time at which its level starts to fall, the sweep and the
// hold together, so that a longer sweep with a shorter hold keeps the level's shape.
namespace kickmatch
{
struct FitDimension
{
    const char* name;
    double low;
    double high;
    bool logarithmic;
    double step; // on the unit scale: a change that is clearly heard, but not a different kick
};

inline constexpr int numFitDimensions = 18;
// Every match searches these; the sweep's bend comes after them, searched from the first
// search on (the scans before leave the sweep the curve), and the knee's two last, searched
// only for a point with a knee.
inline constexpr int numKickDimensions = 15;

namespace Fit
{
enum : int
{
    sweepCycles,
    sweepPhase,
    fend,
    tsweep,
    vsweep,
    bodyEnd,
    tdecay,
    click,
    tone,
    subosc,
    drive,
    lowBandGain,
    lowBandFreq,
    highBandGain,
    highBandFreq,
    sweepBend,
    kneeTime,
    kneeGain
};
}

inline constexpr std::array<FitDimension, numFitDimensions> fitDimensions { {
    { "sweep cycles", 0.5, 20000.0, true, 0.02 }, // whole cycles: the count rounded down
    { "sweep phase", -0.5, 1.5, false, 0.05 },    // cycles beyond the whole ones
    { "fend", 20.0, 200.0, true, 0.01 },
    { "tsweep", 3.0, 2000.0, true, 0.03 },
    { "vsweep", 0.05, 1.0, false, 0.05 },
    { "body end", 4.0, 3000.0, true, 0.04 }, // tsweep + tend
    { "tdecay", 10.0, 2000.0, true, 0.025 },
    { "click", 0.0, 1.0, false, 0.08 },
    { "tone", 200.0, 20000.0, true, 0.05 },
    { "subosc", 0.0, 1.0, false, 0.08 },
    { "drive", 0.0, 1.0, false, 0.06 },
    { "low band gain", -18.0, 18.0, false, 0.05 },
    { "low band freq", 20.0, 1000.0, true, 0.06 }, // a peak's too, on either band (peakRange)
    { "high band gain", -18.0, 18.0, false, 0.05 },
    { "high band freq", 500.0, 20000.0, true, 0.06 }, // as a shelf
    { "sweep bend", 0.0, 1.0, false, 0.05 },          // see sweepBendRate
    { "knee time", 2.0, 400.0, true, 0.05 },
    { "knee gain", -18.0, 0.0, false, 0.05 }, // dB, as far down as the envelope editor draws
} };

// A band that is a peak reads its frequency over the low band's range, where a drum's modes
// lie, whichever band it is.
inline constexpr int numEqBands = 2;
inline constexpr int peakRange = Fit::lowBandFreq;

// The search tries every mode the engine has.
using ::numDistortionModes;

// A point of the search: every dimension on its unit scale, and the distortion mode, or
// none. Drive is either off or on: the smallest drive that switches the stage on already
// bends the kick audibly, so off is a choice of its own, not the bottom of a range.
struct FitPoint
{
    static constexpr int noDistortion = -1;

    std::array<double, numFitDimensions> unit {};
    int distortion = noDistortion;          // or the distortion mode, 0 ... numDistortionModes - 1
    int top = 0;                            // the top layer: 0 off, else the bank's transient top - 1
    float topLevel = 0.4f;                  // its level, with a transient
    bool knee = false;                      // the amplitude envelope falls to the knee; else it is empty
    bool bent = false;                      // the sweep may bend (sweepBendRate); else it is the curve
    std::array<float, numEqBands> peakQ {}; // EQ band low, high: 0 a shelf, else a peak of this Q
};

// The point with EQ band `band` (0 low, 1 high) a peak at `hz` with `gainDb` and `q`.
void setPeak (FitPoint& point, int band, double hz, double gainDb, float q) noexcept;

// The dimensions a search of the point moves: the bend's when its sweep may bend, the knee's
// only when it has one (with a knee the bend's is moved too, and heard only when bent).
inline int searchedDimensions (const FitPoint& point) noexcept
{
    return point.knee ? numFitDimensions : (point.bent ? Fit::sweepBend + 1 : numKickDimensions);
}

// The amplitude envelope of a point: with a knee, full gain at the trigger, falling evenly in
// dB over time to the knee's gain at the knee's time and staying there; else empty. The body's
// own decay then goes on from that level, so a knee at the end of the hold with the gain the
// decay would have reached there makes the kick fall from its first cycle.
std::vector<EnvelopePoint> ampEnvelopeFor (const FitPoint& point);

// How much faster than the curve a bent point's sweep falls early on: the sweep's share of the
// way left, (1 - u)^(1/v), is bent by e^(-rate u). 0, the engine's own curve, up to 0.3 of the
// bend's unit, so that the curve is a stretch the search can rest on, not a point it passes
// through: the instrument's own kicks lie there.
double sweepBendRate (const FitPoint& point) noexcept;

// The pitch envelope of a point: with a bent sweep, points along it; else empty, the curve.
std::vector<EnvelopePoint> pitchEnvelopeFor (const FitPoint& point);

// Lifts a point whose body would end before its sweep does onto the edge where it ends just
// after: the hold is at its shortest either way, so the kick is the same, but below the edge
// the body's end changes nothing and a search would drift there with nothing to lead it back.
void keepBodyEndPastSweep (std::array<double, numFitDimensions>& unit) noexcept;

double toUnit (int dimension, double value) noexcept;
double fromUnit (int dimension, double unit) noexcept;

// Cycles of the sweep beyond the end pitch: the integral of (pitch - fend) over the sweep,
// (fstart - fend) x tsweep x vsweep / (1 + vsweep) for the engine's curve; a sweep bent at
// `bendRate` (sweepBendRate) covers fewer.
double sweepCyclesOf (const KickParams& params, double bendRate = 0.0) noexcept;

// The kick of a point: the defaults with the fitted settings in place (the start pitch
// limited to its parameter's range). Without distortion the drive is 0 and the mode is
// left at its default.
KickParams paramsFor (const FitPoint& point) noexcept;
// A sweep bent as `bendFrom`'s, when given; else the curve.
FitPoint pointFor (const KickParams& params, const FitPoint* bendFrom = nullptr) noexcept;
} // namespace kickmatch
