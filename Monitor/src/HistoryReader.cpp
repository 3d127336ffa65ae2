#include "HistoryReader.h"

#include <algorithm>
#include <cstring>

#include "ValueCodec.h"

HistoryReader::HistoryReader()
    : fileBytes_(0), bytes_(0), entries_(0), skipped_(0), stopped_(false), stoppedEntries_(0), stoppedBytes_(0)
{
}

void HistoryReader::begin(std::size_t fileBytes)
{
    clear();
    fileBytes_ = fileBytes;
    bytes_ = 0;
    entries_ = 0;
    skipped_ = 0;
    stopped_ = false;
    stoppedEntries_ = 0;
    stoppedBytes_ = 0;
}

void HistoryReader::clear()
{
    MonitorItemSettings::History().swap(history_);
    std::string().swap(carry_);
}

void HistoryReader::entry(const char* text, std::size_t size)
{
    if (stopped_) {
        // Only counted, for the damage to name.
        if (std::memchr(text, '^', size))
            ++entries_;
        else
            ++skipped_;
        return;
    }
    if (!ValueCodec::decodeHistoryEntry(text, size, history_)) {
        ++skipped_;
        return;
    }
    ++entries_;
    // A history a save wrote holds at most one entry in kShortestHistoryEntry bytes of it: more
    // than the whole file could hold is damage whatever follows.
    if (entries_ > std::max(fileBytes_, bytes_) / ValueCodec::kShortestHistoryEntry) {
        stopped_ = true;
        stoppedEntries_ = entries_;
        stoppedBytes_ = bytes_;
        clear();
    }
}

void HistoryReader::take(const char* data, std::size_t size)
{
    bytes_ += size;
    std::size_t start = 0;
    if (!carry_.empty()) {
        const char* close = static_cast<const char*>(std::memchr(data, ']', size));
        const std::size_t end = close ? static_cast<std::size_t>(close - data) : size;
        if (!stopped_)
            carry_.append(data, end);
        else if (!std::memchr(carry_.data(), '^', carry_.size()) && std::memchr(data, '^', end))
            carry_.assign(1, '^');   // a stopped reader only counts: a caret is all it needs
        if (!close)
            return;
        entry(carry_.data(), carry_.size());
        // An entry of many pieces (a long message) gives its memory back.
        if (carry_.capacity() > 4096)
            std::string().swap(carry_);
        else
            carry_.clear();
        start = end + 1;
    }
    while (start < size) {
        const char* close = static_cast<const char*>(std::memchr(data + start, ']', size - start));
        if (!close) {
            // (a stopped reader keeps one byte: a caret, or another when the entry has none yet)
            if (!stopped_)
                carry_.assign(data + start, size - start);
            else
                carry_.assign(1, std::memchr(data + start, '^', size - start) ? '^' : ' ');
            return;
        }
        const std::size_t end = static_cast<std::size_t>(close - data);
        entry(data + start, end - start);
        start = end + 1;
    }
}

std::string HistoryReader::damage() const
{
    const std::string whole = ValueCodec::historyDamage(entries_, bytes_);
    if (!whole.empty() || !stopped_)
        return whole;
    // The file grew while it was read: its first bytes are damage enough.
    return ValueCodec::historyDamage(stoppedEntries_, stoppedBytes_);
}
