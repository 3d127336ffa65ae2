// Port and ping checks and the worker manager with real workers against loopback targets: a
// listener on a Wine thread, a closed port, a silent target whose backlog is full, and ICMP echo
// to 127.0.0.1; and what a real port, POP3 or SMTP worker records, and sleeps, when the
// wineserver stands still during its check or as it starts.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>

#include "MailTestSupport.h"
#include "Monitor/MonitorItemLock.h"
#include "PingWorker.h"
#include "Pop3Worker.h"
#include "PortWorker.h"
#include "SmtpWorker.h"
#include "WorkerManagerImpl.h"
#include "SilentTarget.h"
#include "WorkerTestSupport.h"
#include "orv/FixtureServer.h"
#include "orv/StalledServer.h"
#include "orv/TestEnv.h"
#include "orv/gtest.h"
#include "Connection.h"
#include "SteadyClock.h"
#include "workers/WorkerManager.h"

using namespace workertest;

namespace {

WorkerManagerImpl* manager()
{
    return static_cast<WorkerManagerImpl*>(WorkerManager::instance());
}

// A worker made and started through the manager, with a recording notifier and a handle to
// wait for its thread.
struct Started {
    Worker* worker = nullptr;
    RecordingNotifier* notifier = nullptr;
    HANDLE thread = nullptr;
};

Started startFor(MonitorItemSettings* item, bool testMode = false)
{
    Started s;
    s.worker = manager()->createWorker(item);
    if (!s.worker)
        return s;
    s.notifier = new RecordingNotifier;
    s.worker->attach(s.notifier);
    s.worker->setTestMode(testMode);
    Thread* thread = dynamic_cast<Thread*>(s.worker);
    s.notifier->hold();
    manager()->startWorker(s.worker);
    s.thread = thread->duplicateHandle();
    s.notifier->letGo();
    return s;
}

// Stops the item's worker and waits for its thread; the notifier is freed once released.
void stopAndJoin(MonitorItemSettings* item, Started& s)
{
    manager()->stopWorker(item);
    EXPECT_TRUE(waitEnded(s.thread, 5000));
    CloseHandle(s.thread);
    EXPECT_EQ(1, s.notifier->releases());
    delete s.notifier;
}

TEST(PortCheck, ResultsAgainstLoopbackTargets)
{
    Listener open("127.0.0.1", true);
    Listener unnamed("127.0.0.5", true);   // no name anywhere: a reverse lookup would fail
    SilentTarget silent;
    ASSERT_TRUE(silent.silent());
    const int closed = closedPort("127.0.0.1");
    struct Case {
        const char* name;
        std::string address;
        int port;
        int limitMs;
        bool ok;
        std::string message;
        int minMs, maxMs;
    };
    const Case cases[] = {
        {"listening", "127.0.0.1", open.port(), 5000, true, "Success", 0, 1000},
        {"dotted address without a name", "127.0.0.5", unnamed.port(), 5000, true, "Success", 0, 1000},
        {"http prefix", "http://127.0.0.5", unnamed.port(), 5000, true, "Success", 0, 1000},
        {"https backslash prefix", "https:\\127.0.0.5", unnamed.port(), 5000, true, "Success", 0, 1000},
        {"prefix in capitals", "HTTP://127.0.0.5", unnamed.port(), 5000, false, "Host not found", 0, 3000},
        {"refused", "127.0.0.1", closed, 5000, false, "Connection failed with error code: 10061", 0, 1000},
        // a silent target ends as a failure once the limit is over, not after minutes
        {"silent", "127.0.0.1", silent.port(), 1200, false, "Connection failed with error code: 10060",
         1100, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorItemSettings* item = newStoredItem(ItemPort, c.address, c.port, 1, UnitHours, c.limitMs);
        Started s = startFor(item);
        ASSERT_NE(nullptr, s.worker);
        EXPECT_NE(nullptr, dynamic_cast<PortWorker*>(s.worker));
        ASSERT_TRUE(s.notifier->waitForCode(NotifyStatusRefresh, 2, 10000));
        std::vector<int> expected = {NotifyStatusRefresh, c.ok ? NotifyCycleSucceeded : NotifyCycleFailed,
                                     NotifyStatusRefresh};
        EXPECT_EQ(expected, s.notifier->codes());
        std::vector<ResultRecord> history = historyOf(item);
        ASSERT_EQ(1u, history.size());
        EXPECT_EQ(200, history[0].code);
        EXPECT_EQ(c.ok, history[0].ok);
        EXPECT_EQ(c.message, history[0].message);
        EXPECT_GE(history[0].responseMs, c.minMs);
        EXPECT_LT(history[0].responseMs, c.maxMs);
        EXPECT_EQ(c.ok ? 0 : 1, statusOf(item).failed);
        stopAndJoin(item, s);
    }
}

TEST(PortCheck, TestModeEvents)
{
    Listener open("127.0.0.1", true);
    const int closed = closedPort("127.0.0.1");
    struct Case {
        const char* name;
        int port;
        const char* middle;   // pattern of the one text event between start and end
        int middleCode;
    };
    const Case cases[] = {
        {"success", open.port(), "Sucessfuly connected in [0-9]+ miliseconds\\.", NotifySuccess},
        {"refused", closed, "Connection failed with error code: 10061", NotifyFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", c.port, 1, UnitHours, 5000);
        Started s = startFor(item, true);
        manager()->detachWorker(s.worker);
        ASSERT_TRUE(waitEnded(s.thread, 5000));
        CloseHandle(s.thread);
        std::vector<Event> events = s.notifier->events();
        ASSERT_EQ(3u, events.size());
        EXPECT_EQ(Event(NotifyProgress, "Port test started"), events[0]);
        EXPECT_EQ(c.middleCode, events[1].first);
        EXPECT_TRUE(std::regex_match(events[1].second, std::regex(c.middle))) << events[1].second;
        EXPECT_EQ(Event(NotifyTestEnded, "Port test ended"), events[2]);
        EXPECT_EQ(0, s.notifier->releases());
        EXPECT_EQ(1u, historyOf(item).size());
        delete s.notifier;
    }
}

TEST(PortCheck, StopDuringALongConnectEndsPromptlyWithoutARecord)
{
    SilentTarget silent;
    ASSERT_TRUE(silent.silent());
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", silent.port(), 1, UnitHours, 60000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyStatusRefresh, 1, 5000));
    Sleep(300);
    DWORD stopAt = GetTickCount();
    stopAndJoin(item, s);
    EXPECT_LT(GetTickCount() - stopAt, 2000u);
    EXPECT_TRUE(historyOf(item).empty());
    EXPECT_EQ(0, statusOf(item).busy);
}

TEST(PingCheck, EchoToLoopbackAndAnUnknownHost)
{
    struct Case {
        const char* name;
        std::string address;
        int limitMs;
        bool ok;
        const char* message;
        const char* logPattern;
    };
    const Case cases[] = {
        {"loopback", "127.0.0.1", 5000, true, "Success",
         "Ping SUCCEDED with the response time: [0-9]+ miliseconds"},
        {"prefix stripped, shown as stored", "https://127.0.0.1", 5000, true, "Success",
         "Ping SUCCEDED with the response time: [0-9]+ miliseconds"},
        {"unknown host", "no-such-host.invalid", 5000, false, "Unknown host",
         "Ping FAILED with the error: Unknown host"},
        // the round trip plus one is more than no time at all: an echo over the limit, whose
        // failed row must not read "Success"
        {"an echo over a limit of 0 ms", "127.0.0.1", 0, false, CommonWorkerImpl::kSlowResponseText,
         "Ping FAILED with the response time:[0-9]+ miliseconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool slow = c.limitMs == 0;
        MonitorItemSettings* item = newStoredItem(ItemPing, c.address, 0, 1, UnitHours, c.limitMs);
        Started s = startFor(item);
        ASSERT_NE(nullptr, dynamic_cast<PingWorker*>(s.worker));
        ASSERT_TRUE(s.notifier->waitForCode(NotifyStatusRefresh, 2, 10000));
        Sleep(100);
        std::vector<int> expected = {NotifyStatusRefresh, c.ok ? NotifyCycleSucceeded : NotifyCycleFailed,
                                     NotifyStatusRefresh};
        EXPECT_EQ(expected, s.notifier->codes());
        std::vector<ResultRecord> history = historyOf(item);
        ASSERT_EQ(1u, history.size());
        EXPECT_EQ(1, history[0].code);
        EXPECT_EQ(c.ok, history[0].ok);
        EXPECT_EQ(c.message, history[0].message);
        if (c.ok || slow) {
            EXPECT_GE(history[0].responseMs, 1);   // the round trip plus one
        } else {
            EXPECT_EQ(0, history[0].responseMs);
        }
        EXPECT_EQ(c.ok ? 0 : 1, statusOf(item).failed);

        std::vector<std::string> lines = readLines(item->getLogPath());
        ASSERT_EQ(slow ? 9u : 8u, lines.size());
        EXPECT_EQ("Pinging " + c.address, lines[4]);
        EXPECT_TRUE(std::regex_match(lines[5], std::regex(c.logPattern))) << lines[5];
        if (slow) {
            EXPECT_EQ("The designated timeout was 0 miliseconds", lines[6]);
        }
        EXPECT_EQ("Ending run cycle", lines[slow ? 7 : 6]);
        EXPECT_EQ("Sleeping for 3600 seconds", lines[slow ? 8 : 7]);
        stopAndJoin(item, s);
    }
}

// A stop must end every wait of a check within moments, also the ones the system gives no way to
// interrupt: an echo nobody answers, a name lookup whose server stays silent.
TEST(StopDuringAnUninterruptibleWait, EndsTheWorkerPromptlyWithoutARecord)
{
    // 10.9.9.9 is routed to the loopback device, which drops what is sent to it; --resolver does
    // the same to the name server, so that a lookup of an unknown name hangs.
    orvtest::FixtureServer silence("silent_route", {"--resolver", "10.9.9.9"});
    ASSERT_TRUE(silence.running()) << silence.error();
    struct Case {
        const char* name;
        int type;
        const char* address;
    };
    const Case cases[] = {
        {"echo without a reply", ItemPing, "10.9.9.9"},
        {"ping: lookup without an answer", ItemPing, "silent-name.example"},
        {"port: lookup without an answer", ItemPort, "silent-name.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorItemSettings* item = newStoredItem(c.type, c.address, 80, 1, UnitHours, 60000);
        Started s = startFor(item);
        ASSERT_TRUE(s.notifier->waitForCode(NotifyStatusRefresh, 1, 5000));
        Sleep(500);
        EXPECT_TRUE(historyOf(item).empty());   // still waiting
        DWORD stopAt = GetTickCount();
        stopAndJoin(item, s);
        EXPECT_LT(GetTickCount() - stopAt, 1000u);
        EXPECT_TRUE(historyOf(item).empty());
        EXPECT_EQ(0, statusOf(item).busy);
    }
}

TEST(PortCheck, ALookupWithoutAnAnswerFailsAtTheItemsLimit)
{
    orvtest::FixtureServer silence("silent_route", {"--resolver"});
    ASSERT_TRUE(silence.running()) << silence.error();
    MonitorItemSettings* item = newStoredItem(ItemPort, "silent-name.example", 80, 1, UnitHours, 1500);
    DWORD started = GetTickCount();
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleFailed, 1, 20000));
    EXPECT_LT(GetTickCount() - started, 4000u);
    std::vector<ResultRecord> history = historyOf(item);
    ASSERT_EQ(1u, history.size());
    EXPECT_FALSE(history[0].ok);
    stopAndJoin(item, s);
}

// How the server is held for a worker's check (HeldCheckWorker), and whether it could be.
struct CheckHold {
    long long releaseAfterMs = 0;   // 0: for the whole check; -1: not held at all
    bool held = false;
    std::string error;
};

// A real worker whose check runs with the wineserver held still, as a busy or starved server is
// for a while: the check's own calls run on (sockets on the Unix side), the tick count does not.
// Held for the whole check, or from its start for a while (a call into the server then waits).
template <typename W>
class HeldCheckWorker : public W {
public:
    HeldCheckWorker(MonitorItemSettings* item, CheckHold& hold) : W(item), hold_(hold) {}

protected:
    void check(const ItemGeneralSettings& general, CheckResult& result) override
    {
        if (hold_.releaseAfterMs < 0) {
            hold_.held = true;   // as asked
            W::check(general, result);
            return;
        }
        std::unique_ptr<orvtest::StalledServer> stall(hold_.releaseAfterMs > 0
                                                          ? new orvtest::StalledServer(hold_.releaseAfterMs)
                                                          : new orvtest::StalledServer);
        hold_.held = stall->held();
        hold_.error = stall->error();
        W::check(general, result);
    }

private:
    CheckHold& hold_;
};

// Runs one cycle of a held worker of type W for the item, and stops it in the sleep after.
template <typename W>
CheckHold runOneHeldCycle(MonitorItemSettings* item, long long releaseAfterMs = 0)
{
    CheckHold hold;
    hold.releaseAfterMs = releaseAfterMs;
    RecordingNotifier* notifier = new RecordingNotifier;   // released (not freed) by the worker
    HeldCheckWorker<W>* worker = new HeldCheckWorker<W>(item, hold);
    worker->attach(notifier);
    notifier->hold();
    worker->start();
    HANDLE thread = worker->duplicateHandle();
    notifier->letGo();
    EXPECT_TRUE(notifier->waitForCode(NotifyStatusRefresh, 2, 20000));   // busy, then done
    worker->stop();
    EXPECT_TRUE(waitEnded(thread, 5000));
    CloseHandle(thread);
    delete notifier;
    return hold;
}

// The tick count is written by the wineserver and stands still while the server does not run:
// a check timed on it while the server stood still was recorded as taking no time (a slow answer
// passing the item's limit), and the worker then slept its whole interval again. Timed on the
// program's own clock, the record holds at least the check's true time, and the next sleep is
// the interval (3 s here) less the whole seconds of the cycle (of a failed one too, which records
// no time; and with a held server, the time it was held: the next cycle is due an interval after
// this one began).
//
// And what the program does for itself through the server (the thread a host name is looked up
// on, the computer's name an SMTP greeting gives) is not the target's time: with the server held
// 2 s as the check starts, targets that answer at once under a 1.5 s limit failed ("Connection
// failed with error code: 10060", "pop3_connect", "554 Transaction failed: EHLO receipt"). Done
// before the check's clock starts, the record is the target's own time plus a little.
TEST(WorkerTiming, TheRecordAndTheNextSleepCountTheTargetsTimeWhateverTheWineserverDoes)
{
    const char* const pop3Host = "127.0.0.2";
    const std::string mailbox = "recv\nline +OK 0 0\nrecv\nline +OK\nline .\nrecv\nline +OK\nline .\n";
    mailtest::ScriptServer pop3(pop3Host, 110, "line +OK ready\nrecv\nline +OK\nrecv\nsleep 1300\nline +OK in\n" +
                                                   mailbox + "recv\nline +OK\n" + mailbox + "recv\nline +OK bye\n");
    ASSERT_TRUE(pop3.running()) << pop3.error();
    SilentTarget silent;
    ASSERT_TRUE(silent.silent());
    // by host name: localhost, that is 127.0.0.1
    Listener open("127.0.0.1", true);
    ASSERT_TRUE(open.ok());
    mailtest::ScriptServer namedPop3("127.0.0.1", 110, "line +OK ready\nrecv\nline +OK\nrecv\nline +OK in\n" +
                                                           mailbox + "recv\nline +OK\n" + mailbox +
                                                           "recv\nline +OK bye\n");
    ASSERT_TRUE(namedPop3.running()) << namedPop3.error();
    // the SMTP check asks the item's name server for the exchangers: localhost (by name), or
    // 127.0.0.4; each takes 0.3 s over the mail's data
    const int smtpPort = 2525;
    orvtest::FixtureServer dns("dns_srv", {"127.0.0.3", "53",
                                           mailtest::writeScratchFile("zone.txt",
                                                                      "named.test. 60 IN MX 10 localhost.\n"
                                                                      "dotted.test. 60 IN MX 10 127.0.0.4.\n"
                                                                      "silent.test. 60 IN MX 10 127.0.0.5.\n")});
    ASSERT_TRUE(dns.running()) << dns.error();
    const std::string exchange = "line 220 scripted ESMTP\nrecv\nline 250-scripted\nline 250 SIZE 100000\n"
                                 "recv\nline 250 sender ok\nrecv\nline 250 recipient ok\nrecv\nline 354 go ahead\n"
                                 "data\nsleep 300\nline 250 OK queued\nrecv\nline 221 bye\n";
    mailtest::ScriptServer namedSmtp("127.0.0.1", smtpPort, exchange);
    ASSERT_TRUE(namedSmtp.running()) << namedSmtp.error();
    mailtest::ScriptServer dottedSmtp("127.0.0.4", smtpPort, exchange);
    ASSERT_TRUE(dottedSmtp.running()) << dottedSmtp.error();
    // a failed send or log-in records no response time, yet took the limit: the sleep is the
    // interval less that all the same
    mailtest::ScriptServer silentSmtp("127.0.0.5", smtpPort, "silent\n");
    ASSERT_TRUE(silentSmtp.running()) << silentSmtp.error();
    mailtest::ScriptServer silentPop3("127.0.0.6", 110, "silent\n");
    ASSERT_TRUE(silentPop3.running()) << silentPop3.error();
    auto smtpItem = [&](const char* to, int limitMs = 1500) {
        MonitorItemSettings* item = newStoredItem(ItemSmtp, "127.0.0.3", smtpPort, 3, UnitSeconds, limitMs);
        MonitorItemLock lock(item);
        SmtpSettings& mail = item->getSmtp();
        mail.to = to;
        mail.from = "alarm@orvane.test";
        mail.subject = "Orvane check";
        mail.body = "a line";
        return item;
    };
    const long long heldMs = 2000;

    const struct {
        const char* what;
        std::function<MonitorItemSettings*()> item;
        std::function<CheckHold(MonitorItemSettings*)> run;
        bool ok;
        int atLeastMs;
        int atMostMs;          // -1: no bound
        int cycleAtLeastMs;    // what the whole cycle takes at the least: the target's time, the
                               // limit a failure waited for, or the time the server was held
    } cases[] = {
        {"a POP3 login that takes 1.3 s",
         [&] {
             MonitorItemSettings* item = newStoredItem(ItemPop3, pop3Host, 110, 3, UnitSeconds, 5000);
             MonitorItemLock lock(item);
             item->getPop3().userName = "orv";
             item->getPop3().password = "secret";
             return item;
         },
         [](MonitorItemSettings* item) { return runOneHeldCycle<Pop3Worker>(item); }, true, 1300, -1,
         1300},
        {"a port that gives no answer within the item's 1.5 s",
         [&] { return newStoredItem(ItemPort, "127.0.0.1", silent.port(), 3, UnitSeconds, 1500); },
         [](MonitorItemSettings* item) { return runOneHeldCycle<PortWorker>(item); }, false, 1500, -1,
         1500},
        {"a port by host name, the server held 2 s as the check starts",
         [&] { return newStoredItem(ItemPort, "localhost", open.port(), 3, UnitSeconds, 1500); },
         [&](MonitorItemSettings* item) { return runOneHeldCycle<PortWorker>(item, heldMs); }, true, 0, 600,
         heldMs},
        {"a POP3 mailbox by host name, the server held 2 s as the check starts",
         [&] {
             MonitorItemSettings* item = newStoredItem(ItemPop3, "localhost", 110, 3, UnitSeconds, 1500);
             MonitorItemLock lock(item);
             item->getPop3().userName = "orv";
             item->getPop3().password = "secret";
             return item;
         },
         [&](MonitorItemSettings* item) { return runOneHeldCycle<Pop3Worker>(item, heldMs); }, true, 0, 600,
         heldMs},
        {"an SMTP exchange of 0.3 s with an exchanger by host name, the server held 2 s as the check starts",
         [&] { return smtpItem("ops@named.test"); },
         [&](MonitorItemSettings* item) { return runOneHeldCycle<SmtpWorker>(item, heldMs); }, true, 300, 900,
         heldMs},
        {"an SMTP send that fails at the item's 1 s limit (an exchanger that never greets)",
         [&] { return smtpItem("ops@silent.test", 1000); },
         [](MonitorItemSettings* item) { return runOneHeldCycle<SmtpWorker>(item, -1); }, false, 0, 1,
         1000},
        {"a POP3 log-in that fails at the item's 1 s limit (a server that never greets)",
         [&] {
             MonitorItemSettings* item = newStoredItem(ItemPop3, "127.0.0.6", 110, 3, UnitSeconds, 1000);
             MonitorItemLock lock(item);
             item->getPop3().userName = "orv";
             item->getPop3().password = "secret";
             return item;
         },
         [](MonitorItemSettings* item) { return runOneHeldCycle<Pop3Worker>(item, -1); }, false, 0, 1,
         1000},
        {"an SMTP exchange of 0.3 s with a dotted exchanger, the server held 2 s as the check starts",
         [&] { return smtpItem("ops@dotted.test"); },
         [&](MonitorItemSettings* item) { return runOneHeldCycle<SmtpWorker>(item, heldMs); }, true, 300, 900,
         heldMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonitorItemSettings* item = c.item();
        const long long began = SteadyClock::nowMs();
        CheckHold hold = c.run(item);
        const long long spanMs = SteadyClock::sinceMs(began);
        ASSERT_TRUE(hold.held) << hold.error;
        std::vector<ResultRecord> history = historyOf(item);
        ASSERT_EQ(1u, history.size());
        std::printf("[ figure   ] %s: recorded %d ms, %s\n", c.what, history[0].responseMs, history[0].message.c_str());
        EXPECT_EQ(c.ok, history[0].ok) << history[0].message;
        EXPECT_GE(history[0].responseMs, c.atLeastMs);
        if (c.atMostMs >= 0) {
            EXPECT_LT(history[0].responseMs, c.atMostMs);
        }
        const std::vector<std::string> log = readLines(item->getLogPath());
        auto sleeping = std::find_if(log.begin(), log.end(),
                                     [](const std::string& line) { return line.compare(0, 13, "Sleeping for ") == 0; });
        // The sleep is the interval less the cycle's whole seconds (one at the least). The cycle
        // took at least what the case makes it take, and at most the span this test saw around it:
        // a loaded machine may stretch it into the next second, never shorten it.
        const int interval = 3;
        auto sleepAfter = [&](long long cycleMs) { return std::max(1, interval - static_cast<int>(cycleMs / 1000)); };
        const long long leastMs = std::max<long long>(c.cycleAtLeastMs, history[0].responseMs);
        ASSERT_NE(log.end(), sleeping) << "no sleep after the cycle";
        int slept = -1;
        ASSERT_EQ(1, std::sscanf(sleeping->c_str(), "Sleeping for %d seconds", &slept)) << *sleeping;
        EXPECT_LE(slept, sleepAfter(leastMs)) << "the cycle took at least " << leastMs << " ms";
        EXPECT_GE(slept, sleepAfter(spanMs)) << "the cycle took at most " << spanMs << " ms";
    }
}

TEST(PingCheck, TestModePingsThreeTimes)
{
    MonitorItemSettings* item = newStoredItem(ItemPing, "127.0.0.1", 0, 1, UnitHours, 5000);
    Started s = startFor(item, true);
    manager()->detachWorker(s.worker);
    ASSERT_TRUE(waitEnded(s.thread, 10000));
    CloseHandle(s.thread);
    std::vector<Event> events = s.notifier->events();
    ASSERT_EQ(5u, events.size());
    EXPECT_EQ(Event(NotifyProgress, "Ping test started"), events[0]);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(NotifySuccess, events[i].first);
        EXPECT_TRUE(std::regex_match(events[i].second, std::regex("Ping : [0-9]+ miliseconds")))
            << events[i].second;
    }
    EXPECT_EQ(Event(NotifyTestEnded, "Ping test ended"), events[4]);
    EXPECT_EQ(3u, historyOf(item).size());
    EXPECT_EQ(0, s.notifier->releases());
    delete s.notifier;
}

TEST(WorkerManagerTest, CreatesOnlyForKnownTypesAndKeepsTheFirstMapping)
{
    for (int type : {7, -1, 1000}) {
        SCOPED_TRACE(type);
        MonitorItemSettings* item = newStoredItem(type, "127.0.0.1", 1, 1, UnitHours, 5000);
        EXPECT_EQ(nullptr, manager()->createWorker(item));
        EXPECT_EQ(nullptr, manager()->findWorker(item));
    }
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", 1, 1, UnitHours, 5000);
    Worker* first = manager()->createWorker(item);
    Worker* second = manager()->createWorker(item);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, manager()->findWorker(item));
    manager()->removeWorker(second);   // not mapped: changes nothing
    EXPECT_EQ(first, manager()->findWorker(item));
    manager()->detachWorker(first);
    EXPECT_EQ(nullptr, manager()->findWorker(item));
    delete first;    // never started, so nobody else will
    delete second;

    // Operations on an item without a worker do nothing.
    manager()->stopWorker(item);
    manager()->suspendWorker(item);
    manager()->resumeWorker(item);
    manager()->wakeWorker(item);
    EXPECT_EQ("", manager()->getLastPage(item));
}

TEST(WorkerManagerTest, RecreateGivesAnItemWithoutAWorkerItsFirstOne)
{
    // loaded with a type that has no check: no worker, and recreating finds none to make
    MonitorItemSettings* item = newStoredItem(9, "127.0.0.1", closedPort("127.0.0.1"), 1, UnitHours, 5000);
    ASSERT_EQ(nullptr, manager()->createWorker(item));
    manager()->recreateWorker(item);
    EXPECT_EQ(nullptr, manager()->findWorker(item));

    // edited to a real protocol: the item gets a worker, which checks it
    {
        MonitorItemLock lock(item);
        item->getGeneral().type = ItemPort;
    }
    manager()->recreateWorker(item);
    Worker* fresh = manager()->findWorker(item);
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(manager()->isRunning(item));
    HANDLE thread = dynamic_cast<Thread*>(fresh)->duplicateHandle();
    const long long started = orvtest::nowMs();
    int checks = 0;
    while (checks == 0 && orvtest::nowMs() - started < 5000) {
        Sleep(20);
        MonitorItemLock lock(item);
        checks = item->getStatus().totalChecks;
    }
    EXPECT_EQ(1, checks) << "the new worker checked the item";
    manager()->stopWorker(item);
    EXPECT_TRUE(waitEnded(thread, 5000));
    CloseHandle(thread);
}

TEST(WorkerManagerTest, WakeSuspendAndResume)
{
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    manager()->wakeWorker(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 2, 2000));
    Sleep(100);

    manager()->suspendWorker(item);
    manager()->wakeWorker(item);
    EXPECT_FALSE(s.notifier->waitForCode(NotifyCycleSucceeded, 3, 1000));
    manager()->resumeWorker(item);
    EXPECT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 3, 2000));
    EXPECT_EQ("", manager()->getLastPage(item));
    stopAndJoin(item, s);
    EXPECT_EQ(3u, historyOf(item).size());
}

