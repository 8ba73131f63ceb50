/*
 * Replaces malloc, its relatives, free and two pthread mutex calls for the whole test binary. Each
 * call is counted into thread-local Counts while the calling thread is armed, then forwarded to
 * glibc's __libc_ functions or to the next definition found by dlsym. arm resets the counts and
 * starts counting, and disarm stops and returns them, so only work done on the arming thread
 * between the two calls is seen.
 */
#include "AllocationProbe.h"

#include <dlfcn.h>

#include <cstdlib>

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

using MutexFunction = int (*) (pthread_mutex_t*);

// The C library's own lock functions, found past this binary's replacements.
static MutexFunction realMutexFunction (const char* name)
{
    // RTLD_NEXT skips this binary's definitions, so the returned function is not the replacement,
    // and calling it does not recurse.
    return reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
}

namespace
{
thread_local bool armed = false;
thread_local probe::Counts counts;

inline void noteAllocation()
{
    if (armed)
        ++counts.allocations;
}

inline void noteFree (const void* pointer)
{
    if (armed && pointer != nullptr)
        ++counts.frees;
}

inline void noteLock (const void* mutex)
{
    if (! armed)
        return;
    // Only the first maxLocks mutexes are stored, but lockCount keeps counting, so 70 locks give a
    // lockCount of 70 with 64 recorded, and onlyLocked checks only those 64.
    if (counts.lockCount < probe::Counts::maxLocks)
        counts.locks[counts.lockCount] = mutex;
    ++counts.lockCount;
}
} // namespace

namespace probe
{
void arm()
{
    counts = Counts {};
    armed = true;
}

Counts disarm()
{
    armed = false;
    return counts;
}
} // namespace probe

extern "C"
{
    void* malloc (size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
    }

    void free (void* pointer) noexcept
    {
        noteFree (pointer);
        __libc_free (pointer);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        // Looked up once, on the first call. The lock is noted before calling through, so a
        // trylock that fails still counts.
        static const MutexFunction real = realMutexFunction ("pthread_mutex_lock");
        noteLock (mutex);
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        static const MutexFunction real = realMutexFunction ("pthread_mutex_trylock");
        noteLock (mutex);
        return real (mutex);
    }
}
