// The control bar's lookup and row queries, and the sizes and row layout of a docked bar. The
// rows are read from the dock bar's array: a NULL entry ends a row, entries below 0x10000 are
// placeholders (ids of bars that are away), not bars.
#include "CExtControlBar.h"
#include "CExtDockBar.h"
#include "CExtDockOuterBar.h"
#include "CExtDynControlBar.h"
#include "ExtBarRowSizing.h"
#include "ExtDockRows.h"
#include <CSingleLock.h>
#include <algorithm>

namespace {

// Filters out both kinds of entry that are not bars, so callers can use the result without looking
// at the array. A placeholder is a small number stored as a pointer; using it as an object would
// read invalid memory. The index must lie inside the array, as it is not checked here.
CControlBar* EntryBar(const CDockBar* pDockBar, int i) {
    void* p = pDockBar->m_arrBars[i];
    return (p == NULL || ExtDockRows::IsPlaceholder(p)) ? NULL : static_cast<CControlBar*>(p);
}

// Judges one bar. A foreign bar (one that is not a library bar) fails only on bExtBarsOnly;
// bSkipFixedSize alone lets it through, because its sizing mode cannot be asked.
bool PassesFilters(CControlBar* pBar, bool bExtBarsOnly, bool bSkipFixedSize) {
    CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
    if (bExtBarsOnly && pExt == NULL)
        return false;
    if (bSkipFixedSize && pExt != NULL && pExt->IsFixedSizeBar())
        return false;
    return true;
}

// The length the window has on screen now. LayoutRow uses it for foreign and fixed-size bars,
// whose length is not taken from a stored docked size.
int WindowLength(CControlBar* pBar, bool bHorz) {
    CRect rc;
    pBar->GetWindowRect(&rc);
    return bHorz ? rc.Width() : rc.Height();
}

// What a walk over the entries nStart..nEnd-1 of a dock bar finds. Every bar walked (only the
// visible ones with bVisibleOnly) counts toward the union of their windows, whether one of them
// is a resizable library bar, and the row's fullness (a whole-row bar, or lengths that fill the
// dock bar); add(pBar, pExt) is called for each, pExt being the bar as a library bar or NULL.
struct RowScan {
    // In screen coordinates, and empty until a bar has been counted.
    CRect rcUnion;
    bool bHaveResizable = false;
    bool bRowFull = false;

    // UnionRect ignores an empty rectangle, so the first bar's window becomes the union unchanged.
    RowScan() { rcUnion.SetRectEmpty(); }
    // Hands the findings to a row query's optional outputs.
    void Store(CRect* pRcUnion, bool* pbHaveResizable, bool* pbRowFull) const {
        // Each output may be NULL on its own. A freshly built RowScan stored through here gives
        // the "nothing found" values: empty rectangle, false, false.
        if (pRcUnion != NULL)
            *pRcUnion = rcUnion;
        if (pbHaveResizable != NULL)
            *pbHaveResizable = bHaveResizable;
        if (pbRowFull != NULL)
            *pbRowFull = bRowFull;
    }
};

// The row is walked once; nEnd is exclusive. Lengths run along the row: widths if bHorz, heights
// otherwise. The dock bar and its entries must stay unchanged while add runs, as the walk goes by
// index.
template <class Add>
RowScan ScanRow(const CDockBar* pDock, int nStart, int nEnd, bool bHorz, bool bVisibleOnly, Add add) {
    RowScan scan;
    bool bWhole = false;
    int nSum = 0;
    for (int i = nStart; i < nEnd; i++) {
        CControlBar* p = EntryBar(pDock, i);
        if (p == NULL || (bVisibleOnly && !p->IsVisible()))
            continue;
        CRect rc;
        p->GetWindowRect(&rc);
        scan.rcUnion.UnionRect(&scan.rcUnion, &rc);
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        if (pExt != NULL && !pExt->IsFixedSizeBar())
            scan.bHaveResizable = true;
        // A whole-row bar makes the row full by itself, so its length need not enter the sum.
        if (pExt != NULL && pExt->IsWholeRowBar())
            bWhole = true;
        else
            nSum += bHorz ? rc.Width() : rc.Height();
        // Called after the bar has been counted, so whatever the callback leaves out of its list
        // still affects the union and both flags.
        add(p, pExt);
    }
    CRect rcDock;
    pDock->GetWindowRect(&rcDock);
    // One pixel short still counts as full. In a dock bar 1000 wide, bars of 400 and 599 sum to
    // 999 and fill the row; 400 and 598 do not.
    scan.bRowFull = bWhole || nSum >= (bHorz ? rcDock.Width() : rcDock.Height()) - 1;
    return scan;
}

}  // namespace

