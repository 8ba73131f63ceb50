/*
 * Draws the two equaliser bands as one magnitude curve over a log-frequency, decibel grid, and
 * turns mouse gestures into parameter writes. Each paint reads the band parameters, designs both
 * bands at displayRate and adds their dB magnitudes column by column. The handles are placed from
 * the same parameter values, so what is drawn and what is hit agree. Drags and wheel turns only
 * write parameters; tick repaints once the sound watch reports the change. dragBand and hoverBand
 * are the only state kept between mouse events.
 */
#include "EqGraph.h"

#include "Fonts.h"
#include "NumberText.h"
#include "Palette.h"
#include "ParameterAccess.h"

#include <cmath>
#include <complex>

namespace
{
// Inset on every side, which is why the plot sizes subtract 16.
constexpr float margin = 8.0f;
// The plot spans plus and minus this many dB around 0 dB.
constexpr float rangeDb = 18.0f;
// 20 Hz to 20 kHz is a ratio of 1000, hence the log of 1000 in the frequency maps.
constexpr float lowestHz = 20.0f;
constexpr float highestHz = 20000.0f;

// Text that does not fit its area is shortened with ellipses.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, juce::Justification justification)
{
    g.drawText (s, area, justification, true);
}
} // namespace

// Index 0 is the low band and index 1 the high band; designBand receives that index.
const std::array<EqGraph::Band, 2> EqGraph::eqBands { {
    { ParamIndex::eqltype, ParamIndex::eqlfreq, ParamIndex::eqlgain, ParamIndex::eqlq, "L" },
    { ParamIndex::eqrtype, ParamIndex::eqrfreq, ParamIndex::eqrgain, ParamIndex::eqrq, "H" },
} };

EqGraph::EqGraph (juce::AudioProcessorValueTreeState& tree) : parameters (tree) {}

EqGraph::~EqGraph() = default;

// Never negative, so a component smaller than its margins gives an empty plot.
float EqGraph::plotWidth() const noexcept
{
    return static_cast<float> (std::max (getWidth() - 16, 0));
}

float EqGraph::plotHeight() const noexcept
{
    return static_cast<float> (std::max (getHeight() - 16, 0));
}

// Worked example: 20 Hz gives margin, about 632 Hz gives log(31.6) / log(1000) = 0.5, the middle,
// and 20 kHz gives margin + plotWidth.
float EqGraph::freqToX (float hz) const noexcept
{
    return std::log (juce::jlimit (lowestHz, highestHz, hz) / lowestHz) / std::log (1000.0f) * plotWidth() + margin;
}

// Clamped to the plot, so dragging past either edge pins 20 Hz or 20 kHz; an empty plot gives 20
// Hz.
float EqGraph::xToFreq (float x) const noexcept
{
    const float pw = plotWidth();
    const float fraction = pw > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - margin) / pw) : 0.0f;
    return lowestHz * std::pow (1000.0f, fraction);
}

// +18 dB maps to the top margin, 0 dB to the middle and -18 dB to the bottom; values outside the
// range land outside the plot.
float EqGraph::dbToY (float db) const noexcept
{
    return (1.0f - (db + rangeDb) / (2.0f * rangeDb)) * plotHeight() + margin;
}

// The inverse of dbToY, but clamped, so it only returns values from -18 to +18 dB.
float EqGraph::yToDb (float y) const noexcept
{
    const float ph = plotHeight();
    const float fraction = ph > 0.0f ? juce::jlimit (0.0f, 1.0f, (y - margin) / ph) : 0.0f;
    return (1.0f - fraction) * 2.0f * rangeDb - rangeDb;
}

// Evaluates the biquad's response at angle w, with the denominator's leading coefficient taken as
// 1, and frequencies clamped to 10 Hz up to Nyquist. The floor on the denominator avoids a
// division by zero, and the floor on the power gives the -90 dB minimum.
float EqGraph::bandMagnitudeDb (const BandCoefficients& c, double f, double sampleRate)
{
    const double w = juce::MathConstants<double>::twoPi * juce::jlimit (10.0, sampleRate / 2.0, f) / sampleRate;
    const std::complex<double> numerator (c.b0 + c.b1 * std::cos (w) + c.b2 * std::cos (2.0 * w),
                                          -(c.b1 * std::sin (w) + c.b2 * std::sin (2.0 * w)));
    const std::complex<double> denominator (1.0 + c.a1 * std::cos (w) + c.a2 * std::cos (2.0 * w),
                                            -(c.a1 * std::sin (w) + c.a2 * std::sin (2.0 * w)));
    const double power = std::norm (numerator) / std::max (std::norm (denominator), 1.0e-12);
    return static_cast<float> (10.0 * std::log10 (std::max (power, 1.0e-9)));
}

