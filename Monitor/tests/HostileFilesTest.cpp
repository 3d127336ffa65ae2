// Statistics files that no save writes, made large, beside a sound item: a history of nothing but
// ']', a file of nothing but '|', a history of entries without fields, and the shortest entries a
// save writes. Each is loaded by a process of its own (load_probe) that reports its working set:
// the sound item loads whole, and each large file is set aside or loaded at a cost bounded by a
// small multiple of its size, at the load's peak and after it. The size cap itself is shown with
// a small cap given to the item: what a save writes, the next load reads, and a larger file is
// set aside.
#include "orv/gtest.h"

#include <sstream>

#include "ItemFiles.h"
#include "MonitorItemSettingsImpl.h"
#include "ProbeProcess.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

std::string plantedOptionsOf(const std::string& name)
{
    std::string text = name + "|http://" + name + ".example.org/|1|45|1|1|2500|Welcome|1|0|0|||1|1|3|1|";
    for (int i = 17; i < 51; ++i)
        text += "|";
    return text;
}

const std::string kSoundStatistics = "2|1700000000^200^Success^312^1^]1700000060^1^Timed out^0^0^]|1|1700000060|1700000000|0|Timed out|";

const std::size_t kFileBytes = 32u << 20;
// What a process's working set moves by without any file (the log, the allocator's arenas).
const double kSlackBytes = 16u << 20;

