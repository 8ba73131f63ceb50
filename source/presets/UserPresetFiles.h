#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "Preset.h"

// User presets are one XML file each in "Ostrada/User Presets" of the user's documents
// folder, shared by every instance of both deliverables.
juce::File getUserPresetFolder();

// The file name for a preset name: the name made legal for a file system, never leaving
// the folder and never a hidden file or a Windows device name. Different names can share
// a file (A/B and AB); the file's "name" attribute keeps the real one.
juce::String userPresetFileName (const juce::String& presetName);

// The user preset files in listing order (no sorting); none when the folder is missing.
juce::Array<juce::File> findUserPresetFiles();

// The preset a file holds, in the user category, or nothing when the file does not parse
// or its root is not "OSTK" (in any case). Parameters the file does not name keep their
// value from startValues; a value that holds no number reads as 0.
std::optional<Preset> readUserPresetFile (const juce::File& file, const PresetValues& startValues);

// Writes the preset's file, creating the folder if needed. The framework writes a
// temporary file and then replaces the target, so a failed write leaves an existing file
// intact. Returns whether the file was written.
bool writeUserPresetFile (const Preset& preset);
