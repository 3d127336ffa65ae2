/*
 * Gives the item tests raw Win32 access to files and a switch for the process's log. Bytes are
 * written and read without the item classes, so a test can plant a file or check what a save left
 * on disk. The clock wait builds on the same writer and compares change times. The log helpers put
 * a log4cxx configuration into a scratch folder and apply it to the whole process, so a test that
 * calls logToFile ends with logOff.
 */
#include "ItemFiles.h"

#include <windows.h>

#include "Monitor/LogSetup.h"
#include "orv/TestEnv.h"

namespace itemtest {

void writeBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string readBytes(const std::string& path)
{
    return orvtest::readFile(path, "<missing>");
}

bool pathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

unsigned long long changeTimeOf(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // Stays zero when the file cannot be opened, so a missing path counts as older than an
    // existing one.
    FILE_BASIC_INFO times = {};
    if (file != INVALID_HANDLE_VALUE) {
        GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times);
        CloseHandle(file);
    }
    return static_cast<unsigned long long>(times.ChangeTime.QuadPart);
}

}  // namespace

void waitForTheClockToPass(const std::string& path)
{
    // Told by a marker file beside it, written until its change time is later.
    const unsigned long long last = changeTimeOf(path);
    const std::string marker = path + ".clock";
    // Ten seconds at most: if no later time shows up, the wait ends quietly instead of hanging the
    // test run.
    const long long until = orvtest::nowMs() + 10000;
    do {
        writeBytes(marker, "tick");
    } while (changeTimeOf(marker) <= last && orvtest::nowMs() < until);
    DeleteFileA(marker.c_str());
}

std::string scratch(const std::string& name)
{
    return orvtest::makeScratchFolder(name);
}

std::string logToFile(const std::string& name, const std::string& level)
{
    const std::string folder = scratch(name + "_log");
    // The File value uses the fixture folder's forward-slash form, while the returned path uses
    // backslashes; both name the same store.log.
    writeBytes(folder + "\\log4cxx.cfg",
               "log4j.rootLogger=" + level + ", file\n"
               "log4j.appender.file=org.apache.log4j.FileAppender\n"
               "log4j.appender.file.File=" + orvtest::fixtureDir() + "/" + name + "_log/store.log\n"
               "log4j.appender.file.Append=false\n"
               "log4j.appender.file.ImmediateFlush=true\n"
               "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
               "log4j.appender.file.layout.ConversionPattern=%p %c %m%n\n");
    LogSetup::instance();
    LogSetup::configure(folder + "\\log4cxx.cfg");
    return folder + "\\store.log";
}

void logOff()
{
    const std::string folder = scratch("log_off");
    writeBytes(folder + "\\off.cfg", "log4j.rootLogger=OFF\n");
    LogSetup::configure(folder + "\\off.cfg");
}

}  // namespace itemtest
