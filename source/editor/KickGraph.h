#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScreenPreview.h"

class KickProcessor;

// The graph of the kick's waveform (and the top layer's, fainter) with the pitch sweep drawn
// over it. The sweep's start and end and the pitch points are handles to drag; a double-click
// adds or removes a pitch point; a press on empty graph space that moves away drags the kick
// out of the window as a WAV file. A kick sample has no sweep: the graph then shows its root.
//
// The graph shares its screen's coordinates: the component starts at the screen's corner and
// ends just past the plot, and only the plot and the handles take the mouse. So its maps give
// positions on the screen, and it draws exactly as if the screen drew it.
class KickGraph : public juce::Component
{
public:
    KickGraph (KickProcessor& processor, const ScreenPreview& preview);

    // Places the plot at this area of the screen.
    void setPlotArea (juce::Rectangle<int> areaInScreen);

    // The handle under a point of the screen: 0 the sweep's start, 1 its end, 2 + i pitch
    // point i, -1 none (always none while a kick sample plays).
    int handleAt (int px, int py) const;

    // The maps between time (ms) or frequency (Hz) and a position on the screen.
    float timeToX (float ms) const noexcept;
    float xToTime (float x) const noexcept;
    float freqToY (float hz) const noexcept;
    float yToFreq (float y) const noexcept;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    void paintPitchCurve (juce::Graphics& g);
    void dragPitchPoint (int index, juce::Point<float> position);
    void startDragOut();

    KickProcessor& processor;
    const ScreenPreview& preview;

    juce::Rectangle<int> plot;
    int dragHandle = -1;
    bool pressedInGraph = false;
    bool dragOutStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickGraph)
};
