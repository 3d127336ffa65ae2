// The data folder's sign that a process has the store open.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <windows.h>

// A process that loads a data folder leaves a file "orvane-in-use.<process id>" in it, held open
// without sharing its removal, until its store ends (unloadAll, release). One that can be removed
// at the next load was left by a process that ended without that end (killed, crashed, its
// machine stopped): a save of it may have been cut off and left its temporary files in the item
// folders, which that load then looks for in every item folder. Without one no item folder is
// searched: a search per item costs about as much as reading its two files.
class InUseMarker {
public:
    InUseMarker() = default;
    // Lets go of the marks still held (and removes them).
    ~InUseMarker();
    InUseMarker(const InUseMarker&) = delete;
    InUseMarker& operator=(const InUseMarker&) = delete;

    // The marks among the folder's names (its listing) that nobody holds any more are removed;
    // true when there was one, or one that cannot be told apart from it.
    static bool removeLeftBehind(const std::string& folder, const std::vector<std::string>& names);
    // This process's mark in the folder (once per folder; a folder where no file can be made has
    // no temporary files either).
    void hold(const std::string& folder);
    // Lets go of every mark this process holds and removes them.
    void releaseAll();

    // The mark's name for a process id.
    static std::string nameFor(unsigned long processId);

private:
    std::vector<std::pair<HANDLE, std::string>> held_;  // handle, path
};
