/*
 * Keeps the report definitions in memory and stores them as lines of '|'-separated fields.
 * reports_ owns the definitions and sets their order, default_ points at one of them, and entries_
 * mirrors them for iteration and is brought up to date by refreshNames. Public methods take the
 * lock, while find, refreshNames, addBuiltIns and clear rely on the caller for it. A load leaves
 * its outcome in unreadable_ and damaged_; flushReports combines these with changed_ to decide
 * whether to write, and keepDamaged whether the old file must be moved aside first.
 */
#include "reports/ReportManager.h"

#include <cstdlib>
#include <sstream>

#include <boost/format.hpp>

#include "Monitor/FileIo.h"
#include "Monitor/LogSetup.h"
#include "workers/ScopedLock.h"

namespace {

const char kStoreFile[] = "reports.cfg";

// Stored texts may hold any character: the field and line separators are written as %XX.
std::string encode(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // '%' is encoded as well, so that decode can tell a written code from a percent sign in
        // the text: "50%|a" becomes "50%25%7Ca".
        if (c == '%' || c == '|' || c == '\r' || c == '\n') {
            // Room for '%', two digits and the terminating zero.
            char hex[4];
            wsprintfA(hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' with fewer than two characters after it is no code and is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> split(const std::string& line, char separator)
{
    // getline yields no field after a trailing separator: "1~2~" gives two fields and an empty
    // text none. The stored format depends on this, see the field count in setDataFolder.
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

// The caller owns the result; members not set here keep the defaults of Report.
Report* makeReport(const std::string& name, bool failures, bool successes,
                   const std::vector<int>& columns)
{
    Report* report = new Report();
    report->name = name;
    report->failures = failures;
    report->successes = successes;
    report->columns = columns;
    return report;
}

const std::vector<int> kUsualColumns = {ColumnLine, ColumnDate, ColumnResponseTime,
                                        ColumnLastResponseText};

log4cxx::LoggerPtr logger()
{
    static log4cxx::LoggerPtr made;
    if (!made)
        LogSetup::getLogger(LogSetup::instance(), made, "reports.ReportManager");
    return made;
}

}  // namespace

// An empty caption marks an unknown id; the report writers leave such columns out.
std::string Report::columnCaption(int column)
{
    switch (column) {
    case ColumnLine: return "Line";
    case ColumnDate: return "Date";
    case ColumnDowntime: return "Downtime";
    case ColumnResponseTime: return "Response Time";
    case ColumnMonitorType: return "Monitor Type";
    case ColumnSavedPage: return "View saved web page";
    case ColumnHttpStatusCode: return "Http status code";
    case ColumnHttpStatusText: return "Http status code(descriptive)";
    case ColumnLastResponseText: return "Last response text";
    default: return std::string();
    }
}

ReportManager* ReportManager::instance()
{
    // Never destroyed: its destructor calls Win32, which a static destructor must not at exit.
    static ReportManager* const manager = new ReportManager;
    return manager;
}

ReportManager::ReportManager() : default_(nullptr), unreadable_(false), damaged_(false), changed_(false)
{
    InitializeCriticalSection(&lock_);
    // Needs no lock: no other thread can know the object yet.
    addBuiltIns();
}

ReportManager::~ReportManager()
{
    clear();
    DeleteCriticalSection(&lock_);
}

// The three members refer to the same objects, so they are emptied together. Pointers and
// iterators handed out before are dead afterwards.
void ReportManager::clear()
{
    for (Report* report : reports_)
        delete report;
    reports_.clear();
    entries_.clear();
    default_ = nullptr;
}

void ReportManager::addBuiltIns()
{
    const struct {
        const char* name;
        bool failures;
        bool successes;
        std::vector<int> columns;
    } builtIns[] = {
        {"Downtime report", true, false,
         {ColumnLine, ColumnDate, ColumnDowntime, ColumnLastResponseText}},
        {"Failure report", true, false, kUsualColumns},
        {"Sucess report", false, true, kUsualColumns},
        {"Summary report", true, true, kUsualColumns},
    };
    for (const auto& b : builtIns) {
        // Names already present are skipped, so a definition is neither doubled nor reset.
        if (find(b.name))
            continue;
        reports_.push_back(makeReport(b.name, b.failures, b.successes, b.columns));
        // On an empty list this makes "Downtime report" the default, being the first.
        if (!default_)
            default_ = reports_.back();
    }
    refreshNames();
}

Report* ReportManager::find(const std::string& name)
{
    // The first match counts; comparison is exact, including case.
    for (Report* report : reports_)
        if (report->name == name)
            return report;
    return nullptr;
}

void ReportManager::refreshNames()
{
    // Names are copied in place when the list is unchanged, so that a range taken before stays
    // valid; a definition may have been renamed by editReport.
    if (entries_.size() == reports_.size()) {
        // The pointer is written along with the name, so equal sizes are enough to go by.
        for (size_t i = 0; i < reports_.size(); ++i)
            entries_[i] = std::make_pair(reports_[i]->name, reports_[i]);
        return;
    }
    // A changed count rebuilds the list, which ends the validity of iterators taken before.
    entries_.clear();
    for (Report* report : reports_)
        entries_.push_back(std::make_pair(report->name, report));
}

bool ReportManager::setDataFolder(const std::string& dataFolder)
{
    // Held for the whole load, so other threads see either the old definitions or the new ones,
    // not a half-filled list.
    ScopedLock guard(lock_);
    dataFolder_ = dataFolder;
    // The flags describe the latest load only.
    unreadable_ = false;
    damaged_ = false;
    changed_ = false;
    const std::string path = dataFolder_ + kStoreFile;
    std::string text;
    bool truncated = false;
    const FileIo::ReadResult result = FileIo::read(path, text, kMaxFileBytes, truncated);
    // Taken at once, before the logging below can change it.
    const DWORD error = GetLastError();
    // No file yet: the definitions in memory stay, and the next flush creates it.
    if (result == FileIo::Missing)
        return true;
    if (result == FileIo::Unreadable) {
        // The definitions in memory stay; the file keeps the user's until one of them changes.
        unreadable_ = true;
        LOG4CXX_ERROR(logger(), (boost::format("%1% could not be read (error %2%): it is not "
                                               "written back unless a report changes") %
                                 path % error).str());
        return false;
    }
    if (truncated) {
        // unreadable_ holds flushReports back until a definition changes; damaged_ makes that
        // later write move the whole file aside, since memory has only its start.
        unreadable_ = damaged_ = true;
        LOG4CXX_ERROR(logger(), (boost::format("%1% is larger than %2% bytes: only its start is "
                                               "read, and it is not written back unless a report "
                                               "changes") %
                                 path % kMaxFileBytes).str());
    }

    // From here on the stored definitions replace those in memory, the built-in ones included.
    clear();
    std::string defaultName;
    // Every line is written with its line end: a file whose last line has none was cut short.
    const bool cutShort = !truncated && !text.empty() && text.back() != '\n';
    if (cutShort) {
        const size_t lineStart = text.find_last_of('\n');
        const std::string last = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
        LOG4CXX_WARN(logger(), (boost::format("%1% is cut short inside its last line (\"%2%\"): what the line "
                                              "still holds is taken when it can be") %
                                path % last.substr(0, 60)).str());
    }
    std::istringstream lines(text);
    std::string line;
    int damagedLines = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // getline sets eof only when it meets the end of the text before a line feed, so this
        // holds for the unfinished last line alone.
        const bool lastCut = cutShort && lines.eof();
        std::vector<std::string> f = split(line, '|');
        // This line is written ahead of the definitions, so the name is kept and looked up once
        // they are all there.
        if (f.size() == 2 && f[0] == "default") {
            defaultName = decode(f[1]);
            continue;
        }
        // The fields are report, name, path, type, failures, successes, range flag, start~end and
        // columns. A definition without columns ends in '|', and split then gives eight fields, so
        // eight is the least a whole line has.
        if (f.size() < 8 || f[0] != "report") {
            // Adds one for a line with text; blank lines are passed over without counting as
            // damage.
            damagedLines += !line.empty();
            continue;
        }
        Report* report = makeReport(decode(f[1]), f[4] == "1", f[5] == "1", {});
        report->outputPath = decode(f[2]);
        report->outputType = std::atoi(f[3].c_str());
        report->useRange = f[6] == "1";
        std::vector<std::string> times = split(f[7], '~');
        // Otherwise start and end keep the defaults of Report.
        if (times.size() == 2) {
            report->start = static_cast<std::time_t>(std::atoll(times[0].c_str()));
            report->end = static_cast<std::time_t>(std::atoll(times[1].c_str()));
        }
        if (f.size() > 8) {
            std::vector<std::string> columns = split(f[8], '~');
            // in a line cut short, a last id without its '~' may be cut too
            if (lastCut && !f[8].empty() && f[8].back() != '~')
                columns.pop_back();
            for (const std::string& column : columns) {
                // Further ids are ignored, so a long line cannot grow a definition beyond the
                // limit.
                if (report->columns.size() == kMaxColumns)
                    break;
                report->columns.push_back(std::atoi(column.c_str()));
            }
        }
        // Names are the keys of the list: of two lines with the same name the first is kept.
        if (find(report->name)) {
            delete report;
            continue;
        }
        reports_.push_back(report);
    }
    // A name that matches nothing leaves no default; if the list is empty too, addBuiltIns below
    // picks one.
    default_ = find(defaultName);
    // An empty list counts as damage, so a file without a usable definition is moved aside before
    // it is written over.
    damaged_ = damaged_ || cutShort || damagedLines > 0 || reports_.empty();
    if (damagedLines > 0)
        LOG4CXX_ERROR(logger(), (boost::format("%1%: %2% damaged lines are left out") % path % damagedLines).str());
    if (reports_.empty()) {
        // An empty or damaged file must not cost the user the built-in reports for good.
        LOG4CXX_WARN(logger(), (boost::format("%1% holds no report: the built-in reports are "
                                              "used") % path).str());
        addBuiltIns();
    }
    refreshNames();
    return true;
}

std::string ReportManager::dataFolder()
{
    ScopedLock guard(lock_);
    return dataFolder_;
}

bool ReportManager::flushReports()
{
    // The text is put together under the lock and written to disk after its release, so other
    // threads do not wait for the file.
    std::ostringstream out;
    std::string path;
    {
        ScopedLock guard(lock_);
        if (dataFolder_.empty())
            return false;
        path = dataFolder_ + kStoreFile;
        // A change made since the load lifts this hold; keepDamaged then deals with the old file.
        if (unreadable_ && !changed_) {
            LOG4CXX_WARN(logger(), (boost::format("%1% not written: it could not be read and no "
                                                  "report changed") % path).str());
            return false;
        }
        if (default_)
            out << "default|" << encode(default_->name) << "\r\n";
        for (const Report* r : reports_) {
            out << "report|" << encode(r->name) << '|' << encode(r->outputPath) << '|'
                << r->outputType << '|' << (r->failures ? 1 : 0) << '|' << (r->successes ? 1 : 0)
                << '|' << (r->useRange ? 1 : 0) << '|' << static_cast<long long>(r->start) << '~'
                << static_cast<long long>(r->end) << '|';
            // The '~' goes after each id, the last one too, so a load can tell a whole id from a
            // cut one: in a line that breaks off at "2~1" the 1 may be the start of a longer
            // number and is dropped.
            for (int column : r->columns)
                out << column << '~';
            out << "\r\n";
        }
    }
    std::string kept;
    // Has to come before the write, which would otherwise replace the file that is to be kept.
    if (!keepDamaged(path, kept))
        return false;
    if (!FileIo::replaceContents(path, out.str())) {
        // Read before the logging, which may change it.
        const DWORD error = GetLastError();
        LOG4CXX_ERROR(logger(), (boost::format("%1% could not be written (error %2%)") % path %
                                 error).str());
        // the user's file goes back in its place rather than leave none
        if (!kept.empty() && !FileIo::exists(path))
            MoveFileExA(kept.c_str(), path.c_str(), 0);
        return false;
    }
    ScopedLock guard(lock_);
    unreadable_ = damaged_ = false;   // the file holds what is in memory now
    return true;
}

bool ReportManager::keepDamaged(const std::string& path, std::string& kept)
{
    bool unreadable = false;
    {
        // Takes the lock itself, just long enough to read the flags; the file is moved without it.
        ScopedLock guard(lock_);
        if (!damaged_ && !unreadable_)
            return true;
        // A file that was too large has both flags set and is reported as damaged, since part of
        // it was read.
        unreadable = unreadable_ && !damaged_;
    }
    // What a damaged or unreadable file holds is the user's to look at: it is moved aside whole
    // before it is replaced (a copy cannot be made of a file that cannot be read), and a file that
    // cannot be moved aside is not written over.
    if (!FileIo::exists(path) || FileIo::isDirectory(path))
        return true;
    const char* const what = unreadable ? "could not be read" : "was damaged";
    const std::string aside = FileIo::asideName(path);
    // A file kept earlier under the same name is replaced.
    if (!MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        LOG4CXX_ERROR(logger(), (boost::format("%1% %2% and could not be kept as %3% (error %4%): the reports are "
                                               "not written") % path % what % aside % GetLastError()).str());
        return false;
    }
    // Set only after the move has succeeded: flushReports takes a name here as a file it can put
    // back if its own write fails.
    kept = aside;
    LOG4CXX_WARN(logger(), (boost::format("%1% %2%: it is kept as %3%, and the reports are written in its place") %
                            path % what % aside).str());
    return true;
}

size_t ReportManager::size()
{
    ScopedLock guard(lock_);
    return reports_.size();
}

const Report* ReportManager::getReport(const std::string& name)
{
    ScopedLock guard(lock_);
    // The pointer is good until the definition is deleted or a load replaces the list.
    return find(name);
}

const Report* ReportManager::getDefaultReport()
{
    ScopedLock guard(lock_);
    return default_;
}

bool ReportManager::copyReport(const std::string& name, Report& copy)
{
    ScopedLock guard(lock_);
    const Report* report = find(name);
    if (!report)
        return false;
    copy = *report;
    return true;
}

bool ReportManager::editReport(const std::string& name, const std::function<void(Report&)>& edit)
{
    ScopedLock guard(lock_);
    Report* report = find(name);
    if (!report)
        return false;
    // The edit may change the members, but it must not delete the definition or start a load,
    // which would free the object it is working on.
    edit(*report);
    // Set whatever the edit did, so even an edit without effect allows a file that could not be
    // read to be replaced.
    changed_ = true;
    refreshNames();
    return true;
}

bool ReportManager::copyDefaultReport(Report& copy)
{
    ScopedLock guard(lock_);
    if (!default_)
        return false;
    copy = *default_;
    return true;
}

void ReportManager::setDefaultReport(const std::string& name)
{
    ScopedLock guard(lock_);
    if (Report* report = find(name)) {
        default_ = report;
        changed_ = true;
    }
}

const Report* ReportManager::createReport(const std::string& name)
{
    ScopedLock guard(lock_);
    if (Report* existing = find(name))
        return existing;
    // Comes after the early return: finding an existing definition is not a change.
    changed_ = true;
    reports_.push_back(makeReport(name, true, true, kUsualColumns));
    if (!default_)
        default_ = reports_.back();
    refreshNames();
    return reports_.back();
}

void ReportManager::updateReport(const std::string& name, const Report& report)
{
    ScopedLock guard(lock_);
    Report* target = find(name);
    if (!target) {
        target = new Report();
        reports_.push_back(target);
        if (!default_)
            default_ = target;
    }
    // The caller may pass the very object that getReport returned; it needs no copying onto
    // itself.
    if (target != &report)
        *target = report;
    // The copy brought its own name along. A definition called "B" passed with the name "A" is
    // stored as "A", so that find keeps working.
    target->name = name;
    changed_ = true;
    refreshNames();
}

void ReportManager::deleteReport(const std::string& name)
{
    ScopedLock guard(lock_);
    for (std::vector<Report*>::iterator it = reports_.begin(); it != reports_.end(); ++it) {
        if ((*it)->name != name)
            continue;
        Report* gone = *it;
        // Erasing makes the iterator invalid, which is why the pointer was saved and the loop is
        // left below. Leaving it also means that name is not read after the delete, even if it
        // refers to the deleted definition's own name.
        reports_.erase(it);
        changed_ = true;
        // Compared before the object is freed; the first one left is the oldest.
        if (default_ == gone)
            default_ = reports_.empty() ? nullptr : reports_.front();
        delete gone;
        break;
    }
    refreshNames();
}

ReportManager::Iterator ReportManager::beginReports()
{
    ScopedLock guard(lock_);
    refreshNames();   // a definition may have been renamed in place
    return entries_.begin();
}

ReportManager::Iterator ReportManager::endReports()
{
    ScopedLock guard(lock_);
    // After beginReports the counts are equal, so this copies in place and the two iterators
    // belong to the same range, provided nothing was added or removed in between.
    refreshNames();
    return entries_.end();
}
