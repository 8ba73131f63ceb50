#include "ProcessorState.h"

#include "KickProcessor.h"
#include "engine/EqualsExactly.h"

namespace
{
// A path from a stored state names a file to load only when it is absolute and the file
// exists: a relative path would depend on the host's working folder.
juce::File existingFileAt (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

void restoreParameters (KickProcessor& processor, const PluginState& state)
{
    auto& tree = processor.getParameterTree();
    for (int i = 0; i < numParameters; ++i)
    {
        const auto index = static_cast<size_t> (i);
        if (! state.named[index] && ! parameterInfo (i).addedLater)
            continue;

        auto* parameter = tree.getParameter (parameterId (i));
        const auto target = state.values[index].value_or (parameter->convertFrom0to1 (parameter->getDefaultValue()));
        // A value the parameter already holds is not sent again.
        if (! equalsExactly (target, processor.getPlainValue (i)))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (target));
    }
}

void restoreKickSample (SoundLayers& layers, const juce::String& path)
{
    const auto file = existingFileAt (path);

    // A file that exists but does not decode leaves the previous kick sample in place.
    if (file != juce::File())
        layers.loadKickSample (file);
    else
        layers.clearKickSample();
}

void restoreTop (SoundLayers& layers, const juce::String& path)
{
    layers.forgetCustomTop();
    const auto file = existingFileAt (path);

    // A file that exists but does not decode leaves the engine's top sample as it is.
    if (file != juce::File())
        layers.loadCustomTop (file);
    else
        layers.requestTopReload();
}
} // namespace

PluginState captureState (const KickProcessor& processor)
{
    PluginState state;
    for (int i = 0; i < numParameters; ++i)
    {
        state.named[static_cast<size_t> (i)] = true;
        state.values[static_cast<size_t> (i)] = processor.getPlainValue (i);
    }
    const auto& presets = processor.getPresetSession().getPresetManager();
    state.presetIndex = presets.getCurrentIndex();
    state.presetName = presets.getMissingPresetName();
    if (state.presetName.isEmpty())
    {
        const auto& current = presets.getPreset (state.presetIndex);
        if (current.category == userCategory)
            state.presetName = current.name;
    }
    const auto& layers = processor.getLayers();
    state.kickPath = layers.getKickSamplePath();
    state.customTopPath = layers.getCustomTopPath();
    const auto ampEnvelope = layers.getAmpEnvelopeAndOrigin();
    state.ampEnvelope = ampEnvelope.points;
    state.ampEnvelopeFromPreset = ampEnvelope.fromPreset;
    const auto pitchEnvelope = layers.getPitchEnvelopeAndOrigin();
    state.pitchEnvelope = pitchEnvelope.points;
    state.pitchEnvelopeFromPreset = pitchEnvelope.fromPreset;
    return state;
}

void applyState (KickProcessor& processor, const PluginState& state)
{
    restoreParameters (processor, state);

    // The parameters came from the state: the stored preset is only made current. A user
    // preset is found by its name; one the folder no longer lists is kept as missing, never
    // replaced by whichever preset now has its number.
    auto& presets = processor.getPresetSession().getPresetManager();
    if (state.presetName.isEmpty())
        presets.setCurrentIndex (state.presetIndex);
    else if (const auto index = presets.findUserPresetIndex (state.presetName); index >= 0)
        presets.setCurrentIndex (index);
    else
    {
        presets.setCurrentIndex (state.presetIndex);
        presets.setCurrentPresetMissing (state.presetName);
    }

    auto& layers = processor.getLayers();
    if (state.ampEnvelopeFromPreset)
        layers.setPresetAmpEnvelope (state.ampEnvelope);
    else
        layers.setAmpEnvelope (state.ampEnvelope);
    if (state.pitchEnvelopeFromPreset)
        layers.setPresetPitchEnvelope (state.pitchEnvelope);
    else
        layers.setPitchEnvelope (state.pitchEnvelope);

    restoreKickSample (layers, state.kickPath);
    restoreTop (layers, state.customTopPath);
}
