// A statistics file that another program is writing while the store loads it (a copy over it, a
// sync tool, a program saving in place) is neither taken for damage nor moved aside: it is read
// again over a span, and one still being written after it is left where it is, unread and never
// written over, until the item reads it (before its next save at the latest; the results recorded
// meanwhile follow its history). Damage is a file that stays the same across the wait: it is set
// aside, at most three copies of it, retried when another program holds it a moment, and a save
// never writes over a file that appeared where one was set aside or none was. The hooks between
// the load's pieces make each race certain; the last tests have a real writer thread beside the
// load, with the program's own timing.
#include "orv/gtest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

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

const std::size_t kPieceBytes = 64 * 1024;
// Long enough that any write of a test counts as a moment ago, and that no wait runs out.
const unsigned kLongMs = 600000;

// Z:\dir\file -> /dir/file
std::string unixPathOf(const std::string& path)
{
    std::string unixPath = path.substr(2);
    for (char& c : unixPath)
        c = c == '\\' ? '/' : c;
    return unixPath;
}

// Writes bytes over the file in place: cut to nothing, then written (as a copy over it does).
void writeInPlace(const std::string& unixPath, const std::string& bytes)
{
    const int fd = open(unixPath.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_LE(0, fd) << unixPath;
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), 0));
    close(fd);
}

// The other program, acting between the load's pieces and when a read has ended: told which
// read of the file it is (from 1), the bytes read so far, the file's Unix path and whether the
// read ended. Set while the object lives, or until stop().
std::string g_path;
int g_reads = 0;
bool g_inRead = false;
std::function<void(int read, std::size_t bytesRead, const std::string& unixPath, bool ended)> g_writer;
// ... and at the looks between reads (told which look it is, from 1).
int g_looks = 0;
std::function<void(int look, const std::string& unixPath)> g_onLook;

void writerAfterPiece(const std::string& path, std::size_t bytesRead)
{
    if (path != g_path)
        return;
    if (!g_inRead)
        ++g_reads;
    g_inRead = true;
    g_writer(g_reads, bytesRead, unixPathOf(path), false);
}

void writerAfterRead(const std::string& path, std::size_t bytesRead)
{
    if (path != g_path)
        return;
    if (!g_inRead)
        ++g_reads;   // (a read that found no bytes)
    g_inRead = false;
    g_writer(g_reads, bytesRead, unixPathOf(path), true);
}

void writerAfterLook(const std::string& path, std::size_t)
{
    if (path != g_path)
        return;
    ++g_looks;
    if (g_onLook)
        g_onLook(g_looks, unixPathOf(path));
}

class WriterBetweenReads {
public:
    WriterBetweenReads(const std::string& path,
                       const std::function<void(int, std::size_t, const std::string&, bool)>& writer,
                       const std::function<void(int, const std::string&)>& onLook = nullptr)
    {
        g_path = path;
        g_reads = 0;
        g_inRead = false;
        g_looks = 0;
        g_writer = writer;
        g_onLook = onLook;
        ValueFile::setReadingForTests(kPieceBytes, writerAfterPiece, writerAfterRead, writerAfterLook);
    }
    ~WriterBetweenReads() { stop(); }
    void stop()
    {
        ValueFile::setReadingForTests(0, nullptr);
        g_writer = nullptr;
        g_onLook = nullptr;
        g_path.clear();
    }
};

// Counts the bytes of the streamed value, for a load read through ValueFile alone.
struct HistoryReaderless : ValueFile::Reader {
    std::size_t taken = 0;
    void begin(std::size_t) override { taken = 0; }
    void take(const char*, std::size_t size) override { taken += size; }
};

struct WriterCase {
    const char* name;
    bool throughStore;
    enum Kind {
        CutThenWritten,           // cut in the first read; the new version whole at the end of a later one
        CutHeldThenWritten,       // cut in the first read and held so past the read that judges it;
                                  // the new version whole at a later look between reads
        WritesBetweenEveryRead,   // a whole version written in place in the middle of every read
    } kind;
    bool halved;                  // cut to half the file (else to nothing)
    // CutThenWritten: the read at whose end the new version is in place (a read finds the file cut
    // again only after it moved: one that holds still is not read through again);
    // CutHeldThenWritten: the look after which it is.
    int whole;
};

