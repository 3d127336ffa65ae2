// A heap for tests of object lifetimes: while guarding is on, every block the program allocates
// gets pages of its own, and when such a block is freed its pages are made inaccessible (never
// reused). Code that reads or writes an object after it was freed then faults at once, instead
// of reading the old values the freed block still holds. Blocks allocated while guarding is off
// come from the ordinary heap.
#pragma once
#include <cstddef>

namespace barstest {

class GuardedHeap {
public:
    // Guards the blocks allocated from now until the scope ends; freeing them stays guarded.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    // Guarded blocks freed so far (each one now faults when touched).
    static std::size_t FreedBlocks();
    // Whether p lies in a guarded block that was freed.
    static bool WasFreed(const void* p);
};

}  // namespace barstest
