// The control bar's core: construction and the list of all bars, creation and naming, the frame
// set-up, the window procedure, the docking-side queries and the command-UI update.
#include "CExtControlBar.h"
#include "CExtDockDynBar.h"
#include "CExtDynControlBar.h"
#include "CExtMiniDockFrameWnd.h"
#include "CExtDockBar.h"
#include "CExtDockOuterBar.h"
#include "CExtPaintManagerHolder.h"
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "CExtResourceManager.h"
#include <AfxThreadState.h>
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "ExtFramePrompts.h"
#include <CSingleLock.h>
#include <algorithm>

// Makes dockable bars, keeps them in one locked process-wide list and answers the messages that
// change their place, size, text and visibility. A bar is listed on construction, before it has a
// window; Create sets m_dwStyle and makes the window, and on the way PreSubclassWindow detects a
// dialog host and WM_CREATE lets a resizable bar prepare its frame. WindowProc then offers a
// message to HandleNcAndMouseMessage, to its own cases and to the base, in that order. Side
// queries read the dock bar's id, or m_dwStyle while there is no dock site. The optInDialog bit
// turns most frame-related work off.
IMPLEMENT_DYNCREATE(CExtControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CExtControlBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_RBUTTONUP()
    ON_WM_NCRBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

const UINT CExtControlBar::g_nMsgQueryRepositionCalcEffect =
    ::RegisterWindowMessageA("CExtControlBar::g_nMsgQueryRepositionCalcEffect");
// Windows returns the same id for the same string in every module of the session, so the string is
// the contract: a sender and a receiver that register different spellings never meet.
const UINT CExtControlBar::g_nMsgQueryIcon = ::RegisterWindowMessageA("CExtControlBar::g_nMsgQueryIcon");
const UINT CExtControlBar::g_nMsgPutToPopupMenu = ::RegisterWindowMessageA("CExtControlBar::g_nMsgPutToPopupMenu");
const UINT CExtControlBar::g_nMsgConstructPopupMenu =
    ::RegisterWindowMessageA("CExtControlBar::g_nMsgConstructPopupMenu");
const UINT CExtControlBar::g_nMsgDrawTackedArea = ::RegisterWindowMessageA("CExtControlBar::g_nMsgDrawTackedArea");
// A reference, so writing through either name changes the one flag that ExtFramePrompts holds.
bool& CExtControlBar::g_bUseCommandPrompts = ExtFramePrompts::g_bUseCommandPrompts;
bool CExtControlBar::g_bBringToTop = false;

namespace {

const char kBarClassName[] = "OrvelUI-ControlBar";

// The list of every bar alive, in order of construction, and its lock. Made on first use so
// that bars made during static initialisation find them.
CArray<CExtControlBar*, CExtControlBar*>& AllBars() {
    // Holds plain pointers and owns no bar; the functions below enter AllBarsLock before they
    // touch it.
    static CArray<CExtControlBar*, CExtControlBar*> s_arr;
    return s_arr;
}
CCriticalSection& AllBarsLock() {
    // never destroyed: a static destructor must not call Win32 at exit
    static CCriticalSection* const s_pcs = new CCriticalSection;
    return *s_pcs;
}

// The CBRS_ bits of a side's dock bar id.
DWORD SideStyle(UINT nDockBarID) {
    // Any other id yields 0, which fails the side test in FrameEnableDocking.
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_RIGHT;
    }
    return 0;
}

// Feeds the constructor's starting metrics. With a small caption of 20 and a sizing frame of 8,
// caption height and gripper width start at 21, and both minimum extents at 20 + min(8, 4) + 1 =
// 25.
int SmCaption() { return ::GetSystemMetrics(SM_CYSMCAPTION); }

}  // namespace

// ---- Construction and the list of bars ----------------------------------------------------------