class WrittenWhileLoading : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WrittenWhileLoading, OneWholeVersionIsTakenOrTheFileIsLeftInPlaceNeverSetAside)
{
    const WriterCase& c = GetParam();
    const std::string log = itemtest::logToFile(std::string("written_") + c.name);
    const std::string data = itemtest::scratch(std::string("written_") + c.name);
    const std::string before = itemtest::statisticsOf(itemtest::kOldEntry, 300 * 1024);
    const std::string after = itemtest::statisticsOf(itemtest::kNewEntry, 400 * 1024);
    const std::size_t oldEntries = itemtest::entriesOf(before, itemtest::kOldEntry);
    const std::size_t newEntries = itemtest::entriesOf(after, itemtest::kNewEntry);
    const std::string folder = itemtest::storeOfThree(data, before);
    const std::string path = folder + "\\statistics.cfg";
    // Every write here is a moment ago; a writer that never stops is given a short span (and one
    // whose file is not read again in time fails, rather than waiting long).
    WriterTiming timing(kLongMs, c.kind == WriterCase::WritesBetweenEveryRead ? 300 : 20000);

    std::string last;   // the version the writer wrote last
    auto writer = [&](int read, std::size_t bytesRead, const std::string& unixPath, bool ended) {
        if (c.kind == WriterCase::WritesBetweenEveryRead) {
            if (!ended && bytesRead == kPieceBytes) {
                last = read % 2 ? after : before;
                writeInPlace(unixPath, last);
            }
            return;
        }
        if (read == 1 && !ended && bytesRead == kPieceBytes) {
            ASSERT_EQ(0, truncate(unixPath.c_str(), c.halved ? static_cast<off_t>(before.size() / 2) : 0));
        }
        if (c.kind == WriterCase::CutThenWritten && read == c.whole && ended) {
            last = after;
            writeInPlace(unixPath, after);
        }
    };
    auto onLook = [&](int look, const std::string& unixPath) {
        if (c.kind == WriterCase::CutHeldThenWritten && look == c.whole) {
            last = after;
            writeInPlace(unixPath, after);
        }
    };
    MonitorItemManager* store = MonitorItemManager::instance();
    MonitorItemSettingsImpl* alone = nullptr;
    MonitorItemSettings* item = nullptr;
    {
        WriterBetweenReads writing(path, writer, onLook);
        if (c.throughStore) {
            store->load(data);
            ASSERT_EQ(3, store->end() - store->begin());
            for (auto it = store->begin(); it != store->end(); ++it) {
                if ((*it)->getGeneral().name == "Item_2") {
                    item = *it;
                    continue;
                }
                // The other items load whole, whatever the writer does beside them.
                const itemtest::Kinds kinds = itemtest::kindsOf(**it);
                EXPECT_EQ(oldEntries, kinds.old) << (*it)->getGeneral().name;
                EXPECT_EQ(0u, kinds.fresh + kinds.other) << (*it)->getGeneral().name;
            }
        } else {
            alone = new MonitorItemSettingsImpl(folder);
            item = alone;
        }
        ASSERT_NE(nullptr, item);
        ASSERT_GE(g_reads, c.kind == WriterCase::CutThenWritten ? c.whole + 1 : 2) << "reads of the file";
        if (c.kind == WriterCase::CutHeldThenWritten) {
            ASSERT_GT(g_looks, c.whole) << "the writer wrote at a look";
        }
    }
    EXPECT_FALSE(pathExists(path + ".damaged")) << "a file being written is never moved aside";
    EXPECT_TRUE(readBytes(path) == last) << "the writer's last version is in place, whole";
    const itemtest::Kinds loaded = itemtest::kindsOf(*item);
    EXPECT_EQ(0u, loaded.old + loaded.other);
    if (c.kind != WriterCase::WritesBetweenEveryRead) {
        // Its writer done within the span: the new version taken whole.
        EXPECT_EQ(newEntries, loaded.fresh);
        EXPECT_EQ(static_cast<int>(newEntries), item->getStatus().totalChecks);
    } else {
        // Still being written: the item runs without its statistics, the file as it is.
        EXPECT_EQ(0u, loaded.fresh);
        EXPECT_EQ(0, item->getStatus().totalChecks);
        EXPECT_TRUE(static_cast<MonitorItemSettingsImpl*>(item)->statisticsPending());
    }
    // The session's results follow the version on disk, whichever it is, at the save.
    item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
    if (c.throughStore) {
        store->unloadAll();
        store->release();
    } else {
        delete alone;
    }
    itemtest::logOff();
    const std::string text = readBytes(log);
    if (c.kind != WriterCase::WritesBetweenEveryRead) {
        EXPECT_EQ("", text);
    } else {
        EXPECT_EQ(1u, countOf(text, "WARN monitor.MonitorItemSettings Item Item_2 (" + folder + "\\): " + path +
                                        " is not read: another program is writing it; it is kept as it is"))
            << text;
        EXPECT_EQ(0u, countOf(text, "ERROR")) << text;
    }
    EXPECT_FALSE(pathExists(path + ".damaged"));
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    const bool lastNew = last == after;
    EXPECT_EQ(lastNew ? newEntries : oldEntries, lastNew ? saved.fresh : saved.old);
    EXPECT_EQ(0u, (lastNew ? saved.old : saved.fresh) + saved.other);
    EXPECT_EQ(1u, saved.session);
    EXPECT_EQ(static_cast<int>((lastNew ? newEntries : oldEntries) + 1), total);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WrittenWhileLoading,
    ::testing::Values(
        WriterCase{"emptied_whole_after_the_first_read", false, WriterCase::CutThenWritten, false, 1},
        WriterCase{"emptied_whole_after_the_second_read", false, WriterCase::CutThenWritten, false, 2},
        WriterCase{"halved_whole_after_the_first_read", false, WriterCase::CutThenWritten, true, 1},
        WriterCase{"halved_whole_after_the_second_read", false, WriterCase::CutThenWritten, true, 2},
        WriterCase{"store_emptied_whole_after_the_second_read", true, WriterCase::CutThenWritten, false, 2},
        WriterCase{"emptied_held_whole_at_the_second_look", false, WriterCase::CutHeldThenWritten, false, 2},
        WriterCase{"halved_held_whole_at_the_fourth_look", false, WriterCase::CutHeldThenWritten, true, 4},
        WriterCase{"store_emptied_held_whole_at_the_third_look", true, WriterCase::CutHeldThenWritten, false, 3},
        WriterCase{"writes_between_every_read", false, WriterCase::WritesBetweenEveryRead, false, 0},
        WriterCase{"store_writes_between_every_read", true, WriterCase::WritesBetweenEveryRead, false, 0}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// A read that finds the file cut a moment ago leaves it as being written; what it found holds only
// while the file stays as it was read: once it moves (its writer goes on), that damage is void,
// and a whole version written since is never taken for it.
TEST(LeftUnread, DamageFoundWhileTheFileWasWrittenIsVoidOnceItMoves)
{
    const std::string folder = itemtest::scratch("left_unread_look");
    const std::string path = folder + "\\statistics.cfg";
    const std::string whole = itemtest::statisticsOf(itemtest::kNewEntry, 4096);
    writeBytes(path, whole.substr(0, whole.size() / 2));
    WriterTiming timing(kLongMs, kLongMs);
    ValueFile file(path, {"0", "", "0", "N/A", "N/A", "0", ""}, 1 << 20, ValueFile::LoadLater);
    HistoryReaderless history;
    file.load(1, history, ValueFile::LeaveUnread);
    EXPECT_TRUE(file.beingWritten());
    EXPECT_EQ("it is cut short", file.unfinished());
    EXPECT_EQ(ValueFile::Still, file.look()) << "untouched since the read";
    EXPECT_EQ("it is cut short", file.unfinished());
    writeBytes(path, whole);
    EXPECT_EQ(ValueFile::Moved, file.look());
    EXPECT_EQ("", file.unfinished());
    file.load(1, history, ValueFile::LeaveUnread);
    EXPECT_FALSE(file.beingWritten());
    EXPECT_EQ("", file.damage());
    EXPECT_EQ(itemtest::entriesOf(whole, itemtest::kNewEntry), history.taken / itemtest::kNewEntry.size());
}

// statistics.cfg cut inside its history, as no save leaves it (the bytes differ by version).
std::string damagedStatistics(int version)
{
    const std::string sound = itemtest::statisticsOf(itemtest::kOldEntry, 4096);
    return std::to_string(version) + sound.substr(1, sound.size() / 2);
}

// Where the item set a damaged file aside, or found none, another program puts a whole version:
// the item's save reads it first and keeps it, its own results after it; it never writes its
// statistics over it.
TEST(WrittenAfterTheLoad, AFileThatAppearedIsReadBeforeTheSaveAndKept)
{
    for (bool setAside : {true, false}) {
        SCOPED_TRACE(setAside ? "set aside" : "none at load");
        const std::string folder = itemtest::scratch(setAside ? "appeared_after_set_aside" : "appeared_after_none");
        const std::string path = folder + "\\statistics.cfg";
        writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Appeared"));
        const std::string damaged = damagedStatistics(9);
        if (setAside)
            writeBytes(path, damaged);
        WriterTiming timing(0, kLongMs);   // damage is judged at once
        MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
        EXPECT_EQ(0, item->getStatus().totalChecks);
        EXPECT_FALSE(pathExists(path));
        const std::string whole = itemtest::statisticsOf(itemtest::kNewEntry, 8 * 1024);
        writeBytes(path, whole);   // the other program's version
        item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
        item->save();
        EXPECT_EQ(1 + static_cast<int>(itemtest::entriesOf(whole, itemtest::kNewEntry)), item->getStatus().totalChecks);
        delete item;
        int total = 0;
        const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
        EXPECT_EQ(itemtest::entriesOf(whole, itemtest::kNewEntry), saved.fresh);
        EXPECT_EQ(1u, saved.session);
        EXPECT_EQ(0u, saved.old + saved.other);
        EXPECT_EQ(static_cast<int>(itemtest::entriesOf(whole, itemtest::kNewEntry)) + 1, total);
        if (setAside) {
            EXPECT_TRUE(readBytes(path + ".damaged") == damaged);
        } else {
            EXPECT_FALSE(pathExists(path + ".damaged"));
        }
    }
}

// Another program's save holds the damaged file (open without sharing its removal) past the
// tries of the load: the item runs without its statistics, every save says once why it left the
// file alone (and tells its caller), and the first save after the hold sets it aside and writes
// the results recorded meanwhile.
TEST(HeldWhileSetAside, TheMoveIsTriedAgainAndASkippedSaveIsLoggedOnce)
{
    const std::string log = itemtest::logToFile("held_aside");
    const std::string folder = itemtest::scratch("held_aside");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Held"));
    const std::string damaged = damagedStatistics(1);
    writeBytes(path, damaged);
    WriterTiming timing(0, 200);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    EXPECT_EQ(0, item->getStatus().totalChecks);
    for (int i = 0; i < 5; ++i)
        item->addResult(itemtest::kSessionTime + i, 200, "Session", 7, true);
    item->save();
    item->save();
    EXPECT_TRUE(readBytes(path) == damaged) << "never written over";
    EXPECT_FALSE(pathExists(path + ".damaged"));
    const ItemFileLimits::RefusedSave refused = ItemFileLimits::refusedBySave(item);
    EXPECT_EQ(path, refused.file);
    EXPECT_NE(std::string::npos, refused.reason.find("cannot be moved aside (error 32")) << refused.reason;

    CloseHandle(held);
    item->save();
    EXPECT_EQ("", ItemFileLimits::refusedBySave(item).file);
    EXPECT_TRUE(readBytes(path + ".damaged") == damaged);
    delete item;
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    EXPECT_EQ(5u, saved.session);
    EXPECT_EQ(5, total);
    itemtest::logOff();
    const std::string text = readBytes(log);
    const std::string item2 = "Item Held (" + folder + "\\): ";
    EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemSettings " + item2 +
                                    "statistics.cfg is damaged (it is cut short) and cannot be moved aside (error 32"))
        << text;
    EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemSettings " + item2 + path +
                                    " is not saved: it is damaged (it is cut short) and cannot be moved aside (error 32"))
        << text;
    EXPECT_EQ(1u, countOf(text, item2 + "statistics.cfg is damaged (it is cut short): it is kept as " + path +
                                    ".damaged and the statistics start anew"))
        << text;
}

