// The real program with Item Properties open, as a user meets it: a copy of the staged orvgui.exe
// on the test's own display and prefix, an HTTP item, every step by real input (the pointer and
// keys through the X server). The HTTP settings, opened from the sheet and ended by OK, give the
// sheet back (in front, the frame still disabled behind it); the Delete command sent to the frame
// meanwhile is refused with the sheet brought to the front; the sheet's OK applies the name typed
// into it; the close ends the program with status 0, and the item is there, renamed, for the next
// start.
//
// Before, the settings' end put the frame in front of the sheet with the keyboard in its list, the
// Delete freed the item the sheet was editing, and the sheet's OK read it: the window thread was
// lost, the program never ended, and the deletion came back at the next start.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <string>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "WineProgram.h"
#include "resource.h"

using namespace programtest;

namespace {

const DWORD kRunWaitsMs = 60000;   // how long scripts/run waits for the program's end
const int kSettingsButton = 1009;  // the item properties' Settings
const int kNameEdit = 1038;        // the item properties' name
const int kSnapshotButton = 1179;  // the HTTP settings' Snapshot

// Whether the window holds the keyboard of its thread (the control with the focus is in it).
bool FocusIn(HWND window)
{
    GUITHREADINFO t = {};
    t.cbSize = sizeof t;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &t) && t.hwndActive == window &&
           (t.hwndFocus == window || IsChild(window, t.hwndFocus));
}

}  // namespace

TEST(PropertiesProgram, ADeleteSentWhileThePropertiesAreOpenIsRefusedAndTheirOkApplies)
{
    // an HTTP item on the closed port
    ASSERT_TRUE(freshDataFolderWithShownFrame("shop", [](MonitorItemSettings& item) { item.getGeneral().type = ItemHttp; }));
    ProgramFolder program = makeProgramFolder("properties_open");
    orvtest::WineProgram gui;
    const HWND frame = startShown(gui, program);
    ASSERT_NE(HWND(NULL), frame) << program.logText();

    ASSERT_TRUE(doubleClickFirstRow(frame));
    const HWND sheet = waitForDialog(frame);
    ASSERT_NE(HWND(NULL), sheet) << program.logText();
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));

    // the HTTP settings, opened from the sheet, ended by OK
    ASSERT_TRUE(clickOn(controlIn(sheet, kSettingsButton)));
    HWND settings = NULL;
    ASSERT_TRUE(orvtest::pumpUntil([&] { return (settings = windowWith(gui.pid(), kSnapshotButton)) != NULL; }, 10000));
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    ASSERT_TRUE(clickOn(GetDlgItem(settings, IDOK)));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindow(settings); }, 10000));
    ASSERT_TRUE(programAnswers(frame));
    EXPECT_FALSE(IsWindowEnabled(frame)) << "the frame was given back under the sheet";
    EXPECT_TRUE(FocusIn(sheet)) << "the sheet does not have the keyboard";
    EXPECT_EQ(sheet, GetForegroundWindow());
    orvtest::pumpUntil([&] { return painted(sheet); }, 10000);
    EXPECT_TRUE(orvtest::screenshot("orvgui_properties_after_settings"));

    // Delete, as the Edit menu and the row's context menu send it to the frame
    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, ID_DELETE, 0));
    ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, ID_CTX_DELETE, 0));
    // (a message sent to the program is answered before the posted ones are handled: the log
    // tells when they were)
    const std::string refused = "Command " + std::to_string(ID_CTX_DELETE) + " refused while a dialog of the program is open";
    EXPECT_TRUE(waitForLog(program, refused, 10000)) << program.logText();
    EXPECT_NE(std::string::npos, program.logText().find("Command " + std::to_string(ID_DELETE) + " refused"));
    ASSERT_TRUE(programAnswers(frame));
    ASSERT_EQ(0u, WaitForInputIdle(gui.process(), 10000));
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(sheet, GetForegroundWindow()) << "the sheet was not brought to the front";

    // a new name typed, the sheet's OK
    HWND name = controlIn(sheet, kNameEdit);
    ASSERT_TRUE(clickOn(name));
    ASSERT_TRUE(orvtest::pumpUntil([&] {
        GUITHREADINFO t = {};
        t.cbSize = sizeof t;
        return GetGUIThreadInfo(GetWindowThreadProcessId(sheet, NULL), &t) && t.hwndFocus == name;
    }, 10000));
    SendMessageA(name, EM_SETSEL, 0, -1);
    orvtest::typeText("renamed");
    ASSERT_TRUE(orvtest::pumpUntil([&] {
        WCHAR text[32] = {0};
        SendMessageW(name, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
        return lstrcmpW(text, L"renamed") == 0;
    }, 10000));
    ASSERT_TRUE(clickOn(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !IsWindow(sheet) && IsWindowEnabled(frame); }, 10000)) << program.logText();
    ASSERT_TRUE(programAnswers(frame));

    ASSERT_TRUE(PostMessageA(frame, WM_CLOSE, 0, 0));
    ASSERT_TRUE(gui.waitForEnd(kRunWaitsMs)) << program.logText();
    const std::string log = program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
    EXPECT_NE(std::string::npos, log.find("Application ended")) << log;
    EXPECT_EQ("renamed;", storedItemNames()) << "the item as the next start finds it";
}
