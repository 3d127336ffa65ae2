#include "MonitoringShutdown.h"

#include <vector>

#include "AlarmNotifierRegistry.h"
#include "workers/FlusherThread.h"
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
    return stopAndUnload(0, drainMs);
}

bool MonitoringShutdown::runAtSessionEnd(DWORD workersMs, DWORD drainMs)
{
    flusher_.stopAndWait();
    // Saved before any wait: the system may end the process at any moment from now on.
    int saved = 0;
    for (MonitorItemManager::ItemIterator it = items_.begin(); it != items_.end(); ++it) {
        (*it)->save();
        ++saved;
    }
    LOG4CXX_INFO(logger_, "The Windows session ends: " << saved << " items saved");
    return stopAndUnload(workersMs == 0 ? 1 : workersMs, drainMs);
}

bool MonitoringShutdown::stopAndUnload(DWORD workersMs, DWORD drainMs)
{
    notifiers_.setProgramEnding(true);
    if (workersMs == 0)
        workers_.stopAll();
    else
        workers_.stopAllWithin(workersMs);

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
