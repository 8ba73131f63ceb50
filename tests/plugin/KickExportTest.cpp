/*
 * Checks the processor's kick export end to end. Each test builds a ProcessorHarness, sets
 * parameters or layers, and writes a file into the fixture's temporary folder through exportKick
 * or kickexport::exportToMemory. It then reads the file back with JUCE's format readers or the
 * riff chunk helpers. The audio is compared with what the harness plays live, with a reference
 * export, or with kickrender's own render. This pins down the length rules (trimmed tail, whole
 * render chunks, the cap), the sample formats, the sampler chunks and the failure paths, where a
 * failed export must leave no file behind.
 */
#include <gtest/gtest.h>

#include "KickTestHelpers.h"
#include "RiffChunks.h"
#include "SampleFiles.h"
#include "engine/NoteNames.h"
#include "files/KickExport.h"

#include <csignal>
#include <map>

#if ! JUCE_WINDOWS
#include <sys/resource.h>
#endif

using namespace kicktest;
using namespace samplefiles;

namespace
{
// One quantisation step of a 24-bit file, with room for rounding.
constexpr float wavTolerance = 1.5f / 8388607.0f;

// What readWav makes of a file. When no WAV reader can be made, every field stays zero and the
// buffer stays empty, so a failed read shows up as a wrong rate, bit depth or channel count.
struct WavFile
{
    double sampleRate = 0.0;
    unsigned int bits = 0;
    int channels = 0;
    juce::AudioBuffer<float> audio;

    int frames() const { return audio.getNumSamples(); }
    // Copies one channel into a Signal built from a pointer range, so it can be compared with ==
    // or largestDifference.
    Signal channel (int ch) const { return Signal (audio.getReadPointer (ch), audio.getReadPointer (ch) + frames()); }
};

WavFile readWav (const juce::File& file)
{
    WavFile wav;
    juce::WavAudioFormat format;
    // The reader takes the stream, and deleteStreamIfOpeningFails is true, so the stream is freed
    // also when the file is not a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return wav;
    wav.sampleRate = reader->sampleRate;
    wav.bits = reader->bitsPerSample;
    wav.channels = static_cast<int> (reader->numChannels);
    wav.audio.setSize (wav.channels, static_cast<int> (reader->lengthInSamples));
    // Reads the whole length from frame 0 into frame 0; the two true flags ask for both left and
    // right to be filled.
    reader->read (&wav.audio, 0, wav.audio.getNumSamples(), 0, true, true);
    return wav;
}

// Largest absolute sample difference over the shared length. It starts at 1.0 when the lengths
// differ, so a length mismatch fails any tolerance below full scale, such as wavTolerance of about
// 1.8e-7.
float largestDifference (const Signal& a, const Signal& b)
{
    float d = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

struct KickExport : testing::Test
{
    // Exports into the fixture's temporary folder under the given name. A failed export is
    // recorded as a test failure without stopping the test, and whatever readWav finds in the file
    // is returned.
    WavFile exportFrom (KickProcessor& processor, const juce::String& name = "kick.wav")
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (processor.exportKick (file));
        return readWav (file);
    }

    // A kick with every layer and both envelopes in play.
    void dressUp (ProcessorHarness& harness)
    {
        // Loads kickFile's 90 Hz decaying sine as the kick layer. ASSERT here returns only from
        // this helper, so the calling test goes on even if the load fails.
        ASSERT_TRUE (harness.processor.getLayers().loadKickSample (kickFile));
        harness.set ("topidx", 12.0f);
        harness.set ("subosc", 0.5f);
        harness.set ("drive", 0.3f);
        harness.processor.getLayers().reloadBankTop();
        harness.processor.getLayers().setAmpEnvelope (juce::Array<EnvelopePoint> {
            EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.5f, 0.4f }, EnvelopePoint { 1.0f, 0.8f } });
        harness.processor.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> { EnvelopePoint { 0.5f, 0.3f } });
    }

    // temp is declared before kickFile, and members are built in declaration order, so the folder
    // exists when the lambda below runs. Swapping the two would use temp before it is built.
    TempFolder temp;
    // Writes a 30000-frame mono file at 48 kHz (0.625 s), once per test.
    juce::File kickFile = [this]
    {
        const auto file = temp.file ("kick sample.wav");
        write (file, 48000.0, 1, 30000, decayingSine (90.0, 48000.0));
        return file;
    }();
};
} // namespace

