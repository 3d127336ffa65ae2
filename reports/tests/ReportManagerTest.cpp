// The report definitions under load and on disk: worker threads copying the default report while
// another thread edits it, and reports.cfg written through a new file, read within a bound, kept
// when it cannot be read, and never leaving the program without its built-in reports.
#include "orv/gtest.h"
#include "Monitor/FileIo.h"
#include "orv/TestEnv.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orv/log4cxx.h"
#include "reports/Report.h"
#include "reports/ReportManager.h"

namespace {

// In the order in which names() must return them; the first one is the default of a fresh manager.
const char* const kBuiltIns[] = {"Downtime report", "Failure report", "Sucess report",
                                 "Summary report"};

// One edit's whole state, spread over every kind of member, so a torn copy shows.
void applyGeneration(Report& report, int generation)
{
    // Everything follows from the number, so a copy can be checked from its name alone. Generation
    // 27 has a path ending in 67 letters 'b' (40 + 27), output type 0, the range 27 to 54 and 28
    // columns that all hold 27. The changing lengths make the strings and the vector change size,
    // where an unguarded copy would go wrong most easily.
    report.name = "Report " + std::to_string(generation);
    report.outputPath = "C:\\reports\\" + std::string(40 + generation % 200, 'a' + generation % 26);
    report.outputType = generation % 3;
    report.start = generation;
    report.end = generation * 2;
    report.columns.assign(1 + generation % 50, generation);
}

// Empty when the copy is one whole generation, else what is wrong with it.
std::string tornParts(const Report& copy)
{
    // Seven is the length of "Report "; the generation number starts right after it. A name
    // without that start cannot be checked any further.
    if (copy.name.compare(0, 7, "Report ") != 0)
        return "name \"" + copy.name + "\"";
    const int generation = std::atoi(copy.name.c_str() + 7);
    // Rebuilds the generation named in the copy and compares member by member. A copy with the
    // name of 5 and the columns of 6 is reported as "generation 5: columns".
    Report whole;
    applyGeneration(whole, generation);
    std::string torn;
    if (copy.outputPath != whole.outputPath)
        torn += " output path";
    if (copy.outputType != whole.outputType)
        torn += " output type";
    if (copy.start != whole.start || copy.end != whole.end)
        torn += " range";
    if (copy.columns != whole.columns)
        torn += " columns";
    return torn.empty() ? torn : "generation " + std::to_string(generation) + ":" + torn;
}

// What one copying thread needs and finds. The test fills in manager and stop before it starts the
// thread, and the object must live until the thread has ended.
struct CopyingThread {
    ReportManager* manager = nullptr;
    volatile LONG* stop = nullptr;
    // Raised by the copying thread while the editing thread reads it, so both sides use
    // interlocked calls.
    volatile LONG copies = 0;
    // Not guarded: the copying thread alone writes it, and the test reads it only after waiting
    // for the thread to end.
    std::string firstTear;

    static DWORD WINAPI run(LPVOID self)
    {
        CopyingThread& me = *static_cast<CopyingThread*>(self);
        Report copy;
        // Exchanging 0 for 0 changes nothing and returns the current value, which makes this an
        // atomic read of the flag.
        while (!InterlockedCompareExchange(me.stop, 0, 0)) {
            // An unsuccessful copy is not counted, so a manager that kept refusing would show up
            // as too few copies. The same Report is filled again and again, so assigning over old
            // contents is tested as well.
            if (!me.manager->copyDefaultReport(copy))
                continue;
            InterlockedIncrement(&me.copies);
            const std::string torn = tornParts(copy);
            // Keeps the first tear only; the later ones would add nothing but length to the
            // message.
            if (!torn.empty() && me.firstTear.empty())
                me.firstTear = torn;
        }
        return 0;
    }
};

// Replaces the whole file with exactly these bytes, zero bytes included. False means it could not
// be opened or was not written completely.
bool writeBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Nothing is written for an empty text: CREATE_ALWAYS has already left a file of length zero,
    // and written stays 0, which equals the size.
    bool ok = bytes.empty() ||
              WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
    return ok && written == bytes.size();
}

