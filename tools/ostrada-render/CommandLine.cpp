/*
 * Turns the tool's argument list into a RenderRequest and returns a juce::Result whose message
 * names the first problem found. parseCommandLine clears the request and answers --help and
 * --version before anything else. It then walks the arguments once with ArgumentReader, storing
 * each option's value in the request and setting a local flag for each option that may appear only
 * once. After the walk it settles which mode applies, in this order: match, then one of the
 * listings, then rendering. usageText holds the help that describes the same options.
 */
#include "CommandLine.h"

#include "ValueParsing.h"
#include "engine/ParameterTable.h"

namespace
{
// Scans the whole parameterTable and compares each id with juce::String equality, which is
// case-sensitive, so "Drive" is not accepted where the table has "drive".
bool isParameterId (const juce::String& id)
{
    for (const auto& info : parameterTable)
        if (id == info.id)
            return true;
    return false;
}

// A relative path is taken from the current working directory at the moment of parsing, so
// "out.wav" lands wherever the tool was started.
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Walks the arguments, accepting both "--option value" and "--option=value".
class ArgumentReader
{
public:
    explicit ArgumentReader (const juce::StringArray& arguments) : args (arguments) {}

    // Only arguments starting with "--" are split at their first '=': "--set=drive=0.5" gives
    // option "--set" and inline value "drive=0.5". A short form such as "-o=x" stays whole and is
    // later rejected as an unknown option.
    bool next()
    {
        if (index >= args.size())
            return false;
        option = args[index++];
        // Cleared on every step so an earlier option's "=value" is never handed to the next
        // option.
        inlineValue.reset();
        if (option.startsWith ("--") && option.containsChar ('='))
        {
            inlineValue = option.fromFirstOccurrenceOf ("=", false, false);
            option = option.upToFirstOccurrenceOf ("=", false, false);
        }
        return true;
    }

    const juce::String& name() const { return option; }
    bool hasInlineValue() const { return inlineValue.has_value(); }

    // An inline value takes precedence. Otherwise the next argument is consumed whatever it looks
    // like, so "-o --all" takes "--all" as the file name. The call fails only when the arguments
    // have run out.
    juce::Result value (juce::String& result)
    {
        if (inlineValue)
            result = *inlineValue;
        else if (index < args.size())
            result = args[index++];
        else
            return juce::Result::fail (option + " needs a value");
        return juce::Result::ok();
    }

    // The value when one follows that is not an option itself; empty otherwise.
    juce::String optionalValue()
    {
        // Unlike value(), this never consumes an argument starting with '-', so in "--plot -o
        // k.wav" the -o is still read as an option. A bare "-" is therefore never taken as a value
        // here either.
        if (inlineValue)
            return *inlineValue;
        if (index < args.size() && ! args[index].startsWith ("-"))
            return args[index++];
        return {};
    }

private:
    const juce::StringArray& args;
    int index = 0;
    juce::String option;
    std::optional<juce::String> inlineValue;
};

// The first call for a flag sets it and succeeds, and any later call fails with the option's name.
// The flag stays set after a failure, although parsing stops there anyway.
juce::Result setOnce (bool& seen, const juce::String& option)
{
    if (seen)
        return juce::Result::fail (option + " is given more than once");
    seen = true;
    return juce::Result::ok();
}
} // namespace

