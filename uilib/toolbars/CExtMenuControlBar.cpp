// The menu bar's buttons from the menu, its creation and destruction, the deferred rebuild and
// re-hook, the active MDI child and the system menus shown as library popups.
#include "CExtMenuControlBar.h"
#include "CExtPopupMenuWnd.h"
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "CExtResourceManager.h"
#include "CExtMouseCaptureSink.h"
#include "CMDIFrameWnd.h"
#include <windowsx.h>

// Turns a window menu into a row of bar buttons and keeps that row in step with the frame, the
// dialog parent or the MDI client it watches. OnCreate or LoadMenuFromResource fills m_menuOwn,
// and RebuildMenuButtons then makes the buttons from whichever menu GetCurrentMenu picks. Later
// changes arrive through PostUpdateMenuBar and PostHookActiveMdiChild, which set a pending bit and
// post a WM_TIMER message that OnTimer carries out. Pull-downs are also opened by a posted
// message, while system menus are built and shown directly by TrackWindowSystemMenu. Both kinds
// share g_bMenuTracking and the tracked button index with the other tool bars.
IMPLEMENT_DYNCREATE(CExtMenuControlBar, CExtToolControlBar)

bool CExtMenuControlBar::g_bMenusExpanded = false;
bool CExtMenuControlBar::g_bAltUsed = false;

// The index -1 means that no button is highlighted by the keyboard. Wrapping is on from the start,
// so CreateChevronButton gives no chevron by default.
CExtMenuControlBar::CExtMenuControlBar()
    : m_nMdiDocButtonCmdID(0),
      m_hWndHooked(NULL),
      m_nFlags(0),
      m_nFlatTrackingIndex(-1),
      m_nOldFlatTrackingIndex(-1),
      m_nMdiFlags(mdiDockedWrap) {}

// The buttons go first because they hold submenu handles that belong to the menus released below.
CExtMenuControlBar::~CExtMenuControlBar() {
    RemoveAllButtons();
    // A menu the MDI client was asked to show is its giver's (the frame's own, or a document
    // window's, which destroys it with the window): only the bar's own menu is destroyed here.
    m_menuMdi.Detach();
    // Destroying the top menu destroys its submenus too, so no pull-down handle taken from it may
    // be used after this.
    if (m_menuOwn.GetSafeHmenu() != NULL)
        m_menuOwn.DestroyMenu();
    // the hooks went at WM_DESTROY; a bar that never had a window leaves nothing behind either
    RemoveAllWndHooks();
}

// ---- the window it serves ---------------------------------------------------------------------

CWnd* CExtMenuControlBar::GetServedWindow() const {
    // In a dialog the owner is preferred and the parent is only the fallback; otherwise it is the
    // frame of the dock site.
    if (IsInDialog())
        return GetOwner() != NULL ? GetOwner() : GetParent();
    return GetDockSiteFrame(this);
}

HWND CExtMenuControlBar::GetMainHookedWnd() const {
    if (IsInDialog())
        return m_hWndHooked;
    CFrameWnd* pFrame = GetDockSiteFrame(this);
    return pFrame != NULL ? pFrame->GetSafeHwnd() : NULL;
}

// ---- buttons from the menu --------------------------------------------------------------------

CMenu* CExtMenuControlBar::GetCurrentMenu() {
    // The order matters: while the MDI client has supplied a menu it hides the bar's own one,
    // which is kept and comes back into use once m_menuMdi is detached.
    if (m_menuMdi.GetSafeHmenu() != NULL)
        return &m_menuMdi;
    if (m_menuOwn.GetSafeHmenu() != NULL)
        return &m_menuOwn;
    return NULL;
}

