// The test's own connection to the X server: the display's pointer moved, its buttons and keys
// pressed through the server's test extension, input that reaches the system as a user's would,
// from outside Wine. The connection stays open for the whole test program: the server lets go of
// a client's keys when the client goes.
#pragma once

#include <windows.h>

namespace orvtest {

class XInput {
public:
    static XInput& Get();
    enum : unsigned long { kControl = 0xFFE3, kShift = 0xFFE1 };   // keysyms Control_L, Shift_L
    // False when the display or the test extension cannot be reached.
    bool Available() const { return m_pDisplay != nullptr; }
    // Screen coordinates: Wine's desktop fills the X screen from its corner.
    bool Move(int x, int y);
    // nButton: 1 left, 2 middle, 3 right.
    bool Button(unsigned int nButton, bool bDown);
    bool Key(unsigned long nKeysym, bool bDown);
    // The X window put on top of its siblings in the X server's stack. Without a window manager
    // that stack decides where the server's clicks go, and it may differ from the system's
    // z-order: a program's window restacks its own X window when it takes the focus, and a
    // window already first in the system's z-order is not restacked when asked to be.
    bool Raise(unsigned long nWindow);
    // Whether the X server has the pointer in the X window (or in a window inside it): where it
    // sends a click made now. The system's own view can run ahead of the server's: a program's
    // window is gone for the system as soon as it is hidden, for the server only when the
    // program's request to take it away has reached it.
    bool PointerIn(unsigned long nWindow);
    // The X window that has the X server's keyboard focus, where it sends a key typed now (0
    // for none, 1 for the window under the pointer).
    unsigned long FocusWindow();
    // Gives the X window the keyboard focus, as a window manager gives it to the window in use.
    // Without one, the last program to ask has it: a program's window activated asks for it, but
    // another program's request can reach the server later and take it while the system has the
    // program's window in front (the task bar's, seen at a program's first start on a loaded
    // machine); the keys typed then go to that other window.
    bool Focus(unsigned long nWindow);
    // Whether the X window lies over its sibling in the X server's stack (false when they are not
    // siblings, or either is unknown): what the screen shows where they overlap, whatever the
    // system's z-order says.
    bool Above(unsigned long nWindow, unsigned long nSibling);
    // The X window the display made for a top-level window (0 when it has none).
    static unsigned long WindowOf(HWND hWnd);

private:
    XInput();
    void* m_pDisplay = nullptr;
    unsigned char (*m_pfnKeysymToKeycode)(void*, unsigned long) = nullptr;
    int (*m_pfnFlush)(void*) = nullptr;
    int (*m_pfnFakeKeyEvent)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*m_pfnFakeButtonEvent)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*m_pfnFakeMotionEvent)(void*, int, int, int, unsigned long) = nullptr;
    int (*m_pfnRaiseWindow)(void*, unsigned long) = nullptr;
    unsigned long (*m_pfnDefaultRootWindow)(void*) = nullptr;
    int (*m_pfnQueryPointer)(void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                             unsigned int*) = nullptr;
    int (*m_pfnGetInputFocus)(void*, unsigned long*, int*) = nullptr;
    int (*m_pfnSetInputFocus)(void*, unsigned long, int, unsigned long) = nullptr;
    int (*m_pfnQueryTree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*) = nullptr;
    int (*m_pfnFree)(void*) = nullptr;
};

}  // namespace orvtest
