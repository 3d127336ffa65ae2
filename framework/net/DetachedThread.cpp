#include "DetachedThread.h"

#include <windows.h>

namespace {

// The thread's whole life. Kept out of the thread procedure, which is a Windows-convention
// function: nothing the C++ library does may be inlined into one (see framework/README.md).
__attribute__((noinline)) void runAndLetGo(void* parameter)
{
    std::function<void()>* body = static_cast<std::function<void()>*>(parameter);
    // Nothing may leave a thread procedure by an exception.
    try {
        (*body)();
    } catch (...) {
    }
    delete body;
}

DWORD WINAPI detachedThread(LPVOID parameter)
{
    runAndLetGo(parameter);
    return 0;
}

}  // namespace

bool DetachedThread::start(const std::function<void()>& body)
{
    std::function<void()>* forThread = new std::function<void()>(body);
    HANDLE thread = CreateThread(nullptr, 0, detachedThread, forThread, 0, nullptr);
    if (!thread) {
        delete forThread;
        return false;
    }
    CloseHandle(thread);
    return true;
}
