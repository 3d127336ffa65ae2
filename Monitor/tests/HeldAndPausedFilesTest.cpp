// Other programs that hold an item's files or pause in the middle of writing them while the store
// loads lose nothing. A statistics file held open without sharing is read once it is let go
// (within the load's wait, or before the save), its history and totals with the session's results
// after them. A file found cut, empty or short a moment after its last write (a writer paused in
// the middle) is neither set aside nor taken while the load waits, however long it holds still:
// it is judged again before the save that would write its path, and set aside only if it is then
// the same bytes. An options.cfg being written or held loads its item once whole; one still being
// written after the wait leaves the item out without calling the file damaged. A temporary file
// another process's save is writing is left to it, and another program's own file.tmp is never
// the store's. Real writer threads and holders; the program's quiet time and wait are given short
// as parameters.
#include "orv/gtest.h"

#include <functional>
#include <memory>

#include "ItemFiles.h"
#include "ItemVersions.h"
#include "Monitor/FileIo.h"
#include "Monitor/ItemFileLimits.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "ValueFile.h"
#include "WriterThread.h"
#include "WriterTiming.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;
using itemtest::WriterThread;
using itemtest::WriterTiming;
using orvtest::countOf;

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
const DWORD kShareReadDelete = FILE_SHARE_READ | FILE_SHARE_DELETE;
// The quiet time the tests give the store: a writer's pause longer than it looks finished. The
// load's first read of the file must come within it after the writer stopped, however busy the
// machine (else the file is old damage, set aside at once); a wait that ends before the writer
// goes on is a little longer.
const unsigned kQuietMs = 1000;
const unsigned kShortWaitMs = kQuietMs + 300;

// What the test does at each look of the load's wait at one file (on the wait's threads); set
// while the object lives.
std::string g_lookedAt;
std::function<void()> g_atLook;

void atLook(const std::string& path, std::size_t)
{
    if (path == g_lookedAt && g_atLook)
        g_atLook();
}

class AtEachLook {
public:
    AtEachLook(const std::string& path, const std::function<void()>& action)
    {
        g_lookedAt = path;
        g_atLook = action;
        ValueFile::setReadingForTests(0, nullptr, nullptr, atLook);
    }
    ~AtEachLook()
    {
        ValueFile::setReadingForTests(0, nullptr);
        g_atLook = nullptr;
        g_lookedAt.clear();
    }
};

// The process's store for one test: unloaded and released by unloadAndRelease(), or when the
// test ends however it ends (a failed assertion leaves no items behind for the next test).
class StoreInUse {
public:
    StoreInUse() : store_(MonitorItemManager::instance()) {}
    ~StoreInUse() { unloadAndRelease(); }
    MonitorItemManager* operator->() const { return store_; }
    MonitorItemManager* get() const { return store_; }
    void unloadAndRelease()
    {
        if (!store_)
            return;
        store_->unloadAll();
        store_->release();
        store_ = nullptr;
    }

private:
    MonitorItemManager* store_;
};

MonitorItemSettings* itemNamed(MonitorItemManager* store, const std::string& name)
{
    for (auto it = store->begin(); it != store->end(); ++it) {
        if ((*it)->getGeneral().name == name)
            return *it;
    }
    return nullptr;
}

