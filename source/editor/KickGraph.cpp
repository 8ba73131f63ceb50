#include "KickGraph.h"

#include "Fonts.h"
#include "engine/NoteNames.h"
#include "NumberText.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ScreenControl.h"
#include "ScreenDrawing.h"
#include "engine/KickVoice.h"
#include "plugin/SoundLayers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

// The pitch list stays short, in order, and away from the sweep's ends, which are handles
// of their own.
constexpr int maxPitchPoints = 30;
constexpr float pitchPointMinX = 0.02f, pitchPointMaxX = 0.98f, pitchPointGap = 0.01f;

// The outline of min/max columns: right along the maxima, back along the minima.
juce::Path wavePath (const std::vector<float>& mins, const std::vector<float>& maxs, float xLeft, float spanWidth,
                     float yTop, float yBottom, float cy, float halfHeight)
{
    juce::Path path;
    const auto n = static_cast<int> (std::min (mins.size(), maxs.size()));
    if (n <= 1)
        return path;

    const auto point = [&] (int i, float v)
    {
        return juce::Point<float> (xLeft + static_cast<float> (i) / static_cast<float> (n - 1) * spanWidth,
                                   juce::jlimit (yTop, yBottom, cy - v * halfHeight));
    };

    path.preallocateSpace (3 * 2 * n + 8);
    path.startNewSubPath (point (0, maxs[0]));
    for (int i = 1; i < n; ++i)
        path.lineTo (point (i, maxs[static_cast<size_t> (i)]));
    for (int i = n - 1; i >= 0; --i)
        path.lineTo (point (i, mins[static_cast<size_t> (i)]));
    path.closeSubPath();
    return path;
}

// "A1 55Hz", "C#8 4.4kHz": the note without cents and a short frequency. What rounds to
// 1000 or more is written in kHz, so 1000 typed reads 1.0kHz, whatever the round trip left.
juce::String handleLabel (float hz)
{
    const auto frequency =
        roundedForDisplay (hz, 0) >= 1000.0 ? numberText (hz / 1000.0f, 1) + "k" : numberText (hz, 0);
    return midiNoteName (nearestMidiNote (hz)) + " " + frequency + "Hz";
}
} // namespace

KickGraph::KickGraph (juce::AudioProcessorValueTreeState& tree, SoundLayers& soundLayers, const ScreenPreview& shown)
    : parameters (tree),
      layers (soundLayers),
      preview (shown)
{
}

void KickGraph::setPlotArea (juce::Rectangle<int> areaInScreen)
{
    // Handles are taken up to 13 pixels from their centres, which lie just inside the plot.
    constexpr int handleReach = 13;
    plot = areaInScreen;
    setBounds (0, 0, plot.getRight() + handleReach, plot.getBottom() + handleReach);
}

// ---- Maps ---------------------------------------------------------------------------------

float KickGraph::timeToX (float ms) const noexcept
{
    const float c = preview.spanMs > 0.0f ? juce::jlimit (0.0f, 1.0f, ms / preview.spanMs) : 0.0f;
    return static_cast<float> (plot.getX() + 1) + c * static_cast<float> (plot.getWidth() - 2);
}

float KickGraph::xToTime (float x) const noexcept
{
    const float fraction = (x - static_cast<float> (plot.getX() + 1)) / static_cast<float> (plot.getWidth() - 2);
    return juce::jlimit (0.0f, std::max (preview.spanMs, 0.0f), fraction * preview.spanMs);
}

// The pitch axis is the engine's log pitch scale, 20 Hz at the bottom line.
float KickGraph::freqToY (float hz) const noexcept
{
    const auto bottom = static_cast<float> (plot.getBottom() - 3);
    const auto top = static_cast<float> (plot.getY() + 3);
    return bottom - pitchToNorm (hz) * (bottom - top);
}

float KickGraph::yToFreq (float y) const noexcept
{
    const auto bottom = static_cast<float> (plot.getBottom() - 3);
    const auto top = static_cast<float> (plot.getY() + 3);
    return normToPitch (juce::jlimit (0.0f, 1.0f, (bottom - y) / (bottom - top)));
}

// ---- Drawing ------------------------------------------------------------------------------

