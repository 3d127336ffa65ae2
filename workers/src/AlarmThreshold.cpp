#include "workers/AlarmThreshold.h"

#include <algorithm>

#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemSettings.h"
#include "workers/Notifier.h"

bool AlarmThreshold::cycleEnded(int event, MonitorItemSettings* item)
{
    switch (event) {
    case NotifyCycleFailed:
        InterlockedIncrement(&count_);
        break;
    case NotifyCycleSucceeded:
        InterlockedExchange(&count_, 0);
        return false;
    default:
        return false;
    }

    bool enabled;
    int threshold;
    {
        MonitorItemLock lock(item);
        enabled = item->getAlarmTrigger().enabled;
        threshold = item->getAlarmTrigger().failureThreshold;
    }
    // The count as it is now: a reset from another thread since the failure was counted wins.
    return enabled && count_ >= std::max(1, threshold);
}