// Gives the row as array positions nStart to nEnd-1, with the bar at nIndex. On false the outputs
// are not usable: nStart and nEnd are never written, and nIndex is either untouched or negative.
// Callers declare them uninitialised, so they must test the result first.
bool CExtControlBar::FindRow(const CControlBar* pBar, int& nStart, int& nEnd, int& nIndex) {
    if (pBar == NULL || pBar->m_pDockBar == NULL)
        return false;
    const CPtrArray& arr = pBar->m_pDockBar->m_arrBars;
    nIndex = ExtDockRows::Find(arr, pBar);
    if (nIndex < 0)
        return false;
    ExtDockRows::RowOf(arr, nIndex, nStart, nEnd);
    return true;
}

// ---- Lookup -------------------------------------------------------------------------------------

namespace {

// The filter's hit-test bits and the code WM_NCHITTEST must give at the point for each; every
// bit present must hold (so two bits of different codes never match).
const struct {
    DWORD dwBit;
    UINT nCode;
} kHitTestBits[] = {
    {0x40000, HTLEFT},        {0x80000, HTRIGHT},        {0x100000, HTTOP},        {0x200000, HTBOTTOM},
    {0x400000, HTTOPLEFT},    {0x800000, HTTOPRIGHT},    {0x1000000, HTBOTTOMLEFT}, {0x2000000, HTBOTTOMRIGHT},
    {0x4000000, HTNOWHERE},   {0x10000000, HTSIZE},      {0x20000000, HTMINBUTTON}, {0x40000000, HTMAXBUTTON},
    {0x80000000, HTCLIENT},
};

// Sends WM_NCHITTEST at most once per bar, and not at all when the filter holds none of the
// table's bits; the point must be in screen coordinates. Example: with 0x40000 and 0x80000 both
// set, an answer of HTLEFT passes the first entry and fails the second, so the bar is rejected.
bool PassesHitTestBits(CExtControlBar* pBar, DWORD dwFilter, CPoint pt) {
    bool bAsked = false;
    UINT nCode = 0;
    for (const auto& bit : kHitTestBits) {
        if ((dwFilter & bit.dwBit) == 0)
            continue;
        if (!bAsked) {
            nCode = (UINT)pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            bAsked = true;
        }
        if (nCode != bit.nCode)
            return false;
    }
    return true;
}

}  // namespace

// The siblings are the bars that share this bar's docking frame; the frame is looked up here and
// the rest is left to FindBarsByFilter.
void CExtControlBar::CollectSiblingBars(bool bExcludeThis, CArray<CExtControlBar*, CExtControlBar*>& arr,
                                        DWORD dwFilter, int x, int y) {
    FindBarsByFilter(bExcludeThis ? this : NULL, GetDockSiteFrame(this), arr, dwFilter, x, y);
}