std::string repeated(const std::string& piece, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

struct Hostile {
    const char* name;
    std::string bytes;
    bool setAside;       // else loaded, with this many history entries:
    long long entries;
    // The most the load may cost, as times the file's size (plus kSlackBytes): at its peak, and
    // held once it is over.
    double peakTimes;
    double heldTimes;
    const char* logged;  // the log line's text after the file's path
};

std::vector<Hostile> hostileFiles()
{
    const std::string shortest = "0^0^^0^0^]";
    const std::string brackets(kFileBytes, ']');
    const std::string entries = repeated(shortest, kFileBytes);
    const long long count = static_cast<long long>(entries.size() / shortest.size());
    const std::string tail = "|0|1700000000|0|0||";
    return {
        {"history_of_brackets", "1|" + brackets + tail, false, 0, 2, 0.25,
         " holds 33554432 history entries without their fields: they are not taken"},
        {"separators", std::string(kFileBytes, '|'), false, 0, 2, 0.25,
         " holds 33554425 values after its last position (7) and 0 bytes after them"},
        {"entries_without_fields", "3|" + repeated("^^^^^]", kFileBytes) + tail, true, 0, 2, 0.25,
         "fewer bytes than a save writes for each"},
        // the worst a file that loads can be: the shortest entries a save writes, each a record
        // of the list (56 bytes for 10 of the file)
        {"shortest_entries", std::to_string(count) + "|" + entries + "|" + std::to_string(count) + "|1700000000|0|0||",
         false, count, 8, 6, ""},
        // damage (a NUL): set aside, and nothing of it stays in memory
        {"damaged", std::string(kFileBytes, 'x') + std::string(1, '\0') + "|", true, 0, 2, 0.25, "it holds bytes no saved file has"},
    };
}

long long field(const std::string& output, const std::string& key)
{
    const std::string::size_type at = output.find(key + " ");
    return at == std::string::npos ? -1 : std::stoll(output.substr(at + key.size() + 1));
}

TEST(LargeItemFiles, HostileStatisticsCostAFewTimesTheirSizeAndTheOtherItemsLoad)
{
    for (const Hostile& c : hostileFiles()) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("hostile_") + c.name;
        const std::string base = itemtest::scratch(name);
        const std::string unixBase = orvtest::fixtureDir() + "/" + name;
        writeBytes(base + "\\log4cxx.cfg",
                   "log4j.rootLogger=WARN, file\n"
                   "log4j.appender.file=org.apache.log4j.FileAppender\n"
                   "log4j.appender.file.File=" + unixBase + "/store.log\n"
                   "log4j.appender.file.Append=false\n"
                   "log4j.appender.file.ImmediateFlush=true\n"
                   "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                   "log4j.appender.file.layout.ConversionPattern=%p %c %m%n\n");
        const std::string data = base + "\\data";
        CreateDirectoryA(data.c_str(), nullptr);
        for (const char* item : {"Item_1", "Item_2"}) {
            CreateDirectoryA((data + "\\" + item).c_str(), nullptr);
            writeBytes(data + "\\" + item + "\\options.cfg", plantedOptionsOf(item));
        }
        writeBytes(data + "\\Item_1\\statistics.cfg", kSoundStatistics);
        const std::string path = data + "\\Item_2\\statistics.cfg";
        writeBytes(path, c.bytes);

        const itemtest::ProbeRun run = itemtest::runProbe("load_probe", base, base, "\"" + data + "\"");
        ASSERT_EQ(0u, run.exitCode) << run.output;
        ASSERT_NE(std::string::npos, run.output.find("done")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("item Item_1 entries 2 total 2\n")) << "the sound item loads whole\n"
                                                                                     << run.output;
        EXPECT_NE(std::string::npos, run.output.find("item Item_2 entries " + std::to_string(c.entries)))
            << "the item of the large file loads\n" << run.output;
        const double before = static_cast<double>(field(run.output, "working_set"));
        const double size = static_cast<double>(c.bytes.size());
        const double peak = static_cast<double>(field(run.output, "peak")) - before;
        const double held = static_cast<double>(field(run.output, "held")) - before;
        EXPECT_LE(peak, c.peakTimes * size + kSlackBytes) << "peak: " << peak / size << " times the file";
        EXPECT_LE(held, c.heldTimes * size + kSlackBytes) << "held: " << held / size << " times the file";

        const std::string log = readBytes(base + "\\store.log");
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log.substr(0, 2000);
        if (c.setAside) {
            EXPECT_TRUE(readBytes(path + ".damaged") == c.bytes) << "the file is kept aside as it was";
            EXPECT_NE(std::string::npos, log.find("ERROR monitor.MonitorItemSettings Item Item_2 (" + data + "\\Item_2\\)"))
                << log.substr(0, 2000);
        } else {
            EXPECT_FALSE(pathExists(path + ".damaged"));
        }
        // What the unload saved holds no entry the file did not: never records of zeros.
        const std::string saved = readBytes(path);
        if (c.entries == 0)
            EXPECT_GT(1000u, saved.size()) << saved.substr(0, 200);
        else
            EXPECT_EQ(c.bytes.size(), saved.size());
        // (the files are large: gone before the next case)
        DeleteFileA(path.c_str());
        DeleteFileA((path + ".damaged").c_str());
    }
}

// Results recorded after the load of a long history, and the save of it, cost a few entries and
// a few pieces of the file: the process never holds the list or its text twice, so its peak stays
// that of the load (which holds the file's text and the entries at once).
TEST(LargeItemFiles, ResultsAndASaveAfterTheLoadOfALongHistoryCostNoMoreThanTheLoad)
{
    const struct {
        const char* name;
        std::string entry;
    } cases[] = {
        {"ordinary", "1700000000^200^Success^312^1^]1700000030^0^Connection failed with error code: 10061^0^0^]"},
        // the most entries a file of this size can hold, each a record of the list
        {"shortest", "0^0^^0^0^]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = itemtest::scratch(std::string("results_after_load_") + c.name);
        const std::string data = base + "\\data";
        CreateDirectoryA(data.c_str(), nullptr);
        CreateDirectoryA((data + "\\Item_1").c_str(), nullptr);
        writeBytes(data + "\\Item_1\\options.cfg", plantedOptionsOf("Item_1"));
        const std::string history = repeated(c.entry, kFileBytes);
        const std::string path = data + "\\Item_1\\statistics.cfg";
        writeBytes(path, "1|" + history + "|0|1700000000|0|0||");
        const int results = 1000;
        const itemtest::ProbeRun run = itemtest::runProbe("load_probe", base, base, "\"" + data + "\" " +
                                                                                   std::to_string(results));
        ASSERT_EQ(0u, run.exitCode) << run.output;
        ASSERT_NE(std::string::npos, run.output.find("done")) << run.output;
        const double peak = static_cast<double>(field(run.output, "peak"));
        const double margin = 4u << 20;
        EXPECT_LE(static_cast<double>(field(run.output, "results_peak")), peak + margin)
            << "recording grew the peak by " << (field(run.output, "results_peak") - peak) / 1048576 << " MiB\n"
            << run.output;
        EXPECT_LE(static_cast<double>(field(run.output, "save_peak")), peak + margin)
            << "the save grew the peak by " << (field(run.output, "save_peak") - peak) / 1048576 << " MiB\n"
            << run.output;
        // the save wrote the history whole, the results after it
        const std::string saved = readBytes(path);
        EXPECT_EQ(0u, saved.find("1001|" + history + "1800000000^200^Connection failed"));
        EXPECT_NE(std::string::npos, saved.find("1800029970^200^Connection failed with error code: 10061^999^0^]|"));
        DeleteFileA(path.c_str());
    }
}

// The cap, given small: a save never writes a file larger than it, yet the item never stops
// recording. Past the cap the oldest entries give way, well below it so that the saves after do
// not each drop entries again (a WARN once a session says how many went); the newest are saved,
// the totals and last times stay whole, and the file loads back whole, in the next session too.
// A file larger than the cap is set aside.
TEST(StatisticsCap, ASaveAtTheCapDropsTheOldestEntriesAndKeepsTheNewestAndTheTotals)
{
    const std::size_t cap = 4096;
    const std::string log = itemtest::logToFile("statistics_cap");
    const std::string folder = itemtest::scratch("statistics_cap");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", plantedOptionsOf("Capped"));
    const std::time_t start = 1700000000;
    const int added = 250;   // some 7 KB of history
    std::string lastSaved;
    int drops = 0;
    {
        MonitorItemSettingsImpl item(folder, cap);
        std::time_t oldest = start;
        for (int i = 0; i < added; ++i) {
            item.addResult(start + 30 * i, 200, "Success", 12, true);
            item.save();
            const std::string now = readBytes(path);
            ASSERT_NE(lastSaved, now) << "every save writes its new result (" << i << ")";
            ASSERT_GE(cap, now.size());
            lastSaved = now;
            drops += item.historyBegin()->time != oldest;
            oldest = item.historyBegin()->time;
        }
    }
    EXPECT_LT(0, drops);
    EXPECT_GT(added / 4, drops) << "a drop leaves room for the next results";
    EXPECT_EQ(lastSaved, readBytes(path));
    auto loadAndCheck = [&](int total, int failed, std::time_t last) {
        MonitorItemSettingsImpl item(folder, cap);
        EXPECT_EQ("", item.settingsDamage());
        EXPECT_FALSE(pathExists(path + ".damaged"));
        EXPECT_EQ(total, item.getStatus().totalChecks);
        EXPECT_EQ(failed, item.getStatus().failedChecks);
        const long entries = std::distance(item.historyBegin(), item.historyEnd());
        EXPECT_LT(50, entries);
        EXPECT_GT(total, entries);
        ASSERT_LT(0, entries);
        EXPECT_EQ(last, (item.historyEnd() - 1)->time) << "the newest is the last entry";
        // the entries kept are the newest, in order, with no gap
        std::time_t expected = last - 30 * (entries - 1);
        for (auto it = item.historyBegin(); it != item.historyEnd(); ++it, expected += 30)
            EXPECT_EQ(expected, it->time);
    };
    loadAndCheck(added, 0, start + 30 * (added - 1));
    // The next session starts from a file near the cap: its results are saved too, and its
    // totals and last failure time grow.
    {
        MonitorItemSettingsImpl item(folder, cap);
        for (int i = added; i < added + 5; ++i)
            item.addResult(start + 30 * i, 1, "Timed out", 0, false);
    }
    EXPECT_GE(cap, readBytes(path).size());
    loadAndCheck(added + 5, 5, start + 30 * (added + 4));
    {
        MonitorItemSettingsImpl item(folder, cap);
        EXPECT_EQ(start + 30 * (added + 4), item.getStatus().lastFailureTime);
        EXPECT_EQ(start + 30 * (added - 1), item.getStatus().lastSuccessTime);
    }
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_EQ(2u, orvtest::countOf(text, "WARN monitor.MonitorItemSettings Item Capped (" + folder + "\\): " + path +
                                             " would hold more than 4096 bytes: its "))
        << "one WARN a session: " << text;
    EXPECT_EQ(std::string::npos, text.find("ERROR")) << text;

    // one byte more than the cap (a line end after the last value): set aside, never read
    lastSaved = readBytes(path);
    const std::string larger = lastSaved + std::string(cap + 1 - lastSaved.size(), '\n');
    writeBytes(path, larger);
    {
        MonitorItemSettingsImpl item(folder, cap);
        EXPECT_EQ(0, item.getStatus().totalChecks);
        EXPECT_EQ(0, std::distance(item.historyBegin(), item.historyEnd()));
    }
    EXPECT_EQ(larger, readBytes(path + ".damaged"));
}

}  // namespace
