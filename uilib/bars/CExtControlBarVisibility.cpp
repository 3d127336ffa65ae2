// Showing and hiding bars (the frame's show/hide-bar commands and their check marks), the row
// space a hidden bar gets back, status prompts, the help hit test, and the bars context menu.
#include "CExtControlBar.h"
#include "CExtDockDynBar.h"
#include "CExtDynControlBar.h"
#include <CSingleLock.h>
#include "CExtDockBar.h"
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "ExtBarRowSizing.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "ExtFramePrompts.h"
#include "ExtFrameBarList.h"
#include <CStatusBar.h>
#include <vector>

// ---- Show/hide commands -------------------------------------------------------------------------

BOOL CExtControlBar::ShowHideBarCommand(CFrameWnd* pFrame, UINT nBarID, bool bToggle) {
    // FALSE tells the command routing that the command was not handled, so other handlers still
    // get their turn.
    if (pFrame == NULL)
        return FALSE;
    CControlBar* pBar = pFrame->GetControlBar(nBarID);
    if (pBar == NULL)
        return FALSE;
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    // A foreign bar is simply switched, whatever bToggle says. Its own WS_VISIBLE style decides,
    // which a hidden parent does not affect.
    if (pExt == NULL)
        pFrame->ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    else
        pExt->ToggleBarVisibility(bToggle);
    return TRUE;
}

// The command id is the bar's id. When the frame has no such bar, routing continues so that
// another handler can update the command.
void CExtControlBar::ShowHideBarUpdate(CFrameWnd* pFrame, CCmdUI* pCmdUI, bool bCheckByVisibility) {
    CControlBar* pBar = pFrame != NULL ? pFrame->GetControlBar(pCmdUI->m_nID) : NULL;
    if (pBar == NULL) {
        pCmdUI->ContinueRouting();
        return;
    }
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    if (pExt == NULL)
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
    else
        pExt->UpdateBarVisibilityUI(pCmdUI, bCheckByVisibility);
}

void CExtControlBar::UpdateBarVisibilityUI(CCmdUI* pCmdUI, bool bCheckByVisibility) {
    pCmdUI->Enable(TRUE);
    // When neither condition holds, the check mark is left as it was; the command is enabled in
    // any case.
    if (bCheckByVisibility || IsFixedModeBar())
        pCmdUI->SetCheck(IsWindowVisible() ? 1 : 0);
}

// Three outcomes for an ordinary bar: a visible one is hidden if bToggle is set, a visible one
// without bToggle is brought forward and focused, and a hidden one is shown and focused. A
// fixed-mode bar is always switched, without focus or row handling.
void CExtControlBar::ToggleBarVisibility(bool bToggle) {
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL)
        return;
    if (IsFixedModeBar()) {
        pFrame->ShowControlBar(this, !IsWindowVisible(), FALSE);
        return;
    }
    // The frame shows and hides bars without WM_SHOWWINDOW and lays the row out at once: the
    // row space is settled before that layout.
    const bool bVisible = IsWindowVisible() != FALSE;
    if (bVisible && bToggle) {
        // Must run before the hide: it records the bar's length in the row, which
        // RedistributeRowSpace claims back when the bar is shown again.
        SyncContainerVisibility(0);
        pFrame->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    CFrameWnd* pParentFrame = GetParentFrame();
    const bool bInMiniFrame = pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd));
    // A visible bar with bToggle has already left above, so this branch runs for hidden bars.
    if (!bVisible || bToggle) {
        if (!bVisible)
            SyncContainerVisibility(1);
        pFrame->ShowControlBar(this, TRUE, FALSE);
        if (bInMiniFrame) {
            // Called without a state once the bar is shown, then the mini frame is laid out around
            // it.
            SyncContainerVisibility();
            pParentFrame->RecalcLayout();
        }
    }
    if (bInMiniFrame)
        pParentFrame->BringWindowToTop();
    SetFocus();
}