// statistics.cfg held open without sharing by another program (a scanner, a backup) as the load
// begins: read once it is let go, within the load's wait or before the save, and the session's
// result saved after its history. Never "cannot be read" and a session of results never saved.
TEST(HeldAtLoad, StatisticsAreReadOnceLetGoAndTheSessionFollows)
{
    for (bool inTheWait : {true, false}) {
        const std::string name = inTheWait ? "held_let_go_in_the_wait" : "held_let_go_after_the_load";
        SCOPED_TRACE(name);
        const std::string log = itemtest::logToFile(name);
        const std::string data = itemtest::scratch(name);
        const std::string before = itemtest::statisticsOf(itemtest::kOldEntry, 8 << 10);
        const std::string folder = itemtest::storeOfThree(data, before);
        const std::string path = folder + "\\statistics.cfg";
        WriterTiming timing(0, inTheWait ? 10000 : 200);
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        StoreInUse store;
        {
            AtEachLook letGo(path, [&] {
                if (inTheWait && held != INVALID_HANDLE_VALUE) {
                    CloseHandle(held);
                    held = INVALID_HANDLE_VALUE;
                }
            });
            store->load(data);
        }
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        MonitorItemSettings* item = itemNamed(store.get(), "Item_2");
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(inTheWait ? itemtest::entriesOf(before, itemtest::kOldEntry) : 0u, itemtest::kindsOf(*item).old)
            << "read in the wait, or left for the save";
        item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
        store.unloadAndRelease();
        itemtest::logOff();
        const std::string text = readBytes(log);
        EXPECT_EQ(0u, countOf(text, "ERROR")) << text;
        EXPECT_EQ(inTheWait ? 0u : 1u,
                  countOf(text, "WARN monitor.MonitorItemSettings Item Item_2 (" + folder + "\\): " + path +
                                    " is not read: another program holds it open; it is kept as it is"))
            << text;
        int total = 0;
        const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
        EXPECT_EQ(itemtest::entriesOf(before, itemtest::kOldEntry), saved.old);
        EXPECT_EQ(1u, saved.session);
        EXPECT_EQ(0u, saved.fresh + saved.other);
        EXPECT_EQ(static_cast<int>(itemtest::entriesOf(before, itemtest::kOldEntry)) + 1, total);
    }
}

struct PauseCase {
    const char* name;
    // Where the writer stops: the file cut to nothing, half the new version written, or only its
    // first value and separator (a short file).
    enum Stop { Emptied, Halved, FirstValue } stop;
    // When it goes on: at a look of the load's wait once it has been quiet past the quiet time,
    // once the load is over, once a save came while it was stopped, or never (it died).
    enum Resume { InTheWait, AfterTheLoad, AfterASave, Never } resume;
    // What it lets others do with the file meanwhile: everything (a Linux program, a copy, a
    // script), reading and writing only (a Win32 program: the file cannot be moved), or reading
    // and removing (a Win32 program: the file can be moved, and it would write on into the copy).
    DWORD share;
    // The load comes only once the writer has been quiet past the quiet time: only its hold
    // tells that it is not done.
    bool quietAtTheLoad;
};

class PausedWriter : public ::testing::TestWithParam<PauseCase> {};

