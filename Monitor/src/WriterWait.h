// A statistics file that another program is writing (a copy over it, a sync tool, a restore) is
// found cut, empty or changing while it loads: that is a write under way, not damage. Such files
// are given a span to be finished, read again after pauses that grow, all of a load's at once (a
// long wait on one file never holds the others, nor the start, for seconds per file), and the
// ones still being written after it are left where they are, unread, for a later read.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "Monitor/FileIo.h"

class WriterWait {
public:
    struct Timing {
        // A file last written or changed this recently is taken to be still being written.
        unsigned quietMs;
        // The pauses between the reads: the first, each next one twice as long up to the longest.
        unsigned firstPauseMs;
        unsigned longestPauseMs;
        // How long the files are read again at most (a copy of tens of megabytes ends in it).
        unsigned spanMs;
    };
    static Timing timing();
    // For tests, so that none needs seconds: set while no load runs; null gives the defaults back.
    static void setTimingForTests(const Timing* timing);

    // Whether a file of this stamp was written or changed a moment ago (within quietMs of now,
    // either way: a stamp ahead of the clock is no older).
    static bool recent(const FileIo::Stamp& stamp);

    // Calls settled(i) for each i below count after each pause, several at once, until each has
    // returned true or the span has passed; then returns the ones that never did, in order.
    // Nothing waits when count is 0.
    static std::vector<std::size_t> rounds(std::size_t count, const std::function<bool(std::size_t)>& settled);

    // The program's monotonic clock, in milliseconds (the tick count stands still under Wine
    // while the wineserver waits).
    static long long nowMs();
};
