// The dock bar: window class, messages, row layout, docking and removal of bars.
#include "CExtDockBar.h"
#include "CExtControlBar.h"
#include "CExtDockOuterBar.h"
#include "CExtDockDynBar.h"
#include "CExtDynControlBar.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "ExtDockRows.h"
#include "ExtFrameBarList.h"
#include <CDockContext.h>
#include <algorithm>

// Arranges control bars in rows along one side of a frame and moves bars in and out of that
// arrangement. The shared state is m_arrBars: a NULL entry ends a row, a placeholder entry keeps
// the place of a bar that is elsewhere, and other entries are docked bars. A layout pass comes in
// through OnSizeParent, whose base class version calls CalcFixedLayout; that walks the array,
// wraps bars that do not fit and then lays out nested containers. The docking methods adopt the
// bar's window, change the array, take the bar out of its former dock bar and only then set
// m_pDockBar. While m_bLockedLayout is set, layout requests are ignored, which teardown relies on.
IMPLEMENT_DYNCREATE(CExtDockBar, CDockBar)

BEGIN_MESSAGE_MAP(CExtDockBar, CDockBar)
    ON_WM_CONTEXTMENU()
    ON_WM_CANCELMODE()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

const UINT CExtDockBar::g_arrSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                         AFX_IDW_DOCKBAR_RIGHT};

namespace {
const char kDockBarClassName[] = "OrvelUI-DockBar";

// Returns NULL for a row end as well as for a placeholder, so callers can cast the result without
// testing the entry first. The index must be inside the array.
CControlBar* EntryBar(const CPtrArray& arr, int i) {
    void* p = arr[i];
    return (p == NULL || ExtDockRows::IsPlaceholder(p)) ? NULL : static_cast<CControlBar*>(p);
}
}  // namespace

CExtDockBar::CExtDockBar(UINT nCircleNo) : CDockBar(FALSE), m_nCircleNo(nCircleNo), m_rcLastInvisiblePreCalc(0, 0, 0, 0) {
    RegisterDockBarClass();
}

// An object whose window was never created gets no WM_DESTROY, so the unlinking in WindowProc is
// repeated here. UnlinkCircle therefore has to bear being called more than once.
CExtDockBar::~CExtDockBar() { UnlinkCircle(); }

bool CExtDockBar::RegisterDockBarClass() {
    // Only success is remembered: after a failed registration the next constructor or
    // PreCreateWindow call tries again.
    static bool s_bRegistered = false;
    if (!s_bRegistered)
        s_bRegistered = CExtControlBar::RegisterLibraryWindowClass(kDockBarClassName);
    return s_bRegistered;
}

BOOL CExtDockBar::PreCreateWindow(CREATESTRUCT& cs) {
    // This calls CWnd's version directly and so bypasses the one in CControlBar. The class name is
    // set afterwards, so it replaces whatever the base call left in cs.
    if (!RegisterDockBarClass() || !CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = kDockBarClassName;
    return TRUE;
}

DWORD CExtDockBar::AlignOfSide(UINT nDockBarID) {
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    }
    // An ID that is not one of the four side dock bars gives no alignment bits.
    return 0;
}

bool CExtDockBar::IsEmpty() const { return ExtDockRows::IsEmpty(m_arrBars); }

// Returns the former state so that a caller can restore it instead of unlocking outright; nested
// lock and restore pairs then work, as in ReleaseDockedBars.
bool CExtDockBar::LockLayout(bool bLock) {
    const bool bWas = m_bLockedLayout;
    m_bLockedLayout = bLock;
    return bWas;
}

// The containers docked here (bars that hold bars in a dock bar of their own), by window handle:
// a nested operation may dissolve one and change this array.
static void DockedContainers(const CPtrArray& arr, CArray<HWND, HWND>& out) {
    // Entry 0 is the leading NULL, so the bars start at 1.
    for (INT_PTR i = 1; i < arr.GetSize(); i++) {
        void* p = arr[i];
        if (p == NULL || ExtDockRows::IsPlaceholder(p))
            continue;
        CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, static_cast<CObject*>(p));
        if (pDyn != NULL && pDyn->m_hWnd != NULL)
            out.Add(pDyn->m_hWnd);
    }
}

// Turns a saved handle back into the inner dock bar, or NULL if the container has gone since.
// FromHandlePermanent creates no temporary wrapper, and the downcast rejects a window of another
// class.
static CExtDockDynBar* InnerOf(HWND hContainer) {
    if (!::IsWindow(hContainer))
        return NULL;
    CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, CWnd::FromHandlePermanent(hContainer));
    CExtDockDynBar* pInner = pDyn != NULL ? pDyn->GetInnerDockBar() : NULL;
    return pInner != NULL && pInner->m_hWnd != NULL ? pInner : NULL;
}

