#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ScreenControl.h"

#include <functional>

class SoundLayers;

// The six values of the kick's shape under the boxes: start and end frequency, sweep, body,
// decay and curve. A click on a frequency opens a popup of notes; one on the others asks for
// a field to type the value into. With a kick sample the sweep's three cells are dimmed and
// take no clicks, since they change nothing then.
class ValueCells : public ScreenControl
{
public:
    // layers: whether a kick sample plays, which rests the sweep's cells.
    ValueCells (juce::AudioProcessorValueTreeState& parameters, const SoundLayers& layers);

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    // Asks for a field over `area` (in this part's coordinates) that edits the parameter at
    // `parameterIndex`.
    std::function<void (int parameterIndex, juce::Rectangle<int> area)> onEditValue;

private:
    void openNoteMenu (int parameterIndex, juce::Rectangle<int> area);

    juce::AudioProcessorValueTreeState& parameters;
    const SoundLayers& layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueCells)
};
