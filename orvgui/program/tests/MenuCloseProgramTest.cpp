// The real program asked to close at the end of a bounded unattended run (orvclose.exe, as
// scripts/run asks when its time is up) while a menu is left open: a copy of the staged orvgui.exe
// in a folder of its own, on the test's own display and prefix, every menu and most dialogs
// opened by real input (the pointer and keys through the X server; Preferences and the report
// manager by the commands their menu items send). A menu runs a loop of its own inside the window
// it was opened from (the frame's tray message, a dialog's edit, a system dialog), so no dialog
// under it can end before it has: the close ends the menu first, as a click elsewhere would,
// then the dialogs, innermost first, then the program in order.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "ServerKeys.h"
#include "WineProgram.h"

using namespace programtest;

namespace {

// Far above what the close takes (a step of 200 ms for the menu and for each dialog, then a
// shut-down of one quiet item), and far below the time a menu held it before (for ever).
const DWORD kEndWaitMs = 30000;
const UINT kTrayIconId = 128;               // the id the program gives its tray icon
const UINT kPreferencesCommand = 32824;     // Tools > Application Preferences
const UINT kReportManagerCommand = 32828;   // Tools > Report Manager (for the selected item)
const int kReportNewButton = 1039;          // the report manager's New
const int kReportBrowseButton = 1050;       // the report sheet's Browse for its output file
const int kNameEdit = 1038;                 // Item Properties' Name
const char kMenuItemName[] = "menu item";

const char kCloseTaken[] = "Close asked at the end of an unattended run";
const char kProgramMenuClosed[] = "A menu of the program is open: closed for the close";
const char kSystemMenuClosed[] = "A menu of the system is open: closed for the close";

// The line of a window cancelled, named by its kind and caption ("The dialog \"Item Properties\"").
std::string cancelled(const char* window)
{
    return std::string(window) + " is open: cancelled for the close";
}

struct CaptionSearch {
    DWORD pid;
    const char* caption;   // NULL: the system's menu window
    HWND found;
};

BOOL CALLBACK findWindowOf(HWND hWnd, LPARAM lParam)
{
    CaptionSearch* s = reinterpret_cast<CaptionSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hWnd))
        return TRUE;
    char text[64] = "";
    if (s->caption != NULL)
        GetWindowTextA(hWnd, text, sizeof text);
    if (s->caption == NULL ? orvtest::className(hWnd) != "#32768" : std::string(text) != s->caption)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The program's shown top-level window with that caption, or its shown system menu (a window
