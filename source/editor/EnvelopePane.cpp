#include "EnvelopePane.h"

#include "Fonts.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "WaveformPreview.h"
#include "plugin/SoundLayers.h"

#include <algorithm>
#include <cmath>

namespace
{
// The plot's top-left corner; the same margins stay free on the right and at the bottom
// for the dB and time labels.
constexpr float left = 34.0f;
constexpr float top = 18.0f;

// Gains the mouse can set span 18 dB below full gain.
constexpr float rangeDb = 18.0f;

// The grid and the waveform run on a logarithmic time axis from 1 ms to 1000 ms.
float logTimeFraction (float ms)
{
    return juce::jlimit (0.0f, 1.0f, std::log (ms) / std::log (1000.0f));
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, juce::Justification justification)
{
    g.drawText (s, area.toFloat(), justification, true);
}
} // namespace

EnvelopePane::EnvelopePane (const juce::AudioProcessorValueTreeState& tree, SoundLayers& soundLayers)
    : parameters (tree),
      layers (soundLayers)
{
    refresh();
}

float EnvelopePane::plotWidth() const noexcept
{
    return static_cast<float> (std::max (getWidth() - 68, 0));
}

float EnvelopePane::plotHeight() const noexcept
{
    return static_cast<float> (std::max (getHeight() - 36, 0));
}

float EnvelopePane::xOf (float position) const noexcept
{
    return left + plotWidth() * juce::jlimit (0.0f, 1.0f, position);
}

float EnvelopePane::positionOf (float x) const noexcept
{
    // A plot without width has only one position.
    const float pw = plotWidth();
    return pw > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - left) / pw) : 0.0f;
}

float EnvelopePane::yOf (float gain) const noexcept
{
    const float ph = plotHeight();
    const float db = 20.0f * std::log10 (std::max (gain, 0.001f));
    return ph + top - ph * juce::jlimit (0.0f, 1.0f, (db + rangeDb) / rangeDb);
}

float EnvelopePane::gainOf (float y) const noexcept
{
    const float ph = plotHeight();
    const float fraction = ph > 0.0f ? juce::jlimit (0.0f, 1.0f, (ph + top - y) / ph) : 0.0f;
    return std::pow (10.0f, (fraction * rangeDb - rangeDb) / 20.0f);
}

int EnvelopePane::hitTestPoint (juce::Point<float> position) const
{
    for (int i = 0; i < points.size(); ++i)
        if (position.getDistanceFrom ({ xOf (points[i].x), yOf (points[i].y) }) < 10.0f)
            return i;
    return -1;
}

void EnvelopePane::sortPoints()
{
    // Stable, so a point added at the same position as another lands after it.
    std::stable_sort (points.begin(), points.end(), [] (EnvelopePoint a, EnvelopePoint b) { return a.x < b.x; });
}

void EnvelopePane::normalisePoints()
{
    if (points.size() < 2)
    {
        points.clearQuick();
        points.add ({ 0.0f, 1.0f });
        points.add ({ 1.0f, 1.0f });
    }
    sortPoints();
    points.getReference (0).x = 0.0f;
    points.getReference (points.size() - 1).x = 1.0f;
}

void EnvelopePane::sendPoints()
{
    layers.setAmpEnvelope (points);
    pointsInLayers = points;
    seenRevision = layers.getSoundRevision();
}

void EnvelopePane::commitPoints()
{
    normalisePoints();
    sendPoints();
    repaint();
}

void EnvelopePane::tick()
{
    if (! isVisible() || isMouseButtonDown())
        return;
    const auto revision = layers.getSoundRevision();
    if (revision == seenRevision)
        return;
    // Samples count as sound changes too; only a new envelope reloads the page.
    seenRevision = revision;
    if (layers.getAmpEnvelope() != pointsInLayers)
        refresh();
}

void EnvelopePane::refresh()
{
    // The count first: a change that lands while the points are read shows at the next poll.
    seenRevision = layers.getSoundRevision();
    pointsInLayers = layers.getAmpEnvelope();
    points = pointsInLayers;
    dragPoint = -1;
    // Only the working copy: an empty list stays empty in the layers until an edit.
    normalisePoints();

    const auto block = previewParamsFrom (readSoundParameters (parameters));
    // Without pitch points: the pane shows the parametric sweep.
    previewSpanMs = renderSynthPreview (block, previewMin, previewMax, previewColumns, nullptr, 0);
    repaint();
}

void EnvelopePane::mouseDown (const juce::MouseEvent& e)
{
    const int hit = hitTestPoint (e.position);
    if (hit < 0)
    {
        // The second press of a quick double right-click lands where the first one has
        // just removed a point: it completes that removal and adds nothing.
        if (e.mods.isRightButtonDown() && e.getNumberOfClicks() > 1)
        {
            dragPoint = -1;
            return;
        }

        // The engine plays only the first points of a list; a point beyond them would be
        // drawn but never heard.
        if (points.size() >= maxEnvelopePoints)
        {
            dragPoint = -1;
            return;
        }

        const EnvelopePoint added { positionOf (e.position.x), gainOf (e.position.y) };
        points.add (added);
        sortPoints();
        dragPoint = -1;
        for (int i = 0; i < points.size(); ++i)
            if (std::abs (points[i].x - added.x) < 0.000001f && std::abs (points[i].y - added.y) < 0.000001f)
                dragPoint = i;
        commitPoints();
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        if (hit > 0 && hit < points.size() - 1)
        {
            points.remove (hit);
            commitPoints();
        }
        dragPoint = -1;
        return;
    }

    dragPoint = hit;
}