// Throws away the whole row and builds it again from GetCurrentMenu. Without a window it answers
// false and changes nothing. A failure inside the loop also answers false, but by then the old
// buttons are gone and only the items handled so far have new ones. With no menu or no command
// profile the item loop is skipped, and the answer is still true.
bool CExtMenuControlBar::RebuildMenuButtons(bool bRecalc) {
    if (GetSafeHwnd() == NULL)
        return false;
    // a press or hover of a button that is going ends here (the capture goes back with it)
    EndPress();
    SetButtons(NULL, 0);
    // SetButtons appended the chevron of an ordinary tool bar; the menu bar adds its own below
    RemoveAllButtons();
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
    // Each rebuild allocates new commands for the pull-downs, so those of the previous build are
    // swept by their flag first; otherwise they would pile up in the profile. Commands of ordinary
    // items do not get this flag here and stay.
    if (profile.IsFound())
        g_CmdManager->RemoveCommandsByFlags(profile, cmdFlagPullDown);
    CMenu* pMenu = GetCurrentMenu();
    if (pMenu != NULL && profile.IsFound()) {
        const int nCount = pMenu->GetMenuItemCount();
        // Each item yields exactly one button, separators included, so i serves both as the menu
        // position and as the insert index. Skipping an item without a button would shift the two
        // apart.
        for (int i = 0; i < nCount; i++) {
            char szText[1024] = {0};
            // The structure is filled afresh for each item because GetMenuItemInfo writes the text
            // length back into cch. With a buffer of 1024 bytes, cch is 1023 and longer labels are
            // cut.
            MENUITEMINFOA mii = {};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
            mii.dwTypeData = szText;
            mii.cch = sizeof(szText) - 1;
            if (!::GetMenuItemInfoA(pMenu->m_hMenu, (UINT)i, TRUE, &mii))
                return false;
            CString sText = (mii.fType & MFT_SEPARATOR) == 0 ? CString(szText) : CString();
            if (mii.hSubMenu != NULL) {
                // A pull-down item has no usable command id of its own, so the profile hands out a
                // new one, and the button is tied to the menu through that id.
                CExtCmdItem* pItem = g_CmdManager->AllocCommand(profile);
                if (pItem == NULL)
                    return false;
                pItem->m_dwStateFlags |= cmdFlagPullDown | cmdFlagAlwaysVisible;
                bool bWindowList = false;
                if (IsMdiMode() && !m_strMdiWindowPopupName.IsEmpty()) {
                    // The stored name has already lost its ampersands in SetMdiWindowPopupName, so
                    // they are removed here as well: "&Window" becomes "Window" and matches a
                    // stored "Window". The comparison is case-sensitive.
                    CString sPlain = sText;
                    sPlain.Replace("&", "");
                    bWindowList = sPlain == m_strMdiWindowPopupName;
                }
                // Only empty texts are filled, so a text already set in the profile wins over the
                // menu's label.
                if (pItem->m_sMenuText.IsEmpty())
                    pItem->m_sMenuText = sText;
                if (pItem->m_sToolbarText.IsEmpty())
                    pItem->m_sToolbarText = sText;
                const UINT nCmdID = pItem->m_nCmdID;
                if (!InsertButton(i, nCmdID, false))
                    return false;
                CExtBarButton* pButton = GetButton(i);
                // The last argument is false because the submenu belongs to its parent menu; a
                // button that destroyed it would leave the menu with a dead handle.
                pButton->SetMenu(mii.hSubMenu, false, false);
                if (bWindowList)
                    pButton->SetAppendDocumentList(true);
            } else if ((mii.fType & MFT_SEPARATOR) == 0 && mii.wID != 0) {
                CExtCmdItem* pItem = g_CmdManager->GetCommand(profile, mii.wID);
                if (pItem == NULL) {
                    // the profile was not filled from this menu: the command is made known here
                    CExtCmdItem item(mii.wID);
                    g_CmdManager->SetCommand(profile, &item);
                    // The command is read back because the local item ends with this block, while
                    // the texts below must go into the entry kept by the profile.
                    pItem = g_CmdManager->GetCommand(profile, mii.wID);
                    if (pItem == NULL)
                        return false;
                }
                if (pItem->m_sMenuText.IsEmpty())
                    pItem->m_sMenuText = sText;
                if (pItem->m_sToolbarText.IsEmpty())
                    pItem->m_sToolbarText = sText;
                if (!InsertButton(i, mii.wID, false))
                    return false;
            } else {
                if (!InsertButton(i, 0, false))
                    return false;
            }
        }
    }
    // The chevron comes after the menu items, and it is NULL while wrapping is on.
    CExtBarButton* pChevron = CreateChevronButton();
    if (pChevron != NULL)
        InsertSpecButton(-1, pChevron, false);
    // The MDI buttons were removed with the rest of the row, so they are added again here. No
    // layout is asked for at this point since bRecalc decides that once, below.
    if (IsMdiMode()) {
        UpdateMdiButtons(false);
        HookActiveMdiChild();
    }
    Invalidate();
    if (bRecalc)
        RecalcParentFrameLayout();
    UpdateWindow();
    return true;
}

