// An item's history: the results of its checks, oldest first.
//
// Years of checks make millions of entries, and the load of such a history is most of what a
// program's start-up spends on the item: the entries are kept small and in large pieces. Each
// piece (up to 64 KiB) holds the fixed fields of its entries from its start and their message texts
// from its end; a message equal to one of the last few different ones of its piece is held once.
// The list grows a piece at a time: recording a result costs one entry (a new piece now and
// then), never a copy of the list, and dropping the oldest entries frees whole pieces.
//
// The entries are read as ResultRecord values (made on each read): callers copy what they keep.
// Every change invalidates the iterators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

// One history entry as callers read it.
struct ResultRecord {
    std::time_t time = 0;   // seconds since 1970
    int responseMs = 0;
    int code = 0;           // HTTP status for HTTP(S); a fixed value per other check kind
    std::string message;
    bool ok = false;
};

class ResultHistory {
    struct Entry {
        std::int64_t time;
        std::int32_t responseMs;
        std::int32_t code;
        std::uint32_t textAt;     // from the piece's start
        std::uint32_t textSize;   // the top bit holds ok
    };
    static constexpr std::uint32_t kOkBit = 0x80000000u;
    static constexpr std::size_t kRecentTexts = 8;
    struct Piece {
        std::size_t first;          // the ordinal of the piece's first entry
        std::uint32_t count;        // entries
        std::uint32_t textStart;    // the texts take [textStart, bytes)
        std::uint32_t bytes;
        std::uint32_t recentNext;
        // The last different texts stored in the piece, which a new entry may share.
        std::uint32_t recentAt[kRecentTexts];
        std::uint32_t recentSize[kRecentTexts];
        const Entry* entries() const { return reinterpret_cast<const Entry*>(this + 1); }
        Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
        const char* text(const Entry& e) const { return reinterpret_cast<const char*>(this) + e.textAt; }
    };

public:
    // The size of a piece; the first of a history is smaller, and each next one twice its
    // predecessor up to this size (a piece for a longer message is as large as it needs).
    static constexpr std::size_t kPieceBytes = 64 * 1024;
    static constexpr std::size_t kFirstPieceBytes = 512;

    // Reads entries as values: `*it` is a ResultRecord, `it->message` reads through a copy.
    class const_iterator {
    public:
        typedef std::random_access_iterator_tag iterator_category;
        typedef ResultRecord value_type;
        typedef std::ptrdiff_t difference_type;
        typedef ResultRecord reference;
        struct pointer {
            ResultRecord record;
            const ResultRecord* operator->() const { return &record; }
        };

        const_iterator() : history_(nullptr), piece_(0), at_(0) {}

