// The GUI profile store against a table of profile.cfg files: missing values and defaults, the
// visible-column list, what is written back (and when not: a file that could not be read, held no
// usable setting or was not changed, through the save the program's shut-down makes), and values
// the file format cannot hold.
#include "orv/gtest.h"
#include "orv/TestEnv.h"

#include <cstdio>
#include <memory>

#include "GuiTestSupport.h"
#include "Monitor/FileIo.h"
#include "ProfileStore.h"

namespace {

const char kDefaults[] = "0|1|1|144~146~147~154~160~151~153~155~149~|1|1|1||0||||80|15|2|0|0|";
// What stands in for a file that exists but could not be used: the defaults, the first run over.
const char kStandIns[] = "0|1|0|144~146~147~154~160~151~153~155~149~|1|1|1||0||||80|15|2|0|0|";

bool writeFile(const std::string& path, const std::string& text)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = text.empty() ||
              WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    return ok;
}

// All seventeen values, each followed by '|', as the store holds them.
std::string values(const ProfileStore& store)
{
    std::string all;
    for (int i = 0; i < ProfileValueCount; ++i)
        all += store.getString(i) + "|";
    return all;
}

// The columns a profile without a column list shows.
const size_t kDefaultColumns = 9;

const char kUserFile[] = "0|0|0|146~149~|0|0|0||1|proxy.example.test|me|pw|3128|20|1|2|1|";

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = orvtest::makeScratchFolder("profile") + "\\profile.cfg"; }
    std::string path_;
};

}  // namespace

TEST_F(ProfileStoreTest, LoadsWhatTheFileHoldsAndTakesDefaultsForTheRest)
{
    struct Case {
        const char* what;
        const char* file;   // null: no file
        const char* values;
        std::vector<int> columns;
    } cases[] = {
        {"no file", nullptr, kDefaults, {144, 146, 147, 154, 160, 151, 153, 155, 149}},
        // a file that exists is no first run, whatever it lacks
        {"empty file", "", kStandIns, {144, 146, 147, 154, 160, 151, 153, 155, 149}},
        {"two values", "1|0|", "1|0|0|144~146~147~154~160~151~153~155~149~|1|1|1||0||||80|15|2|0|0|",
         {144, 146, 147, 154, 160, 151, 153, 155, 149}},
        {"a last value without its bar is lost", "0|1|2",
         "0|1|0|144~146~147~154~160~151~153~155~149~|1|1|1||0||||80|15|2|0|0|",
         {144, 146, 147, 154, 160, 151, 153, 155, 149}},
        {"one column", "0|1|0|146~|", "0|1|0|146~|1|1|1||0||||80|15|2|0|0|", {146}},
        {"no column", "0|1|0||", "0|1|0||1|1|1||0||||80|15|2|0|0|", {}},
        {"an empty column piece names no column", "0|1|0|146~~149|", "0|1|0|146~~149|1|1|1||0||||80|15|2|0|0|",
         {146, 149}},
        {"all seventeen and more", "9|8|7|160~|5|4|3|2|1|proxy|user|pw|8080|20|3|2|1|extra|",
         "9|8|7|160~|5|4|3|2|1|proxy|user|pw|8080|20|3|2|1|", {160}},
    };
    for (const Case& c : cases) {
        DeleteFileA(path_.c_str());
        if (c.file) {
            ASSERT_TRUE(writeFile(path_, c.file));
        }
        ProfileStore store(path_);
        EXPECT_EQ(c.values, values(store)) << c.what;
        EXPECT_EQ(c.columns, store.getColumns()) << c.what;
    }
}

