/*
 * Replaces the global new and delete so that, while a Scope lives, blocks get whole pages from
 * VirtualAlloc as long as the table has room; the rest come from malloc. Live guarded blocks are
 * listed in a fixed table, where delete looks its pointer up: a match has its pages made
 * inaccessible and is noted as freed, and other pointers go to free. A vectored handler, installed
 * with the first Scope, turns a fault inside a recorded freed block into a message and process
 * exit. Table changes are made under one lock.
 */
#include "GuardedHeap.h"
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each guarded block ends at the end of its last page, so a read past the object faults too.
struct Guarded {
    // The address handed to the program, by which Give finds the entry; pPages is the start of the
    // allocation, which the page calls need.
    void* pUser;
    void* pPages;
    std::size_t nPages;
};

const int kMaxGuarded = 8192;
Guarded g_blocks[kMaxGuarded];
std::atomic<int> g_nBlocks{0};
std::atomic<int> g_nScopes{0};
std::atomic<std::size_t> g_nFreed{0};
Guarded g_freed[kMaxGuarded];   // the first blocks freed, for WasFreed and the fault report

bool InFreedBlock(const void* p) {
    // g_nFreed keeps counting after g_freed is full, so the search is capped at the entries
    // actually stored.
    const std::size_t n = std::min<std::size_t>(g_nFreed.load(), kMaxGuarded);
    for (std::size_t i = 0; i < n; i++) {
        const char* pStart = static_cast<const char*>(g_freed[i].pPages);
        if (p >= pStart && p < pStart + g_freed[i].nPages * 4096)
            return true;
    }
    return false;
}

// A touch of a freed block ends the program with a message that says so (a plain access
// violation would leave only a crash to read).
LONG CALLBACK ReportFreedTouch(EXCEPTION_POINTERS* pInfo) {
    const EXCEPTION_RECORD* pRec = pInfo->ExceptionRecord;
    if (pRec->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || pRec->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // For an access violation, element 0 tells a read (0) from a write (1) and element 1 is the
    // address touched.
    const void* pAddr = reinterpret_cast<const void*>(pRec->ExceptionInformation[1]);
    if (!InFreedBlock(pAddr))
        return EXCEPTION_CONTINUE_SEARCH;
    // The text is built on the stack and written with Win32 calls, so reporting does not go
    // through the replaced operator new.
    char szMsg[160];
    const int n = wsprintfA(szMsg, "use after free: %s of freed memory at %p from code at %p\n",
                            pRec->ExceptionInformation[0] ? "write" : "read", pAddr, pRec->ExceptionAddress);
    DWORD dwWritten = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), szMsg, (DWORD)n, &dwWritten, NULL);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

CRITICAL_SECTION& Lock() {
    // made on first use and never destroyed: the heap serves allocations up to the process's end
    static CRITICAL_SECTION* pLock = [] {
        // With guarding on, operator new would come back to Lock() while this static is still
        // being initialised, hence malloc.
        auto* p = static_cast<CRITICAL_SECTION*>(std::malloc(sizeof(CRITICAL_SECTION)));
        ::InitializeCriticalSection(p);
        return p;
    }();
    return *pLock;
}

const std::size_t kPage = 4096;

void* TakeGuarded(std::size_t size) {
    // Rounds up to whole pages, with one page for size 0: 100 gives 4096 and 5000 gives 8192.
    const std::size_t nBytes = (size + kPage - 1) / kPage * kPage + (size == 0 ? kPage : 0);
    void* pPages = ::VirtualAlloc(NULL, nBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pPages == NULL)
        return nullptr;
    // 16-byte alignment as the ordinary heap gives it
    const std::size_t nOffset = (nBytes - size) & ~std::size_t(15);
    // For 100 bytes the offset 4096 - 100 = 3996 is rounded down to 3984, a multiple of 16.
    void* pUser = static_cast<char*>(pPages) + nOffset;
    ::EnterCriticalSection(&Lock());
    const int n = g_nBlocks.load();
    // With the table full the pages are returned and malloc serves the block; Give will not find
    // it listed and passes it to free.
    if (n == kMaxGuarded) {
        ::LeaveCriticalSection(&Lock());
        ::VirtualFree(pPages, 0, MEM_RELEASE);
        return std::malloc(size == 0 ? 1 : size);
    }
    g_blocks[n] = Guarded{pUser, pPages, nBytes / kPage};
    g_nBlocks.store(n + 1);
    ::LeaveCriticalSection(&Lock());
    return pUser;
}

void* Take(std::size_t size) {
    if (g_nScopes.load() > 0)
        if (void* p = TakeGuarded(size))
            return p;
    // Also reached when VirtualAlloc fails. malloc(0) may return null, which callers would take
    // for failure, so one byte is asked for.
    return std::malloc(size == 0 ? 1 : size);
}

void Give(void* p) {
    if (p == nullptr)
        return;
    // Tests the live blocks, not the scopes, because a guarded block may be deleted after its
    // scope has ended.
    if (g_nBlocks.load() > 0) {
        ::EnterCriticalSection(&Lock());
        for (int i = 0; i < g_nBlocks.load(); i++) {
            if (g_blocks[i].pUser == p) {
                DWORD dwOld = 0;
                ::VirtualProtect(g_blocks[i].pPages, g_blocks[i].nPages * kPage, PAGE_NOACCESS, &dwOld);
                const std::size_t nFreed = g_nFreed.load();
                if (nFreed < (std::size_t)kMaxGuarded)
                    g_freed[nFreed] = g_blocks[i];
                // The last entry fills the gap, keeping the table dense; its order carries no
                // meaning.
                g_blocks[i] = g_blocks[g_nBlocks.load() - 1];
                g_nBlocks.store(g_nBlocks.load() - 1);
                // Raised only after the entry is stored, since the fault handler reads g_freed
                // without taking the lock.
                g_nFreed++;
                ::LeaveCriticalSection(&Lock());
                return;
            }
        }
        ::LeaveCriticalSection(&Lock());
    }
    std::free(p);
}

void* TakeOrThrow(std::size_t size) {
    void* p = Take(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

namespace barstest {

GuardedHeap::Scope::Scope() {
    // The static registers the handler once however many scopes are made; the first argument 1
    // puts it at the front of the handler list.
    static const PVOID pHandler = ::AddVectoredExceptionHandler(1, ReportFreedTouch);
    (void)pHandler;
    // A count, not a flag, so guarding lasts until the last of nested or overlapping scopes ends,
    // on all threads.
    g_nScopes++;
}
GuardedHeap::Scope::~Scope() { g_nScopes--; }
std::size_t GuardedHeap::FreedBlocks() { return g_nFreed.load(); }
bool GuardedHeap::WasFreed(const void* p) {
    ::EnterCriticalSection(&Lock());
    const bool bFreed = InFreedBlock(p);
    ::LeaveCriticalSection(&Lock());
    return bFreed;
}

}  // namespace barstest

void* operator new(std::size_t n) { return TakeOrThrow(n); }
void* operator new[](std::size_t n) { return TakeOrThrow(n); }
// The nothrow forms return Take's null instead of throwing bad_alloc.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
// The size is not needed: Give finds a guarded block by its address alone.
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
