// The menu bar's watch over the frame (or its dialog parent) and the active MDI child, the
// keyboard (Alt, Alt+letter, the arrows, Esc, Alt+Space), the handler that highlights or opens a
// button, and the circular order of the open pull-downs and system menus.
#include "CExtMenuControlBar.h"
#include "CExtPopupMenuWnd.h"
#include "CExtMouseCaptureSink.h"
#include <windowsx.h>

// ---- helpers ----------------------------------------------------------------------------------

namespace {
// A menu's closed notice can come late, from the window of a menu that another one (the
// system menu the keys moved to, say) has already taken over from: only the notice of the menu
// being tracked, or one that comes when none is, ends the bar's tracking state.
bool closedMenuIsTheCurrent(LPARAM lParam)
{
    const CExtPopupMenuWnd* pClosed = reinterpret_cast<const CExtPopupMenuWnd*>(lParam);
    return !CExtPopupMenuWnd::IsAnyMenuTracked() || CExtPopupMenuSite::g_DefPopupMenuSite.IsTopMenu(pClosed);
}
}  // namespace

// The focus of an editable drop-down combo sits in its child edit, while a drop-down list takes
// the focus itself, so both the focus window and its parent are tested. The handle is written to
// phWndCombo only when the result is true. TranslateKey calls this to leave the keys to an open
// list.
bool CExtMenuControlBar::IsComboDroppedAtFocus(HWND* phWndCombo) {
    const HWND hFocus = ::GetFocus();
    const HWND candidates[2] = {hFocus, hFocus != NULL ? ::GetParent(hFocus) : NULL};
    for (HWND h : candidates) {
        if (h == NULL)
            continue;
        char szClass[32] = {0};
        ::GetClassNameA(h, szClass, sizeof(szClass));
        if (lstrcmpiA(szClass, "ComboBox") != 0)
            continue;
        // The low two bits of a combo box style hold its type: 1 is simple, 2 drop-down and 3
        // drop-down list. A simple one shows its list all the time, so it does not count as
        // dropped.
        const LONG nStyle = ::GetWindowLongA(h, GWL_STYLE) & 0x3;
        if ((nStyle == CBS_DROPDOWN || nStyle == CBS_DROPDOWNLIST) && ::SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != 0) {
            if (phWndCombo != NULL)
                *phWndCombo = h;
            return true;
        }
    }
    return false;
}

// Asks the focus window to give up its capture or modal state before the bar takes the keys.
// Nothing is sent while a menu is tracked, or when no window of this thread has the focus.
void CExtMenuControlBar::CancelModeAtFocus() {
    if (CExtPopupMenuWnd::IsAnyMenuTracked())
        return;
    const HWND hFocus = ::GetFocus();
    if (hFocus != NULL)
        ::SendMessageA(hFocus, WM_CANCELMODE, 0, 0);
}

// Ends the mouse capture, the keyboard mode and the menu tracking of the bars. The capture is
// released only when this bar or another control bar holds it; a handle without a permanent MFC
// object gives null to the cast, so some other window's capture stays.
void CExtMenuControlBar::CancelAll() {
    const HWND hCapture = CExtMouseCaptureSink::GetCapture();
    if (hCapture != NULL && (hCapture == m_hWnd || dynamic_cast<CExtControlBar*>(CWnd::FromHandlePermanent(hCapture)) != NULL))
        CExtMouseCaptureSink::ReleaseCapture();
    LeaveKeyboardTracking(true);
    if (g_bMenuTracking)
        CancelAllBarsTracking();
}

