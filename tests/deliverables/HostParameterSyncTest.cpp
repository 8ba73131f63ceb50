#include <gtest/gtest.h>

#include "HostedPlugins.h"
#include "engine/EqualsExactly.h"
#include "engine/ParameterTable.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// What a host shows of the parameters, read through JUCE's hosting of the built bundles,
// after the instrument changed them itself: a program chosen by the host, a state loaded.
// The sequences are those a plug-in validator plays at its strictest, with fixed seeds.
using namespace hosting;

namespace
{
std::string formatName (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Every parameter a host may automate except its bypass, in the instrument's order, then
// those the host adds (JUCE's VST3 program parameter).
juce::Array<juce::AudioProcessorParameter*> hostEditable (juce::AudioProcessor& hosted)
{
    juce::Array<juce::AudioProcessorParameter*> editable;
    for (const auto& info : parameterTable)
        if (auto* parameter = parameterNamed (hosted, info.name))
            if (parameter != hosted.getBypassParameter())
                editable.add (parameter);
    for (auto* parameter : hosted.getParameters())
        if (parameter->isAutomatable() && parameter != hosted.getBypassParameter() && ! editable.contains (parameter))
            editable.add (parameter);
    return editable;
}

class HostShownValues : public testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite()
    {
        setenv ("DISPLAY", ":-1", 1); // headless; see the hosted plug-in tests
        formats[0] = scan (Format::vst3);
        formats[1] = scan (Format::lv2);
        reference = std::make_unique<KickProcessor>();
    }

    static void TearDownTestSuite()
    {
        reference.reset();
        formats[0] = {};
        formats[1] = {};
    }

    static LoadedFormat& loaded() { return formats[GetParam() == Format::vst3 ? 0 : 1]; }
    static bool isVst3() { return GetParam() == Format::vst3; }

    void SetUp() override { ASSERT_EQ (loaded().found.size(), 1) << "the built bundle was not found"; }

    // The instrument's changes reach a VST3 host on their own, from the plug-in's message
    // thread, and an LV2 host with the next block: polls the condition, playing blocks in
    // between under LV2 only (a VST3 block would hand the host's queued edits over first).
    static bool eventually (juce::AudioProcessor& hosted, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (isVst3())
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            else
                render (hosted, 64, 0);
        }
        return true;
    }

    static std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = loaded().format->createInstanceFromDescription (*loaded().found[0], 44100.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
            prepare (*instance, 44100.0, 512);
        return instance;
    }

    // True when a VST3 host shows each sound parameter as the instrument's saved state holds it.
    static bool showsInstrumentState (juce::AudioPluginInstance& hosted, juce::String& mismatch)
    {
        const auto state = instrumentStateIn (stateOf (hosted));
        if (state == nullptr)
            return false;
        for (int i = 0; i < numSoundParameters; ++i)
        {
            const auto& info = parameterTable[static_cast<size_t> (i)];
            const auto* stored = state->getChildByAttribute ("id", info.id);
            if (stored == nullptr)
                return false;
            const float shown = parameterNamed (hosted, info.name)->getValue();
            const float held = reference->getParameterTree().getParameter (info.id)->convertTo0to1 (
                static_cast<float> (stored->getDoubleAttribute ("value")));
            if (std::abs (shown - held) > 1.0e-6f)
            {
                mismatch =
                    juce::String (info.id) + ": host " + juce::String (shown) + ", instrument " + juce::String (held);
                return false;
            }
        }
        return true;
    }

    static LoadedFormat formats[2];
    static std::unique_ptr<KickProcessor> reference;
};

LoadedFormat HostShownValues::formats[2];
std::unique_ptr<KickProcessor> HostShownValues::reference;

// JUCE's LV2 wrapper hands every change to the host with the next block, whatever thread
// made it: what follows had only VST3 to learn.
class HostShownValuesVst3 : public HostShownValues
{
};
} // namespace

