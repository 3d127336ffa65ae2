// A file of text values, each followed by '|', with no header and no line structure: the form of
// options.cfg and statistics.cfg. The file has a fixed number of positions, each with a default
// that stands in for a value the file lacks. Values are kept byte for byte (no newline
// translation), so a file read and written back unchanged is byte-identical.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class ValueFile {
public:
    // The text of a file on its way out, gathered into chunks that are passed on whole: the
    // values of the list and the pieces of a value written at save time.
    class Pieces {
    public:
        explicit Pieces(const std::function<void(const char*, std::size_t)>& sink);
        // Where the next bytes are appended; call ready() after each addition.
        std::string& text() { return buffer_; }
        // Passes the gathered text on once it makes a chunk.
        void ready()
        {
            if (buffer_.size() >= kChunk)
                flush();
        }
        void put(const char* data, std::size_t size);
        void flush();

    private:
        static const std::size_t kChunk = 64 * 1024;
        std::function<void(const char*, std::size_t)> sink_;
        std::string buffer_;
    };
    // Writes the value of one position in pieces at save time.
    typedef std::function<void(Pieces&)> Writer;

    // Binds to path and loads it at once; defaults.size() is the number of positions. A file
    // larger than maxBytes is not read: it counts as damaged and the list holds the defaults.
    // save() never writes a file larger than maxBytes, so what it writes the next load reads.
    ValueFile(const std::string& path, const std::vector<std::string>& defaults,
              std::size_t maxBytes = static_cast<std::size_t>(-1));
    // Lets go of the file's view (see load()).
    ~ValueFile();
    ValueFile(const ValueFile&) = delete;
    ValueFile& operator=(const ValueFile&) = delete;

    // Fills the list from the file: the values of its positions, each ended by '|' (text after the
    // last '|' is not taken), then the defaults of the positions the file did not reach. Values
    // beyond the last position are counted (valuesBeyondLast()) and not kept: a file of nothing
    // but separators costs nothing per separator. The file's text is parsed in place and freed:
    // the load holds it once, with no copy of it as values. A file that exists but cannot be
    // read (or not held in memory) gives the defaults too, and marks the list unreadable: save()
    // then leaves the file alone, so the user's values are never replaced by defaults.
    // A large file (kViewBytes and more) is not copied into memory at all but viewed in place (a
    // read-only mapping): the smaller values are copied out and the largest one stays in the view
    // until its owner takes it (bytes()) and replaces it (set()); any other use of it copies it
    // first. Its memory is then the file's own cached pages, not a second copy of them.
    void load();
    static const std::size_t kViewBytes = std::size_t(1) << 20;
    // The bytes of a position's value without a copy (the view of a large file's largest value);
    // valid until the list changes. Size 0 for a position beyond the list.
    const char* bytes(std::size_t position, std::size_t& size) const;
    // The last load found the file but could not read it (GetLastError code in readError()).
    bool unreadable() const { return unreadable_; }
    unsigned long readError() const { return readError_; }
    // Why the bytes the last load read cannot be a file that save() wrote: "" when they can (or
    // the file is missing or unreadable). A saved file is never empty, holds no NUL (the value
    // codec escapes it) and does not end inside a value before its last position.
    const std::string& damage() const { return damage_; }
    // How many values the last load found in the file (each ended by '|'); 0 when it read none.
    std::size_t valuesRead() const { return valuesRead_; }
    // Bytes the last load found after the file's last '|' (text no save writes, such as the
    // line end an editor adds): not taken.
    std::size_t bytesAfterLastValue() const { return bytesAfterLast_; }
    // Whole values (each ended by '|') the last load found after the last position: not taken.
    std::size_t valuesBeyondLast() const { return valuesBeyond_; }
    // From now on save() leaves the file alone (its owner will not have it replaced).
    void protect() { unreadable_ = true; }
    // The file was moved away: the list holds the defaults (the memory of its values is given
    // back) and the next save writes anew.
    void forgetFile();
    // What a saved file of count positions can never hold (see damage()); "" for a sound one.
    static std::string damageOf(const std::string& bytes, std::size_t count);

    // "" for a position beyond the list.
    std::string get(std::size_t position) const;
    // The same without a copy; valid until the list changes.
    const std::string& value(std::size_t position) const;
    // Ignored for a position beyond the list. The memory of the value replaced is given back.
    void set(std::size_t position, const std::string& value);
    void set(std::size_t position, std::string&& value);

    // The file's text: the values of the fixed positions, each followed by '|'.
    std::string contents() const;
    // Replaces the file in one step; false (old file untouched) when it cannot be written, when
    // the last load could not read it, or when the text is larger than the load reads (then
    // refusedBytes() tells its size). When the text is byte for byte what the last load read or
    // the last save wrote (told by its size and a 128-bit digest of each value: the bytes are not
    // kept) and the file on disk is still that one (it exists, with the size and last-write time
    // it had then), nothing is written and the result is true: a file removed or replaced
    // meanwhile is written again. The text is written in pieces, never built whole.
    bool save();
    // The same, with the value of one position written by write (size bytes, in pieces) in place
    // of the one the list holds there. unchanged: the caller knows it writes the bytes the last
    // load read or the last save wrote there (then they are not produced to be compared).
    bool save(std::size_t position, std::size_t size, const Writer& write, bool unchanged);
    // The size of the file's text with the value of position size bytes long.
    std::size_t textSize(std::size_t position, std::size_t size) const;
    // The size of the text the last save() refused as larger than the load reads; 0 otherwise.
    std::size_t refusedBytes() const { return refusedBytes_; }
    std::size_t maxBytes() const { return maxBytes_; }

    const std::string& path() const { return path_; }
    std::size_t size() const { return values_.size(); }
    // The number of positions the file has (values beyond them are never written).
    std::size_t positions() const { return defaults_.size(); }