// Replaces the bar's own menu by one from the resources. The MDI menu is detached first, as
// GetCurrentMenu would otherwise go on choosing it over the newly loaded one. The bar needs a
// window, and a docked bar must already be watching its frame. The profile is updated from the
// menu before the rebuild, so that the loop finds the commands of ordinary items there.
bool CExtMenuControlBar::LoadMenuFromResource(UINT nMenuResourceID) {
    // the menu the MDI client showed stays its giver's
    m_menuMdi.Detach();
    if (m_menuOwn.GetSafeHmenu() != NULL)
        m_menuOwn.DestroyMenu();
    if (m_pDockSite != NULL && (GetSafeHwnd() == NULL || !IsHookedWindow(m_pDockSite->GetSafeHwnd())))
        return false;
    if (GetSafeHwnd() == NULL)
        return false;
    if (!g_ResourceManager->LoadMenuDefault(m_menuOwn, nMenuResourceID))
        return false;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
    if (!profile.IsFound() || !g_CmdManager->UpdateFromMenu(profile, m_menuOwn.m_hMenu, false, true, true))
        return false;
    return RebuildMenuButtons(true);
}

void CExtMenuControlBar::SetMdiWindowPopupName(LPCTSTR lpszName) {
    CString s = lpszName != NULL ? CString(lpszName) : CString();
    // Taking out an ampersand can expose a new leading or trailing blank, so the text is trimmed
    // again after each removal. "& Window" first becomes " Window", and the second pass trims it
    // to "Window" and ends the loop. A NULL name gives an empty one, which turns off the search
    // for the window list in RebuildMenuButtons.
    for (;;) {
        s.TrimLeft();
        s.TrimRight();
        if (s.Find('&') < 0)
            break;
        s.Replace("&", "");
    }
    m_strMdiWindowPopupName = s;
}

CExtBarButton* CExtMenuControlBar::CreateChevronButton() {
    // A wrapping bar puts its buttons on further rows, so it needs no chevron for those that do
    // not fit.
    if ((m_nMdiFlags & mdiDockedWrap) != 0)
        return NULL;
    return CExtToolControlBar::CreateChevronButton();
}

bool CExtMenuControlBar::IsDockedWrapEnabled() const {
    if (IsInDialog())
        return false;
    // The wrap bit alone is not enough: a floating bar and a bar in a dialog answer false even
    // when it is set.
    if (m_pDockBar != NULL && IsFloating())
        return false;
    return (m_nMdiFlags & mdiDockedWrap) != 0;
}

void CExtMenuControlBar::RemoveNativeFrameMenu() {
    if (IsInDialog())
        return;
    CFrameWnd* pFrame = GetDockSiteFrame(this);
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    // The rebuild is posted only when a menu was taken off, so repeated calls on a frame without
    // one cost nothing.
    if (::GetMenu(pFrame->m_hWnd) != NULL) {
        ::SetMenu(pFrame->m_hWnd, NULL);
        PostUpdateMenuBar();
    }
}

