/*
 * Exercises KickProcessor the way a host would: its reported identity and bus layout, how MIDI
 * notes, note-offs and controllers start and fade kicks, bypass, live hits, envelope limits,
 * prepareToPlay, and the output limiter at several sample rates. Most tests drive a
 * ProcessorHarness. Its process method renders one block from a MidiBuffer, and run renders a
 * number of frames, optionally with a note at a given frame. Afterwards the tests inspect the
 * engine through KickEngineTestAccess or through the live kick's counters.
 */
#include <gtest/gtest.h>

#include "KickEngineTestAccess.h"

#include "KickTestHelpers.h"

#include <thread>

using namespace kicktest;

TEST (Processor, IdentityAndCapabilities)
{
    KickProcessor processor;
    EXPECT_EQ (processor.getName(), "Ostrada");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_TRUE (processor.hasEditor());
    // A 6 s tail is how long a host is told to keep rendering after input stops.
    EXPECT_EQ (processor.getTailLengthSeconds(), 6.0);

    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, OnlyStereoOutputIsSupported)
{
    KickProcessor processor;
    // Builds a layout with one output bus and no inputs, so only the output channel set varies
    // between checks.
    const auto layoutWith = [] (juce::AudioChannelSet set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
}

TEST (Processor, NoteOnPlaysTheSameKickOnBothChannelsFromItsPosition)
{
    ProcessorHarness h;
    juce::MidiBuffer midi;
    // The note lands at frame 100, so the first 100 frames must stay silent and the kick starts
    // exactly there.
    midi.addEvent (juce::MidiMessage::noteOn (3, 50, 0.1f), 100);
    const auto out = h.process (midi);

    EXPECT_EQ (peak (out, 0, 100), 0.0f);
    EXPECT_GT (peak (out, 100), 0.1f);
    EXPECT_EQ (out, h.lastRight);
    EXPECT_EQ (h.processor.getLiveKick().getTriggerCount(), 1);
    // The live kick's peak meter must equal the block's own peak from the note onwards.
    EXPECT_FLOAT_EQ (h.processor.getLiveKick().getOutputPeak(), peak (out, 100));
}

TEST (Processor, VelocityDoesNotChangeTheSound)
{
    ProcessorHarness soft, hard;
    juce::MidiBuffer a, b;
    a.addEvent (juce::MidiMessage::noteOn (1, 36, 0.05f), 0);
    b.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    EXPECT_EQ (soft.process (a), hard.process (b));
}

TEST (Processor, NotePositionsOutsideTheBlockAreClamped)
{
    ProcessorHarness h;
    juce::MidiBuffer late;
    // 5000 lies past the end of the block. The kick starts on the block's last frame, so this
    // block stays silent and the next one sounds.
    late.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 5000);
    const auto out = h.process (late);
    EXPECT_EQ (peak (out), 0.0f);
    EXPECT_EQ (h.processor.getLiveKick().getTriggerCount(), 1); // triggered at the end of the block
    EXPECT_GT (peak (h.process()), 0.1f);

    ProcessorHarness early, reference;
    juce::MidiBuffer negative, zero;
    // A negative position is treated as 0 and renders the same block as a note at 0.
    negative.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), -20);
    zero.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    EXPECT_EQ (early.process (negative), reference.process (zero));
}

TEST (Processor, NoteOffFadesOnlyWithMidiStopAndOnlyItsNote)
{
    for (bool midiStop : { false, true })
    {
        ProcessorHarness h;
        h.set ("midistop", midiStop ? 1.0f : 0.0f);
        // Poly lets notes 40 and 41 sound together, so voices[0] and voices[1] can be checked
        // separately.
        h.set ("poly", 1.0f);
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 40, 1.0f), 0);
        on.addEvent (juce::MidiMessage::noteOn (1, 41, 1.0f), 0);
        h.process (on);

        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 41), 0);
        off.addEvent (juce::MidiMessage::noteOn (1, 42, 0.0f), 0); // velocity 0 is a note-off too
        h.process (off);

        // A fade lasts about 10 ms, so by the end of the block the faded kick is gone.
        const auto& voices = KickEngineTestAccess::voices (engineOf (h.processor));
        EXPECT_TRUE (voices[0].isBusy());
        EXPECT_FALSE (voices[0].fading);
        // Without midistop the note-off is ignored and note 41 keeps playing; with it, that voice
        // has already faded out. The velocity-0 note-on starts no kick, so the trigger count stays
        // at 2.
        EXPECT_EQ (voices[1].isBusy(), ! midiStop);
        EXPECT_EQ (h.processor.getLiveKick().getTriggerCount(), 2);
    }
}

TEST (Processor, AllNotesOffAndAllSoundOffFadeEverything)
{
    for (int controller : { 120, 123 })
    {
        ProcessorHarness h;
        h.set ("poly", 1.0f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 40, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 41, 1.0f), 0);
        // Controller 120 (all sound off) and 123 (all notes off) arrive on channel 5 at frame 10.
        // Either one must fade both voices, even though the notes were on channel 1.
        midi.addEvent (juce::MidiMessage::controllerEvent (5, controller, 0), 10);
        h.process (midi);
        const auto tail = h.run (4096);
        EXPECT_EQ (engineOf (h.processor).countBusyVoices(), 0) << controller;
        // From frame 3000 of the following 4096 frames, the output must stay below 1e-4.
        EXPECT_LT (peak (tail, 3000), 1.0e-4f);
    }
}