TEST(WorkerManagerTest, StopAllReachesSuspendedAndBusyWorkersAndWaitsForThem)
{
    Listener open("127.0.0.1", true);
    SilentTarget silent;
    ASSERT_TRUE(silent.silent());
    std::vector<MonitorItemSettings*> items;
    std::vector<Started> started;
    // More than one wait can take (64), one of them suspended, one in a minute-long connect.
    for (int i = 0; i < 70; ++i) {
        items.push_back(newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000));
        started.push_back(startFor(items.back()));
    }
    items.push_back(newStoredItem(ItemPort, "127.0.0.1", silent.port(), 1, UnitHours, 60000));
    started.push_back(startFor(items.back()));
    for (int i = 0; i < 70; ++i)
        ASSERT_TRUE(started[i].notifier->waitForCode(NotifyCycleSucceeded, 1, 10000)) << i;
    ASSERT_TRUE(started.back().notifier->waitForCode(NotifyStatusRefresh, 1, 5000));
    manager()->suspendWorker(items[3]);
    manager()->suspendWorker(items[3]);   // twice: it needs two resumes to run again

    DWORD start = GetTickCount();
    manager()->stopAll();
    EXPECT_LT(GetTickCount() - start, 5000u);
    for (size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(i);
        // Ended before stopAll returned: the host may unload the items now.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started[i].thread, 0));
        EXPECT_EQ(1, started[i].notifier->releases());
        EXPECT_EQ(nullptr, manager()->findWorker(items[i]));
        CloseHandle(started[i].thread);
        delete started[i].notifier;
    }
    DWORD again = GetTickCount();
    manager()->stopAll();   // nothing left: returns at once
    EXPECT_LT(GetTickCount() - again, 500u);
}

