#include "KickEditor.h"

#include "plugin/KickProcessor.h"

KickEditor::KickEditor (KickProcessor& p) : juce::AudioProcessorEditor (p), kickProcessor (p), panel (kickProcessor)
{
    // The panel laid its controls out when it was built; installing the look after adding it
    // tells every control of the change, so the faders take the look's layout.
    addAndMakeVisible (panel);
    setLookAndFeel (&look);
    panel.onSizeClicked = [this] { showScaleMenu(); };
    setScale (1.0f);
}

KickEditor::~KickEditor()
{
    // A match works for the window that asked for it: one that closes takes it along.
    kickProcessor.getKickMatch().cancel();
    setLookAndFeel (nullptr);
}

void KickEditor::setScale (float newScale)
{
    scale = newScale;
    setSize (juce::roundToInt (KickPanel::designWidth * scale), juce::roundToInt (KickPanel::designHeight * scale));
}

void KickEditor::resized()
{
    // The panel always lays itself out at the design size and is magnified as a whole.
    const float k = static_cast<float> (getWidth()) / static_cast<float> (KickPanel::designWidth);
    panel.setTransform (juce::AffineTransform::scale (k, k));
    panel.setBounds (0, 0, KickPanel::designWidth, KickPanel::designHeight);
    panel.setControlImagesCached (getWidth() == KickPanel::designWidth || getWidth() == 2 * KickPanel::designWidth);
}

void KickEditor::showScaleMenu()
{
    // Popup menus are windows of their own and would otherwise take JUCE's default look.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    for (const int percent : { 70, 100, 150, 200 })
        menu.addItem (percent, juce::String (percent) + " %", true, percent == juce::roundToInt (scale * 100.0f));

    // Opens at the size control, whatever the current scale.
    const juce::Rectangle<int> target (juce::roundToInt (20.0f * scale), juce::roundToInt (26.0f * scale), 6, 6);
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (target));

    menu.showMenuAsync (options,
                        [safe = juce::Component::SafePointer<KickEditor> (this)] (int result)
                        {
                            if (result > 0 && safe != nullptr)
                                safe->setScale (static_cast<float> (result) / 100.0f);
                        });
}

// Defined here rather than beside the rest of the processor, so that the plug-in layer
// never includes the editor that sits above it.
juce::AudioProcessorEditor* KickProcessor::createEditor()
{
    return new KickEditor (*this);
}
