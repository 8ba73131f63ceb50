#include "KickRender.h"

namespace kickexport
{
RenderedKick render (const Source& source)
{
    // As on the audio thread: denormals would slow the decaying tails badly.
    const juce::ScopedNoDenormals noDenormals;

    KickEngine engine;
    engine.params = source.params;
    engine.params.poly = false;
    engine.params.solokick = false;
    engine.params.solotop = false;
    engine.prepare (sampleRate);
    engine.setKickSample (source.kickSample);
    engine.setTopSample (source.topSample);
    engine.setAmpEnvelope (source.ampEnvelope.begin(), source.ampEnvelope.size());
    engine.setPitchEnvelope (source.pitchEnvelope.begin(), source.pitchEnvelope.size());
    engine.trigger (KickEngine::hitNote);

    RenderedKick kick;
    kick.audio.setSize (2, maxFrames);
    kick.audio.clear();

    while (kick.renderedFrames < maxFrames)
    {
        const int count = juce::jmin (chunkFrames, maxFrames - kick.renderedFrames);
        engine.render (kick.audio, kick.renderedFrames, count);
        kick.renderedFrames += count;
        if (engine.countBusyVoices() == 0)
            break;
    }
    return kick;
}

int trimmedLength (const juce::AudioBuffer<float>& audio, int renderedFrames)
{
    const float* left = audio.getReadPointer (0);
    int last = renderedFrames - 1;
    while (last > 0 && std::abs (left[last]) < audibleLevel)
        --last;
    return juce::jmin (juce::jmax (last, 0) + tailFrames, renderedFrames);
}

} // namespace kickexport