TEST(WorkerManagerTest, StopAllGivesUpAfterItsBound)
{
    // A worker that cannot end (here: waiting for the item's lock, which this thread holds)
    // must not hang the host's shut-down: stopAll returns once its bound is over.
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    long long spent = 0;
    {
        MonitorItemLock lock(item);
        manager()->wakeWorker(item);   // the next cycle blocks on the lock at once
        Sleep(200);
        const long long start = orvtest::nowMs();
        manager()->stopAllWithin(1000);
        spent = orvtest::nowMs() - start;
        EXPECT_NE(WAIT_OBJECT_0, WaitForSingleObject(s.thread, 0));
    }
    EXPECT_GE(spent, 900);
    EXPECT_LT(spent, 3000);
    EXPECT_TRUE(waitEnded(s.thread, 5000));   // the stop is kept for when it can go on
    CloseHandle(s.thread);
    EXPECT_EQ(1, s.notifier->releases());
    delete s.notifier;
}

TEST(WorkerManagerTest, RecreateHandsTheNotifiersToTheNewWorker)
{
    Listener open("127.0.0.1", true);
    const int closed = closedPort("127.0.0.1");
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    RecordingNotifier* other = new RecordingNotifier;
    // attached after the start only for this test; the manager copies whatever is attached
    s.worker->attach(other);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    {
        MonitorItemLock lock(item);
        item->getGeneral().port = closed;
    }
    manager()->recreateWorker(item);
    ASSERT_TRUE(waitEnded(s.thread, 5000));   // the old worker ended
    CloseHandle(s.thread);
    Worker* replacement = manager()->findWorker(item);
    ASSERT_NE(nullptr, replacement);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleFailed, 1, 5000));
    ASSERT_TRUE(other->waitForCode(NotifyCycleFailed, 1, 5000));
    EXPECT_EQ(0, s.notifier->releases());
    EXPECT_EQ(0, other->releases());

    // A type without a check: nothing can take the notifiers over, so they are released.
    HANDLE thread = dynamic_cast<Thread*>(replacement)->duplicateHandle();
    {
        MonitorItemLock lock(item);
        item->getGeneral().type = 9;
    }
    manager()->recreateWorker(item);
    EXPECT_TRUE(waitEnded(thread, 5000));
    CloseHandle(thread);
    EXPECT_EQ(nullptr, manager()->findWorker(item));
    EXPECT_EQ(1, s.notifier->releases());
    EXPECT_EQ(1, other->releases());
    delete s.notifier;
    delete other;
}

