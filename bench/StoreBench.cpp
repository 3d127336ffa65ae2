// Item store benchmark: saves every item of a data folder of many items with a long history each
// one by one from one thread (as periodic saving does), saves them again without a change (which
// should write nothing), unloads them all changed (the store saving every file), measures a plain
// Win32 read and write of the same files (the same bytes written back in place: as they are,
// flushed file by file, and flushed by 8 threads at once) as the floors to compare with, and
// loads them.
//
// First, on its own while the process is still small: one item whose statistics.cfg holds a long
// history (written straight to the file), loaded by the store: the load's time and the memory it
// peaks at and keeps per history entry, then one result recorded and a save of the item (their
// time, and the process's peak per entry through each), beside a plain Win32 read and flushed
// write of the same file and the file's own bytes per entry.
//
//   orvbench_store --folder=WINDOWS_PATH --items=N --history=N --long-history=N
#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemManager.h"
#include "ParallelRun.h"

namespace {

struct FileBytes {
    std::string path;
    std::string bytes;
};

std::vector<std::string> itemFolders(const std::string& dataFolder)
{
    std::vector<std::string> folders;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dataFolder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return folders;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
            folders.push_back(dataFolder + "\\" + found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return folders;
}

bool readWhole(const std::string& path, std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, NULL);
    bytes.resize(size);
    DWORD got = 0;
    BOOL ok = size == 0 || ReadFile(file, &bytes[0], size, &got, NULL);
    CloseHandle(file);
    return ok && got == size;
}

// flush: each file is flushed to the disk before it is closed, as a crash-safe save must.
bool writeWhole(const std::string& path, const std::string& bytes, bool flush)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    if (flush)
        ok = ok && FlushFileBuffers(file);
    CloseHandle(file);
    return ok && written == bytes.size();
}

const char* const kItemFiles[] = {"options.cfg", "statistics.cfg"};

// The file's identity on disk: a save puts a new file in place of the old one (a temporary file
// renamed over it), so any write shows as a new identity. (Its last-write time would not do: a
// file whose time changed on disk is one the store writes again.)
unsigned long long fileIndex(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

struct Timed {
    double wallMs;
    double selfCpuMs;
    double serverCpuMs;
};

template <typename F>
Timed timed(F work)
{
    bench::CpuSpan cpu;
    cpu.begin();
    double start = bench::nowMs();
    work();
    Timed t;
    t.wallMs = bench::nowMs() - start;
    t.selfCpuMs = cpu.selfMs();
    t.serverCpuMs = cpu.serverMs();
    return t;
}

void report(const std::string& key, const Timed& t)
{
    bench::result(key + "_ms", t.wallMs);
    bench::result(key + "_cpu_ms", t.selfCpuMs);
    bench::result(key + "_ws_cpu_ms", t.serverCpuMs);
}

struct WorkingSet {
    double now;
    double peak;
};

// What the process holds now (freed blocks handed back to the system first) and the most it held.
WorkingSet workingSet()
{
    malloc_trim(0);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PeakWorkingSetSize)};
}

// One item with `entries` history entries in its statistics.cfg, as years of checks leave it:
// written a megabyte at a time, so that the process peaks only at what the load takes.
bool writeLongHistory(const std::string& folder, int entries)
{
    CreateDirectoryA(folder.c_str(), NULL);
    const std::string item = folder + "\\Item_1";
    CreateDirectoryA(item.c_str(), NULL);
    std::string options = "long history|127.0.0.1|1|60|1|6|5000|";
    for (int i = 7; i < 51; ++i)
        options += i == 32 ? "8080|" : "|";
    if (!writeWhole(item + "\\options.cfg", options, false))
        return false;
    HANDLE file = CreateFileA((item + "\\statistics.cfg").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string chunk = std::to_string(entries) + "|";
    bool ok = true;
    const std::time_t start = 1700000000;
    int failed = 0;
    for (int h = 0; h <= entries && ok; ++h) {
        if (h < entries) {
            const bool success = h % 10 != 0;
            failed += !success;
            chunk += std::to_string(start + h * 60) + "^200^" +
                     (success ? "Success" : "Connection failed with error code: 10061") + "^" +
                     std::to_string(h % 50) + "^" + (success ? "1" : "0") + "^]";
        } else {
            chunk += "|" + std::to_string(failed) + "|" + std::to_string(start) + "|" +
                     std::to_string(start + (entries - 1) * 60) + "|49|Success|";
        }
        if (chunk.size() >= (1u << 20) || h == entries) {
            DWORD written = 0;
            ok = WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, NULL) &&
                 written == chunk.size();
            chunk.clear();
        }
    }
    CloseHandle(file);
    return ok;
}