void CExtDockBar::RecalcNestedLayout() {
    if (m_bLockedLayout || m_bInDynamicLayoutUpdate)
        return;
    // Laying out an inner dock bar can lead back to this method. The flag makes such a nested call
    // return at once instead of recursing.
    m_bInDynamicLayoutUpdate = true;
    CArray<HWND, HWND> arr;
    DockedContainers(m_arrBars, arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (CExtDockDynBar* pInner = InnerOf(arr[i]))
            if (::IsWindowVisible(arr[i]))
                pInner->RecalcNestedLayout();
    m_bInDynamicLayoutUpdate = false;
}

void CExtDockBar::CompactNestedContainers() {
    if (m_bLockedLayout)
        return;
    CArray<HWND, HWND> arr;
    DockedContainers(m_arrBars, arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (CExtDockDynBar* pInner = InnerOf(arr[i]))
            pInner->CompactNestedContainers();
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT CExtDockBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
    case WM_CREATE:
        EnableToolTips();
        break;
    case WM_DESTROY:
    case WM_NCDESTROY:
        // Unlinking runs before the base class dispatches the message, so this bar has left its
        // circle by the time OnDestroy releases the docked bars.
        UnlinkCircle();
        break;
    }
    return CDockBar::WindowProc(nMsg, wParam, lParam);
}

BOOL CExtDockBar::DestroyWindow() {
    // Windows destroys child windows along with their parent, so the docked bars must be moved to
    // their frame before this window goes.
    ReleaseDockedBars();
    return CDockBar::DestroyWindow();
}

void CExtDockBar::OnDestroy() {
    // When the parent window is destroyed, the virtual DestroyWindow of this object is not called,
    // but WM_DESTROY still arrives, and it comes before the children are destroyed. After
    // DestroyWindow this second call finds an array with one entry and changes nothing.
    ReleaseDockedBars();
    CDockBar::OnDestroy();
}

void CExtDockBar::OnCancelMode() {
    CDockBar::OnCancelMode();
    // While the frame is in help mode, menu tracking is left running; tooltips are cancelled in
    // both cases.
    if (!CExtControlBar::IsFrameInHelpMode(this))
        CExtPopupMenuWnd::CancelMenuTracking();
    CWnd::CancelToolTips();
}

// Reports the background as erased without drawing, because DoPaint paints the whole area itself;
// erasing first would flicker.
BOOL CExtDockBar::OnEraseBkgnd(CDC*) { return TRUE; }

// Leaving the proposed rectangle as it is makes the client area equal to the whole window, so
// OnNcPaint has no border to draw.
void CExtDockBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

void CExtDockBar::OnNcPaint() {}

LRESULT CExtDockBar::OnHelpHitTest(WPARAM, LPARAM) { return 0; }

void CExtDockBar::DoPaint(CDC* pDC) {
    CRect rcClient;
    GetClientRect(&rcClient);
    // Visible children are cut out of the clip region first, so the background painted below
    // cannot cover the docked bars. Hidden children are not cut out, since their area shows the
    // background.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h))
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        ScreenToClient(&rc);
        pDC->ExcludeClipRect(&rc);
    }
    CExtMemoryDC dc(pDC, &rcClient);
    g_PaintManager->PaintDockBarClientArea(dc, rcClient, this);
    g_PaintManager->EndPaintSession();
}

LRESULT CExtDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    // Returning before the base call leaves the layout rectangle untouched, so a locked dock bar
    // takes no space from the frame and moves no bars.
    if (m_bLockedLayout)
        return 0;
    const LRESULT lResult = CDockBar::OnSizeParent(wParam, lParam);
    AFX_SIZEPARENTPARAMS* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if ((m_dwStyle & CBRS_ALIGN_ANY) != 0 && !m_bFloating) {
        // A NULL hDWP means that the frame is only asking for sizes, so nothing needs repainting
        // then.
        if (lpLayout->hDWP != NULL)
            Invalidate(TRUE);
        // The base call has already taken this bar's space off the rectangle, so what is left
        // starts at its inner edge. That is flattened to zero thickness: with (0, 50, 800, 600)
        // left over, a top dock bar gets bottom = 50, a strip 800 wide at y = 50.
        CRect rc(lpLayout->rect);
        switch (GetDlgCtrlID()) {
        case AFX_IDW_DOCKBAR_TOP: rc.bottom = rc.top; break;
        case AFX_IDW_DOCKBAR_LEFT: rc.right = rc.left; break;
        case AFX_IDW_DOCKBAR_RIGHT: rc.left = rc.right; break;
        case AFX_IDW_DOCKBAR_BOTTOM: rc.top = rc.bottom; break;
        }
        // The rectangle is in client coordinates of the dock site and is stored in screen
        // coordinates.
        if (m_pDockSite != NULL && m_pDockSite->m_hWnd != NULL)
            m_pDockSite->ClientToScreen(&rc);
        m_rcLastInvisiblePreCalc = rc;
    }
    return lResult;
}

