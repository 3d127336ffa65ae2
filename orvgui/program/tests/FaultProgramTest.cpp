// The real program meets a fault: a copy of the staged orvgui.exe, started with its test-only fault
// commands allowed (ORV_TEST_FAULTS=1), on the test's own display and prefix. A fault raised in the
// window thread (the command sent from this process, which Wine delivers through its callback
// from the system, and the command posted, which the program's loop dispatches) or in another
// thread of the program is logged with what and where, and ends the program at once with the
// fault's code as its exit status (0xC0000005: 5 as a Unix parent sees it); the item saved before
// is still there.
//
// Before, the sent command's fault ended the window thread alone (its windows went with it): no log
// line, and the process lived on with its other threads; the posted one waited for a debugger.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "CMainFrame.h"
#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "WineProgram.h"

using namespace programtest;

namespace {

const char kItemName[] = "kept item";
const int kAccessViolationStatus = 5;   // 0xC0000005 as the Unix parent sees it
const DWORD kEndsWithinMs = 20000;      // a fault ends the program at once; the bound is for a loaded machine

}  // namespace

TEST(FaultProgram, AFaultInAnyThreadIsLoggedAndEndsTheProgramWithItsCode)
{
    ASSERT_EQ(0, setenv(CMainFrame::kTestFaultsVariable, "1", 1));
    enum class Delivery { Sent, Posted };
    const struct {
        const char* name;
        UINT command;
        Delivery delivery;
        const char* where;
    } cases[] = {
        {"window thread, command sent", CMainFrame::kTestFaultCommand, Delivery::Sent, "in the window thread"},
        {"window thread, command posted", CMainFrame::kTestFaultCommand, Delivery::Posted, "in the window thread"},
        {"another thread", CMainFrame::kTestThreadFaultCommand, Delivery::Posted, "in a thread of the program"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(freshDataFolderWithShownFrame(kItemName));
        ProgramFolder program = makeProgramFolder("fault_" + std::to_string(n++));
        orvtest::WineProgram gui;
        const HWND frame = startShown(gui, program);
        ASSERT_NE(HWND(NULL), frame) << program.logText();

        const long long asked = orvtest::nowMs();
        if (c.delivery == Delivery::Sent) {
            DWORD_PTR answer = 0;
            // the program ends before it answers
            SendMessageTimeoutA(frame, WM_COMMAND, c.command, 0, SMTO_NORMAL, kEndsWithinMs, &answer);
        } else {
            ASSERT_TRUE(PostMessageA(frame, WM_COMMAND, c.command, 0));
        }
        const bool ended = gui.waitForEnd(kEndsWithinMs);
        const std::string log = program.logText();
        ASSERT_TRUE(ended) << "still running " << (orvtest::nowMs() - asked) / 1000 << " s after the fault\n" << log;
        EXPECT_EQ(kAccessViolationStatus, gui.status()) << gui.describeEnd() << "\n" << log;
        EXPECT_NE(std::string::npos, log.find("A fault raised on purpose")) << log;
        // what and where: the kind, the address written to, the module
        EXPECT_NE(std::string::npos, log.find(std::string("FATAL orv.CWinApp - Fatal fault ") + c.where)) << log;
        EXPECT_NE(std::string::npos, log.find("access violation writing address 0000000000000000 at ")) << log;
        EXPECT_NE(std::string::npos, log.find(": orvgui.exe+0x")) << log;
        EXPECT_NE(std::string::npos, log.find("the program ends with exit code 0xC0000005")) << log;
        EXPECT_EQ(std::string::npos, log.find("Finishing application")) << "no shut-down after a fault\n" << log;
        EXPECT_EQ(std::string(kItemName) + ";", storedItemNames());
    }
}
