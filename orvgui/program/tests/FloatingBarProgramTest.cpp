// The real program's tool bar through closes and starts, as a user meets it: a copy of the staged
// orvgui.exe in a folder of its own, on the test's own display and prefix, driven through the X
// server. Whatever state the bar is in when the program is asked to end (docked, floating at rest,
// held by its floating caption, dragged off the frame with the button held) and whichever way the
// end comes (a plain taskkill, which closes every top-level window of the program, the bounded
// run's close, File > Exit), the next start shows it as it was: floating over the shown frame, or
// going with the frame into the tray and coming back over it. The bars menu of the menu bar shows
// the tool bar's state and hides and shows it, also after its floating frame's close button hid it.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"

#include <windows.h>

#include <string>
#include <vector>

#include "FloatingBarWindows.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "ServerKeys.h"
#include "WineProgram.h"

using namespace programtest;

namespace {

const UINT kTrayIconId = 128;    // the id the program gives its tray icon
const int kMenuBarId = 32771;    // the frame's menu bar
const unsigned long kKeyF = 0x66;   // keysym

void setStartMinimized(bool on)
{
    ProfileStore profile(dataFolder() + "profile.cfg");
    ASSERT_TRUE(profile.setInt(ProfileStartHidden, on ? 1 : 0));
    ASSERT_TRUE(profile.save());
}

// The program started on the data folder, with a fresh log: its frame once start-up is over and
// the frame is shown (or, started minimized, the shell holds its icon); NULL otherwise.
HWND startProgram(const ProgramFolder& program, orvtest::WineProgram& gui, bool minimized)
{
    writeFile(program.log, "");
    HWND frame = NULL;
    if (!gui.start(program.gui()) || !waitForLog(program, "Application started") ||
        !orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, 10000) || !programAnswers(frame))
        return NULL;
    if (minimized ? !orvtest::pumpUntil([&] { return shellHoldsIcon(frame, kTrayIconId); }, 10000)
                  : !orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000))
        return NULL;
    return WaitForInputIdle(gui.process(), 10000) == 0 && programAnswers(frame) ? frame : NULL;
}

// The window the tool bar floats in; NULL while it is docked (or not there).
HWND floatingOf(DWORD pid, HWND frame)
{
    const HWND bar = toolBarOf(pid);
    const HWND root = bar != NULL ? GetAncestor(bar, GA_ROOT) : NULL;
    return root != NULL && !sameWindow(root, frame) ? root : NULL;
}

// A point on the floating frame's caption, clear of its buttons.
POINT captionOf(HWND floating)
{
    RECT rc;
    GetWindowRect(floating, &rc);
    return POINT{rc.left + 12, rc.top + GetSystemMetrics(SM_CYFRAME) + 4};
}

// The middle of the floating frame's close button (the rightmost button of its caption); false
// when its caption answers no button.
bool closeButtonOf(HWND floating, POINT* point)
{
    RECT rc;
    GetWindowRect(floating, &rc);
    for (int y = rc.top + 2; y < rc.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION); ++y) {
        int right = -1;
        for (int x = rc.right - 2; x > rc.left; --x) {
            DWORD_PTR hit = 0;
            if (!SendMessageTimeoutA(floating, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 10000, &hit))
                return false;
            if (hit == HTMINBUTTON && right < 0)
                right = x;
            if (hit != HTMINBUTTON && right >= 0) {
                *point = POINT{(x + 1 + right) / 2, y + 3};
                return true;
            }
        }
    }
    return false;
}

// Whether the program's window thread holds the mouse (a drag loop of the UI library runs).
bool holdsMouse(HWND frame)
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(GetWindowThreadProcessId(frame, NULL), &thread) && thread.hwndCapture != NULL;
}

// The button pressed at from and the pointer moved away in steps, left held down: once the
// program's drag loop holds the mouse.
bool holdDrag(POINT from, POINT to, HWND top)
{
    orvtest::XInput& x = orvtest::XInput::Get();
    if (!pointerTo(from) || !orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(top)); }, 10000) ||
        !x.Button(1, true))
        return false;
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        if (!pointerTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}))
            return false;
    return orvtest::pumpUntil([&] { return holdsMouse(top); }, 10000);
}

