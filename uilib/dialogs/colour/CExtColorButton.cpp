// Colour button (see CExtColorButton.h).
#include "CExtColorButton.h"
#include <afxdlgs.h>
#include "CExtColorDlg.h"
#include "CExtCmdIcon.h"
#include "CExtPaintManagerHolder.h"
#include "CExtToolControlBar.h"
#include <afxdocking.h>
#include "CDockBar.h"
#include "CMiniFrameWnd.h"

// Connects the colour popup, the colour dialogs and the parent window around one value,
// m_clrSelected. A click opens the popup through TrackButtonMenu, and the popup answers with
// registered messages: a provisional change is only passed on, a final one is stored and passed
// on, and a request for a custom colour runs a modal dialog first. The parent hears of results
// through the popup's own messages, sent synchronously, so it may act on the button or even
// destroy it before the handler continues. PaintButton draws the stored colour as an icon.
IMPLEMENT_DYNCREATE(CExtColorButton, CExtButton)

BEGIN_MESSAGE_MAP(CExtColorButton, CExtButton)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, OnColorChanged)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, OnColorChangedFinally)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyCustColor, OnCustColor)
END_MESSAGE_MAP()

CExtColorButton::CExtColorButton()
    : m_bEnableBtnColorDefault(true), m_bEnableBtnColorCustom(true), m_bUseStdColorDlg(true),
      m_clrDefault((COLORREF)-1), m_clrSelected(0), m_lParamCookie(0)
{
}

CExtColorButton::~CExtColorButton() = default;

// A failed creation gives a null icon with bOwned false, so the caller has nothing to destroy and
// paints no swatch. An override that returns a shared icon must set bOwned to false.
void CExtColorButton::GetColorIcon(HICON& hIcon, bool& bOwned)
{
    hIcon = CExtPaintManager::CreateColorFilledIcon(m_clrSelected);
    bOwned = hIcon != NULL;
}

// ---- clicks and the popup ----

void CExtColorButton::DoClick(bool bSelectFirstItem, bool bOnArrowPart)
{
    // A button without the split style opens the popup wherever it is pressed; a split one does so
    // only from its arrow.
    if ((m_nStateFlags & STATE_SPLIT) == 0 || bOnArrowPart) {
        TrackButtonMenu(bSelectFirstItem);
        return;
    }
    // the main part of a split button applies the current colour again
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != NULL)
        ::SendMessageA(hParent, CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, (WPARAM)m_clrSelected,
                       m_lParamCookie);
}

// Returns true even when the popup could not be created or shown, so the result does not tell
// whether a menu is open.
bool CExtColorButton::TrackButtonMenu(bool bSelectFirstItem)
{
    // placement as the push button's: on a bar the dock bar gives the alignment and the first
    // window above the bars receives the notifications; off a bar the button itself
    UINT nFlags = m_dwMenuOpt;
    UINT nAlign = 0;
    CWnd* pOwner = this;
    const bool bOnBar = MenuOwnerOnBars(nFlags, nAlign, pOwner);
    HWND hWndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : m_hWnd;

    // This method owns the popup until TrackPopupMenu succeeds; the two failure paths delete it,
    // and after success it must not be touched here.
    CExtPopupColorMenuWnd* pPopup = new CExtPopupColorMenuWnd;
    pPopup->SetOwnerValue(m_nMenuOwnerValue);
    pPopup->m_lParamCookie = m_lParamCookie;
    if (!pPopup->CreatePopupMenu(hWndOwner)) {
        delete pPopup;
        return true;
    }
    pPopup->m_bEnableBtnColorDefault = m_bEnableBtnColorDefault;
    pPopup->m_bEnableBtnColorCustom = m_bEnableBtnColorCustom;
    pPopup->m_clrDefaultColor = m_clrDefault;
    pPopup->m_clrInitial = m_clrSelected;
    // An empty text leaves the popup's own wording in place.
    if (!m_sBtnTextColorDefault.IsEmpty())
        pPopup->m_sBtnTextColorDefault = m_sBtnTextColorDefault;
    if (!m_sBtnTextColorCustom.IsEmpty())
        pPopup->m_sBtnTextColorCustom = m_sBtnTextColorCustom;

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The popup gets the button's centre as its point and the full window rectangle besides: a
    // button from x = 100 to x = 180 is anchored at x = 140.
    const CPoint ptAnchor = rcWindow.CenterPoint();
    ::SetFocus(bOnBar ? hWndOwner : m_hWnd);
    if (bOnBar)
        CExtToolControlBar::CancelAllBarsTracking();
    nFlags = nAlign | nFlags | 0x20 | (bSelectFirstItem ? 0x40 : 0);
    if (!pPopup->TrackPopupMenu(nFlags, ptAnchor.x, ptAnchor.y, &rcWindow, this, PaintCombinedArea, NULL, true)) {
        delete pPopup;
        return true;
    }
    // Set only after the popup is really showing, so a failed start does not leave the bars
    // believing that a menu is open.
    if (bOnBar)
        CExtToolControlBar::g_bMenuTracking = true;
    return true;
}

// ---- the popup's notifications ----

LRESULT CExtColorButton::OnColorChanged(WPARAM wParam, LPARAM lParam)
{
    // A provisional colour is not stored: m_clrSelected still holds the old one if the user leaves
    // the popup without choosing.
    HWND hParent = ::GetParent(m_hWnd);
    return hParent != NULL ? ::SendMessageA(hParent, CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, wParam, lParam) : 0;
}

