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
#include "Monitor/FileIo.h"
#include "Monitor/ItemFileLimits.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemSettingsImpl.h"
#include "ValueFile.h"
#include "WriterTiming.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;
using itemtest::WriterTiming;
using orvtest::countOf;

namespace {

const std::size_t kPieceBytes = 64 * 1024;
// The version on disk as the load begins, the one another program writes, and this session's.
const std::string kOldEntry = "1700000000^200^Success^312^1^]";
const std::string kNewEntry = "1800000000^500^Server error^45^0^]";
const std::time_t kSessionTime = 1900000000;
// Long enough that any write of a test counts as a moment ago, and that no wait runs out.
const unsigned kLongMs = 600000;

std::string optionsOf(const std::string& name)
{
    std::string text = name + "|127.0.0.1|1|45|1|6|2500|";
    for (int i = 7; i < 51; ++i)
        text += "|";
    return text;
}

// statistics.cfg of about historyBytes of one kind of entry, its totals and last values true.
std::string statisticsOf(const std::string& entry, std::size_t historyBytes)
{
    const std::size_t entries = historyBytes / entry.size();
    const bool failures = entry == kNewEntry;
    std::string text = std::to_string(entries) + "|";
    text.reserve(historyBytes + 100);
    for (std::size_t i = 0; i < entries; ++i)
        text += entry;
    text += "|" + std::to_string(failures ? entries : 0) + "|" + (failures ? "1800000000|0|45|Server error|"
                                                                           : "0|1700000000|312|Success|");
    return text;
}

std::size_t entriesOf(const std::string& statistics, const std::string& entry)
{
    return countOf(statistics, entry);
}

// An item's history by kind of entry.
struct Kinds {
    std::size_t old = 0, fresh = 0, session = 0, other = 0;
};

Kinds kindsOf(MonitorItemSettings& item)
{
    Kinds kinds;
    for (auto it = item.historyBegin(); it != item.historyEnd(); ++it) {
        if (it->time == 1700000000 && it->code == 200 && it->message == "Success" && it->responseMs == 312 && it->ok)
            ++kinds.old;
        else if (it->time == 1800000000 && it->code == 500 && it->message == "Server error" && it->responseMs == 45 &&
                 !it->ok)
            ++kinds.fresh;
        else if (it->time >= kSessionTime && it->message == "Session")
            ++kinds.session;
        else
            ++kinds.other;
    }
    return kinds;
}

// What the next load of the folder finds (a sound file loads at once).
Kinds kindsOnDisk(const std::string& folder, int& totalChecks)
{
    MonitorItemSettingsImpl again(folder);
    totalChecks = again.getStatus().totalChecks;
    return kindsOf(again);
}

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

// A data folder of three items whose statistics hold the old version; folder of Item_2 returned.
std::string storeOfThree(const std::string& data, const std::string& statistics)
{
    for (const char* name : {"Item_1", "Item_2", "Item_3"}) {
        CreateDirectoryA((data + "\\" + name).c_str(), nullptr);
        writeBytes(data + "\\" + name + "\\options.cfg", optionsOf(name));
        writeBytes(data + "\\" + name + "\\statistics.cfg", statistics);
    }
    return data + "\\Item_2";
}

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
    const std::string before = statisticsOf(kOldEntry, 300 * 1024);
    const std::string after = statisticsOf(kNewEntry, 400 * 1024);
    const std::size_t oldEntries = entriesOf(before, kOldEntry);
    const std::size_t newEntries = entriesOf(after, kNewEntry);
    const std::string folder = storeOfThree(data, before);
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
                const Kinds kinds = kindsOf(**it);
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
    const Kinds loaded = kindsOf(*item);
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
    item->addResult(kSessionTime, 200, "Session", 7, true);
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
    const Kinds saved = kindsOnDisk(folder, total);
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
    const std::string whole = statisticsOf(kNewEntry, 4096);
    writeBytes(path, whole.substr(0, whole.size() / 2));
    WriterTiming timing(kLongMs, kLongMs);
    ValueFile file(path, {"0", "", "0", "N/A", "N/A", "0", ""}, 1 << 20, ValueFile::LoadLater);
    HistoryReaderless history;
    file.load(1, history, ValueFile::LeaveUnread);
    EXPECT_TRUE(file.beingWritten());
    EXPECT_EQ("it is cut short", file.damageWhileWritten());
    EXPECT_EQ(ValueFile::Still, file.look()) << "untouched since the read";
    EXPECT_EQ("it is cut short", file.damageWhileWritten());
    writeBytes(path, whole);
    EXPECT_EQ(ValueFile::Moved, file.look());
    EXPECT_EQ("", file.damageWhileWritten());
    file.load(1, history, ValueFile::LeaveUnread);
    EXPECT_FALSE(file.beingWritten());
    EXPECT_EQ("", file.damage());
    EXPECT_EQ(entriesOf(whole, kNewEntry), history.taken / kNewEntry.size());
}

