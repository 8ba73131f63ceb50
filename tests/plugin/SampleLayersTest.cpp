/*
 * Tests how SoundLayers handles the kick sample, the custom top and the bank top inside a running
 * processor. It checks what a load puts into the engine, that failed loads leave everything as it
 * was, that topidx picks a bank top only once it settles, that a custom top outranks topidx, and
 * that every new sound bumps the sound revision. The fixture writes a stereo 120 Hz kick WAV and a
 * short mono AIFF top into a temporary folder and exposes the harness processor's layers.
 */
#include <gtest/gtest.h>

#include "KickTestHelpers.h"
#include "SampleFiles.h"

#include <sys/stat.h>

#include <functional>
#include <vector>

using namespace kicktest;
using namespace samplefiles;

namespace
{
struct SampleLayers : testing::Test
{
    SampleLayers()
    {
        // Only the last extension is cut, so the sample is named "Deep Kick.old".
        kickFile = temp.file ("Deep Kick.old.wav");
        // 0.5 s of stereo at 44.1 kHz: a decaying 120 Hz sine, the pitch the sample analysis is
        // expected to find.
        write (kickFile, 44100.0, 2, 22050, decayingSine (120.0, 44100.0));
        topFile = temp.file ("snap.aiff");
        // Written at 48 kHz, unlike the kick, with a 0.6 pulse in the first 300 of 2000 frames.
        write (topFile, 48000.0, 1, 2000, [] (int, int i) { return i < 300 ? 0.6f : 0.0f; });
    }

    void settleTopReload() { kicktest::settleTopReload (h.processor); }

    TempFolder temp;
    juce::File kickFile, topFile;
    ProcessorHarness h;
    // Bound to the harness's processor; it can be initialised here because h is declared, and so
    // built, before it.
    SoundLayers& layers = h.processor.getLayers();
};
} // namespace

TEST_F (SampleLayers, KickSampleReplacesTheBodyAndTunesTheSub)
{
    ASSERT_TRUE (layers.loadKickSample (kickFile));
    EXPECT_TRUE (layers.hasKickSample());
    EXPECT_EQ (layers.getKickSamplePath(), kickFile.getFullPathName());
    const auto sample = engineOf (h.processor).getKickSample();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->name, "Deep Kick.old");
    EXPECT_NEAR (sample->pitchHz, 120.0f, 2.0f);
    // The sub is expected an octave below the detected pitch, about 60 Hz for 120 Hz.
    EXPECT_NEAR (sample->subHz, 60.0f, 1.0f);

    // Only the sub oscillator sounds with the body turned down: at the sample's sub pitch.
    h.set ("subamt", 0.0f);
    h.set ("subosc", 1.0f);
    h.set ("tend", 500.0f);
    // Measured from 0.05 s, past the attack, up to 0.4 s.
    const auto out = h.run (framesFor (0.4, h.sampleRate), 0);
    EXPECT_NEAR (zeroCrossingPitch (out, h.sampleRate, framesFor (0.05, h.sampleRate), framesFor (0.4, h.sampleRate)),
                 sample->subHz, 0.5);

    layers.clearKickSample();
    EXPECT_FALSE (layers.hasKickSample());
    EXPECT_TRUE (layers.getKickSamplePath().isEmpty());
}

TEST_F (SampleLayers, FailedLoadsChangeNothing)
{
    ASSERT_TRUE (layers.loadKickSample (kickFile));
    ASSERT_TRUE (layers.loadCustomTop (topFile));
    const auto kick = engineOf (h.processor).getKickSample();
    const auto top = engineOf (h.processor).getTopSample();
    // The revision is kept to show that no failed load counts as a new sound.
    const auto revision = layers.getSoundRevision();

    const auto junk = temp.file ("junk.wav");
    junk.replaceWithText ("RIFF but not really");
    juce::MemoryBlock kickBytes;
    ASSERT_TRUE (kickFile.loadFileAsData (kickBytes));
    const auto cut = temp.file ("cut.wav"); // inside its header
    cut.replaceWithData (kickBytes.getData(), 20);
    // A text file posing as RIFF, a truncated WAV, a missing file and a folder. A named pipe is
    // added where the system supports them, since opening one for reading can block.
    std::vector<juce::File> badFiles { junk, cut, temp.file ("missing.flac"), temp.folder };
#if ! JUCE_WINDOWS
    // Windows file systems have no named pipes.
    const auto fifo = temp.file ("pipe.flac");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    badFiles.push_back (fifo);
#endif
    for (const auto& bad : badFiles)
    {
        EXPECT_FALSE (layers.loadKickSample (bad));
        EXPECT_FALSE (layers.loadCustomTop (bad));
    }
    EXPECT_EQ (engineOf (h.processor).getKickSample(), kick);
    EXPECT_EQ (engineOf (h.processor).getTopSample(), top);
    EXPECT_EQ (layers.getSoundRevision(), revision); // nothing for the editor to redraw
    EXPECT_EQ (layers.getKickSamplePath(), kickFile.getFullPathName());
    EXPECT_EQ (layers.getCustomTopPath(), topFile.getFullPathName());
    EXPECT_TRUE (layers.isCustomTopActive());
}

