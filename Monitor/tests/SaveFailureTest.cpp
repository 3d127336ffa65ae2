// Short of memory the item store goes on: a result the history cannot hold is logged and still
// counted, a save that fails is logged with its file and leaves the last file whole, and neither
// lets an exception out (of the worker's call, of a save, of an item's end).
#include "orv/gtest.h"

#include "FailingAllocations.h"
#include "ItemFiles.h"
#include "MonitorItemSettingsImpl.h"
#include "orv/TestEnv.h"

using itemtest::failAllocation;
using itemtest::readBytes;

namespace {

// Longer than a string holds without an allocation of its own.
const std::string kLongMessage = "Connection failed with error code: 10061";

TEST(OutOfMemory, AResultTheHistoryCannotHoldIsLoggedAndCounted)
{
    const std::string log = itemtest::logToFile("oom_result");
    const std::string folder = itemtest::scratch("oom_result");
    MonitorItemSettingsImpl item(folder);
    item.getGeneral().name = "Starved";
    item.addResult(1700000000, 200, "Success", 10, true);

    failAllocation(1);
    EXPECT_NO_THROW(item.addResult(1700000060, 1, kLongMessage, 0, false));
    failAllocation(0);
    const ItemStatus& status = item.getStatus();
    EXPECT_EQ(2, status.totalChecks);
    EXPECT_EQ(1, status.failedChecks);
    EXPECT_EQ(1700000060, status.lastFailureTime);
    EXPECT_EQ(1, status.consecutiveFailures);
    EXPECT_EQ(1, std::distance(item.historyBegin(), item.historyEnd())) << "the history holds what it could";

    // The next result that fits is recorded again.
    item.addResult(1700000120, 200, kLongMessage, 20, true);
    ASSERT_EQ(2, std::distance(item.historyBegin(), item.historyEnd()));
    EXPECT_EQ(1700000120, (item.historyEnd() - 1)->time);
    EXPECT_EQ(15.0f, status.averageResponseMs);

    // Whichever of its allocations fails, none lets an exception out, and every check counts.
    for (int n = 1; n <= 8; ++n) {
        const std::string message = kLongMessage + std::to_string(n);
        failAllocation(n);
        EXPECT_NO_THROW(item.addResult(1700000180 + n, 1, message, 0, false)) << n;
        failAllocation(0);
    }
    EXPECT_EQ(11, status.totalChecks);

    // A result whose message takes a new piece of the history, the piece not to be had (the
    // first allocation is the result's own copy of its message): kept out, counted, and the
    // entries held before stay whole.
    const std::string beyondAPiece(ResultHistory::kPieceBytes, 'p');
    const long held = static_cast<long>(std::distance(item.historyBegin(), item.historyEnd()));
    failAllocation(2);
    EXPECT_NO_THROW(item.addResult(1700000300, 1, beyondAPiece, 0, false));
    failAllocation(0);
    EXPECT_EQ(12, status.totalChecks);
    ASSERT_EQ(held, std::distance(item.historyBegin(), item.historyEnd()));
    EXPECT_EQ(1700000120, item.historyBegin()[1].time);
    item.addResult(1700000360, 1, beyondAPiece, 0, false);
    ASSERT_EQ(held + 1, std::distance(item.historyBegin(), item.historyEnd()));
    EXPECT_EQ(beyondAPiece, (item.historyEnd() - 1)->message);
    EXPECT_EQ(1700000120, item.historyBegin()[1].time);
    itemtest::logOff();
    EXPECT_NE(std::string::npos, readBytes(log).find("ERROR monitor.MonitorItemSettings Item Starved (" + folder +
                                                     "\\): the result of the check at 1700000060 cannot be kept"))
        << readBytes(log);
}

TEST(OutOfMemory, ASaveThatFailsIsLoggedWithItsFileAndTheLastFileStays)
{
    const std::string log = itemtest::logToFile("oom_save");
    const std::string folder = itemtest::scratch("oom_save");
    const std::string statistics = folder + "\\statistics.cfg";
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    item->getGeneral().name = "Starved";
    for (int i = 0; i < 5000; ++i)
        item->addResult(1700000000 + 30 * i, i % 7 ? 200 : 1, i % 7 ? "Success" : kLongMessage, i % 50, i % 7 != 0);
    item->save();
    const std::string saved = readBytes(statistics);
    item->addResult(1800000000, 200, "Success", 5, true);

    // Whichever allocation fails, the save goes no further than a whole file: the last one, or
    // (when the failure comes after the new one is in place) the new one.
    std::vector<std::string> seen;
    for (int n : {1, 2, 3, 5, 8, 13, 21, 34, 55}) {
        failAllocation(n);
        EXPECT_NO_THROW(item->save()) << n;
        failAllocation(0);
        seen.push_back(readBytes(statistics));
        EXPECT_FALSE(itemtest::pathExists(statistics + ".tmp")) << n;
    }
    item->save();
    const std::string latest = readBytes(statistics);
    ASSERT_NE(saved, latest);
    EXPECT_NE(std::string::npos, latest.find("1800000000^200^Success^5^1^]|")) << "the new result is saved";
    for (const std::string& bytes : seen)
        EXPECT_TRUE(bytes == saved || bytes == latest) << bytes.substr(0, 200);
    EXPECT_EQ(saved, seen.front()) << "the first save that failed kept the last file";

    // The save at the item's end fails too: logged, and no exception leaves the destructor.
    item->addResult(1800000060, 200, "Success", 5, true);
    failAllocation(1);
    EXPECT_NO_THROW(delete item);
    failAllocation(0);
    EXPECT_EQ(latest, readBytes(statistics));
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_NE(std::string::npos, text.find("ERROR monitor.MonitorItemSettings Item Starved (" + folder + "\\): " +
                                           folder + "\\statistics.cfg cannot be saved (std::bad_alloc): it keeps "
                                                    "what was last saved"))
        << text;
}

}  // namespace
