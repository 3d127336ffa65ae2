// The item store: loading a data folder, naming new item folders, deleting and removing items
// with their folders, temporary items and what release reports about leaked ones.
#include "orv/gtest.h"

#include <algorithm>
#include <set>

#include "ItemFiles.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "WriterTiming.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

std::string nameOf(MonitorItemSettings* item)
{
    // This is the name of the item's folder, such as "Item_1", not the name a user gives it in
    // getGeneral(). A null pointer or another kind of item gives "<not stored>".
    MonitorItemSettingsImpl* stored = dynamic_cast<MonitorItemSettingsImpl*>(item);
    return stored ? stored->getName() : "<not stored>";
}

std::set<std::string> loadedNames(MonitorItemManager* store)
{
    // A set forgets order and repeats, so use this only where the listing order does not matter.
    std::set<std::string> names;
    for (auto it = store->begin(); it != store->end(); ++it)
        names.insert(nameOf(*it));
    return names;
}

std::size_t itemCount(MonitorItemManager* store)
{
    return static_cast<std::size_t>(store->end() - store->begin());
}

// Gives each test a store of its own.
class ItemStore : public ::testing::Test {
protected:
    void SetUp() override { store_ = MonitorItemManager::instance(); }
    // unloadAll comes first, because it saves the listed items, and release then ends the store. A
    // test that releases the store itself has to put a new instance into store_, or this would
    // work on one that is gone.
    void TearDown() override
    {
        store_->unloadAll();
        store_->release();
    }
    MonitorItemManager* store_ = nullptr;
};

// Folder is a directory without options.cfg, ItemFolder has one and is therefore an item, and File
// is a plain file where a folder could be.
struct Entry {
    const char* name;
    enum { Folder, ItemFolder, File } kind;
};

// One data folder as it looks before loading, the folder names that should be listed as items, and
// the name the next created item should get.
struct LoadCase {
    const char* name;
    std::vector<Entry> entries;
    std::set<std::string> loaded;
    const char* nextFolder;
};

// Takes the parameter through WithParamInterface, since ItemStore already is a Test and
// TestWithParam would bring in a second one.
class ItemStoreLoad : public ItemStore, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ItemStoreLoad, LoadsItemFoldersAndNumbersTheNextOne)
{
    const LoadCase& c = GetParam();
    const std::string data = itemtest::scratch(std::string("load_") + c.name);
    for (const Entry& e : c.entries) {
        const std::string path = data + "\\" + e.name;
        if (e.kind == Entry::File) {
            writeBytes(path, "not a folder");
            continue;
        }
        CreateDirectoryA(path.c_str(), nullptr);
        // The stored name repeats the folder's name, which lets the loop after the load check that
        // each item read its own file. The values missing after the host do not stop the load.
        if (e.kind == Entry::ItemFolder)
            writeBytes(path + "\\options.cfg", std::string(e.name) + "|host|");
    }
    EXPECT_EQ(0, store_->load(data));
    EXPECT_EQ(c.loaded, loadedNames(store_));
    for (auto it = store_->begin(); it != store_->end(); ++it) {
        EXPECT_EQ(nameOf(*it), (*it)->getGeneral().name);
        EXPECT_EQ(data + "\\" + nameOf(*it) + "\\", (*it)->getDirectory());
    }

    // Creating an item makes its folder at once, without waiting for a save, and puts the item at
    // the end of the list.
    MonitorItemSettings* created = store_->createItem("");
    EXPECT_EQ(c.nextFolder, nameOf(created));
    EXPECT_EQ(data + "\\" + c.nextFolder + "\\", created->getDirectory());
    EXPECT_TRUE(itemtest::pathExists(data + "\\" + c.nextFolder));
    EXPECT_EQ(created, *(store_->end() - 1));
}

