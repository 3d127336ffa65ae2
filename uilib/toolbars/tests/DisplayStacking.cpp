/*
 * Asks the X server itself how two windows are stacked, over one connection that is opened on
 * first use and shared by both functions. The comparison turns each HWND into its X window, checks
 * that the two are siblings and compares their places in the parent's child list. It pumps no
 * messages, so a caller that has just raised or moved a window runs SettleDisplay first.
 */
#include "DisplayStacking.h"
#include "orv/UiTest.h"
#include "orv/XInput.h"
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace orvtest {

namespace {

// libX11 is loaded as the suite's screen reader loads it: the test programs are not linked with it.
struct Xlib {
    Display* (*openDisplay)(const char*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*freeData)(void*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    Display* display = nullptr;

    Xlib() {
        void* lib = dlopen("libX11.so.6", RTLD_NOW);
        if (lib == nullptr)
            return;
        openDisplay = (Display * (*)(const char*)) dlsym(lib, "XOpenDisplay");
        queryTree = (Status(*)(Display*, Window, Window*, Window*, Window**, unsigned int*))dlsym(lib, "XQueryTree");
        freeData = (int (*)(void*))dlsym(lib, "XFree");
        sync = (int (*)(Display*, Bool))dlsym(lib, "XSync");
        // The display stays null when a function is missing or no server answers, so callers test
        // that one pointer before using the others.
        if (openDisplay != nullptr && queryTree != nullptr && freeData != nullptr && sync != nullptr)
            display = openDisplay(nullptr);   // the test's own connection: the program's are Wine's
    }
};

// (never freed: the display goes with the process)
Xlib& X() {
    // A failed load or connection is kept as well and not tried again.
    static Xlib* s_pXlib = new Xlib;
    return *s_pXlib;
}

}  // namespace

void SettleDisplay() {
    // (a wait that finds nothing sends what Wine queued for the display and handles its events)
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 0, QS_ALLINPUT);
    if (X().display != nullptr)
        X().sync(X().display, False);
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 0, QS_ALLINPUT);
    pumpWaiting();
}

bool DisplayStacksAbove(HWND hUpper, HWND hLower, std::string* pWhy) {
    // On success *pWhy is left as it was.
    auto fail = [&](const std::string& why) {
        if (pWhy != nullptr)
            *pWhy = why;
        return false;
    };
    Xlib& x = X();
    Display* pDisplay = x.display;
    if (pDisplay == nullptr)
        return fail("no X display (libX11.so.6 or DISPLAY missing)");
    const Window wUpper = XInput::WindowOf(hUpper), wLower = XInput::WindowOf(hLower);
    if (wUpper == 0 || wLower == 0)
        return fail("a window has no X window");
    Window root = 0, parent = 0, parentLower = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    // Only the parent is wanted here, but the child list still has to be freed; it is null for a
    // window without children.
    if (!x.queryTree(pDisplay, wLower, &root, &parentLower, &pChildren, &nChildren))
        return fail("no such X window");
    if (pChildren != nullptr)
        x.freeData(pChildren);
    if (!x.queryTree(pDisplay, wUpper, &root, &parent, &pChildren, &nChildren))
        return fail("no such X window");
    if (pChildren != nullptr)
        x.freeData(pChildren);
    // Places in a child list can be compared between siblings only.
    if (parent != parentLower)
        return fail("the two X windows have different parents");
    // the parent's children come from the bottom up
    if (!x.queryTree(pDisplay, parent, &root, &parent, &pChildren, &nChildren))
        return fail("no X parent");
    // With the children {A, B, C}, C as the upper window gets 2 and A as the lower gets 0, and 2 >
    // 0 answers true. The same window given twice gets equal places and answers false.
    int nUpper = -1, nLower = -1;
    for (unsigned int i = 0; i < nChildren; i++) {
        if (pChildren[i] == wUpper)
            nUpper = (int)i;
        if (pChildren[i] == wLower)
            nLower = (int)i;
    }
    if (pChildren != nullptr)
        x.freeData(pChildren);
    if (nUpper > nLower)
        return true;
    return fail("on the display the lower window is at " + std::to_string(nLower) + " of " + std::to_string(nChildren) +
                " from the bottom, the upper one at " + std::to_string(nUpper));
}

}  // namespace orvtest
