#include "ScreenPreview.h"

#include "ParameterAccess.h"
#include "WaveformPreview.h"
#include "plugin/KickProcessor.h"

void renderScreenPreview (KickProcessor& processor, ScreenPreview& preview)
{
    const auto block = previewParamsFrom (readSoundParameters (processor));
    const auto top = processor.getTopSample();
    const auto kick = processor.getKickSample();

    constexpr int columns = ScreenPreview::columns;

    renderTopPreview (top.get(), block.toplevel, preview.topMin, preview.topMax, columns);

    if (kick != nullptr)
    {
        preview.spanMs = renderKickSamplePreview (*kick, block, preview.kickMin, preview.kickMax, columns);
    }
    else
    {
        const auto& pitch = processor.getPitchEnvelope();
        preview.spanMs = renderSynthPreview (block, preview.kickMin, preview.kickMax, columns,
                                             pitch.getRawDataPointer(), pitch.size());
    }
}
