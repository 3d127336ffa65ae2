// The library's floating frame: its own borders and caption, painting through the current look,
// hit tests, the caption's mouse handling, its resize loop and keeping its caption on the work
// area.
#include "CExtMiniDockFrameWnd.h"
#include "CExtControlBar.h"
#include "CExtBarNcAreaButton.h"
#include "CExtDockBar.h"
#include "CExtDynControlBar.h"
#include "ExtNcPaint.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPopupMenuWnd.h"
#include "ExtDockBarIds.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(CExtMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CExtMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

namespace {

// Styles the frame never carries: the system caption and sizing frames (MFS_4THICKFRAME too),
// and the system's edges and tool-window caption.
const DWORD kSystemFrameStyles = WS_CAPTION | WS_THICKFRAME | MFS_4THICKFRAME;
const DWORD kSystemFrameExStyles = WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;

// Ids of the frame's own timers. OnTimer looks for these first and then for the hosted bar's
// control id, which serves as a third timer id.
const UINT_PTR kTimerLayoutButtons = 1;
const UINT_PTR kTimerCloseHover = 2;

// Process-wide guards: one resize step at a time, and no caption move inside another.
bool g_bInResizeStep = false;
bool g_bInCaptionMove = false;

// Relies on the system's codes from HTLEFT (10) to HTBOTTOMRIGHT (17) following one another
// without a gap: four edges and four corners, nothing else.
bool IsBorderCode(UINT n) { return n >= HTLEFT && n <= HTBOTTOMRIGHT; }

bool ShowsContentWhileDragging(CExtControlBar* pBar) { return pBar->IsShowContentWhileDragging(); }

// A fixed-size bar that does not show its content while dragged is moved and sized by the
// framework's dock context.
bool UsesDockContext(CExtControlBar* pBar) {
    // NULL answers false, so callers may pass GetHostedExtBar's result without a test of their
    // own.
    return pBar != NULL && pBar->IsFixedSizeBar() && !ShowsContentWhileDragging(pBar) &&
           pBar->m_pDockContext != NULL;
}

// Removes queued mouse moves of hWnd; answers the point (screen) of the last one. A quit the
// system hands out instead is put back.
bool TakeMouseMoves(HWND hWnd, CPoint& ptLast) {
    bool bAny = false;
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        // PeekMessage hands out WM_QUIT whatever the filter asks for. It is posted again, and the
        // loop is left at once so that it is not fetched a second time.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message != WM_MOUSEMOVE)
            continue;
        // The message's own point is in screen coordinates already, so it does not matter which
        // window the move was meant for. With no move waiting, ptLast stays as the caller set it.
        ptLast = msg.pt;
        bAny = true;
    }
    return bAny;
}

}  // namespace

// A hit code of 0 (HTNOWHERE) stands for "no resize running" throughout the class, and the point
// (-1, -1) for "no step made yet".
CExtMiniDockFrameWnd::CExtMiniDockFrameWnd()
    : m_rcBtnClose(0, 0, 0, 0),
      m_bBtnCloseHover(false),
      m_rcCaption(0, 0, 0, 0),
      m_ptResizingLast(-1, -1),
      m_nResizingHT(0),
      m_rcResizingStart(0, 0, 0, 0),
      m_ptResizingStart(0, 0) {}

CExtMiniDockFrameWnd::~CExtMiniDockFrameWnd() {
    if (m_wndToolTip.GetSafeHwnd() != NULL && ::IsWindow(m_wndToolTip.m_hWnd))
        m_wndToolTip.DestroyWindow();
}

CDockBar* CExtMiniDockFrameWnd::CreateDockBar() { return new CExtDockBar(0); }

// Makes the window first, then the dock bar as its child, and hands that dock bar over to the
// docking frame. The bar to be hosted is not there yet, so anything that needs it waits for the
// layout timer started near the end.
BOOL CExtMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    // A parent that is no frame still becomes the owner window, but then there is no dock site and
    // the dock bar stays in no frame's list.
    CFrameWnd* pDockSite = pParent != NULL && pParent->IsFrameWnd() ? static_cast<CFrameWnd*>(pParent) : NULL;
    // no system caption or sizing frame: the frame draws and sizes its own
    const DWORD dwStyle = WS_POPUP | WS_CLIPCHILDREN | MFS_MOVEFRAME | MFS_SYNCACTIVE | MFS_BLOCKSYSMENU |
                          FWS_SNAPTOBARS;
    // A system colour is passed as a class brush by its index plus one.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                            (HBRUSH)(COLOR_BTNFACE + 1));
    m_strTitle.Empty();
    if (!CWnd::CreateEx(0, lpszClass, "", dwStyle, 0, 0, 40, 40, pParent->GetSafeHwnd(), NULL))
        return FALSE;
    CDockBar* pDockBar = CreateDockBar();
    pDockBar->m_bFloating = TRUE;
    if (!pDockBar->Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
        // An MFC frame deletes itself when its window is gone, so no member may be touched after
        // this call.
        DestroyWindow();
        return FALSE;
    }
    m_pWndDockBar = pDockBar;
    // the floating dock bar is one of the docking frame's bars (its dock state names it)
    RemoveControlBar(pDockBar);
    // The bar's parent is this frame while its dock site is another one, so the link is set by
    // hand and must agree with the list the bar is added to below.
    pDockBar->m_pDockSite = pDockSite;
    if (pDockSite != NULL)
        pDockSite->AddControlBar(pDockBar);
    StripSystemFrame(true);
    // The hosted bar comes in only after Create returns. The timer keeps firing until OnTimer
    // finds a library bar, then lays out its caption buttons and stops.
    SetTimer(kTimerLayoutButtons, 1, NULL);
    EnableToolTips();
    if (m_wndToolTip.Create(this))
        m_wndToolTip.Activate(TRUE);
    return TRUE;
}

// Answers whether any style had to go. Changed style bits show in the frame only after a
// frame-changed notice: with bApplyNow it is given here, without it the caller must pass
// SWP_FRAMECHANGED on, as OnWindowPosChanging does.
bool CExtMiniDockFrameWnd::StripSystemFrame(bool bApplyNow) {
    if (m_hWnd == NULL)
        return false;
    bool bChanged = false;
    if (GetStyle() & kSystemFrameStyles) {
        ModifyStyle(kSystemFrameStyles, 0);
        bChanged = true;
    }
    if (GetExStyle() & kSystemFrameExStyles) {
        ModifyStyleEx(kSystemFrameExStyles, 0);
        bChanged = true;
    }
    // SWP_NOSENDCHANGING keeps this call from coming back through OnWindowPosChanging.
    if (bChanged && bApplyNow)
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                         SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_FRAMECHANGED);
    return bChanged;
}

