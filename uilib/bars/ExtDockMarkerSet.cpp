/*
 * Builds, shows, hides and destroys two sets of marker windows during a drag. The frame set is
 * built from the area left after the outer children of the frame have taken their share; the bar
 * set follows the window under the pointer. UpdateBarMarkers finds that window, compares it with
 * the remembered g_hBarMarkersTarget and rebuilds the set only when it differs, so the handle and
 * the bar array must be kept in step. The markers call back through the one site object, which
 * InstallSite registers.
 */
#include "ExtDockMarkerSet.h"
#include "CExtControlBar.h"
#include "CExtDockBar.h"
#include "CExtDockDynBar.h"
#include "CExtDynControlBar.h"
#include "CExtDynDockHighlightWnd.h"
#include "CExtPaintManagerHolder.h"
#include <afxpriv.h>

namespace {

// Can outlive its window, so UpdateBarMarkers tests it with IsWindow before comparing.
HWND g_hBarMarkersTarget = NULL;

class MarkerSite : public IExtDockMarkerSite {
public:
    bool IsBarDragged() const override { return CExtControlBar::GetCurrentDragBar() != NULL; }
    void OnMarkerTargetGone(CExtDynDockMarkerWnd*) override {
        ExtDockMarkerSet::ShowMarkers(ExtDockMarkerSet::BarMarkers(), false);
        CExtControlBar* pBar = CExtControlBar::GetCurrentDragBar();
        if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
            return;
        // A mouse move is posted to the dragged bar so that the drag looks at the pointer again
        // without waiting for a real movement. WM_MOUSEMOVE carries client coordinates, hence the
        // conversion.
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(pBar->m_hWnd, &pt);
        pBar->PostMessage(WM_MOUSEMOVE, ::GetKeyState(VK_CONTROL) < 0 ? 17 : 0, MAKELPARAM(pt.x, pt.y));
    }
    CWnd* CreateHighlight(CExtDynDockMarkerWnd* pMarker) override {
        // The asking marker is excepted; the highlights of all others go before the new one is
        // made.
        ExtDockMarkerSet::HideAllHighlights(pMarker, true);
        CExtDynDockHighlightWnd* pWnd = new CExtDynDockHighlightWnd(pMarker);
        // An object whose window could not be created is deleted here, and the marker gets NULL.
        if (pWnd->GetSafeHwnd() == NULL) {
            delete pWnd;
            return NULL;
        }
        return pWnd;
    }
    // The shown state counts only while a bar is being dragged and the state is not empty; then
    // its target must equal the kind asked for.
    bool IsDropTargetShown(DWORD nDropKind) const override {
        const CExtControlBar::InternalDraggingState_t& shown = CExtControlBar::DragShownState();
        return CExtControlBar::GetCurrentDragBar() != NULL && !shown.IsEmpty() && shown.m_eTarget == nDropKind;
    }
};

MarkerSite g_site;

}  // namespace

void ExtDockMarkerSet::InstallSite() { CExtDynDockMarkerWnd::g_pSite = &g_site; }

CExtDynDockMarkerWnd::Array& ExtDockMarkerSet::FrameMarkers() {
    static CExtDynDockMarkerWnd::Array s_arr;
    return s_arr;
}

CExtDynDockMarkerWnd::Array& ExtDockMarkerSet::BarMarkers() {
    static CExtDynDockMarkerWnd::Array s_arr;
    return s_arr;
}

HWND ExtDockMarkerSet::GetBarMarkersTarget() { return g_hBarMarkersTarget; }