// ---- deferred work ----------------------------------------------------------------------------

void CExtMenuControlBar::PostHookActiveMdiChild() {
    // A pending rebuild also covers this request, because RebuildMenuButtons hooks the active
    // child itself in MDI mode.
    if ((m_nMdiFlags & (mdiHookPending | mdiRebuildPending)) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nMdiFlags |= mdiHookPending;
    PostMessage(WM_TIMER, timerHookMdiChild);
}

void CExtMenuControlBar::PostUpdateMenuBar() {
    if ((m_nMdiFlags & mdiRebuildPending) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nMdiFlags |= mdiRebuildPending;
    // A hook message may already be in the queue. Clearing its bit makes OnTimer pass over it, so
    // the work is not done twice.
    m_nMdiFlags &= ~mdiHookPending;
    // WM_TIMER is posted by hand here, with no real timer behind it, so it arrives once and needs
    // no KillTimer.
    PostMessage(WM_TIMER, timerRebuild);
}

void CExtMenuControlBar::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case timerHookMdiChild:
        if ((m_nMdiFlags & mdiHookPending) != 0)
            HookActiveMdiChild();
        // The bit is cleared only after the call, so a request made while the child is being
        // hooked is dropped instead of posting another round.
        m_nMdiFlags &= ~mdiHookPending;
        break;
    case timerRebuild:
        if ((m_nMdiFlags & mdiRebuildPending) != 0) {
            m_nMdiFlags &= ~mdiRebuildPending;
            UpdateMenuBar(true);
        }
        // A request made during the rebuild sets the bit again and posts a message. Clearing it
        // here turns that message into a no-op, so a rebuild cannot keep starting the next one.
        m_nMdiFlags &= ~mdiRebuildPending;
        break;
    case timerFindMdiClient: {
        const HWND hClient = FindMdiClient();
        if (hClient != NULL) {
            // This one is a real repeating timer, started in OnCreate when the client did not
            // exist yet. It runs until the client is found.
            KillTimer(timerFindMdiClient);
            HookMdiClient(hClient);
        }
        break;
    }
    }
}

// ---- creation and destruction -----------------------------------------------------------------

void CExtMenuControlBar::PreSubclassWindow() {
    CExtToolControlBar::PreSubclassWindow();
    // A bar attached to an existing window, such as a dialog control, does not see WM_CREATE
    // through this class, so the parent is hooked here. The NULL test and IsHookedWindow keep
    // OnCreate from hooking the same parent again.
    if (IsInDialog() && m_hWndHooked == NULL) {
        m_hWndHooked = ::GetParent(m_hWnd);
        if (m_hWndHooked != NULL && !IsHookedWindow(m_hWndHooked))
            SetupHookWndSink(m_hWndHooked);
    }
}

