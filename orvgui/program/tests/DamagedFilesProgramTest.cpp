// The real program against its own settings files damaged, as a user's disk or another program
// leaves them: profile.cfg, gui_profile.cfg and reports.cfg each missing, empty, cut to one byte,
// cut in half, replaced by random bytes, replaced by a folder, or held open by another program
// while the program starts. Each kind of damage is done to the three files at once (a missing
// profile.cfg, the first run, has a start of its own); every start is the staged orvgui.exe in a
// folder of its own on the test's own display and prefix, closed from outside as `scripts/run`
// closes it. Each start must come up and end with status 0, log the damage of each file, leave
// every other file as it was (above all the user's report settings and service_helper.txt: a
// damaged profile is no first run), and keep each damaged file: a settings file nothing changed is
// not written, and the bar layout, which every close writes, keeps the damaged one beside it.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "ProfileStore.h"
#include "ProgramDataFolder.h"
#include "WineProgram.h"
#include "reports/ReportManager.h"

using ::testing::HasSubstr;
using ::testing::Not;
using programtest::ProgramFolder;
using programtest::dataFolder;
using programtest::makeProgramFolder;
using programtest::removeTree;
using programtest::writeFile;

namespace {

const DWORD kStartMs = 90000;   // a program up, a program ended
const char kProfile[] = "profile.cfg";
const char kLayout[] = "gui_profile.cfg";
const char kReports[] = "reports.cfg";
const char* const kFiles[] = {kProfile, kLayout, kReports};
// What the program folder's service_helper.txt holds: only a first run writes it.
const char kHelperText[] = "written by the user's first run\n";
// A user's settings: shown at start, another look, milliseconds, two columns (and an id that names
// no column, which an older program may have left), the first run over.
const char kUserProfile[] = "0|1|0|999~146~149~|1|0|1||0||||80|15|2|2|1|";
// A time long past, given to every file before a start: a file written by the program differs.
const FILETIME kLongAgo = {0x2AC18000u, 0x01BF53EBu};   // 1 January 2000

// ---- files ---------------------------------------------------------------------------------

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void setLongAgo(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f) << path;
    SetFileTime(f, nullptr, nullptr, &kLongAgo);
    CloseHandle(f);
}

// What a path holds, as a test compares it: a file's bytes and whether it was written since it was
// set long ago, a folder's names and theirs, or nothing.
std::string stateOf(const std::string& path)
{
    if (isFolder(path)) {
        std::string state = "<folder>";
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name != "." && name != "..")
                    state += " " + name + ":" + stateOf(path + "\\" + name);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        return state;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return "<missing>";
    const bool written = CompareFileTime(&data.ftLastWriteTime, &kLongAgo) != 0;
    return orvtest::readFile(path) + (written ? "<written>" : "");
}

