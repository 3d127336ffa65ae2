/*
 * Shows the buttons that did not fit on the bar as a popup menu. The bar's layout fills the hidden
 * list, and a press leads from HandleClick to TrackDropDownMenu, which creates the popup, lets the
 * frame fill it or calls FillPopup, and tracks it beside the chevron. The list holds borrowed
 * pointers, so a button must be taken out with ForgetButton before it is deleted.
 */
#include "CExtBarContentExpandButton.h"
#include "CExtToolControlBar.h"
#include "CExtPopupMenuWnd.h"
#include "CExtPaintManagerHolder.h"
#include "CExtResourceManager.h"
#include "CExtMenuControlBar.h"

IMPLEMENT_DYNCREATE(CExtBarContentExpandButton, CExtBarButton)

const UINT CExtBarContentExpandButton::kChevronCmdID = (UINT)-66;

namespace {
// Popup-menu notifications of the chevron's menu (the frame may fill it or its bars sub-menu).
const WORD kEventChevron = 12;
const WORD kEventChevronBarsItem = 13;
const WORD kEventChevronBarsMenu = 14;
}  // namespace

CExtBarContentExpandButton::CExtBarContentExpandButton(CExtToolControlBar* pBar) : CExtBarButton(pBar, 0, 0) {
    // As a UINT, -66 is 0xFFFFFFBE. The id must not stay 0, since command 0 stands for a
    // separator.
    SetCommandId(kChevronCmdID, false, false);
}

// This drops the pointers only; the buttons belong to the bar.
CExtBarContentExpandButton::~CExtBarContentExpandButton() { m_arrHidden.RemoveAll(); }

void CExtBarContentExpandButton::ForgetButton(const CExtBarButton* pButton) {
    // Going from the end keeps the remaining indices valid after a removal, so repeated entries go
    // too: with matches at 1 and 2, removing 2 leaves 1 where it was.
    for (INT_PTR i = m_arrHidden.GetSize() - 1; i >= 0; i--)
        if (m_arrHidden[i] == pButton)
            m_arrHidden.RemoveAt(i);
}

CSize CExtBarContentExpandButton::MeasureButton(CDC*, CSize sizePreCalc, bool bHorz) {
    // Only the extent along the bar is fixed. A precalculated 23 by 22 gives 11 by 22 on a
    // horizontal bar and 23 by 11 on a vertical one.
    m_size = bHorz ? CSize(kDropDownExtent, sizePreCalc.cy) : CSize(sizePreCalc.cx, kDropDownExtent);
    return m_size;
}

void CExtBarContentExpandButton::Paint(CDC* pDC, bool bHorz) {
    if (pDC == NULL || m_rc.IsRectEmpty())
        return;
    const bool bEnabled = !IsDisabled();
    const bool bPushed = bEnabled && IsPressed();
    // Hover is not shown while a menu is tracked, even if the layout bit is still set.
    const bool bHover = bEnabled && IsHover() && !CExtToolControlBar::g_bMenuTracking && !CExtPopupMenuWnd::IsAnyMenuTracked();
    // the painter draws the chevron mark only when buttons are hidden
    g_PaintManager->PaintContentExpandButton(*pDC, m_rc, bHorz, m_arrHidden.GetSize() == 0, bEnabled, bPushed, bHover,
                                            this, false);
}