CExtControlBar::CExtControlBar()
    : m_nOptions(optHorzCaption | optFrameLayout | optInBarsMenu),
      m_nCaptionHeight(SmCaption() + 1),
      m_nGripperWidth(SmCaption() + 1),
      m_nSeparatorHeight(std::min(::GetSystemMetrics(SM_CYFRAME), 4)),
      m_nSeparatorWidth(std::min(::GetSystemMetrics(SM_CXFRAME), 4)),
      m_nMinHW(SmCaption() + std::min(::GetSystemMetrics(SM_CYFRAME), 4) + 1),
      m_nMinVH(SmCaption() + std::min(::GetSystemMetrics(SM_CYFRAME), 4) + 1),
      m_nTrackerOffset(0),
      m_nMetricOffset(0),
      m_sizeDockedH(200, 150),
      m_sizeDockedV(150, 200),
      m_sizeFloated(200, 200),
      m_rcGrip(0, 0, 0, 0),
      m_rcRowResize(0, 0, 0, 0),
      m_rcRowRecalc(0, 0, 0, 0),
      m_rcRowRecalcUp(0, 0, 0, 0),
      m_nTracking(trackFitChild),
      m_nDelayedRowUpdateMetric(0),
      m_ptFloatHelper(0, 0),
      m_ptHelperDragOffsetFloated(0, 0),
      m_ptHelperDragOffsetDockedH(0, 0),
      m_ptHelperDragOffsetDockedV(0, 0),
      m_nStates(0),
      m_ptDraggingLast(-1, -1) {
    // The result is not needed here: PreCreateWindow and Create ask again and fail if the class is
    // still unregistered.
    RegisterBarWindowClass();
    CSingleLock lock(&AllBarsLock(), TRUE);
    // From here on walkers of the list can meet a bar whose m_hWnd is still NULL.
    AllBars().Add(this);
}

CExtControlBar::~CExtControlBar() {
    // Held to the end of the body, so the caption buttons are destroyed under the lock too; a
    // critical section lets its own thread enter again.
    CSingleLock lock(&AllBarsLock(), TRUE);
    CArray<CExtControlBar*, CExtControlBar*>& arr = AllBars();
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        if (arr[i] == this) {
            arr.RemoveAt(i);
            break;
        }
    }
    // an object deleted while its window lives never sees that window's WM_NCDESTROY
    DestroyCaptionButtons();
}

// Replaces whatever arr held. The lock is released on return and the copy keeps no bar alive, so a
// caller that needs the bars to stay holds GetAllBarsLock around both this call and its walk.
void CExtControlBar::GetAllBars(CArray<CExtControlBar*, CExtControlBar*>& arr) {
    CSingleLock lock(&AllBarsLock(), TRUE);
    arr.Copy(AllBars());
}

CCriticalSection& CExtControlBar::GetAllBarsLock() { return AllBarsLock(); }

INT_PTR CExtControlBar::GetAllBarsCount() {
    CSingleLock lock(&AllBarsLock(), TRUE);
    return AllBars().GetSize();
}

// ---- Window class and creation ------------------------------------------------------------------

bool CExtControlBar::RegisterLibraryWindowClass(LPCSTR lpszClassName, UINT nClassStyle) {
    // The zeroed record leaves hbrBackground NULL, so default processing of WM_ERASEBKGND paints
    // nothing for such a class.
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = lpszClassName;
    return AfxRegisterClass(&wc) != FALSE;   // a class already there counts as registered
}

// Only success is remembered; after a failure the next call tries again.
bool CExtControlBar::RegisterBarWindowClass() {
    static bool s_bRegistered = false;
    if (!s_bRegistered)
        s_bRegistered = RegisterLibraryWindowClass(kBarClassName);
    return s_bRegistered;
}

BOOL CExtControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    if (!RegisterBarWindowClass() || !CControlBar::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call so that it replaces any class name the caller or the base left in
    // cs.
    cs.lpszClass = kBarClassName;
    return TRUE;
}

CString CExtControlBar::BarNameFromCommand(CWnd* pParentWnd, UINT nID) {
    CString strName;
    // Both values stand for "no command", so neither the profile nor the resources are searched.
    if (nID == 0 || nID == 0xFFFFFFFF)
        return strName;
    const CExtCmdManager::ProfileName profile = pParentWnd->GetSafeHwnd() != NULL
        ? g_CmdManager->ProfileNameFromWnd(pParentWnd->m_hWnd) : CExtCmdManager::ProfileName();
    CExtCmdItem* pCmd = profile.IsFound() ? g_CmdManager->GetCommand(profile, nID) : NULL;
    if (pCmd != NULL)
        strName = pCmd->m_sMenuText;
    else if (!g_ResourceManager->LoadStringDefault(strName, nID))
        strName.Empty();
    // a mnemonic means nothing in a bar's name (the bars menu lists the name as it is)
    strName.Remove('&');
    // Framework command strings put the status prompt before the line feed and the tip after it;
    // only the first part is kept. "Show &grid\nGrid" ends as "Show grid".
    const int nLF = strName.Find('\n');
    if (nLF >= 0)
        strName = strName.Left(nLF);
    return strName;
}

