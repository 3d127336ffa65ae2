/*
 * Builds the bytes of an item's two files for the tests and sorts what an item loaded from such
 * files back into kinds. The entry text passed to statisticsOf decides the history, the totals and
 * the last values together, and kindsOf looks for the same values field by field, so a changed
 * entry constant needs the same change in both functions.
 */
#include "ItemVersions.h"

#include <windows.h>

#include "ItemFiles.h"
#include "MonitorItemSettingsImpl.h"
#include "orv/TestEnv.h"

namespace itemtest {

std::string optionsOf(const std::string& name)
{
    // Seven filled fields, then 44 empty ones from the loop: 51 fields, each closed by a bar.
    std::string text = name + "|127.0.0.1|1|45|1|6|2500|";
    for (int i = 7; i < 51; ++i)
        text += "|";
    return text;
}

std::string statisticsOf(const std::string& entry, std::size_t historyBytes)
{
    // Rounded down to whole entries: 8192 bytes of the 30-byte kOldEntry give 273.
    const std::size_t entries = historyBytes / entry.size();
    const bool failures = entry == kNewEntry;
    std::string text = std::to_string(entries) + "|";
    text.reserve(historyBytes + 100);
    for (std::size_t i = 0; i < entries; ++i)
        text += entry;
    text += "|" + std::to_string(failures ? entries : 0) + "|" + (failures ? "1800000000|0|45|Server error|"
                                                                           : "0|1700000000|312|Success|");
    return text;
}

std::size_t entriesOf(const std::string& statistics, const std::string& entry)
{
    return orvtest::countOf(statistics, entry);
}

Kinds kindsOf(MonitorItemSettings& item)
{
    Kinds kinds;
    for (auto it = item.historyBegin(); it != item.historyEnd(); ++it) {
        // An entry counts as old or fresh only when all five fields agree, so a damaged one falls
        // through to other.
        if (it->time == 1700000000 && it->code == 200 && it->message == "Success" && it->responseMs == 312 && it->ok)
            ++kinds.old;
        else if (it->time == 1800000000 && it->code == 500 && it->message == "Server error" && it->responseMs == 45 &&
                 !it->ok)
            ++kinds.fresh;
        else if (it->time >= kSessionTime && it->message == "Session")
            ++kinds.session;
        else
            ++kinds.other;
    }
    return kinds;
}

Kinds kindsOnDisk(const std::string& folder, int& totalChecks)
{
    MonitorItemSettingsImpl again(folder);
    totalChecks = again.getStatus().totalChecks;
    return kindsOf(again);
}

std::string storeOfThree(const std::string& data, const std::string& statistics)
{
    for (const char* name : {"Item_1", "Item_2", "Item_3"}) {
        CreateDirectoryA((data + "\\" + name).c_str(), nullptr);
        writeBytes(data + "\\" + name + "\\options.cfg", optionsOf(name));
        writeBytes(data + "\\" + name + "\\statistics.cfg", statistics);
    }
    return data + "\\Item_2";
}

}  // namespace itemtest
