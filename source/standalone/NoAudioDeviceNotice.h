#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A bar that tells the user that no audio device is open, so nothing can be heard, with a
// button to the audio settings. It follows the device manager and is visible exactly while
// no device is open. It looks like the standalone window's own notification bar.
class NoAudioDeviceNotice : public juce::Component, private juce::ChangeListener
{
public:
    static constexpr int height = 30;
    static inline const juce::Colour background { 0xfffafad2 }; // the wrapper's notification yellow
    static constexpr auto message = "No audio device is open, so nothing can be heard.";

    explicit NoAudioDeviceNotice (juce::AudioDeviceManager& devicesToWatch);
    ~NoAudioDeviceNotice() override;

    // Called by the button.
    std::function<void()> onOpenSettings;
    // Called after the notice appeared or went away.
    std::function<void()> onShownOrHidden;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool isDeviceOpen() const;

    juce::AudioDeviceManager& devices;
    juce::Label text;
    juce::TextButton settingsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoAudioDeviceNotice)
};