// The long-history load; false when the item did not load whole.
bool measureLongHistory(const std::string& folder, int entries)
{
    if (!writeLongHistory(folder, entries)) {
        bench::note("store: the long history could not be written");
        return false;
    }
    bench::result("store_long_entries", entries);
    const WorkingSet before = workingSet();
    bench::result("store_long_peak_before_mb", before.peak / 1048576);
    MonitorItemManager* store = MonitorItemManager::instance();
    report("store_long_load", timed([&] { store->load(folder); }));
    const WorkingSet after = workingSet();
    std::size_t loaded = 0;
    for (auto it = store->begin(); it != store->end(); ++it)
        loaded = static_cast<std::size_t>(std::distance((*it)->historyBegin(), (*it)->historyEnd()));
    bench::result("store_long_loaded_entries", static_cast<double>(loaded));
    bench::result("store_long_peak_per_entry_bytes", (after.peak - before.now) / entries);
    bench::result("store_long_held_per_entry_bytes", (after.now - before.now) / entries);
    // What a worker's first result after the load costs, then a save of the grown history (the
    // periodic saver's): the peak per entry through each, against the load's own peak above.
    MonitorItemSettings* item = store->begin() != store->end() ? *store->begin() : nullptr;
    if (item) {
        report("store_long_first_result",
               timed([&] { item->addResult(std::time(nullptr), 200, "Success", 7, true); }));
        const WorkingSet afterResult = workingSet();
        bench::result("store_long_result_peak_per_entry_bytes", (afterResult.peak - before.now) / entries);
        report("store_long_save", timed([&] { item->save(); }));
        const WorkingSet afterSave = workingSet();
        bench::result("store_long_save_peak_per_entry_bytes", (afterSave.peak - before.now) / entries);
        bench::result("store_long_save_held_per_entry_bytes", (afterSave.now - before.now) / entries);
    }
    store->unloadAll();
    store->release();

    // The peers: the same file read whole and written back in place (flushed, as a crash-safe
    // save must) with plain Win32 calls, and its own bytes per entry.
    // The memory the store let go is handed back first: the load had to take fresh memory for
    // what it read, and so does the plain read (else it reads into pages the load left behind).
    malloc_trim(0);
    const std::string path = folder + "\\Item_1\\statistics.cfg";
    std::string bytes;
    report("store_long_raw_read", timed([&] { readWhole(path, bytes); }));
    report("store_long_raw_write", timed([&] { writeWhole(path, bytes, true); }));
    bench::result("store_long_file_per_entry_bytes", static_cast<double>(bytes.size()) / entries);
    return loaded == static_cast<std::size_t>(entries);
}

}  // namespace

