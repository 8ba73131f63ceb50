/*
 * Builds the editor's main panel and routes its input. The constructor binds each slider to its
 * parameter in panelControls order, makes the two tabs switch between the screen and the envelope
 * page, attaches the three toggles and schedules per-frame and 33 ms ticks. tick() rests the sweep
 * knobs while a kick sample plays, takes focus when a match starts and asks for a meter repaint
 * only when the lit segments change. paint() keeps the static background as a device-pixel image
 * at scales 1 and 2 and draws the meter live on top. Dropped files are routed by their position on
 * the screen and by Alt.
 */
#include "KickPanel.h"

#include "Fonts.h"
#include "LevelMeter.h"
#include "LiveModifierKeys.h"
#include "Palette.h"
#include "ParameterAccess.h"
#include "ValueEntry.h"
#include "plugin/KickMatchJob.h"
#include "plugin/KickProcessor.h"
#include "engine/EqualsExactly.h"

#include <BinaryData.h>

namespace
{
using Rect = juce::Rectangle<int>;

// The screen and the envelope page share these bounds, so the page covers the screen while it is
// shown.
const Rect screenBounds { 180, 54, 400, 436 };
const Rect drumBounds { 544, 488, 74, 80 };
const Rect eqBounds { 285, 498, 250, 90 };

const juce::Colour panelGround { 0xff0f0f0e };
const juce::Colour knobBody { 0xffe9e9e5 };
const juce::Colour knobPointer { 0xff000000 };

// Decoded once, on the first call; paintBackground checks isValid, so an image that fails to load
// is simply not drawn.
const juce::Image& logo()
{
    static const juce::Image image = juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize);
    return image;
}

void drawArrow (juce::Graphics& g, float x1, float y1, float x2, float y2)
{
    juce::Path arrow;
    arrow.addArrow ({ x1, y1, x2, y2 }, 1.6f, 7.0f, 6.0f);
    g.fillPath (arrow);
}
} // namespace

// parameters must be bound before envelopePane and eqGraph, which take it. Both meter counts start
// at the current level, so the first tick repaints only if the level has moved.
KickPanel::KickPanel (KickProcessor& p)
    : parameters (p.getParameterTree()),
      layers (p.getLayers()),
      live (p.getLiveKick()),
      match (p.getKickMatch()),
      screen (p),
      envelopePane (parameters, layers),
      drumIcon (live),
      eqGraph (parameters),
      meterSegmentsAsked (levelMeterLitSegments (live.getOutputPeak())),
      meterSegmentsDrawn (meterSegmentsAsked)
{
    setWantsKeyboardFocus (true);

    // sliders[i] belongs to panelControls[i], and every loop over the two relies on that shared
    // order.
    for (size_t i = 0; i < numPanelControls; ++i)
        addControl (sliders[i], panelControls[i]);

    screen.setComponentID ("screen");
    envelopePane.setComponentID ("envelopePane");
    drumIcon.setComponentID ("drumIcon");
    eqGraph.setComponentID ("eqGraph");
    addAndMakeVisible (screen);
    // Added hidden, because the main tab is the one selected at start.
    addChildComponent (envelopePane);
    addAndMakeVisible (drumIcon);
    addAndMakeVisible (eqGraph);

    for (auto* tab : { &mainButton, &envButton })
    {
        tab->setComponentID (tab->getName());
        tab->setClickingTogglesState (true);
        // Radio group 100 makes main and env exclusive: pressing one releases the other.
        tab->setRadioGroupId (100);
        addAndMakeVisible (*tab);
    }
    mainButton.setToggleState (true, juce::dontSendNotification);
    mainButton.onClick = [this]
    {
        // Going back to the screen also reclaims the keys, so keys play kicks again.
        envelopePane.setVisible (false);
        takeFocus();
    };
    envButton.onClick = [this]
    {
        // Refreshed before it appears, so it never shows stale values for a frame.
        envelopePane.refresh();
        envelopePane.setVisible (true);
    };

    for (auto* toggle : { &polyButton, &midiStopButton, &keyTrackButton })
    {
        toggle->setComponentID (toggle->getName());
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
    }
    // Each attachment keeps its button and parameter in step both ways for as long as it lives.
    polyAttachment = std::make_unique<juce::ButtonParameterAttachment> (
        *parameters.getParameter (parameterId (ParamIndex::poly)), polyButton);
    midiStopAttachment = std::make_unique<juce::ButtonParameterAttachment> (
        *parameters.getParameter (parameterId (ParamIndex::midistop)), midiStopButton);
    keyTrackAttachment = std::make_unique<juce::ButtonParameterAttachment> (
        *parameters.getParameter (parameterId (ParamIndex::keytrack)), keyTrackButton);

    // The meter and the drum move on every frame; the screen, the EQ graph and the envelope
    // page look for changes every 33 ms.
    ticker.add (0, [this] { tick(); });
    // A delay of 0 runs on every frame.
    ticker.add (0, [this] { drumIcon.tick(); });
    ticker.add (33, [this] { screen.tick(); });
    ticker.add (33, [this] { eqGraph.tick(); });
    ticker.add (33, [this] { envelopePane.tick(); });
    ticker.start();

    // Keys play kicks as soon as the window is up.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<KickPanel> (this)]
        {
            // The pointer is null if the panel was deleted before this message ran.
            if (safe != nullptr)
                safe->takeFocus();
        });

    // Setting the size triggers resized(), which places every child.
    setSize (designWidth, designHeight);
}