// A writer that cuts statistics.cfg and stops in the middle of the new version as the store loads
// it: the store waits for it however long the file holds still, never moves it aside nor takes
// what it holds meanwhile, and the new version is read whole once written (in the wait, or before
// the save), the session's result after it. Only a file that is still the same bytes at a save
// after its writer gave up is set aside.
TEST_P(PausedWriter, TheStatisticsAreNeitherSetAsideNorTakenWhileItPauses)
{
    const PauseCase& c = GetParam();
    const std::string log = itemtest::logToFile(std::string("paused_") + c.name);
    const std::string data = itemtest::scratch(std::string("paused_") + c.name);
    const std::string before = itemtest::statisticsOf(itemtest::kOldEntry, 128 << 10);
    const std::string after = itemtest::statisticsOf(itemtest::kNewEntry, 320 << 10);
    const std::string folder = itemtest::storeOfThree(data, before);
    const std::string path = folder + "\\statistics.cfg";
    WriterTiming timing(kQuietMs, c.resume == PauseCase::InTheWait ? 20000 : kShortWaitMs);
    WriterThread::Script script;
    script.versions = {after};
    script.share = c.share;
    script.stopAt = c.stop == PauseCase::Emptied ? 0 : c.stop == PauseCase::Halved ? after.size() / 2
                                                                                   : after.find('|') + 1;
    const std::string cut = after.substr(0, script.stopAt);
    WriterThread writer(path, script);
    ASSERT_TRUE(writer.waitForTheStop());
    if (c.quietAtTheLoad) {
        // (what is awaited is the quiet time itself)
        while (orvtest::nowMs() - writer.stoppedAtMs() <= kQuietMs + 50)
            Sleep(50);
    }
    StoreInUse store;
    {
        AtEachLook resume(path, [&] {
            if (c.resume == PauseCase::InTheWait && orvtest::nowMs() - writer.stoppedAtMs() > kQuietMs + 50)
                writer.resume();
        });
        store->load(data);
    }
    MonitorItemSettings* item = itemNamed(store.get(), "Item_2");
    ASSERT_NE(nullptr, item);
    const itemtest::Kinds loaded = itemtest::kindsOf(*item);
    EXPECT_EQ(0u, loaded.old + loaded.other);
    EXPECT_TRUE(loaded.fresh == 0 || loaded.fresh == itemtest::entriesOf(after, itemtest::kNewEntry)) << loaded.fresh;
    std::printf("%s: %s\n", c.name, loaded.fresh ? "the new version taken in the wait" : "left for the save");
    EXPECT_FALSE(pathExists(path + ".damaged")) << "never moved aside while the load waits";
    item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
    if (c.resume == PauseCase::AfterASave) {
        // Still stopped, and quiet: the save judges the file again, and cannot move it.
        item->save();
        EXPECT_TRUE(readBytes(path) == cut) << "not written over";
        const ItemFileLimits::RefusedSave refused = ItemFileLimits::refusedBySave(item);
        EXPECT_EQ(path, refused.file);
        EXPECT_EQ(0u, refused.reason.find("another program is writing it (it holds the file open)")) << refused.reason;
    }
    if (c.resume == PauseCase::Never)
        writer.abandon();
    writer.join();
    store.unloadAndRelease();
    itemtest::logOff();
    const std::string text = readBytes(log);
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    EXPECT_EQ(1u, saved.session);
    EXPECT_EQ(0u, saved.old + saved.other);
    if (c.resume == PauseCase::Never) {
        // Given up for good: the same bytes at the save, so set aside, and the session's result
        // in the path.
        EXPECT_TRUE(readBytes(path + ".damaged") == cut) << readBytes(path + ".damaged").size();
        EXPECT_EQ(0u, saved.fresh);
        EXPECT_EQ(1, total);
        EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemSettings Item Item_2 (" + folder +
                                        "\\): statistics.cfg is damaged (it is cut short): it is kept as " + path +
                                        ".damaged"))
            << text;
        return;
    }
    EXPECT_FALSE(pathExists(path + ".damaged"));
    EXPECT_EQ(itemtest::entriesOf(after, itemtest::kNewEntry), saved.fresh);
    EXPECT_EQ(static_cast<int>(itemtest::entriesOf(after, itemtest::kNewEntry)) + 1, total);
    EXPECT_EQ(0u, countOf(text, "damaged")) << "what a paused writer leaves is never called damage: " << text;
    EXPECT_EQ(c.resume == PauseCase::AfterASave ? 1u : 0u,
              countOf(text, "ERROR monitor.MonitorItemSettings Item Item_2 (" + folder + "\\): " + path +
                                " is not saved: another program is writing it (it holds the file open): it is kept "
                                "as it is"))
        << text;
    if (!loaded.fresh) {
        // (one quiet at the load is known by its hold)
        EXPECT_EQ(1u, countOf(text, "WARN monitor.MonitorItemSettings Item Item_2 (" + folder + "\\): " + path +
                                        " is not read: another program is writing it" +
                                        (c.quietAtTheLoad ? " (it holds the file open)" : "") +
                                        "; it is kept as it is"))
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PausedWriter,
    ::testing::Values(PauseCase{"emptied_goes_on_in_the_wait", PauseCase::Emptied, PauseCase::InTheWait, kShareAll, false},
                      PauseCase{"halved_goes_on_after_the_load", PauseCase::Halved, PauseCase::AfterTheLoad, kShareAll, false},
                      PauseCase{"first_value_goes_on_after_the_load", PauseCase::FirstValue, PauseCase::AfterTheLoad,
                                kShareAll, false},
                      PauseCase{"halved_holding_goes_on_after_a_save", PauseCase::Halved, PauseCase::AfterASave,
                                kShareReadWrite, false},
                      PauseCase{"halved_sharing_removal_goes_on_after_a_save", PauseCase::Halved,
                                PauseCase::AfterASave, kShareReadDelete, false},
                      PauseCase{"halved_holding_quiet_at_the_load", PauseCase::Halved, PauseCase::AfterASave,
                                kShareReadWrite, true},
                      PauseCase{"halved_sharing_removal_quiet_at_the_load", PauseCase::Halved,
                                PauseCase::AfterASave, kShareReadDelete, true},
                      PauseCase{"halved_never_goes_on", PauseCase::Halved, PauseCase::Never, kShareAll, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// options.cfg cut and written again, or held without sharing, as the store loads: the item is
// loaded once the file is whole (its statistics with it), within the load's wait; one still being
// written after the wait leaves the item out this session without calling the file damaged, and
// nothing of the item is written.
TEST(SettingsWhileLoading, AnItemWhoseSettingsAreBeingWrittenLoadsOnceTheyAreWhole)
{
    const struct {
        const char* name;
        bool held;        // held open without sharing, else cut to nothing and written again
        bool inTheWait;   // let go (written whole) at a look of the wait, else after the load
    } cases[] = {
        {"written_in_the_wait", false, true},
        {"held_in_the_wait", true, true},
        {"written_after_the_wait", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = itemtest::logToFile(std::string("settings_") + c.name);
        const std::string data = itemtest::scratch(std::string("settings_") + c.name);
        const std::string statistics = itemtest::statisticsOf(itemtest::kOldEntry, 4 << 10);
        const std::string folder = itemtest::storeOfThree(data, statistics);
        const std::string path = folder + "\\options.cfg";
        WriterTiming timing(kQuietMs, c.inTheWait ? 20000 : kShortWaitMs);
        WriterThread::Script script;
        script.versions = {itemtest::optionsOf("Written anew")};
        script.stopAt = 0;
        HANDLE held = INVALID_HANDLE_VALUE;
        std::unique_ptr<WriterThread> writer;
        if (c.held) {
            held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        } else {
            writer.reset(new WriterThread(path, script));
            ASSERT_TRUE(writer->waitForTheStop());
        }
        StoreInUse store;
        {
            AtEachLook letGo(path, [&] {
                if (!c.inTheWait)
                    return;
                if (held != INVALID_HANDLE_VALUE) {
                    CloseHandle(held);
                    held = INVALID_HANDLE_VALUE;
                } else if (writer && orvtest::nowMs() - writer->stoppedAtMs() > kQuietMs + 50) {
                    writer->resume();
                }
            });
            store->load(data);
        }
        if (writer)
            writer->join();
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        const std::string name = c.held ? "Item_2" : "Written anew";
        MonitorItemSettings* item = itemNamed(store.get(), name);
        EXPECT_EQ(c.inTheWait ? 3 : 2, store->end() - store->begin());
        if (c.inTheWait) {
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(itemtest::entriesOf(statistics, itemtest::kOldEntry), itemtest::kindsOf(*item).old) << "its statistics loaded with it";
        } else {
            EXPECT_EQ(nullptr, item);
        }
        store.unloadAndRelease();
        itemtest::logOff();
        const std::string text = readBytes(log);
        EXPECT_EQ(0u, countOf(text, "damaged")) << text;
        if (c.inTheWait) {
            EXPECT_EQ("", text);
        } else {
            EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemManager Item Item_2 (" + folder +
                                            "): options.cfg is not read: another program is writing it: the item is "
                                            "not loaded and its files are left as they are"))
                << text;
            EXPECT_EQ(statistics, readBytes(folder + "\\statistics.cfg")) << "nothing of the item is written";
        }
        EXPECT_EQ(0u, readBytes(path).find(name + "|127.0.0.1|")) << readBytes(path);
    }
}

// A Win32 writer that cut options.cfg inside a value and has been quiet past the quiet time as the
// store loads, holding the file open for writing: the file is its, not damage. The item is left out
// this session, its files as they are, and the log says that another program is writing it.
TEST(SettingsWhileLoading, AFileCutByAWriterThatHoldsItIsNotCalledDamaged)
{
    const std::string log = itemtest::logToFile("settings_cut_held");
    const std::string data = itemtest::scratch("settings_cut_held");
    const std::string statistics = itemtest::statisticsOf(itemtest::kOldEntry, 4 << 10);
    const std::string folder = itemtest::storeOfThree(data, statistics);
    const std::string path = folder + "\\options.cfg";
    WriterTiming timing(kQuietMs, kShortWaitMs);
    WriterThread::Script script;
    script.versions = {itemtest::optionsOf("Written anew")};
    script.share = kShareReadWrite;
    script.stopAt = script.versions[0].find("127.0") + 3;   // inside the address
    WriterThread writer(path, script);
    ASSERT_TRUE(writer.waitForTheStop());
    // (what is awaited is the quiet time itself)
    while (orvtest::nowMs() - writer.stoppedAtMs() <= kQuietMs + 50)
        Sleep(50);
    StoreInUse store;
    store->load(data);
    EXPECT_EQ(2, store->end() - store->begin());
    writer.join();
    store.unloadAndRelease();
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_EQ(0u, countOf(text, "damaged")) << text;
    EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemManager Item Item_2 (" + folder +
                                    "): options.cfg is not read: another program is writing it: the item is "
                                    "not loaded and its files are left as they are"))
        << text;
    EXPECT_EQ(statistics, readBytes(folder + "\\statistics.cfg")) << "nothing of the item is written";
    EXPECT_EQ(script.versions[0], readBytes(path)) << "the writer's file whole";
}

// A temporary file of an item's file that another process's save wrote a moment ago (its save under
// way, sharing its removal) is left to it by the load; one nobody wrote for longer than the quiet
// time is what a save that was cut off left, and goes. Another program's files that only look like
// one (its own path + ".tmp") are not the store's: neither the load nor the save touches them.
TEST(TemporaryFiles, OneWrittenAMomentAgoIsLeftToItsWriterAndAnotherProgramsStays)
{
    for (bool moment : {true, false}) {
        SCOPED_TRACE(moment ? "written a moment ago" : "written long ago");
        const std::string folder = itemtest::scratch(moment ? "temporary_moment" : "temporary_long_ago");
        writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Temporary"));
        writeBytes(folder + "\\statistics.cfg", itemtest::statisticsOf(itemtest::kOldEntry, 1024));
        const std::string files[] = {folder + "\\options.cfg", folder + "\\statistics.cfg"};
        const std::string theirs[] = {"their options, half written", "7|140|"};
        for (int i = 0; i < 2; ++i) {
            writeBytes(FileIo::temporaryOf(files[i]), "Half a sa");
            writeBytes(files[i] + ".tmp", theirs[i]);
        }
        // (what is a moment is the quiet time: every write of the test is within a long one)
        WriterTiming timing(moment ? 600000 : 0, 200);
        {
            MonitorItemSettingsImpl item(folder);
            for (const std::string& file : files)
                EXPECT_EQ(moment, pathExists(FileIo::temporaryOf(file))) << file;
            item.getGeneral().name = "Saved";
            item.addResult(1700000000, 200, "Success", 5, true);
            item.save();
        }
        EXPECT_NE(std::string::npos, readBytes(files[0]).find("Saved|")) << "the item is saved";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(theirs[i], pathExists(files[i] + ".tmp") ? readBytes(files[i] + ".tmp") : "(gone)") << files[i];
    }
}

}  // namespace
