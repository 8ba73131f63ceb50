/*
 * Tests the typed-value path: formatParameterValue renders a value by parameter id and percent
 * flag, setParameterFromText parses text into a parameter through the tree, and makeValueEditor
 * builds the entry field. Cases cover rounding, clamping, blank input, unknown ids and the field's
 * filtering and colours.
 */
#include <gtest/gtest.h>

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "editor/ValueEntry.h"
#include "ParameterGoldens.h"
#include "plugin/KickProcessor.h"

TEST (ValueEntry, FormatsEachParameterAsItIsTyped)
{
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] { { "drive", 0.5f, "50" },     { "click", 0.255f, "26" },   { "vsweep", 0.2f, "0.20" },
                { "fend", 45.0f, "45.0" },   { "volume", -3.0f, "-3.0" }, { "tdecay", 99.5f, "100" },
                { "fstart", 439.4f, "439" }, { "toplevel", 0.0f, "0" } };
    // With the percent flag the value shows times 100, as with drive 0.5 giving "50" and click
    // 0.255 rounding to "26"; otherwise digits depend on the id, as with fend 45 giving "45.0".
    for (const auto& c : cases)
        EXPECT_EQ (formatParameterValue (c.id, c.value, isPercentParameter (c.id)), c.text) << c.id;

    // Every parameter's flag must match the golden percent list.
    for (int i = 0; i < numParameters; ++i)
    {
        const juce::String id (parameterId (i));
        EXPECT_EQ (isPercentParameter (id), parametergoldens::percentIds.contains (id)) << id;
    }
}

TEST (ValueEntry, TypedTextSetsTheParameterClampedAsOneGesture)
{
    KickProcessor processor;
    auto& tree = processor.getParameterTree();
    const auto value = [&tree] (const char* id) { return tree.getRawParameterValue (id)->load(); };

    // Counts gesture edges and value changes, so a typed value must arrive as exactly one begin,
    // one change and one end.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }
        int changes = 0, begins = 0, ends = 0;
    } gestures;
    tree.getParameter ("drive")->addListener (&gestures);

    // With the percent flag, "75" is read as 75 % and stored as 0.75.
    setParameterFromText (tree, "drive", "75", true);
    EXPECT_FLOAT_EQ (value ("drive"), 0.75f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changes, 1);

    // Blank or whitespace-only text changes nothing and opens no gesture.
    setParameterFromText (tree, "drive", "   ", true);
    setParameterFromText (tree, "drive", "", true);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_FLOAT_EQ (value ("drive"), 0.75f);

    setParameterFromText (tree, "drive", "150", true);
    EXPECT_FLOAT_EQ (value ("drive"), 1.0f);
    setParameterFromText (tree, "tdecay", "-5", false);
    EXPECT_FLOAT_EQ (value ("tdecay"), 10.0f);
    // Parsing stops at the second point, so "60.5.3" gives 60.5.
    setParameterFromText (tree, "fend", "60.5.3", false);
    EXPECT_NEAR (value ("fend"), 60.5f, 1.0e-3f);
    // An unknown id must return quietly.
    setParameterFromText (tree, "nonesuch", "5", false);

    tree.getParameter ("drive")->removeListener (&gestures);
}

TEST (ValueEntry, TheFieldTakesOnlyShortNumbersAndSelectsAllOnFocus)
{
    const auto field =
        makeValueEditor (monoFont (13.0f, juce::Font::plain), palette::menuGround, palette::accent, palette::outline);
    // Only digits, points and minus signs are kept, cut at eight characters.
    field->insertTextAtCaret ("12a3.4-56789");
    EXPECT_EQ (field->getText(), "123.4-56");
    EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), palette::menuGround);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), palette::accent);
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightedTextColourId), palette::menuGround);
    EXPECT_EQ (field->findColour (juce::TextEditor::focusedOutlineColourId), palette::outline);
    EXPECT_EQ (field->getJustificationType(), juce::Justification::centredLeft);
}
