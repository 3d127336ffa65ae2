// Damaged item files through the store's load: each file of one item damaged in turn beside
// sound items. Every sound item loads; an item whose settings cannot be read is left out and none
// of its files is written; damaged statistics are kept aside under another name and start anew;
// statistics another program holds through the load are read once it lets go, before the save;
// the log names each damage with the item's folder; temporary files of cut-off saves go.
#include "orv/gtest.h"

#include <iterator>
#include <random>
#include <set>

#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "WriterTiming.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

std::string optionsOf(const std::string& name)
{
    std::string text = name + "|http://" + name + ".example.org/|1|45|1|1|2500|Welcome|1|0|0|||1|1|3|1|";
    for (int i = 17; i < 51; ++i)
        text += "|";
    return text;
}

const std::string kStatistics = "2|1700000000^200^Success^312^1^]1700000060^1^Timed out^0^0^]|1|1700000060|1700000000|0|Timed out|";
const std::string kNewStatistics = "0||0|0|0|0||";

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

enum Damage { Empty, CutAt1, CutAtHalf, CutAt90, Random, Huge, Folder, Held };
const char* const kDamageNames[] = {"empty", "cut_at_1", "cut_at_half", "cut_at_90", "random", "huge", "folder", "held"};

// The damaged bytes for a file whose sound bytes are given ("" for a folder or a held file).
std::string damaged(Damage damage, const std::string& sound, bool statistics)
{
    switch (damage) {
    case Empty: return "";
    case CutAt1: return sound.substr(0, 1);
    // cut inside a value: the cut never falls just behind a separator
    case CutAtHalf: return sound.substr(0, sound.find_last_not_of('|', sound.size() / 2) + 1);
    case CutAt90: return sound.substr(0, sound.find_last_not_of('|', sound.size() * 9 / 10) + 1);
    case Random: return randomBytes(sound.size(), 7);
    // settings of 20 MB, beyond what options.cfg may be; statistics of 50 MB of noise
    case Huge: return statistics ? randomBytes(50u << 20, 11) : std::string(20u << 20, 'x') + "|";
    default: return std::string();
    }
}

struct DamageCase {
    bool statistics;   // which file of Item_2 is damaged
    Damage damage;
};

std::string caseName(const ::testing::TestParamInfo<DamageCase>& info)
{
    return std::string(info.param.statistics ? "statistics_" : "options_") + kDamageNames[info.param.damage];
}

// A data folder (scratch, named) with three sound items Item_1..3, each with the temporary files
// of cut-off saves beside its files, and the store's log going to its store.log.
std::string storeOfThreeItems(const std::string& name)
{
    const std::string unixData = orvtest::fixtureDir() + "/" + name;
    const std::string data = itemtest::scratch(name);
    writeBytes(data + "\\log4cxx.cfg",
               "log4j.rootLogger=WARN, file\n"
               "log4j.appender.file=org.apache.log4j.FileAppender\n"
               "log4j.appender.file.File=" + unixData + "/store.log\n"
               "log4j.appender.file.Append=false\n"
               "log4j.appender.file.ImmediateFlush=true\n"
               "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
               "log4j.appender.file.layout.ConversionPattern=%p %c %m%n\n");
    LogSetup::instance();
    EXPECT_TRUE(LogSetup::configure(data + "\\log4cxx.cfg"));

    for (const char* item : {"Item_1", "Item_2", "Item_3"}) {
        const std::string folder = data + "\\" + item;
        CreateDirectoryA(folder.c_str(), nullptr);
        writeBytes(folder + "\\options.cfg", optionsOf(item));
        writeBytes(folder + "\\statistics.cfg", kStatistics);
        // left by saves that were cut off
        writeBytes(FileIo::temporaryOf(folder + "\\options.cfg"), "Half a sa");
        writeBytes(FileIo::temporaryOf(folder + "\\statistics.cfg"), "2|17000");
    }
    return data;
}

void logOff(const std::string& data)
{
    writeBytes(data + "\\off.cfg", "log4j.rootLogger=OFF\n");
    LogSetup::configure(data + "\\off.cfg");
}

using orvtest::countOf;

