// Every check kind against hostile servers on loopback, in one table: a server that accepts and
// never speaks, one that speaks a byte a second, an endless line, a gigabyte answer, a count of
// 2^31, a TLS handshake that stalls, a reset in the middle of a reply, a dialogue whose every
// reply comes late but within the limit. Each row runs one real
// worker in normal mode, cycling every second, and asks of it: the cycle records its result
// within the item's limit plus one second (timed from the cycle's busy event to its result event),
// the process's memory does not grow across the row, and a second cycle records a result too.
//
// Rows that do not apply are left out: the ping check has no server; the port check only
// connects, so a server's words cannot reach it (its rows show that a server which accepts is up
// whatever it does next, and one that never accepts is down); a count of 2^31 exists only where
// the check reads a count (POP3 STAT, HTTP Content-Length); a stalled TLS handshake only for HTTPS.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "Monitor/MonitorItemLock.h"
#include "SilentTarget.h"
#include "WorkerManagerImpl.h"
#include "WorkerTestSupport.h"
#include "orv/FixtureServer.h"
#include "orv/TestEnv.h"
#include "orv/gtest.h"
#include "workers/HttpDownloader.h"
#include "workers/Thread.h"
#include "workers/WorkerManager.h"

using mailtest::ScriptServer;
using mailtest::writeScratchFile;
using namespace workertest;

namespace {

const int kLimitMs = 2000;
const char* const kGig = "1073741824";

// Every event with the time it came at; freed by the test once the worker released it. The
// times are the system's monotonic clock's: Wine's tick count stands still while the wineserver
// does not run, and a cycle timed on it would seem longer or shorter than it was.
class TimedNotifier : public Notifier {
public:
    struct Stamped {
        int code;
        long long ms;   // orvtest::nowMs
    };
    TimedNotifier() : released_(0) { InitializeCriticalSection(&lock_); }
    ~TimedNotifier() override { DeleteCriticalSection(&lock_); }

    void notify(int event, const std::string&) override
    {
        EnterCriticalSection(&lock_);
        events_.push_back(Stamped{event, orvtest::nowMs()});
        LeaveCriticalSection(&lock_);
    }
    void release() override { InterlockedIncrement(&released_); }

    std::vector<Stamped> events() const
    {
        EnterCriticalSection(&lock_);
        std::vector<Stamped> copy = events_;
        LeaveCriticalSection(&lock_);
        return copy;
    }
    // The cycles recorded so far: for each, the time from its busy event to its result event.
    std::vector<long long> cycleTimes() const
    {
        std::vector<long long> times;
        long long busyAt = 0;
        bool busy = false;
        for (const Stamped& e : events()) {
            if (e.code == NotifyStatusRefresh && !busy) {
                busy = true;
                busyAt = e.ms;
            } else if (e.code == NotifyCycleFailed || e.code == NotifyCycleSucceeded) {
                times.push_back(e.ms - busyAt);
            } else if (e.code == NotifyStatusRefresh) {
                busy = false;   // the busy flag cleared after the result
            }
        }
        return times;
    }
    LONG released() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&released_), 0, 0); }

private:
    mutable CRITICAL_SECTION lock_;
    std::vector<Stamped> events_;
    volatile LONG released_;
};

WorkerManagerImpl* manager()
{
    return static_cast<WorkerManagerImpl*>(WorkerManager::instance());
}

// The allocator keeps memory freed by other threads in their arenas for reuse: handing that back
// first leaves what the process still holds.
size_t heldWorkingSet()
{
    malloc_trim(0);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

size_t workingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

std::string threadName(DWORD id)
{
    std::string name;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
    PWSTR description = nullptr;
    if (thread && SUCCEEDED(GetThreadDescription(thread, &description)) && description) {
        for (PWSTR c = description; *c; ++c)
            name += static_cast<char>(*c < 128 ? *c : '?');
    }
    if (description)
        LocalFree(description);
    if (thread)
        CloseHandle(thread);
    return name;
}

// WinINet keeps the connections a server left open in a pool, and one thread of its own closes
// them: it runs for a minute after the pool empties, whoever filled it, and then ends.
const char kWinInetPoolThread[] = "wine_wininet_collect_connections";

// The threads of this process, by id, without WinINet's pool thread.
std::set<DWORD> threadIds()
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self && threadName(entry.th32ThreadID) != kWinInetPoolThread)
            ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

