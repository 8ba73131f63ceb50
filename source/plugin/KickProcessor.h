#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

#include "AnyThreadTimer.h"
#include "HostParameterSync.h"
#include "engine/Envelope.h"
#include "engine/KickEngine.h"
#include "LockedValue.h"
#include "engine/ParameterTable.h"
#include "presets/PresetManager.h"

namespace kickrender
{
struct Source;
}

class KickProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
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

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Every 66 ms on the message thread: frees the samples that renders have let go of and
    // reloads the bank top. Tests and tools call it directly.
    void timerCallback();

    // Plays a kick as note 36 would, at most once per 30 ms.
    void hit();
    bool hasKickSample() const;
    // The samples the engine plays now, shared: the editor's preview and the export read them.
    std::shared_ptr<const KickEngine::SampleData> getKickSample() const { return engine.getKickSample(); }
    std::shared_ptr<const KickEngine::SampleData> getTopSample() const { return engine.getTopSample(); }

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
    // The paths and envelopes are copied under a lock: a host may save on its own thread
    // while the editor replaces them.
    juce::String getKickSamplePath() const { return kickSamplePath.get(); }
    juce::String getCustomTopPath() const { return customTopPath.get(); }
    bool isCustomTopActive() const noexcept { return customTopActive; }
    // The top layer stops being a file of the user's; the engine keeps its sample until
    // the next top reload.
    void forgetCustomTop();
    // The timer loads the bank sample that topidx selects (unless a custom top is active).
    void requestTopReload() noexcept { topReloadPending = true; }
    bool isTopReloadPending() const noexcept { return topReloadPending; }

    void setAmpEnvelope (const juce::Array<EnvelopePoint>& points);
    void setPitchEnvelope (const juce::Array<EnvelopePoint>& points);
    // Counts the changes to the sound that are not parameter changes: a new amplitude or
    // pitch envelope, kick sample or top sample. Displays that poll the sound compare it
    // alongside the parameters. Any thread may read it.
    juce::uint32 getSoundRevision() const noexcept { return soundRevision.load(); }
    juce::Array<EnvelopePoint> getAmpEnvelope() const { return ampEnvelope.get(); }
    juce::Array<EnvelopePoint> getPitchEnvelope() const { return pitchEnvelope.get(); }

    // Presets. Choosing or stepping a preset drops the kick sample, the custom top and the
    // pending name, and loads the bank top of the preset's topidx; choosing one also clears
    // the pitch envelope.
    void selectPreset (int index);
    // Sets the sound parameters to the preset's values, as host-notified gestures, and
    // makes it current; nothing else changes. An index outside the list does nothing.
    void applyPreset (int index);
    // The current plain values of the sound parameters.
    PresetValues readPresetValues() const noexcept;
    int stepPreset (int delta, int category);
    // Saves under the name on the screen: the pending name, or the current preset's (also
    // a missing one's, which is then written again).
    void saveCurrentAsUserPreset();
    bool isPresetNameTaken() const;
    juce::String getPresetDisplayName() const;
    // True when a restored state named a user preset that the folder no longer holds.
    bool isCurrentPresetMissing() const { return presetManager.isCurrentPresetMissing(); }
    // Lists the presets other instances and tools have saved since, without changing the
    // current preset or its number; a missing current preset that is back becomes current.
    // Message thread.
    void refreshUserPresets();
    // The name the editor's name field holds for the next save; empty uses the current
    // preset's name.
    void setPendingPresetName (const juce::String& name) { pendingPresetName = name; }
    const juce::String& getPendingPresetName() const noexcept { return pendingPresetName; }
    PresetManager& getPresetManager() noexcept { return presetManager; }
    const PresetManager& getPresetManager() const noexcept { return presetManager; }

    // Published by the audio thread for the level meter and the drum flash.
    float getOutputPeak() const noexcept { return engine.getOutputPeak(); }
    int getTriggerCount() const noexcept { return engine.getTriggerCount(); }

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
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

    std::atomic<bool> dragOutActive { false };

    // The clock of the hit limit and of the top reload's settle time, in milliseconds. Tests
    // set one they advance themselves; it may be read on the audio thread.
    void setMillisecondClock (std::function<juce::uint32()> clock) { millisecondClock = std::move (clock); }

private:
    // Tests look inside the engine; nothing else may.
    friend struct KickProcessorTestAccess;

    float rawValue (int index) const noexcept { return getPlainValue (index); }
    void applyStartupPreset();
    void choosePreset (int index, bool tell);
    void applyPresetValues (int index, bool tell);
    void resolveMissingPreset();
    void setTopIndexNotifyingHost (int topIndex);
    void dropSamplesAfterPresetChange();
    juce::String currentPresetName() const;
    // The engine's sample swaps, each counted as a new sound.
    void swapKickSample (std::shared_ptr<const KickEngine::SampleData> sample);
    void swapTopSample (std::shared_ptr<const KickEngine::SampleData> sample);

    juce::AudioProcessorValueTreeState parameters;
    PresetManager presetManager;
    juce::MidiKeyboardState keyboardState;
    KickEngine engine;
    juce::AudioFormatManager formatManager;

    std::array<juce::RangedAudioParameter*, numParameters> rangedParameters {};

    bool wasBypassed = false;
    std::function<juce::uint32()> millisecondClock { [] { return juce::Time::getMillisecondCounter(); } };
    juce::uint32 lastHitMs = 0;
    std::atomic<bool> topReloadPending { false };
    std::atomic<juce::uint32> lastTopChangeMs { 0 };
    std::atomic<bool> customTopActive { false };
    // The bank entry (topidx) the engine plays, or -1 when it plays something else; a reload
    // of the same entry is skipped.
    std::atomic<int> loadedBankTop { -1 };
    // A restored state named a user preset this instance does not list: the timer looks for
    // it in the folder once, on the message thread.
    std::atomic<bool> missingPresetLookupPending { false };
    LockedValue<juce::String> kickSamplePath;
    LockedValue<juce::String> customTopPath;
    juce::String pendingPresetName;
    LockedValue<juce::Array<EnvelopePoint>> ampEnvelope;
    LockedValue<juce::Array<EnvelopePoint>> pitchEnvelope;
    std::atomic<juce::uint32> soundRevision { 0 };
    HostParameterSync hostSync;
    AnyThreadTimer topTimer { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickProcessor)
};
