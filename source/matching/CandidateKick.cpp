#include "CandidateKick.h"

#include "engine/KickEngine.h"
#include "engine/KickRender.h"

#include <algorithm>

namespace kickmatch
{
namespace
{
// A candidate's onset comes within its first few samples; this leaves room for any.
constexpr int onsetRoom = 256;

// Once a chunk peaks this far below the kick's peak, the kick is over for the analysis: 20 dB
// under the floor of its loudest cell.
constexpr float silentBelowPeak = 1.0e-4f; // -80 dB
} // namespace

CandidateKick::CandidateKick (const TopSamples* topSamples)
    : tops (topSamples),
      analyser (candidateRate),
      buffer (1, analyser.getFramesNeeded() + onsetRoom)
{
}

const juce::AudioBuffer<float>& CandidateKick::render (const KickParams& params, int levelHops,
                                                       const std::vector<EnvelopePoint>& ampEnvelope,
                                                       const std::vector<EnvelopePoint>& pitchEnvelope)
{
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    engine.setParams (params.wholeKick());
    engine.setAmpEnvelope (ampEnvelope.data(), static_cast<int> (ampEnvelope.size()));
    engine.setPitchEnvelope (pitchEnvelope.data(), static_cast<int> (pitchEnvelope.size()));
    const int top = params.choice (ParamIndex::topidx);
    if (tops != nullptr && top > 0 && top <= static_cast<int> (tops->size()))
        engine.setTopSample ((*tops)[static_cast<size_t> (top - 1)]);
    engine.prepare (candidateRate);
    engine.trigger (KickEngine::hitNote);

    // In chunks, as the export renders, up to the end of the kick or of the hops heard.
    const int frames = std::min (analyser.getFramesNeeded (levelHops) + onsetRoom, buffer.getNumSamples());
    float peak = 0.0f;
    int done = 0;
    while (done < frames)
    {
        const int count = std::min (kickrender::chunkFrames, frames - done);
        engine.render (buffer, done, count);
        const float chunkPeak = engine.getOutputPeak();
        done += count;
        if (engine.countBusyVoices() == 0 || (chunkPeak < silentBelowPeak * peak && done > onsetRoom))
            break;
        peak = std::max (peak, chunkPeak);
    }
    rendered = done;
    return buffer;
}

KickSound CandidateKick::listen (const KickParams& params, const HopSet& settled, int levelHops,
                                 const std::vector<EnvelopePoint>& ampEnvelope,
                                 const std::vector<EnvelopePoint>& pitchEnvelope)
{
    const auto& kick = render (params, levelHops, ampEnvelope, pitchEnvelope);
    return analyser.analyse (kick.getReadPointer (0), rendered, &settled, levelHops);
}
} // namespace kickmatch