// The threads that are not in `before`, with their names, for the message of a failed row.
std::string newThreads(const std::set<DWORD>& before)
{
    std::string list;
    for (DWORD id : threadIds()) {
        if (!before.count(id)) {
            std::string name = threadName(id);
            list += " " + std::to_string(id) + ":" + (name.empty() ? "(unnamed)" : name);
        }
    }
    return list;
}

const int kMB = 1024 * 1024;

enum Kind { Http, Https, Ftp, Pop3, Smtp, Port, PortNeverAccepting };

struct Row {
    const char* name;
    Kind kind;
    std::string script;   // tcp_script.py directives, one per line
    bool ok;              // the result the cycles record
    // A fault found and not mended yet: the row runs and prints what it saw, and its memory
    // growth and left-over threads are reported in the table instead of failing the test.
    const char* openFault = nullptr;
    // The row may also pass: a body that comes fast enough reaches the page cap within the limit
    // (the server did answer), a slower one meets the deadline. Either way, in time and bounded.
    bool mayPass = false;
};

const char* kindName(Kind k)
{
    static const char* const names[] = {"HTTP", "HTTPS", "FTP", "POP3", "SMTP", "TCP port", "TCP port"};
    return names[k];
}

// The start of a TLS ServerHello record (type 22, version, a length of 90, handshake type 2 ...),
// never finished.
const std::string kHalfServerHello = "\\x16\\x03\\x03\\x00\\x5a\\x02\\x00\\x00\\x56\\x03\\x03\\x5f\\x1e";