// ---- The hosted bar -----------------------------------------------------------------------------

CControlBar* CExtMiniDockFrameWnd::GetHostedBar() const {
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return NULL;
    // Goes by the windows, not by the dock bar's array: the frame's first child is taken as the
    // dock bar and that one's first child as the bar. An empty dock bar, or a child that is no
    // control bar, gives NULL.
    HWND hDockBar = ::GetWindow(m_hWnd, GW_CHILD);
    if (hDockBar == NULL)
        return NULL;
    HWND hBar = ::GetWindow(hDockBar, GW_CHILD);
    if (hBar == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hBar));
}

// NULL here means either an empty frame or a plain framework bar. Callers that treat those two
// differently ask GetHostedBar as well.
CExtControlBar* CExtMiniDockFrameWnd::GetHostedExtBar() const {
    return DYNAMIC_DOWNCAST(CExtControlBar, GetHostedBar());
}

// Asks the hosted bar first, then the dock bar, and at last takes the owner window if that is a
// frame. An empty frame can thus still name its site; the answer may be NULL.
CFrameWnd* CExtMiniDockFrameWnd::GetDockSite() const {
    CControlBar* pBar = GetHostedBar();
    if (pBar != NULL && pBar->m_pDockSite != NULL)
        return pBar->m_pDockSite;
    if (GetDockBar() != NULL && GetDockBar()->m_pDockSite != NULL)
        return GetDockBar()->m_pDockSite;
    return DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER)));
}

CString CExtMiniDockFrameWnd::CaptionText() const {
    CString strText;
    CControlBar* pBar = GetHostedBar();
    if (CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar)) {
        // the text of the one visible resizable bar in the container, else none
        CDockBar* pInner = DYNAMIC_DOWNCAST(CDockBar, pContainer->GetWindow(GW_CHILD));
        CExtControlBar* pSingle = NULL;
        int nVisible = 0;
        if (pInner != NULL) {
            for (INT_PTR i = 0; i < pInner->m_arrBars.GetSize(); i++) {
                CExtControlBar* p = DYNAMIC_DOWNCAST(CExtControlBar, pInner->GetDockedControlBar((int)i));
                // The dock bar's array also holds NULL entries that separate its rows, and place
                // holders of bars docked elsewhere; these come out as NULL and are passed over.
                if (p == NULL || p->IsFixedSizeBar() || !p->IsVisible())
                    continue;
                nVisible++;
                pSingle = p;
            }
        }
        // With one visible and one hidden bar the caption is the visible one's text; with two
        // visible it stays empty. pSingle is set whenever the count is 1.
        if (nVisible == 1)
            pSingle->GetCaptionText(strText);
        return strText;
    }
    if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar)) {
        pExt->GetCaptionText(strText);
        return strText;
    }
    // A plain framework bar, or none at all, leaves the frame's own window text.
    GetWindowText(strText);
    return strText;
}

// ---- Geometry -------------------------------------------------------------------------------------

void CExtMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
    ::InflateRect(lpClientRect, ::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    lpClientRect->top -= ::GetSystemMetrics(SM_CYSMCAPTION);
}

// The exact reverse of CalcWindowRect. With frame borders of 4 and a caption of 15, a client area
// (0,0)-(200,100) gives the window (-4,-19)-(204,104), and this takes it back to the same client
// area. The two must change together, or a frame sized for its bar no longer fits it.
void CExtMiniDockFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    RECT& rc = lpncsp->rgrc[0];
    ::InflateRect(&rc, -::GetSystemMetrics(SM_CXFRAME), -::GetSystemMetrics(SM_CYFRAME));
    rc.top += ::GetSystemMetrics(SM_CYSMCAPTION);
    // A window smaller than its own borders and caption gets an empty client area, not one turned
    // inside out.
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (rc.right < rc.left)
        rc.right = rc.left;
}

// An empty rectangle counts as "not known": the callers then leave out their limits.
CRect CExtMiniDockFrameWnd::WorkAreaOf(HWND hWnd) {
    CExtPaintManager::MonitorParms mp;
    CExtPaintManager::GetMonitorParmsFromHwnd(mp, hWnd);
    return mp.m_rcWorkArea;
}

// Sorts a screen point by strips, outermost first; cx and cy are the border widths, and h is both
// the caption height and the length of the corners. For a window (0,0)-(200,100) with borders of 4
// and h 15, (100,2) is HTTOP, (10,2) and (2,10) are HTTOPLEFT, (100,10) is HTCAPTION and (100,50)
// is HTCLIENT.
UINT CExtMiniDockFrameWnd::HitTestFrame(const CRect& rc, const CPoint& pt, int cx, int cy, int h) {
    if (!rc.PtInRect(pt))
        return HTNOWHERE;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    if (CRect(L, T, R, T + cy).PtInRect(pt)) {
        if (CRect(L, T, L + h, T + cy).PtInRect(pt))
            return HTTOPLEFT;
        if (CRect(R - cy, T, R, T + cy).PtInRect(pt))
            return HTTOPRIGHT;
        return HTTOP;
    }
    if (CRect(L, B - cy, R, B).PtInRect(pt)) {
        if (CRect(L, B - cy, L + h, B).PtInRect(pt))
            return HTBOTTOMLEFT;
        if (CRect(R - cy, B - cy, R, B).PtInRect(pt))
            return HTBOTTOMRIGHT;
        return HTBOTTOM;
    }
    // The side strips are only 4 or so pixels wide, so their corners reach h along the side, which
    // gives the diagonal sizing a larger place to grab.
    if (CRect(L, T, L + cx, B).PtInRect(pt)) {
        if (CRect(L, T, L + cx, T + h).PtInRect(pt))
            return HTTOPLEFT;
        if (CRect(L, B - h, L + cx, B).PtInRect(pt))
            return HTBOTTOMLEFT;
        return HTLEFT;
    }
    if (CRect(R - cx, T, R, B).PtInRect(pt)) {
        if (CRect(R - cx, T, R, T + h).PtInRect(pt))
            return HTTOPRIGHT;
        if (CRect(R - cx, B - h, R, B).PtInRect(pt))
            return HTBOTTOMRIGHT;
        return HTRIGHT;
    }
    // The side borders have been answered above, so although this strip runs the full width, only
    // the part between them gets here.
    if (CRect(L, T + cy, R, T + cy + h).PtInRect(pt))
        return HTCAPTION;
    return HTCLIENT;
}