// Lists the names in the manager's own order, so a comparison checks the order as well as the set.
std::vector<std::string> names(ReportManager& manager)
{
    std::vector<std::string> all;
    for (ReportManager::Iterator it = manager.beginReports(); it != manager.endReports(); ++it)
        all.push_back(it->first);
    return all;
}

}  // namespace

TEST(ReportManagerThreads, WorkersCopyTheDefaultReportWholeWhileAnotherThreadEditsIt)
{
    ReportManager manager;
    // Turns the first built-in report into generation 0 before any thread starts, so that even the
    // first copy has a name tornParts() can read.
    ASSERT_TRUE(manager.editReport("Downtime report", [](Report& r) { applyGeneration(r, 0); }));
    manager.setDefaultReport("Report 0");

    volatile LONG stop = 0;
    CopyingThread copiers[4];
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i) {
        // Both pointers are set before CreateThread(), as the thread may use them at once.
        copiers[i].manager = &manager;
        copiers[i].stop = &stop;
        threads[i] = CreateThread(nullptr, 0, &CopyingThread::run, &copiers[i], 0, nullptr);
        ASSERT_NE(nullptr, threads[i]);
    }
    // The editing thread renames and refills the default report, as the report dialog does, at
    // least kEdits times and until every copying thread has copied kCopies times meanwhile.
    const int kEdits = 20000;
    const LONG kCopies = 2000;
    // True while at least one thread has fewer than kCopies copies. The cast is needed because the
    // interlocked call takes a pointer to non-const, although it changes nothing here.
    auto copying = [&] {
        for (const CopyingThread& copier : copiers)
            if (InterlockedCompareExchange(const_cast<volatile LONG*>(&copier.copies), 0, 0) <
                kCopies)
                return true;
        return false;
    };
    int generation = 1;
    bool edited = true;
    // Runs for at least 20000 edits, then on until each thread has its 2000 copies. The last
    // condition ends the loop before 2000000 edits if a thread never gets there, and a failed edit
    // ends it at once.
    for (; edited && (generation <= kEdits || copying()) && generation < 100 * kEdits;
         ++generation) {
        // Each edit finds the report under the name the edit before gave it: generation 1 looks
        // for "Report 0" and renames it to "Report 1".
        const std::string current = "Report " + std::to_string(generation - 1);
        edited = manager.editReport(current, [generation](Report& r) {
            applyGeneration(r, generation);
        });
    }
    // Set before any check that could leave the test, so that the threads are told to stop even
    // when an edit has failed.
    InterlockedExchange(&stop, 1);
    EXPECT_TRUE(edited) << "an edit found no definition";
    // The copiers are on this function's stack, and their results may be read only once all four
    // threads have ended.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, 30000));
    for (int i = 0; i < 4; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ("", copiers[i].firstTear) << "thread " << i;
        EXPECT_GE(copiers[i].copies, kCopies) << "thread " << i;
    }
    Report last;
    // The loop raised generation once more after the last edit, so the last name written is one
    // lower: a final value of 20001 means "Report 20000".
    ASSERT_TRUE(manager.copyReport("Report " + std::to_string(generation - 1), last));
    EXPECT_EQ("", tornParts(last));
    // The default followed every rename, without another call to setDefaultReport().
    EXPECT_EQ(manager.getDefaultReport(), manager.getReport(last.name));
}

// Gives each test a scratch folder and the path of the file the manager keeps there. The folder
// ends in a backslash, so that the file name can be appended directly.
class ReportStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = orvtest::makeScratchFolder("report-store") + "\\";
        path_ = folder_ + "reports.cfg";
    }
    std::string folder_;
    std::string path_;
};

