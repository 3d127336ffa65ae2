#include "MonitorItemSettingsImpl.h"

#include <windows.h>

#include <cstdint>

#include <boost/format.hpp>

#include "Monitor/FileIo.h"
#include "Monitor/ItemFileLimits.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemLock.h"
#include "HistoryReader.h"
#include "WriterWait.h"
#include "ValueCodec.h"

namespace {

enum FieldKind { kText, kFlag, kInt, kRecipients };

struct OptionField {
    std::size_t position;
    FieldKind kind;
    void* (*locate)(MonitorItemSettings&);
};

#define ORV_FIELD(position, kind, record, member) \
    { position, kind, [](MonitorItemSettings& item) -> void* { return &item.record().member; } }

// Where each record field lives in options.cfg. The order of this table is the order in which
// the fields are read; positions are fixed by files already on users' disks.
const OptionField kOptionFields[] = {
    ORV_FIELD(0, kText, getGeneral, name),
    ORV_FIELD(1, kText, getGeneral, address),
    ORV_FIELD(2, kFlag, getGeneral, enabled),
    ORV_FIELD(3, kInt, getGeneral, interval),
    ORV_FIELD(4, kInt, getGeneral, intervalUnit),
    ORV_FIELD(5, kInt, getGeneral, type),
    ORV_FIELD(6, kInt, getGeneral, timeoutMs),
    ORV_FIELD(7, kText, getHttp, searchText),
    ORV_FIELD(8, kFlag, getHttp, caseSensitive),
    ORV_FIELD(9, kFlag, getHttp, saveSuccessfulPages),
    ORV_FIELD(10, kFlag, getHttp, saveFailedPages),
    ORV_FIELD(11, kText, getHttp, reservedText1),
    ORV_FIELD(12, kText, getHttp, reservedText2),
    ORV_FIELD(13, kFlag, getAlarmTrigger, enabled),
    ORV_FIELD(14, kFlag, getAlarmTrigger, autoReset),
    ORV_FIELD(15, kInt, getAlarmTrigger, failureThreshold),
    ORV_FIELD(16, kInt, getAlarmTrigger, resetThreshold),
    ORV_FIELD(17, kText, getCommandAction, program),
    ORV_FIELD(18, kFlag, getCommandAction, programEnabled),
    ORV_FIELD(19, kText, getCommandAction, url),
    ORV_FIELD(20, kFlag, getCommandAction, urlEnabled),
    ORV_FIELD(21, kFlag, getMailAction, enabled),
    ORV_FIELD(22, kFlag, getMailAction, attachReport),
    ORV_FIELD(23, kFlag, getMailAction, reservedFlag2),
    ORV_FIELD(24, kFlag, getMailAction, sendSms),
    ORV_FIELD(25, kFlag, getMailAction, reservedFlag1),
    ORV_FIELD(26, kRecipients, getMailAction, recipients),
    ORV_FIELD(27, kFlag, getSoundAction, enabled),
    ORV_FIELD(28, kFlag, getSoundAction, loop),
    ORV_FIELD(29, kText, getSoundAction, soundFile),
    ORV_FIELD(30, kFlag, getVisualAction, enabled),
    ORV_FIELD(31, kText, getVisualAction, text),
    ORV_FIELD(32, kInt, getGeneral, port),
    ORV_FIELD(33, kText, getFtp, userName),
    ORV_FIELD(34, kText, getFtp, password),
    ORV_FIELD(35, kText, getFtp, downloadLocalFile),
    ORV_FIELD(36, kText, getFtp, downloadRemoteFile),
    ORV_FIELD(37, kText, getFtp, uploadLocalFile),
    ORV_FIELD(38, kText, getFtp, uploadRemoteFile),
    ORV_FIELD(39, kText, getPop3, userName),
    ORV_FIELD(40, kText, getPop3, password),
    ORV_FIELD(41, kFlag, getPop3, headerOnly),
    ORV_FIELD(42, kText, getPop3, bodySearchText),
    ORV_FIELD(43, kText, getPop3, headerSearchText),
    ORV_FIELD(44, kText, getSmtp, authUser),
    ORV_FIELD(45, kText, getSmtp, authPassword),
    ORV_FIELD(46, kFlag, getSmtp, reservedFlag),
    ORV_FIELD(47, kText, getSmtp, body),
    ORV_FIELD(48, kText, getSmtp, subject),
    ORV_FIELD(49, kText, getSmtp, from),
    ORV_FIELD(50, kText, getSmtp, to),
};

#undef ORV_FIELD

static_assert(sizeof kOptionFields / sizeof kOptionFields[0] ==
                  MonitorItemSettingsImpl::kOptionCount,
              "every options.cfg position has a field");

std::vector<std::string> optionDefaults()
{
    std::vector<std::string> defaults(MonitorItemSettingsImpl::kOptionCount);
    defaults[3] = "20";    // interval
    defaults[6] = "5000";  // response-time limit, ms
    defaults[13] = "1";    // alarm enabled
    defaults[14] = "1";    // alarm auto-reset
    defaults[15] = "3";    // failures that raise the alarm
    defaults[16] = "1";    // successes that reset it
    return defaults;
}

enum StatisticsPosition {
    kTotalChecks = 0,
    kHistory = 1,
    kFailedChecks = 2,
    kLastFailureTime = 3,
    kLastSuccessTime = 4,
    kLastResponseMs = 5,
    kLastMessage = 6
};

// "N/A" marks a time never recorded; it reads as 0.
std::vector<std::string> statisticsDefaults()
{
    return {"0", "", "0", "N/A", "N/A", "0", ""};
}

log4cxx::LoggerPtr itemLogger()
{
    log4cxx::LoggerPtr logger;
    LogSetup::getLogger(LogSetup::instance(), logger, "monitor.MonitorItemSettings");
    return logger;
}

// The system's own words for a failure, with its code: "error 5: Access denied".
std::string systemReason(unsigned long error)
{
    char text[512] = "";
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ' ||
                        text[size - 1] == '.'))
        --size;
    std::string reason = "error " + std::to_string(error);
    if (size > 0)
        reason += ": " + std::string(text, size);
    return reason;
}

