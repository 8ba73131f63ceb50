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
} // namespace

CandidateKick::CandidateKick() : analyser (candidateRate), buffer (2, analyser.getFramesNeeded() + onsetRoom) {}

const juce::AudioBuffer<float>& CandidateKick::render (const KickParams& params)
{
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    engine.setParams (params.wholeKick());
    engine.prepare (candidateRate);
    engine.trigger (KickEngine::hitNote);

    // In chunks, as the export renders, up to the end of the kick; silence after it.
    const int frames = buffer.getNumSamples();
    int done = 0;
    while (done < frames)
    {
        const int count = std::min (kickrender::chunkFrames, frames - done);
        engine.render (buffer, done, count);
        done += count;
        if (engine.countBusyVoices() == 0)
            break;
    }
    buffer.clear (done, frames - done);
    return buffer;
}

KickSound CandidateKick::listen (const KickParams& params, const HopSet& settled)
{
    const auto& kick = render (params);
    return analyser.analyse (kick.getReadPointer (0), kick.getNumSamples(), &settled);
}
} // namespace kickmatch
