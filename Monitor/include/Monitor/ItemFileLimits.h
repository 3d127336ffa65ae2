// How large an item's files may grow. The store reads no larger file (it takes one for damage)
// and writes none: past the statistics cap the oldest history entries give way (logged once a
// session), and a file that would pass its cap even so is refused and logged, the last file stays.
#pragma once

#include <cstddef>
#include <string>

class MonitorItemSettings;

namespace ItemFileLimits {

// options.cfg: settings of a few hundred bytes, a long mail body aside.
constexpr std::size_t kMaxOptionsBytes = std::size_t(16) << 20;

// One text of options.cfg as the item's dialogs and the new-item wizard take it (an edit's own
// default limit): they refuse a longer one where it is typed. Every one of the file's values at
// this length, each character escaped to three, still fits kMaxOptionsBytes: a save of what the
// dialogs accept is never refused.
constexpr int kMaxOptionsTextChars = 30000;
static_assert(51 * (3 * std::size_t(kMaxOptionsTextChars) + 1) <= kMaxOptionsBytes,
              "the texts the dialogs accept always fit options.cfg");

// statistics.cfg: the history grows by some 30 to a few hundred bytes a check, at most one check
// in 30 seconds: 512 MiB is a year and a half of checks that all fail with 300-byte messages,
// and more than ten years of ordinary ones. The program can save and load back a history of
// that size on the machines it runs on (24 GiB, 64-bit): held as entries it takes about twice
// its file, a result recorded after the load one entry more, a save a few pieces of the text
// (written entry by entry, never whole), and the worst a file of this size can cost at load
// (entries of the fewest bytes a save writes) is about seven times it, 3.5 GiB, so that even the
// store's four loads at once stay within the machine beside the other program.
constexpr std::size_t kMaxStatisticsBytes = std::size_t(512) << 20;

// A file the item's last save could not write, and why: refused as larger than a load reads,
// or refused by the system (a read-only file, a full disk, a folder in the way of its temporary
// file, the item's folder gone). The item runs on what it holds either way.
struct RefusedSave {
    std::string file;         // its path; "" when the save wrote every file it had to
    std::string reason;       // the system's, with its code and what was found: "error 5: Access
                              // denied; the file is read-only" ("" for one refused for its size)
    bool tooLarge = false;    // refused for its size: it keeps what was last saved, for good
    bool folderGone = false;  // the item's folder no longer exists: nothing of the item is on disk
};

// What the item's last save refused (the first file, options.cfg before statistics.cfg): none
// for an item that is not a stored one.
RefusedSave refusedBySave(MonitorItemSettings* item);

}  // namespace ItemFileLimits