// With bNoResize the borders act as caption, so they move the frame. A fixed-size bar has one free
// dimension, the other following from its layout, so a corner becomes its top or bottom edge:
// HTTOPLEFT turns into HTTOP, while HTLEFT stays.
UINT CExtMiniDockFrameWnd::FilterHitCode(UINT nHitTest, bool bFixedSize, bool bNoResize) {
    if (bNoResize && IsBorderCode(nHitTest))
        return HTCAPTION;
    if (bFixedSize) {
        if (nHitTest == HTTOPLEFT || nHitTest == HTTOPRIGHT)
            return HTTOP;
        if (nHitTest == HTBOTTOMLEFT || nHitTest == HTBOTTOMRIGHT)
            return HTBOTTOM;
    }
    return nHitTest;
}

// Works from the rectangle at the start of the drag and the present place of the dragged edge,
// never from the last step, so nothing adds up over many steps and a drag back to the start gives
// the first rectangle again.
CRect CExtMiniDockFrameWnd::CalcResizeRect(const CRect& rcStart, UINT nHitTest, const CPoint& ptIn,
                                           const CSize& sizeMin, bool bFixedSize, UINT* pnHitUsed) {
    UINT nHT = nHitTest;
    CPoint pt(ptIn);
    if (bFixedSize) {
        nHT = FilterHitCode(nHT, true, false);
        // A fixed-size bar's frame grows only to the right and downwards, so a pull at the left or
        // top is mirrored: from a frame at 100..300 with the left edge pulled to 80, the right
        // edge goes to 300 + (100 - 80) = 320, the same width of 220.
        if (nHT == HTLEFT) {
            nHT = HTRIGHT;
            pt.x = rcStart.right + (rcStart.left - pt.x);
        } else if (nHT == HTTOP) {
            nHT = HTBOTTOM;
            pt.y = rcStart.bottom + (rcStart.top - pt.y);
        }
    }
    // Tells the caller which edge really moved after corners were folded and sides mirrored.
    if (pnHitUsed != NULL)
        *pnHitUsed = nHT;
    const bool bLeft = nHT == HTLEFT || nHT == HTTOPLEFT || nHT == HTBOTTOMLEFT;
    const bool bRight = nHT == HTRIGHT || nHT == HTTOPRIGHT || nHT == HTBOTTOMRIGHT;
    const bool bTop = nHT == HTTOP || nHT == HTTOPLEFT || nHT == HTTOPRIGHT;
    const bool bBottom = nHT == HTBOTTOM || nHT == HTBOTTOMLEFT || nHT == HTBOTTOMRIGHT;
    CRect rc(rcStart);
    // Each moved edge stops at the opposite one, so the rectangle is never turned inside out
    // before the minimum is applied.
    if (bLeft)
        rc.left = std::min((int)pt.x, (int)rc.right);
    if (bRight)
        rc.right = std::max((int)pt.x, (int)rc.left);
    if (bTop)
        rc.top = std::min((int)pt.y, (int)rc.bottom);
    if (bBottom)
        rc.bottom = std::max((int)pt.y, (int)rc.top);
    // The minimum is first added at the right, then shifted back if the left edge is the dragged
    // one. From 100..300 with a minimum of 120 and the left edge pulled to 250, the width of 50
    // becomes 250..370 and then 180..300, so the right edge stands still.
    if (rc.Width() < sizeMin.cx) {
        rc.right = rc.left + sizeMin.cx;
        if (bLeft && rc.right > rcStart.right)
            rc.OffsetRect(rcStart.right - rc.right, 0);
    }
    if (rc.Height() < sizeMin.cy) {
        rc.bottom = rc.top + sizeMin.cy;
        if (bTop && rc.bottom > rcStart.bottom)
            rc.OffsetRect(0, rcStart.bottom - rc.bottom);
    }
    return rc;
}

// Changes only the vertical place. For a work area from 0 to 1040 and a caption of 19, a top of
// -10 becomes 0, 1030 becomes 1021 and 500 stays. In an area lower than the caption the top edge
// wins.
int CExtMiniDockFrameWnd::KeepCaptionOnArea(const CRect& rcWindow, const CRect& rcWorkArea, int h) {
    int nTop = rcWindow.top;
    if (nTop < rcWorkArea.top)
        nTop = rcWorkArea.top;
    else if (nTop + h > rcWorkArea.bottom)
        nTop = std::max((int)rcWorkArea.bottom - h, (int)rcWorkArea.top);
    return nTop;
}

// ---- Layout -------------------------------------------------------------------------------------

void CExtMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
    // Only an oversized frame is cut here; the cut brings another WM_SIZE with the smaller size,
    // and that one does the layout. Hence the return without the rest.
    const CRect rcWorkArea = WorkAreaOf(m_hWnd);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (!rcWorkArea.IsRectEmpty() &&
        (rcWindow.Width() > rcWorkArea.Width() || rcWindow.Height() > rcWorkArea.Height())) {
        // never larger than the work area
        SetWindowPos(NULL, rcWindow.left, rcWindow.top, std::min(rcWindow.Width(), rcWorkArea.Width()),
                     std::min(rcWindow.Height(), rcWorkArea.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CFrameWnd::OnSize(nType, cx, cy);
    // The base class lays out the hosted bars, which runs their code; the rest goes on only if the
    // window is still there.
    if (!::IsWindow(m_hWnd))
        return;
    GetWindowRect(&rcWindow);
    // From here on the origin is the window's corner, not the client area's: m_rcCaption and
    // m_rcBtnClose are in window coordinates, and mouse points must be turned into those before a
    // test.
    rcWindow.OffsetRect(-rcWindow.TopLeft());
    const int nFrameX = ::GetSystemMetrics(SM_CXFRAME), nFrameY = ::GetSystemMetrics(SM_CYFRAME);
    m_rcCaption.SetRect(rcWindow.left + nFrameX, rcWindow.top + nFrameY, rcWindow.right - nFrameX,
                        rcWindow.top + nFrameY + ::GetSystemMetrics(SM_CYSMSIZE));
    // For a small caption button width of 15 and a caption ending at 196, s is 14 and the button
    // runs from 181 to 193, which leaves 3 pixels at the right.
    const int s = ::GetSystemMetrics(SM_CXSMSIZE) - 1;
    const int nLeft = m_rcCaption.right - s - 1;
    m_rcBtnClose.SetRect(nLeft, m_rcCaption.top + 2, nLeft + s - 2, m_rcCaption.bottom - 2);
    if (CExtControlBar* pBar = GetHostedExtBar()) {
        pBar->CreateCaptionButtons();
        pBar->LayoutCaptionButtons();
    }
    PaintNow();
}

// Repaints frame and children before it returns. During a drag, painting left to WM_PAINT would
// wait until no other message is queued, and the frame would lag behind the pointer.
void CExtMiniDockFrameWnd::PaintNow() {
    if (m_hWnd != NULL && IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

// The base fills in its limits first and they are only ever lowered: a limit of 800 stays 800 in a
// work area 1920 wide.
void CExtMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pMMI) {
    CMiniFrameWnd::OnGetMinMaxInfo(pMMI);
    const CRect rcWorkArea = WorkAreaOf(m_hWnd);
    if (rcWorkArea.IsRectEmpty())
        return;
    pMMI->ptMaxTrackSize.x = std::min((LONG)pMMI->ptMaxTrackSize.x, (LONG)rcWorkArea.Width());
    pMMI->ptMaxTrackSize.y = std::min((LONG)pMMI->ptMaxTrackSize.y, (LONG)rcWorkArea.Height());
}

void CExtMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
    // A position change is already under way, so the notice rides along with it and no second
    // SetWindowPos is needed.
    if (StripSystemFrame(false))
        lpwndpos->flags |= SWP_FRAMECHANGED;
}

void CExtMiniDockFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    CMiniDockFrameWnd::OnWindowPosChanged(lpwndpos);
    // A resize places its own edges, a nested move is this method's own, and a change without a
    // move cannot have taken the caption off the area.
    if (m_nResizingHT != 0 || g_bInCaptionMove || (lpwndpos->flags & SWP_NOMOVE) != 0)
        return;
    CExtControlBar* pBar = GetHostedExtBar();
    if (pBar == NULL || !pBar->IsFloating())
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const CRect rcWorkArea = WorkAreaOf(m_hWnd);
    if (rcWorkArea.IsRectEmpty())
        return;
    const int nTop = KeepCaptionOnArea(rcWindow, rcWorkArea, ::GetSystemMetrics(SM_CYSMCAPTION));
    if (nTop == rcWindow.top)
        return;
    // SetWindowPos comes back into this handler before it returns; the guard ends that inner call
    // early. It is shared by all floating frames, so it must be cleared right after.
    g_bInCaptionMove = true;
    SetWindowPos(NULL, rcWindow.left, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_bInCaptionMove = false;
    pBar->LayoutCaptionButtons();
    PostMessage(WM_NCPAINT);
    PaintNow();
}

// ---- Hit testing --------------------------------------------------------------------------------

LRESULT CExtMiniDockFrameWnd::OnNcHitTest(CPoint point) {
    // While a bar is being dragged the frame answers as if it were not under the pointer, and
    // gives up the style that lets its edges move it.
    if (CExtControlBar::GetCurrentDragBar() != NULL) {
        if (GetStyle() & MFS_MOVEFRAME)
            ModifyStyle(MFS_MOVEFRAME, 0);
        return HTNOWHERE;
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (!rcWindow.PtInRect(point))
        return HTNOWHERE;
    UINT nHit = HitTestFrame(rcWindow, point, ::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME),
                             ::GetSystemMetrics(SM_CYSMCAPTION));
    CExtControlBar* pBar = GetHostedExtBar();
    if (pBar == NULL)
        return nHit;
    const UINT nButton = pBar->HitTestCaptionButtons(point);
    // HTCLIENT is the bar's answer for "no button here". Bit 4 of m_nStates keeps the result for
    // OnNcLButtonUp, which goes by it to decide whether a release belongs to a button, so it must
    // be set or cleared at each hit test.
    if (nButton != HTCLIENT) {
        pBar->m_nStates |= 4;
        return nButton;
    }
    pBar->m_nStates &= ~4;
    // (a tool bar whose frame must not be sized comes with the menus layer's tool bar)
    nHit = FilterHitCode(nHit, pBar->IsFixedSizeBar(), false);
    SendMessage(WM_NCPAINT);
    return nHit;
}

// ---- Painting -----------------------------------------------------------------------------------

void CExtMiniDockFrameWnd::OnNcPaint() {
    KeepAboveOwner();
    ExtPaintNcArea(this, [this](CDC& mdc, const CRect& rcWindow, const CRect& rcClient) {
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        CControlBar* pHosted = GetHostedBar();
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pHosted);
        // An empty frame is not resizable. A library bar is unless it has a fixed size, and a
        // plain framework bar is only with CBRS_SIZE_DYNAMIC.
        const bool bResizable = pHosted != NULL && !(pBar != NULL && pBar->IsFixedSizeBar()) &&
                                !(pBar == NULL && (pHosted->m_dwStyle & CBRS_SIZE_DYNAMIC) == 0);
        // the look is asked for the bar the frame holds
        CObject* pOwner = pHosted != NULL ? static_cast<CObject*>(pHosted) : static_cast<CObject*>(this);
        CExtPaintManager::DockingFramePaintData frame(pOwner, rcWindow, rcClient, true, bResizable, false);
        pPM->PaintDockingFrame(mdc, frame);
        const CString strText = CaptionText();
        CRect rcCaption(m_rcCaption);
        rcCaption.right = m_rcBtnClose.left;
        CRect rcText(rcCaption);
        // Without a library bar the text ends where the frame's own close button begins; a library
        // bar gets the full caption to adjust, as it has its own buttons there.
        if (pBar != NULL) {
            rcText = m_rcCaption;
            pBar->AdjustCaptionTextRect(rcText);
        }
        rcText.DeflateRect(2, 0);
        HWND hFocus = ::GetFocus();
        // The caption looks active by keyboard focus and not by window activation, since a click
        // on the frame does not activate it.
        const bool bActive = hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
        // a floating caption: text across, the resizable look for a resizable bar
        CExtPaintManager::GripperPaintData grip(pOwner, m_rcCaption, rcText, bActive, true, true, bResizable,
                                                strText.IsEmpty() ? NULL : (LPCTSTR)strText);
        pPM->PaintGripper(mdc, grip);
        // Drawn last, on top of the caption. One kind of frame shows the bar's buttons, the other
        // the single close button kept in m_rcBtnClose, just as the mouse handlers divide them.
        if (pBar != NULL) {
            pBar->PaintCaptionButtons(mdc);
        } else {
            CExtPaintManager::CaptionButtonPaintData btn(this, m_rcBtnClose, CExtPaintManager::Close,
                                                         m_bBtnCloseHover, false, true, bResizable, bActive, true);
            pPM->PaintCaptionButton(mdc, btn);
        }
    });
}

BOOL CExtMiniDockFrameWnd::OnNcActivate(BOOL bActive) {
    // The base runs first because default handling may draw a caption of its own; the message sent
    // after it paints the library's look over that.
    const BOOL bResult = CMiniFrameWnd::OnNcActivate(bActive);
    SendMessage(WM_NCPAINT);
    if (bActive) {
        if (CExtControlBar* pBar = GetHostedExtBar())
            pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return bResult;
}

// Reports the background as erased, so no plain fill flashes up before the hosted bars paint.
BOOL CExtMiniDockFrameWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtMiniDockFrameWnd::OnPaint() {
    // Draws nothing, but its constructor and destructor validate the window; without it WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    KeepAboveOwner();
}

void CExtMiniDockFrameWnd::KeepAboveOwner() {
    // An owned window stays above its owner. Under Wine the display's own idea of the order
    // (reported with the repaint of the owner's area under this frame) could put the frame it
    // floats over above it, out of reach of the pointer: it is put back above.
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner == NULL || !IsWindowVisible())
        return;
    // Walks upwards in the stacking order. The frame is moved only if the owner is really met
    // above it, so the usual repaint changes nothing and cannot set off further ones.
    for (HWND h = ::GetWindow(m_hWnd, GW_HWNDPREV); h != NULL; h = ::GetWindow(h, GW_HWNDPREV)) {
        if (h == hOwner) {
            SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }
}

// ---- Activation and stacking ---------------------------------------------------------------------

void CExtMiniDockFrameWnd::ComeToTop() {
    // The owner is activated only when neither it nor this frame is active, for example on a click
    // from another program. A disabled owner, as behind a modal dialog, is left alone. The frame
    // itself is raised without activation.
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    const HWND hActive = ::GetActiveWindow();
    if (hOwner != NULL && hActive != hOwner && hActive != m_hWnd && ::IsWindowEnabled(hOwner))
        ::SetActiveWindow(hOwner);
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int CExtMiniDockFrameWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    // A click on the floating frame or its bar takes no activation: a click that activated it
    // took the keyboard from the view the user was typing in. (A control hosted here that
    // takes the focus activates the frame by that.)
    ComeToTop();
    // The click still goes to its target; only the activation is refused.
    return MA_NOACTIVATE;
}

// ---- Caption mouse handling ---------------------------------------------------------------------

void CExtMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (m_rcBtnClose.PtInRect(CPoint(point.x - rcWindow.left, point.y - rcWindow.top)) && GetHostedExtBar() == NULL)
        return;   // the own close button acts on release
    if (nHitTest == HTCAPTION) {
        CControlBar* pHosted = GetHostedBar();
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pHosted);
        ComeToTop();
        // A dock bar that may hold several floating bars is moved as a whole by the base class,
        // not by dragging one bar out of it.
        if (GetDockBar() != NULL && (GetDockBar()->m_dwStyle & CBRS_FLOAT_MULTI) != 0) {
            CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
            return;
        }
        if (pBar != NULL) {
            if (UsesDockContext(pBar)) {
                // The framework's drag runs its own message loop and may dock the bar, which can
                // end this frame, so nothing follows it. The same goes for the other drags started
                // here.
                pBar->m_pDockContext->StartDrag(point);
                return;
            }
            // The grab point is the pointer's place in the window, less the thickness of the grip
            // and half of it downwards. With the window at (100,100), a press at (150,108) and a
            // grip 200 by 16, t is 16 and the point (34, 0).
            const int t = std::min(pBar->m_rcGrip.Width(), pBar->m_rcGrip.Height());
            const CPoint ptGrab(point.x - rcWindow.left - t, point.y - rcWindow.top - t / 2);
            pBar->DraggingStart(&point, &ptGrab, 1, 1);
        } else if (pHosted != NULL && pHosted->m_pDockContext != NULL) {
            pHosted->m_pDockContext->StartDrag(point);
        }
        return;
    }
    if (IsBorderCode(nHitTest)) {
        ComeToTop();
        CControlBar* pHosted = GetHostedBar();
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pHosted);
        // A plain framework bar leaves its sizing to the base class. What remains is a library bar
        // or an empty frame, and both can go to the frame's own loop.
        if (pHosted != NULL && pBar == NULL) {
            CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
            return;
        }
        if (UsesDockContext(pBar)) {
            pBar->m_pDockContext->StartResize((int)nHitTest, point);
            return;
        }
        ResizingStart(nHitTest, point);
        return;
    }
    // These codes stop here, so default handling cannot start a sizing, minimise or maximise of
    // its own.
    if (nHitTest == HTSIZE || nHitTest == HTMINBUTTON || nHitTest == HTMAXBUTTON)
        return;
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CExtMiniDockFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    // The order matters: a release first ends a resize, is ignored during a bar drag, then belongs
    // to the bar's buttons or the own close button, and only what is left gets default handling.
    if (m_nResizingHT != 0) {
        ResizingStop();
        return;
    }
    if (CExtControlBar::GetCurrentDragBar() != NULL)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const CPoint ptWnd = CPoint(point.x - rcWindow.left, point.y - rcWindow.top);
    CExtControlBar* pBar = GetHostedExtBar();
    // The bit was set by the last hit test. Once it is set the release ends here even if no button
    // takes the click.
    if (pBar != NULL && (pBar->m_nStates & 4) != 0) {
        for (INT_PTR i = 0; i < pBar->GetCaptionButtonCount(); i++) {
            CExtBarNcAreaButton* pBtn = pBar->GetCaptionButton(i);
            if (pBtn->IsShown() && pBtn->Click(ptWnd))
                return;   // the click may have hidden or moved the bar: nothing after it
        }
        return;
    }
    if (pBar == NULL && m_rcBtnClose.PtInRect(ptWnd)) {
        // hides the bar the frame holds; a frame that holds none has nothing to hide
        CControlBar* pHosted = GetHostedBar();
        CFrameWnd* pSite = GetDockSite();
        // The bar is hidden at once and not destroyed, so it can be shown again later.
        if (pHosted != NULL && pSite != NULL)
            pSite->ShowControlBar(pHosted, FALSE, FALSE);
        return;
    }
    // Default passes on the message being handled with its original parameters, which is why the
    // arguments are not used.
    Default();
    (void)nHitTest;
}

void CExtMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CExtControlBar* pBar = GetHostedExtBar();
    // The own close button lies within the caption, so a double click on it would otherwise be
    // handled as one on the caption.
    if (nHitTest == HTCAPTION && pBar == NULL && m_rcBtnClose.PtInRect(CPoint(point.x - rcWindow.left, point.y - rcWindow.top)))
        return;
    if (pBar != NULL) {
        // may dock the bar away and destroy this frame: nothing after it
        pBar->ToggleFloatingState();
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void CExtMiniDockFrameWnd::OnNcRButtonDown(UINT nHitTest, CPoint point) {
    if (m_nResizingHT != 0) {
        ResizingStop();
        return;
    }
    CExtControlBar* pBar = GetHostedExtBar();
    if (nHitTest == HTCAPTION && pBar != NULL) {
        if (CExtControlBar::IsFrameInHelpMode(this))
            return;   // in context-help mode a click asks for help, not for the menu
        CFrameWnd* pSite = GetDockSite();
        if (pSite == NULL)
            return;
        CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
        // Until TrackPopupMenu succeeds the menu object is deleted here, on each way out: creation
        // failed, no items, or not shown. After success this method does not touch it again.
        if (!pPopup->CreatePopupMenu(pSite->m_hWnd)) {
            delete pPopup;
            return;
        }
        CExtControlBar::FillBarsContextMenu(pSite, pPopup, 5, pBar, WM_NCRBUTTONDOWN, 0);
        if (pPopup->GetItemCount() == 0) {
            delete pPopup;
            return;
        }
        // The message's point stays in use if the cursor position cannot be read.
        CPoint ptCursor(point);
        ::GetCursorPos(&ptCursor);
        if (!pPopup->TrackPopupMenu(0x800, ptCursor.x, ptCursor.y))
            delete pPopup;
        return;
    }
    Default();
}

void CExtMiniDockFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (m_nResizingHT != 0)
        return;
    Default();
    UpdateOwnCloseHover(point);
    (void)nHitTest;
}

