/*
 * Turns an item's failed cycles into its alarm actions. notify feeds each event to the threshold,
 * and when the alarm is due fire copies the settings under the item's lock and acts on the copies
 * after letting it go. Mail is queued under key_, and release and allowMail use the same key to
 * suppress or allow it. A disabled notifier ignores events but must still be released, because
 * release takes it out of the registry and frees it.
 */
#include "AlarmNotifier.h"

#include <exception>
#include <vector>

#include <boost/format.hpp>

#include "AlarmNotifierRegistry.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"
#include "SystemAlarmActions.h"
#include "mailqueue/MailSender.h"
#include "reports/HtmlEscape.h"
#include "reports/Report.h"
#include "reports/ReportMaker.h"
#include "reports/ReportManager.h"

const char AlarmNotifier::kSenderAddress[] = "mailer-daemon@orvane.net";

AlarmNotifier::AlarmNotifier(MonitorItemWrapper* wrapper, MailSender* mail, AlarmActions* actions)
    : wrapper_(wrapper),
      wrapperId_(wrapper->id()),
      item_(wrapper->getItem()),
      enabled_(1),
      mail_(mail),
      actions_(actions ? actions : SystemAlarmActions::instance())
{
    LogSetup::getLogger(LogSetup::instance(), logger_, "orv.AlarmNotifier");
    // The address is read once. If it is edited later, the key stays the same, so release still
    // finds the mail that fire queued under it.
    MonitorItemLock lock(item_);
    key_ = item_->getGeneral().address;
}

MailSender& AlarmNotifier::mailQueue()
{
    // The process-wide queue (and its thread) comes into being with the first use.
    return mail_ ? *mail_ : *MailSender::instance();
}

MailSender* AlarmNotifier::existingQueue()
{
    return mail_ ? mail_ : MailSender::existingInstance();
}

void AlarmNotifier::allowMail()
{
    if (MailSender* queue = existingQueue())
        queue->allow(key_);
}

void AlarmNotifier::release()
{
    try {
        MailSender* queue = existingQueue();
        AlarmNotifierRegistry& registry = AlarmNotifierRegistry::instance();
        // At the program's end the item lives on (in its files): its waiting mail is sent by the
        // drain that follows, unless the item was deleted.
        const bool keepMail = registry.programEnding() && enabled();
        // forget must stay first in the condition, so that the notifier leaves the map even when
        // there is no queue or the mail is kept. It returns false while another registered
        // notifier has the same address, whose mail must not be suppressed.
        if (registry.forget(this) && queue && !keepMail)
            queue->suppress(key_);
    } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger_, (boost::format("Releasing the alarm of %1%: %2%") % key_ %
                                e.what()).str());
    }
    // Outside the try block, so the object is freed after an exception too. Callers must not touch
    // it after release.
    delete this;
}

void AlarmNotifier::disable()
{
    // Seen by the next notify. A fire already under way runs to its end.
    InterlockedExchange(&enabled_, 0);
}

void AlarmNotifier::reset()
{
    threshold_.reset();
    bool sound;
    {
        // Only the flag is read under the lock, and the sound is stopped after it is released.
        MonitorItemLock lock(item_);
        sound = item_->getSoundAction().enabled;
    }
    if (sound)
        actions_->stopSound();
}

void AlarmNotifier::notify(int event, const std::string&)
{
    if (!enabled_)
        return;
    // An exception must not end the worker thread that called us.
    try {
        if (threshold_.cycleEnded(event, item_))
            fire();
    } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger_, (boost::format("Alarm actions for %1% failed: %2%") % key_ %
                                e.what()).str());
    }
}

void AlarmNotifier::fire()
{
    CommandAction commands;
    SoundAction sound;
    MailAction mail;
    VisualAction visual;
    std::string name;
    std::string address;
    int failures;
    {
        // One lock for all the copies, so that they belong to the same state of the item. It is
        // let go before the actions, since a sound that does not loop plays to its end and would
        // hold up other users of the item.
        MonitorItemLock lock(item_);
        commands = item_->getCommandAction();
        sound = item_->getSoundAction();
        mail = item_->getMailAction();
        visual = item_->getVisualAction();
        name = item_->getGeneral().name;
        address = item_->getGeneral().address;
        failures = item_->getStatus().consecutiveFailures;
    }
    LOG4CXX_INFO(logger_, (boost::format("Alarm for %1% after %2% consecutive failures") % name %
                           failures).str());

    if (commands.programEnabled)
        actions_->open(commands.program);
    if (commands.urlEnabled)
        actions_->open(commands.url);

    if (sound.enabled)
        actions_->playSound(sound.soundFile, sound.loop);

    if (mail.enabled) {
        const std::string subject = (boost::format("Alarm triggered for item %1%") % name).str();
        std::string body = (boost::format("The site %1% has had %2% consecutive failures") %
                            address % failures).str();
        // The report takes the place of the body and is not an attachment: the list passed to
        // enqueue stays empty, and the plain flag becomes false.
        if (mail.attachReport) {
            // A copy: the report dialogs may edit or delete the definition meanwhile.
            Report report;
            if (ReportManager::instance()->copyDefaultReport(report))
                body = ReportMaker(&report, item_).getReportString();
            else
                body = HtmlEscape::escape(body);   // sent as HTML all the same
        }
        for (const std::string& recipient : mail.recipients) {
            const size_t first = recipient.find_first_not_of(" \t");
            if (first == std::string::npos)
                continue;   // an empty entry of the stored list is no address
            const size_t last = recipient.find_last_not_of(" \t");
            mailQueue().enqueue(kSenderAddress, recipient.substr(first, last - first + 1), subject,
                                body, std::vector<std::string>(), !mail.attachReport, key_);
        }
    }

    if (visual.enabled) {
        const std::string page = ReportMaker(item_).runAlertReport(visual.text);
        if (!page.empty())
            actions_->open(page);
    }
}
