// The real program against its own settings files damaged, as a user's disk or another program
// leaves them: profile.cfg, gui_profile.cfg and reports.cfg each missing, empty, cut to one byte,
// cut in half, replaced by random bytes, replaced by a folder, or held open by another program
// while the program starts or for its whole run. One file is damaged at a time, so that what the
// damage of one does to another shows (a damaged profile taken for a first run would reset the
// report settings); a missing profile.cfg, the first run, has a start of its own. Every start is
// the staged orvgui.exe in a folder of its own on the test's own display and prefix, closed from
// outside as `scripts/run` closes it. Each start must come up and end with status 0 within seconds
// of its last line, log the damage, leave every other file byte for byte as it was (above all the
// user's report settings and service_helper.txt: a damaged profile is no first run), and keep the
// damaged file: a settings file nothing changed is not written; one written (the bar layout at
// every close, the profile when a setting changed) keeps the damaged one beside it, and one held
// open against that is not written at all.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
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
// From the shut-down's last line to the process's end: nothing is left to do by then.
const DWORD kEndAfterLastLineMs = 10000;
const UINT kMillisecondsCommand = 32819;   // response times in milliseconds (a profile setting)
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

// Starts the program, waits for its start-up to end (calling started then), finds its frame
// (calling beforeClose with it), closes it from outside as `scripts/run` does, and waits for its
// end, which must come with status 0 within seconds of "Application ended"; the log of that run.
std::string startAndClose(const ProgramFolder& program, const std::function<void()>& started = {},
                          const std::function<void(HWND)>& beforeClose = {})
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
    if (beforeClose)
        beforeClose(search.frame);
    PostMessageA(search.frame, WM_CLOSE, 0, 0);
    const bool ended = orvtest::pumpUntil(
        [&] { return program.logText().find("Application ended") != std::string::npos || !gui.running(); }, kStartMs);
    EXPECT_TRUE(ended) << "no end of the shut-down in the log\n" << program.logText();
    const long long lastLine = orvtest::nowMs();
    EXPECT_TRUE(gui.waitForEnd(kEndAfterLastLineMs))
        << "still running " << kEndAfterLastLineMs / 1000 << " s after \"Application ended\"\n" << program.logText();
    if (!gui.waitForEnd(kStartMs - kEndAfterLastLineMs))
        gui.kill();
    EXPECT_EQ(0, gui.status()) << gui.describeEnd() << " " << (orvtest::nowMs() - lastLine) << " ms after the last "
                               << "line\n" << program.logText();
    const std::string log = program.logText();
    EXPECT_THAT(log, HasSubstr("Application ended"));
    return log;
}

// ---- the damage ------------------------------------------------------------------------------

enum Kind { Empty, OneByte, Half, Random, Folder, Held, HeldThroughout };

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
    {HeldThroughout, "held open for the whole run", " could not be read (error 32)", " cannot be read",
     " could not be read (error 32)"},
};

const char* logOf(const Damage& d, const std::string& file)
{
    return file == kProfile ? d.profileLog : file == kLayout ? d.layoutLog : d.reportsLog;
}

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
    case Held:
    case HeldThroughout: break;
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

// A user's data folder: one quiet Port item (so that no new-item wizard opens), the user's profile,
// no bar layout and no report settings yet. Its first start writes the layout; the user then sets
// the reports' output, and those three files are the user's good ones.
class DamagedFilesProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = makeProgramFolder("damaged_files");
        data_ = dataFolder();
        ASSERT_TRUE(programtest::freshDataFolderWithOneItem()) << data_;
        ASSERT_TRUE(writeFile(data_ + kProfile, kUserProfile));
        ASSERT_TRUE(writeFile(program_.folder + "service_helper.txt", kHelperText));
        ASSERT_NO_FATAL_FAILURE(firstStart());
        ASSERT_NO_FATAL_FAILURE(setUserReports());
    }

    // The bar layout and the report settings missing: the close writes the layout; the reports are
    // the built-in ones and nothing writes them.
    void firstStart()
    {
        SCOPED_TRACE("gui_profile.cfg and reports.cfg missing");
        setAllLongAgo(program_);
        const auto before = snapshot(program_.folder);
        const std::string log = startAndClose(program_);
        auto after = snapshot(program_.folder);
        ASSERT_NE(std::string::npos, after[kLayout].find("<written>")) << "the layout is written at the close";
        after.erase(kLayout);
        EXPECT_EQ("", differences(before, after)) << log;
        EXPECT_THAT(log, Not(HasSubstr("damaged"))) << "a missing layout or report file is no damage";
        // the column id that names no column is left out, not shown as a blank column that the
        // close would store as "no column" (the profile would differ)
        EXPECT_THAT(log, HasSubstr(data_ + kProfile + ": the column list holds ids that name no column (999)"));
        EXPECT_THAT(log, Not(HasSubstr("could not be read")));
    }

    // The user's report settings: the built-in reports write elsewhere than the Reports folder.
    void setUserReports()
    {
        ReportManager reports;
        reports.setDataFolder(data_);
        for (ReportManager::Iterator it = reports.beginReports(); it != reports.endReports(); ++it) {
            const std::string name = it->first;
            reports.editReport(name, [&](Report& r) { r.outputPath = "C:\\users' reports\\" + name + ".html"; });
        }
        ASSERT_TRUE(reports.flushReports());
        for (const char* file : kFiles)
            good_[file] = orvtest::readFile(data_ + file);
        ASSERT_EQ(kUserProfile, good_[kProfile]);
        ASSERT_NE("", good_[kLayout]);
        ASSERT_EQ('\n', good_[kReports].back());
        ASSERT_NE('\n', good_[kReports][good_[kReports].size() / 2 - 1]) << "half the file ends inside a line";
    }

    ProgramFolder program_;
    std::string data_;
    std::map<std::string, std::string> good_;
};

