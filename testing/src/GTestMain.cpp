// The main of the test programs: runs the tests, then ends the process at once with their result.
// Returning from main would run the destructors of the statics of every library in the process
// after its last Win32 thread has ended; the wineserver kills a process (SIGKILL) whose threads
// have all ended when it has not ended a second later, and on a loaded machine those destructors
// took longer: a test that had passed failed with the kill's status. They need not run: the
// tests are over, and what they wrote is on disk.
#include <windows.h>

#include <cstdio>
#include <string>

#include "orv/gtest.h"
#include "orv/TestEnv.h"

namespace {

// Keeps the name of the test case that runs in the file ORV_CURRENT_TEST names (a Unix path), so
// that the harness can tell which one a program that outlived its time limit was in: the tests
// run in gtest's brief mode, which names only the failed ones.
class CurrentTestFile : public ::testing::EmptyTestEventListener {
public:
    explicit CurrentTestFile(const std::string& unixPath) : m_path(orvtest::windowsPath(unixPath)) {}

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        m_name = std::string(test.test_suite_name()) + "." + test.name();
        write(m_name);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { write("none (the last one begun: " + m_name + ")"); }

private:
    void write(const std::string& text) const
    {
        HANDLE file = ::CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        const std::string line = text + "\n";
        DWORD written = 0;
        ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        ::CloseHandle(file);
    }

    std::string m_path;
    std::string m_name;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const std::string currentTest = orvtest::env("ORV_CURRENT_TEST");
    if (!currentTest.empty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new CurrentTestFile(currentTest));
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