        ResultRecord operator*() const { return history_->record(piece_, at_); }
        pointer operator->() const { return pointer{**this}; }
        ResultRecord operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++()
        {
            if (++at_ == history_->pieces_[piece_]->count && piece_ + 1 < history_->pieces_.size()) {
                ++piece_;
                at_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) { const_iterator was = *this; ++*this; return was; }
        const_iterator& operator--()
        {
            if (at_ == 0)
                at_ = history_->pieces_[--piece_]->count;
            --at_;
            return *this;
        }
        const_iterator operator--(int) { const_iterator was = *this; --*this; return was; }
        const_iterator& operator+=(difference_type n)
        {
            if (n != 0)
                history_->locate(ordinal() + n, piece_, at_);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.ordinal() - b.ordinal());
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.piece_ == b.piece_ && a.at_ == b.at_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.ordinal() < b.ordinal(); }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return b < a; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return !(b < a); }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return !(a < b); }

    private:
        friend class ResultHistory;
        const_iterator(const ResultHistory* history, std::size_t piece, std::size_t at)
            : history_(history), piece_(piece), at_(at) {}
        std::size_t ordinal() const
        {
            return history_->pieces_.empty() ? 0 : history_->pieces_[piece_]->first + at_;
        }

        const ResultHistory* history_;
        std::size_t piece_;   // index into history_->pieces_
        std::size_t at_;      // entry of that piece (its count only at the end)
    };
    typedef const_iterator iterator;
    typedef ResultRecord value_type;
    typedef std::size_t size_type;

    ResultHistory() noexcept : head_(0), front_(0), size_(0) {}
    ResultHistory(const ResultHistory& other);
    ResultHistory(ResultHistory&& other) noexcept;
    ResultHistory& operator=(ResultHistory other) noexcept;
    ~ResultHistory() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return const_iterator(this, head_, front_); }
    const_iterator end() const
    {
        return pieces_.empty() ? begin() : const_iterator(this, pieces_.size() - 1, pieces_.back()->count);
    }
    ResultRecord operator[](std::size_t i) const { return begin()[static_cast<std::ptrdiff_t>(i)]; }
    ResultRecord front() const { return *begin(); }
    ResultRecord back() const { return *--end(); }

    // An entry's fields where the history holds them (valid until the next change): what a save
    // writes and the sums read without making a copy of each message.
    struct Fields {
        std::int64_t time;
        int code;
        const char* text;
        std::size_t size;
        int responseMs;
        bool ok;
    };
    // Calls visit(const Fields&) for each entry, oldest first.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (std::size_t piece = head_; piece < pieces_.size(); ++piece) {
            const Piece* p = pieces_[piece];
            for (std::size_t at = piece == head_ ? front_ : 0; at < p->count; ++at)
                visit(fields(p, p->entries()[at]));
        }
    }
    Fields oldest() const { return fields(pieces_[head_], pieces_[head_]->entries()[front_]); }

    // Adds a newest entry; when memory runs out it throws std::bad_alloc and the history stays
    // as it was.
    void push_back(const ResultRecord& record)
    {
        append(record.time, record.code, record.message.data(), record.message.size(), record.responseMs, record.ok);
    }
    void append(std::int64_t time, int code, const char* text, std::size_t size, int responseMs, bool ok);
    // Drops the oldest entry (the history must not be empty).
    void pop_front() noexcept;
    void clear() noexcept
    {
        for (std::size_t i = head_; i < pieces_.size(); ++i)
            ::operator delete(pieces_[i]);
        std::vector<Piece*>().swap(pieces_);
        head_ = 0;
        front_ = 0;
        size_ = 0;
    }
    void swap(ResultHistory& other) noexcept;

private:
    static Fields fields(const Piece* p, const Entry& e)
    {
        return Fields{e.time, e.code, p->text(e), e.textSize & ~kOkBit, e.responseMs, (e.textSize & kOkBit) != 0};
    }
    ResultRecord record(std::size_t piece, std::size_t at) const;
    // The piece and entry of an ordinal (the end's ordinal gives the end).
    void locate(std::size_t ordinal, std::size_t& piece, std::size_t& at) const;
    // A piece with room for an entry of a text of size bytes, after the last.
    Piece* newPiece(std::size_t size);

    // Pieces before head_ are freed (null): dropping the oldest moves no pointers each time.
    std::vector<Piece*> pieces_;
    std::size_t head_;
    std::size_t front_;   // entries of pieces_[head_] already dropped
    std::size_t size_;
};

// The readers are here in full: modules that read items without linking the store read
// histories too.
inline ResultRecord ResultHistory::record(std::size_t piece, std::size_t at) const
{
    const Piece* p = pieces_[piece];
    const Entry& e = p->entries()[at];
    ResultRecord r;
    r.time = static_cast<std::time_t>(e.time);
    r.responseMs = e.responseMs;
    r.code = e.code;
    r.message.assign(p->text(e), e.textSize & ~kOkBit);
    r.ok = (e.textSize & kOkBit) != 0;
    return r;
}

inline void ResultHistory::locate(std::size_t ordinal, std::size_t& piece, std::size_t& at) const
{
    // The last piece whose first entry is at or before the ordinal.
    std::size_t low = head_;
    std::size_t high = pieces_.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (pieces_[middle]->first <= ordinal)
            low = middle;
        else
            high = middle;
    }
    piece = low;
    at = pieces_.empty() ? 0 : ordinal - pieces_[low]->first;
}