// Runs the base creation first and then picks the mode. With a parent frame it takes over the
// frame's menu and hooks the frame; without one it switches itself to dialog mode and hooks the
// parent window.
LRESULT CExtMenuControlBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CExtToolControlBar::WindowProc(WM_CREATE, 0, (LPARAM)lpcs) == -1)
        return -1;
    CFrameWnd* pFrame = IsInDialog() ? NULL : DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame());
    if (pFrame == NULL && !IsInDialog())
        pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (pFrame != NULL) {
        const HWND hFrame = pFrame->m_hWnd;
        // GetMenu has no defined result for a child window, so the menu is read only from a frame
        // that is not one.
        if ((::GetWindowLongA(hFrame, GWL_STYLE) & WS_CHILD) == 0) {
            const HMENU hMenu = ::GetMenu(hFrame);
            if (hMenu != NULL) {
                if (m_menuOwn.GetSafeHmenu() != NULL)
                    m_menuOwn.DestroyMenu();
                // SetMenu with NULL, below, detaches the menu from the frame but does not destroy
                // it. From here on m_menuOwn owns the handle and has to destroy it.
                m_menuOwn.Attach(hMenu);
                RebuildMenuButtons(false);
                ::SetMenu(hFrame, NULL);
            }
        }
        if (SetupHookWndSink(hFrame)) {
            // Any one of the three signs is enough: the frame's class, a client window that
            // already exists, or the mode bit set earlier.
            if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) || FindMdiClient() != NULL || IsMdiMode()) {
                m_nMdiFlags |= mdiMode;
                const HWND hClient = FindMdiClient();
                if (hClient != NULL) {
                    HookMdiClient(hClient);
                } else {
                    // The frame may create its client after its bars, so the search is repeated
                    // every 10 ms by OnTimer.
                    SetTimer(timerFindMdiClient, 10, NULL);
                }
            }
        }
        // Only the bar's own waiting messages: the frame is still being built, and nothing may
        // reach its handlers (commands, idle work) before its bars and view exist.
        MSG msg;
        // The limit of 64 keeps a steady flow of messages to the bar from holding up the frame's
        // creation.
        for (int n = 0; n < 64 && ::PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE); n++) {
            // PeekMessage can return WM_QUIT whatever window it is asked for, and it has been
            // removed here. It is posted again so that the application's main loop still ends.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                break;
            }
            ::DispatchMessageA(&msg);
        }
    } else {
        // IsInDialog depends on this bit, so it is set for a bar that was not marked beforehand
        // but turned out to have no parent frame.
        m_nOptions |= optInDialog;
        if (m_hWndHooked == NULL)
            m_hWndHooked = ::GetParent(m_hWnd);
        if (m_hWndHooked != NULL && !IsHookedWindow(m_hWndHooked))
            SetupHookWndSink(m_hWndHooked);
    }
    return 0;
}

bool CExtMenuControlBar::HookMdiClient(HWND hWndClient) {
    // The hook is set before SetWindowPos, whose frame-changed flag makes the client recalculate
    // its non-client area, so the bar already sees those messages.
    if (hWndClient == NULL || !SetupHookWndSink(hWndClient))
        return false;
    ::SetWindowPos(hWndClient, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER |
                       SWP_FRAMECHANGED);
    HookActiveMdiChild();
    return true;
}

// Runs on WM_DESTROY before the base class handles it, while m_hWnd is still valid; the profile
// lookup needs that handle.
void CExtMenuControlBar::OnDestroyBar() {
    if (m_nMdiDocButtonCmdID != 0) {
        const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
        if (profile.IsFound())
            g_CmdManager->RemoveCommand(profile, m_nMdiDocButtonCmdID);
        m_nMdiDocButtonCmdID = 0;
    }
    // No redraw is asked for, as the window is going away.
    LeaveKeyboardTracking(false);
    if ((m_nFlags & flagSysMenuTracking) != 0 || m_nBtnIdxMenuTracking >= 0) {
        // a pull-down or system menu of this bar is still open: it goes with the bar
        if (CExtPopupMenuWnd::IsAnyMenuTracked())
            CExtPopupMenuWnd::CancelMenuTracking();
        m_nFlags &= ~flagSysMenuTracking;
    }
    RemoveAllWndHooks();
    m_hWndHooked = NULL;
}

