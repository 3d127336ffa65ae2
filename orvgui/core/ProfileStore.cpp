#include "ProfileStore.h"

#include <shlobj.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include <boost/format.hpp>

#include "ColumnIdSequence.h"
#include "Monitor/FileIo.h"
#include "Monitor/LogSetup.h"

namespace {

const char* const kDefaults[ProfileValueCount] = {
    "0", "1", "1", "144~146~147~154~160~151~153~155~149~", "1", "1", "1", "", "0", "", "", "",
    "80", "15", "2", "0", "0"};

std::string gDataFolder;

std::string applicationDataFolder()
{
    char path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE))
        return std::string();
    std::string folder = std::string(path) + "\\Orvane\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

log4cxx::LoggerPtr logger()
{
    static log4cxx::LoggerPtr made;
    if (!made)
        LogSetup::getLogger(LogSetup::instance(), made, "orv.ProfileStore");
    return made;
}

}  // namespace

const char ProfileStore::kRefusedValue[] = "A setting cannot contain the characters '|' or '~'.";
const char ProfileStore::kTooLongValue[] = "A setting cannot be longer than 2048 characters.";

namespace {

bool isNumber(const std::string& text)
{
    std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == start || text.size() - start > 10)
        return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// What a damaged value looks like in the log: its start, without control characters.
std::string shown(const std::string& value)
{
    std::string text = value.substr(0, 40);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return value.size() > 40 ? text + "..." : text;
}

}  // namespace

ProfileStore::Guard ProfileStore::instance()
{
    // Never destroyed: its destructor calls Win32, which a static's destructor must not do at the
    // process's end. The program saves it at the end of its shut-down instead.
    static ProfileStore* store = new ProfileStore(
        (gDataFolder.empty() ? applicationDataFolder() : gDataFolder) + "profile.cfg");
    return Guard(store);
}

void ProfileStore::setDataFolder(const std::string& folder)
{
    gDataFolder = folder;
}

ProfileStore::ProfileStore(const std::string& path)
    : path_(path), unreadable_(false), folder_(false), existed_(false), damaged_(false), changed_(false),
      changedAt_(ProfileValueCount, false), savedClean_(false)
{
    load();
    InitializeCriticalSection(&lock_);
    readColumns();
}

void ProfileStore::readColumns()
{
    // The column ids, each followed by '~' (a last one without it is taken too). An id that names
    // no column would give a blank column, saved back as "no column" for good: it is left out.
    const std::string& list = values_[ProfileColumns];
    std::string unknown;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find('~', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string piece = list.substr(start, end - start);
        start = end + 1;
        const int id = std::atoi(piece.c_str());
        if (!ColumnIdSequence::isColumn(id)) {
            unknown += (unknown.empty() ? "" : " ") + shown(piece);
            continue;
        }
        if (columns_.size() == kMaxColumns) {
            LOG4CXX_WARN(logger(), (boost::format("%1%: only the first %2% columns are shown") %
                                    path_ % kMaxColumns).str());
            break;
        }
        columns_.push_back(id);
    }
    if (unknown.empty())
        return;
    const bool none = columns_.empty();
    LOG4CXX_WARN(logger(), (boost::format("%1%: the column list holds ids that name no column (%2%): they are "
                                          "left out%3%") % path_ % shown(unknown) %
                            (none ? ", and the default columns are shown" : "")).str());
    if (none) {
        const std::string defaults = kDefaults[ProfileColumns];
        for (size_t start = 0, end; (end = defaults.find('~', start)) != std::string::npos; start = end + 1)
            columns_.push_back(std::atoi(defaults.c_str() + start));
    }
}

ProfileStore::~ProfileStore()
{
    DeleteCriticalSection(&lock_);
    saveChanges();
}

bool ProfileStore::saveChanges() const
{
    // A store saved since its last change is not written again; an unchanged file is left as it
    // is, damaged or not.
    if (savedClean_ || !(changed_ || !existed_))
        return false;
    return save();
}

std::string ProfileStore::standIn(int position) const
{
    if (position == ProfileFirstRun && existed_)
        return "0";
    return position >= 0 && position < ProfileValueCount ? kDefaults[position] : "";
}