// In a dialog the answer is true without a look at the windows. In a frame the foreground window
// must be the frame, the top-level window around a child frame, or a window whose chain of parents
// and owners leads to the frame.
bool CExtMenuControlBar::IsServedWindowActive() const {
    if (IsInDialog())
        return true;
    CFrameWnd* pFrame = GetDockSiteFrame(this);
    if (pFrame == NULL)
        return false;
    const HWND hFrame = pFrame->m_hWnd;
    const HWND hFore = ::GetForegroundWindow();
    if (hFore == NULL)
        return false;
    if (hFore == hFrame)
        return true;
    if ((::GetWindowLongA(hFrame, GWL_STYLE) & WS_CHILD) != 0 && ::IsChild(hFore, hFrame))
        return true;
    for (HWND h = ::GetParent(hFore); h != NULL; h = ::GetParent(h))
        if (h == hFrame)
            return true;
    return false;
}

BOOL CExtMenuControlBar::PreTranslateMessage(MSG* pMsg) {
    if (IsInDialog() && TranslateKeyboardMessage(pMsg))
        return TRUE;
    return CExtToolControlBar::PreTranslateMessage(pMsg);
}

// ---- the highlight or open request ------------------------------------------------------------

LRESULT CExtMenuControlBar::OnTrackButtonMenuMsg(int nIndex) {
    CWnd* pServed = GetServedWindow();
    if (pServed == NULL || !pServed->IsWindowEnabled() || GetButtonsCount() == 0)
        return 0;
    // A valid index has two outcomes. If a menu is already tracked and the button has a pull-down,
    // that pull-down opens; otherwise the button is only highlighted and the bar enters the
    // keyboard mode. An index outside the row, such as -1, ends the mode and the tracking.
    if (nIndex >= 0 && nIndex < GetButtonsCount()) {
        CExtBarButton* p = GetButton(nIndex);
        if (p->HasDropDownMenu() && CExtPopupMenuWnd::IsAnyMenuTracked()) {
            CExtToolControlBar::TrackButtonMenu(nIndex, true, false);
            return 0;
        }
        CancelAllBarsTracking();
        if (CExtMouseCaptureSink::GetCapture() == m_hWnd)
            CExtMouseCaptureSink::ReleaseCapture();
        if (!IsKeyboardTracking())
            CancelModeAtFocus();
        m_nFlatTrackingIndex = nIndex;
        m_nFlags |= flagKeyboardTracking;
        UpdateFlatTracking(true);
    } else {
        LeaveKeyboardTracking(true);
        CancelAllBarsTracking();
    }
    return 0;
}

// ---- the keyboard -----------------------------------------------------------------------------

bool CExtMenuControlBar::TranslateKeyboardMessage(MSG* pMsg) {
    // A true result means that the message is used up. The call also maintains g_bAltUsed, which
    // tells TranslateKey whether something came between the press and the release of Alt; while it
    // is set, the release does not highlight the bar.
    if (GetSafeHwnd() == NULL || pMsg == NULL)
        return false;
    const UINT nMsg = pMsg->message;
    // A change of focus or activation while Alt is held, as with Alt+Tab, counts as a use of Alt,
    // so its later release is not taken as a request for the menu.
    if (nMsg == WM_ACTIVATE || nMsg == WM_ACTIVATEAPP || nMsg == WM_SETFOCUS || nMsg == WM_KILLFOCUS) {
        g_bAltUsed = true;
        return false;
    }
    // The high bit from GetAsyncKeyState is set while the key is down. A command given with Alt
    // held marks Alt as used; without Alt it clears the mark.
    if (nMsg == WM_COMMAND && HIWORD(pMsg->wParam) == 0)
        g_bAltUsed = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    if (nMsg == WM_CONTEXTMENU && ((g_bMenuTracking && m_nBtnIdxMenuTracking >= 0) || IsKeyboardTracking()))
        return true;
    if (nMsg == WM_KEYDOWN || nMsg == WM_KEYUP || nMsg == WM_SYSKEYDOWN || nMsg == WM_SYSKEYUP)
        return TranslateKey(pMsg);
    // The range covers presses, releases and double clicks of the three main buttons. They end the
    // keyboard mode but still go on to their window.
    if (nMsg >= WM_LBUTTONDOWN && nMsg <= WM_MBUTTONDBLCLK && IsKeyboardTracking())
        LeaveKeyboardTracking(true);
    return false;
}

