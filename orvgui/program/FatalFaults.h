// A fault in any thread of the program (an access violation, an illegal or privileged
// instruction, a division by zero, a stack overflow, an abort) ends the program at once: one
// fatal log line says what it was, where (the module, the function and the offset) and in which
// thread (the window thread by name), a shorter line goes to standard error, and the process ends
// with the fault's code as its exit code, so that the run script and the user see that it ended.
// Nothing is saved on the way out (the program's data may be what the fault damaged): what was
// last saved stays.
//
// Why a handler that sees the fault first: Wine calls a window procedure from the system's
// callbacks (the messages sent while a window is made, activated, focused or painted, those sent
// from another thread or process, timer callbacks) inside a handler of its own that ignores any
// exception. A fault there skipped the rest of the handler and the callers up to the system,
// without their clean-up (locks stayed held, the modal state was left half way), wrote nothing
// and ended nothing: the window thread was lost while the workers went on. So the first-chance
// handler takes every fault raised in the program's own code (code the system's libraries do not
// hold: the program and the Unix libraries it runs on) before any such handler; a fault in the
// system's libraries that nothing handles reaches the unhandled-exception filter, which reports
// it the same way.
#pragma once

#include <windows.h>

#include <string>

#include "orv/log4cxx.h"

class FatalFaults {
public:
    // Installs the handlers (once per process; later calls change only the logger and the window
    // thread). windowThreadId is the thread the report calls the window thread.
    static void Install(DWORD windowThreadId, const log4cxx::LoggerPtr& logger);

    // Whether the exception code is a fault that ends the program.
    static bool IsFault(DWORD code);
    // The exit code a fault ends the program with: its own code, made one whose low byte (what a
    // Unix parent sees) is not 0.
    static UINT ExitCodeFor(DWORD code);
    // The report's text: "Fatal fault in the window thread (thread 36): access violation writing
    // address 0000000000000000 at 00007F...: orvgui.exe.so+0x1c2f0 (CMainFrame::OnTestFault()+0x1c);
    // the program ends with exit code 0xC0000005".
    static std::string Describe(const EXCEPTION_RECORD& record, DWORD threadId, DWORD windowThreadId);

    // For the tests of the program (its test-only commands): an access violation in the calling
    // thread, or in a new thread of the program.
    static void RaiseForTest();
    static void RaiseForTestInNewThread();
};
