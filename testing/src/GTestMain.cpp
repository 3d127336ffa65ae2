// The main of the test programs: runs the tests, then ends the process at once with their result.
// Returning from main would run the destructors of the statics of every library in the process
// after its last Win32 thread has ended; the wineserver kills a process (SIGKILL) whose threads
// have all ended when it has not ended a second later, and on a loaded machine those destructors
// took longer: a test that had passed failed with the kill's status. They need not run: the
// tests are over, and what they wrote is on disk.
#include <windows.h>

#include <cstdio>

#include "orv/gtest.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
