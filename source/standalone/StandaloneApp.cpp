#include "DisplayCheck.h"
#include "StandaloneWindow.h"

#include <iostream>

namespace
{
// JUCE's standalone plug-in application with its settings and quitting behaviour, except
// that it refuses to start without a display instead of crashing, and that its window
// tells the user when no audio device is open.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        settings.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (const auto reason = findWhyNoDisplay(); reason.isNotEmpty())
        {
            std::cerr << getApplicationName() << " needs a display to show its window, but " << reason
                      << "; ostrada-render renders kicks without one." << std::endl;
            setApplicationReturnValue (1);
            quit();
            return;
        }

        window = std::make_unique<StandaloneWindow> (getApplicationName(), settings.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        settings.saveIfNeeded();
    }

    // Quitting from the system stores the instrument's state first, as closing the window does.
    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // Give the dialogs a moment to close, then ask again.
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties settings;
    std::unique_ptr<StandaloneWindow> window;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApp)