// The low twelve bits form groups that must each accept the bar: 0x7 for sizing, 0xF8 for the
// docking side, 0x300 and 0xC00 for the two kinds of visibility. The higher bits add tests at the
// point x, y, in screen coordinates. The array is emptied first, so an unusable filter gives an
// empty result.
void CExtControlBar::FindBarsByFilter(CExtControlBar* pExclude, CFrameWnd* pFrame,
                                      CArray<CExtControlBar*, CExtControlBar*>& arr, DWORD dwFilter, int x,
                                      int y) {
    arr.RemoveAll();
    // A group without a bit could accept no bar, so the walk is spared. The side group is not
    // tested here, but behaves the same: 0x507 passes this line and then finds nothing, while
    // 0x50F finds bars docked at the top.
    if ((dwFilter & 0x7) == 0 || (dwFilter & 0x300) == 0 || (dwFilter & 0xC00) == 0)
        return;
    const CPoint pt(x, y);
    CArray<CExtControlBar*, CExtControlBar*> all;
    GetAllBars(all);
    CSingleLock lock(&GetAllBarsLock(), TRUE);   // held for the whole walk, as every walk of the list
    for (INT_PTR i = 0; i < all.GetSize(); i++) {
        CExtControlBar* pBar = all[i];
        if (pBar->m_hWnd == NULL || !::IsWindow(pBar->m_hWnd))
            continue;
        // Leaves out the excluded bar and the bars nested in it; IsChild is true at any depth, so
        // bars inside a container inside the excluded one go too.
        if (pExclude != NULL && (pBar == pExclude ||
                                 (pExclude->m_hWnd != NULL && ::IsChild(pExclude->m_hWnd, pBar->m_hWnd))))
            continue;
        if ((pBar->m_nOptions & optInDialog) != 0 || pBar->GetDockingFrame() != pFrame)
            continue;
        // Dock bars and containers can be in the list as well, being library bars themselves, but
        // they are not results of a search.
        if (pBar->IsKindOf(RUNTIME_CLASS(CExtDockBar)) || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            continue;
        bool bDup = false;
        for (INT_PTR j = 0; j < arr.GetSize() && !bDup; j++)
            bDup = arr[j] == pBar;
        if (bDup)
            continue;
        // With all twelve bits set no test in this block could reject a bar, so the block is
        // skipped as a whole.
        if ((dwFilter & 0x0FFF) != 0x0FFF) {
            if (pBar->IsFixedSizeBar()) {
                if ((dwFilter & 0x1) == 0)
                    continue;
            } else {
                // A resizable bar is either at its minimum length in the row (0x2) or not (0x4).
                // The fixed-size test comes first, so a fixed-size bar is never judged by its
                // length.
                const bool bMin = pBar->IsMinimizedInRow();
                if ((dwFilter & (bMin ? 0x2 : 0x4)) == 0)
                    continue;
            }
            if ((dwFilter & (pBar->IsVisible() ? 0x100 : 0x200)) == 0)
                continue;
            // Not the same as the test before it: IsWindowVisible is also false when a parent
            // window is hidden, even if the bar itself is shown.
            if ((dwFilter & (pBar->IsWindowVisible() ? 0x400 : 0x800)) == 0)
                continue;
            // 0x80 stands for a bar that is not docked. Among the docked ones 0x40 is the
            // remainder: the right side and any dock bar id other than the three named here.
            DWORD dwSide = 0x80;
            if (pBar->IsDocked()) {
                const UINT nID = pBar->GetDockSideId();
                dwSide = nID == AFX_IDW_DOCKBAR_TOP      ? 0x08
                         : nID == AFX_IDW_DOCKBAR_BOTTOM ? 0x10
                         : nID == AFX_IDW_DOCKBAR_LEFT   ? 0x20
                                                         : 0x40;
            }
            if ((dwFilter & dwSide) == 0)
                continue;
        }
        // A floating bar is tested by its frame's window, so a point on that frame's caption or
        // border hits the bar too.
        if (dwFilter & 0x8000) {
            CWnd* pWndTest = pBar;
            if (pBar->IsFloating() && pBar->GetParentFrame() != NULL)
                pWndTest = pBar->GetParentFrame();
            CRect rc;
            pWndTest->GetWindowRect(&rc);
            if (!rc.PtInRect(pt))
                continue;
        }
        if (dwFilter & 0x20000) {
            CRect rcWnd;
            pBar->GetWindowRect(&rcWnd);
            // m_rcGrip is relative to the window's top left corner, so it is moved to screen
            // coordinates first. Example: a grip of (0,0)-(10,30) in a window at (200,100) covers
            // (200,100)-(210,130). A bar with an empty grip cannot match.
            CRect rcGrip(pBar->m_rcGrip);
            rcGrip.OffsetRect(rcWnd.TopLeft());
            if (rcGrip.IsRectEmpty() || !rcGrip.PtInRect(pt))
                continue;
        }
        if (dwFilter & 0x10000) {
            CRect rc;
            pBar->GetClientRect(&rc);
            pBar->ClientToScreen(&rc);
            if (!rc.PtInRect(pt))
                continue;
        }
        // Kept as the last test because it sends a message to the bar; bars rejected above do not
        // receive it.
        if (!PassesHitTestBits(pBar, dwFilter, pt))
            continue;
        arr.Add(pBar);
        // With 0x8000 the result holds at most one bar, the first in list order that passes every
        // test.
        if (dwFilter & 0x8000)
            break;
    }
}

CFrameWnd* CExtControlBar::GetDockingFrame() const { return GetDockSiteFrame(this); }

// The dock site wins when it is set. Otherwise the frame is found through the window's parents,
// which needs a window: a bar without either yields NULL.
CFrameWnd* CExtControlBar::GetDockSiteFrame(const CControlBar* pBar) {
    if (pBar == NULL)
        return NULL;
    if (pBar->m_pDockSite != NULL)
        return pBar->m_pDockSite;
    if (pBar->m_hWnd == NULL)
        return NULL;
    CFrameWnd* pFrame = pBar->GetParentFrame();
    // A floating bar's nearest frame is the mini frame around it; the frame wanted is the one that
    // owns that mini frame.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    return pFrame;
}

UINT CExtControlBar::GetDockSideId() const {
    CWnd* pDock = m_pDockBar;
    // Before m_pDockBar is set the parent window may already be the dock bar. FromHandlePermanent
    // creates no temporary object and gives NULL for a window without a CWnd of its own.
    if (pDock == NULL && m_hWnd != NULL)
        pDock = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (pDock != NULL && pDock->IsKindOf(RUNTIME_CLASS(CDockBar)) && pDock->m_hWnd != NULL &&
        ::IsWindow(pDock->m_hWnd))
        return (UINT)pDock->GetDlgCtrlID();
    // Also the answer for a bar with no dock bar at all, so this id alone does not prove that the
    // bar floats.
    return AFX_IDW_DOCKBAR_FLOAT;
}

// Gives -1 when the bar has no dock bar or a foreign one, which has no circle number.
int CExtControlBar::GetDockBarCircle() const {
    CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    return pDock != NULL ? (int)pDock->GetCircleNo() : -1;
}

// ---- Row queries --------------------------------------------------------------------------------

CControlBar* CExtControlBar::GetRowNeighbour(CControlBar* pBar, bool bForward, bool bExtBarsOnly,
                                             bool bSkipFixedSize) {
    // The filters are applied to pBar itself, not to the neighbour the walk finds; a caller that
    // needs a library bar must still check the result.
    if (!PassesFilters(pBar, bExtBarsOnly, bSkipFixedSize))
        return NULL;
    int nStart, nEnd, nIndex;
    if (!FindRow(pBar, nStart, nEnd, nIndex))
        return NULL;
    const CDockBar* pDock = pBar->m_pDockBar;
    const int nCount = (int)pDock->m_arrBars.GetSize();
    // Placeholders are stepped over and a NULL entry ends the walk. Example: in [NULL, A,
    // placeholder, B, NULL] the neighbour of A going forward is B, and going back there is none.
    // The bounds matter only if the array lacks a NULL at an end.
    for (int i = bForward ? nIndex + 1 : nIndex - 1; i >= 0 && i < nCount; i += bForward ? 1 : -1) {
        void* p = pDock->m_arrBars[i];
        if (p == NULL)
            return NULL;
        if (!ExtDockRows::IsPlaceholder(p))
            return static_cast<CControlBar*>(p);
    }
    return NULL;
}

// Never fails: when the filters reject pBar, when it is not docked, or when nothing lies beyond
// it, the answer is pBar itself. Hidden bars count as edge bars.
CControlBar* CExtControlBar::GetRowEdgeBar(CControlBar* pBar, bool bLast, bool bExtBarsOnly, bool bSkipFixedSize) {
    if (!PassesFilters(pBar, bExtBarsOnly, bSkipFixedSize))
        return pBar;
    int nStart, nEnd, nIndex;
    if (!FindRow(pBar, nStart, nEnd, nIndex))
        return pBar;
    const CDockBar* pDock = pBar->m_pDockBar;
    if (bLast) {
        // The walk starts at the edge and stops short of pBar, so the first bar met is the
        // outermost one.
        for (int i = nEnd - 1; i > nIndex; i--)
            if (CControlBar* p = EntryBar(pDock, i))
                return p;
    } else {
        for (int i = nStart; i < nIndex; i++)
            if (CControlBar* p = EntryBar(pDock, i))
                return p;
    }
    return pBar;
}

// Lists the visible bars of the row, foreign ones included; a hidden bar is therefore missing from
// its own list. pnThisIdx receives the position in the dock bar's array, not in arr: for B in
// [NULL, A, B, NULL] it is 2, while B is arr[1].
void CExtControlBar::GetRowBars(CArray<CControlBar*, CControlBar*>& arr, CRect* pRcUnion, int* pnThisIdx,
                                bool* pbHaveResizable, bool* pbRowFull) const {
    arr.RemoveAll();
    // The outputs are reset before the row is looked up, so an undocked bar leaves defined values
    // behind.
    RowScan().Store(pRcUnion, pbHaveResizable, pbRowFull);
    if (pnThisIdx != NULL)
        *pnThisIdx = -1;
    int nStart, nEnd, nIndex;
    if (!FindRow(this, nStart, nEnd, nIndex))
        return;
    if (pnThisIdx != NULL)
        *pnThisIdx = nIndex;
    ScanRow(m_pDockBar, nStart, nEnd, IsDockedHorizontally(), true, [&](CControlBar* p, CExtControlBar*) {
        arr.Add(p);
    }).Store(pRcUnion, pbHaveResizable, pbRowFull);
}

void CExtControlBar::GetRowBarsAll(CArray<CExtControlBar*, CExtControlBar*>& arr, bool bSkipFixedSize,
                                   CRect* pRcUnion, int* pnThisIdx, bool* pbHaveResizable, bool* pbRowFull) const {
    arr.RemoveAll();
    RowScan().Store(pRcUnion, pbHaveResizable, pbRowFull);
    if (pnThisIdx != NULL)
        *pnThisIdx = -1;
    int nStart, nEnd, nIndex;
    if (!FindRow(this, nStart, nEnd, nIndex))
        return;
    if (pnThisIdx != NULL)
        *pnThisIdx = nIndex;
    // hidden bars count too; only library bars are listed
    ScanRow(m_pDockBar, nStart, nEnd, IsDockedHorizontally(), false, [&](CControlBar*, CExtControlBar* pExt) {
        // Skipping fixed-size bars shortens the list only; they still count toward the union and
        // the row's fullness.
        if (pExt != NULL && !(bSkipFixedSize && pExt->IsFixedSizeBar()))
            arr.Add(pExt);
    }).Store(pRcUnion, pbHaveResizable, pbRowFull);
}

void CExtControlBar::GetAdjacentRowBars(bool bNext, CArray<CControlBar*, CControlBar*>& arr, CRect* pRcUnion,
                                        int* pnRowIdx, bool* pbHaveResizable, bool* pbRowFull) const {
    arr.RemoveAll();
    RowScan().Store(pRcUnion, pbHaveResizable, pbRowFull);
    if (pnRowIdx != NULL)
        *pnRowIdx = -1;
    int nStart, nEnd, nIndex;
    if (!FindRow(this, nStart, nEnd, nIndex))
        return;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    int nRowStart, nRowEnd;
    if (bNext) {
        // nEnd is the NULL that ends this row, so the next row starts one entry later. In [NULL,
        // A, NULL, B, NULL] A has nEnd 2 and the next row starts at 3; B has nEnd 4, and 5 is past
        // the array.
        if (nEnd + 1 >= (int)bars.GetSize())
            return;
        ExtDockRows::RowOf(bars, nEnd + 1, nRowStart, nRowEnd);
    } else {
        // nStart - 1 is the NULL between the rows and nStart - 2 the last entry of the row before.
        // For B in the same array that is entry 1, which is A; for A it is -1, so there is no
        // earlier row.
        if (nStart - 2 < 1)
            return;
        ExtDockRows::RowOf(bars, nStart - 2, nRowStart, nRowEnd);
    }
    if (nRowStart <= 0 || nRowStart >= nRowEnd)
        return;
    // The array position of the row's first entry, not the number of the row.
    if (pnRowIdx != NULL)
        *pnRowIdx = nRowStart;
    ScanRow(m_pDockBar, nRowStart, nRowEnd, IsDockedHorizontally(), true, [&](CControlBar* p, CExtControlBar*) {
        arr.Add(p);
    }).Store(pRcUnion, pbHaveResizable, pbRowFull);
}

// Hidden bars before this one count, placeholders do not. An undocked bar is never first.
bool CExtControlBar::IsFirstInRow(bool bResizableOnly) const {
    int nStart, nEnd, nIndex;
    if (!FindRow(this, nStart, nEnd, nIndex))
        return false;
    // any bar before it in the row (with bResizableOnly the walk stops at the first fixed-size
    // or foreign bar, which answers the same)
    (void)bResizableOnly;
    for (int i = nStart; i < nIndex; i++)
        if (EntryBar(m_pDockBar, i) != NULL)
            return false;
    return true;
}

// With bResizableOnly hidden bars count and fixed-size ones are ignored, so a fixed-size bar is
// never last. Without it only visible bars are compared, so a hidden bar is never last.
bool CExtControlBar::IsLastInRow(bool bResizableOnly) const {
    if (bResizableOnly) {
        CArray<CExtControlBar*, CExtControlBar*> arr;
        GetRowBarsAll(arr, true);
        return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
    }
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    return arr.GetSize() > 0 && arr[arr.GetSize() - 1] == this;
}

// ---- Sizes and the row layout -------------------------------------------------------------------

CSize CExtControlBar::CalcStateSize(bool bHorz) {
    (void)bHorz;
    // The size follows the bar's present state, whatever direction the caller asked for.
    if (IsFloating())
        return m_sizeFloated;
    if (IsDockedHorizontally()) {
        // The raised thickness is stored, not merely returned: with a stored 20 and a minimum of
        // 35 the bar keeps 35 from now on. The length along the row is left as it is.
        m_sizeDockedH.cy = std::max((int)m_sizeDockedH.cy, GetMinExtentHorz());
        return m_sizeDockedH;
    }
    m_sizeDockedV.cx = std::max((int)m_sizeDockedV.cx, GetMinExtentVert());
    return m_sizeDockedV;
}

CSize CExtControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return CalcStateSize(bHorz != FALSE); }

