// Versions of an item's files as the tests of other programs' writes use them: the version on
// disk as a load begins (entries of one kind), the one another program writes (entries of
// another), and this session's results, told apart in what an item holds or a file keeps.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

class MonitorItemSettings;

namespace itemtest {

const std::string kOldEntry = "1700000000^200^Success^312^1^]";
const std::string kNewEntry = "1800000000^500^Server error^45^0^]";
// This session's results: at this time or later, with the message "Session".
const std::time_t kSessionTime = 1900000000;

// options.cfg of an item of this name (a port check of 127.0.0.1).
std::string optionsOf(const std::string& name);
// statistics.cfg of about historyBytes of one kind of entry (kOldEntry or kNewEntry), its totals
// and last values true.
std::string statisticsOf(const std::string& entry, std::size_t historyBytes);
std::size_t entriesOf(const std::string& statistics, const std::string& entry);

// An item's history by kind of entry.
struct Kinds {
    std::size_t old = 0, fresh = 0, session = 0, other = 0;
};
Kinds kindsOf(MonitorItemSettings& item);
// What the next load of the folder finds (a sound file loads at once), and its total of checks.
Kinds kindsOnDisk(const std::string& folder, int& totalChecks);

// A data folder of three items Item_1..3 whose statistics hold these bytes; the folder of Item_2
// returned.
std::string storeOfThree(const std::string& data, const std::string& statistics);

}  // namespace itemtest
