/*
 * Keeps a selected and a default colour for one command and turns the selected one into that
 * command's icon. A new colour goes through SetColor to RefreshColorIcon, which stores the icon in
 * the bar's command profile under the effective command id, not in the button. NewColorPopup
 * builds the colour menu from the button's fields for both routes to it: the drop-down tracked
 * beside the button, and the sub-menu appended to another popup. Tracking reports no command id.
 */
#include "CExtBarColorButton.h"
#include "CExtToolControlBar.h"
#include "CExtPopupColorMenuWnd.h"
#include "CExtPaintManagerHolder.h"
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "CExtCmdIcon.h"

IMPLEMENT_DYNCREATE(CExtBarColorButton, CExtBarButton)

CExtBarColorButton::CExtBarColorButton(CExtToolControlBar* pBar, UINT nCmdID, DWORD dwStyle, COLORREF clrSelected,
                                       COLORREF clrDefault, LPARAM lParamNotify, int nIconKind)
    : CExtBarButton(pBar, nCmdID, dwStyle), m_nIconKind(nIconKind), m_clrSelected(clrSelected),
      m_clrDefault(clrDefault), m_lParamNotify(lParamNotify), m_nPopupFlags(0x03) {
    // Without a bar window no profile can be found, so an icon made here is destroyed again and
    // nothing is stored until a later refresh.
    RefreshColorIcon();
}

CExtBarColorButton::~CExtBarColorButton() {}

HICON CExtBarColorButton::GenerateColorIcon() {
    switch (m_nIconKind) {
    case iconSwatch:
        return CExtPaintManager::CreateColorSwatchIcon(m_clrSelected);
    case iconLetter: {
        LOGFONT lf = {};
        CFont& fontMenu = g_PaintManager->GetFont(CExtPaintManager::FontNormal);
        if (fontMenu.GetSafeHandle() == NULL || !fontMenu.GetLogFont(&lf))
            ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lstrcpynA(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
        // Scaling by 3/2 keeps the sign, which tells GDI whether the height means characters or
        // cells: -12 becomes -18.
        lf.lfHeight = ::MulDiv(lf.lfHeight, 3, 2);
        lf.lfWeight = 900;
        const HFONT hFont = ::CreateFontIndirectA(&lf);
        const HICON hIcon = CExtPaintManager::CreateColorTextIcon(m_clrSelected, "A", hFont);
        // The font was created here and is deleted here, after the icon call has finished with it.
        if (hFont != NULL)
            ::DeleteObject(hFont);
        return hIcon;
    }
    default:
        return CExtPaintManager::CreateColorFilledIcon(m_clrSelected);
    }
}

void CExtBarColorButton::RefreshColorIcon() {
    const HICON hIcon = GenerateColorIcon();
    // When no icon can be made, the profile keeps the one it had.
    if (hIcon == NULL)
        return;
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        // The local handle is destroyed below whether or not a profile was found, so the profile
        // must not depend on this very handle staying alive.
        const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_pBar->m_hWnd);
        if (profile.IsFound())
            g_CmdManager->SetCommandIcon(profile.GetName(), GetCommandId(true), hIcon, true);
    }
    ::DestroyIcon(hIcon);
}

void CExtBarColorButton::SetColor(COLORREF clr, bool bSetDefault) {
    COLORREF& clrField = bSetDefault ? m_clrDefault : m_clrSelected;
    if (clrField == clr)
        return;
    clrField = clr;
    RefreshColorIcon();
}

CExtPopupColorMenuWnd* CExtBarColorButton::NewColorPopup(bool bTopLevel) {
    CWnd* pTarget = GetCommandTarget();
    CExtPopupColorMenuWnd* pPopup = new CExtPopupColorMenuWnd;
    // Only a top-level popup needs a target window and a menu created on it. For a sub-menu both
    // tests are skipped and a NULL target does no harm here.
    if (bTopLevel && (pTarget == NULL || !pPopup->CreatePopupMenu(pTarget->m_hWnd))) {
        delete pPopup;
        return NULL;
    }
    pPopup->m_lParamCookie = m_lParamNotify;
    pPopup->m_bEnableBtnColorDefault = IsDefaultColorItemShown();
    pPopup->m_bEnableBtnColorCustom = IsCustomColorItemShown();
    pPopup->m_clrDefaultColor = m_clrDefault;
    pPopup->m_clrInitial = m_clrSelected;
    // An empty text leaves the popup's own label in place.
    if (!m_sDefaultColorText.IsEmpty())
        pPopup->m_sBtnTextColorDefault = m_sDefaultColorText;
    if (!m_sCustomColorText.IsEmpty())
        pPopup->m_sBtnTextColorCustom = m_sCustomColorText;
    return pPopup;
}

UINT CExtBarColorButton::TrackDropDownMenu(CPoint point, bool bSelectAny) {
    if (IsDisabled() || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return (UINT)-1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    if (CExtToolControlBar::g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return (UINT)-1;
    // The flag is read before the cancel and put back after it, so the opening steps see whether a
    // menu was already being tracked.
    const bool bWasTracking = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllBarsTracking();
    if (m_pBar->IsFloating()) {
        CFrameWnd* pMini = m_pBar->GetParentFrame();
        if (pMini != NULL)
            pMini->BringWindowToTop();
    }
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    CExtPopupColorMenuWnd* pPopup = NewColorPopup(true);
    if (pPopup == NULL) {
        CExtToolControlBar::CancelAllBarsTracking();
        return (UINT)-1;
    }
    // The bar may be destroyed while the popup runs, so its handle is kept to test that before
    // m_pBar is used again. A refused popup has already been deleted by TrackDroppedPopup.
    const HWND hWndBar = m_pBar->m_hWnd;
    if (!TrackDroppedPopup(pPopup, point, nIndex, DropDownTrackFlags(bSelectAny)))
        return (UINT)-1;
    if (::IsWindow(hWndBar) && CExtPopupMenuWnd::IsAnyMenuTracked()) {
        CExtToolControlBar::g_bMenuTracking = true;
        m_pBar->SetTrackedButton(m_pBar->GetButtonIndex(this));
    }
    return (UINT)-1;
}

bool CExtBarColorButton::AppendToPopupMenu(CExtPopupMenuWnd* pPopup) {
    if (pPopup == NULL)
        return false;
    // A disabled button becomes a plain command item, with no colour menu behind it.
    if (IsDisabled())
        return pPopup->InsertItem(GetCommandId(true), -1);
    CExtPopupColorMenuWnd* pColor = NewColorPopup(false);
    if (pColor == NULL)
        return false;
    const CExtCmdItem* pItem = GetCmdItem(false);
    const CString sText = pItem != NULL ? pItem->m_sMenuText : CString();
    CExtCmdIcon* pIcon = GetCommandIcon();
    const HICON hIcon = pIcon != NULL && !pIcon->IsEmpty() ? pIcon->GetHICON() : NULL;
    // A refused sub-menu still belongs to this method, which must delete it.
    if (!pPopup->InsertPopupMenu(pColor, -1, sText, hIcon)) {
        delete pColor;
        return false;
    }
    return true;
}

void CExtBarColorButton::DeliverCommand() {
    CWnd* pTarget = GetCommandTarget();
    // The message is sent, not posted, so the target has handled the colour before this returns.
    if (pTarget != NULL && pTarget->GetSafeHwnd() != NULL)
        pTarget->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, (WPARAM)m_clrSelected,
                             m_lParamNotify);
}

int CExtBarColorButton::GetHelpHitId(CPoint point) {
    (void)point;
    return (int)GetCommandId(true);
}