// ---- Row layout ---------------------------------------------------------------------------------

void CExtDockBar::DelayShowNow(CControlBar* pBar, HDWP& hDWP) {
    AFX_SIZEPARENTPARAMS layout = {};
    layout.hDWP = hDWP;
    pBar->RecalcDelayShow(&layout);
    // Deferring a window can return a different handle, so the one in the structure must go back
    // to the caller, who goes on with it.
    hDWP = layout.hDWP;
}

int CExtDockBar::AvailableLength(bool bHorz) const {
    // m_rectLayout is filled in during a size-parent pass. Outside such a pass it can be empty,
    // and the parent's client area serves as the limit instead.
    CRect rcAvail(m_rectLayout);
    if (rcAvail.IsRectEmpty() && GetParent() != NULL)
        GetParent()->GetClientRect(&rcAvail);
    return bHorz ? rcAvail.Width() : rcAvail.Height();
}

CSize CExtDockBar::BeginFixedLayout(BOOL bStretch, BOOL bHorz, HDWP& hDWP) {
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    if (bStretch) {
        if (bHorz)
            sizeFixed.cx = 32767;
        else
            sizeFixed.cy = 32767;
    }
    hDWP = NULL;
    // In a query the handle stays NULL, which makes the row loop calculate without moving windows.
    // The array size is only a starting capacity; the list grows if wrapping or delayed showing
    // needs more.
    if (!m_bLayoutQuery)
        hDWP = ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    return sizeFixed;
}

CSize CExtDockBar::EndFixedLayout(HDWP hDWP, CSize sizeFixed, const CSize& sizeContent, BOOL bStretch, BOOL bHorz) {
    // The collected moves are applied before RecalcNestedLayout below, so the inner dock bars are
    // laid out inside containers that already have their new size.
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    // the rows' length counts only when the dock bar is not stretched along its side
    if (bHorz) {
        if (!bStretch)
            sizeFixed.cx = std::max((int)sizeFixed.cx, (int)sizeContent.cx);
        sizeFixed.cy = std::max((int)sizeFixed.cy, (int)sizeContent.cy);
    } else {
        if (!bStretch)
            sizeFixed.cy = std::max((int)sizeFixed.cy, (int)sizeContent.cy);
        sizeFixed.cx = std::max((int)sizeFixed.cx, (int)sizeContent.cx);
    }
    if (!m_bLayoutQuery)
        RecalcNestedLayout();
    return sizeFixed;
}