LRESULT CExtMenuControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // The id is held in a variable. The test against zero keeps WM_NULL from being taken for it if
    // the variable was never set.
    if (nMsg == g_nMsgTrackButtonMenu && nMsg != 0)
        return OnTrackButtonMenuMsg((int)wParam);
    switch (nMsg) {
    case WM_CREATE:
        // OnCreate calls the base class itself, so this returns directly; falling through would
        // create the bar a second time.
        return OnCreate((LPCREATESTRUCT)lParam);
    case WM_DESTROY:
        OnDestroyBar();
        break;
    case WM_TIMER:
        // Only the bar's own three timers end here; other ids go on to the base class.
        if (wParam == timerHookMdiChild || wParam == timerRebuild || wParam == timerFindMdiClient) {
            OnTimer(wParam);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (!IsKeyboardTracking() && m_nBtnIdxMenuTracking >= 0 && g_bMenuTracking) {
            const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // a press on the button whose menu is open closes the menu (the menu hands it here)
            if (HitTestButtons(pt.x, pt.y, 0, TBBS_SEPARATOR, false) == m_nBtnIdxMenuTracking) {
                CloseOpenMenus();
                return 0;
            }
        }
        break;
    case WM_LBUTTONUP: {
        // The state is read before the base class handles the release, because leaving keyboard
        // tracking clears it.
        const bool bWasTracking = IsKeyboardTracking();
        if (bWasTracking)
            LeaveKeyboardTracking(false);
        const LRESULT lResult = CExtToolControlBar::WindowProc(nMsg, wParam, lParam);
        if (bWasTracking && ::IsWindow(m_hWnd))
            Invalidate();
        return lResult;
    }
    }
    return CExtToolControlBar::WindowProc(nMsg, wParam, lParam);
}

void CExtMenuControlBar::RecalcParentFrameLayout() {
    CExtToolControlBar::RecalcParentFrameLayout();
    if (GetSafeHwnd() == NULL || IsInDialog() || m_pDockSite == NULL || IsFloating())
        return;
    CFrameWnd* pFrame = m_pDockSite;
    // A layout is already due at the frame's next idle time, so another one now would be wasted.
    if ((pFrame->m_nIdleFlags & CFrameWnd::idleLayout) != 0)
        return;
    // the frame's bar-state save or load lays the frame out itself when it is done
    if (IsFrameStateSerializing(pFrame))
        return;
    if (pFrame->IsWindowVisible())
        pFrame->RecalcLayout(TRUE);
}

void CExtMenuControlBar::OnTrackingBegin() {
    if (IsKeyboardTracking())
        LeaveKeyboardTracking(true);
    if (g_bMenuTracking)
        CancelAllBarsTracking();
    CExtToolControlBar::OnTrackingBegin();
}

bool CExtMenuControlBar::OnMouseClickEvent(UINT nFlags, int x, int y) {
    if (!IsKeyboardTracking()) {
        // The handle is copied first because a click can run a command that destroys the bar;
        // IsWindow then decides whether the buttons may still be asked for.
        const HWND hWnd = m_hWnd;
        const bool bResult = CExtToolControlBar::OnMouseClickEvent(nFlags, x, y);
        // the control area's caption buttons follow the mouse within the one bar button
        const int nRight = ::IsWindow(hWnd) ? GetButtonIndex(GetMdiRightButton()) : -1;
        if (nRight >= 0 && (m_nBtnIdxHover == nRight || m_nBtnIdxCapture == nRight))
            InvalidateButton(nRight);
        return bResult;
    }
    // During keyboard tracking the mouse event is consumed in any case. It has an effect only on
    // an enabled button with a drop-down menu other than the highlighted one, whose menu is then
    // opened.
    const int nHit = HitTestButton(x, y);
    if (nHit >= 0 && nHit != m_nFlatTrackingIndex) {
        CExtBarButton* p = GetButton(nHit);
        if (p != NULL && p->HasDropDownMenu() && !p->IsDisabled())
            TrackButtonMenu(nHit);
    }
    return true;
}

// Answers whether the request was accepted, not whether a menu is open: the work is done later in
// OnTrackButtonMenuMsg, when the posted message arrives. Both flags are ignored, so the opening is
// posted even with bPost false. Asking for the button whose menu is already open is a success with
// nothing to do.
bool CExtMenuControlBar::TrackButtonMenu(int nIndex, bool bSelectFirst, bool bPost) {
    (void)bSelectFirst;
    (void)bPost;
    if (g_bMenuTracking && nIndex == m_nBtnIdxMenuTracking)
        return true;
    if (!EnsureBarVisible())
        return false;
    LeaveKeyboardTracking(true);
    PostMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex);
    return true;
}