// of the system's menu class) for none; NULL while there is none.
HWND shownWindowOf(DWORD pid, const char* caption)
{
    CaptionSearch search = {pid, caption, NULL};
    EnumWindows(findWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Once the keyboard of the program's thread is in an edit of the window: true, with the edit.
bool focusInEditOf(HWND window, HWND& edit)
{
    return orvtest::pumpUntil([&] {
        GUITHREADINFO t = {};
        t.cbSize = sizeof t;
        return GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &t) && IsChild(window, edit = t.hwndFocus) &&
               orvtest::className(edit) == "Edit";
    }, 10000);
}

// The program's menu that opened, the UI library's or the system's, once it shows its rows the
// same in two pictures running (its opening may still move them); the last picture is kept.
HWND shownMenu(DWORD pid, bool systemMenu, const std::string& picture, size_t& rowCount)
{
    HWND menu = NULL;
    if (!orvtest::pumpUntil([&] { return (menu = systemMenu ? shownWindowOf(pid, NULL) : popupMenuOf(pid)) != NULL; },
                            10000))
        return NULL;
    std::vector<int> rows, before;
    if (!orvtest::pumpUntil([&] {
            before = rows;
            rows = menuRows(menu, picture);
            return !rows.empty() && rows == before;
        }, 10000))
        return NULL;
    rowCount = rows.size();
    return menu;
}

// Where the menu is left open.
enum class Over {
    Frame,             // the frame alone, shown
    ItemProperties,    // a sheet: a double click on the row
    Wizard,            // the new-item wizard at the very first start
    WizardBox,         // its first page's Next with no address: the program's message box over it
    Preferences,       // a plain dialog of the program
    ReportSheet,       // the report manager's New: a sheet over a plain dialog
    ReportSaveAs,      // the report sheet's Browse: the system's file chooser over both
};
enum class Menu {
    Tray,          // the tray menu: a right click on the tray icon
    EditByKeys,    // the context menu of the focused edit: Shift+F10
    NameByClick,   // the context menu of the Name edit: a right click on it
    System,        // the window's system menu: Alt+Space
};

// Opens the dialogs of the row by real input (Preferences and the report manager by their
// commands, as the menu bar sends them); the innermost one, the frame for none, or NULL with
// what failed.
HWND openDialogs(orvtest::WineProgram& gui, HWND frame, Over over, std::string& failed)
{
    switch (over) {
    case Over::Frame:
        return frame;
    case Over::ItemProperties:
        failed = "the row's double click";
        return doubleClickFirstRow(frame) ? waitForDialog(frame) : NULL;
    case Over::Wizard:
        failed = "the wizard at the first start";
        return waitForDialog(frame);
    case Over::WizardBox: {
        failed = "the wizard at the first start";
        const HWND wizard = waitForDialog(frame);
        if (wizard == NULL || WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        failed = "the wizard in front";
        if (!keysGoTo(wizard))
            return NULL;
        failed = "the box of the wizard's Next";
        const unsigned long kReturn = 0xFF0D;
        HWND box = NULL;
        if (!orvtest::XInput::Get().Key(kReturn, true) || !orvtest::XInput::Get().Key(kReturn, false) ||
            !orvtest::pumpUntil([&] { return (box = dialogOf(wizard)) != NULL; }, 10000))
            return NULL;
        return box;
    }
    case Over::Preferences:
        failed = "Preferences";
        return PostMessageA(frame, WM_COMMAND, kPreferencesCommand, 0) ? waitForDialog(frame) : NULL;
    case Over::ReportSheet:
    case Over::ReportSaveAs: {
        failed = "the row's selection";
        HWND list = listOf(frame);
        RECT rcList, rcHeader;
        if (list == NULL || !GetWindowRect(list, &rcList) || !GetWindowRect(GetWindow(list, GW_CHILD), &rcHeader) ||
            !pointerTo(POINT{rcList.left + 40, rcHeader.bottom + 8}) || !orvtest::XInput::Get().Button(1, true) ||
            !orvtest::XInput::Get().Button(1, false) ||
            !orvtest::pumpUntil([&] { return SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }, 10000))
            return NULL;
        failed = "the report manager";
        const HWND manager = PostMessageA(frame, WM_COMMAND, kReportManagerCommand, 0) ? waitForDialog(frame) : NULL;
        if (manager == NULL || WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        failed = "the report manager's New";
        HWND sheet = NULL;
        if (!clickOn(GetDlgItem(manager, kReportNewButton)) ||
            !orvtest::pumpUntil([&] { return (sheet = dialogOf(manager)) != NULL; }, 10000) ||
            WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        if (over == Over::ReportSheet)
            return sheet;
        failed = "the report sheet's Browse";
        HWND chooser = NULL;
        if (!clickOn(controlIn(sheet, kReportBrowseButton)) ||
            !orvtest::pumpUntil([&] { return (chooser = shownWindowOf(gui.pid(), "Save As")) != NULL; }, 10000) ||
            WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        return chooser;
    }
    }
    return NULL;
}

struct MenuCase {
    const char* name;
    const char* tag;   // the case's name among the tests
    Over over;
    Menu menu;
    bool systemMenu;                    // the system's menu, else the UI library's
    std::vector<const char*> dialogs;   // the windows cancelled (kind and caption), innermost first
};
const MenuCase kMenuCases[] = {
    {"tray menu over the frame", "TrayMenuOverTheFrame", Over::Frame, Menu::Tray, false, {}},
    {"tray menu over Item Properties", "TrayMenuOverItemProperties", Over::ItemProperties, Menu::Tray, false,
     {R"(The dialog "Item Properties")"}},
    {"Name edit's menu in Item Properties", "NameEditMenuInItemProperties", Over::ItemProperties, Menu::NameByClick,
     false,
     {R"(The dialog "Item Properties")"}},
    {"address edit's menu in the wizard", "AddressEditMenuInTheWizard", Over::Wizard, Menu::EditByKeys, false,
     {R"(The dialog "Add New Watch Item")"}},
    {"system menu of a box over the wizard", "SystemMenuOfABoxOverTheWizard", Over::WizardBox, Menu::System, true,
     {R"(The message box "Orvane")", R"(The dialog "Add New Watch Item")"}},
    {"tray menu over Preferences", "TrayMenuOverPreferences", Over::Preferences, Menu::Tray, false,
     {R"(The dialog "Preferences")"}},
    {"tray menu over the report sheet", "TrayMenuOverTheReportSheet", Over::ReportSheet, Menu::Tray, false,
     {R"(The dialog "New watch item report")", R"(The dialog "Report Manager")"}},
    {"file name's menu in the file chooser", "FileNameMenuInTheFileChooser", Over::ReportSaveAs, Menu::EditByKeys, true,
     {R"(The system's dialog "Save As")", R"(The dialog "New watch item report")",
      R"(The dialog "Report Manager")"}},
};

}  // namespace

// One case, one start of the program.
class MenuCloseProgram : public ::testing::TestWithParam<size_t> {};

// A menu of each kind left open (the UI library's popup menus: the tray menu and an edit's
// context menu; the system's: a window's system menu and the context menu of an edit of the
// system's file chooser) over each kind of window (the frame alone, a sheet, the wizard, a plain
// dialog, the system's file chooser, and the report sheet two deep) when the unattended run's close
// comes: the menu is closed first and logged, then each dialog is cancelled once, innermost first
// (none asked twice: nothing held it), then the program shuts down in order with status 0.
// Before, the menu's loop kept the dialog under it from ending: the close cancelled it every 2 s
// for ever and scripts/run stopped the program by force after 130 s; over the frame alone or a
// plain dialog the frame was destroyed under the menu's loop.
TEST_P(MenuCloseProgram, AnOpenMenuIsClosedFirstThenTheDialogsAndTheProgramEndsInOrder)
{
    const size_t row = GetParam() + 1;
    const MenuCase& c = kMenuCases[GetParam()];
    SCOPED_TRACE(c.name);
    const std::string picture = "orvgui_menu_close_" + std::to_string(row);
    const std::string folder = dataFolder();
    const bool firstStart = c.over == Over::Wizard || c.over == Over::WizardBox;
    if (firstStart) {
        // the very first start: no data folder, the wizard opens over the frame in the tray
        removeTree(folder.substr(0, folder.size() - 1));
    } else {
        // one item, the frame started in the tray: shown from there it leaves the task bar
        // with the tray icon uncovered (started shown it is maximised over it)
        ASSERT_TRUE(freshDataFolderWithShownFrame(kMenuItemName));
        ProfileStore profile(folder + "profile.cfg");
        profile.setInt(ProfileFirstRun, 0);
        profile.setInt(ProfileStartHidden, 1);
        ASSERT_TRUE(profile.save());
    }
    ProgramFolder program = makeProgramFolder("menu_close_" + std::to_string(row));
    orvtest::WineProgram gui;
    HWND frame = NULL;
    ASSERT_TRUE(gui.start(program.gui()));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (frame = frameOf(gui)) != NULL; }, kProgramMs)) << program.logText();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return shellHoldsIcon(frame, kTrayIconId); }, 10000));
    if (!firstStart) {
        ASSERT_TRUE(waitForLog(program, "Application started")) << program.logText();
        ASSERT_TRUE(programAnswers(frame));
    }
    if (!firstStart && c.over != Over::Preferences) {
        ASSERT_TRUE(doubleClickTrayIcon());
        ASSERT_TRUE(orvtest::pumpUntil([&] { return IsWindowVisible(frame) != FALSE; }, 10000))
            << "a double click on the tray icon shows the frame";
        ASSERT_TRUE(programAnswers(frame));
    }

    std::string failed;
    const HWND dialog = openDialogs(gui, frame, c.over, failed);
    if (dialog == NULL)
        orvtest::screenshot(picture + "_failed");
    ASSERT_NE(HWND(NULL), dialog) << "no dialog: " << failed << "\n" << program.logText();
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    switch (c.menu) {
    case Menu::Tray:
        ASSERT_TRUE(clickTrayIcon(3, 1));
        break;
    case Menu::EditByKeys: {
        ASSERT_TRUE(keysGoTo(dialog)) << "the dialog is not in front";
        HWND edit = NULL;
        ASSERT_TRUE(focusInEditOf(dialog, edit)) << "the keyboard is not in an edit of the dialog";
        if (c.over == Over::Wizard) {
            // a letter typed first: an empty edit's menu has nothing to choose but Paste
            const unsigned long kKeyA = 0x61;
            ASSERT_TRUE(orvtest::XInput::Get().Key(kKeyA, true) && orvtest::XInput::Get().Key(kKeyA, false));
            // asked for in its wide form: a narrow text comes back from another process as wide characters
            ASSERT_TRUE(orvtest::pumpUntil([&] {
                WCHAR text[16] = {0};
                SendMessageW(edit, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
                return text[0] == L'a';
            }, 10000)) << "the letter did not reach the edit";
        }
        ASSERT_TRUE(orvtest::chordByServer(orvtest::kKeyShiftL, orvtest::kKeyF10));
        break;
    }
    case Menu::NameByClick: {
        const HWND name = controlIn(dialog, kNameEdit);
        ASSERT_NE(HWND(NULL), name);
        ASSERT_TRUE(pointerTo(orvtest::centreOf(name)));
        ASSERT_TRUE(orvtest::pumpUntil(
            [&] { return orvtest::XInput::Get().PointerIn(orvtest::XInput::WindowOf(dialog)); }, 10000));
        ASSERT_TRUE(orvtest::XInput::Get().Button(3, true) && orvtest::XInput::Get().Button(3, false));
        break;
    }
    case Menu::System:
        ASSERT_TRUE(keysGoTo(dialog)) << "the window is not in front";
        ASSERT_TRUE(orvtest::chordByServer(orvtest::kKeyAltL, orvtest::kKeySpace));
        break;
    }
    size_t menuRowCount = 0;
    const HWND menu = shownMenu(gui.pid(), c.systemMenu, picture, menuRowCount);
    if (menu == NULL)
        orvtest::screenshot(picture + "_failed");
    ASSERT_NE(HWND(NULL), menu) << "no menu opened\n" << program.logText();
    if (c.menu == Menu::Tray) {
        EXPECT_EQ(3u, menuRowCount) << "not the tray menu (Restore, Run all now, Close)";
    }
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));

    const long long asked = orvtest::nowMs();
    EXPECT_EQ(0, closeRequest()) << "the frame did not take the close request";
    const bool ended = gui.waitForEnd(kEndWaitMs);
    const std::string log = program.logText();
    if (!ended) {
        orvtest::screenshot(picture + "_held");
        ADD_FAILURE() << "still running " << (orvtest::nowMs() - asked) / 1000 << " s after the close\n" << log;
        return;
    }
    std::printf("[ %s: ended %lld ms after the close request ]\n", c.name, orvtest::nowMs() - asked);
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
    // in order: the request, the menu, each dialog (each asked once), the shut-down
    std::vector<std::string> steps = {kCloseTaken, c.systemMenu ? kSystemMenuClosed : kProgramMenuClosed};
    for (const char* caption : c.dialogs)
        steps.push_back(cancelled(caption));
    steps.push_back("Finishing application");
    steps.push_back("Application ended");
    expectOnceInOrder(log, steps);
    EXPECT_EQ(1u, orvtest::countOf(log, "closed for the close")) << log;
    EXPECT_EQ(c.dialogs.size(), orvtest::countOf(log, "cancelled for the close")) << log;
    EXPECT_EQ(0u, orvtest::countOf(log, "FATAL")) << log;
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuCloseProgram, ::testing::Range<size_t>(0, sizeof kMenuCases / sizeof kMenuCases[0]),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kMenuCases[info.param].tag);
                         });
