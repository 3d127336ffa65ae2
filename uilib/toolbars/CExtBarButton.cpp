/*
 * Implements one toolbar button, which may be a plain command, a separator, a hosted child control
 * or the opener of a drop-down menu. Text, icon and tip are not stored here but looked up through
 * the bar's profile in g_CmdManager, so a button without a live bar window has none. The bar
 * measures the button, gives it a rectangle and paints it; mouse input comes in through
 * HandleHover and HandleClick and ends in TrackDropDownMenu or DeliverCommand. Opening a menu
 * shares static tracking state with the other bars and can run a modal loop, after which windows
 * must be checked again.
 */
#include "CExtBarButton.h"
#include "CExtToolControlBar.h"
#include "CExtBarContentExpandButton.h"
#include "CExtPopupMenuWnd.h"
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "CExtCmdIcon.h"
#include "CExtPaintManagerHolder.h"
#include "CExtMenuControlBar.h"
#include "ExtDockBarIds.h"
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <CButton.h>

IMPLEMENT_DYNCREATE(CExtBarButton, CObject)

CExtBarButton::CExtBarButton(CExtToolControlBar* pBar, UINT nCmdID, DWORD dwStyle)
    : m_pBar(pBar), m_nCmdID(0), m_nEffectiveCmdID(0), m_dwStyle(dwStyle), m_size(0, 0), m_rc(0, 0, 0, 0),
      m_nLayoutFlags(layVisible), m_nBehaviourFlags(0), m_pCtrl(NULL), m_hMenu(NULL) {
    // Goes through the setter so that the separator bit agrees with the id from the start: id 0
    // sets TBBS_SEPARATOR, and another id clears it even if dwStyle had it.
    SetCommandId(nCmdID, false, false);
}

CExtBarButton::~CExtBarButton() {
    // Only a menu handed over with bOwns is destroyed; a borrowed handle stays with its owner.
    if (m_hMenu != NULL && (m_nBehaviourFlags & behOwnsMenu) != 0)
        ::DestroyMenu(m_hMenu);
}

CWnd* CExtBarButton::QueryButtonBar() const { return m_pBar; }

// Changes one flag and updates the control only when the flags really changed, unless bAlwaysSync
// asks for it regardless.
void CExtBarButton::SetBehaviourFlag(BYTE nBit, bool bOn, bool bAlwaysSync) {
    const BYTE nOld = m_nBehaviourFlags;
    m_nBehaviourFlags = (BYTE)(bOn ? (m_nBehaviourFlags | nBit) : (m_nBehaviourFlags & ~nBit));
    if (bAlwaysSync || nOld != m_nBehaviourFlags)
        SyncCtrlState();
}

// Tells whether the control takes the button's place for measuring and painting. On a vertically
// docked bar it does so only if IsCtrlVisibleVert agrees; otherwise the button is measured and
// drawn like an ordinary one. The window's own visible state is not consulted.
bool CExtBarButton::IsCtrlShown() const {
    return m_pCtrl != NULL && ((m_nLayoutFlags & layVertDocked) == 0 || IsCtrlVisibleVert());
}