// The bars menu, opened by a right click on the menu bar clear of its menus; NULL when none opened.
HWND openBarsMenu(orvtest::WineProgram& gui, HWND frame)
{
    const HWND menuBar = controlIn(frame, kMenuBarId);
    RECT rc;
    if (menuBar == NULL || !GetWindowRect(menuBar, &rc) ||
        !pointerTo(POINT{rc.right - 30, (rc.top + rc.bottom) / 2}))
        return NULL;
    orvtest::XInput& x = orvtest::XInput::Get();
    HWND menu = NULL;
    if (!x.Button(3, true) || !x.Button(3, false) ||
        !orvtest::pumpUntil([&] { return (menu = popupMenuOf(gui.pid())) != NULL && painted(menu); }, 10000))
        return NULL;
    return menu;
}

// The rows of the bars menu: the menu bar's, then the tool bar's (a greyed item's light text makes
// no row).
const size_t kBarsMenuRows = 2, kToolBarRow = 1;

// Whether the row of the shown menu has its check mark: dark pixels in the menu's left margin,
// beside the row's text.
bool rowChecked(HWND menu, int row, const std::string& pictureName)
{
    orvtest::Picture shot;
    RECT rc;
    if (!GetWindowRect(menu, &rc) || !orvtest::screenshot(pictureName, &shot))
        return false;
    int dark = 0;
    for (int y = row - 7; y <= row + 7; ++y)
        for (int x = rc.left + 3; x < rc.left + 22; ++x) {
            const unsigned int c = shot.pixel(x, y);
            dark += (c & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90;
        }
    return dark >= 4;
}

enum class Before { DockedDragHeld, FloatingAtRest, FloatingCaptionHeld, DockedAtRest };
enum class End { Taskkill, Bound, Exit };

// Ends the program the given way, with status 0 (a button left held is let go once it has ended).
void endProgram(End end, const ProgramFolder& program, orvtest::WineProgram& gui, HWND frame)
{
    orvtest::XInput& x = orvtest::XInput::Get();
    switch (end) {
    case End::Taskkill:
        EXPECT_EQ(0, taskkill());
        break;
    case End::Bound:
        EXPECT_EQ(0, closeRequest());
        break;
    case End::Exit: {
        ASSERT_TRUE(keysGoTo(frame));
        ASSERT_TRUE(orvtest::chordByServer(orvtest::kKeyAltL, kKeyF));
        HWND menu = NULL;
        ASSERT_TRUE(orvtest::pumpUntil([&] { return (menu = popupMenuOf(gui.pid())) != NULL && painted(menu); }, 10000))
            << "File did not open";
        // Exit, its last row (the highlight of the first row may read as a row of its own)
        std::vector<int> rows;
        ASSERT_TRUE(orvtest::pumpUntil([&] { return (rows = menuRows(menu, "orvgui_floating_bar_file_menu")).size() >= 2; },
                                       10000));
        RECT rc;
        ASSERT_TRUE(GetWindowRect(menu, &rc));
        ASSERT_TRUE(pointerTo(POINT{(rc.left + rc.right) / 2, rows.back()}));
        ASSERT_TRUE(x.Button(1, true) && x.Button(1, false));
        break;
    }
    }
    ASSERT_TRUE(gui.waitForEnd(kProgramMs)) << program.logText();
    x.Button(1, false);
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
    EXPECT_NE(std::string::npos, program.logText().find("Application ended")) << program.logText();
}

}  // namespace

