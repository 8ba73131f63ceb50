// Writes the fuzzers' seed corpora: small valid inputs made by our own code.
//   make_fuzz_seeds <corpus-root>
#include "SampleFiles.h"
#include "plugin/KickProcessor.h"
#include "presets/EnvelopeText.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresetFiles.h"

#include <cstdlib>

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// The sample-file fuzzer reads its first byte as the format, the rest as the file.
void writeSampleSeed (const juce::File& folder, const juce::String& name, int formatIndex, double rate, int channels,
                      int frames, int bits)
{
    // This order must match the sample-file fuzzer's table, because the seed's first byte indexes
    // it modulo 5. Index 2, for example, writes a FLAC file and a first byte of 2.
    static const char* const extensions[] { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    const auto audioFile = folder.getChildFile ("seed" + juce::String (extensions[formatIndex]));
    // The audio goes to a scratch file beside the seeds, is read back as bytes, then deleted. Only
    // the selector-prefixed seed remains.
    samplefiles::write (audioFile, rate, channels, frames, samplefiles::decayingSine (70.0, rate, 0.01), bits);

    juce::MemoryBlock bytes;
    // The selector byte is the raw index, 0 to 4.
    const auto selector = static_cast<char> (formatIndex);
    bytes.append (&selector, 1);
    juce::MemoryBlock audio;
    audioFile.loadFileAsData (audio);
    bytes.append (audio.getData(), audio.getSize());
    audioFile.deleteFile();
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

// Saves two host states: a fresh instance, and one with preset 123 selected plus custom amplitude
// and pitch envelopes. Both are written through the same getStateInformation call the host uses.
void writeStateSeeds (const juce::File& folder)
{
    folder.createDirectory();
    const auto save = [&folder] (KickProcessor& processor, const char* name)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
    };

    KickProcessor fresh;
    save (fresh, "fresh");

    KickProcessor edited;
    edited.getPresetSession().selectPreset (123);
    juce::Array<EnvelopePoint> amp;
    // Each point is an x, y pair, with x running from 0 to 1 across the envelope.
    amp.add ({ 0.0f, 1.0f });
    amp.add ({ 0.4f, 0.3f });
    amp.add ({ 1.0f, 0.7f });
    edited.getLayers().setAmpEnvelope (amp);
    juce::Array<EnvelopePoint> pitch;
    pitch.add ({ 0.5f, 0.4f });
    edited.getLayers().setPitchEnvelope (pitch);
    save (edited, "preset-and-envelopes");
}

void writeEnvelopeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    juce::Array<EnvelopePoint> points;
    points.add ({ 0.0f, 1.0f });
    points.add ({ 0.25f, 0.5f });
    points.add ({ 1.0f, 0.125f });
    // One seed comes from envelopeToText itself. The other two are typed by hand in the same
    // "x,y;" form: a single point, and two points without the trailing semicolon.
    folder.getChildFile ("three-points").replaceWithText (envelopeToText (points));
    folder.getChildFile ("one-point").replaceWithText ("0.5000,0.3000;");
    folder.getChildFile ("no-last-semicolon").replaceWithText ("0.1000,0.2000;0.9000,0.8000");
}

// User preset files as the instrument writes them.
void writeUserPresetSeeds (const juce::File& folder)
{
    folder.createDirectory();
    const auto& factory = getFactoryPresets();
    // Factory index 200 requires at least 201 factory presets.
    for (int index : { 0, 200 })
    {
        auto preset = factory[static_cast<size_t> (index)];
        preset.name = "Seed " + juce::String (index);
        // The user category makes each seed read back as a user preset rather than a factory one.
        preset.category = userCategory;
        writeUserPresetFile (preset, folder.getChildFile ("preset-" + juce::String (index) + ".xml"));
    }
    // A matched kick's preset, which carries an amplitude envelope.
    auto matched = factory.front();
    matched.name = "Seed matched";
    matched.category = userCategory;
    // Four points that fall from full level and then hold at 0.3 from the middle on.
    for (const EnvelopePoint point : { EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.3f, 0.6f },
                                       EnvelopePoint { 0.5f, 0.3f }, EnvelopePoint { 1.0f, 0.3f } })
        matched.ampEnvelope.add (point);
    writeUserPresetFile (matched, folder.getChildFile ("preset-with-envelope.xml"));
}
} // namespace

int main (int argc, char** argv)
{
    // Bad usage exits with code 2, apart from success's 0.
    if (argc != 2)
    {
        std::cerr << "usage: make_fuzz_seeds <corpus-root>\n";
        return 2;
    }
    // A relative root is resolved against the working directory.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // A private home, so the seeds never touch the user's own presets.
    const auto home = juce::File::createTempFile ("ostrada-seed-home");
    // createTempFile only yields a unique path, and createDirectory turns it into a folder. The
    // environment is set before JUCE starts and before any preset folder is looked up.
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    const juce::ScopedJuceInitialiser_GUI juce;

    writeStateSeeds (root.getChildFile ("fuzz_state"));
    writeEnvelopeSeeds (root.getChildFile ("fuzz_envelope_text"));
    writeUserPresetSeeds (root.getChildFile ("fuzz_user_preset"));

    const auto samples = root.getChildFile ("fuzz_sample_file");
    samples.createDirectory();
    // Between them, the six seeds cover all five formats, 16-, 24- and 32-bit samples, mono and
    // stereo, and rates from 22050 to 48000 Hz.
    writeSampleSeed (samples, "wav-16-mono", 0, 22050.0, 1, 400, 16);
    writeSampleSeed (samples, "wav-float-stereo", 0, 44100.0, 2, 300, 32);
    writeSampleSeed (samples, "aiff-24-stereo", 1, 48000.0, 2, 300, 24);
    writeSampleSeed (samples, "flac-16-mono", 2, 44100.0, 1, 600, 16);
    writeSampleSeed (samples, "ogg-stereo", 3, 44100.0, 2, 2000, 16);
    writeSampleSeed (samples, "mp3-mono", 4, 44100.0, 1, 2400, 16);
    // Removes the private home together with anything the seeding wrote there.
    home.deleteRecursively();
    return 0;
}
