// The real program started hidden in the tray ("Start minimized", the default after the first-run
// wizard), as a user meets it: a copy of the staged orvgui.exe in a folder of its own, on the
// test's own display and prefix, driven through the X server. Shown by a double click on its tray
// icon, its item list fills its view (the last rows and the horizontal scroll bar are not under
// the status bar). With a shell tray that refuses the icon, the program shows its frame though it
// starts hidden, and takes the tray once the shell announces itself again.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "WineProgram.h"

using ::testing::HasSubstr;
using programtest::dataFolder;
using programtest::removeTree;
using programtest::writeFile;

namespace {

const DWORD kStartMs = 90000;        // a program up, a program ended
const UINT kTrayIconId = 128;        // the id the program gives its tray icon
const int kStatusBarId = 0xE801;     // the frame's status bar

// ---- the data folder and the program's folder ------------------------------------------------

// A fresh data folder with the given number of Port items (checked once at start, then hourly),
// no bar layout yet (as after the first run) and a profile that starts the program hidden in the
// tray, the first run over.
void prepareDataFolder(int items)
{
    const std::string folder = dataFolder();
    removeTree(folder.substr(0, folder.size() - 1));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    for (int i = 1; i <= items; ++i) {
        ASSERT_NE(nullptr, programtest::addQuietPortItem(store, "port item " + std::to_string(i)));
    }
    store->unloadAll();
    store->release();
    ProfileStore profile(folder + "profile.cfg");
    profile.setInt(ProfileFirstRun, 0);
    profile.setInt(ProfileStartHidden, 1);
    ASSERT_TRUE(profile.save());
}

struct ProgramFolder {
    std::string folder;   // Windows path, ending in a backslash
    std::string log;      // Windows path of the program's log

    std::string gui() const { return folder + "orvgui.exe"; }
    std::string logText() const { return orvtest::readFile(log); }
};

ProgramFolder makeProgramFolder(const std::string& name)
{
    ProgramFolder p;
    const std::string unixFolder = orvtest::fixtureDir() + "/" + name;
    p.folder = orvtest::windowsPath(unixFolder) + "\\";
    CreateDirectoryA(p.folder.c_str(), nullptr);
    p.log = p.folder + "log.txt";
    const std::string stage = orvtest::windowsPath(orvtest::env("ORV_BINARY_DIR") + "/stage") + "\\";
    EXPECT_TRUE(CopyFileA((stage + "orvgui.exe").c_str(), p.gui().c_str(), FALSE));
    programtest::writeLogConfig(p.folder, unixFolder);
    return p;
}

bool waitForLog(const ProgramFolder& program, const std::string& text)
{
    return orvtest::pumpUntil([&] { return program.logText().find(text) != std::string::npos; }, kStartMs);
}

// ---- the program's windows, seen from outside ----------------------------------------------------

BOOL CALLBACK findListChild(HWND hWnd, LPARAM found)
{
    if (orvtest::className(hWnd) != "SysListView32")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hWnd;
    return FALSE;
}

HWND listOf(HWND frame)
{
    HWND list = NULL;
    EnumChildWindows(frame, findListChild, reinterpret_cast<LPARAM>(&list));
    return list;
}

struct FrameSearch {
    DWORD pid;
    HWND frame;
};

BOOL CALLBACK findFrame(HWND hWnd, LPARAM lParam)
{
    FrameSearch* s = reinterpret_cast<FrameSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || GetWindow(hWnd, GW_OWNER) != NULL ||
        (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION || listOf(hWnd) == NULL)
        return TRUE;
    s->frame = hWnd;
    return FALSE;
}

// The program's main frame (the captioned top-level window holding the item list), shown or not.
HWND frameOf(orvtest::WineProgram& program)
{
    FrameSearch search = {program.pid(), NULL};
    if (search.pid != 0)
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&search));
    return search.frame;
}

// True once the program's thread has ended the handler it was in (and the messages sent to it
// before): a message sent now is answered only then.
bool programAnswers(HWND frame)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
}