// Holds an item's lock on a thread of its own for a while, as a host thread saving it would.
class LockHolder {
public:
    LockHolder(MonitorItemSettings* item, DWORD holdMs)
        : item_(item), holdMs_(holdMs), held_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = CreateThread(nullptr, 0, hold, this, 0, nullptr);
        WaitForSingleObject(held_, 5000);
    }
    ~LockHolder()
    {
        WaitForSingleObject(thread_, 20000);
        CloseHandle(thread_);
        CloseHandle(held_);
    }

private:
    static DWORD WINAPI hold(LPVOID self)
    {
        LockHolder* h = static_cast<LockHolder*>(self);
        MonitorItemLock lock(h->item_);
        SetEvent(h->held_);
        Sleep(h->holdMs_);
        return 0;
    }
    MonitorItemSettings* item_;
    DWORD holdMs_;
    HANDLE held_;
    HANDLE thread_;
};

TEST(WorkerManagerTest, StopAllWaitsForWorkersItNoLongerMaps)
{
    // stopWorker forgets the worker at once, but its thread may still be inside a check of the
    // item: stopAll must wait for it too, or the host frees the item under it.
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    {
        LockHolder holder(item, 600);
        manager()->wakeWorker(item);   // the next cycle waits for the lock
        Sleep(100);
        manager()->stopWorker(item);
        EXPECT_TRUE(manager()->isRunning(item));
        manager()->stopAll();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(s.thread, 0));
        EXPECT_FALSE(manager()->isRunning(item));
    }
    CloseHandle(s.thread);
    EXPECT_EQ(1, s.notifier->releases());
    delete s.notifier;
}

