#pragma once

#include <vector>

class KickProcessor;

// The waveforms the screen shows, as the screen last rendered them: the column minima and
// maxima of the kick and of the top layer, and the time the kick's columns cover.
struct ScreenPreview
{
    static constexpr int columns = 720;

    std::vector<float> kickMin, kickMax, topMin, topMax;
    float spanMs = 0.0f;
};

// Renders the kick and top previews from the processor's current parameters, samples and
// pitch envelope.
void renderScreenPreview (KickProcessor& processor, ScreenPreview& preview);
