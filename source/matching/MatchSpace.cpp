#include "MatchSpace.h"

#include <algorithm>
#include <cmath>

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

// The share of (fstart - fend) x tsweep that the curve sweeps: the integral of (1 - u)^(1/v).
double curveArea (double vsweep) noexcept
{
    return vsweep / (1.0 + vsweep);
}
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

double sweepCyclesOf (const KickParams& params) noexcept
{
    const double vsweep = std::clamp (static_cast<double> (params[ParamIndex::vsweep]), 0.05, 1.0);
    return (static_cast<double> (params[ParamIndex::fstart]) - params[ParamIndex::fend]) * params[ParamIndex::tsweep] *
           0.001 * curveArea (vsweep);
}

KickParams paramsFor (const FitPoint& point) noexcept
{
    KickParams params;
    params[ParamIndex::fend] = static_cast<float> (valueAt (point, Fit::fend));
    params[ParamIndex::tsweep] = static_cast<float> (valueAt (point, Fit::tsweep));
    params[ParamIndex::vsweep] = static_cast<float> (valueAt (point, Fit::vsweep));
    const double cycles =
        std::max (std::floor (valueAt (point, Fit::sweepCycles)) + valueAt (point, Fit::sweepPhase), 0.0);
    const double fstart = params[ParamIndex::fend] +
                          cycles / (params[ParamIndex::tsweep] * 0.001 * curveArea (params[ParamIndex::vsweep]));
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

FitPoint pointFor (const KickParams& params) noexcept
{
    // The whole cycles go in at the middle of their unit, where rounding down stays put
    // however the unit scale rounds.
    const double cycles = std::max (sweepCyclesOf (params), 0.0);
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
    return point;
}
} // namespace kickmatch
