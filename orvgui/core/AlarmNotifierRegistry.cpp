/*
 * Maps wrapper ids to notifiers under one lock, so that the GUI's reset and disable cannot meet a
 * release halfway. add enters a notifier and forget removes it. The registry itself does not
 * delete notifiers.
 */
#include "AlarmNotifierRegistry.h"

#include "AlarmNotifier.h"
#include "MonitorItemWrapper.h"
#include "workers/ScopedLock.h"

AlarmNotifierRegistry& AlarmNotifierRegistry::instance()
{
    // Never destroyed: its destructor calls Win32, which a static destructor must not at exit
    // (and a worker still ending then releases its notifier through it).
    static AlarmNotifierRegistry* const registry = new AlarmNotifierRegistry;
    return *registry;
}

AlarmNotifierRegistry::AlarmNotifierRegistry() : ending_(0)
{
    InitializeCriticalSection(&lock_);
}

AlarmNotifierRegistry::~AlarmNotifierRegistry()
{
    DeleteCriticalSection(&lock_);
}

AlarmNotifier* AlarmNotifierRegistry::add(MonitorItemWrapper* wrapper, MailSender* mail,
                                          AlarmActions* actions)
{
    // Built before the registry's lock is taken, because the constructor takes the item's lock.
    AlarmNotifier* notifier = new AlarmNotifier(wrapper, mail, actions);
    {
        ScopedLock guard(lock_);
        notifiers_.insert(std::make_pair(wrapper->id(), notifier));
    }
    notifier->allowMail();
    return notifier;
}

void AlarmNotifierRegistry::disable(MonitorItemWrapper* wrapper)
{
    ScopedLock guard(lock_);
    auto it = notifiers_.find(wrapper->id());
    if (it != notifiers_.end())
        it->second->disable();
}

void AlarmNotifierRegistry::reset(MonitorItemWrapper* wrapper)
{
    // Under the lock: the notifier cannot be released meanwhile.
    ScopedLock guard(lock_);
    // The notifier's reset takes the item's lock inside the registry's. Code that holds an item's
    // lock must therefore not call the registry, or two threads could wait for each other.
    auto it = notifiers_.find(wrapper->id());
    if (it != notifiers_.end())
        it->second->reset();
}

bool AlarmNotifierRegistry::find(MonitorItemWrapper* wrapper)
{
    ScopedLock guard(lock_);
    return notifiers_.count(wrapper->id()) != 0;
}

bool AlarmNotifierRegistry::forget(AlarmNotifier* notifier)
{
    ScopedLock guard(lock_);
    auto it = notifiers_.find(notifier->wrapperId());
    // A second notifier for the same wrapper was never entered, so its release must not remove the
    // first one.
    if (it != notifiers_.end() && it->second == notifier)
        notifiers_.erase(it);
    for (const auto& entry : notifiers_)
        if (entry.second->mailKey() == notifier->mailKey())
            return false;
    return true;
}

void AlarmNotifierRegistry::setProgramEnding(bool ending)
{
    InterlockedExchange(&ending_, ending ? 1 : 0);
}
