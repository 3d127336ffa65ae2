// The real program started hidden in the tray ("Start minimized", the default after the first-run
// wizard), as a user meets it: a copy of the staged orvgui.exe in a folder of its own, on the
// test's own display and prefix, driven through the X server. Shown by a double click on its tray
// icon, its item list fills its view (the last rows and the horizontal scroll bar are not under
// the status bar). With a shell tray that refuses the icon, the program shows its frame though it
// starts hidden, and takes the tray once the shell announces itself again; an announcement while
// the shell still holds the icon keeps it. While a modal dialog runs, the icon brings the dialog
// to the front. A tool bar dragged off the frame goes into the tray with it and comes back over
// it.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/ScreenPixels.h"
#include "orv/XInput.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "FloatingBarWindows.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "WineProgram.h"

using ::testing::HasSubstr;
using ::testing::Not;
using namespace programtest;

namespace {

const DWORD kStartMs = kProgramMs;   // a program up, a program ended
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

// The program started on the prepared folder: its frame once start-up is over and the shell holds
// its icon; NULL otherwise. The log keeps the lines of an earlier run of the program: this run's
// start is the next "Application started" (before, a start after a run took the last run's line,
// and its frame was looked for while a busy machine had the new run still starting).
HWND startInTray(const ProgramFolder& program, orvtest::WineProgram& gui)
{
    HWND frame = NULL;
    const size_t nStarted = orvtest::countOf(program.logText(), "Application started");
    if (!gui.start(program.gui()) ||
        !orvtest::pumpUntil([&] { return orvtest::countOf(program.logText(), "Application started") > nStarted; },
                            kProgramMs) ||
        !orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, 10000) || !programAnswers(frame) ||
        !orvtest::pumpUntil([&] { return shellHoldsIcon(frame, kTrayIconId); }, 10000))
        return NULL;
    return frame;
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
    const HWND frame = startInTray(program, gui);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    EXPECT_FALSE(IsWindowVisible(frame)) << "started hidden in the tray";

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

namespace {

const UINT kPreferencesCommand = 32824;   // Tools > Application Preferences

// A window of the test's own, always on top, which the user clicks: the user has gone to another
// program. It counts the keys it is given.
class OtherProgram {
public:
    OtherProgram()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszClassName = "OrvtestOtherProgram";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 GetSystemMetrics(SM_CXSCREEN) - 260, GetSystemMetrics(SM_CYSCREEN) / 2, 240, 140, NULL,
                                 NULL, wc.hInstance, nullptr);
        s_keys = 0;
    }
    ~OtherProgram() { DestroyWindow(m_hWnd); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The middle of the window, on the screen.
    POINT centre() const
    {
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        MapWindowPoints(m_hWnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // A click into the window through the X server; true once it is the foreground window. The
    // window is put on top of the system's z-order and of the X server's stack first (the test's
    // display has no window manager to keep them alike): the dialog, which restacked its X window
    // when it took the focus, may lie over it in the X server while the system has it under, and
    // the click would find the dialog.
    bool toFront()
    {
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        orvtest::XInput& x = orvtest::XInput::Get();
        if (!x.Raise(orvtest::XInput::WindowOf(m_hWnd)) ||
            !pointerTo(centre()) || WindowFromPoint(centre()) != m_hWnd)
            return false;
        return x.Button(1, true) && x.Button(1, false) &&
               orvtest::pumpUntil([&] { return GetForegroundWindow() == m_hWnd; }, 10000);
    }
    static int keys() { return s_keys; }

private:
    static LRESULT CALLBACK proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_KEYDOWN)
            ++s_keys;
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
    static int s_keys;
    HWND m_hWnd = NULL;
};

int OtherProgram::s_keys = 0;

// The program's modal dialog is in front of its disabled frame, holds the keyboard (its focus is
// one of its controls) and takes the user's Esc.
void expectDialogInFrontTakingEsc(HWND dialog, HWND frame)
{
    EXPECT_EQ(dialog, GetForegroundWindow()) << "the foreground window is not the dialog";
    EXPECT_EQ(dialog, higherOf(dialog, frame)) << "the disabled frame lies over its dialog";
    EXPECT_FALSE(IsWindowEnabled(frame));

    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &thread));
    EXPECT_EQ(dialog, thread.hwndActive);
    EXPECT_TRUE(thread.hwndFocus == dialog || IsChild(dialog, thread.hwndFocus)) << "the focus is not in the dialog";
    // The key goes into the system's input, which gives it to the foreground window's focus as a
    // keyboard's key. Not typed through the X server: without a window manager the X input focus
    // may stay on the window clicked last (the other program's), and the X server's keys then go
    // to that program, whose thread, no longer in the foreground, drops them.
    orvtest::pressKey(VK_ESCAPE);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
        << "the dialog did not take Esc";
}

}  // namespace

