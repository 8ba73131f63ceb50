#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ChoiceNames.h"

// The instrument's host parameters, in the order a host lists them. A row holds every fact
// about its parameter; the host layout, the engine's defaults, the factory presets' starting
// values, the stored formats, the editor's value display and entry and the renderer read it
// from here.
enum class ParameterKind
{
    continuous,
    choice,
    integer,
    toggle
};

// How the editor shows and takes a plain value: rounded to `decimals` places, or for a
// 0-to-1 amount as a whole percentage; a pitch also as the nearest note.
struct ValueDisplay
{
    int decimals = 0;
    bool percent = false;
    bool noteName = false;
};

inline constexpr ValueDisplay displayWhole {};
inline constexpr ValueDisplay displayPercent { 0, true, false };
inline constexpr ValueDisplay displayNote { 0, false, true };

constexpr ValueDisplay displayDecimals (int places, bool noteName = false) noexcept
{
    return { places, false, noteName };
}

struct ParameterInfo
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float start;
    float end;
    float defaultValue;
    float centre;     // value at the middle of the normalised range; 0 means linear
    const char* unit; // of the plain value: "Hz", "ms", "dB", or "" for amounts, choices and switches
    ValueDisplay display {};
    const char* const* choiceNames = nullptr; // a choice's names, in index order
    int numChoices = 0;
    // Added after the first stored states and preset files: one that leaves it out was
    // written before it existed, and plays it at its default.
    bool addedLater = false;

    const char* choiceName (int index) const noexcept
    {
        return index >= 0 && index < numChoices ? choiceNames[index] : "";
    }
};

// The rows' shapes: a choice's range is its list of names, a switch is off by default.
constexpr ParameterInfo continuousRow (const char* id, const char* name, float start, float end, float defaultValue,
                                       float centre, const char* unit, ValueDisplay display) noexcept
{
    return { id, name, ParameterKind::continuous, start, end, defaultValue, centre, unit, display, nullptr, 0 };
}

template <typename Choice, std::size_t count>
constexpr ParameterInfo choiceRow (const char* id, const char* name, const char* const (&names)[count],
                                   Choice defaultValue) noexcept
{
    return { id,   name, ParameterKind::choice, 0.0f,  static_cast<float> (count - 1), choiceValue (defaultValue),
             0.0f, "",   displayWhole,          names, static_cast<int> (count) };
}

constexpr ParameterInfo integerRow (const char* id, const char* name, int start, int end, int defaultValue) noexcept
{
    return { id,
             name,
             ParameterKind::integer,
             static_cast<float> (start),
             static_cast<float> (end),
             static_cast<float> (defaultValue),
             0.0f,
             "",
             displayWhole,
             nullptr,
             0 };
}

constexpr ParameterInfo toggleRow (const char* id, const char* name) noexcept
{
    return { id, name, ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "", displayWhole, nullptr, 0 };
}

constexpr ParameterInfo addedLater (ParameterInfo row) noexcept
{
    row.addedLater = true;
    return row;
}

