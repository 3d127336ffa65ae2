// Input through the X server's test extension (see XInput.h).
#include <orv/XInput.h>
#include <dlfcn.h>
#include <stdlib.h>

namespace orvtest {

// Drives the X display directly, beneath Win32: it loads libX11 and libXtst at run time, opens one
// connection to the display named by DISPLAY, then fakes input and asks about windows, pointer and
// focus. m_pDisplay is set only once every entry point was found, so testing it is enough before
// calling through the function pointers; without a display the calls return false or 0. WindowOf
// turns an HWND into the X window number that Raise, PointerIn, Focus and Above take, and 0 there
// means no window.
XInput& XInput::Get()
{
    // Built on the first call and shared by later ones. Static storage starts zeroed, so a
    // constructor that returns early leaves m_pDisplay null.
    static XInput input;
    return input;
}

XInput::XInput()
{
    void* hX11 = ::dlopen("libX11.so.6", RTLD_NOW);
    void* hXtst = ::dlopen("libXtst.so.6", RTLD_NOW);
    const char* pszDisplay = ::getenv("DISPLAY");
    if (hX11 == nullptr || hXtst == nullptr || pszDisplay == nullptr)
        return;
    // The signatures are written out with void* for the display and unsigned long for windows and
    // keysyms, so no X headers are needed; each cast must match the C prototype exactly.
    auto pfnOpen = (void* (*)(const char*))::dlsym(hX11, "XOpenDisplay");
    m_pfnKeysymToKeycode = (unsigned char (*)(void*, unsigned long))::dlsym(hX11, "XKeysymToKeycode");
    m_pfnFlush = (int (*)(void*))::dlsym(hX11, "XFlush");
    m_pfnFakeKeyEvent = (int (*)(void*, unsigned int, int, unsigned long))::dlsym(hXtst, "XTestFakeKeyEvent");
    m_pfnFakeButtonEvent = (int (*)(void*, unsigned int, int, unsigned long))::dlsym(hXtst, "XTestFakeButtonEvent");
    m_pfnFakeMotionEvent = (int (*)(void*, int, int, int, unsigned long))::dlsym(hXtst, "XTestFakeMotionEvent");
    m_pfnRaiseWindow = (int (*)(void*, unsigned long))::dlsym(hX11, "XRaiseWindow");
    m_pfnDefaultRootWindow = (unsigned long (*)(void*))::dlsym(hX11, "XDefaultRootWindow");
    m_pfnQueryPointer = (int (*)(void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                                 unsigned int*))::dlsym(hX11, "XQueryPointer");
    m_pfnGetInputFocus = (int (*)(void*, unsigned long*, int*))::dlsym(hX11, "XGetInputFocus");
    m_pfnSetInputFocus = (int (*)(void*, unsigned long, int, unsigned long))::dlsym(hX11, "XSetInputFocus");
    m_pfnQueryTree = (int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                              unsigned int*))::dlsym(hX11, "XQueryTree");
    m_pfnFree = (int (*)(void*))::dlsym(hX11, "XFree");
    // Opening the display comes last: a single missing symbol leaves it closed, and a refused
    // connection ends in the same null state.
    if (pfnOpen != nullptr && m_pfnQueryTree != nullptr && m_pfnFree != nullptr && m_pfnKeysymToKeycode != nullptr && m_pfnFlush != nullptr && m_pfnFakeKeyEvent != nullptr &&
        m_pfnFakeButtonEvent != nullptr && m_pfnFakeMotionEvent != nullptr && m_pfnRaiseWindow != nullptr &&
        m_pfnDefaultRootWindow != nullptr && m_pfnQueryPointer != nullptr && m_pfnGetInputFocus != nullptr &&
        m_pfnSetInputFocus != nullptr)
        m_pDisplay = pfnOpen(pszDisplay);
}

bool XInput::Move(int x, int y)
{
    // Screen -1 means the screen the pointer is on now; the final 0 asks for no delay.
    if (m_pDisplay == nullptr || !m_pfnFakeMotionEvent(m_pDisplay, -1, x, y, 0))
        return false;
    m_pfnFlush(m_pDisplay);
    return true;
}