void CExtMiniDockFrameWnd::UpdateOwnCloseHover(const CPoint& ptScreen) {
    if (m_hWnd == NULL)
        return;
    if (CExtControlBar* pBar = GetHostedExtBar()) {
        // Called for its effect on the bar's buttons; the hit code is not needed here.
        pBar->HitTestCaptionButtons(ptScreen);
        return;
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const bool bHover = m_rcBtnClose.PtInRect(CPoint(ptScreen.x - rcWindow.left, ptScreen.y - rcWindow.top)) != FALSE;
    // Repaints only when the state flips, not at each mouse move.
    if (bHover != m_bBtnCloseHover) {
        m_bBtnCloseHover = bHover;
        SendMessage(WM_NCPAINT);
    }
    // The pointer can leave the button without another non-client move reaching the frame, so a
    // timer checks its place every 20 ms while the button is lit. The check that finds it gone
    // also stops the timer.
    if (m_bBtnCloseHover)
        SetTimer(kTimerCloseHover, 20, NULL);
    else
        KillTimer(kTimerCloseHover);
}

void CExtMiniDockFrameWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerLayoutButtons) {
        CExtControlBar* pBar = GetHostedExtBar();
        // The bar may not be in the frame yet, so the timer stays on and asks again at its next
        // tick.
        if (pBar == NULL)
            return;
        KillTimer(kTimerLayoutButtons);
        pBar->CreateCaptionButtons();
        pBar->LayoutCaptionButtons();
        if (IsWindowVisible())
            SendMessage(WM_NCPAINT);
        return;
    }
    if (nIDEvent == kTimerCloseHover) {
        CPoint pt;
        ::GetCursorPos(&pt);
        UpdateOwnCloseHover(pt);
        return;
    }
    CControlBar* pHosted = GetHostedBar();
    // At each tick of the hosted bar's timer the frame is raised if the pointer is over it or its
    // children. It is left where it is while a menu is tracked, while it is disabled, or when this
    // thread has no keyboard focus, as when another program is in use.
    if (pHosted != NULL && nIDEvent == (UINT_PTR)pHosted->GetDlgCtrlID()) {
        if (m_nResizingHT != 0)
            return;
        CPoint pt;
        ::GetCursorPos(&pt);
        HWND hUnder = ::WindowFromPoint(pt);
        if ((hUnder == m_hWnd || ::IsChild(m_hWnd, hUnder)) && !CExtPopupMenuWnd::IsAnyMenuTracked() &&
            IsWindowEnabled() && ::GetFocus() != NULL)
            SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    CMiniDockFrameWnd::OnTimer(nIDEvent);
}

void CExtMiniDockFrameWnd::OnClose() {
    // A close that reaches the frame as a message of its own is the program's: the system's end of
    // a program (a task kill, the end of a session) sends it to every top-level window, this one
    // too, and may reach it before the dock site. Taken as the user's close it hid the bars, and
    // the layout saved at the end lost them. The user closes the frame through its caption's close
    // button or the close command (OnSysCommand).
}

void CExtMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of the command for itself, so they are masked out before
    // the comparison: 0xF063 is a close just as 0xF060 is.
    if ((nID & 0xFFF0) != SC_CLOSE) {
        CMiniDockFrameWnd::OnSysCommand(nID, lParam);
        return;
    }
    // the bars are hidden, not destroyed; a frame that holds no bar only hides itself
    if (GetHostedBar() == NULL) {
        ShowWindow(SW_HIDE);
        return;
    }
    // Names the base class on purpose: this class's own OnClose does nothing, and the base's one
    // hides the bars.
    CMiniDockFrameWnd::OnClose();
}

void CExtMiniDockFrameWnd::OnCancelMode() {
    CMiniDockFrameWnd::OnCancelMode();
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd::CancelToolTips();
    // The system sends this when something like a dialog takes over; the resize must end, or it
    // would keep the mouse captured.
    if (m_nResizingHT != 0)
        ResizingStop();
}

// ---- The resize loop ----------------------------------------------------------------------------

