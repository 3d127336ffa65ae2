#include "ValueFile.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "Monitor/FileIo.h"
#include "WriterWait.h"

namespace {

std::size_t g_readPieceBytes = 0;
// How often a file that changes while it is read is read, and the first pause between two reads
// (each next one twice as long): a copy or an editor's save in place is done in that time.
const int kReadsOfAChangingFile = 4;
const DWORD kChangedReadPauseMs = 50;
void (*g_afterPiece)(const std::string& path, std::size_t bytesRead) = nullptr;
void (*g_afterRead)(const std::string& path, std::size_t bytesRead) = nullptr;
void (*g_afterLook)(const std::string& path, std::size_t bytesRead) = nullptr;
void (*g_afterWritePiece)(const std::string& path) = nullptr;

}  // namespace

ValueFile::ValueFile(const std::string& path, const std::vector<std::string>& defaults,
                     std::size_t maxBytes, Loading loading)
    : path_(path), defaults_(defaults), values_(defaults), maxBytes_(maxBytes), unreadable_(false), readError_(0),
      beingWritten_(false), held_(false), writerHolds_(false), whole_(false), readShort_(false), found_(false), everStored_(false), lastLook_(), lastLookFound_(false),
      valuesRead_(0), bytesAfterLast_(0), valuesBeyond_(0), refusedBytes_(0), saveError_(0), storedSize_(0),
      storedKnown_(false), seen_(), seenKnown_(false)
{
    if (loading == LoadNow)
        load();
}

void ValueFile::setReadingForTests(std::size_t pieceBytes,
                                   void (*afterPiece)(const std::string& path, std::size_t bytesRead),
                                   void (*afterRead)(const std::string& path, std::size_t bytesRead),
                                   void (*afterLook)(const std::string& path, std::size_t bytesRead))
{
    g_readPieceBytes = pieceBytes;
    g_afterPiece = afterPiece;
    g_afterRead = afterRead;
    g_afterLook = afterLook;
}

void ValueFile::setWritingForTests(void (*afterPiece)(const std::string& path))
{
    g_afterWritePiece = afterPiece;
}

std::string ValueFile::damageOf(const std::string& bytes, std::size_t count)
{
    return damageOf(bytes.data(), bytes.size(), count);
}

std::string ValueFile::damageText(std::size_t size, bool nul, bool cut)
{
    if (size == 0)
        return "it is empty";
    // Texts are stored as typed or received, control characters and all; only NUL is always
    // written escaped.
    if (nul)
        return "it holds bytes no saved file has";
    // A file that ends inside a value before its last position was cut off while it was being
    // written or copied. One that holds every position keeps them all, whatever follows; one cut
    // right behind a separator reads like a shorter file that a save could have written.
    if (cut)
        return "it is cut short";
    return std::string();
}

std::string ValueFile::damageOf(const char* bytes, std::size_t size, std::size_t count)
{
    // Where the values of the file's positions end: behind the count-th '|', or behind the last
    // one when the file holds fewer values.
    std::size_t values = 0;
    std::size_t used = 0;
    while (values < count && used < size) {
        const void* end = std::memchr(bytes + used, '|', size - used);
        if (!end)
            break;
        ++values;
        used = static_cast<std::size_t>(static_cast<const char*>(end) - bytes) + 1;
    }
    const bool cut = values < count && used < size;
    return damageText(size, std::memchr(bytes, '\0', cut ? size : used) != nullptr, cut);
}

ValueFile::Pieces::Pieces(const std::function<void(const char*, std::size_t)>& sink) : sink_(sink)
{
    buffer_.reserve(kChunk + 4096);
}

void ValueFile::Pieces::put(const char* data, std::size_t size)
{
    // A large value goes on as it is rather than through a copy.
    if (size >= kChunk) {
        flush();
        sink_(data, size);
        return;
    }
    buffer_.append(data, size);
    ready();
}

