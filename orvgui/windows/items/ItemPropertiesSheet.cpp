#include "ItemPropertiesSheet.h"

#include "CItemPropertiesDlg.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"

ItemPropertiesSheet::ItemPropertiesSheet(LPCTSTR pszCaption, CWnd* pParentWnd)
    : FixedPropertySheet(true, pszCaption, pParentWnd)
{
}

ItemPropertiesSheet::~ItemPropertiesSheet() = default;

void ItemPropertiesSheet::setItem(MonitorItemWrapper* wrapper, const MonitorItemWrapperManager* wrappers)
{
    m_item.hold(wrapper);
    m_item.setWrappers(wrappers);
}

void ItemPropertiesSheet::OnPagesApplied(BOOL)
{
    MonitorItemWrapper* held = m_item.get();
    if (held == nullptr || held->getItem() == nullptr)
        return;
    MonitorItemSettings* item = held->getItem();
    // on disk at once, so that a save the file cannot take is told now, not lost unseen
    item->save();
    CItemPropertiesDlg::TellRefusedSave(item);
}
