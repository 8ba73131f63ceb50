#pragma once

#include "engine/Envelope.h"
#include "engine/KickEngine.h"
#include "engine/KickParams.h"
#include "engine/ParameterTable.h"

#include <array>
#include <vector>

// The kick's waveform for the editor, rendered offline with the engine's own functions (the
// screen's on its worker thread, the envelope page's on the message thread). A signal is reduced to columns, each
// holding the smallest and the largest value that fell into it (and 0, since the columns start there).

using SoundValues = std::array<float, numSoundParameters>;

// The parameter block a preview renders with: the sound values as the engine reads them,
// with both solo switches and polyphony off.
KickParams previewParamsFrom (const SoundValues& values) noexcept;

// Renders the synthesized kick, at 44.1 kHz, through drive, DC blocker, tone and both EQ
// bands into `columns` columns, and returns the span it covers in milliseconds.
float renderSynthPreview (const KickParams& block, std::vector<float>& minArray, std::vector<float>& maxArray,
                          int columns, const EnvelopePoint* pitchPoints, int pointCount);

// A loaded kick sample under its decay and the distortion, for as long as the kick lasts or
// the sample runs, whichever is shorter. Returns that span in milliseconds.
float renderKickSamplePreview (const KickEngine::SampleData& sample, const KickParams& block,
                               std::vector<float>& minArray, std::vector<float>& maxArray, int columns);

// The whole top sample, scaled by its level, spread over all columns; zeros without one.
void renderTopPreview (const KickEngine::SampleData* top, float level, std::vector<float>& minArray,
                       std::vector<float>& maxArray, int columns);
