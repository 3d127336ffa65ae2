// The real program asked to end from outside while one of its Yes/No questions is open ("Clear
// statistics?", "Delete ...?", the FTP settings' question about an empty remote file): a copy of
// the staged orvgui.exe in a folder of its own, on the test's own display and prefix. Whatever the
// box does with the close, the question ends with the answer that changes nothing, the program
// runs its whole shut-down and ends with status 0, and the item is as it was.
//
// Wine's message box takes a close (WM_CLOSE) as Cancel, also with only Yes and No, so Wine's
// taskkill (a close sent to every top-level window) ends the box itself. A Windows Yes/No box
// ignores its close: the program then meets a close sent to its frame alone while the box stays,
// which the second kind of close here gives. The third is the close scripts/run asks for when a
// bounded run's time is up (orvclose.exe), which ends every dialog open, innermost first.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <utility>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "ProgramWindows.h"
#include "WineProgram.h"

using namespace programtest;

namespace {

// The program's end after the close, within its own shut-down bounds with no background service
// to hand the items back to: the workers' stop (30 s), the queued alarm mail (15 s), a feedback
// mail still being sent (5 s), saving the items and ending (10 s). scripts/run waits 130 s: these
// and the service's 60 s and its start call's 10 s.
const DWORD kRunWaitsMs = 60000;
// The list's context menu: Properties, Delete, Run now, Run all now, Suspend, Activate, Clear
// stats, Response time (its separators are no rows).
const size_t kContextMenuRows = 8, kDeleteRow = 1, kClearStatsRow = 6;
const int kSettingsButton = 1009;        // the item properties' Settings
const int kDownloadLocalEdit = 1041;     // the FTP settings' local file to download
const char kItemName[] = "asked item";

using orvtest::countOf;

// A fresh data folder with a frame shown at start, the first run over, and one item: a Port item
// on a port nothing listens on (checked once at start, then hourly), or an FTP item with its
// account and no files.
void prepareDataFolder(bool ftp)
{
    ASSERT_TRUE(freshDataFolderWithShownFrame(kItemName, [ftp](MonitorItemSettings& item) {
        // its first failed check raises the alarm, which the log tells
        item.getAlarmTrigger().enabled = true;
        item.getAlarmTrigger().failureThreshold = 1;
        if (ftp) {
            item.getGeneral().type = ItemFtp;
            item.getGeneral().port = 21;
            item.getFtp().userName = "anonymous";
            item.getFtp().password = "guest";
        }
    }));
}

// The items as their files hold them now: how many, and the asked item's checks and FTP files.
struct Stored {
    size_t items = 0;
    int checks = -1;
    std::string downloadLocal = "(no item)";
};

Stored stored()
{
    Stored s;
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(dataFolder());
    for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it) {
        ++s.items;
        if ((*it)->getGeneral().name == kItemName) {
            s.checks = (*it)->getStatus().totalChecks;
            s.downloadLocal = (*it)->getFtp().downloadLocalFile;
        }
    }
    store->unloadAll();
    store->release();
    return s;
}

BOOL CALLBACK findQuestion(HWND hWnd, LPARAM lParam)
{
    BoxSearch* s = reinterpret_cast<BoxSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hWnd) || GetDlgItem(hWnd, IDYES) == NULL || GetDlgItem(hWnd, IDNO) == NULL)
        return TRUE;
    s->found = hWnd;
    return FALSE;
}

// The program's shown question box (a window with Yes and No), once it is open and the program
// waits for its answer; NULL when none opened.
HWND waitForQuestion(orvtest::WineProgram& gui)
{
    BoxSearch search = {gui.pid(), NULL};
    if (!orvtest::pumpUntil([&] {
            search.found = NULL;
            EnumWindows(findQuestion, reinterpret_cast<LPARAM>(&search));
            return search.found != NULL;
        }, 10000) ||
        WaitForInputIdle(gui.process(), 10000) != 0)
        return NULL;
    return search.found;
}

