// The control bar's frame: which edges carry splitters, the non-client size (splitters, caption
// or side gripper, client area), the non-client hit test, the painting of the frame and of the
// client area through the current look, and the caption buttons' bookkeeping.
#include "CExtControlBar.h"
#include "CExtMiniDockFrameWnd.h"
#include "CExtBarNcAreaButton.h"
#include "CExtDockBar.h"
#include "CExtDynControlBar.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"
#include "ExtBarNcGeometry.h"
#include "ExtNcPaint.h"
#include "CExtPopupMenuWnd.h"
#include "ExtBarMenuTracking.h"
#include "ExtDockBarIds.h"
#include <AfxThreadState.h>
#include <cstdlib>

namespace {

// True only for a bar of this library's class that is not of fixed size. The cast gives NULL for a
// plain MFC bar, so such a bar counts as not resizable. The const is dropped only because the cast
// macro takes a non-const object.
bool IsResizableExtBar(const CControlBar* p) {
    const CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, const_cast<CControlBar*>(p));
    return pExt != NULL && !pExt->IsFixedSizeBar();
}

// The side id for the geometry: the dock bar's, or from the style for a bar in a dialog.
UINT SideOf(const CExtControlBar* pBar) {
    if (pBar->IsDockedAtTop())
        return AFX_IDW_DOCKBAR_TOP;
    if (pBar->IsDockedAtBottom())
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (pBar->IsDockedAtLeft())
        return AFX_IDW_DOCKBAR_LEFT;
    if (pBar->IsDockedAtRight())
        return AFX_IDW_DOCKBAR_RIGHT;
    // A bar for which none of the four tests holds is laid out as if it were docked at the top.
    return AFX_IDW_DOCKBAR_TOP;
}

}  // namespace

// Tells whether the bar draws a caption or gripper of its own. Both outputs are optional and are
// cleared before the first test, so a false result leaves them false too.
bool CExtControlBar::IsBarWithGripper(bool* pbHorzCaption, bool* pbHasGripper) const {
    if (pbHorzCaption != NULL)
        *pbHorzCaption = false;
    if (pbHasGripper != NULL)
        *pbHasGripper = false;
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || (m_dwStyle & CBRS_GRIPPER) == 0 || IsFloating())
        return false;
    // The only visible bar of a floating frame uses that frame's caption, so it gets no second one
    // inside. HitTestCaptionButtons and OnToolHitTest make the same choice when they look for the
    // buttons.
    if (DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame()) != NULL && IsSingleVisibleBarInMiniFrame())
        return false;
    if (pbHasGripper != NULL)
        *pbHasGripper = true;
    // A bar docked at the left or right has a horizontal caption in any case. One docked at the
    // top or bottom has it only with the option, and otherwise a gripper along its side.
    if (pbHorzCaption != NULL)
        *pbHorzCaption = (m_nOptions & optHorzCaption) != 0 || IsDockedVertically();
    return true;
}

