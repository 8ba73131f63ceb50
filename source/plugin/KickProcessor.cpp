#include "KickProcessor.h"

#include "engine/KickParamsFromValues.h"
#include "files/KickExport.h"
#include "ParameterLayout.h"
#include "files/SampleLoading.h"
#include "files/TopBank.h"
#include "ProcessorState.h"

namespace
{
constexpr int hitIntervalMs = 30;
constexpr int topTimerMs = 66;
constexpr juce::uint32 topSettleMs = 120;

juce::Array<juce::AudioProcessorParameter*> soundParametersOf (juce::AudioProcessorValueTreeState& tree)
{
    juce::Array<juce::AudioProcessorParameter*> sound;
    for (int i = 0; i < numSoundParameters; ++i)
        sound.add (tree.getParameter (parameterId (i)));
    return sound;
}
} // namespace

KickProcessor::KickProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createParameterLayout()),
      hostSync (*this, soundParametersOf (parameters), [this] (int index, bool tell) { choosePreset (index, tell); })
{
    formatManager.registerBasicFormats();

    for (int i = 0; i < numParameters; ++i)
        rangedParameters[static_cast<size_t> (i)] = parameters.getParameter (parameterId (i));

    parameters.addParameterListener (parameterId (ParamIndex::topidx), this);

    applyStartupPreset();
    hostSync.setProgramsKnownToHost (getNumPrograms());

    topReloadPending = true;
    topTimer.start (topTimerMs);
}

KickProcessor::~KickProcessor()
{
    // Hosts may delete the instance on their own thread while the message thread runs the
    // timer: stopping it waits for that callback.
    topTimer.stop();
    parameters.removeParameterListener (parameterId (ParamIndex::topidx), this);
}

void KickProcessor::applyStartupPreset()
{
    // User presets are read while the parameters still hold their defaults, which fill in
    // whatever a preset file leaves out; then a new instance sounds like "Acid Cellar".
    presetManager.loadUserPresets (readPresetValues());
    applyPreset (0);
}

const juce::String KickProcessor::getName() const
{
    return "Ostrada";
}

void KickProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
}

bool KickProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorParameter* KickProcessor::getBypassParameter() const
{
    return parameters.getParameter (parameterId (ParamIndex::bypass));
}

float KickProcessor::getPlainValue (int index) const noexcept
{
    // What the parameter tree's own copy holds once the change has been told.
    const auto* parameter = rangedParameters[static_cast<size_t> (index)];
    return parameter->convertFrom0to1 (parameter->getValue());
}

KickParams KickProcessor::readEngineParams() const noexcept
{
    std::array<float, numParameters> values {};
    for (int i = 0; i < numParameters; ++i)
        values[static_cast<size_t> (i)] = rawValue (i);
    return kickParamsFromValues (values);
}

void KickProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    hostSync.keepProgramAgainstOlderValues();

    const int numSamples = buffer.getNumSamples();
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    if (rawValue (ParamIndex::bypass) > 0.5f)
    {
        // Kicks that were sounding fade out once the bypass is lifted.
        if (! wasBypassed)
            engine.fadeVoices();
        wasBypassed = true;
        return;
    }

    wasBypassed = false;
    if (buffer.getNumChannels() < 2)
        return;

    engine.setParams (readEngineParams());
    const bool midiStop = rawValue (ParamIndex::midistop) > 0.5f;

    int cursor = 0;
    for (const auto metadata : midi)
    {
        const int position = juce::jlimit (0, numSamples, metadata.samplePosition);
        if (position > cursor)
        {
            engine.render (buffer, cursor, position - cursor);
            cursor = position;
        }

        const auto message = metadata.getMessage();
        if (message.isNoteOn())
            engine.trigger (message.getNoteNumber(), message.getFloatVelocity());
        else if (message.isNoteOff())
        {
            if (midiStop)
                engine.fadeVoices (message.getNoteNumber());
        }
        else if (message.isControllerOfType (120) || message.isControllerOfType (123))
            engine.fadeVoices();
    }

    if (cursor < numSamples)
        engine.render (buffer, cursor, numSamples - cursor);
}

