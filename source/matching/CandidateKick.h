#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "KickAnalysis.h"
#include "engine/KickParams.h"

// Plays candidate settings as the instrument does (note 36 at 44100 Hz on an engine of its
// own, top layer off) and listens to the result.
namespace kickmatch
{
inline constexpr double candidateRate = 44100.0;

class CandidateKick
{
public:
    CandidateKick();

    // The kick as the export renders it, over its first `levelHops` hops and a little more for
    // its onset; silence once it has died away. Only the first `getRenderedFrames()` frames
    // of the buffer are set.
    const juce::AudioBuffer<float>& render (const KickParams& params, int levelHops = numLevelHops);
    int getRenderedFrames() const noexcept { return rendered; }

    // The kick's sound over the reference's level hops, its settled pitch read over `settled`.
    KickSound listen (const KickParams& params, const HopSet& settled, int levelHops = numLevelHops);

private:
    KickAnalyser analyser;
    juce::AudioBuffer<float> buffer;
    int rendered = 0;
};
} // namespace kickmatch