// Finds the inner area by a trial layout: it starts with the client rectangle and lets the
// children cut their share off layout.rect through WM_SIZEPARENT. The zeroed hDWP tells MFC
// control bars that this is only a query, so they do not move.
void ExtDockMarkerSet::ShowFrameMarkers(CFrameWnd* pFrame, bool bShow) {
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    InstallSite();
    CRect R;
    pFrame->GetClientRect(&R);
    AFX_SIZEPARENTPARAMS layout = {};
    layout.rect = R;
    for (HWND h = ::GetTopWindow(pFrame->m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The central pane takes what the others leave, so it must not cut anything off.
        if (::GetDlgCtrlID(h) == AFX_IDW_PANE_FIRST)
            continue;
        CWnd* pLive = CWnd::FromHandlePermanent(h);
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pLive);
        // The walk ends at the first dock bar of circle 1 or higher, so the area still includes
        // the room of that bar and of the children after it in the z-order.
        if (pDock != NULL && pDock->GetCircleNo() >= 1)
            break;
        if (pLive != NULL) {
            // The receiver gets only the address, so the order and types of these fields must
            // match what its handler reads. The rectangles are copies, which leaves layout
            // untouched by the answer.
            struct {
                WORD m_nMode;
                CFrameWnd* m_pFrame;
                UINT m_nIDFirst, m_nIDLast, m_nIDLeftOver;
                CRect m_rectParam, m_rectClient;
                BOOL m_bStretch;
            } q = {1, pFrame, 0, 0xFFFF, AFX_IDW_PANE_FIRST, CRect(layout.rect), CRect(layout.rect), FALSE};
            ::SendMessageA(h, CExtControlBar::g_nMsgQueryRepositionCalcEffect, (WPARAM)&q, 0);
            // A child that answers with this bit set is not sent WM_SIZEPARENT and so takes
            // nothing off the area.
            if (q.m_nMode & 0x10)
                continue;
        }
        ::SendMessageA(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    R = layout.rect;
    pFrame->ClientToScreen(&R);
    g_PaintManager->BuildDockMarker(CExtPaintManager::DockMarker::KindEdges, R, NULL, FrameMarkers());
    ShowMarkers(FrameMarkers(), bShow);
}

HWND ExtDockMarkerSet::FindBarInContainer(CExtDynControlBar* pContainer, int x, int y) {
    if (pContainer == NULL || pContainer->GetInnerDockBar() == NULL)
        return NULL;
    CArray<CExtControlBar*, CExtControlBar*> arr;
    pContainer->GetInnerDockBar()->CollectDockedBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtControlBar* pBar = arr[i];
        if (pBar->IsFixedSizeBar() || pBar->IsFixedModeBar() || !pBar->IsWindowVisible())
            continue;
        CRect rc;
        pBar->GetWindowRect(&rc);
        if (!rc.PtInRect(CPoint(x, y)))
            continue;
        // A container is never the answer itself: either a bar inside it is, or the search goes on
        // with the next bar.
        if (CExtDynControlBar* pNested = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar)) {
            if (HWND h = FindBarInContainer(pNested, x, y))
                return h;
            continue;
        }
        return pBar->m_hWnd;
    }
    return NULL;
}

// Picks the target in two steps, floating bars of this frame first and then the frame's own
// children, and afterwards brings the markers in line with it. Without a cursor position or a live
// frame the target is NULL and the markers go; without a dragged bar nothing is touched.
void ExtDockMarkerSet::UpdateBarMarkers(CFrameWnd* pFrame, bool bShow) {
    InstallSite();
    POINT ptCursor;
    CExtControlBar* pDragged = CExtControlBar::GetCurrentDragBar();
    HWND hTarget = NULL;
    if (!::GetCursorPos(&ptCursor) || pFrame == NULL || pFrame->GetSafeHwnd() == NULL) {
        hTarget = NULL;
    } else {
        if (pDragged == NULL)
            return;
        const CPoint pt(ptCursor);
        // A marker covers the windows beneath it, so searching while the pointer is on one could
        // replace the very marker being aimed at.
        if (DYNAMIC_DOWNCAST(CExtDynDockMarkerWnd, CWnd::FromHandlePermanent(::WindowFromPoint(pt))) != NULL)
            return;
        hTarget = g_hBarMarkersTarget;
        bool bDecided = false;
        // floating bars first
        CArray<CExtControlBar*, CExtControlBar*> all;
        CExtControlBar::GetAllBars(all);
        CFrameWnd* pDraggedFrame = pDragged->GetParentFrame();
        for (INT_PTR i = 0; i < all.GetSize() && !bDecided; i++) {
            CExtControlBar* pBar = all[i];
            if (pBar == pDragged || pBar->GetSafeHwnd() == NULL || pBar->IsDockBar() || pBar->IsFixedSizeBar() ||
                pBar->IsFixedModeBar() || !pBar->IsWindowVisible())
                continue;
            CFrameWnd* pMini = pBar->GetParentFrame();
            // Only bars floating in a visible mini frame that belongs to pFrame count, and not
            // those sharing the dragged bar's frame.
            if (!ExtIsMiniDockFrame(pMini) || !pMini->IsWindowVisible() || pMini == pFrame || pMini == pDraggedFrame ||
                CExtControlBar::GetDockSiteFrame(pBar) != pFrame)
                continue;
            CRect rcMini, rcBar;
            pMini->GetWindowRect(&rcMini);
            pBar->GetWindowRect(&rcBar);
            if (!rcMini.PtInRect(pt) || !rcBar.PtInRect(pt))
                continue;
            if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar)) {
                HWND h = FindBarInContainer(pDyn, pt.x, pt.y);
                if (h == NULL)
                    continue;
                hTarget = h;
            } else {
                hTarget = pBar->m_hWnd;
            }
            bDecided = true;
        }
        if (!bDecided) {
            hTarget = NULL;
            // Goes through the children from the top of the z-order down. The first visible one
            // under the pointer settles the target through the break at the end, except a dock bar
            // without a bar at that point.
            for (HWND h = ::GetTopWindow(pFrame->m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
                if (!::IsWindowVisible(h))
                    continue;
                CRect rc;
                ::GetWindowRect(h, &rc);
                if (!rc.PtInRect(pt))
                    continue;
                // Gives NULL for a window without a permanent MFC object; the casts below then
                // give NULL too.
                CWnd* pLive = CWnd::FromHandlePermanent(h);
                if (::GetDlgCtrlID(h) == AFX_IDW_PANE_FIRST) {
                    hTarget = h;
                } else if (CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pLive)) {
                    if (pDock->GetCircleNo() >= 1) {
                        bool bHit = false;
                        for (HWND hChild = ::GetTopWindow(h); hChild != NULL && !bHit;
                             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                            CRect rcChild;
                            ::GetWindowRect(hChild, &rcChild);
                            if (!::IsWindowVisible(hChild) || !rcChild.PtInRect(pt))
                                continue;
                            // Set before the kind of child is checked: over the dragged bar or a
                            // fixed size bar the search ends with a NULL target, and the markers
                            // disappear instead of passing to a window below.
                            bHit = true;
                            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, CWnd::FromHandlePermanent(hChild));
                            if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar))
                                hTarget = FindBarInContainer(pDyn, pt.x, pt.y);
                            else if (pBar != NULL && pBar != pDragged && !pBar->IsFixedSizeBar())
                                hTarget = hChild;
                        }
                        // a dock bar with no bar there (an emptied circle not yet laid out again)
                        // hides nothing under it
                        if (!bHit)
                            continue;
                    } else {
                        // Over a dock bar of circle 0 the present target stays.
                        hTarget = g_hBarMarkersTarget;
                    }
                } else if (CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pLive)) {
                    if (CExtDynControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar))
                        hTarget = FindBarInContainer(pDyn, pt.x, pt.y);
                    else if (!pBar->IsFixedSizeBar())
                        hTarget = h;
                    else
                        hTarget = g_hBarMarkersTarget;
                }
                break;
            }
        }
    }
    if (g_hBarMarkersTarget != NULL && !::IsWindow(g_hBarMarkersTarget))
        g_hBarMarkersTarget = NULL;
    // bShow matters only when the target changes; for the same target the markers keep their
    // visibility.
    if (hTarget != g_hBarMarkersTarget) {
        DestroyMarkers(BarMarkers());
        g_hBarMarkersTarget = hTarget;
        if (hTarget != NULL) {
            CRect rc;
            ::GetWindowRect(hTarget, &rc);
            g_PaintManager->BuildDockMarker(CExtPaintManager::DockMarker::KindCross, rc, CWnd::FromHandle(hTarget),
                                            BarMarkers());
            ShowMarkers(BarMarkers(), bShow);
        }
    } else if (hTarget == NULL) {
        DestroyMarkers(BarMarkers());
    }
}

