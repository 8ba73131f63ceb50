/*
 * Builds the engine's settings from plain parameter values in table order, reading each entry by
 * its ParamIndex position. A switch counts as on when its value is above 0.5, and a choice is cut
 * to its whole-number index, so a stored 2.7 gives 2. Each setting is taken from exactly one
 * entry, by position.
 */
#include "KickParamsFromValues.h"

KickParams kickParamsFromValues (const std::array<float, numParameters>& values) noexcept
{
    const auto value = [&values] (int index) { return values[static_cast<size_t> (index)]; };
    const auto on = [&value] (int index) { return value (index) > 0.5f; };
    // The cast cuts toward zero: a choice value of 1.99 selects index 1.
    const auto choice = [&value] (int index) { return static_cast<int32_t> (value (index)); };

    KickParams p;
    p.fstart = value (ParamIndex::fstart);
    p.fend = value (ParamIndex::fend);
    p.tsweep = value (ParamIndex::tsweep);
    p.vsweep = value (ParamIndex::vsweep);
    p.tend = value (ParamIndex::tend);
    p.tdecay = value (ParamIndex::tdecay);
    p.click = value (ParamIndex::click);
    p.tone = value (ParamIndex::tone);
    p.drive = value (ParamIndex::drive);
    p.distmode = choice (ParamIndex::distmode);
    p.subamt = value (ParamIndex::subamt);
    p.toplevel = value (ParamIndex::toplevel);
    p.subosc = value (ParamIndex::subosc);
    p.solokick = on (ParamIndex::solokick);
    p.solotop = on (ParamIndex::solotop);
    p.eqltype = choice (ParamIndex::eqltype);
    p.eqrtype = choice (ParamIndex::eqrtype);
    p.eqlfreq = value (ParamIndex::eqlfreq);
    p.eqlgain = value (ParamIndex::eqlgain);
    p.eqlq = value (ParamIndex::eqlq);
    p.eqrfreq = value (ParamIndex::eqrfreq);
    p.eqrgain = value (ParamIndex::eqrgain);
    p.eqrq = value (ParamIndex::eqrq);
    p.volume = value (ParamIndex::volume);
    p.poly = on (ParamIndex::poly);
    return p;
}