// A damaged file that another program holds a moment is moved aside after a pause, as a held
// file is read (10 tries, 50 ms apart).
const int kMoveTries = 10;
const DWORD kMovePauseMs = 50;

// How many times a save writes statistics.cfg anew over other programs' versions finished while
// it wrote (each read first).
const int kVersionTries = 3;

std::string withTrailingBackslash(const std::string& folder)
{
    std::string::size_type end = folder.size();
    while (end > 0 && (folder[end - 1] == '\\' || folder[end - 1] == '/'))
        --end;
    return folder.substr(0, end) + "\\";
}

}  // namespace

MonitorItemSettingsImpl::MonitorItemSettingsImpl(const std::string& folder, std::size_t maxStatisticsBytes,
                                                 Writers writers, ValueFile::Temporaries temporaries)
    : folder_(withTrailingBackslash(folder)),
      options_(folder_ + "options.cfg", optionDefaults(), ItemFileLimits::kMaxOptionsBytes, ValueFile::LoadLater),
      statistics_(folder_ + "statistics.cfg", statisticsDefaults(), maxStatisticsBytes, ValueFile::LoadLater),
      historyBytes_(0), historyBytesKnown_(true), responseSum_(0), responseCount_(0), responsesKnown_(true),
      historySaved_(false), tooLargeLogged_(false), saveFailureLogged_{false, false}, failedUnstored_{false, false},
      trimLogged_(false), statisticsFile_(kStatisticsTaken), asideError_(0), resetWhilePending_(false),
      pendingLogged_(false), foundWhileWritten_(false), settingsPending_(false), savedChecks_(0), savedFailures_(0),
      unsavedEntries_(0)
{
    status_.averageResponseMs = 0;
    status_.consecutiveSuccesses = 0;
    status_.consecutiveFailures = 0;
    status_.busy = 0;
    status_.failed = 0;
    status_.active = true;
    status_.nextRunTime = 0;
    // Every save writes the seven values, and the file holds what other programs may add to the
    // history: one short of them is cut, and no version is replaced unread.
    statistics_.keepWhole();
    // The stale temporary files of both, found by one search of the folder (the loads below do
    // not search again).
    if (temporaries == ValueFile::SearchTemporaries)
        FileIo::removeStaleTemporaries({options_.path(), statistics_.path()}, WriterWait::recent);
    // Settings that another program is writing (or holds) are left unread, not judged: the item
    // reads them once its writer is done (see retrySettings), and its statistics after them.
    options_.load(ValueFile::LeaveUnread, FileIo::kOpens, ValueFile::TemporariesRemoved);
    if (options_.beingWritten()) {
        settingsPending_ = true;
        statisticsFile_ = kStatisticsProtected;
    } else {
        takeSettings(ValueFile::TemporariesRemoved);
    }
    if (writers == AwaitWriters)
        awaitWriters({this});
}

void MonitorItemSettingsImpl::takeSettings(ValueFile::Temporaries temporaries)
{
    settingsPending_ = false;
    // The history is taken entry by entry as the file is read, never held as text. A file that
    // another program is writing is left unread, not judged: see retryStatistics.
    HistoryReader history;
    if (!options_.unreadable() && options_.damage().empty())
        statistics_.load(kHistory, history, ValueFile::LeaveUnread, FileIo::kOpens, temporaries);
    keepDamagedFilesApart(history);
    // An item left out is read no further.
    if (!settingsDamage_.empty())
        return;
    reportIncompleteFile(options_);
    reportIncompleteFile(statistics_);
    readSettings();
    if (options_.valuesRead() > 0)
        storedName_ = general_.name;
    // A file short of its values may be its writer's, paused: the defaults the item took for
    // the rest are no change of its own to write over it.
    if (options_.valuesRead() < kOptionCount) {
        writeRecords();
        options_.takeListAsRead();
    }
    readStatistics(history);
    historyBytesKnown_ = history_.empty();
    responsesKnown_ = history_.empty();
    savedChecks_ = status_.totalChecks;
    savedFailures_ = status_.failedChecks;
    unsavedEntries_ = 0;
}

bool MonitorItemSettingsImpl::retrySettings(bool inRounds)
{
    // As statistics.cfg (see retryStatistics): a file still moving is not read in the wait's
    // rounds, and one found cut, empty or short a moment after its last write is what a writer
    // paused in the middle leaves, never damage, however long it holds still (the item is left
    // out when the wait ends on it, and nothing of it is written).
    const ValueFile::Look look = options_.look();
    if (!options_.unfinished().empty() || (inRounds && look == ValueFile::Moved))
        return false;
    options_.load(ValueFile::LeaveUnread, inRounds ? 1 : FileIo::kOpens);
    if (options_.beingWritten())
        return false;
    // (a statistics file read later than the item's start looks for its temporaries again)
    takeSettings(ValueFile::SearchTemporaries);
    return true;
}

bool MonitorItemSettingsImpl::settle(bool inRounds)
{
    MonitorItemLock hold(this);
    try {
        if (settingsPending_ && !retrySettings(inRounds))
            return false;
    } catch (...) {
        // Short of memory: the file stays as it is, and the next round reads it again.
        return false;
    }
    return !settingsDamage_.empty() || retryStatistics(inRounds);
}

