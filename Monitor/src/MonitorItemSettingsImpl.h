// An item stored in a folder of its own:
//   options.cfg     51 values: the settings records (see the field table in the .cpp)
//   statistics.cfg  7 values: totalChecks, history, failedChecks, lastFailureTime,
//                   lastSuccessTime, lastResponseMs, lastMessage
//   actlog.txt      written by the worker; the item only hands out its path
// Files are read when the item is built and written by save() and when the item is deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Monitor/ItemFileLimits.h"
#include "MonitorItemRecords.h"
#include "ValueFile.h"

class HistoryReader;

class MonitorItemSettingsImpl : public MonitorItemRecords {
public:
    static const std::size_t kOptionCount = 51;
    static const std::size_t kStatisticsCount = 7;

    // How many copies of damaged statistics are kept aside at most (the newest).
    static const std::size_t kKeptDamagedCopies = 3;

    // An options.cfg or statistics.cfg that another program is writing (or holds open) as the
    // item is built is read again over a span (WriterWait): by the item itself, or by its owner
    // for many items at once.
    enum Writers { AwaitWriters, LeaveWritersToOwner };
    // folder: the item folder; a trailing backslash is added when missing. maxStatisticsBytes:
    // the largest statistics.cfg read and written (the store's limit; tests give a small one).
    // temporaries: TemporariesRemoved where the owner knows that no save of the folder was cut
    // off (no temporary file of it is looked for).
    explicit MonitorItemSettingsImpl(const std::string& folder,
                                     std::size_t maxStatisticsBytes = ItemFileLimits::kMaxStatisticsBytes,
                                     Writers writers = AwaitWriters,
                                     ValueFile::Temporaries temporaries = ValueFile::SearchTemporaries);
    // Saves first.
    ~MonitorItemSettingsImpl() override;

    std::string getLogPath() override;
    std::string getDirectory() override;
    void addResult(std::time_t time, int code, const std::string& message, int responseMs,
                   bool ok) override;
    void resetStatistics() override;
    void save() override;
    void saveLast() override;

    // Why the item's settings cannot be used ("" when they can): options.cfg is unreadable or
    // damaged, or another program was still writing it (or held it) when the wait ended. Such an
    // item writes none of its files; its owner leaves it out.
    const std::string& settingsDamage() const { return settingsDamage_; }

    // The file the last save refused as too large ("" when none); read under the item's lock.
    const std::string& refusedFile() const { return refusedFile_; }
    // The first file the last save could not write, and why (see ItemFileLimits); read under
    // the item's lock.
    ItemFileLimits::RefusedSave refusedSave() const;

    // statistics.cfg is still to be taken: another program was writing it (or it could not be
    // read for a moment), or it is damaged and the system has not let it be moved aside yet. The
    // item runs without its statistics meanwhile and writes nothing over the file.
    bool statisticsPending() const;
    // Tries statistics.cfg once more when it is still to be taken (and reads a file that has
    // appeared where the item set one aside or found none, or another program's version put in
    // place of the one it read or wrote): read whole, the results recorded since it last read or
    // wrote the file follow its history; damaged and still, set aside. In a wait's rounds a file
    // is read only when its stamp held still since the last look, and a move aside is tried
    // once; a file found cut, empty or short a moment after its last write is judged only before
    // a save, once it has stayed so a while. True once nothing is pending. Never throws.
    // look (when not null): a save of statistics.cfg follows at once; it gets the look at the path
    // made here, for that save to take as its own (look->made false when none stands: the file
    // was read since, or looked at otherwise).
    bool retryStatistics(bool inRounds, ValueFile::PathLook* look = nullptr);
    // Logs that statistics.cfg is still pending after the wait (once), and why.
    void reportPendingStatistics();
    // options.cfg or statistics.cfg is still to be read (see settingsDamage(), statisticsPending()).
    bool pending() const;
    // Gives the files of these items that other programs are writing the span to be finished,
    // all at once: an item whose options.cfg is still being written after it is left out (its
    // settingsDamage() says why), and the statistics still pending are reported.
    static void awaitWriters(const std::vector<MonitorItemSettingsImpl*>& items);
    // An item's name as log lines give it: a placeholder for an item without one.
    static std::string readableName(const std::string& name);

