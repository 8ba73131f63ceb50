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

    // The first frames of the kick, as the export renders them: its first 600 ms and a
    // little more for its onset.
    const juce::AudioBuffer<float>& render (const KickParams& params);

    // The kick's sound, its settled pitch read over `settled`.
    KickSound listen (const KickParams& params, const HopSet& settled);

private:
    KickAnalyser analyser;
    juce::AudioBuffer<float> buffer;
};
} // namespace kickmatch
