// The item view-model: the cell text of every column id from fixed records (in a fixed time zone,
// set by the test's environment), the column order and captions, and the wrapper list.
#include <iterator>
#include <string>
#include <vector>

#include "orv/gtest.h"

#include "ColumnIdSequence.h"
#include "GuiTestSupport.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemWrapper.h"
#include "MonitorItemWrapperManager.h"

namespace {

// 1700000000 is 2023-11-14 22:13:20 UTC; the test runs with TZ=Asia/Kolkata (UTC+05:30).
const std::time_t kFailure = 1700000000;
// The three times lie an hour apart, so a cell showing the wrong one is noticed: in the test's
// zone they read 03:43:20, 04:43:20 and 05:43:20 on November 15, the day after the UTC date.
const std::time_t kSuccess = 1700003600;
const std::time_t kNextRun = 1700007200;

// Every test starts from the same fully filled item, so each expected cell text can be worked out
// from the values in SetUp.
class MonitorItemWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::scratchProfileFolder();
        // The time unit lives in the process-wide profile store: 0 shows response times in
        // seconds, 1 in milliseconds. TearDown sets it back to 0 so that a test which changes it
        // does not affect the next.
        ProfileStore::instance()->setInt(ProfileTimeUnit, 0);
        item_ = MonitorItemManager::instance()->createTemporaryItem("cells");
        ItemGeneralSettings& general = item_->getGeneral();
        general.name = "Shop";
        general.address = "shop.example.test";
        general.interval = 5;
        general.intervalUnit = UnitMinutes;
        general.type = ItemHttps;
        ItemStatus& status = item_->getStatus();
        // Two failures in seven checks are 28.571... percent, shown with two decimals as "28.57".
        status.totalChecks = 7;
        status.failedChecks = 2;
        status.lastFailureTime = kFailure;
        status.lastSuccessTime = kSuccess;
        status.nextRunTime = kNextRun;
        // Response times are cut, not rounded: 1999 gives "1 seconds", and the average of 2500.9
        // gives "2 seconds", or 2500 when shown in milliseconds.
        status.lastResponseMs = 1999;
        status.averageResponseMs = 2500.9f;
        status.lastMessage = "HTTP/1.1 200 OK";
        status.consecutiveFailures = 0;
        status.consecutiveSuccesses = 5;
        status.active = true;
        status.busy = 0;
        status.failed = 0;
    }
    void TearDown() override
    {
        ProfileStore::instance()->setInt(ProfileTimeUnit, 0);
        MonitorItemManager::instance()->deleteTemporaryItem(item_);
    }

    MonitorItemSettings* item_ = nullptr;
};

}  // namespace

