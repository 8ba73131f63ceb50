#pragma once

#include "plugin/KickProcessor.h"

// What tests may see inside a processor and nothing else does: its engine.
struct KickProcessorTestAccess
{
    static KickEngine& engine (KickProcessor& processor) noexcept { return processor.engine; }
};

inline KickEngine& engineOf (KickProcessor& processor) noexcept
{
    return KickProcessorTestAccess::engine (processor);
}
