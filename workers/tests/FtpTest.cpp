// The FTP check: the provider against the loopback FTP fixture in active and passive mode, its
// bounded calls, and the worker's results, texts and recovery.
#include "orv/gtest.h"

#include <windows.h>
#include <wininet.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FtpProvider.h"
#include "FtpWorker.h"
#include "MailTestSupport.h"
#include "Monitor/MonitorItemLock.h"
#include "WorkerTestSupport.h"
#include "orv/FixtureServer.h"
#include "orv/TestEnv.h"
#include "workers/WorkerManager.h"

using namespace workertest;

namespace {

const char* const kHost = "127.0.0.1";
const int kFtpPort = 2121;
const int kSilentPort = 8080;   // an HTTP server: it waits for a request and never greets
const char* const kHello = "hello over ftp\r\n";

std::string bigContent()
{
    std::string bytes;
    for (int i = 0; i < 200 * 1024; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    return bytes;
}

// The FTP fixture (user orv, password secret) serving a scratch folder, a local scratch folder,
// and a silent server.
class FtpNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        unixRoot_ = orvtest::fixtureDir() + "/ftproot";
        CreateDirectoryA(orvtest::windowsPath(unixRoot_).c_str(), NULL);
        root_ = orvtest::windowsPath(unixRoot_);
        writeFile(root_ + "\\hello.txt", kHello);
        local_ = orvtest::makeScratchFolder("local");
        writeFile(local_ + "\\upload.bin", bigContent());
        ftp_.reset(new orvtest::FixtureServer("ftp_srv", {kHost, std::to_string(kFtpPort), "orv", "secret", unixRoot_}));
        ASSERT_TRUE(ftp_->running()) << ftp_->error();
        silent_.reset(new orvtest::FixtureServer("http_srv", {kHost, std::to_string(kSilentPort)}));
        ASSERT_TRUE(silent_->running()) << silent_->error();
    }

    std::string unixRoot_;   // the server's folder
    std::string root_;       // the same (Windows path)
    std::string local_;      // the client's folder (Windows path)
    std::unique_ptr<orvtest::FixtureServer> ftp_;
    std::unique_ptr<orvtest::FixtureServer> silent_;
};

// ---------------------------------------------------------------------------------------------
// The provider

TEST_F(FtpNet, ProviderGetsPutsAndReportsTheServersRefusals)
{
    enum Op { Get, Put, MissingRemote, WrongPassword };
    struct Case {
        const char* name;
        Op op;
    };
    const Case cases[] = {{"get", Get}, {"put", Put}, {"missing remote", MissingRemote}, {"wrong password", WrongPassword}};
    for (bool passive : {false, true}) {
        for (const Case& c : cases) {
            std::string mode = passive ? "passive" : "active";
            SCOPED_TRACE(mode + " " + c.name);
            FtpProvider provider;
            ASSERT_TRUE(provider.open("Orvane test"));
            bool connected = provider.connect(kHost, kFtpPort, "orv", c.op == WrongPassword ? "wrong" : "secret", passive);
            if (c.op == WrongPassword) {
                EXPECT_FALSE(connected);
                EXPECT_EQ(0u, provider.lastResponse().find("530")) << provider.lastResponse();
                EXPECT_NE(0u, provider.lastError());
                continue;
            }
            ASSERT_TRUE(connected) << provider.lastResponse();
            EXPECT_GE(provider.connectTime(), 0);
            if (c.op == Get) {
                std::string target = local_ + "\\got-" + mode + ".txt";
                writeFile(target, "an older, longer file that must be replaced entirely");
                EXPECT_TRUE(provider.download(target, "hello.txt")) << provider.lastResponse();
                EXPECT_EQ(kHello, readFile(target));
            } else if (c.op == Put) {
                std::string remote = "up-" + mode + ".bin";
                EXPECT_TRUE(provider.upload(local_ + "\\upload.bin", remote)) << provider.lastResponse();
                EXPECT_EQ(bigContent(), readFile(root_ + "\\" + remote));
            } else {
                std::string target = local_ + "\\missing-" + mode + ".txt";
                EXPECT_FALSE(provider.download(target, "no-such-file.txt"));
                EXPECT_EQ(0u, provider.lastResponse().find("550")) << provider.lastResponse();
                EXPECT_FALSE(exists(target));
            }
            provider.close();
        }
    }
}