// Carries the button's visibility, enabled state and check state over to the control's window.
// Without a window there is nothing to do, so the setters may call it at any time.
void CExtBarButton::SyncCtrlState() {
    if (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    const bool bShow = IsVisible() && (GetStyle() & TBBS_HIDDEN) == 0 &&
                       ((m_nLayoutFlags & layVertDocked) == 0 || IsCtrlVisibleVert());
    m_pCtrl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    m_pCtrl->EnableWindow(!IsDisabled());
    if (m_pCtrl->IsKindOf(RUNTIME_CLASS(CButton))) {
        const DWORD s = GetStyle();
        // Checked or pressed gives 1, indeterminate gives 2, anything else 0. A style with both
        // the checked and the indeterminate bit gives 1, as the first test wins.
        const WPARAM nCheck = (s & (TBBS_CHECKED | TBBS_PRESSED)) != 0 ? 1 : (s & TBBS_INDETERMINATE) != 0 ? 2 : 0;
        m_pCtrl->SendMessage(BM_SETCHECK, nCheck);
    }
}

// The three questions below are answered by the bar's switches; a separator or a button without a
// bar always answers no.
bool CExtBarButton::IsLargeIcons() const { return !IsSeparator() && m_pBar != NULL && m_pBar->IsDisplayFirstSwitch(); }
bool CExtBarButton::IsShowTips() const { return !IsSeparator() && m_pBar != NULL && m_pBar->IsDisplayToolTips(); }
bool CExtBarButton::IsShowTipShortcuts() const { return !IsSeparator() && m_pBar != NULL && m_pBar->IsDisplayThirdSwitch(); }

// Keeps two ids: the button's own one and the effective one, which a choice from its menu may
// replace. With own id 100 and a choice of 105, a call with bEffectiveOnly leaves m_nCmdID at 100
// and makes m_nEffectiveCmdID 105. Only a change of the own id touches the separator bit.
void CExtBarButton::SetCommandId(UINT nCmdID, bool bEffectiveOnly, bool bRelayout) {
    const UINT nOldEffective = m_nEffectiveCmdID;
    m_nEffectiveCmdID = nCmdID;
    if (!bEffectiveOnly) {
        m_nCmdID = nCmdID;
        if (nCmdID == 0)
            m_dwStyle |= TBBS_SEPARATOR;
        else
            m_dwStyle &= ~TBBS_SEPARATOR;
    }
    // Another effective command can have an icon of another size, so the frame is laid out anew,
    // but only if that id changed and the bar has a window.
    if (bRelayout && nOldEffective != nCmdID && m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
        m_pBar->Invalidate();
        CFrameWnd* pFrame = m_pBar->GetParentFrame();
        if (pFrame != NULL)
            pFrame->RecalcLayout();
        else
            m_pBar->RecalcParentFrameLayout();
    }
}

// Replaces the control and disposes of the old one, so the caller must not use the old pointer
// afterwards.
void CExtBarButton::SetCtrl(CWnd* pCtrl, bool bAutoDestroyed) {
    if (m_pCtrl != NULL) {
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->DestroyWindow();
        // The flag still describes the old control here: one that deletes itself with its window
        // must not be deleted again. It is overwritten for the new control only after this.
        if ((m_nLayoutFlags & layCtrlAutoDestroyed) == 0)
            delete m_pCtrl;
    }
    m_pCtrl = pCtrl;
    SetLayoutFlag(layCtrlAutoDestroyed, bAutoDestroyed);
}

void CExtBarButton::SetStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    if ((dwStyle & TBBS_PRESSED) == 0)
        m_nBehaviourFlags &= (BYTE)~behDropDownPressed;
    // A separator has no command, so both ids are dropped. Taking the separator bit away later
    // does not bring them back; SetCommandId has to set them.
    if ((dwStyle & TBBS_SEPARATOR) != 0)
        m_nCmdID = m_nEffectiveCmdID = 0;
    SyncCtrlState();
}

// Removal wins over adding: a bit present in both masks ends up cleared. With style 1, dwAdd 6 and
// dwRemove 3 the result is 4.
void CExtBarButton::ModifyStyle(DWORD dwAdd, DWORD dwRemove) {
    SetStyle((GetStyle() & ~dwRemove) | (dwAdd & ~dwRemove));
}

// Looks the command up afresh on each call and gives NULL without a bar window or a profile for
// it, so callers must test the result.
CExtCmdItem* CExtBarButton::GetCmdItem(bool bEffective) const {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return NULL;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_pBar->m_hWnd);
    if (!profile.IsFound())
        return NULL;
    return g_CmdManager->GetCommand(profile, GetCommandId(bEffective));
}

// Uses the button's own command, while GetCommandIcon uses the effective one: after a choice from
// the menu the icon follows the choice and the text stays.
CString CExtBarButton::GetText() const {
    if (IsSeparator())
        return CString();
    const CExtCmdItem* pItem = GetCmdItem(false);
    if (pItem == NULL)
        return CString();
    CString s = pItem->m_sToolbarText;
    // What follows a tab is cut off: "Open\tCtrl+O" gives "Open".
    const int nTab = s.Find('\t');
    if (nTab >= 0)
        s = s.Left(nTab);
    return s;
}

