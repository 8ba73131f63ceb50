/*
 * Collects the WAV resources compiled into the binary as the top bank, gives each a display name,
 * and decodes entries on demand into mono samples. getTopBank scans the BinaryData resource list
 * once and keeps only the names ending in .wav, in resource order. getTopBankNames builds its list
 * from that bank, so a name's index is the same as its entry's index. loadBankTopSample reads an
 * entry from memory through JUCE's WAV reader. loadWholeTopBank decodes every index in turn, so
 * its result lines up with both lists.
 */
#include "TopBank.h"

#include "SampleLoading.h"

#include <BinaryData.h>
#include <juce_audio_formats/juce_audio_formats.h>

juce::String topDisplayNameFor (const juce::String& fileName)
{
    // dropLastCharacters (4) removes the ".wav"; for example "Kit - Hat.wav" becomes "Kit - Hat"
    // and then "Hat". Only the text before the first " - " is dropped.
    auto name = fileName.length() < 5 ? juce::String() : fileName.dropLastCharacters (4);
    if (name.contains (" - "))
        name = name.fromFirstOccurrenceOf (" - ", false, false);
    return name;
}

const std::vector<TopBankEntry>& getTopBank()
{
    // A function-local static is initialised once, even when first reached from several threads;
    // every later call returns the same vector.
    static const std::vector<TopBankEntry> bank = []
    {
        std::vector<TopBankEntry> entries;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String fileName { juce::CharPointer_UTF8 (BinaryData::originalFilenames[i]) };
            if (fileName.endsWithIgnoreCase (".wav"))
                entries.push_back ({ BinaryData::namedResourceList[i], topDisplayNameFor (fileName) });
        }
        return entries;
    }();
    return bank;
}

const juce::StringArray& getTopBankNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray list;
        for (const auto& entry : getTopBank())
            list.add (entry.displayName);
        return list;
    }();
    return names;
}

std::shared_ptr<KickEngine::SampleData> loadBankTopSample (int index)
{
    const auto& bank = getTopBank();
    if (index < 0 || index >= static_cast<int> (bank.size()))
        return {};

    const auto& entry = bank[static_cast<size_t> (index)];
    int size = 0;
    const char* data = BinaryData::getNamedResource (entry.resourceName, size);
    if (data == nullptr || size <= 0)
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, static_cast<size_t> (size), false), true));
    if (reader == nullptr || reader->lengthInSamples < 8 || reader->numChannels < 1)
        return {};

    // The cap is four seconds at the file's own rate: 176400 frames at 44100 Hz.
    const auto frames =
        static_cast<int> (juce::jmin (reader->lengthInSamples, static_cast<juce::int64> (reader->sampleRate * 4.0)));
    auto sample = readMonoSample (*reader, frames);
    sample->name = entry.displayName;
    return sample;
}

std::vector<std::shared_ptr<const KickEngine::SampleData>> loadWholeTopBank()
{
    std::vector<std::shared_ptr<const KickEngine::SampleData>> tops;
    for (int i = 0; i < static_cast<int> (getTopBank().size()); ++i)
        tops.push_back (loadBankTopSample (i));
    return tops;
}
