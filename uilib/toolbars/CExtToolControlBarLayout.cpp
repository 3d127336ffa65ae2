// The tool bar's sizes for the docking layout and the placement of its buttons, over the plain
// functions of ExtToolBarLayout.
#include "CExtToolControlBar.h"
#include "CExtBarContentExpandButton.h"
#include "CExtPaintManagerHolder.h"
#include "ExtBarNcGeometry.h"
#include <algorithm>

using ExtToolBarLayout::Item;

namespace {

// The bar's font selected into a client DC for measuring.
class BarMeasureDC {
public:
    // m_dc is declared before m_pOld, so the DC exists when the font is selected into it. A bar
    // without a window measures on the screen DC, which is what CClientDC gives for NULL.
    BarMeasureDC(CExtToolControlBar* pBar, bool bVerticalFont)
        : m_dc(pBar->GetSafeHwnd() != NULL ? pBar : NULL), m_pOld(m_dc.SelectObject(pBar->GetBarFont(bVerticalFont))) {}
    // The destructor body runs before m_dc is destroyed, so the old font goes back while the DC is
    // still open.
    ~BarMeasureDC() {
        if (m_pOld != NULL)
            m_dc.SelectObject(m_pOld);
    }
    CDC& dc() { return m_dc; }

private:
    CClientDC m_dc;
    CFont* m_pOld;
};

}  // namespace

// The frame a docked bar's window puts around its client area (gripper, the look's borders) in
// the orientation asked for; nothing for a floating bar or a bar in a dialog.
CSize CExtToolControlBar::DockedNcExtents(bool bHorz) {
    if (GetSafeHwnd() == NULL || m_pDockBar == NULL || IsFloating() || (m_nOptions & optInDialog) != 0)
        return CSize(0, 0);
    // No real window size is needed: a square of 1000 goes through the non-client layout, and what
    // the client area lacks at the end is the frame. A client of 990 by 976 would mean extents of
    // 10 by 24.
    const int kProbe = 1000;
    ExtBarNcGeometry::NcInput in;
    in.rcWindow.SetRect(0, 0, kProbe, kProbe);
    if (bHorz)
        in.nDockBarID = IsDockedAtBottom() ? AFX_IDW_DOCKBAR_BOTTOM : AFX_IDW_DOCKBAR_TOP;
    else
        in.nDockBarID = IsDockedAtRight() ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_LEFT;
    in.bFixedSize = true;
    in.bCaption = (m_dwStyle & CBRS_GRIPPER) != 0;
    in.bHorzCaption = (m_nOptions & optHorzCaption) != 0 || !bHorz;
    in.nCaptionHeight = m_nCaptionHeight;
    in.nGripperWidth = m_nGripperWidth;
    in.nSeparatorAcross = m_nSeparatorHeight;
    in.nSeparatorAlong = m_nSeparatorWidth;
    CRect rc(in.rcWindow);
    // The look's borders come off first and the gripper is laid out inside them. The result is
    // still taken from the full probe, so both are counted.
    g_PaintManager->DeflateBarRect(this, rc);
    in.rcWindow = rc;
    const ExtBarNcGeometry::NcLayout out = ExtBarNcGeometry::CalcDockedNcLayout(in);
    return CSize(kProbe - out.rcClient.Width(), kProbe - out.rcClient.Height());
}

int CExtToolControlBar::RowGap() { return g_PaintManager->GetBarBorderGap(this); }

std::vector<Item> CExtToolControlBar::MeasureItems(CDC& dc, bool bHorz) {
    const int nWrapIndex = GetWrapIndex();
    std::vector<Item> items;
    for (int i = 0; i < GetButtonsCount(); i++) {
        CExtBarButton* p = m_buttons[i];
        // The list ends at the chevron and skips nothing before it, so items[i] belongs to
        // m_buttons[i]. Callers write breaks, rectangles and visibility back by that index, which
        // is why hidden buttons stay in the list, unmeasured.
        if (p == m_pChevron)
            break;
        Item it;
        it.bSeparator = p->IsSeparator();
        it.bHidden = (p->GetStyle() & TBBS_HIDDEN) != 0 || IsSeparatorBeforeHidden(i);
        // Breaks are read from the buttons at the current wrap index. This is how a wrap stored by
        // one method reaches the next one that measures.
        it.bWrap = p->IsLineBreak(nWrapIndex);
        if (!it.bHidden)
            it.size = p->MeasureButton(&dc, GetButtonDefaultSize(), bHorz);
        items.push_back(it);
    }
    return items;
}

