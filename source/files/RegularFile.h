#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

// Whether a path names a regular file (following links). Files from outside are opened only
// then: opening a FIFO blocks until a writer comes, and a device may never end.
inline bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}
