// The program's tool bar seen from outside, docked or floating in a window of its own: where it
// is, the frame's caption buttons, a float by its gripper and the check that a floating bar lies
// over its frame, on the screen as the X server has it and in the system's z-order.
#pragma once

#include "ProgramWindows.h"
#include "SteadyClock.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace programtest {

// Whether two handles name the same window: Wine hands a handle with bit 31 set back
// sign-extended from some calls and zero-extended from others; the low 32 bits, sign-extended,
// are the one form.
inline bool sameWindow(HWND a, HWND b)
{
    return static_cast<LONG>(reinterpret_cast<ULONG_PTR>(a)) == static_cast<LONG>(reinterpret_cast<ULONG_PTR>(b));
}

// Which of the two windows is higher in the z-order of the top-level windows: the first one met
// from the top (as it was given); NULL when neither is there.
inline HWND higherOf(HWND a, HWND b)
{
    for (HWND w = GetTopWindow(NULL); w != NULL; w = GetWindow(w, GW_HWNDNEXT))
        if (sameWindow(w, a) || sameWindow(w, b))
            return sameWindow(w, a) ? a : b;
    return NULL;
}

inline DWORD processOf(HWND hWnd)
{
    DWORD pid = 0;
    if (hWnd != NULL)
        GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

const int kToolBarId = 0xE800;   // the frame's tool bar

inline BOOL CALLBACK findToolBarIn(HWND hWnd, LPARAM lParam)
{
    if (GetDlgCtrlID(hWnd) != kToolBarId)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

inline BOOL CALLBACK findToolBar(HWND hWnd, LPARAM lParam)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(lParam);
    if (processOf(hWnd) == s->pid)
        EnumChildWindows(hWnd, findToolBarIn, reinterpret_cast<LPARAM>(&s->found));
    return s->found == NULL;
}

// The program's tool bar, wherever it is (docked in the frame or floating, shown or not).
inline HWND toolBarOf(DWORD pid)
{
    WindowSearch search = {pid, NULL, NULL};
    EnumWindows(findToolBar, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The screen point of the frame's caption where its hit test answers the code (the minimise
// button, the tray button), looked for from the caption's right end; false when none answers.
inline bool captionPointOf(HWND frame, LRESULT code, POINT* point)
{
    RECT rc;
    GetWindowRect(frame, &rc);
    const int y = rc.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    int right = -1;   // the button's right end, once met
    for (int x = rc.right - 2; x > rc.left; --x) {
        DWORD_PTR hit = 0;
        if (!SendMessageTimeoutA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 10000, &hit))
            return false;
        if (static_cast<LRESULT>(hit) == code && right < 0)
            right = x;
        if (static_cast<LRESULT>(hit) != code && right >= 0) {
            *point = POINT{(x + 1 + right) / 2, y};   // its middle
            return true;
        }
    }
    return false;
}

// A left click through the X server at the point, once the server has the pointer there in the
// X window of the top-level window.
inline bool clickAt(POINT point, HWND top)
{
    orvtest::XInput& x = orvtest::XInput::Get();
    return pointerTo(point) && orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(top)); }, 10000) &&
           x.Button(1, true) && x.Button(1, false);
}

inline std::string rectText(const RECT& rc)
{
    char text[80];
    snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", (int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom);
    return text;
}

inline std::string pointText(POINT pt)
{
    char text[40];
    snprintf(text, sizeof text, "(%d,%d)", (int)pt.x, (int)pt.y);
    return text;
}

// Whether the frame is the system's foreground window and has the X server's keyboard focus.
inline std::string focusText(HWND frame)
{
    const HWND fore = GetForegroundWindow();
    const unsigned long focus = orvtest::XInput::Get().FocusWindow();
    char text[40];
    snprintf(text, sizeof text, "0x%lX", focus);
    return std::string("the foreground ") +
           (sameWindow(fore, frame) ? "the frame" : fore == NULL ? "none" : orvtest::className(fore).c_str()) +
           ", the X focus " + (focus == orvtest::XInput::WindowOf(frame) ? "in the frame" : text);
}

