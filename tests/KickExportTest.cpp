/*
 * Checks exporting a kick to a WAV file. The file must hold exactly what note 36 plays, at 44.1
 * kHz in 24-bit stereo. Its length follows the last audible frame plus a tail, or the 12 second
 * cap. The host's rate and the playing modes must not change it, only the first 32 envelope points
 * count, and a failed write leaves no file behind. Each test exports through a processor into a
 * temporary folder and reads the file back with JUCE's WAV reader.
 */
#include <gtest/gtest.h>

#include "KickTestHelpers.h"
#include "SampleFiles.h"
#include "files/KickExport.h"

#include <csignal>
#include <sys/resource.h>

using namespace kicktest;
using namespace samplefiles;

namespace
{
// One quantisation step of a 24-bit file, with room for rounding.
constexpr float wavTolerance = 1.5f / 8388607.0f;

// What readWav found in a file; it stays all zero, with an empty buffer, when the file cannot be
// read.
struct WavFile
{
    double sampleRate = 0.0;
    unsigned int bits = 0;
    int channels = 0;
    juce::AudioBuffer<float> audio;

    int frames() const { return audio.getNumSamples(); }
    Signal channel (int ch) const { return Signal (audio.getReadPointer (ch), audio.getReadPointer (ch) + frames()); }
};

WavFile readWav (const juce::File& file)
{
    WavFile wav;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return wav;
    wav.sampleRate = reader->sampleRate;
    wav.bits = reader->bitsPerSample;
    wav.channels = static_cast<int> (reader->numChannels);
    wav.audio.setSize (wav.channels, static_cast<int> (reader->lengthInSamples));
    reader->read (&wav.audio, 0, wav.audio.getNumSamples(), 0, true, true);
    return wav;
}

float largestDifference (const Signal& a, const Signal& b)
{
    // A difference in length counts as 1.0, far above any tolerance, so a file cannot pass just
    // because its shorter prefix matches.
    float d = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

struct KickExport : testing::Test
{
    WavFile exportFrom (KickProcessor& processor, const juce::String& name = "kick.wav")
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (processor.exportKick (file));
        return readWav (file);
    }

    // A kick with every layer and both envelopes in play.
    void dressUp (ProcessorHarness& harness)
    {
        ASSERT_TRUE (harness.processor.loadKickSample (kickFile));
        harness.set ("topidx", 12.0f);
        harness.set ("subosc", 0.5f);
        harness.set ("drive", 0.3f);
        harness.processor.reloadBankTop();
        harness.processor.setAmpEnvelope (juce::Array<EnvelopePoint> {
            EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.5f, 0.4f }, EnvelopePoint { 1.0f, 0.8f } });
        harness.processor.setPitchEnvelope (juce::Array<EnvelopePoint> { EnvelopePoint { 0.5f, 0.3f } });
    }

    TempFolder temp;
    // Initialised after temp because it is declared after it, so the temporary folder already
    // exists here; keep temp declared first. The sample is 30000 frames of a decaying 90 Hz sine
    // at 48 kHz, in mono.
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
        ASSERT_GT (wav.frames(), kickexport::tailFrames);
        // A mono kick is written to both channels alike.
        EXPECT_EQ (wav.channel (0), wav.channel (1));

        // The live processor renders as many frames as the file holds, and the export must match
        // it to within one 24-bit step.
        const auto played = live.run (wav.frames(), 0);
        EXPECT_LT (largestDifference (wav.channel (0), played), wavTolerance);
    }
}

TEST_F (KickExport, EndsFiftyMillisecondsAfterTheLastAudibleFrameOrWithTheVoices)
{
    const auto lastAudibleFrame = [] (const Signal& s)
    {
        int last = static_cast<int> (s.size()) - 1;
        // Walks back from the end past every frame quieter than the audible level, less one
        // quantisation step; an all-quiet signal gives 0.
        while (last > 0 && std::abs (s[static_cast<size_t> (last)]) < kickexport::audibleLevel - wavTolerance)
            --last;
        return last;
    };

    // A top layer that sounds for 0.1 s but keeps its voice busy for a whole second.
    auto top = std::make_shared<KickEngine::SampleData>();
    top->buffer.setSize (1, 44100);
    top->buffer.clear();
    // The first 4410 frames (0.1 s at 44.1 kHz) are a square wave of ±0.5 with a period of 100
    // frames; the other 39690 frames stay silent.
    for (int i = 0; i < 4410; ++i)
        top->buffer.setSample (0, i, i % 100 < 50 ? 0.5f : -0.5f);

    ProcessorHarness quietEnd;
    quietEnd.set ("subamt", 0.0f);
    engineOf (quietEnd.processor).setTopSample (top);
    const auto trimmed = exportFrom (quietEnd.processor, "trimmed.wav");
    EXPECT_GT (lastAudibleFrame (trimmed.channel (0)), 4000);
    // Here the voice outlasts the sound, so the length comes from the audible end: the last
    // audible frame plus the tail.
    EXPECT_EQ (trimmed.frames(), lastAudibleFrame (trimmed.channel (0)) + kickexport::tailFrames);

    // The default kick's voices end less than 50 ms after its last audible frame: the file
    // ends with the last rendered chunk.
    ProcessorHarness plain;
    const auto wav = exportFrom (plain.processor);
    // The default kick ends with its voices instead, so the length is a whole number of chunks.
    EXPECT_EQ (wav.frames() % kickexport::chunkFrames, 0);
    EXPECT_LT (wav.frames(), lastAudibleFrame (wav.channel (0)) + kickexport::tailFrames);
    // One more second of rendering past the file's end holds nothing audible, so the file cut off
    // no sound.
    EXPECT_LT (peak (plain.run (wav.frames() + 44100, 0), wav.frames()), kickexport::audibleLevel);
}

