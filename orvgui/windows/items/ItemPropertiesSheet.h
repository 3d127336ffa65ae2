// The "Item Properties" sheet of one item (its General and Alarm pages, which write their values
// into the item when OK or Apply takes them). Once every page has written, OK and Apply save the
// item, once, and a file the save could not write is told in a box over the sheet whichever page
// was edited: the edit stays in the item, which runs with it and is saved by the next periodic save
// that can write the file. (A page saving for itself saw only its own edits: an edit on another page went
// unseen into the periodic save, whose refusal no one is shown.)
#pragma once

#include "FixedPropertySheet.h"
#include "HeldItem.h"

class MonitorItemWrapper;
class MonitorItemWrapperManager;

class ItemPropertiesSheet : public FixedPropertySheet {
public:
    explicit ItemPropertiesSheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL);
    ~ItemPropertiesSheet() override;

    // The item the pages edit, and where it is found again when the sheet saves it (the
    // program's view-model): an item deleted while the sheet is open is not saved (its folder
    // would come back).
    void setItem(MonitorItemWrapper* wrapper, const MonitorItemWrapperManager* wrappers = nullptr);

protected:
    void OnPagesApplied(BOOL bClosing) override;

private:
    HeldItem m_item;
};
