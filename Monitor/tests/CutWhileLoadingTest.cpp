// A statistics file that another program cuts while the store reads it (a backup or sync tool,
// an editor saving in place) loads as the file it is after the cut: read again whole, or set
// aside as damaged and logged. Never a fault: under Wine on Linux a file can be cut
// under a reader, and the read of a view of it past the new end would end the process. The cut
// is made with the system's own truncate between two pieces of the load, small and large files
// alike, the piece size given small so that no test needs a large file.
#include "orv/gtest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <iterator>

#include "ItemFiles.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "ValueFile.h"
#include "WriterTiming.h"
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

// Z:\dir\file -> /dir/file
std::string unixPathOf(const std::string& path)
{
    std::string unixPath = path.substr(2);
    for (char& c : unixPath)
        c = c == '\\' ? '/' : c;
    return unixPath;
}

void cutAfterFirstPiece(const std::string& path, std::size_t)
{
    if (g_cut.done || path != g_cut.path)
        return;
    g_cut.done = true;
    ASSERT_EQ(0, truncate(unixPathOf(path).c_str(), g_cut.to)) << path;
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
        // Cut inside the history or behind it: damage (every save writes all seven values), set
        // aside as the disk holds it now.
        EXPECT_EQ(0, loaded);
        EXPECT_EQ(0, item.getStatus().totalChecks);
        ASSERT_TRUE(pathExists(path + ".damaged"));
        EXPECT_EQ(static_cast<std::size_t>(to), readBytes(path + ".damaged").size());
        item.addResult(1800000000, 200, "Success", 5, true);
    }
    // The item's end saved statistics that the next load reads whole.
    MonitorItemSettingsImpl again(folder);
    EXPECT_EQ(1, static_cast<long>(std::distance(again.historyBegin(), again.historyEnd())));
    EXPECT_EQ(1800000000, std::prev(again.historyEnd())->time);
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_NE(std::string::npos, text.find("ERROR monitor.MonitorItemSettings Item Cut (" + folder +
                                           "\\): statistics.cfg is damaged (" +
                                           (c.cut == CutCase::Emptied ? "it is empty" : "it is cut short") + ")"))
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

// A statistics file written anew in place while it loads (an editor or a sync tool saving over
// it, a copy over it), cut and grown again, or still changing at every read: the history loaded is
// one version of the file whole, never the start of one and the rest of another, and a file that
// never holds still is set aside and logged. The hook changes the file between two pieces of a
// read or once a read has ended, with the system's own calls on the same file (no new file
// renamed over it).

const std::string kNewEntry = "1800000000^500^Server error^45^0^]";

// The statistics of a history of entries of one kind, of about historyBytes, the whole text
// padded (in its last message) to exactly totalBytes when that is given.
struct StatisticsText {
    std::string text;
    std::size_t entries;
    std::size_t afterHistory;   // where the history's '|' ends
};

StatisticsText statisticsOf(const std::string& entry, std::size_t historyBytes, std::size_t totalBytes = 0)
{
    StatisticsText s;
    s.entries = historyBytes / entry.size();
    s.text = std::to_string(entry == kEntry ? s.entries : s.entries + 7) + "|";
    s.text.reserve(historyBytes + 100);
    for (std::size_t i = 0; i < s.entries; ++i)
        s.text += entry;
    s.text += "|";
    s.afterHistory = s.text.size();
    s.text += std::to_string(entry == kEntry ? 3 : s.entries) + "|1700000000|1700000000|312|Success";
    if (totalBytes > s.text.size() + 1)
        s.text.append(totalBytes - s.text.size() - 1, 'x');
    s.text += "|";
    return s;
}

// What the hook does to the file after a piece, and when a read has ended: told which read of
// the file it is (from 1), the bytes read so far, the file's Unix path and whether the read ended.
std::string g_changing;
int g_reads = 0;
bool g_inRead = false;
std::function<void(int read, std::size_t bytesRead, const std::string& unixPath, bool ended)> g_change;

void changeAfterPiece(const std::string& path, std::size_t bytesRead)
{
    if (path != g_changing)
        return;
    if (!g_inRead)
        ++g_reads;
    g_inRead = true;
    g_change(g_reads, bytesRead, unixPathOf(path), false);
}

void changeAfterRead(const std::string& path, std::size_t bytesRead)
{
    if (path != g_changing)
        return;
    if (!g_inRead)
        ++g_reads;   // (a read that found no bytes)
    g_inRead = false;
    g_change(g_reads, bytesRead, unixPathOf(path), true);
}

class ChangeWhileLoading {
public:
    ChangeWhileLoading(const std::string& path, std::size_t pieceBytes,
                       const std::function<void(int, std::size_t, const std::string&, bool)>& change)
    {
        g_changing = path;
        g_reads = 0;
        g_inRead = false;
        g_change = change;
        ValueFile::setReadingForTests(pieceBytes, changeAfterPiece, changeAfterRead);
    }
    ~ChangeWhileLoading()
    {
        ValueFile::setReadingForTests(0, nullptr);
        g_change = nullptr;
    }
};

