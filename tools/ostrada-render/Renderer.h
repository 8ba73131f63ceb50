#pragma once

#include <juce_core/juce_core.h>

#include "CommandLine.h"

class KickProcessor;

// Carries out a request on an instance of the instrument of its own: results go to standard
// output, progress to standard error (every message, when the kick itself goes to standard
// output). Fails before rendering anything when a preset, parameter value or sample cannot
// be used, and never leaves a partly written file behind.
juce::Result runRequest (const RenderRequest& request);

// Renders the processor's current kick to the request's output (a file, replaced only once
// the whole file is written, or standard output) in its format, with its picture if asked
// for, and reports nothing.
juce::Result exportKickTo (KickProcessor& processor, const RenderRequest& request);
