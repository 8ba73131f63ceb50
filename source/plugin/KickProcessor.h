#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

#include "AnyThreadTimer.h"
#include "HostParameterSync.h"
#include "KickMatchJob.h"
#include "LiveKick.h"
#include "PresetSession.h"
#include "SoundLayers.h"
#include "engine/KickEngine.h"
#include "engine/ParameterTable.h"

namespace kickrender
{
struct Source;
}

// The instrument as a host sees it: parameters, programs, state, audio and MIDI. What the
// kick is made of besides its parameters, the presets and the kick as it plays are parts it
// owns and hands out (SoundLayers, PresetSession, LiveKick).
class KickProcessor : public juce::AudioProcessor, private juce::AudioProcessorValueTreeState::Listener
{
public:
    KickProcessor();
    ~KickProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 6.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    // The host's program interface. A program is applied at once on whatever thread the host
    // chooses it; off the message thread its values reach the host's display a moment later
    // (HostParameterSync).
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Every 66 ms on the message thread: frees the samples that renders have let go of, tells
    // the host what waits to be told, looks for a missing preset and reloads the bank top.
    // Tests and tools call it directly.
    void timerCallback();

    // The parts the processor is made of, each handed to the code that needs only it: the
    // samples and envelopes, the presets, and the kick as it plays.
    SoundLayers& getLayers() noexcept { return layers; }
    const SoundLayers& getLayers() const noexcept { return layers; }
    PresetSession& getPresetSession() noexcept { return presets; }
    const PresetSession& getPresetSession() const noexcept { return presets; }
    LiveKick& getLiveKick() noexcept { return live; }
    // Matching a kick sample file into a new user preset, off the message thread.
    KickMatchJob& getKickMatch() noexcept { return kickMatch; }

    // Renders the current kick as note 36 would play it into a 24-bit stereo WAV file at
    // 44100 Hz, with its root note for samplers. False when the file could not be written.
    bool exportKick (const juce::File& file);

    // What that export renders: the parameters, the shared samples and the envelopes as
    // they are now. Renderers that write other files, or many at once, start from it.
    kickrender::Source exportSource() const;

    // The engine's settings as the next block will see them.
    KickParams readEngineParams() const noexcept;
    // A parameter's plain value as the instrument holds it. Read from the parameter itself:
    // a program chosen off the message thread sets it before anyone is told.
    float getPlainValue (int index) const noexcept;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& getParameterTree() const noexcept { return parameters; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    // The clock of the hit limit and of the top reload's settle time, in milliseconds. Tests
    // set one they advance themselves; it may be read on the audio thread.
    void setMillisecondClock (std::function<juce::uint32()> clock) { millisecondClock = std::move (clock); }

private:
    // Tests look inside the engine; nothing else may.
    friend struct KickProcessorTestAccess;

    // topidx changed: the layers reload the bank top once it settles.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    float rawValue (int index) const noexcept { return getPlainValue (index); }
    void applyStartupPreset();

    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    KickEngine engine;
    std::array<juce::RangedAudioParameter*, numParameters> rangedParameters {};

    bool wasBypassed = false;
    std::function<juce::uint32()> millisecondClock { [] { return juce::Time::getMillisecondCounter(); } };
    SoundLayers layers;
    HostParameterSync hostSync;
    PresetSession presets;
    LiveKick live;
    // After the layers and presets it works on, so that it stops before they go.
    KickMatchJob kickMatch { layers, presets };
    AnyThreadTimer topTimer { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickProcessor)
};