// statistics.cfg cut inside its history, as no save leaves it (the bytes differ by version).
std::string damagedStatistics(int version)
{
    const std::string sound = statisticsOf(kOldEntry, 4096);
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
        writeBytes(folder + "\\options.cfg", optionsOf("Appeared"));
        const std::string damaged = damagedStatistics(9);
        if (setAside)
            writeBytes(path, damaged);
        WriterTiming timing(0, kLongMs);   // damage is judged at once
        MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
        EXPECT_EQ(0, item->getStatus().totalChecks);
        EXPECT_FALSE(pathExists(path));
        const std::string whole = statisticsOf(kNewEntry, 8 * 1024);
        writeBytes(path, whole);   // the other program's version
        item->addResult(kSessionTime, 200, "Session", 7, true);
        item->save();
        EXPECT_EQ(1 + static_cast<int>(entriesOf(whole, kNewEntry)), item->getStatus().totalChecks);
        delete item;
        int total = 0;
        const Kinds saved = kindsOnDisk(folder, total);
        EXPECT_EQ(entriesOf(whole, kNewEntry), saved.fresh);
        EXPECT_EQ(1u, saved.session);
        EXPECT_EQ(0u, saved.old + saved.other);
        EXPECT_EQ(static_cast<int>(entriesOf(whole, kNewEntry)) + 1, total);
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
    writeBytes(folder + "\\options.cfg", optionsOf("Held"));
    const std::string damaged = damagedStatistics(1);
    writeBytes(path, damaged);
    WriterTiming timing(0, 200);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    EXPECT_EQ(0, item->getStatus().totalChecks);
    for (int i = 0; i < 5; ++i)
        item->addResult(kSessionTime + i, 200, "Session", 7, true);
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
    const Kinds saved = kindsOnDisk(folder, total);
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
    writeBytes(folder + "\\options.cfg", optionsOf("Copies"));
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

// Writes versions of the file as a copy over it does (cut to nothing, then written in pieces of
// 64 KiB, pausing between them) until told to stop, or once.
class WriterThread {
public:
    // holdMs: how long the file stays cut to nothing before the first piece is written.
    WriterThread(const std::string& path, std::vector<std::string> versions, DWORD pauseMs, bool forever,
                 DWORD holdMs = 0)
        : path_(path), versions_(std::move(versions)), pauseMs_(pauseMs), holdMs_(holdMs), forever_(forever), stop_(0),
          written_(0),
          cut_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = CreateThread(nullptr, 0, &WriterThread::main, this, 0, nullptr);
    }
    ~WriterThread() { join(); CloseHandle(cut_); }
    // Returns once the writer has cut the file the first time.
    bool waitForTheCut() { return WaitForSingleObject(cut_, 30000) == WAIT_OBJECT_0; }
    void join()
    {
        if (!thread_)
            return;
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    // The version written last (whole), once joined.
    const std::string& last() const { return versions_[(written_ - 1) % versions_.size()]; }
    long written() const { return written_; }

private:
    static DWORD WINAPI main(void* self)
    {
        static_cast<WriterThread*>(self)->run();
        return 0;
    }
    void run()
    {
        for (;;) {
            const std::string& bytes = versions_[written_ % versions_.size()];
            HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            SetEvent(cut_);
            if (file == INVALID_HANDLE_VALUE)
                return;
            if (holdMs_)
                Sleep(holdMs_);
            for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
                DWORD done = 0;
                const DWORD size = static_cast<DWORD>(std::min(kPieceBytes, bytes.size() - at));
                WriteFile(file, bytes.data() + at, size, &done, nullptr);
                if (pauseMs_)
                    Sleep(pauseMs_);
            }
            CloseHandle(file);
            ++written_;
            if (!forever_ || stop_)
                return;
        }
    }

    std::string path_;
    std::vector<std::string> versions_;
    DWORD pauseMs_;
    DWORD holdMs_;
    bool forever_;
    volatile LONG stop_;
    long written_;
    HANDLE cut_;
    HANDLE thread_;
};