ExtToolBarLayout::Frame CExtToolControlBar::LayoutFrame() const {
    ExtToolBarLayout::Frame frame;
    frame.sizeDefault = GetButtonDefaultSize();
    frame.nRowGap = const_cast<CExtToolControlBar*>(this)->RowGap();
    // Four border widths carried in a CRect, not a rectangle: its Width() and Height() mean
    // nothing here.
    frame.rcBorders = CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    frame.bFloating = GetSafeHwnd() != NULL && IsFloating();
    frame.bPanel = IsPanelMode();
    frame.sizeChevronPad = g_PaintManager->GetBarButtonPadding();
    frame.bColumns = IsDockedWrapVertical();
    return frame;
}

bool CExtToolControlBar::IsDockedWrapVertical() const {
    // DockedColumnHeight uses m_pDockBar without a test of its own and relies on this condition
    // having held.
    return GetSafeHwnd() != NULL && m_pDockBar != NULL && !IsFloating() && !IsPanelMode() && !IsHorizontalBar() &&
           IsDockedWrapEnabled();
}

int CExtToolControlBar::DockedColumnHeight() {
    CRect rcAvail(m_pDockBar->m_rectLayout);
    // With no layout rectangle on the dock bar, the client area of its parent stands in.
    if (rcAvail.IsRectEmpty() && m_pDockBar->GetParent() != NULL)
        m_pDockBar->GetParent()->GetClientRect(&rcAvail);
    // Leaves the height for buttons alone: 600 available, 10 of frame and borders of 2 and 2 give
    // 586.
    return rcAvail.Height() - DockedNcExtents(false).cy - m_cyTopBorder - m_cyBottomBorder;
}

int CExtToolControlBar::WrapButtonsVertically(int nHeight) {
    if (GetButtonsCount() == 0)
        return 1;
    BarMeasureDC mdc(this, true);
    std::vector<Item> items = MeasureItems(mdc.dc(), false);
    // A chevron that is not hidden takes its height from the column before the buttons are broken
    // into columns.
    if (m_pChevron != NULL && (m_pChevron->GetStyle() & TBBS_HIDDEN) == 0)
        nHeight -= m_pChevron->MeasureButton(&mdc.dc(), GetButtonDefaultSize(), false).cy;
    const int nColumns = ExtToolBarLayout::WrapVertically(items, nHeight);
    const int nWrapIndex = GetWrapIndex();
    for (size_t i = 0; i < items.size(); i++)
        m_buttons[(int)i]->SetLineBreak(nWrapIndex, items[i].bWrap);
    return nColumns;
}

int CExtToolControlBar::WrapButtonsHorizontally(int nWidth, int) {
    if (GetButtonsCount() == 0)
        return 1;
    const bool bHorz = IsHorizontalBar() || IsPanelMode();
    BarMeasureDC mdc(this, !bHorz);
    std::vector<Item> items = MeasureItems(mdc.dc(), bHorz);
    const int nRows = ExtToolBarLayout::WrapHorizontally(items, nWidth, IsPanelMode());
    const int nWrapIndex = GetWrapIndex();
    // In panel mode the row count is still returned, but the breaks are not written to the
    // buttons.
    for (size_t i = 0; i < items.size(); i++)
        if (!IsPanelMode())
            m_buttons[(int)i]->SetLineBreak(nWrapIndex, items[i].bWrap);
    return nRows;
}

void CExtToolControlBar::SizeButtons(int nLength, bool) {
    if (GetButtonsCount() == 0 || IsPanelMode())
        return;
    // The style bit lets a bar be sized as floating before it has a window.
    const bool bFloating = (GetSafeHwnd() != NULL && IsFloating()) || (m_dwStyle & CBRS_FLOATING) != 0;
    if (!bFloating) {
        WrapButtonsHorizontally(nLength);
        return;
    }
    BarMeasureDC mdc(this, false);
    std::vector<Item> items = MeasureItems(mdc.dc(), true);
    // The fitted width is not returned. It lives on in the line breaks stored below, which
    // CalcButtonsSize picks up when it measures again.
    ExtToolBarLayout::FitFloatingWidth(items, nLength, GetButtonDefaultSize().cx);
    const int nWrapIndex = GetWrapIndex();
    for (size_t i = 0; i < items.size(); i++)
        m_buttons[(int)i]->SetLineBreak(nWrapIndex, items[i].bWrap);
}