// Where the program's tool bar is and what its window thread is doing, for a failure message:
// floating (in which window) or docked (on which side), its rectangle, whether it shows, which
// window holds the mouse, where the cursor is and which X window has the pointer.
inline std::string toolBarState(DWORD pid, HWND frame)
{
    const HWND bar = toolBarOf(pid);
    if (bar == NULL)
        return "no tool bar";
    std::string text;
    RECT rc = {};
    GetWindowRect(bar, &rc);
    const HWND root = GetAncestor(bar, GA_ROOT), parent = GetParent(bar);
    const int side = parent != NULL ? GetDlgCtrlID(parent) : 0;
    if (root != NULL && !sameWindow(root, frame)) {
        RECT rcRoot = {};
        GetWindowRect(root, &rcRoot);
        text = "floating in a " + orvtest::className(root) + " at " + rectText(rcRoot) +
               (IsWindowVisible(root) ? "" : " (hidden)");
    } else {
        const char* name = side == 0xE81B ? "top" : side == 0xE81C ? "left" : side == 0xE81D ? "right"
                         : side == 0xE81E ? "bottom" : "other";
        char id[24];
        snprintf(id, sizeof id, " (0x%X, ", (unsigned)side);
        text = std::string("docked ") + name + id + orvtest::className(parent) + ")";
    }
    text += ", the bar at " + rectText(rc) + (IsWindowVisible(bar) ? "" : " hidden");
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread)) {
        text += "; the mouse held by " +
                (thread.hwndCapture == NULL ? std::string("no window")
                                            : (sameWindow(thread.hwndCapture, bar) ? std::string("the bar")
                                                                                   : orvtest::className(thread.hwndCapture)));
        if (thread.flags & GUI_INMOVESIZE)
            text += " (a move/size loop runs)";
        if (thread.flags & GUI_INMENUMODE)
            text += " (a menu runs)";
        text += ", active " + (thread.hwndActive != NULL ? orvtest::className(thread.hwndActive) : std::string("none"));
    }
    text += "; " + focusText(frame);
    POINT cursor = {};
    GetCursorPos(&cursor);
    orvtest::XInput& x = orvtest::XInput::Get();
    const unsigned long barWindow = orvtest::XInput::WindowOf(root);
    text += "; the cursor at " + pointText(cursor) + ", the X pointer " +
            (x.PointerIn(orvtest::XInput::WindowOf(frame)) ? "in the frame"
             : barWindow != 0 && !sameWindow(root, frame) && x.PointerIn(barWindow) ? "in the bar's window"
                                                                                 : "elsewhere") +
            ", the left button " + (GetAsyncKeyState(VK_LBUTTON) < 0 ? "down" : "up");
    return text;
}

// The tool bar dragged through the X server by its gripper from its place at the frame's top
// into the middle of the item list, where it floats in a window of its own; that window, or NULL
// (also when the bar's window does not come to lie under the point where the button went up).
// what, when given, is told on a failure what the drag met: the bar's place when it was read
// and at the press, the points, and the bar's state at the end.
inline HWND floatToolBar(DWORD pid, HWND frame, std::string* what = nullptr)
{
    const HWND bar = toolBarOf(pid);
    RECT rcBar, rcList;
    if (bar == NULL || !GetWindowRect(bar, &rcBar) || !GetWindowRect(listOf(frame), &rcList)) {
        if (what != nullptr)
            *what = "no tool bar or item list";
        return NULL;
    }
    const POINT grip = {rcBar.left + 4, (rcBar.top + rcBar.bottom) / 2};
    const POINT to = {(rcList.left + rcList.right) / 2 - 80, (rcList.top + rcList.bottom) / 2};
    RECT rcPressed = {};
    std::string focusAtPress;
    auto tell = [&](const char* step) {
        if (what != nullptr)
            *what = std::string(step) + ": the bar read at " + rectText(rcBar) + ", at the press " + rectText(rcPressed) +
                    " (" + focusAtPress + ")" +
                    ", pressed at " + pointText(grip) + ", released at " + pointText(to) + "; now it is " +
                    toolBarState(pid, frame);
    };
    orvtest::XInput& x = orvtest::XInput::Get();
    if (!pointerTo(grip) || !orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(frame)); }, 10000)) {
        tell("the pointer did not reach the gripper");
        return NULL;
    }
    GetWindowRect(bar, &rcPressed);
    focusAtPress = focusText(frame);
    if (!x.Button(1, true)) {
        tell("no press");
        return NULL;
    }
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        if (!pointerTo(POINT{grip.x + (to.x - grip.x) * i / steps, grip.y + (to.y - grip.y) * i / steps})) {
            x.Button(1, false);
            tell("the pointer did not follow the drag");
            return NULL;
        }
    }
    if (!x.Button(1, false) || !programAnswers(frame)) {
        tell("no release, or the program did not answer");
        return NULL;
    }
    // Once the program has taken the whole drag: the mouse let go and the bar's window at the drop.
    // On a loaded machine the drag's last moves and the release reach the program together, some
    // time after the bar floated where the first move left it; read then, the bar's place would be
    // one it leaves a moment later.
    HWND floating = NULL;
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    RECT rcFloating = {};
    orvtest::pumpUntil([&] {
        floating = GetAncestor(toolBarOf(pid), GA_ROOT);
        return floating != NULL && !sameWindow(floating, frame) && IsWindowVisible(floating) &&
               GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread) && thread.hwndCapture == NULL &&
               GetWindowRect(floating, &rcFloating) && PtInRect(&rcFloating, to);
    }, 10000);
    if (floating != NULL && !sameWindow(floating, frame) && PtInRect(&rcFloating, to))
        return floating;
    tell("the bar did not come to float under the drop");
    if (what != nullptr && floating != NULL && !sameWindow(floating, frame) &&
        GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread) && thread.hwndCapture != NULL) {
        // the mouse still held: a drag loop that missed the release follows the pointer, a
        // capture taken again after the drop's end does not
        RECT rcBefore = {}, rcAfter = {};
        GetWindowRect(floating, &rcBefore);
        const bool bFollows = pointerTo(POINT{to.x + 40, to.y + 40}) && orvtest::pumpUntil([&] {
            return GetWindowRect(floating, &rcAfter) && rcAfter.left != rcBefore.left;
        }, 3000);
        *what += bFollows ? "; moved on, the bar follows the pointer (its drag still runs) to " + rectText(rcAfter)
                          : "; moved on, the bar stays (no drag runs) at " + rectText(rcAfter);
    }
    return NULL;
}

