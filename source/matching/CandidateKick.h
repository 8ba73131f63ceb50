#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "KickAnalysis.h"
#include "engine/KickEngine.h"
#include "engine/KickParams.h"

#include <memory>
#include <vector>

// Plays candidate settings as the instrument does (note 36 at 44100 Hz on an engine of its
// own, with the top transient its settings choose) and listens to the result.
namespace kickmatch
{
inline constexpr double candidateRate = 44100.0;

// The bank's top transients in bank order: top index 1 plays the first. Empty: the top layer
// stays off.
using TopSamples = std::vector<std::shared_ptr<const KickEngine::SampleData>>;

class CandidateKick
{
public:
    explicit CandidateKick (const TopSamples* topSamples = nullptr);

    // The kick as the export renders it, over its first `levelHops` hops and a little more for
    // its onset, up to where it has died away; the buffer beyond that is left as it was.
    const juce::AudioBuffer<float>& render (const KickParams& params, int levelHops = numLevelHops,
                                            const std::vector<EnvelopePoint>& ampEnvelope = {},
                                            const std::vector<EnvelopePoint>& pitchEnvelope = {});

    // The kick's sound over the reference's level hops, its settled pitch read over `settled`.
    KickSound listen (const KickParams& params, const HopSet& settled, int levelHops = numLevelHops,
                      const std::vector<EnvelopePoint>& ampEnvelope = {},
                      const std::vector<EnvelopePoint>& pitchEnvelope = {});

private:
    const TopSamples* tops;
    KickAnalyser analyser;
    juce::AudioBuffer<float> buffer;
    int rendered = 0;
};
} // namespace kickmatch