// True when no other visible, resizable bar shares this bar's mini frame. The bar itself must be
// visible and resizable and must have a dock site.
bool CExtControlBar::IsSingleVisibleBarInMiniFrame() const {
    if (m_hWnd == NULL || m_pDockSite == NULL || IsFixedSizeBar() || !IsVisible())
        return false;
    CFrameWnd* pMini = GetParentFrame();
    if (pMini == NULL || !pMini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return false;
    // The dock site's list also holds bars docked in other frames, so a bar counts as a neighbour
    // only once its parent frame has been compared with this one's.
    POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = static_cast<CControlBar*>(m_pDockSite->m_listControlBars.GetNext(pos));
        if (pBar == this || pBar->m_hWnd == NULL || !pBar->IsVisible())
            continue;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // Bars of other classes, fixed-size bars and dynamic bars don't end the single state, even
        // when they are visible in the same frame.
        if (pExt == NULL || pExt->IsFixedSizeBar() || pExt->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            continue;
        if (DYNAMIC_DOWNCAST(CExtDockBar, pExt->m_pDockBar) != NULL && pExt->GetParentFrame() == pMini)
            return false;
    }
    return true;
}

// Finds the bar's place among the visible bars of its dock bar and lets the geometry turn that
// into splitter edges. A fixed-size bar, a bar without a docking frame or one not found in the
// array keeps the initial edges. Each output pointer may be NULL.
void CExtControlBar::CalcNcSplitterEdges(bool* pbLeft, bool* pbTop, bool* pbRight, bool* pbBottom) const {
    ExtBarNcGeometry::Edges edges;
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    if (!IsFixedSizeBar() && m_pDockSite != NULL && pDockBar != NULL && pDockBar->m_arrBars.GetSize() > 1) {
        const CPtrArray& arr = pDockBar->m_arrBars;
        const int nCount = (int)arr.GetSize();
        int nIndex = -1;
        for (int i = 0; i < nCount && nIndex < 0; i++)
            if (arr[i] == this)
                nIndex = i;
        if (nIndex >= 0) {
            // In the dock bar's array a NULL entry ends a row. With {NULL, A, B, NULL, C, NULL},
            // all visible, and B as this bar, the backward walk meets A and clears bFirstInRow.
            // The forward walk passes the NULL before it meets C, so it sets bLaterRows and leaves
            // bLastInRow alone.
            ExtBarNcGeometry::RowPosition pos;
            // from the bar outward (nStep -1 or 1): a visible bar before the first row end
            // is in its row, one after it in another row
            auto walk = [&](int nStep, bool& bRowEnd, bool& bOtherRows) {
                bool bInRow = true;
                for (int i = nIndex + nStep; i >= 0 && i < nCount; i += nStep) {
                    void* p = arr[i];
                    if (p == NULL) {
                        bInRow = false;
                        continue;
                    }
                    // The placeholder test must come first: a placeholder entry is not a pointer
                    // to a bar, and calling IsVisible on it would read invalid memory.
                    // Placeholders and hidden bars don't affect the position.
                    if (ExtIsPlaceHolder(p) || !static_cast<CControlBar*>(p)->IsVisible())
                        continue;
                    if (bInRow)
                        bRowEnd = false;
                    else
                        bOtherRows = true;
                }
            };
            walk(-1, pos.bFirstInRow, pos.bEarlierRows);
            walk(1, pos.bLastInRow, pos.bLaterRows);
            // a container's inner dock bar is the child of the container, a control bar
            const bool bInContainer = DYNAMIC_DOWNCAST(CExtControlBar, pDockBar->GetParent()) != NULL;
            const UINT nID = (UINT)pDockBar->GetDlgCtrlID();
            const bool bSide = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_BOTTOM ||
                               nID == AFX_IDW_DOCKBAR_LEFT || nID == AFX_IDW_DOCKBAR_RIGHT;
            // A dock bar that is neither on one of the four frame sides nor inside a container
            // gives no splitter edges, so the initial ones stay.
            if (bInContainer || bSide)
                edges = ExtBarNcGeometry::SplitterEdges(nID, pDockBar->GetCircleNo(), bInContainer, pos);
        }
    }
    if (pbLeft != NULL)
        *pbLeft = edges.bLeft;
    if (pbTop != NULL)
        *pbTop = edges.bTop;
    if (pbRight != NULL)
        *pbRight = edges.bRight;
    if (pbBottom != NULL)
        *pbBottom = edges.bBottom;
}

// True when the bar directly before this one in the row can't be resized but an earlier one can.
// With a resizable R and a fixed F, the row {R, F, this} gives true, while {R, this} and {F, this}
// give false.
bool CExtControlBar::HasLeadingSplitter() const {
    CArray<CControlBar*, CControlBar*> arr;
    GetRowBars(arr);
    int nThis = -1;
    for (int i = 0; i < (int)arr.GetSize() && nThis < 0; i++)
        if (arr[i] == this)
            nThis = i;
    // At least two bars must come before this one. The test also covers a bar missing from the
    // row, where nThis is still -1, and keeps the index nThis - 1 in range.
    if (nThis < 2 || IsResizableExtBar(arr[nThis - 1]))
        return false;
    for (int i = 0; i < nThis - 1; i++)
        if (IsResizableExtBar(arr[i]))
            return true;
    return false;
}

// ---- Non-client size ----------------------------------------------------------------------------

void CExtControlBar::NcCalcSize(RECT* pRect) {
    // The rectangle comes in as the window's and goes out as the client's. The copy keeps the
    // window's origin, which is needed at the end to shift the result back.
    CRect rcWindow(*pRect);
    if (m_pDockBar == NULL && (m_nOptions & optInDialog) == 0)
        return;   // the whole window is client area
    // This return leaves the rectangles of the last docked layout in the members. Code that reads
    // them must therefore test for floating first, as NcHitTest does.
    if (IsFloating()) {
        // a floating frame draws the caption; a resizable bar keeps a one-pixel border
        if (!IsFixedSizeBar())
            ::InflateRect(pRect, -1, -1);
        return;
    }
    m_rcGrip.SetRectEmpty();
    m_rcRowResize.SetRectEmpty();
    m_rcRowRecalc.SetRectEmpty();
    m_rcRowRecalcUp.SetRectEmpty();
    ExtBarNcGeometry::NcInput in;
    // The layout is done with the window's corner at (0, 0), and the stored rectangles stay in
    // these coordinates. NcPointFromScreen converts the mouse position to the same system.
    in.rcWindow.SetRect(0, 0, rcWindow.Width(), rcWindow.Height());
    in.nDockBarID = SideOf(this);
    in.bFixedSize = IsFixedSizeBar();
    CalcNcSplitterEdges(&in.edges.bLeft, &in.edges.bTop, &in.edges.bRight, &in.edges.bBottom);
    in.bCaption = IsBarWithGripper(&in.bHorzCaption, NULL);
    in.nCaptionHeight = m_nCaptionHeight;
    in.nGripperWidth = m_nGripperWidth;
    in.nSeparatorAcross = m_nSeparatorHeight;
    in.nSeparatorAlong = m_nSeparatorWidth;
    // For a fixed-size bar the current look first takes its border off, so the caption and the
    // client area are laid out inside what is left. Only a resizable bar is asked about a leading
    // splitter.
    if (in.bFixedSize) {
        CRect rc(in.rcWindow);
        g_PaintManager->DeflateBarRect(this, rc);
        in.rcWindow = rc;
    } else {
        in.bLeadingSplitter = HasLeadingSplitter();
    }
    const ExtBarNcGeometry::NcLayout out = ExtBarNcGeometry::CalcDockedNcLayout(in);
    m_rcGrip = out.rcCaption;
    m_rcRowResize = out.rcRowSplitter;
    m_rcRowRecalc = out.rcColumnSplitter;
    m_rcRowRecalcUp = out.rcLeadingSplitter;
    m_nMinHW = out.nMinHorz;
    m_nMinVH = out.nMinVert;
    // The buttons are created on the first docked layout only but placed again on each one, after
    // m_rcGrip has been set for the new size.
    CreateCaptionButtons();
    LayoutCaptionButtons();
    CRect rcClient(out.rcClient);
    // Moves the client rectangle back to the coordinates pRect came in. For a window at (100, 50),
    // a client area of (10, 0, 200, 36) becomes (110, 50, 300, 86).
    rcClient.OffsetRect(rcWindow.TopLeft());
    *pRect = rcClient;
}

// ---- Non-client hit test ------------------------------------------------------------------------

bool CExtControlBar::NcPointFromScreen(CPoint ptScreen, CPoint& pt) const {
    // Gives the point relative to the window's corner, frame included, not relative to the client
    // area.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // Equal rectangles mean that the window has no frame to hit. In this case pt is not set, so
    // the caller must check the result before using it.
    if (rcWindow == rcClient)
        return false;
    pt = ptScreen - rcWindow.TopLeft();
    return true;
}

// Tests the caption buttons first, so a button wins over a splitter beneath it. The splitters are
// tried only for a docked, resizable bar, and everything else counts as client area.
UINT CExtControlBar::NcHitTest(CPoint ptScreen) {
    if (GetCurrentDragBar() != NULL)
        return HTNOWHERE;
    const UINT nButton = HitTestCaptionButtons(ptScreen, NULL);
    if (nButton != HTCLIENT) {
        m_nStates |= 4;
        return nButton;
    }
    // Bit 4 remembers that the last hit test found a button. The first test that finds none posts
    // one repaint of the frame and clears the bit, so moving on over the bar doesn't repaint it
    // each time.
    if (m_nStates & 4) {
        PostMessage(WM_NCPAINT);
        m_nStates &= ~4;
    }
    if (IsFixedSizeBar() || IsFloating())
        return HTCLIENT;
    CPoint pt;
    if (!NcPointFromScreen(ptScreen, pt))
        return HTCLIENT;
    const bool bHorz = IsDockedHorizontally();
    // The code depends on the docking direction, not on the edge where the splitter lies: a bar
    // docked at the bottom answers HTBOTTOM as well. HTRIGHT is the row splitter of a vertically
    // docked bar but the column splitter of a horizontally docked one, so the code can be read
    // only together with the direction.
    if (m_rcRowResize.PtInRect(pt))
        return bHorz ? HTBOTTOM : HTRIGHT;
    if (m_rcRowRecalc.PtInRect(pt)) {
        // The last bar of a row has no bar after it to trade space with, so its column splitter
        // does not answer.
        if (IsLastInRow(true))
            return HTCLIENT;
        return IsColumnSplitterActive() ? (bHorz ? HTRIGHT : HTBOTTOM) : HTCLIENT;
    }
    // The leading splitter mirrors the column splitter. It answers HTLEFT or HTTOP, which keeps
    // the two apart when a press is handled.
    if (m_rcRowRecalcUp.PtInRect(pt)) {
        if (IsFirstInRow(true))
            return HTCLIENT;
        return IsLeadingSplitterActive() ? (bHorz ? HTLEFT : HTTOP) : HTCLIENT;
    }
    return HTCLIENT;   // the caption too: a press there starts a drag
}

// Works in two ways. With ppBtn NULL it follows the mouse: button states are updated and the
// caption is repainted if one changed. With ppBtn set it looks up the button under the point and
// asks for no repaint. HTCLIENT means that no button was hit.
UINT CExtControlBar::HitTestCaptionButtons(CPoint ptScreen, CExtBarNcAreaButton** ppBtn) {
    if (ppBtn != NULL)
        *ppBtn = NULL;
    if (m_hWnd == NULL || m_arrCaptionButtons.GetSize() == 0)
        return HTCLIENT;
    // a floating bar's buttons are in its floating frame's caption (the library's mini frame)
    CWnd* pCaptionWnd = this;
    if (IsFloating()) {
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
        // A floating bar that is not the one hosted by its mini frame has no buttons in that
        // frame's caption.
        if (pMini == NULL || pMini->GetHostedBar() != this)
            return HTCLIENT;
        pCaptionWnd = pMini;
    } else if (CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame())) {
        // the only visible bar of the frame lays its buttons out in the frame's caption
        if (IsSingleVisibleBarInMiniFrame())
            pCaptionWnd = pMini;
    }
    if (GetCurrentDragBar() != NULL || CExtPopupMenuWnd::IsAnyMenuTracked())
        return HTCLIENT;
    CRect rcWindow;
    pCaptionWnd->GetWindowRect(&rcWindow);
    // The point is taken relative to the window whose caption holds the buttons, which may be the
    // mini frame and not the bar.
    const CPoint pt = ptScreen - rcWindow.TopLeft();
    const bool bDragging = (m_nTracking & trackDragging) != 0;
    const bool bResizing = (m_nTracking & (trackRowResizing | trackColumnResizing)) != 0;
    const BYTE nHotOrPressed = CExtBarNcAreaButton::stateHover | CExtBarNcAreaButton::statePressed;
    bool bRepaint = false;
    UINT nResult = HTCLIENT;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); i++) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (!pBtn->IsShown())
            continue;
        const BYTE nBefore = pBtn->m_nState;
        if (ppBtn == NULL && (nBefore & nHotOrPressed) != 0 && (bDragging || bResizing)) {
            // a mode under way: no button stays lit
            pBtn->m_nState &= ~nHotOrPressed;
            bRepaint = true;
            continue;
        }
        // The button's hit test may change its state, so the state saved before the call shows
        // whether a repaint is needed.
        const UINT nHit = pBtn->HitTest(pt);
        if (pBtn->m_nState != nBefore)
            bRepaint = true;
        if (nHit == HTCLIENT)
            continue;
        if (ppBtn != NULL) {
            *ppBtn = pBtn;
            nResult = nHit;
            break;
        }
        // When following the mouse, the first hit gives the result but the loop goes on, so that
        // the buttons after it are tested too and can drop their hover state.
        if (nResult == HTCLIENT)
            nResult = nHit;
    }
    // However many buttons changed, one repaint is sent, and to the window that shows them.
    if (bRepaint && ppBtn == NULL)
        pCaptionWnd->SendMessage(WM_NCPAINT);
    return nResult;
}

