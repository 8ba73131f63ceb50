#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include "RedirectedDocumentsFolder.h"
#endif

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Points HOME and the XDG folders at a fresh temporary folder for its lifetime, so that the
// user preset folder (in the documents folder) is read and written there and never in the
// real user's documents (on Windows, through the registry). Create it before the processor
// under test.
class TemporaryHome
{
public:
    TemporaryHome() : home (juce::File::createTempFile ("ostrada-home"))
    {
        home.createDirectory();
        set ("HOME", home);
        set ("XDG_CONFIG_HOME", home.getChildFile (".config"));
        set ("XDG_DOCUMENTS_DIR", documents());
#if JUCE_WINDOWS
        redirectedDocuments = std::make_unique<RedirectedDocumentsFolder> (documents());
#endif
    }

    ~TemporaryHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            restore (it->first, it->second);
        home.deleteRecursively();
    }

    juce::File documents() const
    {
        return home.getChildFile ("Documents");
    }
    juce::File presetFolder() const
    {
        return documents().getChildFile ("Ostrada").getChildFile ("User Presets");
    }

    const juce::File home;

private:
    void set (const char* name, const juce::File& value)
    {
        const char* previous = std::getenv (name);
        saved.emplace_back (name, previous != nullptr ? std::optional<std::string> (previous) : std::nullopt);
        setVariable (name, value.getFullPathName().toRawUTF8());
    }

    static void restore (const std::string& name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            setVariable (name.c_str(), value->c_str());
        else
            unsetVariable (name.c_str());
    }

    static void setVariable (const char* name, const char* value)
    {
#if JUCE_WINDOWS
        _putenv_s (name, value);
#else
        setenv (name, value, 1);
#endif
    }

    static void unsetVariable (const char* name)
    {
#if JUCE_WINDOWS
        _putenv_s (name, "");
#else
        unsetenv (name);
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
#if JUCE_WINDOWS
    std::unique_ptr<RedirectedDocumentsFolder> redirectedDocuments;
#endif

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