// Each kind of damage to one settings file, one start each.
class DamagedFileProgram : public DamagedFilesProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedFileProgram, EachDamageIsLoggedAndKeptAndNoOtherFileChanges)
{
    const std::string file = GetParam();
    const std::string path = data_ + file;
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(file + " " + d.what);
        ASSERT_NO_FATAL_FAILURE(restore(program_, good_));
        ASSERT_NO_FATAL_FAILURE(damage(path, good_[file], d.kind));
        const std::string damaged = isFolder(path) ? "" : orvtest::readFile(path);
        setAllLongAgo(program_);
        auto before = snapshot(program_.folder);
        // a backup or a scanner, sharing nothing, until the program has read the file or to
        // the program's end
        HANDLE held = INVALID_HANDLE_VALUE;
        if (d.kind == Held || d.kind == HeldThroughout) {
            held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        }
        const std::string log = startAndClose(program_, [&] {
            if (d.kind == Held)
                CloseHandle(held);
        });
        if (d.kind == HeldThroughout)
            CloseHandle(held);
        auto after = snapshot(program_.folder);

        EXPECT_THAT(log, HasSubstr(path + logOf(d, file)));
        // The bar layout is written at every close (the bars as they are, which need not be the
        // bytes it was): a damaged one is kept beside it first, one that could not be read is
        // left as it is and stays in the comparison.
        if (file == kLayout && d.kind != Folder && d.kind != Held && d.kind != HeldThroughout) {
            EXPECT_TRUE(orvtest::readFile(path + ".damaged", "(missing)") == damaged) << "the damaged layout is kept";
            EXPECT_NE(std::string::npos, after[kLayout].find("<written>")) << "the layout is written anew";
            EXPECT_THAT(log, HasSubstr("is kept as " + path + ".damaged"));
            after.erase(std::string(kLayout) + ".damaged");
        }
        if (file != kLayout || (d.kind != Folder && d.kind != Held && d.kind != HeldThroughout)) {
            before.erase(kLayout);
            after.erase(kLayout);
        }
        // Everything else is byte for byte as it was: the damaged file not written, the user's
        // other settings and service_helper.txt untouched (no first run).
        EXPECT_EQ("", differences(before, after)) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, DamagedFileProgram, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 name += *c == '_' ? "" : std::string(1, *c);
                             return name;
                         });

