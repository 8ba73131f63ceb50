#include "NoAudioDeviceNotice.h"

NoAudioDeviceNotice::NoAudioDeviceNotice (juce::AudioDeviceManager& devicesToWatch)
    : devices (devicesToWatch),
      text ({}, message),
      settingsButton ("Audio/MIDI Settings...")
{
    setOpaque (true);
    text.setColour (juce::Label::textColourId, juce::Colours::black);
    settingsButton.onClick = [this]
    {
        if (onOpenSettings)
            onOpenSettings();
    };
    addAndMakeVisible (text);
    addAndMakeVisible (settingsButton);

    setVisible (! isDeviceOpen());
    devices.addChangeListener (this);
}

NoAudioDeviceNotice::~NoAudioDeviceNotice()
{
    devices.removeChangeListener (this);
}

void NoAudioDeviceNotice::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour (juce::Colours::darkgoldenrod);
    g.fillRect (area.removeFromBottom (1));
    g.setColour (background);
    g.fillRect (area);
}

void NoAudioDeviceNotice::resized()
{
    auto area = getLocalBounds().reduced (5);
    settingsButton.setBounds (area.removeFromRight (150));
    text.setBounds (area);
}

// The manager announces every change of device or setup, whether the user made it in the
// settings or the device went away.
void NoAudioDeviceNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool shouldShow = ! isDeviceOpen();
    if (shouldShow == isVisible())
        return;
    setVisible (shouldShow);
    if (onShownOrHidden)
        onShownOrHidden();
}

bool NoAudioDeviceNotice::isDeviceOpen() const
{
    // A device without any active channel is kept by the manager but never opened.
    auto* device = devices.getCurrentAudioDevice();
    return device != nullptr && device->isOpen();
}
