// The GUI's shut-down of its monitoring with a fake worker manager whose stop ends the workers as
// real ones do (each releases its alarm notifier) and which can report a worker that did not end:
// the alarm mail an item queued before the end is sent by the drain, a deleted item's is not, and
// no item whose worker still runs is freed — listed, or deleted during the session. Which objects
// are freed is seen by this program's own deallocation functions.
#include "orv/gtest.h"
#include "orv/TestEnv.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "AlarmNotifier.h"
#include "AlarmNotifierRegistry.h"
#include "FakeMail.h"
#include "workers/FlusherThread.h"
#include "GuiTestSupport.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemWrapper.h"
#include "MonitoringShutdown.h"
#include "RecordingActions.h"
#include "mailqueue/MailSender.h"
#include "workers/Notifier.h"
#include "workers/WorkerManager.h"

namespace {

// The blocks watched for their release; a watched block is filled before it goes back, so that
// a use after it is freed reads garbage, not the old values.
std::atomic<void*> g_watched[2] = {{nullptr}, {nullptr}};
std::atomic<int> g_watchedFreed[2] = {{0}, {0}};

void noteFree(void* p, std::size_t size)
{
    for (int i = 0; i < 2; ++i)
        if (p != nullptr && p == g_watched[i].load()) {
            ++g_watchedFreed[i];
            if (size != 0)
                std::memset(p, 0xDD, size);
        }
}

}  // namespace

void operator delete(void* p) noexcept
{
    noteFree(p, 0);
    std::free(p);
}

void operator delete(void* p, std::size_t size) noexcept
{
    noteFree(p, size);
    std::free(p);
}

