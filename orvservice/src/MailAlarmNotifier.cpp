/*
 * Puts alarm mails for one monitored item into a mail queue. Each event passes through notify to
 * threshold_, and only when that reports the end of a cycle does sendAlarm copy the item's data,
 * build the text and enqueue one mail per recipient. Delivery is left to the MailSender, so the
 * logged count is of mails queued, not delivered.
 */
#include "MailAlarmNotifier.h"

#include <exception>
#include <vector>

#include <boost/format.hpp>

#include "mailqueue/MailSender.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemSettings.h"
#include "reports/DefaultReport.h"

const char MailAlarmNotifier::kSenderAddress[] = "mailer-daemon@orvane.net";

MailAlarmNotifier::MailAlarmNotifier(MonitorItemSettings* item, const std::string& dataFolder,
                                     MailSender* sender)
    : item_(item), dataFolder_(dataFolder), sender_(sender)
{
    LogSetup::getLogger(LogSetup::instance(), logger_, "service.MailAlarmNotifier");
    MonitorItemLock lock(item_);
    // Copied once, so the key stays the same if the item's address is edited later, while the mail
    // text uses the address of the moment.
    key_ = item_->getGeneral().address;
}

void MailAlarmNotifier::release()
{
    // The object must have been created with new, and nobody may use it after this call.
    delete this;
}

MailSender& MailAlarmNotifier::queue()
{
    // The process-wide queue (and its thread) comes into being with the first alarm.
    return sender_ ? *sender_ : *MailSender::instance();
}

void MailAlarmNotifier::notify(int event, const std::string&)
{
    // An exception must not end the worker thread that called us.
    try {
        if (threshold_.cycleEnded(event, item_))
            sendAlarm();
    } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger_, (boost::format("Alarm mail for %1% not queued: %2%") % key_ %
                                e.what()).str());
    }
}

void MailAlarmNotifier::sendAlarm()
{
    MailAction action;
    std::string name;
    std::string address;
    int failures;
    {
        // One lock covers all four copies, so they belong to the same moment. It ends before the
        // report is built and the mails are queued.
        MonitorItemLock lock(item_);
        action = item_->getMailAction();
        name = item_->getGeneral().name;
        address = item_->getGeneral().address;
        failures = item_->getStatus().consecutiveFailures;
    }
    if (!action.enabled)
        return;

    const std::string subject = (boost::format("Alarm triggered for item %1%") % name).str();
    std::string body =
        (boost::format("The site %1% has had %2% consecutive failures") % address % failures).str();
    bool plain = true;
    // The report replaces the short text instead of being added to it, and the mail is then no
    // longer marked as plain.
    if (action.attachReport) {
        body = generateDefaultReport(item_, dataFolder_);
        plain = false;
    }

    int queued = 0;
    for (const std::string& recipient : action.recipients) {
        if (recipient.find_first_not_of(" \t") == std::string::npos)
            continue;   // an empty entry of the stored list is no address
        queue().enqueue(kSenderAddress, recipient, subject, body, std::vector<std::string>(), plain,
                        key_);
        ++queued;
    }
    LOG4CXX_INFO(logger_, (boost::format("Alarm for %1% after %2% consecutive failures: %3% "
                                         "mail(s) queued") %
                           name % failures % queued).str());
}
