#pragma once

#include "engine/WideVectors.h"

#include <cstdlib>
#include <cstring>

// OSTRADA_WIDE_VECTORS=0 runs the baseline build where the processor has wide vectors, to
// measure what the wide build gains.
inline void applyWideVectorsChoice()
{
    const char* choice = std::getenv ("OSTRADA_WIDE_VECTORS");
    widevectors::allow (choice == nullptr || std::strcmp (choice, "0") != 0);
}