// Doubled marks are parked as a pair of \x01 while the single ones are removed, then become one
// '&'. "&Save && Exit" gives "Save & Exit"; removing the marks first would lose the literal one.
CString CExtBarButton::StripAccessMarks(const CString& sText) {
    CString s = sText;
    s.Replace("&&", "\x01\x01");
    s.Remove('&');
    s.Replace("\x01\x01", "&");
    return s;
}

// The arrow part is a strip of kDropDownExtent at the right end, or at the bottom on a vertically
// docked bar unless the button is always horizontal. HandleClick tests the pointer against it.
CRect CExtBarButton::GetDropDownRect() const {
    CRect rc = m_rc;
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && m_pBar->IsDockedVertically() && !IsAlwaysHorizontal())
        rc.top = rc.bottom - kDropDownExtent;
    else
        rc.left = rc.right - kDropDownExtent;
    return rc;
}

// Stores the rectangle and moves the control into it. The control keeps its size and is centred
// across the bar: in a row 22 high, a control 18 high is placed 2 below the top.
void CExtBarButton::SetRect(const RECT& rc) {
    m_rc = rc;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && IsCtrlShown()) {
        // This rectangle is in screen coordinates, which does no harm because only its width and
        // height are used.
        CRect rcCtrl;
        m_pCtrl->GetWindowRect(&rcCtrl);
        CPoint pt(m_rc.left, m_rc.top);
        if ((m_nLayoutFlags & layVertDocked) != 0)
            pt.x += (m_rc.Width() - rcCtrl.Width()) / 2;
        else
            pt.y += (m_rc.Height() - rcCtrl.Height()) / 2;
        m_pCtrl->SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    SyncCtrlState();
}

// Setting the same handle again does not destroy it, even when it is owned. A NULL menu only
// detaches the old one: the container flag, the ownership flag and the style stay as they were.
void CExtBarButton::SetMenu(HMENU hMenu, bool bContainer, bool bOwns) {
    if (m_hMenu != NULL && (m_nBehaviourFlags & behOwnsMenu) != 0 && m_hMenu != hMenu)
        ::DestroyMenu(m_hMenu);
    m_hMenu = hMenu;
    if (hMenu != NULL) {
        if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL) {
            const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_pBar->m_hWnd);
            if (profile.IsFound())
                g_CmdManager->UpdateFromMenu(profile, hMenu);
        }
        SetLayoutFlag(layMenuContainer, bContainer);
        m_dwStyle &= ~TBBS_DISABLED;
        m_nBehaviourFlags = (BYTE)(bOwns ? (m_nBehaviourFlags | behOwnsMenu) : (m_nBehaviourFlags & ~behOwnsMenu));
    }
}

// A content expand button counts as having a menu even without a menu handle, so code that follows
// a true answer must still allow for a NULL m_hMenu.
bool CExtBarButton::HasDropDownMenu(bool) const {
    return GetMenu() != NULL || IsKindOf(RUNTIME_CLASS(CExtBarContentExpandButton));
}

static bool IsOnMenuBar(const CExtToolControlBar* pBar) {
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CExtMenuControlBar));
}

