/*
 * Runs the plugin around a KickEngine: host parameters live in a value tree, and each block they
 * are copied into the engine's settings. The block is then rendered in pieces split at each MIDI
 * event's position, so kicks start on their exact sample. Sample files, bank tops, envelopes,
 * presets and export all pass through here to the engine. A topidx change only marks a reload as
 * pending; the timer loads the bank top once changes have paused.
 */
#include "KickProcessor.h"

#include "KickParamsFromValues.h"
#include "editor/KickEditor.h"
#include "KickExport.h"
#include "ParameterLayout.h"
#include "SampleLoading.h"
#include "TopBank.h"
#include "presets/PluginState.h"

namespace
{
// hit() ignores any call within 30 ms of the last call it accepted.
constexpr int hitIntervalMs = 30;
constexpr int topTimerMs = 66;
// A topidx change must be more than this old before the timer loads its bank top.
constexpr juce::uint32 topSettleMs = 120;

// Collects the first numSoundParameters parameters by table position; hostSync is handed this set.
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
      presetManager (parameters),
      hostSync (*this, soundParametersOf (parameters), [this] (int index) { selectPreset (index); })
{
    formatManager.registerBasicFormats();

    // The atomic value pointers are cached so that the audio thread reads values by index, with no
    // lookup by ID.
    for (int i = 0; i < numParameters; ++i)
        rawParameters[static_cast<size_t> (i)] = parameters.getRawParameterValue (parameterId (i));

    // Only topidx is listened to, since its change needs a file load that must not run on the
    // audio thread.
    parameters.addParameterListener (parameterId (ParamIndex::topidx), this);

    // The preset is applied first, so the host is told the program count only after the user
    // presets have been read.
    applyStartupPreset();
    hostSync.setProgramsKnownToHost (getNumPrograms());

    // The startup preset's topidx has not been loaded yet; the first timer tick that passes the
    // settle check loads it.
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
    presetManager.loadUserPresets();
    presetManager.applyPreset (0);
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

float KickProcessor::rawValue (int index) const noexcept
{
    return rawParameters[static_cast<size_t> (index)]->load();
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
    // Cleared first, so that a bypassed block or a mono layout returns silence.
    buffer.clear();

    const int numSamples = buffer.getNumSamples();
    // Passing true injects the notes that hit() queued on keyboardState into this block's MIDI
    // buffer.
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

    // The parameters are read once per block, so every piece of the block renders with the same
    // values.
    engine.params = readEngineParams();
    const bool midiStop = rawValue (ParamIndex::midistop) > 0.5f;

    // For example, with events at 100 and 300 in a 512-sample block, the renders cover 0..100 and
    // 100..300, and the last render below covers 300..512. Events that share a position get no
    // render between them.
    int cursor = 0;
    for (const auto metadata : midi)
    {
        // Positions are clamped to the block, so an event placed beyond it still takes effect at
        // the end.
        const int position = juce::jlimit (0, numSamples, metadata.samplePosition);
        if (position > cursor)
        {
            engine.render (buffer, cursor, position - cursor);
            cursor = position;
        }

        const auto message = metadata.getMessage();
        // The velocity is not passed on, so every MIDI kick plays at the default velocity of 1.
        if (message.isNoteOn())
            engine.trigger (message.getNoteNumber());
        else if (message.isNoteOff())
        {
            // Note-offs are ignored unless midistop is on; otherwise a kick plays out in full.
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
    const auto now = juce::Time::getMillisecondCounter();
    // The unsigned difference stays correct even when the millisecond counter wraps.
    if (now - lastHitMs < static_cast<juce::uint32> (hitIntervalMs))
        return;

    lastHitMs = now;
    // The note-on and note-off reach the engine through the next processBlock, not directly.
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

    // The pitch is estimated before the sample is handed over, because samples are never changed
    // once the engine holds them.
    sample->pitchHz = estimatePitch (*sample, sample->sampleRate);
    sample->subHz = subFrequencyFor (sample->pitchHz);
    kickSamplePath.set (file.getFullPathName());
    engine.setKickSample (std::move (sample));
    return true;
}

void KickProcessor::clearKickSample()
{
    engine.setKickSample (nullptr);
    kickSamplePath.set ({});
}

bool KickProcessor::loadCustomTop (const juce::File& file)
{
    auto sample = loadSampleFile (formatManager, file);
    if (sample == nullptr)
        return false;

    // This flag stops reloadBankTop from replacing the user's file when topidx changes.
    customTopActive = true;
    customTopPath.set (file.getFullPathName());
    engine.setTopSample (std::move (sample));
    return true;
}

// The engine keeps its current top sample; only the name shown and the reload guard change.
void KickProcessor::forgetCustomTop()
{
    customTopActive = false;
    customTopPath.set ({});
}

void KickProcessor::selectBankTop (int bankIndex)
{
    forgetCustomTop();
    engine.setTopSample (loadBankTopSample (bankIndex));
    // topidx 0 means no top, so bank index 0 is stored as 1.
    setTopIndexNotifyingHost (bankIndex + 1);
}

void KickProcessor::clearTop()
{
    forgetCustomTop();
    engine.setTopSample (nullptr);
    setTopIndexNotifyingHost (0);
}

void KickProcessor::setTopIndexNotifyingHost (int topIndex)
{
    auto* parameter = parameters.getParameter (parameterId (ParamIndex::topidx));
    // convertTo0to1 maps the whole-number index into the normalised range that the host works in.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (topIndex)));
}

juce::String KickProcessor::getTopName() const
{
    if (customTopActive)
        if (const auto top = engine.getTopSample())
            return top->name + " *";

    const auto index = static_cast<int> (rawValue (ParamIndex::topidx));
    const auto& names = getTopBankNames();
    // With index 3 this returns names[2]; 0, a negative index or one past the list shows "Off".
    return index <= 0 || index > names.size() ? juce::String ("Off") : names[index - 1];
}

void KickProcessor::setAmpEnvelope (const juce::Array<EnvelopePoint>& points)
{
    // The full list is kept for export and state saving; the engine copies at most 32 points.
    ampEnvelope.set (points);
    engine.setAmpEnvelope (points.getRawDataPointer(), points.size());
}

void KickProcessor::setPitchEnvelope (const juce::Array<EnvelopePoint>& points)
{
    pitchEnvelope.set (points);
    engine.setPitchEnvelope (points.getRawDataPointer(), points.size());
}

juce::AudioProcessorEditor* KickProcessor::createEditor()
{
    return new KickEditor (*this);
}

void KickProcessor::dropSamplesAfterPresetChange()
{
    // A preset does not carry samples, so the kick sample and the user's top are dropped. The top
    // is then reloaded from the new preset's topidx.
    clearKickSample();
    forgetCustomTop();
    pendingPresetName.clear();
    requestTopReload();
}

void KickProcessor::selectPreset (int index)
{
    presetManager.applyPreset (index);
    dropSamplesAfterPresetChange();
    // Only selectPreset empties the pitch envelope; stepPreset leaves it as it is.
    setPitchEnvelope ({});
    hostSync.presetChanged();
}

int KickProcessor::stepPreset (int delta, int category)
{
    const auto index = presetManager.stepPreset (delta, category);
    dropSamplesAfterPresetChange();
    hostSync.presetChanged();
    return index;
}

juce::String KickProcessor::currentPresetName() const
{
    return presetManager.getPresetName (presetManager.getCurrentIndex());
}

void KickProcessor::saveCurrentAsUserPreset()
{
    const auto name = pendingPresetName.isNotEmpty() ? pendingPresetName : currentPresetName();
    // The saved preset becomes the current one, and any name typed but not yet saved is then
    // cleared.
    presetManager.setCurrentIndex (presetManager.saveUserPreset (name, presetManager.readParameterValues()));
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
    // hostSync decides which index to report, given the preset manager's current one.
    return hostSync.getProgramChosen (presetManager.getCurrentIndex());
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
    savePluginState (*this, destData);
}

void KickProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto state = readPluginState (data, sizeInBytes);
    if (! state.isValid())
        return; // nothing to load: nothing changes

    // hostSync is told before and after the restore, so it can treat the parameter changes in
    // between as coming from the loaded state.
    hostSync.stateLoadStarting();
    restorePluginState (*this, std::move (state));
    hostSync.stateLoaded();
}

void KickProcessor::parameterChanged (const juce::String&, float)
{
    // May arrive on the audio thread when a host automates topidx: only note the time.
    lastTopChangeMs = juce::Time::getMillisecondCounter();
    topReloadPending = true;
}

void KickProcessor::timerCallback()
{
    // A program the host chose is applied here, on the message thread, every tick.
    hostSync.applyWaitingProgram();

    if (! topReloadPending)
        return;
    // Wait for a burst of changes to settle so that only the final value is loaded.
    if (juce::Time::getMillisecondCounter() - lastTopChangeMs.load() <= topSettleMs)
        return;

    topReloadPending = false;
    reloadBankTop();
}

void KickProcessor::reloadBankTop()
{
    if (customTopActive)
        return; // a file of the user's is never replaced by the bank

    const auto index = static_cast<int> (rawValue (ParamIndex::topidx));
    // topidx 0 clears the top; any higher value n loads bank entry n - 1.
    engine.setTopSample (index <= 0 ? nullptr : loadBankTopSample (index - 1));
}

kickexport::Source KickProcessor::exportSource() const
{
    // The export renders on the calling thread with its own engine, sharing only these sample
    // pointers and copies of the settings and envelopes.
    kickexport::Source source;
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

bool KickProcessor::exportKick (juce::MemoryBlock& wav)
{
    return kickexport::exportToMemory (exportSource(), wav);
}
