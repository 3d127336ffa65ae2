// When an item's alarm is due: the failed cycles counted up to the threshold, the first alarm,
// the repeats, recovery, the events that do not count, the trigger switched off, and a reset from
// the user.
#include "orv/gtest.h"

#include <string>

#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "workers/AlarmThreshold.h"
#include "workers/Notifier.h"

TEST(AlarmThreshold, DueFromTheThresholdOfConsecutiveFailuresOn)
{
    // F cycle failed, S cycle succeeded, R status refresh, P progress, X failure text, T test
    // ended; 0 a reset (the user's) between two events.
    struct Case {
        const char* what;
        int threshold;
        bool enabled;
        const char* events;
        const char* due;   // per event (a reset gives '-'): 1 when the alarm is due
        int countAfter;
    } cases[] = {
        {"threshold 3: the first alarm at the third failure, then at every one", 3, true, "FFFFF",
         "00111", 5},
        {"threshold 1: every failure", 1, true, "FFF", "111", 3},
        {"a success clears the count and is never due", 3, true, "FFFSFFFF", "00100011", 4},
        {"recovery between alarms starts the count again", 2, true, "FFFSFSFF", "01100001", 2},
        {"threshold 0 counts as 1", 0, true, "SFSF", "0101", 1},
        {"a negative threshold counts as 1", -4, true, "SF", "01", 1},
        {"refresh, progress, texts and test ends neither count nor reset", 2, true, "FRPXTFRF",
         "00000101", 3},
        {"trigger disabled: never due, the failures still counted", 1, false, "FFSFF", "00000", 2},
        {"a reset starts the count again", 2, true, "FF0FF", "01-01", 2},
        {"a reset before the threshold", 3, true, "FF0FFF", "00-001", 3},
    };
    MonitorItemSettings* item = MonitorItemManager::instance()->createTemporaryItem("threshold");
    ASSERT_NE(nullptr, item);
    for (const Case& c : cases) {
        item->getAlarmTrigger().failureThreshold = c.threshold;
        item->getAlarmTrigger().enabled = c.enabled;
        AlarmThreshold threshold;
        std::string due;
        for (const char* e = c.events; *e; ++e) {
            if (*e == '0') {
                threshold.reset();
                due += '-';
                continue;
            }
            const int event = *e == 'F' ? NotifyCycleFailed
                            : *e == 'S' ? NotifyCycleSucceeded
                            : *e == 'R' ? NotifyStatusRefresh
                            : *e == 'P' ? NotifyProgress
                            : *e == 'X' ? NotifyFailure
                                        : NotifyTestEnded;
            due += threshold.cycleEnded(event, item) ? '1' : '0';
        }
        EXPECT_EQ(c.due, due) << c.what << ", events " << c.events;
        EXPECT_EQ(c.countAfter, threshold.failureCount()) << c.what;
    }
    MonitorItemManager::instance()->deleteTemporaryItem(item);
}

TEST(AlarmThreshold, TheTriggerIsReadAtEachFailure)
{
    // The user changes the item's alarm settings while its worker runs: the next failure goes by
    // the settings as they are then, with the failures counted so far.
    MonitorItemSettings* item = MonitorItemManager::instance()->createTemporaryItem("threshold");
    ASSERT_NE(nullptr, item);
    item->getAlarmTrigger().enabled = false;
    item->getAlarmTrigger().failureThreshold = 3;
    AlarmThreshold threshold;
    EXPECT_FALSE(threshold.cycleEnded(NotifyCycleFailed, item));
    EXPECT_FALSE(threshold.cycleEnded(NotifyCycleFailed, item));
    EXPECT_FALSE(threshold.cycleEnded(NotifyCycleFailed, item));
    item->getAlarmTrigger().enabled = true;
    EXPECT_TRUE(threshold.cycleEnded(NotifyCycleFailed, item));
    item->getAlarmTrigger().failureThreshold = 6;
    EXPECT_FALSE(threshold.cycleEnded(NotifyCycleFailed, item));
    EXPECT_TRUE(threshold.cycleEnded(NotifyCycleFailed, item));
    EXPECT_EQ(6, threshold.failureCount());
    MonitorItemManager::instance()->deleteTemporaryItem(item);
}
