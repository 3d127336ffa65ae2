// The GUI's notifiers driven by a fake worker thread: which events fire the alarm actions, what
// each action does and in which order, the registry (reset, disable, release), and the mail keys
// suppressed at release and allowed again when an item is added with the same address.
#include "orv/gtest.h"
#include "orv/TestEnv.h"

#include <functional>
#include <new>

#include "AlarmNotifier.h"
#include "AlarmNotifierRegistry.h"
#include "FakeMail.h"
#include "GuiTestSupport.h"
#include "ItemNotifier.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemWrapper.h"
#include "RecordingActions.h"
#include "mailqueue/MailSender.h"
#include "reports/ReportManager.h"
#include "workers/Notifier.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Runs the work on a thread of its own, as a worker calls its notifiers, and waits for it.
void onWorkerThread(const std::function<void()>& work)
{
    // CreateThread takes a plain function with the WINAPI convention and one void pointer, so a
    // lambda that captures cannot be handed over directly. The static member takes the pointer,
    // casts it back to the function object and calls that.
    struct Call {
        static DWORD WINAPI run(LPVOID self)
        {
            (*static_cast<const std::function<void()>*>(self))();
            return 0;
        }
    };
    // Only the address of the caller's function object is passed, not a copy, so the object has to
    // stay alive while the thread runs; the wait below keeps the caller here meanwhile. The
    // const_cast is there only because the parameter is a non-const pointer, and run() restores
    // the const.
    HANDLE thread = CreateThread(nullptr, 0, &Call::run,
                                 const_cast<std::function<void()>*>(&work), 0, nullptr);
    // An ASSERT in this helper returns from the helper alone: the test is marked as failed but
    // goes on after the call.
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
    CloseHandle(thread);
}

// Lets a whole sequence of events be written as a string, one letter each. A letter not listed
// falls through to NotifyTestEnded, so a mistyped letter in a table gives that event and no error.
int eventOf(char e)
{
    return e == 'F' ? NotifyCycleFailed
         : e == 'S' ? NotifyCycleSucceeded
         : e == 'R' ? NotifyStatusRefresh
         : e == 'P' ? NotifyProgress
         : e == 'X' ? NotifyFailure
                    : NotifyTestEnded;
}

// Each test gets a fresh temporary item, a wrapper around it and an empty action recorder. The
// tests make their own mail queue where they need one, so that what is waiting in it comes from
// that test alone.
class AlarmNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before anything that may touch the profile store, since the store's folder has
        // to be set before its first use. Repeated calls cost nothing: the folder is made once per
        // process.
        guitest::scratchProfileFolder();
        fakeMail().reset();
        item_ = MonitorItemManager::instance()->createTemporaryItem("alarm item");
        ItemGeneralSettings& general = item_->getGeneral();
        general.name = "Intranet";
        general.address = "10.1.2.3";
        general.type = ItemPort;
        item_->getAlarmTrigger().enabled = true;
        item_->getAlarmTrigger().failureThreshold = 3;
        item_->getCommandAction().program = "C:\\tools\\page-me.bat";
        // With the program enabled, a fired alarm leaves at least one call in actions_, and that
        // is how the threshold test sees that the actions ran.
        item_->getCommandAction().programEnabled = true;
        wrapper_ = new MonitorItemWrapper(item_);
    }
    void TearDown() override
    {
        // The wrapper was built on the item, so it goes first and never outlives it.
        delete wrapper_;
        MonitorItemManager::instance()->deleteTemporaryItem(item_);
    }

    MonitorItemSettings* item_ = nullptr;
    MonitorItemWrapper* wrapper_ = nullptr;
    RecordingActions actions_;
};

}  // namespace

