#include "ScreenComponent.h"

#include "Fonts.h"
#include "NoteMenu.h"
#include "NoteNames.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ValueEntry.h"
#include "plugin/KickProcessor.h"
#include "engine/KickVoice.h"
#include "plugin/ParameterLayout.h"
#include "files/TopBank.h"

#include <algorithm>
#include <cmath>

namespace
{
using Rect = juce::Rectangle<int>;

// The values shown on the screen that a click edits, in the order clicks are tested.
struct ValueCell
{
    Rect area;
    int parameter;
    bool percent;
    Rect editArea;
};

const ValueCell valueCells[] {
    { { 10, 38, 186, 16 }, ParamIndex::drive, true, { 116, 36, 80, 20 } },
    { { 204, 38, 186, 16 }, ParamIndex::click, true, { 310, 36, 80, 20 } },
    { { 204, 58, 186, 16 }, ParamIndex::volume, false, { 310, 56, 80, 20 } },
    { { 10, 308, 186, 36 }, ParamIndex::fstart, false, { 10, 318, 110, 26 } },
    { { 204, 308, 186, 36 }, ParamIndex::fend, false, { 204, 318, 110, 26 } },
    { { 10, 348, 186, 30 }, ParamIndex::tsweep, false, { 10, 356, 110, 24 } },
    { { 204, 348, 186, 30 }, ParamIndex::tend, false, { 204, 356, 110, 24 } },
    { { 10, 382, 186, 30 }, ParamIndex::tdecay, false, { 10, 390, 110, 24 } },
    { { 204, 382, 186, 30 }, ParamIndex::vsweep, false, { 204, 390, 110, 24 } },
};

const Rect counterArea { 10, 410, 130, 20 };

constexpr int maxPitchPoints = 30;
constexpr float pitchPointMinX = 0.02f, pitchPointMaxX = 0.98f, pitchPointGap = 0.01f;

void text (juce::Graphics& g, const juce::String& s, Rect area, juce::Justification justification)
{
    g.drawText (s, area.toFloat(), justification, true);
}

juce::String integerText (float v)
{
    return juce::String (static_cast<int> (v));
}

juce::String decimalText (float v, int places)
{
    return juce::String (static_cast<double> (v), places);
}

// A label with its value on one line, underlined.
void paintReadout (juce::Graphics& g, const char* label, const juce::String& value, Rect area)
{
    g.setColour (palette::ink);
    g.setFont (monoFont (12.0f, juce::Font::plain));
    text (g, label, area, juce::Justification::centredLeft);
    g.setFont (monoFont (12.0f, juce::Font::bold));
    text (g, value, area, juce::Justification::centredRight);
    g.fillRect (area.getX(), area.getBottom() + 1, area.getWidth(), 1);
}

// A titled box: the title above an inner area that is checkered and outlined.
void paintBoxFrame (juce::Graphics& g, const char* title, Rect box, const juce::Font& titleFont, int innerOffset)
{
    g.setColour (palette::ink);
    g.setFont (titleFont);
    text (g, title, box.withHeight (innerOffset - 1), juce::Justification::topLeft);

    const Rect inner (box.getX(), box.getY() + innerOffset, box.getWidth(), std::max (box.getHeight() - innerOffset, 0));
    g.fillCheckerBoard (inner.toFloat(), 2.0f, 2.0f, palette::accentDim.withAlpha (static_cast<juce::uint8> (140)),
                        juce::Colours::transparentBlack);
    g.setColour (palette::ink);
    g.drawRect (inner, 1);
}

// The source boxes: a small title, the value a little in from the edges.
void paintSourceBox (juce::Graphics& g, const char* title, const juce::String& value, Rect box)
{
    paintBoxFrame (g, title, box, monoFont (9.0f, juce::Font::bold), 12);
    g.setFont (monoFont (13.0f, juce::Font::bold));
    text (g, " " + value,
          Rect (box.getX() + 2, box.getY() + 12, std::max (box.getWidth() - 4, 0), std::max (box.getHeight() - 12, 0)),
          juce::Justification::centredLeft);
}

// The category and distortion boxes: a larger title and value.
void paintInfoBox (juce::Graphics& g, const char* title, const juce::String& value, Rect box)
{
    paintBoxFrame (g, title, box, monoFont (10.0f, juce::Font::plain), 14);
    g.setFont (monoFont (18.0f, juce::Font::bold));
    text (g, " " + value, Rect (box.getX(), box.getY() + 14, box.getWidth(), std::max (box.getHeight() - 14, 0)),
          juce::Justification::centredLeft);
}

struct Cell
{
    const char* label;
    Rect area;
    juce::String value;
    const char* unit;
    juce::String note;
    bool dimmed;
};

void paintCell (juce::Graphics& g, const Cell& cell)
{
    const auto& a = cell.area;
    g.setColour (cell.dimmed ? palette::ink.withAlpha (static_cast<juce::uint8> (89)) : palette::ink);

    g.setFont (monoFont (10.0f, juce::Font::plain));
    text (g, cell.label, a.withHeight (13), juce::Justification::topLeft);

    g.setFont (monoFont (19.0f, juce::Font::bold));
    text (g, cell.value, Rect (a.getX(), a.getY() + 12, a.getWidth(), std::max (a.getHeight() - 12, 0)),
          juce::Justification::centredLeft);

    // The unit follows the value at the fixed pitch of its characters.
    const int p = static_cast<int> (std::nearbyint (cell.value.length() * 10.5));
    g.setFont (monoFont (10.0f, juce::Font::plain));
    text (g, cell.unit,
          Rect (a.getX() + p + 4, a.getY() + 14, std::max (a.getWidth() - p - 4, 0), std::max (a.getHeight() - 14, 0)),
          juce::Justification::centredLeft);

    if (cell.note.isNotEmpty())
    {
        g.setFont (monoFont (11.0f, juce::Font::bold));
        text (g, cell.note,
              Rect (a.getX() + 2, a.getY() + 12, std::max (a.getWidth() - 4, 0), std::max (a.getHeight() - 12, 0)),
              juce::Justification::centredRight);
    }

    g.fillRect (a.getX(), a.getBottom() + 2, a.getWidth(), 1);
}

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

// "A1 55Hz", "C#8 4.4kHz": the note without cents and a short frequency.
juce::String handleLabel (float hz)
{
    const auto frequency = hz >= 1000.0f ? decimalText (hz / 1000.0f, 1) + "k" : integerText (hz);
    return midiNoteName (nearestMidiNote (hz)) + " " + frequency + "Hz";
}
} // namespace