// Only a NULL name leads to the command lookup; an empty string counts as a given name and stays
// empty.
BOOL CExtControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    if (!RegisterBarWindowClass())
        return FALSE;
    // Has to precede CWnd::Create, because PreSubclassWindow reads the CBRS_TOOLTIPS bit from
    // m_dwStyle while the window is being made.
    m_dwStyle = dwStyle & CBRS_ALL;
    CString strName = lpszWindowName != NULL ? CString(lpszWindowName) : BarNameFromCommand(pParentWnd, nID);
    const int nLF = strName.Find('\n');
    if (nLF >= 0)
        strName = strName.Left(nLF);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                            g_PaintManager->GetBrush(COLOR_3DFACE), NULL);
    // The mask is the complement of CBRS_ALL. CBRS_GRIPPER has the same value as WS_DLGFRAME
    // (0x00400000), so without the mask a bar with a gripper would also get a dialog frame.
    const DWORD dwWndStyle = (dwStyle & 0xFFBF0000) | WS_CLIPCHILDREN;
    return CWnd::Create(lpszClass, strName, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CExtControlBar::PreSubclassWindow() {
    CControlBar::PreSubclassWindow();
    // A bar object can be given a new window after its old one was destroyed; the bit left by
    // WM_DESTROY would otherwise keep GuardedUpdateCmdUI switched off.
    m_nOptions &= ~optClosing;
    if ((m_nOptions & optInDialog) == 0) {
        // The permanent map knows only windows with a framework object of their own. For any other
        // parent this is NULL and the bar is not taken for a dialog's.
        CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
        if (pParent != NULL && !pParent->IsKindOf(RUNTIME_CLASS(CControlBar)) &&
            !pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            // Taken from the real window style, and before the tooltip test below, which depends
            // on it.
            m_dwStyle = GetStyle() & CBRS_ALL;
            m_nOptions |= optInDialog;
        }
    }
    if (m_dwStyle & CBRS_TOOLTIPS)
        EnableToolTips();
}

// ---- The frame set-up ---------------------------------------------------------------------------

bool CExtControlBar::FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, bool bUseExtMiniFrames) {
    if (pFrame->GetSafeHwnd() == NULL)
        return false;
    // Comes first because the framework creates its own dock bars here and resets the frame's
    // floating class; the replacements below would otherwise be overwritten or find nothing to
    // replace.
    pFrame->EnableDocking(dwDockStyle);
    for (UINT nID : CExtDockBar::g_arrSides) {
        const DWORD dwSide = SideStyle(nID);
        if ((dwSide & dwDockStyle & CBRS_ALIGN_ANY) == 0)
            return false;
        // A side that already has the library's dock bar is left alone, so the call can be
        // repeated, as it is for each resizable bar created in the frame.
        CControlBar* pOld = pFrame->GetControlBar(nID);
        if (pOld != NULL && pOld->IsKindOf(RUNTIME_CLASS(CExtDockOuterBar)))
            continue;
        if (pOld != NULL) {
            // Taken off the frame's list and cut from its dock site before the window goes, so the
            // frame keeps no pointer to a bar about to be deleted.
            pFrame->RemoveControlBar(pOld);
            pOld->m_pDockSite = NULL;
            // Read before DestroyWindow: an auto-deleting bar frees itself with its window and
            // must not be touched afterwards, while any other has to be deleted here.
            const BOOL bAutoDelete = pOld->m_bAutoDelete;
            pOld->DestroyWindow();
            if (!bAutoDelete)
                delete pOld;
        }
        CExtDockOuterBar* pOuter = new CExtDockOuterBar;
        if (!pOuter->Create(pFrame, dwSide | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, nID))
            return false;  // the dock bar deleted itself with its window
    }
    // floating bars live in the library's own mini frame
    if (bUseExtMiniFrames)
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CExtMiniDockFrameWnd);
    return true;
}