// The host edits every parameter, the program last, and saves. Then, one parameter at a
// time, it reads the value, sets another, loads the saved state and must read the first
// value again. Under LV2 each edit is handed over with a block before the load: JUCE's LV2
// host would otherwise hand it over after the load, over the loaded value.
TEST_P (HostShownValues, ALoadedStateShowsTheValuesTheHostReadWhenItWasSaved)
{
    for (const juce::int64 seed : { 0x2e1006e, 7, 1234 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        juce::Random random (seed);
        const auto editable = hostEditable (*instance);

        for (auto* parameter : editable)
            parameter->setValue (random.nextFloat());
        if (isVst3())
        {
            // The program, chosen on the host's thread, is applied a moment later on the
            // instrument's message thread, and the host then shows its values.
            juce::String mismatch;
            const auto shows = [&] { return showsInstrumentState (*instance, mismatch); };
            ASSERT_TRUE (eventually (*instance, shows)) << mismatch;
        }
        else
        {
            render (*instance, 64, 0);
        }

        const auto saved = stateOf (*instance);
        for (auto* parameter : editable)
        {
            SCOPED_TRACE (parameter->getName (64));
            const float shown = parameter->getValue();
            parameter->setValue (random.nextFloat());
            if (! isVst3())
                render (*instance, 64, 0);

            instance->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
            if (! isVst3())
                render (*instance, 64, 0);
            EXPECT_NEAR (parameter->getValue(), shown, 1.0e-6f);
        }

        // The on/off parameters show exactly what the instrument reads: off or on.
        for (const auto& info : parameterTable)
        {
            if (info.kind != ParameterKind::toggle)
                continue;
            const float shown = parameterNamed (*instance, info.name)->getValue();
            EXPECT_TRUE (equalsExactly (shown, 0.0f) || equalsExactly (shown, 1.0f)) << info.id << " shows " << shown;
        }
    }
}

// A program chosen by the host: every sound parameter then shows the preset's value, also
// those the host had set itself just before.
TEST_P (HostShownValuesVst3, AProgramChosenByTheHostShowsThePresetsValues)
{
    struct Choice
    {
        const char* how;
        std::function<void (juce::AudioPluginInstance&, juce::Random&)> choose;
        int program; // -1: whichever the parameter's value selects
    };
    const Choice choices[] {
        { "from the program list",
          [] (juce::AudioPluginInstance& hosted, juce::Random&) { hosted.setCurrentProgram (321); }, 321 },
        { "through the program parameter",
          [] (juce::AudioPluginInstance& hosted, juce::Random& random)
          { parameterNamed (hosted, "Program")->setValue (random.nextFloat()); },
          -1 },
    };

    juce::Random random (0x2e1006e);
    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.how);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        for (int i = 0; i < numSoundParameters; ++i)
            parameterNamed (*instance, parameterTable[static_cast<size_t> (i)].name)->setValue (random.nextFloat());

        choice.choose (*instance, random);

        // The preset the instrument chose, by the index it saves once it applied it, and its
        // values as the host shows them.
        int program = -1;
        const auto showsPreset = [&]
        {
            const auto state = instrumentStateIn (stateOf (*instance));
            if (state == nullptr || state->getIntAttribute ("presetIndex") == 0)
                return false;
            program = state->getIntAttribute ("presetIndex");
            reference->setCurrentProgram (program);
            for (int i = 0; i < numSoundParameters; ++i)
            {
                const auto& info = parameterTable[static_cast<size_t> (i)];
                const float expected = reference->getParameterTree().getParameter (info.id)->getValue();
                if (std::abs (parameterNamed (*instance, info.name)->getValue() - expected) > 1.0e-6f)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE (eventually (*instance, showsPreset)) << "program " << program;
        if (choice.program >= 0)
        {
            EXPECT_EQ (program, choice.program);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostShownValues, testing::Values (Format::vst3, Format::lv2), formatName);
INSTANTIATE_TEST_SUITE_P (Formats, HostShownValuesVst3, testing::Values (Format::vst3), formatName);
