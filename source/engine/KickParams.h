#pragma once

#include <cstdint>

// The engine's copy of the sound parameters, refreshed from the host parameters at the
// start of every block. Plain values in the engine's units (Hz, ms, dB, 0..1 amounts).
struct KickParams
{
    float fstart = 3000.0f;
    float fend = 45.0f;
    float tsweep = 80.0f;
    float vsweep = 0.21f;
    float tend = 25.0f;
    float tdecay = 100.0f;
    float click = 0.25f;
    float tone = 20000.0f;
    float drive = 0.0f;
    int32_t distmode = 0;
    float subamt = 1.0f;
    float toplevel = 0.4f;
    float subosc = 0.0f;
    bool solokick = false;
    bool solotop = false;
    int32_t eqltype = 0;
    int32_t eqrtype = 0;
    float eqlfreq = 100.0f;
    float eqlgain = 0.0f;
    float eqlq = 0.71f;
    float eqrfreq = 8000.0f;
    float eqrgain = 0.0f;
    float eqrq = 0.71f;
    float volume = 0.0f;
    bool poly = false;
};