// The cases are tried in a fixed order: Alt alone, the system menu keys, letters, then the
// navigation keys of the keyboard mode. Presses and releases both arrive here; Alt acts on its
// release, and the other keys on their press.
bool CExtMenuControlBar::TranslateKey(MSG* pMsg) {
    const UINT nMsg = pMsg->message;
    const bool bUp = nMsg == WM_KEYUP || nMsg == WM_SYSKEYUP;
    const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const UINT nVirtKey = (UINT)pMsg->wParam;
    const bool bAlt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) != 0;
    CFrameWnd* pFrame = IsInDialog() ? NULL : GetDockSiteFrame(this);
    // Print preview and an open combo list switch off the bar's letters, arrows and lone Alt. The
    // system menu keys are tested before the second check of this flag, so they work even then.
    const bool bInactive = (pFrame != NULL && IsFrameInPrintPreview(pFrame)) || IsComboDroppedAtFocus();

    // Alt itself
    if (nVirtKey == VK_MENU && !bShift && !bCtrl) {
        if (bInactive)
            return false;
        if (IsKeyboardTracking()) {
            if (bUp)
                LeaveKeyboardTracking(true);
            return true;
        }
        // The press clears the mark and goes on to the window. A plain tap therefore finds
        // g_bAltUsed false at the release and highlights the bar; with Alt+Tab the focus change
        // sets it to true in between, and the release is passed on.
        if (!bUp) {
            g_bAltUsed = false;
            return false;
        }
        if (g_bAltUsed)
            return false;
        if (g_bMenuTracking)
            return true;
        if (GetButtonsCount() > 0) {
            CancelModeAtFocus();
            g_bMenusExpanded = false;
            if (IsServedWindowActive())
                TrackButtonMenu(0);
        }
        return true;
    }

    // Alt+Space: the system menu (Alt+minus: the active MDI child's)
    const bool bMinus = nVirtKey == VK_SUBTRACT || nVirtKey == VK_OEM_MINUS;
    if (bAlt && !IsInDialog() && (nVirtKey == VK_SPACE || (bMinus && IsMdiMode()))) {
        if (bUp)
            return true;
        const HWND hActive = ::GetActiveWindow();
        if (pFrame != NULL && hActive != pFrame->m_hWnd && (::GetWindowLongA(hActive, GWL_STYLE) & WS_POPUP) != 0)
            return true;
        g_bMenusExpanded = false;
        LeaveKeyboardTracking(true);
        if (nVirtKey == VK_SPACE) {
            TrackFrameSystemMenu(NULL, true);
            return true;
        }
        if (nMsg == WM_SYSKEYDOWN) {
            bool bMax = false;
            // The document button, when there is one, stands at index 0, so the menu opens from
            // there. With no active document window Alt just counts as used.
            if (GetActiveMdiChildWnd(bMax) == NULL) {
                g_bAltUsed = true;
            } else if (GetMdiDocButton() != NULL) {
                CancelModeAtFocus();
                CExtToolControlBar::TrackButtonMenu(0, false, false);
            } else {
                TrackMdiChildSystemMenu(NULL, true);
            }
        }
        return true;
    }
    if (bInactive)
        return false;

    const bool bNavKey = nVirtKey == VK_LEFT || nVirtKey == VK_RIGHT || nVirtKey == VK_UP || nVirtKey == VK_DOWN ||
                         nVirtKey == VK_RETURN || nVirtKey == VK_ESCAPE;
    if (bAlt || (IsKeyboardTracking() && !bNavKey))
        return TranslateMnemonic(nVirtKey, (UINT)((pMsg->lParam >> 16) & 0xFF), bAlt, bUp);

    if (IsKeyboardTracking()) {
        if (bUp)
            return true;
        switch (nVirtKey) {
        case VK_RETURN:
        case VK_UP:
        case VK_DOWN: {
            CExtBarButton* p = GetButton(m_nFlatTrackingIndex);
            if (CExtPopupMenuWnd::IsAnyMenuTracked() || p == NULL)
                return true;
            if (!p->HasDropDownMenu()) {
                if (nVirtKey == VK_RETURN && (int)p->GetCommandId() > 0)
                    p->HandleClick(p->GetRect().CenterPoint(), false);
                return true;
            }
            // The index is copied before the mode ends, so the opening does not depend on what
            // LeaveKeyboardTracking leaves in m_nFlatTrackingIndex.
            const int nIndex = m_nFlatTrackingIndex;
            CancelModeAtFocus();
            LeaveKeyboardTracking(true);
            CExtToolControlBar::TrackButtonMenu(nIndex, true, false);
            return true;
        }
        case VK_ESCAPE:
            LeaveKeyboardTracking(true);
            return true;
        case VK_LEFT:
        case VK_RIGHT: {
            const int nCount = GetButtonsCount();
            if (nCount > 0) {
                int nNext = GetVisibleButtonNext(m_nFlatTrackingIndex, nVirtKey == VK_RIGHT, false);
                // A negative result means that no neighbour was found, and the highlight goes to
                // an end of the row: with 5 buttons Right gives 0 and Left gives 4.
                if (nNext < 0)
                    nNext = nVirtKey == VK_RIGHT ? 0 : nCount - 1;
                m_nFlatTrackingIndex = nNext;
            }
            UpdateFlatTracking(true);
            return true;
        }
        }
        UpdateFlatTracking(true);
        return true;
    }
    if (nMsg >= WM_LBUTTONDOWN && nMsg <= WM_MBUTTONDBLCLK && IsKeyboardTracking())
        LeaveKeyboardTracking(true);
    return false;
}