ScreenComponent::ScreenComponent (KickProcessor& p) : processor (p)
{
    kickMin.reserve (previewColumns);
    kickMax.reserve (previewColumns);
    topMin.reserve (previewColumns);
    topMax.reserve (previewColumns);

    setOpaque (true);
    resized();
    startTimer (33);
    rebuildPreview();
}

ScreenComponent::~ScreenComponent()
{
    // Open fields must not report their focus loss to a screen that is going away.
    for (auto* field : { cellEditor.get(), nameEditor.get() })
        if (field != nullptr)
            field->onFocusLost = nullptr;
}

void ScreenComponent::resized()
{
    // Fixed places, whatever the component's size.
    presetNameArea = { 10, 10, 168, 22 };
    saveArea = { 182, 10, 40, 22 };
    categoryFilterArea = { 226, 10, 116, 22 };
    prevArea = { 346, 10, 20, 22 };
    nextArea = { 368, 10, 22, 22 };
    kickBox = { 10, 82, 186, 38 };
    topBox = { 204, 82, 186, 38 };
    soloKickArea = { 178, 82, 16, 11 };
    soloTopArea = { 372, 82, 16, 11 };
    graphArea = { 10, 126, 380, 124 };
    categoryBox = { 10, 258, 186, 44 };
    distortionBox = { 204, 258, 186, 44 };
}

void ScreenComponent::timerCallback()
{
    // The preview costs up to 5 s of offline rendering, so it is only rebuilt on a change.
    if (soundWatch.changed (processor))
        rebuildPreview();
    repaint();
}

void ScreenComponent::rebuildPreview()
{
    const auto block = previewParamsFrom (readSoundParameters (processor));
    const auto& engine = processor.getEngine();
    const auto top = engine.getTopSample();
    const auto kick = engine.getKickSample();

    renderTopPreview (top.get(), block.toplevel, topMin, topMax, previewColumns);

    if (kick != nullptr)
    {
        previewSpanMs = renderKickSamplePreview (*kick, block, kickMin, kickMax, previewColumns);
    }
    else
    {
        const auto& pitch = processor.getPitchEnvelope();
        previewSpanMs = renderSynthPreview (block, kickMin, kickMax, previewColumns, pitch.getRawDataPointer(),
                                            pitch.size());
    }
}

float ScreenComponent::timeToX (float ms) const noexcept
{
    const float c = previewSpanMs > 0.0f ? juce::jlimit (0.0f, 1.0f, ms / previewSpanMs) : 0.0f;
    return static_cast<float> (graphArea.getX() + 1) + c * static_cast<float> (graphArea.getWidth() - 2);
}

