#include "SamplerChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#include "engine/NoteNames.h"

namespace samplerchunks
{
std::optional<RootNote> rootNoteFor (float hz)
{
    if (! (hz > 0.0f))
        return {};

    // The smpl chunk's fraction only goes up from the unity note, so a root below a note
    // (45 Hz is F#1 -47 cents) is written as the note beneath with the rest above it
    // (F1 and 53 cents): exact for a sampler that reads the fraction, and within a semitone
    // for one that does not. The acid chunk has no fraction and takes the nearest note.
    const double position = midiNotePosition (hz);
    auto unity = std::floor (position);
    auto fraction = std::llround ((position - unity) * 4294967296.0);
    if (fraction >= 4294967296LL) // a hair below a note rounds up onto it
    {
        unity += 1.0;
        fraction = 0;
    }

    const int nearest = nearestMidiNote (hz);
    if (unity < 0.0 || unity > 127.0 || nearest > 127)
        return {};
    return RootNote { static_cast<int> (unity), static_cast<juce::uint32> (fraction), nearest };
}

juce::StringPairArray wavMetadata (float rootHz, double sampleRate)
{
    juce::StringPairArray metadata;
    const auto root = rootNoteFor (rootHz);
    if (! root)
        return metadata;

    metadata.set ("MidiUnityNote", juce::String (root->unityNote));
    // JUCE reads the value back as a signed int: the same 32 bits, written so they parse.
    metadata.set ("MidiPitchFraction", juce::String (static_cast<juce::int32> (root->pitchFraction)));
    metadata.set ("SamplePeriod", juce::String (juce::roundToInt (1.0e9 / sampleRate))); // nanoseconds
    metadata.set ("NumSampleLoops", "0");
    // JUCE's writer always leaves room for one loop record. Without loops, its 24 zero bytes
    // are declared as sampler data, so that the chunk's size and its contents agree.
    metadata.set ("SamplerData", "24");

    metadata.set (juce::WavAudioFormat::acidOneShot, "1");
    metadata.set (juce::WavAudioFormat::acidRootSet, "1");
    metadata.set (juce::WavAudioFormat::acidRootNote, juce::String (root->nearestNote));
    return metadata;
}

juce::StringPairArray aiffMetadata (float rootHz)
{
    juce::StringPairArray metadata;
    if (const auto root = rootNoteFor (rootHz))
        metadata.set ("MidiUnityNote", juce::String (root->nearestNote));
    return metadata;
}
} // namespace samplerchunks
