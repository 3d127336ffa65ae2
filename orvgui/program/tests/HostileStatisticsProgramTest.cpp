// The real program with a planted statistics.cfg in one of its two items: a history of 32 MiB of
// nothing but entry ends (']'), which once cost the program some sixty times the file at start and
// was written back ten times larger at the close. The staged orvgui.exe, in a folder of its own on
// the test's own display and prefix, must come up with both items listed, hold a working set far
// below what such a file once cost, end with status 0 when closed as `scripts/run` closes it, log
// the skipped entries, and write back a history that holds none of them.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "ProgramDataFolder.h"
#include "WineProgram.h"

using ::testing::HasSubstr;
using ::testing::Not;
using programtest::ProgramFolder;
using programtest::dataFolder;
using programtest::makeProgramFolder;
using programtest::writeFile;

namespace {

const DWORD kStartMs = 90000;
const std::size_t kFileBytes = 32u << 20;
// The program's peak working set: a quiet program with two items takes some 100-200 MB under
// Wine; the file read once and parsed in place adds about its size. The old load took 3.8 GB.
const SIZE_T kMostPeakBytes = SIZE_T(512) << 20;
// A user's settings: the frame shown at start, the first run over.
const char kUserProfile[] = "0|1|0|146~149~|1|0|1||0||||80|15|2|2|1|";

struct FrameSearch {
    DWORD pid;
    HWND frame;
};

BOOL CALLBACK findFrame(HWND hWnd, LPARAM lParam)
{
    FrameSearch* s = reinterpret_cast<FrameSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || GetWindow(hWnd, GW_OWNER) != NULL || (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    s->frame = hWnd;
    return FALSE;
}

BOOL CALLBACK findList(HWND hWnd, LPARAM lParam)
{
    char name[64] = "";
    GetClassNameA(hWnd, name, sizeof name);
    if (lstrcmpiA(name, "SysListView32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

std::size_t fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<std::size_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

TEST(HostileStatisticsProgram, AHistoryOfNothingButEntryEndsNeitherStopsNorSwellsTheProgram)
{
    ProgramFolder program = makeProgramFolder("hostile_statistics");
    const std::string data = dataFolder();
    ASSERT_TRUE(programtest::freshDataFolderWithOneItem()) << data;
    std::string planted;
    {
        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        MonitorItemSettings* item = programtest::addQuietPortItem(store, "planted history");
        ASSERT_NE(nullptr, item);
        planted = item->getDirectory() + "statistics.cfg";
        store->unloadAll();
        store->release();
    }
    ASSERT_TRUE(writeFile(planted, "1|" + std::string(kFileBytes, ']') + "|0|1700000000|0|0||"));
    ASSERT_TRUE(writeFile(data + "profile.cfg", kUserProfile));

    writeFile(program.log, "");
    orvtest::WineProgram gui;
    ASSERT_TRUE(gui.start(program.gui()));
    const bool up = orvtest::pumpUntil([&] { return program.logText().find("Application started") != std::string::npos; },
                                       kStartMs);
    ASSERT_TRUE(up) << gui.describeEnd() << "\n" << program.logText();
    FrameSearch search{0, NULL};
    const bool shown = orvtest::pumpUntil([&] {
        search = FrameSearch{gui.pid(), NULL};
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&search));
        return search.frame != NULL && IsWindowVisible(search.frame);
    }, kStartMs);
    ASSERT_TRUE(shown) << "no main frame shown";
    // both items listed: the planted one loaded, not left out
    HWND list = NULL;
    orvtest::pumpUntil([&] {
        list = NULL;
        EnumChildWindows(search.frame, findList, reinterpret_cast<LPARAM>(&list));
        return list != NULL && SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 2;
    }, kStartMs);
    ASSERT_NE(HWND(NULL), list) << "no item list";
    EXPECT_EQ(2, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ASSERT_TRUE(GetProcessMemoryInfo(gui.process(), &counters, sizeof counters));
    EXPECT_GT(counters.PeakWorkingSetSize, SIZE_T(0));
    std::printf("the program's peak working set: %zu MiB\n", static_cast<std::size_t>(counters.PeakWorkingSetSize >> 20));
    EXPECT_LT(counters.PeakWorkingSetSize, kMostPeakBytes) << "peak working set " << (counters.PeakWorkingSetSize >> 20) << " MiB";
    EXPECT_TRUE(orvtest::screenshot("orvgui_hostile_statistics_started"));

    PostMessageA(search.frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << program.logText();
    const std::string log = program.logText();
    EXPECT_THAT(log, HasSubstr("Application ended"));
    EXPECT_THAT(log, HasSubstr(planted + " holds 33554432 history entries without their fields: they are not taken"));
    EXPECT_THAT(log, Not(HasSubstr("is not loaded")));
    // the close saved a history of no entries, not one of millions of empty ones
    EXPECT_GT(std::size_t(200), fileSize(planted)) << fileSize(planted) << " bytes";
}