// What a failed check of the bar's place reports of the program then: the system's order of the
// two windows, the program's active and foreground windows, and whether it answers at all (a
// program that does not take its messages puts nothing back).
inline std::string programStateText(HWND floating, HWND frame)
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread);
    const long long start = SteadyClock::nowMs();
    const bool answers = programAnswers(frame);
    auto name = [](HWND hWnd) { return hWnd != NULL ? orvtest::className(hWnd) : std::string("none"); };
    std::ostringstream text;
    text << "the system's order has the " << (sameWindow(floating, higherOf(floating, frame)) ? "bar" : "frame")
         << " first; the program's active window is " << name(thread.hwndActive) << ", the foreground "
         << name(GetForegroundWindow()) << ", the frame " << (IsWindowEnabled(frame) ? "enabled" : "disabled")
         << "; the program " << (answers ? "answered in " + std::to_string(SteadyClock::sinceMs(start)) + " ms" : "did not answer in 10 s")
         << ", and then the screen had the "
         << (orvtest::XInput::Get().Above(orvtest::XInput::WindowOf(floating), orvtest::XInput::WindowOf(frame)) ? "bar" : "frame")
         << " on top";
    return text.str();
}

// The floating tool bar is shown over its frame: first of the two in the system's z-order, and
// in the X server's stack, which decides where a click goes: the pointer on a point of the bar's
// caption that lies over the frame is in the bar's window. A window the step lets over the bar
// (the frame's modal dialog, `over`) covers part of it rightly: the point is one it leaves clear.
// Where the drag leaves the bar varies with the pointer motions the program takes in, so the
// bar's left end may lie under the dialog in one run and clear of it in another.
inline void expectBarOverFrame(HWND floating, HWND frame, HWND over = NULL)
{
    ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(floating) != FALSE; }, 5000))
        << "the floating tool bar is not shown with its frame";
    EXPECT_TRUE(orvtest::pumpUntil([&] { return sameWindow(floating, higherOf(floating, frame)); }, 5000))
        << "the frame lies over its floating tool bar";
    // The screen's order, as the X server has it, with the pointer wherever the step left it: the
    // server may have raised the frame with no message to the program, and the system's z-order
    // may not show it.
    orvtest::XInput& x = orvtest::XInput::Get();
    const unsigned long barWindow = orvtest::XInput::WindowOf(floating), frameWindow = orvtest::XInput::WindowOf(frame);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return x.Above(barWindow, frameWindow); }, 5000))
        << "on the screen the frame lies over its floating tool bar (the X server's stack); " << programStateText(floating, frame);
    RECT rcBar, rcFrame, rcOver = {};
    GetWindowRect(floating, &rcBar);
    GetWindowRect(frame, &rcFrame);
    if (over != NULL)
        GetWindowRect(over, &rcOver);
    POINT onCaption = {rcBar.left + 12, rcBar.top + GetSystemMetrics(SM_CYFRAME) + 4};
    while (onCaption.x < rcBar.right - 12 && (!PtInRect(&rcFrame, onCaption) || PtInRect(&rcOver, onCaption)))
        ++onCaption.x;
    ASSERT_TRUE(PtInRect(&rcFrame, onCaption) && !PtInRect(&rcOver, onCaption))
        << "no point of the bar's caption lies over the frame" << (over != NULL ? " clear of the dialog" : "");
    ASSERT_TRUE(pointerTo(onCaption));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(floating)); }, 5000))
        << "on the screen the frame lies over its floating tool bar: the X server has the pointer at (" << onCaption.x
        << ", " << onCaption.y << ") "
        << (x.PointerIn(orvtest::XInput::WindowOf(frame)) ? "in the frame" : "elsewhere") << ", the system's window there is "
        << orvtest::className(GetAncestor(WindowFromPoint(onCaption), GA_ROOT));
}

}  // namespace programtest
