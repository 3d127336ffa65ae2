// An item stored in a folder of its own:
//   options.cfg     51 values: the settings records (see the field table in the .cpp)
//   statistics.cfg  7 values: totalChecks, history, failedChecks, lastFailureTime,
//                   lastSuccessTime, lastResponseMs, lastMessage
//   actlog.txt      written by the worker; the item only hands out its path
// Files are read when the item is built and written by save() and when the item is deleted.
#pragma once

#include <string>

#include "Monitor/ItemFileLimits.h"
#include "MonitorItemRecords.h"
#include "ValueFile.h"

class HistoryReader;

class MonitorItemSettingsImpl : public MonitorItemRecords {
public:
    static const std::size_t kOptionCount = 51;
    static const std::size_t kStatisticsCount = 7;

    // folder: the item folder; a trailing backslash is added when missing. maxStatisticsBytes:
    // the largest statistics.cfg read and written (the store's limit; tests give a small one).
    explicit MonitorItemSettingsImpl(const std::string& folder,
                                     std::size_t maxStatisticsBytes = ItemFileLimits::kMaxStatisticsBytes);
    // Saves first.
    ~MonitorItemSettingsImpl() override;

    std::string getLogPath() override;
    std::string getDirectory() override;
    void addResult(std::time_t time, int code, const std::string& message, int responseMs,
                   bool ok) override;
    void resetStatistics() override;
    void save() override;

    // Why the item's settings cannot be used ("" when they can): options.cfg is unreadable or
    // damaged. Such an item writes none of its files; its owner leaves it out.
    const std::string& settingsDamage() const { return settingsDamage_; }

    // The file the last save refused as too large ("" when none); read under the item's lock.
    const std::string& refusedFile() const { return refusedFile_; }
    // The first file the last save could not write, and why (see ItemFileLimits); read under
    // the item's lock.
    ItemFileLimits::RefusedSave refusedSave() const;

    // The folder name ("Item_" and a number), also the item's internal name.
    std::string getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    // (history: the entries the load of statistics.cfg took)
    void keepDamagedFilesApart(HistoryReader& history);
    // Logs a file that lacks positions (cut right behind a separator) or has text after its last.
    void reportIncompleteFile(const ValueFile& file);
    // The records from options.cfg; the statistics and history from statistics.cfg (an item
    // whose history cannot be held in memory runs without it).
    void readSettings();
    void readStatistics(HistoryReader& history);
    void writeRecords();
    // Past the statistics cap the oldest history entries give way (see the .cpp).
    void keepStatisticsWithinCap();
    // The bytes the history takes in statistics.cfg (counted at the first need after a load).
    std::size_t historyBytes();
    // Keeps the sums of the mean response time in step with an entry recorded or dropped.
    void countResponse(int responseMs, int sign);
    enum LogLevel { kInfo, kWarn, kError };
    void logQuietly(LogLevel level, const std::string& text) noexcept;
    // Logs a save of file that failed (saved false), with the system's reason or the exception
    // it failed by, once until a save of the file works again, and then an INFO line.
    void noteSave(const ValueFile& file, bool saved, const char* exception = nullptr) noexcept;
    // What was found where a file could not be written ("" when nothing told): the folder gone,
    // a read-only file, a folder in the way of the temporary file.
    std::string causeOfRefusal(const ValueFile& file) const;
    // The item as its log lines name it: its name, and the name options.cfg holds when a save
    // of it failed since the name changed (the list shows that one at the next start).
    std::string nameForLog() const;
    // What the exception being handled says.
    static const char* failureOfCurrentException() noexcept;
    // Notes and logs a file the last save refused for its size.
    void noteRefusedFiles() noexcept;

    std::string folder_;
    std::string name_;
    std::string settingsDamage_;
    ValueFile options_;
    ValueFile statistics_;
    // The history's bytes in the file's form, and the sum and count of its measured response
    // times; unknown (false) after a load until first needed, so the load pays no pass for them.
    std::size_t historyBytes_;
    bool historyBytesKnown_;
    long long responseSum_;
    long long responseCount_;
    bool responsesKnown_;
    // statistics.cfg holds the history as the entries are now (the last save wrote or found it).
    bool historySaved_;
    // A save refused a file as too large, and the log said so.
    bool tooLargeLogged_;
    // A save of options.cfg [0] or statistics.cfg [1] failed, and the log said so.
    bool saveFailureLogged_[2];
    // The last save of options.cfg [0] or statistics.cfg [1] failed thus (file "" when it did not).
    ItemFileLimits::RefusedSave saveFailure_[2];
    // The name in options.cfg as the load read it or the last save wrote it ("" when none).
    std::string storedName_;
    // This session's first drop of old entries at the cap was logged.
    bool trimLogged_;
    std::string refusedFile_;
};