// True while some window of the frame still waits for its painting.
BOOL CALLBACK findUnpainted(HWND hWnd, LPARAM found)
{
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, NULL, FALSE)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool painted(HWND frame)
{
    bool unpainted = false;
    findUnpainted(frame, reinterpret_cast<LPARAM>(&unpainted));
    if (!unpainted)
        EnumChildWindows(frame, findUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

// Where the item list lies against its view (its parent) and the status bar, on the screen.
struct ListGeometry {
    RECT list = {};
    RECT viewClient = {};
    RECT status = {};
};

ListGeometry geometryOf(HWND frame)
{
    ListGeometry g;
    HWND list = listOf(frame);
    HWND view = GetParent(list);
    GetWindowRect(list, &g.list);
    GetClientRect(view, &g.viewClient);
    MapWindowPoints(view, NULL, reinterpret_cast<POINT*>(&g.viewClient), 2);
    GetWindowRect(GetDlgItem(frame, kStatusBarId), &g.status);
    return g;
}

// ---- the shell's tray, seen from outside -------------------------------------------------------

// The task bar's tray window (Wine's own, on the test's desktop).
HWND shellTray()
{
    return FindWindowA("Shell_TrayWnd", NULL);
}

// A double click through the X server on the program's icon: the first icon, at the right end of
// the task bar.
bool doubleClickTrayIcon()
{
    HWND tray = shellTray();
    if (tray == NULL)
        return false;
    RECT rc;
    GetWindowRect(tray, &rc);
    const POINT icon = {rc.right - (GetSystemMetrics(SM_CXSMICON) + 4) / 2, (rc.top + rc.bottom) / 2};
    orvtest::XInput& x = orvtest::XInput::Get();
    if (!x.Available() || !x.Move(icon.x, icon.y))
        return false;
    if (!orvtest::pumpUntil([&] {
            POINT now;
            return GetCursorPos(&now) && now.x == icon.x && now.y == icon.y;
        }, 10000))
        return false;
    return x.Button(1, true) && x.Button(1, false) && x.Button(1, true) && x.Button(1, false);
}

// Whether the shell holds an icon of the window with that id (a change of nothing to it is
// accepted only then).
bool shellHoldsIcon(HWND owner, UINT id)
{
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// A shell tray window that refuses every icon, found before the task bar's own: the program's
// icon cannot be added (as when the program starts at logon before the task bar is up). It runs
// on a thread of its own, so that it answers the program whatever the test waits for.
class RefusingTray {
public:
    RefusingTray()
    {
        m_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, &RefusingTray::run, this, 0, nullptr);
        WaitForSingleObject(m_ready, 10000);
    }
    ~RefusingTray()
    {
        close();
        CloseHandle(m_ready);
    }
    RefusingTray(const RefusingTray&) = delete;
    RefusingTray& operator=(const RefusingTray&) = delete;

    HWND window() const { return m_hWnd; }
    LONG refused() const { return m_refused; }
    void close()
    {
        if (m_thread == NULL)
            return;
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        WaitForSingleObject(m_thread, 10000);
        CloseHandle(m_thread);
        m_thread = NULL;
        m_hWnd = NULL;
    }

private:
    static LRESULT CALLBACK proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        RefusingTray* self = reinterpret_cast<RefusingTray*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        switch (message) {
        case WM_COPYDATA:
            if (self != nullptr)
                InterlockedIncrement(&self->m_refused);
            return FALSE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hWnd, message, wParam, lParam);
        }
    }
    static DWORD WINAPI run(void* p)
    {
        RefusingTray* self = static_cast<RefusingTray*>(p);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "Shell_TrayWnd";
        RegisterClassA(&wc);
        // topmost and made last: first in the order in which the shell's tray is looked up
        self->m_hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1,
                                       NULL, NULL, wc.hInstance, nullptr);
        SetWindowLongPtrA(self->m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->m_ready);
        MSG msg;
        while (GetMessageA(&msg, NULL, 0, 0) > 0)
            DispatchMessageA(&msg);
        UnregisterClassA("Shell_TrayWnd", wc.hInstance);
        return 0;
    }

    HANDLE m_ready = NULL;
    HANDLE m_thread = NULL;
    HWND m_hWnd = NULL;
    volatile LONG m_refused = 0;
};

}  // namespace