float ScreenComponent::xToTime (float x) const noexcept
{
    const float fraction = (x - static_cast<float> (graphArea.getX() + 1)) / static_cast<float> (graphArea.getWidth() - 2);
    return juce::jlimit (0.0f, std::max (previewSpanMs, 0.0f), fraction * previewSpanMs);
}

// The graph's pitch axis is the engine's log pitch scale, 20 Hz at the bottom line.
float ScreenComponent::freqToY (float hz) const noexcept
{
    const auto bottom = static_cast<float> (graphArea.getBottom() - 3);
    const auto top = static_cast<float> (graphArea.getY() + 3);
    return bottom - pitchToNorm (hz) * (bottom - top);
}

float ScreenComponent::yToFreq (float y) const noexcept
{
    const auto bottom = static_cast<float> (graphArea.getBottom() - 3);
    const auto top = static_cast<float> (graphArea.getY() + 3);
    return normToPitch (juce::jlimit (0.0f, 1.0f, (bottom - y) / (bottom - top)));
}

void ScreenComponent::paint (juce::Graphics& g)
{
    const auto values = readSoundParameters (processor);
    const auto p = previewParamsFrom (values);
    const auto kick = processor.getEngine().getKickSample(); // held for the whole paint
    const bool sampleMode = kick != nullptr;

    g.fillAll (palette::screenLight);
    g.setColour (palette::ink);
    g.drawRect (getLocalBounds(), 1);

    paintPresetBar (g);
    paintReadouts (g, p);
    paintSourceBoxes (g, kick.get());
    paintSoloSwitches (g);
    paintGraph (g, p, kick.get());
    paintCategoryAndDistortion (g, p);
    paintValueCells (g, p, sampleMode);
    paintFooter (g);
}

void ScreenComponent::setCategoryFilter (int category)
{
    categoryFilter = category;
    repaint();
}

void ScreenComponent::paintPresetBar (juce::Graphics& g)
{
    // A factory preset whose name is kept is marked: saving it makes a new user preset.
    g.setColour (palette::ink);
    g.fillRect (presetNameArea);
    g.setColour (palette::screenLight);
    g.setFont (monoFont (14.0f, juce::Font::bold));
    text (g, " " + processor.getPresetDisplayName() + (processor.isPresetNameTaken() ? " *" : ""), presetNameArea,
          juce::Justification::centredLeft);

    g.setColour (palette::ink);
    g.fillRect (saveArea);
    g.setColour (palette::screenLight);
    g.setFont (monoFont (11.0f, juce::Font::bold));
    text (g, "save", saveArea, juce::Justification::centred);

    g.setColour (palette::ink);
    g.drawRect (categoryFilterArea, 1);
    g.setFont (monoFont (12.0f, juce::Font::plain));
    const auto filter = categoryFilter < 0 ? juce::String ("All") : PresetManager::getCategoryName (categoryFilter);
    text (g, filter, categoryFilterArea.reduced (4, 0), juce::Justification::centredLeft);

    for (const auto* area : { &prevArea, &nextArea })
    {
        g.drawRect (*area, 1);
        const auto c = area->toFloat().getCentre();
        const float direction = area == &prevArea ? -1.0f : 1.0f;
        juce::Path arrow;
        arrow.addTriangle (c.x - 2.4f * direction, c.y - 4.0f, c.x - 2.4f * direction, c.y + 4.0f,
                           c.x + 3.2f * direction, c.y);
        g.fillPath (arrow);
    }
}

void ScreenComponent::paintReadouts (juce::Graphics& g, const KickParams& p)
{
    paintReadout (g, "Drive", integerText (p.drive * 100.0f) + " %", valueCells[0].area);
    paintReadout (g, "Click", integerText (p.click * 100.0f) + " %", valueCells[1].area);
    paintReadout (g, "Length", decimalText (previewSpanMs, 1) + " ms", { 10, 58, 186, 16 });
    paintReadout (g, "Output", decimalText (p.volume, 1) + " dB", valueCells[2].area);
}

void ScreenComponent::paintSourceBoxes (juce::Graphics& g, const KickEngine::SampleData* kick)
{
    paintSourceBox (g, "KICK", kick != nullptr ? kick->name : juce::String ("Synth"), kickBox);
    paintSourceBox (g, "TOP", processor.getTopName(), topBox);
}

