// A test program of the harness's own, run by its test in place of a real one: its one test case
// sleeps for ever, a test case that hangs.
#include <windows.h>

#include "orv/gtest.h"

TEST(HarnessProbe, SleepsForEver)
{
    ::Sleep(INFINITE);
}
