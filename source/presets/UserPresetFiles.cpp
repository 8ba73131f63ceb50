#include "UserPresetFiles.h"

#include "EnvelopeText.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Identifier rootTag ("OSTK");
const juce::Identifier nameAttribute ("name");
// Older versions of the instrument skip attributes they do not know.
const juce::Identifier ampEnvelopeAttribute ("ampEnv");
const juce::Identifier pitchEnvelopeAttribute ("pitchEnv");
const juce::Identifier valueTag ("p");
const juce::Identifier idAttribute ("id");
const juce::Identifier valueAttribute ("v");

constexpr const char* fileExtension = ".xml";
constexpr const char* fallbackFileName = "Untitled";
// A preset file is about 1.5 KB; anything far beyond is not one of ours, and reading it
// whole would take the memory it claims.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

int soundParameterIndex (const juce::String& id)
{
    for (int i = 0; i < numSoundParameters; ++i)
        if (id == parameterId (i))
            return i;
    return -1;
}

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    for (auto c : text)
        if (c >= 32 && c != 127)
            result += c;
    return result;
}

// Windows opens a device instead of a file for these names, with any extension.
bool isWindowsDeviceName (const juce::String& fileName)
{
    static const juce::StringArray devices { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                             "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                             "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    return devices.contains (fileName.upToFirstOccurrenceOf (".", false, false).trimEnd(), true);
}
} // namespace

juce::File getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrada")
        .getChildFile ("User Presets");
}

juce::String userPresetFileName (const juce::String& presetName, int number)
{
    // The legal name has no path separators; leading dots would make a hidden file or, for
    // names of dots only, a name that a path could read as "..".
    auto base =
        withoutControlCharacters (juce::File::createLegalFileName (presetName)).trimCharactersAtStart (". ").trimEnd();

    if (base.isEmpty())
        base = fallbackFileName;
    else if (isWindowsDeviceName (base))
        base = "_" + base;

    if (number > 1)
        base << ' ' << number;
    return base + fileExtension;
}

juce::File findFileForNewUserPreset (const juce::String& presetName,
                                     const std::function<bool (const juce::File&)>& isTaken)
{
    const auto folder = getUserPresetFolder();
    for (int number = 1;; ++number)
    {
        const auto file = folder.getChildFile (userPresetFileName (presetName, number));
        if (isTaken (file))
            continue;
        if (! file.exists())
            return file;
        // Another instance may have saved this preset since this one started; anything
        // else in the way is left alone.
        const auto held = readUserPresetFile (file, {});
        if (held.has_value() && held->name == presetName)
            return file;
    }
}

juce::Array<juce::File> findUserPresetFiles()
{
    auto files =
        getUserPresetFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension);
    // The folder lists its files in no fixed order; every instance must list them alike.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto byName = a.getFileName().compareNatural (b.getFileName());
                   return byName != 0 ? byName < 0 : a.getFileName() < b.getFileName();
               });
    return files;
}

std::optional<Preset> readUserPresetFile (const juce::File& file, const PresetValues& startValues)
{
    const auto xml = untrustedxml::parseFile (file, maxPresetFileBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag.toString()))
        return std::nullopt;

    Preset preset;
    preset.category = userCategory;
    preset.name = xml->hasAttribute (nameAttribute) ? xml->getStringAttribute (nameAttribute)
                                                    : file.getFileNameWithoutExtension();
    preset.values = startValues;
    preset.ampEnvelope = envelopeFromText (xml->getStringAttribute (ampEnvelopeAttribute));
    preset.pitchEnvelope = envelopeFromText (xml->getStringAttribute (pitchEnvelopeAttribute));
    for (int i = 0; i < numSoundParameters; ++i)
        if (parameterInfo (i).addedLater)
            preset.values[static_cast<size_t> (i)] = parameterInfo (i).defaultValue;

    for (const auto* child : xml->getChildIterator())
    {
        const auto index = soundParameterIndex (child->getStringAttribute (idAttribute));
        if (index < 0)
            continue;

        // "nan", "inf" and numbers beyond a float's range parse, but hold no value that a
        // parameter could take.
        const auto value = static_cast<float> (child->getDoubleAttribute (valueAttribute));
        preset.values[static_cast<size_t> (index)] = std::isfinite (value) ? value : 0.0f;
    }

    return preset;
}

bool writeUserPresetFile (const Preset& preset, const juce::File& file)
{
    getUserPresetFolder().createDirectory(); // a failure shows as a failed write below

    juce::XmlElement root (rootTag);
    root.setAttribute (nameAttribute, preset.name);
    if (! preset.ampEnvelope.isEmpty())
        root.setAttribute (ampEnvelopeAttribute, envelopeToText (preset.ampEnvelope));
    if (! preset.pitchEnvelope.isEmpty())
        root.setAttribute (pitchEnvelopeAttribute, envelopeToText (preset.pitchEnvelope));

    for (int i = 0; i < numSoundParameters; ++i)
    {
        auto* child = root.createNewChildElement (valueTag);
        child->setAttribute (idAttribute, parameterId (i));
        child->setAttribute (valueAttribute, static_cast<double> (preset.values[static_cast<size_t> (i)]));
    }

    return root.writeTo (file);
}