void ProfileStore::load()
{
    // A save cut off by the end of the process leaves its temporary file behind.
    FileIo::removeStaleTemporary(path_);
    const char* const kLeftAlone = "the default settings are used, and the file is not written back unless a "
                                   "setting is changed";
    if (FileIo::isDirectory(path_)) {
        folder_ = existed_ = unreadable_ = true;
        LOG4CXX_WARN(logger(), (boost::format("%1% is a folder, not a settings file: it is left alone and "
                                              "the default settings are used") % path_).str());
    } else {
        // A file that exists is no first run, whatever it holds: the stand-ins know it before the
        // values are read.
        existed_ = FileIo::exists(path_);
        DWORD error = 0;
        bool damagedValues = false;
        const ReadOutcome outcome = readValues(values_, true, damagedValues, error);
        existed_ = outcome != ReadMissing;
        unreadable_ = outcome == ReadFailed || outcome == ReadTooLarge;
        damaged_ = damagedValues || outcome == ReadTooLarge || outcome == ReadNothingUsable;
        if (outcome == ReadFailed)
            LOG4CXX_WARN(logger(), (boost::format("%1% could not be read (error %2%): %3%") % path_ % error %
                                    kLeftAlone).str());
        else if (outcome == ReadTooLarge)
            // No settings file of this program is that large: none of it is taken.
            LOG4CXX_WARN(logger(), (boost::format("%1% is larger than %2% bytes: it is damaged, %3%") % path_ %
                                    kMaxFileBytes % kLeftAlone).str());
        else if (outcome == ReadNothingUsable)
            LOG4CXX_WARN(logger(), (boost::format("%1% holds no usable setting (empty, cut short or damaged): %2%") %
                                    path_ % kLeftAlone).str());
        else if (outcome == ReadDone && values_.size() < ProfileValueCount) {
            // The program always writes every setting: a file with fewer was cut short.
            damaged_ = true;
            LOG4CXX_WARN(logger(), (boost::format("%1% is cut short: %2% of its %3% settings were read, the "
                                                  "others take their defaults") %
                                    path_ % values_.size() % static_cast<int>(ProfileValueCount)).str());
        }
    }
    while (values_.size() < ProfileValueCount)
        values_.push_back(standIn(static_cast<int>(values_.size())));
}

ProfileStore::ReadOutcome ProfileStore::readValues(std::vector<std::string>& values, bool logDamage,
                                                   bool& damaged, DWORD& error) const
{
    damaged = false;
    std::string text;
    bool truncated = false;
    const FileIo::ReadResult result = FileIo::read(path_, text, kMaxFileBytes, truncated);
    error = GetLastError();
    if (result == FileIo::Missing)
        return ReadMissing;
    if (result == FileIo::Unreadable)
        return ReadFailed;
    if (truncated)
        return ReadTooLarge;
    // Every value ends with '|'; a last piece without one is not a value.
    std::vector<std::string> read;
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        read.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // Only a number where one belongs (or a column list) can be told from damage: a file without
    // one is no settings file of this program's, whatever its other pieces read as.
    bool usable = false;
    for (size_t i = 0; i < read.size() && i < ProfileValueCount && !usable; ++i)
        usable = !isText(static_cast<int>(i)) && !read[i].empty() && isSound(static_cast<int>(i), read[i]);
    if (!usable)
        return ReadNothingUsable;
    // A damaged value falls back to its stand-in alone.
    for (size_t i = 0; i < read.size() && i < ProfileValueCount; ++i) {
        if (isSound(static_cast<int>(i), read[i]))
            continue;
        damaged = true;
        if (logDamage)
            LOG4CXX_WARN(logger(), (boost::format("%1%: setting %2% (\"%3%\") is damaged: its default is used") %
                                    path_ % i % shown(read[i])).str());
        read[i] = standIn(static_cast<int>(i));
    }
    values.swap(read);
    return ReadDone;
}

bool ProfileStore::isText(int position)
{
    return position == ProfileUnused || position == ProfileProxyAddress || position == ProfileProxyUser ||
           position == ProfileProxyPassword;
}

