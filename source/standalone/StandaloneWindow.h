#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "NoAudioDeviceNotice.h"

// The program's main window: JUCE's standalone window, which holds the processor, its
// editor, the options menu and the device setup, with a notice under the title bar while
// no audio device is open. The notice adds to the window's height; the editor keeps its size.
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    // `settings` holds the device setup, the window position and the instrument's state.
    StandaloneWindow (const juce::String& title, juce::PropertySet* settings);

    // JUCE 8 made the window's border query const.
#if JUCE_MAJOR_VERSION >= 8
    juce::BorderSize<int> getContentComponentBorder() const override
    {
        return withNotice (StandaloneFilterWindow::getContentComponentBorder());
    }
#else
    juce::BorderSize<int> getContentComponentBorder() override
    {
        return withNotice (StandaloneFilterWindow::getContentComponentBorder());
    }
#endif
    void resized() override;

private:
    // The window's own border, and the notice's height on top while the notice shows.
    juce::BorderSize<int> withNotice (juce::BorderSize<int> border) const;
    void noticeShownOrHidden();

    NoAudioDeviceNotice notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};
