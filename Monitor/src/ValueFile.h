// A file of text values, each followed by '|', with no header and no line structure: the form of
// options.cfg and statistics.cfg. The file has a fixed number of positions, each with a default
// that stands in for a value the file lacks. Values are kept byte for byte (no newline
// translation), so a file read and written back unchanged is byte-identical.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Monitor/FileIo.h"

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

    // Takes the value of one position in pieces as the load reads them, in place of the list
    // (see load(position, reader)).
    class Reader {
    public:
        // A load begins; fileBytes: the file's size as it begins. Called again when the file
        // changed while it was read and is read anew (what was taken is dropped then), and with 0
        // when none of it is taken after all.
        virtual void begin(std::size_t fileBytes) = 0;
        // The next bytes of the value.
        virtual void take(const char* data, std::size_t size) = 0;

    protected:
        ~Reader() {}
    };

    enum Loading { LoadNow, LoadLater };
    // Binds to path and loads it at once (or holds the defaults until the owner loads it);
    // defaults.size() is the number of positions. A file larger than maxBytes is not read: it
    // counts as damaged and the list holds the defaults. save() never writes a file larger than
    // maxBytes, so what it writes the next load reads.
    ValueFile(const std::string& path, const std::vector<std::string>& defaults,
              std::size_t maxBytes = static_cast<std::size_t>(-1), Loading loading = LoadNow);
    ValueFile(const ValueFile&) = delete;
    ValueFile& operator=(const ValueFile&) = delete;

    // Fills the list from the file: the values of its positions, each ended by '|' (text after the
    // last '|' is not taken), then the defaults of the positions the file did not reach. Values
    // beyond the last position are counted (valuesBeyondLast()) and not kept: a file of nothing
    // but separators costs nothing per separator. A file that exists but cannot be read (or not
    // held in memory) gives the defaults too, and marks the list unreadable: save() then leaves
    // the file alone, so the user's values are never replaced by defaults.
    // The file is read in pieces of kReadPieceBytes (as a save writes it) and parsed as they
    // come: it is never held whole, nor viewed in place (under Wine another program can cut a
    // viewed file, and a read of the view past the new end ends the process). A file that
    // another program cuts, writes anew in place or adds to while it is read is never taken as
    // the start of one text and the rest of another: it is read again (after a short pause) until
    // a read finds it the same before its first piece and after its last, and that one version is
    // taken (one cut short inside its last value is damage(), one cut right behind a separator a
    // shorter file; a damaged one is read again too when the file on disk has changed since, as
    // a copy over it writes after it has cut it to nothing). One that changes each of a few reads
    // is damage() and none of it is taken.
    void load();
    // What a load does with a file that another program is writing.
    enum WhileWritten {
        // Read it again a few times within a moment, as load() does; one still changing is damage.
        ReadAgainBriefly,
        // Read it once: a file that changes while it is read, or is found cut, empty or short of
        // its positions while its stamp is still moving or was written a moment ago
        // (WriterWait::recent), is a write under way, not damage; so is a file another program
        // holds open without sharing it (a sharing or lock violation): none of it is taken,
        // beingWritten() tells so, and save() leaves it alone. The owner reads it again later (a
        // load, once look() finds it held still).
        LeaveUnread
    };
    // Whether a load looks for the stale temporary files of the path first (see read()):
    // TemporariesRemoved where the owner has just removed them itself (one search of the folder
    // for all of its files), or knows that no save was cut off there (see InUseMarker).
    enum Temporaries { SearchTemporaries, TemporariesRemoved };
    // The same, the open of a held file tried opens times (50 ms apart).
    void load(WhileWritten whileWritten, int opens = FileIo::kOpens, Temporaries temporaries = SearchTemporaries);
    // The same, with the bytes of position's value handed to reader as they are read instead of
    // kept in the list (where it holds ""): a history of hundreds of megabytes is taken entry by
    // entry, never held as text. The reader's bytes are the value only when the load ends with
    // the file readable and undamaged and that position's value ended by its '|'.
    void load(std::size_t position, Reader& reader, WhileWritten whileWritten = ReadAgainBriefly,
              int opens = FileIo::kOpens, Temporaries temporaries = SearchTemporaries);
    static const std::size_t kReadPieceBytes = std::size_t(1) << 20;
    // For tests: loads read in pieces of pieceBytes (0: kReadPieceBytes) and after each piece
    // call afterPiece (when not null) with the file's path and the bytes read so far, so that a
    // test can change the file between two pieces; afterRead (when not null) is called the same
    // way when a read of the file has ended, before what it found is judged, and afterLook (with
    // 0 bytes) after each look() at a file that a load left unread. Set while no load
    // runs.
    static void setReadingForTests(std::size_t pieceBytes,
                                   void (*afterPiece)(const std::string& path, std::size_t bytesRead),
                                   void (*afterRead)(const std::string& path, std::size_t bytesRead) = nullptr,
                                   void (*afterLook)(const std::string& path, std::size_t bytesRead) = nullptr);
    // For tests: saves call afterPiece (when not null) with the file's path after each piece
    // they hand to the temporary file, so that a test can act while a save runs. Set while no
    // save runs.
    static void setWritingForTests(void (*afterPiece)(const std::string& path));
    // The last load found the file but could not read it (GetLastError code in readError()).
    bool unreadable() const { return unreadable_; }
    // The last load (LeaveUnread) found another program writing the file, or holding it open
    // (held()): nothing of it taken.
    bool beingWritten() const { return beingWritten_; }
    // The last load (LeaveUnread) could not open or read the file for another program's hold.
    bool held() const { return held_; }
    // The last load (LeaveUnread) found the file changing, cut, empty or short while another
    // Windows program holds it open for writing: its writer's, whenever it last wrote.
    bool writerHolds() const { return writerHolds_; }
    // A file of this path is only ever written whole: one holding fewer values than its positions
    // is cut short (damage, or a write under way), never a shorter file taken with defaults; and
    // a save never replaces a version it has not read (the path is looked at once more just
    // before the new file goes in place: see saveError()).
    void keepWhole() { whole_ = true; }
    // The last load found a file at the path (whether it could read it or not).
    bool found() const { return found_; }
    // What the last load (LeaveUnread) found in a file it left as being written though the file
    // had not moved since the read: its damage, or "it holds N of its M values" ("" when the
    // file changed while it was read, or has moved since). It stands once the file stays as it
    // is, and what another program's write paused in the middle leaves looks so too.
    const std::string& unfinished() const { return unfinished_; }
    // How the file stands against the last look (the end of the last load that left it unread,
    // or the last call), which it then becomes: Moved (its stamp differs, or it appeared or went:
    // its writer is at it), Still (the same, written a moment ago), Quiet (the same, and not).
    // A file whose stamp has not moved holds the bytes the last load read.
    enum Look { Moved, Still, Quiet };
    Look look();
    // A look at the path: whether a file was there, and its stamp (made: the look was taken).
    struct PathLook {
        bool made;
        bool there;
        FileIo::Stamp stamp;
    };
    // Whether a file is at the path that is not the one the last load read or the last save
    // wrote (its stamp differs, or none was known): another program's version, which a save
    // must not write over unread. A file that is gone is not one. look (when not null) gets the
    // look this took, for a save that follows at once to take as its own (see save()).
    bool replacedSince(PathLook* look = nullptr);
    // Whether a file of this path was found by a load or written by a save (a new item's files
    // are not, until they are saved).
    bool everStored() const { return everStored_; }
    unsigned long readError() const { return readError_; }
    // Why the bytes the last load read cannot be a file that save() wrote: "" when they can (or
    // the file is missing or unreadable). A saved file is never empty, holds no NUL (the value
    // codec escapes it) and does not end inside a value before its last position; nor does it
    // change each time it is read.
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
    // After a load that found the file short of its positions: the list as it is now (its owner's
    // own form of the values read and of the defaults) stands for the file as read, so that a
    // save writes it only once the owner changes a value (see save(): KeepTheirs).
    void takeListAsRead();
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
    // kept) and the file on disk is still that one (it exists, with the size, last-write and
    // change times it had then), nothing is written and the result is true: a file removed or
    // replaced meanwhile is written again. The text is written in pieces, never built whole.
    // existing: KeepExisting where the caller believes the path free (a file that appeared there
    // is not replaced: saveError() is ERROR_ALREADY_EXISTS; so is, for a file kept whole, a
    // version the last load did not read or the last save did not write). theirs: KeepTheirs
    // leaves another program's version put in place of the file (replacedSince()), or the file
    // as the last load read it short of its positions, as it is while the list holds, at every
    // position, what the file held as the last load read it (the defaults of the positions it
    // lacked) or the last save wrote it: the owner has nothing of its own to write there (true,
    // nothing written). Defaults filling the positions a file lacks are never a reason to write
    // it: its writer may not be done with it.
    // look: the caller's look at the path made by replacedSince() just before, with nothing
    // loaded or saved since, taken instead of another (null: the save looks itself, if it needs).
    enum Theirs { WriteOverTheirs, KeepTheirs };
    bool save(FileIo::Existing existing = FileIo::ReplaceExisting, Theirs theirs = WriteOverTheirs,
              const PathLook* look = nullptr);
    // The same, with the value of one position written by write (size bytes, in pieces) in place
    // of the one the list holds there. unchanged: the caller knows it writes the bytes the last
    // load read or the last save wrote there (then they are not produced to be compared).
    bool save(std::size_t position, std::size_t size, const Writer& write, bool unchanged,
              FileIo::Existing existing = FileIo::ReplaceExisting, const PathLook* look = nullptr);
    // The size of the file's text with the value of position size bytes long.
    std::size_t textSize(std::size_t position, std::size_t size) const;
    // The size of the text the last save() refused as larger than the load reads; 0 otherwise.
    std::size_t refusedBytes() const { return refusedBytes_; }
    // Why the last save() failed to write the file (a GetLastError code: a folder in the way, a
    // read-only file, a full disk); 0 when it wrote the file or had nothing to write, and when it
    // left the file alone on purpose (unreadable, protected or refused).
    unsigned long saveError() const { return saveError_; }
    std::size_t maxBytes() const { return maxBytes_; }

    const std::string& path() const { return path_; }
    std::size_t size() const { return values_.size(); }
    // The number of positions the file has (values beyond them are never written).
    std::size_t positions() const { return defaults_.size(); }

