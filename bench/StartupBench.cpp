// Start-up and shut-down of the real GUI program over a data folder of many items: from launch to
// the item list showing every row, and from the close command to the process's end; beside them
// the item store's own load and unload of the same folder in this process, in the same run. The
// items are of a type that has no check (no worker thread each: thousands of threads would measure
// Wine's thread creation, not the program). No check runs, so no item changes: neither the store's
// unload nor the program's shut-down writes an item's files again (an unchanged file is not
// rewritten); what the shut-down costs beyond the unload is the program's own.
//
// Where the start-up goes: the program logs its steps (the first line, the load's start and end,
// the checks started, the list filled, the frame shown); given the file a log set-up of the
// program's writes them into, with their time of day (UTC, milliseconds), the benchmark reports
// the time from each step to the next, from the launch to the list showing every row.
//
// Rounds: a load of thousands of small files under Wine waits on the wineserver for each file, and
// how long those waits take drifts with the machine by a second and more within a minute. So the
// store's load and the program are measured in turn, the store first and last (S P S P ... S), and
// each program run is set against the mean of the store's loads just before and just after it;
// the figures are the medians of the rounds, with the rounds' margins beside them.
//
//   orvbench_startup --gui=WINDOWS_PATH_OF_orvgui.exe --items=N [--rounds=R] [--limit=S]
//                    [--steps=LOG_FILE]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"

namespace {

std::string dataFolder()
{
    char appData[MAX_PATH] = "";
    ExpandEnvironmentStringsA("%APPDATA%", appData, sizeof appData);
    return std::string(appData) + "\\Orvane\\";
}

struct Search {
    DWORD pid;
    HWND frame;
    HWND list;
};

BOOL CALLBACK findList(HWND hWnd, LPARAM lParam)
{
    Search* s = reinterpret_cast<Search*>(lParam);
    char name[64] = "";
    GetClassNameA(hWnd, name, sizeof name);
    if (lstrcmpiA(name, "SysListView32") == 0) {
        s->list = hWnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findFrame(HWND hWnd, LPARAM lParam)
{
    Search* s = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hWnd) || GetWindow(hWnd, GW_OWNER) != NULL)
        return TRUE;
    s->list = NULL;
    EnumChildWindows(hWnd, findList, lParam);
    if (s->list != NULL) {
        s->frame = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds since midnight (UTC) now, on the clock the program's log lines are stamped with.
double wallMsOfDay()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<double>(ticks % (86400000ULL * 10000)) / 10000.0;
}

// The start-up's steps as the program logs them, in order: the text a line starts with (or ends
// with, for a leading count), and the result key of the time from the step before to it.
const struct {
    const char* text;
    bool atEnd;
    const char* key;
} kSteps[] = {
    {"Starting application session", false, "startup_step_process_ms"},   // the process's start
    {"Loading the items of", false, "startup_step_prepare_ms"},           // mutex, settings, look, splash
    {" items loaded", true, "startup_step_load_ms"},                      // the item store's load
    {"Starting the checks of", false, "startup_step_frame_ms"},           // the frame up to its list
    {"Filling the list", false, "startup_step_workers_ms"},               // the workers' start
    {"The list holds", false, "startup_step_fill_ms"},                    // every row written
    {"Application started", false, "startup_step_show_ms"},               // shown and painted
};
const size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

// The whole file (empty when it cannot be read); the program may still be writing it.
std::string readText(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// The steps of the log (lines "HH:MM:SS,mmm text"), each as milliseconds after the launch
// (launchMsOfDay: the launch's time of day); -1 for a step not found.
std::vector<double> stepTimes(const std::string& log, double launchMsOfDay)
{
    std::vector<double> times(kStepCount, -1);
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        int h = 0, m = 0, sec = 0, ms = 0, used = 0;
        if (sscanf(line.c_str(), "%d:%d:%d,%d %n", &h, &m, &sec, &ms, &used) != 4 || used == 0)
            continue;
        const std::string text = line.substr(used);
        // from the launch, across midnight too
        double at = ((h * 60 + m) * 60 + sec) * 1000.0 + ms - launchMsOfDay;
        if (at < -43200000.0)
            at += 86400000.0;
        for (size_t i = 0; i < kStepCount; ++i) {
            const std::string step = kSteps[i].text;
            const bool match = kSteps[i].atEnd ? text.size() >= step.size() && text.compare(text.size() - step.size(), step.size(), step) == 0
                                               : text.compare(0, step.size(), step) == 0;
            if (match && times[i] < 0)
                times[i] = at;
        }
    }
    return times;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The store's own load and unload of the folder, in this process.
struct StoreRun {
    double loadMs;
    double unloadMs;
    long long loaded;
};

StoreRun storeRun(const std::string& folder)
{
    StoreRun r;
    double t = bench::nowMs();
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    r.loadMs = bench::nowMs() - t;
    r.loaded = store->end() - store->begin();
    t = bench::nowMs();
    store->unloadAll();
    r.unloadMs = bench::nowMs() - t;
    store->release();
    return r;
}

// One run of the program: launch until the list holds every row, then the close command until
// the process has ended; the steps as the program logged them (empty without a steps file).
struct ProgramRun {
    double shownMs = -1;
    double endedMs = -1;
    std::vector<double> stepMs;   // from the step before (kStepCount + 1: the last, until seen)
};

bool programRun(const std::string& gui, long long loaded, double limitMs, const std::string& steps, ProgramRun& r)
{
    // each run's steps alone: the program appends to the file
    if (!steps.empty())
        DeleteFileA(steps.c_str());
    std::string command = "\"" + gui + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double launchedMsOfDay = wallMsOfDay();
    const double launched = bench::nowMs();
    if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        bench::note("the program could not be started: " + gui);
        return false;
    }
    Search search = {process.dwProcessId, NULL, NULL};
    LRESULT rows = 0;
    while (bench::nowMs() - launched < limitMs) {
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0)
            break;
        if (search.frame == NULL)
            EnumWindows(findFrame, reinterpret_cast<LPARAM>(&search));
        if (search.list == NULL)
            continue;
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(search.list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 1000, &answer))
            rows = static_cast<LRESULT>(answer);
        if (rows >= loaded) {
            r.shownMs = bench::nowMs() - launched;
            break;
        }
    }
    if (r.shownMs < 0) {
        bench::note("the list did not show every row: " + std::to_string(rows) + " of " + std::to_string(loaded));
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return false;
    }

