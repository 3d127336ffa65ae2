// The service's alarm action for one item: at every failed cycle that makes the item's alarm due
// (AlarmThreshold: from the item's threshold of consecutive failures on) it queues one alarm mail
// per recipient. Called only on the item's worker thread.
#pragma once

#include <string>

#include "orv/log4cxx.h"
#include "workers/AlarmThreshold.h"
#include "workers/Notifier.h"

class MailSender;
class MonitorItemSettings;

class MailAlarmNotifier : public Notifier {
public:
    // Sender of every alarm mail.
    static const char kSenderAddress[];

    // item is not owned; mail goes to sender, or to MailSender::instance() when it is null.
    MailAlarmNotifier(MonitorItemSettings* item, const std::string& dataFolder,
                      MailSender* sender = nullptr);

    void notify(int event, const std::string& text) override;
    // Deletes the notifier (the worker's notifier list calls it when the worker ends).
    void release() override;

    int failureCount() const { return threshold_.failureCount(); }

private:
    void sendAlarm();
    MailSender& queue();

    MonitorItemSettings* item_;
    std::string key_;          // the item's address when the notifier was made
    std::string dataFolder_;
    AlarmThreshold threshold_;
    MailSender* sender_;
    log4cxx::LoggerPtr logger_;
};