std::vector<Row> rows()
{
    const std::string g = kGig;
    // POP3 log-in that reaches STAT, then the hostile STAT answer.
    const std::string pop3Login = "line +OK ready\nrecv\nline +OK\nrecv\nline +OK\nrecv\n";
    // Each line within the limit, the whole listing far beyond it.
    std::string slowListing;
    for (int i = 1; i <= 6; ++i)
        slowListing += "line " + std::to_string(i) + " 100\nsleep 1500\n";
    // Every reply of a dialogue given after 0.8 of the limit: each step in time, the whole check
    // several limits long unless the limit bounds the check as a whole.
    const std::string late = "sleep " + std::to_string(kLimitMs * 8 / 10) + "\n";
    auto lateDialogue = [&](const std::vector<std::string>& replies) {
        std::string script;
        for (size_t i = 0; i < replies.size(); ++i)
            script += (i ? "recv\n" : "") + late + "line " + replies[i] + "\n";
        return script;
    };
    return {
        {"accept, never speak", Http, "silent", false},
        {"one byte a second", Http, "trickle 1000 HTTP/1.1 200 OK\\r\\nContent-Length: 5\\r\\n\\r\\nhello", false},
        {"endless status line", Http, "flood " + g + " HTTP/1.1 200 OKxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"endless header line", Http, "line HTTP/1.1 200 OK\nflood " + g + " X-Long: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"gigabyte body", Http,
         "line HTTP/1.1 200 OK\nline Content-Type: text/html\nline Content-Length: " + g + "\nline \n"
         "flood " + g + " <p>hostile body</p>\\n", false, nullptr, true},
        {"Content-Length 2^31, then silence", Http,
         "line HTTP/1.1 200 OK\nline Content-Length: 2147483648\nline \nsend <html>short</html>\nsilent", false},
        {"Content-Length 2^31, then close", Http,
         "line HTTP/1.1 200 OK\nline Content-Length: 2147483648\nline \nsend <html>short</html>\nclose", false},
        {"reset mid-reply", Http,
         "line HTTP/1.1 200 OK\nline Content-Length: 1000\nline \nsend <html><body>half a pa\nreset", false},

        {"TLS: accept, never speak", Https, "silent", false},
        {"TLS: half a ServerHello", Https, "send " + kHalfServerHello + "\nsilent", false},
        {"TLS: ServerHello a byte a second", Https, "trickle 1000 " + kHalfServerHello, false},
        {"TLS: a gigabyte of plain text", Https, "flood " + g + " HTTP/1.1 200 OK xxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"TLS: reset mid-ServerHello", Https, "send " + kHalfServerHello + "\nreset", false},

        {"accept, never speak", Ftp, "silent", false},
        {"one byte a second", Ftp, "trickle 1000 220 hostile ftp\\r\\n", false},
        {"endless greeting line", Ftp, "flood " + g + " 220 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"gigabyte greeting", Ftp, "flood " + g + " 220-hostile greeting continues\\r\\n", false},
        {"reset mid-reply", Ftp, "send 220 hostile f\nreset", false},
        {"every reply after 0.8 of the limit", Ftp,
         lateDialogue({"220 late ftp", "331 password", "230 logged in", "257 \"/\"", "200 ok", "200 ok"}), false},

        {"accept, never speak", Pop3, "silent", false},
        {"one byte a second", Pop3, "trickle 1000 +OK hostile pop3\\r\\n", false},
        {"endless greeting line", Pop3, "flood " + g + " +OK xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"gigabyte LIST", Pop3, pop3Login + "line +OK 2 200\nrecv\nline +OK 2 messages\nflood " + g + " 1 100\\r\\n", false},
        {"STAT count 2^31", Pop3, pop3Login + "line +OK 2147483648 100\nsilent", false},
        {"LIST, a line every 1.5 s", Pop3,
         pop3Login + "line +OK 6 600\nrecv\nline +OK 6 messages\n" + slowListing, false},
        {"reset mid-reply", Pop3, "send +OK hostile po\nreset", false},
        {"every reply after 0.8 of the limit", Pop3,
         lateDialogue({"+OK late pop3", "+OK", "+OK", "+OK 0 0", "+OK\nline .", "+OK\nline ."}), false},

        {"accept, never speak", Smtp, "silent", false},
        {"one byte a second", Smtp, "trickle 1000 220 hostile smtp\\r\\n", false},
        {"endless greeting line", Smtp, "flood " + g + " 220 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"gigabyte greeting", Smtp, "flood " + g + " 220-hostile greeting continues\\r\\n", false},
        {"gigabyte EHLO reply", Smtp, "line 220 hostile\nrecv\nflood " + g + " 250-EXTENSION\\r\\n", false},
        {"reset mid-reply", Smtp, "send 220 hostile sm\nreset", false},
        {"every reply after 0.8 of the limit", Smtp,
         lateDialogue({"220 late smtp", "250 hello", "250 sender ok", "250 recipient ok", "354 go on"}) +
             "data\n" + late + "line 250 queued\nrecv\nline 221 bye", false},

        // The port check connects and reads nothing: a server that accepts is up.
        {"accept, never speak", Port, "silent", true},
        {"accept, then reset", Port, "reset", true},
        {"never accept (backlog full)", PortNeverAccepting, "", false},
    };
}

// The servers of one row: the hostile one, and for SMTP the name server that points the
// recipient's domain at it.
struct Servers {
    std::unique_ptr<ScriptServer> hostile;
    std::unique_ptr<orvtest::FixtureServer> dns;
    std::unique_ptr<SilentTarget> silent;
    std::string address;
    int port = 0;
    int type = 0;
};

void startServers(const Row& row, Servers& s)
{
    static const char* const kLifetime = "120";
    auto script = [&](const std::string& host, int port) {
        s.hostile.reset(new ScriptServer(host, port, row.script + "\n", kLifetime));
    };
    switch (row.kind) {
    case Http:
        script("127.0.0.1", 8080);
        s.address = "127.0.0.1/";
        s.port = 8080;
        s.type = ItemHttp;
        break;
    case Https:
        script("127.0.0.1", 8443);
        s.address = "127.0.0.1/";
        s.port = 8443;
        s.type = ItemHttps;
        break;
    case Ftp:
        script("127.0.0.1", 2121);
        s.address = "127.0.0.1";
        s.port = 2121;
        s.type = ItemFtp;
        break;
    case Pop3:
        script("127.0.0.2", 110);
        s.address = "127.0.0.2";
        s.port = 110;
        s.type = ItemPop3;
        break;
    case Smtp:
        script("127.0.0.2", 2525);
        s.dns.reset(new orvtest::FixtureServer(
            "dns_srv", {"127.0.0.3", "53", writeScratchFile("zone.txt", "example.test. 60 IN MX 10 127.0.0.2.\n")}));
        s.address = "127.0.0.3";
        s.port = 2525;
        s.type = ItemSmtp;
        break;
    case Port:
        script("127.0.0.1", 7070);
        s.address = "127.0.0.1";
        s.port = 7070;
        s.type = ItemPort;
        break;
    case PortNeverAccepting:
        s.silent.reset(new SilentTarget("127.0.0.1"));
        s.address = "127.0.0.1";
        s.port = s.silent->port();
        s.type = ItemPort;
        break;
    }
}

MonitorItemSettings* itemFor(const Servers& s)
{
    MonitorItemSettings* item = newStoredItem(s.type, s.address, s.port, 1, UnitSeconds, kLimitMs);
    MonitorItemLock lock(item);
    item->getFtp().userName = "orv";
    item->getFtp().password = "secret";
    item->getPop3().userName = "orv";
    item->getPop3().password = "secret";
    SmtpSettings& smtp = item->getSmtp();
    smtp.to = "ops@example.test";
    smtp.from = "alarm@orvane.test";
    smtp.subject = "check";
    smtp.body = "body";
    return item;
}

// What the process sets up once is no part of the row that happens to come first. On its first
// TLS connection it loads the trusted roots and the TLS library's own tables: one HTTPS download
// against a server that resets the handshake makes them before the rows. The HTTP check starts
// COM on its thread, whose apartment has a window, and the process's first window starts the
// desktop's program and waits for it: seconds on a loaded machine (seen: 5 to 9 s, so that a
// row's first cycle came after its time was up). Asking for the desktop window here waits for it.
void setUpProcessOnce()
{
    ASSERT_NE(nullptr, GetDesktopWindow());
    Row warmUp{"warm-up", Https, "reset", false};
    Servers servers;
    startServers(warmUp, servers);
    ASSERT_TRUE(servers.hostile->running()) << servers.hostile->error();
    HttpDownloader d("Orvane test");
    d.setSecureMode(true);
    d.setPort(servers.port);
    d.SetURL(servers.address.c_str());
    ASSERT_TRUE(d.Initialize());
    d.setTimeout(kLimitMs);
    EXPECT_FALSE(d.DownloadPage());
}

// The name of a row among the tests: its kind and behaviour in letters and digits.
std::string rowName(const ::testing::TestParamInfo<size_t>& info)
{
    const Row row = rows()[info.param];
    const std::string words = std::string(kindName(row.kind)) + " " + row.name;
    std::string name;
    bool wordStart = true;
    for (char c : words) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return name;
}

// One case per row; the program prints the table of the rows it ran at its end. One row is
// replayed alone with --gtest_filter ('*/POP3OneByteASecond', say).
class HostileServers : public ::testing::TestWithParam<size_t> {
protected:
    static void TearDownTestSuite()
    {
        printf("| kind     | behaviour                            | result | cycle 1 / cycle 2  | growth    | peak      | "
               "message\n%s",
               table_.c_str());
    }
    void SetUp() override
    {
        // once per process, before its first row
        static int setUp = 0;   // 1 made, -1 failed
        if (setUp == 0) {
            setUpProcessOnce();
            setUp = HasFatalFailure() ? -1 : 1;
        }
        ASSERT_EQ(1, setUp) << "the process's set-up failed";
    }
    static std::string table_;
};
std::string HostileServers::table_;

TEST_P(HostileServers, EveryCheckFailsInTimeWithBoundedMemoryAndGoesOnCycling)
{
    const Row row = rows()[GetParam()];
    std::string label = std::string(kindName(row.kind)) + " / " + row.name;
    SCOPED_TRACE(label);
    Servers servers;
    startServers(row, servers);
    if (servers.hostile) {
        ASSERT_TRUE(servers.hostile->running()) << servers.hostile->error();
    }
    if (servers.dns) {
        ASSERT_TRUE(servers.dns->running()) << servers.dns->error();
    }
    if (servers.silent) {
        ASSERT_TRUE(servers.silent->silent());
    }
    MonitorItemSettings* item = itemFor(servers);

    const std::set<DWORD> threadsBefore = threadIds();
    const size_t before = heldWorkingSet();
    size_t peak = before;

    Worker* worker = manager()->createWorker(item);
    ASSERT_NE(nullptr, worker);
    TimedNotifier* notifier = new TimedNotifier;
    worker->attach(notifier);
    worker->setTestMode(false);
    manager()->startWorker(worker);
    HANDLE thread = dynamic_cast<Thread*>(worker)->duplicateHandle();

    // Two cycles recorded; each within the limit plus one second, and a second after the
    // first (the interval) with a little room: a row that hangs ends here.
    const long long started = orvtest::nowMs();
    const long long bound = 2 * (kLimitMs + 1000) + 1000 + 3000;
    while (notifier->cycleTimes().size() < 2 && orvtest::nowMs() - started < bound) {
        peak = std::max(peak, workingSet());
        Sleep(20);
    }
    std::vector<long long> times = notifier->cycleTimes();
    const std::vector<TimedNotifier::Stamped> stamped = notifier->events();
    std::vector<ResultRecord> history = historyOf(item);

    manager()->stopWorker(item);
    EXPECT_TRUE(waitEnded(thread, 5000));
    CloseHandle(thread);
    EXPECT_EQ(1, notifier->released());
    delete notifier;
    // The server goes, and with it whatever connection a given-up call still held.
    servers.hostile.reset();
    servers.dns.reset();
    servers.silent.reset();

    // Every thread the row started ends: a call given up on its limit finishes by itself.
    const long long waitFrom = orvtest::nowMs();
    while (threadIds().size() > threadsBefore.size() && orvtest::nowMs() - waitFrom < 10000)
        Sleep(20);
    const std::set<DWORD> threadsAfter = threadIds();
    const size_t after = heldWorkingSet();
    peak = std::max(peak, after);

    std::string recorded;
    for (long long t : times)
        recorded += " " + std::to_string(t) + " ms";
    if (times.size() < 2) {
        recorded += "; events (code at ms from the start):";
        for (const TimedNotifier::Stamped& e : stamped)
            recorded += " " + std::to_string(e.code) + "@" + std::to_string(e.ms - started);
    }
    ASSERT_GE(times.size(), 2u) << "the worker stopped cycling; cycles recorded:" << recorded;
    ASSERT_GE(history.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LE(times[i], kLimitMs + 1000) << "cycle " << i + 1;
        if (!(row.mayPass && history[i].ok)) {
            EXPECT_EQ(row.ok, history[i].ok) << "cycle " << i + 1 << ": " << history[i].message;
        }
    }
    long long growth = static_cast<long long>(after) - static_cast<long long>(before);
    long long peakGrowth = static_cast<long long>(peak) - static_cast<long long>(before);
    if (!row.openFault) {
        EXPECT_LT(growth, 8LL * kMB) << "working set grew across the row";
    }
    // A page is read up to its 16 MB cap and a POP3 listing up to 64 MB: the working set may
    // hold that much for a moment, never the gigabyte, nor a second copy of the listing.
    EXPECT_LT(peakGrowth, 128LL * kMB) << "working set peak";
    if (!row.openFault) {
        EXPECT_LE(threadsAfter.size(), threadsBefore.size()) << "threads left running:" << newThreads(threadsBefore);
    }

    char line[512];
    snprintf(line, sizeof line, "| %-8s | %-36s | %-6s | %5lu / %5lu ms | %+6.1f MB | %+6.1f MB | %s\n",
             kindName(row.kind), row.name, history[0].ok ? "ok" : "failed",
             static_cast<unsigned long>(times[0]), static_cast<unsigned long>(times[1]),
             growth / double(kMB), peakGrowth / double(kMB), row.openFault ? (std::string("OPEN FAULT: ") + row.openFault).c_str()
                          : history[0].message.substr(0, 90).c_str());
    table_ += line;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileServers, ::testing::Range<size_t>(0, rows().size()), rowName);

}  // namespace