// A right click through the X server on the first row of the frame's list, and a left click on a
// row of the context menu that opens (the menu sets the commands' states for the row).
bool contextCommand(orvtest::WineProgram& gui, HWND frame, size_t menuRow, const std::string& pictureName)
{
    HWND list = listOf(frame);
    RECT rcList, rcHeader;
    if (list == NULL || !GetWindowRect(list, &rcList) || !GetWindowRect(GetWindow(list, GW_CHILD), &rcHeader) ||
        !pointerTo(POINT{rcList.left + 40, rcHeader.bottom + 8}))
        return false;
    orvtest::XInput& x = orvtest::XInput::Get();
    if (!orvtest::pumpUntil([&] { return x.PointerIn(orvtest::XInput::WindowOf(frame)); }, 10000) ||
        !x.Button(3, true) || !x.Button(3, false) ||
        !orvtest::pumpUntil([&] { return popupMenuOf(gui.pid()) != NULL; }, 10000))
        return false;
    return clickMenuRow(popupMenuOf(gui.pid()), menuRow, kContextMenuRows, pictureName) &&
           orvtest::pumpUntil([&] { return popupMenuOf(gui.pid()) == NULL; }, 10000);
}

enum class Question { ClearStats, Delete, FtpEmptyRemote };
enum class Close { Taskkill, FrameAlone, RunEnd };

