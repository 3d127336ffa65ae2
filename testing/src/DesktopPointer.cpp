// The display's pointer parked on the bare desktop (see DesktopPointer.h).
#include <orv/DesktopPointer.h>
#include <orv/UiTest.h>
#include <orv/XInput.h>
#include <cstdio>
#include <string>

namespace orvtest {

namespace {

// The low-level hook sees every pointer event the system takes, from any process.
POINT g_ptWanted = {-1, -1};
bool g_bArrived = false;
// the last moves it saw, for the report of a park that did not arrive
struct SeenMove {
    POINT pt;
    DWORD dwFlags;
    DWORD dwTick;
};
SeenMove g_seen[6];
DWORD g_nSeen = 0;

LRESULT CALLBACK LowLevelMouse(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == WM_MOUSEMOVE) {
        const MSLLHOOKSTRUCT* p = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        g_seen[g_nSeen++ % 6] = SeenMove{p->pt, p->flags, ::GetTickCount()};
        if (p->pt.x == g_ptWanted.x && p->pt.y == g_ptWanted.y)
            g_bArrived = true;
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

// What a park that did not arrive saw, on the test's error output.
void Report(const char* what, DWORD dwStart)
{
    std::string text = std::string("parkPointer: ") + what + "; moves seen: " + std::to_string(g_nSeen);
    const DWORD first = g_nSeen > 6 ? g_nSeen - 6 : 0;
    for (DWORD i = first; i < g_nSeen; i++) {
        const SeenMove& m = g_seen[i % 6];
        char line[96];
        snprintf(line, sizeof line, "%s(%ld,%ld)%s at +%lu ms", i == first ? " " : ", ",
                 static_cast<long>(m.pt.x), static_cast<long>(m.pt.y), (m.dwFlags & LLMHF_INJECTED) ? " injected" : "",
                 static_cast<unsigned long>(m.dwTick - dwStart));
        text += line;
    }
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    char line[200];
    snprintf(line, sizeof line, "; cursor at (%ld,%ld), under it %s, foreground %s", static_cast<long>(pt.x),
             static_cast<long>(pt.y), className(::WindowFromPoint(pt)).c_str(), className(::GetForegroundWindow()).c_str());
    fprintf(stderr, "%s%s\n", text.c_str(), line);
    fflush(stderr);
}

}  // namespace

bool parkPointer(DWORD timeoutMs)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // a corner no window covers; the pointer goes to the pixel beside it first, so that the last
    // move is a change wherever the pointer was
    const POINT corners[] = {{cx - 1, cy - 1}, {0, cy - 1}, {cx - 1, 0}};
    const POINT* pCorner = NULL;
    for (const POINT& pt : corners)
        if (::WindowFromPoint(pt) == ::GetDesktopWindow()) {
            pCorner = &pt;
            break;
        }
    if (pCorner == NULL)
        return false;
    const POINT beside = {pCorner->x == 0 ? 1 : pCorner->x - 1, pCorner->y};
    HHOOK hHook = ::SetWindowsHookExA(WH_MOUSE_LL, LowLevelMouse, ::GetModuleHandleA(NULL), 0);
    if (hHook == NULL)
        return false;
    g_ptWanted = *pCorner;
    g_bArrived = false;
    g_nSeen = 0;
    const DWORD dwStart = ::GetTickCount();
    bool bSent = XInput::Get().Move(beside.x, beside.y) && XInput::Get().Move(pCorner->x, pCorner->y);
    // the hook is called in this thread while it takes its messages
    const bool bArrived = bSent && pumpUntil([] { return g_bArrived; }, timeoutMs);
    ::UnhookWindowsHookEx(hHook);
    if (!bArrived) {
        char what[96];
        snprintf(what, sizeof what, "%s (%ld,%ld)", bSent ? "no move arrived at" : "the X server took no move to",
                 static_cast<long>(pCorner->x), static_cast<long>(pCorner->y));
        Report(what, dwStart);
    }
    return bArrived;
}

}  // namespace orvtest
