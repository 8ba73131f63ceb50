/*
 * Checks how loadSampleFile turns audio files into KickEngine::SampleData: channels averaged to
 * mono, the peak normalised to 0.95, leading silence trimmed with a short fade-in, at most ten
 * seconds read, the name taken from the file name, and null returned for files it cannot use.
 * Damaged, cut-short and lying files are written byte by byte, or built from good ones, in a
 * TempFolder. The samplefiles helpers (write, decayingSine, makeAudio) make the good files, and
 * the fixture loads every file through an AudioFormatManager with the basic formats registered.
 * estimatePitch and subFrequencyFor are tested on buffers built in memory.
 */
#include <gtest/gtest.h>

#include "RiffChunks.h"
#include "SampleFiles.h"
#include "files/SampleLoading.h"
#include "files/SamplerChunks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace samplefiles;

namespace
{
// Every test gets its own format manager and temporary folder.
struct SampleLoading : testing::Test
{
    SampleLoading() { formats.registerBasicFormats(); }

    std::shared_ptr<KickEngine::SampleData> load (const juce::File& file) { return loadSampleFile (formats, file); }

    juce::AudioFormatManager formats;
    TempFolder temp;
};

// Largest absolute sample over the whole mono buffer.
float peakOf (const KickEngine::SampleData& s)
{
    return s.buffer.getMagnitude (0, 0, s.buffer.getNumSamples());
}
} // namespace

TEST_F (SampleLoading, EveryFormatLoadsAsANormalisedMonoKick)
{
    for (const char* name : { "kick.wav", "kick.aiff", "kick.flac", "kick.ogg", "kick.mp3" })
    {
        // MP3 cases run only where canWriteMp3 says an MP3 file can be written.
        if (juce::String (name).endsWith (".mp3") && ! canWriteMp3)
            continue;
        SCOPED_TRACE (name);
        const auto file = temp.file (name);
        ASSERT_TRUE (write (file, 44100.0, 2, 22050, decayingSine (60.0, 44100.0)));

        const auto sample = load (file);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->buffer.getNumChannels(), 1);
        EXPECT_EQ (sample->sampleRate, 44100.0);
        // Normalised so the peak is 0.95.
        EXPECT_NEAR (peakOf (*sample), 0.95f, 1.0e-5f);
        EXPECT_EQ (sample->name, "kick");
        EXPECT_NEAR (estimatePitch (*sample, sample->sampleRate), 60.0f, 1.5f);
        // The loader leaves pitchHz at 0 even though estimatePitch finds 60 Hz in the same data.
        EXPECT_EQ (sample->pitchHz, 0.0f);
    }
}

TEST_F (SampleLoading, ChannelsAreAveraged)
{
    const auto equal = temp.file ("equal.wav");
    // A stereo file with the same signal in both channels loads frame for frame like the mono
    // file, because the channels are averaged.
    ASSERT_TRUE (write (equal, 48000.0, 2, 4800, decayingSine (100.0, 48000.0), 32));
    const auto single = temp.file ("single.wav");
    ASSERT_TRUE (write (single, 48000.0, 1, 4800, decayingSine (100.0, 48000.0), 32));
    const auto a = load (equal), b = load (single);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    ASSERT_EQ (a->buffer.getNumSamples(), b->buffer.getNumSamples());
    for (int i = 0; i < a->buffer.getNumSamples(); i += 37)
        EXPECT_FLOAT_EQ (a->buffer.getSample (0, i), b->buffer.getSample (0, i));

    // Channels that cancel load as silence, neither trimmed nor normalised.
    const auto cancelling = temp.file ("cancel.wav");
    // The left channel is +0.5 and the right -0.5 from frame 101 on, so their average is zero
    // throughout.
    ASSERT_TRUE (write (
        cancelling, 48000.0, 2, 4800, [] (int ch, int i) { return (ch == 0 ? 0.5f : -0.5f) * (i > 100 ? 1.0f : 0.0f); },
        32));
    const auto silent = load (cancelling);
    ASSERT_NE (silent, nullptr);
    EXPECT_EQ (silent->buffer.getNumSamples(), 4800);
    EXPECT_EQ (peakOf (*silent), 0.0f);
}