// Walks the entries with a cursor pt that runs along the row and steps across at each row end.
// Example with 400 available and two fixed-size bars of 250: the first takes 0 to 250, the second
// starts at 250 and is cut at 400, leaving 150 of 250. It therefore wraps: a NULL is inserted
// before it and it is placed at 0 in the next row. The array itself changes, even in a query.
CSize CExtDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    HDWP hDWP = NULL;
    const CSize sizeFixed = BeginFixedLayout(bStretch, bHorz, hDWP);
    const int nAvail = AvailableLength(bHorz != FALSE);

    CPoint pt(0, 0);
    int nRowThickness = 0;
    bool bWrapped = false;
    int nAlongMax = 0, nAcrossMax = 0;
    auto endRow = [&]() {
        // A row without visible bars has no thickness and takes no space, which also covers the
        // leading NULL and two NULLs in a row.
        if (nRowThickness == 0)
            return;
        if (bHorz) {
            pt.y += nRowThickness;
            nAlongMax = std::max(nAlongMax, (int)pt.x);
            nAcrossMax = std::max(nAcrossMax, (int)pt.y);
            pt.x = 0;
        } else {
            pt.x += nRowThickness;
            nAlongMax = std::max(nAlongMax, (int)pt.y);
            nAcrossMax = std::max(nAcrossMax, (int)pt.x);
            pt.y = 0;
        }
        nRowThickness = 0;
    };
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++) {
        void* pEntry = m_arrBars[i];
        if (pEntry == NULL) {
            endRow();
            continue;
        }
        if (ExtDockRows::IsPlaceholder(pEntry))
            continue;
        CControlBar* pBar = static_cast<CControlBar*>(pEntry);
        if (!pBar->IsVisible()) {
            // A hidden bar keeps its entry but does not move the cursor; a pending change of its
            // visibility is still carried out.
            if (!bWrapped)
                DelayShowNow(pBar, hDWP);
            continue;
        }
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // A bar that is not a CExtControlBar counts as fixed in size, and so may be wrapped.
        const bool bResizable = pExt != NULL && !pExt->IsFixedSizeBar();

        DWORD dwMode = 0;
        if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
            dwMode = LM_HORZ | LM_MRUWIDTH;
        else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
            dwMode = LM_HORZ | LM_HORZDOCK;
        else
            dwMode = LM_VERTDOCK;
        // a resizable bar that lays its row out moves the row's bars: read the rectangle after
        const CSize sizeBar = pBar->CalcDynamicLayout(-1, dwMode);
        CRect rcWnd, rcClient;
        pBar->GetWindowRect(&rcWnd);
        pBar->GetClientRect(&rcClient);
        // For a fixed-size bar the least length is what its borders take: the window's extent less
        // the client's.
        int nMinAlong = bHorz ? rcWnd.Width() - rcClient.Width() : rcWnd.Height() - rcClient.Height();
        if (bResizable)
            nMinAlong = bHorz ? pExt->GetMinExtentHorz() : pExt->GetMinExtentVert();
        CRect rc(pt, sizeBar);
        CRect rcNow(rcWnd);
        ScreenToClient(&rcNow);
        // These references pick the axis along the row, so the placing code below serves
        // horizontal and vertical dock bars and writes straight into rc.
        int& nStart = bHorz ? rc.left : rc.top;
        int& nEnd = bHorz ? rc.right : rc.bottom;
        const int nCursor = bHorz ? pt.x : pt.y;
        const int nIdeal = bHorz ? sizeBar.cx : sizeBar.cy;
        if (!m_bFloating) {
            const int nNowStart = bHorz ? rcNow.left : rcNow.top;
            // A bar that now stands beyond the cursor keeps its place, and with it the gap before
            // it. One that stands before the cursor is put at the cursor, so bars do not overlap.
            if (nNowStart > nCursor) {
                const int nShift = nNowStart - nStart;
                nStart += nShift;
                nEnd += nShift;
            }
            if (nEnd > nAvail) {
                // A bar that runs past the end first gives up its gap, but never moves back before
                // the cursor. With 400 available, cursor 250 and the bar at 260 to 510, the
                // overrun is 110 but only 10 can be given back; the bar then stands at 250 to 500
                // and is cut at 400 below.
                const int nBack = std::min(nEnd - nAvail, nStart - nCursor);
                if (nBack > 0) {
                    nStart -= nBack;
                    nEnd -= nBack;
                }
                if (nEnd > nAvail)
                    nEnd = std::max(nStart, nAvail);
            }
        }
        // The first bar after a wrap starts at 0 whatever its old position was. This branch also
        // keeps it from being tested for wrapping again, and the test itself requires a non-NULL
        // entry before the bar, so a bar alone at the head of its row stays there even when it is
        // too long.
        if (bWrapped) {
            bWrapped = false;
            const int nShift = -nStart;
            nStart += nShift;
            nEnd += nShift;
        } else if (!bResizable && i > 0 && m_arrBars[i - 1] != NULL &&
                   (nEnd - nStart < nMinAlong || nStart >= nAvail ||
                    (nEnd - nStart < nIdeal && nCursor > 0))) {
            // a fixed-size bar that no longer fits moves to a new row
            m_arrBars.InsertAt(i, (void*)NULL);
            // The row must be closed by hand, because the loop goes on at i + 1 and never visits
            // the NULL just inserted at i.
            endRow();
            bWrapped = true;
            continue;  // the bar (now at i + 1) comes again as the first of the next row
        }
        if (rc != rcNow) {
            if (!m_bLayoutQuery && !m_bFloating && pBar->m_pDockContext != NULL) {
                // The position is remembered in screen coordinates for a later redocking. A query
                // or a floating dock bar must not overwrite it.
                CRect rcScreen(rc);
                ClientToScreen(&rcScreen);
                pBar->m_pDockContext->m_rectMRUDockPos = rcScreen;
            }
            if (hDWP != NULL)
                hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
        // The cursor advances by the size the bar asked for, not by the length it was cut to. A
        // bar of 250 that starts at 250 and is cut at 400 leaves the cursor at 500, so a
        // fixed-size bar after it wraps.
        if (bHorz)
            pt.x = rc.left + sizeBar.cx;
        else
            pt.y = rc.top + sizeBar.cy;
        nRowThickness = std::max(nRowThickness, (int)(bHorz ? sizeBar.cy : sizeBar.cx));
        DelayShowNow(pBar, hDWP);
    }
    // Closes the last row if the array does not end in NULL; otherwise the thickness is already 0
    // and this does nothing.
    endRow();
    const CSize sizeContent = bHorz ? CSize(nAlongMax, nAcrossMax) : CSize(nAcrossMax, nAlongMax);
    return EndFixedLayout(hDWP, sizeFixed, sizeContent, bStretch, bHorz);
}

