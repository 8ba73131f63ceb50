#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LiveKick;

// The drum in the lower right of the panel: a press plays a kick, and every kick the
// processor plays, from MIDI or from the editor, makes it flash and bulge for a moment.
class DrumIcon : public juce::Component
{
public:
    explicit DrumIcon (LiveKick& kick);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    float getFlash() const noexcept { return flash; }

    // One frame of the flash; the panel's ticker calls it on every frame.
    void tick();

private:
    LiveKick& kick;
    juce::int32 lastTriggerCount = 0;
    float flash = 0.0f;
    double lastTickMs = -1.0; // before the first tick
    bool wasActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumIcon)
};
