#include "PresetSession.h"

#include "SoundLayers.h"
#include "engine/EqualsExactly.h"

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
    applyPresetValues (index, true);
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
    layers.setPitchEnvelope ({});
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
    // A drawn envelope stays out of presets, as it always has; but one that came with the
    // preset, or an edit of the envelope a preset brought, is part of that preset's sound.
    const auto ampEnvelope = layers.getAmpEnvelopeAndOrigin();
    const bool presetHadEnvelope = ! presetManager.isCurrentPresetMissing() &&
                                   ! presetManager.getPreset (presetManager.getCurrentIndex()).ampEnvelope.isEmpty();
    const bool keepEnvelope = ampEnvelope.fromPreset || presetHadEnvelope;
    const auto saved = keepEnvelope ? ampEnvelope.points : juce::Array<EnvelopePoint>();
    presetManager.setCurrentIndex (presetManager.saveUserPreset (name, readPresetValues(), saved));
    if (! saved.isEmpty() && ! ampEnvelope.fromPreset)
        layers.setPresetAmpEnvelope (saved);
    pendingPresetName.clear();
    tellHostPresetChanged();
}

int PresetSession::adoptAsNewUserPreset (const juce::String& name, const PresetValues& values,
                                         const juce::Array<EnvelopePoint>& ampEnvelope)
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
    const auto index = presetManager.saveUserPreset (
        presetManager.findFreeName (trimmed.isNotEmpty() ? trimmed : "Matched Kick"), values, ampEnvelope);
    presetManager.setCurrentIndex (index);
    dropSamplesAfterPresetChange();
    layers.setPresetAmpEnvelope (ampEnvelope);
    layers.setPitchEnvelope ({});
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
