/*
 * Tests the kick engine, reading its private state through the test-access helper: voice
 * allocation with and without poly, fades, envelopes handed to the audio thread at the next
 * render, sample swapping and freeing, and bit-identical output however frames are split into
 * blocks or whichever vector build runs. A fixture prepares an engine at 44100 Hz with a 256-frame
 * stereo buffer and renders in pieces of at most 256 frames. Parameterised suites compare whole
 * renders across rates and block sizes. A busy scene with events at fixed frame positions checks
 * both segmentation and the wide-vector build against the baseline.
 */
#include <gtest/gtest.h>

#include "KickMeasures.h"
#include "engine/KickVoice.h"
#include "engine/WideVectors.h"
#include "KickEngineTestAccess.h"

using namespace kicktest;
using Inside = KickEngineTestAccess;

namespace
{
// Each test gets its own engine, prepared at 44100 Hz, and a two-channel buffer sized for the
// largest chunk renderFrames passes.
struct EngineFixture : testing::Test
{
    EngineFixture()
    {
        engine.prepare (44100.0);
        buffer.setSize (2, 256);
    }

    // Splits a frame count into chunks of at most 256 so each fits the buffer. For 441 frames that
    // is 256 then 185. Every chunk renders at offset 0 over the same buffer, so only the engine's
    // state carries from one chunk to the next.
    void renderFrames (int frames)
    {
        for (; frames > 0; frames -= 256)
            engine.render (buffer, 0, std::min (frames, 256));
    }

    // Returns the indices of busy voices in ascending order, so tests can compare them with an
    // exact list.
    std::vector<int> busyVoices() const
    {
        std::vector<int> busy;
        for (int i = 0; i < KickEngine::numVoices; ++i)
            if (Inside::voices (engine)[static_cast<size_t> (i)].isBusy())
                busy.push_back (i);
        return busy;
    }

    KickEngine engine;
    juce::AudioBuffer<float> buffer;
};
} // namespace

// A default-constructed engine that was never prepared already carries 44100 Hz and the parameter
// defaults. The seed and position of voice 3 are checked as the constants they are.
TEST_F (EngineFixture, InitialSettingsAreTheParameterDefaults)
{
    const KickEngine fresh;
    EXPECT_EQ (Inside::sampleRate (fresh), 44100.0);
    EXPECT_EQ (Inside::params (fresh)[ParamIndex::fstart], 3000.0f);
    EXPECT_EQ (Inside::params (fresh)[ParamIndex::tdecay], 100.0f);
    EXPECT_EQ (Inside::params (fresh)[ParamIndex::eqrfreq], 8000.0f);
    EXPECT_FALSE (Inside::params (fresh).isOn (ParamIndex::poly));
    EXPECT_EQ (fresh.countBusyVoices(), 0);
    EXPECT_EQ (Inside::voices (fresh)[3].noiseSeed, 625341585u);
    EXPECT_EQ (Inside::voices (fresh)[3].topPos, -1.0);
}

