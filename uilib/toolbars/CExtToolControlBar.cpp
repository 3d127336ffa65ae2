/*
 * Keeps a bar's ordered buttons and answers questions about them, and routes the bar's window
 * messages to the press, hover and menu code or to the base control bar. The button array owns the
 * buttons, the chevron among them; m_pChevron is a second pointer to the same object. Three
 * indexes into the array (menu, press, hover) carry the tracking state, so code that adds or
 * removes buttons resets them to -1. Mouse messages are hit-tested first, and what the buttons do
 * not take goes on to the base. Changes of size or layout let the base work first, then place the
 * buttons.
 */
#include "CExtToolControlBar.h"
#include "CExtBarContentExpandButton.h"
#include "CExtBarMdiRightButton.h"
#include "CExtPopupMenuWnd.h"
#include "CExtCmdManager.h"
#include "CExtPaintManagerHolder.h"
#include "ExtBarMenuTracking.h"
#include <cmath>
#include <windowsx.h>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CExtToolControlBar, CExtControlBar)

bool& CExtToolControlBar::g_bMenuTracking = ExtBarMenuTracking::g_bMenuTracking;

namespace {
// The tool bars' end of every bar's menu tracking, for the popup menus and control bars below
// them; installed in the core's shared state as soon as a program links the tool bar.
class ToolBarsMenuTracking : public IExtBarMenuTracking {
public:
    // The object has static lifetime, so the pointer it installs here stays good while the program
    // runs.
    ToolBarsMenuTracking() { ExtBarMenuTracking::g_pToolBars = this; }
    void CancelAllBarsTracking() override { CExtToolControlBar::CancelAllBarsTracking(); }
};
// Defined for the side effect of its constructor; callers reach it through the shared pointer, not
// by this name.
ToolBarsMenuTracking g_toolBarsMenuTracking;
}  // namespace
int CExtToolControlBar::g_nCancelAllBarsTrackingCalls = 0;
CSize CExtToolControlBar::g_sizeDefaultButton(23, 22);
bool CExtToolControlBar::g_bDisplayLargeIcons = false;
bool CExtToolControlBar::g_bDisplayToolTips = true;
bool CExtToolControlBar::g_bDisplayTipShortcuts = false;
// Registered messages get their numbers at run time: the same string gives the same number
// throughout the session, and it cannot clash with a window's private WM_USER messages. As they
// are no compile-time constants, WindowProc compares them with if and not in its switch.
const UINT CExtToolControlBar::g_nMsgTrackButtonMenu =
    ::RegisterWindowMessageA("CExtToolControlBar::g_nMsgTrackButtonMenu");
const UINT CExtToolControlBar::g_nMsgContinueTrackMenu =
    ::RegisterWindowMessageA("CExtToolControlBar::g_nMsgContinueTrackMenu");
const UINT CExtToolControlBar::g_nMsgSettleHover = ::RegisterWindowMessageA("CExtToolControlBar::g_nMsgSettleHover");

// A tool bar in a row has its grip along its left side, not a caption across its top.
CExtToolControlBar::CExtToolControlBar()
    : m_nBtnIdxMenuTracking(-1), m_nBtnIdxCapture(-1), m_nBtnIdxHover(-1), m_ptHoverLast(-32768, -32768),
      m_nBarModeFlags(modeReduced),
      m_pChevron(NULL) {
    // Changes just these two options and keeps the others the base constructor has set; the cast
    // is there because the bit operations yield an int.
    m_nOptions = (BYTE)((m_nOptions | optFixedSize) & ~optHorzCaption);
    m_cxLeftBorder = 1;
    m_cxRightBorder = 1;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
    m_nCaptionHeight = 10;
    m_nGripperWidth = 8;
}

CExtToolControlBar::~CExtToolControlBar() {
    // The keyboard hook goes before the buttons, so that Esc cannot act on a press in a bar whose
    // buttons are already deleted.
    HookEscape(false);
    RemoveAllButtons();
}

// ---- buttons ----------------------------------------------------------------------------------

CExtBarButton* CExtToolControlBar::GetButton(int nIndex) const {
    // Callers rely on this check: they pass -1 or the result of a failed hit test straight in and
    // test only for NULL.
    if (nIndex < 0 || nIndex >= GetButtonsCount())
        return NULL;
    return m_buttons[nIndex];
}

int CExtToolControlBar::GetButtonIndex(const CExtBarButton* pButton) const {
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i] == pButton)
            return i;
    return -1;
}

