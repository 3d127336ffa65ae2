// A statistics file that another program cuts while the store reads it (a backup or sync tool,
// an editor saving in place) loads as a file of the size the read found would: from what was
// read, or set aside as damaged and logged. Never a fault: under Wine on Linux a file can be cut
// under a reader, and the read of a view of it past the new end would end the process. The cut
// is made with the system's own truncate between two pieces of the load, small and large files
// alike, the piece size given small so that no test needs a large file.
#include "orv/gtest.h"

#include <unistd.h>

#include <iterator>

#include "ItemFiles.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "ValueFile.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

const std::size_t kPieceBytes = 64 * 1024;
const std::string kEntry = "1700000000^200^Success^312^1^]";

// The file to cut (its Windows path), to how many bytes, and whether it was.
struct Cut {
    std::string path;
    long long to;
    bool done;
} g_cut;

void cutAfterFirstPiece(const std::string& path, std::size_t)
{
    if (g_cut.done || path != g_cut.path)
        return;
    g_cut.done = true;
    // Z:\dir\file -> /dir/file
    std::string unixPath = path.substr(2);
    for (char& c : unixPath)
        c = c == '\\' ? '/' : c;
    ASSERT_EQ(0, truncate(unixPath.c_str(), g_cut.to)) << unixPath;
}

// Cuts the statistics file of folder after the load's first piece; set while the test lives.
class CutWhileLoading {
public:
    CutWhileLoading(const std::string& folder, long long to)
    {
        g_cut = {folder + "\\statistics.cfg", to, false};
        ValueFile::setReadingForTests(kPieceBytes, cutAfterFirstPiece);
    }
    ~CutWhileLoading() { ValueFile::setReadingForTests(0, nullptr); }
};

std::string options(const std::string& name)
{
    std::string text = name + "|127.0.0.1|1|45|1|6|2500|";
    for (int i = 7; i < 51; ++i)
        text += "|";
    return text;
}

// A history of about historyBytes, the statistics around it, and where the history's '|' ends.
std::string statistics(std::size_t historyBytes, std::size_t& entries, std::size_t& afterHistory)
{
    entries = historyBytes / kEntry.size();
    std::string text = std::to_string(entries) + "|";
    text.reserve(historyBytes + 100);
    for (std::size_t i = 0; i < entries; ++i)
        text += kEntry;
    text += "|";
    afterHistory = text.size();
    return text + "3|1700000000|1700000000|312|Success|";
}

struct CutCase {
    const char* name;
    std::size_t historyBytes;   // on either side of the megabyte (as files were read before)
    enum { Emptied, Halved, BehindTheHistory } cut;
};

class StatisticsCutWhileLoading : public ::testing::TestWithParam<CutCase> {};

