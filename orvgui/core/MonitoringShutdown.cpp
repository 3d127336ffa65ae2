#include "MonitoringShutdown.h"

#include <vector>

#include "AlarmNotifierRegistry.h"
#include "FlusherThread.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemManager.h"
#include "mailqueue/MailSender.h"
#include "workers/WorkerManager.h"

MonitoringShutdown::MonitoringShutdown(FlusherThread& flusher, AlarmNotifierRegistry& notifiers,
                                       WorkerManager& workers, MonitorItemManager& items, MailSender* mail)
    : flusher_(flusher), notifiers_(notifiers), workers_(workers), items_(items), mail_(mail)
{
    LogSetup::getLogger(LogSetup::instance(), logger_, "orv.CWinApp");
}

bool MonitoringShutdown::run(DWORD drainMs)
{
    flusher_.stopAndWait();
    notifiers_.setProgramEnding(true);
    workers_.stopAll();

    // A worker that did not end within stopAll's bound may still write to its item: the item is
    // never freed. The same holds for an item deleted during the session, whose worker was asked
    // to stop when it was deleted and may be running still.
    std::vector<MonitorItemSettings*> inUse;
    for (MonitorItemManager::ItemIterator it = items_.begin(); it != items_.end(); ++it) {
        if (workers_.isRunning(*it))
            inUse.push_back(*it);
    }
    for (MonitorItemSettings* item : items_.removedItems()) {
        if (workers_.isRunning(item))
            inUse.push_back(item);
    }
    for (MonitorItemSettings* item : inUse) {
        LOG4CXX_WARN(logger_, "An item's worker still runs at exit; the item is kept");
        items_.abandonItem(item);
    }
    items_.unloadAll();
    items_.release();

    if (mail_ != NULL && !mail_->drain(drainMs)) {
        LOG4CXX_ERROR(logger_, "Not every alarm mail could be sent before the program ended");
        return false;
    }
    return true;
}
