/*
 * Lays out the bars docked inside a container bar and does away with the container once it is no
 * longer needed. A layout pass turns the bar array into a row list, has ExtContainerRows spread
 * the rows over this window's size, then stores the new sizes and moves the bars. Compacting
 * counts the array's entries and, with at most one bar and no placeholder left, hands that bar to
 * the dock bar holding the container and destroys the container. These steps share m_arrBars,
 * where a null entry ends a row and a placeholder keeps a bar's place.
 */
#include "CExtDockDynBar.h"
#include "CExtControlBar.h"
#include "CExtDynControlBar.h"
#include "ExtDockRows.h"
#include <CMiniFrameWnd.h>

IMPLEMENT_DYNCREATE(CExtDockDynBar, CExtDockBar)

CExtDockDynBar::CExtDockDynBar() : CExtDockBar(0) { m_bAutoDelete = TRUE; }

CExtDynControlBar* CExtDockDynBar::GetContainer() const {
    // FromHandlePermanent answers only for windows that already have a lasting C++ object, so a
    // parent of another kind gives NULL.
    if (m_hWnd == NULL)
        return NULL;
    return DYNAMIC_DOWNCAST(CExtDynControlBar, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

LRESULT CExtDockDynBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CExtDockBar::WindowProc(nMsg, wParam, lParam);
    // The first WM_SIZE takes this bar off the frame's list, and the flag keeps later ones from
    // repeating it. m_pDockSite stays set.
    if (nMsg == WM_SIZE && !m_bOutOfFrameList) {
        // the container places this dock bar; the frame must not
        CFrameWnd* pFrame = m_pDockSite;
        if (pFrame != NULL)
            pFrame->RemoveControlBar(this);
        m_bOutOfFrameList = true;
    }
    return lResult;
}

void CExtDockDynBar::CollectDockedBars(CArray<CExtControlBar*, CExtControlBar*>& arr) const {
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++) {
        void* p = m_arrBars[i];
        // Placeholders must be ruled out before the cast, because such an entry is not a pointer
        // to an object. Hidden bars are collected too.
        if (p == NULL || ExtDockRows::IsPlaceholder(p))
            continue;
        if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CObject*>(p)))
            arr.Add(pExt);
    }
}

ExtContainerRows::RowList CExtDockDynBar::BuildRowList() const {
    ExtContainerRows::RowList list;
    const bool bHorz = IsHorzInner();
    const int nCount = (int)m_arrBars.GetSize();
    for (int i = 1; i < nCount; i++) {
        void* p = m_arrBars[i];
        if (p == NULL) {
            // A new row opens only if the last one has a bar, and not at the closing null. The
            // entries null, A, null, placeholder, null, B, null give two rows, A and B: the null
            // after the placeholder finds its row still empty.
            if (i < nCount - 1 && (list.rows.empty() || !list.rows.back().bars.empty()))
                list.rows.emplace_back();
            continue;
        }
        if (ExtDockRows::IsPlaceholder(p))
            continue;
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CObject*>(p));
        if (pBar == NULL || !pBar->IsVisible())
            continue;
        ExtContainerRows::Bar bar;
        // Along is the direction in which a row runs. In a vertical dock bar a docked size of 200
        // by 300 gives 300 along and 200 across.
        bar.nAlong = bHorz ? pBar->m_sizeDockedH.cx : pBar->m_sizeDockedV.cy;
        bar.nAcross = bHorz ? pBar->m_sizeDockedH.cy : pBar->m_sizeDockedV.cx;
        bar.nMinAlong = bHorz ? pBar->GetMinExtentHorz() : pBar->GetMinExtentVert();
        bar.nMinAcross = bHorz ? pBar->GetMinExtentVert() : pBar->GetMinExtentHorz();
        if (list.rows.empty())
            list.rows.emplace_back();
        list.rows.back().bars.push_back(bar);
    }
    ExtContainerRows::Summarise(list);
    return list;
}