// ---- Painting -----------------------------------------------------------------------------------

void CExtControlBar::NcPaint() {
    ExtPaintNcArea(this, [this](CDC& mdc, const CRect& rcWindow, const CRect& rcClient) {
        CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
        // The look may decline to paint the docker background or fail to. In both cases the plain
        // fill covers the whole window rectangle before the frame goes on top.
        if (!(pPM->NeedsDockerBackground(this) && pPM->PaintDockerBackground(mdc, this)))
            mdc.FillSolidRect(&rcWindow, pPM->GetColor(1000));
        const bool bResizable = !IsFixedSizeBar();
        CExtPaintManager::DockingFramePaintData frame(this, rcWindow, rcClient, IsFloating(), bResizable, bResizable);
        pPM->PaintDockingFrame(mdc, frame);
        bool bHorzCaption = false;
        if (!IsBarWithGripper(&bHorzCaption, NULL) || IsFloating())
            return;
        // Must agree with the choice in IsBarWithGripper: docked at the top or bottom without the
        // caption option means a gripper at the side, with its text turned.
        const bool bSideGripper = IsDockedHorizontally() && (m_nOptions & optHorzCaption) == 0;
        CRect rcText(m_rcGrip);
        // The text keeps two pixels from the ends of the caption, and a side gripper's text also
        // moves two pixels left. A grip of (0, 0, 12, 40) gives a text rectangle of (-2, 2, 10,
        // 38), which is then cut back to make room for the buttons.
        if (bSideGripper) {
            rcText.DeflateRect(0, 2);
            rcText.OffsetRect(-2, 0);
        } else {
            rcText.DeflateRect(2, 0);
        }
        AdjustCaptionTextRect(rcText);
        CString strText;
        GetCaptionText(strText);
        // a resizable bar shows a caption with its text (horizontal or turned); a fixed-size
        // bar a grip along the side of its row
        CExtPaintManager::GripperPaintData grip(this, m_rcGrip, rcText, (m_nStates & 1) != 0, false,
                                                bResizable ? !bSideGripper : IsDockedHorizontally(), bResizable,
                                                strText);
        pPM->PaintGripper(mdc, grip);
        // The buttons come after the gripper, which would otherwise paint over them.
        PaintCaptionButtons(mdc);
    });
}