// A setting changed in a run with a damaged profile.cfg: the new profile is written, the damaged one
// kept beside it; with profile.cfg held open for the whole run the user's file cannot be kept, so it
// is not written over and the program ends as ever. The other files stay as they were.
TEST_F(DamagedFilesProgram, ASettingChangedKeepsADamagedProfileAndLeavesAHeldOne)
{
    const std::string path = data_ + kProfile;
    {
        SCOPED_TRACE("profile.cfg of random bytes, a setting changed");
        ASSERT_NO_FATAL_FAILURE(restore(program_, good_));
        ASSERT_NO_FATAL_FAILURE(damage(path, good_[kProfile], Random));
        const std::string damaged = orvtest::readFile(path);
        setAllLongAgo(program_);
        auto before = snapshot(program_.folder);
        const std::string log = startAndClose(program_, {}, [](HWND frame) {
            PostMessageA(frame, WM_COMMAND, kMillisecondsCommand, 0);
        });
        auto after = snapshot(program_.folder);
        EXPECT_EQ(damaged, orvtest::readFile(path + ".damaged", "(missing)")) << "the damaged profile is kept";
        EXPECT_THAT(log, HasSubstr(path + " was damaged: it is kept as " + path + ".damaged"));
        ProfileStore profile(path);
        EXPECT_FALSE(profile.damaged());
        EXPECT_EQ(1, profile.getInt(ProfileTimeUnit)) << "the setting is written";
        EXPECT_EQ(0, profile.getInt(ProfileFirstRun));
        for (auto* files : {&before, &after}) {
            files->erase(kLayout);
            files->erase(kProfile);
            files->erase(std::string(kProfile) + ".damaged");
        }
        EXPECT_EQ("", differences(before, after)) << log;
    }
    {
        SCOPED_TRACE("profile.cfg held open for the whole run, a setting changed");
        ASSERT_NO_FATAL_FAILURE(restore(program_, good_));
        setAllLongAgo(program_);
        auto before = snapshot(program_.folder);
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        const std::string log = startAndClose(program_, {}, [](HWND frame) {
            PostMessageA(frame, WM_COMMAND, kMillisecondsCommand, 0);
        });
        CloseHandle(held);
        auto after = snapshot(program_.folder);
        EXPECT_THAT(log, HasSubstr("ERROR orv.ProfileStore - " + path + " could not be read and could not be kept as " +
                                   path + ".damaged (error 32): the settings are not written"));
        before.erase(kLayout);
        after.erase(kLayout);
        EXPECT_EQ("", differences(before, after)) << log;
    }
}

// profile.cfg missing: the first run writes service_helper.txt and points the built-in reports at
// the Reports folder.
TEST_F(DamagedFilesProgram, AMissingProfileIsAFirstRun)
{
    ASSERT_NO_FATAL_FAILURE(restore(program_, good_));
    ASSERT_TRUE(DeleteFileA((data_ + kProfile).c_str()));
    setAllLongAgo(program_);
    startAndClose(program_);
    EXPECT_EQ(data_ + "\n", orvtest::readFile(program_.folder + "service_helper.txt"));
    EXPECT_THAT(orvtest::readFile(data_ + kReports), HasSubstr(data_ + "Reports\\DowntimeReport.html"));
    ProfileStore profile(data_ + kProfile);
    EXPECT_EQ(0, profile.getInt(ProfileFirstRun));
    EXPECT_EQ("<missing>", stateOf(data_ + kProfile + ".damaged"));
}

// Starts and closes one after another, as a new user tries the program, each with a damaged file
// (in turn each file and each kind of damage) and a service_helper.txt of random bytes: every one
// ends with status 0 within seconds of its last line. The number of cycles is ORV_CLOSE_CYCLES
// (12 when unset); run it beside a loaded machine, where one end in sixty stalled.
TEST(StartAndCloseCycles, EveryStartAndCloseEndsWithinSecondsOfItsLastLine)
{
    const std::string wanted = orvtest::env("ORV_CLOSE_CYCLES");
    const int cycles = wanted.empty() ? 12 : std::atoi(wanted.c_str());
    ProgramFolder program = makeProgramFolder("start_close_cycles");
    const std::string data = dataFolder();
    ASSERT_TRUE(programtest::freshDataFolderWithOneItem()) << data;
    ASSERT_TRUE(writeFile(data + kProfile, kUserProfile));
    startAndClose(program);
    std::map<std::string, std::string> good;
    for (const char* file : kFiles)
        good[file] = orvtest::readFile(data + file);
    const std::string helper = guitest::randomBytes(200);
    int ended = 0;
    for (int cycle = 0; cycle < cycles && !::testing::Test::HasFailure(); ++cycle) {
        const char* file = kFiles[cycle % 3];
        const Damage& d = kDamages[cycle % 5];   // the kinds that need no other program
        SCOPED_TRACE("cycle " + std::to_string(cycle + 1) + ": " + file + " " + d.what);
        ASSERT_NO_FATAL_FAILURE(restore(program, good));
        ASSERT_NO_FATAL_FAILURE(damage(data + file, good[file], d.kind));
        ASSERT_TRUE(writeFile(program.folder + "service_helper.txt", helper));
        startAndClose(program);
        ended += ::testing::Test::HasFailure() ? 0 : 1;
    }
    std::printf("%d of %d starts and closes ended with status 0 within %u s of their last line\n", ended, cycles,
                static_cast<unsigned>(kEndAfterLastLineMs / 1000));
}
