// The real program asked to close while a window of it is being moved or sized: the frame or a
// dialog (Item Properties, the first-start wizard) held by its caption or a border with the button
// left down, or moved or sized by the keyboard (Alt+Space, then M or S) and left so, all by real
// input through the X server, when the close comes: the one a bounded unattended run asks for
// (orvclose.exe, as scripts/run asks when its time is up) or a close posted to every window of
// the program (taskkill without /f). The system's move or size loop takes every message of the
// program's thread until it ends, and it ends only at the button's release, Return or Esc, none
// of which comes from a user who walked away.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "ServerKeys.h"
#include "WineProgram.h"

using namespace programtest;

// (a namespace of its own: the test program's files are compiled as one, and the others' names
// are the same)
namespace movesizeclose {

// Far above what the close takes (a step of 200 ms for the loop and for each dialog, then a
// shut-down of one quiet item), and far below the time the loop held it before (until the hand
// let go, or for ever).
const DWORD kEndWaitMs = 30000;
const UINT kTrayIconId = 128;   // the id the program gives its tray icon
const char kItemName[] = "moved item";
const unsigned long kKeyM = 0x6D, kKeyS = 0x73, kKeyRight = 0xFF53;   // keysyms

// Where the loop runs.
enum class Over {
    Frame,            // the frame shown from the tray
    ItemProperties,   // a sheet over it: a double click on the row
    Wizard,           // the new-item wizard at the very first start, the frame in the tray
};
// How the window is being moved or sized when the close comes.
enum class Hold {
    Caption,    // its caption held by the left button, dragged, not released
    Border,     // its right border held and dragged, not released
    KeysMove,   // Alt+Space, M, one step by the arrow key
    KeysSize,   // Alt+Space, S: the loop waits for the side to size
};
enum class Close {
    RunEnd,     // a bounded run's end: orvclose.exe
    Taskkill,   // a close posted to every window of the program
};

// Whether the window's thread runs the system's move or size loop.
bool inMoveSize(HWND window)
{
    GUITHREADINFO t = {};
    t.cbSize = sizeof t;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &t) && (t.flags & GUI_INMOVESIZE) != 0;
}

// What the window answers for a point on the screen (HTCAPTION, HTRIGHT...), -1 for no answer.
LRESULT hitTest(HWND window, POINT pt)
{
    DWORD_PTR hit = 0;
    if (!SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y), SMTO_NORMAL, 10000, &hit))
        return -1;
    return static_cast<LRESULT>(hit);
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BOOL CALLBACK findMenuWindow(HWND hWnd, LPARAM lParam)
{
    std::pair<DWORD, HWND>* s = reinterpret_cast<std::pair<DWORD, HWND>*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->first || !IsWindowVisible(hWnd) || orvtest::className(hWnd) != "#32768")
        return TRUE;
    s->second = hWnd;
    return FALSE;
}

// The menu open in the program of the window: the UI library's popup or the system's menu window;
// NULL while none is open.
HWND openMenuOf(HWND window)
{
    std::pair<DWORD, HWND> search = {0, NULL};
    GetWindowThreadProcessId(window, &search.first);
    search.second = popupMenuOf(search.first);
    if (search.second == NULL)
        EnumWindows(findMenuWindow, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// The window held as the row says, by the pointer and the keys of the X server, and left in the
// system's loop (for a drag and the arrow key: once it has moved or grown); false with what
// failed.
bool holdWindow(HWND window, Hold hold, const std::string& picture, std::string& failed)
{
    orvtest::XInput& x = orvtest::XInput::Get();
    RECT before;
    GetWindowRect(window, &before);
    if (hold == Hold::Caption || hold == Hold::Border) {
        // a point the window takes for its caption (a third in, clear of its buttons) or for its
        // right border, half-way down
        POINT at = {before.right - 2, (before.top + before.bottom) / 2};
        const LRESULT wanted = hold == Hold::Caption ? HTCAPTION : HTRIGHT;
        if (hold == Hold::Caption) {
            at.x = before.left + (before.right - before.left) / 3;
            for (at.y = before.top + 1; at.y < before.top + 40 && hitTest(window, at) != HTCAPTION; ++at.y) {
            }
            at.y += 4;
        }
        failed = "the point to hold (" + std::to_string(hitTest(window, at)) + ")";
        if (hitTest(window, at) != wanted || !pointerTo(at) ||
            !orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(window)); }, 10000))
            return false;
        failed = "the press";
        if (!x.Button(1, true) || !orvtest::pumpUntil([&] { return inMoveSize(window); }, 10000))
            return false;
        failed = "the drag";
        if (!pointerTo(POINT{at.x + 30, at.y + (hold == Hold::Caption ? 20 : 0)}))
            return false;
    } else {
        // The pointer waits about where the keyboard's move puts it (the caption's middle): the
        // loop moves the window with the pointer, and from where the pointer was left before (the
        // row's double click) it took Item Properties half off the screen.
        failed = "the window in front";
        if (!pointerTo(POINT{(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CYSIZE) / 2 + 1}) ||
            !keysGoTo(window))
            return false;
        // the system's own menu over a dialog, the UI library's over the frame (its menu bar's)
        failed = "the system menu";
        HWND menu = NULL;
        if (!orvtest::chordByServer(orvtest::kKeyAltL, orvtest::kKeySpace) ||
            !orvtest::pumpUntil([&] { return (menu = openMenuOf(window)) != NULL && painted(menu); }, 10000))
            return false;
        orvtest::screenshot(picture + "_menu");
        const unsigned long key = hold == Hold::KeysMove ? kKeyM : kKeyS;
        failed = hold == Hold::KeysMove ? "Move" : "Size";
        if (!x.Key(key, true) || !x.Key(key, false) || !orvtest::pumpUntil([&] { return inMoveSize(window); }, 10000))
            return false;
        if (hold == Hold::KeysSize)
            return true;
        failed = "the arrow key";
        if (!x.Key(kKeyRight, true) || !x.Key(kKeyRight, false))
            return false;
    }
    RECT now;
    return orvtest::pumpUntil([&] { return GetWindowRect(window, &now) && !sameRect(now, before); }, 10000) &&
           inMoveSize(window);
}

