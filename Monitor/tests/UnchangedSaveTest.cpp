// A save writes only the files whose bytes changed, whichever way the item was changed: records
// edited in place through the references the item hands out, results, statistics reset. A file
// removed on disk since is written again; one replaced by another program's version is not
// written over while the item has nothing of its own to write there.
#include "orv/gtest.h"

#include <windows.h>

#include <functional>

#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "MonitorItemSettingsImpl.h"

using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

// The file's identity on disk: a save puts a new file in place of the old one (a temporary file
// renamed over it), so a save that writes changes it and one that writes nothing does not.
unsigned long long fileIndex(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

struct ChangeCase {
    const char* name;
    std::function<void(MonitorItemSettingsImpl&)> change;
    bool optionsWritten;
    bool statisticsWritten;
};

class UnchangedSave : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(UnchangedSave, WritesOnlyTheChangedFiles)
{
    const ChangeCase& c = GetParam();
    const std::string folder = itemtest::scratch(std::string("unchanged_") + c.name);
    const std::string options = folder + "\\options.cfg";
    const std::string statistics = folder + "\\statistics.cfg";
    writeBytes(options, "Router|192.168.0.1|");
    writeBytes(statistics, "1|1700000000^200^Success^312^1^]|0|0|1700000000|312|Success|");

    MonitorItemSettingsImpl item(folder + "\\");
    item.save();
    c.change(item);
    const unsigned long long optionsBefore = fileIndex(options);
    const unsigned long long statisticsBefore = fileIndex(statistics);
    ASSERT_NE(0u, optionsBefore);
    ASSERT_NE(0u, statisticsBefore);
    item.save();
    EXPECT_EQ(c.optionsWritten, fileIndex(options) != optionsBefore);
    EXPECT_EQ(c.statisticsWritten, fileIndex(statistics) != statisticsBefore);
    EXPECT_TRUE(FileIo::temporariesOf(options).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnchangedSave,
    ::testing::Values(
        ChangeCase{"nothing", [](MonitorItemSettingsImpl&) {}, false, false},
        ChangeCase{"name_in_place",
                   [](MonitorItemSettingsImpl& i) { i.getGeneral().name += "!"; }, true, false},
        ChangeCase{"recipient_added",
                   [](MonitorItemSettingsImpl& i) {
                       i.getMailAction().recipients.push_back("a@x.org");
                   },
                   true, false},
        ChangeCase{"flag_in_place",
                   [](MonitorItemSettingsImpl& i) { i.getSmtp().reservedFlag = true; }, true,
                   false},
        ChangeCase{"status_in_place",
                   [](MonitorItemSettingsImpl& i) { i.getStatus().failedChecks = 9; }, false,
                   true},
        // Live state that is not stored changes no file.
        ChangeCase{"live_state_only",
                   [](MonitorItemSettingsImpl& i) {
                       i.getStatus().busy = 1;
                       i.getStatus().nextRunTime = 99;
                   },
                   false, false},
        ChangeCase{"result", [](MonitorItemSettingsImpl& i) {
                       i.addResult(1700000060, 1, "Timed out", 0, false);
                   },
                   false, true},
        // The reset writes statistics.cfg at once with "N/A" times; the save after it writes
        // them as numbers, and the next save has nothing left to write.
        ChangeCase{"reset_then_save",
                   [](MonitorItemSettingsImpl& i) {
                       i.resetStatistics();
                       i.save();
                   },
                   false, false},
        // Changed and changed back: the bytes are the same, so nothing is written.
        ChangeCase{"changed_back",
                   [](MonitorItemSettingsImpl& i) {
                       i.getGeneral().interval = 99;
                       i.getGeneral().interval = 20;
                   },
                   false, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// The item's values unchanged, but its file on disk removed or replaced since the item read or
// wrote it (by the user, a clean-up, a restore): the next save writes a removed file again,
// whole, and leaves another program's version as that program wrote it (statistics.cfg is read
// first: the item holds that version's totals then, and had nothing to add).
TEST(UnchangedSave, AFileRemovedOnDiskIsWrittenAgainAndAReplacedOneStays)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> meddle;
        bool replaced;
    } cases[] = {
        {"removed", [](const std::string& path) { DeleteFileA(path.c_str()); }, false},
        {"replaced", [](const std::string& path) { writeBytes(path, "0||0|0|0|0||"); }, true},
        // the same size, another last-write time: the bytes cannot be told apart without reading
        {"same_size_other_time",
         [](const std::string& path) {
             std::string bytes = readBytes(path);
             bytes[0] = bytes[0] == '7' ? '8' : '7';
             writeBytes(path, bytes);
             HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
             SYSTEMTIME old = {2001, 1, 1, 1, 0, 0, 0, 0};
             FILETIME time;
             SystemTimeToFileTime(&old, &time);
             SetFileTime(file, nullptr, nullptr, &time);
             CloseHandle(file);
         },
         true},
    };
    for (const auto& c : cases) {
        for (const char* name : {"options.cfg", "statistics.cfg"}) {
            SCOPED_TRACE(std::string(c.name) + " " + name);
            const std::string folder = itemtest::scratch(std::string("meddled_") + c.name);
            writeBytes(folder + "\\options.cfg", "Router|192.168.0.1|" + std::string(49, '|'));
            writeBytes(folder + "\\statistics.cfg", "1|1700000000^200^Success^312^1^]|0|0|1700000000|312|Success|");
            const std::string path = folder + "\\" + name;
            std::string expected;
            {
                MonitorItemSettingsImpl item(folder + "\\");
                item.save();
                expected = readBytes(path);
                c.meddle(path);
                if (c.replaced)
                    expected = readBytes(path);
                item.save();
                EXPECT_EQ(expected, readBytes(path));
                if (c.replaced && std::string(name) == "statistics.cfg") {
                    EXPECT_EQ(expected[0] - '0', item.getStatus().totalChecks) << "the version on disk was read";
                }
                c.meddle(path);
                if (c.replaced)
                    expected = readBytes(path);
            }
            EXPECT_EQ(expected, readBytes(path)) << "the save at the item's end";
        }
    }
}

// Results recorded one by one give the same file as the same history written whole: on an item
// read from a file (whose history text is re-encoded at its first save) and on a new one.
TEST(UnchangedSave, HistoryKeptEntryByEntryIsTheHistoryWrittenWhole)
{
    const std::string expected =
        "3|1700000000^200^Success^312^1^]"
        "1700000060^1^bad \x1b" "5Dreply\x1b" "5E^0^0^]"
        "-5^404^HTTP/1.1 404 Not Found^95^0^]|2|-5|1700000000|95|HTTP/1.1 404 Not Found|";
    for (bool fromFile : {true, false}) {
        const std::string folder = itemtest::scratch(fromFile ? "history_file" : "history_new");
        const std::string statistics = folder + "\\statistics.cfg";
        if (fromFile)
            // The same first entry in a form that is not the written one: leading zeros.
            writeBytes(statistics, "1|01700000000^0200^Success^312^1^]|0|N/A|1700000000|312|Success|");
        MonitorItemSettingsImpl item(folder + "\\");
        if (!fromFile)
            item.addResult(1700000000, 200, "Success", 312, true);
        item.save();
        item.addResult(1700000060, 1, "bad ]reply^", 0, false);
        item.save();
        item.addResult(-5, 404, "HTTP/1.1 404 Not Found", 95, false);
        item.save();
        EXPECT_EQ(expected, readBytes(statistics)) << (fromFile ? "from file" : "new item");
    }
}

}  // namespace