// Turns the key into one upper-case character and looks for a button with that mnemonic, first in
// this bar and then in the other visible tool bars; the first match wins. A match with a pull-down
// opens it, and another has its command delivered. Without a match the result is false and Alt
// counts as used, so its release does not highlight the bar.
bool CExtMenuControlBar::TranslateMnemonic(UINT nVirtKey, UINT nScan, bool bAltDown, bool bUp) {
    if (bUp)
        return true;
    BYTE keys[256] = {0};
    ::GetKeyboardState(keys);
    const HKL hKL = ::GetKeyboardLayout(::GetWindowThreadProcessId(m_hWnd, NULL));
    WORD wChar = 0;
    const UINT nScanCode = nScan != 0 ? nScan : ::MapVirtualKeyA(nVirtKey, 0);
    // the character of the key alone: Alt and Ctrl held would give none
    keys[VK_MENU] = keys[VK_LMENU] = keys[VK_RMENU] = 0;
    keys[VK_CONTROL] = keys[VK_LCONTROL] = keys[VK_RCONTROL] = 0;
    // Exactly one character is needed: 0 means none, 2 means two, and a negative result is a dead
    // key. Such a key is swallowed in the keyboard mode and goes on to the window otherwise.
    if (::ToAsciiEx(nVirtKey, nScanCode, keys, &wChar, 1, hKL) != 1) {
        g_bAltUsed = true;
        return IsKeyboardTracking();
    }
    char sz[2] = {(char)(wChar & 0xFF), 0};
    ::CharUpperA(sz);
    const TCHAR ch = sz[0];
    int nIndex = FindButtonByMnemonic(ch);
    if (nIndex >= 0) {
        CancelModeAtFocus();
        LeaveKeyboardTracking(true);
        CExtBarButton* p = GetButton(nIndex);
        if (p->HasDropDownMenu()) {
            g_bMenusExpanded = false;
            CExtToolControlBar::TrackButtonMenu(nIndex, true, false);
        } else {
            // If Alt is still down, its release is yet to come; marked as used here, it does not
            // highlight the bar after the command. The mark is set before DeliverCommand, and the
            // button is not touched after it.
            g_bAltUsed = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || bAltDown;
            p->DeliverCommand();
        }
        return true;
    }
    // the other tool bars of the frame (or of the dialog)
    CArray<CExtToolControlBar*, CExtToolControlBar*> bars;
    CFrameWnd* pFrame = IsInDialog() ? NULL : GetDockSiteFrame(this);
    if (pFrame != NULL) {
        // The lock covers only the collecting. The matching bars are copied to a local array, and
        // the search and the commands run after the lock is released at the end of this block.
        CSingleLock lock(&GetAllBarsLock(), TRUE);
        CArray<CExtControlBar*, CExtControlBar*> all;
        GetAllBars(all);
        for (INT_PTR i = 0; i < all.GetSize(); i++) {
            CExtToolControlBar* pBar = dynamic_cast<CExtToolControlBar*>(all[i]);
            if (pBar != NULL && pBar != this && pBar->GetSafeHwnd() != NULL && GetDockSiteFrame(pBar) == pFrame &&
                pBar->IsWindowVisible())
                bars.Add(pBar);
        }
    } else if (GetParent() != NULL) {
        for (HWND h = ::GetWindow(GetParent()->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            CExtToolControlBar* pBar = dynamic_cast<CExtToolControlBar*>(CWnd::FromHandlePermanent(h));
            if (pBar != NULL && pBar != this && pBar->IsWindowVisible())
                bars.Add(pBar);
        }
    }
    for (INT_PTR i = 0; i < bars.GetSize(); i++) {
        CExtToolControlBar* pBar = bars[i];
        nIndex = pBar->FindButtonByMnemonic(ch);
        if (nIndex < 0)
            continue;
        CancelModeAtFocus();
        LeaveKeyboardTracking(true);
        CExtBarButton* p = pBar->GetButton(nIndex);
        if (p->HasDropDownMenu()) {
            g_bMenusExpanded = false;
            pBar->CExtToolControlBar::TrackButtonMenu(nIndex, true, false);
        } else {
            g_bAltUsed = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0 || bAltDown;
            p->DeliverCommand();
        }
        return true;
    }
    g_bAltUsed = true;
    return false;
}

// ---- the hooked windows -----------------------------------------------------------------------

bool CExtMenuControlBar::DispatchHookedMessage(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam,
                                               LPARAM& lParam) {
    // While the bar has no window or a bar is being dragged, the base class gets the message
    // untouched. Otherwise the hooked window decides which handler runs.
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd) || GetCurrentDragBar() != NULL)
        return CExtHookSink::DispatchHookedMessage(lResult, hWndHooked, nMessage, wParam, lParam);
    if (hWndHooked == GetMainHookedWnd())
        return HandleFrameMessage(lResult, hWndHooked, nMessage, wParam, lParam);
    if (!IsInDialog() && hWndHooked == m_hWndHooked)
        return HandleMdiChildMessage(lResult, hWndHooked, nMessage, wParam, lParam);
    if (IsMdiMode() && hWndHooked == FindMdiClient())
        return HandleMdiClientMessage(lResult, hWndHooked, nMessage, wParam, lParam);
    return CExtHookSink::DispatchHookedMessage(lResult, hWndHooked, nMessage, wParam, lParam);
}

