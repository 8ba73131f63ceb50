/*
 * Turns command-line text into numbers, envelope points and parameter values. Anything it cannot
 * use exactly gives an empty optional or a failed Result with a message naming the text; it never
 * clamps or rounds. parseNumber is the base for the others. parseParameterValue tries a choice
 * name, then a switch word, then a number within the parameter's range.
 */
#include "ValueParsing.h"

#include "engine/EqualsExactly.h"
#include "presets/EnvelopeText.h"

#include <cmath>
#include <cstdlib>
#include <string>

std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return {};

    char* end = nullptr;
    // strtod must consume the whole trimmed text, so "12abc" is refused. "inf" and "nan" parse,
    // but isfinite refuses them.
    const double value = std::strtod (utf8.c_str(), &end);
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return {};
    return value;
}

std::optional<int> parseWholeNumber (const juce::String& text, double lowest, double highest)
{
    const auto number = parseNumber (text);
    // Bounds are inclusive; "3.0" gives 3, while "3.5" is refused.
    if (! number || ! equalsExactly (*number, std::floor (*number)) || *number < lowest || *number > highest)
        return {};
    return static_cast<int> (*number);
}

juce::Result readEnvelopeArgument (const juce::String& text, juce::Array<EnvelopePoint>& points)
{
    juce::StringArray tokens;
    // Every token is checked here first, so "0,1;0.5;" fails with the message "envelope point
    // '0.5' is not two numbers x,y".
    tokens.addTokens (text, ";", "");
    for (const auto& token : tokens)
    {
        // The form ends every point with ";", so the text ends with an empty token.
        if (token.trim().isEmpty())
            continue;

        juce::StringArray parts;
        parts.addTokens (token, ",", "");
        if (parts.size() != 2 || ! parseNumber (parts[0]) || ! parseNumber (parts[1]))
            return juce::Result::fail ("envelope point '" + token.trim() + "' is not two numbers x,y");
    }

    points = envelopeFromText (text);

    // x is a fraction of the kick's length or of its sweep, and the engine walks the points
    // in order without sorting them.
    for (int i = 0; i < points.size(); ++i)
    {
        const auto number = "envelope point " + juce::String (i + 1);
        if (points[i].x < 0.0f || points[i].x > 1.0f)
            return juce::Result::fail (number + " has x outside 0 to 1");
        if (i > 0 && points[i].x < points[i - 1].x)
            return juce::Result::fail (number + " is out of ascending x order");
    }
    return juce::Result::ok();
}

juce::Result parseParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& text, float& value)
{
    const auto id = parameter.getParameterID();
    const auto word = text.trim().toLowerCase();
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter);
    const bool isSwitch = dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;

    if (choice != nullptr)
    {
        // Choice names are matched with case ignored: with choices "Sine" and "Square", "square"
        // gives 1, and "1" also gives 1 through the number path below.
        const int index = choice->choices.indexOf (word, true);
        if (index >= 0)
        {
            value = static_cast<float> (index);
            return juce::Result::ok();
        }
    }

    if (isSwitch && (word == "on" || word == "off" || word == "true" || word == "false"))
    {
        // "on" and "true" give 1, "off" and "false" give 0.
        value = word == "on" || word == "true" ? 1.0f : 0.0f;
        return juce::Result::ok();
    }

    // A choice's range runs from 0 to the last index, so a number given for a choice is checked as
    // an index.
    const auto& range = parameter.getNormalisableRange();
    const auto number = parseNumber (text);
    if (! number)
    {
        auto accepted = juce::String (range.start) + " to " + juce::String (range.end);
        if (choice != nullptr)
            accepted << ", or one of " << choice->choices.joinIntoString (", ");
        if (isSwitch)
            accepted << ", on or off";
        return juce::Result::fail ("'" + text + "' is not a value for " + id + " (" + accepted + ")");
    }

    const bool isInteger = dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
    const bool whole = choice != nullptr || isSwitch || isInteger;
    // For whole-number kinds, 2.0 is taken as 2, and 2.5 is refused before the range check.
    if (whole && ! equalsExactly (*number, std::round (*number)))
        return juce::Result::fail (id + " takes whole numbers, not " + text.trim());

    if (*number < range.start || *number > range.end)
        return juce::Result::fail (id + " must be between " + juce::String (range.start) + " and " +
                                   juce::String (range.end) + ", not " + text.trim());

    // The value stays plain; apply converts it to 0 to 1 when it sets the parameter.
    value = static_cast<float> (*number);
    return juce::Result::ok();
}
