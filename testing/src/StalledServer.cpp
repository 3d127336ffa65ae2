#include "orv/StalledServer.h"

#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "orv/TestEnv.h"

namespace orvtest {

namespace {

std::string firstLine(const std::string& path)
{
    std::string text;
    if (FILE* f = fopen(path.c_str(), "r")) {
        char buffer[256];
        if (fgets(buffer, sizeof buffer, f))
            text = buffer;
        fclose(f);
    }
    return text;
}

// The state letter of a process ("T" once stopped), from /proc/PID/stat: "PID (COMM) STATE ...".
char stateOf(int pid)
{
    std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(") ");
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string linkOf(const std::string& path)
{
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The server of a prefix works in a folder named after the prefix folder's device and inode, and
// holds it open for the whole of its life. Its working folder alone does not tell: it leaves it
// for moments (into the prefix to save the registry, into a folder a file is opened relative to).
bool servesIn(int pid, const std::string& suffix)
{
    const std::string process = "/proc/" + std::to_string(pid);
    if (endsWith(linkOf(process + "/cwd"), suffix))
        return true;
    bool found = false;
    if (DIR* fds = opendir((process + "/fd").c_str())) {
        while (dirent* fd = readdir(fds)) {
            if (fd->d_name[0] != '.' && endsWith(linkOf(process + "/fd/" + fd->d_name), suffix)) {
                found = true;
                break;
            }
        }
        closedir(fds);
    }
    return found;
}

int serverOf(const std::string& prefix, std::string& error)
{
    struct stat s;
    if (prefix.empty() || ::stat(prefix.c_str(), &s) != 0) {
        error = "no prefix folder (WINEPREFIX=" + prefix + ")";
        return 0;
    }
    char name[64];
    snprintf(name, sizeof name, "/server-%llx-%llx", static_cast<unsigned long long>(s.st_dev),
             static_cast<unsigned long long>(s.st_ino));
    const std::string suffix = name;
    DIR* proc = opendir("/proc");
    if (!proc) {
        error = "/proc cannot be read";
        return 0;
    }
    int found = 0;
    while (dirent* entry = readdir(proc)) {
        int pid = atoi(entry->d_name);
        if (pid <= 0 || firstLine("/proc/" + std::to_string(pid) + "/comm").compare(0, 10, "wineserver") != 0)
            continue;
        if (servesIn(pid, suffix)) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    if (!found)
        error = "no wineserver works in " + suffix.substr(1) + " (the prefix " + prefix + ")";
    return found;
}

void pause(long ms)
{
    timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

}  // namespace

namespace {

struct ReleaseLater {
    int pid;
    long long afterMs;
    int wake;
};

void* releaseLater(void* parameter)
{
    ReleaseLater* r = static_cast<ReleaseLater*>(parameter);
    pollfd woken = {r->wake, POLLIN, 0};
    poll(&woken, 1, static_cast<int>(r->afterMs));
    kill(r->pid, SIGCONT);
    delete r;
    return nullptr;
}

}  // namespace

StalledServer::StalledServer() : pid_(0), heldAt_(0), releaser_(false), thread_(0), wake_{-1, -1}
{
    hold();
}

StalledServer::StalledServer(long long releaseAfterMs)
    : pid_(0), heldAt_(0), releaser_(false), thread_(0), wake_{-1, -1}
{
    if (pipe(wake_) != 0) {
        error_ = "no pipe for the thread that lets the server go";
        return;
    }
    hold();
    if (!pid_)
        return;
    // The thread makes no call into Wine; it takes no signal meant for the process either,
    // whose handlers are Wine's and want a thread of Wine's.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    ReleaseLater* r = new ReleaseLater{pid_, releaseAfterMs, wake_[0]};
    releaser_ = pthread_create(&thread, nullptr, releaseLater, r) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!releaser_) {
        delete r;
        release();
        error_ = "no thread to let the server go";
        return;
    }
    thread_ = static_cast<unsigned long>(thread);
}

void StalledServer::hold()
{
    const char* prefix = getenv("WINEPREFIX");
    int pid = serverOf(prefix ? prefix : "", error_);
    if (!pid)
        return;
    if (kill(pid, SIGSTOP) != 0) {
        error_ = "the wineserver (pid " + std::to_string(pid) + ") cannot be stopped";
        return;
    }
    pid_ = pid;
    // Stopped once the system says so (at once, bar a loaded machine): from then on the tick
    // count stands.
    for (int i = 0; i < 500 && stateOf(pid) != 'T'; ++i)
        pause(2);
    heldAt_ = orvtest::nowMs();
}

long long StalledServer::elapsedMs() const
{
    return orvtest::nowMs() - heldAt_;
}

void StalledServer::release()
{
    if (releaser_) {
        char byte = 0;
        if (write(wake_[1], &byte, 1) != 1) {
            // (the releaser then lets the server go at its time)
        }
        pthread_join(static_cast<pthread_t>(thread_), nullptr);
        releaser_ = false;
    }
    if (pid_ > 0)
        kill(pid_, SIGCONT);
    pid_ = 0;
    for (int& fd : wake_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

}  // namespace orvtest
