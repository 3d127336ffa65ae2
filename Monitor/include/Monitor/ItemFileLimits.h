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

// The path of the file that the item's last save refused as larger than a load reads, "" when
// it refused none (or the item is not a stored one): the item runs on what it holds, the file
// keeps what was last saved.
std::string refusedBySave(MonitorItemSettings* item);

}  // namespace ItemFileLimits