// Works out the size, stores it in m_size and returns it. sizePreCalc is the least size for a
// command button, a separator takes only its thickness from kSeparatorExtent, and a control brings
// its own width.
CSize CExtBarButton::MeasureButton(CDC* pDC, CSize sizePreCalc, bool bHorz) {
    if (IsAlwaysHorizontal())
        bHorz = true;
    if (IsCtrlShown() && m_pCtrl->GetSafeHwnd() != NULL) {
        CRect rc;
        m_pCtrl->GetWindowRect(&rc);
        m_size = CSize(rc.Width(), std::max((int)rc.Height(), (int)sizePreCalc.cy));
        return m_size;
    }
    CSize size = sizePreCalc;
    if (IsSeparator()) {
        if (bHorz)
            size.cx = kSeparatorExtent;
        else
            size.cy = kSeparatorExtent;
    } else {
        // With no command to measure, the given size is taken as it is, and no room for an arrow
        // is added.
        if (GetCmdItem(true) == NULL) {
            m_size = sizePreCalc;
            return m_size;
        }
        CSize sizeIcon(0, 0);
        const CExtCmdIcon* pIcon = GetCommandIcon();
        if (pIcon != NULL && !pIcon->IsEmpty()) {
            sizeIcon = pIcon->GetSize();
            if (IsLargeIcons())
                sizeIcon = CSize(sizeIcon.cx * 2, sizeIcon.cy * 2);
        }
        CSize sizeContent = sizeIcon;
        const CString sText = GetText();
        if (!sText.IsEmpty() && pDC != NULL) {
            CString sShown = StripAccessMarks(sText);
            CRect rcText(0, 0, 0, 0);
            pDC->DrawText(sShown, &rcText, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            // On a vertical bar the text is turned, so its width counts towards the height. An
            // icon of 16x16 and a text of 30x13 give 52x16 in a horizontal bar and 16x49 in a
            // vertical one; with the margin of 6 below that is 58x22 and 22x55, if sizePreCalc is
            // not larger.
            if (bHorz)
                sizeContent = CSize(sizeIcon.cx + rcText.Width() + 6, std::max((int)sizeIcon.cy, (int)rcText.Height()));
            else
                sizeContent = CSize(std::max((int)sizeIcon.cx, (int)rcText.Height()), sizeIcon.cy + rcText.Width() + 3);
        }
        size = CSize(std::max((int)sizeContent.cx + 6, (int)sizePreCalc.cx), std::max((int)sizeContent.cy + 6, (int)sizePreCalc.cy));
    }
    // Menu bar buttons show no arrow, so they get no room for one; Paint makes the same test and
    // the two must agree.
    if (HasDropDownMenu() && !IsOnMenuBar(m_pBar)) {
        if (bHorz)
            size.cx += kDropDownExtent;
        else
            size.cy += kDropDownExtent;
    }
    m_size = size;
    return m_size;
}

CExtCmdIcon* CExtBarButton::GetCommandIcon() const {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return NULL;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_pBar->m_hWnd);
    if (!profile.IsFound())
        return NULL;
    return g_CmdManager->GetCommandIcon(profile, GetCommandId(true));
}

CWnd* CExtBarButton::GetCommandTarget() const {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return NULL;
    CWnd* pOwner = m_pBar->GetOwner();
    return pOwner != NULL ? pOwner : m_pBar->GetParent();
}

// Gathers the button's state into one data object and leaves the drawing to the paint manager. A
// button whose control is shown draws nothing, as the control's window paints itself.
void CExtBarButton::Paint(CDC* pDC, bool bHorz) {
    if (IsAlwaysHorizontal())
        bHorz = true;
    if (IsCtrlShown() || pDC == NULL)
        return;
    if (m_rc.IsRectEmpty() || !IsVisible() || (GetStyle() & TBBS_HIDDEN) != 0 || !pDC->RectVisible(&m_rc))
        return;
    const bool bPushed = IsPressed();
    const bool bEnabled = !IsDisabled();
    const bool bIndeterminate = IsIndeterminate();
    bool bHover = IsHover();
    // While a menu is tracked no button looks hovered. Otherwise a button being tracked as pressed
    // looks hovered even if the pointer has left it.
    if (CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsAnyMenuTracked())
        bHover = false;
    else if (!bHover)
        bHover = IsTrackingPressed();
    const CString sText = GetText();
    CExtCmdIcon* pIcon = GetCommandIcon();
    // Declared out here because pIcon may point to it until the painting is done. The command's
    // own icon is not changed, and it is drawn unscaled if the copy fails.
    CExtCmdIcon iconLarge;
    if (pIcon != NULL && !pIcon->IsEmpty() && IsLargeIcons()) {
        const CSize size = pIcon->GetSize();
        if (iconLarge.CreateScaledCopy(*pIcon, size.cx * 2, size.cy * 2))
            pIcon = &iconLarge;
    }
    const bool bDropDown = HasDropDownMenu() && !IsOnMenuBar(m_pBar);
    CFont* pFont = m_pBar != NULL ? m_pBar->GetBarFont(!bHorz) : NULL;
    const bool bIdle = !bEnabled || !(bHover || bPushed);
    CExtPaintManager::PushButtonPaintData data(this, bHorz, m_rc, sText, pIcon, true, bHover, bPushed, bIndeterminate,
                                               bEnabled, true, false, false, 1 | 4,
                                               pFont != NULL ? (HFONT)pFont->GetSafeHandle() : NULL, bDropDown, 0, false);
    (void)bIdle;
    if (IsSeparatedDropDown()) {
        data.m_bSeparatedDropDown = 1;
        // The arrow part looks pushed only if the press began on it or a menu is being tracked;
        // otherwise just the main part does.
        if (bPushed && ((m_nBehaviourFlags & behDropDownPressed) != 0 || CExtToolControlBar::g_bMenuTracking))
            data.m_bPushedDropDown = 1;
    }
    g_PaintManager->PaintPushButton(*pDC, data);
}

