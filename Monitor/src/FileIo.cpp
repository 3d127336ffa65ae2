#include "Monitor/FileIo.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close()
    {
        if (!valid())
            return true;
        BOOL ok = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE handle_;
};

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Puts the finished temporary file in place of path in one step. A rename over a file that
// someone holds open is refused; replacing it still works then, and a reader that holds it
// briefly (an editor, a scanner) gets a few more chances before the save gives up. Where the
// caller believes the path free, a file found there is not replaced (ERROR_ALREADY_EXISTS).
bool moveOver(const std::string& temporary, const std::string& path, FileIo::Existing existing)
{
    if (existing == FileIo::KeepExisting)
        return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            Sleep(20);
        if (MoveFileExA(temporary.c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return false;
        if (ReplaceFileA(path.c_str(), temporary.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return true;
    }
    // Why the move was refused, not why the last way round it was.
    SetLastError(error);
    return false;
}

// Renames the open, finished temporary file over path through its own handle: the quickest way
// (no second open of the file). False when the system refuses, for example while someone holds
// path open (moveOver then tries its way), or when replace is false and a file is there.
bool renameOpenFile(HANDLE file, const std::string& path, bool replace)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return false;
    // Short of memory the rename goes the other way (moveOver): an exception here would leave
    // the finished temporary file behind.
    std::vector<char> buffer;
    try {
        buffer.resize(sizeof(FILE_RENAME_INFO) + length * sizeof(WCHAR));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>((length - 1) * sizeof(WCHAR));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, info->FileName, length);
    return SetFileInformationByHandle(file, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != FALSE;
}

}  // namespace

bool FileIo::readAll(const std::string& path, std::string& contents)
{
    return read(path, contents) == Read;
}

namespace {

// Opens path for a read that shares everything (a save may replace the file meanwhile); Missing
// when it does not exist, Unreadable (error tells why) when it exists but cannot be opened.
FileIo::ReadResult openForReading(const std::string& path, HANDLE& file, DWORD& error)
{
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return FileIo::Read;
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileIo::Missing : FileIo::Unreadable;
}

// Reads at most limit bytes; truncated tells whether the file held more.
FileIo::ReadResult readOnce(const std::string& path, std::string& contents, std::size_t limit,
                            bool& truncated, DWORD& error)
{
    truncated = false;
    contents.clear();
    error = 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    const FileIo::ReadResult opened = openForReading(path, handle, error);
    if (opened != FileIo::Read)
        return opened;
    FileHandle file(handle);
    // Read into a buffer of the file's size plus one byte, so one call normally reads it all
    // and the next one confirms the end; a file that grows meanwhile is read on to its end.
    // One byte past the limit is read to learn whether the file holds more.
    const std::string::size_type most = limit < (1ull << 62) ? limit + 1 : limit;
    LARGE_INTEGER size;
    std::string::size_type capacity = 65536;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart >= 0 &&
        static_cast<unsigned long long>(size.QuadPart) < (1ull << 31))
        capacity = static_cast<std::string::size_type>(size.QuadPart) + 1;
    capacity = std::min(capacity, most);
    std::string::size_type used = 0;
    contents.resize(capacity);
    for (;;) {
        if (used == contents.size()) {
            if (used >= most) {
                truncated = true;
                contents.resize(limit);
                return FileIo::Read;
            }
            contents.resize(std::min(contents.size() * 2, most));
        }
        DWORD want = static_cast<DWORD>(
            std::min<std::string::size_type>(contents.size() - used, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.get(), &contents[used], want, &got, nullptr)) {
            error = GetLastError();
            contents.clear();
            return FileIo::Unreadable;
        }
        if (got == 0) {
            contents.resize(used);
            return FileIo::Read;
        }
        used += got;
    }
}

}  // namespace

FileIo::ReadResult FileIo::read(const std::string& path, std::string& contents)
{
    bool truncated = false;
    return read(path, contents, static_cast<std::size_t>(-1), truncated);
}

FileIo::ReadResult FileIo::read(const std::string& path, std::string& contents,
                                std::size_t limit, bool& truncated)
{
    DWORD error = 0;
    ReadResult result = Unreadable;
    // Another program (a scanner, a backup, an editor) may hold the file for a moment.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            Sleep(50);
        result = readOnce(path, contents, limit, truncated, error);
        if (result != Unreadable)
            break;
    }
    if (result == Unreadable)
        SetLastError(error);
    return result;
}

