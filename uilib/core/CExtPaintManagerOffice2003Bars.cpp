// Bar chrome of the Office 2003 look: rounded gradient tool bars with dotted grippers, etched
// separators, the docker gradient behind docked bars, frames of floating bars and edits.
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerHolder.h"
#include "ExtBarPaintQuery.h"
#include "ExtDockBarIds.h"
#include "ExtStatusBarPaintQuery.h"

namespace {

// Tool bars, the menu bar and panel bars.
bool IsToolBarFamily(const CObject* p) {
    const IExtBarPaintQuery* q = ExtBarPaintQueryOf(p);
    // Panel bars are tested by kind because IsToolBarKind alone is not relied on to include them.
    return q != NULL && (q->IsToolBarKind() || q->QueryBarKind() == IExtBarPaintQuery::kindPanelBar);
}

// Dereferences without a test, so it may be used only on a bar that has already passed
// IsToolBarFamily.
const IExtBarPaintQuery& QueryOf(const CWnd* pBar) { return *ExtBarPaintQueryOf(pBar); }

double Lightness(COLORREF clr) {
    double h, s, l;
    CExtPaintManager::RgbToHsl(clr, h, s, l);
    return l;
}

// A window's client rectangle in another window's client coordinates.
CRect ClientRectIn(CWnd* pFrom, CWnd* pTo) {
    CRect rc;
    pFrom->GetClientRect(&rc);
    // The result may start at negative coordinates: a frame 1000 pixels wide, seen from a bar 30
    // pixels to the right of its left edge, runs from -30 to 970.
    pFrom->MapWindowPoints(pTo, &rc);
    return rc;
}

}  // namespace

void CExtPaintManagerOffice2003::FillTwoPartGradient(CDC& dc, const RECT& rect, COLORREF clrA,
                                                     COLORREF clrB, bool bHorz) {
    CRect rc(rect);
    if (rc.IsRectEmpty())
        return;
    CRect rc1(rc), rc2(rc);
    if (bHorz) {
        // With a left edge of 10 and a width of 100, the first part runs from 10 to 50 and the
        // second from 50 to 110. The second starts exactly where the first ends, so rounding in
        // MulDiv cannot leave a gap.
        rc1.right = rc.left + ::MulDiv(rc.Width(), 2, 5);
        rc2.left = rc1.right;
        // a horizontal fill runs from its first colour on the left
        FillGradientRect(dc, rc1, clrA, clrB, false);
        FillGradientRect(dc, rc2, clrB, clrA, false);
    } else {
        rc1.bottom = rc.top + ::MulDiv(rc.Height(), 2, 5);
        rc2.top = rc1.bottom;
        // a vertical fill ends with its first colour at the bottom
        FillGradientRect(dc, rc1, clrB, clrA, true);
        FillGradientRect(dc, rc2, clrA, clrB, true);
    }
}

void CExtPaintManagerOffice2003::GetToolBarGradientColors(COLORREF& clrA, COLORREF& clrB) const {
    // GetColor is not a const method, so the constness is cast away to read the two colours.
    CExtPaintManagerOffice2003* self = const_cast<CExtPaintManagerOffice2003*>(this);
    clrA = self->GetColor(3007);
    clrB = self->GetColor(3008);
    if (UseLunaColors()) {
        const double d =
            g_PaintManager.m_eLunaScheme == CExtPaintManagerHolder::LunaMetallic ? 0.05 : 0.02;
        // The first colour gets darker and the second lighter by the same step, which is larger on
        // the metallic scheme.
        clrA = AdjustColorHsl(clrA, 0.0, -d, 0.0);
        clrB = AdjustColorHsl(clrB, 0.0, d, 0.0);
    }
}

CWnd* CExtPaintManagerOffice2003::DockedToolBarOf(CObject* pOwner) const {
    // The family test comes first because it justifies both the unchecked use of q and the cast at
    // the end. Callers can rely on a non-NULL result having bar answers and a dock site.
    if (!IsToolBarFamily(pOwner) || GetScreenBitsPerPixel() <= 8)
        return NULL;
    const IExtBarPaintQuery* q = ExtBarPaintQueryOf(pOwner);
    if (q->QueryDockSite() == NULL || q->QueryFloating())
        return NULL;
    return static_cast<CWnd*>(pOwner);
}