void ExtDockMarkerSet::ShowMarkers(CExtDynDockMarkerWnd::Array& arr, bool bShow) {
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        CExtDynDockMarkerWnd* p = arr[i];
        if (p == NULL || p->GetSafeHwnd() == NULL)
            continue;
        // ShowWindow is called only on a real change, and showing does not activate the marker, so
        // the active window stays as it is during the drag.
        const bool bVisible = p->IsWindowVisible() != FALSE;
        if (bShow && !bVisible)
            p->ShowWindow(SW_SHOWNOACTIVATE);
        else if (!bShow && bVisible)
            p->ShowWindow(SW_HIDE);
    }
    CExtPaintManager::PassPaintMessages();
}

void ExtDockMarkerSet::ShowAllMarkers(bool bShow) {
    ShowMarkers(FrameMarkers(), bShow);
    ShowMarkers(BarMarkers(), bShow);
}

// Leaves g_hBarMarkersTarget alone; whoever empties the bar set must update it as well.
void ExtDockMarkerSet::DestroyMarkers(CExtDynDockMarkerWnd::Array& arr) { CExtDynDockMarkerWnd::DestroyMarkers(arr); }

void ExtDockMarkerSet::DestroyAllMarkers() {
    DestroyMarkers(FrameMarkers());
    DestroyMarkers(BarMarkers());
    // Comes after the markers, since Windows destroys owned windows together with their owner.
    CExtDynDockMarkerWnd::DestroySharedOwner();
    // Otherwise the next drag over the same window would find the target unchanged and build no
    // markers.
    g_hBarMarkersTarget = NULL;
}

// With pExcept NULL every highlight is hidden.
void ExtDockMarkerSet::HideAllHighlights(CExtDynDockMarkerWnd* pExcept, bool bPassPaint) {
    for (CExtDynDockMarkerWnd::Array* pArr : {&FrameMarkers(), &BarMarkers()})
        for (INT_PTR i = 0; i < pArr->GetSize(); i++)
            if ((*pArr)[i] != pExcept && (*pArr)[i] != NULL)
                (*pArr)[i]->ShowHighlight(false);
    if (bPassPaint)
        CExtPaintManager::PassPaintMessages();
}
