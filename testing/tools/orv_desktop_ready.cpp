// orv_desktop_ready [--hold]: exits 0 once this prefix's desktop is up with its display driver,
// 1 before. With --hold, it starts the desktop's program, waits until the desktop is up, prints
// "ready" and stays, attached to the desktop, until the test harness ends it or its server ends.
//
// A program that finds no desktop starts the desktop's program and waits for it ten seconds at
// most; then the Wine server makes a desktop window of its own, with no display driver, which the
// desktop's program cannot take over once it is up: on a loaded machine every window test of
// that prefix then opened no window. So the holder starts the desktop's program itself, before
// any program of the prefix asks for the desktop (the tests' environment switches off the menu
// builder that the prefix's start-up runs, which would ask first), and waits for it however long
// it takes: the harness bounds the wait. The desktop also closes about a second after the last
// program using it ends, so the harness keeps this one holding it while the test runs.
#include <windows.h>
#include <cstdio>
#include <cstring>

namespace {

// Says what is wrong for the harness's report, with the state of the desktop's program where
// the holder started one.
void tell(const char* what, HANDLE hDesktopProgram)
{
    DWORD dwCode = STILL_ACTIVE;
    if (hDesktopProgram == NULL)
        std::printf("%s\n", what);
    else if (::GetExitCodeProcess(hDesktopProgram, &dwCode) && dwCode != STILL_ACTIVE)
        std::printf("%s; the desktop's program ended (%u)\n", what, static_cast<unsigned>(dwCode));
    else
        std::printf("%s; the desktop's program runs\n", what);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool bHold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    HANDLE hDesktopProgram = NULL;
    if (bHold) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        char szCommand[] = "C:\\windows\\system32\\explorer.exe /desktop";
        if (::CreateProcessA(NULL, szCommand, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
            // up once its message loop waits; where a desktop runs already, it ends at once
            ::WaitForInputIdle(pi.hProcess, INFINITE);
            ::CloseHandle(pi.hThread);
            hDesktopProgram = pi.hProcess;
        } else {
            std::printf("the desktop's program did not start (error %u)\n", static_cast<unsigned>(::GetLastError()));
            std::fflush(stdout);
        }
    }
    // asking for the desktop window starts the desktop's program when it is not running
    HWND hDesktop = ::GetDesktopWindow();
    if (hDesktop == NULL) {
        // Wine gave up on the desktop's program (it waits for it a while) and made no desktop
        if (bHold)
            tell("no desktop window", hDesktopProgram);
        return 1;
    }
    // the desktop's program names the display driver it loaded on the desktop window
    auto up = [hDesktop] { return ::GetPropA(hDesktop, "__wine_display_device_guid") != NULL; };
    if (!bHold)
        return up() ? 0 : 1;
    // the name comes with the desktop's start-up; the harness bounds this wait as well
    // Said once, for the harness's report when the wait is too long: a desktop's program that
    // ended found a desktop there already, which, without the display driver's name, no program
    // of this server will ever give it.
    const DWORD dwStart = ::GetTickCount();
    bool bTold = false;
    while (!up()) {
        if (!bTold && ::GetTickCount() - dwStart > 15000) {
            tell("no display driver on the desktop after 15 s", hDesktopProgram);
            bTold = true;
        }
        ::Sleep(50);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Held until the harness ends the prefix's processes, or the server ends (a crash): then the
    // holder must go too, or the harness takes the prefix for up. A thread waiting in the server
    // is never woken when it dies, and a sleep never asks it anything; so the holder sleeps a
    // little at a time and asks the server one thing between. With the server gone, that request
    // fails and Wine ends the process.
    for (;;) {
        ::Sleep(250);
        up();
    }
}