namespace {

// What the open file is now (each write moves both times; only the change time cannot be set
// back), and whether it is a folder.
bool handleStampOf(HANDLE file, FileIo::Stamp& stamp)
{
    // Its times and its size in two queries that the system answers from the open file itself.
    // (The one query that gives all three asks the wineserver for the handle's path under Wine
    // and looks at whatever file has that path now: a round trip more, and not the open file.)
    IO_STATUS_BLOCK io;
    FILE_BASIC_INFORMATION times;
    FILE_STANDARD_INFORMATION sizes;
    NTSTATUS status = NtQueryInformationFile(file, &io, &times, sizeof times, FileBasicInformation);
    if (status == 0)
        status = NtQueryInformationFile(file, &io, &sizes, sizeof sizes, FileStandardInformation);
    if (status != 0 || sizes.EndOfFile.QuadPart < 0) {
        SetLastError(status != 0 ? RtlNtStatusToDosError(status) : ERROR_INVALID_DATA);
        return false;
    }
    stamp.size = static_cast<unsigned long long>(sizes.EndOfFile.QuadPart);
    stamp.written = static_cast<unsigned long long>(times.LastWriteTime.QuadPart);
    stamp.changed = static_cast<unsigned long long>(times.ChangeTime.QuadPart);
    return true;
}

}  // namespace

namespace {

// The query GetFileAttributesEx makes (no handle: a writer that holds the file is not disturbed,
// and a file being renamed or removed is looked at as it is now), which gives the change time
// that GetFileAttributesEx leaves out. One call to the system; false when nothing is there.
bool lookAt(const std::string& path, FILE_NETWORK_OPEN_INFORMATION& found)
{
    // (a path of ordinary length takes no memory of the heap: a look never fails for lack of it)
    WCHAR ordinary[MAX_PATH];
    std::vector<WCHAR> longer;
    WCHAR* wide = ordinary;
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return false;
    if (length > MAX_PATH) {
        longer.resize(static_cast<std::size_t>(length));
        wide = longer.data();
    }
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, length);
    UNICODE_STRING name;
    if (!RtlDosPathNameToNtPathName_U(wide, &name, nullptr, nullptr))
        return false;
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    const NTSTATUS status = NtQueryFullAttributesFile(&object, &found);
    RtlFreeUnicodeString(&name);
    return status == 0;
}

bool stampOfFound(const FILE_NETWORK_OPEN_INFORMATION& found, FileIo::Stamp& stamp)
{
    if ((found.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.EndOfFile.QuadPart < 0)
        return false;
    stamp.size = static_cast<unsigned long long>(found.EndOfFile.QuadPart);
    stamp.written = static_cast<unsigned long long>(found.LastWriteTime.QuadPart);
    stamp.changed = static_cast<unsigned long long>(found.ChangeTime.QuadPart);
    return true;
}

}  // namespace

bool FileIo::stampOf(const std::string& path, Stamp& stamp)
{
    FILE_NETWORK_OPEN_INFORMATION found;
    return lookAt(path, found) && stampOfFound(found, stamp);
}