// ---- Docking and removal ------------------------------------------------------------------------

void CExtDockBar::ScheduleFrameLayout() {
    // DelayRecalcLayout only marks the frame for layout at idle time, so several docking steps in
    // a row cost one layout. The parent frame is the fallback when no dock site is known, and
    // looking it up needs a window.
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(this);
    if (pFrame == NULL && m_hWnd != NULL)
        pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
}

// Makes the bar's window a child of this dock bar and gives it the style of this side. It does not
// touch m_pDockBar, which the callers still need for leaving the former dock bar. A true result
// means the bar was hidden for the move and the caller has to show it again.
bool CExtDockBar::AdoptBar(CControlBar* pBar) {
    bool bHidden = false;
    if (pBar->m_pDockBar != this && (pBar->GetStyle() & WS_VISIBLE) != 0) {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        bHidden = true;
    }
    // The old side and floating bits must go first, or a bar coming from another side would carry
    // two alignments.
    pBar->m_dwStyle &= ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    pBar->m_dwStyle |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
    if (pBar->GetParent() != this) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // The mark is set only while SetParent runs, so that the bar can tell the messages caused
        // by the move from others.
        if (pExt != NULL)
            pExt->m_nTracking |= CExtControlBar::trackReparenting;
        pBar->SetParent(this);
        if (pExt != NULL)
            pExt->m_nTracking &= ~CExtControlBar::trackReparenting;
    }
    return bHidden;
}

// Call this while the bar's m_pDockBar still names the former dock bar, since RemoveControlBar
// clears the pointer only when it matches.
void CExtDockBar::LeaveFormerDockBar(CControlBar* pBar, CDockBar* pFormer, bool bDelayLayout) {
    if (pFormer == NULL || pFormer == this)
        return;
    CExtDockBar* pExtFormer = DYNAMIC_DOWNCAST(CExtDockBar, pFormer);
    if (pExtFormer != NULL) {
        // Removing the last bar of a floating frame destroys the frame, and the auto-deleting
        // former dock bar with it: everything needed afterwards is read before, and the former
        // is touched again only while its window is still the one it had.
        const bool bFormerFloating = pFormer->m_bFloating != FALSE;
        const HWND hWndFormer = pFormer->m_hWnd;
        // A placeholder is asked for only when the bar goes from a docked place to a floating one.
        // RemoveControlBar drops that request for resizable bars.
        pExtFormer->RemoveControlBar(pBar, -1, (m_bFloating && !bFormerFloating) ? 1 : 0, bDelayLayout);
        const bool bFormerAlive = hWndFormer == NULL || (::IsWindow(hWndFormer) &&
                                                         CWnd::FromHandlePermanent(hWndFormer) == pExtFormer);
        if (!bFormerFloating && !m_bLockedLayout && bFormerAlive)
            pExtFormer->CompactNestedContainers();
    } else {
        pFormer->RemoveControlBar(pBar);
    }
}

void CExtDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) { DockControlBar(pBar, lpRect, false); }