TEST_F(ProfileStoreTest, ReadsNumbersAndHandlesPositionsOutsideTheList)
{
    ASSERT_TRUE(writeFile(path_, "0|1|1|146~|1|1|1||0|proxy|||x80|15|2|0|0|extra|"));
    ProfileStore store(path_);
    EXPECT_EQ(0, store.getInt(ProfileRunAsService)) << "empty reads as 0";
    EXPECT_EQ(80, store.getInt(ProfileProxyPort)) << "not a number: the setting's default";
    EXPECT_EQ(15, store.getInt(ProfileColumnPadding));
    EXPECT_EQ("extra", store.getString(17)) << "extra values are kept in memory";
    EXPECT_EQ("", store.getString(18));
    EXPECT_EQ("", store.getString(-1));
    EXPECT_FALSE(store.setString(18, "x"));
    EXPECT_EQ("", store.getString(18));
    EXPECT_TRUE(store.setInt(ProfileTheme, -3));
    EXPECT_EQ("-3", store.getString(ProfileTheme));
    EXPECT_EQ("", ProfileStore::defaultValue(17));
    EXPECT_EQ("80", ProfileStore::defaultValue(ProfileProxyPort));
}

TEST_F(ProfileStoreTest, DestructionWritesTheColumnsAndSeventeenValues)
{
    ASSERT_TRUE(writeFile(path_, "0|1|1|146~|1|1|1||0|proxy|||80|15|2|0|0|extra|"));
    {
        ProfileStore store(path_);
        store.setColumns({144, 149});
        EXPECT_TRUE(store.setString(ProfileProxyAddress, "proxy.example.test"));
        EXPECT_TRUE(store.setInt(ProfileTimeUnit, 1));
        EXPECT_EQ("146~", store.getString(ProfileColumns)) << "columns reach the value at the end";
    }
    EXPECT_EQ("0|1|1|144~149~|1|1|1||0|proxy.example.test|||80|15|2|0|1|", orvtest::readFile(path_));

    ProfileStore again(path_);
    EXPECT_EQ(std::vector<int>({144, 149}), again.getColumns());
    EXPECT_EQ(1, again.getInt(ProfileTimeUnit));
}

// The program saves its store at the end of shut-down (the process-wide store's destructor does
// not run at a Winelib program's exit): that save carries the columns too.
TEST_F(ProfileStoreTest, AnExplicitSaveWritesTheColumnsAsTheListLeftThem)
{
    ASSERT_TRUE(writeFile(path_, "0|1|1|146~|1|1|1||0|||||15|2|0|0|"));
    ProfileStore store(path_);
    store.setColumns({149, 144});
    ASSERT_TRUE(store.setInt(ProfileFirstRun, 0));
    ASSERT_TRUE(store.save());
    EXPECT_EQ("0|1|0|149~144~|1|1|1||0|||||15|2|0|0|", orvtest::readFile(path_));
}

// The program's shut-down saves through saveChanges (the process-wide store's destructor does not
// run at a Winelib program's exit): it writes only what changed since the load or the last save,
// and a file that did not exist.
TEST_F(ProfileStoreTest, TheSaveAtShutDownWritesOnlyWhenASettingChanged)
{
    ASSERT_TRUE(writeFile(path_, kUserFile));
    {
        ProfileStore store(path_);
        ASSERT_TRUE(writeFile(path_, "written by hand"));
        store.setColumns(store.getColumns());   // as the list does at exit
        ASSERT_TRUE(store.setInt(ProfileTheme, store.getInt(ProfileTheme)));
        EXPECT_FALSE(store.saveChanges());
        EXPECT_EQ("written by hand", orvtest::readFile(path_)) << "nothing changed: nothing written";
    }
    ASSERT_TRUE(writeFile(path_, kUserFile));
    {
        ProfileStore store(path_);
        ASSERT_TRUE(store.setInt(ProfileTheme, 3));
        EXPECT_TRUE(store.saveChanges());
        EXPECT_EQ(3, ProfileStore(path_).getInt(ProfileTheme)) << "changed: written";
        ASSERT_TRUE(writeFile(path_, "written by hand"));
        EXPECT_FALSE(store.saveChanges()) << "saved and unchanged since";
        EXPECT_EQ("written by hand", orvtest::readFile(path_));
        store.setColumns({149});
        EXPECT_TRUE(store.saveChanges()) << "changed after its save";
        EXPECT_EQ(std::vector<int>({149}), ProfileStore(path_).getColumns());
    }
    DeleteFileA(path_.c_str());
    {
        ProfileStore store(path_);
        EXPECT_EQ(1, store.getInt(ProfileFirstRun)) << "no file: a first run";
        EXPECT_TRUE(store.saveChanges()) << "no file: written";
    }
    EXPECT_EQ(kDefaults, orvtest::readFile(path_));
}