// Press and release are separate events, so a click takes a call with true and then one with
// false.
bool XInput::Button(unsigned int nButton, bool bDown)
{
    if (m_pDisplay == nullptr || !m_pfnFakeButtonEvent(m_pDisplay, nButton, bDown ? 1 : 0, 0))
        return false;
    m_pfnFlush(m_pDisplay);
    return true;
}

bool XInput::Key(unsigned long nKeysym, bool bDown)
{
    if (m_pDisplay == nullptr)
        return false;
    const unsigned char nKeycode = m_pfnKeysymToKeycode(m_pDisplay, nKeysym);
    // Keycode 0 means no key on the current keyboard gives this keysym. Modifiers are not added
    // here; a shifted character needs its own Shift press.
    if (nKeycode == 0 || !m_pfnFakeKeyEvent(m_pDisplay, nKeycode, bDown ? 1 : 0, 0))
        return false;
    m_pfnFlush(m_pDisplay);
    return true;
}

bool XInput::Raise(unsigned long nWindow)
{
    if (m_pDisplay == nullptr || nWindow == 0)
        return false;
    // True tells only that the request was sent, not that the window manager obeyed it.
    m_pfnRaiseWindow(m_pDisplay, nWindow);
    m_pfnFlush(m_pDisplay);
    return true;
}

unsigned long XInput::WindowOf(HWND hWnd)
{
    // Wine's X11 driver keeps the X window number in this property; a window without it gives 0.
    return reinterpret_cast<ULONG_PTR>(::GetPropA(hWnd, "__wine_x11_whole_window"));
}

bool XInput::PointerIn(unsigned long nWindow)
{
    if (m_pDisplay == nullptr || nWindow == 0)
        return false;
    // down the stack of windows under the pointer, from the root to the innermost one
    unsigned long window = m_pfnDefaultRootWindow(m_pDisplay);
    for (int depth = 0; window != 0 && depth < 32; ++depth) {
        if (window == nWindow)
            return true;
        unsigned long root = 0, child = 0;
        int rootX, rootY, x, y;
        unsigned int mask;
        if (!m_pfnQueryPointer(m_pDisplay, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
            return false;
        // XQueryPointer names the child that holds the pointer, or 0 when there is none, which
        // ends the walk. With root, frame and client nested under the pointer, the client matches
        // in the third round, and asking for the frame is true as well.
        window = child;
    }
    return false;
}

bool XInput::Focus(unsigned long nWindow)
{
    // RevertToParent in X.h: if the focused window stops being viewable, its parent gets the
    // focus. The last argument, 0, is CurrentTime.
    const int kRevertToParent = 2;
    if (m_pDisplay == nullptr || nWindow == 0)
        return false;
    m_pfnSetInputFocus(m_pDisplay, nWindow, kRevertToParent, 0);
    m_pfnFlush(m_pDisplay);
    return true;
}

unsigned long XInput::FocusWindow()
{
    unsigned long nFocus = 0;
    int nRevert = 0;
    if (m_pDisplay == nullptr || !m_pfnGetInputFocus(m_pDisplay, &nFocus, &nRevert))
        return 0;
    return nFocus;
}

bool XInput::Above(unsigned long nWindow, unsigned long nSibling)
{
    if (m_pDisplay == nullptr || nWindow == 0 || nSibling == 0)
        return false;
    unsigned long root = 0, parent = 0;
    unsigned long* children = nullptr;
    unsigned int count = 0;
    // This first query serves only to learn the parent; the child list it also allocates must be
    // freed with XFree before the pointer is reused.
    if (!m_pfnQueryTree(m_pDisplay, nWindow, &root, &parent, &children, &count))
        return false;
    if (children != nullptr)
        m_pfnFree(children);
    children = nullptr;
    if (!m_pfnQueryTree(m_pDisplay, parent, &root, &parent, &children, &count))
        return false;
    // the children come from the bottom of the stack up
    int nAt = -1, nSiblingAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == nWindow)
            nAt = static_cast<int>(i);
        if (children[i] == nSibling)
            nSiblingAt = static_cast<int>(i);
    }
    if (children != nullptr)
        m_pfnFree(children);
    // Both must be children of the same parent, or an index stays -1 and the answer is false. With
    // children {A, B, C}, C is above A because 2 > 0; a window is not above itself.
    return nAt >= 0 && nSiblingAt >= 0 && nAt > nSiblingAt;
}

}  // namespace orvtest