// Deletes the buttons but neither lays out nor repaints; that is left to the caller. The chevron's
// list of hidden buttons is emptied first because it refers to the same objects. The chevron
// itself is an element of the array and dies in the loop, so its pointer is only cleared.
void CExtToolControlBar::RemoveAllButtons() {
    if (m_pChevron != NULL)
        m_pChevron->GetHiddenButtons().RemoveAll();
    for (int i = 0; i < GetButtonsCount(); i++)
        delete m_buttons[i];
    m_buttons.RemoveAll();
    m_pChevron = NULL;
    m_nBtnIdxMenuTracking = m_nBtnIdxCapture = m_nBtnIdxHover = -1;
}

// Replaces the whole content. With NULL or no ids the bar ends up empty, without even a chevron,
// and that counts as success. A factory that answers NULL just leaves its button out. The layout
// is not recalculated here.
bool CExtToolControlBar::SetButtons(const UINT* pIDs, int nCount) {
    RemoveAllButtons();
    if (pIDs == NULL || nCount <= 0)
        return true;
    for (int i = 0; i < nCount; i++) {
        CExtBarButton* pButton = CreateCommandButton(pIDs[i], pIDs[i] == 0 ? TBBS_SEPARATOR : 0);
        if (pButton != NULL)
            m_buttons.Add(pButton);
    }
    CExtBarButton* pChevron = CreateChevronButton();
    if (pChevron != NULL) {
        // The cast is unchecked: an override of CreateChevronButton must return a
        // CExtBarContentExpandButton or NULL.
        m_pChevron = static_cast<CExtBarContentExpandButton*>(pChevron);
        m_buttons.Add(pChevron);
    }
    return true;
}

// Needs a window, since the command profile is looked up by its handle. The old buttons are
// replaced only after the resource has been read, so a failure before that leaves the bar as it
// was.
bool CExtToolControlBar::LoadToolBar(UINT nResourceID) {
    if (GetSafeHwnd() == NULL)
        return false;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
    if (!profile.IsFound())
        return false;
    UINT* pIDs = NULL;
    INT nCount = 0;
    if (!g_CmdManager->UpdateFromToolBarResource(profile, nResourceID, &pIDs, &nCount, false, true, RGB(192, 192, 192)))
        return false;
    const bool bResult = SetButtons(pIDs, nCount);
    // The id array is handed over to this method; SetButtons has only read the ids from it.
    delete[] pIDs;
    return bResult;
}

bool CExtToolControlBar::InsertButton(int nPos, UINT nCmdID, bool bRecalc) {
    return InsertSpecButton(nPos, CreateCommandButton(nCmdID, nCmdID == 0 ? TBBS_SEPARATOR : 0), bRecalc);
}

bool CExtToolControlBar::InsertSpecButton(int nPos, CExtBarButton* pButton, bool bRecalc) {
    const int nCount = GetButtonsCount();
    if (pButton == NULL)
        return false;
    // A refused position still consumes the button, because the caller has given up ownership
    // either way.
    if (nPos > nCount || nPos < -1) {
        delete pButton;
        return false;
    }
    // Keeps the chevron last. With five buttons and a chevron the count is 6: position -1 or 6
    // becomes 5, and InsertAt then moves the chevron from 5 to 6. Without a chevron the new button
    // goes to the very end.
    if (nPos < 0 || nPos == nCount)
        nPos = (nCount > 0 && m_buttons[nCount - 1] == m_pChevron && m_pChevron != NULL) ? nCount - 1 : nCount;
    else if (m_pChevron != NULL && nPos == nCount - 1 && m_buttons[nPos] == m_pChevron)
        nPos = nCount - 1;
    pButton->m_pBar = this;
    m_buttons.InsertAt(nPos, pButton);
    // The insertion shifts the buttons behind it, so the old indexes may name the wrong ones:
    // after an insertion at 1, index 3 holds what was at 2. Tracking is dropped and not adjusted.
    m_nBtnIdxMenuTracking = m_nBtnIdxCapture = m_nBtnIdxHover = -1;
    if (bRecalc && GetSafeHwnd() != NULL)
        RecalcParentFrameLayout();
    return true;
}