inline constexpr std::array parameterTable {
    continuousRow ("fstart", "Start Freq", 20.0f, 12000.0f, 3000.0f, 1500.0f, "Hz", displayNote),
    continuousRow ("fend", "End Freq", 20.0f, 200.0f, 45.0f, 60.0f, "Hz", displayDecimals (1, true)),
    continuousRow ("tsweep", "Sweep Time", 3.0f, 2000.0f, 80.0f, 80.0f, "ms", displayWhole),
    continuousRow ("vsweep", "Sweep Curve", 0.05f, 1.0f, 0.21f, 0.0f, "", displayDecimals (2)),
    continuousRow ("tend", "Body", 1.0f, 1000.0f, 25.0f, 60.0f, "ms", displayWhole),
    continuousRow ("tdecay", "Decay", 10.0f, 2000.0f, 100.0f, 200.0f, "ms", displayWhole),
    continuousRow ("click", "Click", 0.0f, 1.0f, 0.25f, 0.0f, "", displayPercent),
    continuousRow ("tone", "Tone", 200.0f, 20000.0f, 20000.0f, 4000.0f, "Hz", displayWhole),
    continuousRow ("drive", "Drive", 0.0f, 1.0f, 0.0f, 0.0f, "", displayPercent),
    choiceRow ("distmode", "Dist Mode", distortionModeNames, DistortionMode::softClip),
    continuousRow ("volume", "Volume", -36.0f, 12.0f, 0.0f, 0.0f, "dB", displayDecimals (1)),
    continuousRow ("subamt", "Synth/Kick", 0.0f, 1.0f, 1.0f, 0.0f, "", displayPercent),
    integerRow ("topidx", "Top Kick", 0, 99, 0),
    continuousRow ("toplevel", "Top Level", 0.0f, 1.0f, 0.4f, 0.0f, "", displayPercent),
    continuousRow ("subosc", "Sub Osc+", 0.0f, 1.0f, 0.0f, 0.0f, "", displayWhole),
    choiceRow ("eqltype", "EQ Low Type", lowBandTypeNames, BandType::shelf),
    continuousRow ("eqlfreq", "EQ Low Freq", 20.0f, 20000.0f, 100.0f, 400.0f, "Hz", displayWhole),
    continuousRow ("eqlgain", "EQ Low Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", displayWhole),
    continuousRow ("eqlq", "EQ Low Q", 0.2f, 10.0f, 0.71f, 0.71f, "", displayWhole),
    choiceRow ("eqrtype", "EQ High Type", highBandTypeNames, BandType::shelf),
    continuousRow ("eqrfreq", "EQ High Freq", 20.0f, 20000.0f, 8000.0f, 2000.0f, "Hz", displayWhole),
    continuousRow ("eqrgain", "EQ High Gain", -18.0f, 18.0f, 0.0f, 0.0f, "dB", displayWhole),
    continuousRow ("eqrq", "EQ High Q", 0.2f, 10.0f, 0.71f, 0.71f, "", displayWhole),
    addedLater (continuousRow ("velsens", "Velocity", 0.0f, 1.0f, 0.0f, 0.0f, "", displayPercent)),
    addedLater (toggleRow ("keytrack", "Key Track")),
    toggleRow ("poly", "Polyphony"),
    toggleRow ("midistop", "MidiStop"),
    toggleRow ("solokick", "Solo Kick"),
    toggleRow ("solotop", "Solo Top"),
    toggleRow ("bypass", "Bypass"),
};

inline constexpr int numParameters = static_cast<int> (parameterTable.size());

// Positions in parameterTable, for code that needs one parameter by name.
namespace ParamIndex
{
enum : int
{
    fstart,
    fend,
    tsweep,
    vsweep,
    tend,
    tdecay,
    click,
    tone,
    drive,
    distmode,
    volume,
    subamt,
    topidx,
    toplevel,
    subosc,
    eqltype,
    eqlfreq,
    eqlgain,
    eqlq,
    eqrtype,
    eqrfreq,
    eqrgain,
    eqrq,
    velsens,
    keytrack,
    poly,
    midistop,
    solokick,
    solotop,
    bypass
};
}

static_assert (ParamIndex::bypass + 1 == numParameters, "a position for every row");

// The sound parameters, from fstart to keytrack, come first: everything before the switches.
// Their order is also the order of a preset record and of the engine's snapshot.
inline constexpr int numSoundParameters = ParamIndex::poly;

inline constexpr const char* parameterId (int index) noexcept
{
    return parameterTable[static_cast<std::size_t> (index)].id;
}

inline constexpr const ParameterInfo& parameterInfo (int index) noexcept
{
    return parameterTable[static_cast<std::size_t> (index)];
}

// The row's position for an ID, or -1.
constexpr int parameterIndex (std::string_view id) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (id == parameterId (i))
            return i;
    return -1;
}

// Every row's default, in table order.
constexpr std::array<float, numParameters> defaultParameterValues() noexcept
{
    std::array<float, numParameters> values {};
    for (int i = 0; i < numParameters; ++i)
        values[static_cast<std::size_t> (i)] = parameterInfo (i).defaultValue;
    return values;
}

// The row's default for each sound parameter, in preset order: where every sound starts.
constexpr std::array<float, numSoundParameters> defaultSoundValues() noexcept
{
    std::array<float, numSoundParameters> values {};
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<std::size_t> (i)] = parameterInfo (i).defaultValue;
    return values;
}
