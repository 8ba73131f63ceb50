#pragma once

#include "presets/PluginState.h"

class KickProcessor;

// The processor's state as the plain values a host stores, and the way back.
PluginState captureState (const KickProcessor& processor);

// Applies a loaded state. Parameters are set as values reaching the host, not as edits; one
// the state leaves out keeps its value. The preset (a user preset by its name) is made
// current without applying it; sample files are loaded again from disk, and a file that no longer exists is
// dropped (the kick falls back to the synthesized body, the top layer to the bank entry
// that topidx selects).
void applyState (KickProcessor& processor, const PluginState& state);
