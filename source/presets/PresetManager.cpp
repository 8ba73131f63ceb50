#include "PresetManager.h"

#include "PresetNavigation.h"
#include "UserPresetFiles.h"

namespace
{
constexpr const char* defaultUserPresetName = "User Kick";
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree)
{
    generateFactoryPresets();
}

void PresetManager::generateFactoryPresets()
{
    presets = ::generateFactoryPresets();
    presetCount = static_cast<int> (presets.size());
    currentIndex = 0;
}

void PresetManager::append (Preset preset)
{
    presets.push_back (std::move (preset));
    presetCount = static_cast<int> (presets.size());
}

void PresetManager::loadUserPresets()
{
    const auto startValues = readParameterValues();

    for (const auto& file : findUserPresetFiles())
        if (auto preset = readUserPresetFile (file, startValues))
            if (! hasPresetNamed (preset->name))
            {
                userPresetFiles[preset->name] = file;
                append (std::move (*preset));
            }
}

juce::File PresetManager::fileForUserPreset (const juce::String& name)
{
    const auto known = userPresetFiles.find (name);
    if (known != userPresetFiles.end())
        return known->second;

    const auto isTaken = [this] (const juce::File& file)
    {
        for (const auto& entry : userPresetFiles)
            if (entry.second == file)
                return true;
        return false;
    };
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

bool PresetManager::hasPresetNamed (const juce::String& name) const
{
    return findPresetIndex (name) >= 0;
}

juce::String PresetManager::getCategoryName (int category)
{
    return juce::isPositiveAndBelow (category, static_cast<int> (categoryNames.size()))
               ? juce::String (categoryNames[static_cast<size_t> (category)])
               : juce::String();
}

void PresetManager::setCurrentIndex (int index) noexcept
{
    currentIndex = clampPresetIndex (index, static_cast<size_t> (getNumPresets()));
}

void PresetManager::applyPreset (int index)
{
    if (! isPresetIndexInRange (index, presets.size()))
        return;

    const auto& values = presets[static_cast<size_t> (index)].values;

    for (int i = 0; i < numSoundParameters; ++i)
    {
        if (auto* parameter = parameters.getParameter (parameterId (i)))
        {
            const auto& range = parameter->getNormalisableRange();
            const auto plain = range.snapToLegalValue (values[static_cast<size_t> (i)]);

            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (range.convertTo0to1 (plain));
            parameter->endChangeGesture();
        }
    }

    currentIndex = index;
}

int PresetManager::stepPreset (int delta, int category)
{
    const auto next = stepPresetIndex (presets, getCurrentIndex(), delta, category);
    if (! next.has_value())
        return getCurrentIndex();

    // A step that lands on the current preset applies it again, undoing any edits.
    applyPreset (*next);
    return *next;
}

PresetValues PresetManager::readParameterValues() const
{
    PresetValues values {};
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<size_t> (i)] = parameters.getRawParameterValue (parameterId (i))->load();
    return values;
}

int PresetManager::saveUserPreset (const juce::String& name, const PresetValues& values)
{
    auto trimmed = name.trim();
    if (trimmed.isEmpty())
        trimmed = defaultUserPresetName;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        auto& preset = presets[i];
        if (preset.category == userCategory && preset.name == trimmed)
        {
            preset.values = values;
            writeUserPresetFile (preset, fileForUserPreset (preset.name));
            return static_cast<int> (i);
        }
    }

    auto freeName = trimmed;
    for (int suffix = 2; hasPresetNamed (freeName); ++suffix)
        freeName = trimmed + " " + juce::String (suffix);

    Preset preset { freeName, userCategory, values };
    writeUserPresetFile (preset, fileForUserPreset (freeName));
    append (std::move (preset));
    return getNumPresets() - 1;
}

bool PresetManager::isNameTakenByAnotherPreset (const juce::String& name) const
{
    const auto current = static_cast<size_t> (clampPresetIndex (getCurrentIndex(), presets.size()));

    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name && ! (i == current && presets[i].category == userCategory))
            return true;

    return false;
}
