/*
 * Lists every knob and fader on the panel as one constant table, each row tying a parameter index
 * to a drawing style, a box in panel pixels and a caption with its own box, alignment and font
 * height. The panel builds its controls from these rows, and numPanelControls is counted from the
 * table, so adding a row updates the count.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ParameterTable.h"

#include <iterator>

// The panel's knobs and faders, one row each: the parameter it turns, how it is drawn,
// where it sits and its caption. The panel creates them in this order, which is also the
// order of the keyboard's and the accessibility tree's walk.
struct PanelControl
{
    // Chooses between a rotary knob and a vertical fader for the row.
    enum class Style
    {
        knob,
        fader
    };

    // Compared against and built from ParamIndex members, which are used as plain ints.
    int parameter; // a ParamIndex
    Style style;
    juce::Rectangle<int> bounds;
    const char* caption;
    // The caption's own box, which may overlap the control: drive's knob ends at y 116 while its
    // caption starts at 104.
    juce::Rectangle<int> captionArea;
    // Knob captions are centred under the knob; the left fader's caption is right-aligned toward
    // it and the right fader's left-aligned toward it.
    juce::Justification captionJustification;
    // Fader captions are drawn at 13, knob captions at 12.
    float captionHeight;
};

inline const PanelControl panelControls[] {
    { ParamIndex::drive,
      PanelControl::Style::knob,
      { 616, 32, 84, 84 },
      "drive",
      { 618, 104, 80, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::volume,
      PanelControl::Style::knob,
      { 623, 112, 70, 70 },
      "volume",
      { 618, 172, 80, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::subamt,
      PanelControl::Style::knob,
      { 36, 78, 66, 66 },
      "synth/kick",
      { 19, 134, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::toplevel,
      PanelControl::Style::knob,
      { 90, 78, 66, 66 },
      "top",
      { 73, 134, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::subosc,
      PanelControl::Style::knob,
      { 90, 136, 66, 66 },
      "sub osc+",
      { 73, 192, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::velsens,
      PanelControl::Style::knob,
      { 36, 136, 66, 66 },
      "velocity",
      { 19, 192, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::fstart,
      PanelControl::Style::knob,
      { 55, 338, 84, 84 },
      "start",
      { 47, 412, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::fend,
      PanelControl::Style::knob,
      { 62, 414, 70, 70 },
      "end",
      { 47, 474, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::tsweep,
      PanelControl::Style::knob,
      { 62, 480, 70, 70 },
      "sweep",
      { 47, 540, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::tend,
      PanelControl::Style::knob,
      { 616, 338, 84, 84 },
      "body",
      { 608, 412, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::tdecay,
      PanelControl::Style::knob,
      { 623, 414, 70, 70 },
      "decay",
      { 608, 474, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::vsweep,
      PanelControl::Style::knob,
      { 623, 480, 70, 70 },
      "curve",
      { 608, 540, 100, 14 },
      juce::Justification::centred,
      12.0f },
    { ParamIndex::click,
      PanelControl::Style::fader,
      { 53, 216, 64, 116 },
      "click",
      { 12, 258, 64, 16 },
      juce::Justification::centredRight,
      13.0f },
    { ParamIndex::tone,
      PanelControl::Style::fader,
      { 628, 196, 64, 124 },
      "tone",
      { 694, 250, 60, 16 },
      juce::Justification::centredLeft,
      13.0f },
};

// Deduced from the table: its 14 rows give 14.
inline constexpr std::size_t numPanelControls = std::size (panelControls);
