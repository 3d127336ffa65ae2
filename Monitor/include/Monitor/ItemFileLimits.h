// How large an item's files may grow. The store reads no larger file (it takes one for damage)
// and writes none (a save that would is refused and logged, the last file stays).
#pragma once

#include <cstddef>

namespace ItemFileLimits {

// options.cfg: settings of a few hundred bytes, a long mail body aside.
constexpr std::size_t kMaxOptionsBytes = std::size_t(16) << 20;

// statistics.cfg: only a guard against files no save wrote. The history grows by some 40 to a
// few hundred bytes a check, at most one check in 30 seconds: this is centuries of it, and more
// than the program could hold in memory to write (a save keeps the entries, their written form
// and the file's text at once).
constexpr std::size_t kMaxStatisticsBytes = std::size_t(16) << 30;

}  // namespace ItemFileLimits