void KickGraph::paint (juce::Graphics& g)
{
    const int L = plot.getX(), T = plot.getY(), W = plot.getWidth(), H = plot.getHeight();

    g.setColour (palette::ink);
    g.drawRect (plot, 1);

    g.setColour (palette::accentDim);
    for (int x = L + 3; x < L + W - 3; x += 5)
        g.fillRect (x, T + H / 2, 2, 1);

    const auto xLeft = static_cast<float> (L + 1);
    const auto spanWidth = static_cast<float> (W - 2);
    const auto yTop = static_cast<float> (T + 1);
    const auto yBottom = static_cast<float> (T + H - 1);
    const auto cy = static_cast<float> (T + H / 2);
    const auto halfHeight = static_cast<float> (H - 6) * 0.5f;

    if (! preview.topMax.empty())
    {
        g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (71)));
        g.fillPath (wavePath (preview.topMin, preview.topMax, xLeft, spanWidth, yTop, yBottom, cy, halfHeight));
    }
    g.setColour (palette::ink);
    g.fillPath (wavePath (preview.kickMin, preview.kickMax, xLeft, spanWidth, yTop, yBottom, cy, halfHeight));

    const Rect labels (L + 6, T + 4, std::max (W - 12, 0), std::max (H - 8, 0));
    g.setFont (monoFont (10.0f, juce::Font::bold));
    screendrawing::text (g, numberText (preview.spanMs, 1) + " ms", labels, juce::Justification::topRight);

    if (const auto kick = layers.getKickSample())
    {
        // A kick sample has no sweep to edit: only its estimated root is shown.
        const float hz = kick->pitchHz;
        const auto root =
            hz > 0.0f ? "root " + formatNoteName (hz) + "  " + numberText (hz, 1) + " Hz" : juce::String ("root --");
        screendrawing::text (g, root, labels, juce::Justification::topLeft);
        return;
    }

    paintPitchCurve (g);
}

void KickGraph::paintPitchCurve (juce::Graphics& g)
{
    const int L = plot.getX(), T = plot.getY(), W = plot.getWidth(), H = plot.getHeight();
    const float fstart = rawParameterValue (parameters, ParamIndex::fstart);
    const float fend = rawParameterValue (parameters, ParamIndex::fend);
    const float tsweep = rawParameterValue (parameters, ParamIndex::tsweep);

    struct Handle
    {
        juce::Point<float> position;
        float hz;
    };

    const auto& list = layers.getPitchEnvelope();
    std::vector<Handle> handles;
    handles.reserve (static_cast<size_t> (list.size() + 2));
    handles.push_back ({ { timeToX (0.0f), freqToY (fstart) }, fstart });
    for (const auto& point : list)
    {
        const float hz = normToPitch (point.y);
        handles.push_back ({ { timeToX (tsweep * point.x), freqToY (hz) }, hz });
    }
    handles.push_back ({ { timeToX (tsweep), freqToY (fend) }, fend });

    juce::Path curve;
    curve.startNewSubPath (handles.front().position);
    for (size_t i = 1; i < handles.size(); ++i)
        curve.lineTo (handles[i].position);
    curve.lineTo (static_cast<float> (L + W - 1), freqToY (fend));
    g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (140)));
    g.strokePath (curve, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (const auto& handle : handles)
    {
        const auto c = handle.position;
        g.setColour (palette::ink);
        g.fillEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
        g.setColour (palette::screenLight);
        g.fillEllipse (c.x - 1.7f, c.y - 1.7f, 3.4f, 3.4f);
    }

    // Labels beside the start and the end, on the side facing the middle of the graph.
    g.setFont (monoFont (10.0f, juce::Font::bold));
    for (const auto* handle : { &handles.front(), &handles.back() })
    {
        const auto label = handleLabel (handle->hz);
        const int w = (label.length() + 1) * 6;
        const auto px = static_cast<int> (handle->position.x);
        const int left = static_cast<float> (L + W / 2) > handle->position.x ? px + 6 : px - w - 6;
        const int top = juce::jlimit (T + 1, T + H - 15, static_cast<int> (handle->position.y) - 6);
        const Rect area (left, top, w, 13);
        g.setColour (palette::ink);
        g.fillRect (area);
        g.setColour (palette::screenLight);
        screendrawing::text (g, label, area, juce::Justification::centred);
    }
}

// ---- Interaction --------------------------------------------------------------------------

int KickGraph::handleAt (int px, int py) const
{
    // A kick sample has no sweep, so there is nothing to take hold of.
    if (layers.hasKickSample())
        return -1;

    const juce::Point<float> p (static_cast<float> (px), static_cast<float> (py));
    const float ts = rawParameterValue (parameters, ParamIndex::tsweep);

    const auto list = layers.getPitchEnvelope();
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& point = list.getReference (i);
        const juce::Point<float> handle (timeToX (ts * point.x), freqToY (normToPitch (point.y)));
        if (p.getDistanceFrom (handle) < 12.0f)
            return 2 + i;
    }

    // Pitch points lie over the sweep's line, so they win over its ends.
    if (p.getDistanceFrom ({ timeToX (ts), freqToY (rawParameterValue (parameters, ParamIndex::fend)) }) < 13.0f)
        return 1;
    if (p.getDistanceFrom ({ timeToX (0.0f), freqToY (rawParameterValue (parameters, ParamIndex::fstart)) }) < 13.0f)
        return 0;
    return -1;
}