TEST_F (SampleLoading, LeadingSilenceIsTrimmedToThirtyTwoFramesWithAFadeIn)
{
    const auto file = temp.file ("late.wav");
    ASSERT_TRUE (write (
        file, 44100.0, 1, 5000, [] (int, int i) { return i < 1000 ? 0.0f : 0.5f; }, 32));
    const auto sample = load (file);
    ASSERT_NE (sample, nullptr);
    // The onset at frame 1000 keeps 32 frames before it, so 1000 - 32 = 968 frames are cut and
    // 4032 remain, with the onset at index 32.
    EXPECT_EQ (sample->buffer.getNumSamples(), 5000 - 968);
    const float* data = sample->buffer.getReadPointer (0);
    EXPECT_EQ (data[0], 0.0f);
    EXPECT_EQ (data[31], 0.0f);
    EXPECT_FLOAT_EQ (data[32], 0.95f);

    const auto fade = temp.file ("fade.wav");
    ASSERT_TRUE (write (
        fade, 44100.0, 1, 5000, [] (int, int i) { return i < 1000 ? 0.001f : 0.5f; }, 32));
    const auto faded = load (fade);
    ASSERT_NE (faded, nullptr);
    for (int j = 0; j < 16; ++j)
        EXPECT_FLOAT_EQ (faded->buffer.getSample (0, j), 0.0019f * static_cast<float> (j) / 16.0f) << j;
    EXPECT_FLOAT_EQ (faded->buffer.getSample (0, 16), 0.0019f);

    // An onset at frame 20 keeps the file's start.
    const auto early = temp.file ("early.wav");
    // An onset at frame 20 is within 32 frames of the start, so nothing is trimmed.
    ASSERT_TRUE (write (
        early, 44100.0, 1, 5000, [] (int, int i) { return i < 20 ? 0.0f : 0.5f; }, 32));
    const auto kept = load (early);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->buffer.getNumSamples(), 5000);
}

TEST_F (SampleLoading, AtMostTenSecondsAreRead)
{
    const auto file = temp.file ("long.flac");
    // Twelve seconds at 48 kHz are written; ten seconds, 480000 frames, are kept.
    ASSERT_TRUE (write (file, 48000.0, 1, 12 * 48000, decayingSine (50.0, 48000.0, 20.0)));
    const auto sample = load (file);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->buffer.getNumSamples(), 480000);
}

TEST_F (SampleLoading, NameKeepsEverythingBeforeTheLastDot)
{
    // Only the last dot counts; a name whose only dot is its first character keeps it, and a dot
    // in the folder name is ignored.
    EXPECT_EQ (sampleNameFor (temp.file ("Deep Kick.old.wav")), "Deep Kick.old");
    EXPECT_EQ (sampleNameFor (temp.file (".hidden")), ".hidden");
    EXPECT_EQ (sampleNameFor (temp.folder.getChildFile ("dir.v2").getChildFile ("kick")), "kick");
}

namespace
{
// A 16-bit mono PCM WAV header followed by `payload` bytes of audio.
juce::MemoryBlock wavBytes (juce::uint32 rate, juce::uint16 channels, juce::uint32 claimedDataBytes, int payload)
{
    // A WAV header of 44 bytes: a 12-byte RIFF header, a 24-byte fmt chunk (PCM format 1, 16 bits)
    // and an 8-byte data header. The stated data size is claimedDataBytes, which need not match
    // the payload actually written, so the tests can build headers that overstate their audio.
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (36 + static_cast<juce::uint32> (payload)));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (rate));
    out.writeInt (static_cast<int> (rate * 2u * channels));
    out.writeShort (static_cast<short> (2 * channels));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (static_cast<int> (claimedDataBytes));
    // The payload is a nonzero byte pattern, so the data is not silence.
    for (int i = 0; i < payload; ++i)
        out.writeByte (static_cast<char> (i * 7));
    return out.getMemoryBlock();
}
} // namespace