TEST_P(StatisticsCutWhileLoading, LoadsWhatWasReadOrSetsTheFileAsideAndLogsIt)
{
    const CutCase& c = GetParam();
    const std::string log = itemtest::logToFile(std::string("cut_") + c.name);
    const std::string folder = itemtest::scratch(std::string("cut_") + c.name);
    const std::string path = folder + "\\statistics.cfg";
    std::size_t entries = 0;
    std::size_t afterHistory = 0;
    const std::string bytes = statistics(c.historyBytes, entries, afterHistory);
    ASSERT_GT(bytes.size(), 4 * kPieceBytes);
    writeBytes(folder + "\\options.cfg", options("Cut"));
    writeBytes(path, bytes);
    const long long to = c.cut == CutCase::Emptied ? 0
                         : c.cut == CutCase::Halved ? static_cast<long long>(bytes.size() / 2)
                                                    : static_cast<long long>(afterHistory);
    {
        CutWhileLoading cut(folder, to);
        MonitorItemSettingsImpl item(folder);
        ASSERT_TRUE(g_cut.done) << "the file was cut while it loaded";
        EXPECT_EQ("", item.settingsDamage());
        EXPECT_EQ("Cut", item.getGeneral().name);
        const long loaded = static_cast<long>(std::distance(item.historyBegin(), item.historyEnd()));
        if (c.cut == CutCase::BehindTheHistory) {
            // Read as a file of two values: the history whole, the rest defaults.
            EXPECT_EQ(static_cast<long>(entries), loaded);
            EXPECT_EQ(static_cast<int>(entries), item.getStatus().totalChecks);
            EXPECT_EQ(0, item.getStatus().failedChecks);
            EXPECT_FALSE(pathExists(path + ".damaged"));
        } else {
            // Cut inside the history: damage, set aside as the disk holds it now.
            EXPECT_EQ(0, loaded);
            EXPECT_EQ(0, item.getStatus().totalChecks);
            ASSERT_TRUE(pathExists(path + ".damaged"));
            EXPECT_EQ(static_cast<std::size_t>(to), readBytes(path + ".damaged").size());
        }
        item.addResult(1800000000, 200, "Success", 5, true);
    }
    // The item's end saved statistics that the next load reads whole.
    MonitorItemSettingsImpl again(folder);
    const long expected = c.cut == CutCase::BehindTheHistory ? static_cast<long>(entries) + 1 : 1;
    EXPECT_EQ(expected, static_cast<long>(std::distance(again.historyBegin(), again.historyEnd())));
    EXPECT_EQ(1800000000, std::prev(again.historyEnd())->time);
    itemtest::logOff();
    const std::string text = readBytes(log);
    if (c.cut == CutCase::BehindTheHistory)
        EXPECT_NE(std::string::npos, text.find("WARN monitor.MonitorItemSettings Item Cut (" + folder + "\\): " + path +
                                               " holds 2 of its 7 values"))
            << text;
    else
        EXPECT_NE(std::string::npos, text.find("ERROR monitor.MonitorItemSettings Item Cut (" + folder +
                                               "\\): statistics.cfg is damaged (it is cut short)"))
            << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatisticsCutWhileLoading,
    ::testing::Values(CutCase{"small_emptied", 512 * 1024, CutCase::Emptied},
                      CutCase{"small_halved", 512 * 1024, CutCase::Halved},
                      CutCase{"small_behind_the_history", 512 * 1024, CutCase::BehindTheHistory},
                      CutCase{"large_emptied", 3 << 20, CutCase::Emptied},
                      CutCase{"large_halved", 3 << 20, CutCase::Halved},
                      CutCase{"large_behind_the_history", 3 << 20, CutCase::BehindTheHistory}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Through the store, whose loads run on threads of their own: the item whose file was cut loads
// with new statistics, and the other items load whole.
TEST(StatisticsCutWhileLoading, TheStoreLoadsEveryItem)
{
    const std::string log = itemtest::logToFile("cut_store");
    const std::string data = itemtest::scratch("cut_store");
    std::size_t entries = 0;
    std::size_t afterHistory = 0;
    const std::string bytes = statistics(3 << 20, entries, afterHistory);
    for (const char* name : {"Item_1", "Item_2", "Item_3"}) {
        CreateDirectoryA((data + "\\" + name).c_str(), nullptr);
        writeBytes(data + "\\" + name + "\\options.cfg", options(name));
        writeBytes(data + "\\" + name + "\\statistics.cfg", bytes);
    }
    MonitorItemManager* store = MonitorItemManager::instance();
    {
        CutWhileLoading cut(data + "\\Item_2", 0);
        store->load(data);
        EXPECT_TRUE(g_cut.done);
    }
    ASSERT_EQ(3, store->end() - store->begin());
    for (auto it = store->begin(); it != store->end(); ++it) {
        const bool wasCut = (*it)->getGeneral().name == "Item_2";
        EXPECT_EQ(wasCut ? 0 : static_cast<long>(entries),
                  static_cast<long>(std::distance((*it)->historyBegin(), (*it)->historyEnd())))
            << (*it)->getGeneral().name;
    }
    store->unloadAll();
    store->release();
    itemtest::logOff();
    EXPECT_TRUE(pathExists(data + "\\Item_2\\statistics.cfg.damaged"));
    EXPECT_NE(std::string::npos, readBytes(log).find("Item Item_2 (" + data + "\\Item_2\\): statistics.cfg is damaged"))
        << readBytes(log);
}

}  // namespace
