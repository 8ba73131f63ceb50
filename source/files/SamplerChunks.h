#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The root note written into exported kicks, so that samplers and drum racks map them at
// the right key.
namespace samplerchunks
{
struct RootNote
{
    // The smpl chunk's form: the MIDI note at or below the root and the fraction of a
    // semitone above it, as an unsigned 32-bit fraction (0x80000000 is 50 cents).
    int unityNote = 0;
    juce::uint32 pitchFraction = 0;
    // The nearest note, as the screen names it: the acid and INST chunks' root.
    int nearestNote = 0;
};

// Empty for a frequency that is not positive or lies outside the MIDI notes.
std::optional<RootNote> rootNoteFor (float hz);

// The metadata that makes JUCE's WAV writer add a smpl chunk (unity note, pitch fraction,
// sample period, no loops) and an acid chunk (one-shot, root note set). Empty, so that no
// chunk is written, when there is no root.
juce::StringPairArray wavMetadata (float rootHz, double sampleRate);

// The metadata for JUCE's AIFF writer: an INST chunk with the nearest note as base note.
juce::StringPairArray aiffMetadata (float rootHz);
} // namespace samplerchunks