CSize CExtToolControlBar::CalcButtonsSize(bool bVertical) {
    if (GetButtonsCount() == 0)
        return GetButtonDefaultSize();
    // A panel is measured horizontally in either orientation; a vertical bar that is not a panel
    // uses the vertical font and sizes.
    const bool bHorzMeasure = !(bVertical && !IsPanelMode());
    BarMeasureDC mdc(this, !bHorzMeasure);
    std::vector<Item> items = MeasureItems(mdc.dc(), bHorzMeasure);
    Item chevron;
    if (m_pChevron != NULL)
        chevron.size = m_pChevron->MeasureButton(&mdc.dc(), GetButtonDefaultSize(), bHorzMeasure);
    return ExtToolBarLayout::ButtonsSize(items, m_pChevron != NULL ? &chevron : NULL, bVertical, LayoutFrame());
}

// Picks a wrap length from the mode, stores the line breaks it leads to, measures the rows and
// adds borders and frame. It is more than a query: it changes the buttons' breaks and the
// remembered size for the state asked about.
CSize CExtToolControlBar::CalcCurrentLayoutSize(DWORD nMode, int nLength) {
    CSize size = GetButtonDefaultSize();
    const bool bHorz = (nMode & LM_HORZ) != 0;
    // A request for a docked size overrides the floating style, but not a window that is floating
    // now.
    const bool bFloating = (GetSafeHwnd() != NULL && IsFloating()) ||
                           ((nMode & (LM_HORZDOCK | LM_VERTDOCK)) == 0 && (m_dwStyle & CBRS_FLOATING) != 0);
    if (GetButtonsCount() > 0) {
        // 32767 is wide enough to keep a horizontal bar in one row; 0 leaves no room beside a
        // button, so a vertical bar stacks them.
        int nWrap = bHorz ? 32767 : 0;
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) != 0) {
            if (nMode & LM_MRUWIDTH) {
                nWrap = m_nMRUWidth;
            } else if (nMode & LM_HORZDOCK) {
                nWrap = 32767;
            } else if (nMode & LM_VERTDOCK) {
                nWrap = 0;
            } else if (nLength != -1) {
                // Starting from an empty rectangle, the inside comes back negative by the borders.
                // Borders of 2 and 2 turn a length of 200 into a wrap of 196, and the subtraction
                // from size further down adds the same 4 back.
                CRect rcInside(0, 0, 0, 0);
                CalcInsideRect(rcInside, bHorz);
                nWrap = nLength + ((nMode & LM_LENGTHY) ? rcInside.Height() : rcInside.Width());
            } else if (m_dwStyle & CBRS_FLOATING) {
                nWrap = m_nMRUWidth;
            }
        }
        // a docked bar that breaks its rows does so at its own width
        if (!bFloating && bHorz && IsDockedWrapEnabled() && GetSafeHwnd() != NULL && m_pDockBar != NULL) {
            CRect rcClient;
            GetClientRect(&rcClient);
            // A window that has no width yet keeps the wrap length chosen above.
            if (rcClient.Width() > 0)
                nWrap = rcClient.Width() - m_cxLeftBorder - m_cxRightBorder;
        }
        // a docked bar at a side that wraps goes on in further columns where its row ends
        if (!bHorz && !bFloating && IsDockedWrapVertical())
            WrapButtonsVertically(DockedColumnHeight());
        else
            SizeButtons(nWrap, false);
        size = CalcButtonsSize(!bHorz);
        // Stored before borders and frame are added, because LM_MRUWIDTH later uses it directly as
        // a wrap length for the buttons.
        if ((nMode & LM_COMMIT) && (m_dwStyle & (CBRS_FLOATING | CBRS_SIZE_DYNAMIC)) && bHorz)
            m_nMRUWidth = size.cx;
        CRect rcInside(0, 0, 0, 0);
        CalcInsideRect(rcInside, bHorz);
        size.cx -= rcInside.Width();
        size.cy -= rcInside.Height();
        // the row gives the bar its window: the gripper and the look's frame come on top
        if (!bFloating)
            size += DockedNcExtents(bHorz);
        // The base class answers with a very large extent in the direction to stretch, so taking
        // the larger value makes a stretched bar fill its row while its thickness still comes from
        // the buttons.
        const CSize sizeBase = CControlBar::CalcFixedLayout((nMode & LM_STRETCH) != 0, bHorz);
        size.cx = std::max(size.cx, sizeBase.cx);
        size.cy = std::max(size.cy, sizeBase.cy);
    }
    if (bFloating) {
        // A floating bar stays at least two default buttons wide, however few it holds.
        size.cx = std::max((int)size.cx, 2 * (int)GetButtonDefaultSize().cx);
        m_sizeFloated = size;
    } else if (bHorz) {
        m_sizeDockedH = size;
    } else {
        m_sizeDockedV = size;
    }
    // The extra 4 pixels across a bar without a dock site go into the returned size, not into the
    // sizes remembered above.
    if (m_pDockSite == NULL) {
        if (bHorz)
            size.cy += 4;
        else
            size.cx += 4;
    }
    return size;
}