void EnvelopePane::mouseDrag (const juce::MouseEvent& e)
{
    if (dragPoint < 0 || dragPoint >= points.size())
        return;

    auto& held = points.getReference (dragPoint);
    held.y = gainOf (e.position.y);

    // The ends stay pinned in time; interior points stop short of their neighbours, which
    // keeps the list in order without sorting during the drag.
    if (dragPoint > 0 && dragPoint < points.size() - 1)
    {
        const float p = positionOf (e.position.x);
        const float lower = points[dragPoint - 1].x + minimumSpacing;
        const float upper = points[dragPoint + 1].x - minimumSpacing;
        held.x = lower > p ? lower : (upper < p ? upper : p);
    }

    sendPoints();
    repaint();
}

void EnvelopePane::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Each right press has removed its point already.
    if (e.mods.isRightButtonDown())
        return;

    const int hit = hitTestPoint (e.position);
    if (hit > 0 && hit < points.size() - 1)
    {
        points.remove (hit);
        commitPoints();
    }
}

void EnvelopePane::paint (juce::Graphics& g)
{
    const float pw = plotWidth();
    const float ph = plotHeight();

    g.fillAll (palette::screenLight);
    g.setColour (palette::ink);
    g.drawRect (getLocalBounds(), 1);

    paintGrid (g, pw, ph);
    paintWaveform (g, pw, ph);
    paintEnvelope (g);

    g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (153)));
    g.setFont (monoFont (9.0f, juce::Font::plain));
    text (g, "click: add  drag: move  dbl/right-click: remove",
          { static_cast<int> (left), 3, static_cast<int> (pw), 12 }, juce::Justification::topLeft);
}

void EnvelopePane::paintGrid (juce::Graphics& g, float pw, float ph) const
{
    g.setFont (monoFont (9.0f, juce::Font::plain));

    for (const int db : { -3, -6, -12 })
    {
        const auto y = static_cast<int> (yOf (std::pow (10.0f, static_cast<float> (db) / 20.0f)));
        g.setColour (palette::accentDim);
        if (pw > 0.0f)
            g.fillRect (juce::Rectangle<float> (left, static_cast<float> (y), pw, 1.0f));
        g.setColour (palette::ink);
        text (g, juce::String (db) + " dB", { static_cast<int> (left + pw) + 2, y - 6, 32, 12 },
              juce::Justification::centredLeft);
    }

    const auto bottomLabelY = static_cast<int> (ph + top) + 3;
    for (const auto& [ms, label] :
         { std::pair { 5.0f, "0.005" }, std::pair { 50.0f, "0.05" }, std::pair { 500.0f, "0.5" } })
    {
        const auto x = static_cast<int> (pw * logTimeFraction (ms) + left);
        g.setColour (palette::accentDim);
        if (ph > 0.0f)
            g.fillRect (juce::Rectangle<float> (static_cast<float> (x), top, 1.0f, ph));
        g.setColour (palette::ink);
        text (g, label, { x - 20, bottomLabelY, 40, 12 }, juce::Justification::centred);
    }

    // Where the sweep ends, read afresh at every paint.
    const auto sweepX =
        static_cast<int> (pw * logTimeFraction (rawParameterValue (parameters, ParamIndex::tsweep)) + left);
    g.setColour (palette::ink);
    if (ph > 0.0f)
        g.fillRect (juce::Rectangle<float> (static_cast<float> (sweepX), top, 1.0f, ph));
    g.setFont (monoFont (9.0f, juce::Font::bold));
    text (g, "tSweep", { sweepX + 3, 20, 54, 12 }, juce::Justification::centredLeft);
}

void EnvelopePane::paintWaveform (juce::Graphics& g, float pw, float ph) const
{
    const auto columns = static_cast<int> (std::min (previewMin.size(), previewMax.size()));
    const auto p = static_cast<int> (pw);
    if (columns < 1 || previewSpanMs <= 0.0f || p < 1)
        return;

    const float amplitude = ph * 0.44f;
    const float centre = ph * 0.5f + top;

    // The preview's columns are linear in time; each pixel column of the plot picks the
    // one at its own time on the logarithmic axis.
    const auto columnAt = [&] (int j)
    {
        const float ms = std::pow (1000.0f, static_cast<float> (j) / static_cast<float> (p));
        const auto c = static_cast<int> (ms / previewSpanMs * static_cast<float> (columns));
        return static_cast<size_t> (juce::jlimit (0, columns - 1, c));
    };

    juce::Path outline;
    outline.preallocateSpace (3 * 2 * (p + 1) + 8);
    outline.startNewSubPath (left, centre - amplitude * previewMax[columnAt (0)]);
    for (int j = 1; j <= p; ++j)
        outline.lineTo (static_cast<float> (j) + left, centre - amplitude * previewMax[columnAt (j)]);
    for (int j = p; j >= 0; --j)
        outline.lineTo (static_cast<float> (j) + left, centre - amplitude * previewMin[columnAt (j)]);
    outline.closeSubPath();

    g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (41)));
    g.fillPath (outline);
}

void EnvelopePane::paintEnvelope (juce::Graphics& g) const
{
    juce::Path line;
    for (int i = 0; i < points.size(); ++i)
    {
        const juce::Point<float> at (xOf (points[i].x), yOf (points[i].y));
        if (i == 0)
            line.startNewSubPath (at);
        else
            line.lineTo (at);
    }

    g.setColour (palette::ink);
    g.strokePath (line, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (const auto& point : points)
        g.fillRect (juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ xOf (point.x), yOf (point.y) }));
}