private:
    std::string path_;
    std::vector<std::string> defaults_;
    // mutable: a value still in the view is copied in at its first use (see load()).
    mutable std::vector<std::string> values_;
    std::size_t maxBytes_;
    // The view of a large file (null when none) and where its largest value lies in it.
    mutable void* mapping_;
    mutable const char* view_;
    mutable std::size_t viewPosition_;
    mutable std::size_t viewStart_;
    mutable std::size_t viewSize_;
    bool unreadable_;
    unsigned long readError_;
    std::string damage_;
    std::size_t valuesRead_;
    std::size_t bytesAfterLast_;
    std::size_t valuesBeyond_;
    std::size_t refusedBytes_;
    // The size and digest of the file's bytes as the last load read them or the last save wrote
    // them; meaningful only when storedKnown_ (a missing file, or a failed save, leaves it
    // unknown).
    struct Digest {
        std::size_t size;
        unsigned long long a, b;
        bool operator==(const Digest& other) const { return size == other.size && a == other.a && b == other.b; }
    };
    // The digest of text given in pieces: the same as of the whole text, however it is cut.
    class Digester {
    public:
        Digester();
        void add(const char* data, std::size_t size);
        Digest result() const;

    private:
        void mix(unsigned long long word);
        Digest digest_;
        unsigned char carry_[8];
        std::size_t carried_;
    };
    static Digest digestOf(const std::string& bytes);
    // Takes the values of the file's text into values_: from text (which it uses up), or from
    // data when text is null (the view: its largest value stays there).
    void takeValues(std::string* text, const char* data, std::size_t size);
    // Views the file when it is large; false (nothing held) when it is small or cannot be viewed
    // (the ordinary read then tells why).
    bool view(std::size_t& size);
    // Copies the value still in the view into the list and lets the view go.
    void takeFromView() const;
    // Lets the view go without taking its value.
    void closeView() const;
    static std::string damageOf(const char* bytes, std::size_t size, std::size_t count);
    // Hands the file's text to out, the value of position (when it is one of the file's) written
    // by write, whose digest goes to written.
    void produce(std::size_t position, const Writer* write, Pieces& out, Digester& written) const;
    // The text is byte for byte the one stored (see save()).
    bool sameAsStored(std::size_t position, std::size_t bytes, const Writer* write, bool unchanged) const;
    bool saveText(std::size_t position, std::size_t size, const Writer* write, bool unchanged);
    // The file on disk as the last load read it or the last save wrote it.
    struct Stamp {
        unsigned long long size;
        unsigned long long written;
        bool operator==(const Stamp& other) const { return size == other.size && written == other.written; }
    };
    // The file's stamp now; false when it does not exist (or is a folder).
    bool stampOnDisk(Stamp& stamp) const;
    // The digest of each value of the file as the last load read it or the last save wrote it,
    // the file's size and stamp; known only for a file that holds exactly its positions' values
    // (a missing file, a failed save, a file with text beyond them leave it unknown).
    std::vector<Digest> stored_;
    std::size_t storedSize_;
    Stamp storedStamp_;
    bool storedKnown_;
};
