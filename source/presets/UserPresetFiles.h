#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

#include "Preset.h"

// User presets are one XML file each in "Ostrada/User Presets" of the user's documents
// folder, shared by every instance of both deliverables.
juce::File getUserPresetFolder();

// The file name for a preset name: the name made legal for a file system, never leaving
// the folder and never a hidden file or a Windows device name, with " 2", " 3", ... before
// the extension for a number above 1. Different names can clean up alike (A/B and AB); the
// file's "name" attribute keeps the real one.
juce::String userPresetFileName (const juce::String& presetName, int number = 1);

// The file for a preset that has none yet: the first of its numbered file names that no
// other preset has taken (isTaken) and that is missing or holds a preset of this name. So
// names that clean up alike keep a file each, also against other instances' files.
juce::File findFileForNewUserPreset (const juce::String& presetName,
                                     const std::function<bool (const juce::File&)>& isTaken);

// The user preset files in the natural order of their names ("Kick 2" before "Kick 10");
// none when the folder is missing.
juce::Array<juce::File> findUserPresetFiles();

// The preset a file holds, in the user category, or nothing when the file does not parse
// or its root is not "OSTK" (in any case). Parameters the file does not name keep their
// value from startValues, or take their default when they were added later than the file; a
// value that holds no number reads as 0. An "ampEnv" root attribute, in the state's envelope
// text, is the preset's amplitude envelope, and a "pitchEnv" one its pitch envelope; without
// them the preset carries none.
std::optional<Preset> readUserPresetFile (const juce::File& file, const PresetValues& startValues);

// Writes the preset into file, creating the user preset folder if needed; its amplitude and
// pitch envelopes go into "ampEnv" and "pitchEnv" root attributes only when it carries them,
// so that files of presets without them stay as they always were. The framework
// writes a temporary file and then replaces the target, so a failed write leaves an
// existing file intact. Returns whether the file was written.
bool writeUserPresetFile (const Preset& preset, const juce::File& file);
