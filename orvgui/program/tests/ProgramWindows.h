// The real program as the tray and close tests start it and see it from outside: a copy of the
// staged orvgui.exe in a folder of its own logging there, its main frame (the captioned top-level
// window holding the item list, shown or not), the window a modal dialog of it runs in, the
// shell's tray and keys typed through the X server.
#pragma once

#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "ProgramDataFolder.h"
#include "WineProgram.h"

namespace programtest {

const DWORD kProgramMs = 90000;   // a program up, a program ended

inline bool waitForLog(const ProgramFolder& program, const std::string& text, DWORD timeoutMs = kProgramMs)
{
    return orvtest::pumpUntil([&] { return program.logText().find(text) != std::string::npos; }, timeoutMs);
}

// Each of the texts in the log once, in that order.
inline void expectOnceInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& text : texts) {
        EXPECT_EQ(1u, orvtest::countOf(log, text)) << text << "\n" << log;
        const size_t found = log.find(text);
        EXPECT_TRUE(found != std::string::npos && found >= at) << text << " out of order\n" << log;
        if (found != std::string::npos)
            at = found;
    }
}

// ---- the program's windows, seen from outside ----------------------------------------------------

// Runs a command line and answers its exit code (-1: it could not be started; 1: it did not end in
// time).
inline long runCommand(std::string command)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    DWORD code = 1;
    if (WaitForSingleObject(info.hProcess, kProgramMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<long>(code);
}

// Wine's taskkill without /f: a close posted to every top-level window of every orvgui.exe; its
// exit code.
inline long taskkill()
{
    return runCommand("taskkill.exe /im orvgui.exe");
}

// The staged orvclose.exe, as scripts/run runs it when a bounded run's time is up: the program's
// frame asked to close whatever dialog is open; its exit code (0: the frame took the request).
inline long closeRequest()
{
    return runCommand("\"" + orvtest::windowsPath(orvtest::env("ORV_BINARY_DIR") + "/stage") + "\\orvclose.exe\"");
}

inline BOOL CALLBACK findListChild(HWND hWnd, LPARAM found)
{
    if (orvtest::className(hWnd) != "SysListView32")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hWnd;
    return FALSE;
}

inline HWND listOf(HWND frame)
{
    HWND list = NULL;
    EnumChildWindows(frame, findListChild, reinterpret_cast<LPARAM>(&list));
    return list;
}

struct WindowSearch {
    DWORD pid;
    HWND owner;   // for an owned window: its owner
    HWND found;
};

inline BOOL CALLBACK findFrame(HWND hWnd, LPARAM lParam)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || GetWindow(hWnd, GW_OWNER) != NULL ||
        (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION || listOf(hWnd) == NULL)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The program's main frame, shown or not; NULL before it is made.
inline HWND frameOf(orvtest::WineProgram& program)
{
    WindowSearch search = {program.pid(), NULL, NULL};
    if (search.pid != 0)
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline BOOL CALLBACK findOwned(HWND hWnd, LPARAM lParam)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(lParam);
    if (!IsWindowVisible(hWnd) || GetWindow(hWnd, GW_OWNER) != s->owner ||
        (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The visible, captioned top-level window the frame owns (a dialog the frame's modal loop runs
// for, not a tool tip), the topmost one of them; NULL when there is none.
inline HWND dialogOf(HWND frame)
{
    WindowSearch search = {0, frame, NULL};
    EnumWindows(findOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The pointer on the point through the X server, once the system has it there.
inline bool pointerTo(POINT point)
{
    orvtest::XInput& x = orvtest::XInput::Get();
    if (!x.Available() || !x.Move(point.x, point.y))
        return false;
    return orvtest::pumpUntil([&] {
        POINT now;
        return GetCursorPos(&now) && now.x == point.x && now.y == point.y;
    }, 10000);
}

struct BoxSearch {
    DWORD pid;
    HWND found;
    int control = 0;
};

inline BOOL CALLBACK findWindowWith(HWND hWnd, LPARAM lParam)
{
    BoxSearch* s = reinterpret_cast<BoxSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hWnd) || GetDlgItem(hWnd, s->control) == NULL)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The program's shown top-level window that holds a control with that id, NULL when none does.
inline HWND windowWith(DWORD pid, int control)
{
    BoxSearch search = {pid, NULL, control};
    EnumWindows(findWindowWith, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A click through the X server on the middle of a window, once the server has the pointer there.
inline bool clickOn(HWND hWnd)
{
    RECT rc;
    if (hWnd == NULL || !GetWindowRect(hWnd, &rc) || !pointerTo(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}))
        return false;
    orvtest::XInput& x = orvtest::XInput::Get();
    HWND top = GetAncestor(hWnd, GA_ROOT);
    return orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(top)); }, 10000) && x.Button(1, true) &&
           x.Button(1, false);
}

inline BOOL CALLBACK findControl(HWND hWnd, LPARAM lParam)
{
    std::pair<int, HWND>* s = reinterpret_cast<std::pair<int, HWND>*>(lParam);
    if (GetDlgCtrlID(hWnd) != s->first || !IsWindowVisible(hWnd))
        return TRUE;
    s->second = hWnd;
    return FALSE;
}

// The shown control with that id anywhere inside the window (a sheet's page's controls too).
inline HWND controlIn(HWND window, int id)
{
    std::pair<int, HWND> search = {id, NULL};
    EnumChildWindows(window, findControl, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// A double click through the X server on the first row of the frame's list (below its header):
// the row's properties open. The clicks wait until the X server has the pointer in the frame's
// window: a dialog of the program just closed is gone for the system at once, but its X window
// may still lie over the row until the program's request reaches the server, and a click then
// goes to that window and is lost.
inline bool doubleClickFirstRow(HWND frame)
{
    HWND list = listOf(frame);
    RECT rcList, rcHeader;
    if (list == NULL || !GetWindowRect(list, &rcList) || !GetWindowRect(GetWindow(list, GW_CHILD), &rcHeader))
        return false;
    if (!pointerTo(POINT{rcList.left + 40, rcHeader.bottom + 8}))
        return false;
    orvtest::XInput& x = orvtest::XInput::Get();
    const unsigned long window = orvtest::XInput::WindowOf(frame);
    if (!orvtest::pumpUntil([&] { return x.PointerIn(window); }, 10000))
        return false;
    return x.Button(1, true) && x.Button(1, false) && x.Button(1, true) && x.Button(1, false);
}

// True once the program's thread has ended the handler it was in (and the messages sent to it
// before): a message sent now is answered only then.
inline bool programAnswers(HWND frame)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
}

// Starts the program and waits until it is up: "Application started" logged, its frame shown and
// answering; the frame, or NULL when that did not come.
inline HWND startShown(orvtest::WineProgram& gui, const ProgramFolder& program)
{
    HWND frame = NULL;
    if (!gui.start(program.gui()) || !waitForLog(program, "Application started") ||
        !orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL && IsWindowVisible(frame); }, 10000) ||
        !programAnswers(frame))
        return NULL;
    return frame;
}

// The dialog the frame's modal loop runs for, once it is open and the program has handled what
// came before; NULL when none opened.
inline HWND waitForDialog(HWND frame)
{
    HWND dialog = NULL;
    if (!orvtest::pumpUntil([&] { return (dialog = dialogOf(frame)) != NULL && !IsWindowEnabled(frame); }, 10000) ||
        !programAnswers(frame))
        return NULL;
    return dialog;
}

// True while some window of the frame still waits for its painting.
inline BOOL CALLBACK findUnpainted(HWND hWnd, LPARAM found)
{
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, NULL, FALSE)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

inline bool painted(HWND frame)
{
    bool unpainted = false;
    findUnpainted(frame, reinterpret_cast<LPARAM>(&unpainted));
    if (!unpainted)
        EnumChildWindows(frame, findUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

// ---- the program's popup menus -------------------------------------------------------------------

inline BOOL CALLBACK findPopupMenu(HWND hWnd, LPARAM lParam)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    const LONG style = GetWindowLongA(hWnd, GWL_STYLE);
    const std::string cls = orvtest::className(hWnd);
    RECT rc;
    GetWindowRect(hWnd, &rc);
    if (pid != s->pid || !IsWindowVisible(hWnd) || !(style & WS_POPUP) || (style & WS_CAPTION) ||
        (cls.compare(0, 4, "Afx:") != 0 && cls.compare(0, 6, "OrvFw:") != 0) || rc.right - rc.left <= 40 ||
        rc.bottom - rc.top <= 30 || GetWindowTextLengthA(hWnd) != 0)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The program's shown popup menu (a captionless popup window of the UI library's menus), NULL
// while none is open.
inline HWND popupMenuOf(DWORD pid)
{
    WindowSearch search = {pid, NULL, NULL};
    EnumWindows(findPopupMenu, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The rows of text in a shown menu, top to bottom, as screen ordinates of their middles: bands of
// dark pixels in a picture of it (a separator is a light line and makes none).
inline std::vector<int> menuRows(HWND menu, const std::string& pictureName)
{
    orvtest::Picture shot;
    RECT rc;
    if (!GetWindowRect(menu, &rc) || !orvtest::screenshot(pictureName, &shot))
        return std::vector<int>();
    return shot.textRows(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 1);
}

// A left click through the X server on a row (from 0; separators are no rows) of a shown menu of
// count rows. The menu may show before it has painted its rows, and its opening may still move
// them: the rows are taken once two pictures in a row find all of them at the same places.
inline bool clickMenuRow(HWND menu, size_t row, size_t count, const std::string& pictureName)
{
    std::vector<int> rows, before;
    orvtest::pumpUntil([&] {
        before = rows;
        rows = menuRows(menu, pictureName);
        return rows.size() == count && rows == before;
    }, 10000);
    if (rows.size() != count || row >= count) {
        ADD_FAILURE() << "the menu shows " << rows.size() << " rows, not " << count;
        return false;
    }
    RECT rc;
    GetWindowRect(menu, &rc);
    if (!pointerTo(POINT{(rc.left + rc.right) / 2, rows[row]}))
        return false;
    orvtest::XInput& x = orvtest::XInput::Get();
    return x.Button(1, true) && x.Button(1, false);
}

// ---- the shell's tray and the X server -----------------------------------------------------------

// The task bar's tray window (Wine's own, on the test's desktop).
inline HWND shellTray()
{
    return FindWindowA("Shell_TrayWnd", NULL);
}

// Whether the shell holds an icon of the window with that id (a change of nothing to it is
// accepted only then).
inline bool shellHoldsIcon(HWND owner, UINT id)
{
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// A click of the button (1 left, 3 right), twice for a double click, through the X server on the
// program's icon: the first icon, at the right end of the task bar.
inline bool clickTrayIcon(unsigned button, int clicks)
{
    HWND tray = shellTray();
    if (tray == NULL)
        return false;
    RECT rc;
    GetWindowRect(tray, &rc);
    if (!pointerTo(POINT{rc.right - (GetSystemMetrics(SM_CXSMICON) + 4) / 2, (rc.top + rc.bottom) / 2}))
        return false;
    orvtest::XInput& x = orvtest::XInput::Get();
    for (int i = 0; i < clicks; ++i)
        if (!x.Button(button, true) || !x.Button(button, false))
            return false;
    return true;
}

inline bool doubleClickTrayIcon()
{
    return clickTrayIcon(1, 2);
}

// Once keys typed go to the window: the system has it in front, and the X server its X window
// as the keyboard's focus. There is no window manager to give the keyboard to the window in
// front: at the first start, on a loaded machine, the task bar's X window had it now and then
// while the system had the wizard in front (see XInput::Focus), and every key went to the task
// bar; the test gives it as a window manager would.
inline bool keysGoTo(HWND window)
{
    const unsigned long x = orvtest::XInput::WindowOf(window);
    if (x == 0 || !orvtest::pumpUntil([&] { return GetForegroundWindow() == window; }, 10000))
        return false;
    if (orvtest::XInput::Get().FocusWindow() != x)
        orvtest::XInput::Get().Focus(x);
    return orvtest::pumpUntil([&] { return orvtest::XInput::Get().FocusWindow() == x; }, 10000);
}

}  // namespace programtest