bool FileIo::heldByAnother(const std::string& path)
{
    // Asking for the right to remove it, sharing everything: only a holder that does not share
    // its removal refuses that.
    FileHandle file(CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

bool FileIo::openForWriting(const std::string& path)
{
    // Reading, sharing all but writing: refused only while someone holds a handle that writes
    // (a holder that shares no reading refuses it too, and holds the file as much).
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

FileIo::ReadResult FileIo::readPieces(const std::string& path, std::size_t limit, std::size_t pieceBytes,
                                      bool& truncated, const std::function<void(const Stamp&)>& begin,
                                      const std::function<void(const char*, std::size_t)>& take, int opens)
{
    truncated = false;
    DWORD error = 0;
    // One byte past the limit is read to learn whether the file holds more.
    const std::size_t most = limit < static_cast<std::size_t>(-1) ? limit + 1 : limit;
    // Another program (a scanner, a backup, an editor) may hold the file for a moment.
    for (int attempt = 0; attempt < std::max(opens, 1); ++attempt) {
        if (attempt > 0)
            Sleep(50);
        HANDLE handle = INVALID_HANDLE_VALUE;
        const ReadResult opened = openForReading(path, handle, error);
        if (opened == Missing)
            return Missing;
        if (opened == Unreadable)
            continue;
        FileHandle file(handle);
        Stamp before;
        if (!handleStampOf(file.get(), before)) {
            error = GetLastError();
            continue;
        }
        // A file larger than the limit as it is opened is not read at all: none of it is handed on.
        if (before.size > limit) {
            truncated = true;
            return Read;
        }
        begin(before);
        // A small file takes a buffer of its own size (and a byte to see its end).
        std::size_t bytes = std::max<std::size_t>(pieceBytes, 1);
        if (before.size < bytes)
            bytes = static_cast<std::size_t>(before.size) + 1;
        // (not filled first: every byte handed on is one the read wrote)
        const std::unique_ptr<char[]> buffer(new char[bytes]);
        std::size_t read = 0;
        for (;;) {
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(std::min(bytes, most - read), 1u << 30));
            DWORD got = 0;
            if (!ReadFile(file.get(), buffer.get(), want, &got, nullptr)) {
                error = GetLastError();
                break;
            }
            if (got > 0) {
                const std::size_t pass = std::min<std::size_t>(got, limit - read);
                read += got;
                if (pass > 0)
                    take(buffer.get(), pass);
                if (read <= limit)
                    continue;
                truncated = true;
            }
            // The file as it is after the last piece must be the one it was before the first, and
            // hold what was read (unless the read stopped at the limit).
            Stamp after;
            if (!handleStampOf(file.get(), after)) {
                error = GetLastError();
                break;
            }
            if (after != before || (!truncated && after.size != read))
                return Changed;
            return Read;
        }
        // What was handed on cannot be taken back: a read that fails midway is not tried again.
        if (read > 0)
            break;
    }
    SetLastError(error);
    return Unreadable;
}

bool FileIo::replaceContents(const std::string& path, const std::string& contents)
{
    return replaceContents(path, [&](Writer& writer) { writer.put(contents.data(), contents.size()); });
}

namespace {

// Writes the pieces it is given straight to the open file, a megabyte at most per call.
class HandleWriter : public FileIo::Writer {
public:
    explicit HandleWriter(HANDLE file) : file_(file), ok_(true), error_(0) {}
    void put(const char* data, std::size_t size) override
    {
        while (ok_ && size > 0) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_, data, chunk, &written, nullptr))
                error_ = GetLastError();
            else if (written != chunk)
                error_ = ERROR_WRITE_FAULT;
            ok_ = error_ == 0;
            data += chunk;
            size -= chunk;
        }
    }
    bool ok() const { return ok_; }
    // Why the first write that failed did (0 while none has).
    DWORD error() const { return error_; }

private:
    HANDLE file_;
    bool ok_;
    DWORD error_;
};

}  // namespace

