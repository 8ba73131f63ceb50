/*
 * Takes a snapshot of the parameters and the samples on the message thread, then renders the kick
 * and top column minima and maxima from it, so rendering may run on another thread. swap exchanges
 * a finished preview with the shown one without copying columns.
 */
#include "ScreenPreview.h"

#include "ParameterAccess.h"
#include "WaveformPreview.h"
#include "plugin/SoundLayers.h"

void ScreenPreview::swap (ScreenPreview& other) noexcept
{
    // Only storage is exchanged, so each vector keeps its reserved capacity on whichever side it
    // moves to.
    kickMin.swap (other.kickMin);
    kickMax.swap (other.kickMax);
    topMin.swap (other.topMin);
    topMax.swap (other.topMax);
    std::swap (spanMs, other.spanMs);
}

PreviewSource takePreviewSource (const juce::AudioProcessorValueTreeState& parameters, const SoundLayers& layers)
{
    PreviewSource source;
    source.block = previewParamsFrom (readSoundParameters (parameters));
    source.top = layers.getTopSample();
    source.kick = layers.getKickSample();
    // The pitch envelope is taken only when no kick sample is loaded, since only the synth preview
    // reads it.
    if (source.kick == nullptr)
        source.pitch = layers.getPitchEnvelope();
    return source;
}

void renderScreenPreview (const PreviewSource& source, ScreenPreview& preview)
{
    constexpr int columns = ScreenPreview::columns;
    const auto& block = source.block;

    renderTopPreview (source.top.get(), block[ParamIndex::toplevel], preview.topMin, preview.topMax, columns);

    // The span shown as the kick's length comes from the preview rendered here: the sample's, or
    // else the synth's.
    if (source.kick != nullptr)
        preview.spanMs = renderKickSamplePreview (*source.kick, block, preview.kickMin, preview.kickMax, columns);
    else
        preview.spanMs = renderSynthPreview (block, preview.kickMin, preview.kickMax, columns,
                                             source.pitch.getRawDataPointer(), source.pitch.size());
}

void renderScreenPreview (const juce::AudioProcessorValueTreeState& parameters, const SoundLayers& layers,
                          ScreenPreview& preview)
{
    // The message-thread form takes a snapshot and renders it at once, on the calling thread.
    renderScreenPreview (takePreviewSource (parameters, layers), preview);
}
