/*
 * Keeps the ordered preset list, the map from user preset names to their files, and the current
 * index, and serves lookups and stepping over them. Factory presets come first, copied from the
 * shared list. loadUserPresets, refreshUserPresets and saveUserPreset append user presets through
 * append, which keeps the atomic presetCount in step with the vector. Names are exact-match keys
 * scanned linearly, and neither loading nor saving appends a name already in the list.
 */
#include "PresetManager.h"

#include "PresetNavigation.h"
#include "UserPresetFiles.h"

namespace
{
constexpr const char* defaultUserPresetName = "User Kick";
}

PresetManager::PresetManager()
{
    generateFactoryPresets();
}

// Replaces the whole list with the factory presets and makes preset 0 current.
void PresetManager::generateFactoryPresets()
{
    // Generated once per process; each instance copies the list (the names are shared).
    presets = getFactoryPresets();
    presetCount = static_cast<int> (presets.size());
    currentIndex = 0;
}

void PresetManager::append (Preset preset)
{
    presets.push_back (std::move (preset));
    presetCount = static_cast<int> (presets.size());
}

void PresetManager::loadUserPresets (const PresetValues& currentValues)
{
    // Kept so that refreshUserPresets fills the unnamed parameters of files that appear later from
    // the same values.
    userPresetStartValues = currentValues;
    for (const auto& file : findUserPresetFiles())
        if (auto preset = readUserPresetFile (file, currentValues))
            if (! hasPresetNamed (preset->name))
            {
                // A file whose name is already listed, factory or user, is skipped without its
                // file being recorded, so a name keeps the first file read under it.
                userPresetFiles[preset->name] = file;
                append (std::move (*preset));
            }
}

void PresetManager::refreshUserPresets()
{
    for (auto& preset : presets)
    {
        if (preset.category != userCategory)
            continue;
        // Only presets whose file is known are read again; their listed values fill in what the
        // file does not name.
        const auto known = userPresetFiles.find (preset.name);
        if (known == userPresetFiles.end())
            continue;
        // A file that was removed or no longer parses keeps the values listed.
        if (const auto onDisk = readUserPresetFile (known->second, preset.values);
            onDisk && onDisk->name == preset.name)
        {
            // The file must still carry the same name; a file renamed inside leaves this entry
            // unchanged.
            preset.values = onDisk->values;
            preset.ampEnvelope = onDisk->ampEnvelope;
            preset.pitchEnvelope = onDisk->pitchEnvelope;
        }
    }

    // New files are appended; hasPresetNamed skips every listed name, so nothing is duplicated or
    // moved.
    loadUserPresets (userPresetStartValues);
}

juce::File PresetManager::fileForUserPreset (const juce::String& name)
{
    const auto known = userPresetFiles.find (name);
    if (known != userPresetFiles.end())
        return known->second;

    // A new file must differ from every file already recorded, under any name.
    const auto isTaken = [this] (const juce::File& file)
    {
        for (const auto& entry : userPresetFiles)
            if (entry.second == file)
                return true;
        return false;
    };
    // operator[] records the chosen file under name, so later saves of this preset rewrite the
    // same file.
    return userPresetFiles[name] = findFileForNewUserPreset (name, isTaken);
}

const Preset& PresetManager::getPreset (int index) const
{
    return presets[static_cast<size_t> (clampPresetIndex (index, presets.size()))];
}

int PresetManager::findPresetIndex (const juce::String& name) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
            return static_cast<int> (i);
    return -1;
}

int PresetManager::findUserPresetIndex (const juce::String& name) const
{
    const auto index = findPresetIndex (name);
    // findPresetIndex stops at the first match, so a factory preset of that name gives -1.
    return index >= 0 && presets[static_cast<size_t> (index)].category == userCategory ? index : -1;
}

bool PresetManager::hasPresetNamed (const juce::String& name) const
{
    return findPresetIndex (name) >= 0;
}

juce::String PresetManager::getCategoryName (int category)
{
    // Example: 8 gives "User"; 9 or a negative category gives an empty string.
    return juce::isPositiveAndBelow (category, static_cast<int> (categoryNames.size()))
               ? juce::String (categoryNames[static_cast<size_t> (category)])
               : juce::String();
}

void PresetManager::setCurrentIndex (int index)
{
    currentIndex = clampPresetIndex (index, static_cast<size_t> (getNumPresets()));
    const std::lock_guard<std::mutex> lock (missingLock);
    missingPresetName.clear();
}

void PresetManager::setCurrentPresetMissing (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (missingLock);
    missingPresetName = name;
}

juce::String PresetManager::getMissingPresetName() const
{
    const std::lock_guard<std::mutex> lock (missingLock);
    return missingPresetName;
}

std::optional<int> PresetManager::findStep (int delta, int category) const
{
    return stepPresetIndex (presets, getCurrentIndex(), delta, category);
}

int PresetManager::saveUserPreset (const juce::String& name, const PresetValues& values,
                                   const juce::Array<EnvelopePoint>& ampEnvelope,
                                   const juce::Array<EnvelopePoint>& pitchEnvelope)
{
    auto trimmed = name.trim();
    if (trimmed.isEmpty())
        trimmed = defaultUserPresetName;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        auto& preset = presets[i];
        // Only a user preset is updated in place. Saving under a factory preset's name falls
        // through to a new preset, named "that name 2" when that is free.
        if (preset.category == userCategory && preset.name == trimmed)
        {
            preset.values = values;
            preset.ampEnvelope = ampEnvelope;
            preset.pitchEnvelope = pitchEnvelope;
            writeUserPresetFile (preset, fileForUserPreset (preset.name));
            return static_cast<int> (i);
        }
    }

    const auto freeName = findFreeName (trimmed);
    Preset preset { freeName, userCategory, values, ampEnvelope, pitchEnvelope };
    // The new preset is appended after its file is written, so its index is the last one.
    writeUserPresetFile (preset, fileForUserPreset (freeName));
    append (std::move (preset));
    return getNumPresets() - 1;
}

juce::String PresetManager::findFreeName (const juce::String& name) const
{
    auto freeName = name;
    // Each suffix replaces the previous one rather than adding to it: with "Kick" and "Kick 2"
    // taken, the result is "Kick 3", not "Kick 2 3".
    for (int suffix = 2; hasPresetNamed (freeName); ++suffix)
        freeName = name + " " + juce::String (suffix);
    return freeName;
}

bool PresetManager::isNameTakenByAnotherPreset (const juce::String& name) const
{
    const auto current = static_cast<size_t> (clampPresetIndex (getCurrentIndex(), presets.size()));

    // The current preset is excused only when it is a user preset. A current factory preset of the
    // same name still counts, since saving would add a new preset under a free name.
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name && ! (i == current && presets[i].category == userCategory))
            return true;

    return false;
}
