// Only Unix headers here: see SteadyClock.h.
#include "SteadyClock.h"

#include <time.h>

long long SteadyClock::nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 12 s and 345678901 ns give 12345: the nanoseconds are cut, not rounded.
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

long long SteadyClock::sinceMs(long long start)
{
    const long long spent = nowMs() - start;
    return spent > 0 ? spent : 0;
}

long long SteadyClock::remainingMs(long long start, long long total)
{
    // With a total of 500, 120 ms spent leave 380; 500 or more leave 0.
    const long long spent = nowMs() - start;
    return spent >= total ? 0 : total - spent;
}