void MonitorItemSettingsImpl::settleAfterWait()
{
    MonitorItemLock hold(this);
    // (a file whose writer finished after the last look is read once more)
    if (settingsPending_) {
        try {
            retrySettings(false);
        } catch (...) {
        }
    }
    if (settingsPending_) {
        // Nothing of the item is known: it is left out this session, its files as they are.
        settingsDamage_ = options_.held() ? "options.cfg is not read: another program holds it open"
                                          : "options.cfg is not read: another program is writing it";
        options_.protect();
        statistics_.protect();
        return;
    }
    reportPendingStatistics();
}

void MonitorItemSettingsImpl::keepDamagedFilesApart(HistoryReader& history)
{
    // Settings that cannot be read leave nothing to run: the item's files stay as they are for
    // the user (or a backup) to mend, and the owner of the item leaves it out.
    if (options_.unreadable())
        settingsDamage_ = (boost::format("options.cfg cannot be read (error %1%)") % options_.readError()).str();
    else if (!options_.damage().empty())
        settingsDamage_ = "options.cfg is damaged: " + options_.damage();
    if (!settingsDamage_.empty()) {
        options_.protect();
        statistics_.protect();
        statisticsFile_ = kStatisticsProtected;
        return;
    }
    statisticsFile_ = kStatisticsTaken;
    if (statistics_.unreadable()) {
        history.clear();
        statisticsFile_ = kStatisticsProtected;
        if (statistics_.readError() == ERROR_NOT_ENOUGH_MEMORY)
            LOG4CXX_ERROR(itemLogger(), (boost::format("Item %1% (%2%): the history of %3% is more than this "
                                                       "process can hold now: the item shows no statistics and "
                                                       "will not save over the file") %
                                         ValueCodec::decodeText(options_.value(0)) % folder_ % statistics_.path())
                                            .str());
        else
            LOG4CXX_ERROR(itemLogger(), (boost::format("Cannot read %1% (error %2%): the item shows defaults and "
                                                       "will not save over the file") %
                                         statistics_.path() % statistics_.readError()).str());
        return;
    }
    if (statistics_.beingWritten()) {
        // Not judged yet: read again once its writer is done (the log tells if it never is).
        leaveStatisticsToWriter();
        return;
    }
    if (!statistics_.found()) {
        statisticsFile_ = kStatisticsPathFree;
        return;
    }
    std::string damage = statistics_.damage();
    if (damage.empty())
        damage = history.damage();
    if (damage.empty()) {
        statisticsFile_ = kStatisticsTaken;
        return;
    }
    // Damaged statistics are set aside, never read or saved over: the settings run on with new
    // statistics, and the old file stays for the user.
    history.clear();
    setStatisticsAside(ValueCodec::decodeText(options_.value(0)), damage, kMoveTries);
}

bool MonitorItemSettingsImpl::setStatisticsAside(const std::string& name, const std::string& damage, int tries)
{
    // A move aside succeeds while a writer that shares removal holds the file: it would finish
    // its version into the copy. Left to it, and judged again later.
    if (FileIo::openForWriting(statistics_.path())) {
        statisticsFile_ = kStatisticsLeftUnread;
        pendingReason_ = "another program is writing it (it holds the file open)";
        foundWhileWritten_ = true;
        return false;
    }
    statistics_.forgetFile();
    std::string kept;
    DWORD error = 0;
    // Another program's save may hold the file a moment (as it may hold a file being read).
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            Sleep(kMovePauseMs);
        if (FileIo::setAside(statistics_.path(), kKeptDamagedCopies, kept)) {
            error = 0;
            break;
        }
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION)
            break;
    }
    if (error != 0) {
        // Kept as it is, never written over, and tried again (the wait's rounds, each save). A
        // file found being written that is held now is held by its writer, paused in the middle.
        const bool hold =
            error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
        if (hold && (foundWhileWritten_ || FileIo::openForWriting(statistics_.path()))) {
            statisticsFile_ = kStatisticsLeftUnread;
            pendingReason_ = "another program is writing it (it holds the file open)";
            return false;
        }
        statisticsFile_ = kStatisticsAsideRefused;
        pendingReason_ = damage;
        asideError_ = error;
        return false;
    }
    logQuietly(kError, (boost::format("Item %1% (%2%): statistics.cfg is damaged (%3%): it is kept as %4% and the "
                                      "statistics start anew") %
                        name % folder_ % damage % kept).str());
    statisticsFile_ = kStatisticsPathFree;
    resetWhilePending_ = false;
    foundWhileWritten_ = false;
    // Nothing is at the path now: all the item holds is still to be written there.
    savedChecks_ = 0;
    savedFailures_ = 0;
    unsavedEntries_ = history_.size();
    return true;
}

bool MonitorItemSettingsImpl::pending() const
{
    return settingsPending_ || statisticsPending();
}

bool MonitorItemSettingsImpl::statisticsPending() const
{
    return statisticsFile_ == kStatisticsLeftUnread || statisticsFile_ == kStatisticsAsideRefused;
}

