#include <gtest/gtest.h>

#include "HostedPlugins.h"
#include "KickMeasures.h"
#include "engine/ParameterTable.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

// The built plug-in bundles, loaded from the build tree through JUCE's hosting, the way a
// host loads them after a scan.
using namespace hosting;

namespace
{
std::string formatName (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

const ParameterInfo& infoFor (const juce::String& id)
{
    for (const auto& info : parameterTable)
        if (id == info.id)
            return info;
    return parameterTable[0];
}

// Normalised values. Only parameters with linear ranges: VST3 carries the instrument's own
// normalisation, while JUCE's LV2 host maps LV2's plain ranges linearly.
using Patch = std::vector<std::pair<const char*, float>>;

const Patch richPatch { { "drive", 0.5f },    { "distmode", 0.4f },        { "click", 0.8f }, { "subosc", 0.5f },
                        { "toplevel", 0.7f }, { "topidx", 12.0f / 99.0f }, { "volume", 0.6f } };

void applyHosted (juce::AudioProcessor& hosted, const Patch& patch)
{
    for (const auto& [id, value] : patch)
    {
        auto* parameter = parameterNamed (hosted, infoFor (id).name);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (value);
    }
}

void applyInProcess (KickProcessor& processor, const Patch& patch)
{
    for (const auto& [id, value] : patch)
        processor.getParameterTree().getParameter (id)->setValueNotifyingHost (value);
}

juce::StringArray automatableNames (juce::AudioProcessor& processor)
{
    juce::StringArray names;
    for (auto* parameter : processor.getParameters())
        if (parameter->isAutomatable())
            names.add (parameter->getName (64));
    return names;
}

class HostedPlugin : public testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite()
    {
        // Headless, as on a build server. Without a display name the plug-in's message thread
        // would try ":0", which on a shared machine may be anybody's short-lived test server.
        setenv ("DISPLAY", ":-1", 1);
        formats[0] = scan (Format::vst3);
        formats[1] = scan (Format::lv2);
    }

    static void TearDownTestSuite()
    {
        formats[0] = {};
        formats[1] = {};
    }

    static LoadedFormat& loaded() { return formats[GetParam() == Format::vst3 ? 0 : 1]; }
    static bool isVst3() { return GetParam() == Format::vst3; }

    void SetUp() override { ASSERT_EQ (loaded().found.size(), 1) << "the built bundle was not found"; }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = loaded().format->createInstanceFromDescription (*loaded().found[0], 44100.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static LoadedFormat formats[2];
};

LoadedFormat HostedPlugin::formats[2];
} // namespace

TEST_P (HostedPlugin, ScanFindsOneDrumInstrument)
{
    const auto& d = *loaded().found[0];
    EXPECT_EQ (d.name, "Ostrada");
    EXPECT_EQ (d.manufacturerName, "Corvane Audio");
    EXPECT_TRUE (d.isInstrument);
    // JUCE 8's VST3 host reads the bundle's module information (moduleinfo.json, which JUCE 8
    // writes) instead of loading the module; that format has no buses, so the scan learns no
    // channel counts. The instance's own description has them in any case (below).
    const bool fromModuleInfo =
        isVst3() && bundleUnderTest (Format::vst3).getChildFile ("Contents/Resources/moduleinfo.json").existsAsFile();
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, fromModuleInfo ? 0 : 2);

    // LV2 has a plug-in class for instruments but none for drums, and JUCE's LV2 host reads
    // no version (the bundle's own description is checked below).
    if (isVst3())
    {
        EXPECT_EQ (d.category, "Instrument|Drum");
        EXPECT_EQ (d.version, "1.0.0");

        // JUCE's host identifies the processor class by a hash of its four 32-bit class-ID
        // words: JUCE's fixed pair, then the manufacturer and plug-in codes.
        juce::uint32 hash = 0;
        for (const juce::uint32 word : { 0xABCDEF01u, 0x9182FAEBu, 0x4372766eu /* Crvn */, 0x4f73746bu /* Ostk */ })
            hash = hash * 31 + word;
        EXPECT_EQ (d.uniqueId, static_cast<int> (hash));
    }
    else
    {
        EXPECT_EQ (d.category, "Instrument Plugin");
    }

    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Ostrada");
    const auto described = instance->getPluginDescription();
    EXPECT_EQ (described.numInputChannels, 0);
    EXPECT_EQ (described.numOutputChannels, 2);
    EXPECT_EQ (described.uniqueId, d.uniqueId);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    if (isVst3())
    {
        EXPECT_EQ (instance->getTailLengthSeconds(), 6.0); // LV2 has no notion of a tail
    }
}