void CExtControlBar::DoPaint(CDC* pDC) {
    CRect rcClient;
    GetClientRect(&rcClient);
    // When the bar fits its child to itself, a visible first child with exactly the client
    // rectangle leaves nothing to paint. Both rectangles are compared in client coordinates.
    if ((m_nTracking & trackFitChild) != 0 && !IsFixedSizeBar()) {
        CWnd* pChild = GetWindow(GW_CHILD);
        if (pChild != NULL && pChild->IsWindowVisible()) {
            CRect rcChild;
            pChild->GetWindowRect(&rcChild);
            ScreenToClient(&rcChild);
            if (rcChild == rcClient)
                return;   // the child covers it all
        }
    }
    if (rcClient.IsRectEmpty() || !pDC->RectVisible(&rcClient))
        return;
    // The children's areas are taken out of the target before the fill, so the background doesn't
    // paint over them and cause flicker.
    CExtPaintManager::ExcludeChildAreas(pDC, m_hWnd);
    {
        CExtMemoryDC mdc(pDC, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        FillBarClientArea(mdc, rcClient);
        g_PaintManager->EndPaintSession();
    }
}

// With a dock site the look paints the client area. Without one, the docker background is tried
// first and a plain fill is used if it isn't wanted or fails.
void CExtControlBar::FillBarClientArea(CDC& dc, const RECT& rc) {
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    if (m_pDockSite != NULL) {
        pPM->PaintControlBarClientArea(dc, rc, this);
        return;
    }
    if (pPM->NeedsDockerBackground(this) && pPM->PaintDockerBackground(dc, this))
        return;
    dc.FillSolidRect(&rc, pPM->GetColor(1000));
}

// ---- Caption buttons ----------------------------------------------------------------------------

void CExtControlBar::CreateCaptionButtons() {
    // Runs on each docked layout, so a filled array must end it here; otherwise every resize would
    // add another pair of buttons.
    if (m_arrCaptionButtons.GetSize() != 0)
        return;
    // The order counts: each button is placed after the shown one before it, and
    // AdjustCaptionTextRect takes the last shown one as the limit of the text.
    m_arrCaptionButtons.Add(new CExtBarNcAreaButtonClose(this));
    m_arrCaptionButtons.Add(new CExtBarNcAreaButtonMenu(this));
}

// Hands each button the last shown one before it, or NULL for the first. Hidden buttons are passed
// over and so leave no gap.
void CExtControlBar::LayoutCaptionButtons() {
    CExtBarNcAreaButton* pPrev = NULL;
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); i++) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        pBtn->Reposition(pPrev);
        if (pBtn->IsShown())
            pPrev = pBtn;
    }
}