TEST_F(AlarmNotifierTest, OnlyFailedCyclesFromTheThresholdOnFireTheActions)
{
    // Example for "FFFSFFFF" with threshold 3: the count runs 1, 2, 3, 0, 1, 2, 3, 4, so the
    // actions run at the third, seventh and eighth event ("00100011") and 4 is left. For "FRFPRXF"
    // with threshold 2 the count runs 1, 1, 2, 2, 2, 2, 3; the events between the failures neither
    // add to it nor clear it.
    struct Case {
        const char* what;
        int threshold;
        bool alarmEnabled;
        const char* events;   // F failed, S succeeded, R refresh, P progress, X failure text
        const char* fired;    // per event: 1 when the actions ran
        int countAfter;
    } cases[] = {
        {"threshold 3: cycles 3, 4 and 5", 3, true, "FFFFF", "00111", 5},
        {"a success clears the count", 3, true, "FFFSFFFF", "00100011", 4},
        {"threshold 0 behaves as 1; successes never fire", 0, true, "SFSRF", "01001", 1},
        {"a negative threshold behaves as 1", -2, true, "SSF", "001", 1},
        {"refresh, progress and texts neither count nor fire", 2, true, "FRFPRXF", "0010001", 3},
        {"alarm disabled: the count moves, nothing fires", 1, false, "FFSF", "0000", 1},
    };
    for (const Case& c : cases) {
        item_->getAlarmTrigger().failureThreshold = c.threshold;
        item_->getAlarmTrigger().enabled = c.alarmEnabled;
        actions_.clear();
        // A new notifier for each case starts its count at 0; one kept across the cases would
        // carry the failures of the case before into the next threshold.
        MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
        AlarmNotifier notifier(wrapper_, &queue, &actions_);
        std::string fired;
        onWorkerThread([&] {
            for (const char* e = c.events; *e; ++e) {
                // One firing may record several calls, so the test asks whether the list grew, not
                // by how much. That gives exactly one digit per event, in step with the events
                // string.
                size_t before = actions_.calls().size();
                notifier.notify(eventOf(*e), "");
                fired += actions_.calls().size() > before ? '1' : '0';
            }
        });
        EXPECT_EQ(c.fired, fired) << c.what << ", events " << c.events;
        EXPECT_EQ(c.countAfter, notifier.failureCount()) << c.what;
    }
}

