// The real program asked to end from outside, as a user's system asks it: a copy of the staged
// orvgui.exe in a folder of its own, on the test's own display and prefix, in a network of its own
// (the mail resolver's root name servers are the test's). Closed by Wine's taskkill (a close sent
// to every top-level window, as scripts/run does) while a modal dialog is open, it runs its whole
// shut-down; at the end of the Windows session it saves its items first and ends within a few
// seconds although a worker is held in a slow check and alarm mail waits to be delivered.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "WineProgram.h"

using ::testing::HasSubstr;
using namespace programtest;

namespace {

const UINT kPreferencesCommand = 32824;       // Tools > Application Preferences
const UINT kMillisecondsCommand = 32819;      // response times in milliseconds (a profile setting)
// The program's end after the close, within its own shut-down bounds with no background service
// to hand the items back to: the workers' stop (30 s), the queued alarm mail (15 s), a feedback
// mail still being sent (5 s), saving the items and ending (10 s). scripts/run waits 130 s: these
// and the service's 60 s and its start call's 10 s.
const DWORD kRunWaitsMs = 60000;
const char kQuietItem[] = "quiet port";
const char kMailItem[] = "mail port";
const char kSlowItem[] = "slow page";

using orvtest::countOf;

// A TCP listener that takes connections into its backlog and never answers: a client connects,
// sends, and waits for its own time-out.
class SilentListener {
public:
    SilentListener(const char* address, unsigned short port)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = inet_addr(address);
        at.sin_port = htons(port);
        BOOL reuse = TRUE;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
        m_listening = m_socket != INVALID_SOCKET && bind(m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                      listen(m_socket, 16) == 0;
        int length = sizeof at;
        if (m_listening && getsockname(m_socket, reinterpret_cast<sockaddr*>(&at), &length) == 0)
            m_port = ntohs(at.sin_port);
    }
    ~SilentListener()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        WSACleanup();
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool listening() const { return m_listening; }
    unsigned short port() const { return m_port; }
    // True once a client's connection waits in the backlog (within timeoutMs).
    bool connectedWithin(DWORD timeoutMs) const
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        timeval wait = {static_cast<LONG>(timeoutMs / 1000), static_cast<LONG>(timeoutMs % 1000 * 1000)};
        return select(0, &readable, nullptr, nullptr, &wait) == 1;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    bool m_listening = false;
    unsigned short m_port = 0;
};

// A new item of the loaded store with its general record; its alarm is raised by the first failed
// check (and logged), with no action unless the caller adds one.
MonitorItemSettings* addItem(MonitorItemManager* store, const std::string& name, int type, const std::string& address,
                             int port, int timeoutMs)
{
    MonitorItemSettings* item = store->createItem();
    if (item == nullptr)
        return nullptr;
    ItemGeneralSettings& general = item->getGeneral();
    general.name = name;
    general.address = address;
    general.type = type;
    general.port = port;
    general.interval = 1;
    general.intervalUnit = UnitHours;   // one check at start, then quiet
    general.timeoutMs = timeoutMs;
    general.enabled = true;
    item->getStatus().active = true;
    item->getAlarmTrigger().enabled = true;
    item->getAlarmTrigger().failureThreshold = 1;
    return item;
}

// A fresh data folder with a frame shown at start and the first run over: a Port item on a port
// nothing listens on, and with slowPort an HTTP item whose server never answers and a Port item
// whose alarm mails ops@bare.test (a domain the resolver looks up through the root servers).
void prepareDataFolder(unsigned short slowPort)
{
    const std::string folder = dataFolder();
    removeTree(folder.substr(0, folder.size() - 1));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    MonitorItemSettings* quiet = addItem(store, kQuietItem, ItemPort, "127.0.0.1", 9, 5000);
    ASSERT_NE(nullptr, quiet);
    quiet->save();
    if (slowPort != 0) {
        MonitorItemSettings* slow = addItem(store, kSlowItem, ItemHttp, "127.0.0.1/slow", slowPort, 60000);
        ASSERT_NE(nullptr, slow);
        slow->save();
        MonitorItemSettings* mail = addItem(store, kMailItem, ItemPort, "127.0.0.2", 9, 5000);
        ASSERT_NE(nullptr, mail);
        mail->getMailAction().enabled = true;
        mail->getMailAction().recipients = {"ops@bare.test"};
        mail->save();
    }
    store->unloadAll();
    store->release();
    ProfileStore profile(folder + "profile.cfg");
    profile.setInt(ProfileFirstRun, 0);
    profile.setInt(ProfileStartHidden, 0);
    profile.setInt(ProfileTimeUnit, 0);
    ASSERT_TRUE(profile.save());
}

// The item's status as its files hold it now.
ItemStatus storedStatus(const std::string& name)
{
    ItemStatus status;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(dataFolder());
    for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it)
        if ((*it)->getGeneral().name == name)
            status = (*it)->getStatus();
    store->unloadAll();
    store->release();
    return status;
}

// The program started on the prepared folder, its start-up over with its frame shown and its
// first check's alarm raised; the frame.
HWND startProgram(const ProgramFolder& program, orvtest::WineProgram& gui, const std::string& firstAlarm)
{
    if (!gui.start(program.gui()) || !waitForLog(program, "Application started"))
        return NULL;
    HWND frame = NULL;
    orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL && IsWindowVisible(frame); }, 10000);
    if (frame == NULL || !programAnswers(frame) || !waitForLog(program, "Alarm for " + firstAlarm))
        return NULL;
    return frame;
}

}  // namespace