// ---- Window procedure ---------------------------------------------------------------------------

LRESULT CExtControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lHandled = 0;
    if (HandleNcAndMouseMessage(nMsg, wParam, lParam, lHandled))
        return lHandled;
    // Cases that break go on to the base at the end. Those that need the base's effect first call
    // it themselves and return its result, so the base sees a message once.
    switch (nMsg) {
    case WM_CREATE:
        if (!IsFixedSizeBar() && (m_nOptions & optInDialog) == 0) {
            // a resizable bar sets up its frame's docking itself
            CWnd* p = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
            // Climbs through dock bars and containers to the nearest frame, and ends with NULL at
            // a window that has no permanent framework object.
            while (p != NULL && !p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                p = CWnd::FromHandlePermanent(::GetParent(p->m_hWnd));
            // A floating mini frame is a frame window too, but the sides to dock at belong to the
            // frame above it.
            if (p != NULL && p->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
                p = p->GetParentFrame();
            if (p != NULL)
                FrameEnableDocking(static_cast<CFrameWnd*>(p), CBRS_ALIGN_ANY, true);
        }
        break;
    case WM_DESTROY:
    case WM_NCDESTROY:
        // Stops GuardedUpdateCmdUI for the rest of the window's life; PreSubclassWindow clears the
        // bit for a new window.
        m_nOptions |= optClosing;
        break;
    case WM_CLOSE:
        // a bar is not closed by WM_CLOSE; it stays alive and keeps its command-UI updates
        return 0;
    case WM_SETFOCUS: {
        const LRESULT lResult = CControlBar::WindowProc(nMsg, wParam, lParam);
        // A bar minimized in its row is opened before the focus moves on to its first child, so
        // the focus does not end up in a collapsed bar.
        if (IsMinimizedInRow())
            MaximizeInRow();
        if (!IsFixedSizeBar()) {
            CWnd* pChild = GetWindow(GW_CHILD);
            if (pChild != NULL)
                pChild->SetFocus();
        }
        return lResult;
    }
    case WM_SETTEXT: {
        // The base stores the new text first, so the caption repainted below reads the new one.
        const LRESULT lResult = CControlBar::WindowProc(nMsg, wParam, lParam);
        if (!IsFixedSizeBar() && IsWindowVisible())
            RecalcNonClientArea();
        if (IsFloating()) {
            CFrameWnd* pMini = GetParentFrame();
            if (pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
                LPCTSTR lpsz = (LPCTSTR)lParam;
                // The dock bar and the mini frame take the same text as the bar. The idle flags
                // leave the frame's title and layout work to the next idle pass, while WM_NCPAINT
                // redraws the caption at once.
                if (m_pDockBar != NULL)
                    m_pDockBar->SetWindowText(lpsz);
                pMini->SetWindowText(lpsz);
                pMini->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
                pMini->SendMessage(WM_NCPAINT);
            }
        }
        return lResult;
    }
    case WM_ERASEBKGND:
        // Answering 1 tells Windows that the background is done, although nothing was painted.
        if ((m_nOptions & optEraseBkgnd) == 0)
            return 1;
        break;
    case WM_WINDOWPOSCHANGING:
        // Makes Windows send WM_NCCALCSIZE even when the size stays the same, so the non-client
        // parts are recomputed on a mere move.
        if (m_pDockBar != NULL || (m_nOptions & optInDialog) != 0)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_FRAMECHANGED;
        break;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT lResult = CControlBar::WindowProc(nMsg, wParam, lParam);
        if (m_pDockBar == NULL && (m_nOptions & optInDialog) == 0)
            return lResult;
        const UINT nFlags = reinterpret_cast<WINDOWPOS*>(lParam)->flags;
        // the frame shows and hides bars through SetWindowPos (no WM_SHOWWINDOW): the row space
        // and the containers around and inside a bar follow here
        // (not while a layout is loaded or saved: the archive settles every container itself)
        if (!IsFixedSizeBar() && (nFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0 &&
            !IsFrameStateSerializing(GetDockSiteFrame(this)))
            SyncContainerVisibility((nFlags & SWP_SHOWWINDOW) != 0 ? 1 : 0);
        // The visibility work above can run other handlers; if the window went with them, nothing
        // more is done to it.
        if (!::IsWindow(m_hWnd))
            return lResult;
        // A change without the flag asks for a frame recalculation, which comes back here with the
        // flag set and takes the first branch, so the nesting ends there.
        if ((nFlags & SWP_FRAMECHANGED) != 0)
            LayoutCaptionButtons();
        else
            RecalcNonClientArea();
        return lResult;
    }
    case WM_LBUTTONDBLCLK:
        // a double click on the caption or gripper floats a docked bar and docks a floating one
        if (m_pDockBar != NULL) {
            ToggleFloatingState();
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        // For non-client mouse messages wParam is the hit-test code; double clicks on a splitter
        // or border go on to the base.
        if (m_pDockBar != NULL && wParam == HTCAPTION) {
            ToggleFloatingState();
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == timerShowStatus) {
            // the mouse rested on the tool the last pre-translated message found
            KillTimer(timerShowStatus);
            // The index is kept per thread, and a negative value means that no tool was hit. The
            // timer is stopped above, so one rest of the mouse gives one prompt.
            const INT_PTR nHit = AfxGetThreadState()->m_nLastStatus;
            if (nHit >= 0)
                SetStatusText(nHit);
            return 0;
        }
        if (wParam == 4101) {
            RedrawWindow(NULL, NULL,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
            return 0;
        }
        break;
    }
    return CControlBar::WindowProc(nMsg, wParam, lParam);
}

void CExtControlBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    // During a change of parent the sizes are passing ones; fitting the child to them would be
    // wasted work.
    if (m_nTracking & trackReparenting)
        return;
    FitSingleChild(cx, cy, true);
    // a floating frame's caption holds this bar's buttons (or its container's): laid out anew
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
        LayoutCaptionButtons();
        pParentFrame->SendMessage(WM_NCPAINT);
    }
}

void CExtControlBar::OnSysColorChange() {
    CControlBar::OnSysColorChange();
    g_PaintManager.OnSysColorChange(this);
    g_CmdManager.OnSysColorChange(this);
    RecalcParentFrameLayout();
}

// Both managers hear of the change before the layout is recalculated, so the new layout does not
// run on their old state.
void CExtControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CControlBar::OnSettingChange(uFlags, lpszSection);
    g_PaintManager.OnSettingChange(this, uFlags, lpszSection);
    g_CmdManager.OnSettingChange(this, uFlags, lpszSection);
    RecalcParentFrameLayout();
}

