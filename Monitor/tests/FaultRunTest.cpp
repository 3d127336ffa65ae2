// Faults survived by the item store, measured over many runs:
//  - a process killed at random points while it saves (history_probe, killed at a random delay
//    after it starts saving): every item folder still loads, and no result is lost that a save
//    the process had finished had written, nor comes back changed;
//  - the disk full during a save (a small disk of the test's own, net label only: see
//    testing/isolate.sh --tmpfs): the old files stay whole, and the next save after space is
//    freed writes the new ones.
#include "orv/gtest.h"

#include <windows.h>

#include <cstdlib>
#include <iostream>

#include "HistoryProbe.h"
#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "Monitor/MonitorItemManager.h"
#include "ProbeProcess.h"
#include "orv/TestEnv.h"

namespace {

const int kItems = 3;

// Newest "saved N" the probe wrote; 0 when none.
long long lastSaved(const std::string& output)
{
    long long newest = 0;
    std::string::size_type at = 0;
    while ((at = output.find("saved ", at)) != std::string::npos) {
        at += 6;
        std::string::size_type end = output.find('\n', at);
        if (end == std::string::npos)
            break;   // a line cut by the kill says nothing
        newest = std::atoll(output.substr(at, end - at).c_str());
    }
    return newest;
}

// Loads the store and checks that each item's history is results 1..M in order, whole, with M at
// least savedAtLeast.
void checkStore(const std::string& data, long long savedAtLeast, int run)
{
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(data);
    int items = 0;
    for (auto it = store->begin(); it != store->end(); ++it, ++items) {
        MonitorItemSettings* item = *it;
        long long expected = 1;
        for (auto h = item->historyBegin(); h != item->historyEnd(); ++h, ++expected) {
            if (static_cast<long long>(h->time) != expected || h->message != probeMessage(expected) ||
                h->code != 200 || h->responseMs != 15 || h->ok != (expected % 3 != 0)) {
                ADD_FAILURE() << "run " << run << ", " << item->getGeneral().name << ": entry "
                              << expected << " reads as time " << h->time << ", message \"" << h->message
                              << "\"";
                break;
            }
        }
        long long held = expected - 1;
        EXPECT_GE(held, savedAtLeast) << "run " << run << ": a finished save's results are gone";
    }
    EXPECT_EQ(kItems, items) << "run " << run << ": an item folder no longer loads";
    // (unloading saves again: what was just loaded, unchanged)
    store->unloadAll();
    store->release();
}

TEST(FaultRuns, KilledWhileSavingLosesNoSavedResult)
{
    const char* runsText = std::getenv("ORV_FAULT_RUNS");
    const int runs = runsText ? std::atoi(runsText) : 200;
    const std::string base = itemtest::scratch("faultkill");
    const std::string data = base + "\\data";
    CreateDirectoryA(data.c_str(), nullptr);
    {
        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        for (int i = 0; i < kItems; ++i) {
            MonitorItemSettings* item = store->createItem("");
            item->getGeneral().name = "gen 0";
            // a large value makes each save long enough for kills to land inside it
            item->getSmtp().body.assign(256 * 1024, static_cast<char>('a' + i));
            item->save();
        }
        store->unloadAll();
        store->release();
    }

    unsigned random = 20261210;
    long long saved = 0;
    int insideWrite = 0;
    // Under heavy load Wine now and then fails to start a process at all (CreateProcess error
    // 1359, or exit code -1 before the program's first line). Such a probe never reached the
    // store, so it says nothing about it: it is started again, a few times in all at the most.
    int failedStarts = 0;
    const int kFailedStartsAllowed = 5;
    for (int run = 1; run <= runs; ++run) {
        random = random * 1103515245u + 12345u;
        unsigned delayMs = 1 + (random >> 8) % 150;
        itemtest::ProbeRun probe = itemtest::runProbe("history_probe", base, base, "\"" + data + "\"", delayMs,
                                                         false);
        if (!probe.started || (!probe.killed && probe.output.empty())) {
            ASSERT_LT(++failedStarts, kFailedStartsAllowed)
                << "run " << run << ": the probe keeps failing to start (exit code " << probe.exitCode << ")";
            --run;
            continue;
        }
        ASSERT_TRUE(probe.killed) << "run " << run << ": exit code " << probe.exitCode << ", output "
                                  << probe.output;
        // a temporary file left behind shows the kill landed while a file was being written
        bool cut = false;
        for (int i = 1; i <= kItems; ++i) {
            const std::string folder = data + "\\Item_" + std::to_string(i) + "\\";
            cut = cut || !FileIo::temporariesOf(folder + "options.cfg").empty() ||
                  !FileIo::temporariesOf(folder + "statistics.cfg").empty();
        }
        insideWrite += cut ? 1 : 0;
        long long reported = lastSaved(probe.output);
        if (reported > saved)
            saved = reported;
        checkStore(data, saved, run);
        if (::testing::Test::HasFailure())
            break;
    }
    std::cout << runs << " kills (" << insideWrite << " while a file was being written), " << saved
              << " rounds of results reported saved, all present; " << failedStarts
              << " probe starts failed in Wine and were made again" << std::endl;
}

}  // namespace

