#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Windows takes the user's documents folder from the shell folders in the registry, never
// from HOME: this points it at `folder` while it lives, then puts back what was there.
class RedirectedDocumentsFolder
{
public:
    explicit RedirectedDocumentsFolder (const juce::File& folder);
    ~RedirectedDocumentsFolder();

private:
    std::wstring saved;
    unsigned long savedType = 0;
    bool hadValue = false;

    JUCE_DECLARE_NON_COPYABLE (RedirectedDocumentsFolder)
};