// Copies of damaged statistics are bounded: the newest three, in order, and a file equal to the
// newest copy is not kept twice.
TEST(DamagedCopies, TheNewestThreeAreKeptNoneTwice)
{
    const std::string log = itemtest::logToFile("copies");
    const std::string folder = itemtest::scratch("copies");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Copies"));
    WriterTiming timing(0, kLongMs);
    for (int version = 1; version <= 5; ++version) {
        writeBytes(path, damagedStatistics(version));
        MonitorItemSettingsImpl item(folder);
    }
    EXPECT_TRUE(readBytes(path + ".damaged") == damagedStatistics(3));
    EXPECT_TRUE(readBytes(path + ".damaged-2") == damagedStatistics(4));
    EXPECT_TRUE(readBytes(path + ".damaged-3") == damagedStatistics(5));
    EXPECT_FALSE(pathExists(path + ".damaged-4"));
    // The same damage again (the user put the copy back): nothing more is kept.
    writeBytes(path, damagedStatistics(5));
    {
        MonitorItemSettingsImpl item(folder);
        EXPECT_FALSE(pathExists(path)) << "the file is kept as the copy it equals";
    }
    EXPECT_TRUE(readBytes(path + ".damaged") == damagedStatistics(3));
    EXPECT_TRUE(readBytes(path + ".damaged-3") == damagedStatistics(5));
    EXPECT_FALSE(pathExists(path + ".damaged-4"));
    itemtest::logOff();
    // (the third, fourth, fifth and the one equal to the fifth)
    EXPECT_EQ(4u, countOf(readBytes(log), "it is kept as " + path + ".damaged-3 and the statistics start anew"))
        << readBytes(log);
}

