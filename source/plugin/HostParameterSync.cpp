#include "HostParameterSync.h"

#include "engine/EqualsExactly.h"

#include <array>

namespace
{
constexpr juce::uint32 programSettleMs = 50;
constexpr int maxPresetParameters = 32; // one bit each in editedWhileWaiting

// The normalised value a parameter stands for: a stepped one's step.
float heldValue (const juce::AudioProcessorParameter& parameter)
{
    const auto value = parameter.getValue();
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    if (ranged == nullptr || ranged->getNormalisableRange().interval <= 0.0f)
        return value;
    return ranged->convertTo0to1 (ranged->convertFrom0to1 (value));
}
} // namespace

HostParameterSync::HostParameterSync (juce::AudioProcessor& processorToSync,
                                      juce::Array<juce::AudioProcessorParameter*> parameters,
                                      std::function<void (int)> applyProgramAtOnce)
    : processor (processorToSync),
      presetParameters (std::move (parameters)),
      applyProgram (std::move (applyProgramAtOnce)),
      presetSlotOf (static_cast<size_t> (processorToSync.getParameters().size()), -1),
      programsWaitForMessageThread (processorToSync.wrapperType != juce::AudioProcessor::wrapperType_LV2)
{
    jassert (presetParameters.size() <= maxPresetParameters);
    for (int slot = 0; slot < presetParameters.size(); ++slot)
    {
        presetSlotOf[static_cast<size_t> (presetParameters[slot]->getParameterIndex())] = slot;
        presetParameters[slot]->addListener (this);
    }
}

HostParameterSync::~HostParameterSync()
{
    for (auto* parameter : presetParameters)
        parameter->removeListener (this);
}

void HostParameterSync::programChosenByHost (int index)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (! programsWaitForMessageThread || messages == nullptr || messages->isThisTheMessageThread())
    {
        waitingProgram = -1;
        applyProgram (index);
        return;
    }

    editedWhileWaiting = 0;
    lastChoiceMs = juce::Time::getMillisecondCounter();
    waitingProgram = index;
}

int HostParameterSync::getProgramChosen (int current) const noexcept
{
    const auto waiting = waitingProgram.load();
    return waiting >= 0 ? waiting : current;
}

void HostParameterSync::parameterValueChanged (int parameterIndex, float)
{
    // May run on the audio thread (host automation): only a bit is noted.
    if (waitingProgram.load() < 0 ||
        ! juce::isPositiveAndBelow (parameterIndex, static_cast<int> (presetSlotOf.size())))
        return;
    if (const auto slot = presetSlotOf[static_cast<size_t> (parameterIndex)]; slot >= 0)
        editedWhileWaiting.fetch_or (1u << slot);
}

void HostParameterSync::applyWaitingProgram()
{
    if (waitingProgram.load() < 0 || juce::Time::getMillisecondCounter() - lastChoiceMs.load() < programSettleMs)
        return;

    const std::lock_guard<std::mutex> lock (applying);
    const auto index = waitingProgram.exchange (-1);
    if (index < 0)
        return; // a state was loaded in its place
    const auto edited = editedWhileWaiting.exchange (0);

    // A value the host set after choosing the program is the newer one: it stays.
    std::array<float, maxPresetParameters> kept {};
    for (int slot = 0; slot < presetParameters.size(); ++slot)
        if ((edited >> slot) & 1u)
            kept[static_cast<size_t> (slot)] = presetParameters[slot]->getValue();

    applyProgram (index);

    for (int slot = 0; slot < presetParameters.size(); ++slot)
        if ((edited >> slot) & 1u)
            presetParameters[slot]->setValueNotifyingHost (kept[static_cast<size_t> (slot)]);
}

void HostParameterSync::presetChanged()
{
    waitingProgram = -1; // a program the host chose before is older
    if (juce::MessageManager::existsAndIsCurrentThread())
        reportProgram();
}

void HostParameterSync::reportProgram()
{
    // A user preset saved since the host connected lies beyond JUCE's VST3 program parameter:
    // telling its index would make the wrapper choose its last program instead.
    if (processor.getCurrentProgram() < programsKnownToHost)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withProgramChanged (true));
}

void HostParameterSync::stateLoadStarting()
{
    const std::lock_guard<std::mutex> lock (applying);
    waitingProgram = -1;
    editedWhileWaiting = 0;
}

void HostParameterSync::stateLoaded()
{
    for (auto* parameter : processor.getParameters())
    {
        const auto held = heldValue (*parameter);
        if (! equalsExactly (held, parameter->getValue()))
            parameter->setValue (held);
        parameter->sendValueChangedMessageToListeners (held);
    }
}