void CExtMiniDockFrameWnd::ResizingStart(UINT nHitTest, const CPoint& point) {
    // Runs its own message loop and returns when the resize is over, so the caller must not count
    // on the frame still being there. Further work is done by ResizingStep for moves and by
    // ResizingStop, which any handler may call to end the loop.
    if (!IsBorderCode(nHitTest) || m_nResizingHT != 0)
        return;
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd::CancelToolTips();
    CExtControlBar* pBar = GetHostedExtBar();
    if (UsesDockContext(pBar)) {
        pBar->m_pDockContext->StartResize((int)nHitTest, point);
        return;
    }
    const bool bResizable = pBar != NULL && !pBar->IsFixedSizeBar();
    m_nResizingHT = nHitTest;
    // Makes sure the first step is not taken for a repetition of the last resize's final point.
    m_ptResizingLast = CPoint(-1, -1);
    // With this style the framework fits the frame to its bar at each layout, which would work
    // against the drag. ResizingStop puts it back.
    if (bResizable)
        ModifyStyle(FWS_SNAPTOBARS, 0);
    ComeToTop();
    if (CExtMouseCaptureSink::GetCapture() != m_hWnd)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    GetWindowRect(&m_rcResizingStart);
    m_ptResizingStart = point;
    // The handle is kept in a local because messages handled in the loop may destroy the frame.
    // The test asks for the window first and reads the member only if it still exists.
    const HWND hWnd = m_hWnd;
    auto running = [&] { return ::IsWindow(hWnd) && m_nResizingHT != 0; };
    while (running()) {
        // wakes also for messages already looked at and left waiting (WaitMessage would not)
        ::MsgWaitForMultipleObjectsEx(0, NULL, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        // Only looks at the message; it stays in the queue until a branch below takes it or
        // PumpMessage handles it in the normal way.
        while (running() && ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            const UINT nMsg = msg.message;
            // A key, a command or a change of program ends the resize. The message is left in the
            // queue for the application's own loop, and the frame keeps the size it has reached.
            if (nMsg == WM_ACTIVATEAPP || nMsg == WM_COMMAND || (nMsg >= WM_KEYFIRST && nMsg <= 0x108)) {
                ResizingStop();
                break;
            }
            if (nMsg == WM_MOUSEMOVE) {
                // every waiting move is taken (the loop always makes progress), the last one counts
                CPoint pt(msg.pt);
                if (!TakeMouseMoves(NULL, pt)) {
                    // The move just seen could not be fetched through the filter, so the first
                    // message of any kind is removed. Leaving it would let the loop find the same
                    // move over and over.
                    if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                        continue;
                    if (msg.message == WM_QUIT) {
                        ResizingStop();
                        ::PostQuitMessage((int)msg.wParam);
                        return;
                    }
                    // Something else was taken off the queue, and it has to be dispatched here or
                    // it would be lost.
                    if (msg.message != WM_MOUSEMOVE) {
                        ::TranslateMessage(&msg);
                        ::DispatchMessageA(&msg);
                        continue;
                    }
                    pt = msg.pt;
                }
                ResizingStep(pt);
                continue;
            }
            // Some other window has taken the mouse, so the release would no longer arrive here to
            // end the loop.
            if (CExtMouseCaptureSink::GetCapture() != hWnd) {
                ResizingStop();
                break;
            }
            if (!AfxGetThread()->PumpMessage()) {
                // a quit ends the resize and goes on to the application's loop with its code
                const int nCode = (int)AfxGetThread()->m_msgCur.wParam;
                if (::IsWindow(hWnd))
                    ResizingStop();
                ::PostQuitMessage(nCode);
                return;
            }
        }
    }
}

void CExtMiniDockFrameWnd::ResizingStop() {
    if (m_nResizingHT == 0)
        return;
    m_ptResizingLast = CPoint(-1, -1);
    // Cleared before the capture is released, because the release can call OnCaptureChanged, which
    // would otherwise come back here. The zero is also what ends the loop in ResizingStart, and it
    // makes a second call harmless.
    m_nResizingHT = 0;
    if (CExtMouseCaptureSink::GetCapture() == m_hWnd)
        CExtMouseCaptureSink::ReleaseCapture();
    CExtControlBar* pBar = GetHostedExtBar();
    // Only a resizable library bar had the style taken away at the start, so only that case gets
    // it back.
    if (pBar != NULL && !pBar->IsFixedSizeBar())
        ModifyStyle(0, FWS_SNAPTOBARS);
}

void CExtMiniDockFrameWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nResizingHT != 0) {
        // The steps work in screen coordinates, like the points the loop takes from its messages.
        ClientToScreen(&point);
        ResizingStep(point);
        return;
    }
    CMiniFrameWnd::OnMouseMove(nFlags, point);
}

void CExtMiniDockFrameWnd::OnCaptureChanged(CWnd* pWnd) {
    // Capture passing to this same window is no loss; anything else ends the resize.
    if (m_nResizingHT != 0 && (pWnd == NULL || pWnd->m_hWnd != m_hWnd))
        ResizingStop();
    CMiniDockFrameWnd::OnCaptureChanged(pWnd);
}

void CExtMiniDockFrameWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    // Under capture the release arrives as a client message even over the border, so it is handled
    // here as well as in OnNcLButtonUp.
    if (m_nResizingHT != 0) {
        ResizingStop();
        return;
    }
    CMiniFrameWnd::OnLButtonUp(nFlags, point);
}

void CExtMiniDockFrameWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_nResizingHT != 0) {
        ResizingStop();
        return;
    }
    Default();
    (void)nFlags;
    (void)point;
}