void CExtControlBar::PaintCaptionButtons(CDC& dc) {
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); i++)
        if (m_arrCaptionButtons[i]->IsShown())
            m_arrCaptionButtons[i]->Paint(dc);
}

// Each button is released through its own Destroy before the array is emptied. The empty array
// lets CreateCaptionButtons build a new set at the next docked layout.
void CExtControlBar::DestroyCaptionButtons() {
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); i++)
        m_arrCaptionButtons[i]->Destroy();
    m_arrCaptionButtons.RemoveAll();
    m_arrCaptionButtons.FreeExtra();
}

// Shortens the caption text so that it ends before the buttons. Without a caption, or with no
// button shown, the rectangle stays as it is.
void CExtControlBar::AdjustCaptionTextRect(CRect& rcText) {
    if (m_arrCaptionButtons.GetSize() == 0)
        return;
    const bool bFloating = IsFloating();
    if (!bFloating && !IsBarWithGripper())
        return;
    // The search runs backwards because the last shown button reaches farthest into the caption.
    CExtBarNcAreaButton* pLast = NULL;
    for (INT_PTR i = m_arrCaptionButtons.GetSize() - 1; i >= 0 && pLast == NULL; i--)
        if (m_arrCaptionButtons[i]->IsShown())
            pLast = m_arrCaptionButtons[i];
    if (pLast == NULL)
        return;
    const CRect& rcBtn = pLast->GetRect();
    // In a horizontal caption the text ends left of the buttons: with the last one starting at
    // 164, the text's right edge becomes 163. If the text began at 170, its left edge moves to 163
    // too, which gives an empty rectangle and not an inverted one.
    if (bFloating || !IsDockedHorizontally() || (m_nOptions & optHorzCaption) != 0) {
        rcText.right = rcBtn.left - 1;
        if (rcText.left > rcText.right)
            rcText.left = rcText.right;
    } else {
        // In a side gripper the buttons sit above the text, so its top moves down: a button ending
        // at 14 puts it at 15, but never below the text's bottom.
        rcText.top = rcBtn.bottom + 1;
        if (rcText.top > rcText.bottom)
            rcText.top = rcText.bottom;
    }
}