TEST_F (SampleLoading, UnusableFilesAreRefused)
{
    const auto text = temp.file ("notes.wav");
    text.replaceWithText ("this is not audio");
    const auto tiny = temp.file ("tiny.wav");
    ASSERT_TRUE (write (tiny, 44100.0, 1, 7, [] (int, int) { return 0.5f; }));
    const auto truncated = temp.file ("truncated.wav");
    // Thirty of the 44 header bytes cut the file inside the fmt chunk.
    truncated.replaceWithData (wavBytes (44100, 1, 0, 0).getData(), 30);
    const auto zeroRate = temp.file ("zero-rate.wav");
    const auto zeroRateBytes = wavBytes (0, 1, 2000, 2000);
    zeroRate.replaceWithData (zeroRateBytes.getData(), zeroRateBytes.getSize());
    const auto absurdRate = temp.file ("absurd-rate.wav");
    const auto absurdRateBytes = wavBytes (0x7fffffff, 1, 0x7ffffff0, 2000);
    absurdRate.replaceWithData (absurdRateBytes.getData(), absurdRateBytes.getSize());

    const auto noChannels = temp.file ("no-channels.wav");
    const auto noChannelsBytes = wavBytes (44100, 0, 2000, 2000);
    noChannels.replaceWithData (noChannelsBytes.getData(), noChannelsBytes.getSize());
    // Cut short before any audio, or after seven frames.
    const auto headerOnly = temp.file ("header-only.wav");
    // Exactly the 44-byte header, claiming 4000 bytes of audio and holding none.
    headerOnly.replaceWithData (wavBytes (44100, 1, 4000, 0).getData(), 44);
    const auto sevenFrames = temp.file ("seven-frames.wav");
    // Fourteen bytes are seven 16-bit mono frames, against the 4000 bytes claimed.
    sevenFrames.replaceWithData (wavBytes (44100, 1, 4000, 14).getData(), 44 + 14);

    std::vector<juce::File> files { temp.file ("missing.wav"),
                                    text,
                                    tiny,
                                    truncated,
                                    zeroRate,
                                    absurdRate,
                                    noChannels,
                                    headerOnly,
                                    sevenFrames,
                                    temp.folder };
#if ! JUCE_WINDOWS
    // Windows file systems have no named pipes.
    const auto fifo = temp.file ("pipe.wav");
    // A named pipe has no writer; a load that waited on it would hang the test instead of failing
    // it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    files.push_back (fifo);
#endif

    // Every one of these files must load as null.
    for (const auto& file : files)
        EXPECT_EQ (load (file), nullptr) << file.getFileName();
}

// A recording cut short (a full disk, a crash while writing) keeps the audio it holds: the
// header's length is not trusted beyond the end of the file.
TEST_F (SampleLoading, AnUncompressedFileCutShortLoadsTheAudioItHolds)
{
    // Each frame is two channels of three bytes; audioStart below counts back from the end of the
    // file.
    constexpr int frames = 22050, bytesPerFrame = 2 * 3;
    for (const char* name : { "cut.wav", "cut.aiff" })
    {
        SCOPED_TRACE (name);
        const auto file = temp.file (name);
        ASSERT_TRUE (write (file, 44100.0, 2, frames, decayingSine (60.0, 44100.0)));
        const auto whole = load (file);
        ASSERT_NE (whole, nullptr);

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto audioStart = static_cast<int> (bytes.getSize()) - frames * bytesPerFrame;
        // 5000 whole frames plus 4 bytes of the next one are kept, and the partial frame is
        // dropped, so exactly 5000 frames load.
        const int kept = audioStart + 5000 * bytesPerFrame + 4; // and part of one more frame
        file.replaceWithData (bytes.getData(), static_cast<size_t> (kept));

        const auto cut = load (file);
        ASSERT_NE (cut, nullptr);
        ASSERT_EQ (cut->buffer.getNumSamples(), 5000);
        // The peak lies early, so the normalised frames match the whole file's.
        for (int i = 0; i < 5000; i += 7)
            ASSERT_FLOAT_EQ (cut->buffer.getSample (0, i), whole->buffer.getSample (0, i)) << i;
    }

    // Billions of frames claimed, 2000 held: the buffer is as long as the audio, not as the
    // ten seconds the header allows.
    const auto liar = temp.file ("liar.wav");
    // 4000 bytes of 16-bit mono audio at 8 kHz are 2000 frames, far short of the length claimed.
    const auto liarBytes = wavBytes (8000, 1, 0xfffffff0u, 4000);
    liar.replaceWithData (liarBytes.getData(), liarBytes.getSize());
    const auto held = load (liar);
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (held->buffer.getNumSamples(), 2000);
}

