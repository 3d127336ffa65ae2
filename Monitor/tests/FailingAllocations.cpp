/*
 * Routes the global operator new and delete through malloc and free, with a per-thread countdown
 * that makes one chosen allocation throw.
 */
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_countdown = 0;

void* allocate(std::size_t size)
{
    // With 3 set, two calls pass and the third throws, leaving 0, so later ones go through again.
    if (t_countdown > 0 && --t_countdown == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which the check below would take for lack of memory.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void itemtest::failAllocation(int n)
{
    t_countdown = n;
}

bool itemtest::allocationFailurePending()
{
    return t_countdown > 0;
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
