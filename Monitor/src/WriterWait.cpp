#include "WriterWait.h"

#include <windows.h>

#include <algorithm>

#include "ParallelRun.h"

namespace {

// A copy of tens of megabytes at a few tens of megabytes a second ends within the span; a copy
// that cuts the file and writes a moment later, or pauses between its pieces, is still within
// the quiet time. The pauses stay short enough that a file is read soon after its writer is done.
const WriterWait::Timing kDefaultTiming = {2000, 50, 250, 5000};
WriterWait::Timing g_timing = kDefaultTiming;

// Like the store's load: reading files is most of the work, and the items are independent.
const std::size_t kThreads = 4;

}  // namespace

WriterWait::Timing WriterWait::timing()
{
    return g_timing;
}

void WriterWait::setTimingForTests(const Timing* timing)
{
    g_timing = timing ? *timing : kDefaultTiming;
}

long long WriterWait::nowMs()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<long long>(counter.QuadPart / (frequency.QuadPart / 1000));
}

bool WriterWait::recent(const FileIo::Stamp& stamp)
{
    // The file's times are the file system's clock, the wall clock: compared with it.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const long long clock = static_cast<long long>((static_cast<unsigned long long>(now.dwHighDateTime) << 32) |
                                                   now.dwLowDateTime);
    const long long latest = static_cast<long long>(std::max(stamp.written, stamp.changed));
    const long long quiet = static_cast<long long>(g_timing.quietMs) * 10000;   // in 100 ns
    return latest > clock - quiet && latest < clock + quiet;
}

std::vector<std::size_t> WriterWait::rounds(std::size_t count, const std::function<bool(std::size_t)>& settled)
{
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < count; ++i)
        pending.push_back(i);
    if (pending.empty())
        return pending;
    const Timing timing = g_timing;
    const long long start = nowMs();
    unsigned pause = std::max(timing.firstPauseMs, 1u);
    for (;;) {
        const long long left = static_cast<long long>(timing.spanMs) - (nowMs() - start);
        if (left <= 0)
            break;
        Sleep(static_cast<DWORD>(std::min<long long>(pause, left)));
        pause = std::min(pause * 2, std::max(timing.longestPauseMs, 1u));
        std::vector<char> done(pending.size(), 0);
        ParallelRun::forEach(pending.size(), ParallelRun::threadsFor(pending.size(), kThreads, true),
                             [&](std::size_t i) { done[i] = settled(pending[i]) ? 1 : 0; });
        std::vector<std::size_t> still;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!done[i])
                still.push_back(pending[i]);
        }
        pending.swap(still);
        if (pending.empty())
            break;
    }
    return pending;
}