bool MonitorItemSettingsImpl::retryStatistics(bool inRounds, ValueFile::PathLook* look)
{
    MonitorItemLock hold(this);
    try {
        switch (statisticsFile_) {
        case kStatisticsTaken:
            // Another program's version put in place of the one the item read or wrote is read
            // before anything is written over it. (A save that follows takes this look as its
            // own: one look at the path, not two.)
            if (!statistics_.replacedSince(look))
                return true;
            // (read below: the look no longer stands for the file)
            if (look)
                look->made = false;
            break;
        case kStatisticsProtected:
            return true;
        case kStatisticsPathFree:
            // A file that appeared where none was (or where one was set aside) is not the item's:
            // it is read before anything is written there.
            if (!FileIo::exists(statistics_.path()))
                return true;
            break;
        case kStatisticsLeftUnread: {
            // A file whose stamp has not moved since it was read holds what that read found: it
            // is not read through again and again while its writer is at it. One found cut,
            // empty or short a moment after its last write is what a writer paused in the middle
            // leaves: however long it holds still, it is neither moved aside nor taken while the
            // wait runs, only judged before a save (read again, once it has stayed so a while).
            const ValueFile::Look look = statistics_.look();
            const bool unfinished = !statistics_.unfinished().empty();
            if (unfinished && (inRounds || look == ValueFile::Still))
                return false;
            if (inRounds && look == ValueFile::Moved)
                return false;
            break;
        }
        case kStatisticsAsideRefused:
            // The damaged file as it was read is moved aside; one written since is read anew.
            if (statistics_.look() != ValueFile::Moved)
                return setStatisticsAside(general_.name, pendingReason_, inRounds ? 1 : kMoveTries);
            break;
        }
        return readPendingStatistics(inRounds ? 1 : kMoveTries, inRounds ? 1 : FileIo::kOpens);
    } catch (...) {
        // Short of memory: the file stays as it is, and the next try reads it again.
        statisticsFile_ = kStatisticsLeftUnread;
        pendingReason_ = std::string("it cannot be read now (") + failureOfCurrentException() + ")";
        return false;
    }
}

void MonitorItemSettingsImpl::leaveStatisticsToWriter()
{
    statisticsFile_ = kStatisticsLeftUnread;
    if (statistics_.held()) {
        pendingReason_ = "another program holds it open";
    } else if (statistics_.writerHolds()) {
        pendingReason_ = "another program is writing it (it holds the file open)";
        foundWhileWritten_ = true;
    } else {
        pendingReason_ = "another program is writing it";
        foundWhileWritten_ = true;
    }
}

bool MonitorItemSettingsImpl::readPendingStatistics(int moveTries, int opens)
{
    HistoryReader history;
    statistics_.load(kHistory, history, ValueFile::LeaveUnread, opens);
    if (statistics_.beingWritten()) {
        leaveStatisticsToWriter();
        return false;
    }
    if (statistics_.unreadable()) {
        statisticsFile_ = kStatisticsLeftUnread;
        pendingReason_ = statistics_.readError() == ERROR_NOT_ENOUGH_MEMORY
                             ? std::string("its history is more than this process can hold now")
                             : "it cannot be read (" + systemReason(statistics_.readError()) + ")";
        return false;
    }
    if (!statistics_.found()) {
        // Gone (another program moved it away): the item's statistics go there when it saves.
        statisticsFile_ = kStatisticsPathFree;
        resetWhilePending_ = false;
        return true;
    }
    std::string damage = statistics_.damage();
    if (damage.empty())
        damage = history.damage();
    if (!damage.empty()) {
        history.clear();
        return setStatisticsAside(general_.name, damage, moveTries);
    }
    reportIncompleteFile(statistics_);
    mergeStatistics(history);
    statisticsFile_ = kStatisticsTaken;
    foundWhileWritten_ = false;
    if (pendingLogged_)
        logQuietly(kInfo, (boost::format("Item %1% (%2%): %3% is read now: its statistics are taken, and the "
                                         "results recorded meanwhile follow them") %
                           readableName(general_.name) % folder_ % statistics_.path()).str());
    pendingLogged_ = false;
    return true;
}

void MonitorItemSettingsImpl::mergeStatistics(HistoryReader& history)
{
    // What the item recorded since it last read or wrote the file (all of this session's while
    // the file was pending): counted on top of the file's.
    const ItemStatus now = status_;
    const int checks = now.totalChecks - savedChecks_;
    const int failures = now.failedChecks - savedFailures_;
    const std::size_t entries = std::min(unsavedEntries_, history_.size());
    const bool recorded = checks != 0 || entries > 0;
    if (resetWhilePending_) {
        // The user cleared the statistics meanwhile: nothing of the file is taken.
        resetWhilePending_ = false;
        history.clear();
        historySaved_ = false;
        return;
    }
    // (the older entries are the ones the file held when the item last read or wrote it)
    while (history_.size() > entries)
        history_.pop_front();
    History meanwhile;
    meanwhile.swap(history_);
    // the file's history and totals, as a load takes them, then the ones recorded since after them
    readStatistics(history);
    savedChecks_ = status_.totalChecks;
    savedFailures_ = status_.failedChecks;
    unsavedEntries_ = meanwhile.size();
    meanwhile.forEach([this](const History::Fields& entry) {
        history_.append(entry.time, entry.code, entry.text, entry.size, entry.responseMs, entry.ok);
    });
    status_.totalChecks += checks;
    status_.failedChecks += failures;
    if (failures > 0)
        status_.lastFailureTime = now.lastFailureTime;
    if (checks > failures)
        status_.lastSuccessTime = now.lastSuccessTime;
    if (checks > 0) {
        status_.lastResponseMs = now.lastResponseMs;
        status_.lastMessage = now.lastMessage;
    }
    historyBytesKnown_ = history_.empty();
    historyBytes_ = 0;
    responsesKnown_ = history_.empty();
    responseSum_ = 0;
    responseCount_ = 0;
    // The file holds the history as it is now unless results came meanwhile.
    historySaved_ = !recorded;
    if (recorded) {
        // The mean the list shows covers the whole history again, as after a result.
        history_.forEach([this](const History::Fields& entry) { countResponse(entry.responseMs, 1); });
        responsesKnown_ = true;
        status_.averageResponseMs = responseCount_ > 0 ? static_cast<float>(responseSum_ / responseCount_) : 0.0f;
    }
}

void MonitorItemSettingsImpl::statisticsStored()
{
    statisticsFile_ = kStatisticsTaken;
    foundWhileWritten_ = false;
    savedChecks_ = status_.totalChecks;
    savedFailures_ = status_.failedChecks;
    unsavedEntries_ = 0;
}

