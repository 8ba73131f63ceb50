#pragma once

#include <juce_core/juce_core.h>

#include "CommandLine.h"

class KickProcessor;

// Matches the request's reference kick and saves the settings as a user preset, which every
// instance then lists under "User"; prints one line with the preset's name and how far it
// sounds from the reference, and with an output file renders the preset's kick there. Fails
// before saving anything when the reference holds no kick or the name cannot be a new user
// preset's, and takes the preset back when the kick cannot be written.
juce::Result runMatch (KickProcessor& processor, const RenderRequest& request);
