#pragma once

#include "engine/Envelope.h"
#include "engine/KickEngine.h"
#include "engine/KickParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class SoundLayers;

// The waveforms the screen shows, as the screen last rendered them: the column minima and
// maxima of the kick and of the top layer, and the time the kick's columns cover.
struct ScreenPreview
{
    static constexpr int columns = 720;

    std::vector<float> kickMin, kickMax, topMin, topMax;
    float spanMs = 0.0f;

    void swap (ScreenPreview& other) noexcept;
};

// What a preview is rendered from, taken from the parameters and the layers on the message
// thread: plain values and the samples they hold, so the rendering itself may run on any
// thread.
struct PreviewSource
{
    KickParams block {};
    std::shared_ptr<const KickEngine::SampleData> top, kick;
    juce::Array<EnvelopePoint> pitch;
};

PreviewSource takePreviewSource (const juce::AudioProcessorValueTreeState& parameters, const SoundLayers& layers);

// Renders the kick and top previews from a source.
void renderScreenPreview (const PreviewSource& source, ScreenPreview& preview);

// Renders the kick and top previews from the current parameters, samples and pitch envelope.
void renderScreenPreview (const juce::AudioProcessorValueTreeState& parameters, const SoundLayers& layers,
                          ScreenPreview& preview);