// The statistics of the stored item: its checks, -1 when it is not there.
int storedChecks()
{
    int checks = -1;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(dataFolder());
    for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it)
        if ((*it)->getGeneral().name == kItemName)
            checks = (*it)->getStatus().totalChecks;
    store->unloadAll();
    store->release();
    return checks;
}

struct MoveSizeCase {
    const char* name;
    const char* tag;   // the case's name among the tests
    Over over;
    Hold hold;
    Close close;
};
const MoveSizeCase kMoveSizeCases[] = {
    {"frame's caption held, run's end", "FrameCaptionHeldRunEnd", Over::Frame, Hold::Caption, Close::RunEnd},
    {"frame's border dragged, run's end", "FrameBorderDraggedRunEnd", Over::Frame, Hold::Border, Close::RunEnd},
    {"frame sized by keys, run's end", "FrameSizedByKeysRunEnd", Over::Frame, Hold::KeysSize, Close::RunEnd},
    {"Item Properties' caption held, run's end", "ItemPropertiesCaptionHeldRunEnd", Over::ItemProperties, Hold::Caption,
     Close::RunEnd},
    {"Item Properties moved by keys, run's end", "ItemPropertiesMovedByKeysRunEnd", Over::ItemProperties, Hold::KeysMove,
     Close::RunEnd},
    {"wizard moved by keys, run's end", "WizardMovedByKeysRunEnd", Over::Wizard, Hold::KeysMove, Close::RunEnd},
    {"frame's caption held, taskkill", "FrameCaptionHeldTaskkill", Over::Frame, Hold::Caption, Close::Taskkill},
    {"frame moved by keys, taskkill", "FrameMovedByKeysTaskkill", Over::Frame, Hold::KeysMove, Close::Taskkill},
    {"Item Properties moved by keys, taskkill", "ItemPropertiesMovedByKeysTaskkill", Over::ItemProperties,
     Hold::KeysMove, Close::Taskkill},
    {"wizard's caption held, taskkill", "WizardCaptionHeldTaskkill", Over::Wizard, Hold::Caption, Close::Taskkill},
};

// One case, one start of the program.
class MoveSizeCloseProgram : public ::testing::TestWithParam<size_t> {};

