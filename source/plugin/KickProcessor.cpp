/*
 * Runs the instrument as a JUCE audio processor. Each block reads the parameter tree into the
 * engine and renders between MIDI events, while HostParameterSync stands between the host's
 * program and state calls and the presets. A timer on the message thread does the deferred work,
 * such as telling values after a program chosen off the message thread. The startup preset is
 * applied before the host is told the program count, and the timer starts last.
 */
#include "KickProcessor.h"

#include "engine/KickParamsFromValues.h"
#include "files/KickExport.h"
#include "ParameterLayout.h"
#include "ProcessorState.h"

namespace
{
// About fifteen ticks a second.
constexpr int topTimerMs = 66;

// The first numSoundParameters indices in order, which HostParameterSync keeps slot by slot.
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
      layers (engine, *parameters.getParameter (parameterId (ParamIndex::topidx)),
              [this] { return millisecondClock(); }),
      hostSync (*this, soundParametersOf (parameters),
                [this] (int index, bool tell) { presets.selectPreset (index, tell); }),
      presets (parameters, layers, [this] { hostSync.presetChanged(); }),
      live (keyboardState, engine, [this] { return millisecondClock(); })
{
    // Cached so getPlainValue reaches a parameter by index rather than by ID.
    for (int i = 0; i < numParameters; ++i)
        rangedParameters[static_cast<size_t> (i)] = parameters.getParameter (parameterId (i));

    // Removed in the destructor only after the timer has stopped.
    parameters.addParameterListener (parameterId (ParamIndex::topidx), this);

    // Loads user presets first, so the count told to the host includes them.
    applyStartupPreset();
    hostSync.setProgramsKnownToHost (getNumPrograms());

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
    presets.getPresetManager().loadUserPresets (presets.readPresetValues());
    presets.applyPreset (0);
}

const juce::String KickProcessor::getName() const
{
    return "Ostrada";
}

// Only the rate is used; render takes any length.
void KickProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
}

bool KickProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only stereo, matching processBlock, which renders nothing with fewer than two channels.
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
    // Cleared first, so a bypassed block or one with too few channels returns silence.
    buffer.clear();
    // Runs before any value is read, so a value the host handed back after a quiet program choice
    // is replaced before it reaches the engine.
    hostSync.keepProgramAgainstOlderValues();

    const int numSamples = buffer.getNumSamples();
    // Injects the on-screen keyboard's events into midi, so they play below like the host's.
    keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);

    // fadeVoices runs only on the block that enters bypass; later bypassed blocks return at once.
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

    // Read once per block, so a change takes effect at the block's start, not at an event within
    // it.
    engine.setParams (readEngineParams());
    const bool midiStop = rawValue (ParamIndex::midistop) > 0.5f;

    // Renders up to each event before acting on it. For events at 0 and 100 in a 256-sample block:
    // trigger at 0, render 0..100, trigger, then render 100..256.
    int cursor = 0;
    for (const auto metadata : midi)
    {
        // Clamped so a stray timestamp never renders past the block; events at the same position
        // render nothing between them.
        const int position = juce::jlimit (0, numSamples, metadata.samplePosition);
        if (position > cursor)
        {
            engine.render (buffer, cursor, position - cursor);
            cursor = position;
        }

        const auto message = metadata.getMessage();
        // A note on triggers at its velocity; controllers 120 and 123 (all sound off, all notes
        // off) fade every voice.
        if (message.isNoteOn())
            engine.trigger (message.getNoteNumber(), message.getFloatVelocity());
        else if (message.isNoteOff())
        {
            // Without MidiStop a note off is ignored and the kick plays out.
            if (midiStop)
                engine.fadeVoices (message.getNoteNumber());
        }
        else if (message.isControllerOfType (120) || message.isControllerOfType (123))
            engine.fadeVoices();
    }

    // The rest after the last event, or the whole block when there were none.
    if (cursor < numSamples)
        engine.render (buffer, cursor, numSamples - cursor);
}

int KickProcessor::getNumPrograms()
{
    return presets.getPresetManager().getNumPresets();
}

int KickProcessor::getCurrentProgram()
{
    return presets.getPresetManager().getCurrentIndex();
}

void KickProcessor::setCurrentProgram (int index)
{
    // Goes through hostSync, which applies a choice made off the message thread quietly and tells
    // its values later.
    hostSync.programChosenByHost (index);
}

const juce::String KickProcessor::getProgramName (int index)
{
    return presets.getPresetManager().getPresetName (index);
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

    // Values first, then stepped values settled and told to the host, then the presets informed.
    applyState (*this, *state);
    hostSync.stateLoaded();
    presets.stateRestored();
}

void KickProcessor::parameterChanged (const juce::String&, float)
{
    // May arrive on the audio thread when a host automates topidx.
    layers.topIndexChanged();
}

void KickProcessor::timerCallback()
{
    // Message-thread work: freeing samples the engine retired, telling waiting program values,
    // checking presets and reloading a settled bank top.
    engine.releaseRetiredSamples();
    hostSync.tellWaitingValues();
    presets.lookForMissingPreset();
    layers.reloadSettledBankTop();
}

kickrender::Source KickProcessor::exportSource() const
{
    // Everything an export renders: the current engine parameters and the layers' samples and
    // envelopes.
    kickrender::Source source;
    source.params = readEngineParams();
    source.kickSample = layers.getKickSample();
    source.topSample = layers.getTopSample();
    source.ampEnvelope = layers.getAmpEnvelope();
    source.pitchEnvelope = layers.getPitchEnvelope();
    return source;
}

bool KickProcessor::exportKick (const juce::File& file)
{
    return kickexport::exportToFile (exportSource(), file);
}
