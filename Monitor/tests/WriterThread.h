// Another program writing an item file through the system's own calls, on a thread of its own, as
// a copy over the file or a program saving in place does: the file cut to nothing (or opened and
// cut), then written in pieces of 64 KiB with a pause between them, once or over and over. Such a
// writer can also stop in the middle of a version, as one paused by the system or by a slow
// source does, until the test lets it go on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace itemtest {

class WriterThread {
public:
    struct Script {
        std::vector<std::string> versions;   // written in turn (the first one only, unless forever)
        DWORD pauseMs = 0;                    // between two pieces
        bool forever = false;                 // until joined
        DWORD holdMs = 0;                     // how long the file stays cut before the first piece
        // What the writer lets other programs do with the file while it has it open (a Linux
        // program, or a Win32 one such as a copy or a script: everything).
        DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        // Where the first version stops (its first stopAt bytes written) until resume(); none
        // when larger than the version.
        std::size_t stopAt = static_cast<std::size_t>(-1);
    };
    static const std::size_t kPieceBytes = 64 * 1024;

    WriterThread(const std::string& path, const Script& script);
    // A copy of one version (pausing pauseMs between its pieces, holding the file cut holdMs
    // first), or of the versions in turn until joined.
    WriterThread(const std::string& path, std::vector<std::string> versions, DWORD pauseMs, bool forever,
                 DWORD holdMs = 0);
    ~WriterThread();
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    // Returns once the writer has cut the file the first time (false after 30 s).
    bool waitForTheCut();
    // Returns once the writer has stopped at stopAt (false after 30 s); stoppedAtMs() tells when
    // (orvtest::nowMs), its last write just before.
    bool waitForTheStop();
    long long stoppedAtMs() const { return stoppedAtMs_; }
    // Lets a writer stopped at stopAt go on.
    void resume();
    // Ends a writer stopped at stopAt there, as one that died or gave up: the file keeps what it
    // wrote up to then.
    void abandon();
    // Lets it go on (when stopped), tells a writer that writes forever to end after its version,
    // and waits for its end.
    void join();
    // The version written last (whole), once joined.
    const std::string& last() const { return script_.versions[(written_ - 1) % script_.versions.size()]; }
    long written() const { return written_; }

private:
    static DWORD WINAPI main(void* self);
    void run();
    void write(HANDLE file, const std::string& bytes, std::size_t from, std::size_t to);

    std::string path_;
    Script script_;
    volatile LONG stop_;
    volatile LONG abandon_;
    long written_;
    long long stoppedAtMs_;
    HANDLE cut_;
    HANDLE stopped_;
    HANDLE resume_;
    HANDLE thread_;
};

}  // namespace itemtest