bool CExtToolControlBar::RemoveButton(int nIndex, bool bRecalc) {
    CExtBarButton* pButton = GetButton(nIndex);
    // The chevron cannot be removed singly; it goes only with RemoveAllButtons.
    if (pButton == NULL || pButton == m_pChevron)
        return false;
    // the chevron must not keep a button that is gone
    if (m_pChevron != NULL)
        m_pChevron->ForgetButton(pButton);
    // Done while the button is still in the array: losing the mouse can come back as
    // WM_CAPTURECHANGED, whose handling ends the press and needs indexes that still match.
    if (CExtMouseCaptureSink::GetCapture() == GetSafeHwnd() && m_nBtnIdxCapture >= 0 && GetSafeHwnd() != NULL)
        CExtMouseCaptureSink::ReleaseCapture();
    m_buttons.RemoveAt(nIndex);
    delete pButton;
    m_nBtnIdxMenuTracking = m_nBtnIdxCapture = m_nBtnIdxHover = -1;
    if (bRecalc && GetSafeHwnd() != NULL)
        RecalcParentFrameLayout();
    return true;
}

UINT CExtToolControlBar::GetButtonCommand(int nIndex) const {
    const CExtBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetCommandId(false) : 0;
}

UINT CExtToolControlBar::GetButtonStyle(int nIndex) const {
    const CExtBarButton* p = GetButton(nIndex);
    return p != NULL ? p->GetStyle() : 0;
}

// Replaces the whole style, so a caller that changes one flag starts from GetButtonStyle. An equal
// style returns early, which spares a repaint when the same state is set again and again; a real
// change is painted at once.
void CExtToolControlBar::SetButtonStyle(int nIndex, UINT nStyle) {
    CExtBarButton* p = GetButton(nIndex);
    if (p == NULL || p->GetStyle() == nStyle)
        return;
    p->SetStyle(nStyle);
    if (GetSafeHwnd() != NULL) {
        InvalidateButton(nIndex);
        UpdateWindow();
    }
}

bool CExtToolControlBar::IsChevronButton(int nIndex) const {
    const CExtBarButton* p = GetButton(nIndex);
    // The NULL test matters: on a bar without a chevron, an index out of range would otherwise
    // compare NULL with NULL and answer true.
    return p != NULL && p == m_pChevron;
}

void CExtToolControlBar::InvalidateButton(int nIndex) {
    const CExtBarButton* p = GetButton(nIndex);
    if (p == NULL || GetSafeHwnd() == NULL)
        return;
    CRect rc = p->GetRect();
    if (rc.IsRectEmpty())
        return;
    // On such a background the chevron's repaint reaches past its rectangle. With a padding of 2
    // by 2 it grows by 3 on each side: (10, 0, 21, 22) becomes (7, -3, 24, 25).
    if (p == m_pChevron && g_PaintManager->NeedsDockerBackground(const_cast<CExtToolControlBar*>(this))) {
        const CSize pad = g_PaintManager->GetBarButtonPadding();
        rc.InflateRect(pad.cx + 1, pad.cy + 1);
    }
    InvalidateRect(&rc, TRUE);
}

// An index without a button yields an empty rectangle, so the output is set whenever pRect is
// given.
void CExtToolControlBar::GetButtonRect(int nIndex, RECT* pRect) const {
    if (pRect == NULL)
        return;
    const CExtBarButton* p = GetButton(nIndex);
    *pRect = p != NULL ? p->GetRect() : CRect(0, 0, 0, 0);
}

CExtBarButton* CExtToolControlBar::CreateCommandButton(UINT nCmdID, UINT nStyle) {
    return new CExtBarButton(this, nCmdID, nStyle);
}

CExtBarButton* CExtToolControlBar::CreateChevronButton() {
    // A bar in panel mode has no chevron, so m_pChevron stays NULL and the other methods must
    // allow for that.
    if (IsPanelMode())
        return NULL;
    return new CExtBarContentExpandButton(this);
}

// A separator directly before a hidden button has nothing to separate, and the hit test treats it
// as hidden too.
bool CExtToolControlBar::IsSeparatorBeforeHidden(int nIndex) const {
    const CExtBarButton* p = GetButton(nIndex);
    const CExtBarButton* pNext = GetButton(nIndex + 1);
    return p != NULL && p->IsSeparator() && pNext != NULL && (pNext->GetStyle() & TBBS_HIDDEN) != 0;
}