namespace {

// Why the new file may not go in place of what stands at path now (0 when it may): one look,
// just before the step. A read-only file is not replaced (Windows refuses to move a file over
// it, and Wine, on a file system that keeps no such mark for its owner, would replace it); nor is
// a file where the caller believes the path free, or one that is not the version it expected. A
// folder in the way is left to the step, which fails on it as it would.
DWORD refusalAt(const std::string& path, FileIo::Existing existing, const FileIo::Stamp* expected)
{
    FILE_NETWORK_OPEN_INFORMATION found;
    if (!lookAt(path, found) || (found.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    if (found.FileAttributes & FILE_ATTRIBUTE_READONLY)
        return ERROR_ACCESS_DENIED;
    if (existing == FileIo::KeepExisting)
        return ERROR_ALREADY_EXISTS;
    FileIo::Stamp now = FileIo::Stamp();
    if (expected && (!stampOfFound(found, now) || now != *expected))
        return ERROR_ALREADY_EXISTS;
    return 0;
}

}  // namespace

bool FileIo::replaceContents(const std::string& path, const std::function<void(Writer&)>& produce, Existing existing,
                             Stamp* written, const Stamp* expected)
{
    const std::string temporary = temporaryOf(path);
    {
        FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            return false;
        HandleWriter writer(file.get());
        try {
            produce(writer);
        } catch (...) {
            // A half-written temporary file is of no use; the file of record is untouched.
            file.close();
            DeleteFileA(temporary.c_str());
            throw;
        }
        DWORD error = writer.error();
        // The data must be on disk before the rename makes it the file of record.
        if (error == 0 && !FlushFileBuffers(file.get()))
            error = GetLastError();
        if (error == 0)
            error = refusalAt(path, existing, expected);
        if (error == 0 && renameOpenFile(file.get(), path, existing == ReplaceExisting)) {
            // (looked at through the handle: whatever another program puts at the path next)
            if (written && !handleStampOf(file.get(), *written))
                *written = Stamp();
            file.close();   // the new file is in place and on disk
            return true;
        }
        if (!file.close() && error == 0)
            error = GetLastError();
        if (error != 0) {
            DeleteFileA(temporary.c_str());
            SetLastError(error);
            return false;
        }
    }
    if (!moveOver(temporary, path, existing)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary.c_str());
        SetLastError(error);
        return false;
    }
    if (written && !stampOf(path, *written))
        *written = Stamp();
    return true;
}

namespace {

// What the store's temporary files of a file are called after the file's own name: the mark,
// then the saving process's id.
const char kTemporaryMark[] = ".orvane-";
const char kTemporaryEnd[] = ".tmp";

}  // namespace

std::string FileIo::temporaryOf(const std::string& path)
{
    return path + kTemporaryMark + std::to_string(GetCurrentProcessId()) + kTemporaryEnd;
}

std::vector<std::string> FileIo::temporariesOf(const std::string& path)
{
    return temporariesOf(std::vector<std::string>{path});
}

std::vector<std::string> FileIo::temporariesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> found;
    if (paths.empty())
        return found;
    std::string::size_type slash = paths.front().size();
    while (slash > 0 && !isSeparator(paths.front()[slash - 1]))
        --slash;
    const std::string folder = paths.front().substr(0, slash);
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(path.substr(slash) + kTemporaryMark);
    // One search of the folder for all of the files: under Wine a search reads the whole folder
    // whatever its pattern.
    const std::string pattern = paths.size() == 1 ? names.front() + "*" + kTemporaryEnd
                                                   : std::string("*") + kTemporaryMark + "*" + kTemporaryEnd;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    // (closed however the search ends, short of memory too)
    struct Search {
        HANDLE find;
        ~Search() { FindClose(find); }
    } search = {find};
    const std::size_t endLength = sizeof kTemporaryEnd - 1;
    do {
        // Only the name a save gives (the process id in digits): the pattern alone would take
        // other names too.
        const std::string candidate = entry.cFileName;
        for (const std::string& name : names) {
            if (candidate.size() <= name.size() + endLength || candidate.compare(0, name.size(), name) != 0 ||
                candidate.compare(candidate.size() - endLength, endLength, kTemporaryEnd) != 0)
                continue;
            const std::string digits = candidate.substr(name.size(), candidate.size() - name.size() - endLength);
            if (digits.find_first_not_of("0123456789") == std::string::npos) {
                found.push_back(folder + candidate);
                break;
            }
        }
    } while (FindNextFileA(find, &entry));
    return found;
}

void FileIo::removeStaleTemporary(const std::string& path)
{
    removeStaleTemporaries({path}, nullptr);
}

void FileIo::removeStaleTemporary(const std::string& path, const std::function<bool(const Stamp&)>& stillWritten)
{
    removeStaleTemporaries({path}, stillWritten);
}

