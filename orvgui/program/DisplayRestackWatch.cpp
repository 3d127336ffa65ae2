// The display's restacks of a top-level window, told to the window (see DisplayRestackWatch.h).
#include "DisplayRestackWatch.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

const long kStructureNotifyMask = 1L << 17;
const int kConfigureNotify = 22;

// What a byte written to the wake pipe asks of the watch's thread.
const char kEnd = 0;    // end
const char kLook = 1;   // look at the connection's queue again

// An X event as libX11 hands it over: its type first, 24 longs in all.
union XEventRecord {
    int type;
    long pad[24];
};

}  // namespace

bool DisplayRestackWatch::Start(HWND hWnd, UINT nMessage)
{
    if (m_hThread != NULL)
        return true;
    const unsigned long nWindow = reinterpret_cast<ULONG_PTR>(::GetPropA(hWnd, "__wine_x11_whole_window"));
    const char* pszDisplay = ::getenv("DISPLAY");
    void* hX11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (nWindow == 0 || pszDisplay == nullptr || hX11 == nullptr)
        return false;
    auto pfnOpen = (void* (*)(const char*))::dlsym(hX11, "XOpenDisplay");
    auto pfnSelectInput = (int (*)(void*, unsigned long, long))::dlsym(hX11, "XSelectInput");
    auto pfnSync = (int (*)(void*, int))::dlsym(hX11, "XSync");
    m_pfnPending = (int (*)(void*))::dlsym(hX11, "XPending");
    m_pfnNextEvent = (int (*)(void*, void*))::dlsym(hX11, "XNextEvent");
    m_pfnCloseDisplay = (int (*)(void*))::dlsym(hX11, "XCloseDisplay");
    auto pfnConnection = (int (*)(void*))::dlsym(hX11, "XConnectionNumber");
    m_pfnRaiseWindow = (int (*)(void*, unsigned long))::dlsym(hX11, "XRaiseWindow");
    m_pfnSync = pfnSync;
    if (pfnOpen == nullptr || pfnSelectInput == nullptr || pfnSync == nullptr || m_pfnPending == nullptr ||
        m_pfnNextEvent == nullptr || m_pfnCloseDisplay == nullptr || pfnConnection == nullptr || m_pfnRaiseWindow == nullptr)
        return false;
    if (::pipe(m_wake) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    ::fcntl(m_wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(m_wake[1], F_SETFD, FD_CLOEXEC);
    m_pDisplay = pfnOpen(pszDisplay);
    if (m_pDisplay == nullptr) {
        Stop();
        return false;
    }
    m_nConnection = pfnConnection(m_pDisplay);
    ::fcntl(m_nConnection, F_SETFD, FD_CLOEXEC);
    // The X window lives as long as the system's window, and the watch ends before that one is
    // destroyed: no request of the watch can fail (Wine takes a failed request of any connection
    // of the process for a fault of its own; its X11 driver made libX11 safe for threads before
    // this connection was opened). Carried out before the start returns, so that the display's
    // next restack of the window is told.
    pfnSelectInput(m_pDisplay, nWindow, kStructureNotifyMask);
    pfnSync(m_pDisplay, 0);
    m_hWnd = hWnd;
    m_nMessage = nMessage;
    m_bPosted = false;
    m_hThread = ::CreateThread(NULL, 0, &DisplayRestackWatch::Run, this, 0, NULL);
    if (m_hThread == NULL) {
        Stop();
        return false;
    }
    return true;
}

bool DisplayRestackWatch::Raise(HWND hWnd)
{
    const unsigned long nWindow = reinterpret_cast<ULONG_PTR>(::GetPropA(hWnd, "__wine_x11_whole_window"));
    if (m_hThread == NULL || nWindow == 0 || !::IsWindowVisible(hWnd) ||
        ::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId())
        return false;
    // Carried out before the call returns: the window's thread may destroy it right after, and a
    // raise the server took only after that would fail. The round trip may read the server's news
    // of the frame into the connection's queue, where the watch's thread, waiting on the socket,
    // would not see it: that thread is woken to look.
    m_pfnRaiseWindow(m_pDisplay, nWindow);
    m_pfnSync(m_pDisplay, 0);
    const char c = kLook;
    return ::write(m_wake[1], &c, 1) == 1;
}

void DisplayRestackWatch::Stop()
{
    if (m_hThread != NULL) {
        const char c = kEnd;
        if (::write(m_wake[1], &c, 1) == 1)
            ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    if (m_pDisplay != nullptr) {
        m_pfnCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

DWORD WINAPI DisplayRestackWatch::Run(LPVOID pParam)
{
    static_cast<DisplayRestackWatch*>(pParam)->Loop();
    return 0;
}

void DisplayRestackWatch::Loop()
{
    pollfd fds[2] = {{m_nConnection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        bool bRestacked = false;
        XEventRecord event;
        while (m_pfnPending(m_pDisplay) > 0) {
            m_pfnNextEvent(m_pDisplay, &event);
            bRestacked = bRestacked || event.type == kConfigureNotify;
        }
        if (bRestacked && !m_bPosted.exchange(true))
            ::PostMessageA(m_hWnd, m_nMessage, 0, 0);
        fds[0].revents = fds[1].revents = 0;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return;
        if (fds[1].revents != 0) {
            char c = kEnd;
            if (::read(m_wake[0], &c, 1) != 1 || c == kEnd)
                return;
        }
    }
}
