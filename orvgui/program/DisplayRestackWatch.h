// Tells a top-level window when the display restacked it. Under Wine each top-level window is a
// window of the X server, and the X11 driver raises a frame on the server by itself, at times no
// message of the program's marks: as the server reports the frame mapped while the keyboard is in
// it (some moments after a show, whenever the driver reads the report), or as it gives the frame
// the keyboard. Windows the frame owns (its floating bars) then lie under it on the screen, while
// the system's z-order may still have them over it. The watch has a connection of its own to the
// server and a thread that waits on it: each change of the window's place on the server (its stack
// position, position or size) posts the message to the window, once until the window has taken it
// (Taken); the window then raises what it owns on the server (Raise). Without an X server (no
// DISPLAY, no libX11) it does not start and tells nothing.
#pragma once

#include <windows.h>

#include <atomic>

class DisplayRestackWatch {
public:
    DisplayRestackWatch() = default;
    DisplayRestackWatch(const DisplayRestackWatch&) = delete;
    DisplayRestackWatch& operator=(const DisplayRestackWatch&) = delete;
    ~DisplayRestackWatch() { Stop(); }

    // Watches the top-level window's X window; true when watching (already, or from now on).
    bool Start(HWND hWnd, UINT nMessage);
    // Ends the watch and its thread; called before the window is destroyed.
    void Stop();
    bool Watching() const { return m_hThread != NULL; }
    // The posted message has been taken: the next change posts it again.
    void Taken() { m_bPosted = false; }
    // Raises a shown top-level window of the calling thread on top of the X server's stack,
    // wherever the system's z-order has it (Wine asks the server to restack a window only when it
    // comes first in that order, and the order may already have it first while the server shows
    // the frame over it); the server has carried the raise out when the call returns.
    bool Raise(HWND hWnd);

private:
    static DWORD WINAPI Run(LPVOID pParam);
    void Loop();

    HWND m_hWnd = NULL;
    UINT m_nMessage = 0;
    void* m_pDisplay = nullptr;
    int m_nConnection = -1;
    int m_wake[2] = {-1, -1};   // a byte written ends the thread's wait on the connection
    HANDLE m_hThread = NULL;
    std::atomic<bool> m_bPosted{false};
    // libX11, bound at run time
    int (*m_pfnPending)(void*) = nullptr;
    int (*m_pfnNextEvent)(void*, void*) = nullptr;
    int (*m_pfnCloseDisplay)(void*) = nullptr;
    int (*m_pfnRaiseWindow)(void*, unsigned long) = nullptr;
    int (*m_pfnSync)(void*, int) = nullptr;
};
