// Byte-level file helpers for the item tests, independent of the code under test.
#pragma once

#include <string>

namespace itemtest {

// Writes bytes exactly (creating or truncating the file).
void writeBytes(const std::string& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be opened.
std::string readBytes(const std::string& path);
bool pathExists(const std::string& path);
// Waits until the file system's clock has moved past the file's last change (where it keeps its
// times coarsely, a change made at once could carry the same time).
void waitForTheClockToPass(const std::string& path);
// A fresh empty scratch folder (Windows path, no trailing backslash).
std::string scratch(const std::string& name);
// Sends this process's log (WARN and above, or from level) to a fresh file of the scratch folder
// name + "_log" and returns the file's path; logOff() closes it again.
std::string logToFile(const std::string& name, const std::string& level = "WARN");
void logOff();

}  // namespace itemtest