TEST_F(ReportStoreTest, AFileHoldingNoReportGivesTheBuiltInsBack)
{
    // The damaged text starts with zero bytes, so its length of 23 is given; otherwise the string
    // would be empty and repeat the first case. The third case names a default that no line
    // defines.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"damaged", std::string("\0\0\0\xff garbage|report|x\r\n", 23)},
        {"a default line only", "default|Weekly\r\n"},
    };
    const std::vector<std::string> builtIns(std::begin(kBuiltIns), std::end(kBuiltIns));
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path_, c.file)) << c.what;
        ReportManager manager;
        // A file with nothing usable in it still counts as read; false is kept for one that could
        // not be read.
        EXPECT_TRUE(manager.setDataFolder(folder_)) << c.what;
        EXPECT_EQ(builtIns, names(manager)) << c.what;
        EXPECT_EQ(manager.getReport("Downtime report"), manager.getDefaultReport()) << c.what;

        // Written back, they are there at the next start too.
        ASSERT_TRUE(manager.flushReports()) << c.what;
        // A second manager shows that the built-in reports were really stored and not just
        // supplied again in memory by the first.
        ReportManager next;
        EXPECT_TRUE(next.setDataFolder(folder_)) << c.what;
        EXPECT_EQ(builtIns, names(next)) << c.what;
    }
}

// Lines that are no report definition are left out, and how many is named in the log.
TEST_F(ReportStoreTest, DamagedLinesAreLeftOutAndNamedInTheLog)
{
    const std::string logPath = orvtest::fixtureDir() + "/report-store.log";
    // The layout writes the level, a space and the message, which is the form searched for below.
    // The last argument, false, starts the log file anew, so text from an earlier run cannot
    // satisfy the check.
    log4cxx::AppenderPtr appender(
        new log4cxx::FileAppender(log4cxx::LayoutPtr(new log4cxx::PatternLayout("%p %m%n")), logPath, false));
    // The name has to be the one ReportManager logs under, or nothing would reach the appender.
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("reports.ReportManager");
    logger->addAppender(appender);
    // One good line of 35 bytes, a line with a zero byte inside its first word (12) and one that
    // starts with two non-text bytes (8) make the 55 given as length. One definition is enough to
    // keep the built-in reports from being added.
    ASSERT_TRUE(writeBytes(path_, std::string("report|Weekly||0|1|1|0|0~0|61209~\r\nrep\0rt|cut\r\n\xff\xfe|x|y\r\n", 55)));
    {
        ReportManager manager;
        EXPECT_TRUE(manager.setDataFolder(folder_));
        EXPECT_EQ(std::vector<std::string>{"Weekly"}, names(manager));
    }
    // The logger outlives this test, so the appender is taken off it, or later tests would log
    // here too. Closing it completes the file before it is read.
    logger->removeAppender(appender);
    appender->close();
    EXPECT_NE(std::string::npos,
              orvtest::readFile(orvtest::windowsPath(logPath)).find("ERROR " + path_ + ": 2 damaged lines are left out"))
        << orvtest::readFile(orvtest::windowsPath(logPath));
}

TEST_F(ReportStoreTest, AFileThatCannotBeReadIsKeptUntilAReportChanges)
{
    const std::string stored = "default|Weekly\r\nreport|Weekly||0|1|1|0|0~0|61209~\r\n";
    ASSERT_TRUE(writeBytes(path_, stored));
    // Share mode 0 makes every other attempt to open the file fail while this handle is open, so
    // the load cannot read it.
    HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ReportManager manager;
    EXPECT_FALSE(manager.setDataFolder(folder_));
    // Closed before the flush, so the refusal below comes from the manager's own rule and not from
    // a file that is still locked.
    CloseHandle(held);
    EXPECT_EQ(4u, manager.size()) << "the built-ins stand in meanwhile";
    // Nothing was changed by the user, so writing now would only replace the stored reports with
    // the built-in ones.
    EXPECT_FALSE(manager.flushReports());
    EXPECT_EQ(stored, orvtest::readFile(path_));

    manager.setDefaultReport("Summary report");   // the user's choice: written
    EXPECT_TRUE(manager.flushReports());
    ReportManager next;
    ASSERT_TRUE(next.setDataFolder(folder_));
    EXPECT_EQ(next.getReport("Summary report"), next.getDefaultReport());
}