    // The folder name ("Item_" and a number), also the item's internal name.
    std::string getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    // Takes the records from options.cfg as the load read it, then reads statistics.cfg
    // (temporaries: whether its load looks for its stale temporary files first).
    void takeSettings(ValueFile::Temporaries temporaries);
    // Reads options.cfg again while another program was writing it (see retryStatistics for the
    // rounds); true once it is taken or judged damaged.
    bool retrySettings(bool inRounds);
    // One round of the wait for a pending item; true once nothing is pending.
    bool settle(bool inRounds);
    // After the wait: options.cfg judged once more, and left out when still being written; the
    // statistics still pending reported.
    void settleAfterWait();
    // (history: the entries the load of statistics.cfg took)
    void keepDamagedFilesApart(HistoryReader& history);
    // Moves the damaged statistics.cfg aside (tries times, a moment apart, while the system
    // refuses it for another program's hold) and logs it; pending when it cannot be moved yet.
    bool setStatisticsAside(const std::string& name, const std::string& damage, int tries);
    // Reads statistics.cfg again (it was pending, appeared at a free path, or was replaced) and
    // takes it.
    bool readPendingStatistics(int moveTries, int opens);
    // Notes the file as left to the program that writes or holds it.
    void leaveStatisticsToWriter();
    // The file's statistics with the ones recorded since the item last read or wrote it after
    // them (see retryStatistics).
    void mergeStatistics(HistoryReader& history);
    // statistics.cfg as the file now holds what the item holds: nothing recorded since.
    void statisticsStored();
    // Writes statistics.cfg by write (not over a file that appeared at a free path meanwhile:
    // that one is read first, and the save goes on over it); false when it is not written. look:
    // statisticsWritable()'s, handed to write (and renewed before each further try).
    bool saveStatisticsFile(ValueFile::PathLook& look,
                            const std::function<bool(FileIo::Existing, const ValueFile::PathLook*)>& write);
    // Whether the save may write statistics.cfg now: a pending file (or one found at a free
    // path) is tried first. look gets the look at the path made for it (see retryStatistics).
    bool statisticsWritable(ValueFile::PathLook& look);
    // Logs (once until a save of it works) and keeps for the caller why a save left
    // statistics.cfg alone.
    void noteStatisticsLeftAlone() noexcept;
    // Why statistics.cfg is pending or protected, for the log.
    std::string whyStatisticsLeftAlone() const;
    // Why the damaged file could not be moved aside: the system's error, and who holds it.
    std::string refusalOfMove() const;
    // Logs a file that lacks positions (cut right behind a separator) or has text after its last.
    void reportIncompleteFile(const ValueFile& file);
    // The records from options.cfg; the statistics and history from statistics.cfg (an item
    // whose history cannot be held in memory runs without it).
    void readSettings();
    void readStatistics(HistoryReader& history);
    // The records into the options file's values, the statistics into the statistics file's.
    void writeRecords();
    void writeStatistics();
    // Past the statistics cap the oldest history entries give way (see the .cpp).
    void keepStatisticsWithinCap();
    // The bytes the history takes in statistics.cfg (counted at the first need after a load).
    std::size_t historyBytes();
    // Keeps the sums of the mean response time in step with an entry recorded or dropped.
    void countResponse(int responseMs, int sign);
    enum LogLevel { kInfo, kWarn, kError };
    void logQuietly(LogLevel level, const std::string& text) noexcept;
    // Logs a save of file that failed (saved false), with the system's reason or the exception
    // it failed by, once until a save of the file works again, and then an INFO line (a file
    // never stored before is said to be not stored yet, then stored).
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

    // What stands at the path of statistics.cfg for this item.
    enum StatisticsFile {
        kStatisticsTaken,        // read at load, or written by the item: saves replace it
        kStatisticsPathFree,     // none at load, or set aside: a file found there later is read first
        kStatisticsLeftUnread,   // another program was writing it, or it could not be read a moment
        kStatisticsAsideRefused, // damaged, and not yet moved aside (the system refused)
        kStatisticsProtected     // never written over (unreadable at load, or the settings damaged)
    };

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
    // ... of a file never stored before.
    bool failedUnstored_[2];
    // The last save of options.cfg [0] or statistics.cfg [1] failed thus (file "" when it did not).
    ItemFileLimits::RefusedSave saveFailure_[2];
    // The name in options.cfg as the load read it or the last save wrote it ("" when none).
    std::string storedName_;
    // This session's first drop of old entries at the cap was logged.
    bool trimLogged_;
    std::string refusedFile_;
    StatisticsFile statisticsFile_;
    // Why the file is left unread (kStatisticsLeftUnread), or what damage it holds
    // (kStatisticsAsideRefused), and the system's error of the last refusal to move it.
    std::string pendingReason_;
    unsigned long asideError_;
    // The statistics were reset while the file was pending: what it holds is not taken.
    bool resetWhilePending_;
    // The log said the file is pending after the wait, or that a save left it alone.
    bool pendingLogged_;
    // The file was left unread for another program's write since it was last taken: a hold
    // that refuses its move aside is that program's.
    bool foundWhileWritten_;
    // options.cfg is still to be read: another program was writing it or held it at load. The
    // item writes nothing meanwhile; its owner waits for it.
    bool settingsPending_;
    // The totals statistics.cfg holds as the item last read or wrote it, and the history entries
    // recorded since (the newest ones): what follows another program's version of the file.
    int savedChecks_;
    int savedFailures_;
    std::size_t unsavedEntries_;
};