void FileIo::removeStaleTemporaries(const std::vector<std::string>& paths,
                                    const std::function<bool(const Stamp&)>& stillWritten)
{
    for (const std::string& temporary : temporariesOf(paths)) {
        Stamp stamp;
        if (stillWritten && stampOf(temporary, stamp) && stillWritten(stamp))
            continue;
        HANDLE file = CreateFileA(temporary.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
}

bool FileIo::sameBytes(const std::string& a, const std::string& b)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    FileHandle first(CreateFileA(a.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle second(CreateFileA(b.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER firstSize, secondSize;
    if (!first.valid() || !second.valid() || !GetFileSizeEx(first.get(), &firstSize) ||
        !GetFileSizeEx(second.get(), &secondSize) || firstSize.QuadPart != secondSize.QuadPart)
        return false;
    // Compared a piece at a time: a copy of hundreds of megabytes is never held whole.
    const DWORD piece = 1u << 20;
    std::vector<char> x(piece), y(piece);
    for (;;) {
        DWORD gotX = 0, gotY = 0;
        if (!ReadFile(first.get(), x.data(), piece, &gotX, nullptr) ||
            !ReadFile(second.get(), y.data(), piece, &gotY, nullptr) || gotX != gotY)
            return false;
        if (gotX == 0)
            return true;
        if (std::memcmp(x.data(), y.data(), gotX) != 0)
            return false;
    }
}

bool FileIo::setAside(const std::string& path, std::size_t copies, std::string& keptAs)
{
    copies = std::max<std::size_t>(copies, 1);
    auto copyName = [&path](std::size_t n) {
        return n == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
    };
    // The copies within the bound, and the ones past it that a hold kept from going.
    std::vector<std::size_t> kept;
    for (std::size_t n = 1; n <= copies || exists(copyName(n)); ++n) {
        if (exists(copyName(n)))
            kept.push_back(n);
    }
    // (the same damage found again: a file another program set back, a load that found it twice)
    for (auto copy = kept.rbegin(); copy != kept.rend(); ++copy) {
        if (!sameBytes(path, copyName(*copy)))
            continue;
        if (!DeleteFileA(path.c_str()))
            return false;
        keptAs = copyName(*copy);
        return true;
    }
    const std::size_t next = kept.empty() ? 1 : kept.back() + 1;
    // The file goes first, never over a copy: when it cannot be moved, no copy has been touched.
    if (!MoveFileExA(path.c_str(), copyName(next).c_str(), 0))
        return false;
    kept.push_back(next);
    // Past the bound the oldest give way, and the rest move down to the lowest numbers in order.
    // (A copy that another program holds stays where it is; the next set-aside tries again.)
    std::size_t first = 0;
    while (kept.size() - first > copies) {
        if (!DeleteFileA(copyName(kept[first]).c_str()))
            break;
        ++first;
    }
    std::size_t newest = next;
    std::size_t to = 1;
    for (std::size_t i = first; i < kept.size(); ++i, ++to) {
        if (kept[i] == to)
            continue;
        if (!MoveFileExA(copyName(kept[i]).c_str(), copyName(to).c_str(), 0))
            break;
        if (kept[i] == next)
            newest = to;
    }
    keptAs = copyName(newest);
    return true;
}

std::string FileIo::asideName(const std::string& path)
{
    const std::string first = path + ".damaged";
    if (!exists(first))
        return first;
    auto numbered = [&path](unsigned long long n) { return path + ".damaged-" + std::to_string(n); };
    // Kept copies are numbered on from 2. The number is found by doubling past the taken ones and
    // halving back, so that thousands of copies cost a few dozen looks, not one each; whatever
    // gaps the user left, the name returned was looked at and found free.
    unsigned long long taken = 1, free = 2;
    while (exists(numbered(free))) {
        taken = free;
        free *= 2;
    }
    while (free - taken > 1) {
        const unsigned long long middle = taken + (free - taken) / 2;
        if (exists(numbered(middle)))
            taken = middle;
        else
            free = middle;
    }
    return numbered(free);
}

bool FileIo::exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileIo::isDirectory(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FileIo::listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(join(folder, "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

void FileIo::removeTree(const std::string& folder)
{
    // Collect first: deleting entries while the search is open may skip some.
    std::vector<std::pair<std::string, DWORD>> entries;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(join(folder, "*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name != "." && name != "..")
                entries.emplace_back(join(folder, name), entry.dwFileAttributes);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    for (const auto& e : entries) {
        const std::string& path = e.first;
        DWORD attributes = e.second;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A linked folder is removed as a link: what it points to is not the item's.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryA(path.c_str());
            else
                removeTree(path);
        } else {
            DeleteFileA(path.c_str());
        }
    }
    RemoveDirectoryA(withoutTrailingSeparators(folder).c_str());
}

std::string FileIo::join(const std::string& folder, const std::string& name)
{
    return withoutTrailingSeparators(folder) + "\\" + name;
}

std::string FileIo::withoutTrailingSeparators(const std::string& folder)
{
    std::string::size_type end = folder.size();
    while (end > 0 && isSeparator(folder[end - 1]))
        --end;
    return folder.substr(0, end);
}
