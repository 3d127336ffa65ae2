// The program's one clock for measured times and counted limits: the system's monotonic clock,
// in milliseconds, read on the Unix side without asking the wineserver anything.
//
// Not the tick count (GetTickCount): under Wine the wineserver writes it. It lags the clock by
// up to a scheduler tick in normal running, and it stands still for as long as the server does
// not run (held, busy, or starved of the processor on a loaded machine), then jumps. The
// program's own waits on the Unix side (sockets, sleeps) run on meanwhile: a time measured on
// the tick count comes out short (a slow answer recorded as fast), and a limit counted on it
// lasts as much longer as the server stood still. Keep the tick count only where its value
// itself is stored.
//
// This header includes nothing of Windows: the sockets' Unix side reads the clock too.
#pragma once

class SteadyClock {
public:
    // Milliseconds since some fixed point (the system's start); never goes back.
    static long long nowMs();
    // Milliseconds since start (a nowMs reading); 0 for a start that lies ahead.
    static long long sinceMs(long long start);
    // What is left of a limit of total ms counted from start: 0 once it has passed.
    static long long remainingMs(long long start, long long total);
};