// A window of the program left in the system's move or size loop (the frame, Item Properties or
// the first-start wizard; held by the caption or a border with the button down, or Alt+Space and M
// or S) when the close comes, a bounded run's or one posted to every window: the loop is ended
// first, as Esc ends it, and logged once; at a run's end each dialog is then cancelled once; the
// program shuts down in order ("Finishing application", "Application ended") with status 0 while
// the button is still down, and writes its files (the bar layout, the item's statistics with the
// check it made). Before, the close posted into the loop destroyed the frame inside it and the
// loop took the quit: the program stayed without a window, holding its single-instance lock, until
// stopped by force; a dialog under the loop was cancelled every 2 s and ended only when the button
// was let go.
TEST_P(MoveSizeCloseProgram, AMoveOrSizeIsEndedFirstThenTheDialogsAndTheProgramEndsInOrder)
{
    const size_t row = GetParam() + 1;
    const MoveSizeCase& c = kMoveSizeCases[GetParam()];
    SCOPED_TRACE(c.name);
    const std::string picture = "orvgui_move_close_" + std::to_string(row);
    const std::string folder = dataFolder();
    const bool firstStart = c.over == Over::Wizard;
    if (firstStart) {
        // the very first start: no data folder, the wizard opens over the frame in the tray
        removeTree(folder.substr(0, folder.size() - 1));
    } else {
        // one item, whose check at start raises its alarm (which the log tells), the frame
        // started in the tray: shown from there it is not maximised (a maximised window is
        // neither moved nor sized)
        ASSERT_TRUE(freshDataFolderWithShownFrame(kItemName, [](MonitorItemSettings& item) {
            item.getAlarmTrigger().enabled = true;
            item.getAlarmTrigger().failureThreshold = 1;
        }));
        ProfileStore profile(folder + "profile.cfg");
        profile.setInt(ProfileStartHidden, 1);
        ASSERT_TRUE(profile.save());
    }
    ProgramFolder program = makeProgramFolder("move_close_" + std::to_string(row));
    orvtest::WineProgram gui;
    HWND frame = NULL;
    ASSERT_TRUE(gui.start(program.gui()));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, kProgramMs)) << program.logText();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return shellHoldsIcon(frame, kTrayIconId); }, 10000));
    HWND window = frame;
    if (firstStart) {
        window = waitForDialog(frame);
        ASSERT_NE(HWND(NULL), window) << "no wizard at the first start\n" << program.logText();
    } else {
        ASSERT_TRUE(waitForLog(program, std::string("Alarm for ") + kItemName)) << program.logText();
        ASSERT_TRUE(programAnswers(frame));
        ASSERT_TRUE(doubleClickTrayIcon());
        ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000))
            << "a double click on the tray icon shows the frame";
        ASSERT_TRUE(programAnswers(frame));
        if (c.over == Over::ItemProperties) {
            window = doubleClickFirstRow(frame) ? waitForDialog(frame) : NULL;
            ASSERT_NE(HWND(NULL), window) << "no Item Properties\n" << program.logText();
        }
    }
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);

    std::string failed;
    const bool held = holdWindow(window, c.hold, picture, failed);
    if (!held) {
        orvtest::screenshot(picture + "_failed");
        orvtest::XInput::Get().Button(1, false);
    }
    ASSERT_TRUE(held) << "not held: " << failed << "\n" << program.logText();
    orvtest::pumpUntil([&] { return painted(window); }, 10000);
    EXPECT_TRUE(orvtest::screenshot(picture));

    const long long asked = orvtest::nowMs();
    if (c.close == Close::RunEnd) {
        EXPECT_EQ(0, closeRequest()) << "the frame did not take the close request";
    } else {
        EXPECT_EQ(0, taskkill());
    }
    const bool ended = gui.waitForEnd(kEndWaitMs);
    // the hand lets go only now
    orvtest::XInput::Get().Button(1, false);
    const std::string log = program.logText();
    if (!ended) {
        orvtest::screenshot(picture + "_held");
        ADD_FAILURE() << "still running " << (orvtest::nowMs() - asked) / 1000 << " s after the close\n" << log;
        return;
    }
    std::printf("[ %s: ended %lld ms after the close ]\n", c.name, orvtest::nowMs() - asked);
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
    // in order: the request, the loop ended, each dialog (each asked once), the shut-down
    // the window named by its kind: the frame's caption is the program's name, as a message box's is
    const std::string named = std::string(window == frame ? "The main window \"" : "The dialog \"") + caption + "\"";
    const std::string ended_loop = named + " is being moved or sized: ended for the close";
    std::vector<std::string> steps;
    if (c.close == Close::RunEnd)
        steps.push_back("Close asked at the end of an unattended run");
    steps.push_back(ended_loop);
    if (c.close == Close::RunEnd && window != frame)
        steps.push_back(named + " is open: cancelled for the close");
    steps.push_back("Finishing application");
    steps.push_back("Application ended");
    expectOnceInOrder(log, steps);
    EXPECT_EQ(1u, orvtest::countOf(log, "ended for the close")) << log;
    EXPECT_EQ(0u, orvtest::countOf(log, "FATAL")) << log;

    // what the shut-down writes: the bar layout, and the item's statistics with its check
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "gui_profile.cfg").c_str()));
    if (firstStart) {
        EXPECT_EQ("", storedItemNames()) << "the wizard stored an item";
    } else {
        EXPECT_GE(storedChecks(), 1) << "the check at start is not in the stored statistics";
    }
}

INSTANTIATE_TEST_SUITE_P(MovesAndSizes, MoveSizeCloseProgram,
                         ::testing::Range<size_t>(0, sizeof kMoveSizeCases / sizeof kMoveSizeCases[0]),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kMoveSizeCases[info.param].tag);
                         });

}  // namespace movesizeclose