TEST_F(AlarmNotifierTest, FiresCommandsSoundMailAndAlertPageInOrderOnTheWorkerThread)
{
    item_->getAlarmTrigger().failureThreshold = 1;
    // The markup in the name shows where text is escaped: the alert page must hold it as
    // &lt;b&gt;, while the plain mail's subject keeps it as typed.
    item_->getGeneral().name = "Intranet <b>";
    item_->getCommandAction().url = "http://127.0.0.1:1/status";
    item_->getCommandAction().urlEnabled = true;
    item_->getSoundAction() = SoundAction{"C:\\sounds\\siren.wav", true, true};
    item_->getMailAction().enabled = true;
    item_->getMailAction().recipients = {"ops@example.test", "  ", " boss@example.test ", ""};
    item_->getVisualAction() = VisualAction{"<%WEBSITE_NAME%> is down", true};
    // Set apart from the notifier's own count on purpose: after the single event below that count
    // is 1, yet the mail must say 4, which shows that its text takes the figure from the item's
    // status.
    item_->getStatus().consecutiveFailures = 4;
    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    AlarmNotifier notifier(wrapper_, &queue, &actions_);
    // The key is the address when the notifier was made; the mail text shows the current one.
    item_->getGeneral().address = "10.9.9.9";

    // Written on the worker and read here only after onWorkerThread has waited for that thread to
    // end, so it needs no lock.
    DWORD worker = 0;
    onWorkerThread([&] {
        worker = GetCurrentThreadId();
        notifier.notify(NotifyCycleFailed, "");
    });

    std::vector<RecordingActions::Call> calls = actions_.calls();
    // Program, address, sound and alert page make four calls. The mail does not appear among them,
    // because it goes into the queue.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("open C:\\tools\\page-me.bat", calls[0].what);
    EXPECT_EQ("open http://127.0.0.1:1/status", calls[1].what);
    EXPECT_EQ("sound C:\\sounds\\siren.wav loop", calls[2].what);
    EXPECT_THAT(calls[3].what, StartsWith("open "));
    for (const RecordingActions::Call& call : calls)
        EXPECT_EQ(worker, call.thread) << call.what;

    // substr(5) cuts off the five characters of "open " and leaves the path of the page the
    // notifier wrote, whose name the test does not know beforehand.
    const std::string page = orvtest::readFile(calls[3].what.substr(5));
    // The whole marker, angle brackets included, gives way to the name and the address in
    // parentheses. The address is the current one, like that in the mail text and unlike the mail
    // key.
    EXPECT_THAT(page, HasSubstr("Intranet &lt;b&gt; (10.9.9.9) is down"));

    // The queue is never started in this test, so the jobs stay in it and can be looked at.
    std::vector<MailJob> jobs = queue.pendingJobs();
    ASSERT_EQ(2u, jobs.size()) << "one job per recipient, blank entries dropped";
    EXPECT_EQ("ops@example.test", jobs[0].to);
    EXPECT_EQ("boss@example.test", jobs[1].to);
    for (const MailJob& job : jobs) {
        EXPECT_EQ(AlarmNotifier::kSenderAddress, job.from);
        EXPECT_EQ("Alarm triggered for item Intranet <b>", job.subject);
        EXPECT_EQ("The site 10.9.9.9 has had 4 consecutive failures", job.body);
        EXPECT_TRUE(job.plain);
        EXPECT_TRUE(job.attachments.empty());
        EXPECT_EQ("10.1.2.3", job.key);
    }

    // A sound that is not looped plays once; reset stops a playing sound.
    item_->getSoundAction().loop = false;
    actions_.clear();
    // The count is now 2, still at or above the threshold of 1, so the same actions run again in
    // the same order and the sound is again the third call.
    onWorkerThread([&] { notifier.notify(NotifyCycleFailed, ""); });
    EXPECT_EQ("sound C:\\sounds\\siren.wav once", actions_.whats()[2]);
    actions_.clear();
    // Reset does two things, and both are checked: the failure count returns to 0 and the sound is
    // told to stop. No other action may run.
    notifier.reset();
    EXPECT_EQ(0, notifier.failureCount());
    EXPECT_THAT(actions_.whats(), ElementsAre("stop"));
}

TEST_F(AlarmNotifierTest, WithTheReportAttachedTheMailIsHtmlWithOrWithoutADefaultReport)
{
    item_->getAlarmTrigger().failureThreshold = 1;
    // With the program off, the mail is the only action under test here.
    item_->getCommandAction().programEnabled = false;
    item_->getMailAction().enabled = true;
    item_->getMailAction().attachReport = true;
    item_->getMailAction().recipients = {"ops@example.test"};
    item_->getGeneral().name = "Intranet <b>";
    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    AlarmNotifier notifier(wrapper_, &queue, &actions_);

    // A precondition for the first half: without a default report the mail would take the path
    // that the second half covers.
    ASSERT_NE(nullptr, ReportManager::instance()->getDefaultReport());
    onWorkerThread([&] { notifier.notify(NotifyCycleFailed, ""); });
    ASSERT_EQ(1u, queue.pendingJobs().size());
    MailJob job = queue.pendingJobs()[0];
    EXPECT_FALSE(job.plain);
    EXPECT_THAT(job.body, StartsWith("<!DOCTYPE html>"));
    EXPECT_THAT(job.body, HasSubstr("Intranet &lt;b&gt;"));

    // No default report: the sentence, still sent as HTML, so the address is escaped.
    item_->getGeneral().address = "http://10.1.2.3/?a=<b>&c=\"d\"";
    // The names are collected before anything is deleted, since deleting a report during the walk
    // could invalidate the iterator. They also serve to create the reports again afterwards.
    std::vector<std::string> names;
    for (ReportManager::Iterator it = ReportManager::instance()->beginReports();
         it != ReportManager::instance()->endReports(); ++it)
        names.push_back(it->first);
    for (const std::string& name : names)
        ReportManager::instance()->deleteReport(name);
    ASSERT_EQ(nullptr, ReportManager::instance()->getDefaultReport());
    onWorkerThread([&] { notifier.notify(NotifyCycleFailed, ""); });
    // The report manager is shared by the whole process, so the reports are put back right after
    // the event and before the checks on the mail; a failed ASSERT there would otherwise leave
    // later tests without them.
    for (const std::string& name : names)
        ReportManager::instance()->createReport(name);

    ASSERT_EQ(1u, queue.pendingJobs().size()) << "the newer alarm replaced the waiting mail";
    job = queue.pendingJobs()[0];
    EXPECT_FALSE(job.plain);
    // The sentence says 0 although two failures were notified: the notifier counts for itself and
    // leaves the item's status alone. In the address <, >, & and the quotes each become an entity.
    EXPECT_EQ("The site http://10.1.2.3/?a=&lt;b&gt;&amp;c=&quot;d&quot; has had 0 consecutive "
              "failures", job.body);
}

