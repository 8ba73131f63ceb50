/*
 * Runs one command-line request on a fresh KickProcessor. The help, version, listing, match and
 * show-preset actions return from runRequest's switch; the two render actions first turn every
 * --set text into a checked plain value, so a bad value fails before any file is touched.
 * renderOne and renderAll both set the preset, lay the request over it with apply, and take a
 * kickrender::Source from the processor. renderOne encodes and writes that source on this thread
 * through writeKick. renderAll hands each source to a KickWriterPool and syncs the folder's file
 * system once, after the pool has finished.
 */
#include "Renderer.h"

#include "KickPlot.h"
#include "KickWriterPool.h"
#include "MatchCommand.h"
#include "ValueParsing.h"
#include "WavOutput.h"
#include "files/KickExport.h"
#include "plugin/KickProcessor.h"
#include "engine/EqualsExactly.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
// A parameter with its plain, unnormalised value; it is checked once and then applied again after
// every preset change.
struct Setting
{
    juce::RangedAudioParameter* parameter;
    float value;
};

// The parameter values of the request, checked against the instrument's ranges.
juce::Result checkSettings (KickProcessor& processor, const RenderRequest& request, std::vector<Setting>& settings)
{
    // Stops at the first text that does not parse and returns its message; runRequest then returns
    // before any setting is used.
    for (const auto& [id, text] : request.settings)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        float value = 0.0f;
        const auto result = parseParameterValue (*parameter, text, value);
        if (! result)
            return result;
        settings.push_back ({ parameter, value });
    }
    return juce::Result::ok();
}

// Index of a preset given by its index (from 0, as --list-presets numbers them) or by its
// name; -1 when there is none. A valid index is always the index, so that scripts keep
// their meaning when a preset is named like one; any other text is a name. The name that
// matches exactly, case included, wins; otherwise the first that matches with case ignored.
int findPreset (juce::AudioProcessor& processor, const juce::String& indexOrName)
{
    // A string of fewer than ten digits always fits an int, so getIntValue cannot overflow. With
    // 10 presets, "3" gives index 3, while "12" is out of range and falls through to the name
    // search.
    const int count = processor.getNumPrograms();
    if (indexOrName.containsOnly ("0123456789") && indexOrName.length() < 10)
        if (const int index = indexOrName.getIntValue(); index < count)
            return index;

    // With presets "Deep" at 0 and "deep" at 1, "deep" returns 1 at once, and "DEEP" returns 0,
    // the first match with case ignored.
    int ignoringCase = -1;
    for (int i = 0; i < count; ++i)
    {
        const auto name = processor.getProgramName (i);
        if (name == indexOrName)
            return i;
        if (ignoringCase < 0 && name.equalsIgnoreCase (indexOrName))
            ignoringCase = i;
    }
    return ignoringCase;
}

// Everything the request changes on top of a preset.
juce::Result apply (KickProcessor& processor, const RenderRequest& request, const std::vector<Setting>& settings)
{
    // Callers set the preset first, so these values override the preset's own.
    // setValueNotifyingHost takes a 0 to 1 value, hence the conversion from the plain value.
    for (const auto& setting : settings)
        setting.parameter->setValueNotifyingHost (setting.parameter->convertTo0to1 (setting.value));

    auto& layers = processor.getLayers();
    // A default juce::File means no sample was given; a given sample that cannot be loaded fails
    // the whole request with its path.
    if (request.kickSample != juce::File() && ! layers.loadKickSample (request.kickSample))
        return juce::Result::fail ("cannot read kick sample " + request.kickSample.getFullPathName());
    if (request.topSample != juce::File() && ! layers.loadCustomTop (request.topSample))
        return juce::Result::fail ("cannot read top sample " + request.topSample.getFullPathName());
    if (request.ampEnvelope)
        layers.setAmpEnvelope (*request.ampEnvelope);
    if (request.pitchEnvelope)
        layers.setPitchEnvelope (*request.pitchEnvelope);

    // The instrument loads the bank top on its timer; a renderer cannot wait for it.
    layers.reloadBankTop();
    return juce::Result::ok();
}