KickPanel::~KickPanel() = default;

void KickPanel::addControl (juce::Slider& slider, const PanelControl& control)
{
    const char* paramId = parameterId (control.parameter);
    // A knob style gets rotary drag and the knob colours; any other style is a vertical fader.
    if (control.style == PanelControl::Style::knob)
    {
        slider.setColour (juce::Slider::rotarySliderFillColourId, knobBody);
        slider.setColour (juce::Slider::thumbColourId, knobPointer);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    }
    else
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
    }
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Without this a clicked slider would keep the keyboard focus and keys would stop playing
    // kicks.
    slider.setWantsKeyboardFocus (false);
    slider.setComponentID (paramId);
    addAndMakeVisible (slider);

    // The attachment sets the slider's range and value from the parameter and writes its moves
    // back.
    sliderAttachments.push_back (
        std::make_unique<juce::SliderParameterAttachment> (*parameters.getParameter (paramId), slider));

    // A double-click types a value instead of snapping back to the default.
    slider.setDoubleClickReturnValue (false, 0.0);

    // The panel hears presses and double-clicks on the slider itself, not on its children.
    slider.addMouseListener (this, false);
}

void KickPanel::setControlImagesCached (bool cached)
{
    for (auto& slider : sliders)
        slider.setBufferedToImage (cached);
}

void KickPanel::takeFocus()
{
    // Focus is only grabbed while the panel is on screen; otherwise the call does nothing.
    if (isShowing())
        grabKeyboardFocus();
}

void KickPanel::resized()
{
    for (size_t i = 0; i < numPanelControls; ++i)
        sliders[i].setBounds (panelControls[i].bounds);

    screen.setBounds (screenBounds);
    envelopePane.setBounds (screenBounds);
    drumIcon.setBounds (drumBounds);
    eqGraph.setBounds (eqBounds);
    mainButton.setBounds (26, 54, 40, 18);
    envButton.setBounds (68, 54, 40, 18);
    polyButton.setBounds (26, 560, 54, 20);
    midiStopButton.setBounds (86, 560, 54, 20);
    keyTrackButton.setBounds (630, 560, 60, 20);
}

void KickPanel::tick()
{
    // A kick sample has no pitch sweep: its knobs rest until the sample is cleared.
    const bool sampleMode = layers.hasKickSample();
    // Acts only when the mode flips, so the knobs are not re-enabled and the panel not repainted
    // on every frame.
    if (sampleMode != lastSampleMode)
    {
        lastSampleMode = sampleMode;
        for (size_t i = 0; i < numPanelControls; ++i)
            if (isSweepParameter (panelControls[i].parameter))
                sliders[i].setEnabled (! sampleMode);
        repaint();
    }

    // A match that starts takes the keys, wherever they were (the file chooser had them
    // last), so that Escape reaches it.
    const bool matching = match.isRunning();
    // Edge-triggered: focus is taken once when a match starts, not on every frame while it runs.
    if (matching && ! wasMatching)
        takeFocus();
    wasMatching = matching;

    const int segments = levelMeterLitSegments (live.getOutputPeak());
    // Example: the level stays at 3 segments but the last paint covered only part of the meter
    // (drawn = -1), so it still repaints.
    if (segments != meterSegmentsAsked || segments != meterSegmentsDrawn)
    {
        meterSegmentsAsked = segments;
        // Clipped to the panel so that no repaint area extends past its bounds.
        repaint (levelMeterArea.getIntersection (getLocalBounds()));
    }
}

