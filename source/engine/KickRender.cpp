#include "KickRender.h"

namespace kickrender
{
RenderedKick render (const Source& source, double rate)
{
    // As on the audio thread: denormals would slow the decaying tails badly.
    const juce::ScopedNoDenormals noDenormals;

    KickEngine engine;
    engine.setParams (source.params.wholeKick());
    engine.prepare (rate);
    engine.setKickSample (source.kickSample);
    engine.setTopSample (source.topSample);
    engine.setAmpEnvelope (source.ampEnvelope.begin(), source.ampEnvelope.size());
    engine.setPitchEnvelope (source.pitchEnvelope.begin(), source.pitchEnvelope.size());
    engine.trigger (source.note, source.velocity);

    RenderedKick kick;
    kick.sampleRate = rate;
    const int limit = maxFramesAt (rate);
    // Room for the longest kick, not cleared: the engine writes every frame it renders, and
    // clearing 12 seconds cost more than rendering a short kick.
    kick.audio.setSize (2, limit);

    while (kick.renderedFrames < limit)
    {
        const int count = juce::jmin (chunkFrames, limit - kick.renderedFrames);
        engine.render (kick.audio, kick.renderedFrames, count);
        kick.renderedFrames += count;
        if (engine.countBusyVoices() == 0)
            break;
    }
    kick.audio.setSize (2, kick.renderedFrames, true, false, true); // keeps the memory as it is
    return kick;
}

int trimmedLength (const RenderedKick& kick)
{
    const float* left = kick.audio.getReadPointer (0);
    int last = kick.renderedFrames - 1;
    while (last > 0 && std::abs (left[last]) < audibleLevel)
        --last;
    return juce::jmin (juce::jmax (last, 0) + tailFramesAt (kick.sampleRate), kick.renderedFrames);
}

float rootFrequency (const Source& source) noexcept
{
    // A note other than the root transposes the kick when its pitch follows the key.
    const float ratio = pitchRatioFor (source.params, source.note);
    return source.kickSample != nullptr ? source.kickSample->pitchHz * ratio
                                        : transposedPitch (source.params[ParamIndex::fend], ratio, ParamIndex::fend);
}

} // namespace kickrender