TEST_P (HostedPlugin, ShowsTheParametersByNameWithBypassAsTheBypassParameter)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    juce::StringArray expected;
    for (const auto& info : parameterTable)
        expected.add (info.name);

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");

    auto names = automatableNames (*instance);
    if (isVst3())
    {
        // JUCE's VST3 wrapper adds its program switch after them when there is more than
        // one program, then its hidden stand-ins for MIDI controllers.
        const bool hasProgramSwitch = KickProcessor().getNumPrograms() > 1;
        if (hasProgramSwitch)
            expected.add ("Program");
        EXPECT_EQ (names, expected);
        EXPECT_EQ (bypass, instance->getParameters()[numParameters - 1]);
        for (int i = numParameters + (hasProgramSwitch ? 1 : 0); i < instance->getParameters().size(); ++i)
            EXPECT_TRUE (instance->getParameters()[i]->getName (64).startsWith ("MIDI CC")) << i;
    }
    else
    {
        // LV2 bypasses through its "enabled" port, which JUCE's LV2 host shows as a
        // parameter of its own beside the instrument's bypass; it lists them by symbol.
        expected.add ("Bypass");
        expected.sort (false);
        names.sort (false);
        EXPECT_EQ (names, expected);
    }

    // Switching the bypass silences the next notes, from the next block on.
    prepare (*instance, 44100.0, 512);
    settle (*instance);
    bypass->setValueNotifyingHost (1.0f);
    EXPECT_EQ (peak (render (*instance, 4096, 1024).left), 0.0f);
    bypass->setValueNotifyingHost (0.0f);
    EXPECT_GT (peak (render (*instance, 4096, 1024).left), 0.1f);
}

TEST_P (HostedPlugin, ProgramsFollowTheInstrument)
{
    KickProcessor reference;
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // JUCE's VST3 wrapper offers a program list only from two programs on.
    const int count = reference.getNumPrograms();
    ASSERT_EQ (instance->getNumPrograms(), isVst3() && count < 2 ? 0 : count);
    if (count < 2)
        return;

    juce::StringArray hosted, expected;
    for (int i = 0; i < count; ++i)
    {
        hosted.add (instance->getProgramName (i));
        expected.add (reference.getProgramName (i));
    }
    // LV2 presets form a set; JUCE's LV2 host lists them in the order its library finds them.
    if (! isVst3())
    {
        hosted.sort (false);
        expected.sort (false);
    }
    EXPECT_EQ (hosted, expected);

    // Choosing a program through the host plays that preset.
    const int chosen = count - 1;
    int hostIndex = -1;
    for (int i = 0; i < count && hostIndex < 0; ++i)
        if (instance->getProgramName (i) == reference.getProgramName (chosen))
            hostIndex = i;
    ASSERT_GE (hostIndex, 0);
    instance->setCurrentProgram (hostIndex);
    reference.setCurrentProgram (chosen);
    EXPECT_LT (largestDifference (playKick (*instance).left, playKick (reference).left), 1.0e-6f);
    EXPECT_GT (largestDifference (playKick (*instance).left, playKick (*createInstance()).left), 0.01f);
}

// A host that saves its project, renders or bounces right after choosing a program gets
// that program: the state it saves and the very next block, with no time in between.
TEST_P (HostedPlugin, AProgramChosenByTheHostIsTheInstrumentsAtOnce)
{
    KickProcessor reference;
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 44100.0, 512);
    const int count = instance->getNumPrograms();
    ASSERT_EQ (count, reference.getNumPrograms());

    // The host's program index of each preset: LV2 lists them in its library's order.
    const auto hostIndexOf = [&] (int preset)
    {
        for (int i = 0; i < count; ++i)
            if (instance->getProgramName (i) == reference.getProgramName (preset))
                return i;
        return -1;
    };

    // The state saved at once, loaded into a new instance, holds the program's values.
    if (isVst3())
    {
        for (int program = count - 1; program >= 0; --program)
        {
            instance->setCurrentProgram (program);
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            const auto state = instrumentStateIn (saved);
            ASSERT_NE (state, nullptr);
            ASSERT_EQ (state->getIntAttribute ("presetIndex", -1), program);
            const auto& preset = reference.getPresetSession().getPresetManager().getPreset (program);
            for (int i = 0; i < numSoundParameters; ++i)
            {
                const auto* stored = state->getChildByAttribute ("id", parameterId (i));
                ASSERT_NE (stored, nullptr);
                auto* parameter = reference.getParameterTree().getParameter (parameterId (i));
                const auto expected =
                    parameter->getNormalisableRange().snapToLegalValue (preset.values[static_cast<size_t> (i)]);
                ASSERT_NEAR (stored->getDoubleAttribute ("value"), expected, std::abs (expected) * 1.0e-5 + 1.0e-5)
                    << "program " << program << ", " << parameterId (i);
            }
        }
    }

    for (const int preset : { 1, 300, count - 1 })
    {
        SCOPED_TRACE ("preset " + juce::String (preset));
        const int program = hostIndexOf (preset);
        ASSERT_GE (program, 0);
        reference.setCurrentProgram (preset);
        const auto expected = playKick (reference).left;

        // The next block plays the program's kick, top layer and all.
        prepare (*instance, 44100.0, 512); // silent again
        instance->setCurrentProgram (program);
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        EXPECT_LT (largestDifference (render (*instance, 22050, 22050).left, expected), 1.0e-6f);

        // So does a new instance made from the state saved at once.
        auto restored = createInstance();
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        EXPECT_LT (largestDifference (playKick (*restored).left, expected), 1.0e-6f);
    }
}

