#include "ValueFile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "Monitor/FileIo.h"

ValueFile::ValueFile(const std::string& path, const std::vector<std::string>& defaults,
                     std::size_t maxBytes)
    : path_(path), defaults_(defaults), maxBytes_(maxBytes), unreadable_(false), readError_(0),
      valuesRead_(0), bytesAfterLast_(0), valuesBeyond_(0), refusedBytes_(0), stored_(), storedKnown_(false)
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

ValueFile::Digest ValueFile::digestOf(const std::string& bytes)
{
    // Two multiplicative hashes over 8-byte words, each with its own odd constant: a cheap pass
    // (the file may be hundreds of megabytes) that an edit of the values cannot fool by chance.
    Digest digest = {bytes.size(), 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        unsigned long long word = 0;
        const std::size_t take = left < 8 ? left : 8;
        std::memcpy(&word, at, take);
        at += take;
        left -= take;
        digest.a = (digest.a ^ word) * 0x100000001b3ull;
        digest.a ^= digest.a >> 29;
        digest.b = (digest.b ^ word) * 0xff51afd7ed558ccdull;
        digest.b ^= digest.b >> 32;
    }
    return digest;
}

void ValueFile::takeValues(std::string& text)
{
    // Where each value of the file's positions lies; values beyond them are only counted.
    struct Span {
        std::size_t start, size;
    };
    std::vector<Span> spans;
    spans.reserve(defaults_.size());
    std::size_t start = 0;
    for (;;) {
        const void* bar = start < text.size() ? std::memchr(text.data() + start, '|', text.size() - start) : nullptr;
        if (!bar)
            break;
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(bar) - text.data());
        if (spans.size() < defaults_.size())
            spans.push_back({start, end - start});
        else
            ++valuesBeyond_;
        start = end + 1;
    }
    valuesRead_ = spans.size() + valuesBeyond_;
    bytesAfterLast_ = text.size() - start;
    // The largest value (the history, in a statistics file) becomes a value in the text's own
    // buffer; only the others are copied.
    std::size_t largest = 0;
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].size > spans[largest].size)
            largest = i;
    }
    values_.reserve(defaults_.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
        values_.emplace_back(i == largest ? std::string() : text.substr(spans[i].start, spans[i].size));
    if (!spans.empty()) {
        text.erase(0, spans[largest].start);
        text.resize(spans[largest].size);
        // A buffer mostly of other bytes (separators, values beyond the positions) is not kept.
        if (text.capacity() / 2 > text.size())
            text.shrink_to_fit();
        values_[largest].swap(text);
    }
    std::string().swap(text);
}

void ValueFile::load()
{
    std::vector<std::string>().swap(values_);
    damage_.clear();
    valuesRead_ = 0;
    bytesAfterLast_ = 0;
    valuesBeyond_ = 0;
    storedKnown_ = false;
    // The temporary file of a save that was cut off (the process killed) is of no use to anyone;
    // one that a save is writing right now is held open without sharing and stays.
    FileIo::removeStaleTemporary(path_);
    bool truncated = false;
    FileIo::ReadResult result = FileIo::Unreadable;
    // Every allocation of the load is guarded: a file larger than this process can hold now is
    // not damage, it stays for a later start, and the item it belongs to still loads.
    try {
        std::string text;
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &attributes) &&
            !(attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            ((static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow) > maxBytes_) {
            // Not read at all: what it holds is never taken.
            result = FileIo::Read;
            truncated = true;
        } else {
            result = FileIo::read(path_, text, maxBytes_, truncated);
        }
        unreadable_ = result == FileIo::Unreadable;
        readError_ = unreadable_ ? GetLastError() : 0;
        if (result == FileIo::Read && truncated) {
            damage_ = "it is larger than " + std::to_string(maxBytes_) + " bytes";
            result = FileIo::Missing;   // nothing of it is taken
        } else if (result == FileIo::Read) {
            damage_ = damageOf(text, defaults_.size());
            stored_ = digestOf(text);
            storedKnown_ = true;
            takeValues(text);
        }
        while (values_.size() < defaults_.size())
            values_.push_back(defaults_[values_.size()]);
    } catch (const std::bad_alloc&) {
        std::vector<std::string>().swap(values_);
        storedKnown_ = false;
        damage_.clear();
        valuesRead_ = 0;
        bytesAfterLast_ = 0;
        valuesBeyond_ = 0;
        unreadable_ = true;
        readError_ = ERROR_NOT_ENOUGH_MEMORY;
        // The defaults are a few bytes; the rest of the list is free again.
        values_ = defaults_;
    }
}

void ValueFile::forgetFile()
{
    std::vector<std::string>(defaults_).swap(values_);
    storedKnown_ = false;
    damage_.clear();
    valuesRead_ = 0;
    bytesAfterLast_ = 0;
    valuesBeyond_ = 0;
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
        set(position, std::string(value));
}

void ValueFile::set(std::size_t position, std::string&& value)
{
    if (position >= values_.size())
        return;
    // An assignment keeps the old buffer when the new text fits in it (or in the string
    // itself): a history of megabytes would stay held under an empty value.
    std::string old;
    old.swap(values_[position]);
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
    const Digest digest = digestOf(text);
    if (storedKnown_ && digest == stored_)
        return true;
    // Until the new file is in place the disk holds the old bytes or (after a failed move) an
    // unknown state: compare with nothing then, so the next save writes.
    storedKnown_ = false;
    if (!FileIo::replaceContents(path_, text))
        return false;
    stored_ = digest;
    storedKnown_ = true;
    return true;
}
