/*
 * Paints six fixed value cells for the kick's shape parameters and routes clicks on them. Each row
 * of the cell table names a parameter, its area and, except for the two frequencies, the area a
 * typed-entry field should cover. Painting reads each plain value on every call and formats it
 * with ValueEntry's rules, adding the nearest note name for frequencies. A click on a frequency
 * opens a note popup that writes the chosen pitch back. A click on another cell hands its field
 * area to onEditValue. While a kick sample is loaded, the cells whose parameter isSweepParameter
 * accepts are dimmed and ignore clicks.
 */
#include "ValueCells.h"

#include "Fonts.h"
#include "NoteMenu.h"
#include "engine/NoteNames.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ScreenDrawing.h"
#include "ValueEntry.h"
#include "plugin/SoundLayers.h"

#include <algorithm>
#include <cmath>

namespace
{
using Rect = juce::Rectangle<int>;

// A cell: its label, where it is, its parameter, and where its field opens (the
// frequencies open a note menu instead).
struct Cell
{
    const char* label;
    Rect area;
    int parameter;
    Rect fieldArea;
};

// Each field area starts 8 pixels below its cell's top and is 110 by 24, covering the value's
// line. The frequency rows leave it empty because they never ask for a field.
const Cell cells[] {
    { "fStart", { 0, 0, 186, 36 }, ParamIndex::fstart, {} },
    { "fEnd", { 194, 0, 186, 36 }, ParamIndex::fend, {} },
    { "Sweep", { 0, 40, 186, 30 }, ParamIndex::tsweep, { 0, 48, 110, 24 } },
    { "Body", { 194, 40, 186, 30 }, ParamIndex::tend, { 194, 48, 110, 24 } },
    { "Decay", { 0, 74, 186, 30 }, ParamIndex::tdecay, { 0, 82, 110, 24 } },
    { "Curve", { 194, 74, 186, 30 }, ParamIndex::vsweep, { 194, 82, 110, 24 } },
};

// A pitch shows its nearest note beside it and opens a note menu.
bool isFrequencyParameter (int parameter)
{
    return parameterInfo (parameter).display.noteName;
}

void paintCell (juce::Graphics& g, const Cell& cell, const juce::String& value, const juce::String& note, bool dimmed)
{
    using screendrawing::text;
    const auto& a = cell.area;
    // Dimmed cells draw in ink at alpha 89 of 255, about 35% opaque.
    g.setColour (dimmed ? palette::ink.withAlpha (static_cast<juce::uint8> (89)) : palette::ink);

    g.setFont (monoFont (10.0f, juce::Font::plain));
    text (g, cell.label, a.withHeight (13), juce::Justification::topLeft);

    g.setFont (monoFont (19.0f, juce::Font::bold));
    text (g, value, Rect (a.getX(), a.getY() + 12, a.getWidth(), std::max (a.getHeight() - 12, 0)),
          juce::Justification::centredLeft);

    // The unit follows the value at the fixed pitch of its characters.
    const int p = static_cast<int> (std::nearbyint (value.length() * 10.5));
    g.setFont (monoFont (10.0f, juce::Font::plain));
    // The max with 0 keeps a long value from giving the unit a negative width.
    text (g, parameterTable[static_cast<size_t> (cell.parameter)].unit,
          Rect (a.getX() + p + 4, a.getY() + 14, std::max (a.getWidth() - p - 4, 0), std::max (a.getHeight() - 14, 0)),
          juce::Justification::centredLeft);

    // The note name is right-aligned on the value's line, so value, unit and note share one row.
    if (note.isNotEmpty())
    {
        g.setFont (monoFont (11.0f, juce::Font::bold));
        text (g, note,
              Rect (a.getX() + 2, a.getY() + 12, std::max (a.getWidth() - 4, 0), std::max (a.getHeight() - 12, 0)),
              juce::Justification::centredRight);
    }

    // A 1-pixel rule 2 pixels below each cell separates the rows; it takes the current colour, so
    // it is dimmed with its cell.
    g.fillRect (a.getX(), a.getBottom() + 2, a.getWidth(), 1);
}
} // namespace

ValueCells::ValueCells (juce::AudioProcessorValueTreeState& tree, const SoundLayers& soundLayers)
    : parameters (tree),
      layers (soundLayers)
{
}

void ValueCells::paint (juce::Graphics& g)
{
    // Read once per paint, so every cell agrees on whether a sample is loaded.
    const bool sampleMode = layers.hasKickSample();
    for (const auto& cell : cells)
    {
        const float v = rawParameterValue (parameters, cell.parameter);
        const juce::String id (parameterId (cell.parameter));
        // Non-frequency cells pass an empty note, which paintCell skips.
        paintCell (g, cell, formatParameterValue (id, v, isPercentParameter (id)),
                   isFrequencyParameter (cell.parameter) ? formatNoteName (v) : juce::String(),
                   sampleMode && isSweepParameter (cell.parameter));
    }
}

bool ValueCells::hitTest (int x, int y)
{
    // Only the cells themselves: the space below the last row belongs to the preset counter.
    return std::any_of (std::begin (cells), std::end (cells),
                        [x, y] (const Cell& cell) { return cell.area.contains (x, y); });
}

void ValueCells::clicked (juce::Point<int> p, const juce::ModifierKeys&)
{
    for (const auto& cell : cells)
    {
        if (! cell.area.contains (p))
            continue;

        // A resting cell swallows the click: it returns without trying any other cell.
        if (isSweepParameter (cell.parameter) && layers.hasKickSample())
            return;

        if (isFrequencyParameter (cell.parameter))
            openNoteMenu (cell.parameter, cell.area);
        else if (onEditValue != nullptr)
            onEditValue (cell.parameter, cell.fieldArea);
        return;
    }
}

void ValueCells::openNoteMenu (int parameterIndex, juce::Rectangle<int> area)
{
    // The menu offers the notes within the parameter's own range.
    const auto& info = parameterTable[static_cast<size_t> (parameterIndex)];
    // low and high are copied into the callback so it can map the result without looking the row
    // up again.
    const float low = info.start, high = info.end;
    const float current = rawParameterValue (parameters, parameterIndex);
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
                        [safe = SafePointer<ValueCells> (this), id = juce::String (info.id), low, high] (int result)
                        {
                            // The parameter is written only when the component still exists and
                            // the choice maps to a positive frequency.
                            const float hz = noteMenuChoiceHz (result, low, high);
                            if (safe != nullptr && hz > 0.0f)
                                setParameterPlain (safe->parameters, id, hz);
                        });
}
