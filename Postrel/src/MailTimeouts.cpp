/*
 * Keeps one process-wide set of time-outs behind a lock. Get hands out a copy and Set replaces the
 * whole set, so neither sees half of a change, and a copy already taken keeps its old values.
 */
#include "MailTimeouts.h"
#include <stdio.h>

namespace {

CRITICAL_SECTION* lockOfTimeouts()
{
    static CRITICAL_SECTION* lock = [] {
        static CRITICAL_SECTION cs;
        InitializeCriticalSection(&cs);
        return &cs;
    }();
    return lock;
}

CMailTimeouts& currentTimeouts()
{
    static CMailTimeouts current;
    return current;
}

}  // namespace

CMailTimeouts CMailTimeouts::Get()
{
    EnterCriticalSection(lockOfTimeouts());
    CMailTimeouts copy = currentTimeouts();
    LeaveCriticalSection(lockOfTimeouts());
    return copy;
}

void CMailTimeouts::Set(const CMailTimeouts& timeouts)
{
    EnterCriticalSection(lockOfTimeouts());
    currentTimeouts() = timeouts;
    LeaveCriticalSection(lockOfTimeouts());
}

std::string CMailTimeouts::Text(DWORD ms)
{
    char text[32];
    // Whole seconds print without a decimal, 30000 as "30 s"; other times are rounded to one
    // decimal, so 1999 gives "2.0 s".
    if (ms % 1000 == 0)
        snprintf(text, sizeof text, "%lu s", static_cast<unsigned long>(ms / 1000));
    else
        snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}