TEST (Processor, BypassSilencesAndFadesWhatWasPlayingWhenLifted)
{
    ProcessorHarness h;
    // The note at frame 0 leaves one voice still busy after 1024 frames.
    h.run (1024, 0);
    ASSERT_EQ (engineOf (h.processor).countBusyVoices(), 1);

    h.set ("bypass", 1.0f);
    const auto bypassed = h.run (2048, 100); // the note is ignored
    EXPECT_EQ (peak (bypassed), 0.0f);
    EXPECT_EQ (h.processor.getLiveKick().getTriggerCount(), 1);
    // Bypass keeps the playing voice and marks it fading, so lifting bypass lets it fade out
    // instead of cutting it dead.
    EXPECT_TRUE (KickEngineTestAccess::voices (engineOf (h.processor))[0].fading);

    h.set ("bypass", 0.0f);
    const auto after = h.run (1024);
    EXPECT_GT (peak (after, 0, 64), 0.0f); // the kick fades out instead of stopping dead
    EXPECT_EQ (engineOf (h.processor).countBusyVoices(), 0);
}

TEST (Processor, MonoBufferIsSilent)
{
    ProcessorHarness h;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    // A one-channel buffer renders nothing and does not even count the note.
    const auto out = h.process (midi, 512, 1);
    EXPECT_EQ (peak (out), 0.0f);
    EXPECT_EQ (h.processor.getLiveKick().getTriggerCount(), 0);
}

TEST (Processor, TwoKicksIntoSilenceAreIdentical)
{
    ProcessorHarness h;
    h.set ("subosc", 0.5f);
    h.set ("drive", 0.4f);
    // Each run lasts 2 s so the first kick has died away before the second starts. Any state
    // carried over from the first kick would make the two signals differ.
    const int length = framesFor (2.0, h.sampleRate);
    const auto first = h.run (length, 77);
    const auto second = h.run (length, 77);
    EXPECT_EQ (first, second);
}

TEST (Processor, HitsCloserThanThirtyMsPlayOneKick)
{
    ProcessorHarness h;
    // useTestClock puts the live kick on a clock the test moves with skipMilliseconds. Two hits
    // before any skip are 0 ms apart and count once; a hit 40 ms later counts again.
    useTestClock (h.processor);
    auto& live = h.processor.getLiveKick();
    live.hit();
    live.hit();
    h.process();
    EXPECT_EQ (live.getTriggerCount(), 1);

    skipMilliseconds (40);
    live.hit();
    h.process();
    EXPECT_EQ (live.getTriggerCount(), 2);
}

TEST (Processor, HitWithMidiStopFadesAtOnce)
{
    ProcessorHarness h;
    h.set ("midistop", 1.0f);
    auto& live = h.processor.getLiveKick();
    // With midistop a hit fades at once, so after two blocks no voice is busy while the trigger
    // still counts.
    live.hit();
    h.process();
    h.process();
    EXPECT_EQ (live.getTriggerCount(), 1);
    EXPECT_EQ (engineOf (h.processor).countBusyVoices(), 0);
}

TEST (Processor, EnvelopesKeepTheWholeListButTheEngineUsesThirtyTwo)
{
    KickProcessor processor;
    juce::Array<EnvelopePoint> points;
    // 40 points at times 0, 0.025 and so on up to 0.975, all at level 0.5.
    for (int i = 0; i < 40; ++i)
        points.add ({ static_cast<float> (i) / 40.0f, 0.5f });

    processor.getLayers().setAmpEnvelope (points);
    juce::Array<EnvelopePoint> onePoint;
    onePoint.add ({ 0.5f, 0.3f });
    processor.getLayers().setPitchEnvelope (onePoint);
    EXPECT_EQ (processor.getLayers().getAmpEnvelope().size(), 40);
    // The layers keep all 40 points, while the engine's queued envelope holds 32.
    EXPECT_EQ (KickEngineTestAccess::pendingAmp (engineOf (processor)).count, 32);
    EXPECT_EQ (KickEngineTestAccess::pendingPitch (engineOf (processor)).count, 1);
}

TEST (Processor, PrepareToPlaySilencesEverything)
{
    ProcessorHarness h;
    h.run (256, 0);
    // A new rate and block size stop every voice, and the new rate reaches the engine.
    h.processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (engineOf (h.processor).countBusyVoices(), 0);
    EXPECT_EQ (KickEngineTestAccess::sampleRate (engineOf (h.processor)), 96000.0);
}

class LimiterAcrossRates : public testing::TestWithParam<double>
{
};

// Loud, driven, boosted kicks at full volume never leave +-1.
TEST_P (LimiterAcrossRates, OutputStaysWithinFullScale)
{
    ProcessorHarness h (GetParam(), 441);
    h.set ("volume", 12.0f);
    h.set ("drive", 1.0f);
    h.set ("distmode", 2.0f);
    h.set ("subosc", 1.0f);
    h.set ("eqltype", 2.0f);
    h.set ("eqlgain", 18.0f);
    h.set ("eqlfreq", 60.0f);
    h.set ("poly", 1.0f);
    Signal all;
    for (int note = 40; note < 48; ++note)
    {
        // Eight notes, 40 to 47, each rendered over 2000 frames with the note at frame 3. Poly
        // lets them overlap, and all blocks are joined into one signal.
        const auto out = h.run (2000, 3, note);
        all.insert (all.end(), out.begin(), out.end());
    }
    EXPECT_LE (peak (all), 1.0f);
    // The peak must also come close to full scale, so the limiter does not just turn everything
    // down.
    EXPECT_GT (peak (all), 0.98f);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, LimiterAcrossRates, testing::Values (44100.0, 48000.0, 96000.0));