// Each round leaves the tool bar in a state, ends the program a way and starts it again, with
// "Start minimized" off (the frame shown at once) or on (the frame in the tray, shown by the icon's
// double click): the tool bar is there and shown, a floating one over its frame. Before, a plain
// taskkill while the bar floated (at rest, held by its caption, or being dragged off the frame)
// let the floating frame take the close as its own close box: the bar was hidden and that layout
// saved, and no start brought it back; and a start with the frame shown left a floating bar hidden.
TEST(FloatingBarProgram, TheToolBarIsBackAfterEveryEndAndEveryStart)
{
    ASSERT_TRUE(freshDataFolderWithShownFrame("port item 1"));
    ProgramFolder program = makeProgramFolder("floating_bar_ends");
    const struct {
        const char* name;
        Before before;
        End end;
        bool minimized;        // the next start
        const char* picture;   // orvgui_floating_bar_<picture>_{before,after}.png
    } rounds[] = {
        {"the docked bar dragged off with the button held, taskkill", Before::DockedDragHeld, End::Taskkill, false,
         "01_drag_held_taskkill"},
        {"floating at rest, taskkill", Before::FloatingAtRest, End::Taskkill, false, "02_floating_taskkill"},
        {"floating, its caption held, taskkill, a start minimized", Before::FloatingCaptionHeld, End::Taskkill, true,
         "03_caption_held_taskkill_minimized"},
        {"floating at rest, the bounded close", Before::FloatingAtRest, End::Bound, false, "04_floating_bound"},
        {"floating at rest, File > Exit, a start minimized", Before::FloatingAtRest, End::Exit, true,
         "05_floating_exit_minimized"},
        {"docked at rest, taskkill", Before::DockedAtRest, End::Taskkill, false, "06_docked_taskkill"},
    };
    orvtest::WineProgram gui;
    HWND frame = startProgram(program, gui, false);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    ASSERT_EQ(HWND(NULL), floatingOf(gui.pid(), frame)) << "the tool bar floats at the first start";
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        const std::string picture = std::string("orvgui_floating_bar_") + r.picture;
        HWND floating = floatingOf(gui.pid(), frame);
        switch (r.before) {
        case Before::DockedDragHeld: {
            ASSERT_EQ(HWND(NULL), floating) << "the tool bar does not start docked";
            RECT rcBar, rcList;
            ASSERT_TRUE(GetWindowRect(toolBarOf(gui.pid()), &rcBar) && GetWindowRect(listOf(frame), &rcList));
            const POINT grip = {rcBar.left + 4, (rcBar.top + rcBar.bottom) / 2};
            ASSERT_TRUE(holdDrag(grip, POINT{(rcList.left + rcList.right) / 2, (rcList.top + rcList.bottom) / 2}, frame))
                << "the drag did not start";
            break;
        }
        case Before::FloatingAtRest:
        case Before::FloatingCaptionHeld:
            if (floating == NULL) {
                std::string drag;
                floating = floatToolBar(gui.pid(), frame, &drag);
                if (floating == NULL) {
                    EXPECT_TRUE(orvtest::screenshot(picture + "_not_floating"));
                }
                ASSERT_NE(HWND(NULL), floating) << "the tool bar did not float: " << drag;
            }
            ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
            if (r.before == Before::FloatingCaptionHeld) {
                const POINT at = captionOf(floating);
                ASSERT_TRUE(holdDrag(at, POINT{at.x + 40, at.y + 30}, floating)) << "the caption drag did not start";
            }
            break;
        case Before::DockedAtRest:
            if (floating != NULL) {
                // a double click on the floating caption docks it back
                ASSERT_TRUE(pointerTo(captionOf(floating)));
                orvtest::XInput& x = orvtest::XInput::Get();
                ASSERT_TRUE(x.Button(1, true) && x.Button(1, false) && x.Button(1, true) && x.Button(1, false));
                ASSERT_TRUE(orvtest::pumpUntil([&] { return floatingOf(gui.pid(), frame) == NULL; }, 10000))
                    << "the tool bar did not dock";
            }
            // shown docked once the frame has laid its bars out
            ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(toolBarOf(gui.pid())) != FALSE; }, 10000))
                << "the docked tool bar is not shown";
            break;
        }
        EXPECT_TRUE(orvtest::screenshot(picture + "_before"));
        ASSERT_NO_FATAL_FAILURE(endProgram(r.end, program, gui, frame));
        ASSERT_NO_FATAL_FAILURE(setStartMinimized(r.minimized));

        frame = startProgram(program, gui, r.minimized);
        ASSERT_NE(HWND(NULL), frame) << program.logText();
        const HWND bar = toolBarOf(gui.pid());
        ASSERT_NE(HWND(NULL), bar) << "no tool bar";
        floating = floatingOf(gui.pid(), frame);
        if (r.minimized) {
            EXPECT_FALSE(IsWindowVisible(frame));
            if (floating != NULL) {
                EXPECT_FALSE(IsWindowVisible(floating)) << "the floating tool bar stays on the desktop alone";
            }
            ASSERT_TRUE(doubleClickTrayIcon());
            ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000));
            ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
        }
        if (r.before == Before::DockedAtRest) {
            EXPECT_EQ(HWND(NULL), floating) << "the docked tool bar floats after the start";
        }
        if (r.before == Before::FloatingAtRest || r.before == Before::FloatingCaptionHeld) {
            EXPECT_NE(HWND(NULL), floating) << "the floating tool bar is docked after the start";
        }
        EXPECT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 10000))
            << "the tool bar is not shown at the start\n" << program.logText();
        if (floating != NULL && IsWindowVisible(bar)) {
            EXPECT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
        }
        orvtest::pumpUntil([&] { return painted(frame) && (floating == NULL || painted(floating)); }, 10000);
        EXPECT_TRUE(orvtest::screenshot(picture + "_after"));
        if (HasFatalFailure())
            break;
    }
    if (gui.process() != NULL && frame != NULL) {
        PostMessageA(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(gui.waitForEnd(kProgramMs)) << program.logText();
        EXPECT_EQ(0, gui.status()) << gui.describeEnd();
    }
}

