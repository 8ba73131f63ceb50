#include "MatchSpace.h"

#include <algorithm>
#include <cmath>

#include "engine/KickVoice.h"

namespace kickmatch
{
namespace
{
// The drive stage is on above 0.0005.
constexpr double driveOn = 0.001;
constexpr double lowestStart = 20.0, highestStart = 12000.0;
constexpr double lowestHold = 1.0, highestHold = 1000.0;
// Straight pieces of the knee's fall in the amplitude envelope.
constexpr int kneeSegments = 8;

// Each EQ band's parameters and the dimensions that search its gain and frequency.
struct EqBand
{
    int type, freq, gain, q;
    int gainDimension, freqDimension;
};
constexpr std::array<EqBand, numEqBands> eqBands { {
    { ParamIndex::eqltype, ParamIndex::eqlfreq, ParamIndex::eqlgain, ParamIndex::eqlq, Fit::lowBandGain,
      Fit::lowBandFreq },
    { ParamIndex::eqrtype, ParamIndex::eqrfreq, ParamIndex::eqrgain, ParamIndex::eqrq, Fit::highBandGain,
      Fit::highBandFreq },
} };

const FitDimension& dimensionAt (int dimension) noexcept
{
    return fitDimensions[static_cast<size_t> (dimension)];
}

double valueAt (const FitPoint& point, int dimension) noexcept
{
    return fromUnit (dimension, point.unit[static_cast<size_t> (dimension)]);
}

// The share of the way from fstart to fend that a sweep has left at u (0 ... 1 of the sweep):
// the curve's (1 - u)^(1/v), bent by e^(-rate u).
double sweepLeft (double vsweep, double bendRate, double u) noexcept
{
    return std::pow (1.0 - u, 1.0 / std::clamp (vsweep, 0.05, 1.0)) * std::exp (-bendRate * u);
}

// The share of (fstart - fend) x tsweep that the sweep covers: the integral of sweepLeft over
// the sweep, v / (1 + v) for the curve itself.
double curveArea (double vsweep, double bendRate) noexcept
{
    if (bendRate <= 0.0)
        return vsweep / (1.0 + vsweep);
    // Simpson's rule, fine enough for the steepest bend.
    constexpr int steps = 256;
    double sum = sweepLeft (vsweep, bendRate, 0.0) + sweepLeft (vsweep, bendRate, 1.0);
    for (int i = 1; i < steps; ++i)
        sum += (i % 2 == 1 ? 4.0 : 2.0) * sweepLeft (vsweep, bendRate, static_cast<double> (i) / steps);
    return sum / (3.0 * steps);
}

// A bent sweep is drawn through pitch points, spread evenly along it as drawn (time across,
// normalised pitch up), so that the straight lines the engine draws between them stay close
// to it where it bends fast and where it levels out alike: as many as the screen keeps.
constexpr int sweepPoints = 30;
constexpr double highestBendRate = 40.0;
constexpr double bendDeadZone = 0.3;
} // namespace

double toUnit (int dimension, double value) noexcept
{
    const auto& d = dimensionAt (dimension);
    const double unit = d.logarithmic ? std::log (std::max (value, d.low) / d.low) / std::log (d.high / d.low)
                                      : (value - d.low) / (d.high - d.low);
    return std::clamp (unit, 0.0, 1.0);
}

double fromUnit (int dimension, double unit) noexcept
{
    const auto& d = dimensionAt (dimension);
    const double u = std::clamp (unit, 0.0, 1.0);
    return d.logarithmic ? d.low * std::pow (d.high / d.low, u) : d.low + u * (d.high - d.low);
}

void keepBodyEndPastSweep (std::array<double, numFitDimensions>& unit) noexcept
{
    const double edge = toUnit (Fit::bodyEnd, fromUnit (Fit::tsweep, unit[Fit::tsweep]) + lowestHold);
    unit[Fit::bodyEnd] = std::max (unit[Fit::bodyEnd], edge);
}

void setPeak (FitPoint& point, int band, double hz, double gainDb, float q) noexcept
{
    const auto& eq = eqBands[static_cast<size_t> (band)];
    point.peakQ[static_cast<size_t> (band)] = q;
    point.unit[static_cast<size_t> (eq.freqDimension)] = toUnit (peakRange, hz);
    point.unit[static_cast<size_t> (eq.gainDimension)] = toUnit (eq.gainDimension, gainDb);
}

double sweepCyclesOf (const KickParams& params, double bendRate) noexcept
{
    const double vsweep = std::clamp (static_cast<double> (params[ParamIndex::vsweep]), 0.05, 1.0);
    return (static_cast<double> (params[ParamIndex::fstart]) - params[ParamIndex::fend]) * params[ParamIndex::tsweep] *
           0.001 * curveArea (vsweep, bendRate);
}

KickParams paramsFor (const FitPoint& point) noexcept
{
    KickParams params;
    params[ParamIndex::fend] = static_cast<float> (valueAt (point, Fit::fend));
    params[ParamIndex::tsweep] = static_cast<float> (valueAt (point, Fit::tsweep));
    params[ParamIndex::vsweep] = static_cast<float> (valueAt (point, Fit::vsweep));
    const double cycles =
        std::max (std::floor (valueAt (point, Fit::sweepCycles)) + valueAt (point, Fit::sweepPhase), 0.0);
    const double fstart =
        params[ParamIndex::fend] +
        cycles / (params[ParamIndex::tsweep] * 0.001 * curveArea (params[ParamIndex::vsweep], sweepBendRate (point)));
    params[ParamIndex::fstart] = static_cast<float> (std::clamp (fstart, lowestStart, highestStart));
    const double hold = valueAt (point, Fit::bodyEnd) - params[ParamIndex::tsweep];
    params[ParamIndex::tend] = static_cast<float> (std::clamp (hold, lowestHold, highestHold));
    params[ParamIndex::tdecay] = static_cast<float> (valueAt (point, Fit::tdecay));
    params[ParamIndex::click] = static_cast<float> (valueAt (point, Fit::click));
    params[ParamIndex::tone] = static_cast<float> (valueAt (point, Fit::tone));
    params[ParamIndex::subosc] = static_cast<float> (valueAt (point, Fit::subosc));
    for (size_t band = 0; band < numEqBands; ++band)
    {
        const auto& eq = eqBands[band];
        const float q = point.peakQ[band];
        params[eq.gain] = static_cast<float> (valueAt (point, eq.gainDimension));
        params[eq.freq] = static_cast<float> (
            fromUnit (q > 0.0f ? peakRange : eq.freqDimension, point.unit[static_cast<size_t> (eq.freqDimension)]));
        if (q > 0.0f)
        {
            params[eq.type] = choiceValue (BandType::peak);
            params[eq.q] = q;
        }
    }
    if (point.top > 0)
    {
        params[ParamIndex::topidx] = static_cast<float> (point.top);
        params[ParamIndex::toplevel] = point.topLevel;
    }
    if (point.distortion != FitPoint::noDistortion)
    {
        params[ParamIndex::drive] = static_cast<float> (std::max (valueAt (point, Fit::drive), driveOn));
        params[ParamIndex::distmode] = static_cast<float> (point.distortion);
    }
    return params;
}

std::vector<EnvelopePoint> ampEnvelopeFor (const FitPoint& point)
{
    if (! point.knee)
        return {};
    // The envelope's time axis: log milliseconds over the kick's nominal length.
    const auto params = paramsFor (point);
    const double length = std::max (
        static_cast<double> (params[ParamIndex::tsweep]) + params[ParamIndex::tend] + params[ParamIndex::tdecay], 2.0);
    const double kneeMs = valueAt (point, Fit::kneeTime);
    const double kneeDb = valueAt (point, Fit::kneeGain);
    const double kneeX = std::clamp (std::log (kneeMs) / std::log (length), 0.0, 1.0);

    // Points spread evenly on the log-time axis, between which the engine draws straight
    // lines: close enough to the even fall in dB over time, which is what a kick's level does.
    std::vector<EnvelopePoint> points;
    for (int i = 0; i <= kneeSegments; ++i)
    {
        const double x = kneeX * i / kneeSegments;
        const double fallen = i == 0 ? 0.0 : std::min (std::pow (length, x) / kneeMs, 1.0);
        points.push_back ({ static_cast<float> (x), static_cast<float> (std::pow (10.0, kneeDb * fallen / 20.0)) });
    }
    if (kneeX < 1.0)
        points.push_back ({ 1.0f, points.back().y });
    return points;
}

double sweepBendRate (const FitPoint& point) noexcept
{
    const double unit = point.unit[Fit::sweepBend];
    if (! point.bent || unit <= bendDeadZone)
        return 0.0;
    const double share = (unit - bendDeadZone) / (1.0 - bendDeadZone);
    return highestBendRate * share * share;
}

std::vector<EnvelopePoint> pitchEnvelopeFor (const FitPoint& point)
{
    const double rate = sweepBendRate (point);
    if (rate <= 0.0)
        return {};
    const auto params = paramsFor (point);
    const double fstart = params[ParamIndex::fstart], fend = params[ParamIndex::fend];
    const double vsweep = params[ParamIndex::vsweep];
    const auto normAt = [&] (double u)
    {
        return static_cast<double> (
            pitchToNorm (static_cast<float> (fend + (fstart - fend) * sweepLeft (vsweep, rate, u))));
    };

    // The length along the sweep as drawn, in fine steps, then a point at each even share of it.
    constexpr int fine = 1024;
    std::array<double, fine + 1> along {};
    double previous = normAt (0.0);
    for (int i = 1; i <= fine; ++i)
    {
        const double norm = normAt (static_cast<double> (i) / fine);
        along[static_cast<size_t> (i)] = along[static_cast<size_t> (i - 1)] + std::hypot (1.0 / fine, norm - previous);
        previous = norm;
    }
    std::vector<EnvelopePoint> points;
    int i = 0;
    for (int k = 1; k <= sweepPoints; ++k)
    {
        const double wanted = along[fine] * k / (sweepPoints + 1);
        while (along[static_cast<size_t> (i + 1)] < wanted)
            ++i;
        const auto u = static_cast<float> (i) / fine;
        // Each point a step on from the last: the engine takes them in order of time.
        if (u > (points.empty() ? 0.0f : points.back().x))
            points.push_back ({ u, static_cast<float> (normAt (u)) });
    }
    return points;
}

FitPoint pointFor (const KickParams& params, const FitPoint* bendFrom) noexcept
{
    // The whole cycles go in at the middle of their unit, where rounding down stays put
    // however the unit scale rounds.
    const double cycles = std::max (sweepCyclesOf (params, bendFrom != nullptr ? sweepBendRate (*bendFrom) : 0.0), 0.0);
    const double whole = std::floor (cycles);
    std::array<double, numFitDimensions> values {};
    values[Fit::sweepCycles] = whole + 0.5;
    values[Fit::sweepPhase] = cycles - whole;
    values[Fit::fend] = params[ParamIndex::fend];
    values[Fit::tsweep] = params[ParamIndex::tsweep];
    values[Fit::vsweep] = params[ParamIndex::vsweep];
    values[Fit::bodyEnd] = params[ParamIndex::tsweep] + params[ParamIndex::tend];
    values[Fit::tdecay] = params[ParamIndex::tdecay];
    values[Fit::click] = params[ParamIndex::click];
    values[Fit::tone] = params[ParamIndex::tone];
    values[Fit::subosc] = params[ParamIndex::subosc];
    values[Fit::drive] = params[ParamIndex::drive];
    values[Fit::kneeTime] = 20.0;
    values[Fit::kneeGain] = 0.0;
    FitPoint point;
    for (int i = 0; i < numFitDimensions; ++i)
        point.unit[static_cast<size_t> (i)] = toUnit (i, values[static_cast<size_t> (i)]);
    // A cut, which the search does not try, reads as a shelf.
    for (size_t band = 0; band < numEqBands; ++band)
    {
        const auto& eq = eqBands[band];
        const auto freq = static_cast<size_t> (eq.freqDimension);
        point.unit[static_cast<size_t> (eq.gainDimension)] = toUnit (eq.gainDimension, params[eq.gain]);
        point.unit[freq] = toUnit (eq.freqDimension, params[eq.freq]);
        if (params.choice (eq.type) == static_cast<int> (BandType::peak))
            setPeak (point, static_cast<int> (band), params[eq.freq], params[eq.gain], params[eq.q]);
    }
    point.distortion =
        params[ParamIndex::drive] >= driveOn ? params.choice (ParamIndex::distmode) : FitPoint::noDistortion;
    point.top = params.choice (ParamIndex::topidx);
    point.topLevel = params[ParamIndex::toplevel];
    if (bendFrom != nullptr)
    {
        point.unit[Fit::sweepBend] = bendFrom->unit[Fit::sweepBend];
        point.bent = bendFrom->bent;
    }
    return point;
}
} // namespace kickmatch