// Combines the alignment with fixed bits and two optional ones. For alignment 4 the result is
// 0x824, and 0x964 with bSelectAny and expanded menus both on.
UINT CExtBarButton::DropDownTrackFlags(bool bSelectAny) const {
    UINT nFlags = GetPopupAlignment() | 0x820;
    if (bSelectAny)
        nFlags |= 0x40;
    if (CExtMenuControlBar::g_bMenusExpanded)
        nFlags |= 0x100;
    return nFlags;
}

void CExtBarButton::DropDownFailed(CExtPopupMenuWnd* pPopup) {
    // the popup was refused: it is still ours, and no bar keeps tracking for it
    delete pPopup;
    CExtToolControlBar::CancelAllBarsTracking();
}

// Expects a bar with a window. The point and the button's rectangle are in the bar's client
// coordinates and are converted, as the popup is tracked in screen coordinates.
bool CExtBarButton::TrackDroppedPopup(CExtPopupMenuWnd* pPopup, CPoint point, int nIndex, UINT nFlags,
                                      UINT* pResult) {
    pPopup->m_pDroppedFromBar = m_pBar;
    CRect rcExclude = GetRect();
    m_pBar->ClientToScreen(&rcExclude);
    CPoint ptScreen = point;
    m_pBar->ClientToScreen(&ptScreen);
    m_pBar->SetTrackedButton(nIndex);
    if (!pPopup->TrackPopupMenu(nFlags, ptScreen.x, ptScreen.y, &rcExclude, m_pBar, &CExtToolControlBar::DrawTrackedArea,
                                pResult, true)) {
        DropDownFailed(pPopup);
        return false;
    }
    return true;
}