LRESULT CExtColorButton::OnColorChangedFinally(WPARAM wParam, LPARAM lParam)
{
    // the default item of a button without a default colour reports -1: the button shows black
    m_clrSelected = (COLORREF)wParam == (COLORREF)-1 ? 0 : (COLORREF)wParam;
    InvalidateRect(NULL, TRUE);
    HWND hParent = ::GetParent(m_hWnd);
    return hParent != NULL ? ::SendMessageA(hParent, CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, wParam, lParam)
                           : 0;
}

// clr is both the starting colour and the result, and it is written only after OK, so a cancelled
// dialog leaves the caller's value alone.
bool CExtColorButton::RunColorDialog(COLORREF& clr)
{
    if (m_bUseStdColorDlg) {
        CColorDialog dlg(clr, CC_FULLOPEN, this);
        if (dlg.DoModal() != IDOK)
            return false;
        clr = dlg.GetColor();
        return true;
    }
    CExtColorDlg dlg(clr, clr, this);
    if (dlg.DoModal() != IDOK)
        return false;
    clr = dlg.m_clrNew;
    return true;
}

LRESULT CExtColorButton::OnCustColor(WPARAM, LPARAM lParam)
{
    // The handle is copied to a local because the dialog runs a message loop in which the button
    // may be destroyed; after that, reading m_hWnd from the object could touch freed memory.
    HWND hWnd = m_hWnd;
    COLORREF clr = m_clrSelected;
    if (!RunColorDialog(clr) || !::IsWindow(hWnd))
        return 0;   // cancelled: nothing changes, nothing is sent
    m_clrSelected = clr;
    HWND hParent = ::GetParent(hWnd);
    if (hParent != NULL)
        ::SendMessageA(hParent, CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, (WPARAM)m_clrSelected, lParam);
    // The parent's handler may have destroyed the button too. The handle must still exist and
    // still belong to this object before a member is used again.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        InvalidateRect(NULL, TRUE);
    return 0;
}

// ---- painting ----

void CExtColorButton::PaintButton(CDC& dc, bool bTransparentBackground)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CString strText;
    GetWindowText(strText);
    // While a menu is tracked, the focus rectangle, the border and the hover look are all
    // suppressed.
    const bool bMenuTracked = CExtPopupMenuWnd::IsAnyMenuTracked();
    bool bFocus = ::GetFocus() == m_hWnd && (m_nStateFlags & STATE_FOCUS_RECT) != 0 && !bMenuTracked &&
                  !strText.IsEmpty();
    const bool bBorder = (m_nStateFlags & STATE_BORDER) != 0 && !bMenuTracked;
    bool bPushed = (m_nStateFlags & STATE_PUSHED) != 0;
    const bool bEnabled = IsButtonEnabled();
    bool bFlat = IsFlat();
    const bool bHover = (m_nStateFlags & STATE_HOVER) != 0 && !bMenuTracked;
    // A check or radio type button with BS_PUSHLIKE shows its checked state by looking pressed.
    if (IsCheckButtonType() && (GetStyle() & BS_PUSHLIKE) && SendMessage(BM_GETCHECK, 0, 0) != 0)
        bPushed = true;
    CWnd* pParent = GetParent();
    // On a control bar the button is drawn flat and without a focus rectangle, whatever its own
    // settings say.
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        bFocus = false;
        bFlat = true;
    }
    // only a docker background: the buffered painting's memory DC is already filled
    bool bTransparent = bTransparentBackground;
    // A hovered or pushed button skips the docker background.
    if (!bTransparentBackground && !bHover && !bPushed && g_PaintManager->NeedsDockerBackground(this)) {
        CExtPaintManager::ExcludeChildAreas(&dc, m_hWnd);
        if (g_PaintManager->PaintDockerBackground(dc, this))
            bTransparent = true;
    }
    HICON hIcon = NULL;
    bool bOwned = false;
    GetColorIcon(hIcon, bOwned);
    CExtCmdIcon icon;
    // The wrapper only borrows the handle for painting. It is detached before DestroyIcon so that
    // the wrapper's end cannot act on a handle already destroyed, and both wait until
    // PaintPushButton is done because data points to the icon.
    if (hIcon != NULL)
        icon.AssignFromHICON(hIcon, false);
    CExtPaintManager::PushButtonPaintData data(this, true, rcClient, strText, icon.IsEmpty() ? NULL : &icon, bFlat,
                                               bHover, bPushed, false, bEnabled, bBorder, bFocus, IsDefaultButton(),
                                               m_nAlign, NULL, true, 0, bTransparent);
    if (m_nStateFlags & STATE_SPLIT) {
        data.m_bSeparatedDropDown = 1;
        // A press on part 2 moves the pressed look from the main part to the drop-down part, so
        // the two are not drawn pushed together.
        if (m_nPressedPart == 2 && data.m_bPushed) {
            data.m_bPushed = 0;
            data.m_bPushedDropDown = 1;
        }
    }
    data.m_clrForceTextDisabled = m_clrTextDisabled;
    data.m_clrForceTextNormal = m_clrTextNormal;
    data.m_clrForceTextHover = m_clrTextHover;
    data.m_clrForceTextPressed = m_clrTextPressed;
    g_PaintManager->PaintPushButton(dc, data);
    if (hIcon != NULL)
        icon.DetachAsHICON();
    if (hIcon != NULL && bOwned)
        ::DestroyIcon(hIcon);
}
