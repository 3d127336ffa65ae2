// A program that writes an item's file in two goes, closing it in between (a script that writes
// what it has and appends the rest later), leaves a file short of its values while it is away:
// nothing holds it then, and it may stay so past the quiet time. options.cfg is taken with the
// defaults for the values it lacks, but never written only because the defaults filled them: the
// writer's finished file stays. statistics.cfg short of its values is cut (every save writes them
// all): set aside whole, never taken with defaults and written over.
#include "orv/gtest.h"

#include <windows.h>

#include <iterator>

#include "ItemFiles.h"
#include "ItemVersions.h"
#include "MonitorItemSettingsImpl.h"
#include "WriterTiming.h"
#include "orv/TestEnv.h"

using itemtest::pathExists;
using itemtest::readBytes;
using itemtest::writeBytes;
using orvtest::countOf;

namespace {

// The writer, on a thread of its own: the first stopAt bytes (the file cut first), the file
// closed; the rest appended once resumed.
class TwoGoWriter {
public:
    TwoGoWriter(const std::string& path, const std::string& bytes, std::size_t stopAt)
        : path_(path), bytes_(bytes), stopAt_(stopAt), abandon_(false),
          stopped_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), resume_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          thread_(CreateThread(nullptr, 0, main, this, 0, nullptr))
    {
    }
    ~TwoGoWriter()
    {
        join();
        CloseHandle(stopped_);
        CloseHandle(resume_);
    }
    bool waitForTheStop() { return WaitForSingleObject(stopped_, 30000) == WAIT_OBJECT_0; }
    void resume() { SetEvent(resume_); }
    // It never comes back: the file keeps its first go.
    void abandon()
    {
        abandon_ = true;
        SetEvent(resume_);
    }
    void join()
    {
        if (!thread_)
            return;
        SetEvent(resume_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }

private:
    static DWORD WINAPI main(void* self)
    {
        static_cast<TwoGoWriter*>(self)->run();
        return 0;
    }
    void write(DWORD disposition, std::size_t from, std::size_t to)
    {
        HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        SetFilePointer(file, 0, nullptr, FILE_END);
        DWORD done = 0;
        WriteFile(file, bytes_.data() + from, static_cast<DWORD>(to - from), &done, nullptr);
        CloseHandle(file);
    }
    void run()
    {
        write(CREATE_ALWAYS, 0, stopAt_);
        SetEvent(stopped_);
        WaitForSingleObject(resume_, INFINITE);
        if (!abandon_)
            write(OPEN_EXISTING, stopAt_, bytes_.size());
    }

    std::string path_;
    std::string bytes_;
    std::size_t stopAt_;
    volatile bool abandon_;
    HANDLE stopped_;
    HANDLE resume_;
    HANDLE thread_;
};

// Where the value of position ends, its separator included.
std::size_t behindValue(const std::string& text, int position)
{
    std::size_t at = 0;
    for (int i = 0; i <= position; ++i)
        at = text.find('|', at) + 1;
    return at;
}

TEST(TwoGoWriters, SettingsAreNeverWrittenOverOnlyForTheDefaultsTheyLacked)
{
    const std::string folder = itemtest::scratch("two_goes_options");
    const std::string path = folder + "\\options.cfg";
    writeBytes(path, itemtest::optionsOf("Before"));
    writeBytes(folder + "\\statistics.cfg", itemtest::statisticsOf(itemtest::kOldEntry, 1024));
    // the search text, the program and the URL: past where the writer pauses
    std::string whole = itemtest::optionsOf("Two goes");
    whole.insert(behindValue(whole, 18), "http://example.org/alarm");
    whole.insert(behindValue(whole, 16), "C:\\alarm.exe");
    whole.insert(behindValue(whole, 6), "Welcome");
    const std::size_t stopAt = behindValue(whole, 6);
    // (a pause past the quiet time: the load takes what it finds)
    itemtest::WriterTiming timing(0, 200);
    TwoGoWriter writer(path, whole, stopAt);
    ASSERT_TRUE(writer.waitForTheStop());
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    EXPECT_EQ("", item->settingsDamage());
    EXPECT_EQ("Two goes", item->getGeneral().name);
    EXPECT_EQ("", item->getHttp().searchText) << "the default of a value the file lacks";
    item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
    item->save();
    EXPECT_EQ(whole.substr(0, stopAt), readBytes(path)) << "the defaults are no change of the item's own";
    writer.resume();
    writer.join();
    item->addResult(itemtest::kSessionTime + 1, 200, "Session", 7, true);
    item->save();
    delete item;
    EXPECT_EQ(whole, readBytes(path)) << "the writer's finished file stays";
    int total = 0;
    EXPECT_EQ(2u, itemtest::kindsOnDisk(folder, total).session);
}

TEST(TwoGoWriters, StatisticsCutBehindAValueAreSetAsideWholeNotTakenWithDefaults)
{
    const std::string log = itemtest::logToFile("two_goes_statistics");
    const std::string folder = itemtest::scratch("two_goes_statistics");
    const std::string path = folder + "\\statistics.cfg";
    writeBytes(folder + "\\options.cfg", itemtest::optionsOf("Two goes"));
    writeBytes(path, itemtest::statisticsOf(itemtest::kOldEntry, 1024));
    const std::string whole = itemtest::statisticsOf(itemtest::kNewEntry, 8 << 10);
    const std::string cut = whole.substr(0, whole.find('|') + 1);   // its total only
    itemtest::WriterTiming timing(0, 200);
    TwoGoWriter writer(path, whole, cut.size());
    ASSERT_TRUE(writer.waitForTheStop());
    MonitorItemSettingsImpl* item = new MonitorItemSettingsImpl(folder);
    EXPECT_EQ(0, item->getStatus().totalChecks) << "a total without its history is not taken";
    EXPECT_EQ(0, std::distance(item->historyBegin(), item->historyEnd()));
    EXPECT_EQ(cut, readBytes(path + ".damaged")) << "set aside whole";
    item->addResult(itemtest::kSessionTime, 200, "Session", 7, true);
    writer.abandon();
    writer.join();
    delete item;
    int total = 0;
    const itemtest::Kinds saved = itemtest::kindsOnDisk(folder, total);
    EXPECT_EQ(1u, saved.session);
    EXPECT_EQ(0u, saved.old + saved.fresh + saved.other);
    EXPECT_EQ(1, total);
    itemtest::logOff();
    const std::string text = readBytes(log);
    EXPECT_EQ(1u, countOf(text, "ERROR monitor.MonitorItemSettings Item Two goes (" + folder +
                                    "\\): statistics.cfg is damaged (it is cut short): it is kept as " + path +
                                    ".damaged"))
        << text;
    EXPECT_EQ(0u, countOf(text, "of its 7 values")) << text;
}

}  // namespace
