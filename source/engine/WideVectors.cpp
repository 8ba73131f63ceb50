#include "WideVectors.h"

#include <atomic>

namespace widevectors
{
namespace
{
bool processorHasWideBuild() noexcept
{
#if OSTRADA_HAS_WIDE_BUILD
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

// Found out as the library loads, so the audio thread never waits on a first call.
const bool processorHasIt = processorHasWideBuild();
std::atomic<bool> allowedByTests { true };
} // namespace

bool inUse() noexcept
{
    return processorHasIt && allowedByTests.load (std::memory_order_relaxed);
}

void allow (bool allowed) noexcept
{
    allowedByTests.store (allowed, std::memory_order_relaxed);
}
} // namespace widevectors