void CExtPaintManagerOffice2003::PaintToolBarBackground(CDC& dc, const CRect& rcBar, bool bHorz) {
    if (rcBar.IsRectEmpty())
        return;
    COLORREF clrA, clrB;
    GetToolBarGradientColors(clrA, clrB);
    const CSize szPad = GetBarButtonPadding();
    const int nSaved = dc.SaveDC();
    CRgn rgn;
    // the device's clip region is in device units: the bar's corners are rounded there
    CRect rcDevice(rcBar);
    // The region's right and bottom edges are exclusive, hence the added pixel. With this look's
    // padding of 4 x 4 the corners are cut by an ellipse of 6 x 6.
    dc.LPtoDP(&rcDevice);
    if (rgn.CreateRoundRectRgn(rcDevice.left, rcDevice.top, rcDevice.right + 1, rcDevice.bottom + 1,
                               szPad.cx + 2, szPad.cy + 2))
        dc.SelectClipRgn(&rgn, RGN_AND);
    // If the region could not be created, the clip is unchanged and the bar is painted with square
    // corners.
    FillTwoPartGradient(dc, rcBar, clrA, clrB, bHorz);
    // The edge line takes the darker of the two gradient colours, and clrA when both are equally
    // light. It is drawn before the clip is restored, so it ends at the rounded corners as well.
    const COLORREF clrDark = Lightness(clrA) <= Lightness(clrB) ? clrA : clrB;
    if (bHorz)
        dc.FillSolidRect(rcBar.left, rcBar.bottom - 1, rcBar.Width(), 1, clrDark);
    else
        dc.FillSolidRect(rcBar.right - 1, rcBar.top, 1, rcBar.Height(), clrDark);
    dc.RestoreDC(nSaved);
}

// ---- separators and grippers ----------------------------------------------------------------

void CExtPaintManagerOffice2003::PaintSeparator(CDC& dc, const RECT& rect, bool bHorzBar,
                                                bool bTransparent, CObject* pOwner, LPARAM lParam) {
    const bool bStatusBar = ExtIsStatusBar(pOwner);
    const IExtBarPaintQuery* q = ExtBarPaintQueryOf(pOwner);
    // The panel bar is not accepted here, although it belongs to the tool-bar family elsewhere;
    // its separators come from the XP look unless the owner qualifies in another way.
    const bool bOurs = pOwner != NULL && ((q != NULL && q->IsToolBarKind()) ||
                                          ExtBarButtonPaintQueryOf(pOwner) != NULL || bStatusBar);
    if (!bOurs || GetScreenBitsPerPixel() <= 8) {
        CExtPaintManagerXP::PaintSeparator(dc, rect, bHorzBar, bTransparent, pOwner, lParam);
        return;
    }
    CRect rc(rect);
    rc.NormalizeRect();
    if (!bTransparent)
        dc.FillSolidRect(&rc, GetColor(1000));
    // the etched band; shorter at its ends except in status bars
    CRect rcLine = SeparatorBand(rc, bHorzBar, 2);
    // In a horizontal bar 3 pixels go at the top and 4 at the bottom, so a height of 22 leaves a
    // line of 15. The vertical case takes 4 at the left and 5 at the right.
    if (!bStatusBar && bHorzBar)
        rcLine.DeflateRect(0, 3, 0, 4);
    else if (!bStatusBar)
        rcLine.DeflateRect(4, 0, 5, 0);
    // On a band two pixels thick, the two colours of the 3D rectangle fall side by side as a pair
    // of lines. A bar too short for the cuts above gives an empty band and no line.
    if (!rcLine.IsRectEmpty())
        dc.Draw3dRect(&rcLine, GetColor(3011), GetColor(3010));
}

void CExtPaintManagerOffice2003::PaintGripper(CDC& dc, GripperPaintData& data) {
    CWnd* pBar = DockedToolBarOf(data.m_pOwner);
    if (pBar == NULL || data.m_bFloating) {
        CExtPaintManagerXP::PaintGripper(dc, data);
        return;
    }
    CRect rc(data.m_rc);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    // the bar's background, continued under the gripper
    CRect rcBar(rc);
    // The gradient is computed over the whole client area and only clipped to the gripper, so it
    // joins the one from PaintControlBarClientArea without a step. Without a window, the gripper's
    // own rectangle has to do.
    if (pBar->GetSafeHwnd() != NULL)
        pBar->GetClientRect(&rcBar);
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rc);
    PaintToolBarBackground(dc, rcBar, data.m_bHorz != 0);
    dc.RestoreDC(nSaved);
    // dots along the gripper's long side, 4 pixels apart, centred across it
    const COLORREF clrLight = GetColor(3002), clrDark = GetColor(3003);
    const bool bColumn = data.m_bHorz != 0;
    const int nLength = bColumn ? rc.Height() : rc.Width();
    // A length of 22 gives (22 - 4) / 4 = 4 dots and a first offset of (22 - 16) / 2 = 3, so the
    // dots start at 3, 7, 11 and 15. A length under 8 gives none.
    const int nDots = (nLength - 4) / 4;
    if (nDots <= 0)
        return;
    const int nFirst = (nLength - nDots * 4) / 2;
    for (int i = 0; i < nDots; i++) {
        const CPoint pt = bColumn ? CPoint(rc.left + (rc.Width() - 3) / 2, rc.top + nFirst + i * 4)
                                  : CPoint(rc.left + nFirst + i * 4, rc.top + (rc.Height() - 3) / 2);
        // The light square goes first, one pixel down and to the right, and the dark one then
        // covers their shared pixel. Together they are 3 pixels wide, which is why the centring
        // subtracts 3.
        dc.FillSolidRect(pt.x + 1, pt.y + 1, 2, 2, clrLight);
        dc.FillSolidRect(pt.x, pt.y, 2, 2, clrDark);
    }
}