float EqGraph::value (int parameterIndex) const
{
    return rawParameterValue (parameters, parameterIndex);
}

int EqGraph::bandType (int band) const
{
    // The type parameter is read as a float and truncated to a type number.
    return static_cast<int> (value (eqBands[static_cast<size_t> (band)].type));
}

BandCoefficients EqGraph::coefficients (int band) const
{
    const auto& b = eqBands[static_cast<size_t> (band)];
    return designBand (band, bandType (band), value (b.frequency), value (b.gain), value (b.q), displayRate);
}

void EqGraph::setValue (int parameterIndex, float plainValue)
{
    setParameterPlain (parameters, parameterId (parameterIndex), plainValue);
}

juce::Point<float> EqGraph::handlePosition (int band) const
{
    const auto& b = eqBands[static_cast<size_t> (band)];
    const float hz = value (b.frequency);
    const float x = freqToX (hz);

    // The cut design gets a gain of 0, and its magnitude at its own frequency is clamped so the
    // handle stays on the plot.
    if (bandType (band) == cutType)
    {
        const auto c = designBand (band, cutType, hz, 0.0f, value (b.q), displayRate);
        return { x, dbToY (juce::jlimit (-rangeDb, rangeDb, bandMagnitudeDb (c, hz, displayRate))) };
    }
    return { x, dbToY (value (b.gain)) };
}

// Bands are tried in order, so where the handles overlap the low band wins.
int EqGraph::hitTestBand (juce::Point<float> position) const
{
    for (int band = 0; band < static_cast<int> (eqBands.size()); ++band)
        if (position.getDistanceFrom (handlePosition (band)) < 14.0f)
            return band;
    return -1;
}

void EqGraph::cycleType (int band)
{
    // Wraps past the last type back to 0.
    setValue (eqBands[static_cast<size_t> (band)].type, static_cast<float> ((bandType (band) + 1) % numBandTypes));
}

void EqGraph::resetBands()
{
    const auto toDefault = [this] (int parameterIndex)
    { setValue (parameterIndex, parameterInfo (parameterIndex).defaultValue); };
    for (const auto& b : eqBands)
    {
        toDefault (b.type);
        toDefault (b.gain);
        toDefault (b.q);
    }
    for (const auto& b : eqBands)
        toDefault (b.frequency);
}

void EqGraph::tick()
{
    // Between changes the graph costs one read per tick and no drawing.
    if (soundWatch.changed())
        repaint();
}

void EqGraph::mouseMove (const juce::MouseEvent& e)
{
    const int hit = hitTestBand (e.position);
    // Repaints only when the band under the pointer changes, not on every move.
    if (hit == hoverBand)
        return;

    hoverBand = hit;
    setMouseCursor (hit < 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void EqGraph::mouseDown (const juce::MouseEvent& e)
{
    dragBand = hitTestBand (e.position);
    // A right press steps the type at once, and clearing dragBand keeps the following drag from
    // moving the band.
    if (dragBand >= 0 && e.mods.isRightButtonDown())
    {
        cycleType (dragBand);
        dragBand = -1;
    }
    repaint();
}

void EqGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand < 0)
        return;

    const auto& b = eqBands[static_cast<size_t> (dragBand)];
    setValue (b.frequency, xToFreq (e.position.x));
    // A cut band's y position is ignored, because its handle follows its response rather than a
    // gain.
    if (bandType (dragBand) != cutType)
        setValue (b.gain, yToDb (e.position.y));
}

void EqGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int hit = hitTestBand (e.position);
    if (hit < 0)
        resetBands();
    else if (! e.mods.isRightButtonDown()) // each right press has stepped the type already
        cycleType (hit);
}

void EqGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The hovered band wins, so the wheel keeps its band even once the handle has moved from under
    // the pointer.
    int band = hoverBand;
    if (band < 0)
        band = hitTestBand (e.position);
    if (band < 0)
        return;

    const int q = eqBands[static_cast<size_t> (band)].q;
    // Q is scaled by 2^(2 * deltaY), within 0.2 to 10: for example, a deltaY of 0.25 takes Q from
    // 1 to about 1.41.
    setValue (q, juce::jlimit (0.2f, 10.0f, std::pow (2.0f, 2.0f * wheel.deltaY) * value (q)));
}

void EqGraph::paint (juce::Graphics& g)
{
    const float pw = plotWidth();
    const float ph = plotHeight();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (palette::well);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 4.0f, 1.0f);

    // Later layers draw over earlier ones, so the handles and the info line sit above the curve.
    paintGrid (g, pw, ph);
    paintResponse (g, pw, ph);
    paintHandles (g);
    paintInfoLine (g, pw);
}

