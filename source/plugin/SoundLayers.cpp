#include "SoundLayers.h"

#include "files/SampleLoading.h"
#include "files/TopBank.h"

namespace
{
constexpr juce::uint32 topSettleMs = 120;
} // namespace

SoundLayers::SoundLayers (KickEngine& kickEngine, juce::RangedAudioParameter& topIndexParameter,
                          std::function<juce::uint32()> millisecondClock)
    : engine (kickEngine),
      topIndex (topIndexParameter),
      clock (std::move (millisecondClock))
{
    formatManager.registerBasicFormats();
}

int SoundLayers::topIndexValue() const noexcept
{
    // The parameter's own value, as the processor reads every parameter.
    return static_cast<int> (topIndex.convertFrom0to1 (topIndex.getValue()));
}

void SoundLayers::setTopIndexNotifyingHost (int index)
{
    topIndex.setValueNotifyingHost (topIndex.convertTo0to1 (static_cast<float> (index)));
}

bool SoundLayers::hasKickSample() const
{
    return engine.getKickSample() != nullptr;
}

bool SoundLayers::loadKickSample (const juce::File& file)
{
    auto sample = loadSampleFile (formatManager, file);
    if (sample == nullptr)
        return false;

    sample->pitchHz = estimatePitch (*sample, sample->sampleRate);
    sample->subHz = subFrequencyFor (sample->pitchHz);
    kickSamplePath.set (file.getFullPathName());
    swapKickSample (std::move (sample));
    return true;
}

void SoundLayers::clearKickSample()
{
    swapKickSample (nullptr);
    kickSamplePath.set ({});
}

bool SoundLayers::loadCustomTop (const juce::File& file)
{
    auto sample = loadSampleFile (formatManager, file);
    if (sample == nullptr)
        return false;

    customTopActive = true;
    loadedBankTop = -1;
    customTopPath.set (file.getFullPathName());
    swapTopSample (std::move (sample));
    return true;
}

void SoundLayers::forgetCustomTop()
{
    // The engine may still play the file: the next reload loads the bank entry.
    loadedBankTop = -1;
    customTopActive = false;
    customTopPath.set ({});
}

void SoundLayers::selectBankTop (int bankIndex)
{
    forgetCustomTop();
    swapTopSample (loadBankTopSample (bankIndex));
    loadedBankTop = bankIndex + 1;
    setTopIndexNotifyingHost (bankIndex + 1);
}

void SoundLayers::clearTop()
{
    forgetCustomTop();
    swapTopSample (nullptr);
    loadedBankTop = 0;
    setTopIndexNotifyingHost (0);
}

juce::String SoundLayers::getTopName() const
{
    if (customTopActive)
        if (const auto top = engine.getTopSample())
            return top->name + " *";

    const auto index = topIndexValue();
    const auto& names = getTopBankNames();
    return index <= 0 || index > names.size() ? juce::String ("Off") : names[index - 1];
}

void SoundLayers::reloadBankTop()
{
    if (customTopActive)
        return; // a file of the user's is never replaced by the bank

    const auto index = topIndexValue();
    if (loadedBankTop.exchange (index) == index)
        return;
    swapTopSample (index <= 0 ? nullptr : loadBankTopSample (index - 1));
}

void SoundLayers::topIndexChanged() noexcept
{
    lastTopChangeMs = clock();
    topReloadPending = true;
}

void SoundLayers::reloadSettledBankTop()
{
    if (! topReloadPending)
        return;
    // Wait for a burst of changes to settle so that only the final value is loaded.
    if (clock() - lastTopChangeMs.load() <= topSettleMs)
        return;

    topReloadPending = false;
    reloadBankTop();
}

void SoundLayers::swapKickSample (std::shared_ptr<const KickEngine::SampleData> sample)
{
    engine.setKickSample (std::move (sample));
    ++soundRevision; // after the swap, so a reader that sees the new count finds the new sample
}

void SoundLayers::swapTopSample (std::shared_ptr<const KickEngine::SampleData> sample)
{
    engine.setTopSample (std::move (sample));
    ++soundRevision;
}

void SoundLayers::replaceAmpEnvelope (EnvelopeAndOrigin envelope)
{
    engine.setAmpEnvelope (envelope.points.getRawDataPointer(), envelope.points.size());
    ampEnvelope.set (std::move (envelope));
    ++soundRevision;
}

void SoundLayers::setAmpEnvelope (const juce::Array<EnvelopePoint>& points)
{
    replaceAmpEnvelope ({ points, false });
}

void SoundLayers::setPresetAmpEnvelope (const juce::Array<EnvelopePoint>& points)
{
    replaceAmpEnvelope ({ points, ! points.isEmpty() });
}

void SoundLayers::takeAmpEnvelopeOfPreset (const juce::Array<EnvelopePoint>& presetEnvelope)
{
    // A matched envelope belongs to its preset: carried into another preset it would change
    // that one's sound. With no preset's envelope about, nothing changes, as it always was.
    if (! presetEnvelope.isEmpty() || isAmpEnvelopeFromPreset())
        setPresetAmpEnvelope (presetEnvelope);
}

void SoundLayers::replacePitchEnvelope (EnvelopeAndOrigin envelope)
{
    engine.setPitchEnvelope (envelope.points.getRawDataPointer(), envelope.points.size());
    pitchEnvelope.set (std::move (envelope));
    ++soundRevision;
}

void SoundLayers::setPitchEnvelope (const juce::Array<EnvelopePoint>& points)
{
    replacePitchEnvelope ({ points, false });
}

void SoundLayers::setPresetPitchEnvelope (const juce::Array<EnvelopePoint>& points)
{
    replacePitchEnvelope ({ points, ! points.isEmpty() });
}

void SoundLayers::takePitchEnvelopeOfPreset (const juce::Array<EnvelopePoint>& presetEnvelope)
{
    // A matched sweep's envelope would bend the next preset's sweep; points the user drew
    // stay when stepping, as they always have.
    if (! presetEnvelope.isEmpty() || isPitchEnvelopeFromPreset())
        setPresetPitchEnvelope (presetEnvelope);
}