TEST_F(FtpNet, ProviderGivesUpASilentServerAtItsLimitOrOnCancel)
{
    FtpProvider provider;
    provider.setLimits(1500, 1500);
    ASSERT_TRUE(provider.open("Orvane test"));
    DWORD started = GetTickCount();
    EXPECT_FALSE(provider.connect(kHost, kSilentPort, "orv", "secret"));
    DWORD took = GetTickCount() - started;
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 3000u);
    EXPECT_EQ(DWORD(ERROR_INTERNET_TIMEOUT), provider.lastError());
    EXPECT_EQ("no answer from the server within 1500 ms", provider.lastResponse());
    EXPECT_FALSE(provider.cancelled());
    // the session went with the call: nothing more to do on it
    EXPECT_FALSE(provider.connect(kHost, kFtpPort, "orv", "secret"));

    FtpProvider stopped;
    stopped.setLimits(30000, 30000);
    started = GetTickCount();
    stopped.setCancel([started] { return GetTickCount() - started > 300; });
    ASSERT_TRUE(stopped.open("Orvane test"));
    EXPECT_FALSE(stopped.connect(kHost, kSilentPort, "orv", "secret"));
    EXPECT_LT(GetTickCount() - started, 2000u);
    EXPECT_TRUE(stopped.cancelled());
}

// Sessions closed by the provider's reset (true) or by its destructor (false); the two run as
// cases of their own, so that the suite's parts share them out
class FtpNetSessions : public FtpNet, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpNetSessions, ProviderSessionsLeaveNoHandleOpen)
{
    // Every way a session ends, closed by reset or by the destructor, the whole list twice:
    // a log-in given up at its limit, a refused log-in, a download of a file that is there and of
    // one that is not, active and passive. One session left behind moves the next handle.
    // (The client reads the server's replies a byte at a time, each byte a round trip to the Wine
    // server: a session costs about 50 ms alone and many times that on a loaded machine.)
    struct Session {
        const char* name;
        bool silent, wrongPassword, passive, missing, reset;
    };
    const bool reset = GetParam();
    std::vector<Session> sessions;
    sessions.push_back({"given up at its limit", true, false, false, false, reset});
    sessions.push_back({"refused log-in", false, true, false, false, reset});
    for (bool passive : {false, true}) {
        sessions.push_back({"download", false, false, passive, false, reset});
        sessions.push_back({"missing file", false, false, passive, true, reset});
    }
    uintptr_t before = nextHandleValue();
    for (int round = 0; round < 2; ++round) {
        for (const Session& s : sessions) {
            SCOPED_TRACE(std::string(s.name) + (s.passive ? ", passive" : "") + (s.reset ? ", reset" : ", destroyed"));
            FtpProvider provider;
            if (s.silent) {
                // Closing the handles ends WinINet's wait for a reply, not its own connect: a limit
                // that a loaded machine's connect may outlast would leave the call running.
                provider.setLimits(1000, 1000);
                provider.open("Orvane test");
                EXPECT_FALSE(provider.connect(kHost, kSilentPort, "orv", "secret"));
            } else {
                ASSERT_TRUE(provider.open("Orvane test"));
                if (s.wrongPassword) {
                    EXPECT_FALSE(provider.connect(kHost, kFtpPort, "orv", "wrong"));
                } else {
                    ASSERT_TRUE(provider.connect(kHost, kFtpPort, "orv", "secret", s.passive)) << provider.lastResponse();
                    EXPECT_EQ(!s.missing, provider.download(local_ + "\\loop.txt", s.missing ? "no-such-file.txt" : "hello.txt"))
                        << provider.lastResponse();
                }
            }
            if (s.reset)
                provider.reset();   // reset and the destructor both close what is open
        }
    }
    EXPECT_EQ(before, nextHandleValue());
}

