/*
 * Turns one item's records into the texts of a list row and carries the user's suspend choice back
 * into them. Column requests first copy both records under the item's lock, then format from the
 * copies with the lock released, so string lookups and profile reads do not hold up the worker.
 * Two inputs come from outside the records: the profile's time unit and the flag that says whether
 * a worker checks the item. That flag overrides the recorded state in the status, activity and
 * next-run columns.
 */
#include "MonitorItemWrapper.h"

#include <windows.h>

#include <cstdio>

#include <boost/format.hpp>

#include "GuiStrings.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemSettings.h"
#include "ProfileStore.h"

namespace {

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                             "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The profile's time unit: 0 seconds, 1 milliseconds (any other value shows milliseconds under
// the word "seconds", as it always did).
std::string unitText(int unit)
{
    return unit == 1 ? "miliseconds" : "seconds";
}

// Texts built without a format object: a list fills a row of them for each of thousands of items.
std::string responseTime(long long milliseconds)
{
    const int unit = ProfileStore::instance()->getInt(ProfileTimeUnit);
    // Whole seconds are cut, not rounded: with unit 0, 1999 ms shows "1 seconds", and with unit 1
    // it shows "1999 miliseconds".
    const long long shown = unit != 0 ? milliseconds : milliseconds / 1000;
    return std::to_string(shown) + " " + unitText(unit);
}

unsigned long long nextId()
{
    // The interlocked step gives each caller its own number even when threads overlap; the first
    // id is 1.
    static volatile LONG64 last = 0;
    return static_cast<unsigned long long>(InterlockedIncrement64(&last));
}

}  // namespace

const char MonitorItemWrapper::kOffState[] = "Off";
const char MonitorItemWrapper::kNoCheckActivity[] = "No check";

MonitorItemWrapper::MonitorItemWrapper(MonitorItemSettings* item)
    : item_(item), id_(nextId()), visible_(true), checkedByWorker_(true)
{
    MonitorItemLock lock(item_);
    loggerName_ = "orv." + item_->getGeneral().name;
}

const log4cxx::LoggerPtr& MonitorItemWrapper::logger()
{
    // Once set, the logger is kept, so later calls skip the lookup.
    if (!logger_)
        LogSetup::getLogger(LogSetup::instance(), logger_, loggerName_.c_str());
    return logger_;
}

void MonitorItemWrapper::setActive(bool active)
{
    {
        MonitorItemLock lock(item_);
        item_->getStatus().active = active;
        item_->getGeneral().enabled = active;
    }
    // The block above has ended, so this method no longer holds the item's lock while it saves.
    // Both flags are already set by then.
    item_->save();
}

bool MonitorItemWrapper::readActive()
{
    MonitorItemLock lock(item_);
    ItemStatus& status = item_->getStatus();
    status.active = item_->getGeneral().enabled;
    return status.active;
}

void MonitorItemWrapper::setVisible(bool visible)
{
    LOG4CXX_DEBUG(logger(), (boost::format("setting visibility to %1%") % visible).str());
    visible_ = visible;
}

std::string MonitorItemWrapper::formatResponseTime()
{
    return unitText(ProfileStore::instance()->getInt(ProfileTimeUnit));
}

std::string MonitorItemWrapper::formatTime(std::time_t time)
{
    // Zero stands for a moment that has not come yet, such as the last failure of an item that
    // never failed.
    if (time == 0)
        return "N/A";
    // time_t counts seconds from 1970; FILETIME counts 100 ns from 1601.
    ULONGLONG ticks = static_cast<ULONGLONG>(time) * 10000000ULL + 116444736000000000ULL;
    FILETIME utc, local;
    // FILETIME holds the 64-bit tick count as two 32-bit halves, low half first.
    utc.dwLowDateTime = static_cast<DWORD>(ticks);
    utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t))
        return "N/A";
    // SYSTEMTIME months run from 1 to 12, so January gives (1 + 11) % 12 = 0 and December 23 % 12
    // = 11. Days of the week already start at 0 for Sunday. The names come from the tables above,
    // so they stay English under every system language.
    return (boost::format("%02d:%02d:%02d, %s, %s %02d, %d") % t.wHour % t.wMinute % t.wSecond %
            kDays[t.wDayOfWeek % 7] % kMonths[(t.wMonth + 11) % 12] % t.wDay % t.wYear).str();
}

