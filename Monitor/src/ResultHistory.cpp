#include "Monitor/ResultHistory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

ResultHistory::ResultHistory(const ResultHistory& other) : ResultHistory()
{
    // (Constructed once the delegated constructor returns: a failure here frees what was copied.)
    other.forEach([this](const Fields& f) { append(f.time, f.code, f.text, f.size, f.responseMs, f.ok); });
}

ResultHistory::ResultHistory(ResultHistory&& other) noexcept : ResultHistory()
{
    swap(other);
}

ResultHistory& ResultHistory::operator=(ResultHistory other) noexcept
{
    swap(other);
    return *this;
}

void ResultHistory::swap(ResultHistory& other) noexcept
{
    pieces_.swap(other.pieces_);
    std::swap(head_, other.head_);
    std::swap(front_, other.front_);
    std::swap(size_, other.size_);
}

ResultHistory::Piece* ResultHistory::newPiece(std::size_t size)
{
    static_assert(sizeof(Piece) % alignof(Entry) == 0, "entries follow the piece's header");
    // Room for the pointer first, then the piece: a failure of either leaves the history as it was.
    if (pieces_.size() == pieces_.capacity()) {
        if (head_ > 0) {
            pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        } else {
            pieces_.reserve(pieces_.size() < 8 ? 8 : pieces_.size() * 2);
        }
    }
    // The pieces double up to their full size: an item with a short history holds little.
    const std::size_t needed = sizeof(Piece) + sizeof(Entry) + (size + 7) / 8 * 8;
    const std::size_t grown = pieces_.size() > head_ ? std::min<std::size_t>(kPieceBytes, pieces_.back()->bytes * std::size_t(2))
                                                      : kFirstPieceBytes;
    const std::size_t bytes = std::max(grown, needed);
    Piece* p = static_cast<Piece*>(::operator new(bytes));
    p->first = pieces_.size() > head_ ? pieces_.back()->first + pieces_.back()->count : 0;
    p->count = 0;
    p->textStart = static_cast<std::uint32_t>(bytes);
    p->bytes = static_cast<std::uint32_t>(bytes);
    p->recentNext = 0;
    for (std::size_t i = 0; i < kRecentTexts; ++i) {
        p->recentAt[i] = 0;
        p->recentSize[i] = 0;
    }
    pieces_.push_back(p);
    return p;
}

void ResultHistory::append(std::int64_t time, int code, const char* text, std::size_t size, int responseMs, bool ok)
{
    // A piece's offsets are 32 bits wide: a larger text cannot be held (none a check returns).
    if (size >= kOkBit - kPieceBytes)
        throw std::bad_alloc();
    Piece* p = pieces_.size() > head_ ? pieces_.back() : nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!p) {
            p = newPiece(size);
        }
        // The text is held once a piece while it repeats: most results say the same few things.
        std::uint32_t textAt = 0;
        bool stored = size == 0;
        for (std::size_t i = 0; i < kRecentTexts && !stored; ++i) {
            if (p->recentSize[i] == size && p->recentAt[i] != 0 &&
                std::memcmp(reinterpret_cast<const char*>(p) + p->recentAt[i], text, size) == 0) {
                textAt = p->recentAt[i];
                stored = true;
            }
        }
        const std::size_t used = sizeof(Piece) + (p->count + std::size_t(1)) * sizeof(Entry);
        const std::size_t free = p->textStart >= used ? p->textStart - used : 0;
        if (used > p->textStart || (!stored && free < size)) {
            p = nullptr;   // full: the next piece takes the entry
            continue;
        }
        if (!stored) {
            p->textStart -= static_cast<std::uint32_t>(size);
            std::memcpy(reinterpret_cast<char*>(p) + p->textStart, text, size);
            textAt = p->textStart;
            const std::size_t slot = p->recentNext++ % kRecentTexts;
            p->recentAt[slot] = textAt;
            p->recentSize[slot] = static_cast<std::uint32_t>(size);
        }
        Entry& e = p->entries()[p->count++];
        e.time = time;
        e.responseMs = responseMs;
        e.code = code;
        e.textAt = textAt;
        e.textSize = static_cast<std::uint32_t>(size) | (ok ? kOkBit : 0);
        ++size_;
        return;
    }
}

void ResultHistory::pop_front() noexcept
{
    ++front_;
    if (--size_ == 0) {
        clear();
        return;
    }
    if (front_ < pieces_[head_]->count)
        return;
    ::operator delete(pieces_[head_]);
    pieces_[head_] = nullptr;
    ++head_;
    front_ = 0;
}