// A changed definition is written over a file that could not be read at the load, or a damaged
// one, only once the old file is moved aside whole (reports.cfg.damaged): one that cannot be read
// cannot be copied, and one held open against moves cannot be kept at all, so it is not written
// over. Either way is logged. Before, an unreadable file was written over without a kept copy,
// and a damaged one whose copy failed was written over all the same.
TEST_F(ReportStoreTest, AFileUnreadableOrDamagedIsMovedAsideBeforeAFlushOrNotWrittenOver)
{
    // Marks "not held". Zero cannot serve for that, since it is a valid share mode: the one that
    // shares nothing.
    const DWORD kNoHold = 0xFFFFFFFF;
    const std::string stored = "default|Weekly\r\nreport|Weekly||0|1|1|0|0~0|61209~\r\n";
    const std::string damaged = "default|Weekly\r\n\x01\x02 not a report\r\nreport|Weekly||0|1|1|0|0~0|61209~\r\n";
    // FILE_SHARE_DELETE is what allows Windows to rename a file that is held open, so the cases
    // with it can be moved aside even though reading is refused. Those without it at the flush
    // fail with error 32, a sharing violation. Each logged text takes the path twice.
    const struct {
        const char* what;
        std::string file;
        DWORD shareAtLoad;   // how another program holds the file from before the load (kNoHold: not)
        DWORD shareAtFlush;  // ...and from before the flush on
        bool written;
        const char* logged;
    } cases[] = {
        {"held against reads at the load", stored, 0, kNoHold, true,
         "WARN %s could not be read: it is kept as %s.damaged, and the reports are written in its place"},
        {"held against reads from the load to the flush", stored, FILE_SHARE_DELETE, FILE_SHARE_DELETE, true,
         "WARN %s could not be read: it is kept as %s.damaged, and the reports are written in its place"},
        {"held against reads and moves from the load to the flush", stored, 0, 0, false,
         "ERROR %s could not be read and could not be kept as %s.damaged (error 32): the reports are not written"},
        {"damaged, held against reads at the flush", damaged, kNoHold, FILE_SHARE_WRITE | FILE_SHARE_DELETE, true,
         "WARN %s was damaged: it is kept as %s.damaged, and the reports are written in its place"},
        {"damaged, held against moves at the flush", damaged, kNoHold, FILE_SHARE_READ, false,
         "ERROR %s was damaged and could not be kept as %s.damaged (error 32): the reports are not written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by the case before would otherwise pass for one made by this case, or break
        // the check that none was made.
        DeleteFileA((path_ + ".damaged").c_str());
        ASSERT_TRUE(writeBytes(path_, c.file));
        const std::string logPath = orvtest::fixtureDir() + "/report-store-kept-aside.log";
        log4cxx::AppenderPtr appender(
            new log4cxx::FileAppender(log4cxx::LayoutPtr(new log4cxx::PatternLayout("%p %m%n")), logPath, false));
        log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("reports.ReportManager");
        logger->addAppender(appender);
        HANDLE held = INVALID_HANDLE_VALUE;
        // Changes how the file is held. The share mode is fixed when a handle is opened, so the
        // old handle is closed and a new one opened. Closing has to come first, or the old handle
        // could refuse the new one.
        auto hold = [&](DWORD share) {
            CloseHandle(held);
            held = share == kNoHold ? INVALID_HANDLE_VALUE
                                    : CreateFileA(path_.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            EXPECT_TRUE(share == kNoHold || held != INVALID_HANDLE_VALUE);
        };
        hold(c.shareAtLoad);
        bool flushed = false;
        std::string name;
        {
            ReportManager manager;
            // The result is not checked, as it differs between the cases: the file cannot be read
            // in the first three and is read with a damaged line in the others.
            manager.setDataFolder(folder_);
            hold(c.shareAtFlush);
            ASSERT_NE(manager.beginReports(), manager.endReports());
            // The edit needs a name that exists in each case: "Downtime report" when the built-in
            // ones stand in for an unreadable file, "Weekly" when the damaged file was read.
            name = manager.beginReports()->first;
            // the user's choice
            manager.editReport(name, [](Report& r) { r.outputPath = "C:\\chosen.html"; });
            flushed = manager.flushReports();
        }
        // Lets go of the file, so that the checks below can read it.
        hold(kNoHold);
        logger->removeAppender(appender);
        appender->close();
        EXPECT_EQ(c.written, flushed);
        if (c.written) {
            // The fallback text tells a missing copy from an empty one.
            EXPECT_EQ(c.file, orvtest::readFile(path_ + ".damaged", "(missing)")) << "the old file is kept whole";
            ReportManager next;
            ASSERT_TRUE(next.setDataFolder(folder_));
            ASSERT_NE(nullptr, next.getReport(name));
            EXPECT_EQ("C:\\chosen.html", next.getReport(name)->outputPath) << "the choice is written";
        } else {
            EXPECT_EQ(c.file, orvtest::readFile(path_)) << "not written over";
            // A move that failed must not leave a partial copy behind either.
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((path_ + ".damaged").c_str()));
        }
        const std::string log = orvtest::readFile(orvtest::windowsPath(logPath));
        char expected[512];
        snprintf(expected, sizeof expected, c.logged, path_.c_str(), path_.c_str());
        EXPECT_NE(std::string::npos, log.find(expected)) << expected << "\n" << log;
    }
}

TEST_F(ReportStoreTest, ALoadReadsAtMostItsBoundAndAnOversizedFileIsNotWrittenBack)
{
    // A million ids of six bytes each make a line of about 6 MB.
    std::string millionColumns;
    for (int i = 0; i < 1000000; ++i)
        millionColumns += "61209~";
    // The column count expected is that of the report named "Wide". The first case has no such
    // report, so it expects 0; the second is cut off at the manager's limit.
    struct Case {
        const char* what;
        std::string file;
        std::size_t columns;
    } cases[] = {
        {"a 1 MB name", "report|" + std::string(1 << 20, 'n') + "||0|1|1|0|0~0|61209~\r\n", 0},
        {"a million columns", "report|Wide||0|1|1|0|0~0|" + millionColumns + "\r\n",
         ReportManager::kMaxColumns},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(path_, c.file)) << c.what;
        ReportManager manager;
        EXPECT_TRUE(manager.setDataFolder(folder_)) << c.what;
        std::size_t held = 0;
        // Adds up what the manager keeps in memory for names and columns; neither a huge name nor
        // a huge list may take it past the bound set for the file.
        for (ReportManager::Iterator it = manager.beginReports(); it != manager.endReports(); ++it)
            held += it->first.size() + it->second->columns.size() * sizeof(int);
        EXPECT_LE(held, ReportManager::kMaxFileBytes) << c.what;
        const Report* wide = manager.getReport("Wide");
        EXPECT_EQ(c.columns, wide ? wide->columns.size() : 0u) << c.what;
        // The manager holds only part of what the file held, so writing it back would lose the
        // rest. The file's size is compared afterwards to show it was left alone.
        EXPECT_FALSE(manager.flushReports()) << c.what;
        EXPECT_EQ(c.file.size(), orvtest::readFile(path_).size()) << c.what << ": written back";
    }
}