CSize CExtControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    // Sizing as a floating window. A positive nLength is a size being tried out, and is stored at
    // once: the height with LM_LENGTHY, the width otherwise.
    if ((nMode & (LM_HORZDOCK | LM_VERTDOCK)) == 0 || IsFloating()) {
        if (nLength > 0) {
            if (nMode & LM_LENGTHY)
                m_sizeFloated.cy = nLength;
            else
                m_sizeFloated.cx = nLength;
        }
        if (nMode & (LM_MRUWIDTH | LM_COMMIT))
            return m_sizeFloated;
        return CalcStateSize((nMode & LM_HORZ) != 0);
    }
    // A given length or a dock bar that is merely measuring gets the stored size. Only a real
    // layout pass, with a negative nLength, may go on to rearrange the row.
    if (nLength >= 0 || (m_pDockBar != NULL && m_pDockBar->m_bLayoutQuery))
        return CalcStateSize((nMode & LM_HORZ) != 0);
    // Has to come before the size is read, since laying out the row can change this bar's own
    // length and thickness.
    LayoutRow();
    return CalcStateSize((nMode & LM_HORZ) != 0);
}

// Whatever is not docked vertically uses the horizontal length, so a floating bar reads and writes
// the length for a horizontal row here and in SetLengthInRow.
int CExtControlBar::GetLengthInRow() const {
    return IsDockedVertically() ? m_sizeDockedV.cy : m_sizeDockedH.cx;
}

