#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

#include "engine/ParameterTable.h"
#include "presets/PresetManager.h"

class SoundLayers;

// The preset the instrument is on and the moves between presets: choosing, stepping,
// applying and saving them, the name typed for the next save, and a restored user preset
// that the folder no longer holds. It is a part of its own so that the editor's preset bar
// and menu see only this, not the whole processor.
class PresetSession
{
public:
    // parameters: the tree whose sound parameters a preset sets. layers: what choosing a
    // preset drops. presetChanged: tells the host the current program.
    PresetSession (juce::AudioProcessorValueTreeState& parameters, SoundLayers& layers,
                   std::function<void()> presetChanged);

    // Choosing or stepping a preset drops the kick sample, the custom top and the pending
    // name, and loads the bank top of the preset's topidx; choosing one also replaces the
    // pitch envelope with the preset's own (none for a preset without one). With tell false
    // the parameters are set without telling the host, which then hears of them later
    // (HostParameterSync).
    void selectPreset (int index, bool tell = true);
    // Sets the sound parameters to the preset's values, as host-notified gestures, and
    // makes it current; the amplitude and pitch envelopes follow the preset (SoundLayers::
    // takeAmpEnvelopeOfPreset, takePitchEnvelopeOfPreset) and nothing else changes. An index
    // outside the list does nothing.
    void applyPreset (int index);
    int stepPreset (int delta, int category);
    // The current plain values of the sound parameters.
    PresetValues readPresetValues() const noexcept;

    // Saves under the name on the screen: the pending name, or the current preset's (also
    // a missing one's, which is then written again). Each envelope, amplitude and pitch, is
    // saved with it when it came with a preset or the current preset has one (an edit of
    // it); one the user drew over a preset without one is not part of a preset.
    void saveCurrentAsUserPreset();
    // Makes values the sound, telling the host of each parameter they change in a gesture
    // of its own, saves them with the envelopes as a new user preset under the first free
    // name of name, "name 2", ... (never over another preset) and selects it, as choosing it
    // from the list would. The envelopes replace the sound's even when empty: the sound
    // must be the one that was matched. Returns its index. Message thread.
    int adoptAsNewUserPreset (const juce::String& name, const PresetValues& values,
                              const juce::Array<EnvelopePoint>& ampEnvelope = {},
                              const juce::Array<EnvelopePoint>& pitchEnvelope = {});
    bool isPresetNameTaken() const;
    juce::String getPresetDisplayName() const;
    // The name the editor's name field holds for the next save; empty uses the current
    // preset's name.
    void setPendingPresetName (const juce::String& name) { pendingPresetName = name; }
    const juce::String& getPendingPresetName() const noexcept { return pendingPresetName; }

    // True when a restored state named a user preset that the folder no longer holds.
    bool isCurrentPresetMissing() const { return presetManager.isCurrentPresetMissing(); }
    // Lists the presets other instances and tools have saved since, without changing the
    // current preset or its number; a missing current preset that is back becomes current.
    // Message thread.
    void refreshUserPresets();
    // After a state was restored, on any thread: a missing preset it named is looked for once
    // in the folder by the next lookForMissingPreset, on the message thread.
    void stateRestored() noexcept;
    void lookForMissingPreset();

    PresetManager& getPresetManager() noexcept { return presetManager; }
    const PresetManager& getPresetManager() const noexcept { return presetManager; }

private:
    void applyPresetValues (int index, bool tell);
    void dropSamplesAfterPresetChange();
    void resolveMissingPreset();
    juce::String currentPresetName() const;

    PresetManager presetManager;
    std::array<juce::RangedAudioParameter*, numSoundParameters> soundParameters {};
    SoundLayers& layers;
    const std::function<void()> tellHostPresetChanged;
    juce::String pendingPresetName;
    // A restored state named a user preset this instance does not list.
    std::atomic<bool> missingPresetLookupPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSession)
};
