#pragma once

#include <pthread.h>

#include <cstddef>
#include <initializer_list>

// Counts heap allocations, frees and mutex locks made by the current thread while armed.
// The test binary replaces malloc, free and pthread_mutex_lock to feed it.
namespace probe
{
struct Counts
{
    int allocations = 0;
    int frees = 0; // operator delete ends in free
    int lockCount = 0;
    static constexpr int maxLocks = 64;
    const void* locks[maxLocks] {};

    bool onlyLocked (std::initializer_list<const void*> allowed) const
    {
        for (int i = 0; i < lockCount && i < maxLocks; ++i)
        {
            bool found = false;
            for (const void* a : allowed)
                found = found || a == locks[i];
            if (! found)
                return false;
        }
        return true;
    }
};

void arm();
Counts disarm();
} // namespace probe
