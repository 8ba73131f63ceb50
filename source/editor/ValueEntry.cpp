/*
 * Builds the inline numeric field and converts between parameter values and the text the editor
 * shows and accepts. Display rules are looked up in the parameter table by ID. Percent parameters
 * show as value times 100 with no decimals. Typed text is parsed, divided back by 100 for
 * percents, and written through setParameterPlain.
 */
#include "ValueEntry.h"

#include "NumberText.h"
#include "ParameterAccess.h"
#include "engine/ParameterTable.h"

std::unique_ptr<juce::TextEditor> makeValueEditor (const juce::Font& font, juce::Colour background,
                                                   juce::Colour foreground, juce::Colour outline)
{
    // A zero password character makes the field show typed characters as they are.
    auto editor = std::make_unique<juce::TextEditor> (juce::String(), static_cast<juce::juce_wchar> (0));
    editor->setFont (font);
    editor->setJustification (juce::Justification::centredLeft);
    editor->setColour (juce::TextEditor::backgroundColourId, background);
    editor->setColour (juce::TextEditor::textColourId, foreground);
    // Highlight and highlighted text swap the two colours, so a selection shows inverted.
    editor->setColour (juce::TextEditor::highlightColourId, foreground);
    editor->setColour (juce::TextEditor::highlightedTextColourId, background);
    editor->setColour (juce::CaretComponent::caretColourId, foreground);
    editor->setColour (juce::TextEditor::outlineColourId, outline);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    editor->setInputRestrictions (8, "0123456789.-");
    editor->setSelectAllWhenFocused (true);
    return editor;
}

namespace
{
// The row's display rule; an ID outside the table shows whole numbers.
ValueDisplay displayFor (const juce::String& paramId)
{
    const int index = parameterIndex (paramId.toStdString());
    return index >= 0 ? parameterInfo (index).display : ValueDisplay {};
}
} // namespace

bool isPercentParameter (const juce::String& paramId)
{
    return displayFor (paramId).percent;
}

juce::String formatParameterValue (const juce::String& paramId, float value, bool isPercent)
{
    // 0.25, for example, shows as 25.
    if (isPercent)
        return numberText (value * 100.0f, 0);
    return numberText (value, displayFor (paramId).decimals);
}

void setParameterFromText (juce::AudioProcessorValueTreeState& parameters, const juce::String& paramId,
                           const juce::String& text, bool isPercent)
{
    // Whitespace-only text counts as blank, so confirming an emptied field leaves the parameter as
    // it was.
    if (text.trim().isEmpty())
        return;

    // Text that getDoubleValue can't read as a number becomes 0. Typing 50 into a percent field
    // stores 0.5.
    auto v = static_cast<float> (text.getDoubleValue());
    if (isPercent)
        v *= 0.01f;

    setParameterPlain (parameters, paramId, v);
}