// lpRect is in screen coordinates and picks the row and position; NULL puts the bar in a row of
// its own at the end. While a bar moves inside this dock bar it stands in the array twice for a
// moment: the new entry is inserted first, then the old one is removed. bApplyRect sets the
// rectangle once more at the end, without notifying the bar.
void CExtDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect, bool bApplyRect) {
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rcBar == *lpRect))
        return;
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    // The dock bar takes over the fixed or dynamic sizing of the bar docked last.
    m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    if ((m_dwStyle & CBRS_FLOAT_MULTI) == 0 && m_hWnd != NULL) {
        CString strTitle;
        pBar->GetWindowText(strTitle);
        SetWindowText(strTitle);
    }
    const bool bHidden = AdoptBar(pBar);
    CDockBar* pFormer = pBar->m_pDockBar;

    int nPos;
    CRect rc(0, 0, 0, 0);
    if (lpRect != NULL) {
        rc = *lpRect;
        ScreenToClient(&rc);
        nPos = Insert(pBar, rc, rc.CenterPoint());
        CExtControlBar* pPrev = nPos > 0 ? DYNAMIC_DOWNCAST(CExtControlBar, EntryBar(m_arrBars, nPos - 1)) : NULL;
        // A fixed-mode bar that needs the whole row must not share it, so a row end goes between
        // the two. If that bar is at 3 and the new one at 4, the NULL takes 4 and the new bar
        // moves to 5, hence the increment.
        if (pPrev != NULL && pPrev->IsFixedModeBar() && pPrev->IsWholeRowBar()) {
            m_arrBars.InsertAt(nPos, (void*)NULL);
            nPos++;
        }
        CExtControlBar* pNext = nPos + 1 < (int)m_arrBars.GetSize()
                                    ? DYNAMIC_DOWNCAST(CExtControlBar, EntryBar(m_arrBars, nPos + 1))
                                    : NULL;
        // Here the row end goes in after the new bar, so nPos stays valid.
        if (pNext != NULL && pNext->IsFixedModeBar() && pNext->IsWholeRowBar())
            m_arrBars.InsertAt(nPos + 1, (void*)NULL);
        // The window is moved before any layout, because CalcFixedLayout reads its current
        // position to decide where in the row the bar is to stand.
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        nPos = ExtDockRows::AppendRow(m_arrBars, pBar);
        // A position just before the origin lies behind the layout cursor, so the next layout puts
        // the bar at the start of its row.
        pBar->SetWindowPos(NULL, -afxData.cxBorder2, -afxData.cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // Passing nPos as the excluded position makes the search find the old entry and leave the new
    // one alone.
    if (pFormer == this)
        RemoveControlBar(pBar, nPos, 0, true);
    else
        LeaveFormerDockBar(pBar, pFormer, false);
    // Set only after the bar has left its former dock bar, whose RemoveControlBar resets the
    // pointer to NULL.
    pBar->m_pDockBar = this;
    if (pBar->m_pDockContext != NULL && !m_bFloating)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    if (bHidden)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (bApplyRect && lpRect != NULL)
        pBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    // The bar is docked for real now, so a placeholder kept for it, here or in another dock bar of
    // the frame, would only reserve a second place.
    RemovePlaceholder(pBar, true);
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    if (pExt != NULL && pExt->IsWholeRowBar()) {
        // Removing the old entry or a placeholder may have shifted the array, so nPos is out of
        // date and the bar is searched for again.
        const int nNow = ExtDockRows::Find(m_arrBars, pBar);
        if (nNow > 0)
            ExtDockRows::GiveOwnRow(m_arrBars, nNow);
    }
    ScheduleFrameLayout();
}

BOOL CExtDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    return RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder, false);
}

// nPosExclude below 0 means that the bar really leaves; otherwise it stays docked and only its
// other entry is removed. With nAddPlaceHolder at 1 a placeholder takes over the entry, and with 0
// the placeholders for the bar are cleared as well. A bar without a dock context returns FALSE
// before the floating frame or the layout is dealt with.
BOOL CExtDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder, bool bDelayFrameLayout) {
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    // Resizable bars never leave a placeholder behind.
    if (pExt != NULL && !pExt->IsFixedSizeBar() && nAddPlaceHolder == 1)
        nAddPlaceHolder = 0;
    const int nPos = ExtDockRows::Find(m_arrBars, pBar, nPosExclude);
    if (nPos > 0) {
        if (nAddPlaceHolder == 1)
            ExtDockRows::ReplaceWithPlaceholder(m_arrBars, nPos, (UINT)pBar->GetDlgCtrlID());
        else
            ExtDockRows::RemoveAt(m_arrBars, nPos);
    }
    if (nAddPlaceHolder == 0 && pBar->m_hWnd != NULL)
        RemovePlaceholder(pBar, true);
    // When an old duplicate is removed the bar is still docked here, so the pointer must stay.
    if (pBar->m_pDockBar == this && nPosExclude < 0)
        pBar->m_pDockBar = NULL;
    if (pBar->m_pDockContext == NULL)
        return FALSE;
    if (m_bFloating) {
        CFrameWnd* pMini = GetParentFrame();
        // A floating frame with no visible bar is hidden if bars remain docked in it, so it can be
        // shown again later, and destroyed if there are none.
        if (pMini != NULL && GetDockedVisibleCount() == 0) {
            if (GetDockedCount() == 0) {
                pMini->DestroyWindow();   // this dock bar goes with it: touch nothing after
                return TRUE;
            }
            pMini->ShowWindow(SW_HIDE);
        }
    } else if (bDelayFrameLayout) {
        ScheduleFrameLayout();
    }
    return TRUE;
}

