/*
 * Turns a reference recording into a new user preset. It checks that the reference is a file and
 * that the name is usable, and only then loads the audio. It matches the first channel with the
 * whole top bank available and saves the result. With an output, it also renders the new preset's
 * kick, and it deletes the saved file if that render fails. Every check comes before the save, so
 * a refused name or a reference with no kick writes nothing.
 */
#include "MatchCommand.h"

#include "Renderer.h"
#include "plugin/KickProcessor.h"
#include "files/SampleLoading.h"
#include "files/TopBank.h"
#include "matching/KickCheckText.h"
#include "matching/KickMatcher.h"
#include "presets/MatchedPresetValues.h"
#include "presets/UserPresetFiles.h"

#include <iostream>

namespace
{
// A longer name would lose its end in the file name, and two names could share a file.
constexpr int longestPresetName = 128;

// A new user preset must take exactly the name asked for: never a factory preset's (the
// save would add a number) and never an existing user preset's or file's (the save would
// replace it).
juce::Result checkPresetName (const PresetManager& presets, const juce::String& name)
{
    if (name.isEmpty())
        return juce::Result::fail ("the preset name is blank");
    if (name.length() > longestPresetName)
        return juce::Result::fail ("the preset name is longer than " + juce::String (longestPresetName) +
                                   " characters");
    // Tabs, newlines and DEL all count as control characters here, not only the codes below space.
    for (const auto c : name)
        if (c < 32 || c == 127)
            return juce::Result::fail ("the preset name holds control characters");
    if (presets.findPresetIndex (name) >= 0)
        return juce::Result::fail ("a preset named '" + name + "' exists already (choose another with --name)");
    // The folder is checked as well as the preset list, so a file the list does not name is still
    // never replaced.
    const auto file = getUserPresetFolder().getChildFile (userPresetFileName (name));
    if (file.exists())
        return juce::Result::fail ("the user preset file " + file.getFullPathName() +
                                   " exists already (choose another name with --name)");
    return juce::Result::ok();
}

// A reference that is not there or is a folder says so, before its name is looked at.
juce::Result checkReferenceIsAFile (const juce::File& reference)
{
    const auto path = reference.getFullPathName();
    if (reference.isDirectory())
        return juce::Result::fail ("cannot read " + path + ": it is a folder, not an audio file");
    if (! reference.existsAsFile())
        return juce::Result::fail ("cannot read " + path + ": no such file");
    return juce::Result::ok();
}
} // namespace

juce::Result runMatch (KickProcessor& processor, const RenderRequest& request)
{
    const auto& reference = request.matchReference;
    if (const auto checked = checkReferenceIsAFile (reference); ! checked)
        return checked;

    // A given --name wins; otherwise the name comes from the reference. Trimming comes after the
    // choice, so a name of only spaces becomes empty and fails as blank.
    const auto name = request.presetName.value_or (sampleNameFor (reference)).trim();
    auto& presets = processor.getPresetSession().getPresetManager();
    if (const auto checked = checkPresetName (presets, name); ! checked)
        return checked;

    const auto sample = loadSampleFile (processor.getLayers().getFormatManager(), reference);
    if (sample == nullptr)
        return juce::Result::fail ("cannot read " + reference.getFullPathName() +
                                   ": not an audio file of at least 8 frames in a format the instrument reads");

    const auto& audio = sample->buffer;
    kickmatch::MatchSettings settings;
    settings.topSamples = loadWholeTopBank();
    // Only channel 0 is matched; any other channel of the reference is not used.
    const auto match =
        kickmatch::matchKick (audio.getReadPointer (0), audio.getNumSamples(), sample->sampleRate, settings);
    // Anything but a kick verdict stops here, before the save, with the matcher's own description
    // of the check.
    if (match.check != kickmatch::KickCheck::kick)
        return juce::Result::fail ("no kick in " + reference.getFullPathName() + ": " +
                                   kickmatch::describeCheck (match.check));

    const int index =
        presets.saveUserPreset (name, presetValuesFor (match.params), presetEnvelopeFor (match.ampEnvelope),
                                presetEnvelopeFor (match.pitchEnvelope));
    const auto presetFile = getUserPresetFolder().getChildFile (userPresetFileName (name));
    // The save is judged by the file on disk, not by the returned index.
    if (! presetFile.existsAsFile())
        return juce::Result::fail ("cannot write the user preset file " + presetFile.getFullPathName());

    // An empty output means match only. With one, the new preset is selected and the bank's top
    // reloaded before exporting, so the render uses the settings just saved.
    if (request.output != juce::File())
    {
        processor.setCurrentProgram (index);
        processor.getLayers().reloadBankTop();
        if (const auto written = exportKickTo (processor, request); ! written)
        {
            // Takes the save back, so a failed render leaves no new preset file.
            presetFile.deleteFile();
            return written;
        }
    }

    // With the kick on standard output, the report goes with the other messages.
    auto& report = request.toStandardOutput ? std::cerr : std::cout;
    report << "Saved user preset \"" << name << "\", " << juce::String (match.score.distance, 2)
           << " dB from the reference" << std::endl;
    // A positive first-hit length means the matcher found more than one hit and used only the
    // first.
    if (match.firstHitSeconds > 0.0)
        report << "The reference holds more than one hit: only the first, " << juce::String (match.firstHitSeconds, 2)
               << " s long, was matched" << std::endl;
    if (match.score.distance > kickmatch::roughMatchDb)
        report << "It is a rough match: no settings came within " << juce::String (kickmatch::roughMatchDb, 0)
               << " dB of the reference" << std::endl;
    return juce::Result::ok();
}
