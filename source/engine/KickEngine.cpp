#include "KickEngine.h"

#include "KickVoice.h"

#include <algorithm>

KickEngine::KickEngine()
{
    chain.prepare (sampleRate, params[ParamIndex::volume]);
}

void KickEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    chain.prepare (sampleRate, params[ParamIndex::volume]);
    for (auto& voice : voices)
        voice.reset();
}

void KickEngine::trigger (int note, float velocity)
{
    int chosen = 0;

    if (params.isOn (ParamIndex::poly) && note != hitNote)
    {
        chosen = -1;
        for (int i = 0; i < numVoices && chosen < 0; ++i)
            if (! voices[static_cast<size_t> (i)].isBusy())
                chosen = i;

        if (chosen < 0)
        {
            // Steal the oldest kick; it is cut at once.
            chosen = 0;
            for (int i = 1; i < numVoices; ++i)
                if (voices[static_cast<size_t> (i)].time > voices[static_cast<size_t> (chosen)].time)
                    chosen = i;
        }
    }
    else
    {
        // One kick at a time: the previous one fades out in voice 1 while voice 0 restarts.
        for (size_t i = 1; i < voices.size(); ++i)
            voices[i].reset();
        if (voices[0].isBusy())
        {
            voices[1] = voices[0];
            voices[1].fading = true;
        }
    }

    auto& voice = voices[static_cast<size_t> (chosen)];
    voice.reset();
    voice.bodyActive = true;
    voice.subActive = true;
    voice.topPos = 0.0;
    voice.note = note;
    voice.gain = velocityGain (velocity, params[ParamIndex::velsens]);
    voice.pitchRatio = pitchRatioFor (params, note);

    triggerCount.fetch_add (1);
}

void KickEngine::fadeVoices (int note) noexcept
{
    for (auto& voice : voices)
        if (voice.isBusy() && (note < 0 || voice.note == note))
            voice.fading = true;
}

int KickEngine::countBusyVoices() const noexcept
{
    int busy = 0;
    for (const auto& voice : voices)
        busy += voice.isBusy() ? 1 : 0;
    return busy;
}

void KickEngine::render (juce::AudioBuffer<float>& buffer, int start, int count)
{
    // These copies are never the last references: a replaced sample waits among the retired
    // ones until this render has let go of it.
    std::shared_ptr<const SampleData> kick, top;
    {
        const juce::ScopedLock sl (lock);
        kick = kickSample;
        top = topSample;
        activeAmp = pendingAmp;
        activePitch = pendingPitch;
    }

    const VoiceContext context (params, sampleRate, kick.get(), top.get(), activeAmp, activePitch);
    releaseCoef = context.releaseCoef;

    chain.outputGain.setTargetValue (outputGainForVolume (params[ParamIndex::volume]));
    const OutputChainSettings settings (params, sampleRate);

    float* left = buffer.getWritePointer (0, start);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, start) : nullptr;

    // Voices run one after another over short spans; the sums still add up voice by voice
    // in index order for every sample.
    constexpr int span = 64;
    float kickSums[span], topSums[span];

    for (int done = 0; done < count; done += span)
    {
        const int n = std::min (span, count - done);
        std::fill (kickSums, kickSums + n, 0.0f);
        std::fill (topSums, topSums + n, 0.0f);

        for (auto& voice : voices)
            if (voice.isBusy())
                renderVoiceSpan (voice, context, kickSums, topSums, n);

        processChainSpan (chain, settings, kickSums, topSums, left + done, n);
        if (right != nullptr)
            std::copy (left + done, left + done + n, right + done);
    }

    // Over the whole block at once: a running maximum sample by sample would make each sample
    // wait on the one before it.
    const auto range = juce::FloatVectorOperations::findMinAndMax (left, count);
    outputPeak.exchange (std::max (-range.getStart(), range.getEnd()));
}

void KickEngine::setKickSample (std::shared_ptr<const SampleData> sample)
{
    {
        const juce::ScopedLock sl (lock);
        kickSample.swap (sample);
    }
    retire (std::move (sample));
}

void KickEngine::setTopSample (std::shared_ptr<const SampleData> sample)
{
    {
        const juce::ScopedLock sl (lock);
        topSample.swap (sample);
    }
    retire (std::move (sample));
}

void KickEngine::retire (std::shared_ptr<const SampleData> sample)
{
    {
        const juce::ScopedLock sl (retiredLock);
        // A sample that was set again and replaced again is listed once: a second entry would
        // keep its count above one for good.
        const bool listed = std::find (retiredSamples.begin(), retiredSamples.end(), sample) != retiredSamples.end();
        if (sample != nullptr && ! listed)
            retiredSamples.push_back (std::move (sample));
    }
    sample.reset(); // one listed already
    releaseRetiredSamples();
}

void KickEngine::releaseRetiredSamples()
{
    // A retired sample is no longer in a slot, so no render can take a new reference to it:
    // once the list holds the only one, nothing can reach it but this list.
    const juce::ScopedLock sl (retiredLock);
    retiredSamples.erase (std::remove_if (retiredSamples.begin(), retiredSamples.end(),
                                          [] (const auto& sample) { return sample.use_count() == 1; }),
                          retiredSamples.end());
}

int KickEngine::countRetiredSamples() const
{
    const juce::ScopedLock sl (retiredLock);
    return static_cast<int> (retiredSamples.size());
}

std::shared_ptr<const KickEngine::SampleData> KickEngine::getKickSample() const
{
    const juce::ScopedLock sl (lock);
    return kickSample;
}

std::shared_ptr<const KickEngine::SampleData> KickEngine::getTopSample() const
{
    const juce::ScopedLock sl (lock);
    return topSample;
}

void KickEngine::setAmpEnvelope (const EnvelopePoint* points, int count)
{
    const juce::ScopedLock sl (lock);
    pendingAmp.assign (points, count);
}

void KickEngine::setPitchEnvelope (const EnvelopePoint* points, int count)
{
    const juce::ScopedLock sl (lock);
    pendingPitch.assign (points, count);
}
