// The resource library orvres.dll beside the real program: a copy of the staged orvgui.exe in a
// folder of its own, once with a resource library whose frame caption differs from the
// program's own (the program shows the library's), once with the staged orvres.dll (the program's
// own texts), and once with none (the program's own resources serve, and nothing says so). Each
// program is closed by real keys (Alt+F4) and must end with exit status 0.
#include "ServerKeys.h"
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"

namespace {

const DWORD kStartMs = 90000;

// A data folder with one quiet Port item (no new-item wizard at start) and the frame shown at
// start (the default starts hidden in the tray). Each program run starts from it.
void PrepareDataFolder()
{
    const std::string folder = programtest::dataFolder();
    CreateDirectoryA(folder.c_str(), nullptr);
    MonitorItemManager* items = MonitorItemManager::instance();
    items->load(folder);
    if (items->begin() == items->end()) {
        ASSERT_NE(nullptr, programtest::addQuietPortItem(items, "closed port"));
    }
    items->unloadAll();
    ProfileStore store(folder + "profile.cfg");
    store.setInt(ProfileStartHidden, 0);
    store.setInt(ProfileFirstRun, 0);
    ASSERT_TRUE(store.save());
}

// orvgui.exe copied into a folder of its own with the given resource library (none when empty),
// logging into a file there.
struct ProgramFolder {
    std::string folder;   // Windows path, ending in a backslash
    std::string log;

    explicit ProgramFolder(const std::string& name, const std::string& resourceLibrary)
    {
        const std::string unixFolder = orvtest::fixtureDir() + "/" + name;
        folder = orvtest::windowsPath(unixFolder) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        log = folder + "log.txt";
        const std::string stage = orvtest::windowsPath(orvtest::env("ORV_BINARY_DIR") + "/stage") + "\\";
        EXPECT_TRUE(CopyFileA((stage + "orvgui.exe").c_str(), (folder + "orvgui.exe").c_str(), FALSE));
        if (!resourceLibrary.empty()) {
            EXPECT_TRUE(CopyFileA(resourceLibrary.c_str(), (folder + "orvres.dll").c_str(), FALSE)) << resourceLibrary;
        }
        programtest::writeLogConfig(folder, unixFolder);
    }
    std::string logText() const { return orvtest::readFile(log); }
};

struct Windows {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam)
{
    Windows* w = reinterpret_cast<Windows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid == w->pid && IsWindowVisible(hWnd) && GetWindow(hWnd, GW_OWNER) == NULL &&
        (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        w->found.push_back(hWnd);
    return TRUE;
}

std::string CaptionOf(HWND hWnd)
{
    char text[256] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// Starts the program, waits for its frame, gives the frame's caption and the program's other
// captioned windows (a message box would be one), then closes it by Alt+F4; its exit status.
struct ProgramRun {
    std::string caption;
    size_t otherWindows = 0;
    long exitCode = -1;
};

ProgramRun RunProgram(const ProgramFolder& program)
{
    ProgramRun run;
    std::string command = "\"" + program.folder + "orvgui.exe\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "orvgui.exe did not start";
        return run;
    }
    HWND frame = NULL;
    const long long started = orvtest::nowMs();
    while (orvtest::nowMs() - started < kStartMs && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
        if (program.logText().find("Application started") != std::string::npos) {
            Windows w{info.dwProcessId, {}};
            EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&w));
            for (HWND hWnd : w.found)
                if (GetMenu(hWnd) != NULL || frame == NULL)
                    frame = hWnd;
            run.otherWindows = w.found.empty() ? 0 : w.found.size() - 1;
            if (frame != NULL)
                break;
        }
        Sleep(50);
    }
    if (frame != NULL) {
        WaitForInputIdle(info.hProcess, kStartMs);
        run.caption = CaptionOf(frame);
        SetForegroundWindow(frame);
        const long long asked = orvtest::nowMs();
        while (GetForegroundWindow() != frame && orvtest::nowMs() - asked < 10000)
            Sleep(20);
        EXPECT_TRUE(orvtest::altF4ByServer());
        if (WaitForSingleObject(info.hProcess, kStartMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            run.exitCode = static_cast<long>(code);
        }
    } else {
        ADD_FAILURE() << "no frame of the program came up; its log:\n" << program.logText();
    }
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return run;
}

TEST(ResourceLibrary, TheProgramTakesItsTextsFromOrvresBesideItAndItsOwnWithout)
{
    PrepareDataFolder();
    const std::string changed = orvtest::windowsPath(orvtest::env("ORV_CHANGED_RESOURCES"));
    const std::string staged = orvtest::windowsPath(orvtest::env("ORV_BINARY_DIR") + "/stage/orvres.dll");
    const struct {
        const char* name;
        std::string library;   // copied beside the program as orvres.dll; empty: none
        const char* caption;
    } cases[] = {
        // the caption exists only in this library: it can come from nowhere else
        {"changed", changed, "Orvane from orvres"},
        {"staged", staged, "Orvane"},
        {"missing", "", "Orvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program(std::string("resources-") + c.name, c.library);
        const ProgramRun run = RunProgram(program);
        EXPECT_EQ(c.caption, run.caption.substr(0, run.caption.find(" - ")));
        EXPECT_EQ(0u, run.otherWindows) << "a missing or present library shows nothing of its own";
        EXPECT_EQ(0, run.exitCode);
        const std::string log = program.logText();
        EXPECT_EQ(std::string::npos, log.find("ERROR")) << log;
        EXPECT_NE(std::string::npos, log.find("Application started")) << log;
    }
}

}  // namespace