// Writes bytes at offset of the file in place, cutting it there first when asked (as a copy
// over it or an editor saving in place does).
void writeInPlace(const std::string& unixPath, const std::string& bytes, off_t offset, bool cutFirst)
{
    const int fd = open(unixPath.c_str(), O_WRONLY);
    ASSERT_LE(0, fd) << unixPath;
    if (cutFirst) {
        ASSERT_EQ(0, ftruncate(fd, offset));
    }
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), offset));
    close(fd);
}

bool laterThan(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

struct RewriteCase {
    const char* name;
    std::size_t pieceBytes;   // 0: the load's own (a megabyte)
    std::size_t oldBytes;     // the history of the file as the load finds it
    std::size_t oldTotal;     // its exact size (0: as the history makes it)
    std::size_t newBytes;     // the history of the file written in its place
    enum Change {
        Rewritten,            // cut and written anew at once, after the first piece
        RewrittenTimesKept,   // the same size, written anew and its last-write time set back
        CutThenGrown,         // cut after the first piece, half the new text; the rest after the next
        CutBehindTheHistory,  // cut behind the history while a piece past it was read (the read
                              // finds the bytes of the cut under way as NULs, and then the end):
                              // short of its positions a moment after its last write, as a
                              // writer that paused after the history leaves it
        KeepsChanging,        // written anew after the first piece of every read: another
                              // program's write under way, never damage
        CutToNothingThenWritten,  // cut to nothing after the first piece, and written anew only
                                  // once the next read has found it empty (as a copy over it does)
    } change;
};

class StatisticsChangedWhileLoading : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(StatisticsChangedWhileLoading, LoadsOneVersionWholeOrSetsTheFileAsideAndLogsIt)
{
    const RewriteCase& c = GetParam();
    const std::string log = itemtest::logToFile(std::string("changed_") + c.name);
    const std::string folder = itemtest::scratch(std::string("changed_") + c.name);
    const std::string path = folder + "\\statistics.cfg";
    const StatisticsText before = statisticsOf(kEntry, c.oldBytes, c.oldTotal);
    const StatisticsText after = c.change == RewriteCase::RewrittenTimesKept
                                 ? statisticsOf(kNewEntry, c.newBytes, before.text.size())
                                 : statisticsOf(kNewEntry, c.newBytes);
    if (c.oldTotal != 0) {
        ASSERT_EQ(c.oldTotal, before.text.size());
    }
    if (c.change == RewriteCase::RewrittenTimesKept) {
        ASSERT_EQ(before.text.size(), after.text.size());
    }
    const std::size_t firstPiece = c.pieceBytes ? c.pieceBytes : ValueFile::kReadPieceBytes;
    writeBytes(folder + "\\options.cfg", options("Changed"));
    writeBytes(path, before.text);

    bool changed = false;
    auto change = [&](int read, std::size_t bytesRead, const std::string& unixPath, bool ended) {
        switch (c.change) {
        case RewriteCase::Rewritten:
            if (read == 1 && !changed) {
                changed = true;
                writeInPlace(unixPath, after.text, 0, true);
            }
            break;
        case RewriteCase::RewrittenTimesKept:
            if (read == 1 && !changed) {
                changed = true;
                struct stat old;
                ASSERT_EQ(0, stat(unixPath.c_str(), &old));
                itemtest::waitForTheClockToPass(path);
                writeInPlace(unixPath, after.text, 0, false);
                const timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
                ASSERT_EQ(0, utimensat(AT_FDCWD, unixPath.c_str(), times, 0));
                struct stat now;
                ASSERT_EQ(0, stat(unixPath.c_str(), &now));
                ASSERT_EQ(old.st_size, now.st_size);
                ASSERT_FALSE(laterThan(now.st_mtim, old.st_mtim) || laterThan(old.st_mtim, now.st_mtim));
            }
            break;
        case RewriteCase::CutThenGrown:
            if (read == 1 && !ended && bytesRead == firstPiece) {
                changed = true;
                writeInPlace(unixPath, after.text.substr(0, after.text.size() / 2), 0, true);
            } else if (read == 1 && !ended && bytesRead == 2 * firstPiece) {
                writeInPlace(unixPath, after.text.substr(after.text.size() / 2), after.text.size() / 2, false);
            }
            break;
        case RewriteCase::CutBehindTheHistory:
            if (read == 1 && !ended && bytesRead == firstPiece) {
                writeInPlace(unixPath, std::string(before.text.size() - before.afterHistory, '\0'),
                             before.afterHistory, false);
            } else if (read == 1 && !ended && bytesRead == before.text.size()) {
                changed = true;
                ASSERT_EQ(0, truncate(unixPath.c_str(), before.afterHistory));
            }
            break;
        case RewriteCase::CutToNothingThenWritten:
            if (read == 1 && !ended && bytesRead == firstPiece) {
                ASSERT_EQ(0, truncate(unixPath.c_str(), 0));
            } else if (read == 2 && ended) {
                ASSERT_EQ(0u, bytesRead);
                changed = true;
                writeInPlace(unixPath, after.text, 0, true);
            }
            break;
        case RewriteCase::KeepsChanging:
            if (!ended && bytesRead == firstPiece) {
                changed = true;
                writeInPlace(unixPath, read % 2 ? after.text : before.text, 0, true);
            }
            break;
        }
    };
    {
        ChangeWhileLoading changing(path, c.pieceBytes, change);
        // (a file still written after a short span is left to its writer)
        itemtest::WriterTiming timing(600000, c.change == RewriteCase::KeepsChanging ||
                                                      c.change == RewriteCase::CutBehindTheHistory
                                                  ? 300
                                                  : 20000);
        MonitorItemSettingsImpl item(folder);
        ASSERT_TRUE(changed) << "the file was changed while it loaded";
        EXPECT_EQ("", item.settingsDamage());
        EXPECT_EQ("Changed", item.getGeneral().name);
        std::size_t oldOnes = 0, newOnes = 0, others = 0;
        for (auto it = item.historyBegin(); it != item.historyEnd(); ++it) {
            if (it->time == 1700000000 && it->code == 200 && it->message == "Success" && it->responseMs == 312 && it->ok)
                ++oldOnes;
            else if (it->time == 1800000000 && it->code == 500 && it->message == "Server error" &&
                     it->responseMs == 45 && !it->ok)
                ++newOnes;
            else
                ++others;
        }
        EXPECT_EQ(0u, others);
        switch (c.change) {
        case RewriteCase::KeepsChanging:
        case RewriteCase::CutBehindTheHistory:
            // Not taken while it may still be written (a writer paused behind the history).
            EXPECT_EQ(0u, oldOnes + newOnes);
            EXPECT_EQ(0, item.getStatus().totalChecks);
            break;
        default:
            EXPECT_EQ(0u, oldOnes);
            EXPECT_EQ(after.entries, newOnes);
            EXPECT_EQ(static_cast<int>(after.entries + 7), item.getStatus().totalChecks);
            EXPECT_EQ(static_cast<int>(after.entries), item.getStatus().failedChecks);
            break;
        }
    }
    itemtest::logOff();
    const std::string text = readBytes(log);
    switch (c.change) {
    case RewriteCase::KeepsChanging:
    case RewriteCase::CutBehindTheHistory: {
        // Left in place, never moved aside nor saved over while it is written (the item's end
        // came while the writer was still at it, or a moment after its last write), and said so.
        EXPECT_NE(std::string::npos, text.find("WARN monitor.MonitorItemSettings Item Changed (" + folder + "\\): " +
                                               path + " is not read: another program is writing it; it is kept as "
                                               "it is"))
            << text;
        EXPECT_NE(std::string::npos, text.find("ERROR monitor.MonitorItemSettings Item Changed (" + folder + "\\): " +
                                               path + " is not saved: another program is writing it"))
            << text;
        EXPECT_FALSE(pathExists(path + ".damaged"));
        const std::string onDisk = readBytes(path);
        if (c.change == RewriteCase::CutBehindTheHistory) {
            EXPECT_TRUE(onDisk == before.text.substr(0, before.afterHistory)) << onDisk.size();
            break;
        }
        ASSERT_TRUE(onDisk == before.text || onDisk == after.text) << onDisk.size();
        MonitorItemSettingsImpl again(folder);
        EXPECT_EQ(static_cast<int>(onDisk == before.text ? before.entries : after.entries + 7),
                  again.getStatus().totalChecks);
        break;
    }
    default:
        // Nothing to tell: the file as it is now was loaded whole, and the item's end left it so.
        EXPECT_EQ("", text);
        EXPECT_FALSE(pathExists(path + ".damaged"));
        EXPECT_TRUE(readBytes(path) == after.text) << readBytes(path).size();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatisticsChangedWhileLoading,
    ::testing::Values(
        RewriteCase{"small_rewritten_longer", kPieceBytes, 512 * 1024, 0, 700 * 1024, RewriteCase::Rewritten},
        RewriteCase{"large_rewritten_shorter", kPieceBytes, 3 << 20, 0, 2 << 20, RewriteCase::Rewritten},
        RewriteCase{"megabyte_less_one_rewritten", 0, 1000 * 1000, (1 << 20) - 1, 1536 * 1024, RewriteCase::Rewritten},
        RewriteCase{"megabyte_and_one_rewritten", 0, 1000 * 1000, (1 << 20) + 1, 1536 * 1024, RewriteCase::Rewritten},
        RewriteCase{"small_rewritten_times_kept", kPieceBytes, 512 * 1024, 0, 400 * 1024,
                   RewriteCase::RewrittenTimesKept},
        RewriteCase{"large_cut_then_grown", kPieceBytes, 3 << 20, 0, 2 << 20, RewriteCase::CutThenGrown},
        RewriteCase{"small_cut_behind_the_history", kPieceBytes, 512 * 1024, 0, 0, RewriteCase::CutBehindTheHistory},
        RewriteCase{"small_cut_to_nothing_then_written", kPieceBytes, 512 * 1024, 0, 700 * 1024,
                    RewriteCase::CutToNothingThenWritten},
        RewriteCase{"small_keeps_changing", kPieceBytes, 512 * 1024, 0, 700 * 1024, RewriteCase::KeepsChanging}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

}  // namespace
