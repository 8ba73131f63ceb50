#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

#include "Envelope.h"
#include "KickEngine.h"
#include "ParameterTable.h"

class KickProcessor : public juce::AudioProcessor,
                      public juce::AudioProcessorValueTreeState::Listener,
                      public juce::Timer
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
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    // Plays a kick as note 36 would, at most once per 30 ms.
    void hit();
    bool hasKickSample() const;

    // Sample layers. Loading decodes on the calling thread and returns false, changing
    // nothing, when the file cannot be used.
    bool loadKickSample (const juce::File& file);
    void clearKickSample();
    bool loadCustomTop (const juce::File& file);
    void selectBankTop (int bankIndex);
    void clearTop();
    juce::String getTopName() const;
    // Loads the bank top that topidx selects now, unless a file of the user's is the top.
    // The timer does this once topidx has settled; offline renderers call it directly.
    void reloadBankTop();
    const juce::String& getKickSamplePath() const noexcept { return kickSamplePath; }
    const juce::String& getCustomTopPath() const noexcept { return customTopPath; }
    bool isCustomTopActive() const noexcept { return customTopActive; }

    void setAmpEnvelope (const juce::Array<EnvelopePoint>& points);
    void setPitchEnvelope (const juce::Array<EnvelopePoint>& points);
    const juce::Array<EnvelopePoint>& getAmpEnvelope() const noexcept { return ampEnvelope; }
    const juce::Array<EnvelopePoint>& getPitchEnvelope() const noexcept { return pitchEnvelope; }

    // Published by the audio thread for the level meter and the drum flash.
    float getOutputPeak() const noexcept { return engine.outputPeak.load(); }
    int getTriggerCount() const noexcept { return engine.triggerCount.load(); }

    // Renders the current kick as note 36 would play it into a 24-bit stereo WAV file at
    // 44100 Hz. False when the file could not be written.
    bool exportKick (const juce::File& file);

    // The engine's settings as the next block will see them.
    KickParams readEngineParams() const noexcept;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    KickEngine& getEngine() noexcept { return engine; }
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

    std::atomic<bool> dragOutActive { false };

private:
    float rawValue (int index) const noexcept;
    void applyStartupPreset();
    void setTopIndexNotifyingHost (int topIndex);

    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    KickEngine engine;
    juce::AudioFormatManager formatManager;

    std::array<std::atomic<float>*, numParameters> rawParameters {};

    bool wasBypassed = false;
    juce::uint32 lastHitMs = 0;
    std::atomic<bool> topReloadPending { false };
    std::atomic<juce::uint32> lastTopChangeMs { 0 };
    bool customTopActive = false;
    juce::String kickSamplePath;
    juce::String customTopPath;
    juce::String pendingPresetName;
    juce::Array<EnvelopePoint> ampEnvelope;
    juce::Array<EnvelopePoint> pitchEnvelope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickProcessor)
};