// Opens the button's menu at a point in bar coordinates. Every path returns (UINT)-1, so callers
// learn nothing from the result; a chosen command is delivered from here or by the popup's own
// tracking.
UINT CExtBarButton::TrackDropDownMenu(CPoint point, bool bSelectAny) {
    if (IsDisabled() || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return (UINT)-1;
    // A control with a window is told to open whatever it has, and no popup is built here.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL) {
        m_pCtrl->SendMessage(CExtToolControlBar::g_nMsgContinueTrackMenu, (WPARAM)this, bSelectAny ? 1 : 0);
        return (UINT)-1;
    }
    if (!HasDropDownMenu())
        return (UINT)-1;
    const int nIndex = m_pBar->GetButtonIndex(this);
    // The menu of this very button is already open: without this test, each hover over the button
    // would close and reopen it.
    if (CExtToolControlBar::g_bMenuTracking && m_pBar->m_nBtnIdxMenuTracking == nIndex)
        return (UINT)-1;
    // a menu moving from another button opens without its animation (the flag stays as it was)
    const bool bWasTracking = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CloseOpenMenus();
    if (m_pBar->IsFloating()) {
        // to the top without the activation: the frame the user works in keeps it, and its
        // view the keyboard
        CFrameWnd* pMini = m_pBar->GetParentFrame();
        if (pMini != NULL)
            pMini->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    CWnd* pTarget = GetCommandTarget();
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    CMenu menu;
    // The CMenu only lends its interface to the handle. Its destructor destroys what is attached,
    // so Detach must come before each return, or the button would be left with a dead menu.
    menu.Attach(m_hMenu);
    const bool bBuilt = pPopup->UpdateFromMenu(pTarget != NULL ? pTarget->m_hWnd : NULL, &menu, IsMenuContainer(), true);
    menu.Detach();
    if (IsAppendDocumentList())
        pPopup->UpdateMdiWindowsMenu(pTarget);
    CExtToolControlBar::g_bMenuTracking = bWasTracking;
    if (!bBuilt) {
        DropDownFailed(pPopup);
        return (UINT)-1;
    }
    const UINT nFlags = DropDownTrackFlags(bSelectAny);
    // Both handles are copied before tracking, because afterwards the objects they come from may
    // no longer exist and only a handle can be tested with IsWindow.
    const HWND hWndBar = m_pBar->m_hWnd;
    const HWND hWndTarget = pTarget != NULL ? pTarget->m_hWnd : NULL;
    if (IsAutoChangeCommand() && !CExtControlBar::IsFrameInHelpMode(m_pBar)) {
        CExtToolControlBar::g_bMenuTracking = true;
        UINT nResult = 0;
        if (!TrackDroppedPopup(pPopup, point, nIndex, nFlags | 0x280, &nResult))
            return (UINT)-1;
        // the modal loop has ended: the bar (and this button) may be gone
        if (nResult != 0 && ::IsWindow(hWndBar) && ::IsWindow(hWndTarget)) {
            // The choice becomes the effective command first, as DeliverCommand sends the
            // effective one. With own id 100 and a choice of 105, the button takes on 105 and
            // delivers it at once.
            SetCommandId(nResult, true, true);
            DeliverCommand();
        }
        return (UINT)-1;
    }
    if (!TrackDroppedPopup(pPopup, point, nIndex, nFlags))
        return (UINT)-1;
    // Tracking can return with the popup still open. Only then are the flag and the tracked button
    // set, so that hovering over another button moves the menu there.
    if (::IsWindow(hWndBar) && CExtPopupMenuWnd::IsAnyMenuTracked()) {
        CExtToolControlBar::g_bMenuTracking = true;
        m_pBar->SetTrackedButton(m_pBar->GetButtonIndex(this));
    }
    return (UINT)-1;
}

// Maps the side the bar is docked at to an alignment value: left 1, right 3, bottom 6, and 4 for
// every other case, including no bar. A bar in a dialog is judged by its CBRS_ALIGN style instead
// of by a dock bar.
UINT CExtBarButton::GetPopupAlignment() const {
    if (m_pBar == NULL)
        return 4;
    if ((m_pBar->m_nOptions & CExtControlBar::optInDialog) == 0) {
        switch (m_pBar->GetDockSideId()) {
        case kDockBarLeft: return 1;
        case kDockBarRight: return 3;
        case kDockBarBottom: return 6;
        default: return 4;
        }
    }
    const DWORD s = m_pBar->m_dwStyle;
    return (s & CBRS_ALIGN_RIGHT) ? 3 : (s & CBRS_ALIGN_LEFT) ? 1 : (s & CBRS_ALIGN_BOTTOM) ? 6 : 4;
}

// Handles the pointer entering or leaving the button: it sets the prompt in the status line, moves
// an open menu along and manages the mouse capture.
void CExtBarButton::HandleHover(CPoint point, bool bOn) {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    CWnd* pTarget = GetCommandTarget();
    if (!bOn) {
        CExtControlBar::ShowCommandPrompt(pTarget, AFX_IDS_IDLEMESSAGE);
        // The capture is released only if this bar holds it, so that a capture taken by another
        // window is left alone.
        if (CExtMouseCaptureSink::GetCapture() == m_pBar->m_hWnd)
            CExtMouseCaptureSink::ReleaseCapture();
        return;
    }
    if (!CExtToolControlBar::g_bMenuTracking) {
        const UINT nCmd = GetCommandId(true);
        // Buttons that open menus on a menu bar, expand buttons and ids that are not positive as
        // an int have no prompt of their own and show the idle message.
        const bool bIdle = IsOnMenuBar(m_pBar) || IsKindOf(RUNTIME_CLASS(CExtBarContentExpandButton)) || (int)nCmd <= 0;
        CExtControlBar::ShowCommandPrompt(pTarget, bIdle ? AFX_IDS_IDLEMESSAGE : nCmd);
    } else {
        TrackDropDownMenu(point, false);
        // Opening the menu can end with the bar's window destroyed; the capture must not be set
        // for it then.
        if (!::IsWindow(m_pBar->GetSafeHwnd()))
            return;
    }
    // With the capture the bar still gets mouse moves once the pointer is outside its window, and
    // so can notice the leaving. A visible control or an open popup needs the mouse itself, so it
    // is not taken from them.
    if (!(m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && (m_pCtrl->GetStyle() & WS_VISIBLE) != 0) &&
        CExtMouseCaptureSink::GetCapture() != m_pBar->m_hWnd && !CExtPopupMenuWnd::IsAnyMenuTracked())
        ::SetCapture(m_pBar->m_hWnd);
}

// A menu opens on the press, a plain command is delivered on the release. behDropDownPressed
// carries over from one call to the other whether the press was on the arrow.
void CExtBarButton::HandleClick(CPoint point, bool bDown) {
    bool bArrow = IsSeparatedDropDown() && GetDropDownRect().PtInRect(point);
    if (bDown) {
        CExtToolControlBar::CancelAllBarsTracking();
        m_nBehaviourFlags &= (BYTE)~behDropDownPressed;
        if (IsSeparatedDropDown() && bArrow)
            m_nBehaviourFlags |= behDropDownPressed;
        if (HasDropDownMenu() && (!IsSeparatedDropDown() || bArrow)) {
            CExtMenuControlBar::g_bMenusExpanded = false;
            TrackDropDownMenu(point, false);
        } else {
            CExtControlBar::ShowCommandPrompt(GetCommandTarget(), GetCommandId(false));
        }
        return;
    }
    CExtControlBar::ShowCommandPrompt(GetCommandTarget(), AFX_IDS_IDLEMESSAGE);
    // Where the press began decides, not where the button is released: a press on the arrow let go
    // over the main part delivers nothing.
    bArrow = (m_nBehaviourFlags & behDropDownPressed) != 0;
    m_nBehaviourFlags &= (BYTE)~behDropDownPressed;
    if (HasDropDownMenu() && !IsSeparatedDropDown())
        return;
    if (bArrow)
        return;
    // A visible control deals with its own clicks, so no command is sent; the bar only gives up a
    // capture it still holds.
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && (m_pCtrl->GetStyle() & WS_VISIBLE) != 0) {
        if (m_pBar != NULL && CExtMouseCaptureSink::GetCapture() == m_pBar->GetSafeHwnd())
            m_pBar->SendMessage(WM_CANCELMODE);
        return;
    }
    DeliverCommand();
}