// Walks the buttons as a ring: with five buttons, forward from 4 gives (4 + 1) % 5 = 0. Answers -1
// for an empty bar, 0 for a single button whatever its state, and nFrom itself when no other
// button qualifies, so a result equal to nFrom means there is nowhere to move. From -1, forward
// starts at button 0; the step limit then ends the walk, as the index never comes back to nFrom.
int CExtToolControlBar::GetVisibleButtonNext(int nFrom, bool bForward, bool bSkipDisabled) const {
    const int n = GetButtonsCount();
    if (n == 0)
        return -1;
    if (n == 1)
        return 0;
    int i = nFrom;
    for (int nStep = 0; nStep < n; nStep++) {
        i = bForward ? (i + 1) % n : (i - 1 + n) % n;
        if (i < 0)
            i = n - 1;
        const CExtBarButton* p = m_buttons[i];
        if (i == nFrom)
            break;
        if (!p->IsVisible() || (p->GetStyle() & TBBS_HIDDEN) != 0 || p->IsSeparator())
            continue;
        // the MDI control area opens no menu, and Enter on it would act on the document window
        if (p->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)))
            continue;
        if (bSkipDisabled && p->IsDisabled())
            continue;
        return i;
    }
    return nFrom;
}

// Only the button's character is converted to upper case, so chUpper must be upper case already.
// The first match from the left wins, and an ampersand at the end of the text marks nothing.
int CExtToolControlBar::FindButtonByMnemonic(TCHAR chUpper) const {
    for (int i = 0; i < GetButtonsCount(); i++) {
        const CExtBarButton* p = m_buttons[i];
        if (p == m_pChevron || !p->IsVisible() || p->IsSeparator() || (p->GetStyle() & TBBS_HIDDEN) != 0)
            continue;
        const CString s = p->GetText();
        const int nAmp = s.Find('&');
        if (nAmp < 0 || nAmp == s.GetLength() - 1)
            continue;
        if ((TCHAR)::toupper((unsigned char)s[nAmp + 1]) == chUpper)
            return i;
    }
    return -1;
}

// A button qualifies when it has all the dwRequired style bits and none of the dwExcluded ones. A
// hit inside a rectangle is answered at once; otherwise bNearest picks the closest by distance to
// the centre, or -1 when no button qualifies.
int CExtToolControlBar::HitTestButtons(int x, int y, DWORD dwRequired, DWORD dwExcluded, bool bNearest) const {
    if (GetSafeHwnd() == NULL || !::IsWindow(m_hWnd))
        return -1;
    const CPoint pt(x, y);
    // While the bar holds the mouse it also gets points outside its window; these must hit
    // nothing.
    if (!bNearest && CExtMouseCaptureSink::GetCapture() == m_hWnd) {
        CPoint ptScreen = pt;
        ClientToScreen(&ptScreen);
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        if (!rcWindow.PtInRect(ptScreen))
            return -1;
    }
    const bool bAcrossIsVertical = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nBest = -1, nBestDistance = 32767;
    bool bInLineFound = false;
    for (int i = 0; i < GetButtonsCount(); i++) {
        const CExtBarButton* p = m_buttons[i];
        const DWORD s = p->GetStyle();
        if (!p->IsVisible() || (s & TBBS_HIDDEN) != 0 || IsSeparatorBeforeHidden(i))
            continue;
        if ((s & dwRequired) != dwRequired || (s & dwExcluded) != 0)
            continue;
        const CRect rc = p->GetRect();
        if (rc.PtInRect(pt))
            return i;
        if (!bNearest)
            continue;
        const int dx = x - (rc.left + rc.right) / 2, dy = y - (rc.top + rc.bottom) / 2;
        const int nDistance = (int)std::sqrt((double)dx * dx + (double)dy * dy);
        const bool bInLine = bAcrossIsVertical ? (y >= rc.top && y <= rc.bottom) : (x >= rc.left && x <= rc.right);
        // A button in the point's own row (column on a vertical bar) beats a nearer one elsewhere.
        // On a horizontal bar with the point (60, 20), a button at (0, 0, 23, 22) is 49 away but
        // in line, and wins over one at (46, 22, 69, 44) that is only 13 away. Among buttons in
        // line the nearer one wins.
        if (bInLine && !bInLineFound) {
            bInLineFound = true;
            nBest = i;
            nBestDistance = nDistance;
        } else if (nDistance < nBestDistance && (bInLine || !bInLineFound)) {
            nBest = i;
            nBestDistance = nDistance;
        }
    }
    return bNearest ? nBest : -1;
}

// The font belongs to the painter; callers must not delete it.
CFont* CExtToolControlBar::GetBarFont(bool bVertical) const {
    return &g_PaintManager->GetFont(bVertical ? CExtPaintManager::FontNormalVert : CExtPaintManager::FontNormal);
}