void ScreenComponent::paintSoloSwitches (juce::Graphics& g)
{
    auto& tree = processor.getParameterTree();
    const std::pair<Rect, const char*> switches[] { { soloKickArea, "solokick" }, { soloTopArea, "solotop" } };
    for (const auto& [area, id] : switches)
    {
        g.setColour (tree.getRawParameterValue (id)->load() > 0.5f ? palette::accent : palette::screenLight);
        g.fillRect (area);
        g.setColour (palette::ink);
        g.drawRect (area, 1);
        g.setFont (monoFont (9.0f, juce::Font::bold));
        text (g, "S", area, juce::Justification::centred);
    }
}

void ScreenComponent::paintGraph (juce::Graphics& g, const KickParams& p, const KickEngine::SampleData* kick)
{
    const int L = graphArea.getX(), T = graphArea.getY(), W = graphArea.getWidth(), H = graphArea.getHeight();

    g.setColour (palette::ink);
    g.drawRect (graphArea, 1);

    g.setColour (palette::accentDim);
    for (int x = L + 3; x < L + W - 3; x += 5)
        g.fillRect (x, T + H / 2, 2, 1);

    const auto xLeft = static_cast<float> (L + 1);
    const auto spanWidth = static_cast<float> (W - 2);
    const auto yTop = static_cast<float> (T + 1);
    const auto yBottom = static_cast<float> (T + H - 1);
    const auto cy = static_cast<float> (T + H / 2);
    const auto halfHeight = static_cast<float> (H - 6) * 0.5f;

    if (! topMax.empty())
    {
        g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (71)));
        g.fillPath (wavePath (topMin, topMax, xLeft, spanWidth, yTop, yBottom, cy, halfHeight));
    }
    g.setColour (palette::ink);
    g.fillPath (wavePath (kickMin, kickMax, xLeft, spanWidth, yTop, yBottom, cy, halfHeight));

    const Rect labels (L + 6, T + 4, std::max (W - 12, 0), std::max (H - 8, 0));
    g.setFont (monoFont (10.0f, juce::Font::bold));
    text (g, decimalText (previewSpanMs, 1) + " ms", labels, juce::Justification::topRight);

    if (kick != nullptr)
    {
        // A kick sample has no sweep to edit: only its estimated root is shown.
        const float hz = kick->pitchHz;
        const auto root = hz > 0.0f ? "root " + formatNoteName (hz) + "  " + decimalText (hz, 1) + " Hz"
                                    : juce::String ("root --");
        text (g, root, labels, juce::Justification::topLeft);
        return;
    }

    paintPitchCurve (g, p);
}

void ScreenComponent::paintPitchCurve (juce::Graphics& g, const KickParams& p)
{
    const int L = graphArea.getX(), T = graphArea.getY(), W = graphArea.getWidth(), H = graphArea.getHeight();

    struct Handle
    {
        juce::Point<float> position;
        float hz;
    };

    const auto& list = processor.getPitchEnvelope();
    std::vector<Handle> handles;
    handles.reserve (static_cast<size_t> (list.size() + 2));
    handles.push_back ({ { timeToX (0.0f), freqToY (p.fstart) }, p.fstart });
    for (const auto& point : list)
    {
        const float hz = normToPitch (point.y);
        handles.push_back ({ { timeToX (p.tsweep * point.x), freqToY (hz) }, hz });
    }
    handles.push_back ({ { timeToX (p.tsweep), freqToY (p.fend) }, p.fend });

    juce::Path curve;
    curve.startNewSubPath (handles.front().position);
    for (size_t i = 1; i < handles.size(); ++i)
        curve.lineTo (handles[i].position);
    curve.lineTo (static_cast<float> (L + W - 1), freqToY (p.fend));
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
        text (g, label, area, juce::Justification::centred);
    }
}

void ScreenComponent::paintCategoryAndDistortion (juce::Graphics& g, const KickParams& p)
{
    // The current preset's own category, whatever the arrows' filter.
    const auto& presets = processor.getPresetManager();
    paintInfoBox (g, "Category", PresetManager::getCategoryName (presets.getPreset (presets.getCurrentIndex()).category),
                  categoryBox);

    const auto& modes = getDistModeNames();
    const auto mode = p.distmode >= 0 && p.distmode < modes.size() ? modes[p.distmode] : juce::String();
    paintInfoBox (g, "Distortion", mode, distortionBox);
}

