/*
 * Draws two source boxes side by side, the kick on the left and the top layer on the right, each
 * with a solo switch in its corner. Painting reads the kick sample, the top name and both solo
 * parameters afresh on every call. Clicks are sorted by fixed rectangles into parameter toggles or
 * popup menus. Menu choices act on SoundLayers or KickMatchJob. Choices that need a file go
 * through one shared FileChooser. Every async callback first checks a SafePointer, so late results
 * reaching a deleted component are ignored.
 */
#include "SourceBoxes.h"

#include "Fonts.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ScreenDrawing.h"
#include "files/TopBank.h"
#include "plugin/KickMatchJob.h"
#include "plugin/SoundLayers.h"

#include <algorithm>
#include <utility>

namespace
{
using Rect = juce::Rectangle<int>;

// Both boxes are 186 by 38 with an 8-pixel gap between them, so the top box starts at 186 + 8 =
// 194.
const Rect kickBox { 0, 0, 186, 38 };
const Rect topBox { 194, 0, 186, 38 };

// The switches sit in the boxes' top right corners, beside their titles.
const Rect soloKickArea { 168, 0, 16, 11 };
// Each switch ends 2 pixels inside its box's right edge: 168 + 16 = 184 against 186, and 362 + 16
// = 378 against 194 + 186 = 380.
const Rect soloTopArea { 362, 0, 16, 11 };

// A box with a small title; the value a little in from the edges.
void paintSourceBox (juce::Graphics& g, const char* title, const juce::String& value, Rect box)
{
    // The title band is 12 pixels tall, so the value starts at y + 12 with 2-pixel side insets. A
    // 186 by 38 box leaves 182 by 26 for the value, and the max with 0 keeps a tiny box from
    // giving a negative size.
    screendrawing::paintBoxFrame (g, title, box, monoFont (9.0f, juce::Font::bold), 12);
    g.setFont (monoFont (13.0f, juce::Font::bold));
    screendrawing::text (
        g, " " + value,
        Rect (box.getX() + 2, box.getY() + 12, std::max (box.getWidth() - 4, 0), std::max (box.getHeight() - 12, 0)),
        juce::Justification::centredLeft);
}
} // namespace

SourceBoxes::SourceBoxes (juce::AudioProcessorValueTreeState& tree, SoundLayers& soundLayers, KickMatchJob& matchJob)
    : parameters (tree),
      layers (soundLayers),
      match (matchJob)
{
}

// The same fixed rectangle the top box is painted and hit-tested in, so a caller can place
// something over that box.
juce::Rectangle<int> SourceBoxes::getTopBox() const noexcept
{
    return topBox;
}

void SourceBoxes::paint (juce::Graphics& g)
{
    const auto kick = layers.getKickSample();
    // With no kick sample loaded, the box names the synth.
    paintSourceBox (g, "KICK", kick != nullptr ? kick->name : juce::String ("Synth"), kickBox);
    paintSourceBox (g, "TOP", layers.getTopName(), topBox);

    const std::pair<Rect, const char*> switches[] { { soloKickArea, parameterId (ParamIndex::solokick) },
                                                    { soloTopArea, parameterId (ParamIndex::solotop) } };
    for (const auto& [area, id] : switches)
    {
        // A switch counts as on when its raw value is above 0.5 and is then filled with the accent
        // colour.
        g.setColour (parameters.getRawParameterValue (id)->load() > 0.5f ? palette::accent : palette::screenLight);
        g.fillRect (area);
        g.setColour (palette::ink);
        g.drawRect (area, 1);
        g.setFont (monoFont (9.0f, juce::Font::bold));
        screendrawing::text (g, "S", area, juce::Justification::centred);
    }
}

void SourceBoxes::clicked (juce::Point<int> p, const juce::ModifierKeys&)
{
    // The switches lie inside the boxes, so they are tested first.
    if (soloKickArea.contains (p))
        toggleSwitch (parameterId (ParamIndex::solokick));
    else if (soloTopArea.contains (p))
        toggleSwitch (parameterId (ParamIndex::solotop));
    else if (kickBox.contains (p))
        openKickMenu();
    else if (topBox.contains (p))
        openTopMenu();
}