// With poly off, 441 frames (10 ms at 44100 Hz) pass between notes. After three notes the test
// expects the newest note on voice 0, the previous one fading on voice 1, and the first already
// ended, while all three count as triggers.
TEST_F (EngineFixture, WithoutPolyThreeNotesLeaveTheNewestAndOneFading)
{
    for (int note : { 40, 41, 42 })
    {
        engine.trigger (note);
        renderFrames (441);
    }
    EXPECT_EQ (busyVoices(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (Inside::voices (engine)[0].note, 42);
    EXPECT_FALSE (Inside::voices (engine)[0].fading);
    EXPECT_EQ (Inside::voices (engine)[1].note, 41);
    EXPECT_TRUE (Inside::voices (engine)[1].fading);
    EXPECT_EQ (engine.getTriggerCount(), 3);

    // The fade ends within about 10 ms.
    renderFrames (600);
    // 600 more frames, about 13.6 ms, are enough for the fading voice to end.
    EXPECT_EQ (busyVoices(), (std::vector<int> { 0 }));
}

// Eight notes ten frames apart leave eight busy voices, with voice 0 the oldest. A ninth note
// restarts voice 0 at time zero and starts no fade on any voice.
TEST_F (EngineFixture, PolyStealsTheOldestVoiceWithoutAFade)
{
    Inside::params (engine).setOn (ParamIndex::poly, true);
    for (int note = 40; note < 48; ++note)
    {
        engine.trigger (note);
        renderFrames (10);
    }
    EXPECT_EQ (busyVoices().size(), 8u);

    engine.trigger (60);
    EXPECT_EQ (Inside::voices (engine)[0].note, 60); // voice 0 was the oldest
    EXPECT_EQ (Inside::voices (engine)[0].time, 0.0);
    for (const auto& voice : Inside::voices (engine))
        EXPECT_FALSE (voice.fading);

    // Voice 0 was just restarted, so voice 1, which took note 41, is now the oldest and is the one
    // taken next.
    renderFrames (10);
    engine.trigger (61); // now voice 1 is the oldest
    EXPECT_EQ (Inside::voices (engine)[1].note, 61);
}

// Triggers without rendering fill voices 0 to 2. Once voice 1 is reset, the next note takes it
// rather than a higher free voice, so the search starts from the lowest index.
TEST_F (EngineFixture, PolyUsesTheLowestFreeVoice)
{
    Inside::params (engine).setOn (ParamIndex::poly, true);
    engine.trigger (40);
    engine.trigger (41);
    engine.trigger (42);
    EXPECT_EQ (busyVoices(), (std::vector<int> { 0, 1, 2 }));
    Inside::voices (engine)[1].reset();
    engine.trigger (43);
    EXPECT_EQ (Inside::voices (engine)[1].note, 43);
}

// The hit note ignores poly. Afterwards only voices 0 and 1 are busy: the hit note is on voice 0,
// and the oldest note, 40, is left fading on voice 1.
TEST_F (EngineFixture, NoteThirtySixIsMonoEvenWithPoly)
{
    Inside::params (engine).setOn (ParamIndex::poly, true);
    for (int note : { 40, 41, 42 })
    {
        engine.trigger (note);
        renderFrames (20);
    }
    engine.trigger (KickEngine::hitNote);
    EXPECT_EQ (busyVoices(), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (Inside::voices (engine)[0].note, KickEngine::hitNote);
    EXPECT_EQ (Inside::voices (engine)[1].note, 40);
    EXPECT_TRUE (Inside::voices (engine)[1].fading);
}

// Given a note, fadeVoices fades only the voices playing it; with no argument it fades every
// voice.
TEST_F (EngineFixture, FadingByNoteOnlyTouchesThatNote)
{
    Inside::params (engine).setOn (ParamIndex::poly, true);
    engine.trigger (40);
    engine.trigger (41);
    engine.fadeVoices (41);
    EXPECT_FALSE (Inside::voices (engine)[0].fading);
    EXPECT_TRUE (Inside::voices (engine)[1].fading);
    engine.fadeVoices();
    EXPECT_TRUE (Inside::voices (engine)[0].fading);
}

// The setters only stage the points. The active envelope changes at the start of the next render
// call, which is where the audio thread picks it up.
TEST_F (EngineFixture, EnvelopeChangesReachTheAudioThreadAtTheNextRender)
{
    std::vector<EnvelopePoint> many (40);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = { static_cast<float> (i) / 40.0f, 1.0f };

    engine.setAmpEnvelope (many.data(), static_cast<int> (many.size()));
    EXPECT_EQ (Inside::activeAmp (engine).count, 0);
    renderFrames (1);
    // 40 points were given but only 32 are active, so the first 32 are kept as given and the rest
    // are dropped.
    EXPECT_EQ (Inside::activeAmp (engine).count, 32);
    EXPECT_EQ (Inside::activeAmp (engine).points[31], many[31]);

    engine.setPitchEnvelope (many.data(), 3);
    renderFrames (1);
    EXPECT_EQ (Inside::activePitch (engine).count, 3);
}

// Preparing at a new rate stops every voice and zeroes the output chain's DC state. The kick
// sample stays, and the pending amp envelope still holds its one point.
TEST_F (EngineFixture, PrepareSilencesVoicesButKeepsSamplesAndEnvelopes)
{
    auto sample = std::make_shared<KickEngine::SampleData>();
    sample->buffer.setSize (1, 16);
    engine.setKickSample (sample);
    const EnvelopePoint p { 0.5f, 0.5f };
    engine.setAmpEnvelope (&p, 1);
    engine.trigger (36);
    renderFrames (100);

    engine.prepare (48000.0);
    EXPECT_EQ (engine.countBusyVoices(), 0);
    EXPECT_EQ (engine.getKickSample(), sample);
    EXPECT_EQ (Inside::pendingAmp (engine).count, 1);
    EXPECT_EQ (Inside::chain (engine).dcOut, 0.0f);
}

// A replaced sample that something still holds (a render, the editor's paint) waits in the
// engine; once nothing does, the next swap or release frees it on that thread. Without a
// timer (export, the command-line tool) the swaps alone keep the list short.
TEST_F (EngineFixture, ReplacedSamplesAreFreedOnceNothingHoldsThem)
{
    // Samples are built mutable to size the buffer, then returned as shared pointers to const, the
    // type the weak pointer below watches.
    const auto makeSample = []
    {
        auto sample = std::make_shared<KickEngine::SampleData>();
        sample->buffer.setSize (1, 16);
        return std::shared_ptr<const KickEngine::SampleData> (std::move (sample));
    };

    auto first = makeSample();
    // The weak pointer reports when the first sample is actually destroyed, without keeping it
    // alive.
    const std::weak_ptr<const KickEngine::SampleData> firstWatch = first;
    engine.setKickSample (first);
    engine.setKickSample (makeSample());
    // The replaced sample goes on the engine's retired list. The local first still holds it, so it
    // stays.
    EXPECT_EQ (engine.countRetiredSamples(), 1); // held here

    // Set again and replaced again, it must still be freed once let go.
    engine.setKickSample (first);
    // Setting null retires first a second time; the test expects it freed all the same once
    // nothing else holds it.
    engine.setKickSample (nullptr);
    first.reset();
    EXPECT_FALSE (firstWatch.expired()); // never freed by whoever drops the last outside copy
    // Dropping the local copy left only the engine's list holding it. The sweep on this call
    // destroys it and empties the list.
    engine.releaseRetiredSamples();
    EXPECT_TRUE (firstWatch.expired());
    EXPECT_EQ (engine.countRetiredSamples(), 0);

    // Each swap frees what nobody holds: the list never grows.
    for (int i = 0; i < 100; ++i)
    {
        // Each swap frees the retired samples nobody else holds, including the ones just replaced,
        // so after 200 swaps the count is still zero.
        engine.setKickSample (makeSample());
        engine.setTopSample (makeSample());
    }
    EXPECT_EQ (engine.countRetiredSamples(), 0);
}

// The same kick rendered in blocks of any size is the same signal.
class BlockSizes : public testing::TestWithParam<std::tuple<double, int>>
{
};

// The same kick, with sub oscillator, drive and a low EQ band set, is rendered once in 4096-frame
// blocks and once in the parameter's block size. The note lands at frame 37: silence before it and
// a peak above 0.5 show that it played in the reference.
TEST_P (BlockSizes, RenderDoesNotDependOnSegmentation)
{
    const auto [rate, blockSize] = GetParam();
    KickParams p;
    p[ParamIndex::subosc] = 0.5f;
    p[ParamIndex::drive] = 0.3f;
    p[ParamIndex::eqlgain] = 6.0f;
    p[ParamIndex::eqltype] = 2.0f;
    const int frames = framesFor (0.3, rate);
    const int notePosition = 37;

    const auto reference = render (p, rate, notePosition, frames, 4096);
    const auto segmented = render (p, rate, notePosition, frames, blockSize);
    ASSERT_EQ (reference.size(), segmented.size());
    EXPECT_EQ (reference, segmented);
    EXPECT_EQ (peak (reference, 0, notePosition), 0.0f);
    EXPECT_GT (peak (reference), 0.5f);
}

// Nine combinations of three rates and three block sizes: 1 renders frame by frame, 37 splits
// exactly at the note position, and 4096 matches the reference.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, BlockSizes,
                          testing::Combine (testing::Values (44100.0, 48000.0, 96000.0),
                                            testing::Values (1, 37, 4096)));

namespace
{
// A busy scene: overlapping kicks (some fading), both envelopes, a kick sample and a top
// sample, rendered with events at fixed positions in blocks of the given size.
Signal renderBusyScene (double rate, int blockSize, bool withKickSample, int channels = 2)
{
    // Denormals are flushed for the whole render, in the reference and segmented runs alike.
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    Inside::params (engine)[ParamIndex::subosc] = 0.7f;
    Inside::params (engine)[ParamIndex::click] = 0.8f;
    Inside::params (engine)[ParamIndex::tend] = 5.0f;
    Inside::params (engine)[ParamIndex::tdecay] = 60.0f;
    Inside::params (engine)[ParamIndex::vsweep] = 0.5f;
    engine.prepare (rate);

    const EnvelopePoint amp[] { { 0.0f, 1.0f }, { 0.3f, 0.4f }, { 0.6f, 0.9f }, { 1.0f, 0.2f } };
    const EnvelopePoint pitch[] { { 0.3f, pitchToNorm (400.0f) }, { 0.7f, pitchToNorm (90.0f) } };
    engine.setAmpEnvelope (amp, 4);
    engine.setPitchEnvelope (pitch, 2);

    // The top sample is a decaying sine stored at 32000 Hz, a rate none of the test rates match.
    auto top = std::make_shared<KickEngine::SampleData>();
    top->buffer.setSize (1, 700);
    for (int i = 0; i < 700; ++i)
        top->buffer.setSample (0, i,
                               std::sin (0.3f * static_cast<float> (i)) * (1.0f - static_cast<float> (i) / 700.0f));
    top->sampleRate = 32000.0;
    engine.setTopSample (top);

    if (withKickSample)
    {
        auto kick = std::make_shared<KickEngine::SampleData>();
        kick->buffer.setSize (1, 3000);
        for (int i = 0; i < 3000; ++i)
            kick->buffer.setSample (
                0, i, std::sin (0.02f * static_cast<float> (i)) * std::exp (-0.002f * static_cast<float> (i)));
        // The kick sample is likewise stored at a rate no test rate matches, with subHz set as
        // written.
        kick->sampleRate = 22050.0;
        kick->subHz = 55.0f;
        engine.setKickSample (kick);
    }

    struct Event
    {
        int position;
        int note; // < 0: fade everything
        bool poly;
    };
    // Events must stay in position order, because the loop walks them with a single index. Poly is
    // set at each event before it fires.
    const Event events[] { { 10, 36, false },  { 900, 40, false },  { 1500, 41, true }, { 1530, 42, true },
                           { 2100, -1, true }, { 2600, 36, false }, { 7000, 45, true } };
    const int frames = framesFor (0.5, rate);

    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    size_t next = 0;
    // Each block renders up to every event inside it, applies the event, then renders the rest, so
    // events land on the same frame whatever the block size. With blocks of 37, the block from 888
    // to 925 renders 12 frames, triggers note 40 at 900, then renders 25 more.
    for (int start = 0; start < frames; start += blockSize)
    {
        const int end = std::min (frames, start + blockSize);
        int cursor = start;
        // An event at exactly the block's end belongs to the next block. When an event sits at the
        // cursor, the render before it is zero frames long.
        while (next < std::size (events) && events[next].position < end)
        {
            const auto& e = events[next++];
            engine.render (buffer, cursor, e.position - cursor);
            cursor = e.position;
            Inside::params (engine).setOn (ParamIndex::poly, e.poly);
            if (e.note < 0)
                engine.fadeVoices();
            else
                engine.trigger (e.note);
        }
        // Renders from the last event, or from the block start, up to the block's end.
        engine.render (buffer, cursor, end - cursor);
        // The meter's peak is the block's own.
        EXPECT_EQ (engine.getOutputPeak(), buffer.getMagnitude (0, cursor, end - cursor));
    }
    // Every other channel must equal channel 0, so only channel 0 is returned and compared.
    const float* data = buffer.getReadPointer (0);
    for (int channel = 1; channel < channels; ++channel)
        EXPECT_EQ (Signal (data, data + frames),
                   Signal (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + frames));
    return Signal (data, data + frames);
}
} // namespace

// Rendering sample by sample and in long spans must agree exactly, through fades, voice
// ends, both envelopes and both sample layers.
TEST_P (BlockSizes, BusySceneDoesNotDependOnSegmentation)
{
    const auto [rate, blockSize] = GetParam();
    for (bool withKickSample : { false, true })
    {
        // Block size 1 is the reference: every frame is rendered on its own.
        const auto reference = renderBusyScene (rate, 1, withKickSample);
        const auto segmented = renderBusyScene (rate, blockSize, withKickSample);
        EXPECT_EQ (reference, segmented) << "kick sample " << withKickSample;
        EXPECT_GT (peak (reference), 0.3f);
        // A one-channel buffer gets what the first of two would.
        EXPECT_EQ (renderBusyScene (rate, blockSize, withKickSample, 1), segmented);
    }
}

// Where the processor has wide vectors, the voice runs a build of its own for them; it must
// play every kick the baseline build plays, to the bit.
TEST (WideVectors, TheBusySceneIsTheSameToTheBitInEitherBuild)
{
    // Wide vectors are allowed first so that inUse tells whether this processor can run them at
    // all.
    widevectors::allow (true);
    if (! widevectors::inUse())
        GTEST_SKIP() << "this processor has no wide vectors";

    for (const double rate : { 44100.0, 96000.0 })
        for (const bool withKickSample : { false, true })
        {
            const auto wide = renderBusyScene (rate, 37, withKickSample);
            // Disallowing forces the baseline build for the next render, and allowing again
            // restores the wide build for the next pass.
            widevectors::allow (false);
            const auto baseline = renderBusyScene (rate, 37, withKickSample);
            widevectors::allow (true);
            EXPECT_EQ (wide, baseline) << rate << " Hz, kick sample " << withKickSample;
        }
}
