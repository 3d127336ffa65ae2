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

// The cap, given small: a save never writes a file larger than it (it keeps the last file and
// logs the refusal), and that file loads back whole; a file larger than the cap is set aside.
TEST(StatisticsCap, WhatASaveWritesTheNextLoadReadsAndALargerFileIsSetAside)
{
    const std::size_t cap = 4096;
    const std::string folder = itemtest::scratch("statistics_cap");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", plantedOptionsOf("Capped"));
    std::string lastSaved;
    int added = 0;
    {
        MonitorItemSettingsImpl item(folder, cap);
        for (; added < 1000; ++added) {
            item.addResult(1700000000 + 30 * added, 200, "Success", 12, true);
            item.save();
            const std::string now = readBytes(path);
            if (now == lastSaved)
                break;   // refused: the file keeps what was last saved
            lastSaved = now;
        }
    }
    ASSERT_LT(10, added);
    ASSERT_GT(1000, added) << "a save was refused";
    EXPECT_GE(cap, lastSaved.size());
    EXPECT_LT(cap - 64, lastSaved.size());
    EXPECT_EQ(lastSaved, readBytes(path)) << "the item's end saved nothing larger either";
    {
        MonitorItemSettingsImpl item(folder, cap);
        EXPECT_EQ("", item.settingsDamage());
        EXPECT_FALSE(pathExists(path + ".damaged"));
        EXPECT_EQ(added, item.getStatus().totalChecks);
        EXPECT_EQ(added, std::distance(item.historyBegin(), item.historyEnd()));
    }
    // one byte more than the cap (a line end after the last value): set aside, never read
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