// A modal dialog runs (Application Preferences over the frame hidden in the tray and over the
// shown frame, Item Properties opened by a double click on a row) and the user has gone to another
// program: a double click on the tray icon brings the dialog to the front. Before, it brought the
// disabled frame over its dialog: the frame took no input and the program looked hung. The test
// raises nothing itself: it waits until the program has taken the foreground, then checks that
// the dialog has it, lies above the frame, holds the focus and takes Esc.
TEST(TrayProgram, WhileADialogRunsADoubleClickOnTheTrayIconBringsTheDialogToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(1));
    ProgramFolder program = makeProgramFolder("tray_over_dialog");
    orvtest::WineProgram gui;
    const HWND frame = startInTray(program, gui);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    OtherProgram other;

    const struct {
        const char* name;
        bool byRow;   // Item Properties by a double click on the row, else Preferences
        const char* picture;
    } cases[] = {
        {"Preferences over the frame hidden in the tray", false, "orvgui_tray_preferences_hidden_frame"},
        {"Preferences over the shown frame", false, "orvgui_tray_preferences_shown_frame"},
        {"Item Properties", true, "orvgui_tray_item_properties"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byRow) {
            ASSERT_TRUE(IsWindowVisible(frame));
            ASSERT_TRUE(doubleClickFirstRow(frame));
            // off the list, whose tip would come up under a pointer left on the row
            ASSERT_TRUE(pointerTo(other.centre()));
        } else {
            ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kPreferencesCommand, 0));
        }
        const HWND dialog = waitForDialog(frame);
        ASSERT_NE(HWND(NULL), dialog) << "no dialog opened";
        // the dialog's own opening is over (its activation too) before the user goes elsewhere
        ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
        // Item Properties stays in front: the sheet restacks its X window above the other program's
        // whenever its own late activation reaches the X server, so a click meant for the other
        // program lands on it now and then under load. The double click must still leave the sheet,
        // not its disabled frame, in front; going away first is shown with Preferences.
        if (!c.byRow && !other.toFront()) {
            GUITHREADINFO t = {};
            t.cbSize = sizeof t;
            GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &t);
            char title[128] = "";
            GetWindowTextA(GetForegroundWindow(), title, sizeof title);
            FAIL() << "the other program's window did not come to the front: the foreground is "
                   << GetForegroundWindow() << " \"" << title << "\" (the dialog " << dialog
                   << "), the program's capture " << t.hwndCapture << " " << orvtest::className(t.hwndCapture);
        }

        ASSERT_TRUE(doubleClickTrayIcon());
        ASSERT_TRUE(orvtest::pumpUntil([&] { return processOf(GetForegroundWindow()) == gui.pid(); }, 10000))
            << "the program did not come to the front";
        ASSERT_TRUE(programAnswers(frame));
        orvtest::pumpUntil([&] { return painted(dialog); }, 10000);
        EXPECT_TRUE(orvtest::screenshot(c.picture));
        ASSERT_NO_FATAL_FAILURE(expectDialogInFrontTakingEsc(dialog, frame));
        EXPECT_EQ(0, OtherProgram::keys()) << "the keys went to the other program";
        EXPECT_TRUE(orvtest::pumpUntil([&] { return IsWindowEnabled(frame) != FALSE; }, 10000));
        if (HasFatalFailure() || (IsWindow(dialog) && IsWindowVisible(dialog)))
            break;
    }

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}