    const double closing = bench::nowMs();
    PostMessageA(search.frame, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limitMs)) == WAIT_OBJECT_0)
        r.endedMs = bench::nowMs() - closing;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (r.endedMs < 0) {
        bench::note("the program did not end after the close command");
        return false;
    }

    // where the start-up went: each step from the one before; the last, from "Application
    // started" until the list answered with every row
    if (!steps.empty()) {
        const std::vector<double> times = stepTimes(readText(steps), launchedMsOfDay);
        r.stepMs.assign(kStepCount + 1, -1);
        double previous = 0;
        for (size_t i = 0; i < kStepCount; ++i) {
            if (times[i] < 0) {
                bench::note(std::string("the program's log has no step \"") + kSteps[i].text + "\"");
                previous = -1;
                continue;
            }
            if (previous >= 0)
                r.stepMs[i] = times[i] - previous;
            previous = times[i];
        }
        if (previous >= 0)
            r.stepMs[kStepCount] = r.shownMs - previous;
    }
    return true;
}

}  // namespace

static int run(int argc, char** argv)
{
    const std::string gui = bench::textArg(argc, argv, "gui", "");
    const long long items = bench::intArg(argc, argv, "items", 10000);
    const long long rounds = bench::intArg(argc, argv, "rounds", 3);
    const double limitMs = bench::intArg(argc, argv, "limit", 600) * 1000.0;
    const std::string steps = bench::textArg(argc, argv, "steps", "");
    if (gui.empty() || rounds < 1) {
        bench::note("usage: orvbench_startup --gui=PATH --items=N [--rounds=R] [--limit=S] [--steps=LOG_FILE]");
        return 2;
    }
    const std::string folder = dataFolder();
    CreateDirectoryA(folder.c_str(), NULL);
    // the first run is over and the service is not used: nothing but the items
    {
        ProfileStore profile(folder + "profile.cfg");
        profile.setInt(ProfileFirstRun, 0);
        profile.setInt(ProfileRunAsService, 0);
        profile.setInt(ProfileStartHidden, 0);
    }

    // the items, saved by a store of this process
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    for (long long i = store->end() - store->begin(); i < items; ++i) {
        MonitorItemSettings* item = store->createItem();
        ItemGeneralSettings& general = item->getGeneral();
        general.name = "item " + std::to_string(i);
        general.address = "host" + std::to_string(i) + ".example";
        general.type = 7;   // no check: no worker
        general.interval = 1;
        general.intervalUnit = 3;
        item->save();
    }
    store->unloadAll();
    store->release();
    // on disk before anything is measured: the kernel would write the new files back some 30 s
    // after they were made, into the program's load more than the store's (which comes first)
    double t = bench::nowMs();
    bench::writeBackFiles();
    bench::note("items made: " + std::to_string(items) + "; written to disk in " + std::to_string(static_cast<long long>(bench::nowMs() - t)) + " ms");

    // the store and the program in turn, the store first and last
    std::vector<StoreRun> stores(1, storeRun(folder));
    std::vector<ProgramRun> programs;
    for (long long round = 0; round < rounds; ++round) {
        ProgramRun program;
        if (!programRun(gui, stores.back().loaded, limitMs, steps, program))
            return 1;
        programs.push_back(program);
        stores.push_back(storeRun(folder));
    }

    std::vector<double> loads, unloads, shown, ended, margins;
    for (const StoreRun& store : stores) {
        loads.push_back(store.loadMs);
        unloads.push_back(store.unloadMs);
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        shown.push_back(programs[i].shownMs);
        ended.push_back(programs[i].endedMs);
        margins.push_back(programs[i].shownMs - (stores[i].loadMs + stores[i + 1].loadMs) / 2);
        bench::result("startup_round_" + std::to_string(i + 1) + "_margin_ms", margins.back());
    }
    bench::result("startup_items", static_cast<double>(stores.front().loaded));
    bench::result("startup_rounds", static_cast<double>(rounds));
    bench::result("startup_store_load_ms", median(loads));
    bench::result("startup_store_load_min_ms", *std::min_element(loads.begin(), loads.end()));
    bench::result("startup_store_load_max_ms", *std::max_element(loads.begin(), loads.end()));
    bench::result("startup_store_unload_ms", median(unloads));
    bench::result("startup_gui_shown_ms", median(shown));
    bench::result("startup_gui_ended_ms", median(ended));
    bench::result("startup_margin_ms", median(margins));
    bench::result("startup_margin_min_ms", *std::min_element(margins.begin(), margins.end()));
    bench::result("startup_margin_max_ms", *std::max_element(margins.begin(), margins.end()));

    // where the start-up went, step by step: the median of the rounds; the load also against the
    // store's loads around it, as the margin is
    if (!steps.empty()) {
        for (size_t i = 0; i <= kStepCount; ++i) {
            std::vector<double> values;
            for (const ProgramRun& program : programs)
                if (program.stepMs.size() > i && program.stepMs[i] >= 0)
                    values.push_back(program.stepMs[i]);
            if (values.size() == programs.size())
                bench::result(i < kStepCount ? kSteps[i].key : "startup_step_seen_ms", median(values));
        }
        std::vector<double> gaps;
        for (size_t i = 0; i < programs.size(); ++i) {
            const size_t load = 2;   // " items loaded": the load's end, from its start
            if (programs[i].stepMs.size() > load && programs[i].stepMs[load] >= 0)
                gaps.push_back(programs[i].stepMs[load] - (stores[i].loadMs + stores[i + 1].loadMs) / 2);
        }
        if (gaps.size() == programs.size())
            bench::result("startup_step_load_gap_ms", median(gaps));
    }
    return 0;
}

int main(int argc, char** argv)
{
    bench::finish(run(argc, argv));
}