TEST_F (KickExport, WritesWhatNote36PlaysAs24BitStereoAt44100)
{
    // Checks the default kick and the dressed-up one. Each file must be 44.1 kHz, 24-bit stereo
    // with identical channels, longer than the tail alone, and within one 24-bit step of what the
    // harness plays.
    for (const bool dressed : { false, true })
    {
        SCOPED_TRACE (dressed ? "all layers" : "default kick");
        ProcessorHarness live;
        if (dressed)
            dressUp (live);

        const auto wav = exportFrom (live.processor);
        EXPECT_EQ (wav.sampleRate, 44100.0);
        EXPECT_EQ (wav.bits, 24u);
        ASSERT_EQ (wav.channels, 2);
        ASSERT_GT (wav.frames(), kickrender::tailFrames);
        EXPECT_EQ (wav.channel (0), wav.channel (1));

        // Plays the same number of frames live so the two signals line up sample for sample; a
        // length mismatch would make largestDifference return 1.
        const auto played = live.run (wav.frames(), 0);
        EXPECT_LT (largestDifference (wav.channel (0), played), wavTolerance);
    }
}

TEST_F (KickExport, EndsFiftyMillisecondsAfterTheLastAudibleFrameOrWithTheVoices)
{
    // Scans back from the end while a sample is below audibleLevel less one 24-bit step, so the
    // file's rounding cannot hide a frame that sat at the level. It returns 0 when nothing is
    // audible.
    const auto lastAudibleFrame = [] (const Signal& s)
    {
        int last = static_cast<int> (s.size()) - 1;
        while (last > 0 && std::abs (s[static_cast<size_t> (last)]) < kickrender::audibleLevel - wavTolerance)
            --last;
        return last;
    };

    // A top layer that sounds for 0.1 s but keeps its voice busy for a whole second.
    auto top = std::make_shared<KickEngine::SampleData>();
    // One second at 44100 Hz. Only the first 4410 frames (0.1 s) sound: a square wave of ±0.5 with
    // a 100-frame period.
    top->buffer.setSize (1, 44100);
    top->buffer.clear();
    for (int i = 0; i < 4410; ++i)
        top->buffer.setSample (0, i, i % 100 < 50 ? 0.5f : -0.5f);

    ProcessorHarness quietEnd;
    // The sub is muted, so the top layer is the only sound and its 0.1 s end decides where the
    // file ends.
    quietEnd.set ("subamt", 0.0f);
    engineOf (quietEnd.processor).setTopSample (top);
    const auto trimmed = exportFrom (quietEnd.processor, "trimmed.wav");
    EXPECT_GT (lastAudibleFrame (trimmed.channel (0)), 4000);
    // The file ends exactly tailFrames after the last audible frame, well before the top's voice
    // would end at one second.
    EXPECT_EQ (trimmed.frames(), lastAudibleFrame (trimmed.channel (0)) + kickrender::tailFrames);

    // The default kick's voices end less than 50 ms after its last audible frame: the file
    // ends with the last rendered chunk.
    ProcessorHarness plain;
    const auto wav = exportFrom (plain.processor);
    // Here the voices stop first. The length is a whole number of render chunks and falls short of
    // the last audible frame plus the tail.
    EXPECT_EQ (wav.frames() % kickrender::chunkFrames, 0);
    EXPECT_LT (wav.frames(), lastAudibleFrame (wav.channel (0)) + kickrender::tailFrames);
    // Playing one more second live stays below audibleLevel from the file's end on, so the file
    // cut off nothing audible.
    EXPECT_LT (peak (plain.run (wav.frames() + 44100, 0), wav.frames()), kickrender::audibleLevel);
}