// With Application Preferences open, and with Item Properties open, the program is asked once to
// close from outside (taskkill, as scripts/run asks it on Ctrl-C and at the end of its time): the
// dialog ends and the program runs its whole shut-down — the statistics of its check and the
// setting changed in the session are saved, the log ends with "Application ended" — and ends with
// status 0 within the time scripts/run waits. Before, the frame, disabled under its dialog,
// refused the close and forgot it: the program ran on until scripts/run ended the prefix, and the
// work since the last periodic save was lost.
TEST(CloseProgram, AskedToCloseFromOutsideWhileADialogIsOpenTheProgramShutsDownWhole)
{
    const struct {
        const char* name;
        bool properties;   // Item Properties by a double click on the row, else Preferences
        const char* folder;
    } cases[] = {
        {"Application Preferences", false, "close_over_preferences"},
        {"Item Properties", true, "close_over_properties"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(prepareDataFolder(0));
        ProgramFolder program = makeProgramFolder(c.folder);
        orvtest::WineProgram gui;
        HWND frame = startProgram(program, gui, kQuietItem);
        ASSERT_NE(HWND(NULL), frame) << program.logText();

        // a setting changed in the session, then the dialog
        ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kMillisecondsCommand, 0));
        ASSERT_TRUE(programAnswers(frame));
        if (c.properties)
            ASSERT_TRUE(doubleClickFirstRow(frame));
        else
            ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kPreferencesCommand, 0));
        const HWND dialog = waitForDialog(frame);
        ASSERT_NE(HWND(NULL), dialog) << "no dialog opened";
        orvtest::pumpUntil([&] { return painted(dialog); }, 10000);
        EXPECT_TRUE(orvtest::screenshot(std::string("orvgui_") + c.folder));

        const long long asked = orvtest::nowMs();
        EXPECT_EQ(0, taskkill());
        ASSERT_TRUE(gui.waitForEnd(kRunWaitsMs)) << "still running " << (orvtest::nowMs() - asked) / 1000
                                                 << " s after the close\n" << program.logText();
        const std::string log = program.logText();
        EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
        EXPECT_EQ(1u, countOf(log, "Finishing application")) << log;
        EXPECT_EQ(1u, countOf(log, "Application ended")) << log;
        ProfileStore profile(dataFolder() + "profile.cfg");
        EXPECT_EQ(1, profile.getInt(ProfileTimeUnit)) << "the profile was not saved";
        // the check at start (and the one the properties command wakes when its sheet ends)
        EXPECT_GE(storedStatus(kQuietItem).totalChecks, 1) << "the statistics were not saved";
    }
}

// At the end of the Windows session (WM_QUERYENDSESSION, then WM_ENDSESSION) with a worker held in
// a check whose server never answers (its limit is 60 s) and an alarm mail queued whose delivery
// waits on name servers that never answer: the program saves its items first, then stops with
// short waits, and its process ends within a few seconds of WM_ENDSESSION, as the system allows
// before it ends the process itself. Before, the items were saved only after the workers' stop (up
// to 30 s) and the mail (up to 15 s): here 15 s, the mail's wait.
TEST(CloseProgram, AtTheEndOfTheSessionTheItemsAreSavedFirstAndTheProgramEndsWithinSeconds)
{
    const DWORD kSessionEndMs = 8000;   // a few seconds: the old shut-down took 15 here, up to 45
    SilentListener page("127.0.0.1", 0);
    ASSERT_TRUE(page.listening());
    // the root name servers the mail resolver starts from (postrel_hosts): each holds a lookup
    // for the resolver's whole time-out
    std::vector<std::unique_ptr<SilentListener>> roots;
    for (int i = 11; i <= 19; ++i) {
        roots.emplace_back(new SilentListener(("127.0.0." + std::to_string(i)).c_str(), 53));
        ASSERT_TRUE(roots.back()->listening()) << i;
    }
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(page.port()));
    ProgramFolder program = makeProgramFolder("session_end");
    orvtest::WineProgram gui;
    HWND frame = startProgram(program, gui, kMailItem);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    ASSERT_TRUE(page.connectedWithin(10000)) << "the slow item's worker never connected";
    ASSERT_TRUE(waitForLog(program, "Alarm for " + std::string(kQuietItem))) << program.logText();

    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(TRUE, static_cast<BOOL>(answer)) << "the session may end";
    const long long told = orvtest::nowMs();
    SendMessageTimeoutA(frame, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kProgramMs, &answer);
    ASSERT_TRUE(gui.waitForEnd(kProgramMs)) << program.logText();
    const long long tookMs = orvtest::nowMs() - told;
    const std::string log = program.logText();
    std::printf("WM_ENDSESSION to the process's end: %lld ms\n", tookMs);
    EXPECT_LT(tookMs, kSessionEndMs) << log;
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
    EXPECT_THAT(log, HasSubstr("items saved")) << log;
    EXPECT_LT(log.find("items saved"), log.find("Application ended")) << log;

    // the checks done before the end are in the items' files
    EXPECT_EQ(1, storedStatus(kMailItem).totalChecks);
    EXPECT_EQ(1, storedStatus(kQuietItem).totalChecks);
}
