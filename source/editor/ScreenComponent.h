#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "CascadeMenu.h"
#include "SoundWatch.h"
#include "WaveformPreview.h"

#include <functional>
#include <memory>
#include <vector>

class KickProcessor;

// The lit display in the middle of the main panel: preset, values, kick and top sources,
// distortion mode, and a graph of the kick's waveform with its pitch sweep over it.
class ScreenComponent : public juce::Component,
                        private juce::Timer
{
public:
    explicit ScreenComponent (KickProcessor& processor);
    ~ScreenComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // The graph handle under a point: 0 the sweep's start, 1 its end, 2 + i pitch point i,
    // -1 none (always none while a kick sample plays).
    int hitTestGraph (int px, int py) const;

    // Renders the kick and top previews from the current parameters and samples.
    void rebuildPreview();

    // The graph's maps between time (ms) or frequency (Hz) and screen position.
    float timeToX (float ms) const noexcept;
    float xToTime (float x) const noexcept;
    float freqToY (float hz) const noexcept;
    float yToFreq (float y) const noexcept;

    static constexpr int previewColumns = 720;

    float getPreviewSpanMs() const noexcept { return previewSpanMs; }
    const std::vector<float>& getKickMin() const noexcept { return kickMin; }
    const std::vector<float>& getKickMax() const noexcept { return kickMax; }
    const std::vector<float>& getTopMin() const noexcept { return topMin; }
    const std::vector<float>& getTopMax() const noexcept { return topMax; }

    // Where the top layer's source is shown; files dropped here load as the top sample.
    juce::Rectangle<int> getTopBox() const noexcept { return topBox; }

    // The category the preset arrows step within; -1 for all presets.
    int getCategoryFilter() const noexcept { return categoryFilter; }
    void setCategoryFilter (int category);

    juce::Rectangle<int> getGraphArea() const noexcept { return graphArea; }
    juce::TextEditor* getCellEditor() const noexcept { return cellEditor.get(); }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor.get(); }
    CascadeMenu* getCascadeMenu() const noexcept { return cascadeMenu.get(); }

private:
    void timerCallback() override;

    void paintPresetBar (juce::Graphics& g);
    void paintReadouts (juce::Graphics& g, const KickParams& p);
    void paintSourceBoxes (juce::Graphics& g, const KickEngine::SampleData* kick);
    void paintSoloSwitches (juce::Graphics& g);
    void paintGraph (juce::Graphics& g, const KickParams& p, const KickEngine::SampleData* kick);
    void paintPitchCurve (juce::Graphics& g, const KickParams& p);
    void paintCategoryAndDistortion (juce::Graphics& g, const KickParams& p);
    void paintValueCells (juce::Graphics& g, const KickParams& p, bool sampleMode);
    void paintFooter (juce::Graphics& g);

    juce::PopupMenu::Options popupOptionsFor (juce::Rectangle<int> area) const;
    void openNoteMenu (const juce::String& paramId, float low, float high, juce::Rectangle<int> area);
    void openCellEditor (int parameterIndex, bool percent, juce::Rectangle<int> area);
    void closeCellEditor (bool commit);
    void openNameEditor();
    void closeNameEditor (bool commit);
    void openCascadeMenu();
    void openCategoryMenu();
    void openDistortionMenu();
    void openKickMenu();
    void openTopMenu();
    void chooseFile (const juce::String& title, std::function<void (const juce::File&)> onChosen);
    void toggleSwitch (const char* paramId);
    void dragPitchPoint (int index, juce::Point<float> position);
    void startDragOut();
    bool clickValueCell (juce::Point<int> p);

    KickProcessor& processor;

    juce::Rectangle<int> presetNameArea, saveArea, categoryFilterArea, prevArea, nextArea;
    juce::Rectangle<int> kickBox, topBox, soloKickArea, soloTopArea, graphArea, categoryBox, distortionBox;

    SoundWatch soundWatch { SoundWatch::Scope::wholeSound };

    std::vector<float> kickMin, kickMax, topMin, topMax;
    float previewSpanMs = 0.0f;

    int categoryFilter = -1;

    int dragHandle = -1;
    bool pressedInGraph = false;
    bool dragOutStarted = false;
    std::unique_ptr<CascadeMenu> cascadeMenu;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::TextEditor> cellEditor;
    int cellEditorParam = -1;
    bool cellEditorPercent = false;
    std::unique_ptr<juce::TextEditor> nameEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenComponent)
};
