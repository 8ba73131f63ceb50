#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ScreenControl.h"
#include "ScreenPreview.h"

#include <functional>

// The four readouts under the preset bar: drive, click, the kick's length and the output
// level. A click on drive, click or output asks for a field to type its value into.
class ScreenReadouts : public ScreenControl
{
public:
    ScreenReadouts (const juce::AudioProcessorValueTreeState& parameters, const ScreenPreview& preview);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    // Asks for a field over `area` (in this part's coordinates) that edits the parameter at
    // `parameterIndex`.
    std::function<void (int parameterIndex, juce::Rectangle<int> area)> onEditValue;

private:
    const juce::AudioProcessorValueTreeState& parameters;
    const ScreenPreview& preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenReadouts)
};