// The shell announces itself ("TaskbarCreated") while it still holds the program's icon (a second
// announcement, or one another program sent): the program keeps its icon — the tray caption
// button hides the frame in the tray, not on the task bar — and takes the icon away at its end.
// Before, the program took the icon for gone, its add was refused, and the icon outlived it.
TEST(TrayProgram, AnAnnouncementOfAShellThatStillHoldsTheIconKeepsItAndTheEndRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(1));
    ProgramFolder program = makeProgramFolder("announced_again");
    orvtest::WineProgram gui;
    const HWND frame = startInTray(program, gui);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    ASSERT_TRUE(doubleClickTrayIcon());
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000));

    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(frame, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_TRUE(shellHoldsIcon(frame, kTrayIconId));
    EXPECT_THAT(program.logText(), Not(HasSubstr("The tray icon could not be added")));
    // the tray caption button's command
    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_SYSCOMMAND, 0xE000, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_FALSE(IsWindowVisible(frame)) << "the frame did not hide in the tray";
    EXPECT_FALSE(IsIconic(frame)) << "the frame went to the task bar";

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
    EXPECT_FALSE(shellHoldsIcon(frame, kTrayIconId)) << "the icon outlived the program";
}

namespace {

// A right click on the program's tray icon and a left click on a row of the menu that opens (from
// 0; the separator is no row), through the X server; true once the menu has gone.
bool trayMenuCommand(orvtest::WineProgram& gui, size_t row, const std::string& pictureName)
{
    if (!clickTrayIcon(3, 1))
        return false;
    HWND menu = NULL;
    if (!orvtest::pumpUntil([&] { return (menu = popupMenuOf(gui.pid())) != NULL; }, 10000)) {
        ADD_FAILURE() << "no tray menu opened";
        return false;
    }
    if (!clickMenuRow(menu, row, 3, pictureName))
        return false;
    return orvtest::pumpUntil([&] { return popupMenuOf(gui.pid()) == NULL; }, 10000);
}

}  // namespace

// A modal dialog runs (Item Properties over the shown frame, Application Preferences over the
// frame hidden in the tray) and the user takes a command of the tray menu: each one leaves the
// dialog in front, with the focus, taking the user's Esc. Restore shows a hidden frame under its
// dialog, Run all now and Close are refused while the dialog's command runs. Before,
// Restore came after the menu's end had brought the dialog back and showed the disabled frame
// over it, activated: the frame took no input and the program looked hung. The test raises
// nothing itself.
TEST(TrayProgram, WhileADialogRunsEveryTrayMenuCommandLeavesTheDialogInFront)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(1));
    ProgramFolder program = makeProgramFolder("tray_menu_over_dialog");
    orvtest::WineProgram gui;
    const HWND frame = startInTray(program, gui);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    OtherProgram other;

    const char* const commands[] = {"restore", "run_all", "close"};   // the menu's rows, top to bottom
    const struct {
        const char* name;
        bool byRow;   // Item Properties by a double click on the row over the shown frame, else
                      // Preferences over the frame hidden in the tray
    } dialogs[] = {
        {"Item Properties", true},
        {"Preferences over the hidden frame", false},
    };
    for (const auto& d : dialogs) {
        for (size_t row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::string(d.name) + ", " + commands[row]);
            const std::string picture = std::string("orvgui_tray_menu_") + (d.byRow ? "item_properties_" : "preferences_") +
                                        commands[row];
            DWORD_PTR answer = 0;
            if (d.byRow) {
                if (!IsWindowVisible(frame)) {
                    ASSERT_TRUE(doubleClickTrayIcon());
                    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000));
                }
                ASSERT_TRUE(programAnswers(frame));
                ASSERT_TRUE(doubleClickFirstRow(frame));
            } else {
                // the tray caption button's command hides the frame in the tray
                if (IsWindowVisible(frame)) {
                    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_SYSCOMMAND, 0xE000, 0, SMTO_NORMAL, 10000, &answer));
                }
                ASSERT_FALSE(IsWindowVisible(frame));
                ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kPreferencesCommand, 0));
            }
            const HWND dialog = waitForDialog(frame);
            ASSERT_NE(HWND(NULL), dialog) << "no dialog opened";
            ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
            // the user has gone to another program (not with Item Properties: see above)
            if (!d.byRow) {
                ASSERT_TRUE(other.toFront()) << "the other program's window did not come to the front";
            }

            ASSERT_TRUE(trayMenuCommand(gui, row, picture + "_menu"));
            // the command has been handled: the program waits for input again
            ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
            ASSERT_TRUE(programAnswers(frame));
            orvtest::pumpUntil([&] { return painted(dialog); }, 10000);
            EXPECT_TRUE(orvtest::screenshot(picture));
            EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog went";
            if (row == 0) {
                EXPECT_TRUE(IsWindowVisible(frame)) << "Restore did not show the frame";
            }
            ASSERT_NO_FATAL_FAILURE(expectDialogInFrontTakingEsc(dialog, frame));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowEnabled(frame) != FALSE; }, 10000));
            ASSERT_TRUE(programAnswers(frame));
            if (HasFatalFailure() || (IsWindow(dialog) && IsWindowVisible(dialog)))
                break;
        }
    }
    EXPECT_TRUE(gui.running()) << "the tray menu's Close under a dialog ended the program";
    EXPECT_THAT(program.logText(), HasSubstr("Close refused while a dialog of the program is open"));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}