juce::Result parseCommandLine (const juce::StringArray& args, RenderRequest& request)
{
    // Resets every field, so nothing left over from an earlier use of the same request survives
    // into this parse.
    request = {};
    // These are checked over the whole list before any option is parsed, so "--help" anywhere wins
    // even beside unknown or malformed options. Help also wins over --version when both are given.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        request.action = RenderRequest::Action::showHelp;
        return juce::Result::ok();
    }
    if (args.contains ("--version"))
    {
        request.action = RenderRequest::Action::showVersion;
        return juce::Result::ok();
    }

    bool hasOutput = false, hasAll = false, hasPreset = false, hasKick = false, hasTop = false;
    bool hasMatch = false, hasNote = false, hasVelocity = false;
    bool listPresets = false, listParameters = false, showPreset = false;
    bool shapesSound = false;
    ArgumentReader reader (args);

    while (reader.next())
    {
        const auto option = reader.name();
        juce::String value;
        auto result = juce::Result::ok();

        // An inline value is refused here. A separate word that follows, as in "--list-presets x",
        // is not consumed and fails on the next step as an unexpected argument.
        if (option == "--list-presets" || option == "--list-parameters")
        {
            if (reader.hasInlineValue())
                return juce::Result::fail (option + " takes no value");
            (option == "--list-presets" ? listPresets : listParameters) = true;
            continue;
        }

        if (isOutputOption (option))
        {
            // --plot alone gives an empty value, which readOutputOption receives as is. Every
            // other output option needs a value.
            if (option == "--plot")
                value = reader.optionalValue();
            else if (! (result = reader.value (value)))
                return result;
            if (! (result = readOutputOption (option, value, request.outputOptions)))
                return result;
            continue;
        }

        if (option == "--show-preset")
        {
            // The value is read before the repeat check, and result keeps whichever of the two
            // failed first.
            if (! (result = reader.value (value)) || ! (result = setOnce (showPreset, option)))
                return result;
            if (value.trim().isEmpty())
                return juce::Result::fail (option + " needs a preset index or name");
            request.preset = value.trim();
            continue;
        }

        // Any other word ends parsing: one starting with '-' is reported as an unknown option,
        // anything else as an unexpected argument.
        const bool known = option == "-o" || option == "--output" || option == "--all" || option == "-p" ||
                           option == "--preset" || option == "--set" || option == "--kick" || option == "--top" ||
                           option == "--amp-env" || option == "--pitch-env" || option == "--match" ||
                           option == "--name" || option == "--note" || option == "--velocity";
        if (! known)
            return juce::Result::fail (option.startsWith ("-") ? "unknown option " + option
                                                               : "unexpected argument '" + option + "'");

        // Each option still to be handled takes exactly one value, inline or as the next argument.
        if (! (result = reader.value (value)))
            return result;

        if (option == "-o" || option == "--output" || option == "--all")
        {
            const bool all = option == "--all";
            if (! (result = setOnce (all ? hasAll : hasOutput, option)))
                return result;
            if (value.trim().isEmpty())
                return juce::Result::fail (option + " needs a " + (all ? "folder" : "file name"));
            // Only -o treats "-" as standard output. With "--all -" the folder is a directory
            // literally named "-" in the working directory, and output is set from "-" in both
            // cases.
            request.toStandardOutput = ! all && value == "-";
            request.output = fileFromArgument (value);
            request.action = all ? RenderRequest::Action::renderAll : RenderRequest::Action::renderOne;
            continue;
        }

        if (option == "--match")
        {
            if (! (result = setOnce (hasMatch, option)))
                return result;
            if (value.trim().isEmpty())
                return juce::Result::fail ("--match needs a file name");
            request.matchReference = fileFromArgument (value);
            continue;
        }
        // A repeat is caught through the optional already holding a value rather than through a
        // flag, so an empty name still counts as given.
        if (option == "--name")
        {
            if (request.presetName.has_value())
                return juce::Result::fail ("--name is given more than once");
            request.presetName = value;
            continue;
        }

        // Every option handled below changes the rendered sound, which is why this flag later
        // rules out --match and the listings.
        shapesSound = true;
        if (option == "-p" || option == "--preset")
        {
            if (! (result = setOnce (hasPreset, option)))
                return result;
            if (value.trim().isEmpty())
                return juce::Result::fail (option + " needs a preset index or name");
            request.preset = value.trim();
        }
        else if (option == "--set")
        {
            // The id is the trimmed text before the first '=' and the value is everything after
            // it, left untrimmed: "drive = 0.5" gives id "drive" and value " 0.5". "drive" with no
            // '=' fails.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! value.containsChar ('='))
                return juce::Result::fail ("--set needs ID=VALUE, not '" + value + "'");
            if (! isParameterId (id))
                return juce::Result::fail ("unknown parameter '" + id + "' (see --list-parameters)");
            // --set may repeat, including for the same id, and the settings keep command-line
            // order.
            request.settings.emplace_back (id, value.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (option == "--kick" || option == "--top")
        {
            const bool kick = option == "--kick";
            if (! (result = setOnce (kick ? hasKick : hasTop, option)))
                return result;
            if (value.trim().isEmpty())
                return juce::Result::fail (option + " needs a file name");
            (kick ? request.kickSample : request.topSample) = fileFromArgument (value);
        }
        else if (option == "--note" || option == "--velocity")
        {
            // Velocity 0 is a note-off in MIDI, so a played note starts at 1.
            const bool note = option == "--note";
            // A note runs from 0 to highestMidiValue and a velocity from 1, because a velocity of
            // 0 would mean note-off.
            const int lowest = note ? 0 : 1;
            if (! (result = setOnce (note ? hasNote : hasVelocity, option)))
                return result;
            const auto number = parseWholeNumber (value, lowest, highestMidiValue);
            if (! number)
                return juce::Result::fail (option + " takes a whole number from " + juce::String (lowest) + " to " +
                                           juce::String (highestMidiValue) + ", not '" + value + "'");
            (note ? request.note : request.velocity) = *number;
        }
        else
        {
            // Only --amp-env and --pitch-env reach this branch, since every other known option is
            // handled above.
            auto& envelope = option == "--amp-env" ? request.ampEnvelope : request.pitchEnvelope;
            if (envelope.has_value())
                return juce::Result::fail (option + " is given more than once");
            juce::Array<EnvelopePoint> points;
            // The parser's message is prefixed with the option, for example "--pitch-env: "
            // followed by its own text.
            if (! (result = readEnvelopeArgument (value, points)))
                return juce::Result::fail (option + ": " + result.getErrorMessage());
            envelope = points;
        }
    }

    // Match mode is checked first, so --name without --match fails here even when other errors
    // would also apply. In match mode, -o is optional.
    if (hasMatch || request.presetName.has_value())
    {
        if (! hasMatch)
            return juce::Result::fail ("--name needs --match");
        if (hasAll || shapesSound || listPresets || listParameters || showPreset)
            return juce::Result::fail ("--match takes no other options than --name, -o and the output's format");
        request.action = RenderRequest::Action::match;
        // In match mode an output option such as --bits needs -o, and the error names the first
        // such option given.
        if (! hasOutput && ! request.outputOptions.given.isEmpty())
            return juce::Result::fail (request.outputOptions.given[0] + " needs -o with --match");
        return settleOutputOptions (request.outputOptions, false, request.output, request.toStandardOutput);
    }

    if (listPresets || listParameters || showPreset)
    {
        // Counting the booleans as integers catches any two of the three listings given together.
        if (static_cast<int> (listPresets) + static_cast<int> (listParameters) + static_cast<int> (showPreset) > 1)
            return juce::Result::fail ("--list-presets, --list-parameters and --show-preset cannot be combined");
        const char* const action = listPresets      ? "--list-presets"
                                   : listParameters ? "--list-parameters"
                                                    : "--show-preset";
        // A listing ignores no options: sound-shaping options, -o, --all and output options all
        // make it fail.
        if (hasOutput || hasAll || shapesSound || ! request.outputOptions.given.isEmpty())
            return juce::Result::fail (juce::String (action) + " takes no other options");
        request.action = listPresets      ? RenderRequest::Action::listPresets
                         : listParameters ? RenderRequest::Action::listParameters
                                          : RenderRequest::Action::showPreset;
        return juce::Result::ok();
    }

    // In render mode, -o and --all exclude each other, --all cannot take one preset because it
    // renders them all, and one of -o or --all is required.
    if (hasOutput && hasAll)
        return juce::Result::fail ("-o and --all cannot be combined");
    if (hasAll && hasPreset)
        return juce::Result::fail ("--preset and --all cannot be combined");
    if (! hasOutput && ! hasAll)
        return juce::Result::fail ("nothing to do: give -o FILE or --all FOLDER (see --help)");
    return settleOutputOptions (request.outputOptions, hasAll, request.output, request.toStandardOutput);
}

// A raw string literal, so quotes, semicolons and line breaks appear in the help exactly as typed.
juce::String usageText()
{
    return R"(Usage: ostrada-render [options] -o FILE
       ostrada-render [options] --all FOLDER
       ostrada-render --match REFERENCE [--name NAME] [-o FILE]
       ostrada-render --list-presets | --list-parameters | --show-preset PRESET
       ostrada-render --help | --version

Renders one Ostrada kick, as note 36 plays it at full velocity, into a 24-bit stereo WAV
file at 44100 Hz unless told otherwise, with its root note for samplers. With --match,
finds the settings whose kick sounds closest to a reference kick and saves them as a user
preset.

  -o, --output FILE        write the kick to FILE, or to standard output if FILE is -
      --all FOLDER         write every preset into FOLDER, one file named after each
  -p, --preset PRESET      start from a preset, by index or by name (see Presets below)
      --set ID=VALUE       set a parameter, e.g. --set drive=0.5 --set distmode=Tube;
                           may be repeated (see --list-parameters)
      --kick FILE          play an audio file as the kick body
      --top FILE           play an audio file as the top layer
      --amp-env POINTS     amplitude envelope as x,y points, each ended by ";",
                           e.g. "0.0000,1.0000;0.5000,0.3000;"
      --pitch-env POINTS   pitch envelope, in the same form
      --note N             play the kick as MIDI note N, 0 to 127 (default 36); with
                           keytrack on, every 12 notes up doubles its pitch
      --velocity V         play it at velocity V, 1 to 127 (default 127); velsens sets
                           how much quieter a lower velocity plays (0 %: not at all)
      --match REFERENCE    match the kick in an audio file: save the settings that sound
                           closest to it as a user preset (everything not matched at its
                           default), print its name and how far it sounds
                           from the reference (in dB), and with -o render it
      --name NAME          the matched preset's name (default: the reference's file name)
      --format TYPE        wav, aiff or flac; otherwise the name of FILE decides
                           (.wav, .aif, .aiff, .flac), and WAV when it has no extension
      --bits BITS          16 (dithered), 24 (the default) or 32f (float, WAV only)
      --rate HZ            sample rate from 22050 to 192000 (default 44100)
      --plot [FILE.png]    also draw the kick as the editor's screen shows it, into
                           FILE.png or beside the kick (with --all, beside each kick)
      --jobs N             with --all, write N kicks at a time (default: one per core)
      --list-presets       list the presets: index, name and category, a tab apart
      --list-parameters    list the parameter IDs with their ranges
      --show-preset PRESET list a preset's values: ID, value and unit, one a line
      --version            show the version
  -h, --help               show this help

Presets: --list-presets numbers them from 0, and --preset and --show-preset take these
indexes; the editor's counter shows index 0 as 001 (it counts from 1). A PRESET that is
a valid index always means that index, also where a preset is named like it (reach that
one by its own index). Any other PRESET is a name: a preset named exactly so, case
included, and otherwise the first whose name matches with case ignored.

Settings apply in this order: preset, parameters, samples, envelopes. With --all they
apply on top of every preset. With -o - every message goes to standard error.
Exit status: 0 on success, 1 on any error.
)";
}
