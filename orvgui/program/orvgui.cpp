// The GUI program: its one application object and the entry the system calls.
#include "CSDIApp.h"

CSDIApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    theApp.SetEndsProcess(true);
    const int code = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    // Everything is saved and logged by now. Returning would run the destructors of every
    // library's statics after the last thread has ended, and the wineserver kills a process
    // (SIGKILL) that has not ended a second after its last thread: on a busy machine the program
    // then ended with the kill's status instead of its own.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    return code;
}