class DamagedItemFiles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedItemFiles, SoundItemsLoadAndTheDamagedFileIsNeitherUsedNorWrittenOver)
{
    const DamageCase c = GetParam();
    const std::string data = storeOfThreeItems("damaged_" + caseName({c, 0}));
    const std::string folder = data + "\\Item_2";
    const std::string path = folder + (c.statistics ? "\\statistics.cfg" : "\\options.cfg");
    const std::string sound = c.statistics ? kStatistics : optionsOf("Item_2");
    std::string bytes = damaged(c.damage, sound, c.statistics);
    if (c.damage == Folder) {
        DeleteFileA(path.c_str());
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        writeBytes(path + "\\kept.txt", "not the program's");
    } else if (c.damage == Held) {
        bytes = sound;
    } else {
        writeBytes(path, bytes);
    }

    MonitorItemManager* store = MonitorItemManager::instance();
    {
        // the held file: another program has it open without sharing while the store loads (a
        // short wait for it: the hold outlasts the load)
        itemtest::WriterTiming wait(0, 200);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.damage == Held) {
            held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        }
        store->load(data);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
    }
    std::set<std::string> names;
    for (auto it = store->begin(); it != store->end(); ++it) {
        MonitorItemSettings* item = *it;
        names.insert(item->getGeneral().name);
        item->addResult(1700000200, 200, "Success", 40, true);   // a session's work
        if (item->getGeneral().name == "Item_2") {
            EXPECT_EQ("http://Item_2.example.org/", item->getGeneral().address) << "its settings were read";
            EXPECT_EQ(1, item->getStatus().totalChecks) << "the statistics start anew, or wait for the file";
        }
    }
    const std::set<std::string> expected =
        c.statistics ? std::set<std::string>{"Item_1", "Item_2", "Item_3"} : std::set<std::string>{"Item_1", "Item_3"};
    EXPECT_EQ(expected, names);
    store->unloadAll();
    store->release();

    // the sound items saved their session; their temporary files are gone
    for (const char* name : {"Item_1", "Item_3"}) {
        const std::string other = data + "\\" + name;
        EXPECT_NE(std::string::npos, readBytes(other + "\\options.cfg").find("|http://" + std::string(name) + ".example.org/|"))
            << name;
        EXPECT_NE(kStatistics, readBytes(other + "\\statistics.cfg")) << name;
        EXPECT_TRUE(FileIo::temporariesOf(other + "\\options.cfg").empty()) << name;
        EXPECT_TRUE(FileIo::temporariesOf(other + "\\statistics.cfg").empty()) << name;
    }
    const std::string log = readBytes(data + "\\store.log");
    if (c.damage == Folder) {
        EXPECT_EQ("not the program's", readBytes(path + "\\kept.txt")) << "the folder is left alone";
    } else if (!c.statistics) {
        EXPECT_EQ(bytes.size(), readBytes(path).size());
        EXPECT_TRUE(readBytes(path) == bytes) << "the file is as it was";
    } else if (c.damage == Held) {
        // read at the save, once let go: its history and totals, the session's result after them
        EXPECT_EQ("3|1700000000^200^Success^312^1^]1700000060^1^Timed out^0^0^]1700000200^200^Success^40^1^]|1|"
                  "1700000060|1700000200|40|Success|",
                  readBytes(path));
        EXPECT_NE(std::string::npos, log.find(path + " is not read: another program holds it open")) << log;
    } else {
        // the damaged statistics are kept aside; the item's new statistics are in their place
        EXPECT_EQ(bytes.size(), readBytes(path + ".damaged").size());
        EXPECT_TRUE(readBytes(path + ".damaged") == bytes);
        EXPECT_EQ("1|1700000200^200^Success^40^1^]|0|0|1700000200|40|Success|", readBytes(path));
        EXPECT_NE(std::string::npos, log.find("kept as " + path + ".damaged")) << log;
    }
    if (!c.statistics) {
        EXPECT_EQ(kStatistics, readBytes(folder + "\\statistics.cfg"))
            << "an item left out writes none of its files";
        EXPECT_NE(std::string::npos, log.find("Item Item_2 (" + folder + ")")) << log;
        EXPECT_NE(std::string::npos, log.find("options.cfg")) << log;
        EXPECT_NE(std::string::npos, log.find("not loaded")) << log;
    } else {
        EXPECT_NE(std::string::npos, log.find("statistics.cfg")) << log;
        EXPECT_NE(std::string::npos, log.find(folder)) << log;
    }

    logOff(data);
}

