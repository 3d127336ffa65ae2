// A tool-bar button's command state from the framework's update handlers: the button's style
// and the command item of its command change together.
#include "CExtToolControlBar.h"
#include "CExtCmdItem.h"

// Turns the framework's enable, check and radio calls into style bits on a bar button and state on
// the command item behind it. The setters find the button from m_pOther and m_nIndex; for the
// chevron, or a target that is not this kind of bar, the lookup gives NULL and button and item
// stay as they are. The style is set first, the item after it.
CExtBarButton* CExtToolControlBar::CExtToolControlBarCmdUI::Button() const {
    CExtToolControlBar* pBar = dynamic_cast<CExtToolControlBar*>(m_pOther);
    if (pBar == NULL || pBar->IsChevronButton((int)m_nIndex))
        return NULL;
    return pBar->GetButton((int)m_nIndex);
}

CExtCmdItem* CExtToolControlBar::CExtToolControlBarCmdUI::CmdItem() const {
    const CExtBarButton* p = Button();
    return p != NULL ? p->GetCmdItem(false) : NULL;
}

void CExtToolControlBar::CExtToolControlBarCmdUI::Enable(BOOL bOn) {
    // Set before the lookup, so the framework's disabling of commands without a handler passes
    // over this one even when no button is found.
    m_bEnableChanged = TRUE;
    CExtBarButton* p = Button();
    if (p == NULL)
        return;
    CExtToolControlBar* pBar = static_cast<CExtToolControlBar*>(m_pOther);
    const UINT nStyle = bOn ? (p->GetStyle() & ~TBBS_DISABLED) : (p->GetStyle() | TBBS_DISABLED);
    pBar->SetButtonStyle((int)m_nIndex, nStyle);
    if (CExtCmdItem* pItem = CmdItem())
        pItem->Enable(bOn != FALSE);
}

void CExtToolControlBar::CExtToolControlBarCmdUI::ApplyCheck(int nCheck) {
    CExtBarButton* p = Button();
    if (p == NULL)
        return;
    UINT nStyle = p->GetStyle() & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_INDETERMINATE;
    // The check-box bit goes on even for an unchecked state, because OnLButtonUp toggles the check
    // on that bit.
    static_cast<CExtToolControlBar*>(m_pOther)->SetButtonStyle((int)m_nIndex, nStyle | TBBS_CHECKBOX);
}

void CExtToolControlBar::CExtToolControlBarCmdUI::SetCheck(int nCheck) {
    ApplyCheck(nCheck);
    CExtBarButton* p = Button();
    if (p == NULL)
        return;
    // An indeterminate button (nCheck 2) counts as checked for the item.
    if (CExtCmdItem* pItem = CmdItem())
        pItem->SetCheck((p->GetStyle() & (TBBS_CHECKED | TBBS_INDETERMINATE)) != 0);
}

void CExtToolControlBar::CExtToolControlBarCmdUI::SetRadio(BOOL bOn) {
    ApplyCheck(bOn ? 1 : 0);
    if (CExtCmdItem* pItem = CmdItem())
        pItem->SetRadio(bOn != FALSE);
}

void CExtToolControlBar::CExtToolControlBarCmdUI::SetText(LPCTSTR) {}