INSTANTIATE_TEST_SUITE_P(FtpNet, FtpNetSessions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Reset" : "Destroyed"; });

// ---------------------------------------------------------------------------------------------
// The worker

struct Transfer {
    std::string downloadLocal, downloadRemote, uploadLocal, uploadRemote;
};

// The limit bounds the log-in and the transfers together: by default one that a loaded machine
// keeps well within (WinINet reads each reply a byte at a time, each byte a wineserver call).
MonitorItemSettings* ftpItem(int port, const std::string& password, const Transfer& t, int interval = 1,
                             int unit = UnitHours, int limitMs = 30000, const std::string& address = kHost)
{
    MonitorItemSettings* item = newStoredItem(ItemFtp, address, port, interval, unit, limitMs);
    MonitorItemLock lock(item);
    FtpSettings& ftp = item->getFtp();
    ftp.userName = "orv";
    ftp.password = password;
    ftp.downloadLocalFile = t.downloadLocal;
    ftp.downloadRemoteFile = t.downloadRemote;
    ftp.uploadLocalFile = t.uploadLocal;
    ftp.uploadRemoteFile = t.uploadRemote;
    return item;
}

struct Running {
    Worker* worker;
    HANDLE thread;
};

Running startWorker(Worker* worker, RecordingNotifier* notifier)
{
    worker->attach(notifier);
    notifier->hold();
    dynamic_cast<Thread*>(worker)->start();
    Running r = {worker, dynamic_cast<Thread*>(worker)->duplicateHandle()};
    notifier->letGo();
    return r;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

TEST_F(FtpNet, CycleRecordsLogInAndTransfers)
{
    const std::string got = local_ + "\\fetched.txt";
    const std::string upload = local_ + "\\upload.bin";
    struct Case {
        const char* name;
        const char* password;
        Transfer transfer;
        bool ok;
        const char* message;
        int failedFlag;
        const char* logLine;      // a line the activity log holds
        const char* uploadedAs;   // a file the server must hold afterwards
    };
    const Case cases[] = {
        {"log-in only", "secret", {}, true, "Success", 0, "Succesfully connected to server in ", nullptr},
        {"download with no local path is skipped", "secret", {"", "hello.txt", "", ""}, true, "Success", 0,
         "Succesfully connected to server in ", nullptr},
        {"download and upload", "secret", {got, "hello.txt", upload, "both.bin"}, true, "Success", 0,
         "Uploaded local file ", "both.bin"},
        {"failed download, upload still sent", "secret", {got, "no-such-file.txt", upload, "after.bin"}, false,
         "Failed to download remote file", 1, "Failed to download remote file no-such-file.txt to ", "after.bin"},
        {"failed upload", "secret", {"", "", local_ + "\\no-such-local.bin", "x.bin"}, false,
         "Failed to upload local file", 1, "Failed to upload local file ", nullptr},
        {"wrong password", "wrong", {got, "hello.txt", upload, "never.bin"}, false, "Failure to connect", 1,
         "Connection failed with the error message: 530", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(got.c_str());
        MonitorItemSettings* item = ftpItem(kFtpPort, c.password, c.transfer);
        RecordingNotifier* notifier = new RecordingNotifier;
        Running r = startWorker(WorkerManager::instance()->createWorker(item), notifier);
        ASSERT_TRUE(notifier->waitForCode(NotifyStatusRefresh, 2, 20000));
        WorkerManager::instance()->stopWorker(item);
        ASSERT_TRUE(waitEnded(r.thread, 10000));
        CloseHandle(r.thread);

        std::vector<ResultRecord> history = historyOf(item);
        ASSERT_EQ(1u, history.size());
        EXPECT_EQ(1, history[0].code);
        EXPECT_EQ(c.ok, history[0].ok);
        EXPECT_EQ(c.message, history[0].message);
        EXPECT_EQ(c.failedFlag, statusOf(item).failed);
        EXPECT_EQ(0, statusOf(item).busy);
        const std::vector<int> events = {NotifyStatusRefresh, c.ok ? NotifyCycleSucceeded : NotifyCycleFailed,
                                         NotifyStatusRefresh};
        EXPECT_EQ(events, notifier->codes());
        std::vector<std::string> log = readLines(item->getLogPath());
        EXPECT_TRUE(hasLine(log, c.logLine)) << c.logLine;
        EXPECT_TRUE(hasLine(log, "Sleeping for "));
        if (c.transfer.downloadLocal == got && c.ok) {
            EXPECT_EQ(kHello, readFile(got));
        }
        if (c.uploadedAs) {
            EXPECT_EQ(bigContent(), readFile(root_ + "\\" + c.uploadedAs));
        }
        delete notifier;
    }
}

TEST_F(FtpNet, TestRunReportsEachStepAndRecordsNothing)
{
    const std::string got = local_ + "\\test-run.txt";
    const std::string connecting = "Connecting to 127.0.0.1 and performing test ...";
    struct Case {
        const char* name;
        const char* password;
        Transfer transfer;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {"download and upload", "secret", {got, "hello.txt", local_ + "\\upload.bin", "test-run.bin"},
         {{0, "Ftp test started"}, {0, connecting}, {2, "Succesfully connected to server in N miliseconds"},
          {2, "Downloaded remote file hello.txt to " + got + " in N miliseconds"},
          {2, "Uploaded local file " + local_ + "\\upload.bin to test-run.bin in N miliseconds"},
          {4, "Test finished in N miliseconds"}, {4, "FTP test ended"}}},
        {"missing remote", "secret", {got, "no-such-file.txt", "", ""},
         {{0, "Ftp test started"}, {0, connecting}, {2, "Succesfully connected to server in N miliseconds"},
          {1, "Failed to download remote file no-such-file.txt to " + got + "\r\n due to the following error: "},
          {4, "Test finished in N miliseconds"}, {4, "FTP test ended"}}},
        {"wrong password", "wrong", {},
         {{0, "Ftp test started"}, {0, connecting}, {1, "Connection failed with the error message:"}, {1, "530"},
          {4, "Test finished in N miliseconds"}, {4, "FTP test ended"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorItemSettings* item = ftpItem(kFtpPort, c.password, c.transfer);
        Worker* worker = WorkerManager::instance()->createWorker(item);
        worker->setTestMode(true);
        WorkerManager::instance()->detachWorker(worker);
        RecordingNotifier* notifier = new RecordingNotifier;
        Running r = startWorker(worker, notifier);
        ASSERT_TRUE(waitEnded(r.thread, 20000));
        CloseHandle(r.thread);
        std::vector<Event> events = withoutTimes(notifier->events());
        // the server's own reply texts are compared by their start
        ASSERT_EQ(c.expected.size(), events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(c.expected[i].first, events[i].first) << i;
            EXPECT_EQ(0u, events[i].second.find(c.expected[i].second)) << i << ": " << events[i].second;
        }
        EXPECT_TRUE(historyOf(item).empty());
        EXPECT_EQ(0, notifier->releases());
        delete notifier;
    }
}

TEST_F(FtpNet, SilentServerFailsAtTheLimitAndTheWorkerGoesOn)
{
    MonitorItemSettings* item = ftpItem(kSilentPort, "secret", {}, 1, UnitSeconds);
    {
        // The item's limit bounds the log-in (it was a fixed 30 s whatever the limit).
        MonitorItemLock lock(item);
        item->getGeneral().timeoutMs = 1500;
    }
    Worker* worker = WorkerManager::instance()->createWorker(item);
    ASSERT_TRUE(dynamic_cast<FtpWorker*>(worker));
    RecordingNotifier* notifier = new RecordingNotifier;
    DWORD started = GetTickCount();
    Running r = startWorker(worker, notifier);
    ASSERT_TRUE(notifier->waitForCode(NotifyCycleFailed, 1, 20000));
    EXPECT_LT(GetTickCount() - started, 3000u);
    EXPECT_TRUE(notifier->waitForCode(NotifyCycleFailed, 2, 20000));
    WorkerManager::instance()->stopWorker(item);
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    CloseHandle(r.thread);
    std::vector<ResultRecord> history = historyOf(item);
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ("Failure to connect", history[0].message);
    EXPECT_TRUE(hasLine(readLines(item->getLogPath()),
                        "Connection failed with the error message: no answer from the server within 1500 ms"));
    delete notifier;
}

TEST_F(FtpNet, StopCutsAHangingLogInShortAndRecordsNothing)
{
    MonitorItemSettings* item = ftpItem(kSilentPort, "secret", {});
    RecordingNotifier* notifier = new RecordingNotifier;
    Running r = startWorker(WorkerManager::instance()->createWorker(item), notifier);
    Sleep(500);
    DWORD stopped = GetTickCount();
    WorkerManager::instance()->stopWorker(item);
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    EXPECT_LT(GetTickCount() - stopped, 1500u);
    CloseHandle(r.thread);
    EXPECT_TRUE(historyOf(item).empty());
    EXPECT_EQ(0, statusOf(item).busy);
    const std::vector<int> events = {NotifyStatusRefresh, NotifyStatusRefresh};
    EXPECT_EQ(events, notifier->codes());
    delete notifier;
}

// Starts the item's worker, stops it half a second after underWay says its check is under way,
// and expects it to end within a second, recording nothing.
void expectAPromptStop(MonitorItemSettings* item, const std::function<bool(RecordingNotifier&)>& underWay)
{
    RecordingNotifier* notifier = new RecordingNotifier;
    Running r = startWorker(WorkerManager::instance()->createWorker(item), notifier);
    ASSERT_TRUE(underWay(*notifier));
    Sleep(500);
    const long long stopAt = orvtest::nowMs();
    WorkerManager::instance()->stopWorker(item);
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    EXPECT_LT(orvtest::nowMs() - stopAt, 1000);
    CloseHandle(r.thread);
    EXPECT_TRUE(historyOf(item).empty());
    EXPECT_EQ(0, statusOf(item).busy);
    delete notifier;
}

// WinINet's transfer cannot be given up from outside: its data connection is its own, and closing
// the session's handles leaves it running for as long as the data keeps coming. The check walks
// away from it at the limit; the transfer goes on by itself on the worker's call thread, and the
// next cycle's log-in, finding it there still, fails at its limit rather than leave a second call
// behind.
TEST_F(FtpNet, ATransferThatOutlastsTheLimitFailsAtItAndAStopEndsItPromptly)
{
    // 200 KB at 1,000 bytes a second: minutes.
    const int slowPort = 2122;
    writeFile(root_ + "\\big.bin", bigContent());
    orvtest::FixtureServer slow("ftp_srv", {kHost, std::to_string(slowPort), "orv", "secret", unixRoot_, "--rate", "1000"});
    ASSERT_TRUE(slow.running()) << slow.error();
    const std::string got = local_ + "\\big.bin";

    // (a limit that a log-in to the local server keeps to beside heavy work: at 1.5 s six log-ins in
    // a row outlasted it on a machine loaded five times over)
    const int limitMs = 4000;
    MonitorItemSettings* item = ftpItem(slowPort, "secret", {got, "big.bin", "", ""}, 1, UnitSeconds, limitMs);
    RecordingNotifier* notifier = new RecordingNotifier;
    Running r = startWorker(WorkerManager::instance()->createWorker(item), notifier);
    // The cycle after the first download's: on a busy machine a log-in may itself outlast the limit
    // before that (each such cycle a failure to connect at the limit too).
    std::vector<ResultRecord> history;
    size_t download = 0;
    for (int cycles = 2; cycles <= 6; ++cycles) {
        ASSERT_TRUE(notifier->waitForCode(NotifyCycleFailed, cycles, 15000)) << cycles;
        history = historyOf(item);
        download = 0;
        while (download < history.size() && history[download].message != "Failed to download remote file")
            ++download;
        if (download + 1 < history.size())
            break;
    }
    const std::vector<std::string> log = readLines(item->getLogPath());
    std::string cycles;
    for (const ResultRecord& record : history)
        cycles += "\n  " + record.message + " (" + std::to_string(record.responseMs) + " ms)";
    cycles += "\nthe item's log:";
    for (const std::string& line : log)
        cycles += "\n  " + line;
    ASSERT_LT(download + 1, history.size()) << "no cycle after a download's:" << cycles;
    for (size_t i = 0; i <= download + 1; ++i) {
        EXPECT_FALSE(history[i].ok) << i;
        EXPECT_EQ(i == download ? "Failed to download remote file" : "Failure to connect", history[i].message) << i;
        EXPECT_GE(history[i].responseMs, limitMs - 100) << i;
        EXPECT_LT(history[i].responseMs, limitMs + 1000) << i;
    }
    const std::string noAnswer = "no answer from the server within " + std::to_string(limitMs) + " ms";
    EXPECT_TRUE(hasLine(log, "Failed to download remote file big.bin to " + got));
    EXPECT_TRUE(hasLine(log, " due to the following error: " + noAnswer));
    EXPECT_TRUE(hasLine(log, "Connection failed with the error message: " + noAnswer +
                             " (an earlier call to it has not returned yet)"));

    const long long stopAt = orvtest::nowMs();
    WorkerManager::instance()->stopWorker(item);
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    EXPECT_LT(orvtest::nowMs() - stopAt, 1000);
    CloseHandle(r.thread);
    delete notifier;

    // A stop half a second into a transfer under a limit of a minute (the server's second download).
    expectAPromptStop(ftpItem(slowPort, "secret", {local_ + "\\patient.bin", "big.bin", "", ""}, 1, UnitHours, 60000),
                      [&slow](RecordingNotifier&) { return mailtest::waitForLine(slow, "RETR big.bin", 10000, 2); });
}

// A host that drops the handshake (down behind a firewall that drops): WinINet's own connect
// waits for it until the system's connect time-out, about two minutes, closed handles or not.
TEST(FtpNetDroppedHandshake, FailsAtTheLimitAndAStopEndsTheCheckPromptly)
{
    // 10.9.9.9 is routed to the loopback device, which drops what is sent to it.
    orvtest::FixtureServer silence("silent_route", {"10.9.9.9"});
    ASSERT_TRUE(silence.running()) << silence.error();

    MonitorItemSettings* item = ftpItem(21, "secret", {}, 1, UnitHours, 1500, "10.9.9.9");
    RecordingNotifier* notifier = new RecordingNotifier;
    const long long started = orvtest::nowMs();
    Running r = startWorker(WorkerManager::instance()->createWorker(item), notifier);
    ASSERT_TRUE(notifier->waitForCode(NotifyCycleFailed, 1, 10000));
    EXPECT_LT(orvtest::nowMs() - started, 2500);
    WorkerManager::instance()->stopWorker(item);
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    CloseHandle(r.thread);
    std::vector<ResultRecord> history = historyOf(item);
    ASSERT_EQ(1u, history.size());
    EXPECT_EQ("Failure to connect", history[0].message);
    EXPECT_GE(history[0].responseMs, 1400);
    EXPECT_LT(history[0].responseMs, 2000);
    EXPECT_TRUE(hasLine(readLines(item->getLogPath()),
                        "Connection failed with the error message: no answer from the server within 1500 ms"));
    delete notifier;

    // A stop half a second into a log-in under a limit of a minute (busy: the check is under way).
    expectAPromptStop(ftpItem(21, "secret", {}, 1, UnitHours, 60000, "10.9.9.9"), [](RecordingNotifier& notifier) {
        return notifier.waitForCode(NotifyStatusRefresh, 1, 5000);
    });
}

// A worker whose session cannot be opened.
class SessionlessFtpWorker : public FtpWorker {
public:
    explicit SessionlessFtpWorker(MonitorItemSettings* item) : FtpWorker(item) {}

protected:
    bool openSession(FtpProvider&, const std::string&) override { return false; }
};

TEST(FtpUnit, NoSessionIsAFailedCheckAndTheWorkerGoesOn)
{
    MonitorItemSettings* item = ftpItem(kFtpPort, "secret", {}, 1, UnitSeconds);
    RecordingNotifier* notifier = new RecordingNotifier;
    Running r = startWorker(new SessionlessFtpWorker(item), notifier);
    EXPECT_TRUE(notifier->waitForCode(NotifyCycleFailed, 2, 10000));
    dynamic_cast<Thread*>(r.worker)->stop();
    ASSERT_TRUE(waitEnded(r.thread, 10000));
    CloseHandle(r.thread);
    std::vector<ResultRecord> history = historyOf(item);
    ASSERT_GE(history.size(), 2u);
    EXPECT_FALSE(history[0].ok);
    EXPECT_EQ(1, history[0].code);
    EXPECT_EQ("Failed to initialize FTP provider", history[0].message);
    EXPECT_EQ(1, statusOf(item).failed);
    EXPECT_TRUE(hasLine(readLines(item->getLogPath()), "Failed to initialize FTP provider due to the following error: "));
    delete notifier;
}

}  // namespace