namespace {

// The text the frame's status bar shows (its message pane), read from outside.
std::string statusBarText(HWND frame)
{
    char text[512] = "";
    DWORD_PTR length = 0;
    HWND bar = GetDlgItem(frame, kStatusBarId);
    if (bar == NULL || !SendMessageTimeoutA(bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                            10000, &length))
        return "(no status bar)";
    return text;
}

}  // namespace

// The very first start (no data folder: "Start minimized" is on by default): the frame stays in
// the tray and the new-item wizard opens over it as the active window, its caption the active
// one, its first edit holding the keyboard. Before, the wizard's caption looked inactive though
// its edit had the caret. Esc closes the wizard; the frame, shown from the tray, says "Ready" in
// its status bar before any menu was used (before, the bar stayed blank until a menu closed).
// The test raises nothing itself.
TEST(TrayProgram, AtTheFirstStartTheWizardIsActiveAndTheStatusBarSaysReady)
{
    const std::string folder = dataFolder();
    removeTree(folder.substr(0, folder.size() - 1));
    ProgramFolder program = makeProgramFolder("first_start");
    orvtest::WineProgram gui;
    ASSERT_TRUE(gui.start(program.gui()));
    HWND frame = NULL;
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, kStartMs)) << program.logText();
    const HWND wizard = waitForDialog(frame);
    ASSERT_NE(HWND(NULL), wizard) << "no wizard at the first start";
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    ASSERT_TRUE(programAnswers(frame));
    EXPECT_FALSE(IsWindowVisible(frame)) << "the frame starts in the tray";
    orvtest::pumpUntil([&] { return painted(wizard); }, 10000);

    EXPECT_EQ(wizard, GetForegroundWindow());
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(wizard, NULL), &thread));
    EXPECT_EQ(wizard, thread.hwndActive);
    EXPECT_EQ("Edit", orvtest::className(thread.hwndFocus)) << "the keyboard is not in the first edit";
    EXPECT_TRUE(IsChild(wizard, thread.hwndFocus));
    // the caption as the screen shows it, once the program's drawing has reached the display
    COLORREF caption = CLR_INVALID;
    orvtest::pumpUntil([&] { return (caption = orvtest::captionColourOf(wizard)) == GetSysColor(COLOR_ACTIVECAPTION); },
                       5000);
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_first_start_wizard"));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption) << "the wizard's caption is not the active one";
    EXPECT_NE(GetSysColor(COLOR_INACTIVECAPTION), caption);

    orvtest::pressKey(VK_ESCAPE);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindow(wizard) || !IsWindowVisible(wizard); }, 10000))
        << "the wizard did not take Esc";
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowEnabled(frame) != FALSE; }, 10000));
    ASSERT_TRUE(doubleClickTrayIcon());
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000))
        << "a double click on the tray icon shows the frame";
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    orvtest::pumpUntil([&] { return painted(frame); }, 10000);
    EXPECT_EQ("Ready", statusBarText(frame));
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_first_start_frame"));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}

