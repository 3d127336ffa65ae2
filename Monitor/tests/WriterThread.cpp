/*
 * Rewrites one file on a background thread, in pieces, so that a test can act while the write is
 * half done. The constructor starts the thread, which loops over the versions. Manual-reset events
 * tie it to the test: two report the first cut and the stop, one lets a stopped writer go on.
 * Interlocked flags tell it to end.
 */
#include "WriterThread.h"

#include <algorithm>

#include "orv/TestEnv.h"

namespace itemtest {

WriterThread::WriterThread(const std::string& path, const Script& script)
    : path_(path), script_(script), stop_(0), abandon_(0), written_(0), stoppedAtMs_(0),
      cut_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), stopped_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      resume_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // Started last, since the thread uses the script and the events at once.
    thread_ = CreateThread(nullptr, 0, &WriterThread::main, this, 0, nullptr);
}

namespace {

WriterThread::Script copyScript(std::vector<std::string> versions, DWORD pauseMs, bool forever, DWORD holdMs)
{
    WriterThread::Script script;
    script.versions = std::move(versions);
    script.pauseMs = pauseMs;
    script.forever = forever;
    script.holdMs = holdMs;
    return script;
}

}  // namespace

WriterThread::WriterThread(const std::string& path, std::vector<std::string> versions, DWORD pauseMs, bool forever,
                           DWORD holdMs)
    : WriterThread(path, copyScript(std::move(versions), pauseMs, forever, holdMs))
{
}

WriterThread::~WriterThread()
{
    // The thread must have ended before its events are closed.
    join();
    CloseHandle(cut_);
    CloseHandle(stopped_);
    CloseHandle(resume_);
}

bool WriterThread::waitForTheCut()
{
    return WaitForSingleObject(cut_, 30000) == WAIT_OBJECT_0;
}

bool WriterThread::waitForTheStop()
{
    return WaitForSingleObject(stopped_, 30000) == WAIT_OBJECT_0;
}

void WriterThread::resume()
{
    SetEvent(resume_);
}

void WriterThread::abandon()
{
    // Set before the event, so that the woken thread sees it and writes no more.
    InterlockedExchange(&abandon_, 1);
    SetEvent(resume_);
}

void WriterThread::join()
{
    if (!thread_)
        return;
    // A writer still stopped is released too and finishes its version; otherwise the wait below
    // would never end.
    InterlockedExchange(&stop_, 1);
    SetEvent(resume_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI WriterThread::main(void* self)
{
    static_cast<WriterThread*>(self)->run();
    return 0;
}

void WriterThread::write(HANDLE file, const std::string& bytes, std::size_t from, std::size_t to)
{
    // 150000 bytes go out as 65536, 65536 and 18928, with a pause after each piece, the last
    // included.
    for (std::size_t at = from; at < to; at += kPieceBytes) {
        DWORD done = 0;
        const DWORD size = static_cast<DWORD>(std::min(kPieceBytes, to - at));
        WriteFile(file, bytes.data() + at, size, &done, nullptr);
        if (script_.pauseMs)
            Sleep(script_.pauseMs);
    }
}

void WriterThread::run()
{
    for (;;) {
        const std::string& bytes = script_.versions[written_ % script_.versions.size()];
        HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, script_.share, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Signalled even when the open failed, so that a waiting test does not sit out its 30 s.
        SetEvent(cut_);
        if (file == INVALID_HANDLE_VALUE)
            return;
        if (script_.holdMs)
            Sleep(script_.holdMs);
        // Only the first version can stop early; the default stopAt exceeds any size, so the
        // minimum is the whole version.
        const std::size_t stop = written_ == 0 ? std::min(script_.stopAt, bytes.size()) : bytes.size();
        write(file, bytes, 0, stop);
        if (stop < bytes.size()) {
            // Stored before the event, so a test that waited reads the final value.
            stoppedAtMs_ = orvtest::nowMs();
            SetEvent(stopped_);
            WaitForSingleObject(resume_, INFINITE);
            if (abandon_) {
                CloseHandle(file);
                return;
            }
        }
        write(file, bytes, stop, bytes.size());
        CloseHandle(file);
        // Counts whole versions only; an abandoned one returned above.
        ++written_;
        if (!script_.forever || stop_)
            return;
    }
}

}  // namespace itemtest