private:
    std::string path_;
    std::vector<std::string> defaults_;
    std::vector<std::string> values_;
    std::size_t maxBytes_;
    bool unreadable_;
    unsigned long readError_;
    bool beingWritten_;
    bool held_;
    bool writerHolds_;
    bool whole_;
    // The last load found fewer values than the positions (see save(): KeepTheirs).
    bool readShort_;
    std::string unfinished_;
    bool found_;
    bool everStored_;
    // The file as the last look found it (see look(); none: lastLookFound_ false).
    FileIo::Stamp lastLook_;
    bool lastLookFound_;
    std::string damage_;
    std::size_t valuesRead_;
    std::size_t bytesAfterLast_;
    std::size_t valuesBeyond_;
    std::size_t refusedBytes_;
    unsigned long saveError_;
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
    // Where a load stands in the file it reads.
    struct Parse {
        Parse(std::size_t streamedPosition, Reader* streamedTo);
        std::size_t streamed;   // the position handed to reader (none: -1)
        Reader* reader;
        std::size_t separators; // the '|' read so far
        std::size_t pending;    // bytes read since the last '|'
        std::size_t bytes;      // bytes read so far
        bool nul;               // a NUL read before the last position's '|'
        std::string value;      // the value being read (one of the positions, not the streamed one)
        Digester digester;      // of the value being read
    };
    // Reads the file (see load()), the value of position streamed handed to reader.
    void read(std::size_t streamed, Reader* reader, WhileWritten whileWritten, int opens, Temporaries temporaries);
    // Takes the next bytes of the file into the list.
    void takePiece(Parse& parse, const char* data, std::size_t size);
    // The list as no file has filled it: empty, nothing counted, nothing stored known.
    void clearValues();
    // What damage() says of a file by what the load found in it.
    static std::string damageText(std::size_t size, bool nul, bool cut);
    // Whether the file read ends before its last position where no save of it ends.
    bool cutShort(const Parse& parse) const;
    static std::string damageOf(const char* bytes, std::size_t size, std::size_t count);
    // Hands the file's text to out, the value of position (when it is one of the file's) written
    // by write, whose digest goes to written.
    void produce(std::size_t position, const Writer* write, Pieces& out, Digester& written) const;
    // How the text and the file on disk stand against what the last load read or the last save
    // wrote: the text differs (or the file is gone, or not known exactly), the text is byte for
    // byte the one stored and the file is still that one, or the text is that one's and the file
    // is another program's version (see save()).
    enum Standing { Differs, AsStored, TheirsInPlace, ShortAsRead };
    Standing standing(std::size_t position, std::size_t bytes, const Writer* write, bool unchanged, Theirs theirs,
                      const PathLook* look) const;
    bool saveText(std::size_t position, std::size_t size, const Writer* write, bool unchanged,
                  FileIo::Existing existing, Theirs theirs, const PathLook* look);
    // The digest of each value of the file as the last load read it (the defaults' for the
    // positions it lacked) or the last save wrote it, and the file's size; storedKnown_ only for
    // a file that holds exactly its positions' values (a missing file, a failed save, a file with
    // text beyond them leave it unknown).
    std::vector<Digest> stored_;
    std::size_t storedSize_;
    bool storedKnown_;
    // The file's stamp as the last load read it or the last save wrote it (seenKnown_ false when
    // neither did, or the file was moved away since).
    FileIo::Stamp seen_;
    bool seenKnown_;
};