LRESULT CExtControlBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    // Returning without touching the layout record leaves the frame's remaining rectangle whole:
    // the bar takes no room and is not moved.
    if ((m_nOptions & optFrameLayout) == 0)
        return 0;
    return CControlBar::OnSizeParent(wParam, lParam);
}

// ---- Virtual operations with simple bodies ------------------------------------------------------

int CExtControlBar::GetMinExtentHorz() const {
    // With m_nMinHW at 25 and a recalculation rectangle 4 wide the result is 29; the floor of 10
    // matters only to a bar that lowers m_nMinHW.
    int n = m_nMinHW + m_rcRowRecalcUp.Width();
    if (m_nOptions & optHorzCaption)
        n = std::max(n, 10);
    return n;
}

int CExtControlBar::GetMinExtentVert() const { return m_nMinVH + m_rcRowRecalcUp.Height(); }

// Does nothing for a bar without a record, which is the default, or one whose dock bar is not an
// outer one, such as a floating frame's.
void CExtControlBar::SyncDockPosWithOuterBar() {
    if (GetDockPosRecord() == NULL || m_pDockBar == NULL)
        return;
    CExtDockOuterBar* pOuter = DYNAMIC_DOWNCAST(CExtDockOuterBar, m_pDockBar);
    if (pOuter != NULL)
        pOuter->SyncBarDockPos(this);
}

void CExtControlBar::ResetDockPosRecord() {
    DockPos_t* p = GetDockPosRecord();
    if (p != NULL)
        *p = DockPos_t();
}