// The instrument's kick as the request's note plays it.
kickrender::Source playedSource (const KickProcessor& processor, const RenderRequest& request)
{
    // Velocity is scaled so that highestMidiValue maps to 1.0.
    auto source = processor.exportSource();
    source.note = request.note;
    source.velocity = static_cast<float> (request.velocity) / static_cast<float> (highestMidiValue);
    return source;
}

juce::Result renderKick (const kickrender::Source& source, const kickexport::FileFormat& format,
                         juce::MemoryBlock& bytes)
{
    // Encodes the whole file into memory, so nothing reaches the disk unless rendering succeeded.
    if (! kickexport::exportToMemory (source, bytes, format))
        return juce::Result::fail ("cannot render the kick");
    return juce::Result::ok();
}

juce::String describeKick (const juce::MemoryBlock& bytes, const kickexport::FileFormat& format)
{
    // Reads the encoded bytes back to measure their length; 22050 samples at 44100 Hz print as
    // "0.500 s". If no reader can be made, the length shows as 0.000.
    std::unique_ptr<juce::AudioFormatReader> reader (
        kickexport::makeAudioFormat (format.type)->createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    const double seconds = reader != nullptr ? static_cast<double> (reader->lengthInSamples) / reader->sampleRate : 0.0;
    return "(" + juce::String (seconds, 3) + " s, " + describeFormat (format) + ")";
}

// Preset names made into distinct file names, in preset order.
juce::StringArray fileNamesFor (juce::AudioProcessor& processor, const juce::String& extension)
{
    // Two presets named "Boom" become "Boom.wav" and "Boom (2).wav". Duplicates are compared with
    // case ignored, so "boom.wav" also counts as a clash. An empty name at index 4 becomes "Preset
    // 4.wav", and ".x" becomes "Preset 4.x.wav".
    juce::StringArray names;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        auto base = juce::File::createLegalFileName (processor.getProgramName (i)).trim();
        if (base.isEmpty() || base.startsWithChar ('.'))
            base = "Preset " + juce::String (i) + base;
        auto name = base + extension;
        for (int n = 2; names.contains (name, true); ++n)
            name = base + " (" + juce::String (n) + ")" + extension;
        names.add (name);
    }
    return names;
}

// Draws only when standard error is a terminal, so redirected output gets no carriage-return
// lines.
class ProgressBar
{
public:
    explicit ProgressBar (int totalSteps) : total (totalSteps), onTerminal (isatty (fileno (stderr)) != 0) {}

    void show (int done, const juce::String& name)
    {
        if (! onTerminal)
            return;
        constexpr int width = 30;
        // With 7 of 28 done, 7 * 30 / 28 = 7 cells are filled; with no steps at all, the bar is
        // full.
        const int filled = total > 0 ? done * width / total : width;
        const auto bar =
            juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", width - filled);
        std::cerr << "\r[" << bar << "] " << done << "/" << total << " " << name.substring (0, 30).paddedRight (' ', 30)
                  << std::flush;
    }

    void finish()
    {
        if (onTerminal)
            std::cerr << "\r" << juce::String::repeatedString (" ", 80) << "\r" << std::flush;
    }

private:
    int total;
    bool onTerminal;
};

