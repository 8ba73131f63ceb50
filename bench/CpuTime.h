#pragma once

#include <ctime>

// Processor time in seconds on one of the system's CPU-time clocks: CLOCK_PROCESS_CPUTIME_ID
// for the whole process, CLOCK_THREAD_CPUTIME_ID for the calling thread alone.
inline double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}
