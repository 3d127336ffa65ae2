#include "MyService.h"

#include <vector>

#include <boost/format.hpp>

#include "MailAlarmNotifier.h"
#include "mailqueue/MailSender.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemManager.h"
#include "ServiceHelperFile.h"
#include "reports/ResourceInitializer.h"
#include "workers/FlusherThread.h"
#include "workers/ScopedLock.h"
#include "workers/Worker.h"
#include "workers/WorkerManager.h"

MyService::MyService(const std::string& name, ServiceMainEntry serviceMain,
                     ControlHandlerEntry handler)
    : NTService(name, serviceMain, handler),
      items_(MonitorItemManager::instance()),
      workers_(WorkerManager::instance()),
      stopEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      saver_(nullptr),
      stopping_(false),
      released_(false)
{
    LogSetup::getLogger(LogSetup::instance(), serviceLogger_, "service.MyService");
    InitializeCriticalSection(&jobLock_);
    setControlsAccepted(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN);
}

MyService::~MyService()
{
    delete saver_;   // stopped already by onStop (its destructor stops it otherwise)
    DeleteCriticalSection(&jobLock_);
    if (stopEvent_)
        CloseHandle(stopEvent_);
    serviceLogger_ = log4cxx::LoggerPtr();
}

bool MyService::parameter(const char* name, DWORD& value)
{
    const std::string key = "SYSTEM\\CurrentControlSet\\Services\\" + getName() + "\\Parameters";
    DWORD stored = 0;
    DWORD size = sizeof stored;
    DWORD type = 0;
    HKEY parameters;
    bool found = false;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &parameters) ==
        ERROR_SUCCESS) {
        if (RegQueryValueExA(parameters, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                             &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof stored) {
            value = stored;
            found = true;
        }
        RegCloseKey(parameters);
    }
    return found;
}

DWORD MyService::startDelayMs()
{
    DWORD delay = kStartDelayMs;
    parameter("StartDelay", delay);
    return delay;
}

int MyService::saveIntervalSeconds()
{
    DWORD seconds = 0;
    if (parameter("SaveInterval", seconds) && seconds >= 1 && seconds <= FlusherThread::kPeriodSeconds)
        return static_cast<int>(seconds);
    return FlusherThread::kPeriodSeconds;
}

int MyService::run()
{
    // Lives as long as the process: the reports may rely on it at any later moment.
    new ResourceInitializer();

    if (WaitForSingleObject(stopEvent_, startDelayMs()) == WAIT_OBJECT_0) {
        LOG4CXX_INFO(serviceLogger_, "Stopped before the job started");
        return 0;
    }
    LOG4CXX_INFO(serviceLogger_, "Starting job");

    const std::string helperPath = ServiceHelperFile::pathBesideProgram();
    std::string dataFolder;
    if (!ServiceHelperFile::readFirstLine(helperPath, dataFolder)) {
        LOG4CXX_FATAL(serviceLogger_, (boost::format("Cannot open %1% for reading") % helperPath).str());
        return -1;
    }

    {
        ScopedLock guard(jobLock_);
        if (stopping_) {
            LOG4CXX_INFO(serviceLogger_, "Stopped before the job started");
            return 0;
        }
        items_->load(dataFolder);
        saver_ = new FlusherThread(saveIntervalSeconds());
        for (MonitorItemManager::ItemIterator it = items_->begin(); it != items_->end(); ++it) {
            // The stored flag is the item's suspension, set by the user in the GUI.
            if (!(*it)->getGeneral().enabled) {
                LOG4CXX_INFO(serviceLogger_, (boost::format("Item %1% is suspended: it is not watched") %
                                              (*it)->getGeneral().name).str());
                continue;
            }
            Worker* worker = workers_->createWorker(*it);
            if (!worker)
                continue;   // a type with no check
            worker->attach(new MailAlarmNotifier(*it, dataFolder));
            workers_->startWorker(worker);
            saver_->add(*it);
        }
        if (!saver_->start())
            LOG4CXX_ERROR(serviceLogger_, "The items' periodic saving could not start: they are saved at the stop only");
    }

    LOG4CXX_INFO(serviceLogger_, "Ending job");
    return 0;
}

void MyService::onStop()
{
    SetEvent(stopEvent_);
    {
        // Waits for a run that is loading items to have started its workers.
        ScopedLock guard(jobLock_);
        stopping_ = true;
        if (!released_) {
            released_ = true;
            // A save under way ends first: the items it touches are about to go.
            if (saver_)
                saver_->stopAndWait();
            // stopAll waits for the worker threads, within a bound: an item whose worker has not
            // ended by then is saved but never freed, since that worker may still write to it.
            workers_->stopAll();
            std::vector<MonitorItemSettings*> inUse;
            for (MonitorItemManager::ItemIterator it = items_->begin(); it != items_->end(); ++it) {
                if (workers_->isRunning(*it))
                    inUse.push_back(*it);
            }
            for (MonitorItemSettings* item : inUse)
                items_->abandonItem(item);
            items_->unloadAll();
            items_->release();
        }
    }
    MailSender* mail = MailSender::existingInstance();
    if (mail && !mail->drain(kMailDrainMs))
        LOG4CXX_ERROR(serviceLogger_, "Not every alarm mail could be sent before the service ended");
}