// The tool bar dragged off the frame floats in a window of its own, owned by the frame: it goes
// with the frame into the tray and comes back over it, whichever way the frame goes (the tray
// button, the minimise button) and comes back (a double click on the tray icon), also when the
// program starts minimized with the bar floating. Before, the bar stayed on the desktop alone
// while the frame was in the tray (and took the foreground when the frame hid), and the frame
// came up over its own bar. The test raises nothing itself: it looks at the system's z-order and
// at where the X server sends the pointer.
TEST(TrayProgram, AFloatingToolBarGoesWithTheFrameIntoTheTrayAndComesBackOverIt)
{
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(1));
    ProgramFolder program = makeProgramFolder("floating_bar");
    enum Step { kFloat, kTrayButton, kMinimise, kFromTray, kFrameClicked, kRestart, kDisplayRaise };
    const struct {
        const char* name;
        Step step;
        bool shown;            // the frame, and its floating bar over it
        const char* picture;   // orvgui_tray_floating_bar_<picture>.png
    } steps[] = {
        {"shown from the tray", kFromTray, true, nullptr},
        {"the tool bar floated", kFloat, true, "01_floated"},
        {"a click on the frame's list after the float", kFrameClicked, true, "02_frame_clicked"},
        {"hidden by the tray button", kTrayButton, false, "03_tray_button"},
        {"shown again from the tray", kFromTray, true, "04_shown"},
        {"a click on the frame's list", kFrameClicked, true, "05_frame_clicked"},
        {"minimised into the tray", kMinimise, false, "06_minimised"},
        {"shown again from the tray after the minimise", kFromTray, true, "07_shown"},
        {"started minimized with the bar floating", kRestart, false, "08_started_minimized"},
        {"shown from the tray after the start", kFromTray, true, "09_shown"},
        {"a click on the frame's list after the start", kFrameClicked, true, "10_frame_clicked"},
        {"the frame raised by the display alone", kDisplayRaise, true, "10b_raised_by_the_display"},
    };
    orvtest::WineProgram gui;
    HWND frame = startInTray(program, gui);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    HWND floating = NULL;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        POINT button = {};
        switch (s.step) {
        case kFloat:
            floating = floatToolBar(gui.pid(), frame);
            ASSERT_NE(HWND(NULL), floating) << "the tool bar did not float";
            EXPECT_TRUE(sameWindow(frame, GetWindow(floating, GW_OWNER))) << "the floating bar is not the frame's";
            break;
        case kTrayButton:
        case kMinimise:
            ASSERT_TRUE(captionPointOf(frame, s.step == kTrayButton ? 0x41 : HTMINBUTTON, &button));
            ASSERT_TRUE(clickAt(button, frame));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindowVisible(frame); }, 10000));
            break;
        case kFromTray:
            ASSERT_TRUE(doubleClickTrayIcon());
            ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000));
            break;
        case kFrameClicked: {
            // on the first row, clear of the bar
            RECT rcList, rcHeader;
            const HWND list = listOf(frame);
            ASSERT_TRUE(GetWindowRect(list, &rcList) && GetWindowRect(GetWindow(list, GW_CHILD), &rcHeader));
            ASSERT_TRUE(clickAt(POINT{rcList.left + 40, rcHeader.bottom + 8}, frame));
            break;
        }
        case kDisplayRaise:
            // as the display does once it reports the frame mapped (a moment after a show, with
            // the keyboard in the frame): no call of the program's and no message to it, the
            // pointer away from both windows
            ASSERT_TRUE(pointerTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) / 2}));
            ASSERT_TRUE(orvtest::XInput::Get().Raise(orvtest::XInput::WindowOf(frame)));
            break;
        case kRestart:
            PostMessageA(frame, WM_CLOSE, 0, 0);
            ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
            ASSERT_EQ(0, gui.status()) << gui.describeEnd();
            frame = startInTray(program, gui);
            ASSERT_NE(HWND(NULL), frame) << program.logText();
            floating = GetAncestor(toolBarOf(gui.pid()), GA_ROOT);
            ASSERT_FALSE(sameWindow(floating, frame)) << "the tool bar does not float after the start";
            break;
        }
        // the program has done what the step asked, its idle work included
        ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
        ASSERT_TRUE(programAnswers(frame));
        if (s.picture == nullptr)
            continue;   // before the bar floats: the frame shown for the drag
        EXPECT_EQ(s.shown, IsWindowVisible(frame) != FALSE);
        if (s.shown) {
            ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
            // the frame keeps the keyboard (the drag ends on the floating bar)
            GUITHREADINFO thread = {};
            thread.cbSize = sizeof thread;
            ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread));
            EXPECT_TRUE(sameWindow(frame, GetForegroundWindow())) << "the frame is not the foreground window";
            EXPECT_TRUE(IsChild(frame, thread.hwndFocus)) << "the keyboard is not in the frame";
            orvtest::pumpUntil([&] { return painted(frame) && painted(floating); }, 10000);
        } else {
            EXPECT_FALSE(IsWindowVisible(floating)) << "the floating tool bar stays on the desktop alone";
            EXPECT_FALSE(sameWindow(floating, GetForegroundWindow())) << "the floating tool bar has the foreground";
        }
        EXPECT_TRUE(orvtest::screenshot(std::string("orvgui_tray_floating_bar_") + s.picture));
    }

    // A dialog of the frame's opened while the frame is in the tray (Application Preferences): the
    // icon's double click shows the frame with its bar over it and the dialog over both, in front
    // with the keyboard; once the dialog ends the bar is over the frame again.
    POINT button = {};
    ASSERT_TRUE(captionPointOf(frame, 0x41, &button));
    ASSERT_TRUE(clickAt(button, frame));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindowVisible(frame) && !IsWindowVisible(floating); }, 10000));
    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, kPreferencesCommand, 0));
    const HWND dialog = waitForDialog(frame);
    ASSERT_NE(HWND(NULL), dialog) << "no dialog opened";
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    EXPECT_FALSE(IsWindowVisible(floating)) << "the floating tool bar shows with the dialog alone";
    ASSERT_TRUE(doubleClickTrayIcon());
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) && IsWindowVisible(floating); }, 10000))
        << "the frame and its floating bar did not come with the dialog";
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    ASSERT_TRUE(programAnswers(frame));
    ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame, dialog));
    EXPECT_TRUE(sameWindow(dialog, higherOf(dialog, floating))) << "the floating tool bar lies over the dialog";
    orvtest::pumpUntil([&] { return painted(dialog) && painted(floating); }, 10000);
    // the caption as the screen shows it, once the program's drawing has reached the display
    COLORREF caption = CLR_INVALID;
    orvtest::pumpUntil([&] { return (caption = orvtest::captionColourOf(dialog)) == GetSysColor(COLOR_ACTIVECAPTION); },
                       5000);
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_floating_bar_11_dialog"));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), caption) << "the dialog's caption is not the active one";
    ASSERT_NO_FATAL_FAILURE(expectDialogInFrontTakingEsc(dialog, frame));
    // Once the program has given the frame the front back: enabled, then activated, which raises
    // it on the screen a moment later. Read before that, the screen's order is the one the
    // activation is about to change.
    ASSERT_TRUE(orvtest::pumpUntil([&] {
        GUITHREADINFO thread = {};
        thread.cbSize = sizeof thread;
        return IsWindowEnabled(frame) && GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread) &&
               sameWindow(frame, thread.hwndActive) && sameWindow(frame, GetForegroundWindow());
    }, 10000)) << "the frame did not come back to the front after its dialog";
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    ASSERT_TRUE(programAnswers(frame));
    ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
    EXPECT_TRUE(orvtest::screenshot("orvgui_tray_floating_bar_12_dialog_ended"));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}