void MonitorItemSettingsImpl::reportPendingStatistics()
{
    MonitorItemLock hold(this);
    if (!statisticsPending() || pendingLogged_)
        return;
    pendingLogged_ = true;
    if (statisticsFile_ == kStatisticsLeftUnread)
        logQuietly(kWarn, (boost::format("Item %1% (%2%): %3% is not read: %4%; it is kept as it is, and the item "
                                         "runs without its statistics until the file can be read (before a save "
                                         "at the latest)") %
                           readableName(general_.name) % folder_ % statistics_.path() % pendingReason_).str());
    else
        logQuietly(kError, (boost::format("Item %1% (%2%): statistics.cfg is damaged (%3%) and cannot be moved aside "
                                          "(%4%): it is kept as it is, and the item runs without its statistics "
                                          "until it can be (it is tried again before each save)") %
                            readableName(general_.name) % folder_ % pendingReason_ % refusalOfMove()).str());
}

void MonitorItemSettingsImpl::awaitWriters(const std::vector<MonitorItemSettingsImpl*>& items)
{
    std::vector<MonitorItemSettingsImpl*> pending;
    for (MonitorItemSettingsImpl* item : items) {
        if (item->pending())
            pending.push_back(item);
    }
    const std::vector<std::size_t> left =
        WriterWait::rounds(pending.size(), [&pending](std::size_t i) { return pending[i]->settle(true); });
    for (std::size_t i : left)
        pending[i]->settleAfterWait();
}

bool MonitorItemSettingsImpl::statisticsWritable(ValueFile::PathLook& look)
{
    look = ValueFile::PathLook();
    if (statisticsFile_ == kStatisticsProtected)
        return false;
    retryStatistics(false, &look);
    return statisticsFile_ == kStatisticsTaken || statisticsFile_ == kStatisticsPathFree;
}

std::string MonitorItemSettingsImpl::refusalOfMove() const
{
    // (a writer holding the file is left to it before this: what holds it now only reads it)
    const bool hold = asideError_ == ERROR_SHARING_VIOLATION || asideError_ == ERROR_ACCESS_DENIED ||
                      asideError_ == ERROR_LOCK_VIOLATION;
    return systemReason(asideError_) + (hold ? "; another program holds it open" : "");
}

std::string MonitorItemSettingsImpl::whyStatisticsLeftAlone() const
{
    switch (statisticsFile_) {
    case kStatisticsLeftUnread:
        return pendingReason_ + ": it is kept as it is, and the statistics are saved once it is read";
    case kStatisticsAsideRefused:
        return "it is damaged (" + pendingReason_ + ") and cannot be moved aside (" + refusalOfMove() +
               "): it is kept as it is, and the statistics are saved once it can be";
    default:
        if (statistics_.unreadable())
            return "it could not be read at load (" + systemReason(statistics_.readError()) +
                   "): it is kept as it is, and the statistics of this session are not saved";
        return "it is kept as it is";
    }
}

void MonitorItemSettingsImpl::noteStatisticsLeftAlone() noexcept
{
    // Said once (a save every two minutes must not fill the log), and kept for the caller of
    // each save, as a failed save is.
    try {
        ItemFileLimits::RefusedSave& failure = saveFailure_[1];
        failure = ItemFileLimits::RefusedSave();
        failure.file = statistics_.path();
        failure.reason = whyStatisticsLeftAlone();
        if (saveFailureLogged_[1])
            return;
        saveFailureLogged_[1] = true;
        logQuietly(kError, (boost::format("Item %1% (%2%): %3% is not saved: %4%") % nameForLog() % folder_ %
                            statistics_.path() % failure.reason).str());
    } catch (...) {
        saveFailureLogged_[1] = false;
    }
}

void MonitorItemSettingsImpl::reportIncompleteFile(const ValueFile& file)
{
    // Neither is damage: the values the file holds are all taken. But a file that a backup or a
    // copy cut right behind a separator makes the item run on defaults it never had, and a user
    // who edited the file may wonder where the text went: the log says so, once.
    const std::string name = ValueCodec::decodeText(options_.value(0));
    if (file.valuesRead() > 0 && file.valuesRead() < file.positions()) {
        LOG4CXX_WARN(itemLogger(), (boost::format("Item %1% (%2%): %3% holds %4% of its %5% values: the other "
                                                  "values take their defaults") %
                                    readableName(name) % folder_ % file.path() % file.valuesRead() % file.positions()).str());
    } else if (file.valuesBeyondLast() > 0) {
        // The next save writes the file's positions only: what follows them is gone then.
        LOG4CXX_WARN(itemLogger(), (boost::format("Item %1% (%2%): %3% holds %4% values after its last position "
                                                  "(%5%) and %6% bytes after them: they are not taken, every "
                                                  "value is") %
                                    readableName(name) % folder_ % file.path() % file.valuesBeyondLast() % file.positions() %
                                    file.bytesAfterLastValue()).str());
    } else if (file.bytesAfterLastValue() > 0) {
        LOG4CXX_WARN(itemLogger(), (boost::format("Item %1% (%2%): %3% holds %4% bytes after its last value: "
                                                  "they are not taken, every value is") %
                                    readableName(name) % folder_ % file.path() % file.bytesAfterLastValue()).str());
    }
}

MonitorItemSettingsImpl::~MonitorItemSettingsImpl()
{
    saveLast();
}

void MonitorItemSettingsImpl::saveLast()
{
    // What the item held for a file it cannot write is lost now: said again, whatever an earlier
    // save said.
    saveFailureLogged_[0] = saveFailureLogged_[1] = false;
    save();   // never throws
}

void MonitorItemSettingsImpl::logQuietly(LogLevel level, const std::string& text) noexcept
{
    // Short of memory the log may fail too: the program goes on without the line.
    try {
        if (level == kError)
            LOG4CXX_ERROR(itemLogger(), text);
        else if (level == kWarn)
            LOG4CXX_WARN(itemLogger(), text);
        else
            LOG4CXX_INFO(itemLogger(), text);
    } catch (...) {
    }
}

