// Whole-file reads and crash-safe whole-file writes on Windows paths, and folder trees.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class FileIo {
public:
    // Changed: the file changed while readPieces read it (see there); read() never gives it.
    enum ReadResult { Read, Missing, Unreadable, Changed };
    // A file as a read found it through its open handle: its size, its last-write time (the two
    // that GetFileAttributesEx gives for its path) and its change time (FILETIME units). Every
    // write moves both times; only the change time cannot be set back (a copy or sync tool that
    // keeps the source's times sets the last-write time back).
    struct Stamp {
        unsigned long long size;
        unsigned long long written;
        unsigned long long changed;
        bool operator==(const Stamp& other) const
        {
            return size == other.size && written == other.written && changed == other.changed;
        }
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };
    // The file's stamp now, asked of the system by its path (no handle is opened: a writer that
    // holds the file is not disturbed, and a look costs what a look at its attributes does);
    // false when it does not exist, is a folder or cannot be looked at.
    static bool stampOf(const std::string& path, Stamp& stamp);
    // Whether another program holds the file open without letting it be removed or replaced (a
    // rename over it is refused then, with ERROR_ACCESS_DENIED under Wine).
    static bool heldByAnother(const std::string& path);
    // Whether another Windows program has the file open for writing (an open for reading that
    // does not share writing is refused then). A Linux program's write cannot be seen so.
    static bool openForWriting(const std::string& path);
    // Reads the whole file. Missing only when the file (or its folder) does not exist; a file
    // that exists but cannot be opened or read (held by another program, a read error) is
    // Unreadable after a few tries spread over about half a second. contents is empty unless Read.
    static ReadResult read(const std::string& path, std::string& contents);
    // The same, reading at most limit bytes: a settings file grown huge (damaged, or made so on
    // purpose) is never read whole into memory. truncated tells whether the file held more.
    static ReadResult read(const std::string& path, std::string& contents, std::size_t limit,
                           bool& truncated);
    // Reads the whole file; false (and empty) when it cannot be opened or read.
    static bool readAll(const std::string& path, std::string& contents);
    // Reads the file in pieces of at most pieceBytes, each handed to take as soon as it is read:
    // a large file is never held whole in memory. begin is told the file's stamp once it is open,
    // before its first piece. At most limit bytes are handed on; truncated tells whether the file
    // held more (a file found larger than limit as it is opened is not read at all: nothing is
    // handed on, begin is not told, and the result is Read). The open is retried as read() retries it; a read that fails once pieces were
    // handed on is not (Unreadable, GetLastError() tells why). An exception out of take is
    // passed on.
    // Another program may cut the file, write it anew in place or add to it while it is read, and
    // the read goes on at its offset into whatever the file holds then: the pieces would be the
    // start of one text and the rest of another. So the file is looked at through the open handle
    // before the first piece and after the last: when its size, last-write time or change time
    // differ, or the bytes read are not its size, the result is Changed and the pieces handed on
    // are no one version of the file (the caller drops them and may read it again). The change
    // time cannot be set back as the last-write time can (a copy or sync tool that keeps the
    // source's times). What the stamp cannot tell apart is a rewrite of the same size within one
    // tick of the file system's clock, where it keeps its stamps that coarsely.
    static ReadResult readPieces(const std::string& path, std::size_t limit, std::size_t pieceBytes,
                                 bool& truncated, const std::function<void(const Stamp&)>& begin,
                                 const std::function<void(const char*, std::size_t)>& take, int opens = kOpens);
    // How often a read opens a file that another program holds a moment (50 ms apart).
    static const int kOpens = 10;

    // Writes temporaryOf(path), flushes it and moves it over path in one step, so a crash at any
    // moment leaves either the old or the new file. False when any step fails; the old file is
    // then as it was, and GetLastError() tells why the step failed. A read-only file is not
    // replaced (ERROR_ACCESS_DENIED), as Windows refuses to. Never creates the folder.
    static bool replaceContents(const std::string& path, const std::string& contents);
    // What the piecewise replaceContents hands its producer: put() writes the next piece. Once a
    // write fails the later pieces are dropped and the replacement fails.
    class Writer {
    public:
        virtual void put(const char* data, std::size_t size) = 0;

    protected:
        ~Writer() {}
    };
    // Whether the final step may replace a file at path: KeepExisting for a path the caller
    // believes free, where a file another program put there meanwhile is not its to replace (the
    // step fails then with ERROR_ALREADY_EXISTS, the file as that program left it).
    enum Existing { ReplaceExisting, KeepExisting };
    // The same crash-safe replacement, with the text given in pieces by produce (which calls put
    // for each, in order): a file of hundreds of megabytes is never held whole in memory. An
    // exception out of produce deletes the temporary file, leaves path as it was and is passed on.
    // written (when not null) gets the stamp of the file put in place, as it was put there.
    // expected (when not null): the stamp of the file the caller read or wrote last. The path is
    // looked at once more just before the new file goes in place (a save takes a while, and
    // another program may finish a version meanwhile): a file of another stamp there is not
    // replaced (the step fails with ERROR_ALREADY_EXISTS, the file as that program left it).
    static bool replaceContents(const std::string& path, const std::function<void(Writer&)>& produce,
                                Existing existing = ReplaceExisting, Stamp* written = nullptr,
                                const Stamp* expected = nullptr);
    // The temporary file this process's saves of path write: path + ".orvane-<process id>.tmp", a
    // name no other program's file takes (its own path + ".tmp" is never written over nor
    // removed), and no other process of the store's (two saving the same file never share one).
    static std::string temporaryOf(const std::string& path);
    // The store's temporary files of path there are now (any process's), full paths.
    static std::vector<std::string> temporariesOf(const std::string& path);
    // The same for several files of one folder, found by one search of it.
    static std::vector<std::string> temporariesOf(const std::vector<std::string>& paths);
    // Deletes the store's temporary files of path that saves left behind (the process was killed
    // while saving). One that a save is writing is held open without sharing: it is left alone.
    static void removeStaleTemporary(const std::string& path);
    // The same, leaving alone a temporary file whose stamp says it is still being written
    // (another program's save under way that shares its removal, or a Linux one).
    static void removeStaleTemporary(const std::string& path, const std::function<bool(const Stamp&)>& stillWritten);
    // The same for several files of one folder, found by one search of it.
    static void removeStaleTemporaries(const std::vector<std::string>& paths,
                                       const std::function<bool(const Stamp&)>& stillWritten);

    // Keeps the damaged file at path aside, with at most `copies` copies of it beside it: path +
    // ".damaged", then ".damaged-2", "-3" and on up to the bound, the higher the number the newer
    // the copy (asideName's order). At the bound the oldest copy gives way and the others move
    // down a number, so the newest always has the highest. A copy is never written over: one that
    // another program holds (so that it can neither go nor move) stays, and the file goes to the
    // number after the highest there is. A file whose bytes are those of one of the copies
    // already is not kept twice: it is removed, and keptAs names that copy. False (GetLastError
    // tells why; nothing changed) when the file cannot be moved or removed, for example while
    // another program holds it open.
    static bool setAside(const std::string& path, std::size_t copies, std::string& keptAs);
    // Whether the two files hold the same bytes (false when either cannot be read).
    static bool sameBytes(const std::string& a, const std::string& b);

    // A free name beside path for a damaged file kept aside, so that no earlier one is written
    // over, however many there are: path + ".damaged", then path + ".damaged-2", "-3" and on
    // (the one after the last of an unbroken run; where the user removed some, a free one among
    // them may be taken).
    static std::string asideName(const std::string& path);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);

    // Names in a folder other than "." and "..", in the order the file system lists them.
    static std::vector<std::string> listFolder(const std::string& folder);

    // Deletes a folder with everything below it, depth first; failures are skipped.
    static void removeTree(const std::string& folder);

    // Joins a folder and a name with exactly one backslash between them.
    static std::string join(const std::string& folder, const std::string& name);

    // Drops trailing backslashes and slashes ("C:\data\\" -> "C:\data").
    static std::string withoutTrailingSeparators(const std::string& folder);
};