// Requests made while the frame is already in RecalcLayout are dropped, which prevents re-entry.
// Only a shown floating frame around a fixed-size bar is laid out at once; otherwise the work is
// left to idle time, where several requests become one layout.
void CExtControlBar::RecalcParentFrameLayout() {
    if ((m_nOptions & optFrameLayout) == 0 || (m_nOptions & optInDialog) != 0)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame->GetSafeHwnd() == NULL || pFrame->IsIconic() || pFrame->m_bInRecalcLayout)
        return;
    // while the layout is loaded or saved the floating frames are laid out once it is done
    if (IsFixedSizeBar() && IsFloating() && !IsFrameStateSerializing(GetDockSiteFrame(this)) &&
        pFrame->IsWindowVisible()) {
        pFrame->RecalcLayout();
        return;
    }
    pFrame->DelayRecalcLayout();
}

// Position, size and order are all held, so the call's one effect is a new WM_NCCALCSIZE and a
// repaint of the frame. Hidden bars are skipped.
void CExtControlBar::RecalcNonClientArea() {
    if (m_hWnd != NULL && IsWindowVisible())
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

bool CExtControlBar::IsShowContentWhileDragging() const { return g_PaintManager->IsStudioStyle(); }

// Outside the studio style an override of IsShowContentWhileDragging changes this answer too; in
// the studio style it is false whatever the override says.
bool CExtControlBar::IsRowResizingLive() const {
    if (g_PaintManager->IsStudioStyle())
        return false;
    return IsShowContentWhileDragging();
}

void CExtControlBar::FitSingleChild(int cx, int cy, bool bRepaint) {
    if ((m_nTracking & trackFitChild) == 0 || m_hWnd == NULL)
        return;
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild == NULL)
        return;
    CRect rc(0, 0, cx, cy);
    // Either length negative, as with the default arguments, means "use the current client area".
    if (cx < 0 || cy < 0)
        GetClientRect(&rc);
    // Leaves a sizing border free around the child: 200 by 150 with frame metrics of 4 gives (4,
    // 4) to (196, 146).
    if (IsFloating())
        rc.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    CRect rcNow;
    pChild->GetWindowRect(&rcNow);
    ScreenToClient(&rcNow);
    // An unchanged rectangle causes no move, which spares the child a needless WM_SIZE and
    // repaint.
    if (rcNow != rc)
        pChild->MoveWindow(&rc, bRepaint);
}

bool CExtControlBar::EnsureBarVisible() {
    // A dialog's bar is only asked, never shown from here, and its own style bit is read, so a
    // hidden dialog does not count against it.
    if (m_nOptions & optInDialog)
        return (GetStyle() & WS_VISIBLE) != 0;
    // A bar with a delayed show or hide pending is not settled yet, so its present visibility is
    // not trusted for an early answer.
    if (IsWindowVisible() && (m_nStateFlags & delayShow) == 0)
        return true;
    if (m_nStateFlags & tempHide)
        return false;
    if (m_pDockSite == NULL)
        return false;
    ShowHideBarCommand(m_pDockSite, (UINT)GetDlgCtrlID(), false);
    // Lets the show command take effect before the answer is given. Handlers run meanwhile and may
    // destroy the window, hence the IsWindow test after it.
    CExtPopupMenuWnd::PumpWaitingMessages(false);
    return ::IsWindow(m_hWnd) && IsWindowVisible();
}

void CExtControlBar::GetCaptionText(CString& strText) const {
    strText.Empty();
    if (m_hWnd != NULL)
        GetWindowText(strText);
}

// ---- Docking side -------------------------------------------------------------------------------