TEST_F(ReportStoreTest, AFlushPutsANewFileInPlaceOfTheOld)
{
    ReportManager manager;
    ASSERT_TRUE(manager.setDataFolder(folder_));
    // There is no file yet, so this first flush creates one with the built-in reports.
    ASSERT_TRUE(manager.flushReports());
    const std::string before = orvtest::readFile(path_);
    // The handle stays with the old file. If the flush puts a new file in its place, this handle
    // still reads the old contents; if it rewrote the file in place, the handle would see the new
    // ones.
    orvtest::HeldFile old(path_);
    ASSERT_TRUE(old.isOpen());
    manager.deleteReport("Failure report");
    ASSERT_TRUE(manager.flushReports());
    EXPECT_EQ(before, old.read()) << "the old file was truncated and rewritten in place";
    EXPECT_NE(before, orvtest::readFile(path_));
    // The new file is first written under a temporary name, and none of those may be left after a
    // successful flush.
    EXPECT_TRUE(FileIo::temporariesOf(path_).empty());
    ReportManager next;
    ASSERT_TRUE(next.setDataFolder(folder_));
    EXPECT_EQ(3u, next.size());
    EXPECT_EQ(nullptr, next.getReport("Failure report"));
}

// A file cut inside its last line (every line is written with its line end) is named in the log;
// the definition takes what the line still holds, less a column id that may be cut. When the
// reports are written over such a file, it is kept beside first.
TEST_F(ReportStoreTest, ALastLineCutShortIsLoggedAndTheFileIsKeptBesideWhenWrittenOver)
{
    const std::string logPath = orvtest::fixtureDir() + "/report-store-cut.log";
    log4cxx::AppenderPtr appender(
        new log4cxx::FileAppender(log4cxx::LayoutPtr(new log4cxx::PatternLayout("%p %m%n")), logPath, false));
    log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("reports.ReportManager");
    logger->addAppender(appender);
    // The last line has no line end and stops at "612". With no "~" after it, that may be a whole
    // id or the start of a longer one such as 61209, so it must not be taken as a column.
    const std::string stored = "default|Weekly\r\n"
                               "report|Weekly|C:\\w.html|0|1|1|0|0~0|61209~61210~\r\n"
                               "report|Daily|C:\\d.html|0|1|0|0|0~0|61209~612";
    ASSERT_TRUE(writeBytes(path_, stored));
    {
        ReportManager manager;
        EXPECT_TRUE(manager.setDataFolder(folder_));
        EXPECT_EQ(std::vector<std::string>({"Weekly", "Daily"}), names(manager));
        EXPECT_EQ(std::vector<int>({61209, 61210}), manager.getReport("Weekly")->columns);
        EXPECT_EQ(std::vector<int>({61209}), manager.getReport("Daily")->columns);
        EXPECT_EQ("C:\\d.html", manager.getReport("Daily")->outputPath);
        // A change that gives the flush a reason to write over the cut file.
        manager.setDefaultReport("Daily");
        ASSERT_TRUE(manager.flushReports());
        // The copy has to be the old file byte for byte, including the cut line, from which the
        // manager itself kept only a part.
        EXPECT_EQ(stored, orvtest::readFile(path_ + ".damaged", "(missing)"));
        // written whole now: a later write keeps no second copy
        ASSERT_TRUE(writeBytes(path_ + ".damaged", "older"));
        manager.setDefaultReport("Weekly");
        ASSERT_TRUE(manager.flushReports());
        EXPECT_EQ("older", orvtest::readFile(path_ + ".damaged"));
    }
    logger->removeAppender(appender);
    appender->close();
    // Two separate warnings are expected: one from the load, which noticed the cut, and one from
    // the first flush, which moved the file aside.
    const std::string log = orvtest::readFile(orvtest::windowsPath(logPath));
    EXPECT_NE(std::string::npos, log.find("WARN " + path_ + " is cut short inside its last line")) << log;
    EXPECT_NE(std::string::npos, log.find("WARN " + path_ + " was damaged: it is kept as " + path_ + ".damaged")) << log;
}