// ---- without hooks: another program's thread writes the file through the system's calls ----

// A copy of a whole new version over the file while the store loads it, at a few speeds (one
// that holds the file cut 300 ms before it writes): the
// load takes that version whole, or (a machine too busy for the copy to end within the span)
// leaves the file to it and the save keeps it whole. Never an empty history over it, never a
// version moved aside.
TEST(WrittenWhileLoadingByAThread, ACopyOverTheFileIsTakenWholeOrLeftToIt)
{
    WriterTiming programs;   // the program's own quiet time and span
    const std::string before = itemtest::statisticsOf(itemtest::kOldEntry, 512 << 10);
    const std::string after = itemtest::statisticsOf(itemtest::kNewEntry, 4 << 20);
    // (the pause between its pieces, and how long it holds the file cut first)
    const std::pair<DWORD, DWORD> copies[] = {{0, 0}, {6, 0}, {0, 300}};
    for (const auto& speed : copies) {
        const DWORD pauseMs = speed.first;
        const std::string name = std::to_string(pauseMs) + "_" + std::to_string(speed.second);
        SCOPED_TRACE(name);
        const std::string log = itemtest::logToFile("copy_thread_" + name);
        const std::string data = itemtest::scratch("copy_thread_" + name);
        const std::string folder = itemtest::storeOfThree(data, before);
        const std::string path = folder + "\\statistics.cfg";
        MonitorItemManager* store = MonitorItemManager::instance();
        bool pending = false;
        {
            WriterThread copy(path, {after}, pauseMs, false, speed.second);
            ASSERT_TRUE(copy.waitForTheCut());
            store->load(data);
            for (auto it = store->begin(); it != store->end(); ++it) {
                const itemtest::Kinds kinds = itemtest::kindsOf(**it);
                if ((*it)->getGeneral().name != "Item_2") {
                    EXPECT_EQ(itemtest::entriesOf(before, itemtest::kOldEntry), kinds.old);
                    continue;
                }
                pending = static_cast<MonitorItemSettingsImpl*>(*it)->statisticsPending();
                EXPECT_EQ(0u, kinds.old + kinds.other);
                EXPECT_EQ(pending ? 0u : itemtest::entriesOf(after, itemtest::kNewEntry), kinds.fresh);
                (*it)->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
            }
            copy.join();
            EXPECT_EQ(1, copy.written());
        }
        std::printf("a copy holding the file cut %u ms, pausing %u ms between its pieces: %s\n",
                    static_cast<unsigned>(speed.second), static_cast<unsigned>(pauseMs),
                    pending ? "left to it, read at the save" : "taken whole by the load");
        store->unloadAll();
        store->release();
        itemtest::logOff();
        EXPECT_EQ(0u, countOf(readBytes(log), "ERROR")) << readBytes(log);
        EXPECT_FALSE(pathExists(path + ".damaged"));
        int total = 0;
        const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
        EXPECT_EQ(itemtest::entriesOf(after, itemtest::kNewEntry), saved.fresh);
        EXPECT_EQ(1u, saved.session);
        EXPECT_EQ(0u, saved.old + saved.other);
    }
}