// ---- keyboard tracking highlight --------------------------------------------------------------

void CExtMenuControlBar::LeaveKeyboardTracking(bool bRedraw) {
    if (!IsKeyboardTracking())
        return;
    // The bit must be cleared before the call, since UpdateFlatTracking uses it to choose between
    // moving the highlight and removing it.
    m_nFlags &= ~flagKeyboardTracking;
    UpdateFlatTracking(bRedraw);
}

// Brings the buttons' pressed look in line with m_nFlatTrackingIndex, and m_nOldFlatTrackingIndex
// remembers what was last shown. Moving from 2 to 3, button 2 loses the look, button 3 gains it
// and the old index becomes 3, so a second call changes nothing. Callers set the index first and
// then call this.
void CExtMenuControlBar::UpdateFlatTracking(bool bRedraw) {
    if (m_nFlatTrackingIndex < 0 && m_nOldFlatTrackingIndex < 0) {
        m_nFlags &= ~flagKeyboardTracking;
        return;
    }
    // An open combo list would stay on screen over the highlighted bar, so it is closed first.
    HWND hWndCombo = NULL;
    if (IsComboDroppedAtFocus(&hWndCombo))
        ::SendMessageA(hWndCombo, CB_SHOWDROPDOWN, FALSE, 0);
    if (GetSafeHwnd() == NULL)
        return;
    if (IsKeyboardTracking()) {
        if (m_nFlatTrackingIndex != m_nOldFlatTrackingIndex) {
            CExtBarButton* pOld = GetButton(m_nOldFlatTrackingIndex);
            if (pOld != NULL) {
                pOld->ModifyStyle(0, TBBS_PRESSED | TBBS_CHECKED);
                if (bRedraw)
                    InvalidateButton(m_nOldFlatTrackingIndex);
            }
            CExtBarButton* pNew = GetButton(m_nFlatTrackingIndex);
            if (pNew != NULL) {
                pNew->ModifyStyle(TBBS_PRESSED, 0);
                if (bRedraw)
                    InvalidateButton(m_nFlatTrackingIndex);
            }
            m_nOldFlatTrackingIndex = m_nFlatTrackingIndex;
            UpdateWindow();
        }
    } else {
        CExtBarButton* p = GetButton(m_nFlatTrackingIndex >= 0 ? m_nFlatTrackingIndex : m_nOldFlatTrackingIndex);
        // A button whose menu is open keeps its pressed look, because it now shows the menu and no
        // longer the keyboard highlight.
        if (p != NULL && m_nBtnIdxMenuTracking != GetButtonIndex(p)) {
            p->ModifyStyle(0, TBBS_PRESSED);
            if (bRedraw)
                InvalidateButton(GetButtonIndex(p));
        }
        if (bRedraw)
            UpdateWindow();
        // With both indexes at -1 the next call returns at the top.
        m_nFlatTrackingIndex = m_nOldFlatTrackingIndex = -1;
    }
}

// ---- system menus -----------------------------------------------------------------------------

