// When an item's alarm is due, for every listener that raises alarms from a worker's cycles (the
// GUI's actions, the service's mail): it counts the consecutive failed cycles, and from the
// item's alarm threshold on every further failed cycle is due again, while the item's alarm
// trigger is enabled.
//
// Only a failed cycle can make the alarm due: a successful cycle sets the count back to 0, other
// events neither count nor reset, and a threshold below 1 counts as 1. While the trigger is
// disabled the failures are still counted. cycleEnded runs on the item's worker thread; reset and
// failureCount may come from any thread.
#pragma once

#include <windows.h>

class MonitorItemSettings;

class AlarmThreshold {
public:
    AlarmThreshold() : count_(0) {}

    // Counts the worker's event; true when it makes the item's alarm due (the item's trigger is
    // read under its lock).
    bool cycleEnded(int event, MonitorItemSettings* item);
    void reset() { InterlockedExchange(&count_, 0); }
    int failureCount() const { return count_; }

private:
    volatile LONG count_;
};
