// orv_harness_probe MODE: programs the test harness's own test runs in place of a test.
//   desktop-then-wait  takes the desktop (starting the desktop's program if none runs), says so
//                      through the event "OrvHarnessDesktop", waits until "OrvHarnessRelease" is
//                      set (60 s at most) and ends: a test that started the desktop and passed
//   hold-desktop S     waits until "OrvHarnessDesktop" is set, takes the desktop, sets
//                      "OrvHarnessRelease" and stays S seconds: another test still using it
//   desktop            takes the desktop and says whether it has its display driver
//   hang               prints a line and never ends
//   wait               prints "waiting" and waits for an event nobody sets, in the server
//   requests           prints "requesting" and asks the server one thing after another for ever
//   windows            prints "windowing" and makes a window on a new thread, one after another,
//                      for ever: each such thread opens a connection of its own to the X server
// Exit codes: 0 done, 1 an event or the desktop was not there in time, 2 wrong arguments.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kDesktopEvent[] = "OrvHarnessDesktop";
const char kReleaseEvent[] = "OrvHarnessRelease";
const DWORD kEventWait = 60000;

HANDLE namedEvent(const char* name)
{
    return ::CreateEventA(NULL, TRUE, FALSE, name);
}

bool takeDesktop()
{
    // asking for the desktop window starts the desktop's program when it is not running
    HWND hDesktop = ::GetDesktopWindow();
    return hDesktop != NULL && ::GetPropA(hDesktop, "__wine_display_device_guid") != NULL;
}

int desktopThenWait()
{
    HANDLE desktop = namedEvent(kDesktopEvent);
    HANDLE release = namedEvent(kReleaseEvent);
    if (desktop == NULL || release == NULL || !takeDesktop())
        return 1;
    ::SetEvent(desktop);
    const bool released = ::WaitForSingleObject(release, kEventWait) == WAIT_OBJECT_0;
    std::printf(released ? "released\n" : "not released\n");
    return released ? 0 : 1;
}

int holdDesktop(int seconds)
{
    HANDLE desktop = namedEvent(kDesktopEvent);
    HANDLE release = namedEvent(kReleaseEvent);
    if (desktop == NULL || release == NULL || ::WaitForSingleObject(desktop, kEventWait) != WAIT_OBJECT_0 ||
        !takeDesktop())
        return 1;
    ::SetEvent(release);
    std::printf("holding\n");
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}

int waitInServer()
{
    HANDLE never = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    if (never == NULL)
        return 1;
    std::printf("waiting\n");
    std::fflush(stdout);
    ::WaitForSingleObject(never, INFINITE);
    std::printf("woken\n");
    return 0;
}

int requestForEver()
{
    std::printf("requesting\n");
    std::fflush(stdout);
    for (;;) {
        HANDLE event = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        if (event == NULL)
            return 1;
        ::SetEvent(event);
        ::CloseHandle(event);
    }
}

DWORD WINAPI makeWindow(void*)
{
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    if (hWnd != NULL)
        ::DestroyWindow(hWnd);
    return 0;
}

int windowsForEver()
{
    std::printf("windowing\n");
    std::fflush(stdout);
    for (;;) {
        HANDLE thread = ::CreateThread(NULL, 0, makeWindow, NULL, 0, NULL);
        if (thread == NULL)
            return 1;
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        ::Sleep(50);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "desktop-then-wait") == 0)
        return desktopThenWait();
    if (argc == 3 && std::strcmp(argv[1], "hold-desktop") == 0)
        return holdDesktop(std::atoi(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "desktop") == 0) {
        const bool up = takeDesktop();
        std::printf(up ? "desktop up\n" : "no desktop with a display driver\n");
        return up ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "hang") == 0) {
        std::printf("hanging\n");
        std::fflush(stdout);
        ::Sleep(INFINITE);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0)
        return waitInServer();
    if (argc == 2 && std::strcmp(argv[1], "requests") == 0)
        return requestForEver();
    if (argc == 2 && std::strcmp(argv[1], "windows") == 0)
        return windowsForEver();
    std::fprintf(stderr, "usage: orv_harness_probe desktop-then-wait | hold-desktop SECONDS | desktop | hang | wait | requests | windows\n");
    return 2;
}