TEST_F (KickExport, SilentKickGivesTheTailAlone)
{
    ProcessorHarness h;
    h.set ("subamt", 0.0f);
    h.set ("subosc", 0.0f);
    h.set ("toplevel", 0.0f);
    const auto wav = exportFrom (h.processor);
    // With sub, oscillator and top all at zero, no frame is audible and the file holds only the
    // silent tail.
    EXPECT_EQ (wav.frames(), kickexport::tailFrames);
    EXPECT_EQ (peak (wav.channel (0)), 0.0f);
}

TEST_F (KickExport, HostRateAndPlayingModesDoNotReachTheFile)
{
    ProcessorHarness reference;
    dressUp (reference);
    const auto expected = exportFrom (reference.processor, "reference.wav");

    struct Case
    {
        const char* name;
        double hostRate;
        const char* switchedOn;
    };
    // Two host rates away from 44.1 kHz, and three switches that change only how the instrument
    // plays live.
    const Case cases[] { { "96 kHz host", 96000.0, nullptr },
                         { "22.05 kHz host", 22050.0, nullptr },
                         { "solo kick", 44100.0, "solokick" },
                         { "solo top", 44100.0, "solotop" },
                         { "polyphony", 44100.0, "poly" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h (c.hostRate);
        dressUp (h);
        if (c.switchedOn != nullptr)
            h.set (c.switchedOn, 1.0f);
        const auto wav = exportFrom (h.processor, juce::String (c.name) + ".wav");
        EXPECT_EQ (wav.sampleRate, 44100.0);
        // Compared exactly, not within a tolerance: the export must render the same samples
        // whatever the host does.
        EXPECT_EQ (wav.channel (0), expected.channel (0));
    }

    // The top layer really is in the file: without it the file differs.
    ProcessorHarness noTop;
    dressUp (noTop);
    noTop.set ("toplevel", 0.0f);
    // Shows that the equality above is not empty: the top layer does reach the file.
    EXPECT_NE (exportFrom (noTop.processor, "no top.wav").channel (0), expected.channel (0));
}

TEST_F (KickExport, UsesTheFirst32EnvelopePoints)
{
    juce::Array<EnvelopePoint> points;
    // 32 points at times 0, 0.025, ... 0.775, with levels alternating between 1 and 0.5.
    for (int i = 0; i < 32; ++i)
        points.add ({ static_cast<float> (i) / 40.0f, i % 2 == 0 ? 1.0f : 0.5f });

    ProcessorHarness first32;
    first32.processor.setAmpEnvelope (points);
    const auto expected = exportFrom (first32.processor, "32.wav");

    for (int i = 32; i < 40; ++i)
        points.add ({ static_cast<float> (i) / 40.0f, 0.0f });
    ProcessorHarness all40;
    all40.processor.setAmpEnvelope (points);
    EXPECT_EQ (exportFrom (all40.processor, "40.wav").channel (0), expected.channel (0));

    ProcessorHarness none;
    // A kick without an envelope sounds different, so the 32 points do shape the file.
    EXPECT_NE (exportFrom (none.processor, "none.wav").channel (0), expected.channel (0));
}

TEST_F (KickExport, StopsAtTwelveSeconds)
{
    // Loaded files are held to ten seconds, so only a longer layer can reach the cap.
    auto top = std::make_shared<KickEngine::SampleData>();
    // 13 seconds of square wave, longer than the 12 second cap.
    top->buffer.setSize (1, 13 * 44100);
    for (int i = 0; i < top->buffer.getNumSamples(); ++i)
        top->buffer.setSample (0, i, i % 100 < 50 ? 0.5f : -0.5f);

    ProcessorHarness h;
    engineOf (h.processor).setTopSample (top);
    const auto wav = exportFrom (h.processor);
    EXPECT_EQ (wav.frames(), kickexport::maxFrames);
    // The last 100 frames are still loud, so the cap ended the file, not a quiet ending.
    EXPECT_GT (peak (wav.channel (0), kickexport::maxFrames - 100), 0.1f);
}

TEST_F (KickExport, ReplacesAnExistingFile)
{
    ProcessorHarness h;
    const auto file = temp.file ("kick.wav");
    // 600000 bytes of old text; equal sizes afterwards show that none of it is left behind the new
    // data.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old", 200000)));
    const auto wav = exportFrom (h.processor);
    EXPECT_EQ (wav.frames(), exportFrom (h.processor, "fresh.wav").frames());
    EXPECT_EQ (file.getSize(), temp.file ("fresh.wav").getSize());
}

TEST_F (KickExport, FailsWithoutLeavingAFileWhenItCannotWrite)
{
    ProcessorHarness h;
    // The export does not create the missing folder.
    EXPECT_FALSE (h.processor.exportKick (temp.file ("missing folder").getChildFile ("kick.wav")));
    EXPECT_FALSE (temp.file ("missing folder").exists());

    const auto folder = temp.file ("folder.wav");
    ASSERT_TRUE (folder.createDirectory());
    // The target is a directory; the export fails and leaves it standing.
    EXPECT_FALSE (h.processor.exportKick (folder));
    EXPECT_TRUE (folder.isDirectory());

    // A disk that fills up part way: the size limit stands in for it.
    const auto truncated = temp.file ("full disk.wav");
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // While the signal is ignored, going past the file size limit makes the write fail with an
    // error instead of ending the test process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Writes past 10000 bytes fail.
    small.rlim_cur = 10000;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = h.processor.exportKick (truncated);
    // The old limit and handler return right after the export, before any check, so later writes
    // in this process are not limited.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    EXPECT_FALSE (truncated.exists());
}
