#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

#include "engine/KickEngine.h"

// One top sample compiled into the plug-in.
struct TopBankEntry
{
    const char* resourceName; // key for BinaryData::getNamedResource
    juce::String displayName;
};

// The embedded top samples in bank order; built once, then only read.
const std::vector<TopBankEntry>& getTopBank();
const juce::StringArray& getTopBankNames();

// Bank entry `index` decoded to mono (channels averaged, at most four seconds, neither
// trimmed nor normalised); empty when the index is outside the bank.
std::shared_ptr<KickEngine::SampleData> loadBankTopSample (int index);

// Every bank entry decoded, in bank order: the top layers a kick match may choose from.
std::vector<std::shared_ptr<const KickEngine::SampleData>> loadWholeTopBank();

// The display name of a bank file name: without its extension, and without a kit prefix
// that ends in " - ". Empty for names that are too short to carry one.
juce::String topDisplayNameFor (const juce::String& fileName);