static int run(int argc, char** argv)
{
    std::string folder = bench::textArg(argc, argv, "folder", "");
    int items = static_cast<int>(bench::intArg(argc, argv, "items", 10000));
    int history = static_cast<int>(bench::intArg(argc, argv, "history", 1000));
    int longHistory = static_cast<int>(bench::intArg(argc, argv, "long-history", 1000000));
    if (folder.empty() || items < 1 || history < 0 || longHistory < 1) {
        bench::note("usage: orvbench_store --folder=WINDOWS_PATH --items=N --history=N --long-history=N");
        return 2;
    }
    CreateDirectoryA(folder.c_str(), NULL);
    const bool longLoaded = measureLongHistory(folder + "\\long", longHistory);
    if (!longLoaded)
        bench::note("store: the long history did not load whole");
    folder += "\\items";
    CreateDirectoryA(folder.c_str(), NULL);

    // Items made in memory with their history, as a long-running host holds them.
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(folder);
    std::vector<MonitorItemSettings*> all;
    double rssBefore = bench::sampleSelf().rssKb;
    std::time_t start = 1700000000;
    for (int i = 0; i < items; ++i) {
        MonitorItemSettings* item = store->createItem();
        {
            MonitorItemLock lock(item);
            ItemGeneralSettings& general = item->getGeneral();
            general.name = "bench item " + std::to_string(i);
            general.address = "127.0.0.1";
            general.type = 6;
            general.port = 8080;
            general.interval = 60;
            general.intervalUnit = 1;
            general.timeoutMs = 5000;
            general.enabled = true;
        }
        for (int h = 0; h < history; ++h) {
            bool ok = h % 10 != 0;
            item->addResult(start + h * 60, 200, ok ? "Success" : "Connection failed with error code: 10061",
                            h % 50, ok);
        }
        all.push_back(item);
    }
    bench::note("store: " + std::to_string(items) + " items made");
    bench::result("store_rss_per_item_kb", (bench::sampleSelf().rssKb - rssBefore) / static_cast<double>(items));

    report("store_save_all", timed([&] {
        for (MonitorItemSettings* item : all)
            item->save();
    }));

    // Saving items that did not change: a sample of their files is watched for a write. (Before
    // the floors below write the same bytes back: a file written over on disk is one the store
    // writes again.)
    size_t sample = all.size() < 200 ? all.size() : 200;
    std::vector<std::string> watched;
    std::vector<unsigned long long> before;
    for (size_t i = 0; i < sample; ++i) {
        for (const char* name : kItemFiles) {
            std::string path = all[i * all.size() / sample]->getDirectory() + name;
            const unsigned long long index = fileIndex(path);
            if (index != 0) {
                watched.push_back(path);
                before.push_back(index);
            }
        }
    }
    report("store_save_unchanged", timed([&] {
        for (MonitorItemSettings* item : all)
            item->save();
    }));
    int rewritten = 0;
    for (size_t i = 0; i < watched.size(); ++i) {
        if (fileIndex(watched[i]) != before[i])
            ++rewritten;
    }
    bench::result("store_unchanged_files_watched", static_cast<double>(watched.size()));
    bench::result("store_unchanged_files_rewritten", static_cast<double>(rewritten));

    // Every item changed in both of its files (a new name, one new result): the unload then has
    // every file to write again, the store's own save of everything.
    std::time_t changed = std::time(nullptr);
    for (MonitorItemSettings* item : all) {
        {
            MonitorItemLock lock(item);
            item->getGeneral().name += " (changed)";
        }
        item->addResult(changed, 200, "Success", 1, true);
    }
    report("store_unload", timed([&] { store->unloadAll(); }));
    store->release();
    all.clear();

    // The floor: the same files read and written once more with plain Win32 calls. (Only once the
    // store let its items go: a file written over in place is another program's version to a store
    // that still holds the item, read before its next save, and the unload would measure that.)
    std::vector<FileBytes> files;
    report("store_raw_read", timed([&] {
        for (const std::string& dir : itemFolders(folder)) {
            for (const char* name : kItemFiles) {
                FileBytes f;
                f.path = dir + "\\" + name;
                if (readWhole(f.path, f.bytes))
                    files.push_back(f);
            }
        }
    }));
    double bytes = 0;
    for (const FileBytes& f : files)
        bytes += static_cast<double>(f.bytes.size());
    bench::result("store_bytes", bytes);
    bench::result("store_files", static_cast<double>(files.size()));
    // Written back in place: new names in a folder of thousands would measure Wine's
    // case-insensitive name lookup instead of the writes.
    int rawFailures = 0;
    report("store_raw_write", timed([&] {
        for (const FileBytes& f : files) {
            if (!writeWhole(f.path, f.bytes, false))
                ++rawFailures;
        }
    }));
    report("store_raw_write_flushed", timed([&] {
        for (const FileBytes& f : files) {
            if (!writeWhole(f.path, f.bytes, true))
                ++rawFailures;
        }
    }));
    const int kWriteThreads = 8;
    bench::result("store_raw_write_threads", kWriteThreads);
    // Several threads at once, each taking the next file (the loop the store's own save uses):
    // the floor for a save that spreads its files over threads.
    volatile LONG threadedFailures = 0;
    report("store_raw_write_flushed_threaded", timed([&] {
        ParallelRun::forEach(files.size(), kWriteThreads, [&](std::size_t i) {
            if (!writeWhole(files[i].path, files[i].bytes, true))
                InterlockedIncrement(&threadedFailures);
        });
    }));
    rawFailures += threadedFailures;
    files.clear();
    if (rawFailures)
        bench::note("store: " + std::to_string(rawFailures) + " copies could not be written");

    size_t loaded = 0;
    report("store_load", timed([&] {
        store = MonitorItemManager::instance();
        store->load(folder);
    }));
    for (auto it = store->begin(); it != store->end(); ++it)
        ++loaded;
    bench::result("store_loaded_items", static_cast<double>(loaded));
    report("store_unload_after_load", timed([&] { store->unloadAll(); }));
    store->release();
    if (static_cast<int>(loaded) != items) {
        bench::note("store: loaded " + std::to_string(loaded) + " of " + std::to_string(items) + " items");
        return 1;
    }
    return rawFailures || !longLoaded ? 1 : 0;
}

int main(int argc, char** argv)
{
    bench::finish(run(argc, argv));
}