TEST(WorkerManagerTest, AWorkerStopAllGaveUpOnStillCountsAsRunning)
{
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    {
        LockHolder holder(item, 1500);
        manager()->wakeWorker(item);
        Sleep(100);
        manager()->setStopAllTimeout(300);
        manager()->stopAll();
        manager()->setStopAllTimeout(30000);
        // The host must keep (save, not free) this item.
        EXPECT_TRUE(manager()->isRunning(item));
    }
    EXPECT_TRUE(waitEnded(s.thread, 5000));
    CloseHandle(s.thread);
    EXPECT_FALSE(manager()->isRunning(item));
    delete s.notifier;
}

TEST(WorkerManagerTest, ASuspendedWorkerEndsOnStopAndStaysSuspendedAcrossARecreate)
{
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitSeconds, 5000);
    Started s = startFor(item);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    manager()->suspendWorker(item);
    Sleep(100);
    size_t before = s.notifier->codes().size();

    // The user changes the item's settings while it is suspended: it must stay suspended.
    manager()->recreateWorker(item);
    ASSERT_TRUE(waitEnded(s.thread, 2000));   // the old, suspended worker ended
    CloseHandle(s.thread);
    Worker* replacement = manager()->findWorker(item);
    ASSERT_NE(nullptr, replacement);
    s.thread = dynamic_cast<Thread*>(replacement)->duplicateHandle();
    Sleep(2500);   // more than two intervals
    EXPECT_EQ(before, s.notifier->codes().size());
    manager()->resumeWorker(item);
    EXPECT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 2, 5000));

    // Stopped while suspended, without a resume: the thread ends all the same.
    manager()->suspendWorker(item);
    Sleep(100);
    DWORD stopAt = GetTickCount();
    manager()->stopWorker(item);
    EXPECT_TRUE(waitEnded(s.thread, 2000));
    EXPECT_LT(GetTickCount() - stopAt, 1000u);
    CloseHandle(s.thread);
    EXPECT_EQ(1, s.notifier->releases());
    delete s.notifier;
}

