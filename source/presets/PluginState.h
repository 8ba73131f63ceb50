#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KickProcessor;

// The block a host stores for an instance: the framework's binary framing of one line of
// XML, the parameter tree with five attributes on its root (presetIndex, kickPath,
// customTopPath, ampEnv, pitchEnv). Sample audio is never stored, only the file paths.
namespace StateAttribute
{
inline const juce::Identifier presetIndex ("presetIndex");
inline const juce::Identifier kickPath ("kickPath");
inline const juce::Identifier customTopPath ("customTopPath");
inline const juce::Identifier ampEnv ("ampEnv");
inline const juce::Identifier pitchEnv ("pitchEnv");
} // namespace StateAttribute

void savePluginState (KickProcessor& processor, juce::MemoryBlock& destData);

// The state tree in a saved block, or an invalid tree when the block does not hold such XML.
juce::ValueTree readPluginState (const void* data, int sizeInBytes);

// Restores a tree that readPluginState returned. The preset index is restored without
// applying the preset; sample files are loaded again from disk, and a file that no longer
// exists is dropped (the kick falls back to the synthesized body, the top layer to the bank
// entry that topidx selects).
void restorePluginState (KickProcessor& processor, juce::ValueTree state);
