// Taking monitoring over from the background service and handing it back: the service is stopped
// before the GUI loads its items and started again after the GUI let the start-up mutex go. The
// stop wait asks for the status every kStopPollMs: the service's wait hint (a minute) is what a stop
// may take at worst, while most take a fraction of a second, and the program's start waits on it.
// It ends when the service reports stopped, when a status query fails, or after a bound. The start
// wait polls at the service's own wait hint, held to 1..10 seconds, and ends when the service
// leaves the start-pending state, stops making progress, a query fails, or after its own bound (a
// service that reports progress for ever does not hold the program).
#pragma once

#include <windows.h>

class ServiceManager;

class ServiceControl {
public:
    static const char kServiceName[];       // "Orvane"
    static const char kStillRunning[];      // told once when the stop wait ran out
    static constexpr DWORD kStopBoundMs = 60000;
    static constexpr DWORD kStopPollMs = 100;
    static constexpr DWORD kStartBoundMs = 60000;

    enum class Result {
        NotInstalled,   // the manager or the service could not be opened
        Refused,        // the service refused the stop or the start
        Done,           // stopped, or no longer start-pending
        QueryFailed,    // the status could not be read any more
        StillRunning,   // the stop wait ran out; stopped making progress while starting
    };

    // The pause between two status queries for a wait hint: at least 1 s, at most 10 s.
    static DWORD pollInterval(DWORD waitHintMs);
    static Result stop(ServiceManager& manager, DWORD boundMs = kStopBoundMs);
    // Starts the service and waits at most boundMs while it starts (StillRunning past it); the
    // last pause is cut to what is left of the bound.
    static Result restart(ServiceManager& manager, DWORD boundMs = kStartBoundMs);
};