namespace {

void onShutdownWorkerThread(const std::function<void()>& work)
{
    struct Call {
        static DWORD WINAPI run(LPVOID self)
        {
            (*static_cast<const std::function<void()>*>(self))();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, &Call::run, const_cast<std::function<void()>*>(&work), 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
    CloseHandle(thread);
}

// Workers as the shut-down sees them: stopAll ends each (its notifiers released on its thread, as
// a real worker's end does), after which the mail queue's thread gets its turn; the items in
// stillRunning did not end within the bound.
class FakeWorkers : public WorkerManager {
public:
    std::vector<AlarmNotifier*> notifiers;
    std::set<MonitorItemSettings*> stillRunning;
    std::function<void()> afterStop;
    int stops = 0;
    DWORD bound = 0;   // the bound of the last stopAllWithin; 0 after a plain stopAll

    Worker* createWorker(MonitorItemSettings*) override { return nullptr; }
    void removeWorker(Worker*) override {}
    void setProxy(bool, const std::string&, const std::string&, const std::string&) override {}
    void getProxy(bool&, std::string&, std::string&, std::string&) override {}
    void startWorker(Worker*) override {}
    void stopWorker(MonitorItemSettings*) override {}
    void suspendWorker(MonitorItemSettings*) override {}
    void resumeWorker(MonitorItemSettings*) override {}
    void stopAllWithin(DWORD timeoutMs) override
    {
        stopAll();
        bound = timeoutMs;
    }
    void stopAll() override
    {
        bound = 0;
        ++stops;
        for (AlarmNotifier* notifier : notifiers)
            onShutdownWorkerThread([notifier] { notifier->release(); });
        notifiers.clear();
        if (afterStop)
            afterStop();
    }
    void wakeWorker(MonitorItemSettings*) override {}
    std::string getLastPage(MonitorItemSettings*) override { return std::string(); }
    void detachWorker(Worker*) override {}
    void recreateWorker(MonitorItemSettings*) override {}
    bool isRunning(MonitorItemSettings* item) override { return stillRunning.count(item) != 0; }
    bool hasWorker(MonitorItemSettings*) override { return false; }
};

MonitorItemSettings* makeItem(MonitorItemManager& store, const std::string& name, const std::string& address)
{
    MonitorItemSettings* item = store.createItem();
    ItemGeneralSettings& general = item->getGeneral();
    general.name = name;
    general.address = address;
    general.type = ItemPort;
    general.port = 9;
    item->getAlarmTrigger().enabled = true;
    item->getAlarmTrigger().failureThreshold = 1;
    item->getMailAction().enabled = true;
    item->getMailAction().recipients = {"ops@example.test"};
    item->save();
    return item;
}

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST(MonitoringShutdown, QueuedAlarmMailIsSentAndNoItemWhoseWorkerRunsIsFreed)
{
    guitest::scratchProfileFolder();
    fakeMail().reset();
    const std::string folder = orvtest::makeScratchFolder("shutdown_data") + "\\";
    MonitorItemManager& store = *MonitorItemManager::instance();
    store.load(folder);
    MonitorItemSettings* kept = makeItem(store, "Kept", "kept.example.test");
    MonitorItemSettings* deleted = makeItem(store, "Deleted", "deleted.example.test");
    MonitorItemSettings* stuck = makeItem(store, "Stuck", "stuck.example.test");
    MonitorItemSettings* deletedStuck = makeItem(store, "Deleted and stuck", "deleted-stuck.example.test");
    const std::string deletedStuckFolder = deletedStuck->getDirectory();
    const std::string stuckFolder = stuck->getDirectory();

    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    RecordingActions actions;
    AlarmNotifierRegistry& registry = AlarmNotifierRegistry::instance();
    FakeWorkers workers;
    std::vector<MonitorItemWrapper*> wrappers;
    // each item's worker raised its alarm: one mail waits in the queue per item
    for (MonitorItemSettings* item : {kept, deleted, stuck, deletedStuck}) {
        wrappers.push_back(new MonitorItemWrapper(item));
        AlarmNotifier* notifier = registry.add(wrappers.back(), &queue, &actions);
        onShutdownWorkerThread([notifier] { notifier->notify(NotifyCycleFailed, ""); });
        workers.notifiers.push_back(notifier);
    }
    ASSERT_EQ(4u, queue.pendingJobs().size());

    // two items deleted by the user (their alarms silenced, out of the list); one's worker and
    // one listed item's worker will not end within the stop's bound
    registry.disable(wrappers[1]);
    store.removeItem(deleted);
    registry.disable(wrappers[3]);
    store.removeItem(deletedStuck);
    workers.stillRunning = {stuck, deletedStuck};
    g_watched[0] = deletedStuck;
    g_watched[1] = stuck;
    // the queue's thread runs once the workers have ended
    workers.afterStop = [&] { ASSERT_TRUE(queue.startSending()); };

    FlusherThread flusher(3600);
    MonitoringShutdown(flusher, registry, workers, store, &queue).run(20000);
    EXPECT_EQ(1, workers.stops);

    // the mail of the items that were not deleted went out; the deleted items' did not
    EXPECT_EQ(2u, fakeMail().calls().size());
    EXPECT_TRUE(queue.isSuppressed("deleted.example.test"));
    EXPECT_TRUE(queue.isSuppressed("deleted-stuck.example.test"));
    EXPECT_FALSE(queue.isSuppressed("kept.example.test"));
    EXPECT_FALSE(queue.isSuppressed("stuck.example.test"));

    // the items whose workers still run were never freed and read as before; the deleted one's
    // folder is gone all the same (it must not come back), the listed one's is kept
    EXPECT_EQ(0, g_watchedFreed[0].load()) << "a deleted item in use was freed";
    EXPECT_EQ(0, g_watchedFreed[1].load()) << "a listed item in use was freed";
    g_watched[0] = nullptr;
    g_watched[1] = nullptr;
    if (g_watchedFreed[0].load() == 0) {
        EXPECT_EQ("Deleted and stuck", deletedStuck->getGeneral().name);
    }
    if (g_watchedFreed[1].load() == 0) {
        EXPECT_EQ("Stuck", stuck->getGeneral().name);
    }
    EXPECT_FALSE(exists(deletedStuckFolder));
    EXPECT_TRUE(exists(stuckFolder + "\\options.cfg") || exists(stuckFolder + "options.cfg"));

    registry.setProgramEnding(false);
    for (MonitorItemWrapper* wrapper : wrappers)
        delete wrapper;
}