// Stores the length without checking the minimum or laying anything out; the caller does both.
void CExtControlBar::SetLengthInRow(int nLength) {
    if (IsDockedVertically())
        m_sizeDockedV.cy = nLength;
    else
        m_sizeDockedH.cx = nLength;
}

// The same extent is also the lower limit of the thickness in CalcStateSize.
int CExtControlBar::GetMinLengthInRow() const {
    return IsDockedVertically() ? GetMinExtentVert() : GetMinExtentHorz();
}

// Collects the row's visible bars, has ExtDistributeRowLength work out the lengths, splits the row
// where told to, stores the sizes and moves the windows. It changes the dock bar's array, so
// positions taken before it must be looked up again afterwards.
void CExtControlBar::LayoutRow() {
    int nStart, nEnd, nIndex;
    if (!FindRow(this, nStart, nEnd, nIndex))
        return;
    CDockBar* pDock = m_pDockBar;
    const bool bHorz = IsDockedHorizontally();
    CRect rcAvail(pDock->m_rectLayout);
    // Without a layout rectangle from the dock bar, its client area serves as the space to fill.
    if (rcAvail.IsRectEmpty())
        pDock->GetClientRect(&rcAvail);
    int nAvailable = bHorz ? rcAvail.Width() : rcAvail.Height();
    if (nAvailable <= 0)
        nAvailable = 3;

    // the visible bars of the row; only the first resizable one lays it out
    std::vector<ExtRowSizingItem> items;
    std::vector<CControlBar*> bars;
    int nThis = -1, nThickness = 0;
    for (int i = nStart; i < nEnd; i++) {
        CControlBar* p = EntryBar(pDock, i);
        if (p == NULL || !p->IsVisible())
            continue;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        const bool bResizable = pExt != NULL && !pExt->IsFixedSizeBar();
        if (bResizable && nThis < 0 && p != this)
            return;  // an earlier resizable bar lays the row out
        if (p == this)
            nThis = (int)items.size();
        ExtRowSizingItem item;
        item.bResizable = bResizable;
        if (bResizable) {
            item.nMin = pExt->GetMinLengthInRow();
            item.nLength = pExt->GetLengthInRow();
            // The thickest resizable bar sets the thickness for the others: 80 and 120 in one row
            // both end at 120.
            nThickness = std::max(nThickness, (int)(bHorz ? pExt->m_sizeDockedH.cy : pExt->m_sizeDockedV.cx));
        } else {
            item.nLength = WindowLength(p, bHorz);
        }
        items.push_back(item);
        bars.push_back(p);
    }
    // This bar is hidden, so it is not among the items and has no place from which to distribute.
    if (nThis < 0)
        return;
    const int nBorder = bHorz ? afxData.cyBorder2 : afxData.cxBorder2;
    const ExtRowSizingResult result = ExtDistributeRowLength(items, nThis, nAvailable, nBorder);
    // A NULL put behind this bar ends the row there. The position is looked up in the array
    // because bars skips hidden bars and placeholders, so its indexes differ.
    if (result.nBreakAfter >= 0) {
        const int nPos = ExtDockRows::Find(pDock->m_arrBars, bars[result.nBreakAfter]);
        pDock->m_arrBars.InsertAt(nPos + 1, (void*)NULL);
    }
    if (result.nBreakBefore >= 0) {
        // Looked up after the first insertion, which may have moved the entry. Example: breaking
        // before C in [NULL, A, B, C, NULL] gives [NULL, A, B, NULL, C, NULL].
        const int nPos = ExtDockRows::Find(pDock->m_arrBars, bars[result.nBreakBefore]);
        pDock->m_arrBars.InsertAt(nPos, (void*)NULL);
        // The bars from the break on belong to the next row now and must not be sized or placed
        // with this one. items keeps its length, hence the double limit in the loop below.
        bars.resize(result.nBreakBefore);
    }
    if (result.bPlain)
        return;
    for (size_t i = 0; i < items.size() && i < bars.size(); i++) {
        if (!items[i].bResizable)
            continue;
        // The cast holds because bResizable was set only for bars that passed the dynamic cast.
        CExtControlBar* pExt = static_cast<CExtControlBar*>(bars[i]);
        pExt->SetLengthInRow(items[i].nLength);
        if (bHorz)
            pExt->m_sizeDockedH.cy = nThickness;
        else
            pExt->m_sizeDockedV.cx = nThickness;
    }
    // place the row in one deferred positioning
    HDWP hDWP = ::BeginDeferWindowPos((int)bars.size());
    int nPos = 0;
    for (CControlBar* p : bars) {
        CRect rc;
        // A child window is positioned in its parent's client coordinates, so the screen rectangle
        // is converted first.
        p->GetWindowRect(&rc);
        pDock->ScreenToClient(&rc);
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, p);
        if (pExt != NULL && !pExt->IsFixedSizeBar()) {
            const CSize size = pExt->CalcStateSize(bHorz);
            rc.right = rc.left + size.cx;
            rc.bottom = rc.top + size.cy;
        }
        // Only the coordinate along the row is set; the one across it stays. Widths of 200 and 150
        // give left edges of 0 and 200.
        if (bHorz)
            rc.OffsetRect(nPos - rc.left, 0);
        else
            rc.OffsetRect(0, nPos - rc.top);
        // DeferWindowPos returns NULL on failure and the batch is then lost, so neither it nor
        // EndDeferWindowPos may be called again with that handle.
        if (hDWP != NULL)
            hDWP = ::DeferWindowPos(hDWP, p->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        nPos += bHorz ? rc.Width() : rc.Height();
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
}

// Minimized means exactly at the minimum length; a bar one pixel longer counts as expanded.
bool CExtControlBar::IsMinimizedInRow() const {
    if (!IsDocked() || m_pDockSite == NULL || m_pDockBar == NULL)
        return false;
    return GetLengthInRow() == GetMinLengthInRow();
}

// True also for a bar alone in its row. A visible foreign bar makes it false, since it cannot be
// minimized; hidden bars are not looked at.
bool CExtControlBar::IsOnlyExpandedInRow() const {
    if (m_pDockBar == NULL || IsFloating() || IsMinimizedInRow())
        return false;
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        if (arr[i] == this)
            continue;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
        if (pExt == NULL || !pExt->IsMinimizedInRow())
            return false;
    }
    return true;
}