bool CExtDockBar::RemovePlaceholder(CControlBar* pBar, bool bSearchFrame, bool* pbFound) {
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return false;
    return RemovePlaceholder((UINT)pBar->GetDlgCtrlID(), bSearchFrame, pbFound);
}

// Looks in this dock bar first and, if bSearchFrame is set, in the other dock bars of the frame.
// It stops at the first match, so one call removes at most one match. pbFound, when given, holds
// the same value as the result.
bool CExtDockBar::RemovePlaceholder(UINT nID, bool bSearchFrame, bool* pbFound) {
    if (pbFound != NULL)
        *pbFound = false;
    // Only IDs from 1 to 65535 can belong to a placeholder.
    if (nID == 0 || nID >= 0x10000)
        return false;
    if (ExtDockRows::RemovePlaceholder(m_arrBars, nID)) {
        if (pbFound != NULL)
            *pbFound = true;
        return true;
    }
    if (!bSearchFrame)
        return false;
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(this);
    if (pFrame == NULL)
        return false;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar);
        if (pDock != NULL && pDock != this && ExtDockRows::RemovePlaceholder(pDock->m_arrBars, nID)) {
            if (pbFound != NULL)
                *pbFound = true;
            return true;
        }
    }
    return false;
}

// Gives the bar a row of its own before or after the anchor's row. The anchor may be the bar
// itself: its old entry then stays until the new one is in, because it marks the place.
void CExtDockBar::DockControlBarInRow(CControlBar* pAnchor, CControlBar* pBar, bool bBefore) {
    CDockBar* pFormer = pBar->m_pDockBar;
    const bool bFromFloating = pFormer != NULL && pFormer != this && pFormer->m_bFloating;
    const int nVisibleBefore = GetDockedVisibleCount();
    // the former dock bar may go with its mini frame while the bar leaves it: keep its handle
    const HWND hFormer = pFormer != NULL ? pFormer->m_hWnd : NULL;
    AdoptBar(pBar);
    if (pFormer != NULL && pFormer != this) {
        if (pFormer->m_bFloating || !pFormer->IsKindOf(RUNTIME_CLASS(CExtDockBar)))
            pFormer->RemoveControlBar(pBar);
        else
            static_cast<CExtDockBar*>(pFormer)->RemoveControlBar(pBar, -1, 0, true);
    } else if (pFormer == this && pAnchor != pBar) {
        const int nOld = ExtDockRows::Find(m_arrBars, pBar);
        if (nOld > 0)
            ExtDockRows::RemoveAt(m_arrBars, nOld);
    }
    // Searched only after the bar's old entry is gone, as that removal can shift the anchor.
    int nAnchor = ExtDockRows::Find(m_arrBars, pAnchor);
    // Without an anchor in this dock bar, the last entry marks the place.
    if (nAnchor < 1)
        nAnchor = (int)m_arrBars.GetSize() - 1;
    const int nNew = ExtDockRows::InsertOwnRow(m_arrBars, nAnchor, bBefore, pBar);
    if (pAnchor == pBar) {
        // The bar now stands in the array twice; excluding nNew finds the old entry.
        const int nOld = ExtDockRows::Find(m_arrBars, pBar, nNew);
        if (nOld > 0)
            ExtDockRows::RemoveAt(m_arrBars, nOld);
    }
    pBar->m_pDockBar = this;
    if (pBar->m_pDockContext != NULL)
        pBar->m_pDockContext->m_uMRUDockID = (UINT)GetDlgCtrlID();
    if (bFromFloating && nVisibleBefore == 0 && hFormer != NULL && ::IsWindow(hFormer) &&
        CWnd::FromHandlePermanent(hFormer) == pFormer) {
        CFrameWnd* pMini = pFormer->GetParentFrame();
        if (pMini != NULL) {
            if (pFormer->GetDockedCount() == 0)
                pMini->DestroyWindow();
            else
                pMini->ShowWindow(SW_HIDE);
        }
    }
    pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcNestedLayout();
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame == NULL || !pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        CompactFrameCircles();
}