bool KickPanel::keyPressed (const juce::KeyPress& key)
{
    // Escape is swallowed only when there was a match to cancel; otherwise it plays a kick like
    // any other key.
    if (key == juce::KeyPress::escapeKey && screen.cancelMatch())
        return true;

    // The hit's own rate limit keeps key repeat from flooding.
    live.hit();
    // Every key is consumed, so no key press reaches the parent components.
    return true;
}

void KickPanel::mouseDown (const juce::MouseEvent& e)
{
    // Only a press on the panel itself counts; presses forwarded from sliders carry the slider as
    // eventComponent.
    if (e.eventComponent == this && sizeArea.contains (e.getPosition()) && onSizeClicked != nullptr)
    {
        onSizeClicked();
        return;
    }

    // Keys keep playing kicks after a knob was turned.
    takeFocus();
}

void KickPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The panel listens to every slider, so eventComponent tells which slider was double-clicked.
    for (size_t i = 0; i < numPanelControls; ++i)
    {
        if (e.eventComponent != &sliders[i])
            continue;
        const auto b = sliders[i].getBounds();
        // A 66 x 20 field centred on the slider, 30 px above its bottom. Example: a slider at x
        // 100, width 40, gives a field at x 87.
        openValueEditor (parameterId (panelControls[i].parameter),
                         { b.getX() + b.getWidth() / 2 - 33, b.getBottom() - 30, 66, 20 });
        return;
    }
}

void KickPanel::openValueEditor (const juce::String& paramId, juce::Rectangle<int> area)
{
    // Any field already open is discarded uncommitted.
    valueField.close (false);

    const bool percent = isPercentParameter (paramId);
    auto editor =
        makeValueEditor (monoFont (13.0f, juce::Font::bold), palette::menuGround, palette::accent, palette::outline);
    editor->setJustification (juce::Justification::centred);
    const float value = parameters.getRawParameterValue (paramId)->load();
    editor->setText (formatParameterValue (paramId, value, percent), false);

    // The field is shrunk to the design size, then moved inside it. Example: x 740 with width 66
    // is limited to 760 - 66 = 694.
    const int w = std::min (area.getWidth(), designWidth);
    const int h = std::min (area.getHeight(), designHeight);
    const juce::Rectangle<int> inside (juce::jlimit (0, std::max (0, designWidth - w), area.getX()),
                                       juce::jlimit (0, std::max (0, designHeight - h), area.getY()), w, h);
    valueField.open (std::move (editor), inside,
                     [this, paramId, percent] (const juce::String& text)
                     { setParameterFromText (parameters, paramId, text, percent); });
}

void KickPanel::closeValueEditor (bool commit)
{
    valueField.close (commit);
}

bool KickPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The editor's own exported kick, on its way out, must not come back in.
    if (screen.getGraph().isDraggingOut())
        return false;

    // The test ignores case, and one matching name is enough to accept the whole drag.
    for (const auto& file : files)
        for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" })
            if (file.endsWithIgnoreCase (extension))
                return true;
    return false;
}

void KickPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Asked of the system now: the window may not have heard the keys during the drag.
    dropFiles (files, { x, y }, liveModifierKeys());
}

void KickPanel::dropFiles (const juce::StringArray& files, juce::Point<int> position,
                           const juce::ModifierKeys& modifiers)
{
    if (files.isEmpty())
        return;

    // Only the first file is used; any others are ignored.
    const juce::File file (files[0]);
    // The top box and the graph area are in the screen's coordinates, so the drop point is shifted
    // into them.
    const auto onScreen = position - screen.getPosition();
    if (screen.getTopBox().contains (onScreen))
        layers.loadCustomTop (file);
    else if (modifiers.isAltDown() && ScreenComponent::graphArea().contains (onScreen) && ! envelopePane.isVisible())
        match.start (file);
    else
        layers.loadKickSample (file);
}