// The next number is one above the highest "Item_" number found, whether or not that entry is an
// item: in "mixed" the plain folder Item_7 leads to Item_8, and Item_x has no number to count.
// Leading zeros do not matter, so Item_0012 leads to Item_13. The prefix is matched by case, so
// item_5 loads but leaves the next number at 1.
INSTANTIATE_TEST_SUITE_P(
    Folders, ItemStoreLoad,
    ::testing::Values(
        LoadCase{"empty", {}, {}, "Item_1"},
        LoadCase{"mixed",
                 {{"Item_3", Entry::ItemFolder}, {"Item_7", Entry::Folder},
                  {"Item_x", Entry::Folder}, {"Reports", Entry::Folder},
                  {"profile.cfg", Entry::File}},
                 {"Item_3"}, "Item_8"},
        LoadCase{"own_name", {{"MyItem", Entry::ItemFolder}}, {"MyItem"}, "Item_1"},
        LoadCase{"two_items",
                 {{"Item_2", Entry::ItemFolder}, {"Item_11", Entry::ItemFolder}},
                 {"Item_2", "Item_11"}, "Item_12"},
        LoadCase{"leading_zeros", {{"Item_0012", Entry::ItemFolder}}, {"Item_0012"}, "Item_13"},
        LoadCase{"letter_case", {{"item_5", Entry::ItemFolder}}, {"item_5"}, "Item_1"},
        // A file of that name would block the folder a new item needs.
        LoadCase{"file_named_like_an_item",
                 {{"Item_2", Entry::ItemFolder}, {"Item_9", Entry::File}}, {"Item_2"},
                 "Item_10"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// A data folder large enough to be read by several threads: every item is read from its own
// folder, in the order the folder lists them, and folders without options.cfg are no items.
TEST_F(ItemStore, ManyItemsLoadInFolderOrderEachFromItsOwnFiles)
{
    const std::string data = itemtest::scratch("load_many");
    std::set<std::string> expected;
    for (int i = 1; i <= 300; ++i) {
        const std::string name = "Item_" + std::to_string(i);
        const std::string folder = data + "\\" + name;
        CreateDirectoryA(folder.c_str(), nullptr);
        // Leaves out 42 of the 300 folders, so 258 items are expected. The gaps are spread over
        // the range, where a slip in matching folders to results would show.
        if (i % 7 == 0)
            continue;  // a folder without options.cfg
        writeBytes(folder + "\\options.cfg", name + "|addr " + std::to_string(i) + "|");
        // The total is the item's number although the history has one record, so a value taken
        // from another item's file is noticed at once.
        writeBytes(folder + "\\statistics.cfg",
                   std::to_string(i) + "|1^200^m" + std::to_string(i) + "^5^1^]|0|0|1|5||");
        expected.insert(name);
    }
    store_->load(data);

    // The expected order is taken from the system's own listing, not from the numbers, since that
    // listing need not be numeric: by name, Item_10 comes before Item_2.
    std::vector<std::string> listed;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((data + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do {
        // Keeps only names written with an options file, which also drops the "." and ".."
        // entries.
        if (expected.count(found.cFileName))
            listed.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);

    std::vector<std::string> loaded;
    for (auto it = store_->begin(); it != store_->end(); ++it) {
        const std::string name = nameOf(*it);
        loaded.push_back(name);
        // Skips the five characters of "Item_", so "Item_42" gives 42.
        const int number = std::stoi(name.substr(5));
        EXPECT_EQ(name, (*it)->getGeneral().name);
        EXPECT_EQ("addr " + std::to_string(number), (*it)->getGeneral().address);
        EXPECT_EQ(number, (*it)->getStatus().totalChecks);
        ASSERT_EQ(1, (*it)->historyEnd() - (*it)->historyBegin());
        EXPECT_EQ("m" + std::to_string(number), (*it)->historyBegin()->message);
    }
    // Compared as vectors, so a missing item, a repeated one or a changed order fails here.
    EXPECT_EQ(listed, loaded);
    EXPECT_EQ("Item_301", nameOf(store_->createItem("")));
}

TEST_F(ItemStore, LoadAddsToTheItemsAlreadyListed)
{
    const std::string first = itemtest::scratch("load_first");
    const std::string second = itemtest::scratch("load_second");
    CreateDirectoryA((first + "\\Item_1").c_str(), nullptr);
    writeBytes(first + "\\Item_1\\options.cfg", "one|");
    CreateDirectoryA((second + "\\Item_4").c_str(), nullptr);
    writeBytes(second + "\\Item_4\\options.cfg", "four|");
    // The second load keeps the first folder's item and puts its own behind it; the two checks by
    // position below rely on that.
    store_->load(first);
    store_->load(second);
    ASSERT_EQ(2u, itemCount(store_));
    EXPECT_EQ("one", (*store_->begin())->getGeneral().name);
    EXPECT_EQ("four", (*(store_->begin() + 1))->getGeneral().name);
    // Deleting the first item removes its own folder, not one of that name in the newer folder.
    CreateDirectoryA((second + "\\Item_1").c_str(), nullptr);
    // The deletion has to follow the directory the item was loaded from. Joining its name to the
    // most recently loaded data folder would remove the wrong Item_1.
    store_->deleteItem(*store_->begin());
    EXPECT_FALSE(pathExists(first + "\\Item_1"));
    EXPECT_TRUE(pathExists(second + "\\Item_1"));
}

TEST_F(ItemStore, DataFolderWithTrailingBackslashGivesCleanPaths)
{
    const std::string data = itemtest::scratch("trailing");
    store_->load(data + "\\");
    MonitorItemSettings* item = store_->createItem("");
    EXPECT_EQ(data + "\\Item_1\\", item->getDirectory());
    EXPECT_EQ(data + "\\Item_1\\actlog.txt", item->getLogPath());
    // The search text is two backslashes in a row, which is what joining the folder and the name
    // without trimming would leave.
    EXPECT_EQ(std::string::npos, item->getDirectory().find("\\\\"));
}

// unloadAll saves every item; a new store reads them back.
TEST_F(ItemStore, UnloadSavesAndLoadReadsBack)
{
    const std::string data = itemtest::scratch("unload");
    store_->load(data);
    MonitorItemSettings* a = store_->createItem("");
    MonitorItemSettings* b = store_->createItem("");
    a->getGeneral().name = "Alpha";
    a->getGeneral().type = ItemHttp;
    a->addResult(1000, 200, "OK", 40, true);
    b->getGeneral().name = "Beta";
    // Neither a nor b is used after this call; from here on the items are known only by their
    // files.
    EXPECT_EQ(0, store_->unloadAll());
    EXPECT_TRUE(store_->begin() == store_->end());
    EXPECT_NE(std::string::npos, readBytes(data + "\\Item_1\\options.cfg").find("Alpha|"));

    store_->release();
    // A new store has nothing in memory, so what it lists after the load must have come from disk.
    store_ = MonitorItemManager::instance();
    store_->load(data);
    ASSERT_EQ(2u, itemCount(store_));
    std::set<std::string> names;
    for (auto it = store_->begin(); it != store_->end(); ++it) {
        names.insert((*it)->getGeneral().name);
        // Checked by name and not by position. The type comes from options.cfg and the check count
        // from statistics.cfg, so both files are covered.
        if ((*it)->getGeneral().name == "Alpha") {
            EXPECT_EQ(ItemHttp, (*it)->getGeneral().type);
            EXPECT_EQ(1, (*it)->getStatus().totalChecks);
        }
    }
    EXPECT_EQ((std::set<std::string>{"Alpha", "Beta"}), names);
    // Item_1 and Item_2 are on disk, so the new store continues with 3 although it has created
    // nothing before.
    EXPECT_EQ("Item_3", nameOf(store_->createItem("")));
}

// Enough items that several threads save them at once: each item's own values, in both of its
// files, end up in its own folder.
TEST_F(ItemStore, ManyItemsUnloadTogetherEachIntoItsOwnFiles)
{
    const std::string data = itemtest::scratch("unload_many");
    store_->load(data);
    const int count = 400;
    for (int i = 1; i <= count; ++i) {
        MonitorItemSettings* item = store_->createItem("");
        item->getGeneral().name = "Watch " + std::to_string(i);
        item->getGeneral().port = i;
        // Every value is derived from i, and each third result is a failure: item 6 gets time
        // 1006, "reply 6", 6 ms and one failed check.
        item->addResult(1000 + i, 200, "reply " + std::to_string(i), i, i % 3 != 0);
    }
    EXPECT_EQ(0, store_->unloadAll());
    EXPECT_TRUE(store_->begin() == store_->end());

    store_->release();
    store_ = MonitorItemManager::instance();
    store_->load(data);
    // The count alone would not notice one folder listed twice in place of another; the set of
    // numbers compared at the end does.
    ASSERT_EQ(static_cast<std::size_t>(count), itemCount(store_));
    std::set<int> seen;
    for (auto it = store_->begin(); it != store_->end(); ++it) {
        MonitorItemSettings* item = *it;
        const int number = std::stoi(nameOf(item).substr(5));
        SCOPED_TRACE(nameOf(item));
        seen.insert(number);
        EXPECT_EQ("Watch " + std::to_string(number), item->getGeneral().name);
        EXPECT_EQ(number, item->getGeneral().port);
        EXPECT_EQ(1, item->getStatus().totalChecks);
        // Multiples of three were recorded as failures, so number 9 expects 1 and number 10
        // expects 0.
        EXPECT_EQ(number % 3 != 0 ? 0 : 1, item->getStatus().failedChecks);
        ASSERT_EQ(1, item->historyEnd() - item->historyBegin());
        EXPECT_EQ(1000 + number, item->historyBegin()->time);
        EXPECT_EQ("reply " + std::to_string(number), item->historyBegin()->message);
        EXPECT_EQ(number, item->historyBegin()->responseMs);
    }
    EXPECT_EQ(static_cast<std::size_t>(count), seen.size());
}

TEST_F(ItemStore, NewItemsNeverTakeOverAFolderThatExists)
{
    // The counter went past the largest 32-bit number, and another folder appeared after load:
    // each new item still gets a folder of its own.
    const std::string data = itemtest::scratch("counter");
    // 2147483647 is the largest signed 32-bit value. The next number, 2147483648, comes out right
    // only if folder numbers are read and counted in a wider type.
    CreateDirectoryA((data + "\\Item_2147483647").c_str(), nullptr);
    writeBytes(data + "\\Item_2147483647\\options.cfg", "Last|10.0.0.1|");
    store_->load(data);
    MonitorItemSettings* first = store_->createItem("");
    EXPECT_EQ("Item_2147483648", nameOf(first));
    EXPECT_TRUE(pathExists(data + "\\Item_2147483648"));
    // Made after the load, so the counter knows nothing of it. createItem has to notice that the
    // folder exists and move on to 2147483650.
    CreateDirectoryA((data + "\\Item_2147483649").c_str(), nullptr);
    writeBytes(data + "\\Item_2147483649\\options.cfg", "Theirs|10.0.0.2|");
    MonitorItemSettings* second = store_->createItem("");
    EXPECT_EQ("Item_2147483650", nameOf(second));
    second->getGeneral().name = "Mine";
    second->save();
    // Neither creating nor saving the second item may have written here; taking the folder over
    // would have replaced these bytes.
    EXPECT_EQ("Theirs|10.0.0.2|", readBytes(data + "\\Item_2147483649\\options.cfg"));
    // Last, first and second. The folder that appeared after the load is no item of this store.
    EXPECT_EQ(3u, itemCount(store_));
}

TEST_F(ItemStore, AFileThatCannotBeReadIsNeverSavedOver)
{
    const std::string data = itemtest::scratch("unreadable");
    const std::string folder = data + "\\Item_1";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string options = "Mine|10.0.0.1|1|30|1|6|2000|";
    const std::string statistics = "7|1000^200^Success^40^1^]|0|N/A|1000|40|Success|";
    writeBytes(folder + "\\options.cfg", options);
    writeBytes(folder + "\\statistics.cfg", statistics);
    {
        // Another program holds the options file (no sharing) while the item loads, and past the
        // load's wait for it (made short here).
        itemtest::WriterTiming wait(0, 200);
        // A share mode of 0 keeps every other open out, so the load cannot read options.cfg while
        // this handle lives. statistics.cfg stays readable, which makes this a half-readable item.
        HANDLE held = CreateFileA((folder + "\\options.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        store_->load(data);
        CloseHandle(held);
    }
    // Without its settings the item has nothing to run: it is left out, and neither of its
    // files is written.
    EXPECT_EQ(0u, itemCount(store_));
    // An item listed with default settings would be saved by this call and replace the user's
    // file. Leaving it out of the list prevents that.
    EXPECT_EQ(0, store_->unloadAll());
    EXPECT_EQ(options, readBytes(folder + "\\options.cfg"));   // the user's settings survive
    EXPECT_EQ(statistics, readBytes(folder + "\\statistics.cfg"));
    // readable again: the next load has the item as it was
    store_->load(data);
    // The total of 7 against a single history record shows that the stored count is taken as it
    // is, not recounted from the history.
    ASSERT_EQ(1u, itemCount(store_));
    EXPECT_EQ("Mine", (*store_->begin())->getGeneral().name);
    EXPECT_EQ(7, (*store_->begin())->getStatus().totalChecks);
}

TEST_F(ItemStore, AnAbandonedItemIsSavedAndLeftAliveForTheWorkerStillUsingIt)
{
    const std::string data = itemtest::scratch("abandon");
    store_->load(data);
    MonitorItemSettings* busy = store_->createItem("");
    MonitorItemSettings* idle = store_->createItem("");
    busy->getGeneral().name = "Still checked";
    // The item is saved during this call and leaves the list, so its settings are on disk even
    // though unloadAll will not see it again.
    store_->abandonItem(busy);
    EXPECT_NE(std::string::npos, readBytes(data + "\\Item_1\\options.cfg").find("Still checked|"));
    ASSERT_EQ(1u, itemCount(store_));
    EXPECT_EQ(idle, *store_->begin());
    store_->unloadAll();
    store_->release();
    store_ = MonitorItemManager::instance();
    // a worker that did not end may still record into it
    busy->addResult(1000, 200, "Success", 10, true);
    // The pointer has outlived unloadAll and the release of the store that made it. Its folder
    // stays too, unlike that of an item given to removeItem.
    EXPECT_EQ(1, busy->getStatus().totalChecks);
    EXPECT_TRUE(pathExists(data + "\\Item_1"));
}

TEST_F(ItemStore, DeleteItemRemovesItsFolderTree)
{
    const std::string data = itemtest::scratch("delete");
    store_->load(data);
    MonitorItemSettings* doomed = store_->createItem("");
    MonitorItemSettings* kept = store_->createItem("");
    const std::string folder = data + "\\Item_1";
    doomed->save();
    // A folder inside a folder, each with a file: Windows removes only empty directories, so the
    // deletion has to work from the inside out.
    CreateDirectoryA((folder + "\\Sucessful Pages").c_str(), nullptr);
    CreateDirectoryA((folder + "\\Sucessful Pages\\deeper").c_str(), nullptr);
    writeBytes(folder + "\\Sucessful Pages\\page.html", "<html>");
    writeBytes(folder + "\\Sucessful Pages\\deeper\\x.txt", "x");
    writeBytes(folder + "\\actlog.txt", "log");
    // DeleteFile refuses a read-only file, so the attribute has to be cleared before the folder
    // can go.
    SetFileAttributesA((folder + "\\actlog.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    store_->deleteItem(doomed);
    EXPECT_FALSE(pathExists(folder));
    ASSERT_EQ(1u, itemCount(store_));
    // The other item and its folder stay as they were; deleting one takes neither its neighbour
    // nor the data folder with it.
    EXPECT_EQ(kept, *store_->begin());
    EXPECT_TRUE(pathExists(data + "\\Item_2"));
    EXPECT_TRUE(pathExists(data));
}

TEST_F(ItemStore, UnknownItemsAreIgnored)
{
    const std::string data = itemtest::scratch("unknown");
    store_->load(data);
    MonitorItemSettings* item = store_->createItem("");
    MonitorItemSettings* temporary = store_->createTemporaryItem("t");
    // Each call gets an item it is not meant for: a temporary one where a listed one belongs, a
    // listed one where a temporary one belongs, and null. None of them may change the list or the
    // disk.
    store_->deleteItem(temporary);
    store_->removeItem(temporary);
    store_->deleteTemporaryItem(item);
    store_->deleteItem(nullptr);
    EXPECT_EQ(1u, itemCount(store_));
    EXPECT_TRUE(pathExists(data + "\\Item_1"));
    // Reads the temporary item to show that the two wrong calls did not free it. It is then
    // deleted in the proper way, so release has no leak to report.
    EXPECT_EQ("t", temporary->getGeneral().name);
    store_->deleteTemporaryItem(temporary);
}

// A removed item stays usable (its worker may still run) until release deletes it and its folder.
TEST_F(ItemStore, RemovedItemLivesUntilRelease)
{
    const std::string data = itemtest::scratch("remove");
    store_->load(data);
    MonitorItemSettings* item = store_->createItem("");
    // The item leaves the list at once, but its object and folder remain, so a worker that still
    // holds the pointer can finish its check.
    store_->removeItem(item);
    EXPECT_TRUE(store_->begin() == store_->end());
    item->addResult(1000, 1, "still running", 3, true);
    item->save();
    EXPECT_NE(std::string::npos,
              readBytes(data + "\\Item_1\\statistics.cfg").find("still running"));

    store_->unloadAll();   // not the removed item's business
    EXPECT_EQ(1, item->getStatus().totalChecks);
    EXPECT_TRUE(pathExists(data + "\\Item_1"));
    // This is the point where the object and its folder go; the pointer must not be used after it.
    store_->release();
    store_ = MonitorItemManager::instance();
    EXPECT_FALSE(pathExists(data + "\\Item_1"));
    EXPECT_TRUE(pathExists(data));
}

TEST_F(ItemStore, TemporaryItemsAreKeptApart)
{
    store_->load(itemtest::scratch("temporary"));
    MonitorItemSettings* temporary = store_->createTemporaryItem("Editing");
    EXPECT_EQ("Editing", temporary->getGeneral().name);
    // A temporary item has no folder in the data folder; it reports this fixed path instead.
    EXPECT_EQ("c:\\", temporary->getDirectory());
    EXPECT_TRUE(store_->begin() == store_->end());
    // Temporary items belong to whoever created them. unloadAll and the list do not cover them,
    // and one left over is reported as leaked by release.
    store_->deleteTemporaryItem(temporary);
}

TEST_F(ItemStore, InstanceIsOneStoreUntilReleased)
{
    EXPECT_EQ(store_, MonitorItemManager::instance());
    // Loads an empty folder, so the first item created gets number 1. The same number after the
    // release below shows that the counter belongs to the store and is not kept for the process.
    store_->load(itemtest::scratch("instance"));
    EXPECT_EQ("Item_1", nameOf(store_->createItem("")));
    store_->unloadAll();
    store_->release();
    store_ = MonitorItemManager::instance();
    // A new store starts counting afresh from what it loads.
    store_->load(itemtest::scratch("instance_again"));
    EXPECT_EQ("Item_1", nameOf(store_->createItem("")));
}

// release reports temporary items that their host never deleted, then frees them.
TEST(ItemStoreLog, ReleaseReportsLeakedTemporaryItems)
{
    // One folder in two forms: the forward-slash path goes into the log configuration, the Windows
    // path is for the file helpers.
    const std::string unixFolder = orvtest::fixtureDir() + "/leak_log";
    const std::string folder = orvtest::windowsPath(unixFolder);
    itemtest::scratch("leak_log");
    writeBytes(folder + "\\log4cxx.cfg",
               "log4j.rootLogger=DEBUG, file\n"
               "log4j.appender.file=org.apache.log4j.FileAppender\n"
               "log4j.appender.file.File=" + unixFolder + "/store.log\n"
               "log4j.appender.file.Append=false\n"
               "log4j.appender.file.ImmediateFlush=true\n"
               "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
               "log4j.appender.file.layout.ConversionPattern=%p %c %m%n\n");
    LogSetup::instance();
    // Logging has to be set up before the store exists, because the first expected line is written
    // when the instance is created. That is also why this test does not use the ItemStore fixture.
    ASSERT_TRUE(LogSetup::configure(folder + "\\log4cxx.cfg"));

    MonitorItemManager* store = MonitorItemManager::instance();
    store->createTemporaryItem("First");
    MonitorItemSettings* freed = store->createTemporaryItem("Freed");
    store->createTemporaryItem("Second");
    // Freed between the two others, so the report has to count 2 and not 3, and must not name
    // "Freed".
    store->deleteTemporaryItem(freed);
    store->release();

    // The whole file is compared, so one more log line from the store at DEBUG or above fails this
    // test. Each line is level, logger and message, and the leaked items appear in the order they
    // were created.
    EXPECT_EQ("DEBUG monitor.MonitorItemManager Creating unique instance\n"
              "DEBUG monitor.MonitorItemManager Destroying unique instance\n"
              "DEBUG monitor.MonitorItemManager 2 temporary items leaked.Leak summary below.\n"
              "WARN monitor.MonitorItemManager Temporary item leaked: First \n"
              "WARN monitor.MonitorItemManager Temporary item leaked: Second \n",
              readBytes(folder + "\\store.log"));

    // Close the log file again for the tests that follow.
    writeBytes(folder + "\\off.cfg", "log4j.rootLogger=OFF\n");
    LogSetup::configure(folder + "\\off.cfg");
}

}  // namespace
