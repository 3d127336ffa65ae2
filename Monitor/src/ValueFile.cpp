#include "ValueFile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "Monitor/FileIo.h"

ValueFile::ValueFile(const std::string& path, const std::vector<std::string>& defaults,
                     std::size_t maxBytes)
    : path_(path), defaults_(defaults), maxBytes_(maxBytes), unreadable_(false), readError_(0),
      valuesRead_(0), bytesAfterLast_(0), refusedBytes_(0), storedKnown_(false)
{
    load();
}

std::string ValueFile::damageOf(const std::string& bytes, std::size_t count)
{
    if (bytes.empty())
        return "it is empty";
    // Where the values of the file's positions end: behind the count-th '|', or behind the last
    // one when the file holds fewer values.
    std::size_t values = 0;
    std::string::size_type used = 0;
    while (values < count) {
        const std::string::size_type end = bytes.find('|', used);
        if (end == std::string::npos)
            break;
        ++values;
        used = end + 1;
    }
    // A file that ends inside a value before its last position was cut off while it was being
    // written or copied. One that holds every position keeps them all, whatever follows; one cut
    // right behind a separator reads like a shorter file that a save could have written.
    const bool cut = values < count && used < bytes.size();
    // Texts are stored as typed or received, control characters and all; only NUL is always
    // written escaped.
    if (std::memchr(bytes.data(), '\0', cut ? bytes.size() : used) != nullptr)
        return "it holds bytes no saved file has";
    if (cut)
        return "it is cut short";
    return std::string();
}

void ValueFile::load()
{
    values_.clear();
    stored_.clear();
    damage_.clear();
    valuesRead_ = 0;
    bytesAfterLast_ = 0;
    // The temporary file of a save that was cut off (the process killed) is of no use to anyone;
    // one that a save is writing right now is held open without sharing and stays.
    FileIo::removeStaleTemporary(path_);
    bool truncated = false;
    FileIo::ReadResult result = FileIo::Unreadable;
    try {
        result = FileIo::read(path_, stored_, maxBytes_, truncated);
    } catch (const std::bad_alloc&) {
        // More than this process can hold now: not damage, the file stays for a later start.
        stored_.clear();
        stored_.shrink_to_fit();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    unreadable_ = result == FileIo::Unreadable;
    readError_ = unreadable_ ? GetLastError() : 0;
    if (result == FileIo::Read && truncated) {
        damage_ = "it is larger than " + std::to_string(maxBytes_) + " bytes";
        stored_.clear();
        stored_.shrink_to_fit();
        result = FileIo::Missing;   // nothing of it is taken
    } else if (result == FileIo::Read) {
        damage_ = damageOf(stored_, defaults_.size());
    }
    storedKnown_ = result == FileIo::Read;
    const std::string& text = stored_;
    if (result == FileIo::Read) {
        std::string::size_type start = 0;
        for (;;) {
            std::string::size_type end = text.find('|', start);
            if (end == std::string::npos)
                break;
            values_.emplace_back(text, start, end - start);
            start = end + 1;
        }
        valuesRead_ = values_.size();
        bytesAfterLast_ = text.size() - start;
    }
    while (values_.size() < defaults_.size())
        values_.push_back(defaults_[values_.size()]);
}

void ValueFile::forgetFile()
{
    values_ = defaults_;
    stored_.clear();
    storedKnown_ = false;
    damage_.clear();
    valuesRead_ = 0;
    bytesAfterLast_ = 0;
}

std::string ValueFile::get(std::size_t position) const
{
    return position < values_.size() ? values_[position] : std::string();
}

const std::string& ValueFile::value(std::size_t position) const
{
    static const std::string kNone;
    return position < values_.size() ? values_[position] : kNone;
}

void ValueFile::set(std::size_t position, const std::string& value)
{
    if (position < values_.size())
        values_[position] = value;
}

void ValueFile::set(std::size_t position, std::string&& value)
{
    if (position < values_.size())
        values_[position] = std::move(value);
}

void ValueFile::append(std::size_t position, const std::string& text)
{
    if (position < values_.size())
        values_[position] += text;
}

std::string ValueFile::contents() const
{
    std::string text;
    std::size_t size = defaults_.size();
    for (std::size_t i = 0; i < defaults_.size(); ++i)
        size += values_[i].size();
    text.reserve(size);
    for (std::size_t i = 0; i < defaults_.size(); ++i) {
        text += values_[i];
        text += '|';
    }
    return text;
}

bool ValueFile::save()
{
    refusedBytes_ = 0;
    if (unreadable_)
        return false;
    std::string text = contents();
    // The next load would take such a file for damage: the last one written stays.
    if (text.size() > maxBytes_) {
        refusedBytes_ = text.size();
        return false;
    }
    // An unchanged file is not written again: its bytes are already on disk.
    if (storedKnown_ && text == stored_)
        return true;
    // Until the new file is in place the disk holds the old bytes or (after a failed move) an
    // unknown state: compare with nothing then, so the next save writes.
    storedKnown_ = false;
    stored_.clear();
    if (!FileIo::replaceContents(path_, text))
        return false;
    stored_ = std::move(text);
    storedKnown_ = true;
    return true;
}