void ScreenComponent::paintValueCells (juce::Graphics& g, const KickParams& p, bool sampleMode)
{
    // The sweep's cells have no effect on a kick sample.
    const Cell cells[] {
        { "fStart", valueCells[3].area, integerText (p.fstart), "Hz", formatNoteName (p.fstart), sampleMode },
        { "fEnd", valueCells[4].area, decimalText (p.fend, 1), "Hz", formatNoteName (p.fend), sampleMode },
        { "Sweep", valueCells[5].area, integerText (p.tsweep), "ms", {}, sampleMode },
        { "Body", valueCells[6].area, integerText (p.tend), "ms", {}, false },
        { "Decay", valueCells[7].area, integerText (p.tdecay), "ms", {}, false },
        { "Curve", valueCells[8].area, decimalText (p.vsweep, 2), "", {}, false },
    };
    for (const auto& cell : cells)
        paintCell (g, cell);
}

void ScreenComponent::paintFooter (juce::Graphics& g)
{
    const auto& presets = processor.getPresetManager();
    g.setColour (palette::ink);
    g.setFont (monoFont (11.0f, juce::Font::plain));
    text (g, juce::String (presets.getCurrentIndex() + 1).paddedLeft ('0', 3) + " / " + juce::String (presets.getNumPresets()),
          { 10, 416, 200, 12 }, juce::Justification::centredLeft);

    g.setColour (palette::ink.withAlpha (static_cast<juce::uint8> (153)));
    text (g, "ostrada kicks", { 190, 416, 200, 12 }, juce::Justification::centredRight);
}

// ---- Interaction -------------------------------------------------------------------------

int ScreenComponent::hitTestGraph (int px, int py) const
{
    // A kick sample has no sweep, so there is nothing to take hold of.
    if (processor.hasKickSample())
        return -1;

    const juce::Point<float> p (static_cast<float> (px), static_cast<float> (py));
    const float ts = rawParameterValue (processor, ParamIndex::tsweep);

    const auto list = processor.getPitchEnvelope();
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& point = list.getReference (i);
        const juce::Point<float> handle (timeToX (ts * point.x), freqToY (normToPitch (point.y)));
        if (p.getDistanceFrom (handle) < 12.0f)
            return 2 + i;
    }

    // Pitch points lie over the sweep's line, so they win over its ends.
    if (p.getDistanceFrom ({ timeToX (ts), freqToY (rawParameterValue (processor, ParamIndex::fend)) }) < 13.0f)
        return 1;
    if (p.getDistanceFrom ({ timeToX (0.0f), freqToY (rawParameterValue (processor, ParamIndex::fstart)) }) < 13.0f)
        return 0;
    return -1;
}

void ScreenComponent::mouseDown (const juce::MouseEvent& e)
{
    dragOutStarted = false;
    dragHandle = hitTestGraph (e.x, e.y);
    if (dragHandle < 0 && graphArea.contains (e.x, e.y))
        pressedInGraph = true;
}

void ScreenComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto& tree = processor.getParameterTree();
    const auto m = e.position;

    if (dragHandle == 0)
    {
        setParameterPlain (tree, "fstart", yToFreq (m.y));
    }
    else if (dragHandle == 1)
    {
        // The time is limited to the span shown, which grows with the sweep, so pushing at
        // the right edge keeps lengthening it.
        setParameterPlain (tree, "fend", yToFreq (m.y));
        setParameterPlain (tree, "tsweep", xToTime (m.x));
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

void ScreenComponent::dragPitchPoint (int index, juce::Point<float> position)
{
    auto list = processor.getPitchEnvelope();
    if (index >= list.size())
        return;

    // The neighbours bound the point, so the list keeps its order without sorting.
    const float lower = index == 0 ? pitchPointMinX : list[index - 1].x + pitchPointGap;
    const float upper = index == list.size() - 1 ? pitchPointMaxX : list[index + 1].x - pitchPointGap;
    const float p = xToTime (position.x) / std::max (rawParameterValue (processor, ParamIndex::tsweep), 1.0f);

    auto& point = list.getReference (index);
    point.x = lower > p ? lower : (upper < p ? upper : p);
    point.y = pitchToNorm (yToFreq (position.y));
    processor.setPitchEnvelope (list);
}

void ScreenComponent::mouseUp (const juce::MouseEvent& e)
{
    // Releases that end a drag are never clicks.
    if (dragHandle >= 0)
    {
        dragHandle = -1;
        return;
    }
    if (dragOutStarted)
    {
        dragOutStarted = false;
        return;
    }
    if (pressedInGraph)
    {
        pressedInGraph = false;
        return;
    }

    const juce::Point<int> p (e.x, e.y);
    if (clickValueCell (p))
        return;

    if (prevArea.contains (p))
        processor.stepPreset (-1, categoryFilter);
    else if (nextArea.contains (p))
        processor.stepPreset (1, categoryFilter);
    else if (presetNameArea.contains (p))
        e.mods.isRightButtonDown() ? openCascadeMenu() : openNameEditor();
    else if (counterArea.contains (p))
        openCascadeMenu();
    else if (saveArea.contains (p))
        processor.saveCurrentAsUserPreset();
    else if (categoryFilterArea.contains (p) || categoryBox.contains (p))
        openCategoryMenu();
    else if (distortionBox.contains (p))
        openDistortionMenu();
    else if (soloKickArea.contains (p))
        toggleSwitch ("solokick");
    else if (soloTopArea.contains (p))
        toggleSwitch ("solotop");
    else if (kickBox.contains (p))
        openKickMenu();
    else if (topBox.contains (p))
        openTopMenu();

    repaint();
}

bool ScreenComponent::clickValueCell (juce::Point<int> p)
{
    for (const auto& cell : valueCells)
    {
        if (! cell.area.contains (p))
            continue;

        const bool sweepCell = cell.parameter == ParamIndex::fstart || cell.parameter == ParamIndex::fend
                               || cell.parameter == ParamIndex::tsweep;
        if (sweepCell && processor.hasKickSample())
            return true;

        if (cell.parameter == ParamIndex::fstart)
            openNoteMenu ("fstart", 20.0f, 12000.0f, cell.area);
        else if (cell.parameter == ParamIndex::fend)
            openNoteMenu ("fend", 20.0f, 200.0f, cell.area);
        else
            openCellEditor (cell.parameter, cell.percent, cell.editArea);
        return true;
    }
    return false;
}

void ScreenComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (processor.hasKickSample() || ! graphArea.contains (e.x, e.y))
        return;

    const int h = hitTestGraph (e.x, e.y);
    auto list = processor.getPitchEnvelope();

    if (h >= 2)
    {
        if (h - 2 < list.size())
        {
            list.remove (h - 2);
            processor.setPitchEnvelope (list);
        }
        return;
    }
    if (h >= 0)
        return; // the sweep's start and end always stay

    const auto m = e.position;
    const float t = xToTime (m.x) / std::max (rawParameterValue (processor, ParamIndex::tsweep), 1.0f);
    if (t <= pitchPointMinX || t >= pitchPointMaxX || list.size() >= maxPitchPoints)
        return;

    list.add ({ t, pitchToNorm (yToFreq (m.y)) });
    std::stable_sort (list.begin(), list.end(), [] (const EnvelopePoint& a, const EnvelopePoint& b) { return a.x < b.x; });
    processor.setPitchEnvelope (list);
}

void ScreenComponent::toggleSwitch (const char* paramId)
{
    auto* parameter = processor.getParameterTree().getParameter (paramId);
    const float v = parameter->getValue();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (v > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}

// ---- Popups ------------------------------------------------------------------------------

juce::PopupMenu::Options ScreenComponent::popupOptionsFor (juce::Rectangle<int> area) const
{
    // localAreaToGlobal goes through every parent and its transform (the editor's scale).
    return juce::PopupMenu::Options()
        .withTargetComponent (const_cast<ScreenComponent*> (this))
        .withTargetScreenArea (localAreaToGlobal (area))
        .withMinimumWidth (area.getWidth());
}

void ScreenComponent::openNoteMenu (const juce::String& paramId, float low, float high, juce::Rectangle<int> area)
{
    const float current = processor.getParameterTree().getRawParameterValue (paramId)->load();
    auto menu = makeNoteMenu (low, high, current);
    menu.setLookAndFeel (&getLookAndFeel());

    // Highlighting the current note does not scroll a long menu to it; it must be asked for.
    const int currentId = noteMenuIdOffset + nearestMidiNote (current);
    const auto options = popupOptionsFor (area)
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (18)
                             .withInitiallySelectedItem (currentId)
                             .withItemThatMustBeVisible (currentId);
    menu.showMenuAsync (options,
                        [safe = SafePointer<ScreenComponent> (this), paramId, low, high] (int result)
                        {
                            const float hz = noteMenuChoiceHz (result, low, high);
                            if (safe != nullptr && hz > 0.0f)
                                setParameterPlain (safe->processor.getParameterTree(), paramId, hz);
                        });
}

void ScreenComponent::openCategoryMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "All", true, categoryFilter < 0);
    for (int i = 0; i < CascadeMenu::numCategories; ++i)
        menu.addItem (2 + i, PresetManager::getCategoryName (i), true, i == categoryFilter);

    menu.showMenuAsync (popupOptionsFor (categoryFilterArea),
                        [safe = SafePointer<ScreenComponent> (this)] (int result)
                        {
                            if (safe == nullptr || result <= 0)
                                return;
                            safe->categoryFilter = result - 2;

                            // A category jumps at once to one of its presets, by chance.
                            if (safe->categoryFilter >= 0)
                            {
                                const auto& presets = safe->processor.getPresetManager();
                                std::vector<int> matching;
                                for (int i = 0; i < presets.getNumPresets(); ++i)
                                    if (presets.getPreset (i).category == safe->categoryFilter)
                                        matching.push_back (i);
                                if (! matching.empty())
                                    safe->processor.selectPreset (matching[static_cast<size_t> (
                                        juce::Random::getSystemRandom().nextInt (static_cast<int> (matching.size())))]);
                            }
                            safe->repaint();
                        });
}