void MonitorItemWrapper::copyRecords(ItemGeneralSettings& general, ItemStatus& status) const
{
    // A copy taken under the item's lock: the worker thread replaces texts meanwhile.
    MonitorItemLock lock(item_);
    general = item_->getGeneral();
    status = item_->getStatus();
}

std::string MonitorItemWrapper::getColumnText(int columnId) const
{
    ItemGeneralSettings general;
    ItemStatus status;
    copyRecords(general, status);
    return columnText(columnId, general, status);
}

std::vector<std::string> MonitorItemWrapper::getColumnTexts(const std::vector<int>& columnIds) const
{
    // one copy of the records for the whole row: the texts belong to one moment of the item
    ItemGeneralSettings general;
    ItemStatus status;
    copyRecords(general, status);
    std::vector<std::string> texts;
    texts.reserve(columnIds.size());
    for (int id : columnIds)
        texts.push_back(columnText(id, general, status));
    return texts;
}

std::string MonitorItemWrapper::columnText(int columnId, const ItemGeneralSettings& general,
                                           const ItemStatus& status) const
{
    switch (columnId) {
    case 144:
        // 3: no worker checks the item; whatever else its records say is no longer true
        if (!checkedByWorker_)
            return "3";
        // Suspension is tested before failure, so a suspended item gives "0" even if its last
        // check failed. An active one gives "2" without a failure and "1" with one.
        return !status.active ? "0" : status.failed == 0 ? "2" : "1";
    case 145:
        return GuiStrings::text(StringAlarmDown);
    case 146:
        return general.name;
    case 147:
        return general.address;
    case 148: {
        std::string unit;
        // Hours, unit 3, gives string id 194 + 3 - 1 = 196. A unit outside the range leaves only
        // the number and a blank.
        if (general.intervalUnit >= UnitSeconds && general.intervalUnit <= UnitDays)
            unit = GuiStrings::text(StringUnitSeconds + general.intervalUnit - UnitSeconds);
        return std::to_string(general.interval) + " " + unit;
    }
    case 149:
        // Tested before the active flag, so an item that is both unwatched and suspended reads "No
        // check".
        if (!checkedByWorker_)
            return kNoCheckActivity;
        if (!status.active)
            return "Suspended";
        return GuiStrings::text(status.busy == 1 ? StringRunning : StringSleeping);
    case 151:
        return responseTime(status.lastResponseMs);
    case 153:
        return responseTime(static_cast<long long>(status.averageResponseMs));
    case 154:
        return std::to_string(status.totalChecks);
    case 155: {
        // Before the first check there is nothing to divide by, so the column shows 0.00. The
        // factor 100.0 makes the division a floating-point one: 1 failure in 3 checks gives 33.33.
        double percent = status.totalChecks == 0
                             ? 0.0
                             : 100.0 * status.failedChecks / status.totalChecks;
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", percent);
        return text;
    }
    case 157:
        // A stored next-run time means nothing while the item is suspended or has no worker, so it
        // is hidden then.
        return status.active && checkedByWorker_ ? formatTime(status.nextRunTime) : "N/A";
    case 159:
        return status.lastMessage;
    case 160:
        return std::to_string(status.failedChecks);
    case 161:
        // The range check keeps an unknown type from picking up an unrelated string; type 6 gives
        // 198 + 6 = 204.
        if (general.type >= ItemPing && general.type <= ItemPort)
            return GuiStrings::text(StringTypePing + general.type);
        return std::string();
    case 162:
        return formatTime(status.lastFailureTime);
    case 163:
        return formatTime(status.lastSuccessTime);
    case 166:
        return std::to_string(status.consecutiveFailures);
    case 167:
        return std::to_string(status.consecutiveSuccesses);
    default:   // 156 and 158 (no HTTP code is kept in the status) and unknown ids
        return std::string();
    }
}