void KickProcessor::hit()
{
    const auto now = millisecondClock();
    if (now - lastHitMs < static_cast<juce::uint32> (hitIntervalMs))
        return;

    lastHitMs = now;
    keyboardState.noteOn (1, KickEngine::hitNote, 1.0f);
    keyboardState.noteOff (1, KickEngine::hitNote, 0.0f);
}

bool KickProcessor::hasKickSample() const
{
    return engine.getKickSample() != nullptr;
}

bool KickProcessor::loadKickSample (const juce::File& file)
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

void KickProcessor::clearKickSample()
{
    swapKickSample (nullptr);
    kickSamplePath.set ({});
}

bool KickProcessor::loadCustomTop (const juce::File& file)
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

void KickProcessor::forgetCustomTop()
{
    // The engine may still play the file: the next reload loads the bank entry.
    loadedBankTop = -1;
    customTopActive = false;
    customTopPath.set ({});
}

void KickProcessor::selectBankTop (int bankIndex)
{
    forgetCustomTop();
    swapTopSample (loadBankTopSample (bankIndex));
    loadedBankTop = bankIndex + 1;
    setTopIndexNotifyingHost (bankIndex + 1);
}

void KickProcessor::clearTop()
{
    forgetCustomTop();
    swapTopSample (nullptr);
    loadedBankTop = 0;
    setTopIndexNotifyingHost (0);
}

void KickProcessor::setTopIndexNotifyingHost (int topIndex)
{
    auto* parameter = parameters.getParameter (parameterId (ParamIndex::topidx));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (topIndex)));
}

juce::String KickProcessor::getTopName() const
{
    if (customTopActive)
        if (const auto top = engine.getTopSample())
            return top->name + " *";

    const auto index = static_cast<int> (rawValue (ParamIndex::topidx));
    const auto& names = getTopBankNames();
    return index <= 0 || index > names.size() ? juce::String ("Off") : names[index - 1];
}

void KickProcessor::swapKickSample (std::shared_ptr<const KickEngine::SampleData> sample)
{
    engine.setKickSample (std::move (sample));
    ++soundRevision; // after the swap, so a reader that sees the new count finds the new sample
}

void KickProcessor::swapTopSample (std::shared_ptr<const KickEngine::SampleData> sample)
{
    engine.setTopSample (std::move (sample));
    ++soundRevision;
}

void KickProcessor::setAmpEnvelope (const juce::Array<EnvelopePoint>& points)
{
    ampEnvelope.set (points);
    engine.setAmpEnvelope (points.getRawDataPointer(), points.size());
    ++soundRevision;
}

void KickProcessor::setPitchEnvelope (const juce::Array<EnvelopePoint>& points)
{
    pitchEnvelope.set (points);
    engine.setPitchEnvelope (points.getRawDataPointer(), points.size());
    ++soundRevision;
}

void KickProcessor::dropSamplesAfterPresetChange()
{
    clearKickSample();
    forgetCustomTop();
    pendingPresetName.clear();
    // The preset's top plays from the next kick on, whoever chose it: a host may render or
    // bounce right after a program change.
    reloadBankTop();
}

void KickProcessor::applyPreset (int index)
{
    applyPresetValues (index, true);
}

void KickProcessor::applyPresetValues (int index, bool tell)
{
    if (! juce::isPositiveAndBelow (index, presetManager.getNumPresets()))
        return;

    const auto& values = presetManager.getPreset (index).values;
    for (int i = 0; i < numSoundParameters; ++i)
    {
        auto* parameter = rangedParameters[static_cast<size_t> (i)];
        const auto& range = parameter->getNormalisableRange();
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (values[static_cast<size_t> (i)]));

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
}

PresetValues KickProcessor::readPresetValues() const noexcept
{
    PresetValues values {};
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<size_t> (i)] = rawValue (i);
    return values;
}

void KickProcessor::selectPreset (int index)
{
    choosePreset (index, true);
}

void KickProcessor::choosePreset (int index, bool tell)
{
    applyPresetValues (index, tell);
    dropSamplesAfterPresetChange();
    setPitchEnvelope ({});
    hostSync.presetChanged();
}