std::vector<DamageCase> allCases()
{
    std::vector<DamageCase> cases;
    for (bool statistics : {false, true})
        for (Damage damage : {Empty, CutAt1, CutAtHalf, CutAt90, Random, Huge, Folder, Held})
            cases.push_back({statistics, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedItemFiles, ::testing::ValuesIn(allCases()), caseName);

// Files that lose nothing of what they hold. One with text after its last value (the line end an
// editor adds) or whole values after its last position keeps every value of its positions; an
// options.cfg cut right behind a separator keeps the values before the cut and reads defaults for
// the rest (a statistics.cfg so cut is damage: every save writes all its values). Neither is
// damage: the item loads and nothing is set aside, and
// the log names the item, the file and what it held, once.
TEST(IncompleteItemFiles, KeepEveryValueTheyHoldAndAreNamedOnceInTheLog)
{
    const std::string options = optionsOf("Item_2");
    // behind the separator of position 5 (the protocol): the time-out and the search text are cut
    std::string::size_type behindType = 0;
    for (int i = 0; i < 6; ++i)
        behindType = options.find('|', behindType) + 1;
    const struct {
        const char* name;
        bool statistics;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"options_newline", false, options + "\n", "options.cfg holds 1 bytes after its last value"},
        {"options_text_and_crlf", false, options + "by hand\r\n", "options.cfg holds 9 bytes after its last value"},
        {"options_cut_behind_separator", false, options.substr(0, behindType), "options.cfg holds 6 of its 51 values"},
        {"statistics_newline", true, kStatistics + "\n", "statistics.cfg holds 1 bytes after its last value"},
        // whole values past the last position: the next save writes none of them
        {"options_values_after_last", false, options + "x|", "options.cfg holds 1 values after its last position (51) and 0 bytes after them"},
        {"statistics_values_after_last", true, kStatistics + "x|y|z", "statistics.cfg holds 2 values after its last position (7) and 1 bytes after them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = storeOfThreeItems(std::string("incomplete_") + c.name);
        const std::string folder = data + "\\Item_2\\";
        const std::string path = folder + (c.statistics ? "statistics.cfg" : "options.cfg");
        writeBytes(path, c.bytes);

        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        std::set<std::string> names;
        for (auto it = store->begin(); it != store->end(); ++it) {
            MonitorItemSettings* item = *it;
            names.insert(item->getGeneral().name);
            if (item->getGeneral().name != "Item_2")
                continue;
            const bool cut = std::string(c.name).find("cut") != std::string::npos;
            EXPECT_EQ("http://Item_2.example.org/", item->getGeneral().address);
            EXPECT_EQ(45, item->getGeneral().interval);
            EXPECT_EQ(!c.statistics && cut ? 5000 : 2500, item->getGeneral().timeoutMs);
            EXPECT_EQ(!c.statistics && cut ? "" : "Welcome", item->getHttp().searchText);
            EXPECT_EQ(2, item->getStatus().totalChecks);
            EXPECT_EQ(2, std::distance(item->historyBegin(), item->historyEnd()));
            EXPECT_EQ(1, item->getStatus().failedChecks);
            EXPECT_EQ("Timed out", item->getStatus().lastMessage);
        }
        EXPECT_EQ((std::set<std::string>{"Item_1", "Item_2", "Item_3"}), names);
        store->unloadAll();
        store->release();

        EXPECT_FALSE(pathExists(path + ".damaged")) << "nothing is set aside";
        const std::string log = readBytes(data + "\\store.log");
        EXPECT_EQ(1u, countOf(log, "WARN")) << log;
        EXPECT_EQ(0u, countOf(log, "ERROR")) << log;
        EXPECT_EQ(1u, countOf(log, "Item Item_2 (" + folder + "): " + folder + c.logged)) << log;
        logOff(data);
    }
}

// What a saved file can never be, and what it can.
TEST(ValueFileDamage, TellsSavedFilesFromDamagedOnes)
{
    const struct {
        std::string bytes;
        std::size_t count;
        bool damaged;
    } cases[] = {
        {"", 2, true},
        {"a", 2, true},
        {"name|addr", 2, true},
        {std::string("na\0me|", 6), 1, true},
        {"a|\x01\x7f|", 2, false},
        {"a|b|", 2, false},
        {"Line one\r\nLine two\n\t|", 1, false},
        {"pipe\x1b" "7Cname|", 1, false},
        {"\xe9t\xe9|", 1, false},
        // every position present: what follows is not taken, and no damage
        {"a|b|\n", 2, false},
        {"a|b|c|d", 2, false},
        {std::string("a|b|\0", 5), 2, false},
        // cut right behind a separator: a shorter file, read with defaults
        {"a|", 2, false},
        {std::string("a\0|", 3), 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.damaged, !ValueFile::damageOf(c.bytes, c.count).empty()) << "\"" << c.bytes << "\"";
}

}  // namespace
