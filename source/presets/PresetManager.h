#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "FactoryPresets.h"

// The preset list (577 factory presets, then the user presets) and the current preset, as
// plain values: the processor applies a preset's values to its parameters. The list is
// built in the processor's constructor and only grows afterwards, on the message thread.
// The current index and the list size are atomic because a host may save the state on
// another thread.
class PresetManager
{
public:
    // Generates the factory presets; user presets come with loadUserPresets.
    PresetManager();

    void generateFactoryPresets();

    // Appends the presets of the user preset folder in the order of their file names,
    // skipping files that do not parse and names already in the list. Parameters a file does
    // not name take their value from currentValues.
    void loadUserPresets (const PresetValues& currentValues);

    // Brings the list up to the folder as it is now, for presets other instances or tools
    // saved meanwhile: new files are appended, listed presets take their file's values (and
    // envelopes) again.
    // Nothing moves, so the current preset keeps its number. Parameters a new file does not
    // name take the values loadUserPresets was given. Message thread.
    void refreshUserPresets();

    int getNumPresets() const noexcept { return presetCount.load(); }

    // The preset at index clamped to the list; a negative index gives preset 0.
    const Preset& getPreset (int index) const;
    juce::String getPresetName (int index) const { return getPreset (index).name; }

    // The index of the preset with exactly this name, or -1.
    int findPresetIndex (const juce::String& name) const;
    // The index of the user preset with exactly this name, or -1.
    int findUserPresetIndex (const juce::String& name) const;

    static juce::String getCategoryName (int category);

    int getCurrentIndex() const noexcept { return currentIndex.load(); }

    // Makes index current without applying it (state restore), clamped to the list.
    void setCurrentIndex (int index);

    // A restored sound came from a user preset that is no longer in the folder: its name is
    // kept, so the screen can say so and a save writes that preset again, never the preset
    // that now sits at its old number. Making a preset current ends it.
    void setCurrentPresetMissing (const juce::String& name);
    // The missing preset's name; empty while the current preset is a listed one.
    juce::String getMissingPresetName() const;
    bool isCurrentPresetMissing() const { return getMissingPresetName().isNotEmpty(); }

    // The index of the preset delta places from the current one among the presets of
    // category (negative: all presets), or nothing when the category holds no preset.
    std::optional<int> findStep (int delta, int category) const;

    // Stores a user preset under the trimmed name ("User Kick" when blank): updates the user
    // preset of that name, or adds one under the first free name of name, "name 2",
    // "name 3", ... Writes its file (an update rewrites the same file; a new preset gets a
    // file no other preset uses) and returns its index. A failed write keeps the preset.
    // ampEnvelope, pitchEnvelope: the envelopes the preset carries (a matched kick's),
    // replacing the ones an updated preset had; empty, it carries none.
    int saveUserPreset (const juce::String& name, const PresetValues& values,
                        const juce::Array<EnvelopePoint>& ampEnvelope = {},
                        const juce::Array<EnvelopePoint>& pitchEnvelope = {});

    // The first of name, "name 2", "name 3", ... that no preset has.
    juce::String findFreeName (const juce::String& name) const;

    // True when a preset other than the current user preset has exactly this name, so
    // that saving under it would not update the current preset.
    bool isNameTakenByAnotherPreset (const juce::String& name) const;

private:
    bool hasPresetNamed (const juce::String& name) const;
    void append (Preset preset);
    // The file the user preset of this name was read from or saved to; for a new name, a
    // file no other preset uses, which it keeps from then on.
    juce::File fileForUserPreset (const juce::String& name);

    std::vector<Preset> presets;
    // The file of each user preset, by name. Message thread.
    std::map<juce::String, juce::File> userPresetFiles;
    PresetValues userPresetStartValues {};
    std::atomic<int> presetCount { 0 };
    std::atomic<int> currentIndex { 0 };
    // Read by a host saving on its own thread.
    mutable std::mutex missingLock;
    juce::String missingPresetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
