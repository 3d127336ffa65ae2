#include "InUseMarker.h"

#include "Monitor/FileIo.h"

namespace {

const char kMarkName[] = "orvane-in-use.";

bool isMark(const std::string& name)
{
    const std::string prefix = kMarkName;
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

}  // namespace

InUseMarker::~InUseMarker()
{
    releaseAll();
}

std::string InUseMarker::nameFor(unsigned long processId)
{
    return kMarkName + std::to_string(processId);
}

bool InUseMarker::removeLeftBehind(const std::string& folder, const std::vector<std::string>& names)
{
    bool leftBehind = false;
    for (const std::string& name : names) {
        if (!isMark(name))
            continue;
        // Its process holds it while it runs, so the removal is refused with a sharing violation
        // (a process of another wineserver is not asked: its mark goes, and the temporary files
        // that it is writing are left by the item's own look, as they are written a moment ago).
        if (DeleteFileA(FileIo::join(folder, name).c_str()) || GetLastError() != ERROR_SHARING_VIOLATION)
            leftBehind = true;
    }
    return leftBehind;
}

void InUseMarker::hold(const std::string& folder)
{
    const std::string path = FileIo::join(folder, nameFor(GetCurrentProcessId()));
    for (const auto& mark : held_) {
        if (mark.second == path)
            return;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        held_.emplace_back(file, path);
}

void InUseMarker::releaseAll()
{
    for (const auto& mark : held_) {
        CloseHandle(mark.first);
        DeleteFileA(mark.second.c_str());
    }
    held_.clear();
}