namespace {

// Fills the disk of folder until only about room bytes are left; the filler file is returned.
std::string fillDisk(const std::string& folder, unsigned long long room)
{
    const std::string filler = folder + "\\filler.bin";
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr))
        return filler;
    unsigned long long toWrite = available.QuadPart > room ? available.QuadPart - room : 0;
    HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string chunk(64 * 1024, 'f');
    while (toWrite > 0) {
        DWORD n = static_cast<DWORD>(toWrite < chunk.size() ? toWrite : chunk.size());
        DWORD written = 0;
        if (!WriteFile(file, chunk.data(), n, &written, nullptr) || written == 0)
            break;
        toWrite -= written;
    }
    CloseHandle(file);
    return filler;
}

TEST(FaultRuns, DiskFullDuringASaveLeavesTheOldFilesWhole)
{
    const std::string disk = orvtest::env("ORV_SMALL_DISK");
    if (disk.empty())
        GTEST_SKIP() << "needs the small disk of testing/isolate.sh --tmpfs";
    const std::string data = orvtest::windowsPath(disk) + "\\data";
    ASSERT_TRUE(CreateDirectoryA(data.c_str(), nullptr));
    const std::string item1 = data + "\\Item_1\\";

    // Room left on the disk when the save begins: none, less than either file, enough for the
    // options but not for the statistics written after them.
    const unsigned long long kRooms[] = {0, 4 * 1024, 48 * 1024, 160 * 1024, 300 * 1024};
    int generation = 0;
    for (unsigned long long room : kRooms) {
        SCOPED_TRACE("room " + std::to_string(room));
        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        MonitorItemSettings* item = store->begin() == store->end() ? store->createItem("") : *store->begin();
        item->getGeneral().name = "gen " + std::to_string(++generation);
        item->getSmtp().body.assign(96 * 1024, static_cast<char>('a' + generation));
        item->addResult(generation, 200, std::string(200 * 1024 / 64, 'm'), 15, true);
        item->save();
        const std::string oldOptions = itemtest::readBytes(item1 + "options.cfg");
        const std::string oldStatistics = itemtest::readBytes(item1 + "statistics.cfg");
        ASSERT_NE(std::string::npos, oldOptions.find("gen " + std::to_string(generation) + "|"));

        const std::string filler = fillDisk(data, room);
        ++generation;
        item->getGeneral().name = "gen " + std::to_string(generation);
        item->getSmtp().body.assign(128 * 1024, static_cast<char>('a' + generation));
        for (int i = 0; i < 40; ++i)
            item->addResult(generation, 200, std::string(4096, 'n'), 15, true);
        item->save();

        // each file is the old one or the new one, whole; nothing half-written stays behind
        const std::string options = itemtest::readBytes(item1 + "options.cfg");
        const std::string statistics = itemtest::readBytes(item1 + "statistics.cfg");
        const bool newOptions = options.find("gen " + std::to_string(generation) + "|") != std::string::npos &&
                                options.find(std::string(128 * 1024, static_cast<char>('a' + generation))) !=
                                    std::string::npos;
        EXPECT_TRUE(options == oldOptions || newOptions) << options.size() << " bytes of options.cfg";
        EXPECT_TRUE(statistics == oldStatistics || statistics.size() > oldStatistics.size() + 40 * 4096)
            << statistics.size() << " bytes of statistics.cfg";
        std::cout << "room " << room << " bytes: options.cfg " << (options == oldOptions ? "old" : "new")
                  << ", statistics.cfg " << (statistics == oldStatistics ? "old" : "new") << ", both whole"
                  << std::endl;
        if (room == 0) {
            EXPECT_EQ(oldOptions, options);
            EXPECT_EQ(oldStatistics, statistics);
        }
        EXPECT_TRUE(FileIo::temporariesOf(item1 + "options.cfg").empty());
        EXPECT_TRUE(FileIo::temporariesOf(item1 + "statistics.cfg").empty());

        // with the space back, the next save writes both
        DeleteFileA(filler.c_str());
        item->save();
        EXPECT_NE(std::string::npos, itemtest::readBytes(item1 + "options.cfg").find("gen " + std::to_string(generation) + "|"));
        EXPECT_GT(itemtest::readBytes(item1 + "statistics.cfg").size(), oldStatistics.size() + 40 * 4096);
        store->unloadAll();
        store->release();
    }
}

}  // namespace
