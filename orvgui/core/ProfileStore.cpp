#include "ProfileStore.h"

#include <shlobj.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include <boost/format.hpp>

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
    : path_(path), unreadable_(false), folder_(false), existed_(false), changed_(false),
      changedAt_(ProfileValueCount, false), savedClean_(false)
{
    load();
    InitializeCriticalSection(&lock_);
    // The column ids, each followed by '~' (a last one without it is taken too).
    const std::string& list = values_[ProfileColumns];
    for (size_t start = 0; start < list.size();) {
        if (columns_.size() == kMaxColumns) {
            LOG4CXX_WARN(logger(), (boost::format("%1%: only the first %2% columns are shown") %
                                    path_ % kMaxColumns).str());
            break;
        }
        size_t end = list.find('~', start);
        if (end == std::string::npos)
            end = list.size();
        columns_.push_back(std::atoi(list.substr(start, end - start).c_str()));
        start = end + 1;
    }
}

ProfileStore::~ProfileStore()
{
    DeleteCriticalSection(&lock_);
    // A store saved since its last change is not written again.
    if (!savedClean_ && (changed_ || !existed_))
        save();
}

void ProfileStore::load()
{
    // A save cut off by the end of the process leaves its temporary file behind.
    FileIo::removeStaleTemporary(path_);
    if (FileIo::isDirectory(path_)) {
        folder_ = existed_ = unreadable_ = true;
        LOG4CXX_ERROR(logger(), (boost::format("%1% is a folder, not a settings file: it is left alone and "
                                               "the default settings are used") % path_).str());
    } else {
        DWORD error = 0;
        const ReadOutcome outcome = readValues(values_, true, error);
        existed_ = outcome != ReadMissing;
        unreadable_ = outcome == ReadFailed || outcome == ReadTooLarge;
        if (outcome == ReadFailed)
            LOG4CXX_ERROR(logger(), (boost::format("%1% could not be read (error %2%): the default "
                                                   "settings are used, and the file is not written "
                                                   "back unless a setting is changed") %
                                     path_ % error).str());
        else if (outcome == ReadTooLarge)
            // No settings file of this program is that large: none of it is taken.
            LOG4CXX_ERROR(logger(), (boost::format("%1% is larger than %2% bytes: it is damaged, the default "
                                                   "settings are used, and the file is not written back "
                                                   "unless a setting is changed") %
                                     path_ % kMaxFileBytes).str());
    }
    while (values_.size() < ProfileValueCount)
        values_.push_back(kDefaults[values_.size()]);
}

ProfileStore::ReadOutcome ProfileStore::readValues(std::vector<std::string>& values, bool logDamage,
                                                   DWORD& error) const
{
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
    // A damaged value falls back to its default alone.
    for (size_t i = 0; i < read.size() && i < ProfileValueCount; ++i) {
        if (isSound(static_cast<int>(i), read[i]))
            continue;
        if (logDamage)
            LOG4CXX_ERROR(logger(), (boost::format("%1%: setting %2% (\"%3%\") is damaged: its default is used") %
                                     path_ % i % shown(read[i])).str());
        read[i] = kDefaults[i];
    }
    values.swap(read);
    return ReadDone;
}

bool ProfileStore::isSound(int position, const std::string& value)
{
    switch (position) {
    case ProfileUnused:
    case ProfileProxyAddress:
    case ProfileProxyUser:
    case ProfileProxyPassword:
        return value.size() <= kMaxValueBytes;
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
    if (unreadable_) {
        // Read at last: the settings changed here go into what the file holds, the rest stays.
        std::vector<std::string> stored;
        DWORD error = 0;
        if (readValues(stored, false, error) == ReadDone) {
            while (stored.size() < ProfileValueCount)
                stored.push_back(kDefaults[stored.size()]);
            for (int i = 0; i < ProfileValueCount; ++i)
                if (!changedAt_[i])
                    base[i] = stored[i];
        }
    }
    std::string text;
    for (int i = 0; i < ProfileValueCount; ++i)
        text += (i == ProfileColumns && (!unreadable_ || changedAt_[i]) ? columns.str() : base[i]) + "|";
    if (!FileIo::replaceContents(path_, text)) {
        const DWORD error = GetLastError();
        LOG4CXX_ERROR(logger(), (boost::format("%1% could not be written (error %2%)") % path_ %
                                 error).str());
        return false;
    }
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