TEST_F(MonitorItemWrapperTest, EveryColumnIdGivesItsCellText)
{
    MonitorItemWrapper wrapper(item_);
    // The last three ids, 150, 143 and 168, are not part of the column order. They give an empty
    // text and no error.
    const struct {
        int id;
        const char* text;
    } cells[] = {
        {144, "2"},
        {145, "Down"},
        {146, "Shop"},
        {147, "shop.example.test"},
        {148, "5 Minutes"},
        {149, "Sleeping"},
        {151, "1 seconds"},
        {153, "2 seconds"},
        {154, "7"},
        {155, "28.57"},
        {156, ""},
        {157, "05:43:20, Wednesday, November 15, 2023"},
        {158, ""},
        {159, "HTTP/1.1 200 OK"},
        {160, "2"},
        {161, "HTTPS (Secure page download)"},
        {162, "03:43:20, Wednesday, November 15, 2023"},
        {163, "04:43:20, Wednesday, November 15, 2023"},
        {166, "0"},
        {167, "5"},
        {150, ""},
        {143, ""},
        {168, ""},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(cell.text, wrapper.getColumnText(cell.id)) << "column " << cell.id;

    // a whole row at once: the same texts, in the order of the ids asked for (a row's columns
    // may come in any order and repeat)
    std::vector<int> ids;
    // The ids are asked for backwards and 146 comes a second time, 24 in all, so a row built in a
    // fixed order or without repeats would not match.
    for (auto cell = std::rbegin(cells); cell != std::rend(cells); ++cell)
        ids.push_back(cell->id);
    ids.push_back(146);
    const std::vector<std::string> row = wrapper.getColumnTexts(ids);
    ASSERT_EQ(ids.size(), row.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(wrapper.getColumnText(ids[i]), row[i]) << "column " << ids[i];
    EXPECT_TRUE(wrapper.getColumnTexts({}).empty());
}

TEST_F(MonitorItemWrapperTest, CellsFollowTheItemsStateAndTheProfilesTimeUnit)
{
    // One wrapper serves all the cases while the item and the profile change under it, so each
    // cell has to be worked out anew at every call; a remembered text would fail from the second
    // case on.
    MonitorItemWrapper wrapper(item_);
    ItemStatus& status = item_->getStatus();
    struct Case {
        const char* what;
        bool active, checked;
        // Plain integers let a case hold values outside the known ones: the unknown unit 9 leaves
        // "5 " with its trailing space, and the unknown type 7 gives an empty cell.
        int busy, failed, unit, intervalUnit, type;
        const char* status, *action, *nextRun, *last, *avg, *frequency, *watchType;
    } cases[] = {
        {"suspended", false, true, 0, 0, 0, UnitSeconds, ItemPing, "0", "Suspended", "N/A", "1 seconds",
         "2 seconds", "5 Seconds", "Ping"},
        {"running, failed, milliseconds", true, true, 1, 1, 1, UnitDays, ItemPort, "1", "Running",
         "05:43:20, Wednesday, November 15, 2023", "1999 miliseconds", "2500 miliseconds", "5 Days",
         "Port"},
        {"unknown unit and type", true, true, 0, 0, 0, 9, 7, "2", "Sleeping",
         "05:43:20, Wednesday, November 15, 2023", "1 seconds", "2 seconds", "5 ", ""},
        // no worker checks the item (refused at its start, or no check for its type): neither
        // up nor sleeping, whatever the records held before
        {"not checked", true, false, 0, 0, 0, UnitSeconds, ItemPort, "3", "No check", "N/A", "1 seconds",
         "2 seconds", "5 Seconds", "Port"},
        {"not checked, suspended", false, false, 0, 1, 0, UnitSeconds, ItemPort, "3", "No check", "N/A",
         "1 seconds", "2 seconds", "5 Seconds", "Port"},
    };
    for (const Case& c : cases) {
        // This flag outranks the others: without a worker the status is "3" and the action "No
        // check", even when the item is suspended or its last check failed. The next run reads
        // "N/A" although the record still holds a time, just as for a suspended item.
        wrapper.setCheckedByWorker(c.checked);
        status.active = c.active;
        status.busy = c.busy;
        status.failed = c.failed;
        item_->getGeneral().intervalUnit = c.intervalUnit;
        item_->getGeneral().type = c.type;
        ProfileStore::instance()->setInt(ProfileTimeUnit, c.unit);
        EXPECT_EQ(c.status, wrapper.getColumnText(144)) << c.what;
        EXPECT_EQ(c.action, wrapper.getColumnText(149)) << c.what;
        EXPECT_EQ(c.nextRun, wrapper.getColumnText(157)) << c.what;
        EXPECT_EQ(c.last, wrapper.getColumnText(151)) << c.what;
        EXPECT_EQ(c.avg, wrapper.getColumnText(153)) << c.what;
        EXPECT_EQ(c.frequency, wrapper.getColumnText(148)) << c.what;
        EXPECT_EQ(c.watchType, wrapper.getColumnText(161)) << c.what;
    }
}

TEST_F(MonitorItemWrapperTest, ANewItemShowsNoChecksAndNoTimes)
{
    MonitorItemSettings* fresh = MonitorItemManager::instance()->createTemporaryItem("fresh");
    MonitorItemWrapper wrapper(fresh);
    EXPECT_EQ("0", wrapper.getColumnText(154));
    // With no checks made there is nothing to divide by; the cell must show a plain zero with its
    // two decimals.
    EXPECT_EQ("0.00", wrapper.getColumnText(155));
    EXPECT_EQ("N/A", wrapper.getColumnText(162));
    EXPECT_EQ("N/A", wrapper.getColumnText(163));
    EXPECT_EQ("N/A", wrapper.getColumnText(157));
    // The same status text as a suspended item gives: an item without a check so far counts
    // neither as up ("2") nor as failed ("1").
    EXPECT_EQ("0", wrapper.getColumnText(144));
    EXPECT_TRUE(wrapper.isVisible());
    wrapper.setVisible(false);
    EXPECT_FALSE(wrapper.isVisible());
    MonitorItemManager::instance()->deleteTemporaryItem(fresh);
}

TEST(ColumnIdSequence, WalksTheColumnsInOrderAndFindsThemByCaption)
{
    std::vector<int> walked;
    // The walk starts from kNone and follows next() until kEnd. The ids have gaps, for example 149
    // is followed by 151, so adding one to an id is no substitute for next().
    for (int id = ColumnIdSequence::next(ColumnIdSequence::kNone); id != ColumnIdSequence::kEnd;
         id = ColumnIdSequence::next(id))
        walked.push_back(id);
    EXPECT_EQ(std::vector<int>({144, 145, 146, 147, 148, 149, 151, 153, 154, 155, 156, 157, 158,
                                159, 160, 161, 162, 163, 166, 167}),
              walked);
    // An id outside the order gives 143, as does an unknown caption below. Since 143 has an empty
    // cell text, a failed lookup shows up as a blank cell.
    EXPECT_EQ(143, ColumnIdSequence::next(168));
    EXPECT_EQ(143, ColumnIdSequence::next(150));

    EXPECT_EQ(146, ColumnIdSequence::fromCaption("item name"));
    EXPECT_EQ(155, ColumnIdSequence::fromCaption("FAILURE %"));
    // Captions are compared without regard to case, but spaces count: the trailing ones belong to
    // this caption, and without them it is not found.
    EXPECT_EQ(147, ColumnIdSequence::fromCaption("URL/IP         "));
    EXPECT_EQ(143, ColumnIdSequence::fromCaption("URL/IP"));
    EXPECT_EQ(143, ColumnIdSequence::fromCaption("Nothing like it"));
}

TEST(MonitorItemWrapperManager, WrapsTheStoredItemsAddsRemovesAndChecksAddresses)
{
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(orvtest::makeScratchFolder("wrapped"));
    MonitorItemSettings* first = store->createItem();
    first->getGeneral().address = "a.example.test";
    MonitorItemSettings* second = store->createItem();
    second->getGeneral().address = "b.example.test";
    {
        // The manager wraps the items the store holds at this moment, in the order they were
        // created. The inner block destroys it before unloadAll, so its wrappers are gone before
        // the items are.
        MonitorItemWrapperManager manager;
        ASSERT_EQ(2u, manager.count());
        EXPECT_EQ(first, (*manager.begin())->getItem());
        EXPECT_EQ(second, (*(manager.begin() + 1))->getItem());

        EXPECT_TRUE(manager.addressExists("a.example.test"));
        // Addresses are compared exactly, upper and lower case included.
        EXPECT_FALSE(manager.addressExists("A.example.test"));
        EXPECT_FALSE(manager.addressTaken("a.example.test", "a.example.test"));
        // The first argument is the item's present address and the second the one it wants.
        // Changing c to b is refused because b is in use; keeping a is allowed, and so is changing
        // a to c, which no item has yet.
        EXPECT_TRUE(manager.addressTaken("c.example.test", "b.example.test"));
        EXPECT_FALSE(manager.addressTaken("a.example.test", "c.example.test"));

        MonitorItemSettings* third = store->createItem();
        third->getGeneral().address = "c.example.test";
        MonitorItemWrapper* added = manager.add(third);
        EXPECT_EQ(3u, manager.count());
        EXPECT_TRUE(manager.addressExists("c.example.test"));

        // This wrapper holds an item from the list but is not in the list itself. Removal goes by
        // the wrapper's own address, so nothing may change.
        MonitorItemWrapper stranger(first);
        manager.remove(&stranger);
        EXPECT_EQ(3u, manager.count());
        manager.remove(*manager.begin());
        EXPECT_EQ(2u, manager.count());
        EXPECT_FALSE(manager.addressExists("a.example.test"));
        // The remaining wrappers move up and keep their order, so the third item's wrapper, still
        // the same object, is now at position 1.
        EXPECT_EQ(added, *(manager.begin() + 1));
        size_t stored = 0;
        for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it)
            ++stored;
        EXPECT_EQ(2u, stored) << "the removed item left the store's list";
    }
    store->unloadAll();
    store->release();
}

// Suspend and Activate store the suspension at once (options.cfg position 2), and the wrappers
// made from a later load read it back: a suspended item is not run again after a restart.
TEST(MonitorItemWrapperManager, ASuspensionIsStoredAtOnceAndReadBackAtTheNextLoad)
{
    const std::string data = orvtest::makeScratchFolder("suspended");
    auto storedFlag = [&](const std::string& folder) {
        // The folder must end in a separator, since the file name is simply appended. The text
        // between the second and third '|' is returned: in "a|b|1|" these stand at 3 and 5, so one
        // character from position 4 is taken.
        const std::string options = orvtest::readFile(folder + "options.cfg");
        size_t first = options.find('|'), second = options.find('|', first + 1);
        return options.substr(second + 1, options.find('|', second + 1) - second - 1);
    };
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(data);
    MonitorItemSettings* kept = store->createItem();
    kept->getGeneral().name = "Kept running";
    MonitorItemSettings* paused = store->createItem();
    paused->getGeneral().name = "Suspended";
    EXPECT_TRUE(paused->getGeneral().enabled) << "a new item runs";
    // The folders are copied out now because the items are gone after unloadAll, and the files are
    // read again after the second load.
    const std::string keptFolder = kept->getDirectory(), pausedFolder = paused->getDirectory();
    {
        MonitorItemWrapperManager manager;
        MonitorItemWrapper* wrapper = *(manager.begin() + 1);
        ASSERT_EQ(paused, wrapper->getItem());
        wrapper->setActive(false);
        EXPECT_FALSE(paused->getStatus().active);
        EXPECT_EQ("0", storedFlag(pausedFolder)) << "stored at once, not at the next flush";
        wrapper->setActive(true);
        EXPECT_EQ("1", storedFlag(pausedFolder));
        // The item is left suspended, so the next load must find "0" in its file; ending on true
        // would make it look like the other one.
        wrapper->setActive(false);
    }
    store->unloadAll();
    store->release();

    // The store was released, so the old pointer is not used again and a new one is fetched before
    // loading the same folder.
    store = MonitorItemManager::instance();
    store->load(data);
    {
        MonitorItemWrapperManager manager;
        ASSERT_EQ(2u, manager.count());
        for (auto it = manager.begin(); it != manager.end(); ++it) {
            // Items are told apart by name, so the test does not depend on the order in which the
            // folder is read.
            const bool suspended = (*it)->getItem()->getGeneral().name == "Suspended";
            EXPECT_EQ(!suspended, (*it)->getItem()->getStatus().active) << (*it)->getItem()->getGeneral().name;
        }
    }
    // The item that was never suspended must come through the unload and the second load with its
    // flag still at "1".
    EXPECT_EQ("1", storedFlag(keptFolder));
    store->unloadAll();
    store->release();
}