// A true result ends the message, with lResult as the answer. The order of the tests matters:
// SC_KEYMENU must be taken before the general WM_SYSCOMMAND branch, and the branch that cancels
// returns before the keyboard code, so the commands it catches do not reach
// TranslateKeyboardMessage.
bool CExtMenuControlBar::HandleFrameMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
    const bool bFrameMode = !IsInDialog();
    if (nMessage == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsAnyMenuTracked()) {
        lResult = 0;
        return true;
    }
    if (bFrameMode && nMessage == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        // The system's keyboard menu loop (a lone Alt or F10, Alt+letter that reached the
        // default window procedure) would run over a frame whose menu this bar took: under Wine
        // it opens the system's own menu. The bar is the frame's menu; Alt+Space still opens the
        // system menu, as the bar's popup.
        if (lParam == ' ') {
            g_bMenusExpanded = false;
            TrackFrameSystemMenu(NULL, true);
        }
        lResult = 0;
        return true;
    }
    // A high word of 0 or 1 marks a command from a menu or an accelerator; control notifications
    // with larger codes cancel nothing. The modes end before the message is passed on.
    if (nMessage == WM_SIZE || nMessage == WM_ACTIVATEAPP || nMessage == WM_SYSCOMMAND ||
        (nMessage == WM_COMMAND && HIWORD(wParam) <= 1)) {
        CancelAll();
        return CExtHookSink::DispatchHookedMessage(lResult, hWnd, nMessage, wParam, lParam);
    }
    if (bFrameMode) {
        const UINT nHit = (UINT)wParam;
        switch (nMessage) {
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            if (nHit == HTSYSMENU) {
                lResult = 0;
                return true;
            }
            if (nMessage == WM_NCRBUTTONDOWN && nHit == HTCAPTION) {
                // the menu opens at the release: one opened at the press would be closed by
                // the release that follows (a click outside it)
                g_bMenusExpanded = false;
                lResult = 0;
                return true;
            }
            break;
        case WM_NCLBUTTONUP:
            if (nHit == HTSYSMENU) {
                g_bMenusExpanded = false;
                TrackFrameSystemMenu(NULL, false);
                lResult = 0;
                return true;
            }
            break;
        case WM_NCRBUTTONUP:
            if (nHit == HTCAPTION || nHit == HTSYSMENU) {
                g_bMenusExpanded = false;
                // where the release happened: the cursor may already show a later pointer event
                const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                TrackFrameSystemMenu(&pt, false);
                lResult = 0;
                return true;
            }
            break;
        }
        if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && nMessage != 0) {
            if (closedMenuIsTheCurrent(lParam))
                m_nFlags &= ~flagSysMenuTracking;
            return false;
        }
    }
    // The mark lasts while the user moves from one menu to the next, since NavigateTopLevel leaves
    // it alone. A tap of Alt, a mnemonic or a click on the system menu icon resets it.
    if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded && nMessage != 0) {
        g_bMenusExpanded = true;
        lResult = 0;
        return true;
    }
    if ((nMessage == CExtPopupMenuWnd::g_nMsgPopupNext || nMessage == CExtPopupMenuWnd::g_nMsgPopupPrev) &&
        nMessage != 0) {
        NavigateTopLevel(nMessage == CExtPopupMenuWnd::g_nMsgPopupNext);
        lResult = 0;
        return true;
    }
    if (bFrameMode)
        RemoveNativeFrameMenu();
    MSG msg = {hWnd, nMessage, wParam, lParam, 0, {0, 0}};
    if (TranslateKeyboardMessage(&msg))
        return true;
    return CExtHookSink::DispatchHookedMessage(lResult, hWnd, nMessage, wParam, lParam);
}

