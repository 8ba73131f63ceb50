/*
 * Shows the distortion mode parameter's name. A click opens a popup listing every mode, and the
 * chosen mode is written back as a plain value.
 */
#include "DistortionBox.h"

#include "ParameterAccess.h"
#include "ScreenDrawing.h"
#include "plugin/ParameterLayout.h"

DistortionBox::DistortionBox (juce::AudioProcessorValueTreeState& tree) : parameters (tree) {}

void DistortionBox::paint (juce::Graphics& g)
{
    // A choice is read by truncation; a value outside the list shows no name.
    const auto& modes = getDistModeNames();
    const auto mode = static_cast<int> (rawParameterValue (parameters, ParamIndex::distmode));
    screendrawing::paintInfoBox (g, "Distortion", mode >= 0 && mode < modes.size() ? modes[mode] : juce::String(),
                                 getLocalBounds());
}

void DistortionBox::clicked (juce::Point<int>, const juce::ModifierKeys&)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto& modes = getDistModeNames();
    const auto current = static_cast<int> (rawParameterValue (parameters, ParamIndex::distmode));
    // Item IDs start at 1 because the popup reports 0 when dismissed; the current mode is ticked.
    for (int k = 0; k < modes.size(); ++k)
        menu.addItem (1 + k, modes[k], true, k == current);

    // The menu returns asynchronously and the box may be gone by then, so the safe pointer is
    // checked before use.
    menu.showMenuAsync (popupOptionsFor (getLocalBounds()),
                        [safe = SafePointer<DistortionBox> (this)] (int result)
                        {
                            // result - 1 undoes the ID offset: choosing the third item (ID 3) sets
                            // mode 2.
                            if (safe != nullptr && result > 0)
                                setParameterPlain (safe->parameters, parameterId (ParamIndex::distmode),
                                                   static_cast<float> (result - 1));
                        });
}