TEST_F (KickExport, SilentKickGivesTheTailAlone)
{
    // With the sub, the sub oscillator and the top all at zero, nothing is audible, so the file
    // holds only the tail, all exact zeros.
    ProcessorHarness h;
    h.set ("subamt", 0.0f);
    h.set ("subosc", 0.0f);
    h.set ("toplevel", 0.0f);
    const auto wav = exportFrom (h.processor);
    EXPECT_EQ (wav.frames(), kickrender::tailFrames);
    EXPECT_EQ (peak (wav.channel (0)), 0.0f);
}

TEST_F (KickExport, HostRateAndPlayingModesDoNotReachTheFile)
{
    // The export renders at 44100 Hz whatever the host rate, and it ignores the solo and polyphony
    // switches. Each case must give, sample for sample, the file of a plain 44.1 kHz harness
    // dressed the same way.
    ProcessorHarness reference;
    dressUp (reference);
    const auto expected = exportFrom (reference.processor, "reference.wav");

    struct Case
    {
        const char* name;
        double hostRate;
        const char* switchedOn;
    };
    const Case cases[] { { "96 kHz host", 96000.0, nullptr },
                         { "22.05 kHz host", 22050.0, nullptr },
                         { "solo kick", 44100.0, "solokick" },
                         { "solo top", 44100.0, "solotop" },
                         { "polyphony", 44100.0, "poly" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The harness runs at the case's host rate. dressUp comes after construction so every case
        // carries the reference's settings.
        ProcessorHarness h (c.hostRate);
        dressUp (h);
        // The rate cases leave switchedOn null and switch nothing on.
        if (c.switchedOn != nullptr)
            h.set (c.switchedOn, 1.0f);
        const auto wav = exportFrom (h.processor, juce::String (c.name) + ".wav");
        EXPECT_EQ (wav.sampleRate, 44100.0);
        EXPECT_EQ (wav.channel (0), expected.channel (0));
    }

    // The top layer really is in the file: without it the file differs.
    ProcessorHarness noTop;
    dressUp (noTop);
    noTop.set ("toplevel", 0.0f);
    // Guards the comparison above: if the top layer were silent in every export, the cases would
    // match for the wrong reason.
    EXPECT_NE (exportFrom (noTop.processor, "no top.wav").channel (0), expected.channel (0));
}

TEST_F (KickExport, UsesTheFirst32EnvelopePoints)
{
    // Points 0 to 31 sit at i/40, from 0 to 0.775, and alternate between levels 1 and 0.5.
    juce::Array<EnvelopePoint> points;
    for (int i = 0; i < 32; ++i)
        points.add ({ static_cast<float> (i) / 40.0f, i % 2 == 0 ? 1.0f : 0.5f });

    ProcessorHarness first32;
    first32.processor.getLayers().setAmpEnvelope (points);
    const auto expected = exportFrom (first32.processor, "32.wav");

    // Eight extra points at 0.8 to 0.975 drop the level to zero. The file must not change, so only
    // the first 32 points reach the export.
    for (int i = 32; i < 40; ++i)
        points.add ({ static_cast<float> (i) / 40.0f, 0.0f });
    ProcessorHarness all40;
    all40.processor.getLayers().setAmpEnvelope (points);
    EXPECT_EQ (exportFrom (all40.processor, "40.wav").channel (0), expected.channel (0));

    ProcessorHarness none;
    // The default envelope gives a different file, which proves the 32 points do shape the export.
    EXPECT_NE (exportFrom (none.processor, "none.wav").channel (0), expected.channel (0));
}

TEST_F (KickExport, StopsAtTwelveSeconds)
{
    // Loaded files are held to ten seconds, so only a longer layer can reach the cap.
    auto top = std::make_shared<KickEngine::SampleData>();
    // 13 s of square wave, longer than the cap, with no quiet stretch that could end the file
    // earlier.
    top->buffer.setSize (1, 13 * 44100);
    for (int i = 0; i < top->buffer.getNumSamples(); ++i)
        top->buffer.setSample (0, i, i % 100 < 50 ? 0.5f : -0.5f);

    ProcessorHarness h;
    engineOf (h.processor).setTopSample (top);
    const auto wav = exportFrom (h.processor);
    // The file is cut at maxFrames and is still loud in its last 100 frames, so the cap ended it,
    // not the trim.
    EXPECT_EQ (wav.frames(), kickrender::maxFrames);
    EXPECT_GT (peak (wav.channel (0), kickrender::maxFrames - 100), 0.1f);
}

TEST_F (KickExport, ReplacesAnExistingFile)
{
    ProcessorHarness h;
    const auto file = temp.file ("kick.wav");
    // A 600000-byte text file already sits at the target name. Leftover bytes from writing over it
    // in place would make its size differ from a fresh export's.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old", 200000)));
    const auto wav = exportFrom (h.processor);
    EXPECT_EQ (wav.frames(), exportFrom (h.processor, "fresh.wav").frames());
    EXPECT_EQ (file.getSize(), temp.file ("fresh.wav").getSize());
}

TEST_F (KickExport, FailsWithoutLeavingAFileWhenItCannotWrite)
{
    ProcessorHarness h;
    // The parent folder does not exist: the export fails and must not create the folder.
    EXPECT_FALSE (h.processor.exportKick (temp.file ("missing folder").getChildFile ("kick.wav")));
    EXPECT_FALSE (temp.file ("missing folder").exists());

    const auto folder = temp.file ("folder.wav");
    ASSERT_TRUE (folder.createDirectory());
    // A directory at the target path is refused and stays a directory.
    EXPECT_FALSE (h.processor.exportKick (folder));
    EXPECT_TRUE (folder.isDirectory());

    // A disk that fills up part way: the size limit stands in for it. Windows gives a process
    // no such limit.
#if ! JUCE_WINDOWS
    const auto truncated = temp.file ("full disk.wav");
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ is ignored, so a write past the size limit fails with an error instead of ending the
    // test process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The soft limit drops to 10000 bytes while the hard limit stays as it was.
    small.rlim_cur = 10000;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = h.processor.exportKick (truncated);
    // The old limit and handler are restored before the expectations, so a failed expectation does
    // not leave later tests under the small limit.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    // The export must report failure and remove the partly written file.
    EXPECT_FALSE (written);
    EXPECT_FALSE (truncated.exists());
#endif
}

namespace
{
// Where a frequency lies on the MIDI note scale, worked out here on its own.
double notePosition (double hz)
{
    // 440 Hz is note 69, and each doubling adds 12. For example, 55 Hz gives 12 × log2(0.125) + 69
    // = 33.
    return 12.0 * std::log2 (hz / 440.0) + 69.0;
}

// The metadata that JUCE's reader for the extension collects, or an empty set when no reader can
// be made.
juce::StringPairArray juceMetadataOf (const juce::File& file, const juce::String& extension = ".wav")
{
    auto format = formatFor (extension);
    std::unique_ptr<juce::AudioFormatReader> reader (
        format->createReaderFor (file.createInputStream().release(), true));
    return reader != nullptr ? reader->metadataValues : juce::StringPairArray();
}
} // namespace

TEST_F (KickExport, WritesTheRootNoteThatTheScreenShowsForSamplers)
{
    // The root the screen shows is the kick sample's estimated pitch if one is loaded, else fend.
    // unityNote is the whole part of the note position and nearestNote is its rounding. For
    // example, 45 Hz gives 12 × log2(45/440) + 69 ≈ 29.53, so 29 and 30; 120.6 Hz gives ≈ 46.59,
    // so 46 and 47.
    const auto pitchedKick = temp.file ("120 Hz kick.wav");
    // A 24000-frame, 120 Hz decaying sine at 48 kHz, whose pitch the loader estimates.
    write (pitchedKick, 48000.0, 1, 24000, decayingSine (120.0, 48000.0));

    struct Case
    {
        const char* name;
        std::function<void (ProcessorHarness&)> prepare;
        int unityNote; // -1: no root, so no chunks
        int nearestNote;
    };
    const Case cases[] {
        { "fend 55 Hz", [] (ProcessorHarness& h) { h.set ("fend", 55.0f); }, 33, 33 },
        { "fend 45 Hz", [] (ProcessorHarness& h) { h.set ("fend", 45.0f); }, 29, 30 },
        { "kick sample at 120 Hz",
          [&] (ProcessorHarness& h)
          {
              h.set ("fend", 55.0f); // the sweep's end no longer counts
              ASSERT_TRUE (h.processor.getLayers().loadKickSample (pitchedKick));
          },
          46, 47 }, // estimated at 120.6 Hz, "B2 -45c" on the screen
        { "kick sample without a pitch",
          [] (ProcessorHarness& h)
          {
              // A single impulse in 4410 silent frames, set straight on the engine. It has no
              // pitch, so the export has no root and writes no sampler chunks.
              auto unpitched = std::make_shared<KickEngine::SampleData>();
              unpitched->buffer.setSize (1, 4410);
              unpitched->buffer.clear();
              unpitched->buffer.setSample (0, 0, 0.9f);
              engineOf (h.processor).setKickSample (unpitched);
          },
          -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        c.prepare (h);
        const auto file = temp.file (juce::String (c.name) + ".wav");
        ASSERT_TRUE (h.processor.exportKick (file));
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto chunks = riff::chunksOf (bytes);
        const auto metadata = juceMetadataOf (file);

        // Without a root the file keeps the plain layout, and JUCE's reader finds no
        // MidiUnityNote.
        if (c.unityNote < 0)
        {
            EXPECT_EQ (riff::idsOf (chunks), juce::StringArray ("JUNK", "fmt ", "data"));
            EXPECT_FALSE (metadata.containsKey ("MidiUnityNote"));
            continue;
        }

        // The frequency the screen shows: the kick sample's root, else the sweep's end.
        const auto kick = h.processor.getLayers().getKickSample();
        const float rootHz = kick != nullptr ? kick->pitchHz : valueOf (h.processor, "fend");
        if (kick != nullptr)
        {
            EXPECT_NEAR (rootHz, 120.0f, 1.0f);
        }
        const auto screenText = formatNoteName (rootHz);
        // The first word of the note name the screen prints must be the nearest note, so the
        // file's rounding agrees with what the user reads.
        EXPECT_EQ (midiNoteName (c.nearestNote), screenText.upToFirstOccurrenceOf (" ", false, false)) << screenText;

        // The bytes, as any reader walks them: only the two chunks are new.
        EXPECT_EQ (riff::idsOf (chunks), juce::StringArray ("JUNK", "fmt ", "smpl", "acid", "data"));
        const auto* smpl = riff::find (chunks, "smpl");
        const auto* acid = riff::find (chunks, "acid");
        ASSERT_TRUE (smpl != nullptr && acid != nullptr);
        // 60 bytes: nine 4-byte header words plus the 24 bytes of sampler data that word 32
        // declares. No loops means no loop records follow.
        EXPECT_EQ (smpl->body.getSize(), 60u);
        // 1e9 / 44100 = 22675.7 ns, rounded to 22676.
        EXPECT_EQ (smpl->word (8), 22676u) << "sample period in ns at 44100 Hz";
        EXPECT_EQ (smpl->word (12), static_cast<juce::uint32> (c.unityNote));
        // Word 16 holds the fraction of a semitone above unityNote in units of 2^-32, so dividing
        // by 2^32 gives it back; for 45 Hz it is about 0.53.
        const double fraction = smpl->word (16) / 4294967296.0;
        EXPECT_NEAR (c.unityNote + fraction, notePosition (rootHz), 1.0e-7) << "the fraction goes up from the note";
        EXPECT_EQ (smpl->word (28), 0u) << "no loops";
        EXPECT_EQ (smpl->word (32), 24u) << "the rest of the chunk is declared as sampler data";
        // The acid chunk is 24 bytes. Its 16-bit root at byte 4 holds the nearest note, while smpl
        // holds the unity note.
        EXPECT_EQ (acid->body.getSize(), 24u);
        EXPECT_EQ (acid->word (0), 0x03u) << "one-shot, root note set";
        EXPECT_EQ (acid->half (4), static_cast<juce::uint16> (c.nearestNote));

        // What JUCE's reader, as a host's sampler would use it, makes of them.
        EXPECT_EQ (metadata["MidiUnityNote"], juce::String (c.unityNote));
        EXPECT_EQ (metadata["MidiPitchFraction"], juce::String (smpl->word (16)));
        EXPECT_EQ (metadata["NumSampleLoops"], "0");
        EXPECT_EQ (metadata[juce::WavAudioFormat::acidOneShot], "1");
        EXPECT_EQ (metadata[juce::WavAudioFormat::acidRootSet], "1");
        EXPECT_EQ (metadata[juce::WavAudioFormat::acidRootNote], juce::String (c.nearestNote));
    }
}

TEST_F (KickExport, WritesEveryFileTypeAndSampleFormatOfTheRenderer)
{
    // Renders the source once with kickrender and trims it. It then exports each file type and
    // sample format twice. The two exports must be byte-identical, and each file must read back as
    // 44.1 kHz stereo of the trimmed length, within its format's tolerance of the float render.
    ProcessorHarness h;
    h.set ("fend", 45.0f);
    h.set ("subosc", 0.6f); // a long, quiet tail for the dither to work on
    const auto source = h.processor.exportSource();
    const auto kick = kickrender::render (source);
    const int frames = kickrender::trimmedLength (kick);

    using kickexport::FileType;
    using kickexport::SampleFormat;
    struct Case
    {
        FileType type;
        SampleFormat samples;
        const char* extension;
        unsigned int bits;
        float tolerance; // of the samples read back
    };
    // One 16-bit step. Dither plus rounding may move a 16-bit sample up to 1.5 steps; float files
    // must match exactly.
    constexpr float step16 = 1.0f / 32768.0f;
    const Case cases[] {
        { FileType::wav, SampleFormat::int24, ".wav", 24, wavTolerance },
        { FileType::wav, SampleFormat::int16, ".wav", 16, 1.5f * step16 }, // dither and rounding
        { FileType::wav, SampleFormat::float32, ".wav", 32, 0.0f },
        { FileType::aiff, SampleFormat::int24, ".aiff", 24, wavTolerance },
        { FileType::aiff, SampleFormat::int16, ".aiff", 16, 1.5f * step16 },
        { FileType::flac, SampleFormat::int24, ".flac", 24, wavTolerance },
        { FileType::flac, SampleFormat::int16, ".flac", 16, 1.5f * step16 },
    };

    std::map<std::pair<int, int>, juce::AudioBuffer<float>> readBack;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.extension) + " " + juce::String (c.bits));
        const kickexport::FileFormat format { c.type, c.samples, kickrender::sampleRate };
        juce::MemoryBlock bytes, again;
        ASSERT_TRUE (kickexport::exportToMemory (source, bytes, format));
        ASSERT_TRUE (kickexport::exportToMemory (source, again, format));
        // Any dither noise must repeat exactly from one export of the same source to the next.
        EXPECT_EQ (bytes, again) << "the same kick always gives the same file";

        const auto file = temp.file (juce::String ("kick ") + juce::String (c.bits) + c.extension);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        auto audioFormat = formatFor (c.extension);
        std::unique_ptr<juce::AudioFormatReader> reader (
            audioFormat->createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->numChannels, 2u);
        // ASSERT, because the loop below reads that many frames from both buffers.
        ASSERT_EQ (reader->lengthInSamples, frames);

        juce::AudioBuffer<float> audio (2, frames);
        reader->read (&audio, 0, frames, 0, true, true);
        float largest = 0.0f;
        int dithered = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
            {
                const float x = kick.audio.getSample (ch, i), y = audio.getSample (ch, i);
                largest = std::max (largest, std::abs (x - y));
                // Counts samples more than half a step away from plain rounding to the 16-bit
                // grid, that is, samples dither moved. The count runs over both channels, and a
                // 16-bit file needs more than a quarter of the frame count.
                if (std::abs (y - std::round (x * 32768.0f) * step16) > 0.5f * step16)
                    ++dithered;
            }
        EXPECT_LE (largest, c.tolerance);
        if (c.samples == SampleFormat::int16)
        {
            EXPECT_GT (dithered, frames / 4) << "16 bits without dither";
        }
        // Keyed by the enum values as ints, so the 16-bit read-backs can be compared across types
        // below.
        readBack[{ static_cast<int> (c.type), static_cast<int> (c.samples) }] = audio;

        if (c.type == FileType::aiff)
        {
            // The source's fend of 45 Hz lies at note 29.53, and the AIFF INST chunk's base note
            // reads back as the rounded 30.
            EXPECT_EQ (reader->metadataValues["MidiUnityNote"], "30") << "the INST chunk's base note";
        }
    }

    // Lossless and lossy alike: the 16-bit files of every type hold the same dithered samples.
    const auto wav16 = readBack[{ static_cast<int> (FileType::wav), static_cast<int> (SampleFormat::int16) }];
    for (const auto type : { FileType::aiff, FileType::flac })
    {
        // Only channel 0 is compared. A difference of exactly zero means every type carries the
        // same dithered 16-bit values.
        const auto& other = readBack[{ static_cast<int> (type), static_cast<int> (SampleFormat::int16) }];
        EXPECT_EQ (largestDifference (Signal (wav16.getReadPointer (0), wav16.getReadPointer (0) + frames),
                                      Signal (other.getReadPointer (0), other.getReadPointer (0) + frames)),
                   0.0f);
    }

    // AIFF and FLAC have no float form here: refused, not quietly written as integers.
    juce::MemoryBlock refused;
    for (const auto type : { FileType::aiff, FileType::flac })
        EXPECT_FALSE (kickexport::exportToMemory (source, refused, { type, SampleFormat::float32, 44100.0 }));
}

