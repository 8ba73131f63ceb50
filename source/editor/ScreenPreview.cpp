#include "ScreenPreview.h"

#include "ParameterAccess.h"
#include "WaveformPreview.h"
#include "plugin/KickProcessor.h"

void ScreenPreview::swap (ScreenPreview& other) noexcept
{
    kickMin.swap (other.kickMin);
    kickMax.swap (other.kickMax);
    topMin.swap (other.topMin);
    topMax.swap (other.topMax);
    std::swap (spanMs, other.spanMs);
}

PreviewSource takePreviewSource (KickProcessor& processor)
{
    PreviewSource source;
    source.block = previewParamsFrom (readSoundParameters (processor));
    source.top = processor.getTopSample();
    source.kick = processor.getKickSample();
    if (source.kick == nullptr)
        source.pitch = processor.getPitchEnvelope();
    return source;
}

void renderScreenPreview (const PreviewSource& source, ScreenPreview& preview)
{
    constexpr int columns = ScreenPreview::columns;
    const auto& block = source.block;

    renderTopPreview (source.top.get(), block[ParamIndex::toplevel], preview.topMin, preview.topMax, columns);

    if (source.kick != nullptr)
        preview.spanMs = renderKickSamplePreview (*source.kick, block, preview.kickMin, preview.kickMax, columns);
    else
        preview.spanMs = renderSynthPreview (block, preview.kickMin, preview.kickMax, columns,
                                             source.pitch.getRawDataPointer(), source.pitch.size());
}

void renderScreenPreview (KickProcessor& processor, ScreenPreview& preview)
{
    renderScreenPreview (takePreviewSource (processor), preview);
}
