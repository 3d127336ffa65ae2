// Short of memory the item store goes on: a result the history cannot hold is logged and still
// counted, a save that fails is logged with its file and leaves the last file whole, and neither
// lets an exception out (of the worker's call, of a save, of an item's end). A save the system
// refuses (a folder in the way, a read-only file) is logged too, once until a save works again.
#include "orv/gtest.h"

#include "FailingAllocations.h"
#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "Monitor/MonitorItemManager.h"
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
    for (int n = 1; n <= 60; ++n) {
        failAllocation(n);
        EXPECT_NO_THROW(item->save()) << n;
        failAllocation(0);
        seen.push_back(readBytes(statistics));
        EXPECT_TRUE(FileIo::temporariesOf(statistics).empty()) << n;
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

// The note and the log line of a file refused for its size come after the guarded part of a
// save: short of memory there too, nothing leaves the save (nor so the item's end, which saves).
TEST(OutOfMemory, ASaveThatRefusesAFileForItsSizeLetsNoExceptionOut)
{
    const std::string log = itemtest::logToFile("oom_refused");
    const std::string folder = itemtest::scratch("oom_refused");
    const std::size_t cap = 256;
    MonitorItemSettingsImpl item(folder, cap);
    item.getGeneral().name = "Starved";
    // a last message larger than the cap: no history dropped makes the file fit
    item.addResult(1700000000, 1, std::string(2 * cap, 'm'), 0, false);
    // Every allocation of the save fails in turn, up to the first save that makes fewer.
    int n = 1;
    for (;; ++n) {
        failAllocation(n);
        EXPECT_NO_THROW(item.save()) << n;
        const bool failed = !itemtest::allocationFailurePending();
        failAllocation(0);
        if (!failed)
            break;
        ASSERT_LT(n, 100000);
    }
    EXPECT_GT(n, 1);
    item.save();
    EXPECT_EQ(folder + "\\statistics.cfg", item.refusedFile());
    EXPECT_FALSE(itemtest::pathExists(folder + "\\statistics.cfg")) << "a refused file is never written";
    itemtest::logOff();
    EXPECT_NE(std::string::npos, readBytes(log).find("ERROR monitor.MonitorItemSettings Item Starved (" + folder +
                                                     "\\): " + folder + "\\statistics.cfg would hold"))
        << readBytes(log);
}

// What "cannot be saved (...)" says of a file in a log: "" when no such line.
std::string reasonLogged(const std::string& log, const std::string& path)
{
    const std::string says = path + " cannot be saved (";
    const std::string::size_type at = log.find(says);
    if (at == std::string::npos)
        return std::string();
    const std::string::size_type end = log.find(")", at + says.size());
    return log.substr(at + says.size(), end - at - says.size());
}

// A save the system refuses without an exception (a folder where the temporary file goes, a
// read-only file, a file another program holds open without sharing: as a full disk or a failed
// move would) is logged once per file, with the item, the file and the system's reason, however
// many saves fail; the last file stays, the other file is saved all the while, and an INFO line
// says when the file is saved again. Every failing save tells its caller (who may tell the user
// each time) the file and the reason with what was found, and a save that works tells none.
TEST(SaveFailure, IsLoggedOncePerFileWithTheSystemsReasonUntilASaveWorksAgain)
{
    enum Block { FolderInTheWay, ReadOnly, HeldOpen };
    const struct {
        const char* name;
        const char* file;
        Block block;   // a folder named as the temporary file in the way, a read-only file, or the
                       // file held open by another program that shares only reading
        const char* found;   // what the reason says was found (the path given after it)
    } cases[] = {
        {"options_temporary_is_a_folder", "options.cfg", FolderInTheWay, "; a folder is in the way: "},
        {"options_read_only", "options.cfg", ReadOnly, "; the file is read-only"},
        {"options_held_open", "options.cfg", HeldOpen, "; another program holds the file open"},
        {"statistics_temporary_is_a_folder", "statistics.cfg", FolderInTheWay, "; a folder is in the way: "},
        {"statistics_read_only", "statistics.cfg", ReadOnly, "; the file is read-only"},
        {"statistics_held_open", "statistics.cfg", HeldOpen, "; another program holds the file open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = itemtest::logToFile(std::string("blocked_") + c.name, "INFO");
        const std::string folder = itemtest::scratch(std::string("blocked_") + c.name);
        const std::string blocked = folder + "\\" + c.file;
        const bool options = std::string(c.file) == "options.cfg";
        const std::string other = folder + (options ? "\\statistics.cfg" : "\\options.cfg");
        {
            MonitorItemSettingsImpl item(folder);
            item.getGeneral().name = "Blocked";
            item.addResult(1700000000, 200, "Success", 5, true);
            item.save();
            const std::string last = readBytes(blocked);
            ASSERT_NE("<missing>", last);
            HANDLE held = INVALID_HANDLE_VALUE;
            if (c.block == ReadOnly) {
                ASSERT_TRUE(SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
            } else if (c.block == HeldOpen) {
                held = CreateFileA(blocked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(INVALID_HANDLE_VALUE, held);
            } else {
                ASSERT_TRUE(CreateDirectoryA(FileIo::temporaryOf(blocked).c_str(), nullptr));
            }
            // Saves of a change to both files: the blocked one keeps what it had.
            for (int i = 1; i <= 3; ++i) {
                item.getGeneral().address = "host" + std::to_string(i) + ".example.org";
                item.addResult(1700000000 + 60 * i, 200, "Success", 5, true);
                item.save();
                EXPECT_EQ(last, readBytes(blocked)) << i;
                const std::string saved = readBytes(other);
                EXPECT_NE(std::string::npos, options ? saved.find(std::to_string(1700000000 + 60 * i) + "^200")
                                                     : saved.find("host" + std::to_string(i) + ".example.org"))
                    << "the other file is saved: " << saved;
                const ItemFileLimits::RefusedSave refused = ItemFileLimits::refusedBySave(&item);
                EXPECT_EQ(blocked, refused.file) << i;
                EXPECT_EQ(0u, refused.reason.find("error ")) << refused.reason;
                const std::string found =
                    c.found + (c.block == FolderInTheWay ? FileIo::temporaryOf(blocked) : std::string());
                EXPECT_EQ(refused.reason.size() - found.size(), refused.reason.find(found)) << refused.reason;
                EXPECT_FALSE(refused.tooLarge);
                EXPECT_FALSE(refused.folderGone);
            }
            // The way clear: the next save writes the file, and says so once.
            if (c.block == ReadOnly)
                ASSERT_TRUE(SetFileAttributesA(blocked.c_str(), FILE_ATTRIBUTE_NORMAL));
            else if (c.block == HeldOpen)
                CloseHandle(held);
            else
                ASSERT_TRUE(RemoveDirectoryA(FileIo::temporaryOf(blocked).c_str()));
            item.save();
            EXPECT_NE(std::string::npos, readBytes(blocked).find(options ? "host3.example.org" : "1700000180^200"));
            const ItemFileLimits::RefusedSave after = ItemFileLimits::refusedBySave(&item);
            EXPECT_EQ("", after.file) << "saved: nothing refused";
            EXPECT_EQ("", after.reason) << "nor a reason left of the refusal";
            item.getGeneral().address = "host4.example.org";
            item.addResult(1700000240, 200, "Success", 5, true);
            item.save();
        }
        itemtest::logOff();
        const std::string text = readBytes(log);
        EXPECT_EQ(1u, orvtest::countOf(text, "cannot be saved")) << text;
        const std::string error = "ERROR monitor.MonitorItemSettings Item Blocked (" + folder + "\\): " + blocked +
                                  " cannot be saved (";
        EXPECT_NE(std::string::npos, text.find(error)) << text;
        // the system's reason: its code and its words
        const std::string reason = reasonLogged(text, blocked);
        EXPECT_EQ(0u, reason.find("error ")) << reason;
        EXPECT_NE(std::string::npos, reason.find(": ")) << reason;
        EXPECT_EQ(1u, orvtest::countOf(text, "is saved again")) << text;
        const std::string again =
            "INFO monitor.MonitorItemSettings Item Blocked (" + folder + "\\): " + blocked + " is saved again";
        EXPECT_LT(text.find(error), text.find(again)) << text;
        EXPECT_NE(std::string::npos, text.find(c.found)) << "the line says what was found: " << text;
    }
}

// A save whose item folder was removed (on disk, under the running program) writes nothing and
// makes no folder; its line does not say the file keeps what was last saved (there is none), the
// caller hears that the folder is gone, and the line names the item by the name the list shows
// at the next start as well as by the unsaved one.
TEST(SaveFailure, AFolderGoneIsToldAsSuchAndTheLineNamesTheItemAsStored)
{
    const std::string log = itemtest::logToFile("folder_gone");
    const std::string folder = itemtest::scratch("folder_gone");
    {
        MonitorItemSettingsImpl item(folder);
        item.getGeneral().name = "Front door";
        item.save();
        EXPECT_EQ("", ItemFileLimits::refusedBySave(&item).file);
        item.getGeneral().name = "Back door";
        for (const char* file : {"options.cfg", "statistics.cfg"})
            ASSERT_TRUE(DeleteFileA((folder + "\\" + file).c_str())) << file;
        ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
        item.save();
        const ItemFileLimits::RefusedSave refused = ItemFileLimits::refusedBySave(&item);
        EXPECT_EQ(folder + "\\options.cfg", refused.file);
        EXPECT_TRUE(refused.folderGone);
        EXPECT_NE(std::string::npos, refused.reason.find("; the item's folder is gone")) << refused.reason;
        item.save();
    }
    EXPECT_FALSE(itemtest::pathExists(folder)) << "a save makes no folder";
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_EQ(std::string::npos, text.find("it keeps what was last saved")) << text;
    EXPECT_EQ(4u, orvtest::countOf(text, "ERROR ")) << "one line per file, and again at the item's end: " << text;
    EXPECT_NE(std::string::npos,
              text.find("ERROR monitor.MonitorItemSettings Item Back door (stored as Front door) (" + folder +
                        "\\): " + folder + "\\options.cfg cannot be saved (error "))
        << text;
    EXPECT_NE(std::string::npos, text.find("; the item's folder is gone): there is no file left")) << text;
}


// A new item whose files never reached the disk: its lines say that it is not stored yet (not
// that a file keeps what was last saved), and then that it is stored (not that it is saved again).
TEST(SaveFailure, ANewItemIsToldAsNotStoredYetThenAsStored)
{
    const std::string log = itemtest::logToFile("not_stored_yet", "INFO");
    const std::string folder = itemtest::scratch("not_stored_yet");
    for (const char* name : {"\\options.cfg", "\\statistics.cfg"})
        ASSERT_TRUE(CreateDirectoryA(FileIo::temporaryOf(folder + name).c_str(), nullptr));
    {
        MonitorItemSettingsImpl item(folder);
        item.getGeneral().name = "New";
        item.addResult(1700000000, 200, "Success", 5, true);
        item.save();
        item.save();
        for (const char* name : {"\\options.cfg", "\\statistics.cfg"})
            ASSERT_TRUE(RemoveDirectoryA(FileIo::temporaryOf(folder + name).c_str()));
        item.save();
    }
    itemtest::logOff();
    const std::string text = readBytes(log);
    for (const char* name : {"\\options.cfg", "\\statistics.cfg"}) {
        const std::string line = "Item New (" + folder + "\\): " + folder + name;
        EXPECT_EQ(1u, orvtest::countOf(text, "ERROR monitor.MonitorItemSettings " + line + " cannot be saved (")) << text;
        EXPECT_NE(std::string::npos, text.find(FileIo::temporaryOf(folder + name) + "): it is not stored yet")) << text;
        EXPECT_EQ(1u, orvtest::countOf(text, "INFO monitor.MonitorItemSettings " + line + " is stored now")) << text;
    }
    EXPECT_EQ(std::string::npos, text.find("keeps what was last saved")) << text;
    EXPECT_EQ(std::string::npos, text.find("is saved again")) << text;
}

// The item's last save (at the program's end) says each file it cannot write, with the system's
// reason, also when an earlier save said it already: what the item held for the file since is lost
// now. Before, the end's save of a read-only statistics file said nothing after the line of an
// earlier save, and that session's results went unsaid; so did the save of an item left alive at
// the end for a worker that still runs (abandoned by the store). An item without a name is named
// by a placeholder in its lines (before: "Item  (").
TEST(SaveFailure, TheLastSaveAtTheItemsEndSaysAgainWhatItCannotWrite)
{
    const struct {
        const char* name;
        const char* logged;   // how the lines name the item
        bool abandoned;       // its end is the store's abandonItem, not its deletion
    } cases[] = {{"Blocked", "Blocked", false}, {"", "(no name)", false}, {"Still checked", "Still checked", true}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        const std::string tag = "end_save_" + std::to_string(++row);
        const std::string log = itemtest::logToFile(tag, "INFO");
        std::string folder = itemtest::scratch(tag);
        const auto blockAndSave = [&](MonitorItemSettings& item, const std::string& statistics) {
            item.getGeneral().name = c.name;
            item.save();
            ASSERT_TRUE(SetFileAttributesA(statistics.c_str(), FILE_ATTRIBUTE_READONLY));
            item.addResult(1700000000, 200, "Success", 5, true);
            item.save();   // said
            item.addResult(1700000060, 200, "Success", 5, true);
            item.save();   // not said again: the periodic saves must not fill the log
        };
        if (c.abandoned) {
            MonitorItemManager* store = MonitorItemManager::instance();
            store->load(folder);
            MonitorItemSettings* item = store->createItem("");
            folder += "\\Item_1";
            blockAndSave(*item, folder + "\\statistics.cfg");
            store->abandonItem(item);   // left alive (for the worker), not freed
            store->unloadAll();
            store->release();
        } else {
            MonitorItemSettingsImpl item(folder);
            blockAndSave(item, folder + "\\statistics.cfg");
        }
        const std::string statistics = folder + "\\statistics.cfg";
        ASSERT_TRUE(SetFileAttributesA(statistics.c_str(), FILE_ATTRIBUTE_NORMAL));
        itemtest::logOff();
        const std::string text = readBytes(log);
        const std::string line = std::string("ERROR monitor.MonitorItemSettings Item ") + c.logged + " (" + folder +
                                 "\\): " + statistics + " cannot be saved (error ";
        EXPECT_EQ(2u, orvtest::countOf(text, line)) << "at the first failure and at the item's end: " << text;
        EXPECT_EQ(2u, orvtest::countOf(text, "ERROR ")) << text;
        EXPECT_EQ(std::string::npos, text.find("Item  (")) << text;
    }
}

}  // namespace
