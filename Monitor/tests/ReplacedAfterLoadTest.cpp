// A save never writes over a version of an item's file that the item did not read. Another
// program's version put in place after the item read or wrote the file (renamed over it, written
// in place, or of the same size with its last-write time set back, which only its change time
// tells) is read first: statistics.cfg's history and totals are taken, and the results recorded
// since the item last read or wrote the file follow them; options.cfg is not written at all while
// the item has nothing of its own to change in it. A file that appears where the item believed the
// path free, while its save runs, is not replaced by that save's last step: it is read first too;
// so is a version another program finishes while the save writes its temporary file.
#include "orv/gtest.h"

#include <windows.h>

#include "ItemFiles.h"
#include "ItemVersions.h"
#include "Monitor/FileIo.h"
#include "MonitorItemSettingsImpl.h"
#include "ValueFile.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

// How another program puts its version in place of the file.
enum Replacement {
    RenamedOver,          // written beside it and renamed over it (a program saving safely)
    WrittenInPlace,       // cut and written anew in place (a copy over it)
    SameSizeTimeSetBack,  // written in place at the same size, its last-write time set back (a sync tool)
};

void replace(const std::string& path, const std::string& bytes, Replacement how)
{
    switch (how) {
    case RenamedOver:
        writeBytes(path + ".theirs", bytes);
        ASSERT_TRUE(MoveFileExA((path + ".theirs").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        break;
    case WrittenInPlace:
        writeBytes(path, bytes);
        break;
    case SameSizeTimeSetBack: {
        ASSERT_EQ(readBytes(path).size(), bytes.size());
        FILETIME written = {};
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        GetFileTime(file, nullptr, nullptr, &written);
        CloseHandle(file);
        itemtest::waitForTheClockToPass(path);
        file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD done = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        SetFileTime(file, nullptr, nullptr, &written);
        CloseHandle(file);
        break;
    }
    }
}

const char* const kReplacementNames[] = {"renamed_over", "written_in_place", "same_size_time_set_back"};

// The statistics of kNewEntry entries that make exactly size bytes (the last message padded).
std::string otherVersionOf(std::size_t size)
{
    const std::string base = itemtest::statisticsOf(itemtest::kNewEntry, size - 100);
    return base.substr(0, base.size() - 1) + std::string(size - base.size(), 'x') + "|";
}

TEST(ReplacedAfterTheLoad, TheStatisticsAreReadFirstAndTheResultsSinceFollowThem)
{
    for (Replacement how : {RenamedOver, WrittenInPlace, SameSizeTimeSetBack}) {
        for (bool savedBefore : {false, true}) {
            const std::string name = std::string(kReplacementNames[how]) + (savedBefore ? "_after_a_save" : "_before_one");
            SCOPED_TRACE(name);
            const std::string folder = itemtest::scratch("replaced_statistics_" + name);
            const std::string path = folder + "\\statistics.cfg";
            writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Replaced"));
            writeBytes(path, itemtest::statisticsOf(itemtest::kOldEntry, 8 << 10));
            MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
            item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
            if (savedBefore)
                item->save();
            // (the same size as the file on disk, when the replacement keeps it)
            const std::string theirs = how == SameSizeTimeSetBack ? otherVersionOf(readBytes(path).size())
                                                                  : itemtest::statisticsOf(itemtest::kNewEntry, 12 << 10);
            const std::size_t theirEntries = itemtest::entriesOf(theirs, itemtest::kNewEntry);
            replace(path, theirs, how);
            item->addResult(itemtest::kSessionTime + 1, 200, "Session", 7, true);
            item->save();
            // results recorded since the item last read or wrote the file: both before its first
            // save, the second one after it
            const std::size_t since = savedBefore ? 1 : 2;
            EXPECT_EQ(static_cast<int>(theirEntries + since), item->getStatus().totalChecks);
            EXPECT_EQ(static_cast<int>(theirEntries), item->getStatus().failedChecks);
            delete item;
            int total = 0;
            const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
            EXPECT_EQ(theirEntries, saved.fresh);
            EXPECT_EQ(since, saved.session);
            EXPECT_EQ(0u, saved.old + saved.other) << "nothing of the version the item had read";
            EXPECT_EQ(static_cast<int>(theirEntries + since), total);
        }
    }
}

TEST(ReplacedAfterTheLoad, SettingsAnotherProgramWroteStayWhileTheItemChangesNothing)
{
    for (Replacement how : {RenamedOver, WrittenInPlace, SameSizeTimeSetBack}) {
        SCOPED_TRACE(kReplacementNames[how]);
        const std::string folder = itemtest::scratch(std::string("replaced_options_") + kReplacementNames[how]);
        const std::string path = folder + "\\options.cfg";
        writeBytes(path, itemtest::optionsOf("Front door"));
        {
            MonitorItemSettingsImpl item(folder);
            item.save();
            // another program's edit: another name of the same length, another address
            std::string theirs = readBytes(path);
            theirs.replace(0, 10, "Back doors");
            theirs.replace(theirs.find("127.0.0.1"), 9, "127.0.0.2");
            replace(path, theirs, how);
            // the periodic saves of a running item: results, nothing of the settings changed
            for (int i = 0; i < 2; ++i) {
                item.addResult(itemtest::kSessionTime + i, 200, "Session", 7, true);
                item.save();
                EXPECT_EQ(theirs, readBytes(path)) << i;
            }
            EXPECT_EQ("Front door", item.getGeneral().name) << "the item runs on as it is";
        }
        EXPECT_EQ(0u, readBytes(path).find("Back doors|127.0.0.2|")) << "the save at the item's end too";
    }
}

// The other program, at the first piece a save writes to its temporary file.
std::string g_appearsAt;
std::string g_appearing;

void appearWhileSaving(const std::string& path)
{
    if (path != g_appearsAt || g_appearing.empty())
        return;
    writeBytes(path, g_appearing);
    g_appearing.clear();
}

TEST(AppearedWhileSaving, AFileThatAppearsAtAFreePathIsReadNotReplaced)
{
    const std::string folder = itemtest::scratch("appeared_while_saving");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Appearing"));
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    ASSERT_FALSE(pathExists(path));
    for (int i = 0; i < 3; ++i)
        item->addResult(itemtest::kSessionTime + i, 200, "Session", 7, true);
    const std::string theirs = itemtest::statisticsOf(itemtest::kNewEntry, 4 << 10);
    g_appearsAt = path;
    g_appearing = theirs;
    ValueFile::setWritingForTests(appearWhileSaving);
    item->save();
    ValueFile::setWritingForTests(nullptr);
    ASSERT_TRUE(g_appearing.empty()) << "the other program wrote while the save ran";
    const std::size_t theirEntries = itemtest::entriesOf(theirs, itemtest::kNewEntry);
    EXPECT_EQ(static_cast<int>(theirEntries + 3), item->getStatus().totalChecks);
    delete item;
    EXPECT_TRUE(FileIo::temporariesOf(path).empty());
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    EXPECT_EQ(theirEntries, saved.fresh);
    EXPECT_EQ(3u, saved.session);
    EXPECT_EQ(static_cast<int>(theirEntries + 3), total);
}

// Another program on a thread of its own, finishing its version of statistics.cfg while the
// item's save writes the temporary file: the save's hook lets it write and waits for its end.
struct FinishingWriter {
    std::string path;
    std::string bytes;
    Replacement how;
    bool done = false;
};
FinishingWriter* g_finishing = nullptr;

DWORD WINAPI finishVersion(void* writer)
{
    FinishingWriter& w = *static_cast<FinishingWriter*>(writer);
    replace(w.path, w.bytes, w.how);
    return 0;
}

void finishWhileSaving(const std::string& path)
{
    if (!g_finishing || g_finishing->done || path != g_finishing->path)
        return;
    g_finishing->done = true;
    HANDLE thread = CreateThread(nullptr, 0, finishVersion, g_finishing, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST(FinishedWhileSaving, AVersionFinishedBeforeTheReplaceIsReadNotReplaced)
{
    for (Replacement how : {RenamedOver, WrittenInPlace, SameSizeTimeSetBack}) {
        SCOPED_TRACE(kReplacementNames[how]);
        const std::string folder = itemtest::scratch(std::string("finished_while_saving_") + kReplacementNames[how]);
        const std::string path = folder + "\\statistics.cfg";
        writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Finishing"));
        // (several pieces of the temporary file: the other program finishes after the first)
        writeBytes(path, itemtest::statisticsOf(itemtest::kOldEntry, 256 << 10));
        MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
        for (int i = 0; i < 3; ++i)
            item->addResult(itemtest::kSessionTime + i, 200, "Session", 7, true);
        FinishingWriter writer;
        writer.path = path;
        writer.how = how;
        // (a version of the same size is what only the change time tells)
        writer.bytes = how == SameSizeTimeSetBack ? otherVersionOf(readBytes(path).size())
                                                  : itemtest::statisticsOf(itemtest::kNewEntry, 64 << 10);
        g_finishing = &writer;
        ValueFile::setWritingForTests(finishWhileSaving);
        item->save();
        ValueFile::setWritingForTests(nullptr);
        g_finishing = nullptr;
        ASSERT_TRUE(writer.done) << "the other program finished while the save ran";
        const std::size_t theirEntries = itemtest::entriesOf(writer.bytes, itemtest::kNewEntry);
        EXPECT_EQ(static_cast<int>(theirEntries + 3), item->getStatus().totalChecks);
        delete item;
        int total = 0;
        const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
        EXPECT_EQ(theirEntries, saved.fresh) << "their version is read, not replaced";
        EXPECT_EQ(3u, saved.session);
        EXPECT_EQ(0u, saved.old + saved.other);
        EXPECT_EQ(static_cast<int>(theirEntries + 3), total);
    }
}

}  // namespace