CSize CExtDockDynBar::CalcFixedLayout(BOOL bStretch, BOOL) {
    CRect rcWnd(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetWindowRect(&rcWnd);
    // The container sets this window's size, so the answer is the current size, and without
    // bStretch nothing is moved.
    if (m_hWnd == NULL || !bStretch || rcWnd.Width() < 1 || rcWnd.Height() < 1)
        return rcWnd.Size();
    // the delayed shows and hides of the bars inside (a container shown or hidden with the bars
    // in it) are carried out here, as the frame's dock bars carry out theirs; the frame never
    // lays these bars out itself
    HDWP hShows = ::BeginDeferWindowPos(1);
    for (INT_PTR i = 1; i < m_arrBars.GetSize() && hShows != NULL; i++) {
        void* p = m_arrBars[i];
        if (p != NULL && !ExtDockRows::IsPlaceholder(p))
            DelayShowNow(static_cast<CControlBar*>(p), hShows);
    }
    if (hShows != NULL)
        ::EndDeferWindowPos(hShows);
    // Showing and hiding sends messages to the bars, so the window is checked again before the
    // layout goes on.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return CSize(0, 0);
    const bool bHorz = IsHorzInner();
    ExtContainerRows::RowList list = BuildRowList();
    if (list.IsEmpty())
        return rcWnd.Size();
    ExtContainerRows::Distribute(list, rcWnd.Width(), rcWnd.Height(), bHorz);
    const std::vector<CRect> rcs = ExtContainerRows::Positions(list, bHorz);
    // the same walk as the row list: visible bars in array order
    CArray<CExtControlBar*, CExtControlBar*> arr;
    // Bars, rectangles and row entries are matched by position alone. The tests here must stay
    // equal to those in BuildRowList, or a bar would get another's rectangle.
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++) {
        void* p = m_arrBars[i];
        if (p == NULL || ExtDockRows::IsPlaceholder(p))
            continue;
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CObject*>(p));
        if (pBar != NULL && pBar->IsVisible())
            arr.Add(pBar);
    }
    size_t k = 0;
    // The spread sizes are written back for the current orientation only, and the next
    // BuildRowList starts from them.
    for (const ExtContainerRows::Row& row : list.rows) {
        for (const ExtContainerRows::Bar& bar : row.bars) {
            CExtControlBar* pBar = arr[(INT_PTR)k++];
            if (bHorz)
                pBar->m_sizeDockedH = CSize(bar.nAlong, bar.nAcross);
            else
                pBar->m_sizeDockedV = CSize(bar.nAcross, bar.nAlong);
        }
    }
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
    HDWP hDWP = ::BeginDeferWindowPos((int)arr.GetSize());
    for (INT_PTR i = 0; i < arr.GetSize() && hDWP != NULL; i++) {
        const CRect& rc = rcs[(size_t)i];
        hDWP = ::DeferWindowPos(hDWP, arr[i]->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(), nFlags);
    }
    // If the deferred move fails at any point, each bar is placed directly; the rectangles are
    // absolute, so repeating a move does no harm.
    if (hDWP == NULL || !::EndDeferWindowPos(hDWP)) {
        for (INT_PTR i = 0; i < arr.GetSize(); i++) {
            const CRect& rc = rcs[(size_t)i];
            arr[i]->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), nFlags);
        }
    }
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        arr[i]->FitSingleChild(-1, -1, true);
    return rcWnd.Size();
}

// The lock also goes to the dock bar holding the container and, if that one sits in a container
// itself, on outward. The answer is this bar's former state alone.
bool CExtDockDynBar::LockLayout(bool bLock) {
    const bool bWas = CExtDockBar::LockLayout(bLock);
    CExtDynControlBar* pContainer = GetContainer();
    if (pContainer != NULL && pContainer->m_pDockBar != NULL)
        if (CExtDockBar* pHolder = DYNAMIC_DOWNCAST(CExtDockBar, pContainer->m_pDockBar))
            pHolder->LockLayout(bLock);
    return bWas;
}

void CExtDockDynBar::RecalcNestedLayout() {
    if (IsLayoutLocked() || m_bInNestedLayout)
        return;
    // Guards against re-entry while the bars are being moved; it is cleared before the base's part
    // runs.
    m_bInNestedLayout = true;
    CalcFixedLayout(TRUE, IsHorzInner());
    m_bInNestedLayout = false;
    CExtDockBar::RecalcNestedLayout();
}

void CExtDockDynBar::CompactNestedContainers() {
    if (IsLayoutLocked())
        return;
    // Hidden bars count as bars. Two bars, or one bar and one placeholder, keep the container; one
    // bar alone is handed on; nothing at all just removes it. After Dissolve this object may be
    // gone.
    int nBars = 0, nPlaceholders = 0;
    CControlBar* pLast = NULL;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++) {
        void* p = m_arrBars[i];
        if (p == NULL)
            continue;
        if (ExtDockRows::IsPlaceholder(p)) {
            nPlaceholders++;
        } else {
            nBars++;
            pLast = static_cast<CControlBar*>(p);
        }
    }
    if (nBars > 1 || nPlaceholders > 0) {
        // kept (a container holding only places of hidden bars stays for their return)
        CExtDockBar::CompactNestedContainers();
        return;
    }
    Dissolve(nBars == 1 ? pLast : NULL);
}