TEST_F(AlarmNotifierTest, TheRegistryResetsAndDisablesAndForgetsAReleasedNotifier)
{
    item_->getAlarmTrigger().failureThreshold = 1;
    item_->getSoundAction().enabled = true;
    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    AlarmNotifierRegistry& registry = AlarmNotifierRegistry::instance();

    // The map keeps one notifier per wrapper, and the first one added stays. The second works as
    // well and counts for itself, but reset and disable through the registry do not reach it.
    AlarmNotifier* first = registry.add(wrapper_, &queue, &actions_);
    AlarmNotifier* second = registry.add(wrapper_, &queue, &actions_);
    EXPECT_NE(first, second) << "a new notifier is returned all the same";
    EXPECT_TRUE(registry.find(wrapper_));

    onWorkerThread([&] {
        first->notify(NotifyCycleFailed, "");
        first->notify(NotifyCycleFailed, "");
        second->notify(NotifyCycleFailed, "");
    });
    EXPECT_EQ(2, first->failureCount());
    actions_.clear();
    registry.reset(wrapper_);   // reaches the first notifier, which stays in the map
    EXPECT_EQ(0, first->failureCount());
    EXPECT_EQ(1, second->failureCount());
    EXPECT_THAT(actions_.whats(), ElementsAre("stop"));

    // Unlike an alarm switched off in the item's trigger, where the count still moves, a disabled
    // notifier ignores the event altogether: nothing runs and the count stays at 0.
    registry.disable(wrapper_);
    EXPECT_FALSE(first->enabled());
    actions_.clear();
    onWorkerThread([&] { first->notify(NotifyCycleFailed, ""); });
    EXPECT_TRUE(actions_.calls().empty());
    EXPECT_EQ(0, first->failureCount());

    // Releasing the one that is not in the map leaves the map as it is; the other shares its key,
    // so nothing is suppressed yet.
    onWorkerThread([&] { second->release(); });
    EXPECT_TRUE(registry.find(wrapper_));
    EXPECT_FALSE(queue.isSuppressed("10.1.2.3"));
    // This is the last notifier with the key, so its release both takes the entry out of the map
    // and suppresses the address in the queue. The pointer is not used after this.
    onWorkerThread([&] { first->release(); });
    EXPECT_FALSE(registry.find(wrapper_));
    EXPECT_TRUE(queue.isSuppressed("10.1.2.3"));
    registry.reset(wrapper_);     // nothing left to reach: no freed memory touched
    registry.disable(wrapper_);
}

