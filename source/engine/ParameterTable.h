#pragma once

#include <array>
#include <cstddef>

// The instrument's 28 host parameters, in the order a host lists them. Everything that
// names a parameter (layout, processor snapshot, stored formats) reads this one table.
enum class ParameterKind
{
    continuous,
    choice,
    integer,
    toggle
};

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
};

inline constexpr int numParameters = 28;

// The 23 sound parameters, from fstart to eqrq, come first; their order is also the order
// of a preset record.
inline constexpr int numSoundParameters = 23;

inline constexpr std::array<ParameterInfo, numParameters> parameterTable { {
    { "fstart", "Start Freq", ParameterKind::continuous, 20.0f, 12000.0f, 3000.0f, 1500.0f, "Hz" },
    { "fend", "End Freq", ParameterKind::continuous, 20.0f, 200.0f, 45.0f, 60.0f, "Hz" },
    { "tsweep", "Sweep Time", ParameterKind::continuous, 3.0f, 2000.0f, 80.0f, 80.0f, "ms" },
    { "vsweep", "Sweep Curve", ParameterKind::continuous, 0.05f, 1.0f, 0.21f, 0.0f, "" },
    { "tend", "Body", ParameterKind::continuous, 1.0f, 1000.0f, 25.0f, 60.0f, "ms" },
    { "tdecay", "Decay", ParameterKind::continuous, 10.0f, 2000.0f, 100.0f, 200.0f, "ms" },
    { "click", "Click", ParameterKind::continuous, 0.0f, 1.0f, 0.25f, 0.0f, "" },
    { "tone", "Tone", ParameterKind::continuous, 200.0f, 20000.0f, 20000.0f, 4000.0f, "Hz" },
    { "drive", "Drive", ParameterKind::continuous, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "distmode", "Dist Mode", ParameterKind::choice, 0.0f, 5.0f, 0.0f, 0.0f, "" },
    { "volume", "Volume", ParameterKind::continuous, -36.0f, 12.0f, 0.0f, 0.0f, "dB" },
    { "subamt", "Synth/Kick", ParameterKind::continuous, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "topidx", "Top Kick", ParameterKind::integer, 0.0f, 99.0f, 0.0f, 0.0f, "" },
    { "toplevel", "Top Level", ParameterKind::continuous, 0.0f, 1.0f, 0.4f, 0.0f, "" },
    { "subosc", "Sub Osc+", ParameterKind::continuous, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "eqltype", "EQ Low Type", ParameterKind::choice, 0.0f, 2.0f, 0.0f, 0.0f, "" },
    { "eqlfreq", "EQ Low Freq", ParameterKind::continuous, 20.0f, 20000.0f, 100.0f, 400.0f, "Hz" },
    { "eqlgain", "EQ Low Gain", ParameterKind::continuous, -18.0f, 18.0f, 0.0f, 0.0f, "dB" },
    { "eqlq", "EQ Low Q", ParameterKind::continuous, 0.2f, 10.0f, 0.71f, 0.71f, "" },
    { "eqrtype", "EQ High Type", ParameterKind::choice, 0.0f, 2.0f, 0.0f, 0.0f, "" },
    { "eqrfreq", "EQ High Freq", ParameterKind::continuous, 20.0f, 20000.0f, 8000.0f, 2000.0f, "Hz" },
    { "eqrgain", "EQ High Gain", ParameterKind::continuous, -18.0f, 18.0f, 0.0f, 0.0f, "dB" },
    { "eqrq", "EQ High Q", ParameterKind::continuous, 0.2f, 10.0f, 0.71f, 0.71f, "" },
    { "poly", "Polyphony", ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "midistop", "MidiStop", ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "solokick", "Solo Kick", ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "solotop", "Solo Top", ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "" },
    { "bypass", "Bypass", ParameterKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, "" },
} };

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
    poly,
    midistop,
    solokick,
    solotop,
    bypass
};
}

inline constexpr const char* parameterId (int index) noexcept
{
    return parameterTable[static_cast<std::size_t> (index)].id;
}
