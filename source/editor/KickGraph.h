#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ScreenPreview.h"

#include <functional>

class SoundLayers;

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
    // layers: the kick sample (which has no sweep) and the pitch envelope.
    KickGraph (juce::AudioProcessorValueTreeState& parameters, SoundLayers& layers, const ScreenPreview& preview);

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

    // Writes the kick as it sounds now to a new WAV file for a drag out of the window and
    // returns it, or returns no file when none could be written. Without it nothing is
    // dragged out.
    std::function<juce::File()> writeKickFile;

    // From the start of a drag out until the windowing system reports its end. Meanwhile
    // the window must not take the file back in as a drop.
    bool isDraggingOut() const noexcept { return draggingOut; }

private:
    void paintPitchCurve (juce::Graphics& g);
    void dragPitchPoint (int index, juce::Point<float> position);
    void startDragOut();

    juce::AudioProcessorValueTreeState& parameters;
    SoundLayers& layers;
    const ScreenPreview& preview;

    juce::Rectangle<int> plot;
    int dragHandle = -1;
    bool pressedInGraph = false;
    bool dragOutStarted = false;
    bool draggingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickGraph)
};
