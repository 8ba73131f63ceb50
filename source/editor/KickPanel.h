#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "DrumIcon.h"
#include "EnvelopePane.h"
#include "EqGraph.h"
#include "FrameTicker.h"
#include "InlineField.h"
#include "PanelControls.h"
#include "ScreenComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class KickMatchJob;
class KickProcessor;
class LiveKick;
class SoundLayers;

// The editor's content, laid out at its design size of 760 x 636: knobs and faders, the
// screen or the envelope page, the drum, the EQ graph, the level meter and the captions.
// It takes dropped audio files, types exact values into a knob on double-click and plays
// a kick on any key, except Escape while a kick is matched, which cancels the match.
class KickPanel : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    // The panel builds the screen from the whole processor; its own controls use only the
    // parameters, the layers (dropped files) and the live kick (keys, the meter).
    explicit KickPanel (KickProcessor& processor);
    ~KickPanel() override;

    static constexpr int designWidth = 760;
    static constexpr int designHeight = 636;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // A drop with the keys held at the time: a file on the top box loads as the top sample;
    // with Alt, one on the graph is matched with the synth; any other loads as the kick.
    void dropFiles (const juce::StringArray& files, juce::Point<int> position, const juce::ModifierKeys& modifiers);

    // The inline field that types an exact value into one parameter; opening a second one
    // closes the first without committing it.
    void openValueEditor (const juce::String& paramId, juce::Rectangle<int> area);
    void closeValueEditor (bool commit);

    // Knobs and faders keep their drawing in images (their glow is costly and changes only
    // with their value). Only worth it where those images land on whole device pixels: at
    // other scales they would be resampled, so the editor turns this off there.
    void setControlImagesCached (bool cached);

    // Called when the size control is pressed.
    std::function<void()> onSizeClicked;

private:
    // The panel's own frame: the knobs a kick sample rests and the meter.
    void tick();
    // Everything the panel draws itself except the meter: the plate, the captions, the logo
    // and the hints.
    void paintBackground (juce::Graphics& g);
    void addControl (juce::Slider& slider, const PanelControl& control);
    void takeFocus();

    juce::AudioProcessorValueTreeState& parameters;
    SoundLayers& layers;
    LiveKick& live;
    KickMatchJob& match;
    ScreenComponent screen;
    EnvelopePane envelopePane;
    DrumIcon drumIcon;
    EqGraph eqGraph;
    juce::TextButton mainButton { "main" }, envButton { "env" }, polyButton { "poly" }, midiStopButton { "m.stop" },
        keyTrackButton { "key trk" };
    std::unique_ptr<juce::ButtonParameterAttachment> polyAttachment, midiStopAttachment, keyTrackAttachment;
    std::array<juce::Slider, numPanelControls> sliders; // one for each of panelControls, in its order
    bool lastSampleMode = false;
    bool wasMatching = false;
    // The meter repaints only when the segments the output lights differ from those the
    // timer last asked for or the last paint drew (-1: a paint drew only part of it), so a
    // silent meter costs nothing.
    int meterSegmentsAsked = 0;
    int meterSegmentsDrawn = 0;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    InlineField valueField { *this, [this] { takeFocus(); } };
    juce::Rectangle<int> sizeArea { 18, 20, 14, 12 };
    // The background changes only with the scale it is drawn at, so it is kept as an image of
    // device pixels where that image lands on whole pixels (100 % and 200 %).
    juce::Image background;
    float backgroundScale = 0.0f;
    // Last, so that it stops before the parts it ticks go.
    FrameTicker ticker { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickPanel)
};