// Started hidden with no bar layout yet, the frame is first shown by a double click on its tray
// icon: the list then fills its view exactly (before, it kept the height it had before the bars
// were laid out, some 64 px more than its view, and its last rows and scroll bar lay under the
// status bar until the next resize).
TEST(TrayProgram, ShownFromTheTrayAfterAHiddenStartTheListFillsItsView)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(25));
    ProgramFolder program = makeProgramFolder("hidden_start");
    orvtest::WineProgram gui;
    ASSERT_TRUE(gui.start(program.gui()));
    ASSERT_TRUE(waitForLog(program, "Application started")) << program.logText();
    HWND frame = NULL;
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, 10000));
    ASSERT_TRUE(programAnswers(frame));
    EXPECT_FALSE(IsWindowVisible(frame)) << "started hidden in the tray";
    ASSERT_TRUE(orvtest::pumpUntil([&] { return shellHoldsIcon(frame, kTrayIconId); }, 10000)) << "no tray icon";

    ASSERT_TRUE(doubleClickTrayIcon());
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000))
        << "a double click on the tray icon shows the frame";
    ASSERT_TRUE(programAnswers(frame));
    const ListGeometry g = geometryOf(frame);
    EXPECT_EQ(g.viewClient.top, g.list.top);
    EXPECT_EQ(g.viewClient.left, g.list.left);
    EXPECT_EQ(g.viewClient.right, g.list.right);
    EXPECT_EQ(g.viewClient.bottom, g.list.bottom)
        << "the list is " << (g.list.bottom - g.list.top) - (g.viewClient.bottom - g.viewClient.top)
        << " px taller than its view";
    EXPECT_LE(g.list.bottom, g.status.top) << "the list's last rows lie under the status bar";
    orvtest::pumpUntil([&] { return painted(frame); }, 10000);
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_shown_after_hidden_start"));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}

// The shell refuses the icon at start: the program, though it starts hidden, shows its frame (a
// hidden window without an icon could be reached by nothing, and a second start is refused).
// Once the shell announces itself ("TaskbarCreated"), the icon is there and the frame hides in it.
TEST(TrayProgram, WithoutATrayIconAHiddenStartShowsTheFrameUntilTheShellTakesTheIcon)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(1));
    ProgramFolder program = makeProgramFolder("refused_icon");
    RefusingTray refusing;
    ASSERT_NE(HWND(NULL), refusing.window());
    ASSERT_EQ(refusing.window(), shellTray()) << "the refusing tray is the one the shell's callers find";

    orvtest::WineProgram gui;
    ASSERT_TRUE(gui.start(program.gui()));
    ASSERT_TRUE(waitForLog(program, "Application started")) << program.logText();
    HWND frame = NULL;
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, 10000));
    ASSERT_TRUE(programAnswers(frame));
    EXPECT_GE(refusing.refused(), 1) << "the program asked the shell for its icon";
    const std::string log = program.logText();
    EXPECT_THAT(log, HasSubstr("The tray icon could not be added"));
    EXPECT_THAT(log, HasSubstr("No tray icon: the main window is shown although the program starts hidden"));
    EXPECT_TRUE(IsWindowVisible(frame)) << "no icon: the frame is shown";
    EXPECT_FALSE(IsIconic(frame));
    orvtest::pumpUntil([&] { return painted(frame); }, 10000);
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_no_icon_frame_shown"));

    // the shell is back: its announcement makes the program add its icon, and the frame can hide
    const HWND refusingWindow = refusing.window();
    refusing.close();
    ASSERT_NE(HWND(NULL), shellTray());
    ASSERT_NE(refusingWindow, shellTray());
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(frame, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_TRUE(shellHoldsIcon(frame, kTrayIconId)) << "the icon is added when the shell announces itself";
    // the tray caption button's command
    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_SYSCOMMAND, 0xE000, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_FALSE(IsWindowVisible(frame)) << "with its icon the frame hides in the tray";

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}