// A file that exists but holds no usable setting is no first run: the defaults stand in with the
// first run over, the file is logged and, with nothing changed, not written at shut-down. A
// setting changed in the run is written, and the damaged file is kept beside it first.
TEST_F(ProfileStoreTest, AFileWithNoUsableSettingIsNoFirstRunAndIsKeptAsItIs)
{
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"cut at one byte", "0"},
        {"random bytes", guitest::randomBytes(400)},
        {"bars only", "||||"},
        {"text", "not a settings file\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA((path_ + ".damaged").c_str());
        ASSERT_TRUE(writeFile(path_, c.file));
        guitest::LogCapture log("orv.ProfileStore", "profile-no-usable.log");
        {
            ProfileStore store(path_);
            EXPECT_EQ(kStandIns, values(store));
            EXPECT_EQ(0, store.getInt(ProfileFirstRun));
            EXPECT_TRUE(store.damaged());
            store.setColumns(store.getColumns());
            EXPECT_FALSE(store.saveChanges());
            EXPECT_EQ(c.file, orvtest::readFile(path_)) << "nothing changed: nothing written";
            EXPECT_FALSE(FileIo::exists(path_ + ".damaged"));
            EXPECT_TRUE(store.setInt(ProfileTimeUnit, 1));
            EXPECT_TRUE(store.saveChanges());
        }
        EXPECT_EQ("0|1|0|144~146~147~154~160~151~153~155~149~|1|1|1||0||||80|15|2|0|1|", orvtest::readFile(path_));
        EXPECT_EQ(c.file, orvtest::readFile(path_ + ".damaged", "(missing)")) << "the damaged file is kept";
        const std::string text = log.text();
        EXPECT_THAT(text, ::testing::HasSubstr("WARN " + path_ + " holds no usable setting"));
        EXPECT_THAT(text, ::testing::HasSubstr("WARN " + path_ + " was damaged: it is kept as " + path_ + ".damaged"));
    }
}

// A file damaged again after an earlier damaged one was kept is kept beside it: neither copy is
// written over (the bar layout and the report list keep theirs the same way).
TEST_F(ProfileStoreTest, ASecondDamagedFileIsKeptBesideTheFirst)
{
    for (const char* name : {".damaged", ".damaged-2", ".damaged-3"})
        DeleteFileA((path_ + name).c_str());
    const std::string damages[] = {"first damage", "second damage"};
    for (const std::string& damage : damages) {
        ASSERT_TRUE(writeFile(path_, damage));
        ProfileStore store(path_);
        EXPECT_TRUE(store.damaged());
        EXPECT_TRUE(store.setInt(ProfileTimeUnit, 1));
        EXPECT_TRUE(store.saveChanges());
    }
    EXPECT_EQ("first damage", orvtest::readFile(path_ + ".damaged", "(missing)"));
    EXPECT_EQ("second damage", orvtest::readFile(path_ + ".damaged-2", "(missing)"));
    EXPECT_FALSE(FileIo::exists(path_ + ".damaged-3"));
}

// A file cut short (the program always writes every setting) is logged; what it holds is taken,
// the rest takes the defaults, and the first run stays over.
TEST_F(ProfileStoreTest, AFileCutShortIsLoggedAndWhatItHoldsIsTaken)
{
    const std::string half = std::string(kUserFile).substr(0, std::string(kUserFile).size() / 2);
    ASSERT_EQ("0|0|0|146~149~|0|0|0||1|proxy.e", half);
    ASSERT_TRUE(writeFile(path_, half));
    guitest::LogCapture log("orv.ProfileStore", "profile-cut.log");
    {
        ProfileStore store(path_);
        EXPECT_EQ("0|0|0|146~149~|0|0|0||1||||80|15|2|0|0|", values(store));
        EXPECT_TRUE(store.damaged());
        EXPECT_FALSE(store.saveChanges());
    }
    EXPECT_EQ(half, orvtest::readFile(path_));
    EXPECT_THAT(log.text(), ::testing::HasSubstr("WARN " + path_ + " is cut short: 9 of its 17 settings were read"));
}