bool CExtMenuControlBar::HandleMdiChildMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam,
                                               LPARAM lParam) {
    if (nMessage == WM_PARENTNOTIFY && CExtPopupMenuWnd::IsAnyMenuTracked()) {
        lResult = 0;
        return true;
    }
    if (nMessage == WM_SIZE || nMessage == WM_WINDOWPOSCHANGED || nMessage == WM_ACTIVATEAPP ||
        nMessage == WM_SYSCOMMAND || (nMessage == WM_COMMAND && HIWORD(wParam) <= 1)) {
        CancelAll();
        if (CExtPopupMenuWnd::IsAnyMenuTracked())
            CExtPopupMenuWnd::CancelMenuTracking();
        const WINDOWPOS* pPos = nMessage == WM_WINDOWPOSCHANGED ? (const WINDOWPOS*)lParam : NULL;
        // The native menu stays untouched for WM_SIZE and for a position change without
        // SWP_FRAMECHANGED. For a command pPos is null and the removal runs; for a mere move pPos
        // is set, the flag is not, and it is skipped.
        if (nMessage != WM_SIZE && !(pPos != NULL && (pPos->flags & SWP_FRAMECHANGED) == 0))
            RemoveNativeFrameMenu();
        if (pPos != NULL && (pPos->flags & SWP_FRAMECHANGED) != 0) {
            // maximised without the document button yet, or no longer maximised: the buttons change
            const bool bMax = ::IsZoomed(hWnd) != FALSE;
            if ((bMax && GetMdiDocButton() == NULL) || !bMax)
                PostUpdateMenuBar();
        }
        return CExtHookSink::DispatchHookedMessage(lResult, hWnd, nMessage, wParam, lParam);
    }
    CFrameWnd* pFrame = GetDockSiteFrame(this);
    if (pFrame != NULL && IsFrameInPrintPreview(pFrame)) {
        lResult = 0;
        return true;
    }
    const UINT nHit = (UINT)wParam;
    const bool bIconic = ::IsIconic(hWnd) != FALSE;
    switch (nMessage) {
    case WM_NCLBUTTONDOWN:
        // A minimised document window opens its system menu at the press on its caption, and the
        // matching release is swallowed below; the other clicks open it at the release.
        if (nHit == HTCAPTION && bIconic) {
            TrackMdiChildSystemMenu(NULL, false);
            lResult = 0;
            return true;
        }
        if (nHit == HTSYSMENU) {
            lResult = 0;
            return true;
        }
        break;
    case WM_NCLBUTTONUP:
        if (nHit == HTCAPTION && bIconic)
            return true;
        if (nHit == HTSYSMENU) {
            g_bMenusExpanded = false;
            TrackMdiChildSystemMenu(NULL, false);
            lResult = 0;
            return true;
        }
        break;
    case WM_NCRBUTTONDOWN:
        if (nHit == HTSYSMENU || nHit == HTCAPTION) {
            // the menu opens at the release: one opened at the press would be closed by the
            // release that follows (a click outside it)
            g_bMenusExpanded = false;
            lResult = 0;
            return true;
        }
        break;
    case WM_NCRBUTTONUP:
        if (nHit == HTCAPTION || nHit == HTSYSMENU) {
            g_bMenusExpanded = false;
            const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            TrackMdiChildSystemMenu(&pt, false);
            lResult = 0;
            return true;
        }
        break;
    }
    if (nMessage == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && nMessage != 0) {
        if (closedMenuIsTheCurrent(lParam))
            m_nFlags &= ~flagSysMenuTracking;
        return true;
    }
    if (nMessage == CExtPopupMenuWnd::g_nMsgPopupPrev && nMessage != 0) {
        // left of the document's system menu: the frame's
        TrackFrameSystemMenu(NULL, true);
        lResult = 0;
        return true;
    }
    if (nMessage == CExtPopupMenuWnd::g_nMsgPopupNext && nMessage != 0) {
        // right of the document's system menu: the first button after it
        if (m_nBtnIdxMenuTracking >= 0 || !CExtPopupMenuWnd::IsAnyMenuTracked())
            m_nFlags &= ~flagSysMenuTracking;
        // Here -1 stands for the document's open system menu and -2 for no menu of the bar's. With
        // the system menu open nFrom stays -1, passes the test, and the search starts just before
        // button 0; with -2 the message is answered and nothing opens.
        int nFrom = m_nBtnIdxMenuTracking;
        if (nFrom < 0 && (m_nFlags & flagSysMenuTracking) == 0)
            nFrom = -2;   // no menu of the bar's is open
        if (nFrom >= -1 && GetButtonsCount() > 0) {
            const int nNext = GetVisibleButtonNext(nFrom, true, false);
            CExtBarButton* p = GetButton(nNext);
            if (nNext != nFrom && p != NULL && p->HasDropDownMenu()) {
                m_nFlags &= ~flagSysMenuTracking;
                CExtToolControlBar::TrackButtonMenu(nNext, true, false);
            }
        }
        lResult = 0;
        return true;
    }
    MSG msg = {hWnd, nMessage, wParam, lParam, 0, {0, 0}};
    if (TranslateKeyboardMessage(&msg))
        return true;
    return CExtHookSink::DispatchHookedMessage(lResult, hWnd, nMessage, wParam, lParam);
}