int CExtToolControlBar::GetWrapIndex() const {
    if ((m_nOptions & optInDialog) != 0 || GetSafeHwnd() == NULL || IsFloating())
        return 2;
    return IsDockedVertically() ? 1 : 0;
}

void CExtToolControlBar::SetDockPosRecord(const DockPos_t* pRecord) {
    if (pRecord != NULL)
        m_dockPos = *pRecord;
}

CObject* CExtToolControlBar::QueryMenuTrackingButton() const { return GetButton(m_nBtnIdxMenuTracking); }

// ---- tool tips, help, cursor ------------------------------------------------------------------

INT_PTR CExtToolControlBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    // No tip appears while a menu is open, whether a bar or a popup menu tracks it.
    if (!IsDisplayToolTips() || g_bMenuTracking || CExtPopupMenuWnd::IsAnyMenuTracked())
        return -1;
    const int nHit = HitTestButton(point.x, point.y);
    CExtBarButton* p = GetButton(nHit);
    if (p == NULL)
        return -1;
    const INT_PTR nResult = p->FillToolTipInfo(point, pTI);
    return nResult != -1 ? nResult : CExtControlBar::OnToolHitTest(point, pTI);
}

int CExtToolControlBar::HitTestItem(CPoint point) const {
    CExtBarButton* p = GetButton(HitTestButton(point.x, point.y));
    if (p == NULL)
        return CExtControlBar::HitTestItem(point);
    const int nId = p->GetHelpHitId(point);
    // Both "none" answers of a button become -2; the base is asked only where there is no button.
    return (nId == -1 || nId == -2) ? -2 : nId;
}

void CExtToolControlBar::SetCursorAtPoint(const POINT* pptClient) {
    if (pptClient != NULL) {
        // Excludes no styles, unlike HitTestButton, so a separator may set the cursor too.
        CExtBarButton* p = GetButton(HitTestButtons(pptClient->x, pptClient->y, 0, 0, false));
        if (p != NULL && p->HandleSetCursor(*pptClient))
            return;
    }
    CExtControlBar::SetCursorAtPoint(pptClient);
}

int CExtToolControlBar::TrackHelpModeInBars(CExtToolControlBar* pBar) {
    // the framework has no context-help mode: a button asked for its help id has none
    CFrameWnd* pFrame = pBar != NULL ? GetDockSiteFrame(pBar) : NULL;
    if (pFrame == NULL || !IsFrameInHelpMode(pFrame))
        return -3;
    return -3;
}

// ---- the window procedure ---------------------------------------------------------------------