// Opens the question through the program's own windows: the row's context menu, or in
// the FTP item's properties its settings, a local file typed without a remote one, and OK.
HWND openQuestion(orvtest::WineProgram& gui, HWND frame, Question question, const std::string& folder,
                  std::string& failed)
{
    if (question == Question::FtpEmptyRemote) {
        failed = "the row's double click";
        if (!doubleClickFirstRow(frame))
            return NULL;
        failed = "the properties sheet";
        const HWND sheet = waitForDialog(frame);
        if (sheet == NULL || WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        failed = "Settings";
        if (!clickOn(controlIn(sheet, kSettingsButton)))
            return NULL;
        failed = "the FTP settings";
        HWND ftp = NULL;
        if (!orvtest::pumpUntil([&] { return (ftp = windowWith(gui.pid(), kDownloadLocalEdit)) != NULL; }, 10000) ||
            WaitForInputIdle(gui.process(), 10000) != 0)
            return NULL;
        failed = "the local file's focus";
        HWND local = GetDlgItem(ftp, kDownloadLocalEdit);
        if (!clickOn(local) ||
            !orvtest::pumpUntil([&] {
                GUITHREADINFO t = {};
                t.cbSize = sizeof t;
                return GetGUIThreadInfo(GetWindowThreadProcessId(ftp, NULL), &t) && t.hwndFocus == local;
            }, 10000))
            return NULL;
        failed = "the local file typed";
        orvtest::typeText("a");
        // asked for in its wide form: a narrow text comes back from another process as wide characters
        if (!orvtest::pumpUntil([&] {
                WCHAR text[16] = {0};
                SendMessageW(local, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
                return text[0] == L'a';
            }, 10000))
            return NULL;
        failed = "OK";
        if (!clickOn(GetDlgItem(ftp, IDOK)))
            return NULL;
        failed = "the question";
        return waitForQuestion(gui);
    }
    failed = "the row's context menu";
    if (!contextCommand(gui, frame, question == Question::ClearStats ? kClearStatsRow : kDeleteRow,
                        "orvgui_" + folder + "_menu"))
        return NULL;
    failed = "the question";
    return waitForQuestion(gui);
}

struct QuestionCase {
    const char* name;
    const char* tag;   // the case's name among the tests
    Question question;
    Close close;
    const char* folder;
};
const QuestionCase kQuestionCases[] = {
    {"Clear stats, taskkill", "ClearStatsTaskkill", Question::ClearStats, Close::Taskkill, "question_clear_taskkill"},
    {"Delete, taskkill", "DeleteTaskkill", Question::Delete, Close::Taskkill, "question_delete_taskkill"},
    {"FTP settings, taskkill", "FtpSettingsTaskkill", Question::FtpEmptyRemote, Close::Taskkill,
     "question_ftp_taskkill"},
    {"Clear stats, the frame alone", "ClearStatsFrameAlone", Question::ClearStats, Close::FrameAlone,
     "question_clear_frame"},
    {"Delete, the frame alone", "DeleteFrameAlone", Question::Delete, Close::FrameAlone, "question_delete_frame"},
    // the question, the FTP settings under it and the sheet under them: each cancelled
    {"FTP settings, the run's end", "FtpSettingsRunEnd", Question::FtpEmptyRemote, Close::RunEnd,
     "question_ftp_runend"},
};
// A case by its name in a test's output.
void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

// Each question open, the program asked to close from outside: by taskkill (a close to every
// window, which Wine's box takes as Cancel) for each question, by a close to the frame alone
// (the box stays, as a Windows Yes/No box would) for the frame's own two, and by a bounded run's
// close request for the FTP settings' question (the box, the settings and the sheet ended in turn). The question ends with
// the answer that changes nothing, the program runs its whole shut-down ("Application ended"
// once) and ends with status 0 within the time scripts/run waits; the item keeps its statistics,
// stays, and keeps its FTP files. Before, a box that stayed held the remembered close until the
// user answered it, and scripts/run ended the program's prefix without its shut-down. One case
// per question and close, one start of the program each.
class QuestionCloseProgram : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionCloseProgram, AClosedFromOutsideWhileAQuestionIsOpenChangesNothingAndShutsDownWhole)
{
    const QuestionCase& c = GetParam();
    SCOPED_TRACE(c.name);
    const bool ftp = c.question == Question::FtpEmptyRemote;
    ASSERT_NO_FATAL_FAILURE(prepareDataFolder(ftp));
    ProgramFolder program = makeProgramFolder(c.folder);
    orvtest::WineProgram gui;
    const HWND frame = startShown(gui, program);
    ASSERT_NE(HWND(NULL), frame) << program.logText();
    // the check at start is over and in the statistics the question may clear
    if (!ftp) {
        ASSERT_TRUE(waitForLog(program, std::string("Alarm for ") + kItemName)) << program.logText();
    }

    std::string failed;
    const HWND box = openQuestion(gui, frame, c.question, c.folder, failed);
    if (box == NULL)
        orvtest::screenshot(std::string("orvgui_") + c.folder + "_failed");
    ASSERT_NE(HWND(NULL), box) << "no question opened: " << failed << "\n" << program.logText();
    orvtest::pumpUntil([&] { return painted(box); }, 10000);
    EXPECT_TRUE(orvtest::screenshot(std::string("orvgui_") + c.folder));

    const long long asked = orvtest::nowMs();
    if (c.close == Close::Taskkill) {
        EXPECT_EQ(0, taskkill());
    } else if (c.close == Close::RunEnd) {
        EXPECT_EQ(0, closeRequest()) << "the frame did not take the close request";
    } else {
        ASSERT_TRUE(PostMessageA(frame, WM_CLOSE, 0, 0));
    }
    ASSERT_TRUE(gui.waitForEnd(kRunWaitsMs)) << "still running " << (orvtest::nowMs() - asked) / 1000
                                             << " s after the close\n" << program.logText();
    const std::string log = program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << log;
    EXPECT_EQ(1u, countOf(log, "Finishing application")) << log;
    EXPECT_EQ(1u, countOf(log, "Application ended")) << log;
    if (c.close == Close::RunEnd) {
        EXPECT_EQ(1u, countOf(log, "A question of the program is open: answered No")) << log;
        EXPECT_EQ(1u, countOf(log, "The dialog \"FTP Settings\" is open: cancelled for the close")) << log;
        EXPECT_EQ(1u, countOf(log, "The dialog \"Item Properties\" is open: cancelled for the close")) << log;
    }

    const Stored after = stored();
    EXPECT_EQ(1u, after.items) << "the item was deleted";
    if (!ftp) {
        EXPECT_GE(after.checks, 1) << "the statistics were cleared";
    }
    EXPECT_EQ("", after.downloadLocal) << "the FTP settings were changed";
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionCloseProgram, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             return std::string(info.param.tag);
                         });