void CExtControlBar::OnShowWindow(BOOL bShow, UINT nStatus) {
    CControlBar::OnShowWindow(bShow, nStatus);
    // A nonzero status means the message comes from a change to the parent window, not from a
    // ShowWindow call on the bar, so the row space stays untouched.
    if (nStatus == 0)
        SyncContainerVisibility(bShow ? 1 : 0);
}

// Settles what depends on the bar's visibility: its row space, the container around it, the
// containers in it and its mini frame. nVisible is 1 for shown, 0 for hidden, and negative to ask
// the window.
void CExtControlBar::SyncContainerVisibility(int nVisible) {
    const int nMemo = m_nDelayedRowUpdateMetric;
    // Cleared on entry and put back only once the checks below have passed. An early return
    // therefore forgets the remembered length, and a later show takes nothing from the row.
    m_nDelayedRowUpdateMetric = 0;
    if (m_pDockBar == NULL && (m_nOptions & optInDialog) == 0)
        return;
    // while any bar is dragged or floated the bars are moved between dock bars: the operation
    // settles the containers itself
    if ((m_nTracking & trackDragging) != 0 || GetCurrentDragBar() != NULL || GetBarBeingFloated() != NULL ||
        IsFixedSizeBar() || IsFixedModeBar() || m_pDockSite == NULL || m_pDockBar == NULL ||
        IsDockSiteInPrintPreview() || (m_nTracking & trackReparenting) != 0)
        return;
    // Guards against running again for the same bar: showing or hiding windows below can lead back
    // here through OnShowWindow, and the check above then returns.
    m_nTracking |= trackReparenting;
    m_nDelayedRowUpdateMetric = nMemo;
    RedistributeRowSpace(nVisible);
    // a container shows while any bar inside it does
    if (CExtDockDynBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynBar, m_pDockBar)) {
        // The bar sits in the inner dock bar of a container, whose visibility has to follow that
        // of its bars.
        CExtDynControlBar* pContainer = pInner->GetContainer();
        const bool bVisible = nVisible < 0 ? IsWindowVisible() != FALSE : nVisible != 0;
        if (pContainer != NULL && m_pDockSite != NULL) {
            // a container whose hide is still pending counts as hidden
            const bool bShown = pContainer->IsVisible() != FALSE;
            if (bVisible && !bShown) {
                // Shown with a delay (the last argument), so the change takes effect with the
                // frame's next layout and not in the middle of this one.
                m_pDockSite->ShowControlBar(pContainer, TRUE, TRUE);
                // and the containers around it: a nested container shown again may sit in one
                // that was hidden with it
                pContainer->SyncContainerVisibility(1);
            } else if (!bVisible && bShown && pInner->GetDockedVisibleCount() == 0) {
                m_pDockSite->ShowControlBar(pContainer, FALSE, TRUE);
            }
        }
    }
    // a hidden container hides the containers inside it
    if (CExtDynControlBar* pThisContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, this)) {
        const bool bVisible = nVisible < 0 ? IsWindowVisible() != FALSE : nVisible != 0;
        CExtDockDynBar* pOwnInner = pThisContainer->GetInnerDockBar();
        if (!bVisible && pOwnInner != NULL) {
            // The entries are fetched through GetDockedControlBar and cast dynamically, so
            // whatever is not a nested container is passed over.
            for (INT_PTR i = 0; i < pOwnInner->m_arrBars.GetSize(); i++) {
                CExtDynControlBar* pNested =
                    DYNAMIC_DOWNCAST(CExtDynControlBar, pOwnInner->GetDockedControlBar((int)i));
                if (pNested != NULL && pNested->m_hWnd != NULL)
                    pNested->DelayShow(FALSE);
            }
        }
    }
    // the mini frame's layout resizes the bar: its WM_SIZE must fit the child window again, which
    // it skips while the bar is marked as changing parents
    m_nTracking &= ~trackReparenting;
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pParentFrame->RecalcLayout();
}

