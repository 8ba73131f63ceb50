#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// Keeps what a host shows of the parameters equal to what the instrument holds when the
// instrument changes them itself: a program the host chooses, a state it loads.
//
// JUCE 7's VST3 wrapper passes a parameter change to the host (performEdit) only when it is
// made on the plug-in's message thread. Any other change waits in the wrapper for the next
// audio block, which JUCE's VST3 host hands to the edit controller but not to the values it
// shows, and which arrives even after a state was loaded meanwhile, putting the old values
// back. On Linux the plug-in runs a message thread of its own until it shows its editor, so a
// host choosing a program from its own thread meets exactly this. Such a program is therefore
// applied on the message thread, where every change reaches the host as it is made. (JUCE's
// LV2 wrapper hands every change, from any thread, to the host with the next block, always the
// newest value; there a program is applied at once, as JUCE's LV2 host saves the state and
// makes a new instance whenever it prepares to play.)
class HostParameterSync : private juce::AudioProcessorParameter::Listener
{
public:
    // presetParameters: those a preset sets. applyProgram applies a program at once, on the
    // thread that calls it.
    HostParameterSync (juce::AudioProcessor& processor, juce::Array<juce::AudioProcessorParameter*> presetParameters,
                       std::function<void (int)> applyProgram);
    ~HostParameterSync() override;

    // The size of the program list as the host read it when it connected, which fixes the
    // range of JUCE's VST3 program parameter.
    void setProgramsKnownToHost (int count) noexcept { programsKnownToHost = count; }

    // A program chosen by the host. On the message thread (and under LV2) it is applied at
    // once. From another thread it waits for the message thread and for the host to settle
    // (see applyWaitingProgram); a parameter that the host sets meanwhile keeps the host's
    // value, and the state stays the one before the program until it is applied.
    void programChosenByHost (int index);

    // The program the host chose last, whether applied or still waiting.
    int getProgramChosen (int current) const noexcept;

    // Applies a waiting program once no other came for a moment: a host that sweeps its
    // program parameter gets the one where it stops, and one that chooses a program just
    // before loading a state gets the state alone. Call it regularly on the message thread.
    void applyWaitingProgram();

    // After a preset was applied or made current: drops a waiting program, which is older,
    // and tells the host the current program.
    void presetChanged();

    // Before a state is loaded: drops a waiting program, which the state replaces, and waits
    // for one being applied.
    void stateLoadStarting();

    // After a state was loaded, on the loading thread: tells every parameter's value as the
    // instrument holds it, as a value, not an edit (no gesture). A host may have set a stepped
    // parameter between its steps (MidiStop at 0.54 reads as on); loading "on" over that changes
    // nothing inside the instrument, so nothing else would tell the host. JUCE's bool parameter
    // even keeps the 0.54, so stepped parameters are first set to the step they stand for.
    // (JUCE's VST3 wrapper keeps these calls from the host while it loads and then has the host
    // read every value; its LV2 wrapper hands each one over with the next audio block.)
    void stateLoaded();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void reportProgram();

    juce::AudioProcessor& processor;
    const juce::Array<juce::AudioProcessorParameter*> presetParameters;
    const std::function<void (int)> applyProgram;
    std::vector<int> presetSlotOf; // processor parameter index -> bit in editedWhileWaiting
    const bool programsWaitForMessageThread;
    int programsKnownToHost = 0;

    std::mutex applying;
    std::atomic<int> waitingProgram { -1 };
    std::atomic<juce::uint32> lastChoiceMs { 0 };
    std::atomic<juce::uint32> editedWhileWaiting { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostParameterSync)
};