TEST_F (KickExport, RendersTheSameKickAtOtherRates)
{
    // Exports the default kick at four other rates. fmt and smpl must carry the rate and its
    // period (1e9 / 48000 ≈ 20833 ns). The length must be within 512 frames at 22050 Hz (about 23
    // ms) of the 44.1 kHz trimmed length, and the peak within 0.05.
    ProcessorHarness h;
    const auto source = h.processor.exportSource();
    const auto reference = kickrender::render (source);
    const double referenceSeconds = kickrender::trimmedLength (reference) / kickrender::sampleRate;

    for (const double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (kickexport::exportToMemory (source, bytes,
                                                 { kickexport::FileType::wav, kickexport::SampleFormat::int24, rate }));
        const auto chunks = riff::chunksOf (bytes);
        const auto* fmt = riff::find (chunks, "fmt ");
        const auto* smpl = riff::find (chunks, "smpl");
        const auto* data = riff::find (chunks, "data");
        ASSERT_TRUE (fmt != nullptr && smpl != nullptr && data != nullptr);
        EXPECT_EQ (fmt->word (4), static_cast<juce::uint32> (rate));
        EXPECT_EQ (smpl->word (8), static_cast<juce::uint32> (std::lround (1.0e9 / rate)));

        // The same kick: as long as at 44100 Hz, give or take a render chunk, and as loud.
        const double seconds = static_cast<double> (data->body.getSize()) / 6.0 / rate;
        EXPECT_NEAR (seconds, referenceSeconds, 512.0 / 22050.0);
        const auto kick = kickrender::render (source, rate);
        // Compares channel 0 peaks over each render's own rendered frames.
        EXPECT_NEAR (kick.audio.getMagnitude (0, 0, kick.renderedFrames),
                     reference.audio.getMagnitude (0, 0, reference.renderedFrames), 0.05f);
    }
}