// The container goes, and with it this dock bar: everything needed afterwards is held in locals
// and every window is checked before it is touched.
void CExtDockDynBar::Dissolve(CControlBar* pLastBar) {
    CExtDynControlBar* pContainer = GetContainer();
    if (pContainer == NULL || pContainer->m_hWnd == NULL)
        return;
    // Handles can still be tested after their objects are deleted.
    const HWND hContainer = pContainer->m_hWnd;
    const HWND hSelf = m_hWnd;
    CDockBar* pHolder = pContainer->m_pDockBar;
    const HWND hHolder = pHolder != NULL ? pHolder->m_hWnd : NULL;
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(pContainer);
    const HWND hFrame = pFrame != NULL ? pFrame->m_hWnd : NULL;
    CFrameWnd* pParentFrame = pHolder != NULL ? pHolder->GetParentFrame() : NULL;
    const bool bInMiniFrame = pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd));
    if (bInMiniFrame)
        pParentFrame->DelayRecalcLayout();

    if (pLastBar != NULL && pHolder != NULL && hHolder != NULL && ::IsWindow(hHolder)) {
        // the last bar takes the container's place in the holding dock bar, and its size
        CRect rc;
        pContainer->GetWindowRect(&rc);
        ::MapWindowPoints(NULL, hHolder, reinterpret_cast<POINT*>(&rc), 2);
        // The bar takes over the container's own array entry, so the holder's row breaks stay as
        // they are.
        const int nPos = ExtDockRows::Find(pHolder->m_arrBars, pContainer);
        if (nPos > 0)
            pHolder->m_arrBars[nPos] = pLastBar;
        pLastBar->m_pDockBar = pHolder;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pLastBar);
        if (pExt != NULL && !pExt->IsFixedSizeBar()) {
            if ((pHolder->m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0)
                pExt->m_sizeDockedH = rc.Size();
            else
                pExt->m_sizeDockedV = rc.Size();
        }
        // The old side's bits are cleared first, or the bar would carry two alignments.
        pLastBar->m_dwStyle &= ~CBRS_ALIGN_ANY;
        pLastBar->m_dwStyle |= (pContainer->m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
        while (m_arrBars.GetSize() > 1)
            m_arrBars.RemoveAt(1);
        if (pExt != NULL)
            pExt->m_nTracking |= CExtControlBar::trackReparenting;
        // The bar must leave before the container is destroyed, since destroying a window destroys
        // its children.
        pLastBar->SetParent(pHolder);
        pLastBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        if (pExt != NULL)
            pExt->m_nTracking &= ~CExtControlBar::trackReparenting;
        pContainer->m_pDockBar = NULL;
        // Off the frame's list before deletion, or the list would keep a dead pointer.
        if (pFrame != NULL)
            pFrame->RemoveControlBar(this);
        ::DestroyWindow(hContainer);   // this dock bar and the container are deleted now
    } else if (pLastBar == NULL) {
        pContainer->m_pDockBar = NULL;
        if (pFrame != NULL)
            pFrame->RemoveControlBar(this);
        if (pHolder != NULL && hHolder != NULL && ::IsWindow(hHolder)) {
            if (CExtDockBar* pExtHolder = DYNAMIC_DOWNCAST(CExtDockBar, pHolder))
                pExtHolder->RemoveControlBar(pContainer, -1, 0, false);
            else
                pHolder->RemoveControlBar(pContainer);
        }
        // Taking the container out of its holder may already have destroyed it.
        if (::IsWindow(hContainer))
            ::DestroyWindow(hContainer);
    } else {
        return;
    }
    if (!bInMiniFrame && hFrame != NULL && ::IsWindow(hFrame))
        pFrame->DelayRecalcLayout();
    (void)hSelf;   // gone with the container: no member of this object is touched from here
    // The handle must still belong to the same object, as the holder may have gone meanwhile.
    if (hHolder != NULL && ::IsWindow(hHolder) && CWnd::FromHandlePermanent(hHolder) == pHolder)
        if (CExtDockBar* pExtHolder = DYNAMIC_DOWNCAST(CExtDockBar, pHolder))
            pExtHolder->RecalcNestedLayout();
}
