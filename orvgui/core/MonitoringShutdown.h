// How the GUI program ends its monitoring at shut-down, in this order: the periodic saving is
// stopped (a save still running would touch items being freed); the notifiers are told that the
// program ends, so that a worker's end keeps its item's waiting alarm mail in the queue; the
// workers are stopped (within their bound); an item whose worker still runs — listed, or deleted
// during the session — is never freed; the items are unloaded (each saves its files) and the store
// released; last, the mail queue is drained within its bound, so that the alarms raised before
// the end go out.
#pragma once

#include <windows.h>

#include "orv/log4cxx.h"

class AlarmNotifierRegistry;
class FlusherThread;
class MailSender;
class MonitorItemManager;
class WorkerManager;

class MonitoringShutdown {
public:
    // The services it ends (the program's singletons; a test gives its own). A null mail queue:
    // none was made, nothing to send.
    MonitoringShutdown(FlusherThread& flusher, AlarmNotifierRegistry& notifiers, WorkerManager& workers,
                       MonitorItemManager& items, MailSender* mail);

    // Runs the steps; false when not every alarm mail could be sent within drainMs (logged).
    bool run(DWORD drainMs);
    // At the end of a Windows session, which leaves the program a few seconds: every item saves
    // its settings and statistics first, then the steps run with the workers waited for at most
    // workersMs and the mail at most drainMs.
    bool runAtSessionEnd(DWORD workersMs, DWORD drainMs);

private:
    // The steps after the periodic saving has stopped; workersMs 0: stopAll's own bound.
    bool stopAndUnload(DWORD workersMs, DWORD drainMs);

    FlusherThread& flusher_;
    AlarmNotifierRegistry& notifiers_;
    WorkerManager& workers_;
    MonitorItemManager& items_;
    MailSender* mail_;
    log4cxx::LoggerPtr logger_;
};