// A smpl or cue chunk that states far more bytes than the file holds would keep JUCE's WAV
// reader listing loops or cue points for minutes: the file is refused at once. Honest
// chunks, as the instrument's own exports carry, load as before.
TEST_F (SampleLoading, AWavWhoseLoopOrCueChunkOverstatesItsLengthIsRefused)
{
    const auto good = temp.file ("good.wav");
    ASSERT_TRUE (write (good, 44100.0, 1, 4000, decayingSine (60.0, 44100.0)));
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));

    for (const char* chunk : { "smpl", "cue " })
    {
        SCOPED_TRACE (chunk);
        juce::MemoryOutputStream out;
        out.write (goodBytes.getData(), goodBytes.getSize());
        out.write (chunk, 4);
        // The chunk holds an 8-byte header and ten 4-byte counts, 40 bytes in all, against the 64
        // MiB it states.
        out.writeInt (64 << 20); // 64 MiB stated, 40 bytes held
        for (int i = 0; i < 10; ++i)
            out.writeInt (0x7fffffff); // counts of loops or cue points
        auto bytes = out.getMemoryBlock();
        // The RIFF size covers the new chunk, so that a reader walks on to it.
        const auto riffSize = static_cast<juce::uint32> (bytes.getSize() - 8);
        auto* raw = static_cast<juce::uint8*> (bytes.getData());
        for (int b = 0; b < 4; ++b)
            raw[4 + b] = static_cast<juce::uint8> (riffSize >> (8 * b));

        const auto liar = temp.file ("liar.wav");
        liar.replaceWithData (bytes.getData(), bytes.getSize());
        EXPECT_EQ (load (liar), nullptr);
    }

    const auto exported = temp.file ("exported.wav");
    {
        juce::WavAudioFormat wav;
        auto stream = exported.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.release(), 44100.0, 1, 16, samplerchunks::wavMetadata (55.0f, 44100.0), 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> audio (1, 4000);
        for (int i = 0; i < 4000; ++i)
            audio.setSample (0, i, decayingSine (55.0, 44100.0) (0, i));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, 4000));
    }
    juce::MemoryBlock exportedBytes;
    ASSERT_TRUE (exported.loadFileAsData (exportedBytes));
    const auto chunks = riff::chunksOf (exportedBytes);
    ASSERT_TRUE (std::any_of (chunks.begin(), chunks.end(), [] (const riff::Chunk& c) { return c.id == "smpl"; }));
    EXPECT_NE (load (exported), nullptr);
}