// ---- Tool tips ----------------------------------------------------------------------------------

INT_PTR CExtControlBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    // While a menu is tracked no tool is reported, so neither tips nor prompts appear behind it.
    if (m_hWnd == NULL || ExtBarMenuTracking::g_bMenuTracking || CExtPopupMenuWnd::IsAnyMenuTracked())
        return -1;
    if (pTI == NULL) {
        // only the hit is asked (the fly-by prompt's check that the mouse is still on a tool):
        // the caption buttons answer into a record of their own
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        const INT_PTR nHit = OnToolHitTest(point, &ti);
        // The text in a filled record is allocated with malloc and belongs to the caller. The
        // callback value is a marker and not a pointer, so it must not be freed.
        if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACKA)
            free(ti.lpszText);
        return nHit;
    }
    // the caption buttons lie in the window (or, floating, in the frame's caption) around the
    // client area the point is given in
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CWnd* pCaptionWnd = const_cast<CExtControlBar*>(this);
    if (CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame())) {
        // Chooses the window by the same rule as HitTestCaptionButtons, so tips and clicks agree
        // on where a button is.
        if ((IsFloating() && pMini->GetHostedBar() == this) || (!IsFloating() && IsSingleVisibleBarInMiniFrame()))
            pCaptionWnd = pMini;
    }
    CRect rcWindow;
    pCaptionWnd->GetWindowRect(&rcWindow);
    const CPoint ptWindow = ptScreen - rcWindow.TopLeft();
    for (INT_PTR i = 0; i < m_arrCaptionButtons.GetSize(); i++) {
        CExtBarNcAreaButton* pBtn = m_arrCaptionButtons[i];
        if (pBtn->IsShown() && pBtn->GetRect().PtInRect(ptWindow))
            return pBtn->FillToolInfo(ptWindow, pTI);
    }
    // Off the buttons, the question goes to the bar's first child, in that child's own client
    // coordinates. A child without a permanent MFC object gives no tool.
    CWnd* pChild = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_CHILD));
    if (pChild == NULL)
        return -1;
    CPoint ptChild(ptScreen);
    pChild->ScreenToClient(&ptChild);
    return pChild->OnToolHitTest(ptChild, pTI);
}