// ---- frames ---------------------------------------------------------------------------------

void CExtPaintManagerOffice2003::PaintDockingFrame(CDC& dc, DockingFramePaintData& data) {
    // Only the frame of a floating control bar is drawn here. Docked frames, dock bars, owners
    // without bar answers and palette displays go to the XP look.
    const bool bOfficeFrame = data.m_bFloating && data.m_pOwner != NULL &&
                              ExtBarPaintQueryOf(data.m_pOwner) != NULL &&
                              ExtBarPaintQueryOf(data.m_pOwner)->IsControlBarKind() &&
                              GetScreenBitsPerPixel() > 8;
    if (!bOfficeFrame) {
        CExtPaintManagerXP::PaintDockingFrame(dc, data);
        return;
    }
    PaintDockingFrameXp(dc, data, GetColor(data.m_bExtBar ? 3001 : 3000), GetColor(3014));
}

void CExtPaintManagerOffice2003::PaintControlFrame(CDC& dc, ControlFramePaintData& data) {
    CRect rc(data.m_rc);
    // The rings lie outside the control, at 2, 3 and 4 pixels from its edge: for a left edge at 10
    // they are at 8, 7 and 6. Only the outermost changes colour on hover or focus, and only while
    // the control is enabled.
    rc.InflateRect(2, 2);
    const bool bActive = data.m_bEnabled && (data.m_bHover || data.m_bFocus);
    const COLORREF colors[3] = {GetColor(COLOR_WINDOW), GetColor(1000), GetColor(bActive ? 2004 : 1000)};
    for (COLORREF clr : colors) {
        dc.Draw3dRect(&rc, clr, clr);
        rc.InflateRect(1, 1);
    }
}

// ---- client areas and the docker ------------------------------------------------------------

void CExtPaintManagerOffice2003::PaintControlBarClientArea(CDC& dc, const RECT& rect, CWnd* pWnd) {
    CWnd* pBar = DockedToolBarOf(pWnd);
    if (pBar == NULL) {
        CExtPaintManagerXP::PaintControlBarClientArea(dc, rect, pWnd);
        return;
    }
    CRect rcBar(rect);
    if (pBar->GetSafeHwnd() != NULL) {
        // The client area replaces the rectangle passed in, so the gradient is always laid over
        // the whole bar and not over the part being painted.
        pBar->GetClientRect(&rcBar);
        // the docker gradient first, so the rounded corners show it
        CWnd* pDockSite = QueryOf(pBar).QueryDockSite();
        // The dock site pointer is not tested for NULL, because DockedToolBarOf has already ruled
        // that out; only its window handle may be missing.
        if (pDockSite->GetSafeHwnd() != NULL)
            PaintFrameDockerGradient(dc, pBar, pDockSite);
    }
    PaintToolBarBackground(dc, rcBar, !QueryOf(pBar).QueryDockedVertically());
}

void CExtPaintManagerOffice2003::PaintDockBarClientArea(CDC& dc, const RECT& rect, CWnd* pWnd) {
    // The handle is checked before its parent is asked for. Any bar other than an outer dock bar
    // with a parent window falls through to the XP look.
    if (GetScreenBitsPerPixel() > 8 && pWnd != NULL &&
        ExtBarPaintQueryOf(pWnd) != NULL &&
        ExtBarPaintQueryOf(pWnd)->QueryBarKind() == IExtBarPaintQuery::kindOuterDockBar &&
        pWnd->GetSafeHwnd() != NULL &&
        ::GetParent(pWnd->m_hWnd) != NULL) {
        PaintFrameDockerGradient(dc, pWnd, CWnd::FromHandle(::GetParent(pWnd->m_hWnd)));
        return;
    }
    CExtPaintManagerXP::PaintDockBarClientArea(dc, rect, pWnd);
}

bool CExtPaintManagerOffice2003::PaintFrameDockerGradient(CDC& dc, CWnd* pWnd, CWnd* pFrame) {
    // Because the frame is the reference for each window, neighbouring bars show adjoining pieces
    // of one gradient instead of each starting its own.
    const CRect rcFrame = ClientRectIn(pFrame, pWnd);
    CRect rcFill;
    pWnd->GetClientRect(&rcFill);
    return PaintDockerGradient(dc, rcFill, rcFrame, pWnd);
}