// The bars menu of the menu bar lists the tool bar enabled, checked while it shows, and hides and
// shows it; the tool bar hidden by its floating frame's close button comes back from it, floating
// over the frame. Before, the tool bar's item was greyed and unchecked, also while the bar showed,
// and a floating bar closed by its close button had no way back.
TEST(FloatingBarProgram, TheBarsMenuShowsTheToolBarsStateAndBringsItBack)
{
    ASSERT_TRUE(freshDataFolderWithShownFrame("port item 1"));
    ProgramFolder program = makeProgramFolder("floating_bar_menu");
    orvtest::WineProgram gui;
    const HWND frame = startProgram(program, gui, false);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    const HWND bar = toolBarOf(gui.pid());
    ASSERT_NE(HWND(NULL), bar);
    HWND floating = NULL;
    enum Step { kHideByMenu, kShowByMenu, kFloatAndClose, kShowFloatingByMenu };
    const struct {
        const char* name;
        Step step;
        bool checked;          // the tool bar's item when the menu opens
        bool shownAfter;       // the tool bar after the step's click
        const char* picture;   // orvgui_floating_bar_menu_<picture>.png
    } steps[] = {
        {"docked and shown: hidden from the menu", kHideByMenu, true, false, "01_docked_shown"},
        {"docked and hidden: shown from the menu", kShowByMenu, false, true, "02_docked_hidden"},
        {"floating, hidden by its close button", kFloatAndClose, true, false, "03_floating_closed"},
        {"floating and hidden: shown from the menu", kShowFloatingByMenu, false, true, "04_floating_hidden"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string picture = std::string("orvgui_floating_bar_menu_") + s.picture;
        if (s.step == kFloatAndClose) {
            std::string drag;
            floating = floatToolBar(gui.pid(), frame, &drag);
            if (floating == NULL) {
                EXPECT_TRUE(orvtest::screenshot(picture + "_not_floating"));
            }
            ASSERT_NE(HWND(NULL), floating) << "the tool bar did not float: " << drag;
            ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
        }
        HWND menu = openBarsMenu(gui, frame);
        ASSERT_NE(HWND(NULL), menu) << "no bars menu";
        std::vector<int> rows;
        orvtest::pumpUntil([&] { return (rows = menuRows(menu, picture)).size() == kBarsMenuRows; }, 5000);
        ASSERT_EQ(kBarsMenuRows, rows.size()) << "the bars menu shows " << rows.size()
                                              << " rows in dark text: the tool bar's item is greyed";
        EXPECT_TRUE(rowChecked(menu, rows[0], picture)) << "the menu bar's item is not checked";
        EXPECT_EQ(s.checked, rowChecked(menu, rows[kToolBarRow], picture)) << "the tool bar's check mark";
        if (s.step == kFloatAndClose) {
            orvtest::pressKey(VK_ESCAPE);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return popupMenuOf(gui.pid()) == NULL; }, 10000));
            POINT close = {};
            // (its caption's buttons are laid out a moment after the float)
            ASSERT_TRUE(orvtest::pumpUntil([&] { return closeButtonOf(floating, &close); }, 10000))
                << "the floating tool bar has no close button";
            ASSERT_TRUE(clickAt(close, floating));
        } else {
            ASSERT_TRUE(clickMenuRow(menu, kToolBarRow, kBarsMenuRows, picture));
        }
        ASSERT_TRUE(orvtest::pumpUntil([&] { return (IsWindowVisible(bar) != FALSE) == s.shownAfter; }, 10000))
            << "the tool bar is " << (s.shownAfter ? "still hidden" : "still shown");
        ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
        ASSERT_TRUE(programAnswers(frame));
        if (floating != NULL && s.shownAfter) {
            ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
        } else if (floating != NULL) {
            EXPECT_TRUE(orvtest::pumpUntil([&] { return !IsWindowVisible(floating); }, 10000))
                << "the floating frame of the hidden tool bar shows";
        }
        orvtest::pumpUntil([&] { return painted(frame); }, 10000);
        EXPECT_TRUE(orvtest::screenshot(picture + "_after"));
    }
    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kProgramMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}

