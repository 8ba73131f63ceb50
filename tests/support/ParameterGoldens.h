#pragma once

#include <juce_core/juce_core.h>

// The parameters as the world outside sees them, spelled out on purpose rather than read
// from the table: hosts, stored sessions and users rely on each of these facts, so a change
// to the table that moves one fails the tests that compare against this file. A new
// parameter is added here once, by hand.
namespace parametergoldens
{
struct Expected
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
    float centre; // 0: linear
    float skew;   // as printed in the parameter table (4 decimals)
};

// Host-visible identity of every parameter, in host order.
inline const Expected expected[] {
    { "fstart", "Start Freq", 20, 12000, 3000, 1500, 0.3315f },
    { "fend", "End Freq", 20, 200, 45, 60, 0.4608f },
    { "tsweep", "Sweep Time", 3, 2000, 80, 80, 0.2129f },
    { "vsweep", "Sweep Curve", 0.05f, 1, 0.21f, 0, 1 },
    { "tend", "Body", 1, 1000, 25, 60, 0.2450f },
    { "tdecay", "Decay", 10, 2000, 100, 200, 0.2951f },
    { "click", "Click", 0, 1, 0.25f, 0, 1 },
    { "tone", "Tone", 200, 20000, 20000, 4000, 0.4199f },
    { "drive", "Drive", 0, 1, 0, 0, 1 },
    { "distmode", "Dist Mode", 0, 5, 0, 0, 1 },
    { "volume", "Volume", -36, 12, 0, 0, 1 },
    { "subamt", "Synth/Kick", 0, 1, 1, 0, 1 },
    { "topidx", "Top Kick", 0, 99, 0, 0, 1 },
    { "toplevel", "Top Level", 0, 1, 0.4f, 0, 1 },
    { "subosc", "Sub Osc+", 0, 1, 0, 0, 1 },
    { "eqltype", "EQ Low Type", 0, 2, 0, 0, 1 },
    { "eqlfreq", "EQ Low Freq", 20, 20000, 100, 400, 0.1749f },
    { "eqlgain", "EQ Low Gain", -18, 18, 0, 0, 1 },
    { "eqlq", "EQ Low Q", 0.2f, 10, 0.71f, 0.71f, 0.2345f },
    { "eqrtype", "EQ High Type", 0, 2, 0, 0, 1 },
    { "eqrfreq", "EQ High Freq", 20, 20000, 8000, 2000, 0.2999f },
    { "eqrgain", "EQ High Gain", -18, 18, 0, 0, 1 },
    { "eqrq", "EQ High Q", 0.2f, 10, 0.71f, 0.71f, 0.2345f },
    { "velsens", "Velocity", 0, 1, 0, 0, 1 },
    { "keytrack", "Key Track", 0, 1, 0, 0, 1 },
    { "poly", "Polyphony", 0, 1, 0, 0, 1 },
    { "midistop", "MidiStop", 0, 1, 0, 0, 1 },
    { "solokick", "Solo Kick", 0, 1, 0, 0, 1 },
    { "solotop", "Solo Top", 0, 1, 0, 0, 1 },
    { "bypass", "Bypass", 0, 1, 0, 0, 1 },
};

// The state block of a new instance with an amplitude envelope of two points, fend at 52.5 Hz
// and solotop on (see PluginState.BlockIsExactlyTheTextHostsHaveStored): the parameters in
// the byte order of their IDs, every float written as the double it widens to.
inline constexpr const char* storedBlock =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS presetIndex=\"0\" kickPath=\"\" customTopPath=\"\" "
    "ampEnv=\"0.0000,1.0000;0.5000,0.2500;\" pitchEnv=\"\"><PARAM id=\"bypass\" value=\"0.0\"/><PARAM id=\"click\" "
    "value=\"0.4900000095367432\"/><PARAM id=\"distmode\" value=\"0.0\"/><PARAM id=\"drive\" value=\"0.0\"/><PARAM "
    "id=\"eqlfreq\" value=\"99.99999237060547\"/><PARAM id=\"eqlgain\" value=\"0.0\"/><PARAM id=\"eqlq\" "
    "value=\"0.7100000381469727\"/><PARAM id=\"eqltype\" value=\"0.0\"/><PARAM id=\"eqrfreq\" "
    "value=\"8000.0009765625\"/><PARAM id=\"eqrgain\" value=\"0.0\"/><PARAM id=\"eqrq\" "
    "value=\"0.7100000381469727\"/><PARAM id=\"eqrtype\" value=\"0.0\"/><PARAM id=\"fend\" value=\"52.5\"/><PARAM "
    "id=\"fstart\" value=\"2141.00048828125\"/><PARAM id=\"keytrack\" value=\"0.0\"/><PARAM id=\"midistop\" "
    "value=\"0.0\"/><PARAM id=\"poly\" "
    "value=\"0.0\"/><PARAM id=\"solokick\" value=\"0.0\"/><PARAM id=\"solotop\" value=\"1.0\"/><PARAM "
    "id=\"subamt\" value=\"1.0\"/><PARAM id=\"subosc\" value=\"0.0\"/><PARAM id=\"tdecay\" value=\"153.0\"/><PARAM "
    "id=\"tend\" value=\"37.00000381469727\"/><PARAM id=\"tone\" value=\"20000.0\"/><PARAM id=\"topidx\" "
    "value=\"0.0\"/><PARAM id=\"toplevel\" value=\"0.4000000059604645\"/><PARAM id=\"tsweep\" "
    "value=\"25.0\"/><PARAM id=\"velsens\" value=\"0.0\"/><PARAM id=\"volume\" value=\"0.0\"/><PARAM id=\"vsweep\" "
    "value=\"0.1700000315904617\"/></PARAMS>";

// The parameters shown and typed as a whole percentage of their 0-to-1 amount.
inline const juce::StringArray percentIds { "drive", "click", "subamt", "toplevel", "velsens" };
} // namespace parametergoldens