// A copy of a whole new version over the file while the store loads it, at a few speeds (one
// that holds the file cut 300 ms before it writes): the
// load takes that version whole, or (a machine too busy for the copy to end within the span)
// leaves the file to it and the save keeps it whole. Never an empty history over it, never a
// version moved aside.
TEST(WrittenWhileLoadingByAThread, ACopyOverTheFileIsTakenWholeOrLeftToIt)
{
    WriterTiming programs;   // the program's own quiet time and span
    const std::string before = statisticsOf(kOldEntry, 512 << 10);
    const std::string after = statisticsOf(kNewEntry, 4 << 20);
    // (the pause between its pieces, and how long it holds the file cut first)
    const std::pair<DWORD, DWORD> copies[] = {{0, 0}, {6, 0}, {0, 300}};
    for (const auto& speed : copies) {
        const DWORD pauseMs = speed.first;
        const std::string name = std::to_string(pauseMs) + "_" + std::to_string(speed.second);
        SCOPED_TRACE(name);
        const std::string log = itemtest::logToFile("copy_thread_" + name);
        const std::string data = itemtest::scratch("copy_thread_" + name);
        const std::string folder = storeOfThree(data, before);
        const std::string path = folder + "\\statistics.cfg";
        MonitorItemManager* store = MonitorItemManager::instance();
        bool pending = false;
        {
            WriterThread copy(path, {after}, pauseMs, false, speed.second);
            ASSERT_TRUE(copy.waitForTheCut());
            store->load(data);
            for (auto it = store->begin(); it != store->end(); ++it) {
                const Kinds kinds = kindsOf(**it);
                if ((*it)->getGeneral().name != "Item_2") {
                    EXPECT_EQ(entriesOf(before, kOldEntry), kinds.old);
                    continue;
                }
                pending = static_cast<MonitorItemSettingsImpl*>(*it)->statisticsPending();
                EXPECT_EQ(0u, kinds.old + kinds.other);
                EXPECT_EQ(pending ? 0u : entriesOf(after, kNewEntry), kinds.fresh);
                (*it)->addResult(kSessionTime, 200, "Session", 7, true);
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
        const Kinds saved = kindsOnDisk(folder, total);
        EXPECT_EQ(entriesOf(after, kNewEntry), saved.fresh);
        EXPECT_EQ(1u, saved.session);
        EXPECT_EQ(0u, saved.old + saved.other);
    }
}

// Another program saving the file in place back to back through the load: one whole version is
// taken, or the file is left to it; after it stops, the save keeps its last version whole (or
// the one taken), the session's result after it.
TEST(WrittenWhileLoadingByAThread, ProgramSavingBackToBack)
{
    WriterTiming timing(1000, 1500, 50, 500);
    const std::string log = itemtest::logToFile("back_to_back");
    const std::string data = itemtest::scratch("back_to_back");
    const std::string first = statisticsOf(kOldEntry, 1 << 20);
    const std::string second = statisticsOf(kNewEntry, 1 << 20);
    const std::string folder = storeOfThree(data, first);
    const std::string path = folder + "\\statistics.cfg";
    MonitorItemManager* store = MonitorItemManager::instance();
    Kinds loaded;
    bool pending = false;
    std::string last;
    {
        WriterThread saving(path, {second, first}, 0, true);
        ASSERT_TRUE(saving.waitForTheCut());
        store->load(data);
        for (auto it = store->begin(); it != store->end(); ++it) {
            if ((*it)->getGeneral().name != "Item_2")
                continue;
            loaded = kindsOf(**it);
            pending = static_cast<MonitorItemSettingsImpl*>(*it)->statisticsPending();
            (*it)->addResult(kSessionTime, 200, "Session", 7, true);
        }
        saving.join();
        last = saving.last();
        std::printf("the other program saved %ld times; the load %s\n", saving.written(),
                    pending ? "left the file to it" : "took one version whole");
    }
    EXPECT_EQ(0u, loaded.other);
    EXPECT_TRUE(pending ? loaded.old + loaded.fresh == 0
                        : (loaded.old == entriesOf(first, kOldEntry) && loaded.fresh == 0) ||
                              (loaded.fresh == entriesOf(second, kNewEntry) && loaded.old == 0))
        << loaded.old << " " << loaded.fresh;
    store->unloadAll();
    store->release();
    itemtest::logOff();
    EXPECT_EQ(0u, countOf(readBytes(log), "ERROR")) << readBytes(log);
    EXPECT_FALSE(pathExists(path + ".damaged"));
    int total = 0;
    const Kinds saved = kindsOnDisk(folder, total);
    EXPECT_EQ(1u, saved.session);
    EXPECT_EQ(0u, saved.other);
    if (pending) {
        // The other program's last version whole, the session's result after it.
        const bool lastNew = last == second;
        EXPECT_EQ(lastNew ? entriesOf(second, kNewEntry) : entriesOf(first, kOldEntry), lastNew ? saved.fresh : saved.old);
        EXPECT_EQ(0u, lastNew ? saved.old : saved.fresh);
    } else {
        EXPECT_EQ(loaded.old, saved.old);
        EXPECT_EQ(loaded.fresh, saved.fresh);
    }
    EXPECT_EQ(static_cast<int>(saved.old + saved.fresh + 1), total);
}

}  // namespace