void CExtMiniDockFrameWnd::ResizingStep(const CPoint& point) {
    // A step can cause messages that ask for another one; those are dropped, as are repeated
    // points, which would only repaint the same picture.
    if (g_bInResizeStep || m_nResizingHT == 0 || point == m_ptResizingLast)
        return;
    g_bInResizeStep = true;
    m_ptResizingLast = point;
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // What the borders and caption add to the client area. It converts between the frame's size
    // and the bar's in both branches below.
    const CSize sizeNc(rcWindow.Width() - rcClient.Width(), rcWindow.Height() - rcClient.Height());
    CExtControlBar* pBar = GetHostedExtBar();
    CControlBar* pHosted = GetHostedBar();
    // A plain framework bar is always sized through its layout, as a fixed one. An empty frame is
    // not, and neither branch below does anything for it.
    const bool bFixed = pBar != NULL ? pBar->IsFixedSizeBar() : (pHosted != NULL);
    CSize sizeMin(sizeNc);
    if (pBar != NULL) {
        sizeMin.cx = std::max(sizeMin.cx, (LONG)pBar->GetMinExtentHorz());
        sizeMin.cy = std::max(sizeMin.cy, (LONG)pBar->GetMinExtentVert());
    }
    // the dragged edges keep their distance to the point where the mouse took them
    const UINT nHT = m_nResizingHT;
    const bool bFromLeft = nHT == HTLEFT || nHT == HTTOPLEFT || nHT == HTBOTTOMLEFT;
    const bool bFromTop = nHT == HTTOP || nHT == HTTOPLEFT || nHT == HTTOPRIGHT;
    // With the right edge at 300 taken at 298, a pointer at 348 puts the edge at 350, so it does
    // not jump to the pointer at the first move.
    const CPoint ptEdge((bFromLeft ? m_rcResizingStart.left : m_rcResizingStart.right) + point.x - m_ptResizingStart.x,
                        (bFromTop ? m_rcResizingStart.top : m_rcResizingStart.bottom) + point.y - m_ptResizingStart.y);
    UINT nHitUsed = m_nResizingHT;
    CRect rc = CalcResizeRect(m_rcResizingStart, m_nResizingHT, ptEdge, sizeMin, bFixed, &nHitUsed);
    if (pBar != NULL && !bFixed) {
        const CSize sizeTrack = pBar->GetFloatingMinTrackSize();
        const CRect rcWorkArea = WorkAreaOf(m_hWnd);
        const bool bLeft = nHitUsed == HTLEFT || nHitUsed == HTTOPLEFT || nHitUsed == HTBOTTOMLEFT;
        const bool bTop = nHitUsed == HTTOP || nHitUsed == HTTOPLEFT || nHitUsed == HTTOPRIGHT;
        int cx = std::max(rc.Width(), (int)sizeTrack.cx), cy = std::max(rc.Height(), (int)sizeTrack.cy);
        if (!rcWorkArea.IsRectEmpty()) {
            // Applied after the minimum, so in a small work area the area wins over the bar's
            // smallest size.
            cx = std::min(cx, rcWorkArea.Width());
            cy = std::min(cy, rcWorkArea.Height());
        }
        // Any correction of the size goes to the dragged side; the opposite edge keeps its place.
        if (bLeft)
            rc.left = rc.right - cx;
        else
            rc.right = rc.left + cx;
        if (bTop)
            rc.top = rc.bottom - cy;
        else
            rc.bottom = rc.top + cy;
        // the bar takes the new client size as its floating size, so the frame keeps the size
        // the user gave it when it next fits itself to its bar
        pBar->m_sizeFloated = CSize(rc.Width() - sizeNc.cx, rc.Height() - sizeNc.cy);
        SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        RecalcLayout();
        PaintNow();
        // Lays the caption buttons out once more after this step's messages have settled.
        SetTimer(kTimerLayoutButtons, 1, NULL);
    } else if (pHosted != NULL) {
        const bool bVert = nHitUsed == HTTOP || nHitUsed == HTBOTTOM;
        // A fixed-size bar is asked with one length only: for a frame of 220 by 120 with 8 and 23
        // taken by borders and caption, a side gives a width of 212 and the top or bottom a height
        // of 97. LM_LENGTHY marks it as a height, and the answer holds both dimensions.
        const int nLength = bVert ? rc.Height() - sizeNc.cy : rc.Width() - sizeNc.cx;
        const CSize sizeBefore = pBar != NULL ? pBar->m_sizeFloated : CSize(rcClient.Width(), rcClient.Height());
        const CSize sizeNew =
            pHosted->CalcDynamicLayout(nLength, bVert ? (LM_HORZ | LM_LENGTHY | LM_COMMIT) : (LM_HORZ | LM_COMMIT));
        CRect rcNow(rcWindow);
        // The bar's layout changes in jumps, for example when a button wraps to the next row, so
        // many steps give the size it already has and leave the frame alone.
        if (sizeNew != sizeBefore || sizeNew != rcClient.Size()) {
            if (pBar != NULL) {
                pBar->m_sizeFloated = sizeNew;
                pBar->m_ptFloatHelper = m_rcResizingStart.TopLeft();
            }
            // the frame keeps its top-left corner and grows away from it
            SetWindowPos(NULL, m_rcResizingStart.left, m_rcResizingStart.top, sizeNew.cx + sizeNc.cx,
                         sizeNew.cy + sizeNc.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessage(WM_NCPAINT);
            RecalcLayout();
            pHosted->RedrawWindow(NULL, NULL,
                                  RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
        }
    }
    // The only way out once the guard is set. An early return added above must clear it too, or no
    // floating frame could be resized any more.
    g_bInResizeStep = false;
}

// ---- Tool tips ----------------------------------------------------------------------------------

INT_PTR CExtMiniDockFrameWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    // Answers -1 in every case, so the framework shows no tip of its own; the text found in the
    // bar is given to m_wndToolTip as a side effect.
    if (pTI == NULL || m_wndToolTip.GetSafeHwnd() == NULL)
        return -1;
    CExtControlBar* pBar = GetHostedExtBar();
    if (pBar == NULL || (pBar->m_dwStyle & CBRS_TOOLTIPS) == 0)
        return -1;
    CPoint ptBar(point);
    ClientToScreen(&ptBar);
    pBar->ScreenToClient(&ptBar);
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    const INT_PTR nHit = pBar->OnToolHitTest(ptBar, &ti);
    if (nHit >= 0 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACKA) {
        CRect rc(ti.rect);
        // The bar reports the rectangle in its own window's coordinates, while the tool is
        // registered for this frame.
        if (ti.hwnd != NULL && ti.hwnd != m_hWnd) {
            ::MapWindowPoints(ti.hwnd, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        }
        CToolTipCtrl& tip = const_cast<CToolTipCtrl&>(m_wndToolTip);
        // One tool with id 1 is used for whatever lies under the pointer; the old one goes first
        // so that its text and rectangle do not linger.
        tip.DelTool(const_cast<CExtMiniDockFrameWnd*>(this), 1);
        tip.AddTool(const_cast<CExtMiniDockFrameWnd*>(this), ti.lpszText, &rc, 1);
    }
    // By the framework's convention the text was allocated for the caller, who must free it. The
    // callback value is a marker and not a pointer, so it must not be freed.
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACKA)
        free(ti.lpszText);
    return -1;
}

BOOL CExtMiniDockFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // The tip control sees only the mouse messages passed to it, and this comes before the base
    // class, which may consume the message.
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CFrameWnd::PreTranslateMessage(pMsg);
}