const char* MonitorItemSettingsImpl::failureOfCurrentException() noexcept
{
    // Called from a handler: what failed is the exception being handled.
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "an unknown failure";
}

void MonitorItemSettingsImpl::noteSave(const ValueFile& file, bool saved, const char* exception) noexcept
{
    // A save that fails is said once, with the system's reason, until a save of the file works
    // again (a full disk fails every save, and the log must not fill the disk too); a file left
    // alone on purpose (unreadable or damaged at load, or refused for its size) is no failure.
    // Every failure is kept for the caller of the save, who may tell the user each time.
    const int which = &file == &options_ ? 0 : 1;
    bool& logged = saveFailureLogged_[which];
    ItemFileLimits::RefusedSave& failure = saveFailure_[which];
    try {
        if (saved || (!exception && file.saveError() == 0)) {
            // (nothing of an earlier failure stays for the caller: not its reason either)
            failure = ItemFileLimits::RefusedSave();
            if (!saved)
                return;
            if (which == 0)
                storedName_ = general_.name;
            if (logged)
                logQuietly(kInfo, (boost::format("Item %1% (%2%): %3% %4%") % readableName(general_.name) % folder_ % file.path() %
                                   (failedUnstored_[which] ? "is stored now" : "is saved again")).str());
            logged = false;
            return;
        }
        failure.folderGone = !FileIo::isDirectory(folder_);
        failure.reason = exception ? std::string(exception) : systemReason(file.saveError());
        const std::string cause = causeOfRefusal(file);
        if (!cause.empty())
            failure.reason += "; " + cause;
        failure.file = file.path();
        if (logged)
            return;
        logged = true;
        // A file that never reached the disk (a new item's) keeps nothing: it is not stored yet.
        failedUnstored_[which] = !file.everStored();
        logQuietly(kError, (boost::format("Item %1% (%2%): %3% cannot be saved (%4%): %5%") % nameForLog() % folder_ %
                            file.path() % failure.reason %
                            (failure.folderGone ? "there is no file left, the item holds its values only until "
                                                  "the program ends"
                             : failedUnstored_[which] ? "it is not stored yet"
                                                      : "it keeps what was last saved"))
                               .str());
    } catch (...) {
        // Short of memory even for the line: the next failure tries again.
        logged = false;
    }
}