void ScreenComponent::openDistortionMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto& modes = getDistModeNames();
    const auto current = static_cast<int> (rawParameterValue (processor, ParamIndex::distmode));
    for (int k = 0; k < modes.size(); ++k)
        menu.addItem (1 + k, modes[k], true, k == current);

    menu.showMenuAsync (popupOptionsFor (distortionBox),
                        [safe = SafePointer<ScreenComponent> (this)] (int result)
                        {
                            if (safe != nullptr && result > 0)
                                setParameterPlain (safe->processor.getParameterTree(), "distmode",
                                                   static_cast<float> (result - 1));
                        });
}

void ScreenComponent::openKickMenu()
{
    const bool sampleMode = processor.hasKickSample();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Load kick sample...", true, false);
    menu.addItem (2, "Use synth engine", sampleMode, ! sampleMode);

    menu.showMenuAsync (popupOptionsFor (kickBox),
                        [safe = SafePointer<ScreenComponent> (this)] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            if (result == 1)
                                safe->chooseFile ("Load kick sample",
                                                  [safe] (const juce::File& file)
                                                  {
                                                      if (safe != nullptr)
                                                          safe->processor.loadKickSample (file);
                                                  });
                            else if (result == 2)
                                safe->processor.clearKickSample();
                        });
}

void ScreenComponent::openTopMenu()
{
    const bool custom = processor.isCustomTopActive();
    const auto i = static_cast<int> (rawParameterValue (processor, ParamIndex::topidx));
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Off", true, i == 0 && ! custom);
    menu.addItem (2, "Load custom top...", true, custom);
    menu.addSeparator();
    const auto& bank = getTopBankNames();
    for (int j = 0; j < bank.size(); ++j)
        menu.addItem (10 + j, bank[j], true, ! custom && i == j + 1);

    menu.showMenuAsync (popupOptionsFor (topBox),
                        [safe = SafePointer<ScreenComponent> (this)] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            if (result == 1)
                                safe->processor.clearTop();
                            else if (result == 2)
                                safe->chooseFile ("Load top kick sample",
                                                  [safe] (const juce::File& file)
                                                  {
                                                      if (safe != nullptr)
                                                          safe->processor.loadCustomTop (file);
                                                  });
                            else if (result >= 10)
                                safe->processor.selectBankTop (result - 10);
                        });
}

void ScreenComponent::chooseFile (const juce::String& title, std::function<void (const juce::File&)> onChosen)
{
    // A new request replaces, and so closes, the previous chooser.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3",
                                                       true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [onChosen] (const juce::FileChooser& chooser)
                              {
                                  // Only an existing file is used; a folder or a vanished path changes nothing.
                                  const auto file = chooser.getResult();
                                  if (file.existsAsFile())
                                      onChosen (file);
                              });
}

// ---- Fields and the preset menu -----------------------------------------------------------

void ScreenComponent::openCellEditor (int parameterIndex, bool percent, juce::Rectangle<int> area)
{
    closeCellEditor (false);
    cellEditorParam = parameterIndex;
    cellEditorPercent = percent;

    cellEditor = makeValueEditor (monoFont (15.0f, juce::Font::bold), palette::screenLight, palette::ink, palette::ink);
    cellEditor->setText (formatParameterValue (parameterId (parameterIndex),
                                               rawParameterValue (processor, parameterIndex), percent),
                         false);
    addAndMakeVisible (*cellEditor);
    cellEditor->setBounds (area);
    cellEditor->onReturnKey = [this] { closeCellEditor (true); };
    cellEditor->onEscapeKey = [this] { closeCellEditor (false); };
    cellEditor->onFocusLost = [this] { closeCellEditor (true); };
    cellEditor->grabKeyboardFocus();
}