// Damaged copies of a good file of every format. An uncompressed file cut halfway loads its
// first half; a damaged compressed stream may still decode in part, and then loads as a
// clean sample.
TEST_F (SampleLoading, DamagedFilesLoadCleanlyOrNotAtAll)
{
    // Null passes; any loaded sample must be mono, at most ten seconds long, peak no higher than
    // 0.95 plus rounding, and finite at every frame. An ASSERT inside the lambda leaves only the
    // lambda.
    const auto expectCleanOrNull = [] (const std::shared_ptr<KickEngine::SampleData>& sample, const juce::String& what)
    {
        if (sample == nullptr)
            return;
        const auto& buffer = sample->buffer;
        ASSERT_EQ (buffer.getNumChannels(), 1) << what;
        EXPECT_LE (buffer.getNumSamples(), static_cast<int> (sample->sampleRate * 10.0)) << what;
        EXPECT_LE (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.9501f) << what;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << what << " at " << i;
    };

    // A fixed seed makes the garbled bytes the same on every run.
    juce::Random random (7);
    for (const juce::String extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3" })
    {
        if (extension == ".mp3" && ! canWriteMp3)
            continue;
        const auto good = temp.file ("good" + extension);
        ASSERT_TRUE (write (good, 44100.0, 2, 22050, decayingSine (60.0, 44100.0)));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (good.loadFileAsData (bytes));
        // Only WAV and AIFF must load when cut halfway; a compressed stream may or may not decode.
        const bool uncompressed = extension == ".wav" || extension == ".aiff";

        const auto damaged = temp.file ("damaged" + extension);
        // Writes the first keep bytes of the good file, with up to garbleCount bytes from
        // garbleFrom replaced by random values and clipped to keep.
        const auto writeDamaged = [&] (size_t keep, size_t garbleFrom, size_t garbleCount)
        {
            juce::MemoryBlock copy (bytes.getData(), keep);
            auto* data = static_cast<juce::uint8*> (copy.getData());
            for (size_t i = garbleFrom; i < juce::jmin (keep, garbleFrom + garbleCount); ++i)
                data[i] = static_cast<juce::uint8> (random.nextInt (256));
            damaged.replaceWithData (copy.getData(), copy.getSize());
        };

        const auto size = bytes.getSize();
        // Twelve bytes end inside every format's header, so nothing may load.
        writeDamaged (12, 0, 0);
        EXPECT_EQ (load (damaged), nullptr) << extension << " cut inside its header";

        writeDamaged (size / 2, 0, 0);
        const auto half = load (damaged);
        if (uncompressed)
        {
            EXPECT_NE (half, nullptr) << extension << " cut halfway";
        }
        expectCleanOrNull (half, extension + " cut halfway");

        for (int round = 0; round < 8; ++round)
        {
            // Each round garbles 64 bytes at a random place, then the first 64 bytes.
            writeDamaged (size, static_cast<size_t> (random.nextInt (static_cast<int> (size))), 64);
            expectCleanOrNull (load (damaged), extension + " with garbled bytes");
            writeDamaged (size, 0, 64);
            expectCleanOrNull (load (damaged), extension + " with a garbled header");
        }
    }
}

TEST (PitchEstimate, FindsTheFundamentalAndTunesTheSub)
{
    struct Case
    {
        double hz;
        float sub;
    };
    // A 55 Hz pitch gives a 55 Hz sub, while 120 and 240 Hz both give 60 Hz, half and a quarter of
    // the pitch; each result must lie within 2 percent.
    for (const auto& c : { Case { 55.0, 55.0f }, Case { 120.0, 60.0f }, Case { 240.0, 60.0f } })
    {
        KickEngine::SampleData s;
        const double rate = 44100.0;
        s.buffer = makeAudio (1, 22050, decayingSine (c.hz, rate, 0.4));
        const float pitch = estimatePitch (s, rate);
        EXPECT_NEAR (pitch, c.hz, c.hz * 0.02) << c.hz;
        EXPECT_NEAR (subFrequencyFor (pitch), c.sub, c.sub * 0.02f) << c.hz;
    }
}

TEST (PitchEstimate, NoClearPitchGivesZero)
{
    // Silence, a single-sample click in 200 frames and uniform noise from a fixed seed all have no
    // clear pitch, so estimatePitch returns 0, and a 0 pitch gives a 0 sub.
    KickEngine::SampleData silent;
    silent.buffer.setSize (1, 20000);
    silent.buffer.clear();
    EXPECT_EQ (estimatePitch (silent, 44100.0), 0.0f);

    KickEngine::SampleData shortClick;
    shortClick.buffer = makeAudio (1, 200, [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
    EXPECT_EQ (estimatePitch (shortClick, 44100.0), 0.0f);

    juce::Random random (42);
    KickEngine::SampleData noise;
    noise.buffer = makeAudio (1, 20000, [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; });
    EXPECT_EQ (estimatePitch (noise, 44100.0), 0.0f);
    EXPECT_EQ (subFrequencyFor (0.0f), 0.0f);
}