// Writes the instrument's current kick where the request says, in its format, with the
// picture if asked for. `report` prints what was written; a matched kick is reported with
// the preset instead.
juce::Result writeKick (KickProcessor& processor, const RenderRequest& request, bool report)
{
    const auto& options = request.outputOptions;
    const auto format = fileFormatOf (options);
    juce::MemoryBlock bytes;
    auto result = renderKick (playedSource (processor, request), format, bytes);
    if (! result)
        return result;

    // The picture goes first: should the kick then fail, the picture is taken back.
    const bool newPicture = options.plot && ! options.plotFile.exists();
    if (options.plot && ! (result = writeOutputFile (options.plotFile, encodePng (drawKickPlot (processor)))))
        return result;

    // Standard output carries the file then, so the report goes with the other messages.
    if (request.toStandardOutput)
    {
        if ((result = writeWavToStandardOutput (bytes)) && report)
            std::cerr << "Wrote the kick to standard output " << describeKick (bytes, format) << std::endl;
    }
    else if ((result = writeOutputFile (request.output, bytes)) && report)
        std::cout << "Wrote " << request.output.getFullPathName() << " " << describeKick (bytes, format) << std::endl;

    // "Drew" is printed only when the kick was written as well.
    if (result && options.plot && report)
        std::cout << "Drew " << options.plotFile.getFullPathName() << std::endl;
    else if (! result && newPicture)
        options.plotFile.deleteFile();
    return result;
}

juce::Result renderOne (KickProcessor& processor, const RenderRequest& request, const std::vector<Setting>& settings)
{
    // With no preset named, the kick is rendered from whatever program the processor currently
    // holds.
    if (request.preset.isNotEmpty())
    {
        const int index = findPreset (processor, request.preset);
        if (index < 0)
            return juce::Result::fail ("unknown preset '" + request.preset + "' (see --list-presets)");
        processor.setCurrentProgram (index);
    }

    auto result = apply (processor, request, settings);
    return result ? writeKick (processor, request, true) : result;
}

juce::Result renderAll (KickProcessor& processor, const RenderRequest& request, const std::vector<Setting>& settings)
{
    // An existing folder is used as it is; files in it with other names stay untouched.
    const auto& folder = request.output;
    if (folder.existsAsFile())
        return juce::Result::fail ("cannot write into " + folder.getFullPathName() + ": it is a file");
    if (! folder.createDirectory())
        return juce::Result::fail ("cannot create folder " + folder.getFullPathName());

    const auto& options = request.outputOptions;
    const auto format = fileFormatOf (options);
    const auto names = fileNamesFor (processor, extensionFor (format.type));
    // hardware_concurrency may return 0, so at least one writer always runs.
    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int> (juce::jmax (1u, std::thread::hardware_concurrency()));
    ProgressBar progress (names.size());
    auto result = juce::Result::ok();
    {
        // This thread sets the instrument to each preset in turn and hands the kick over.
        KickWriterPool writers (jobs, format);
        for (int i = 0; i < names.size() && result; ++i)
        {
            // Shows how many files the pool has finished, against the preset about to be set up.
            progress.show (writers.written(), processor.getProgramName (i));
            processor.setCurrentProgram (i);
            if (! (result = apply (processor, request, settings)))
                break;

            // The job carries a Source value taken from the processor, so the processor can move
            // on to the next preset while writers render this one.
            KickWriterPool::Job job { playedSource (processor, request), folder.getChildFile (names[i]), {}, {} };
            if (options.plot)
            {
                job.picture = drawKickPlot (processor);
                // In this mode the picture always goes beside its kick with a .png extension;
                // options.plotFile is not used.
                job.pictureFile = job.file.withFileExtension (".png");
            }
            // A refused job ends the loop; the failure is then taken from finish.
            if (! writers.add (std::move (job)))
                break;
        }
        // finish runs even after a break and waits for the jobs already queued. Its result
        // replaces result only when the loop itself succeeded, so an apply failure keeps its own
        // message.
        const auto written = writers.finish ([&] (int done) { progress.show (done, {}); });
        if (result)
            result = written;
    }
    // A single sync for the whole file system, once the pool's scope has ended and every writer
    // has finished.
    if (result)
        result = syncFileSystemOf (folder);
    progress.finish();
    if (! result)
        return result;

    std::cout << "Rendered " << names.size() << (names.size() == 1 ? " preset" : " presets") << " into "
              << folder.getFullPathName() << std::endl;
    return juce::Result::ok();
}