// Counts how many threads are inside notify at once; slow makes every notify take a while.
class OverlapNotifier : public Notifier {
public:
    void notify(int event, const std::string&) override
    {
        LONG inside = InterlockedIncrement(&inside_);
        LONG seen = maxInside_;
        while (inside > seen && InterlockedCompareExchange(&maxInside_, inside, seen) != seen)
            seen = maxInside_;
        if (slow_)
            Sleep(200);
        if (event == NotifyCycleSucceeded)
            InterlockedIncrement(&successes_);
        InterlockedDecrement(&inside_);
    }
    void release() override { InterlockedIncrement(&releases_); }

    volatile LONG inside_ = 0;
    volatile LONG maxInside_ = 0;
    volatile LONG slow_ = 0;
    volatile LONG successes_ = 0;
    volatile LONG releases_ = 0;
};

TEST(WorkerManagerTest, ARecreatedWorkerNeverCallsTheNotifiersWhileTheOldOneStillDoes)
{
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item);
    OverlapNotifier overlap;
    s.worker->attach(&overlap);
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, 1, 5000));
    Sleep(100);
    InterlockedExchange(&overlap.slow_, 1);
    manager()->wakeWorker(item);   // the old worker's cycle now spends a while in the notifiers
    Sleep(100);
    manager()->recreateWorker(item);
    ASSERT_TRUE(waitEnded(s.thread, 5000));
    CloseHandle(s.thread);
    Worker* replacement = manager()->findWorker(item);
    ASSERT_NE(nullptr, replacement);
    s.thread = dynamic_cast<Thread*>(replacement)->duplicateHandle();
    // The old cycle may or may not have succeeded (the stop can cut its connect short); the new
    // worker's first cycle adds one more success.
    std::vector<int> codes = s.notifier->codes();
    int successes = static_cast<int>(std::count(codes.begin(), codes.end(), static_cast<int>(NotifyCycleSucceeded)));
    ASSERT_TRUE(s.notifier->waitForCode(NotifyCycleSucceeded, successes + 1, 10000));
    EXPECT_EQ(1, overlap.maxInside_);
    stopAndJoin(item, s);
    EXPECT_EQ(1, overlap.releases_);
}

TEST(WorkerManagerTest, AWorkerThatEndsLeavesTheMap)
{
    // A test run whose caller forgot to detach it: once it has ended, the manager must not
    // hand its (deleted) worker to anybody.
    Listener open("127.0.0.1", true);
    MonitorItemSettings* item = newStoredItem(ItemPort, "127.0.0.1", open.port(), 1, UnitHours, 5000);
    Started s = startFor(item, true);
    ASSERT_TRUE(waitEnded(s.thread, 5000));
    CloseHandle(s.thread);
    EXPECT_EQ(nullptr, manager()->findWorker(item));
    manager()->stopWorker(item);
    manager()->wakeWorker(item);
    delete s.notifier;
}

}  // namespace