namespace
{
// The field asks for its own removal from inside its callbacks, so it is deleted later.
juce::String detachField (juce::Component& owner, std::unique_ptr<juce::TextEditor>& slot)
{
    std::shared_ptr<juce::TextEditor> field (std::move (slot));
    const auto text = field->getText();
    field->onReturnKey = nullptr;
    field->onEscapeKey = nullptr;
    field->onFocusLost = nullptr;
    owner.removeChildComponent (field.get());
    juce::MessageManager::callAsync ([field] {});
    return text;
}
} // namespace

void ScreenComponent::closeCellEditor (bool commit)
{
    if (cellEditor == nullptr)
        return;

    const auto text = detachField (*this, cellEditor);
    if (commit && cellEditorParam >= 0)
        setParameterFromText (processor.getParameterTree(), parameterId (cellEditorParam), text, cellEditorPercent);

    cellEditorParam = -1;
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
}

void ScreenComponent::openNameEditor()
{
    closeCellEditor (false);
    closeNameEditor (false);

    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setFont (monoFont (14.0f, juce::Font::bold));
    nameEditor->setJustification (juce::Justification::centredLeft);
    nameEditor->setColour (juce::TextEditor::backgroundColourId, palette::ink);
    nameEditor->setColour (juce::TextEditor::textColourId, palette::screenLight);
    nameEditor->setColour (juce::TextEditor::highlightColourId, palette::screenLight);
    nameEditor->setColour (juce::TextEditor::highlightedTextColourId, palette::ink);
    nameEditor->setColour (juce::CaretComponent::caretColourId, palette::screenLight);
    nameEditor->setColour (juce::TextEditor::outlineColourId, palette::ink);
    nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, palette::ink);
    nameEditor->setInputRestrictions (40);
    nameEditor->setSelectAllWhenFocused (true);
    nameEditor->setText (processor.getPresetDisplayName(), false);

    addAndMakeVisible (*nameEditor);
    nameEditor->setBounds (presetNameArea);
    nameEditor->onReturnKey = [this] { closeNameEditor (true); };
    nameEditor->onEscapeKey = [this] { closeNameEditor (false); };
    nameEditor->onFocusLost = [this] { closeNameEditor (true); };
    nameEditor->grabKeyboardFocus();
}

void ScreenComponent::closeNameEditor (bool commit)
{
    if (nameEditor == nullptr)
        return;

    // An empty name is stored as such: the current preset's name shows again.
    const auto text = detachField (*this, nameEditor);
    if (commit)
        processor.setPendingPresetName (text.trim());

    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
}

void ScreenComponent::openCascadeMenu()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    const auto below = parent->getLocalPoint (this, presetNameArea.getBottomLeft());

    cascadeMenu = std::make_unique<CascadeMenu> (processor, below,
                                                 [safe = SafePointer<ScreenComponent> (this)]
                                                 {
                                                     juce::MessageManager::callAsync (
                                                         [safe]
                                                         {
                                                             if (safe == nullptr)
                                                                 return;
                                                             safe->cascadeMenu.reset();
                                                             if (auto* p = safe->getParentComponent())
                                                                 p->grabKeyboardFocus();
                                                         });
                                                 });
    parent->addAndMakeVisible (*cascadeMenu);
    cascadeMenu->toFront (false);
    cascadeMenu->setBounds (parent->getLocalBounds());
    cascadeMenu->grabKeyboardFocus();
}

void ScreenComponent::startDragOut()
{
    // The preset's own name, not a pending one, and the time keep each file apart.
    const auto& presets = processor.getPresetManager();
    const auto name = juce::File::createLegalFileName (presets.getPresetName (presets.getCurrentIndex())) + "_"
                      + juce::String (juce::Time::currentTimeMillis()) + ".wav";
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Ostrada");
    folder.createDirectory();

    const auto file = folder.getChildFile (name);
    if (! processor.exportKick (file))
        return;

    // While the file is on its way out, the panel must not take it back in as a drop.
    processor.dragOutActive = true;
    const bool started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        juce::StringArray (file.getFullPathName()), false, this,
        [safe = SafePointer<ScreenComponent> (this)]
        {
            if (safe != nullptr)
                safe->processor.dragOutActive = false;
        });

    // A drag the windowing system refused never completes, so nothing would clear the flag.
    if (! started)
        processor.dragOutActive = false;
}
