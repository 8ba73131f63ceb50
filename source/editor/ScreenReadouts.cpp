/*
 * Draws four label-and-value lines under the preset bar and turns a click on drive, click or
 * output into a request for an edit field. Each editable readout pairs its click area and
 * parameter with its field's area. The length line shows the preview's span rather than a
 * parameter, so it has only a rectangle and takes no click.
 */
#include "ScreenReadouts.h"

#include "Fonts.h"
#include "NumberText.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ScreenDrawing.h"
#include "ValueEntry.h"

namespace
{
using Rect = juce::Rectangle<int>;

// A readout that a click edits: where it is, its parameter, and where its field opens.
struct EditableReadout
{
    Rect area;
    int parameter;
    Rect fieldArea;
};

// Each field ends at its readout's right edge (106 + 80 = 186). It is 20 pixels high, two beyond
// the 16-pixel row on either side.
const EditableReadout driveReadout { { 0, 0, 186, 16 }, ParamIndex::drive, { 106, -2, 80, 20 } };
const EditableReadout clickReadout { { 194, 0, 186, 16 }, ParamIndex::click, { 300, -2, 80, 20 } };
const EditableReadout outputReadout { { 194, 20, 186, 16 }, ParamIndex::volume, { 300, 18, 80, 20 } };
const Rect lengthArea { 0, 20, 186, 16 };

// A label with its value on one line, underlined.
void paintReadout (juce::Graphics& g, const char* label, const juce::String& value, Rect area)
{
    using screendrawing::text;
    g.setColour (palette::ink);
    g.setFont (monoFont (12.0f, juce::Font::plain));
    text (g, label, area, juce::Justification::centredLeft);
    g.setFont (monoFont (12.0f, juce::Font::bold));
    text (g, value, area, juce::Justification::centredRight);
    // The underline lies one pixel below the area, at y 17 for the first row, leaving rows at y 0
    // and 20 apart.
    g.fillRect (area.getX(), area.getBottom() + 1, area.getWidth(), 1);
}
} // namespace

ScreenReadouts::ScreenReadouts (const juce::AudioProcessorValueTreeState& tree, const ScreenPreview& shown)
    : parameters (tree),
      preview (shown)
{
}

void ScreenReadouts::paint (juce::Graphics& g)
{
    // As the field that a click opens shows them, with the row's unit (or "%").
    const auto value = [this] (const EditableReadout& readout)
    {
        const auto& info = parameterInfo (readout.parameter);
        const bool percent = isPercentParameter (info.id);
        return formatParameterValue (info.id, rawParameterValue (parameters, readout.parameter), percent) + " " +
               (percent ? "%" : info.unit);
    };
    paintReadout (g, "Drive", value (driveReadout), driveReadout.area);
    paintReadout (g, "Click", value (clickReadout), clickReadout.area);
    // Length follows the preview last swapped in, so it can lag the parameters while a render is
    // pending.
    paintReadout (g, "Length", numberText (preview.spanMs, 1) + " ms", lengthArea);
    paintReadout (g, "Output", value (outputReadout), outputReadout.area);
}

void ScreenReadouts::clicked (juce::Point<int> p, const juce::ModifierKeys&)
{
    // The areas do not overlap. A click on none of them, such as on the length row, does nothing.
    for (const auto* readout : { &driveReadout, &clickReadout, &outputReadout })
    {
        if (readout->area.contains (p))
        {
            // The click is taken even when no one listens, and nothing further is checked.
            if (onEditValue != nullptr)
                onEditValue (readout->parameter, readout->fieldArea);
            return;
        }
    }
}