CSize CExtToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // A length of -1 means that none was asked for.
    return CalcCurrentLayoutSize((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CExtToolControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    // A plain question for a docked size takes the fixed route. LM_COMMIT has to go the other way,
    // since the fixed route drops that flag and the width would not be remembered.
    if (nLength == -1 && (nMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0)
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcCurrentLayoutSize(nMode, nLength);
}

CSize CExtToolControlBar::CalcMinimalSize(bool bHorz) {
    CSize size(0, 0);
    if (GetSafeHwnd() == NULL)
        return size;
    BarMeasureDC mdc(this, !bHorz && !IsPanelMode());
    if (m_pChevron != NULL)
        size = m_pChevron->MeasureButton(&mdc.dc(), GetButtonDefaultSize(), bHorz);
    // Zero stands for nothing found yet. If there is no visible button besides separators and the
    // chevron, it stays zero and the chevron alone sets the minimum.
    int nSmallest = 0;
    for (int i = 0; i < GetButtonsCount(); i++) {
        CExtBarButton* p = m_buttons[i];
        if (p == m_pChevron || p->IsSeparator() || (p->GetStyle() & TBBS_HIDDEN) != 0)
            continue;
        const CSize s = p->MeasureButton(&mdc.dc(), GetButtonDefaultSize(), bHorz);
        // The extent along the bar: width in a horizontal bar, height in a vertical one.
        const int e = bHorz ? s.cx : s.cy;
        if (nSmallest == 0 || e < nSmallest)
            nSmallest = e;
    }
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    if (bHorz)
        size.cx += nSmallest + rcWindow.Width() - rcClient.Width();
    else
        size.cy += nSmallest + rcWindow.Height() - rcClient.Height();
    return size;
}

// The least size in a row: the chevron and the smallest button along the bar (without the
// non-client extents, which the row adds), the bar's own thickness across it.
CSize CExtToolControlBar::GetMinSize() const {
    CExtToolControlBar* pThis = const_cast<CExtToolControlBar*>(this);
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_VERT) == 0;
    // The cast is needed because this sizing stores line breaks and the remembered size, so even
    // this const method alters the bar.
    const CSize sizeIdeal = pThis->CalcFixedLayout(FALSE, bHorz);
    // Without a chevron to take the overflow, or where the bar wraps or is a panel, it cannot
    // shrink below its full size.
    if (GetSafeHwnd() == NULL || m_pChevron == NULL || IsPanelMode() || IsDockedWrapEnabled())
        return sizeIdeal;
    CSize size = pThis->CalcMinimalSize(bHorz);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    if (bHorz) {
        // the row adds the non-client extents itself
        size.cx -= rcWindow.Width() - rcClient.Width();
        // Capped at the ideal size, so a bar with few buttons does not ask for more than it fills.
        // With 35 left and borders of 2 and 2 the minimum is 39, but an ideal width of 30 gives
        // 30.
        size.cx = std::min(size.cx + m_cxLeftBorder + m_cxRightBorder, sizeIdeal.cx);
        size.cy = sizeIdeal.cy;
    } else {
        size.cy -= rcWindow.Height() - rcClient.Height();
        size.cy = std::min(size.cy + m_cyTopBorder + m_cyBottomBorder, sizeIdeal.cy);
        size.cx = sizeIdeal.cx;
    }
    return size;
}

// Places the buttons in the current client area. The chevron's space is taken off first, the rest
// is measured and placed in what remains, and what did not fit goes to the chevron's list.
void CExtToolControlBar::AdjustButtonsLayout() {
    if (GetSafeHwnd() == NULL || GetButtonsCount() == 0)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcWork(rcClient.left + m_cxLeftBorder, rcClient.top + m_cyTopBorder, rcClient.right - m_cxRightBorder,
                 rcClient.bottom - m_cyBottomBorder);
    const bool bHorz = IsHorizontalBar();
    const bool bPanel = IsPanelMode();
    const bool bFloating = IsFloating();
    const bool bDockedWrap = !bFloating && !bPanel && IsDockedWrapEnabled();
    const bool bMeasureHorz = bHorz || bPanel;
    BarMeasureDC mdc(this, !bMeasureHorz);
    // The chevron serves a bar with a single row or column; floating, panel and wrapping bars
    // spread over several instead.
    const bool bChevronMode = !bFloating && !bPanel && !bDockedWrap && m_pChevron != NULL;

    if (m_pChevron != NULL) {
        // Emptied before any early return, so the list does not keep buttons from the previous
        // layout.
        m_pChevron->GetHiddenButtons().RemoveAll();
        const CSize size = m_pChevron->MeasureButton(&mdc.dc(), GetButtonDefaultSize(), bMeasureHorz);
        if (bChevronMode) {
            const CSize pad = g_PaintManager->GetBarButtonPadding();
            if (bHorz) {
                // With the work area ending at 300, a chevron 12 wide and padding of 2, the
                // chevron starts at 288 and the buttons must end by 286.
                m_pChevron->SetRect(CRect(rcWork.right - size.cx, rcWork.top, rcWork.right, rcWork.bottom));
                rcWork.right -= size.cx + pad.cx;
            } else {
                m_pChevron->SetRect(CRect(rcWork.left, rcWork.bottom - size.cy, rcWork.right, rcWork.bottom));
                rcWork.bottom -= size.cy + pad.cy;
            }
            m_pChevron->Show(true);
        } else {
            m_pChevron->Show(false);
            m_pChevron->SetRect(CRect(rcWork.left, rcWork.top, rcWork.left + size.cx, rcWork.top + size.cy));
        }
    }
    std::vector<Item> items = MeasureItems(mdc.dc(), bMeasureHorz);
    if (items.empty())
        return;
    const int nWrapIndex = GetWrapIndex();
    if (bDockedWrap) {
        // a docked bar that wraps breaks its rows at its own width (its columns at its own
        // height) and hides nothing
        if (bHorz)
            ExtToolBarLayout::WrapHorizontally(items, rcWork.Width(), false);
        else
            ExtToolBarLayout::WrapVertically(items, rcWork.Height());
        // Stored on the buttons as well, since DoPaint reads the breaks from there to draw its
        // bands and row separators.
        for (size_t i = 0; i < items.size(); i++)
            m_buttons[(int)i]->SetLineBreak(nWrapIndex, items[i].bWrap);
    }
    ExtToolBarLayout::PlaceParams params;
    params.rcWork = rcWork;
    params.bHorz = bHorz;
    params.bFloating = bFloating;
    params.bPanel = bPanel;
    params.bWrapRows = bFloating || bPanel || bDockedWrap;
    params.nRowGap = RowGap();
    params.nDefaultThickness = GetButtonDefaultSize().cy;
    params.nSeparatorGrow = g_PaintManager->NeedsDockerBackground(this) ? 2 : 1;
    params.rcBorders = CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    // Fills in the rectangle and visibility of the items and returns the indexes of those the
    // chevron has to offer.
    const std::vector<int> hidden = ExtToolBarLayout::Place(items, params);

    // the last shift, the panel's and the look's, is for docked bars: a floating bar's
    // buttons stay where the rows put them
    const CSize sizeAdjust = g_PaintManager->GetBarLayoutAdjust(bHorz);
    const CSize sizeShift =
        bFloating ? CSize(0, 0) : (bPanel ? (bHorz ? CSize(0, 2) : CSize(2, 0)) : CSize(0, 0)) + sizeAdjust;
    for (size_t i = 0; i < items.size(); i++) {
        CExtBarButton* p = m_buttons[(int)i];
        p->SetVertDocked(!bHorz && !bPanel);
        CRect rc = items[i].rc;
        if (items[i].bVisible)
            rc.OffsetRect(sizeShift);
        p->Show(items[i].bVisible);
        p->SetRect(rc);
    }
    if (bChevronMode) {
        // the chevron is a shown button too
        CRect rcChevron = m_pChevron->GetRect();
        // Panels are excluded from chevron mode, so this is the same shift the buttons got and the
        // chevron stays in line with them.
        rcChevron.OffsetRect(sizeAdjust);
        m_pChevron->SetRect(rcChevron);
        for (int nIndex : hidden)
            m_pChevron->GetHiddenButtons().Add(m_buttons[nIndex]);
    }
    if (m_pChevron != NULL && (m_nOptions & optInDialog) != 0) {
        // ModifyStyle takes the bits to add first and those to remove second. In a dialog the
        // chevron stays in place and is disabled while it has nothing to offer.
        if (m_pChevron->GetHiddenButtons().GetSize() == 0)
            m_pChevron->ModifyStyle(TBBS_DISABLED, 0);
        else
            m_pChevron->ModifyStyle(0, TBBS_DISABLED);
    }
}
