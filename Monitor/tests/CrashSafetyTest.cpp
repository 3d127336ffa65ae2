// A process killed while it saves leaves the old or the new file, never a cut one.
#include "orv/gtest.h"

#include "InUseMarker.h"
#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "Monitor/MonitorItemManager.h"
#include "ProbeProcess.h"
#include "ValueCodec.h"
#include "WriterTiming.h"

namespace {

std::vector<std::string> splitValues(const std::string& text)
{
    std::vector<std::string> values;
    std::string::size_type start = 0, end;
    while ((end = text.find('|', start)) != std::string::npos) {
        values.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start != text.size())
        values.push_back("<unterminated>" + text.substr(start, 40));
    return values;
}

TEST(CrashSafety, KilledSaveLeavesAWholeFile)
{
    const std::string base = itemtest::scratch("crash");
    const std::string data = base + "\\data";
    CreateDirectoryA(data.c_str(), nullptr);
    MonitorItemManager* store = MonitorItemManager::instance();
    store->load(data);
    MonitorItemSettings* item = store->createItem("");
    item->getGeneral().name = "gen 0";
    item->getSmtp().body.assign(1 << 21, 'a');
    store->unloadAll();
    store->release();

    int newest = 0;
    for (unsigned round = 0; round < 6; ++round) {
        itemtest::ProbeRun run = itemtest::runProbe("save_probe", base, base,
                                                    "\"" + data + "\"", 40 + 37 * round);
        ASSERT_TRUE(run.killed) << "exit code " << run.exitCode << ", output " << run.output;

        const std::vector<std::string> values =
            splitValues(itemtest::readBytes(data + "\\Item_1\\options.cfg"));
        ASSERT_EQ(51u, values.size()) << "round " << round;
        ASSERT_EQ("gen ", values[0].substr(0, 4)) << "round " << round;
        const int generation = ValueCodec::readInt(values[0].substr(4));
        const std::string body(1 << 21, static_cast<char>('a' + generation % 26));
        ASSERT_TRUE(values[47] == body) << "round " << round << ": body of " << values[0]
                                        << " has " << values[47].size() << " bytes";
        newest = std::max(newest, generation);
    }
    // The program did save while it ran; otherwise nothing was shown.
    EXPECT_GT(newest, 0);
}

// The marks of the processes that have the data folder open (InUseMarker), by name.
std::vector<std::string> marksIn(const std::string& data)
{
    std::vector<std::string> marks;
    for (const std::string& name : FileIo::listFolder(data)) {
        if (name.compare(0, 14, "orvane-in-use.") == 0)
            marks.push_back(name);
    }
    return marks;
}

// What a save cut off in the middle leaves in the item folder (with its trailing backslash).
std::vector<std::string> leaveCutSaves(const std::string& item)
{
    std::vector<std::string> left = {FileIo::temporaryOf(item + "options.cfg"),
                                     FileIo::temporaryOf(item + "statistics.cfg")};
    for (const std::string& path : left)
        itemtest::writeBytes(path, "Half a sa");
    return left;
}

// A store that ends with its unload leaves nothing that makes the next start search every item
// folder; one that is killed does, and the next load then removes what its cut-off saves left.
// A process that still runs keeps its mark, and its files are its own.
TEST(CrashSafety, TheFilesOfACutOffSaveGoAtTheNextLoadAndARunningStoresStay)
{
    const std::string base = itemtest::scratch("cut_off_saves");
    const std::string data = base + "\\data";
    CreateDirectoryA(data.c_str(), nullptr);
    // (what a save left behind is stale at once: no write of the test counts as under way)
    itemtest::WriterTiming timing(0, 200);
    std::string folder;
    {
        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        EXPECT_EQ(std::vector<std::string>{InUseMarker::nameFor(GetCurrentProcessId())}, marksIn(data))
            << "the store marks the folder while it has it open";
        MonitorItemSettings* item = store->createItem("");
        item->getGeneral().name = "kept";
        folder = item->getDirectory();
        store->unloadAll();
        store->release();
    }
    EXPECT_TRUE(marksIn(data).empty()) << "a store that ended with its unload leaves no mark";
    const auto loadAndEnd = [&data]() {
        MonitorItemManager* store = MonitorItemManager::instance();
        store->load(data);
        EXPECT_EQ(1, std::distance(store->begin(), store->end()));
        store->unloadAll();
        store->release();
    };

    // Another process has the folder open: its mark stays, and so do the files of its saves.
    const std::string running = InUseMarker::nameFor(4242);
    HANDLE held = CreateFileA((data + "\\" + running).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::vector<std::string> left = leaveCutSaves(folder);
    loadAndEnd();
    EXPECT_EQ(std::vector<std::string>{running}, marksIn(data));
    for (const std::string& path : left)
        EXPECT_TRUE(itemtest::pathExists(path)) << path;
    // It ends without its unload (its handles closed by its end): the next load finds its mark
    // left behind and removes both.
    CloseHandle(held);
    loadAndEnd();
    EXPECT_TRUE(marksIn(data).empty());
    for (const std::string& path : left)
        EXPECT_FALSE(itemtest::pathExists(path)) << path;

    // A store killed while it saves, as the real program would be.
    itemtest::ProbeRun run = itemtest::runProbe("save_probe", base, base, "\"" + data + "\"", 40);
    ASSERT_TRUE(run.killed) << "exit code " << run.exitCode << ", output " << run.output;
    EXPECT_EQ(1u, marksIn(data).size()) << "the killed store's mark is left";
    left = leaveCutSaves(folder);
    loadAndEnd();
    EXPECT_TRUE(marksIn(data).empty());
    for (const std::string& path : left)
        EXPECT_FALSE(itemtest::pathExists(path)) << path;
}

}  // namespace
