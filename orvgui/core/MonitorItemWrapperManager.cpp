/*
 * Keeps one list of wrappers beside the item store, filled from the store at construction and
 * changed by add and remove. The manager owns the wrappers, while the items belong to the store,
 * so its destructor deletes wrappers only. Lookups walk the list from the start.
 */
#include "MonitorItemWrapperManager.h"

#include <algorithm>

#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemWrapper.h"

MonitorItemWrapperManager* MonitorItemWrapperManager::instance()
{
    static MonitorItemWrapperManager manager;
    return &manager;
}

MonitorItemWrapperManager::MonitorItemWrapperManager()
{
    LogSetup::getLogger(LogSetup::instance(), logger_, "orv.MonitorItemWrapperManager");
    LOG4CXX_DEBUG(logger_, "Creating unique instance");
    MonitorItemManager* store = MonitorItemManager::instance();
    for (MonitorItemManager::ItemIterator it = store->begin(); it != store->end(); ++it) {
        wrappers_.push_back(new MonitorItemWrapper(*it));
        // Only items loaded from the store get this step; add leaves the new item's live flag as
        // it is.
        wrappers_.back()->readActive();   // a suspended item stays so across a restart
    }
}

MonitorItemWrapperManager::~MonitorItemWrapperManager()
{
    LOG4CXX_DEBUG(logger_, "Destroying unique instance");
    for (MonitorItemWrapper* wrapper : wrappers_)
        delete wrapper;
}

MonitorItemWrapper* MonitorItemWrapperManager::find(unsigned long long id) const
{
    // Comparing ids reads only wrappers still in the list, so an id whose wrapper was deleted is
    // harmless.
    for (MonitorItemWrapper* wrapper : wrappers_)
        if (wrapper->id() == id)
            return wrapper;
    return nullptr;
}

MonitorItemWrapper* MonitorItemWrapperManager::add(MonitorItemSettings* item)
{
    wrappers_.push_back(new MonitorItemWrapper(item));
    return wrappers_.back();
}

void MonitorItemWrapperManager::remove(MonitorItemWrapper* wrapper)
{
    Wrappers::iterator it = std::find(wrappers_.begin(), wrappers_.end(), wrapper);
    if (it == wrappers_.end())
        return;
    // The wrapper must still exist here, since it supplies the item to remove. Erasing from the
    // vector then invalidates iterators from that position on.
    MonitorItemManager::instance()->removeItem(wrapper->getItem());
    wrappers_.erase(it);
    delete wrapper;
}

bool MonitorItemWrapperManager::addressExists(const std::string& address) const
{
    for (MonitorItemWrapper* wrapper : wrappers_) {
        // Each item is locked only while its own address is compared.
        MonitorItemLock lock(wrapper->getItem());
        if (wrapper->getItem()->getGeneral().address == address)
            return true;
    }
    return false;
}

bool MonitorItemWrapperManager::addressTaken(const std::string& oldAddress,
                                             const std::string& newAddress) const
{
    // An unchanged address is accepted at once; otherwise the edited item would match itself.
    return oldAddress != newAddress && addressExists(newAddress);
}
