#include "HostParameterSync.h"

#include "engine/EqualsExactly.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float handedBackTolerance = 1.0e-5f; // of the normalised range
// Values are told once the host has not chosen a program for this long: a host sweeping its
// program parameter has its display follow where it stops, and telling never runs beside a
// quick run of choices (JUCE's edit controller is not made for two threads at once).
constexpr juce::uint32 programSettleMs = 50;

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
                                      std::function<void (int, bool)> applyProgramOnThisThread)
    : processor (processorToSync),
      presetParameters (std::move (parameters)),
      applyProgram (std::move (applyProgramOnThisThread)),
      programsWaitForMessageThread (processorToSync.wrapperType != juce::AudioProcessor::wrapperType_LV2)
{
    // Nothing told yet: no value can be an older one handed back.
    for (auto& told : toldValues)
        told = std::numeric_limits<float>::quiet_NaN();
}

void HostParameterSync::programChosenByHost (int index)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (! programsWaitForMessageThread || messages == nullptr || messages->isThisTheMessageThread())
    {
        applyProgram (index, true);
        return;
    }

    applyProgram (index, false);
    lastQuietChoiceMs = juce::Time::getMillisecondCounter();
    for (int slot = 0; slot < presetParameters.size(); ++slot)
        programValues[static_cast<size_t> (slot)] = presetParameters[slot]->getValue();
    ++programsChosenQuietly;
    valuesWaiting = true; // after the values, so that the message thread tells them all
}

void HostParameterSync::keepProgramAgainstOlderValues() noexcept
{
    const auto chosen = programsChosenQuietly.load();
    if (programsKept.exchange (chosen) == chosen)
        return;

    for (int slot = 0; slot < presetParameters.size(); ++slot)
    {
        auto* parameter = presetParameters[slot];
        const auto value = parameter->getValue();
        const auto program = programValues[static_cast<size_t> (slot)].load();
        // Handed back, a told value has been through the parameter's range once more, which
        // may move it by a float step or two.
        const auto told = toldValues[static_cast<size_t> (slot)].load();
        if (! equalsExactly (value, program) && std::abs (value - told) <= handedBackTolerance)
            parameter->setValue (program); // told on the message thread with the other values
    }
}

void HostParameterSync::tellWaitingValues()
{
    if (! valuesWaiting.load() || juce::Time::getMillisecondCounter() - lastQuietChoiceMs.load() < programSettleMs)
        return;
    valuesWaiting = false;

    // The values are told as they are now, never set again: a float would round-trip.
    for (int slot = 0; slot < presetParameters.size(); ++slot)
    {
        auto* parameter = presetParameters[slot];
        const auto value = parameter->getValue();
        toldValues[static_cast<size_t> (slot)] = value;
        parameter->beginChangeGesture();
        parameter->sendValueChangedMessageToListeners (value);
        parameter->endChangeGesture();
    }
    reportProgram();
}

void HostParameterSync::presetChanged()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // Told at once: the host now holds these values, and a program chosen before is over.
    programsKept = programsChosenQuietly.load();
    reportProgram();
}

void HostParameterSync::reportProgram()
{
    // A user preset saved since the host connected lies beyond JUCE's VST3 program parameter:
    // telling its index would make the wrapper choose its last program instead.
    if (processor.getCurrentProgram() < programsKnownToHost)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails {}.withProgramChanged (true));
}

void HostParameterSync::stateLoaded()
{
    programsKept = programsChosenQuietly.load(); // the state replaces a program chosen before
    for (auto* parameter : processor.getParameters())
    {
        const auto held = heldValue (*parameter);
        if (! equalsExactly (held, parameter->getValue()))
            parameter->setValue (held);
        parameter->sendValueChangedMessageToListeners (held);
    }
}