TEST_P (HostedPlugin, AcceptsOnlyAStereoOutput)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    const auto layoutWith = [] (juce::AudioChannelSet set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
}

TEST_P (HostedPlugin, NoteOnPlaysTheKickOfTheInProcessInstrument)
{
    for (const auto* patch : { static_cast<const Patch*> (nullptr), &richPatch })
    {
        SCOPED_TRACE (patch == nullptr ? "startup sound" : "rich patch");
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        KickProcessor reference;
        if (patch != nullptr)
        {
            applyHosted (*instance, *patch);
            applyInProcess (reference, *patch);
        }

        const auto hosted = playKick (*instance);
        EXPECT_GT (peak (hosted.left), 0.1f);
        EXPECT_EQ (hosted.left, hosted.right);
        EXPECT_LT (largestDifference (hosted.left, playKick (reference).left), 1.0e-6f);
    }
}

TEST_P (HostedPlugin, VelocityAndKeyTrackingFollowTheNotesTheHostSends)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    for (const auto* name : { "Velocity", "Key Track" })
        ASSERT_NE (parameterNamed (*instance, name), nullptr) << name;

    // Full velocity sensitivity, pitch following the key, and the volume 12 dB down so that
    // the loudest note stays below the output limiter's knee, where levels scale.
    const Patch following { { "velsens", 1.0f }, { "keytrack", 1.0f }, { "volume", 0.5f } };
    applyHosted (*instance, following);
    KickProcessor reference;
    applyInProcess (reference, following);

    const auto play = [&] (juce::AudioProcessor& processor, int note, int velocity) {
        return playKick (processor, 22050, juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)))
            .left;
    };
    // The end of the sweep, past the startup sound's sweep and before its decay fades out.
    const auto settledPitch = [] (const Signal& kick)
    { return kicktest::zeroCrossingPitch (kick, 44100.0, 1800, 8800); };

    // Each note at full velocity, the level its softer notes are measured against.
    std::map<int, Signal> fullVelocity;
    for (const int note : { 36, 48, 29 })
        fullVelocity[note] = play (*instance, note, 127);
    const auto& root = fullVelocity[36];

    struct Case
    {
        int note, velocity;
    };
    for (const auto& c : { Case { 36, 64 }, Case { 48, 64 }, Case { 48, 127 }, Case { 29, 100 }, Case { 29, 1 } })
    {
        SCOPED_TRACE ("note " + juce::String (c.note) + ", velocity " + juce::String (c.velocity));
        const auto played = play (*instance, c.note, c.velocity);
        EXPECT_NEAR (kicktest::toDb (peak (played)) - kicktest::toDb (peak (fullVelocity[c.note])),
                     20.0 * std::log10 (c.velocity / 127.0), 0.1);
        EXPECT_NEAR (settledPitch (played) / settledPitch (root), std::exp2 ((c.note - 36) / 12.0), 0.005);
        EXPECT_LT (largestDifference (played, play (reference, c.note, c.velocity)), 1.0e-6f);
    }
}

// A VST3 host delivers MIDI controllers only through the parameters JUCE's wrapper stands in
// for them; without those, a panic from the host would leave the kick sounding.
TEST_P (HostedPlugin, AllSoundOffAndAllNotesOffFadeTheKick)
{
    if (! isVst3())
        return; // LV2 carries MIDI in an event port of its own

    constexpr int blockSize = 512;
    constexpr int controllerBlock = 8;

    // The peak of blocks 11 to 19 of a long kick, with the controller at block 8 or without it.
    // By then the 10 ms fade is over and only the filters' tails remain, wherever in its block
    // the host puts the controller: JUCE 7's VST3 host moves it to the block's start, JUCE 8's
    // keeps its sample offset.
    const auto peakAfter = [&] (int controller)
    {
        auto instance = createInstance();
        EXPECT_NE (instance, nullptr);
        if (instance == nullptr)
            return -1.0f;
        for (const char* id : { "tend", "tdecay" })
            parameterNamed (*instance, infoFor (id).name)->setValueNotifyingHost (1.0f);
        prepare (*instance, 44100.0, blockSize);
        settle (*instance);

        juce::AudioBuffer<float> buffer (2, blockSize);
        float loudest = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
            if (block == controllerBlock && controller > 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 0), 100);
            instance->processBlock (buffer, midi);
            if (block >= controllerBlock + 3)
                loudest = std::max (loudest, buffer.getMagnitude (0, 0, blockSize));
        }
        return loudest;
    };

    EXPECT_GT (peakAfter (0), 0.1f);
    for (const int controller : { 120, 123 })
        EXPECT_LT (peakAfter (controller), 0.01f) << controller; // the filters' tails only
}

