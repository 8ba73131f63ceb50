/*
 * Tests the standalone notice that shows while no audio device is open, using a real
 * juce::AudioDeviceManager. The stub device type offers one output device that opens and plays
 * without hardware and only records its own state. The fixture registers that type before each
 * test. The tests then switch between an open device and none, and pump the message loop until the
 * notice's visibility follows. They also count the notice's show/hide callbacks and check the
 * button that asks for the settings.
 */
#include <gtest/gtest.h>

#include "MessagePump.h"
#include "standalone/NoAudioDeviceNotice.h"

using messagepump::pumpUntil;

// The standalone window's notice, watching a device manager whose only device type is a
// stand-in that opens without any hardware.
namespace
{
// Reports fixed capabilities (two outputs, 48 kHz, 256-sample buffers) and keeps only the open and
// playing flags and the output channels it was opened with. start ignores the callback, so nothing
// is rendered.
class StubDevice : public juce::AudioIODevice
{
public:
    StubDevice() : AudioIODevice ("Stub Output", "Stub") {}

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    // Always succeeds: an empty error string is what the manager takes as a successful open.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        activeOutputs = outputs;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::BigInteger activeOutputs;
    bool opened = false, playing = false;
};

// Lists a single output device and no inputs, so the default output is index 0.
class StubDeviceType : public juce::AudioIODeviceType
{
public:
    StubDeviceType() : AudioIODeviceType ("Stub") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("Stub Output");
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    // Any non-null device asked about as an output maps to index 0, the only one listed.
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        // Any name other than the listed one yields no device.
        return outputName == "Stub Output" ? new StubDevice() : nullptr;
    }
};

class NoAudioDeviceNoticeTest : public testing::Test
{
protected:
    // The manager owns the registered type, but no device is opened here, so each test starts with
    // none open.
    NoAudioDeviceNoticeTest() { devices.addAudioDeviceType (std::make_unique<StubDeviceType>()); }

    // Passing true treats the type as chosen, so the manager opens its default output, which is
    // the stub device.
    void openStubDevice() { devices.setCurrentAudioDeviceType ("Stub", true); }

    // What the settings dialog does when the user picks no output device.
    void chooseNoDevice()
    {
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = {};
        devices.setAudioDeviceSetup (setup, true);
    }

    juce::AudioDeviceManager devices;
};
} // namespace

TEST_F (NoAudioDeviceNoticeTest, IsShownExactlyWhileNoDeviceIsOpen)
{
    NoAudioDeviceNotice notice (devices);
    int changes = 0;
    notice.onShownOrHidden = [&] { ++changes; };
    EXPECT_TRUE (notice.isVisible());

    openStubDevice();
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    // The notice may change only after the message loop runs, so the test pumps until it hides
    // rather than checking at once.
    EXPECT_TRUE (pumpUntil ([&] { return ! notice.isVisible(); }));
    // One callback, for the hide. The notice was already shown when it was constructed, before the
    // handler was set, so that show is not counted.
    EXPECT_EQ (changes, 1);

    // A notice made while a device is open is hidden from the start.
    EXPECT_FALSE (NoAudioDeviceNotice (devices).isVisible());

    chooseNoDevice();
    EXPECT_TRUE (pumpUntil ([&] { return notice.isVisible(); }));
    EXPECT_EQ (changes, 2);
}

TEST_F (NoAudioDeviceNoticeTest, ItsButtonOpensTheSettings)
{
    NoAudioDeviceNotice notice (devices);
    bool opened = false;
    notice.onOpenSettings = [&] { opened = true; };

    // Keeps the last Button among the notice's direct children, and the assertion requires that
    // one exists.
    juce::Button* button = nullptr;
    for (auto* child : notice.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child))
            button = b;
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Audio/MIDI Settings...");

    button->triggerClick();
    // The settings callback is waited for by pumping, in case it runs after the click returns.
    EXPECT_TRUE (pumpUntil ([&] { return opened; }));
}