bool KickGraph::hitTest (int x, int y)
{
    // The parts of the screen under the rest of the component keep their clicks.
    return plot.contains (x, y) || handleAt (x, y) >= 0;
}

void KickGraph::mouseDown (const juce::MouseEvent& e)
{
    dragOutStarted = false;
    dragHandle = handleAt (e.x, e.y);
    if (dragHandle < 0 && plot.contains (e.x, e.y))
        pressedInGraph = true;
}

void KickGraph::mouseDrag (const juce::MouseEvent& e)
{
    const auto m = e.position;

    if (dragHandle == 0)
    {
        setParameterPlain (parameters, parameterId (ParamIndex::fstart), yToFreq (m.y));
    }
    else if (dragHandle == 1)
    {
        // The time is limited to the span shown, which grows with the sweep, so pushing at
        // the right edge keeps lengthening it.
        setParameterPlain (parameters, parameterId (ParamIndex::fend), yToFreq (m.y));
        setParameterPlain (parameters, parameterId (ParamIndex::tsweep), xToTime (m.x));
    }
    else if (dragHandle >= 2)
    {
        dragPitchPoint (dragHandle - 2, m);
    }
    else if (pressedInGraph && ! dragOutStarted)
    {
        const auto distance = static_cast<int> (std::nearbyint (e.mouseDownPosition.getDistanceFrom (m)));
        if (distance > 25)
        {
            pressedInGraph = false;
            dragOutStarted = true;
            startDragOut();
        }
    }
}

void KickGraph::dragPitchPoint (int index, juce::Point<float> position)
{
    auto list = layers.getPitchEnvelope();
    if (index >= list.size())
        return;

    // The neighbours bound the point, so the list keeps its order without sorting.
    const float lower = index == 0 ? pitchPointMinX : list[index - 1].x + pitchPointGap;
    const float upper = index == list.size() - 1 ? pitchPointMaxX : list[index + 1].x - pitchPointGap;
    const float p = xToTime (position.x) / std::max (rawParameterValue (parameters, ParamIndex::tsweep), 1.0f);

    auto& point = list.getReference (index);
    point.x = lower > p ? lower : (upper < p ? upper : p);
    point.y = pitchToNorm (yToFreq (position.y));
    layers.setPitchEnvelope (list);
}

void KickGraph::mouseUp (const juce::MouseEvent& e)
{
    // Releases that end a hold on a handle or on the plot are never clicks. One whose press
    // held nothing (an open popup took the press) is a click like anywhere on the screen.
    const bool held = dragHandle >= 0 || dragOutStarted || pressedInGraph;
    dragHandle = -1;
    dragOutStarted = false;
    pressedInGraph = false;

    if (auto* screen = getParentComponent(); screen != nullptr && ! held)
        clickPartUnder (*screen, e);
}

void KickGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (layers.hasKickSample() || ! plot.contains (e.x, e.y))
        return;

    const int h = handleAt (e.x, e.y);
    auto list = layers.getPitchEnvelope();

    if (h >= 2)
    {
        if (h - 2 < list.size())
        {
            list.remove (h - 2);
            layers.setPitchEnvelope (list);
        }
        return;
    }
    if (h >= 0)
        return; // the sweep's start and end always stay

    const auto m = e.position;
    const float t = xToTime (m.x) / std::max (rawParameterValue (parameters, ParamIndex::tsweep), 1.0f);
    if (t <= pitchPointMinX || t >= pitchPointMaxX || list.size() >= maxPitchPoints)
        return;

    list.add ({ t, pitchToNorm (yToFreq (m.y)) });
    std::stable_sort (list.begin(), list.end(),
                      [] (const EnvelopePoint& a, const EnvelopePoint& b) { return a.x < b.x; });
    layers.setPitchEnvelope (list);
}

void KickGraph::startDragOut()
{
    const auto file = writeKickFile != nullptr ? writeKickFile() : juce::File();
    if (file == juce::File())
        return;

    draggingOut = true;
    const bool started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        juce::StringArray (file.getFullPathName()), false, this,
        [safe = SafePointer<KickGraph> (this)]
        {
            if (safe != nullptr)
                safe->draggingOut = false;
        });

    // A drag the windowing system refused never completes, so nothing would end it.
    if (! started)
        draggingOut = false;
}
