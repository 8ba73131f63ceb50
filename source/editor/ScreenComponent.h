#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "CascadeMenu.h"
#include "CategoryBox.h"
#include "DistortionBox.h"
#include "InlineField.h"
#include "KickGraph.h"
#include "MatchStatus.h"
#include "PresetBar.h"
#include "PreviewWorker.h"
#include "ScreenFooter.h"
#include "ScreenPreview.h"
#include "ScreenReadouts.h"
#include "ScreenStateWatch.h"
#include "SoundWatch.h"
#include "SourceBoxes.h"
#include "ValueCells.h"

#include <memory>
#include <vector>

class KickProcessor;

// The lit display in the middle of the main panel: preset, values, kick and top sources,
// distortion mode, and a graph of the kick's waveform with its pitch sweep over it. The
// screen lays out its parts, has the waveforms they show rendered on its worker thread
// whenever the sound changes, repaints them when anything they show changed, and holds what
// opens over them: the fields that take a value or the preset's name, and the preset menu.
class ScreenComponent : public juce::Component
{
public:
    // The screen shows nearly all of the processor: it hands each of its parts the piece that
    // part works on, and writes the kick's file for the graph's drag out.
    explicit ScreenComponent (KickProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Repaints when anything shown changed and asks for a new preview when the sound changed
    // (the screen repaints again when it arrives); the panel's ticker calls it every 33 ms.
    void tick();

    // Renders the kick and top previews from the current parameters and samples, here and
    // now; a preview still being rendered elsewhere is dropped.
    void rebuildPreview();
    // A preview asked for on a tick is still being rendered.
    bool isPreviewPending() const noexcept { return previewWorker.isPending(); }

    float getPreviewSpanMs() const noexcept { return preview.spanMs; }
    const std::vector<float>& getKickMax() const noexcept { return preview.kickMax; }
    const std::vector<float>& getTopMax() const noexcept { return preview.topMax; }

    // Where the kick's graph lies on the screen.
    static juce::Rectangle<int> graphArea() noexcept;

    // Where the top layer's source is shown; files dropped here load as the top sample.
    juce::Rectangle<int> getTopBox() const noexcept;

    // Cancels a running kick match (Escape does); false when none runs.
    bool cancelMatch() { return matchStatus.cancelMatch(); }

    PresetBar& getPresetBar() noexcept { return presetBar; }
    SourceBoxes& getSourceBoxes() noexcept { return sources; }
    MatchStatus& getMatchStatus() noexcept { return matchStatus; }
    KickGraph& getGraph() noexcept { return graph; }
    PreviewWorker& getPreviewWorker() noexcept { return previewWorker; }

    juce::TextEditor* getCellEditor() const noexcept { return cellField.get(); }
    juce::TextEditor* getNameEditor() const noexcept { return nameField.get(); }
    CascadeMenu* getCascadeMenu() const noexcept { return cascadeMenu.get(); }

private:
    void openCellEditor (int parameterIndex, juce::Rectangle<int> area);
    void openNameEditor();
    void openCascadeMenu();

    KickProcessor& processor;
    ScreenPreview preview;
    SoundWatch soundWatch;
    ScreenStateWatch stateWatch;
    PreviewWorker previewWorker { preview };

    PresetBar presetBar;
    ScreenReadouts readouts;
    SourceBoxes sources;
    CategoryBox categoryBox;
    DistortionBox distortionBox;
    ScreenFooter footer;
    ValueCells valueCells;
    KickGraph graph;
    MatchStatus matchStatus;

    InlineField cellField { *this }, nameField { *this };
    std::unique_ptr<CascadeMenu> cascadeMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenComponent)
};