// Flips the normalised value between 0 and 1 inside one begin/end gesture, so the host records a
// single change. A value of exactly 0.5 counts as off and becomes 1.
void SourceBoxes::toggleSwitch (const char* paramId)
{
    auto* parameter = parameters.getParameter (paramId);
    const float v = parameter->getValue();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (v > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}

void SourceBoxes::openKickMenu()
{
    const bool sampleMode = layers.hasKickSample();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Item IDs start at 1 because a menu dismissed without a choice reports 0, which matches no
    // branch of the callback.
    menu.addItem (1, "Load kick sample...", true, false);
    // The synth item is enabled only while a sample is loaded and ticked only while none is, so it
    // can't be chosen when it would change nothing.
    menu.addItem (2, "Use synth engine", sampleMode, ! sampleMode);
    menu.addItem (3, "Match a kick sample...", true, false);

    menu.showMenuAsync (popupOptionsFor (kickBox),
                        [safe = SafePointer<SourceBoxes> (this)] (int result)
                        {
                            // The component may have been deleted while the menu was open; the
                            // SafePointer is then null and the result is dropped.
                            if (safe == nullptr)
                                return;
                            // safe is passed on into the file callback and checked again there,
                            // since the chooser can finish after this component is gone.
                            if (result == 1)
                                safe->chooseFile ("Load kick sample",
                                                  [safe] (const juce::File& file)
                                                  {
                                                      if (safe != nullptr)
                                                          safe->layers.loadKickSample (file);
                                                  });
                            else if (result == 2)
                                safe->layers.clearKickSample();
                            else if (result == 3)
                                safe->chooseFile ("Match a kick sample",
                                                  [safe] (const juce::File& file)
                                                  {
                                                      // Choice 3 hands the chosen file to the match job
                                                      // instead of loading it into the layers.
                                                      if (safe != nullptr)
                                                          safe->match.start (file);
                                                  });
                        });
}

void SourceBoxes::openTopMenu()
{
    const bool custom = layers.isCustomTopActive();
    // topidx is truncated to an int. 0 means no bank top, and n picks bank entry n - 1, which is
    // why entry j is ticked when i equals j + 1.
    const auto i = static_cast<int> (rawParameterValue (parameters, ParamIndex::topidx));
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Off is ticked only when neither a bank top nor a custom file is in use.
    menu.addItem (1, "Off", true, i == 0 && ! custom);
    menu.addItem (2, "Load custom top...", true, custom);
    menu.addSeparator();
    const auto& bank = getTopBankNames();
    // Bank entries take IDs from 10 so they never collide with items 1 and 2; ID 12, for example,
    // selects bank index 2.
    for (int j = 0; j < bank.size(); ++j)
        menu.addItem (10 + j, bank[j], true, ! custom && i == j + 1);

    menu.showMenuAsync (popupOptionsFor (topBox),
                        [safe = SafePointer<SourceBoxes> (this)] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            if (result == 1)
                                safe->layers.clearTop();
                            else if (result == 2)
                                safe->chooseFile ("Load top kick sample",
                                                  [safe] (const juce::File& file)
                                                  {
                                                      if (safe != nullptr)
                                                          safe->layers.loadCustomTop (file);
                                                  });
                            else if (result >= 10)
                                safe->layers.selectBankTop (result - 10);
                        });
}

void SourceBoxes::chooseFile (const juce::String& title, std::function<void (const juce::File&)> onChosen)
{
    // A new request replaces, and so closes, the previous chooser.
    fileChooser =
        std::make_unique<juce::FileChooser> (title, juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3", true);
    // The result callback captures only onChosen, not this; the checks that the component is still
    // alive live inside the onChosen lambdas.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [onChosen] (const juce::FileChooser& chooser)
                              {
                                  // Only an existing file is used; a folder or a vanished path changes nothing.
                                  const auto file = chooser.getResult();
                                  // A cancelled chooser gives an empty result, which fails this
                                  // test as well.
                                  if (file.existsAsFile())
                                      onChosen (file);
                              });
}
