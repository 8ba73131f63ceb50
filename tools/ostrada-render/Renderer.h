#pragma once

#include <juce_core/juce_core.h>

#include "CommandLine.h"

// Carries out a request on an instance of the instrument of its own: results go to standard
// output, progress to standard error (every message, when the kick itself goes to standard
// output). Fails before rendering anything when a preset, parameter value or sample cannot
// be used, and never leaves a partly written file behind.
juce::Result runRequest (const RenderRequest& request);