bool ProfileStore::isSound(int position, const std::string& value)
{
    if (isText(position))
        return value.size() <= kMaxValueBytes;
    switch (position) {
    case ProfileColumns:
        // column ids, each followed by '~' (an empty piece reads as 0)
        for (size_t start = 0; start < value.size();) {
            size_t end = value.find('~', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string piece = value.substr(start, end - start);
            if (!piece.empty() && !isNumber(piece))
                return false;
            start = end + 1;
        }
        return true;
    default:
        // numbers; an empty value reads as 0
        return value.empty() || isNumber(value);
    }
}

bool ProfileStore::save() const
{
    if (folder_) {
        LOG4CXX_WARN(logger(), (boost::format("%1% not written: a folder is in its place") % path_).str());
        return false;
    }
    if (unreadable_ && !changed_) {
        LOG4CXX_WARN(logger(), (boost::format("%1% not written: it could not be read and no "
                                              "setting was changed") % path_).str());
        return false;
    }
    // the visible columns as the list holds them now
    std::ostringstream columns;
    for (int id : columns_)
        columns << id << '~';
    std::vector<std::string> base = values_;
    bool keepOld = damaged_;
    bool stillUnreadable = false;
    if (unreadable_) {
        // Read at last: the settings changed here go into what the file holds, the rest stays.
        // One that still cannot be read holds the user's settings for all the program knows.
        std::vector<std::string> stored;
        DWORD error = 0;
        bool damagedValues = false;
        const ReadOutcome now = readValues(stored, false, damagedValues, error);
        stillUnreadable = now == ReadFailed;
        keepOld = keepOld || now == ReadNothingUsable || now == ReadTooLarge || stillUnreadable;
        if (now == ReadDone) {
            keepOld = keepOld || damagedValues || stored.size() < ProfileValueCount;
            while (stored.size() < ProfileValueCount)
                stored.push_back(standIn(static_cast<int>(stored.size())));
            for (int i = 0; i < ProfileValueCount; ++i)
                if (!changedAt_[i])
                    base[i] = stored[i];
        }
    }
    std::string text;
    for (int i = 0; i < ProfileValueCount; ++i)
        text += (i == ProfileColumns && (!unreadable_ || changedAt_[i]) ? columns.str() : base[i]) + "|";
    // What a damaged or unreadable file holds is the user's to look at: it is moved aside whole
    // before it is replaced (a copy cannot be made of a file that cannot be read), and a file that
    // cannot be moved aside is not written over.
    std::string kept;
    if (keepOld && FileIo::exists(path_)) {
        kept = FileIo::asideName(path_);
        const char* const what = stillUnreadable ? "could not be read" : "was damaged";
        if (!MoveFileExA(path_.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            LOG4CXX_ERROR(logger(), (boost::format("%1% %2% and could not be kept as %3% (error %4%): the "
                                                   "settings are not written") %
                                     path_ % what % kept % GetLastError()).str());
            return false;
        }
        LOG4CXX_WARN(logger(), (boost::format("%1% %2%: it is kept as %3%, and the settings are written in its "
                                              "place") % path_ % what % kept).str());
    }
    if (!FileIo::replaceContents(path_, text)) {
        const DWORD error = GetLastError();
        LOG4CXX_ERROR(logger(), (boost::format("%1% could not be written (error %2%)") % path_ %
                                 error).str());
        // the user's file goes back in its place rather than leave none (a first run at the next start)
        if (!kept.empty() && !FileIo::exists(path_))
            MoveFileExA(kept.c_str(), path_.c_str(), 0);
        return false;
    }
    damaged_ = false;
    savedClean_ = true;
    return true;
}

std::string ProfileStore::getString(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= values_.size())
        return std::string();
    return values_[position];
}

int ProfileStore::getInt(int position) const
{
    return std::atoi(getString(position).c_str());
}

bool ProfileStore::isStorable(int position, const std::string& text)
{
    return refusal(position, text) == nullptr;
}

const char* ProfileStore::refusal(int position, const std::string& text)
{
    if (text.find('|') != std::string::npos || (position != ProfileColumns && text.find('~') != std::string::npos))
        return kRefusedValue;
    // a longer one would make the file too large for the next start to read
    if (text.size() > kMaxValueBytes)
        return kTooLongValue;
    return nullptr;
}

bool ProfileStore::setString(int position, const std::string& text)
{
    if (position < 0 || static_cast<size_t>(position) >= values_.size())
        return false;
    if (const char* why = refusal(position, text)) {
        LOG4CXX_ERROR(logger(), (boost::format("Setting %1% not changed: %2%") % position % why).str());
        return false;
    }
    if (values_[position] != text) {
        values_[position] = text;
        changed_ = true;
        if (position < ProfileValueCount)
            changedAt_[position] = true;
        savedClean_ = false;
    }
    return true;
}

bool ProfileStore::setInt(int position, long value)
{
    std::ostringstream text;
    text << value;
    return setString(position, text.str());
}

std::vector<int> ProfileStore::getColumns() const
{
    return columns_;
}

void ProfileStore::setColumns(const std::vector<int>& columns)
{
    if (columns_ != columns) {
        columns_ = columns;
        changed_ = true;
        changedAt_[ProfileColumns] = true;
        savedClean_ = false;
    }
}

std::string ProfileStore::defaultValue(int position)
{
    if (position < 0 || position >= ProfileValueCount)
        return std::string();
    return kDefaults[position];
}
