#include "PresetSession.h"

#include "SoundLayers.h"
#include "engine/EqualsExactly.h"

namespace
{
// A drawn envelope stays out of presets, as it always has; but one that came with the preset,
// or an edit of the envelope the current preset carries, is part of that preset's sound.
juce::Array<EnvelopePoint> envelopeToSave (const SoundLayers::EnvelopeAndOrigin& envelope, bool presetCarriesOne)
{
    return envelope.fromPreset || presetCarriesOne ? envelope.points : juce::Array<EnvelopePoint>();
}
} // namespace

PresetSession::PresetSession (juce::AudioProcessorValueTreeState& parameters, SoundLayers& soundLayers,
                              std::function<void()> presetChanged)
    : layers (soundLayers),
      tellHostPresetChanged (std::move (presetChanged))
{
    for (int i = 0; i < numSoundParameters; ++i)
        soundParameters[static_cast<size_t> (i)] = parameters.getParameter (parameterId (i));
}

PresetValues PresetSession::readPresetValues() const noexcept
{
    PresetValues values {};
    for (size_t i = 0; i < soundParameters.size(); ++i)
        values[i] = soundParameters[i]->convertFrom0to1 (soundParameters[i]->getValue());
    return values;
}

void PresetSession::applyPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, presetManager.getNumPresets()))
        return;
    applyPresetValues (index, true);
    layers.takePitchEnvelopeOfPreset (presetManager.getPreset (index).pitchEnvelope);
}

void PresetSession::applyPresetValues (int index, bool tell)
{
    if (! juce::isPositiveAndBelow (index, presetManager.getNumPresets()))
        return;

    const auto& values = presetManager.getPreset (index).values;
    for (size_t i = 0; i < soundParameters.size(); ++i)
    {
        auto* parameter = soundParameters[i];
        const auto& range = parameter->getNormalisableRange();
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (values[i]));

        if (! tell)
        {
            parameter->setValue (normalised);
            continue;
        }
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    presetManager.setCurrentIndex (index);
    layers.takeAmpEnvelopeOfPreset (presetManager.getPreset (index).ampEnvelope);
}

void PresetSession::dropSamplesAfterPresetChange()
{
    layers.clearKickSample();
    layers.forgetCustomTop();
    pendingPresetName.clear();
    // The preset's top plays from the next kick on, whoever chose it: a host may render or
    // bounce right after a program change.
    layers.reloadBankTop();
}

void PresetSession::selectPreset (int index, bool tell)
{
    applyPresetValues (index, tell);
    dropSamplesAfterPresetChange();
    // Choosing a preset has always cleared the pitch points; a matched preset brings its own.
    const bool listed = juce::isPositiveAndBelow (index, presetManager.getNumPresets());
    layers.setPresetPitchEnvelope (listed ? presetManager.getPreset (index).pitchEnvelope
                                          : juce::Array<EnvelopePoint>());
    tellHostPresetChanged();
}

int PresetSession::stepPreset (int delta, int category)
{
    // A step that lands on the current preset applies it again, undoing any edits.
    const auto next = presetManager.findStep (delta, category);
    if (next.has_value())
        applyPreset (*next);
    dropSamplesAfterPresetChange();
    tellHostPresetChanged();
    return next.value_or (presetManager.getCurrentIndex());
}

juce::String PresetSession::currentPresetName() const
{
    const auto missing = presetManager.getMissingPresetName();
    return missing.isNotEmpty() ? missing : presetManager.getPresetName (presetManager.getCurrentIndex());
}

void PresetSession::refreshUserPresets()
{
    presetManager.refreshUserPresets();
    resolveMissingPreset();
}

void PresetSession::stateRestored() noexcept
{
    if (isCurrentPresetMissing())
        missingPresetLookupPending = true;
}

void PresetSession::lookForMissingPreset()
{
    if (missingPresetLookupPending.exchange (false))
        refreshUserPresets();
}

void PresetSession::resolveMissingPreset()
{
    // Only the name is made current again: the sound stays the restored one.
    const auto missing = presetManager.getMissingPresetName();
    if (missing.isEmpty())
        return;
    const auto index = presetManager.findUserPresetIndex (missing);
    if (index >= 0)
    {
        presetManager.setCurrentIndex (index);
        tellHostPresetChanged();
    }
}

void PresetSession::saveCurrentAsUserPreset()
{
    const auto name = pendingPresetName.isNotEmpty() ? pendingPresetName : currentPresetName();
    // A missing preset's number belongs to another preset, whose envelopes say nothing.
    const bool listed = ! presetManager.isCurrentPresetMissing();
    const auto& current = presetManager.getPreset (presetManager.getCurrentIndex());
    const bool presetCarriesAmp = listed && ! current.ampEnvelope.isEmpty();
    const bool presetCarriesPitch = listed && ! current.pitchEnvelope.isEmpty();
    const auto ampEnvelope = layers.getAmpEnvelopeAndOrigin();
    const auto pitchEnvelope = layers.getPitchEnvelopeAndOrigin();
    const auto savedAmp = envelopeToSave (ampEnvelope, presetCarriesAmp);
    const auto savedPitch = envelopeToSave (pitchEnvelope, presetCarriesPitch);
    presetManager.setCurrentIndex (presetManager.saveUserPreset (name, readPresetValues(), savedAmp, savedPitch));
    // What was saved is now the preset's own, so that choosing another preset lets it go.
    if (! savedAmp.isEmpty() && ! ampEnvelope.fromPreset)
        layers.setPresetAmpEnvelope (savedAmp);
    if (! savedPitch.isEmpty() && ! pitchEnvelope.fromPreset)
        layers.setPresetPitchEnvelope (savedPitch);
    pendingPresetName.clear();
    tellHostPresetChanged();
}

int PresetSession::adoptAsNewUserPreset (const juce::String& name, const PresetValues& values,
                                         const juce::Array<EnvelopePoint>& ampEnvelope,
                                         const juce::Array<EnvelopePoint>& pitchEnvelope)
{
    // A parameter left as it was is not touched, so a host's undo holds only what changed.
    for (size_t i = 0; i < soundParameters.size(); ++i)
    {
        auto* parameter = soundParameters[i];
        const auto& range = parameter->getNormalisableRange();
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (values[i]));
        if (equalsExactly (parameter->getValue(), normalised))
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    // Presets other instances saved meanwhile are listed first, so the new name and file
    // take none of theirs.
    refreshUserPresets();
    const auto trimmed = name.trim();
    const auto index =
        presetManager.saveUserPreset (presetManager.findFreeName (trimmed.isNotEmpty() ? trimmed : "Matched Kick"),
                                      values, ampEnvelope, pitchEnvelope);
    presetManager.setCurrentIndex (index);
    dropSamplesAfterPresetChange();
    layers.setPresetAmpEnvelope (ampEnvelope);
    layers.setPresetPitchEnvelope (pitchEnvelope);
    tellHostPresetChanged();
    return index;
}

bool PresetSession::isPresetNameTaken() const
{
    return presetManager.isNameTakenByAnotherPreset (getPresetDisplayName());
}

juce::String PresetSession::getPresetDisplayName() const
{
    return pendingPresetName.isNotEmpty() ? pendingPresetName : currentPresetName();
}