// Hiding a bar records its length; showing it again takes that length back from its neighbours.
// Only the stored sizes change here, so a layout has to follow for the windows to move.
void CExtControlBar::RedistributeRowSpace(int nVisible) {
    // a container's length follows its bars: it neither keeps nor takes back row space
    if (m_pDockBar == NULL || !IsDocked() || IsFixedSizeBar() || m_hWnd == NULL ||
        IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
        return;
    const bool bHorz = IsDockedHorizontally();
    const bool bVisible = nVisible < 0 ? IsWindowVisible() != FALSE : nVisible != 0;
    if (!bVisible) {
        // Example: a bar 200 long in a horizontal row leaves 200 here, and the next show asks the
        // other bars for 200. The bar's own stored length is kept.
        m_nDelayedRowUpdateMetric = bHorz ? m_sizeDockedH.cx : m_sizeDockedV.cy;
        return;
    }
    if (m_nDelayedRowUpdateMetric == 0)
        return;
    const int nOwed = m_nDelayedRowUpdateMetric;
    // Reset before the space is taken, so that two shows in a row do not shorten the neighbours
    // twice.
    m_nDelayedRowUpdateMetric = 0;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    GetRowBarsAll(arr, true);
    std::vector<CExtControlBar*> others;
    std::vector<ExtRowSizingItem> items;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtControlBar* p = arr[i];
        // GetRowBarsAll also lists hidden bars. They take up no room, so they have none to give.
        if (p == this || !p->IsWindowVisible())
            continue;
        ExtRowSizingItem item;
        // The minimum goes along with the length, to tell ExtTakeBackRowSpace how far a bar can
        // shrink.
        item.nMin = bHorz ? p->GetMinExtentHorz() : p->GetMinExtentVert();
        item.nLength = bHorz ? p->m_sizeDockedH.cx : p->m_sizeDockedV.cy;
        // others and items are filled in step; the loop at the end relies on equal indexes to
        // write the lengths back.
        others.push_back(p);
        items.push_back(item);
    }
    if (others.empty())
        return;
    ExtTakeBackRowSpace(items, nOwed);
    for (size_t i = 0; i < others.size(); i++) {
        if (bHorz)
            others[i]->m_sizeDockedH.cx = items[i].nLength;
        else
            others[i]->m_sizeDockedV.cy = items[i].nLength;
    }
}

bool CExtControlBar::IsDockSiteInPrintPreview() {
    if (m_pDockSite == NULL || (m_nOptions & optInDialog) != 0)
        return false;
    return IsFrameInPrintPreview(m_pDockSite);
}

bool CExtControlBar::IsFrameInPrintPreview(CFrameWnd*) {
    return false;  // the framework has no print preview
}

bool CExtControlBar::IsFrameInHelpMode(CWnd* pWnd) { return ExtFramePrompts::IsFrameInHelpMode(pWnd); }

// Moves the focus only when it lies outside the owner: the parent window for a bar in a dialog,
// the dock site otherwise. With no owner the bar takes the focus itself.
void CExtControlBar::RestoreFocusToFrame() {
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    CWnd* pOwner = (m_nOptions & optInDialog) ? GetParent() : static_cast<CWnd*>(m_pDockSite);
    if (pOwner == NULL) {
        SetFocus();
        return;
    }
    HWND hFocus = ::GetFocus();
    // GetFocus gives NULL when no window of this thread has the focus; the owner then takes it at
    // once.
    if (hFocus == NULL) {
        pOwner->SetFocus();
        return;
    }
    if (hFocus == pOwner->m_hWnd || ::IsChild(pOwner->m_hWnd, hFocus))
        return;
    // The focus is also left alone when the active window counts as belonging to the same
    // top-level window as the bar.
    if (CExtPopupMenuWnd::AreWindowsInSameTopLevel(m_hWnd, ::GetActiveWindow(), true, true, true))
        return;
    pOwner->SetFocus();
}

// ---- Prompts ------------------------------------------------------------------------------------