bool CExtBarContentExpandButton::FillPopup(CExtPopupMenuWnd* pPopup) {
    // The popup may already hold items; this count keeps the separator handling below to the items
    // added here.
    const int nBefore = pPopup->GetItemCount();
    for (INT_PTR i = 0; i < m_arrHidden.GetSize(); i++) {
        CExtBarButton* pButton = m_arrHidden[i];
        // A separator in first place would have nothing above it to divide, so it is skipped.
        if (i == 0 && pButton->IsSeparator())
            continue;
        if (pButton->IsSeparator())
            pPopup->InsertItem(0, -1);
        else
            pButton->AppendToPopupMenu(pPopup);
    }
    const bool bInDialog = (m_pBar->m_nOptions & CExtControlBar::optInDialog) != 0;
    if (pPopup->GetItemCount() > nBefore && !bInDialog)
        pPopup->InsertItem(0, -1);
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(m_pBar);
    if (!bInDialog && pFrame != NULL) {
        CString sText;
        if (!g_ResourceManager->LoadStringDefault(sText, 30009) || sText.IsEmpty())
            sText = "&Show/hide panels";
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        // The same record is sent twice. A true answer to the first call means the frame has dealt
        // with the bars item and the default one is not inserted; the second call follows either
        // way.
        CExtControlBar::POPUP_MENU_EVENT_DATA data(kEventChevronBarsItem, pPopup, m_pBar, ptCursor, WM_NCLBUTTONDOWN);
        if (!data.NotifyTarget(false) && pPopup->InsertPopupMenu(NULL, -1, sText)) {
            // Inserting at -1 appends, so the new item is the last one.
            const int nPos = pPopup->GetItemCount() - 1;
            CExtPopupMenuWnd::MENUITEMDATA& mi = pPopup->GetItemAt(nPos);
            mi.m_nStateFlags |= CExtPopupMenuWnd::MENUITEMDATA::STATE_COMBINE_CHILD |
                                CExtPopupMenuWnd::MENUITEMDATA::STATE_OWN_WIDTH;
            CExtPopupMenuWnd* pSub = pPopup->ItemGetPopup(nPos);
            if (pSub != NULL)
                CExtControlBar::FillBarsContextMenu(pFrame, pSub, kEventChevronBarsMenu, m_pBar, WM_NCLBUTTONDOWN, 0);
        }
        data.NotifyTarget(true);
    }
    // a separator at the end (nothing after the hidden buttons) is dropped
    while (pPopup->GetItemCount() > nBefore && pPopup->ItemGetCmdID(pPopup->GetItemCount() - 1) == 0)
        pPopup->ItemRemove(pPopup->GetItemCount() - 1);
    // Items present before the call count as well, so true does not prove that anything was added.
    return pPopup->GetItemCount() > 0;
}

UINT CExtBarContentExpandButton::TrackDropDownMenu(CPoint point, bool bSelectAny) {
    if (IsDisabled() || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return (UINT)-1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    if (CExtToolControlBar::g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return (UINT)-1;
    const bool bWasTracking = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CloseOpenMenus();
    // Closing the open menus must not lose the earlier tracking state, so the saved value is
    // restored before the new popup opens.
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    if (m_pBar->IsFloating()) {
        CFrameWnd* pMini = m_pBar->GetParentFrame();
        if (pMini != NULL)
            pMini->BringWindowToTop();
    }
    CWnd* pTarget = GetCommandTarget();
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    if (pTarget == NULL || !pPopup->CreatePopupMenu(pTarget->m_hWnd)) {
        DropDownFailed(pPopup);
        return (UINT)-1;
    }
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CExtControlBar::POPUP_MENU_EVENT_DATA data(kEventChevron, pPopup, m_pBar, ptCursor, WM_NCLBUTTONDOWN);
    // false: before filling (the record's pre bit set), true: after, as every bar's menu tells its frame
    if (!data.NotifyTarget(false))
        FillPopup(pPopup);
    data.NotifyTarget(true);
    // The count is taken from the popup, not from FillPopup, because the frame may have filled it
    // or changed it in the second notification. An empty popup is deleted here and the restored
    // tracking flag cleared.
    if (pPopup->GetItemCount() == 0) {
        delete pPopup;
        CExtToolControlBar::g_bMenuTracking = false;
        return (UINT)-1;
    }
    // The handle is saved to find out after tracking whether the bar still exists.
    const HWND hWndBar = m_pBar->m_hWnd;
    if (!TrackDroppedPopup(pPopup, point, nIndex, DropDownTrackFlags(bSelectAny)))
        return (UINT)-1;
    if (::IsWindow(hWndBar) && CExtPopupMenuWnd::IsAnyMenuTracked())
        CExtToolControlBar::g_bMenuTracking = true;
    return (UINT)-1;
}

void CExtBarContentExpandButton::HandleClick(CPoint point, bool bDown) {
    if (!bDown)
        return;
    // Only the press acts. The flag is cleared first, so it is already false when the popup is
    // filled and tracked.
    CExtMenuControlBar::g_bMenusExpanded = false;
    TrackDropDownMenu(point, false);
}

INT_PTR CExtBarContentExpandButton::FillToolTipInfo(CPoint, TOOLINFOA* pTI) {
    if (pTI == NULL)
        return -1;
    CString sText;
    if (!g_ResourceManager->LoadStringDefault(sText, 30045) || sText.IsEmpty())
        sText = "Where are buttons?";
    // The tip covers the whole chevron, so the point is not examined; uId and the return value
    // carry the same id.
    pTI->rect = GetRect();
    pTI->uId = AFX_IDS_IDLEMESSAGE;
    pTI->hwnd = m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL;
    pTI->lpszText = CopyTipText(sText);
    return AFX_IDS_IDLEMESSAGE;
}
