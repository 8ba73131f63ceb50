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

// A new WAV file of the kick as it sounds now, for a drag out of the window, or no file when
// it could not be written. The preset's own name, not a pending one, and the time keep each
// file apart.
juce::File writeKickForDragOut (KickProcessor& processor)
{
    const auto& presets = processor.getPresetSession().getPresetManager();
    const auto name = juce::File::createLegalFileName (presets.getPresetName (presets.getCurrentIndex())) + "_" +
                      juce::String (juce::Time::currentTimeMillis()) + ".wav";
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Ostrada");
    folder.createDirectory();

    const auto file = folder.getChildFile (name);
    return processor.exportKick (file) ? file : juce::File();
}
} // namespace

ScreenComponent::ScreenComponent (KickProcessor& p)
    : processor (p),
      soundWatch (p.getParameterTree(), p.getLayers()),
      stateWatch (p.getParameterTree(), p.getPresetSession(), p.getLayers()),
      presetBar (p.getPresetSession()),
      readouts (p.getParameterTree(), preview),
      sources (p.getParameterTree(), p.getLayers(), p.getKickMatch()),
      categoryBox (p.getPresetSession().getPresetManager()),
      distortionBox (p.getParameterTree()),
      footer (p.getPresetSession().getPresetManager()),
      valueCells (p.getParameterTree(), p.getLayers()),
      graph (p.getParameterTree(), p.getLayers(), preview),
      matchStatus (p.getKickMatch(), *this)
{
    for (auto* columns : { &preview.kickMin, &preview.kickMax, &preview.topMin, &preview.topMax })
        columns->reserve (ScreenPreview::columns);

    // Back to front: the cells lie over the top of the counter's click area, and the graph's
    // handles reach over the boxes above and below it.
    for (auto* part : std::initializer_list<juce::Component*> { &presetBar, &readouts, &sources, &categoryBox,
                                                                &distortionBox, &footer, &valueCells, &graph })
        addAndMakeVisible (part);
    // In front of all, over the footer; it shows itself while there is a match to show.
    addChildComponent (matchStatus);

    presetBar.onEditName = [this] { openNameEditor(); };
    presetBar.onOpenPresetMenu = [this] { openCascadeMenu(); };
    footer.onOpenPresetMenu = [this] { openCascadeMenu(); };
    categoryBox.onOpenCategoryMenu = [this] { presetBar.openCategoryMenu(); };
    readouts.onEditValue = [this] (int parameter, juce::Rectangle<int> area)
    { openCellEditor (parameter, getLocalArea (&readouts, area)); };
    valueCells.onEditValue = [this] (int parameter, juce::Rectangle<int> area)
    { openCellEditor (parameter, getLocalArea (&valueCells, area)); };
    graph.writeKickFile = [this] { return writeKickForDragOut (processor); };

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
    matchStatus.setBounds (10, 415, 380, 16);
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
    const bool soundChanged = soundWatch.changed();
    const bool stateChanged = stateWatch.changed();
    matchStatus.tick();
    if (soundChanged)
        previewWorker.request (takePreviewSource (processor.getParameterTree(), processor.getLayers()));
    if (soundChanged || stateChanged)
        repaint();
}

void ScreenComponent::rebuildPreview()
{
    previewWorker.dropPending();
    renderScreenPreview (processor.getParameterTree(), processor.getLayers(), preview);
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
    editor->setText (
        formatParameterValue (id, rawParameterValue (processor.getParameterTree(), parameterIndex), percent), false);

    cellField.open (std::move (editor), area,
                    [this, id, percent] (const juce::String& text)
                    { setParameterFromText (processor.getParameterTree(), id, text, percent); });
}

void ScreenComponent::openNameEditor()
{
    cellField.close (false);

    // An empty name is stored as such: the current preset's name shows again.
    auto& presets = processor.getPresetSession();
    nameField.open (makeNameEditor (presets.getPresetDisplayName()), presetBar.getNameArea() + presetBar.getPosition(),
                    [&presets] (const juce::String& text) { presets.setPendingPresetName (text.trim()); });
}

void ScreenComponent::openCascadeMenu()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // Presets saved by other instances or by the renderer since are listed too.
    processor.getPresetSession().refreshUserPresets();

    const auto nameArea = presetBar.getNameArea() + presetBar.getPosition();
    const auto below = parent->getLocalPoint (this, nameArea.getBottomLeft());

    cascadeMenu = std::make_unique<CascadeMenu> (processor.getPresetSession(), below,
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
