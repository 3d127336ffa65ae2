// A Windows program started through Wine's launcher as a Unix child of the test, so that the test
// sees how the process really ended: its exit code, or the signal that killed it (reported as a
// shell does, 128 + the signal: 139 for a segmentation fault). A Windows process handle cannot
// tell: a process that crashes in the destructors run after it has told Wine its exit code (the
// C library's exit handlers) still reads 0 through GetExitCodeProcess.
//
// The program's Windows side (its process id, a handle for reading its memory, its windows) is
// found by its image name: the one process of that name that was not there before the start.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace orvtest {

class WineProgram {
public:
    WineProgram() = default;
    WineProgram(const WineProgram&) = delete;
    WineProgram& operator=(const WineProgram&) = delete;
    ~WineProgram() { kill(); }

    // Starts `wine exe` (exe a Windows path); false when the launcher could not be started.
    bool start(const std::string& exe)
    {
        kill();
        m_name = baseName(exe);
        m_before = pidsNamed(m_name);
        std::vector<std::string> args = {"wine", exe};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        m_status = -1;
        return ::posix_spawnp(&m_unixPid, "wine", nullptr, nullptr, argv.data(), environ) == 0;
    }

    // The Windows process id once the program runs (0 before, or when it has ended unseen).
    DWORD pid()
    {
        if (m_pid == 0 && m_unixPid > 0) {
            for (DWORD id : pidsNamed(m_name))
                if (m_before.count(id) == 0) {
                    m_pid = id;
                    m_process = ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, id);
                    break;
                }
        }
        return m_pid;
    }
    // A handle of the Windows process (for reading its memory), or NULL before it is found.
    HANDLE process()
    {
        pid();
        return m_process;
    }

    bool running() { return m_unixPid > 0 && !reap(0); }
    // Waits for the end within timeoutMs; true when the program has ended.
    bool waitForEnd(DWORD timeoutMs) { return m_unixPid > 0 ? reap(timeoutMs) : m_status >= 0; }
    // How it ended: its exit code (0..255), 128 + the signal that killed it, -1 while it runs.
    int status() const { return m_status; }
    // In words, for failure messages.
    std::string describeEnd() const
    {
        if (m_status < 0)
            return "still running";
        if (m_signal != 0)
            return "killed by signal " + std::to_string(m_signal) + " (status " + std::to_string(m_status) + ")";
        return "exit status " + std::to_string(m_status);
    }

    void kill()
    {
        if (m_unixPid > 0 && !reap(0)) {
            if (m_process != NULL)
                ::TerminateProcess(m_process, 99);
            if (!reap(10000)) {
                ::kill(m_unixPid, SIGKILL);
                reap(10000);
            }
        }
        if (m_process != NULL)
            ::CloseHandle(m_process);
        m_process = NULL;
        m_pid = 0;
        m_unixPid = 0;
    }

private:
    static std::string lower(std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string baseName(const std::string& path)
    {
        const size_t slash = path.find_last_of("\\/");
        return lower(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    static std::set<DWORD> pidsNamed(const std::string& name)
    {
        std::set<DWORD> ids;
        HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return ids;
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
            if (lower(entry.szExeFile) == name)
                ids.insert(entry.th32ProcessID);
        ::CloseHandle(snapshot);
        return ids;
    }
    // True once the Unix child has ended (its status kept); waits up to timeoutMs.
    bool reap(DWORD timeoutMs)
    {
        if (m_unixPid <= 0)
            return m_status >= 0;
        const DWORD started = ::GetTickCount();
        for (;;) {
            int raw = 0;
            const pid_t done = ::waitpid(m_unixPid, &raw, WNOHANG);
            if (done == m_unixPid) {
                m_signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
                m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + m_signal;
                m_unixPid = 0;
                return true;
            }
            if (done < 0)
                return false;
            if (::GetTickCount() - started >= timeoutMs)
                return false;
            // no event tells a Unix child's end to a Wine thread: the status is polled
            ::Sleep(20);
        }
    }

    std::string m_name;
    std::set<DWORD> m_before;
    pid_t m_unixPid = 0;
    DWORD m_pid = 0;
    HANDLE m_process = NULL;
    int m_status = -1;
    int m_signal = 0;
};

}  // namespace orvtest