void CExtDockBar::DockControlBarAtEdge(CControlBar* pBar, bool bInnerSide) {
    const UINT nID = (UINT)GetDlgCtrlID();
    // Rows are laid out from the left or the top, so in a right or bottom dock bar the first row
    // is the one nearest the middle of the frame. The inner side there is the start of the array.
    const bool bStart = bInnerSide && (nID == AFX_IDW_DOCKBAR_RIGHT || nID == AFX_IDW_DOCKBAR_BOTTOM);
    CDockBar* pFormer = pBar->m_pDockBar;
    if (pFormer != this) {
        AdoptBar(pBar);
        if (pFormer != NULL) {
            CExtDockBar* pExtFormer = DYNAMIC_DOWNCAST(CExtDockBar, pFormer);
            if (pExtFormer != NULL && !pFormer->m_bFloating) {
                pExtFormer->RemoveControlBar(pBar, -1, 0, true);
                pExtFormer->CompactNestedContainers();
            } else {
                pFormer->RemoveControlBar(pBar);
            }
        }
        if (bStart)
            ExtDockRows::InsertAtStart(m_arrBars, pBar);
        else
            ExtDockRows::JoinLastRow(m_arrBars, pBar);
        pBar->m_pDockBar = this;
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_uMRUDockID = nID;
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const int nPos = ExtDockRows::Find(m_arrBars, pBar);
        if (nPos == 1)
            return;
        ExtDockRows::RemoveAt(m_arrBars, nPos);
        if (bStart)
            ExtDockRows::InsertAtStart(m_arrBars, pBar);
        else
            ExtDockRows::AppendRow(m_arrBars, pBar);
    }
    CompactFrameCircles();
}

void CExtDockBar::ReleaseDockedBars() {
    // Changing parents sends messages that could start a layout while the array is half emptied;
    // the lock holds that off.
    const bool bWasLocked = LockLayout(true);
    // Going backwards keeps the indexes still to be visited valid. With NULL, A, B, NULL the loop
    // handles B at 2 and A at 1, and the clean-up below cuts the two NULLs left to one.
    for (int i = (int)m_arrBars.GetSize() - 2; i >= 1; i--) {
        void* p = m_arrBars[i];
        // The entry goes before the bar is touched, so code called during SetParent no longer
        // finds the bar in this array.
        m_arrBars.RemoveAt(i);
        if (p == NULL || ExtDockRows::IsPlaceholder(p))
            continue;
        CControlBar* pBar = static_cast<CControlBar*>(p);
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        if (pExt != NULL)
            pExt->m_nTracking |= CExtControlBar::trackReparenting;
        pBar->m_pDockBar = NULL;
        // The bar goes back to its dock site so that it outlives this window. The parent is
        // changed only if it differs and both windows still exist.
        if (pBar->m_hWnd != NULL && ::IsWindow(pBar->m_hWnd) && pBar->m_pDockSite != NULL &&
            pBar->m_pDockSite->m_hWnd != NULL && ::GetParent(pBar->m_hWnd) != pBar->m_pDockSite->m_hWnd)
            pBar->SetParent(pBar->m_pDockSite);
        if (pExt != NULL)
            pExt->m_nTracking &= ~CExtControlBar::trackReparenting;
    }
    // An empty dock bar consists of exactly one NULL, the leading row end that the searches and
    // insertions count on.
    if (m_arrBars.GetSize() == 0)
        m_arrBars.Add(NULL);
    while (m_arrBars.GetSize() > 1)
        m_arrBars.RemoveAt(1);
    LockLayout(bWasLocked);
}

// ---- The bars context menu ----------------------------------------------------------------------

void CExtDockBar::OnContextMenu(CWnd*, CPoint point) {
    if (CExtControlBar::IsFrameInHelpMode(this))
        return;
    CControlBar* pFirst = NULL;
    for (int i = 0; i < (int)m_arrBars.GetSize() && pFirst == NULL; i++)
        pFirst = EntryBar(m_arrBars, i);
    if (pFirst == NULL)
        return;
    // The first real bar stands for the whole dock bar: its owner, or else its parent, becomes the
    // window the menu is created for.
    CWnd* pOwner = pFirst->GetOwner();
    if (pOwner == NULL)
        pOwner = pFirst->GetParent();
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(this);
    if (pFrame == NULL || pOwner == NULL)
        return;
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    // The conditions run in order: the menu is created, filled and then checked for items. If one
    // of them fails, the popup is still owned here and is deleted.
    if (!pPopup->CreatePopupMenu(pOwner->m_hWnd) ||
        !CExtControlBar::FillBarsContextMenu(pFrame, pPopup, CExtControlBar::eventBarsMenuOfDockBar, this,
                                             WM_CONTEXTMENU, 0) ||
        pPopup->GetItemCount() == 0) {
        delete pPopup;
        return;
    }
    pOwner->SetFocus();
    // Only a failed start leaves the popup to be deleted here; after a successful one this method
    // must not touch it again.
    if (!pPopup->TrackPopupMenu(0x800, point.x, point.y))
        delete pPopup;
}