void KickPanel::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At other scales the cached image would be resampled, so the background is painted directly
    // each time.
    if (! equalsExactly (scale, 1.0f) && ! equalsExactly (scale, 2.0f))
    {
        paintBackground (g);
    }
    else
    {
        // Rebuilt when missing or when the scale changes. The image is in device pixels, e.g. 760
        // x 636 at scale 2 becomes 1520 x 1272.
        if (background.isNull() || ! equalsExactly (scale, backgroundScale))
        {
            background = juce::Image (juce::Image::RGB, juce::roundToInt (static_cast<float> (getWidth()) * scale),
                                      juce::roundToInt (static_cast<float> (getHeight()) * scale), true);
            juce::Graphics device (background);
            device.addTransform (juce::AffineTransform::scale (scale));
            paintBackground (device);
            backgroundScale = scale;
        }
        // Scaled back down, so each image pixel lands on exactly one device pixel.
        g.drawImageTransformed (background, juce::AffineTransform::scale (1.0f / scale));
    }

    // The meter lies on the plate, clear of every caption.
    const int segments = levelMeterLitSegments (live.getOutputPeak());
    paintLevelMeter (g, segments);
    // A paint that covers the whole meter records its level. One that covers only part sets -1, so
    // the next tick repaints it whole. One that misses the meter leaves the record as it was.
    if (g.getClipBounds().contains (levelMeterArea))
        meterSegmentsDrawn = segments;
    else if (g.clipRegionIntersects (levelMeterArea))
        meterSegmentsDrawn = -1;
}

void KickPanel::paintBackground (juce::Graphics& g)
{
    g.fillAll (panelGround);

    g.setColour (palette::plate);
    g.fillRoundedRectangle (14.0f, 14.0f, 732.0f, 608.0f, 10.0f);
    g.setColour (palette::outline);
    // Offset by half a pixel and one pixel smaller, so the stroke is centred on pixel boundaries
    // along the plate's edge.
    g.drawRoundedRectangle (14.5f, 14.5f, 731.0f, 607.0f, 10.0f, 1.4f);

    // The size control: a small down-pointing triangle and its caption.
    const auto s = sizeArea.toFloat();
    juce::Path triangle;
    // Inset one pixel at the top and bottom, pointing down at the horizontal centre.
    triangle.addTriangle (s.getX(), s.getY() + 1.0f, s.getRight(), s.getY() + 1.0f, s.getX() + s.getWidth() / 2.0f,
                          s.getBottom() - 1.0f);
    g.setColour (palette::accent.withAlpha (0.85f));
    g.fillPath (triangle);
    g.setColour (palette::caption);
    g.setFont (uiFont (9.0f, juce::Font::plain));
    g.drawText ("size", Rect (sizeArea.getRight() + 3, sizeArea.getY() - 1, 34, 14).toFloat(),
                juce::Justification::centredLeft, true);

    g.setColour (palette::well);
    // The well frames the screen with an 8 px margin: 180 - 8 = 172, 54 - 8 = 46, 400 + 16 = 416,
    // 436 + 16 = 452.
    g.fillRoundedRectangle (172.0f, 46.0f, 416.0f, 452.0f, 8.0f);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (172.5f, 46.5f, 415.0f, 451.0f, 8.0f, 1.0f);

    g.setColour (palette::caption);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.drawText ("db", Rect (596, 175, 32, 12).toFloat(), juce::Justification::centred, true);
    // Each control's caption takes its text, area, height and alignment from its panelControls
    // entry.
    for (const auto& control : panelControls)
    {
        g.setFont (uiFont (control.captionHeight, juce::Font::plain));
        g.drawText (control.caption, control.captionArea.toFloat(), control.captionJustification, true);
    }

    if (logo().isValid())
        g.drawImage (logo(), Rect (150, 500, 128, 82).toFloat(), juce::RectanglePlacement::centred);

    g.setColour (palette::accent.withAlpha (0.9f));
    g.setFont (uiFont (13.0f, juce::Font::bold | juce::Font::italic));
    g.drawText ("hit it!", Rect (549, 576, 64, 13).toFloat(), juce::Justification::centred, true);
    drawArrow (g, 581.0f, 573.0f, 581.0f, 556.0f);
    g.setFont (uiFont (12.0f, juce::Font::bold | juce::Font::italic));
    g.drawText ("drag", Rect (104, 220, 68, 13).toFloat(), juce::Justification::centred, true);
    g.drawText ("waveform", Rect (104, 233, 68, 13).toFloat(), juce::Justification::centred, true);
    drawArrow (g, 150.0f, 254.0f, 125.0f, 262.0f);

    g.setColour (palette::caption);
    g.setFont (uiFont (12.0f, juce::Font::bold));
    // Centred under the EQ graph, across the graph's full width.
    g.drawText ("equalizer", eqBounds.withY (592).withHeight (16).toFloat(), juce::Justification::centred, true);
}
