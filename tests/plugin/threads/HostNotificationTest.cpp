#include <gtest/gtest.h>

#include "MessagePump.h"
#include "TemporaryHome.h"
#include "plugin/KickProcessor.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

// What the instrument tells a plug-in wrapper about its parameters after changing them
// itself. The wrappers listen to the processor as this recorder does; JUCE's VST3 wrapper
// passes a value on to the host only when it is told on the message thread.
namespace
{
struct WrapperRecorder : juce::AudioProcessorListener
{
    struct Told
    {
        int index;
        float value;
        bool onMessageThread;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        told.push_back ({ index, value, juce::MessageManager::existsAndIsCurrentThread() });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programsTold;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    // How often the parameter was told on the message thread, with its value as it is now (a
    // float parameter keeps its plain value, so reading back may differ in the last bit).
    int toldOnMessageThread (juce::AudioProcessor& processor, int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const float now = processor.getParameters()[index]->getValue();
        int count = 0;
        for (const auto& t : told)
            if (t.index == index && t.onMessageThread && std::abs (t.value - now) <= 1.0e-6f)
                ++count;
        return count;
    }

    std::mutex mutex;
    std::vector<Told> told;
    std::atomic<int> programsTold { 0 }, gestures { 0 };
};

struct Listening
{
    Listening (juce::AudioProcessor& p, juce::AudioProcessorListener& l) : processor (p), listener (l)
    {
        processor.addListener (&listener);
    }
    ~Listening() { processor.removeListener (&listener); }
    juce::AudioProcessor& processor;
    juce::AudioProcessorListener& listener;
};
} // namespace

// A host that chooses a program from a thread of its own: the program is the instrument's at
// once (its values and the state it saves), before anything is told. The values are told on
// the message thread a moment later, as they are then: a host edit, a state load or an
// editor choice made meanwhile is what the host is told.
TEST (HostNotification, AProgramChosenOnAnotherThreadIsAppliedAtOnceAndToldOnTheMessageThread)
{
    constexpr int chosen = 200;
    KickProcessor reference;
    reference.getPresetSession().selectPreset (chosen);
    const auto presetValue = [&] (int i) { return reference.getParameters()[i]->getValue(); };

    enum class Then
    {
        nothing,
        hostEdit,
        stateLoad,
        editorChoice
    };
    const char* const thenNames[] { "nothing", "a host edit", "a state load", "an editor choice" };
    for (const auto then : { Then::nothing, Then::hostEdit, Then::stateLoad, Then::editorChoice })
    {
        SCOPED_TRACE (thenNames[static_cast<size_t> (then)]);
        KickProcessor processor;
        juce::MemoryBlock saved;
        processor.getParameters()[0]->setValueNotifyingHost (0.9f);
        processor.getStateInformation (saved);
        WrapperRecorder wrapper;
        const Listening listening (processor, wrapper);

        std::thread host ([&] { processor.setCurrentProgram (chosen); });
        host.join();

        // At once: the values, the program and the state saved now.
        EXPECT_EQ (processor.getCurrentProgram(), chosen);
        for (int i = 0; i < numSoundParameters; ++i)
            EXPECT_NEAR (processor.getParameters()[i]->getValue(), presetValue (i), 1.0e-6f)
                << parameterTable[static_cast<size_t> (i)].id;
        juce::MemoryBlock savedNow;
        processor.getStateInformation (savedNow);
        KickProcessor restored;
        restored.setStateInformation (savedNow.getData(), static_cast<int> (savedNow.getSize()));
        EXPECT_EQ (restored.getCurrentProgram(), chosen);
        for (int i = 0; i < numSoundParameters; ++i)
            EXPECT_NEAR (restored.getParameters()[i]->getValue(), presetValue (i), 1.0e-6f)
                << parameterTable[static_cast<size_t> (i)].id;
        // Nothing was told off the message thread, where JUCE's VST3 wrapper would queue it.
        EXPECT_TRUE (wrapper.told.empty());

        if (then == Then::hostEdit)
            processor.getParameters()[0]->setValueNotifyingHost (0.123f);
        if (then == Then::stateLoad)
            processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        if (then == Then::editorChoice)
            processor.getPresetSession().selectPreset (7);

        for (int i = 0; i < 100 && wrapper.programsTold == 0; ++i)
            messagepump::pumpMessages (5);
        messagepump::pumpMessages (100); // time enough for anything still to be told

        const int program = then == Then::stateLoad ? 0 : then == Then::editorChoice ? 7 : chosen;
        EXPECT_GE (wrapper.programsTold, 1);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        KickProcessor expected;
        if (then == Then::stateLoad)
            expected.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        else
            expected.getPresetSession().selectPreset (program);
        if (then == Then::hostEdit)
            expected.getParameters()[0]->setValueNotifyingHost (0.123f);
        for (int i = 0; i < numSoundParameters; ++i)
        {
            const auto* id = parameterTable[static_cast<size_t> (i)].id;
            EXPECT_NEAR (processor.getParameters()[i]->getValue(), expected.getParameters()[i]->getValue(), 1.0e-6f)
                << id;
            EXPECT_GE (wrapper.toldOnMessageThread (processor, i), 1) << id;
        }
    }
}

// On the message thread each value is told as it changes, once; the program follows, as long
// as the host's program list holds it (a user preset saved later lies beyond it).
TEST (HostNotification, APresetChosenOnTheMessageThreadIsToldOnceWithItsProgram)
{
    const TemporaryHome home;
    KickProcessor processor;
    WrapperRecorder wrapper;
    const Listening listening (processor, wrapper);

    processor.getPresetSession().selectPreset (5);
    EXPECT_EQ (wrapper.programsTold, 1);
    for (int i = 0; i < numSoundParameters; ++i)
        EXPECT_EQ (wrapper.toldOnMessageThread (processor, i), 1) << parameterTable[static_cast<size_t> (i)].id;

    processor.getPresetSession().saveCurrentAsUserPreset();
    ASSERT_EQ (processor.getCurrentProgram(), processor.getNumPrograms() - 1);
    processor.getPresetSession().selectPreset (processor.getCurrentProgram());
    EXPECT_EQ (wrapper.programsTold, 1);

    processor.getPresetSession().stepPreset (1, -1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (wrapper.programsTold, 2);
}

// A host may leave an on/off parameter between off and on (0.54 reads as on). A loaded state
// sets it to exactly what it reads as, and every value is told, as values and not as edits.
TEST (HostNotification, ALoadedStateIsToldWithOnOffParametersAtExactlyOffOrOn)
{
    KickProcessor processor;
    auto& tree = processor.getParameterTree();
    auto* midiStop = tree.getParameter ("midistop");
    auto* soloKick = tree.getParameter ("solokick");
    midiStop->setValueNotifyingHost (0.54f);
    soloKick->setValueNotifyingHost (0.3f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    midiStop->setValueNotifyingHost (0.7f);
    soloKick->setValueNotifyingHost (0.2f);

    WrapperRecorder wrapper;
    const Listening listening (processor, wrapper);

    // A block that holds no state changes nothing and tells nothing.
    processor.setStateInformation ("nonsense", 8);
    EXPECT_EQ (midiStop->getValue(), 0.7f);
    EXPECT_TRUE (wrapper.told.empty());

    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (midiStop->getValue(), 1.0f);
    EXPECT_EQ (soloKick->getValue(), 0.0f);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (wrapper.toldOnMessageThread (processor, i), 1) << parameterTable[static_cast<size_t> (i)].id;
    EXPECT_EQ (wrapper.gestures, 0);
}