namespace {
// a tool that is not a button: a press on it is not a click and clears the prompt
const UINT kToolNotButton = 0x80000000u;
}  // namespace

// The prompt in the status line follows the mouse over the bar's tools: after a rest of 300 ms
// over a new tool, at once while a prompt shows or the left button is down; it goes when the
// mouse leaves the tools (the framework's clear timer watches for that).
void CExtControlBar::UpdateFlyByStatus(const MSG* pMsg) {
    const UINT nMsg = pMsg->message;
    // Non-client mouse messages count as well, because the caption buttons lie outside the client
    // area.
    const bool bMouse = (nMsg >= WM_MOUSEFIRST && nMsg <= WM_MOUSELAST) || (nMsg >= WM_NCMOUSEMOVE && nMsg <= 0xA9);
    if (!bMouse)
        return;
    // Without the fly-by style a mere move shows no prompt, but pressing and releasing the left
    // button is still followed.
    if ((m_dwStyle & CBRS_FLYBY) == 0 && nMsg != WM_LBUTTONDOWN && nMsg != WM_LBUTTONUP)
        return;
    if (ExtBarMenuTracking::g_bMenuTracking && !CExtPopupMenuWnd::IsAnyMenuTracked())
        return;
    CPoint pt(pMsg->pt);
    ScreenToClient(&pt);
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    INT_PTR nHit = OnToolHitTest(pt, &ti);
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACKA)
        free(ti.lpszText);
    const bool bNotButton = nMsg == WM_LBUTTONDOWN && (ti.uFlags & kToolNotButton) != 0;
    const bool bLeftDown = ::GetKeyState(VK_LBUTTON) < 0;
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // While the left button is held, moves keep the tool found at the press, so the prompt stays
    // even if the mouse slides off it. The press itself uses its own hit.
    if (nMsg != WM_LBUTTONDOWN && bLeftDown)
        nHit = pState->m_nLastStatus;
    if (nHit < 0 || bNotButton) {
        // A miss with the button held leaves the prompt alone, unless the press was on a tool that
        // is not a button, which clears it at once.
        if (!bLeftDown || bNotButton) {
            SetStatusText(-1);
            KillTimer(timerClearStatus);
        }
    } else if (nMsg == WM_LBUTTONUP) {
        SetStatusText(-1);
        SetTimer(timerClearStatus, 200, NULL);
    } else if ((m_nStateFlags & statusSet) != 0 || bLeftDown) {
        SetStatusText(nHit);
    } else if (nHit != pState->m_nLastStatus) {
        // The timer starts only when the tool differs from the last one, so small moves over the
        // same tool don't restart the wait. Going to another tool sets the same timer again and
        // starts the 300 ms anew.
        SetTimer(timerShowStatus, 300, NULL);
    }
    // Stored last, because the comparison above and the held-button case need the previous tool.
    pState->m_nLastStatus = nHit;
}

// The order is tips, prompt, the owning frames from the inside out, and then the bar's own keys.
// The first step to take the message ends the chain.
BOOL CExtControlBar::PreTranslateMessage(MSG* pMsg) {
    // the tips (the framework's filter) come first
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CWnd* pOwner = GetOwner();
    UpdateFlyByStatus(pMsg);
    if (!::IsWindow(m_hWnd))
        return FALSE;
    CFrameWnd* pTopFrame = GetTopLevelFrame();
    // In help mode the bar must leave the message to the frame and not act on it.
    if (pTopFrame != NULL && pTopFrame->m_bHelpMode)
        return FALSE;
    // In a dialog, or without an owner, there is no chain of frames to ask, so the bar handles the
    // input directly.
    if ((m_nOptions & optInDialog) != 0 || pOwner == NULL)
        return PreTranslateInput(pMsg);
    // the frames' accelerators before the bar's own dialog keys would take the keys
    for (CWnd* pWnd = pOwner; pWnd != NULL && ::IsWindow(pWnd->m_hWnd); pWnd = pWnd->GetParentFrame()) {
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
    }
    // A frame's command may have destroyed the bar during the loop, so the window is checked again
    // before its own keys are handled.
    return ::IsWindow(m_hWnd) ? PreTranslateInput(pMsg) : FALSE;
}