bool CExtControlBar::IsDockedAtTop() const {
    // CBRS_TOP joins an alignment bit and a border bit, so the whole value is compared; a border
    // bit alone does not make a top bar.
    return m_pDockSite != NULL ? GetDockSideId() == AFX_IDW_DOCKBAR_TOP : (m_dwStyle & CBRS_TOP) == CBRS_TOP;
}
bool CExtControlBar::IsDockedAtBottom() const {
    return m_pDockSite != NULL ? GetDockSideId() == AFX_IDW_DOCKBAR_BOTTOM
                               : (m_dwStyle & CBRS_BOTTOM) == CBRS_BOTTOM;
}
bool CExtControlBar::IsDockedAtLeft() const {
    return m_pDockSite != NULL ? GetDockSideId() == AFX_IDW_DOCKBAR_LEFT : (m_dwStyle & CBRS_LEFT) == CBRS_LEFT;
}
bool CExtControlBar::IsDockedAtRight() const {
    return m_pDockSite != NULL ? GetDockSideId() == AFX_IDW_DOCKBAR_RIGHT
                               : (m_dwStyle & CBRS_RIGHT) == CBRS_RIGHT;
}
bool CExtControlBar::IsDockedHorizontally() const {
    // 0xAA00 is CBRS_TOP | CBRS_BOTTOM (0x2800 | 0x8200). One common bit is enough here, unlike
    // the exact tests for a single side.
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0xAA00) != 0;
    const UINT nID = GetDockSideId();
    return nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM;
}
bool CExtControlBar::IsDockedVertically() const {
    // 0x5500 is CBRS_LEFT | CBRS_RIGHT (0x1400 | 0x4100).
    if (m_pDockSite == NULL)
        return (m_dwStyle & 0x5500) != 0;
    const UINT nID = GetDockSideId();
    return nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT;
}
bool CExtControlBar::IsDocked() const {
    // A bar without a dock site, such as a dialog's, counts as docked, and therefore IsFloating is
    // false for it.
    if (m_pDockSite == NULL)
        return true;
    const UINT nID = GetDockSideId();
    // The four side ids are consecutive from top to bottom; the id of a floating dock bar lies
    // just past them.
    return nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM;
}
bool CExtControlBar::IsFloating() const { return !IsDocked() && GetParentFrame() != NULL; }

// ---- Command-UI updates -------------------------------------------------------------------------

void CExtControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    if ((m_nOptions & optInDialog) != 0 || (m_nTracking & (trackRowResizing | trackColumnResizing | trackDragging)))
        return;
    if (!IsWindowVisible() || GetCurrentDragBar() != NULL)
        return;
    // the hot caption button follows the cursor
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CExtBarNcAreaButton* pHot = NULL;
    HitTestCaptionButtons(ptCursor, &pHot);
    // Bit 4 of m_nStates remembers whether a caption button was hot at the last update, bit 1
    // whether the focus was in the bar.
    const bool bRepaint = (pHot != NULL) != ((m_nStates & 4) != 0);
    m_nStates = (BYTE)(pHot != NULL ? (m_nStates | 4) : (m_nStates & ~4));
    // the caption's focus look follows the focus
    HWND hFocus = ::GetFocus();
    const bool bActive = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    // Updates run at every idle pass, so painting only on a change avoids flicker. The parent is
    // painted as well, since a floating frame's caption can serve as the bar's.
    if (bActive != ((m_nStates & 1) != 0) || bRepaint) {
        m_nStates = (BYTE)(bActive ? (m_nStates | 1) : (m_nStates & ~1));
        SendMessage(WM_NCPAINT);
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NCPAINT);
    }
}

void CExtControlBar::GuardedUpdateCmdUI(BOOL bDisableIfNoHndler) {
    if (m_nOptions & optClosing)
        return;
    // The closing bit doubles as a re-entry guard: an update that leads back here returns at once,
    // just as for a window being destroyed.
    m_nOptions |= optClosing;
    OnUpdateCmdUI((m_nOptions & optInDialog) ? NULL : m_pDockSite, bDisableIfNoHndler);
    m_nOptions &= ~optClosing;
}

BOOL CExtControlBar::PreTranslateChildBars(CWnd* pWnd, MSG* pMsg) {
    if (pWnd == NULL || !::IsWindow(pWnd->GetSafeHwnd()))
        return FALSE;
    // Kept apart from pWnd, because a child's handler may destroy the parent; the walk tests this
    // handle after each child and stops if it is gone.
    const HWND hWnd = pWnd->m_hWnd;
    for (HWND h = ::GetWindow(hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        if (pBar != NULL && pBar->PreTranslateMessage(pMsg))
            return TRUE;
        if (!::IsWindow(hWnd))
            return FALSE;
    }
    return FALSE;
}

void CExtControlBar::UpdateChildBarsCmdUI(CWnd* pWnd, BOOL bDisableIfNoHndler) {
    if (pWnd == NULL || !::IsWindow(pWnd->GetSafeHwnd()))
        return;
    // Visits direct children only, and skips windows that are not library bars.
    for (HWND h = ::GetWindow(pWnd->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(h));
        if (pBar != NULL)
            pBar->GuardedUpdateCmdUI(bDisableIfNoHndler);
    }
}