bool CExtPaintManagerOffice2003::NeedsDockerBackground(CWnd*) { return GetScreenBitsPerPixel() > 8; }

bool CExtPaintManagerOffice2003::PaintDockerGradient(CDC& dc, const RECT& rectFill,
                                                     const RECT& rectRef, CWnd*) {
    enum { kGradientWidth = 700, kSteps = 64 };
    const CRect rcFill(rectFill), rcRef(rectRef);
    const COLORREF clrA = GetColor(3001), clrB = GetColor(3000);
    CRect rcGradient(rcRef);
    // For a reference from 0 to 1000 the gradient ends at 700 and the rest is flat; a reference
    // 500 wide is covered by the gradient completely.
    if (rcRef.Width() >= kGradientWidth)
        rcGradient.right = rcRef.left + kGradientWidth;
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rcFill);
    CRect rcFlat(rcFill);
    // With the gradient ending at 700, a fill from 600 to 900 gets its flat part from 700 to 900.
    // A fill that ends before 700 makes this rectangle inverted, which counts as empty, so nothing
    // flat is drawn.
    rcFlat.left = std::max(rcFill.left, (int)rcGradient.right);
    if (!rcFlat.IsRectEmpty())
        dc.FillSolidRect(&rcFlat, clrB);
    CRect rcVisible;
    if (rcVisible.IntersectRect(&rcGradient, &rcFill)) {
        // the gradient spans the whole reference width; only the part inside rcFill shows
        CRect rcBand(rcGradient.left, rcFill.top, rcGradient.right, rcFill.bottom);
        // The band keeps the full gradient width even where it is clipped. Narrowing it to the
        // visible part would squeeze all 64 steps into that part and break the match with
        // neighbouring windows.
        FillGradientRect(dc, rcBand, clrA, clrB, false, kSteps);
    }
    dc.RestoreDC(nSaved);
    return true;
}

bool CExtPaintManagerOffice2003::PaintDockerBackground(CDC& dc, CWnd* pWnd) {
    // False is returned before anything has been drawn, here and when no tool bar is found above
    // the window.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || !NeedsDockerBackground(pWnd))
        return false;
    // the nearest tool bar above the window, through child windows only
    CWnd* pBar = NULL;
    // The climb stops at the first window without the child style, since GetParent would return
    // the owner of a popup and lead into another window tree.
    for (HWND h = pWnd->m_hWnd; h != NULL && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) != 0;) {
        h = ::GetParent(h);
        // Only permanent handles are looked up, because the family test needs the real bar object
        // and a temporary wrapper would not have its type.
        CWnd* p = h != NULL ? CWnd::FromHandlePermanent(h) : NULL;
        if (p != NULL && p != pWnd && IsToolBarFamily(p)) {
            pBar = p;
            break;
        }
    }
    if (pBar == NULL)
        return false;
    const IExtBarPaintQuery& q = QueryOf(pBar);
    // These bars have no tool-bar gradient for the window to continue, either because of their
    // kind or because they have no dock site.
    const bool bPlainBar = q.QueryBarKind() == IExtBarPaintQuery::kindPanelBar ||
                           q.QueryBarKind() == IExtBarPaintQuery::kindMenuBar || q.QueryDockSite() == NULL;
    CRect rcFill;
    pWnd->GetClientRect(&rcFill);
    if (bPlainBar) {
        // a window placed straight on the docking area continues the frame's gradient
        CWnd* pFrame = q.QueryDockSite();
        if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL) {
            // Without a usable dock site, the top-level window above serves as the reference for
            // the gradient.
            HWND hTop = ::GetAncestor(pWnd->m_hWnd, GA_ROOT);
            pFrame = hTop != NULL ? CWnd::FromHandle(hTop) : NULL;
        }
        if (pFrame != NULL)
            PaintFrameDockerGradient(dc, pWnd, pFrame);
        return true;
    }
    // The bar is measured in the child's coordinates, so the child repeats exactly the piece of
    // the bar's gradient that lies behind it.
    const CRect rcBar = ClientRectIn(pBar, pWnd);
    if (dc.RectVisible(&rcBar)) {
        const int nSaved = dc.SaveDC();
        dc.IntersectClipRect(&rcFill);
        // A floating bar uses the docker colours from left to right. A docked one uses the
        // tool-bar colours in the direction of its docking, as PaintToolBarBackground does.
        if (q.QueryFloating()) {
            FillTwoPartGradient(dc, rcBar, GetColor(3001), GetColor(3000), true);
        } else {
            COLORREF clrA, clrB;
            GetToolBarGradientColors(clrA, clrB);
            FillTwoPartGradient(dc, rcBar, clrA, clrB, q.QueryDockedHorizontally());
        }
        dc.RestoreDC(nSaved);
    }
    return true;
}