LRESULT CExtToolControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // While the base resizes a row or column or drags the bar, button presses and releases belong
    // to it and pass the buttons by.
    const bool bBusy = (m_nTracking & (trackRowResizing | trackColumnResizing | trackDragging)) != 0;
    // The signed macros matter: with the mouse captured, points left of or above the bar are
    // negative. The value means something only for mouse messages.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The test against 0 covers a failed registration, which would otherwise make WM_NULL look
    // like this message.
    if (nMsg == g_nMsgTrackButtonMenu && nMsg != 0)
        return OnTrackButtonMenu((int)wParam);
    if (nMsg == g_nMsgSettleHover && nMsg != 0) {
        OnSettleHover();
        return 0;
    }
    switch (nMsg) {
    case WM_LBUTTONDOWN:
        if (!bBusy && HitTestButtons(pt.x, pt.y, 0, 0, false) >= 0) {
            OnLButtonDown((UINT)wParam, pt);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        // Decided by the tracking state and not by a hit test, so a release away from the buttons
        // still ends the press.
        if (!bBusy && (m_nBtnIdxCapture >= 0 || m_nBtnIdxHover >= 0)) {
            OnLButtonUp((UINT)wParam, pt);
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        // a double click is a release and a new press
        if (!bBusy && HitTestButtons(pt.x, pt.y, 0, 0, false) >= 0) {
            // The release can run a command that destroys the bar, so the handle is kept in a
            // local and checked before the object is used again.
            const HWND hWnd = m_hWnd;
            SendMessage(WM_LBUTTONUP, wParam, lParam);
            if (::IsWindow(hWnd))
                SendMessage(WM_LBUTTONDOWN, wParam, lParam);
            return 0;
        }
        break;
    case WM_CANCELMODE: {
        const LRESULT lResult = CExtControlBar::WindowProc(nMsg, wParam, lParam);
        OnCancelMode();
        return lResult;
    }
    case WM_TIMER:
        if (wParam == kHoverCheckTimer) {
            // only a hover that holds the mouse can be left behind by the pointer; while a mouse
            // button is held the mouse is a press's (a slider's own tracking loop hands this
            // message on), and the look waits for its end
            const bool bButtonHeld = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0 ||
                                     (::GetKeyState(VK_RBUTTON) & 0x8000) != 0 ||
                                     (::GetKeyState(VK_MBUTTON) & 0x8000) != 0;
            if (m_nBtnIdxHover < 0 || CExtMouseCaptureSink::GetCapture() != m_hWnd)
                KillTimer(kHoverCheckTimer);
            else if (!bButtonHeld)
                OnSettleHover();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window that gets the mouse, NULL on a plain release, so this branch covers
        // both ways of losing it.
        if ((HWND)lParam != m_hWnd) {
            // no look at the hover while the bar does not hold the mouse: a menu opened from the
            // bar gets no timer message between the one it closes and the one it opens in its place
            KillTimer(kHoverCheckTimer);
            if (m_nBtnIdxCapture >= 0 || m_nBtnIdxHover >= 0)
                SendMessage(WM_CANCELMODE);
        }
        break;
    case WM_SIZE: {
        // The base goes first, so the buttons are placed in the bar's new size.
        const LRESULT lResult = CExtControlBar::WindowProc(nMsg, wParam, lParam);
        AdjustButtonsLayout();
        Invalidate();
        return lResult;
    }
    case WM_SETTINGCHANGE: {
        const LRESULT lResult = CExtControlBar::WindowProc(nMsg, wParam, lParam);
        CFrameWnd* pFrame = GetParentFrame();
        // In a frame the layout is only flagged and done at idle time, so a burst of setting
        // changes costs one layout. A bar in a dialog recalculates at once.
        if ((m_nOptions & optInDialog) == 0 && pFrame != NULL)
            pFrame->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
        else if ((m_nOptions & optInDialog) != 0)
            RecalcParentFrameLayout();
        return lResult;
    }
    case WM_DESTROY:
        // the bar is going: no press, hover, capture or open menu stays behind
        EndPress();
        // Only the bar whose own button has the menu open cancels the tracking; the end of another
        // bar leaves that menu alone.
        if (m_nBtnIdxMenuTracking >= 0 && g_bMenuTracking)
            CancelAllBarsTracking();
        m_nBtnIdxMenuTracking = -1;
        break;
    }
    return CExtControlBar::WindowProc(nMsg, wParam, lParam);
}

void CExtToolControlBar::RecalcParentFrameLayout() {
    if (GetSafeHwnd() == NULL)
        return;
    CExtControlBar::RecalcParentFrameLayout();
    // The base may have changed the bar's size, so the buttons are placed after it. In a dialog
    // the bar is also repainted here at once.
    AdjustButtonsLayout();
    if ((m_nOptions & optInDialog) != 0) {
        Invalidate();
        UpdateWindow();
    }
}

void CExtToolControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
    CExtControlBar::RecalcDelayShow(lpLayout);
    // Places the buttons only for a docked bar that is now visible.
    if (GetSafeHwnd() != NULL && !IsFloating() && IsWindowVisible())
        AdjustButtonsLayout();
}

// Refreshes the buttons' command states, after clearing a menu-tracking flag left without a menu.
// In a dialog only a call with a NULL target counts, and the commands go to the owner or else the
// parent; a bar in a frame uses the target it is given and updates nothing while a bar is being
// dragged.
void CExtToolControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    SyncMenuTracking();
    CWnd* pWndTarget = pTarget;
    if ((m_nOptions & optInDialog) != 0) {
        if (pTarget != NULL)
            return;
        pWndTarget = GetOwner() != NULL ? GetOwner() : GetParent();
    } else {
        CExtControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        if (GetCurrentDragBar() != NULL || pWndTarget == NULL)
            return;
    }
    if (pWndTarget == NULL || GetSafeHwnd() == NULL || !IsWindowVisible())
        return;
    const HWND hWnd = m_hWnd;
    // The count is read anew on each turn because an update handler may change the buttons.
    for (int i = 0; i < GetButtonsCount(); i++)
        m_buttons[i]->UpdateCommandUI(pWndTarget, bDisableIfNoHndler, i);
    // the bar's own child controls (a hosted combo box, an edit) follow their commands too
    if (::IsWindow(hWnd))
        UpdateDialogControls(pWndTarget, bDisableIfNoHndler);
}