int KickProcessor::stepPreset (int delta, int category)
{
    // A step that lands on the current preset applies it again, undoing any edits.
    const auto next = presetManager.findStep (delta, category);
    if (next.has_value())
        applyPreset (*next);
    dropSamplesAfterPresetChange();
    hostSync.presetChanged();
    return next.value_or (presetManager.getCurrentIndex());
}

juce::String KickProcessor::currentPresetName() const
{
    const auto missing = presetManager.getMissingPresetName();
    return missing.isNotEmpty() ? missing : presetManager.getPresetName (presetManager.getCurrentIndex());
}

void KickProcessor::refreshUserPresets()
{
    presetManager.refreshUserPresets();
    resolveMissingPreset();
}

void KickProcessor::resolveMissingPreset()
{
    // Only the name is made current again: the sound stays the restored one.
    const auto missing = presetManager.getMissingPresetName();
    if (missing.isEmpty())
        return;
    const auto index = presetManager.findUserPresetIndex (missing);
    if (index >= 0)
    {
        presetManager.setCurrentIndex (index);
        hostSync.presetChanged();
    }
}

void KickProcessor::saveCurrentAsUserPreset()
{
    const auto name = pendingPresetName.isNotEmpty() ? pendingPresetName : currentPresetName();
    presetManager.setCurrentIndex (presetManager.saveUserPreset (name, readPresetValues()));
    pendingPresetName.clear();
    hostSync.presetChanged();
}

bool KickProcessor::isPresetNameTaken() const
{
    return presetManager.isNameTakenByAnotherPreset (getPresetDisplayName());
}

juce::String KickProcessor::getPresetDisplayName() const
{
    return pendingPresetName.isNotEmpty() ? pendingPresetName : currentPresetName();
}

int KickProcessor::getNumPrograms()
{
    return presetManager.getNumPresets();
}

int KickProcessor::getCurrentProgram()
{
    return presetManager.getCurrentIndex();
}

void KickProcessor::setCurrentProgram (int index)
{
    hostSync.programChosenByHost (index);
}

const juce::String KickProcessor::getProgramName (int index)
{
    return presetManager.getPresetName (index);
}

void KickProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writePluginState (captureState (*this), destData);
}

void KickProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = readPluginState (data, sizeInBytes);
    if (! state.has_value())
        return; // nothing to load: nothing changes

    applyState (*this, *state);
    hostSync.stateLoaded();
    if (isCurrentPresetMissing())
        missingPresetLookupPending = true;
}

void KickProcessor::parameterChanged (const juce::String&, float)
{
    // May arrive on the audio thread when a host automates topidx: only note the time.
    lastTopChangeMs = millisecondClock();
    topReloadPending = true;
}

void KickProcessor::timerCallback()
{
    engine.releaseRetiredSamples();
    hostSync.tellWaitingValues();
    if (missingPresetLookupPending.exchange (false))
        refreshUserPresets();

    if (! topReloadPending)
        return;
    // Wait for a burst of changes to settle so that only the final value is loaded.
    if (millisecondClock() - lastTopChangeMs.load() <= topSettleMs)
        return;

    topReloadPending = false;
    reloadBankTop();
}

void KickProcessor::reloadBankTop()
{
    if (customTopActive)
        return; // a file of the user's is never replaced by the bank

    const auto index = static_cast<int> (rawValue (ParamIndex::topidx));
    if (loadedBankTop.exchange (index) == index)
        return;
    swapTopSample (index <= 0 ? nullptr : loadBankTopSample (index - 1));
}

kickrender::Source KickProcessor::exportSource() const
{
    kickrender::Source source;
    source.params = readEngineParams();
    source.kickSample = engine.getKickSample();
    source.topSample = engine.getTopSample();
    source.ampEnvelope = ampEnvelope.get();
    source.pitchEnvelope = pitchEnvelope.get();
    return source;
}

bool KickProcessor::exportKick (const juce::File& file)
{
    return kickexport::exportToFile (exportSource(), file);
}