TEST_P (HostedPlugin, StateSavedThroughTheHostRestoresIntoASecondInstance)
{
    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    applyHosted (*first, richPatch);
    applyHosted (*first, { { "eqlgain", 0.8f }, { "solotop", 1.0f } });
    const auto original = playKick (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto restored = playKick (*second);

    for (const auto& info : parameterTable)
        EXPECT_NEAR (parameterNamed (*second, info.name)->getValue(), parameterNamed (*first, info.name)->getValue(),
                     1.0e-5f)
            << info.id;
    EXPECT_LT (largestDifference (restored.left, original.left), 1.0e-6f);

    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    EXPECT_GT (largestDifference (restored.left, playKick (*fresh).left), 0.01f);
}

TEST_P (HostedPlugin, NeverLeavesFullScaleAtAnyRateOrBlockSize)
{
    // As loud as the instrument gets: full drive, both EQ bands at +18 dB, +12 dB output.
    const Patch hot { { "drive", 1.0f },    { "distmode", 0.6f },        { "click", 1.0f },   { "subosc", 1.0f },
                      { "toplevel", 1.0f }, { "topidx", 30.0f / 99.0f }, { "eqltype", 1.0f }, { "eqlgain", 1.0f },
                      { "eqrgain", 1.0f },  { "volume", 1.0f },          { "poly", 1.0f } };

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    applyHosted (*instance, hot);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int block : { 1, 64, 441, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (block));
            prepare (*instance, rate, block);
            const auto played = render (*instance, static_cast<int> (rate * 0.4), static_cast<int> (rate * 0.07));
            int bad = 0;
            for (const auto* channel : { &played.left, &played.right })
                for (const float v : *channel)
                    bad += std::isfinite (v) && std::abs (v) <= 1.0f ? 0 : 1;
            EXPECT_EQ (bad, 0);
            EXPECT_GT (peak (played.left), 0.5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::Values (Format::vst3, Format::lv2), formatName);

TEST (Lv2Bundle, DescribesTheInstrumentUnderItsUri)
{
    const auto bundle = juce::File (OSTRADA_LV2_BUNDLE_DIR);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();
    const auto uri = juce::String ("<") + OSTRADA_LV2_URI + ">";

    EXPECT_TRUE (manifest.contains (uri + "\n\ta lv2:Plugin ;\n\tlv2:binary <libOstrada.so>")) << manifest;
    EXPECT_TRUE (dsp.contains ("a lv2:InstrumentPlugin ;"));
    EXPECT_TRUE (dsp.contains ("doap:name \"Ostrada\""));
    EXPECT_TRUE (dsp.contains ("foaf:name \"Corvane Audio\""));
    // The maker's homepage is the URI's site; an empty link would stand for the file itself.
    EXPECT_TRUE (dsp.contains ("foaf:homepage <https://corvane.audio> ;"));
    for (const auto& description : { manifest, dsp, bundle.getChildFile ("ui.ttl").loadFileAsString() })
        EXPECT_FALSE (description.contains ("<>"));
    EXPECT_TRUE (dsp.contains ("doap:revision \"1.0.0\""));

    // The factory presets, and nothing of the home folder of whoever built it.
    KickProcessor reference;
    EXPECT_EQ (manifest.length() - manifest.replace ("a pset:Preset", "").length(),
               reference.getNumPrograms() * juce::String ("a pset:Preset").length());
    // MIDI goes in through the control input port; no port carries MIDI out.
    EXPECT_EQ (dsp.indexOf ("midi:MidiEvent"), dsp.lastIndexOf ("midi:MidiEvent"));
    EXPECT_LT (dsp.indexOf ("midi:MidiEvent"), dsp.indexOf ("lv2:symbol \"in\""));
    EXPECT_GT (dsp.indexOf ("midi:MidiEvent"), dsp.indexOf ("a lv2:InputPort , atom:AtomPort"));
}
