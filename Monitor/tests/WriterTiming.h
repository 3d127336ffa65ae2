// Sets how long the item store waits for another program's write of a file (WriterWait) while
// the object lives, so that no test needs the real seconds; the timing before comes back after.
#pragma once

#include "WriterWait.h"

namespace itemtest {

class WriterTiming {
public:
    // quietMs: how recent a write counts as under way; spanMs: how long files are read again.
    WriterTiming(unsigned quietMs, unsigned spanMs, unsigned firstPauseMs = 10, unsigned longestPauseMs = 50)
        : before_(WriterWait::timing())
    {
        const WriterWait::Timing timing = {quietMs, firstPauseMs, longestPauseMs, spanMs};
        WriterWait::setTimingForTests(&timing);
    }
    // The program's own timing.
    WriterTiming() : before_(WriterWait::timing()) { WriterWait::setTimingForTests(nullptr); }
    ~WriterTiming() { WriterWait::setTimingForTests(&before_); }
    WriterTiming(const WriterTiming&) = delete;
    WriterTiming& operator=(const WriterTiming&) = delete;

private:
    WriterWait::Timing before_;
};

}  // namespace itemtest
