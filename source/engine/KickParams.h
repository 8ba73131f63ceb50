#pragma once

#include <cstdint>

#include "ParameterTable.h"

// The engine's copy of the sound parameters, refreshed from the host parameters at the
// start of every block. Plain values in the engine's units (Hz, ms, dB, 0..1 amounts),
// starting at the parameters' defaults.
struct KickParams
{
    static constexpr float defaultOf (int index) noexcept
    {
        return parameterTable[static_cast<std::size_t> (index)].defaultValue;
    }

    float fstart = defaultOf (ParamIndex::fstart);
    float fend = defaultOf (ParamIndex::fend);
    float tsweep = defaultOf (ParamIndex::tsweep);
    // The curve of the pitch sweep, and also of the sub's and a kick sample's decay after
    // the hold (DecayCurve takes the same exponent, curveExponent in KickVoice.cpp).
    float vsweep = defaultOf (ParamIndex::vsweep);
    float tend = defaultOf (ParamIndex::tend);
    float tdecay = defaultOf (ParamIndex::tdecay);
    float click = defaultOf (ParamIndex::click);
    float tone = defaultOf (ParamIndex::tone);
    float drive = defaultOf (ParamIndex::drive);
    int32_t distmode = static_cast<int32_t> (defaultOf (ParamIndex::distmode));
    // The body's level (the host shows it as "Synth/Kick"), not the sub's: that is subosc.
    float subamt = defaultOf (ParamIndex::subamt);
    float toplevel = defaultOf (ParamIndex::toplevel);
    float subosc = defaultOf (ParamIndex::subosc);
    bool solokick = defaultOf (ParamIndex::solokick) > 0.5f;
    bool solotop = defaultOf (ParamIndex::solotop) > 0.5f;
    int32_t eqltype = static_cast<int32_t> (defaultOf (ParamIndex::eqltype));
    int32_t eqrtype = static_cast<int32_t> (defaultOf (ParamIndex::eqrtype));
    float eqlfreq = defaultOf (ParamIndex::eqlfreq);
    float eqlgain = defaultOf (ParamIndex::eqlgain);
    float eqlq = defaultOf (ParamIndex::eqlq);
    float eqrfreq = defaultOf (ParamIndex::eqrfreq);
    float eqrgain = defaultOf (ParamIndex::eqrgain);
    float eqrq = defaultOf (ParamIndex::eqrq);
    float volume = defaultOf (ParamIndex::volume);
    bool poly = defaultOf (ParamIndex::poly) > 0.5f;
};