TEST_F (SampleLayers, TopFollowsTopIdxOnceItSettles)
{
    EXPECT_EQ (layers.getTopName(), "Off");
    for (int index : { 5, 9, 3 }) // a burst: only the last value is loaded
    {
        h.set ("topidx", static_cast<float> (index));
        // A timer tick straight after each change loads nothing, because topidx has not settled
        // yet.
        h.processor.timerCallback();
        EXPECT_EQ (engineOf (h.processor).getTopSample(), nullptr);
    }
    settleTopReload();
    const auto top = engineOf (h.processor).getTopSample();
    ASSERT_NE (top, nullptr);
    // The last value, topidx 3, selects bank entry 2, named "Top 10": the bank index is topidx
    // minus one.
    EXPECT_EQ (top->name, "Top 10");
    EXPECT_EQ (layers.getTopName(), "Top 10");

    h.processor.timerCallback(); // nothing pending: the same sample stays
    EXPECT_EQ (engineOf (h.processor).getTopSample(), top);

    for (float beyondBank : { 68.0f, 99.0f, 0.0f })
    {
        h.set ("topidx", beyondBank);
        settleTopReload();
        EXPECT_EQ (engineOf (h.processor).getTopSample(), nullptr);
        EXPECT_EQ (layers.getTopName(), "Off");
    }
}

TEST_F (SampleLayers, CustomTopIsNeverReplacedByTheBank)
{
    ASSERT_TRUE (layers.loadCustomTop (topFile));
    // A custom top is shown by its file name without extension, followed by " *".
    EXPECT_EQ (layers.getTopName(), "snap *");
    const auto custom = engineOf (h.processor).getTopSample();

    h.set ("topidx", 12.0f);
    settleTopReload();
    EXPECT_EQ (engineOf (h.processor).getTopSample(), custom);
    EXPECT_EQ (layers.getTopName(), "snap *");

    // Choosing a bank entry drops the custom top and writes topidx as the entry plus one, here 3.
    layers.selectBankTop (2);
    EXPECT_FALSE (layers.isCustomTopActive());
    EXPECT_TRUE (layers.getCustomTopPath().isEmpty());
    EXPECT_EQ (h.processor.getParameterTree().getRawParameterValue ("topidx")->load(), 3.0f);
    EXPECT_EQ (layers.getTopName(), "Top 10");
    ASSERT_NE (engineOf (h.processor).getTopSample(), nullptr);
    EXPECT_EQ (engineOf (h.processor).getTopSample()->name, "Top 10");

    ASSERT_TRUE (layers.loadCustomTop (topFile));
    // clearTop removes a custom top as well and resets topidx to 0.
    layers.clearTop();
    EXPECT_EQ (engineOf (h.processor).getTopSample(), nullptr);
    EXPECT_EQ (layers.getTopName(), "Off");
    EXPECT_EQ (h.processor.getParameterTree().getRawParameterValue ("topidx")->load(), 0.0f);

    layers.selectBankTop (67); // outside the bank: no top
    EXPECT_EQ (engineOf (h.processor).getTopSample(), nullptr);
}

TEST_F (SampleLayers, EveryNewSampleOrEnvelopeCountsAsANewSound)
{
    juce::MemoryBlock state;
    h.processor.getStateInformation (state);
    juce::Array<EnvelopePoint> points;
    points.add ({ 0.5f, 0.5f });

    // The changes run in order on one fixture, so each starts from whatever the previous one left.
    // The restored state is the one captured before any change.
    const std::pair<const char*, std::function<void()>> changes[] {
        { "kick sample", [&] { layers.loadKickSample (kickFile); } },
        { "kick sample cleared", [&] { layers.clearKickSample(); } },
        { "custom top", [&] { layers.loadCustomTop (topFile); } },
        { "bank top", [&] { layers.selectBankTop (4); } },
        { "top cleared", [&] { layers.clearTop(); } },
        { "top reloaded after topidx",
          [&]
          {
              h.set ("topidx", 7.0f);
              settleTopReload();
          } },
        { "amplitude envelope", [&] { layers.setAmpEnvelope (points); } },
        { "pitch envelope", [&] { layers.setPitchEnvelope (points); } },
        { "state restored",
          [&] { h.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); } },
    };
    for (const auto& [change, apply] : changes)
    {
        const auto before = layers.getSoundRevision();
        apply();
        EXPECT_NE (layers.getSoundRevision(), before) << change;
    }
}

TEST_F (SampleLayers, TopLayerPlaysOverTheKickAtItsLevel)
{
    ASSERT_TRUE (layers.loadCustomTop (topFile));
    h.set ("solotop", 1.0f);
    h.set ("toplevel", 0.5f);
    const auto out = h.run (2048, 0);
    // 0.95 (normalised) x 0.5 (level) x 0.9 (output gain), until the top's square pulse ends.
    EXPECT_NEAR (out[100], 0.95f * 0.5f * 0.9f, 0.01f);
    // By frame 1500 the 300-frame pulse is long over, so the top adds almost nothing.
    EXPECT_LT (std::abs (out[1500]), 0.01f);
}