// Another program saving the file in place back to back through the load: one whole version is
// taken, or the file is left to it; after it stops, the save keeps its last version whole, the
// session's result after it (a version it saved after the one the load took is read first).
TEST(WrittenWhileLoadingByAThread, ProgramSavingBackToBack)
{
    WriterTiming timing(1000, 1500, 50, 500);
    const std::string log = itemtest::logToFile("back_to_back");
    const std::string data = itemtest::scratch("back_to_back");
    const std::string first = itemtest::statisticsOf(itemtest::kOldEntry, 1 << 20);
    const std::string second = itemtest::statisticsOf(itemtest::kNewEntry, 1 << 20);
    const std::string folder = itemtest::storeOfThree(data, first);
    const std::string path = folder + "\\statistics.cfg";
    MonitorItemManager* store = MonitorItemManager::instance();
    itemtest::Kinds loaded;
    bool pending = false;
    std::string last;
    {
        WriterThread saving(path, {second, first}, 0, true);
        ASSERT_TRUE(saving.waitForTheCut());
        store->load(data);
        for (auto it = store->begin(); it != store->end(); ++it) {
            if ((*it)->getGeneral().name != "Item_2")
                continue;
            loaded = itemtest::kindsOf(**it);
            pending = static_cast<MonitorItemSettingsImpl*>(*it)->statisticsPending();
            (*it)->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
        }
        saving.join();
        last = saving.last();
        std::printf("the other program saved %ld times; the load %s\n", saving.written(),
                    pending ? "left the file to it" : "took one version whole");
    }
    EXPECT_EQ(0u, loaded.other);
    EXPECT_TRUE(pending ? loaded.old + loaded.fresh == 0
                        : (loaded.old == itemtest::entriesOf(first, itemtest::kOldEntry) && loaded.fresh == 0) ||
                              (loaded.fresh == itemtest::entriesOf(second, itemtest::kNewEntry) && loaded.old == 0))
        << loaded.old << " " << loaded.fresh;
    store->unloadAll();
    store->release();
    itemtest::logOff();
    EXPECT_EQ(0u, countOf(readBytes(log), "ERROR")) << readBytes(log);
    EXPECT_FALSE(pathExists(path + ".damaged"));
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    EXPECT_EQ(1u, saved.session);
    EXPECT_EQ(0u, saved.other);
    // The other program's last version whole, the session's result after it.
    const bool lastNew = last == second;
    EXPECT_EQ(lastNew ? itemtest::entriesOf(second, itemtest::kNewEntry) : itemtest::entriesOf(first, itemtest::kOldEntry),
              lastNew ? saved.fresh : saved.old);
    EXPECT_EQ(0u, lastNew ? saved.old : saved.fresh);
    EXPECT_EQ(static_cast<int>(saved.old + saved.fresh + 1), total);
}

}  // namespace