// The own id decides whether there is anything to deliver, which rules out separators, but the
// command sent is the effective one.
void CExtBarButton::DeliverCommand() {
    if ((int)m_nCmdID <= 0 || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    CExtCmdItem* pItem = GetCmdItem(true);
    if (pItem == NULL)
        return;
    CWnd* pTarget = GetCommandTarget();
    if (pTarget != NULL)
        pItem->Deliver(pTarget->m_hWnd, true);
}

// MFC frees the tip text with free(), hence calloc and not new. The zeroed block also supplies the
// terminator: "Save" takes 5 bytes, of which 4 are copied. LPSTR_TEXTCALLBACKA is no heap block
// and is not freed.
LPSTR CExtBarButton::CopyTipText(const CString& sText) {
    const size_t n = (size_t)sText.GetLength() + 1;
    char* p = static_cast<char*>(::calloc(n, 1));
    if (p == NULL)
        return LPSTR_TEXTCALLBACKA;
    ::memcpy(p, (LPCTSTR)sText, n - 1);
    return p;
}

// Returns the effective id, or -1 for no tip. pTI may be NULL when only the id is wanted;
// otherwise the text is a fresh copy that the receiver must free.
INT_PTR CExtBarButton::FillToolTipInfo(CPoint, TOOLINFOA* pTI) {
    if (!IsShowTips())
        return -1;
    const CExtCmdItem* pItem = GetCmdItem(true);
    if (pItem == NULL || pItem->m_sTipTool.IsEmpty())
        return -1;
    if (pTI != NULL) {
        CString sTip = pItem->m_sTipTool;
        if (IsShowTipShortcuts() && !pItem->m_sAccelText.IsEmpty()) {
            if (!sTip.IsEmpty())
                sTip += " ";
            // A tip "Save" with the shortcut Ctrl+S becomes "Save (Ctrl+S)".
            sTip += "(" + pItem->m_sAccelText + ")";
        }
        pTI->rect = GetRect();
        pTI->uId = GetCommandId(true);
        pTI->hwnd = m_pBar->GetSafeHwnd();
        pTI->lpszText = CopyTipText(sTip);
    }
    return (INT_PTR)GetCommandId(true);
}

// Gives the own command id for help, or -1 if there is none. A menu button gives -3 outside help
// mode; in help mode it opens its menu and lets the bars track which command is picked.
int CExtBarButton::GetHelpHitId(CPoint point) {
    if (IsSeparator())
        return -1;
    if (HasDropDownMenu()) {
        CFrameWnd* pFrame = m_pBar != NULL ? CExtControlBar::GetDockSiteFrame(m_pBar) : NULL;
        if (pFrame == NULL || !CExtControlBar::IsFrameInHelpMode(pFrame))
            return -3;
        TrackDropDownMenu(point, false);
        return CExtToolControlBar::TrackHelpModeInBars(m_pBar);
    }
    return GetCmdItem(false) != NULL ? (int)m_nCmdID : -1;
}

// Adds the button to a popup as an item or a submenu. A control is asked first, and a nonzero
// answer means that it has done the insertion itself.
bool CExtBarButton::AppendToPopupMenu(CExtPopupMenuWnd* pPopup) {
    if (pPopup == NULL)
        return false;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL &&
        m_pCtrl->SendMessage(CExtControlBar::g_nMsgPutToPopupMenu, (WPARAM)pPopup) != 0)
        return true;
    if (!HasDropDownMenu())
        return pPopup->InsertItem(GetCommandId(true), -1);
    const CExtCmdItem* pItem = GetCmdItem(true);
    CString sText;
    if (pItem != NULL)
        sText = pItem->m_sMenuText.IsEmpty() ? pItem->m_sToolbarText : pItem->m_sMenuText;
    CExtCmdIcon* pIcon = GetCommandIcon();
    if (!pPopup->InsertPopupMenu(NULL, -1, sText, pIcon != NULL ? pIcon->GetHICON() : NULL))
        return false;
    // The submenu was inserted at -1, the end, so it is the last item now; nothing may be inserted
    // between the two calls.
    CExtPopupMenuWnd* pSub = pPopup->ItemGetPopup(pPopup->GetItemCount() - 1);
    if (pSub != NULL && m_hMenu != NULL) {
        CWnd* pTarget = GetCommandTarget();
        CMenu menu;
        menu.Attach(m_hMenu);
        pSub->UpdateFromMenu(pTarget != NULL ? pTarget->m_hWnd : NULL, &menu, IsMenuContainer(), false);
        menu.Detach();
    }
    return true;
}