std::string MonitorItemSettingsImpl::causeOfRefusal(const ValueFile& file) const
{
    if (!FileIo::isDirectory(folder_))
        return "the item's folder is gone";
    const DWORD attributes = GetFileAttributesA(file.path().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "a folder is in its place";
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return "the file is read-only";
    // (under Wine a rename over a file held open without sharing its removal is refused as
    // access denied, which says nothing of the holder)
    if (FileIo::heldByAnother(file.path()))
        return "another program holds the file open";
    // the temporary file a save writes first
    const std::string temporary = FileIo::temporaryOf(file.path());
    if (FileIo::isDirectory(temporary))
        return "a folder is in the way: " + temporary;
    return std::string();
}

std::string MonitorItemSettingsImpl::nameForLog() const
{
    if (storedName_.empty() || storedName_ == general_.name)
        return readableName(general_.name);
    return readableName(general_.name) + " (stored as " + readableName(storedName_) + ")";
}

std::string MonitorItemSettingsImpl::readableName(const std::string& name)
{
    return name.empty() ? "(no name)" : name;
}

ItemFileLimits::RefusedSave MonitorItemSettingsImpl::refusedSave() const
{
    if (!refusedFile_.empty()) {
        ItemFileLimits::RefusedSave refused;
        refused.file = refusedFile_;
        refused.tooLarge = true;
        return refused;
    }
    return !saveFailure_[0].file.empty() ? saveFailure_[0] : saveFailure_[1];
}

void MonitorItemSettingsImpl::readSettings()
{
    for (const OptionField& field : kOptionFields) {
        const std::string& value = options_.value(field.position);
        void* target = field.locate(*this);
        switch (field.kind) {
        case kText:
            *static_cast<std::string*>(target) = ValueCodec::decodeText(value);
            break;
        case kFlag:
            *static_cast<bool*>(target) = ValueCodec::readFlag(value);
            break;
        case kInt:
            *static_cast<int*>(target) = ValueCodec::readInt(value);
            break;
        case kRecipients:
            *static_cast<std::vector<std::string>*>(target) = ValueCodec::decodeRecipients(value);
            break;
        }
    }
}

void MonitorItemSettingsImpl::readStatistics(HistoryReader& history)
{
    history_.swap(history.history());
    const std::size_t skipped = history.skipped();
    if (skipped > 0)
        logQuietly(kWarn, (boost::format("Item %1% (%2%): %3% holds %4% history entries without their fields: they "
                                         "are not taken") %
                           readableName(general_.name) % folder_ % statistics_.path() % skipped).str());
    status_.totalChecks = ValueCodec::readInt(statistics_.get(kTotalChecks));
    status_.failedChecks = ValueCodec::readInt(statistics_.get(kFailedChecks));
    status_.lastFailureTime =
        static_cast<std::time_t>(ValueCodec::readDecimal(statistics_.get(kLastFailureTime)));
    status_.lastSuccessTime =
        static_cast<std::time_t>(ValueCodec::readDecimal(statistics_.get(kLastSuccessTime)));
    status_.lastResponseMs = ValueCodec::readInt(statistics_.get(kLastResponseMs));
    status_.lastMessage = ValueCodec::decodeText(statistics_.get(kLastMessage));
}

void MonitorItemSettingsImpl::writeRecords()
{
    for (const OptionField& field : kOptionFields) {
        void* source = field.locate(*this);
        std::string value;
        switch (field.kind) {
        case kText:
            value = ValueCodec::encodeText(*static_cast<std::string*>(source));
            break;
        case kFlag:
            value = ValueCodec::writeFlag(*static_cast<bool*>(source));
            break;
        case kInt:
            value = ValueCodec::writeInt(*static_cast<int*>(source));
            break;
        case kRecipients:
            value = ValueCodec::encodeRecipients(*static_cast<std::vector<std::string>*>(source));
            break;
        }
        options_.set(field.position, value);
    }
}

void MonitorItemSettingsImpl::writeStatistics()
{
    statistics_.set(kTotalChecks, ValueCodec::writeInt(status_.totalChecks));
    statistics_.set(kFailedChecks, ValueCodec::writeInt(status_.failedChecks));
    statistics_.set(kLastFailureTime, ValueCodec::writeInt(status_.lastFailureTime));
    statistics_.set(kLastSuccessTime, ValueCodec::writeInt(status_.lastSuccessTime));
    statistics_.set(kLastResponseMs, ValueCodec::writeInt(status_.lastResponseMs));
    statistics_.set(kLastMessage, ValueCodec::encodeText(status_.lastMessage));
}

std::string MonitorItemSettingsImpl::getLogPath()
{
    return folder_ + "actlog.txt";
}

std::string MonitorItemSettingsImpl::getDirectory()
{
    return folder_;
}

std::size_t MonitorItemSettingsImpl::historyBytes()
{
    if (!historyBytesKnown_) {
        std::size_t bytes = 0;
        history_.forEach([&bytes](const History::Fields& entry) { bytes += ValueCodec::historyEntryBytes(entry); });
        historyBytes_ = bytes;
        historyBytesKnown_ = true;
    }
    return historyBytes_;
}

void MonitorItemSettingsImpl::countResponse(int responseMs, int sign)
{
    // Zero means "no time measured" and is left out of the mean.
    if (responseMs > 0) {
        responseSum_ += sign * static_cast<long long>(responseMs);
        responseCount_ += sign;
    }
}

void MonitorItemSettingsImpl::addResult(std::time_t time, int code, const std::string& message,
                                        int responseMs, bool ok)
{
    MonitorItemLock hold(this);
    if (!responsesKnown_) {
        responseSum_ = 0;
        responseCount_ = 0;
        history_.forEach([this](const History::Fields& entry) { countResponse(entry.responseMs, 1); });
        responsesKnown_ = true;
    }
    // The check counts whether or not the history can hold it: a monitor short of memory goes on
    // checking, and its totals stay true.
    try {
        ResultRecord record;
        record.time = time;
        record.responseMs = responseMs;
        record.code = code;
        record.message = message;
        record.ok = ok;
        const std::size_t bytes = historyBytesKnown_ ? ValueCodec::historyEntryBytes(record) : 0;
        history_.push_back(std::move(record));   // no effect when it throws
        historySaved_ = false;
        ++unsavedEntries_;
        historyBytes_ += bytes;
        countResponse(responseMs, 1);
    } catch (const std::bad_alloc&) {
        try {
            logQuietly(kError, (boost::format("Item %1% (%2%): the result of the check at %3% cannot be kept in "
                                              "the history (out of memory): the totals count it") %
                                readableName(general_.name) % folder_ % time).str());
        } catch (...) {
        }
    }

    // Both streaks count runs of equal outcomes; the other one ends.
    if (ok) {
        status_.consecutiveFailures = 0;
        ++status_.consecutiveSuccesses;
    } else {
        ++status_.consecutiveFailures;
        status_.consecutiveSuccesses = 0;
    }
    status_.lastResponseMs = responseMs;
    try {
        status_.lastMessage = message;
    } catch (const std::bad_alloc&) {
        status_.lastMessage.clear();
    }
    status_.averageResponseMs = responseCount_ > 0 ? static_cast<float>(responseSum_ / responseCount_) : 0.0f;

    ++status_.totalChecks;
    if (ok) {
        status_.lastSuccessTime = time;
    } else {
        ++status_.failedChecks;
        status_.lastFailureTime = time;
    }
}

void MonitorItemSettingsImpl::resetStatistics()
{
    MonitorItemLock hold(this);
    History().swap(history_);
    historyBytes_ = 0;
    historyBytesKnown_ = true;
    responseSum_ = 0;
    responseCount_ = 0;
    responsesKnown_ = true;
    status_.averageResponseMs = 0;
    status_.lastFailureTime = 0;
    status_.lastResponseMs = 0;
    status_.lastSuccessTime = 0;
    status_.totalChecks = 0;
    status_.failedChecks = 0;
    status_.consecutiveFailures = 0;
    status_.consecutiveSuccesses = 0;
    status_.lastMessage.clear();
    try {
        // A file still to be taken, or another program's version put in place of the one the
        // item read or wrote, is read first (and nothing of it kept): one that another program
        // is writing is not written over.
        if (statisticsFile_ != kStatisticsProtected)
            resetWhilePending_ = true;
        ValueFile::PathLook look;
        if (!statisticsWritable(look)) {
            historySaved_ = false;
            noteStatisticsLeftAlone();
            return;
        }
        historySaved_ = saveStatisticsFile(look, [this](FileIo::Existing existing, const ValueFile::PathLook* seen) {
            const std::vector<std::string> defaults = statisticsDefaults();
            for (std::size_t i = 0; i < defaults.size(); ++i)
                statistics_.set(i, defaults[i]);
            return statistics_.save(existing, ValueFile::WriteOverTheirs, seen);
        });
        if (historySaved_)
            resetWhilePending_ = false;
        if (statisticsPending())
            noteStatisticsLeftAlone();
        else
            noteSave(statistics_, historySaved_);
    } catch (...) {
        historySaved_ = false;
        noteSave(statistics_, false, failureOfCurrentException());
    }
}

ItemFileLimits::RefusedSave ItemFileLimits::refusedBySave(MonitorItemSettings* item)
{
    MonitorItemSettingsImpl* stored = dynamic_cast<MonitorItemSettingsImpl*>(item);
    if (!stored)
        return RefusedSave();
    MonitorItemLock hold(stored);
    return stored->refusedSave();
}

void MonitorItemSettingsImpl::keepStatisticsWithinCap()
{
    // A monitor never stops recording: past the cap the oldest entries give way, the newest are
    // always saved, and the totals and last times stay whole. The text falls well below the cap
    // so that the saves that follow do not each drop entries again.
    const std::size_t cap = statistics_.maxBytes();
    std::size_t size = statistics_.textSize(kHistory, historyBytes());
    if (size <= cap || history_.empty())
        return;
    const std::size_t target = cap - cap / 16;
    const std::size_t before = history_.size();
    while (size > target && !history_.empty()) {
        const History::Fields oldest = history_.oldest();
        const std::size_t bytes = ValueCodec::historyEntryBytes(oldest);
        if (responsesKnown_)
            countResponse(oldest.responseMs, -1);
        history_.pop_front();
        size -= bytes;
        historyBytes_ -= bytes;
    }
    unsavedEntries_ = std::min(unsavedEntries_, history_.size());
    if (responsesKnown_)
        status_.averageResponseMs = responseCount_ > 0 ? static_cast<float>(responseSum_ / responseCount_) : 0.0f;
    historySaved_ = false;
    const std::size_t dropped = before - history_.size();
    const std::string text = (boost::format("Item %1% (%2%): %3% would hold more than %4% bytes: its %5% oldest "
                                            "history entries are dropped (%6% kept; the totals and last times "
                                            "are kept whole)") %
                              readableName(general_.name) % folder_ % statistics_.path() % cap % dropped % history_.size()).str();
    logQuietly(trimLogged_ ? kInfo : kWarn, text);
    trimLogged_ = true;
}

void MonitorItemSettingsImpl::save()
{
    MonitorItemLock hold(this);
    // An item left out for its settings (or not read yet) writes none of its files.
    if (!settingsDamage_.empty() || settingsPending_)
        return;
    // Every save is guarded, the one at the item's end (its destructor) too: a file that cannot
    // be written keeps what was last saved, the item keeps its records, and the program goes on.
    const ValueFile* saving = &options_;
    try {
        writeRecords();
        // Another program's version put in place of the one the item read or wrote stays when
        // the item has nothing of its own to change in it (a periodic save puts nothing back).
        noteSave(options_, options_.save(FileIo::ReplaceExisting, ValueFile::KeepTheirs));
        saving = &statistics_;
        // (a file still to be taken is read first: its values are the ones the records join)
        ValueFile::PathLook look;
        if (!statisticsWritable(look)) {
            noteStatisticsLeftAlone();
            noteRefusedFiles();
            return;
        }
        historySaved_ = saveStatisticsFile(look, [this](FileIo::Existing existing, const ValueFile::PathLook* seen) {
            writeStatistics();
            keepStatisticsWithinCap();
            // The history goes to the file entry by entry, never built whole as text.
            return statistics_.save(
                kHistory, historyBytes(),
                [this](ValueFile::Pieces& out) {
                    history_.forEach([&out](const History::Fields& entry) {
                        ValueCodec::appendHistoryEntry(out.text(), entry);
                        out.ready();
                    });
                },
                historySaved_, existing, seen);
        });
        if (statisticsPending())
            noteStatisticsLeftAlone();
        else
            noteSave(statistics_, historySaved_);
    } catch (...) {
        historySaved_ = false;
        noteSave(*saving, false, failureOfCurrentException());
    }
    noteRefusedFiles();
}

bool MonitorItemSettingsImpl::saveStatisticsFile(
    ValueFile::PathLook& look, const std::function<bool(FileIo::Existing, const ValueFile::PathLook*)>& write)
{
    for (int attempt = 0;; ++attempt) {
        // A version another program finishes while the save runs (or puts where the item believes
        // the path free) is not replaced: the save's last step looks once more and fails, that
        // version is read (its statistics taken, the item's after them), and the save goes over
        // it then. A program that finishes a version during each of a few saves in a row wins
        // this one; the next save tries again.
        const bool free = statisticsFile_ == kStatisticsPathFree;
        if (write(free ? FileIo::KeepExisting : FileIo::ReplaceExisting, look.made ? &look : nullptr)) {
            statisticsStored();
            return true;
        }
        const unsigned long error = statistics_.saveError();
        if ((error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) || attempt + 1 >= kVersionTries ||
            !statisticsWritable(look))
            return false;
    }
}

void MonitorItemSettingsImpl::noteRefusedFiles() noexcept
{
    // Refused so that the next start can still read the item (never written, never logged
    // again until it fits once more). Guarded as the save is: short of memory the item goes
    // on without the note or the line.
    try {
        refusedFile_ = options_.refusedBytes() ? options_.path()
                       : statistics_.refusedBytes() ? statistics_.path() : std::string();
        for (const ValueFile* file : {&options_, &statistics_}) {
            if (file->refusedBytes() == 0)
                continue;
            if (!tooLargeLogged_)
                logQuietly(kError, (boost::format("Item %1% (%2%): %3% would hold %4% bytes, more than a load "
                                                  "reads (%5%): the file keeps what was last saved") %
                                    readableName(general_.name) % folder_ % file->path() % file->refusedBytes() %
                                    file->maxBytes()).str());
            tooLargeLogged_ = true;
            return;
        }
        tooLargeLogged_ = false;
    } catch (...) {
        tooLargeLogged_ = false;
    }
}
