#include "FatalFaults.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// How long the report may take before the process ends without it (a fault inside the heap or
// the logging library can leave a lock held that the report would wait for).
const DWORD kReportBoundMs = 5000;

std::atomic<DWORD> g_windowThreadId{0};
std::atomic<DWORD> g_reportingThreadId{0};
log4cxx::LoggerPtr* g_pLogger = NULL;   // never freed: the handlers may run at any time
HANDLE g_hReportStarted = NULL;         // set when a report starts: the bound's thread wakes
std::atomic<UINT> g_exitCode{0};

const struct {
    DWORD code;
    const char* name;
} kFaults[] = {
    {EXCEPTION_ACCESS_VIOLATION, "access violation"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "privileged instruction"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "integer overflow"},
    {EXCEPTION_STACK_OVERFLOW, "stack overflow"},
    {EXCEPTION_IN_PAGE_ERROR, "page that could not be read in"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "misaligned data"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "array bounds exceeded"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "non-continuable exception"},
    {0xC0000409, "stack buffer overrun"},
    {0x80000101, "abort"},   // how Wine raises a Unix abort() (SIGABRT)
};

const char* FaultName(DWORD code)
{
    for (const auto& fault : kFaults)
        if (fault.code == code)
            return fault.name;
    return NULL;
}

// Whether the address lies in code the system's Windows libraries do not hold: the program's own
// module or a Unix library (the Windows libraries of Wine are not Unix shared objects).
bool InProgramCode(const void* pAddress)
{
    Dl_info info = {};
    return pAddress != NULL && ::dladdr(pAddress, &info) != 0 && info.dli_fname != NULL;
}

std::string Hex(unsigned long long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llX", width, value);
    return text;
}

// "orvgui.exe.so+0x1c2f0 (CMainFrame::OnTestFault()+0x1c)", or the bare address.
std::string Where(const void* pAddress)
{
    Dl_info info = {};
    if (pAddress == NULL || ::dladdr(pAddress, &info) == 0 || info.dli_fname == NULL)
        return "no module the program knows";
    std::string module = info.dli_fname;
    const size_t slash = module.find_last_of("/\\");
    if (slash != std::string::npos)
        module.erase(0, slash + 1);
    const char* base = static_cast<const char*>(info.dli_fbase);
    std::string text = module + "+0x" + Hex(static_cast<const char*>(pAddress) - base, 1);
    if (info.dli_sname != NULL && info.dli_saddr != NULL) {
        int status = -1;
        char* demangled = abi::__cxa_demangle(info.dli_sname, NULL, NULL, &status);
        text += std::string(" (") + (status == 0 && demangled != NULL ? demangled : info.dli_sname) + "+0x" +
                Hex(static_cast<const char*>(pAddress) - static_cast<const char*>(info.dli_saddr), 1) + ")";
        std::free(demangled);
    }
    return text;
}

DWORD WINAPI BoundReport(LPVOID)
{
    ::WaitForSingleObject(g_hReportStarted, INFINITE);
    ::Sleep(kReportBoundMs);
    ::TerminateProcess(::GetCurrentProcess(), g_exitCode.load());
    return 0;
}

// The report and the end (outside the handlers themselves, which are ms_abi functions: the
// logging library's thread-local state is reached only from here).
__attribute__((noinline)) void ReportAndEnd(const EXCEPTION_RECORD* pRecord)
{
    const DWORD threadId = ::GetCurrentThreadId();
    DWORD idle = 0;
    if (!g_reportingThreadId.compare_exchange_strong(idle, threadId)) {
        // a second fault: in the report itself the process ends now; in another thread that
        // thread waits for the first report to end the process
        if (idle == threadId)
            ::TerminateProcess(::GetCurrentProcess(), g_exitCode.load() != 0 ? g_exitCode.load() : 1);
        for (;;)
            ::Sleep(INFINITE);
    }
    const UINT exitCode = FatalFaults::ExitCodeFor(pRecord->ExceptionCode);
    g_exitCode = exitCode;
    if (g_hReportStarted != NULL)
        ::SetEvent(g_hReportStarted);
    // a line that needs no memory of the program's first
    char line[200];
    const int n = wsprintfA(line, "orvgui: fatal fault 0x%08X at %p in thread %u; the program ends (the log says where)\n",
                            static_cast<unsigned>(pRecord->ExceptionCode), pRecord->ExceptionAddress,
                            static_cast<unsigned>(threadId));
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, NULL);
    if (g_pLogger != NULL)
        LOG4CXX_FATAL((*g_pLogger), FatalFaults::Describe(*pRecord, threadId, g_windowThreadId.load()));
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
}

LONG CALLBACK OnFirstChance(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (!FatalFaults::IsFault(pRecord->ExceptionCode) || !InProgramCode(pRecord->ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    ReportAndEnd(pRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pInfo)
{
    ReportAndEnd(pInfo->ExceptionRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

__attribute__((noinline)) void WriteToNothing()
{
    volatile int* volatile pNothing = NULL;
    *pNothing = 1;
}

DWORD WINAPI FaultingThread(LPVOID)
{
    WriteToNothing();
    return 0;
}

}  // namespace

void FatalFaults::Install(DWORD windowThreadId, const log4cxx::LoggerPtr& logger)
{
    g_windowThreadId = windowThreadId;
    if (g_pLogger == NULL) {
        g_pLogger = new log4cxx::LoggerPtr(logger);
        g_hReportStarted = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        HANDLE hThread = ::CreateThread(NULL, 64 * 1024, BoundReport, NULL, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
        if (hThread != NULL)
            ::CloseHandle(hThread);
        ::AddVectoredExceptionHandler(1, OnFirstChance);
        ::SetUnhandledExceptionFilter(OnUnhandled);
    } else {
        *g_pLogger = logger;
    }
}

bool FatalFaults::IsFault(DWORD code)
{
    return FaultName(code) != NULL;
}

UINT FatalFaults::ExitCodeFor(DWORD code)
{
    return (code & 0xFF) != 0 ? code : (code | 0xFF);
}

std::string FatalFaults::Describe(const EXCEPTION_RECORD& record, DWORD threadId, DWORD windowThreadId)
{
    const char* name = FaultName(record.ExceptionCode);
    std::string text = "Fatal fault in ";
    text += threadId == windowThreadId ? "the window thread" : "a thread of the program";
    text += " (thread " + std::to_string(threadId) + "): ";
    text += name != NULL ? name : "exception 0x" + Hex(record.ExceptionCode, 8);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        text += kind == 0 ? " reading" : kind == 8 ? " executing" : " writing";
        text += " address " + Hex(record.ExceptionInformation[1], 16);
    }
    text += " at " + Hex(reinterpret_cast<ULONG_PTR>(record.ExceptionAddress), 16) + ": " +
            Where(record.ExceptionAddress);
    text += "; the program ends with exit code 0x" + Hex(ExitCodeFor(record.ExceptionCode), 8);
    return text;
}

void FatalFaults::RaiseForTest()
{
    WriteToNothing();
}

void FatalFaults::RaiseForTestInNewThread()
{
    HANDLE hThread = ::CreateThread(NULL, 0, FaultingThread, NULL, 0, NULL);
    if (hThread != NULL)
        ::CloseHandle(hThread);
}