// Column ids that name no column are left out when the list is read, logged once; a list left
// with none shows the default columns. The file keeps them until the columns are changed.
TEST_F(ProfileStoreTest, ColumnIdsThatNameNoColumnAreLeftOut)
{
    const struct {
        const char* list;
        std::vector<int> columns;
    } cases[] = {
        {"999~146~", {146}},
        {"146~0~149~143~168~", {146, 149}},
        {"999~", {144, 146, 147, 154, 160, 151, 153, 155, 149}},
        {"143~143~", {144, 146, 147, 154, 160, 151, 153, 155, 149}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string file = std::string("0|1|0|") + c.list + "|1|1|1||0||||80|15|2|0|0|";
        ASSERT_TRUE(writeFile(path_, file));
        guitest::LogCapture log("orv.ProfileStore", "profile-columns.log");
        {
            ProfileStore store(path_);
            EXPECT_EQ(c.columns, store.getColumns());
            store.setColumns(store.getColumns());   // as the list does at exit
            EXPECT_FALSE(store.saveChanges());
        }
        EXPECT_EQ(file, orvtest::readFile(path_));
        const std::string text = log.text();
        const size_t first = text.find("name no column");
        EXPECT_NE(std::string::npos, first) << text;
        EXPECT_EQ(std::string::npos, text.find("name no column", first + 1)) << "logged once\n" << text;
    }
}

TEST_F(ProfileStoreTest, RefusesValuesHoldingTheFileSeparatorsSoNoLaterValueShifts)
{
    {
        ProfileStore store(path_);
        EXPECT_TRUE(store.setString(ProfileProxyPassword, "s3cret"));
        EXPECT_FALSE(store.setString(ProfileProxyPassword, "pa|ss")) << "'|' ends a value";
        EXPECT_FALSE(store.setString(ProfileProxyUser, "me~you")) << "'~' splits the columns";
        EXPECT_FALSE(store.setString(ProfileProxyAddress, "|"));
        EXPECT_TRUE(store.setString(ProfileColumns, "144~149~")) << "'~' is position 3's own";
        EXPECT_FALSE(store.setString(ProfileColumns, "144|149~"));
        EXPECT_EQ("s3cret", store.getString(ProfileProxyPassword));
        EXPECT_EQ("", store.getString(ProfileProxyUser));
        EXPECT_FALSE(ProfileStore::isStorable(ProfileProxyPassword, "a|b"));
        EXPECT_TRUE(ProfileStore::isStorable(ProfileProxyPassword, "a b"));
        EXPECT_STRNE("", ProfileStore::kRefusedValue);
        EXPECT_TRUE(store.save());
    }
    ProfileStore reloaded(path_);
    EXPECT_EQ("s3cret", reloaded.getString(ProfileProxyPassword));
    EXPECT_EQ("80", reloaded.getString(ProfileProxyPort));
    EXPECT_EQ("0", reloaded.getString(ProfileTimeUnit));
}

TEST_F(ProfileStoreTest, TheProcessWideStoreIsCalledThroughItsLock)
{
    const std::string& folder = guitest::scratchProfileFolder();
    EXPECT_EQ(folder + "profile.cfg", ProfileStore::instance()->filePath());
    EXPECT_TRUE(ProfileStore::instance()->setInt(ProfileTimeUnit, 1));
    EXPECT_EQ(1, ProfileStore::instance()->getInt(ProfileTimeUnit));
    ProfileStore::instance()->setInt(ProfileTimeUnit, 0);
}

TEST_F(ProfileStoreTest, AFileHeldAtStartUpIsNeverOverwrittenWithDefaults)
{
    ASSERT_TRUE(writeFile(path_, kUserFile));
    guitest::LogCapture log("orv.ProfileStore", "profile-held.log");
    {
        // A scanner or a backup holds the file, sharing nothing, while the program starts.
        HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        std::unique_ptr<ProfileStore> store(new ProfileStore(path_));
        CloseHandle(held);
        EXPECT_TRUE(store->unreadable());
        EXPECT_EQ(kStandIns, values(*store)) << "the defaults stand in meanwhile, the first run over";
        // At exit the list view stores the columns it shows: those it was given.
        store->setColumns(store->getColumns());
        EXPECT_FALSE(store->saveChanges());
        EXPECT_FALSE(store->save());
    }
    EXPECT_EQ(kUserFile, orvtest::readFile(path_));
    const std::string text = log.text();
    EXPECT_THAT(text, ::testing::HasSubstr("WARN " + path_ + " could not be read (error 32)"));

    // A setting changed after such a start is what the user asked for: it is written into what
    // the file holds by then (readable again), and only that setting; the columns the list was
    // given stay as the file has them.
    HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::unique_ptr<ProfileStore> store(new ProfileStore(path_));
    CloseHandle(held);
    EXPECT_TRUE(store->setInt(ProfileTheme, 3));
    store->setColumns(store->getColumns());
    EXPECT_TRUE(store->saveChanges());
    EXPECT_EQ("0|0|0|146~149~|0|0|0||1|proxy.example.test|me|pw|3128|20|1|3|1|", orvtest::readFile(path_));
}

// A changed setting is saved over a file that is still unreadable (held by another program since
// the start) or damaged only once the old file is moved aside whole: a file that cannot be read
// cannot be copied, and one held open against moves cannot be kept at all, so it is not written
// over. Either way is logged. Before, such a file was written over without a kept copy (and,
// still unreadable, without a word).
TEST_F(ProfileStoreTest, AFileStillUnreadableOrDamagedIsMovedAsideBeforeASaveOrNotWrittenOver)
{
    const DWORD kNoHold = 0xFFFFFFFF;
    const std::string random = guitest::randomBytes(300);
    const struct {
        const char* what;
        std::string file;
        DWORD shareAtLoad;   // how another program holds the file from before the load (kNoHold: not)
        DWORD shareAtSave;   // ...and from before the save on
        bool written;
        const char* logged;
    } cases[] = {
        {"held against reads from start to save", kUserFile, FILE_SHARE_DELETE, FILE_SHARE_DELETE, true,
         "WARN %s could not be read: it is kept as %s.damaged, and the settings are written in its place"},
        {"held against reads and moves from start to save", kUserFile, 0, 0, false,
         "ERROR %s could not be read and could not be kept as %s.damaged (error 32): the settings are not written"},
        {"damaged, held against reads at the save", random, kNoHold, FILE_SHARE_WRITE | FILE_SHARE_DELETE, true,
         "WARN %s was damaged: it is kept as %s.damaged, and the settings are written in its place"},
        {"damaged, held against moves at the save", random, kNoHold, FILE_SHARE_READ, false,
         "ERROR %s was damaged and could not be kept as %s.damaged (error 32): the settings are not written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA((path_ + ".damaged").c_str());
        ASSERT_TRUE(writeFile(path_, c.file));
        guitest::LogCapture log("orv.ProfileStore", "profile-kept-aside.log");
        HANDLE held = INVALID_HANDLE_VALUE;
        auto hold = [&](DWORD share) {
            held = CreateFileA(path_.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        };
        if (c.shareAtLoad != kNoHold) {
            ASSERT_NO_FATAL_FAILURE(hold(c.shareAtLoad));
        }
        bool saved = false;
        {
            ProfileStore store(path_);
            EXPECT_TRUE(store.unreadable() || store.damaged());
            if (held == INVALID_HANDLE_VALUE) {
                ASSERT_NO_FATAL_FAILURE(hold(c.shareAtSave));
            }
            EXPECT_TRUE(store.setInt(ProfileTheme, 3));
            saved = store.saveChanges();
        }
        CloseHandle(held);
        EXPECT_EQ(c.written, saved);
        if (c.written) {
            EXPECT_EQ(c.file, orvtest::readFile(path_ + ".damaged", "(missing)")) << "the old file is kept whole";
            EXPECT_EQ(3, ProfileStore(path_).getInt(ProfileTheme)) << "the setting is written";
        } else {
            EXPECT_EQ(c.file, orvtest::readFile(path_)) << "not written over";
            EXPECT_FALSE(FileIo::exists(path_ + ".damaged"));
        }
        const std::string text = log.text();
        char expected[512];
        snprintf(expected, sizeof expected, c.logged, path_.c_str(), path_.c_str());
        EXPECT_THAT(text, ::testing::HasSubstr(expected)) << text;
    }
}

TEST_F(ProfileStoreTest, ALoadReadsAtMostItsCapAndLeavesAnOversizedFileAlone)
{
    std::string million;
    for (int i = 0; i < 1000000; ++i)
        million += "146~";
    struct Case {
        const char* what;
        std::string file;
        bool oversized;
        size_t columns;
    } cases[] = {
        // only the start of an oversized file is read: a value cut by the limit is not taken
        // an oversized file is no file of this program's: none of it is taken
        {"a 1 MB value", "0|1|1|146~|" + std::string(1 << 20, 'x') + "|", true, kDefaultColumns},
        {"a million columns", "0|1|1|" + million + "|", true, kDefaultColumns},
        {"a thousand columns", "0|1|1|" + million.substr(0, 4000) + "|", false,
         ProfileStore::kMaxColumns},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(path_, c.file)) << c.what;
        {
            ProfileStore store(path_);
            EXPECT_EQ(c.oversized, store.unreadable()) << c.what;
            size_t held = 0;
            for (int i = 0; i < ProfileValueCount + 2; ++i)
                held += store.getString(i).size();
            EXPECT_LE(held, ProfileStore::kMaxFileBytes) << c.what;
            EXPECT_EQ(c.columns, store.getColumns().size()) << c.what;
            EXPECT_FALSE(store.saveChanges()) << c.what;
        }
        if (c.oversized) {
            EXPECT_EQ(c.file, orvtest::readFile(path_)) << c.what << ": written back";
        }
    }
}

TEST_F(ProfileStoreTest, ASaveWritesANewFileInPlaceOfTheOld)
{
    ASSERT_TRUE(writeFile(path_, kUserFile));
    orvtest::HeldFile old(path_);
    ASSERT_TRUE(old.isOpen());
    {
        ProfileStore store(path_);
        EXPECT_TRUE(store.setInt(ProfileTheme, 3));
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(kUserFile, old.read()) << "the old file was truncated and rewritten in place";
    EXPECT_EQ("0|0|0|146~149~|0|0|0||1|proxy.example.test|me|pw|3128|20|1|3|1|",
              orvtest::readFile(path_));
    EXPECT_TRUE(FileIo::temporariesOf(path_).empty());
}

// A damaged setting (text where a number belongs) falls back to its default alone and is
// logged; the others are read; the file is not written back when nothing was changed.
TEST_F(ProfileStoreTest, ADamagedSettingFallsBackAloneAndTheFileStaysAsItIs)
{
    const struct {
        int position;
        const char* damaged;
    } cases[] = {
        {ProfileColumns, "146~abc~149~"},
        {ProfileColumns, "\x01\x02~"},
        {ProfileProxyPort, "x80"},
        {ProfileColumnPadding, "99999999999999"},
        {ProfileTheme, "blue"},
        {ProfileStartHidden, "1.5"},
        {ProfileTimeUnit, "\xff\xfe"},
    };
    const std::vector<std::string> user = {"0", "0", "0", "146~149~", "0", "0", "0", "", "1", "proxy.example.test",
                                           "me", "pw", "3128", "20", "1", "2", "1"};
    for (const auto& c : cases) {
        std::vector<std::string> file = user;
        file[c.position] = c.damaged;
        std::string text;
        for (const std::string& value : file)
            text += value + "|";
        ASSERT_TRUE(writeFile(path_, text));
        guitest::LogCapture log("orv.ProfileStore", "profile-damaged.log");
        {
            ProfileStore store(path_);
            EXPECT_FALSE(store.unreadable()) << c.damaged;
            for (int i = 0; i < ProfileValueCount; ++i)
                EXPECT_EQ(i == c.position ? ProfileStore::defaultValue(i) : user[i], store.getString(i))
                    << c.damaged << " at " << c.position << ": position " << i;
            EXPECT_EQ(c.position == ProfileColumns ? kDefaultColumns : 2u, store.getColumns().size()) << c.damaged;
            EXPECT_TRUE(store.damaged()) << c.damaged;
            store.setColumns(store.getColumns());   // as the list does at exit
            EXPECT_FALSE(store.saveChanges()) << c.damaged;   // as the program's shut-down does
            EXPECT_EQ(text, orvtest::readFile(path_)) << c.damaged << ": nothing changed, nothing written";
        }
        EXPECT_EQ(text, orvtest::readFile(path_)) << c.damaged << ": nothing changed, nothing written";
        EXPECT_THAT(log.text(), ::testing::HasSubstr("setting " + std::to_string(c.position) + " (\""))
            << c.damaged;
    }
}

// A folder in the file's place is not the program's: it is logged, never moved or written over,
// even when a setting is changed. A temporary file a cut-off save left is removed at the load.
TEST_F(ProfileStoreTest, AFolderInItsPlaceIsLeftAloneAndAStaleTemporaryFileGoes)
{
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    ASSERT_TRUE(writeFile(path_ + "\\mine.txt", "the user's"));
    ASSERT_TRUE(writeFile(FileIo::temporaryOf(path_), "0|1|1|14"));
    guitest::LogCapture log("orv.ProfileStore", "profile-folder.log");
    {
        ProfileStore store(path_);
        EXPECT_EQ(kStandIns, values(store));
        EXPECT_TRUE(store.setInt(ProfileTheme, 3));
        EXPECT_FALSE(store.saveChanges());
        EXPECT_FALSE(store.save());
    }
    EXPECT_TRUE(GetFileAttributesA(path_.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ("the user's", orvtest::readFile(path_ + "\\mine.txt"));
    EXPECT_TRUE(FileIo::temporariesOf(path_).empty());
    EXPECT_THAT(log.text(), ::testing::HasSubstr(path_ + " is a folder, not a settings file"));
}

// A value that would make the file too large for the next start's read is refused with a
// message (a 100,000-character proxy user name); the longest allowed values in every text
// position still make a file the next start reads whole.
TEST_F(ProfileStoreTest, ASettingTooLongForTheNextStartIsRefused)
{
    ASSERT_TRUE(writeFile(path_, kUserFile));
    const std::string huge(100000, 'u');
    EXPECT_EQ(ProfileStore::kTooLongValue, std::string(ProfileStore::refusal(ProfileProxyUser, huge)));
    EXPECT_FALSE(ProfileStore::isStorable(ProfileProxyUser, huge));
    EXPECT_EQ(ProfileStore::kRefusedValue, std::string(ProfileStore::refusal(ProfileProxyUser, "a|b")));
    EXPECT_EQ(nullptr, ProfileStore::refusal(ProfileProxyUser, "me"));
    const std::string longest(ProfileStore::kMaxValueBytes, 'v');
    {
        ProfileStore store(path_);
        EXPECT_FALSE(store.setString(ProfileProxyUser, huge));
        EXPECT_EQ("me", store.getString(ProfileProxyUser));
        for (int position : {ProfileUnused, ProfileProxyAddress, ProfileProxyUser, ProfileProxyPassword})
            EXPECT_TRUE(store.setString(position, longest)) << position;
        ASSERT_TRUE(store.save());
    }
    ProfileStore again(path_);
    EXPECT_FALSE(again.unreadable());
    EXPECT_EQ(longest, again.getString(ProfileProxyPassword));
    EXPECT_EQ(3128, again.getInt(ProfileProxyPort)) << "every setting read back";
    EXPECT_EQ(std::vector<int>({146, 149}), again.getColumns());
}
