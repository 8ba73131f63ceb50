#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/Envelope.h"

#include <vector>

class SoundLayers;

// The "env" page: the amplitude envelope editor, shown over the screen at the same place.
// A click adds a point and holds it, a drag moves it, a double-click or a right-click
// removes it; the first and the last point stay pinned to the ends.
class EnvelopePane : public juce::Component
{
public:
    // parameters: what the waveform under the envelope is rendered with. layers: where the
    // envelope lives.
    EnvelopePane (const juce::AudioProcessorValueTreeState& parameters, SoundLayers& layers);

    // Reloads the points from the layers and re-renders the waveform; called each time
    // the page is shown.
    void refresh();
    // Polled while the editor is open: when the page shows and the envelope was replaced from
    // elsewhere (a preset, a match, a restored state), reloads it, unless a button is held on
    // the page. Stale points would otherwise be written back by the next edit.
    void tick();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The first point whose handle lies within 10 pixels, or -1.
    int hitTestPoint (juce::Point<float> position) const;

    // At least two points, sorted, the first at 0 and the last at 1.
    void normalisePoints();
    // Normalises and hands the points to the layers.
    void commitPoints();

    // Maps between a point (position 0..1, gain) and the pane. Gains are drawn in dB, from
    // 0 dB at the top edge down to -18 dB at the bottom edge.
    float xOf (float position) const noexcept;
    float positionOf (float x) const noexcept;
    float yOf (float gain) const noexcept;
    float gainOf (float y) const noexcept;

    static constexpr int previewColumns = 1024;
    // Interior points keep this distance in position from their neighbours while dragged.
    static constexpr float minimumSpacing = 0.005f;

    const juce::Array<EnvelopePoint>& getPoints() const noexcept { return points; }
    int getDragPoint() const noexcept { return dragPoint; }
    float getPreviewSpanMs() const noexcept { return previewSpanMs; }
    const std::vector<float>& getPreviewMax() const noexcept { return previewMax; }

private:
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;
    void sortPoints();
    void paintGrid (juce::Graphics& g, float pw, float ph) const;
    void paintWaveform (juce::Graphics& g, float pw, float ph) const;
    void paintEnvelope (juce::Graphics& g) const;
    // Hands the working points to the layers and remembers them as what the layers hold.
    void sendPoints();

    const juce::AudioProcessorValueTreeState& parameters;
    SoundLayers& layers;
    juce::Array<EnvelopePoint> points;
    // What the layers held when the pane last loaded or sent its points, and their count of
    // sound changes then: a poll that finds the count unchanged looks no further.
    juce::Array<EnvelopePoint> pointsInLayers;
    juce::uint32 seenRevision = 0;
    int dragPoint = -1;
    std::vector<float> previewMin, previewMax;
    float previewSpanMs = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePane)
};
