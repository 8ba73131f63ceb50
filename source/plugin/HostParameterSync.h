#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterTable.h"

#include <array>
#include <atomic>
#include <functional>

// Keeps what a host shows of the parameters equal to what the instrument holds when the
// instrument changes them itself: a program the host chooses, a state it loads.
//
// JUCE 7's VST3 wrapper passes a parameter change to the host (performEdit) only when it is
// made on the plug-in's message thread. Any other change waits in the wrapper for the next
// audio block, which JUCE's VST3 host hands to the edit controller but not to the values it
// shows, and which arrives even after a state was loaded meanwhile, putting the old values
// back. On Linux the plug-in runs a message thread of its own until it shows its editor, so a
// host choosing a program from its own thread meets exactly this. Such a program is therefore
// applied at once without telling anyone (the instrument's values, its sound and the state it
// saves are the program's from then on), and its values are told on the message thread a
// moment later, where every change reaches the host. A host hands every value it is told back
// to the plug-in with its next block, so a value told before the host chose the program may
// arrive after it: the first block after such a program puts the program's value back over an
// earlier told one. (JUCE's LV2 wrapper hands every change, from any thread, to the host with
// the next block, always the newest value; there a program is applied and told at once.)
class HostParameterSync
{
public:
    // presetParameters: those a preset sets. applyProgram applies a program on the calling
    // thread, telling each change as it is made when tell is true and not at all otherwise.
    HostParameterSync (juce::AudioProcessor& processor, juce::Array<juce::AudioProcessorParameter*> presetParameters,
                       std::function<void (int index, bool tell)> applyProgram);

    // The size of the program list as the host read it when it connected, which fixes the
    // range of JUCE's VST3 program parameter.
    void setProgramsKnownToHost (int count) noexcept { programsKnownToHost = count; }

    // A program chosen by the host, applied at once on the calling thread. On the message
    // thread (and under LV2) each change is told as it is made; from another thread they
    // are told by tellWaitingValues.
    void programChosenByHost (int index);

    // Tells the host the values and the program that a program chosen off the message thread
    // set, as they are now (a host edit or a state loaded since is what it then shows), once
    // no other program came for a moment. Call it regularly on the message thread.
    void tellWaitingValues();

    // At the start of every block, on the audio thread: after a program chosen off the message
    // thread, a parameter that holds the value told to the host before it (the host handing
    // that back) gets the program's value again. A value the host set itself stays.
    void keepProgramAgainstOlderValues() noexcept;

    // After a preset was applied or made current: tells the host the current program.
    void presetChanged();

    // After a state was loaded, on the loading thread: tells every parameter's value as the
    // instrument holds it, as a value, not an edit (no gesture). A host may have set a stepped
    // parameter between its steps (MidiStop at 0.54 reads as on); loading "on" over that changes
    // nothing inside the instrument, so nothing else would tell the host. JUCE's bool parameter
    // even keeps the 0.54, so stepped parameters are first set to the step they stand for.
    // (JUCE's VST3 wrapper keeps these calls from the host while it loads and then has the host
    // read every value; its LV2 wrapper hands each one over with the next audio block.)
    void stateLoaded();

private:
    void reportProgram();

    juce::AudioProcessor& processor;
    const juce::Array<juce::AudioProcessorParameter*> presetParameters;
    const std::function<void (int, bool)> applyProgram;
    const bool programsWaitForMessageThread;
    int programsKnownToHost = 0;

    // Slots for the values of a program; the processor hands over its sound parameters.
    static constexpr int maxPresetParameters = 32;
    static_assert (numSoundParameters <= maxPresetParameters, "a slot for every sound parameter");
    using Values = std::array<std::atomic<float>, maxPresetParameters>;

    std::atomic<bool> valuesWaiting { false };
    std::atomic<juce::uint32> lastQuietChoiceMs { 0 };
    // The normalised values of the last program chosen off the message thread and those last
    // told for it; the audio thread compares them once per such program.
    Values programValues {}, toldValues {};
    std::atomic<juce::uint32> programsChosenQuietly { 0 }, programsKept { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostParameterSync)
};
