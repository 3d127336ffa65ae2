/*
 * Stores a wrapper with its id at hold() and, when a manager is set, answers get() by looking that
 * id up.
 */
#include "HeldItem.h"

#include "MonitorItemWrapper.h"
#include "MonitorItemWrapperManager.h"

void HeldItem::hold(MonitorItemWrapper* wrapper)
{
    wrapper_ = wrapper;
    id_ = wrapper != nullptr ? wrapper->id() : 0;
}

MonitorItemWrapper* HeldItem::get() const
{
    if (wrapper_ == nullptr || wrappers_ == nullptr)
        return wrapper_;
    return wrappers_->find(id_);
}
