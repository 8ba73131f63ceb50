#include "ScreenComponent.h"

#include "Fonts.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ValueEntry.h"
#include "plugin/KickProcessor.h"

namespace
{
std::unique_ptr<juce::TextEditor> makeNameEditor (const juce::String& name)
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setFont (monoFont (14.0f, juce::Font::bold));
    editor->setJustification (juce::Justification::centredLeft);
    editor->setColour (juce::TextEditor::backgroundColourId, palette::ink);
    editor->setColour (juce::TextEditor::textColourId, palette::screenLight);
    editor->setColour (juce::TextEditor::highlightColourId, palette::screenLight);
    editor->setColour (juce::TextEditor::highlightedTextColourId, palette::ink);
    editor->setColour (juce::CaretComponent::caretColourId, palette::screenLight);
    editor->setColour (juce::TextEditor::outlineColourId, palette::ink);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, palette::ink);
    editor->setInputRestrictions (40);
    editor->setSelectAllWhenFocused (true);
    editor->setText (name, false);
    return editor;
}
} // namespace

ScreenComponent::ScreenComponent (KickProcessor& p)
    : processor (p),
      presetBar (p),
      readouts (p, preview),
      sources (p),
      categoryBox (p),
      distortionBox (p),
      footer (p),
      valueCells (p),
      graph (p, preview)
{
    for (auto* columns : { &preview.kickMin, &preview.kickMax, &preview.topMin, &preview.topMax })
        columns->reserve (ScreenPreview::columns);

    // Back to front: the cells lie over the top of the counter's click area, and the graph's
    // handles reach over the boxes above and below it.
    for (auto* part : std::initializer_list<juce::Component*> { &presetBar, &readouts, &sources, &categoryBox,
                                                                &distortionBox, &footer, &valueCells, &graph })
        addAndMakeVisible (part);

    presetBar.onEditName = [this] { openNameEditor(); };
    presetBar.onOpenPresetMenu = [this] { openCascadeMenu(); };
    footer.onOpenPresetMenu = [this] { openCascadeMenu(); };
    categoryBox.onOpenCategoryMenu = [this] { presetBar.openCategoryMenu(); };
    readouts.onEditValue = [this] (int parameter, juce::Rectangle<int> area)
    { openCellEditor (parameter, getLocalArea (&readouts, area)); };
    valueCells.onEditValue = [this] (int parameter, juce::Rectangle<int> area)
    { openCellEditor (parameter, getLocalArea (&valueCells, area)); };

    setOpaque (true);
    resized();
    previewWorker.onShown = [this] { repaint(); };
    rebuildPreview();
}

void ScreenComponent::resized()
{
    // Fixed places, whatever the component's size.
    presetBar.setBounds (10, 10, 380, 22);
    readouts.setBounds (10, 38, 380, 38);
    sources.setBounds (10, 82, 380, 38);
    graph.setPlotArea (graphArea());
    categoryBox.setBounds (10, 258, 186, 44);
    distortionBox.setBounds (204, 258, 186, 44);
    valueCells.setBounds (10, 308, 380, 107);
    footer.setBounds (10, 410, 380, 20);
}

juce::Rectangle<int> ScreenComponent::graphArea() noexcept
{
    return { 10, 126, 380, 124 };
}

juce::Rectangle<int> ScreenComponent::getTopBox() const noexcept
{
    return sources.getTopBox() + sources.getPosition();
}

void ScreenComponent::tick()
{
    // The preview costs up to 5 s of offline rendering, so it is only rebuilt on a change, on
    // the worker's thread, and the screen is drawn again once it arrives. The values are
    // drawn at once, whether or not the preview keeps up; a screen that shows nothing new is
    // not drawn again.
    const bool soundChanged = soundWatch.changed (processor);
    const bool stateChanged = stateWatch.changed (processor);
    if (soundChanged)
        previewWorker.request (takePreviewSource (processor));
    if (soundChanged || stateChanged)
        repaint();
}

void ScreenComponent::rebuildPreview()
{
    previewWorker.dropPending();
    renderScreenPreview (processor, preview);
}

void ScreenComponent::paint (juce::Graphics& g)
{
    // The ground and the frame; the parts draw over them.
    g.fillAll (palette::screenLight);
    g.setColour (palette::ink);
    g.drawRect (getLocalBounds(), 1);
}

void ScreenComponent::mouseUp (const juce::MouseEvent& e)
{
    // A press between the parts may still end on one of them.
    clickPartUnder (*this, e);
}

// ---- What opens over the parts ------------------------------------------------------------

void ScreenComponent::openCellEditor (int parameterIndex, juce::Rectangle<int> area)
{
    const auto id = parameterId (parameterIndex);
    const bool percent = isPercentParameter (id);
    auto editor =
        makeValueEditor (monoFont (15.0f, juce::Font::bold), palette::screenLight, palette::ink, palette::ink);
    editor->setText (formatParameterValue (id, rawParameterValue (processor, parameterIndex), percent), false);

    cellField.open (std::move (editor), area,
                    [this, id, percent] (const juce::String& text)
                    { setParameterFromText (processor.getParameterTree(), id, text, percent); });
}

void ScreenComponent::openNameEditor()
{
    cellField.close (false);

    // An empty name is stored as such: the current preset's name shows again.
    nameField.open (makeNameEditor (processor.getPresetDisplayName()),
                    presetBar.getNameArea() + presetBar.getPosition(),
                    [this] (const juce::String& text) { processor.setPendingPresetName (text.trim()); });
}

void ScreenComponent::openCascadeMenu()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // Presets saved by other instances or by the renderer since are listed too.
    processor.refreshUserPresets();

    const auto nameArea = presetBar.getNameArea() + presetBar.getPosition();
    const auto below = parent->getLocalPoint (this, nameArea.getBottomLeft());

    cascadeMenu = std::make_unique<CascadeMenu> (processor, below,
                                                 [safe = SafePointer<ScreenComponent> (this)]
                                                 {
                                                     juce::MessageManager::callAsync (
                                                         [safe]
                                                         {
                                                             if (safe == nullptr)
                                                                 return;
                                                             safe->cascadeMenu.reset();
                                                             if (auto* p = safe->getParentComponent())
                                                                 p->grabKeyboardFocus();
                                                         });
                                                 });
    parent->addAndMakeVisible (*cascadeMenu);
    cascadeMenu->toFront (false);
    cascadeMenu->setBounds (parent->getLocalBounds());
    cascadeMenu->grabKeyboardFocus();
}