bool CExtMenuControlBar::TrackWindowSystemMenu(CWnd* pWnd, const POINT* pt, bool bSelectFirst, LPCRECT prcExclude,
                                               int nAlign, bool bCombined) {
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    LeaveKeyboardTracking(true);
    // Both values are read before CancelAllBarsTracking can change them; they are needed further
    // down to carry on a tracking that was in progress.
    const int nWasTracked = m_nBtnIdxMenuTracking;
    const bool bWasTracking = g_bMenuTracking;
    CancelAllBarsTracking();
    const HMENU hSysMenu = ::GetSystemMenu(pWnd->m_hWnd, FALSE);
    if (hSysMenu == NULL || !::IsMenu(hSysMenu))
        return false;
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    CMenu menu;
    menu.Attach(hSysMenu);
    const bool bBuilt = pPopup->UpdateFromMenu(pWnd->m_hWnd, &menu, false, true);
    // The handle belongs to the window. Without Detach the local CMenu would destroy the window's
    // system menu on leaving the function.
    menu.Detach();
    if (!bBuilt) {
        delete pPopup;
        return false;
    }
    CPoint ptTrack;
    if (pt != NULL) {
        ptTrack = *pt;
    } else {
        CRect rcWnd, rcClient;
        pWnd->GetWindowRect(&rcWnd);
        pWnd->GetClientRect(&rcClient);
        pWnd->ClientToScreen(&rcClient);
        // The default point is one sizing-frame width in from the left edge, at the top of the
        // client area. With the window at 100 and a frame width of 4, x is 104.
        ptTrack = CPoint(rcWnd.left + ::GetSystemMetrics(SM_CXFRAME), rcClient.top);
    }
    if (nAlign == -1)
        nAlign = 6;
    // The flags are built up by bits: the default alignment 6 gives 0x826, bSelectFirst makes it
    // 0x866, and a tracking already in progress makes it 0x966.
    UINT nFlags = 0x820 | (UINT)nAlign;
    if (bSelectFirst)
        nFlags |= 0x40;
    if (bWasTracking)
        nFlags |= 0x100;
    if (bSelectFirst && bWasTracking)
        g_bMenuTracking = true;
    if (nWasTracked >= 0)
        SetTrackedButton(nWasTracked);
    const bool bOk = bCombined ? pPopup->TrackPopupMenu(nFlags, ptTrack.x, ptTrack.y, prcExclude, this,
                                                        &CExtToolControlBar::DrawTrackedArea, NULL, true)
                               : pPopup->TrackPopupMenu(nFlags, ptTrack.x, ptTrack.y, prcExclude);
    if (!bOk) {
        // The popup is deleted here only when it could not be shown; after a success this method
        // does not touch it again.
        delete pPopup;
        CancelAllBarsTracking();
        return false;
    }
    g_bMenuTracking = true;
    return true;
}

bool CExtMenuControlBar::TrackFrameSystemMenu(const POINT* pt, bool bSelectFirst) {
    // Set before the call so that TrackWindowSystemMenu finds a tracking in progress and adds its
    // flag for that. The index -1 means that no bar button is marked as the menu's owner.
    g_bMenuTracking = true;
    SetTrackedButton(-1);
    CWnd* pWnd = GetServedWindow();
    if (!IsInDialog())
        pWnd = GetDockSiteFrame(this);
    const bool bOk = TrackWindowSystemMenu(pWnd, pt, bSelectFirst, NULL, -1, false);
    if (bOk)
        m_nFlags |= flagSysMenuTracking;
    else
        m_nFlags &= ~flagSysMenuTracking;
    return bOk;
}

bool CExtMenuControlBar::TrackMdiChildSystemMenu(const POINT* pt, bool bSelectFirst) {
    if (!IsMdiMode())
        return false;
    if (GetMdiDocButton() != NULL) {
        // the maximised document's system menu is the document button's
        CancelModeAtFocus();
        // The document button is the first one on the bar, hence index 0. This path only posts the
        // request and leaves flagSysMenuTracking alone.
        return TrackButtonMenu(0);
    }
    bool bMax = false;
    const HWND hChild = GetActiveMdiChildWnd(bMax);
    // Only a child window that has a permanent framework object is served; for others the lookup
    // gives NULL and the answer is false.
    CWnd* pChild = hChild != NULL ? CWnd::FromHandlePermanent(hChild) : NULL;
    if (pChild == NULL)
        return false;
    g_bMenuTracking = true;
    SetTrackedButton(-1);
    const bool bOk = TrackWindowSystemMenu(pChild, pt, bSelectFirst, NULL, -1, false);
    if (bOk)
        m_nFlags |= flagSysMenuTracking;
    else
        m_nFlags &= ~flagSysMenuTracking;
    return bOk;
}
