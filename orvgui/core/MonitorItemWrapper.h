// The GUI's object for one item: its pointer is the item's identity in the GUI (list row data,
// alarm registry key, payload of the item-changed message). It turns the item's records into the
// text of every list column. Used on the GUI thread; the records are read under the item's lock,
// since the item's worker thread writes them meanwhile.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "orv/log4cxx.h"

class MonitorItemSettings;
struct ItemGeneralSettings;
struct ItemStatus;

class MonitorItemWrapper {
public:
    // The item is not owned (the item store owns it).
    explicit MonitorItemWrapper(MonitorItemSettings* item);

    MonitorItemSettings* getItem() const { return item_; }
    // A number no other wrapper of the process gets, not even one made later at the address of a
    // deleted one: what outlives the wrapper (an alarm notifier whose worker still ends) is keyed
    // by it, so a new item never finds an old item's notifier.
    unsigned long long id() const { return id_; }

    // The text of the column (ColumnIdSequence ids) for this item; empty for an unknown id.
    std::string getColumnText(int columnId) const;
    // The texts of the columns, in the order given, read from one copy of the item's records.
    std::vector<std::string> getColumnTexts(const std::vector<int>& columnIds) const;
    // "miliseconds" when the profile shows response times in milliseconds, else "seconds".
    static std::string formatResponseTime();
    // "N/A" for 0; else the local time as "%H:%M:%S, %A, %B %d, %Y".
    static std::string formatTime(std::time_t time);

    // Whether the item runs or is suspended. The stored flag (the general record's enabled) is the
    // suspension: setActive writes it with the live flag and saves the item at once, so a restart
    // or the service finds the item as the user left it; readActive takes the live flag from it at
    // load (the view-model does so for every item it wraps from the store). Neither touches the
    // item's worker.
    void setActive(bool active);
    bool readActive();

    void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Whether a worker checks the item (true until the list view says otherwise): one refused at
    // its start (the process's open files would not last for it) or an item type with no check
    // leaves the item unwatched, and its row must say so rather than show the last state it had.
    void setCheckedByWorker(bool checked) { checkedByWorker_ = checked; }
    bool isCheckedByWorker() const { return checkedByWorker_; }
    // The state and activity texts of a row no worker checks.
    static const char kOffState[];
    static const char kNoCheckActivity[];

private:
    void copyRecords(ItemGeneralSettings& general, ItemStatus& status) const;
    // The item's logger, made at its first use: a program wraps thousands of items at start-up,
    // and a logger made for each of them then cost more than everything else it does per item.
    const log4cxx::LoggerPtr& logger();
    std::string columnText(int columnId, const ItemGeneralSettings& general, const ItemStatus& status) const;

    MonitorItemSettings* item_;
    unsigned long long id_;
    bool visible_;
    bool checkedByWorker_;
    // "orv." and the item's name at the time of wrapping: the logger's name
    std::string loggerName_;
    log4cxx::LoggerPtr logger_;
};