// Counts the visible bars of the wanted kind and says whether there is exactly one, which need not
// be this bar. With both flags set nothing is counted and the answer is false.
bool CExtControlBar::IsSingleInRow(bool bExcludeFixedSize, bool bOnlyFixedSize) const {
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    int nCount = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
        const bool bFixed = pExt == NULL || pExt->IsFixedSizeBar();
        if (bExcludeFixedSize && bFixed)
            continue;
        if (bOnlyFixedSize && !bFixed)
            continue;
        nCount++;
    }
    return nCount == 1;
}

void CExtControlBar::MinimizeInRow() {
    if (IsFloating() || m_pDockBar == NULL)
        return;
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    if (arr.GetSize() <= 1)
        return;
    std::vector<CExtControlBar*> others;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
        if (pExt != NULL && pExt != this && !pExt->IsFixedSizeBar())
            others.push_back(pExt);
    }
    int nFreed = GetLengthInRow() - GetMinLengthInRow();
    SetLengthInRow(GetMinLengthInRow());
    // Deals the freed length out one pixel at a time in turn, so the row's total stays the same.
    // Example: shrinking from 300 to 35 frees 265; of three others the first gains 89 and the
    // other two 88 each.
    for (size_t i = 0; nFreed > 0 && !others.empty(); i = (i + 1) % others.size(), nFreed--)
        others[i]->SetLengthInRow(others[i]->GetLengthInRow() + 1);
    if (m_pDockSite != NULL) {
        m_pDockSite->RecalcLayout();
        m_pDockSite->SetFocus();
    }
}