// The state of every top-level entry of the data folder (the items' folders aside: their checks
// write their statistics) and of the program folder's service_helper.txt.
std::map<std::string, std::string> snapshot(const std::string& programFolder)
{
    std::map<std::string, std::string> files;
    const std::string data = dataFolder();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((data + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            const bool itemFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.find(".cfg") == std::string::npos;
            if (name != "." && name != ".." && !itemFolder)
                files[name] = stateOf(data + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    files["service_helper.txt"] = stateOf(programFolder + "service_helper.txt");
    return files;
}

// The entries whose state differs between two snapshots, in words.
std::string differences(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::map<std::string, std::string> all = before;
    all.insert(after.begin(), after.end());
    std::string text;
    for (const auto& entry : all) {
        const auto b = before.find(entry.first);
        const auto a = after.find(entry.first);
        const std::string was = b == before.end() ? "<missing>" : b->second;
        const std::string is = a == after.end() ? "<missing>" : a->second;
        if (was != is)
            text += "  " + entry.first + ": " + (was.size() > 60 ? was.substr(0, 60) + "..." : was) + " -> " +
                    (is.size() > 60 ? is.substr(0, 60) + "..." : is) + "\n";
    }
    return text;
}

// ---- the program -------------------------------------------------------------------------------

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

// Starts the program, waits for its start-up to end (calling started then), closes its frame from
// outside as `scripts/run` does, and waits for its end; the log of that run.
std::string startAndClose(const ProgramFolder& program, const std::function<void()>& started = {})
{
    writeFile(program.log, "");
    orvtest::WineProgram gui;
    EXPECT_TRUE(gui.start(program.gui()));
    const bool up = orvtest::pumpUntil([&] { return program.logText().find("Application started") != std::string::npos; },
                                       kStartMs);
    if (started)
        started();
    EXPECT_TRUE(up) << "the program did not start:\n" << program.logText();
    if (!up)
        return program.logText();
    FrameSearch search{0, NULL};
    orvtest::pumpUntil([&] {
        search = FrameSearch{gui.pid(), NULL};
        EnumWindows(findFrame, reinterpret_cast<LPARAM>(&search));
        return search.frame != NULL;
    }, kStartMs);
    EXPECT_NE(HWND(NULL), search.frame) << "no main frame";
    PostMessageA(search.frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(gui.waitForEnd(kStartMs)) << program.logText();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << "\n" << program.logText();
    const std::string log = program.logText();
    EXPECT_THAT(log, HasSubstr("Application ended"));
    return log;
}

// ---- the damage ------------------------------------------------------------------------------

enum Kind { Empty, OneByte, Half, Random, Folder, Held };

struct Damage {
    Kind kind;
    const char* what;
    // What each file's damage is logged as (the file's path comes first, or within).
    const char* profileLog;
    const char* layoutLog;
    const char* reportsLog;
};

const Damage kDamages[] = {
    {Empty, "empty", " holds no usable setting", " is damaged", " holds no report"},
    {OneByte, "cut at one byte", " holds no usable setting", " is damaged", " is cut short inside its last line"},
    {Half, "cut in half", " is cut short: ", " is damaged", " is cut short inside its last line"},
    {Random, "random bytes", " holds no usable setting", " is damaged", ": "},
    {Folder, "a folder in its place", " is a folder, not a settings file", " cannot be read", " could not be read"},
    {Held, "held open at start", " could not be read (error 32)", " cannot be read", " could not be read (error 32)"},
};

// Damages the file that holds good (its sound content); a held file is left whole here.
void damage(const std::string& path, const std::string& good, Kind kind)
{
    switch (kind) {
    case Empty: ASSERT_TRUE(writeFile(path, "")); break;
    case OneByte: ASSERT_TRUE(writeFile(path, good.substr(0, 1))); break;
    case Half: ASSERT_TRUE(writeFile(path, good.substr(0, good.size() / 2))); break;
    case Random: ASSERT_TRUE(writeFile(path, guitest::randomBytes(good.size()))); break;
    case Folder:
        ASSERT_TRUE(DeleteFileA(path.c_str()));
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        ASSERT_TRUE(writeFile(path + "\\the user's.txt", "kept"));
        break;
    case Held: break;
    }
}

// The user's files as they were: the three settings files, no damaged copies, service_helper.txt.
void restore(const ProgramFolder& program, const std::map<std::string, std::string>& good)
{
    const std::string data = dataFolder();
    for (const char* file : kFiles) {
        const std::string path = data + file;
        if (isFolder(path))
            removeTree(path);
        DeleteFileA((path + ".damaged").c_str());
        ASSERT_TRUE(writeFile(path, good.at(file))) << path;
    }
    ASSERT_TRUE(writeFile(program.folder + "service_helper.txt", kHelperText));
}

void setAllLongAgo(const ProgramFolder& program)
{
    const std::string data = dataFolder();
    for (const char* file : kFiles)
        if (GetFileAttributesA((data + file).c_str()) != INVALID_FILE_ATTRIBUTES)
            setLongAgo(data + file);
    setLongAgo(program.folder + "service_helper.txt");
}

}  // namespace

TEST(DamagedFilesProgram, EveryDamagedSettingsFileIsLoggedAndKeptAndNoOtherFileChanges)
{
    ProgramFolder program = makeProgramFolder("damaged_files");
    const std::string data = dataFolder();

    // A user's data folder: one quiet Port item (so that no new-item wizard opens), the user's
    // profile, no bar layout and no report settings yet.
    ASSERT_TRUE(programtest::freshDataFolderWithOneItem()) << data;
    ASSERT_TRUE(writeFile(data + kProfile, kUserProfile));
    ASSERT_TRUE(writeFile(program.folder + "service_helper.txt", kHelperText));

    // -- the bar layout and the report settings missing: the first close writes the layout; the
    //    reports are the built-in ones and nothing writes them
    {
        SCOPED_TRACE("gui_profile.cfg and reports.cfg missing");
        setAllLongAgo(program);
        const auto before = snapshot(program.folder);
        const std::string log = startAndClose(program);
        auto after = snapshot(program.folder);
        ASSERT_NE(std::string::npos, after[kLayout].find("<written>")) << "the layout is written at the close";
        after.erase(kLayout);
        EXPECT_EQ("", differences(before, after)) << log;
        EXPECT_THAT(log, Not(HasSubstr("damaged"))) << "a missing layout or report file is no damage";
        // the column id that names no column is left out, not shown as a blank column that the
        // close would store as "no column" (the profile would differ)
        EXPECT_THAT(log, HasSubstr(data + kProfile + ": the column list holds ids that name no column (999)"));
        EXPECT_THAT(log, Not(HasSubstr("could not be read")));
    }

    // The user's report settings: the built-in reports write elsewhere than the Reports folder.
    {
        ReportManager reports;
        reports.setDataFolder(data);
        for (ReportManager::Iterator it = reports.beginReports(); it != reports.endReports(); ++it) {
            const std::string name = it->first;
            reports.editReport(name, [&](Report& r) { r.outputPath = "C:\\users' reports\\" + name + ".html"; });
        }
        ASSERT_TRUE(reports.flushReports());
    }
    std::map<std::string, std::string> good;
    for (const char* file : kFiles)
        good[file] = orvtest::readFile(data + file);
    ASSERT_EQ(kUserProfile, good[kProfile]);
    ASSERT_NE("", good[kLayout]);
    ASSERT_EQ('\n', good[kReports].back());
    ASSERT_NE('\n', good[kReports][good[kReports].size() / 2 - 1]) << "half the file ends inside a line";

    // -- each kind of damage, to the three files at once
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        ASSERT_NO_FATAL_FAILURE(restore(program, good));
        for (const char* file : kFiles)
            ASSERT_NO_FATAL_FAILURE(damage(data + file, good[file], d.kind));
        const std::string damagedLayout = orvtest::readFile(data + kLayout);
        setAllLongAgo(program);
        auto before = snapshot(program.folder);
        std::vector<HANDLE> holds;
        for (const char* file : kFiles) {
            if (d.kind != Held)
                break;
            // a backup or a scanner, sharing nothing
            holds.push_back(CreateFileA((data + file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_NE(INVALID_HANDLE_VALUE, holds.back()) << file;
        }
        // the files are let go once the program has read them
        const std::string log = startAndClose(program, [&] {
            for (HANDLE held : holds)
                CloseHandle(held);
        });
        auto after = snapshot(program.folder);

        EXPECT_THAT(log, HasSubstr(data + kProfile + d.profileLog));
        EXPECT_THAT(log, HasSubstr(data + kLayout + d.layoutLog));
        EXPECT_THAT(log, HasSubstr(data + kReports + d.reportsLog));
        // The bar layout is written at every close: a damaged one is kept beside it first, one
        // that could not be read is left as it is.
        if (d.kind != Folder && d.kind != Held) {
            EXPECT_EQ(damagedLayout, orvtest::readFile(data + kLayout + ".damaged", "(missing)"))
                << "the damaged layout is kept as it was";
            EXPECT_NE(std::string::npos, after[kLayout].find("<written>")) << "the layout is written anew";
            EXPECT_THAT(log, HasSubstr("is kept as " + data + kLayout + ".damaged"));
            before.erase(kLayout);
            after.erase(kLayout);
            after.erase(std::string(kLayout) + ".damaged");
        }
        // Everything else is as it was: the damaged profile and report files not written, the
        // user's report settings and service_helper.txt untouched (no first run).
        EXPECT_EQ("", differences(before, after)) << log;

        // a later start with the files whole again finds the user's settings
        if (d.kind == Held) {
            ASSERT_NO_FATAL_FAILURE(restore(program, good));
            ProfileStore profile(data + kProfile);
            EXPECT_EQ(2, profile.getInt(ProfileTheme));
        }
    }

    // -- profile.cfg missing: the first run writes service_helper.txt and points the built-in
    //    reports at the Reports folder
    {
        SCOPED_TRACE("profile.cfg missing: the first run");
        ASSERT_NO_FATAL_FAILURE(restore(program, good));
        ASSERT_TRUE(DeleteFileA((data + kProfile).c_str()));
        setAllLongAgo(program);
        startAndClose(program);
        EXPECT_EQ(data + "\n", orvtest::readFile(program.folder + "service_helper.txt"));
        EXPECT_THAT(orvtest::readFile(data + kReports), HasSubstr(data + "Reports\\DowntimeReport.html"));
        ProfileStore profile(data + kProfile);
        EXPECT_EQ(0, profile.getInt(ProfileFirstRun));
        EXPECT_EQ("<missing>", stateOf(data + kProfile + ".damaged"));
    }
}