void CExtControlBar::ShowCommandPrompt(CWnd* pWnd, UINT nCmdID) { ExtFramePrompts::ShowCommandPrompt(pWnd, nCmdID); }

void CExtControlBar::RedrawFloatingFrames(CFrameWnd* pFrame) {
    if (pFrame == NULL)
        return;
    // Several bars can share one mini frame; the frames already handled are remembered so that
    // each is laid out and painted once.
    CArray<CFrameWnd*, CFrameWnd*> done;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        if (pBar->m_pDockSite == NULL || pBar->IsDockBar() || pBar->m_hWnd == NULL)
            continue;
        CFrameWnd* pMini = pBar->GetParentFrame();
        // A bar docked in the main frame has that frame as its parent frame and is skipped.
        if (pMini == NULL || pMini == pFrame)
            continue;
        bool bDone = false;
        for (INT_PTR i = 0; i < done.GetSize() && !bDone; i++)
            bDone = done[i] == pMini;
        if (bDone)
            continue;
        done.Add(pMini);
        pMini->RecalcLayout();
        // Painted after the layout, so the new positions are what gets drawn. RDW_UPDATENOW
        // finishes the painting before the call returns.
        pMini->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

namespace {

// Whether the window lies under the frame in the z-order of the top-level windows.
bool LiesUnder(HWND hWnd, HWND hFrame) {
    for (HWND h = ::GetWindow(hFrame, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        if (AfxIsSameHandle(h, hWnd))
            return true;
    return false;
}

// The floating frame put on top (and shown, when asked), without activation: over its frame,
// and, while a modal dialog of the frame's runs (the frame disabled), under the windows of the
// frame's thread that lay over the frame (the dialog and what it opened), which are put back on
// top after it in their order. On top because Wine restacks the display only for a window that
// ends on top of its own order: a window put anywhere else keeps the place it had on the display
// (when it was hidden, or when the display raised the frame).
void PutOverFrame(CFrameWnd* pMini, CFrameWnd* pFrame, UINT nShow) {
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    std::vector<HWND> over;   // from the top down
    // An enabled frame has no modal dialog over it, so the list stays empty and the mini frame
    // simply goes on top.
    if (!pFrame->IsWindowEnabled()) {
        const DWORD nThread = ::GetWindowThreadProcessId(pFrame->m_hWnd, NULL);
        // Goes from the topmost window down and stops at the frame, so just the windows above it
        // are seen. Always-on-top windows are left out, as they stay above ordinary ones anyway.
        for (HWND h = ::GetWindow(pFrame->m_hWnd, GW_HWNDFIRST); h != NULL && !AfxIsSameHandle(h, pFrame->m_hWnd);
             h = ::GetWindow(h, GW_HWNDNEXT))
            if (!AfxIsSameHandle(h, pMini->m_hWnd) && ::IsWindowVisible(h) &&
                ::GetWindowThreadProcessId(h, NULL) == nThread && !(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
                over.push_back(h);
    }
    ::SetWindowPos(pMini->m_hWnd, HWND_TOP, 0, 0, 0, 0, nFlags | nShow);
    // Raised from the lowest to the highest, since each call puts its window on top of the
    // previous one. With over = {D2, D1}, D1 is raised first and D2 second, giving D2, D1, mini
    // frame.
    for (auto it = over.rbegin(); it != over.rend(); ++it)
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, nFlags);
}

// The frame's floating frames (the parents of its floating dock bars), each with its dock bar.
template <class TFunction>
void ForEachFloatingFrame(CFrameWnd* pFrame, TFunction function) {
    // A frame without a window has no floating frames to visit, so function is not called.
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        // Each floating frame is reached through its own dock bar, recognised by the float id, so
        // a frame is visited once however many bars it holds.
        if (!pBar->IsDockBar() || pBar->GetDlgCtrlID() != (int)AFX_IDW_DOCKBAR_FLOAT || pBar->m_hWnd == NULL)
            continue;
        CFrameWnd* pMini = pBar->GetParentFrame();
        if (pMini != NULL && pMini != pFrame && pMini->m_hWnd != NULL)
            function(pMini, static_cast<CDockBar*>(pBar));
    }
}

}  // namespace

void CExtControlBar::ShowFloatingFrames(CFrameWnd* pFrame, bool bShow) {
    ForEachFloatingFrame(pFrame, [pFrame, bShow](CFrameWnd* pMini, CDockBar* pDockBar) {
        // A floating frame whose bars are all hidden is not shown even with bShow; if it is still
        // visible, it is hidden like the rest. SWP_SHOWWINDOW is passed only for a frame that is
        // not visible yet.
        if (bShow && pDockBar->GetDockedVisibleCount() > 0)
            PutOverFrame(pMini, pFrame, pMini->IsWindowVisible() ? 0 : SWP_SHOWWINDOW);
        else if (pMini->IsWindowVisible())
            pMini->ShowWindow(SW_HIDE);
    });
}

// Restacks only the visible floating frames that have ended up below the frame. Those already
// above keep their order among themselves.
void CExtControlBar::KeepFloatingFramesOver(CFrameWnd* pFrame) {
    ForEachFloatingFrame(pFrame, [pFrame](CFrameWnd* pMini, CDockBar*) {
        if (pMini->IsWindowVisible() && LiesUnder(pMini->m_hWnd, pFrame->m_hWnd))
            PutOverFrame(pMini, pFrame, 0);
    });
}

// Gives window handles in the order of the frame's bar list, not in z-order.
std::vector<HWND> CExtControlBar::ShownFloatingFrames(CFrameWnd* pFrame) {
    std::vector<HWND> shown;
    ForEachFloatingFrame(pFrame, [&shown](CFrameWnd* pMini, CDockBar*) {
        if (pMini->IsWindowVisible())
            shown.push_back(pMini->m_hWnd);
    });
    return shown;
}

void CExtControlBar::RefreshDockedBarFrames(CFrameWnd* pFrame) {
    if (pFrame == NULL)
        return;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        if (pBar->m_pDockSite == NULL || pBar->IsDockBar() || pBar->m_hWnd == NULL)
            continue;
        // SWP_FRAMECHANGED makes the window work out its non-client area anew without moving or
        // resizing it. Invalidate then covers the client area, which that flag alone would not
        // repaint.
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        pBar->Invalidate(TRUE);
    }
}

// ---- Help ---------------------------------------------------------------------------------------

LRESULT CExtControlBar::OnHelpHitTest(WPARAM wParam, LPARAM lParam) {
    // Ends a drag or other tracking that holds the mouse before the item under the point is
    // determined.
    if (::GetCapture() == m_hWnd)
        SendMessage(WM_CANCELMODE);
    // The casts to short keep the sign of the coordinates: 0xFFF6 has to arrive as -10, not as
    // 65526.
    const int nHit = HitTestItem(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
    if (nHit == -3)
        return 0;
    if (nHit == -2)
        return -1;
    if (nHit == -1)
        return CControlBar::OnHelpHitTest(wParam, lParam);
    // An item is reported by its index above 0x10000, so item 5 gives 0x10005. The negative
    // results of HitTestItem have been dealt with above.
    return 0x10000 + nHit;
}

// ---- The bars context menu ----------------------------------------------------------------------

CExtControlBar::POPUP_MENU_EVENT_DATA::POPUP_MENU_EVENT_DATA(WORD nEventId, CExtPopupMenuWnd* pPopup,
                                                             CWnd* pWndEventSrc, const POINT& ptScreen,
                                                             UINT nMsgID, DWORD dwFlags)
    : m_nEventId(nEventId), m_pPopupMenuWnd(pPopup), m_pWndEventSrc(pWndEventSrc), m_nMsgID(nMsgID),
      m_dwFlags(dwFlags), m_ptScreen(ptScreen) {
    // A negative coordinate asks for the cursor position, which is what FillBarsContextMenu does
    // by passing (-1, -1). If that cannot be read, the point becomes (0, 0).
    if (m_ptScreen.x < 0 || m_ptScreen.y < 0) {
        if (!::GetCursorPos(&m_ptScreen))
            m_ptScreen = CPoint(0, 0);
    }
}

bool CExtControlBar::POPUP_MENU_EVENT_DATA::IsControlBarMenuListNotification() const {
    return m_nEventId <= 6 || m_nEventId == 11 || m_nEventId == 14;
}

// Sends this object to the frame that should know about the menu, before it is filled and again
// afterwards. Bit 0 of m_nBits tells the two apart: set before, clear after. The result is true
// when the receiver returns nonzero.
bool CExtControlBar::POPUP_MENU_EVENT_DATA::NotifyTarget(bool bAfter) {
    m_nBits = (BYTE)(bAfter ? (m_nBits & ~1) : (m_nBits | 1));
    CWnd* pTarget = NULL;
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, m_pWndEventSrc);
    if (pBar != NULL && pBar->m_pDockSite != NULL)
        pTarget = pBar->m_pDockSite;
    else if (m_pWndEventSrc != NULL && m_pWndEventSrc->GetSafeHwnd() != NULL) {
        CFrameWnd* pFrame = m_pWndEventSrc->GetParentFrame();
        // For a source window in a mini frame, the message goes to the frame that owns the mini
        // frame.
        if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            pFrame = pFrame->GetParentFrame();
        pTarget = pFrame != NULL ? static_cast<CWnd*>(pFrame) : m_pWndEventSrc->GetParent();
    }
    m_pWndInitialTarget = pTarget;
    if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
        return false;
    // SendMessage returns only after the target is done, so the object may live on the caller's
    // stack. A target must not keep the pointer.
    return pTarget->SendMessage(g_nMsgConstructPopupMenu, (WPARAM)this, 0) != 0;
}

// A bar may decline its entry, so FillBarsContextMenu compares the item count before and after the
// call. The item carries the bar's control id as its command.
void CExtControlBar::InsertToBarsMenu(CExtPopupMenuWnd* pPopup) {
    if ((m_nOptions & optInBarsMenu) == 0)
        return;
    pPopup->InsertItem((UINT)GetDlgCtrlID());
}

bool CExtControlBar::FillBarsContextMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pPopup, WORD nEventId,
                                         CWnd* pWndEventSrc, UINT nMsgID, DWORD dwFlags) {
    POPUP_MENU_EVENT_DATA data(nEventId, pPopup, pWndEventSrc, CPoint(-1, -1), nMsgID, dwFlags);
    // A target that answers true has filled the menu itself, and the list of bars is not added.
    if (!data.NotifyTarget(false)) {
        CArray<CExtControlBar*, CExtControlBar*> all;
        GetAllBars(all);
    CSingleLock lock(&GetAllBarsLock(), TRUE);   // held for the whole walk, as every walk of the list
        const CExtCmdManager::ProfileName profile = pFrame->GetSafeHwnd() != NULL
            ? g_CmdManager->ProfileNameFromWnd(pFrame->m_hWnd) : CExtCmdManager::ProfileName();
        // Points into profile, which therefore has to outlive every use of the pointer in the
        // loop.
        LPCTSTR lpszProfile = profile;
        CExtControlBar* pLastAdded = NULL;
        for (INT_PTR i = 0; i < all.GetSize(); i++) {
            CExtControlBar* pBar = all[i];
            if (GetDockSiteFrame(pBar) != pFrame || pBar->m_hWnd == NULL || !::IsWindow(pBar->m_hWnd))
                continue;
            // Dock bars have no entry of their own, and a bar that is hidden temporarily is not
            // offered.
            if (pBar->IsKindOf(RUNTIME_CLASS(CExtDockBar)) || (pBar->m_nStateFlags & tempHide) != 0)
                continue;
            CString strText;
            pBar->GetWindowText(strText);
            if (strText.IsEmpty())
                continue;
            // A separator goes between ordinary and fixed-mode bars; none precedes the first
            // entry. If the bar then adds no item, the next one can insert a second separator,
            // which is why doubles are removed after the loop.
            if (pLastAdded != NULL && pLastAdded->IsFixedModeBar() != pBar->IsFixedModeBar())
                pPopup->InsertItem(0);
            if (lpszProfile != NULL) {
                CExtCmdItem cmd((UINT)pBar->GetDlgCtrlID());
                cmd.m_sMenuText = strText;
                cmd.UpdateTextsFromResource();
                // Set a second time because loading the texts from the resource can replace the
                // menu text; the window title is the one to show.
                cmd.m_sMenuText = strText;
                g_CmdManager->SetCommand(lpszProfile, &cmd, false);
            }
            const int nBefore = pPopup->GetItemCount();
            pBar->InsertToBarsMenu(pPopup);
            if (pPopup->GetItemCount() > nBefore)
                pLastAdded = pBar;
        }
        // no two separators side by side
        for (int i = pPopup->GetItemCount() - 1; i > 0; i--)
            if (pPopup->GetItemAt(i).m_nCmdID == 0 && pPopup->GetItemAt(i - 1).m_nCmdID == 0)
                pPopup->RemoveItem(i);
    }
    // The target may still change the finished menu here, so the trailing separators are removed
    // after this call, not before.
    data.NotifyTarget(true);
    // never a separator at the end (nor at the start)
    while (pPopup->GetItemCount() > 0 && pPopup->GetItemAt(pPopup->GetItemCount() - 1).m_nCmdID == 0)
        pPopup->RemoveItem(pPopup->GetItemCount() - 1);
    return true;
}

// The result says whether the click is dealt with, not whether a menu appeared: an empty menu also
// gives true. On false the callers pass the click to the base class.
bool CExtControlBar::TrackBarsContextMenu(WORD nEventId) {
    if ((m_nOptions & optInDialog) != 0 || m_pDockSite == NULL || IsFrameInHelpMode(m_pDockSite))
        return false;
    CPoint pt;
    ::GetCursorPos(&pt);
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    // The order counts: the menu has to exist before it is filled, and is counted after that. Any
    // failure leaves the object here, to be deleted.
    if (!pPopup->CreatePopupMenu(pOwner->GetSafeHwnd()) ||
        !FillBarsContextMenu(m_pDockSite, pPopup, nEventId, this, WM_RBUTTONUP, 0) ||
        pPopup->GetItemCount() == 0) {
        delete pPopup;
        return true;
    }
    // A click in the client area focuses the bar's first child window, if it has one; any other
    // click focuses the owner.
    if (nEventId == eventControlBarClient) {
        if (CWnd* pChild = GetWindow(GW_CHILD))
            pChild->SetFocus();
    } else {
        pOwner->SetFocus();
    }
    // If tracking does not start, the menu is still owned here and is deleted. Once it has
    // started, the pointer is not touched again.
    if (!pPopup->TrackPopupMenu(0x800, pt.x, pt.y))
        delete pPopup;
    return true;
}

void CExtControlBar::OnRButtonUp(UINT nFlags, CPoint point) {
    if (!TrackBarsContextMenu(eventControlBarClient))
        CControlBar::OnRButtonUp(nFlags, point);
}

void CExtControlBar::OnNcRButtonUp(UINT nHitTest, CPoint point) {
    if (!TrackBarsContextMenu(eventControlBarNc))
        CControlBar::OnNcRButtonUp(nHitTest, point);
}

// WM_CONTEXTMENU gives screen coordinates while OnRButtonUp expects client ones. The menu itself
// opens at the cursor; the point matters only if the click reaches the base class.
void CExtControlBar::OnContextMenu(CWnd*, CPoint point) {
    ScreenToClient(&point);
    OnRButtonUp(0, point);
}