void EqGraph::paintGrid (juce::Graphics& g, float pw, float ph) const
{
    g.setColour (palette::dimGrey.withAlpha (static_cast<juce::uint8> (128)));
    // Lines are snapped to whole pixels and skipped when the plot has no height.
    if (ph > 0.0f)
        for (const float hz : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
            g.fillRect (
                juce::Rectangle<float> (static_cast<float> (static_cast<int> (freqToX (hz))), margin, 1.0f, ph));
    if (pw > 0.0f)
        for (const float db : { -12.0f, -6.0f, 6.0f, 12.0f })
            g.fillRect (juce::Rectangle<float> (margin, static_cast<float> (static_cast<int> (dbToY (db))), pw, 1.0f));

    // The 0 dB line at the middle is drawn brighter than the other grid lines.
    g.setColour (palette::dimGrey);
    if (pw > 0.0f)
        g.fillRect (
            juce::Rectangle<float> (margin, static_cast<float> (static_cast<int> (ph * 0.5f + margin)), pw, 1.0f));
}

void EqGraph::paintResponse (juce::Graphics& g, float pw, float ph) const
{
    // One response sample per pixel column, plus one for the right edge.
    const auto columns = static_cast<int> (pw);
    if (columns < 1)
        return;

    const auto low = coefficients (0);
    const auto high = coefficients (1);
    const float zeroY = ph * 0.5f + margin;

    juce::Path curve, area;
    curve.preallocateSpace (3 * (columns + 1));
    area.preallocateSpace (3 * (columns + 3));
    // The filled area starts and ends on the 0 dB line, so it shades between the curve and 0 dB.
    area.startNewSubPath (margin, zeroY);
    for (int k = 0; k <= columns; ++k)
    {
        // Worked example: with pw = 300 and k = 150 the fraction is 0.5, so f = 20 * 1000^0.5,
        // about 632 Hz.
        const float f = lowestHz * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, static_cast<float> (k) / pw));
        const float db = bandMagnitudeDb (low, f, displayRate) + bandMagnitudeDb (high, f, displayRate);
        // Responses beyond plus or minus 18 dB are clamped to the plot's edges.
        const juce::Point<float> at (static_cast<float> (k) + margin, juce::jlimit (margin, ph + margin, dbToY (db)));
        if (k == 0)
            curve.startNewSubPath (at);
        else
            curve.lineTo (at);
        area.lineTo (at);
    }
    area.lineTo (pw + margin, zeroY);
    area.closeSubPath();

    g.setColour (palette::accent.withAlpha (static_cast<juce::uint8> (31)));
    g.fillPath (area);
    g.setColour (palette::accent);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void EqGraph::paintHandles (juce::Graphics& g) const
{
    for (int band = 0; band < static_cast<int> (eqBands.size()); ++band)
    {
        const auto at = handlePosition (band);
        // A halo marks the band being dragged or hovered.
        if (band == dragBand || band == hoverBand)
        {
            g.setColour (palette::accent.withAlpha (static_cast<juce::uint8> (64)));
            g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (at));
        }

        const auto dot = juce::Rectangle<float> (11.0f, 11.0f).withCentre (at);
        g.setColour (palette::accent);
        g.fillEllipse (dot);
        g.setColour (palette::ink);
        g.setFont (monoFont (9.0f, juce::Font::bold));
        text (g, eqBands[static_cast<size_t> (band)].label, dot, juce::Justification::centred);
    }
}

void EqGraph::paintInfoLine (juce::Graphics& g, float pw) const
{
    g.setFont (monoFont (10.0f, juce::Font::bold));
    const juce::Rectangle<float> area (12.0f, 10.0f, static_cast<float> (std::max (static_cast<int> (pw) - 8, 0)),
                                       12.0f);

    // A dragged band takes precedence over a hovered one; with neither, only the caption is shown.
    const int band = dragBand >= 0 ? dragBand : hoverBand;
    if (band < 0)
    {
        g.setColour (palette::accent.withAlpha (static_cast<juce::uint8> (128)));
        text (g, "EQ", area, juce::Justification::topLeft);
        return;
    }

    const auto& b = eqBands[static_cast<size_t> (band)];
    const int type = bandType (band);
    // The type is clamped into the choice range before its name is looked up, and the gain is left
    // out for a cut band.
    auto line = juce::String (parameterInfo (b.type).choiceName (juce::jlimit (0, numBandTypes - 1, type))) + "  " +
                numberText (value (b.frequency), 0) + " Hz";
    if (type != cutType)
        line << "  " << numberText (value (b.gain), 1) << " dB";
    line << "  Q " << numberText (value (b.q), 2);

    g.setColour (palette::accent.withAlpha (static_cast<juce::uint8> (230)));
    text (g, line, area, juce::Justification::topLeft);
}
