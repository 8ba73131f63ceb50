#include <gtest/gtest.h>

#include "HostedPlugins.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

// The built VST3 driven as a busy session drives it: audio on a thread of its own with
// automation at every block and bursts of notes, while the host's own thread changes
// programs and saves and restores the state.
using namespace hosting;

namespace
{
struct Output
{
    int badSamples = 0;
    float peak = 0.0f;
    int noteOns = 0;
    int hostActions = 0;
    float loudest = 0.0f; // a single run may sit bypassed or muted by its automation
};

class HostStress : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv ("DISPLAY", ":-1", 1); // headless; see the hosted plug-in tests
        vst3 = scan (Format::vst3);
    }

    static void TearDownTestSuite() { vst3 = {}; }

    void SetUp() override { ASSERT_EQ (vst3.found.size(), 1) << "the built bundle was not found"; }

    static std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = vst3.format->createInstanceFromDescription (*vst3.found[0], 44100.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    static LoadedFormat vst3;
};

LoadedFormat HostStress::vst3;

// The same attributes, and parameter values equal to within the rounding that a value on a
// skewed range takes on its way through the normalised range.
void expectSameState (const juce::MemoryBlock& actualBlock, const juce::MemoryBlock& expectedBlock)
{
    const auto actual = instrumentStateIn (actualBlock);
    const auto expected = instrumentStateIn (expectedBlock);
    ASSERT_NE (actual, nullptr);
    ASSERT_NE (expected, nullptr);

    ASSERT_EQ (actual->getNumAttributes(), expected->getNumAttributes());
    for (int i = 0; i < expected->getNumAttributes(); ++i)
        EXPECT_EQ (actual->getStringAttribute (expected->getAttributeName (i)), expected->getAttributeValue (i))
            << expected->getAttributeName (i);

    ASSERT_EQ (actual->getNumChildElements(), expected->getNumChildElements());
    for (int i = 0; i < expected->getNumChildElements(); ++i)
    {
        const auto* a = actual->getChildElement (i);
        const auto* e = expected->getChildElement (i);
        EXPECT_EQ (a->getStringAttribute ("id"), e->getStringAttribute ("id"));
        const auto value = e->getDoubleAttribute ("value");
        EXPECT_NEAR (a->getDoubleAttribute ("value"), value, std::abs (value) * 1.0e-6 + 1.0e-9)
            << e->getStringAttribute ("id");
    }
}

// Renders `frames` frames in blocks of the prepared size. A note-on arrives every `notePeriod`
// frames, with a random note and velocity; when `automate` is set, a few random parameters
// move before every block, as a host's automation lanes would move them.
Output renderBusy (juce::AudioProcessor& processor, int frames, int notePeriod, bool automate, juce::Random& random)
{
    const int blockSize = processor.getBlockSize();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Output output;

    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : processor.getParameters())
        if (parameter->isAutomatable() && parameter->getName (64) != "Program")
            automatable.add (parameter);

    for (int start = 0; start < frames; start += blockSize)
    {
        const int count = juce::jmin (blockSize, frames - start);
        midi.clear();
        for (int note = (start + notePeriod - 1) / notePeriod * notePeriod; note < start + count; note += notePeriod)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 24 + random.nextInt (48),
                                                      static_cast<juce::uint8> (1 + random.nextInt (127))),
                           note - start);
            ++output.noteOns;
        }
        if (random.nextInt (50) == 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), random.nextInt (count));

        if (automate)
            for (int i = 0; i < 3; ++i)
                automatable[random.nextInt (automatable.size())]->setValueNotifyingHost (random.nextFloat());

        buffer.setSize (2, count, false, false, true);
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < count; ++i)
            {
                const float v = buffer.getSample (ch, i);
                output.badSamples += std::isfinite (v) && std::abs (v) <= 1.0f ? 0 : 1;
                output.peak = std::max (output.peak, std::abs (v));
            }
    }
    return output;
}
} // namespace

TEST_F (HostStress, AutomationProgramsAndStateSwapsWhileRenderingAtEveryRateAndBlockSize)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    const int programs = instance->getNumPrograms();
    ASSERT_GT (programs, 1);

    juce::Random hostRandom (11);
    std::vector<juce::MemoryBlock> saved { stateOf (*instance) };
    int noteOns = 0;
    int hostActions = 0;
    float loudest = 0.0f; // a single run may sit bypassed or muted by its automation

    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int block : { 1, 31, 512, 2048, 8192 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (block));
            prepare (*instance, rate, block);

            // Blocks of a few frames take a call each: keep those runs short.
            const int frames = static_cast<int> (rate * (block < 32 ? 0.3 : 1.0));
            std::atomic<bool> rendering { true };
            Output output;
            std::thread audio (
                [&]
                {
                    juce::Random audioRandom (static_cast<juce::int64> (rate) + block);
                    output = renderBusy (*instance, frames, static_cast<int> (rate * 0.004), true, audioRandom);
                    rendering = false;
                });

            int actions = 0;
            for (; rendering; ++actions)
            {
                switch (hostRandom.nextInt (3))
                {
                    case 0:
                        instance->setCurrentProgram (hostRandom.nextInt (programs));
                        break;
                    case 1:
                        saved.push_back (stateOf (*instance));
                        break;
                    default:
                    {
                        const auto& state =
                            saved[static_cast<size_t> (hostRandom.nextInt (static_cast<int> (saved.size())))];
                        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                    }
                }
                std::this_thread::yield();
            }
            audio.join();

            EXPECT_EQ (output.badSamples, 0);
            hostActions += actions;
            loudest = std::max (loudest, output.peak);
            noteOns += output.noteOns;
        }
    }
    EXPECT_GE (noteOns, 1000);
    EXPECT_GT (loudest, 0.1f);
    EXPECT_GE (hostActions, 100);

    // Every state saved in the middle of all that is whole: it restores, and saves again
    // as it was.
    auto checker = createInstance();
    ASSERT_NE (checker, nullptr);
    for (size_t i = saved.size() > 40 ? saved.size() - 40 : 0; i < saved.size(); ++i)
    {
        checker->setStateInformation (saved[i].getData(), static_cast<int> (saved[i].getSize()));
        SCOPED_TRACE ("state " + juce::String (static_cast<int> (i)));
        expectSameState (stateOf (*checker), saved[i]);
    }
}

TEST_F (HostStress, AStateSavedWhileNotesPlayRestoresTheSameSound)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->setCurrentProgram (123);
    juce::Random random (5);
    for (auto* parameter : instance->getParameters())
        if (parameter->isAutomatable() && parameter != instance->getBypassParameter() &&
            parameter->getName (64) != "Program")
            parameter->setValueNotifyingHost (random.nextFloat());

    prepare (*instance, 48000.0, 256);
    std::atomic<bool> rendering { true };
    std::thread audio (
        [&]
        {
            juce::Random audioRandom (3);
            renderBusy (*instance, 48000, 1200, false, audioRandom);
            rendering = false;
        });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    const auto state = stateOf (*instance);
    audio.join();
    ASSERT_FALSE (rendering);

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto original = playKick (*instance);
    EXPECT_GT (peak (original.left), 0.01f);
    EXPECT_LT (largestDifference (playKick (*restored).left, original.left), 1.0e-6f);
}