void CExtControlBar::MaximizeInRow() {
    if (IsFloating() || m_pDockBar == NULL)
        return;
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    if (arr.GetSize() <= 1)
        return;
    int nFreed = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, arr[i]);
        if (pExt == NULL || pExt == this || pExt->IsFixedSizeBar())
            continue;
        // Takes what each other resizable bar has above its minimum: bars of 200 and 150 with a
        // minimum of 35 give 165 + 115 = 280, which goes to this bar.
        nFreed += pExt->GetLengthInRow() - pExt->GetMinLengthInRow();
        pExt->SetLengthInRow(pExt->GetMinLengthInRow());
    }
    SetLengthInRow(GetLengthInRow() + nFreed);
    if (m_pDockSite != NULL)
        m_pDockSite->RecalcLayout();
}

void CExtControlBar::MakeSingleInRow() {
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == NULL || m_pDockBar == NULL)
        return;
    pFrame->RecalcLayout();
    CPtrArray& arr = m_pDockBar->m_arrBars;
    // Looked up after the layout above, because laying out a row can insert entries into the
    // array.
    int nPos = ExtDockRows::Find(arr, this);
    if (nPos < 0)
        return;
    // The end of the row is put in first so that nPos stays valid for the insertion before the
    // bar. For B, [NULL, A, B, C, NULL] becomes [NULL, A, NULL, B, NULL, C, NULL].
    if (nPos + 1 < (int)arr.GetSize() && arr[nPos + 1] != NULL)
        arr.InsertAt(nPos + 1, (void*)NULL);
    // Relies on the NULL at the head of the array: a bar's position is then at least 1 and there
    // is an entry before it.
    if (arr[nPos - 1] != NULL)
        arr.InsertAt(nPos, (void*)NULL);
    // Deliberately oversized; the layout on the next line works out the row from it.
    SetLengthInRow(32767);
    pFrame->RecalcLayout();
}