void ValueFile::Pieces::flush()
{
    if (buffer_.empty())
        return;
    sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// Two multiplicative hashes over 8-byte words, each with its own odd constant: a cheap pass (the
// file may be hundreds of megabytes) that an edit of the values cannot fool by chance.
ValueFile::Digester::Digester() : digest_{0, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full}, carry_(), carried_(0)
{
}

void ValueFile::Digester::mix(unsigned long long word)
{
    digest_.a = (digest_.a ^ word) * 0x100000001b3ull;
    digest_.a ^= digest_.a >> 29;
    digest_.b = (digest_.b ^ word) * 0xff51afd7ed558ccdull;
    digest_.b ^= digest_.b >> 32;
}

void ValueFile::Digester::add(const char* data, std::size_t size)
{
    digest_.size += size;
    // A word cut between two pieces is finished from the next one.
    while (carried_ > 0 && carried_ < 8 && size > 0) {
        carry_[carried_++] = static_cast<unsigned char>(*data++);
        --size;
    }
    if (carried_ == 8) {
        unsigned long long word = 0;
        std::memcpy(&word, carry_, 8);
        mix(word);
        carried_ = 0;
    }
    for (; size >= 8; data += 8, size -= 8) {
        unsigned long long word = 0;
        std::memcpy(&word, data, 8);
        mix(word);
    }
    std::memcpy(carry_ + carried_, data, size);
    carried_ += size;
}

ValueFile::Digest ValueFile::Digester::result() const
{
    Digester last = *this;
    if (last.carried_ > 0) {
        unsigned long long word = 0;
        std::memcpy(&word, last.carry_, last.carried_);
        last.mix(word);
    }
    return last.digest_;
}

ValueFile::Digest ValueFile::digestOf(const std::string& bytes)
{
    Digester digester;
    digester.add(bytes.data(), bytes.size());
    return digester.result();
}

ValueFile::Parse::Parse(std::size_t streamedPosition, Reader* streamedTo)
    : streamed(streamedTo ? streamedPosition : static_cast<std::size_t>(-1)), reader(streamedTo), separators(0),
      pending(0), bytes(0), nul(false)
{
}

void ValueFile::takePiece(Parse& parse, const char* data, std::size_t size)
{
    const std::size_t count = defaults_.size();
    parse.bytes += size;
    std::size_t at = 0;
    while (at < size) {
        const char* bar = static_cast<const char*>(std::memchr(data + at, '|', size - at));
        const std::size_t end = bar ? static_cast<std::size_t>(bar - data) : size;
        const char* segment = data + at;
        const std::size_t length = end - at;
        // Values beyond the last position are only counted: their bytes are never kept.
        if (parse.separators < count && length > 0) {
            if (!parse.nul && std::memchr(segment, '\0', length))
                parse.nul = true;
            parse.digester.add(segment, length);
            if (parse.separators == parse.streamed)
                parse.reader->take(segment, length);
            else
                parse.value.append(segment, length);
        }
        if (!bar) {
            parse.pending += length;
            return;
        }
        if (parse.separators < count) {
            stored_.push_back(parse.digester.result());
            values_.emplace_back();
            values_.back().swap(parse.value);
            parse.digester = Digester();
        } else {
            ++valuesBeyond_;
        }
        ++parse.separators;
        parse.pending = 0;
        at = end + 1;
    }
}

void ValueFile::clearValues()
{
    std::vector<std::string>().swap(values_);
    std::vector<Digest>().swap(stored_);
    storedKnown_ = false;
    damage_.clear();
    valuesRead_ = 0;
    bytesAfterLast_ = 0;
    valuesBeyond_ = 0;
}

void ValueFile::load()
{
    read(static_cast<std::size_t>(-1), nullptr, ReadAgainBriefly, FileIo::kOpens, SearchTemporaries);
}

void ValueFile::load(WhileWritten whileWritten, int opens, Temporaries temporaries)
{
    read(static_cast<std::size_t>(-1), nullptr, whileWritten, opens, temporaries);
}

void ValueFile::load(std::size_t position, Reader& reader, WhileWritten whileWritten, int opens,
                     Temporaries temporaries)
{
    read(position, &reader, whileWritten, opens, temporaries);
}

ValueFile::Look ValueFile::look()
{
    FileIo::Stamp now = FileIo::Stamp();
    const bool found = FileIo::stampOf(path_, now);
    Look look = Quiet;
    if (found != lastLookFound_ || (found && now != lastLook_)) {
        // Its bytes are no longer the ones read: what that read found in them no longer holds.
        look = Moved;
        unfinished_.clear();
    } else if (found && WriterWait::recent(now)) {
        look = Still;
    }
    lastLook_ = now;
    lastLookFound_ = found;
    if (g_afterLook)
        g_afterLook(path_, 0);
    return look;
}

bool ValueFile::replacedSince(PathLook* look)
{
    FileIo::Stamp now = FileIo::Stamp();
    const bool there = FileIo::stampOf(path_, now);
    if (look)
        *look = PathLook{true, there, now};
    if (!there)
        return false;
    return !seenKnown_ || now != seen_;
}

void ValueFile::read(std::size_t streamed, Reader* reader, WhileWritten whileWritten, int opens,
                     Temporaries temporaries)
{
    clearValues();
    beingWritten_ = false;
    held_ = false;
    writerHolds_ = false;
    readShort_ = false;
    unfinished_.clear();
    found_ = false;
    seenKnown_ = false;
    // The temporary file of a save that was cut off (the process killed) is of no use to anyone;
    // one that a save is writing right now is held open without sharing and stays, and so does
    // one written a moment ago (another program's save under way that lets others remove it).
    if (temporaries == SearchTemporaries)
        FileIo::removeStaleTemporary(path_, WriterWait::recent);
    bool truncated = false;
    FileIo::ReadResult result = FileIo::Unreadable;
    // Every allocation of the load is guarded: a file larger than this process can hold now is
    // not damage, it stays for a later start, and the item it belongs to still loads.
    try {
        FileIo::Stamp found = FileIo::Stamp();
        bool stamped = false;
        DWORD readError = 0;
        const int reads = whileWritten == LeaveUnread ? 1 : kReadsOfAChangingFile;
        Parse parse(streamed, reader);
        // A file that another program writes while it is read is read again once it is still; one
        // that changes each time is no file a save wrote, and none of it is taken.
        for (int attempt = 0;; ++attempt) {
            if (attempt > 0)
                Sleep(kChangedReadPauseMs << (attempt - 1));
            // (a file larger than the load reads is not read at all: what it holds is never taken)
            result = FileIo::readPieces(
                path_, maxBytes_, g_readPieceBytes ? g_readPieceBytes : kReadPieceBytes, truncated,
                [&](const FileIo::Stamp& opened) {
                    // (an earlier read's values are given back first)
                    clearValues();
                    parse = Parse(streamed, reader);
                    found = opened;
                    stamped = true;
                    if (reader)
                        reader->begin(static_cast<std::size_t>(opened.size));
                    values_.reserve(defaults_.size());
                    stored_.reserve(defaults_.size());
                },
                [&](const char* data, std::size_t size) {
                    takePiece(parse, data, size);
                    if (g_afterPiece)
                        g_afterPiece(path_, parse.bytes);
                },
                opens);
            readError = result == FileIo::Unreadable ? GetLastError() : 0;
            if (g_afterRead)
                g_afterRead(path_, parse.bytes);
            // A file found the same through the read but damaged may be a moment of a write under
            // way (a copy cuts the file to nothing, then writes it anew). Read once (LeaveUnread),
            // it is left to its writer when the file on disk is no longer the one read or was
            // written a moment ago. Read again briefly, it is read again when the file on disk is
            // no longer the one read, one found empty given a moment first (cutting a large file
            // to nothing takes the system a while, and the copy writes only then). No saved file
            // is empty or cut, so sound loads never wait.
            const std::string damage = result == FileIo::Read && !truncated
                                           ? damageText(parse.bytes, parse.nul, cutShort(parse))
                                           : std::string();
            const bool damaged = !damage.empty();
            if (whileWritten == LeaveUnread) {
                // A file that another program holds without sharing is left to it, as one it
                // writes is: read again once it lets go.
                if (result == FileIo::Unreadable &&
                    (readError == ERROR_SHARING_VIOLATION || readError == ERROR_LOCK_VIOLATION)) {
                    beingWritten_ = true;
                    held_ = true;
                    lastLookFound_ = FileIo::stampOf(path_, lastLook_);
                    break;
                }
                // Whether its writer is still at it: the file as it is now, after the read. A
                // sound file read whole is taken without a look; so is one short of its positions
                // that nobody wrote a moment ago (the values it holds are all taken).
                const bool shortOfPositions = result == FileIo::Read && !truncated && !damaged &&
                                              parse.separators < defaults_.size();
                if (result == FileIo::Changed || damaged || shortOfPositions) {
                    lastLookFound_ = FileIo::stampOf(path_, lastLook_);
                    if (result == FileIo::Changed || !lastLookFound_ || lastLook_ != found) {
                        beingWritten_ = true;
                    } else if (WriterWait::recent(lastLook_)) {
                        beingWritten_ = true;
                    } else if (FileIo::openForWriting(path_)) {
                        // Before it is judged: a Windows writer that holds the file open for
                        // writing may pause in the middle as long as it likes.
                        beingWritten_ = true;
                        writerHolds_ = true;
                    }
                    if (beingWritten_ && result != FileIo::Changed && lastLookFound_ && lastLook_ == found)
                        unfinished_ = damaged ? damage
                                              : "it holds " + std::to_string(parse.separators) + " of its " +
                                                    std::to_string(defaults_.size()) + " values";
                }
                break;
            }
            if (damaged) {
                if (parse.bytes == 0)
                    Sleep(kChangedReadPauseMs);
                FileIo::Stamp now;
                if (FileIo::stampOf(path_, now) && now != found)
                    result = FileIo::Changed;
            }
            if (result != FileIo::Changed || attempt + 1 >= reads)
                break;
        }
        unreadable_ = result == FileIo::Unreadable && !held_;
        readError_ = result == FileIo::Unreadable ? readError : 0;
        found_ = result != FileIo::Missing;
        everStored_ = everStored_ || found_;
        if (beingWritten_) {
            // None of it is taken: it is read again once its writer is done.
            clearValues();
            if (reader)
                reader->begin(0);
        } else if (result == FileIo::Changed) {
            clearValues();
            if (reader)
                reader->begin(0);   // what it took is given back
            damage_ = "it changed each of the " + std::to_string(kReadsOfAChangingFile) + " times it was read";
        } else if (result == FileIo::Read && truncated) {
            clearValues();   // nothing of it is taken
            damage_ = "it is larger than " + std::to_string(maxBytes_) + " bytes";
        } else if (result == FileIo::Read) {
            const std::size_t count = defaults_.size();
            valuesRead_ = parse.separators;
            bytesAfterLast_ = parse.pending;
            damage_ = damageText(parse.bytes, parse.nul, cutShort(parse));
            readShort_ = valuesRead_ < count;
            seen_ = found;
            seenKnown_ = stamped;
            storedSize_ = parse.bytes;
            // Only a file that is exactly its values is what a save of the same values writes.
            storedKnown_ = stamped && found.size == parse.bytes && valuesRead_ == count && bytesAfterLast_ == 0;
            // (the positions it lacks hold their defaults: what the list held as it was read)
            for (std::size_t i = stored_.size(); i < count; ++i)
                stored_.push_back(digestOf(defaults_[i]));
        } else {
            clearValues();
        }
        while (values_.size() < defaults_.size())
            values_.push_back(defaults_[values_.size()]);
    } catch (const std::bad_alloc&) {
        clearValues();
        beingWritten_ = false;
        found_ = true;
        unreadable_ = true;
        readError_ = ERROR_NOT_ENOUGH_MEMORY;
        // The defaults are a few bytes; the rest of the list is free again.
        values_ = defaults_;
    }
}

void ValueFile::takeListAsRead()
{
    if (!readShort_ || stored_.size() != values_.size())
        return;
    for (std::size_t i = 0; i < values_.size(); ++i)
        stored_[i] = digestOf(values_[i]);
}

bool ValueFile::cutShort(const Parse& parse) const
{
    // (a file kept whole that lacks positions was cut right behind a separator)
    return parse.separators < defaults_.size() && (parse.pending > 0 || whole_);
}

void ValueFile::forgetFile()
{
    clearValues();
    beingWritten_ = false;
    held_ = false;
    writerHolds_ = false;
    readShort_ = false;
    unfinished_.clear();
    seenKnown_ = false;
    std::vector<std::string>(defaults_).swap(values_);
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

std::size_t ValueFile::textSize(std::size_t position, std::size_t size) const
{
    std::size_t total = defaults_.size();
    for (std::size_t i = 0; i < defaults_.size(); ++i)
        total += i == position ? size : values_[i].size();
    return total;
}

void ValueFile::produce(std::size_t position, const Writer* write, Pieces& out, Digester& written) const
{
    for (std::size_t i = 0; i < defaults_.size(); ++i) {
        if (write && i == position) {
            Pieces value([&](const char* data, std::size_t n) {
                written.add(data, n);
                out.put(data, n);
            });
            (*write)(value);
            value.flush();
        } else {
            out.put(values_[i].data(), values_[i].size());
        }
        out.text() += '|';
        out.ready();
    }
    out.flush();
}

bool ValueFile::save(FileIo::Existing existing, Theirs theirs, const PathLook* look)
{
    return saveText(static_cast<std::size_t>(-1), 0, nullptr, false, existing, theirs, look);
}

bool ValueFile::save(std::size_t position, std::size_t size, const Writer& write, bool unchanged,
                     FileIo::Existing existing, const PathLook* look)
{
    return saveText(position, size, &write, unchanged, existing, WriteOverTheirs, look);
}

ValueFile::Standing ValueFile::standing(std::size_t position, std::size_t bytes, const Writer* write,
                                       bool unchanged, Theirs theirs, const PathLook* look) const
{
    // An unchanged text is not written again while the file on disk is still the one that holds
    // it: a file removed since (by the user, a clean-up) is written anew. One another program put
    // in its place is that program's version (one look at the path tells both). The path is
    // looked at only where its answer can keep the save from writing: a text of another size
    // than the one stored, or with another value, is written whatever the file on disk is, unless
    // the caller keeps their version.
    if (stored_.size() != defaults_.size())
        return Differs;
    const bool asStoredPossible = seenKnown_ && storedKnown_ && bytes == storedSize_;
    if (!asStoredPossible && theirs == WriteOverTheirs)
        return Differs;
    for (std::size_t i = 0; i < defaults_.size(); ++i) {
        if (!(write && i == position) && !(digestOf(values_[i]) == stored_[i]))
            return Differs;
    }
    FileIo::Stamp stamp;
    bool there;
    if (look && look->made) {
        there = look->there;
        stamp = look->stamp;
    } else {
        there = FileIo::stampOf(path_, stamp);
    }
    const bool same = there && seenKnown_ && stamp == seen_;
    // (a file read short of its positions is its writer's while the list holds what it read)
    const bool readShort = same && readShort_;
    if (!(same && storedKnown_ && bytes == storedSize_) && !(there && !same) && !readShort)
        return Differs;
    // (the value written in pieces last: producing it is the costly part)
    if (write && position < defaults_.size() && !unchanged) {
        Digester digester;
        Pieces value([&](const char* data, std::size_t n) { digester.add(data, n); });
        (*write)(value);
        value.flush();
        if (!(digester.result() == stored_[position]))
            return Differs;
    }
    return !same ? TheirsInPlace : storedKnown_ && bytes == storedSize_ ? AsStored : ShortAsRead;
}

bool ValueFile::saveText(std::size_t position, std::size_t size, const Writer* write, bool unchanged,
                         FileIo::Existing existing, Theirs theirs, const PathLook* look)
{
    refusedBytes_ = 0;
    saveError_ = 0;
    if (unreadable_ || beingWritten_)
        return false;
    if (!write)
        position = static_cast<std::size_t>(-1);
    const std::size_t bytes = textSize(position, size);
    // The next load would take such a file for damage: the last one written stays.
    if (bytes > maxBytes_) {
        refusedBytes_ = bytes;
        return false;
    }
    const Standing now = standing(position, bytes, write, unchanged, theirs, look);
    if (now == AsStored || ((now == TheirsInPlace || now == ShortAsRead) && theirs == KeepTheirs))
        return true;
    // Until the new file is in place the disk holds the old bytes or (after a failed move) an
    // unknown state: compare with nothing then, so the next save writes.
    storedKnown_ = false;
    Digester written;
    FileIo::Stamp stamp = FileIo::Stamp();
    if (!FileIo::replaceContents(
            path_,
            [&](FileIo::Writer& file) {
                Pieces out([&](const char* data, std::size_t n) {
                    file.put(data, n);
                    if (g_afterWritePiece)
                        g_afterWritePiece(path_);
                });
                produce(position, write, out, written);
            },
            existing, &stamp, whole_ && seenKnown_ ? &seen_ : nullptr)) {
        // (a failure the system gave no reason for is one of writing)
        const DWORD error = GetLastError();
        saveError_ = error != 0 ? error : ERROR_WRITE_FAULT;
        return false;
    }
    std::vector<Digest> digests;
    digests.reserve(defaults_.size());
    for (std::size_t i = 0; i < defaults_.size(); ++i)
        digests.push_back(write && i == position ? written.result() : digestOf(values_[i]));
    stored_.swap(digests);
    storedSize_ = bytes;
    seen_ = stamp;
    seenKnown_ = stamp.size == bytes;
    readShort_ = false;
    storedKnown_ = seenKnown_;
    everStored_ = true;
    return true;
}