// Lets the target enable or check the button by its own id, not the effective one. Separators and
// menus on a menu bar have no command state to ask for and are skipped.
void CExtBarButton::UpdateCommandUI(CWnd* pTarget, BOOL bDisableIfNoHandler, int nIndex) {
    if (IsSeparator() || (IsOnMenuBar(m_pBar) && HasDropDownMenu()) || pTarget == NULL || m_pBar == NULL)
        return;
    CExtToolControlBar::CExtToolControlBarCmdUI state;
    state.m_pOther = m_pBar;
    state.m_nIndex = (UINT)nIndex;
    state.m_nIndexMax = (UINT)m_pBar->GetButtonsCount();
    state.m_nID = m_nCmdID;
    state.DoUpdate(pTarget, bDisableIfNoHandler);
}

bool CExtBarButton::IsCommandButton() const {
    return !IsSeparator() && !(m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL);
}

// A hidden button is not invalidated, but bUpdateNow still makes the bar paint whatever else is
// pending.
void CExtBarButton::RefreshButton(bool bUpdateNow) {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    if (IsVisible() && (GetStyle() & TBBS_HIDDEN) == 0)
        m_pBar->InvalidateButton(m_pBar->GetButtonIndex(this));
    if (bUpdateNow)
        m_pBar->UpdateWindow();
}
