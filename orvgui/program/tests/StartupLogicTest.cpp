// The start-up and shut-down pieces that stand without the main frame: the program and data
// folders and the first-run file, the start-up mutex (a second program ends with one fatal log
// line), service control against a scripted service manager (the wait hint's clamp, the bounded
// stop wait, failing queries, no progress while starting) and against the system's with no
// service installed, the look from its stored number, and the file for a last downloaded page.
#include "orv/gtest.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "GuiTestSupport.h"
#include "LastPageFile.h"
#include "ServiceControl.h"
#include "ServiceManager.h"
#include "SingleInstance.h"
#include "ThemeChoice.h"
#include "WindowsServiceManager.h"
#include "orv/TestEnv.h"

namespace {

// ---- paths ----

TEST(AppPaths, FoldersOfPathsAndTheDataFolderName)
{
    // Each result keeps its last separator or drive colon, so a file name can be appended to it
    // directly: "C:orvgui.exe" gives "C:", not "C:\", because that path is relative to the drive's
    // current folder. A bare file name gives an empty folder.
    const struct {
        const char* path;
        const char* folder;
    } folders[] = {
        {"C:\\Program Files\\Orvane\\orvgui.exe", "C:\\Program Files\\Orvane\\"},
        {"C:\\orvgui.exe", "C:\\"},
        {"C:orvgui.exe", "C:"},
        {"orvgui.exe", ""},
        {"/unix/path/orvgui.exe", "/unix/path/"},
    };
    for (const auto& f : folders)
        EXPECT_EQ(f.folder, AppPaths::folderOf(f.path)) << f.path;

    // The two calls differ in whether the given folder already ends in a backslash; the result has
    // exactly one before the program's own folder name and one at its end.
    EXPECT_EQ("C:\\users\\me\\AppData\\Roaming\\Orvane\\", AppPaths::dataFolderUnder("C:\\users\\me\\AppData\\Roaming"));
    EXPECT_EQ("C:\\data\\Orvane\\", AppPaths::dataFolderUnder("C:\\data\\"));
    // no application-data folder: files are taken from the current folder
    EXPECT_EQ("", AppPaths::dataFolderUnder(""));

    const std::string program = AppPaths::programFolder();
    EXPECT_EQ('\\', program[program.size() - 1]);
    // Looking up the test's own binary shows that the folder is the one the running program was
    // loaded from, not just a well-formed path.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((program + "orvgui_startup_logic_test.exe.so").c_str()))
        << program;
    const std::string data = AppPaths::dataFolder();
    // The expected ending is 8 characters long, its two backslashes included, hence the 8 in the
    // substr call.
    EXPECT_EQ("\\Orvane\\", data.substr(data.size() - 8));
    // The folder has to exist on disk once dataFolder() has returned; a correct name alone is not
    // enough.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(data.c_str()));
}

TEST(AppPaths, TheFirstRunFileHoldsTheDataFolderAndTheReportsFolderIsMade)
{
    const std::string folder = orvtest::makeScratchFolder("first_run") + "\\";
    // This path is only text to be written into the file, so it need not exist on the machine
    // running the test.
    const std::string data = "C:\\users\\me\\AppData\\Roaming\\Orvane\\";
    // written twice: the second write replaces the first whole
    ASSERT_TRUE(AppPaths::writeServiceHelper(folder, data + "longer\\than\\the\\second\\"));
    // The second text is the shorter one on purpose: a write that did not truncate the file would
    // leave the tail of the first behind, and the comparison below would fail.
    ASSERT_TRUE(AppPaths::writeServiceHelper(folder, data));
    EXPECT_EQ(data + "\n", orvtest::readFile(folder + "service_helper.txt"));
    // A missing target folder is reported as false; the caller has to handle it, since the write
    // does not create the folder.
    EXPECT_FALSE(AppPaths::writeServiceHelper(folder + "missing\\", data));

    const std::string reports = AppPaths::reportsFolder(folder);
    EXPECT_EQ(folder + "Reports\\", reports);
    // Asking for the reports folder also creates it, so the attributes must show a directory
    // straight after the call.
    const DWORD attributes = ::GetFileAttributesA(reports.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The second call meets a folder that already exists, which must not count as a failure or
    // change the answer.
    EXPECT_EQ(reports, AppPaths::reportsFolder(folder));
}

// ---- the start-up mutex ----

TEST(SingleInstance, ASecondProgramIsRefusedWithOneFatalLineUntilTheFirstLetsGo)
{
    // A name used only here keeps the test from clashing with a running program or service that
    // holds the real mutex.
    const char* name = "OrvaneStartUpMutexTest";
    SingleInstance first;
    ASSERT_TRUE(first.acquire(name));
    EXPECT_TRUE(first.held());
    {
        guitest::LogCapture log("orv.CWinApp", "single_instance.log");
        SingleInstance second;
        // Both objects live in one thread. Windows lets the owning thread wait on its own mutex
        // again, so the refusal has to come from the name being in use, not from a wait that
        // fails.
        EXPECT_FALSE(second.acquire(name));
        EXPECT_FALSE(second.held());
        second.release();   // nothing held: nothing happens
        EXPECT_EQ("FATAL Application is already running\n", log.text());
    }
    first.release();
    EXPECT_FALSE(first.held());
    SingleInstance third;
    // The name is free again only if the first object's release and the second one's refused try
    // left nothing holding it.
    EXPECT_TRUE(third.acquire(name));
}

TEST(SingleInstance, TheMutexIsTheOneTheServiceUses)
{
    // The name is an agreement between two programs, so it is spelled out here: changing the
    // constant on one side alone would let the program and the service run together.
    EXPECT_STREQ("OrvaneStartUpMutex", SingleInstance::kMutexName);
}

// ---- service control ----

// A service manager that answers from a script and counts time only by its pauses.
class ScriptedManager : public ServiceManager {
public:
    bool opens = true;
    bool stopAccepted = true;
    bool startAccepted = true;
    // What stop() hands back along with its acceptance, before any query; a test can make the
    // service stopped already at this point.
    SERVICE_STATUS stopStatus = {};
    // One entry per query; a query past the end answers the last entry again; failAt (1-based)
    // makes that query fail.
    std::vector<SERVICE_STATUS> statuses;
    // 0 means no query fails, because the counter has already reached 1 when it is first compared.
    size_t failAt = 0;

    std::vector<DWORD> sleeps;
    size_t queries = 0;
    // opened counts successful opens only, so comparing it with closed shows that each open was
    // paired with a close and that a failed open was not closed.
    int opened = 0, closed = 0, stops = 0, starts = 0;
    DWORD clock = 5000;

    bool open() override
    {
        if (!opens)
            return false;
        ++opened;
        return true;
    }
    void close() override { ++closed; }
    bool stop(SERVICE_STATUS& status) override
    {
        ++stops;
        status = stopStatus;
        return stopAccepted;
    }
    bool start() override
    {
        ++starts;
        return startAccepted;
    }
    bool query(SERVICE_STATUS& status) override
    {
        ++queries;
        if (queries == failAt)
            return false;
        // With two entries, query 1 reads index 0, query 2 reads index 1 and query 5 reads index 1
        // again. With no entries the caller's status is left as it was and the query still
        // succeeds.
        if (!statuses.empty())
            status = statuses[std::min(queries, statuses.size()) - 1];
        return true;
    }
    void sleep(DWORD ms) override
    {
        sleeps.push_back(ms);
        // Moving the clock by the pause lets the 60-second bounds be reached without real waiting;
        // a loop that neither pauses nor ends would see time stand still.
        clock += ms;
    }
    DWORD nowMs() override { return clock; }
};

SERVICE_STATUS Status(DWORD state, DWORD waitHint = 0, DWORD checkPoint = 0)
{
    SERVICE_STATUS status = {};
    status.dwCurrentState = state;
    status.dwWaitHint = waitHint;
    status.dwCheckPoint = checkPoint;
    return status;
}

TEST(ServiceControl, ThePauseIsTheWaitHintHeldToOneToTenSeconds)
{
    // The values sit on and beside both limits. The largest DWORD must give the upper limit;
    // treated as a signed number it would be -1 and fall to the lower one.
    const struct {
        DWORD hint;
        DWORD pause;
    } cases[] = {{0, 1000}, {1, 1000}, {999, 1000}, {1000, 1000}, {2500, 2500}, {10000, 10000}, {10001, 10000},
                 {30000, 10000}, {0xFFFFFFFF, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.pause, ServiceControl::pollInterval(c.hint)) << c.hint;
}

TEST(ServiceControl, TheStopWaitEndsSoonAfterTheStopOnAFailingQueryOrAtItsBound)
{
    typedef ServiceControl::Result R;
    const SERVICE_STATUS pending0 = Status(SERVICE_STOP_PENDING, 0), pending30 = Status(SERVICE_STOP_PENDING, 30000),
                         pending60 = Status(SERVICE_STOP_PENDING, 60000), stopped = Status(SERVICE_STOPPED);
    // The stop wait uses this fixed pause whatever hint the service gives, unlike the start wait,
    // which takes its pauses from the hint.
    const DWORD poll = ServiceControl::kStopPollMs;
    // The stop wait pauses before it queries, so the pauses equal the queries made: a first query
    // that fails leaves one pause, a failure at query 3 leaves three. A service stopped in its
    // answer to the request needs neither.
    const struct {
        const char* name;
        bool opens, accepted;
        SERVICE_STATUS answer;
        std::vector<SERVICE_STATUS> statuses;
        size_t failAt;
        R result;
        std::vector<DWORD> sleeps;
    } cases[] = {
        {"not installed", false, true, pending0, {}, 0, R::NotInstalled, {}},
        {"stop refused", true, false, pending0, {}, 0, R::Refused, {}},
        {"stopped at once", true, true, stopped, {}, 0, R::Done, {}},
        {"hint 0 then 30 s", true, true, pending0, {pending30, stopped}, 0, R::Done, {poll, poll}},
        // the service's own hint is a minute; its stop takes a quarter of a second
        {"stopped after 0.25 s, hint 60 s", true, true, pending60, {pending60, pending60, stopped}, 0, R::Done,
         {poll, poll, poll}},
        {"the first query fails", true, true, pending30, {}, 1, R::QueryFailed, {poll}},
        {"a later query fails", true, true, pending0, {pending0, pending0}, 3, R::QueryFailed, {poll, poll, poll}},
        // the service never says stopped: the wait ends at 60 s
        {"never stopped", true, true, pending60, {pending60}, 0, R::StillRunning,
         std::vector<DWORD>(ServiceControl::kStopBoundMs / poll, poll)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedManager manager;
        manager.opens = c.opens;
        manager.stopAccepted = c.accepted;
        manager.stopStatus = c.answer;
        manager.statuses = c.statuses;
        manager.failAt = c.failAt;
        EXPECT_EQ(c.result, ServiceControl::stop(manager));
        EXPECT_EQ(c.sleeps, manager.sleeps);
        EXPECT_EQ(manager.opened, manager.closed);
        // The stop request is sent once and not repeated while waiting, and not at all when the
        // service could not be opened.
        EXPECT_EQ(c.opens ? 1 : 0, manager.stops);
    }
}

// A service that starts for ever, each status with a new check point.
std::vector<SERVICE_STATUS> steadyProgress(DWORD waitHint, int count)
{
    std::vector<SERVICE_STATUS> statuses;
    // Check points run from 1 to count. The count must exceed the queries made before the bound,
    // since the last entry then repeats and would look like a standstill: 20 entries cover the six
    // 10-second pauses of a 60-second wait.
    for (int i = 1; i <= count; ++i)
        statuses.push_back(Status(SERVICE_START_PENDING, waitHint, static_cast<DWORD>(i)));
    return statuses;
}

TEST(ServiceControl, TheStartWaitEndsWhenRunningWithoutProgressOrOnAFailingQuery)
{
    typedef ServiceControl::Result R;
    // The start wait queries first, so a service already running costs no pause. Hints 0, 30000
    // and 30000 give pauses of 1000, 10000 and 10000. With a hint of 2500 and a fixed check point,
    // 2500 ms is not yet longer than the hint but 5000 ms is, hence two pauses. A bound of 2500 ms
    // with 1000 ms pauses cuts the last one to 500. A service that stops while starting ends the
    // wait as Done.
    const struct {
        const char* name;
        bool opens, accepted;
        std::vector<SERVICE_STATUS> statuses;
        size_t failAt;
        R result;
        std::vector<DWORD> sleeps;
        DWORD boundMs;   // 0: the default bound
    } cases[] = {
        {"not installed", false, true, {}, 0, R::NotInstalled, {}, 0},
        {"start refused", true, false, {}, 0, R::Refused, {}, 0},
        {"running at once", true, true, {Status(SERVICE_RUNNING)}, 0, R::Done, {}, 0},
        {"progress then running", true, true,
         {Status(SERVICE_START_PENDING, 0, 1), Status(SERVICE_START_PENDING, 30000, 2),
          Status(SERVICE_START_PENDING, 30000, 3), Status(SERVICE_RUNNING)},
         0, R::Done, {1000, 10000, 10000}, 0},
        // the check point stands still longer than the hint: no more waiting
        {"no progress", true, true, {Status(SERVICE_START_PENDING, 2500, 4)}, 0, R::StillRunning, {2500, 2500}, 0},
        {"the first query fails", true, true, {}, 1, R::QueryFailed, {}, 0},
        {"a later query fails", true, true, {Status(SERVICE_START_PENDING, 0, 1)}, 2, R::QueryFailed, {1000}, 0},
        {"stopped while starting", true, true, {Status(SERVICE_START_PENDING, 0, 1), Status(SERVICE_STOPPED)}, 0,
         R::Done, {1000}, 0},
        // progress at every query: the wait ends at its bound, 60 s, or the one given
        {"progress for ever", true, true, steadyProgress(30000, 20), 0, R::StillRunning,
         {10000, 10000, 10000, 10000, 10000, 10000}, 0},
        {"progress for ever, a bound of 2.5 s", true, true, steadyProgress(1000, 20), 0, R::StillRunning,
         {1000, 1000, 500}, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedManager manager;
        manager.opens = c.opens;
        manager.startAccepted = c.accepted;
        manager.statuses = c.statuses;
        manager.failAt = c.failAt;
        // A 0 in the table is not passed on as a bound; it selects the one-argument call, so the
        // default bound is tested too.
        EXPECT_EQ(c.result, c.boundMs == 0 ? ServiceControl::restart(manager)
                                           : ServiceControl::restart(manager, c.boundMs));
        EXPECT_EQ(c.sleeps, manager.sleeps);
        EXPECT_EQ(manager.opened, manager.closed);
    }
}

TEST(ServiceControl, WithNoServiceInstalledNeitherWaitWaits)
{
    // the system's own manager, with its pauses recorded instead of timed
    struct PauseRecorder : WindowsServiceManager {
        using WindowsServiceManager::WindowsServiceManager;
        // Only the pause is replaced; opening and querying still go to the system, so the result
        // depends on no service of this name being installed.
        void sleep(DWORD ms) override { sleeps.push_back(ms); }
        std::vector<DWORD> sleeps;
    } manager("OrvaneNotInstalledHere");
    EXPECT_EQ(ServiceControl::Result::NotInstalled, ServiceControl::stop(manager));
    EXPECT_EQ(ServiceControl::Result::NotInstalled, ServiceControl::restart(manager));
    EXPECT_EQ(std::vector<DWORD>{}, manager.sleeps);
    SERVICE_STATUS status = {};
    // After the failed opens there is no service to ask, and a direct query must say so by
    // returning false.
    EXPECT_FALSE(manager.query(status));
}

// ---- the look ----

TEST(ThemeChoice, StoredNumbersToLooks)
{
    // Numbers outside 0 to 3, negative ones included, fall back to Xp, so a damaged or unknown
    // stored value still gives a usable look.
    const struct {
        int stored;
        ThemeChoice::Theme theme;
    } cases[] = {{0, ThemeChoice::Office2003}, {1, ThemeChoice::Classic}, {2, ThemeChoice::Xp},
                 {3, ThemeChoice::Studio2005}, {7, ThemeChoice::Xp},      {-1, ThemeChoice::Xp},
                 {4, ThemeChoice::Xp}};
    for (const auto& c : cases)
        EXPECT_EQ(c.theme, ThemeChoice::themeOf(c.stored)) << c.stored;
}

// ---- the last downloaded page ----

TEST(LastPageFile, TheItemsNameIsMadeSafeForAFileName)
{
    // Separators, wildcards and control characters each become one underscore: "..\..\" is six
    // characters and gives six underscores. Single dots inside a name stay, but a dot or space at
    // the end is replaced, as Windows drops those. Device names are reserved even with an
    // extension, so "nul.txt" gets a prefix, while "COM10" and "Console" only resemble one. An
    // empty name becomes "page", so the file name never starts out empty.
    const struct {
        const char* item;
        const char* safe;
    } cases[] = {
        {"My site", "My site"},
        {"http://host/path?q=1", "http___host_path_q=1"},
        {"a<b>c\"d|e*f", "a_b_c_d_e_f"},
        {"..\\..\\windows\\x", "______windows_x"},
        {"../../etc", "______etc"},
        {"...", "___"},
        {"name.", "name_"},
        {"name ", "name_"},
        {"tab\there", "tab_here"},
        {"", "page"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"COM1", "_COM1"},
        {"COM10", "COM10"},
        {"Console", "Console"},
        {"www.example.com", "www.example.com"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, LastPageFile::safeName(c.item)) << "\"" << c.item << "\"";
    // The 300 characters are all allowed ones, so only the length limit can shorten the result.
    EXPECT_EQ(LastPageFile::kMaxNameLength, LastPageFile::safeName(std::string(300, 'x')).size());

    EXPECT_EQ("C:\\temp\\My site_1700000000.html", LastPageFile::path("C:\\temp\\", "My site", 1700000000));
    // The folder may come without its ending backslash, and the item passes through the same
    // replacement as above before the number is added.
    EXPECT_EQ("C:\\temp\\a_b_5.html", LastPageFile::path("C:\\temp", "a/b", 5));
}

TEST(LastPageFile, ThePageIsWrittenIntoTheTemporaryFolder)
{
    char temp[MAX_PATH] = "";
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    const std::string page = "<html><body>last page</body></html>";
    // An ordinary name, one that would climb out of the folder if used as it is, and a device name
    // that would not open a file on disk.
    for (const char* item : {"Shop front", "..\\..\\escape", "CON"}) {
        const std::string path = LastPageFile::write(item, page);
        ASSERT_FALSE(path.empty()) << item;
        // GetTempPathA returns its path with an ending backslash and folderOf keeps one, so the
        // two compare directly; a separator left in the name would make the folder differ.
        EXPECT_EQ(std::string(temp), AppPaths::folderOf(path)) << path;
        EXPECT_EQ(page, orvtest::readFile(path));
        ::DeleteFileA(path.c_str());
    }
}

}  // namespace