TEST_F(AlarmNotifierTest, ANewWrapperAtADeletedWrappersAddressNeverReachesItsNotifier)
{
    // A threshold of 100 keeps the actions from running; the test watches only the failure counts.
    item_->getAlarmTrigger().failureThreshold = 100;
    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    AlarmNotifierRegistry& registry = AlarmNotifierRegistry::instance();
    // Both wrappers in one place, as the heap hands a freed block to the next item.
    alignas(MonitorItemWrapper) unsigned char place[sizeof(MonitorItemWrapper)];

    // The deleted item: its wrapper is gone while its worker still ends, holding the notifier.
    MonitorItemWrapper* deleted = new (place) MonitorItemWrapper(item_);
    AlarmNotifier* old = registry.add(deleted, &queue, &actions_);
    registry.disable(deleted);
    // The wrapper was built with placement new in a local buffer, so its destructor is called by
    // hand and the storage stays, ready for the next wrapper.
    deleted->~MonitorItemWrapper();

    MonitorItemSettings* again = MonitorItemManager::instance()->createTemporaryItem("again");
    again->getGeneral().address = "10.7.7.7";
    again->getAlarmTrigger().failureThreshold = 100;
    MonitorItemWrapper* added = new (place) MonitorItemWrapper(again);
    // Without equal addresses the check below would prove nothing. An equal address must not be
    // enough for a match: as the registry test above shows, a disabled notifier is still found
    // through its own wrapper, while here the same address gives nothing.
    ASSERT_EQ(static_cast<void*>(deleted), static_cast<void*>(added));
    EXPECT_FALSE(registry.find(added)) << "the new item found the deleted item's notifier";

    AlarmNotifier* fresh = registry.add(added, &queue, &actions_);
    onWorkerThread([&] { fresh->notify(NotifyCycleFailed, ""); });
    EXPECT_EQ(1, fresh->failureCount());
    registry.reset(added);
    EXPECT_EQ(0, fresh->failureCount()) << "reset did not reach the new item's notifier";

    // The old worker ends: the new item's entry stays.
    onWorkerThread([&] { old->release(); });
    EXPECT_TRUE(registry.find(added));
    registry.disable(added);
    EXPECT_FALSE(fresh->enabled());
    // The notifier is released while its wrapper still exists; the wrapper and then the item
    // follow.
    onWorkerThread([&] { fresh->release(); });
    EXPECT_FALSE(registry.find(added));
    added->~MonitorItemWrapper();
    MonitorItemManager::instance()->deleteTemporaryItem(again);
}

TEST_F(AlarmNotifierTest, AnItemAddedWithADeletedItemsAddressGetsItsAlarmMail)
{
    item_->getAlarmTrigger().failureThreshold = 1;
    item_->getCommandAction().programEnabled = false;
    item_->getMailAction().enabled = true;
    item_->getMailAction().recipients = {"ops@example.test"};
    MailSender queue(&fakeSendMail, &fakeSendHtmlMail);
    AlarmNotifierRegistry& registry = AlarmNotifierRegistry::instance();

    // The deleted item: its worker ends and releases the notifier; its waiting mail is dropped.
    AlarmNotifier* old = registry.add(wrapper_, &queue, &actions_);
    // The queue is not started yet, so this mail waits in it and can still be dropped when the
    // notifier is released.
    onWorkerThread([&] { old->notify(NotifyCycleFailed, ""); });
    ASSERT_EQ(1u, queue.pendingJobs().size());
    registry.disable(wrapper_);
    onWorkerThread([&] { old->release(); });
    EXPECT_TRUE(queue.pendingJobs().empty());
    EXPECT_TRUE(queue.isSuppressed("10.1.2.3"));

    // A new item with the same address.
    MonitorItemSettings* again = MonitorItemManager::instance()->createTemporaryItem("again");
    again->getGeneral() = item_->getGeneral();
    again->getAlarmTrigger() = item_->getAlarmTrigger();
    again->getMailAction() = item_->getMailAction();
    MonitorItemWrapper newWrapper(again);
    AlarmNotifier* fresh = registry.add(&newWrapper, &queue, &actions_);
    // Adding the notifier lifts the suppression at once, before its first event; otherwise the
    // alarm below could bring no mail.
    EXPECT_FALSE(queue.isSuppressed("10.1.2.3"));
    onWorkerThread([&] { fresh->notify(NotifyCycleFailed, ""); });
    // Sending starts only now. The old item's mail was dropped before this and the fake was reset
    // in SetUp, so the single call recorded must come from the new item.
    ASSERT_TRUE(queue.start());
    ASSERT_TRUE(queue.drain(5000));
    ASSERT_EQ(1u, fakeMail().calls().size());
    EXPECT_EQ("ops@example.test", fakeMail().calls()[0].to);

    onWorkerThread([&] { fresh->release(); });
    MonitorItemManager::instance()->deleteTemporaryItem(again);
}