// Once the tool bar floats, what raises the frame on the screen leaves the bar over it: a click
// into the item list, an item's dialog opened and closed, and a raise of the frame by the display
// alone (as Wine's display driver does when the keyboard goes into the frame,
// or as it reports the frame mapped, with no message to the program), the pointer away from both.
// Before, the display's raise left the frame over its bar, though the system's z-order had the bar
// on top: a click on the bar's place went to the frame.
TEST(FloatingBarProgram, TheFloatingBarStaysOverTheFrameWhateverRaisesTheFrame)
{
    ASSERT_TRUE(freshDataFolderWithShownFrame("port item 1"));
    ProgramFolder program = makeProgramFolder("floating_bar_raises");
    orvtest::WineProgram gui;
    const HWND frame = startProgram(program, gui, false);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    std::string drag;
    const HWND floating = floatToolBar(gui.pid(), frame, &drag);
    if (floating == NULL) {
        EXPECT_TRUE(orvtest::screenshot("orvgui_floating_bar_raise_00_not_floating"));
    }
    ASSERT_NE(HWND(NULL), floating) << "the tool bar did not float: " << drag << "\n" << program.logText();
    ASSERT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
    enum Step { kList, kDialog, kDisplayRaise };
    const struct {
        const char* name;
        Step step;
        const char* picture;   // orvgui_floating_bar_raise_<picture>.png
    } steps[] = {
        {"a click into the item list", kList, "01_list"},
        {"an item's dialog opened and closed", kDialog, "02_dialog"},
        {"the frame raised by the display alone", kDisplayRaise, "03_display_raise"},
    };
    orvtest::XInput& x = orvtest::XInput::Get();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        switch (s.step) {
        case kList: {
            RECT rcList;
            ASSERT_TRUE(GetWindowRect(listOf(frame), &rcList));
            ASSERT_TRUE(clickAt(POINT{rcList.right - 30, rcList.bottom - 30}, frame));
            break;
        }
        case kDialog: {
            ASSERT_TRUE(doubleClickFirstRow(frame));
            const HWND dialog = waitForDialog(frame);
            ASSERT_NE(HWND(NULL), dialog) << "the item's dialog did not open";
            ASSERT_TRUE(keysGoTo(dialog));
            orvtest::pressKey(VK_ESCAPE);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(frame); }, 10000))
                << "the dialog did not close";
            break;
        }
        case kDisplayRaise:
            ASSERT_TRUE(pointerTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 40}));
            ASSERT_TRUE(x.Raise(orvtest::XInput::WindowOf(frame)));
            break;
        }
        // the program has done what the step asked, its idle work included
        ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
        ASSERT_TRUE(programAnswers(frame));
        EXPECT_NO_FATAL_FAILURE(expectBarOverFrame(floating, frame));
        orvtest::pumpUntil([&] { return painted(frame) && painted(floating); }, 10000);
        EXPECT_TRUE(orvtest::screenshot(std::string("orvgui_floating_bar_raise_") + s.picture));
    }
    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kProgramMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd();
}