// ---- from one open menu to the next -----------------------------------------------------------

void CExtMenuControlBar::NavigateTopLevel(bool bNext) {
    // Going right, the circle is the frame's system menu, the active document's system menu in an
    // MDI frame, the buttons from first to last, and the frame's system menu again; going left
    // reverses it. HandleMdiChildMessage takes the step from the document's system menu. A dialog
    // has no system menus in its circle, so its buttons follow each other directly.
    CFrameWnd* pFrame = IsInDialog() ? NULL : GetDockSiteFrame(this);
    const bool bPreview = pFrame != NULL && IsFrameInPrintPreview(pFrame);
    // the system menu counts as open while no button's menu is and a menu is tracked
    if (m_nBtnIdxMenuTracking >= 0 || !CExtPopupMenuWnd::IsAnyMenuTracked())
        m_nFlags &= ~flagSysMenuTracking;
    const int nCurrent = (m_nFlags & flagSysMenuTracking) != 0 ? -1 : m_nBtnIdxMenuTracking;
    const int nCount = GetButtonsCount();
    // the control area at the row's end opens no menu: the last pull-down is the one before it
    const int nRight = GetButtonIndex(GetMdiRightButton());
    if (nCurrent >= 0 || bPreview) {
        // A step left from button 0 wraps to the last visible button. With pull-downs at 0 to 4
        // and the control area at 5, it gives 5, which equals nRight, and the second step gives 4.
        int nLastVisible = GetVisibleButtonNext(0, false, false);
        if (nLastVisible >= 0 && nLastVisible == nRight)
            nLastVisible = GetVisibleButtonNext(nRight, false, false);
        if (bNext && nCurrent == nLastVisible && !IsInDialog()) {
            TrackFrameSystemMenu(NULL, true);
            return;
        }
        if (!bNext && nCurrent == 0 && !IsInDialog() && AreMdiButtonsAllowed()) {
            bool bMax = false;
            if (!(IsMdiMode() && !bPreview && GetActiveMdiChildWnd(bMax) != NULL && TrackMdiChildSystemMenu(NULL, true)))
                TrackFrameSystemMenu(NULL, true);
            return;
        }
        if (bPreview)
            return;
        const int nNext = GetVisibleButtonNext(nCurrent, bNext, false);
        if (nNext >= 0 && nNext != nCurrent)
            CExtToolControlBar::TrackButtonMenu(nNext, true, false);
        return;
    }
    if (bPreview || (m_nFlags & flagSysMenuTracking) == 0)
        return;
    bool bMax = false;
    if (bNext && IsMdiMode() && GetActiveMdiChildWnd(bMax) != NULL) {
        TrackMdiChildSystemMenu(NULL, true);
        return;
    }
    if (nCount == 0)
        return;
    // From the last button a step right wraps to the first visible one, and from button 0 a step
    // left wraps to the last. If that is the control area, the target moves one more place to the
    // left.
    int nTarget = bNext ? GetVisibleButtonNext(nCount - 1, true, false) : GetVisibleButtonNext(0, false, false);
    if (nTarget >= 0 && nTarget == nRight)
        nTarget = GetVisibleButtonNext(nRight, false, false);
    if (nTarget >= 0) {
        m_nFlags &= ~flagSysMenuTracking;
        CExtToolControlBar::TrackButtonMenu(nTarget, true, false);
    }
}
