#pragma once

#include "editor/PreviewWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// A preview render that the test lets finish one at a time: a render slower than the
// changes that ask for new ones, at the pace the test chooses rather than at a clock's.
// Once the gate goes out of scope every render passes, so a worker it was given still stops.
class GatedRender
{
public:
    GatedRender() = default;
    ~GatedRender() { openForGood(); }

    PreviewWorker::Render render() const
    {
        return [s = state] (const PreviewSource& source, ScreenPreview& preview)
        {
            // Bounded only so that a failing test ends.
            if (! s->open.load())
                s->gate.wait (30000);
            renderScreenPreview (source, preview);
        };
    }

    // Lets the render under way, or the next one, finish.
    void releaseOne() { state->gate.signal(); }
    void openForGood()
    {
        state->open = true;
        state->gate.signal();
    }

private:
    struct State
    {
        juce::WaitableEvent gate;
        std::atomic<bool> open { false };
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    JUCE_DECLARE_NON_COPYABLE (GatedRender)
};