TEST(SystemAlarmActions, OpeningFromAThreadInitialisesComOnItOnce)
{
    RecordingActions actions(true);
    const std::string missing = orvtest::windowsPath(orvtest::fixtureDir() + "/missing.xyz");
    onWorkerThread([&] {
        actions.open(missing);
        actions.open(missing);
        // COM is initialised per thread, and the two opens have already done it on this one.
        // Asking again must still report success.
        EXPECT_TRUE(SystemAlarmActions::prepareThread());
    });
    std::vector<RecordingActions::Call> calls = actions.calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_TRUE(calls[0].comReady);
    EXPECT_TRUE(calls[1].comReady);
}

TEST(ItemNotifier, PostsTheItemChangedMessageForStatusRefreshesOnly)
{
    // A window under HWND_MESSAGE is never shown but receives posted messages. They go to the
    // queue of the thread that made it, so the test reads them here and not on the worker.
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(nullptr, window);
    // A made-up pointer is enough, since the notifier only passes it on as wParam. It needs more
    // than 32 bits, so a value cut short on the way would show in the comparison.
    MonitorItemWrapper* wrapper = reinterpret_cast<MonitorItemWrapper*>(0x12345678abcdULL);
    ItemNotifier* notifier = new ItemNotifier(window, wrapper);
    onWorkerThread([&] {
        for (int event : {NotifyProgress, NotifyStatusRefresh, NotifyCycleFailed,
                          NotifyCycleSucceeded, NotifyStatusRefresh})
            notifier->notify(event, "");
        notifier->release();
    });
    std::vector<WPARAM> posted;
    MSG message;
    // The worker has ended, so everything it posted is already in the queue and the loop can stop
    // at the first empty read, without waiting.
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(ItemNotifier::kItemChanged, message.message);
        EXPECT_EQ(0, message.lParam);
        posted.push_back(message.wParam);
    }
    // Two of the five events are status refreshes, and each one posts its own message: they are
    // not merged into one.
    EXPECT_EQ(std::vector<WPARAM>(2, reinterpret_cast<WPARAM>(wrapper)), posted);
    DestroyWindow(window);
}

TEST_F(AlarmNotifierTest, AddingAndReleasingMakeNoMailQueueOfTheirOwn)
{
    // The program's queue comes with the first alarm mail, not with an item's notifier.
    MailSender* before = MailSender::existingInstance();
    AlarmNotifier* notifier = AlarmNotifierRegistry::instance().add(wrapper_, nullptr, &actions_);
    onWorkerThread([&] {
        // SetUp sets the threshold to 3, so one failure runs no action and no mail asks for a
        // queue.
        notifier->notify(NotifyCycleFailed, "");   // below the threshold
        notifier->release();
    });
    EXPECT_EQ(before, MailSender::existingInstance());
    EXPECT_FALSE(AlarmNotifierRegistry::instance().find(wrapper_));
}