void listPresets (KickProcessor& processor)
{
    // Prints index, name and category, tab-separated; the index is the one findPreset accepts.
    const auto& presets = processor.getPresetSession().getPresetManager();
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        std::cout << i << "\t" << processor.getProgramName (i) << "\t"
                  << PresetManager::getCategoryName (presets.getPreset (i).category) << "\n";
}

void listParameters (KickProcessor& processor)
{
    // Parameters that are not ranged are skipped; the default is shown as a plain value, and
    // choices get their names appended.
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        std::cout << ranged->getParameterID() << "\t" << ranged->getName (64) << "\t" << range.start << " to "
                  << range.end << "\tdefault " << ranged->convertFrom0to1 (ranged->getDefaultValue());
        if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
            std::cout << "\t" << choice->choices.joinIntoString (", ");
        std::cout << "\n";
    }
}

// The shortest text that reads back as exactly this value.
juce::String exactText (float value)
{
    // For 0.1f, six digits print "0.1", which reads back equal and is returned. Nine significant
    // digits read back any float exactly, so the loop always ends by then.
    for (int digits = 6;; ++digits)
    {
        std::ostringstream text;
        text.precision (digits);
        text << value;
        if (digits >= 9 || equalsExactly (std::stof (text.str()), value))
            return text.str();
    }
}

// A preset's own values in the form --set takes them: ID, value and unit, a tab apart.
juce::Result showPreset (KickProcessor& processor, const juce::String& indexOrName)
{
    const int index = findPreset (processor, indexOrName);
    if (index < 0)
        return juce::Result::fail ("unknown preset '" + indexOrName + "' (see --list-presets)");

    // Preset values are stored in parameterTable order, one per sound parameter.
    const auto& values = processor.getPresetSession().getPresetManager().getPreset (index).values;
    for (int i = 0; i < numSoundParameters; ++i)
    {
        const auto& info = parameterTable[static_cast<size_t> (i)];
        const auto value = values[static_cast<size_t> (i)];
        // Choices are printed by name, so each line can be given back to --set.
        const auto text = info.kind == ParameterKind::choice ? juce::String (info.choiceName (static_cast<int> (value)))
                                                             : exactText (value);
        std::cout << info.id << "\t" << text << "\t" << info.unit << "\n";
    }
    return juce::Result::ok();
}
} // namespace

juce::Result runRequest (const RenderRequest& request)
{
    // The processor is built before the switch, so even --help constructs the instrument.
    KickProcessor processor;

    switch (request.action)
    {
        case RenderRequest::Action::showHelp:
            std::cout << usageText();
            return juce::Result::ok();
        case RenderRequest::Action::showVersion:
            // The plug-in's version, as hosts show it.
            std::cout << "ostrada-render " << JucePlugin_VersionString << "\n";
            return juce::Result::ok();
        case RenderRequest::Action::listPresets:
            listPresets (processor);
            return juce::Result::ok();
        case RenderRequest::Action::listParameters:
            listParameters (processor);
            return juce::Result::ok();
        case RenderRequest::Action::match:
            return runMatch (processor, request);
        case RenderRequest::Action::showPreset:
            return showPreset (processor, request.preset);
        case RenderRequest::Action::renderOne:
        case RenderRequest::Action::renderAll:
            break;
    }

    // Settings are checked once, against the ranges, before any preset is touched.
    std::vector<Setting> settings;
    if (const auto checked = checkSettings (processor, request, settings); ! checked)
        return checked;

    return request.action == RenderRequest::Action::renderAll ? renderAll (processor, request, settings)
                                                              : renderOne (processor, request, settings);
}

juce::Result exportKickTo (KickProcessor& processor, const RenderRequest& request)
{
    // Writes exactly as a single render does, but prints nothing, leaving all reporting to the
    // caller.
    return writeKick (processor, request, false);
}
