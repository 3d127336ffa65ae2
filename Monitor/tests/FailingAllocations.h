// Allocations that fail on demand, for the tests of what the store does short of memory: the
// test program that links FailingAllocations.cpp takes its operator new from it.
#pragma once

namespace itemtest {

// The n-th allocation from now on the calling thread throws std::bad_alloc (1: the next one);
// 0 turns the failure off again.
void failAllocation(int n);
// The failure asked for has not come yet (fewer allocations were made since).
bool allocationFailurePending();

}  // namespace itemtest
