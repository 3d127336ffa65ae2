// The content-expand button at the end of tool bars and the expand item of menus with rarely
// used items hidden, in every look.
#include "CExtPaintManagerOffice2003.h"
#include "ExtBarPaintQuery.h"
#include "ExtDockBarIds.h"
#include "ExtPopupMenuPaintQuery.h"

// ---- content-expand button ------------------------------------------------------------------

void CExtPaintManager::PaintContentExpandFace(CDC& dc, const CRect& rc, bool bEnabled,
                                              bool bPushed, bool bHover,
                                              bool bTransparentBackground) {
    // The face is an ordinary push button without text, so the expand button follows the hover,
    // pushed and disabled states of each look's PaintPushButton. The signs go on top in a second
    // step.
    PushButtonPaintData d(NULL, true, rc, "", NULL, true, bHover, bPushed, false, bEnabled, true,
                          false, false, 1 | 4, NULL, false, 0, bTransparentBackground);
    PaintPushButton(dc, d);
}

// Places an arrow and a chevron at opposite ends of the button's cross axis: arrow at the bottom
// and chevron at the top in a horizontal bar, arrow left and chevron right in a vertical one. rc
// comes by value, so the shift of a pushed button stays inside this call and a caller can paint
// twice from one rectangle.
void CExtPaintManager::PaintContentExpandSigns(CDC& dc, CRect rc, bool bHorzBar,
                                               bool bNothingHidden, bool bEnabled, bool bPushed,
                                               bool bXpPlacement, COLORREF clrSign) {
    const CSize szOffset = GetPushedContentOffset();
    if (bPushed)
        rc.OffsetRect(szOffset);
    // The gap to the edge grows with the pushed offset, so shifted signs keep clear of the border.
    // An offset of 0 or 1 gives a gap of 3 pixels, an offset of 2 gives 6.
    const int nPart = bHorzBar ? szOffset.cy : szOffset.cx;
    const int nGap = 3 * (nPart < 2 ? 1 : nPart);
    // Glyph order is fixed by the expand tables: 0 and 1 are the arrow and chevron of a horizontal
    // bar, 2 and 3 those of a vertical one.
    const glyph_t& arrow = ExpandGlyph(bHorzBar ? 0 : 2);
    const glyph_t& chevron = ExpandGlyph(bHorzBar ? 1 : 3);
    CPoint ptArrow, ptChevron;
    if (bHorzBar) {
        // The casts keep the subtraction signed. A 5 pixel arrow in an 11 pixel button starts 3
        // pixels in; in a 3 pixel button it starts at -1 instead of at a huge unsigned number.
        ptArrow = CPoint(rc.left + (rc.Width() - (int)arrow.Width()) / 2,
                         rc.bottom - nGap - (int)arrow.Height());
        // XP placement moves the chevron one pixel along the bar; the arrow stays centred. The
        // vertical branch does the same downwards.
        ptChevron = CPoint(rc.left + (rc.Width() - (int)chevron.Width()) / 2 + (bXpPlacement ? 1 : 0),
                           rc.top + nGap);
    } else {
        ptArrow = CPoint(rc.left + nGap, rc.top + (rc.Height() - (int)arrow.Height()) / 2);
        ptChevron = CPoint(rc.right - nGap - (int)chevron.Width(),
                           rc.top + (rc.Height() - (int)chevron.Height()) / 2 + (bXpPlacement ? 1 : 0));
    }
    if (bEnabled) {
        // Slot 0 belongs to the transparent index, so the sign colour has to sit in slot 1.
        const COLORREF colors[2] = {0, clrSign};
        PaintGlyph(dc, ptArrow, arrow, colors);
        // The chevron tells the user that some buttons do not fit, so it is left out when nothing
        // is hidden.
        if (!bNothingHidden)
            PaintGlyph(dc, ptChevron, chevron, colors);
        return;
    }
    // A disabled button shows the arrow without a chevron, whether or not buttons are hidden. The
    // light copy has to come first, because the shadow-coloured arrow must cover it where the two
    // overlap.
    if (!bXpPlacement) {
        // embossed: a light copy one pixel down-right under the shadow-coloured sign
        const COLORREF light[2] = {0, GetColor(COLOR_3DHILIGHT)};
        PaintGlyph(dc, ptArrow + CSize(1, 1), arrow, light);
    }
    const COLORREF shadow[2] = {0, GetColor(COLOR_3DSHADOW)};
    PaintGlyph(dc, ptArrow, arrow, shadow);
}

// Common sequence for the expand button: order the edges, skip a button outside the clipping area,
// paint the face, then the signs over it. The helper object is ignored here; the Office 2003
// override reads it to find the bar.
void CExtPaintManager::PaintContentExpandButton(CDC& dc, const RECT& rect, bool bHorzBar,
                                                bool bNothingHidden, bool bEnabled, bool bPushed,
                                                bool bHover, CObject*, bool bTransparentBackground) {
    CRect rc(rect);
    // Widths and heights are used for centring further on, so swapped edges have to be put in
    // order first.
    rc.NormalizeRect();
    if (!dc.RectVisible(&rc))
        return;
    PaintContentExpandFace(dc, rc, bEnabled, bPushed, bHover, bTransparentBackground);
    const bool bXp = IsXpExpandStyle();
    PaintContentExpandSigns(dc, rc, bHorzBar, bNothingHidden, bEnabled, bPushed, bXp,
                            GetColor(bEnabled || bXp ? 1010 : COLOR_3DHILIGHT));
}

// Picks from member pointers at call time, so a look changes its expand signs by setting other
// glyphs there. nIndex must be 0 to 3 and the four pointers must be set, since the result is a
// reference.
const CExtPaintManager::glyph_t& CExtPaintManagerXP::ExpandGlyph(int nIndex) const {
    const glyph_t* glyphs[4] = {m_pGlyphTbEpBtnH0, m_pGlyphTbEpBtnH1, m_pGlyphTbEpBtnV0,
                                m_pGlyphTbEpBtnV1};
    return *glyphs[nIndex];
}

// Paints a rounded gradient panel for the chevron button of a docked tool bar and leaves other
// cases to the XP painter. pBar serves as the switch: it stays NULL unless every condition below
// holds.
void CExtPaintManagerOffice2003::PaintContentExpandButton(CDC& dc, const RECT& rect, bool bHorzBar,
                                                          bool bNothingHidden, bool bEnabled,
                                                          bool bPushed, bool bHover,
                                                          CObject* pHelperSrc,
                                                          bool bTransparentBackground) {
    CWnd* pBar = NULL;
    const IExtBarButtonPaintQuery* pButton = ExtBarButtonPaintQueryOf(pHelperSrc);
    // The NULL test has to come first, as the helper may not be a bar button at all. Displays of 8
    // bits per pixel or fewer also skip the panel, since its gradients need more colours.
    if (pButton != NULL && pButton->QueryButtonKind() == IExtBarButtonPaintQuery::kindChevron &&
        GetScreenBitsPerPixel() > 8) {
        CWnd* pToolBar = pButton->QueryButtonBar();
        const IExtBarPaintQuery* q = ExtBarPaintQueryOf(pToolBar);
        // Floating bars, menu bars and bars that set bit 2 of their opt-outs keep the plain XP
        // button.
        if (q != NULL && q->IsToolBarKind() && !q->QueryFloating() &&
            q->QueryBarKind() != IExtBarPaintQuery::kindMenuBar && (q->QueryPaintOptOuts() & 2) == 0)
            pBar = pToolBar;
    }
    CRect rc(rect);
    rc.NormalizeRect();
    // The fallback gets the caller's original rectangle and arguments, not the normalized copy.
    if (pBar == NULL || !dc.RectVisible(&rc)) {
        CExtPaintManagerXP::PaintContentExpandButton(dc, rect, bHorzBar, bNothingHidden, bEnabled,
                                                     bPushed, bHover, pHelperSrc,
                                                     bTransparentBackground);
        return;
    }
    // a rounded panel: dark idle, the accent when hovered, deeper when pushed
    int nFrom = 3004, nTo = 3005;
    // Pushed is tested before hover, so a button that is both uses 3008 and 3009. A disabled
    // button keeps the idle pair whatever its other flags say.
    if (bEnabled && bPushed) {
        nFrom = 3008;
        nTo = 3009;
    } else if (bEnabled && bHover) {
        nFrom = 3006;
        nTo = 3007;
    }
    // The saved state brings back the caller's clipping once the panel is filled.
    const int nSaved = dc.SaveDC();
    // Clip regions are measured in device units while the fills use logical ones, so a converted
    // copy goes into the region and rc stays as it is.
    CRect rcDevice(rc);
    dc.LPtoDP(&rcDevice);
    CRgn rgn;
    // A region leaves out its right and bottom edge, hence the extra pixel on both. RGN_AND
    // narrows the present clipping instead of replacing it. If no region can be made, the panel is
    // still painted, with square corners.
    if (rgn.CreateRoundRectRgn(rcDevice.left, rcDevice.top, rcDevice.right + 1, rcDevice.bottom + 1, 5, 5))
        dc.SelectClipRgn(&rgn, RGN_AND);
    const COLORREF clrFrom = GetColor(nFrom), clrTo = GetColor(nTo);
    // across the bar: top to bottom in a horizontal bar, left to right in a vertical one
    if (UseLunaColors()) {
        // Two mirrored halves put clrFrom at both outer edges and clrTo in the middle. With a
        // height of 23 the upper half gets 11 rows and the lower 12, and they share the split
        // line, so no row is missed.
        CRect rc1(rc), rc2(rc);
        if (bHorzBar)
            rc1.bottom = rc2.top = rc.top + rc.Height() / 2;
        else
            rc1.right = rc2.left = rc.left + rc.Width() / 2;
        // The colours swap with the direction because a vertical fill puts its first colour at the
        // bottom.
        FillGradientRect(dc, rc1, bHorzBar ? clrTo : clrFrom, bHorzBar ? clrFrom : clrTo, bHorzBar);
        FillGradientRect(dc, rc2, bHorzBar ? clrFrom : clrTo, bHorzBar ? clrTo : clrFrom, bHorzBar);
    } else {
        // One run over the whole button: clrFrom at the top or left, clrTo at the bottom or right.
        FillGradientRect(dc, rc, bHorzBar ? clrTo : clrFrom, bHorzBar ? clrFrom : clrTo, bHorzBar);
    }
    // The rounded clipping must be gone before the signs are drawn, or it would cut them too.
    dc.RestoreDC(nSaved);
    // the signs with a light shadow under them
    PaintContentExpandSigns(dc, rc + CSize(1, 1), bHorzBar, bNothingHidden, bEnabled, bPushed, true,
                            GetColor(3002));
    // This pass comes second so that the signs cover their own shadow, which lies one pixel down
    // and right.
    PaintContentExpandSigns(dc, rc, bHorzBar, bNothingHidden, bEnabled, bPushed, true, GetColor(1010));
}

// ---- menu-expand item -----------------------------------------------------------------------

void CExtPaintManager::PaintMenuExpandChevron(CDC& dc, const CRect& rc) {
    // The glyph comes straight from the XP table, not through ExpandGlyph, so the menu chevron has
    // the same shape in each look that calls this. Entry 3 is the chevron turned to point down.
    const COLORREF colors[2] = {0, GetColor(1010)};
    PaintGlyphCentered(dc, rc, *g_ExpandGlyphsXP[3], colors);
}

// A selected item gets a blended fill with a frame; otherwise it is painted as a menu item with no
// text and no icon area, so it blends with its neighbours. The chevron follows last, over either
// background.
void CExtPaintManager::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool bSelected, CObject*) {
    CRect rc(rect);
    if (bSelected) {
        dc.FillRect(&rc, &m_brushBlended[BrushLightDefault]);
        dc.Draw3dRect(&rc, GetColor(1004), GetColor(1006));
    } else {
        MenuItemPaintData d(NULL, rc, 0, "", "", NULL, false, false, false, false, false, true,
                            false, false, false, 0);
        PaintMenuItem(dc, d);
    }
    PaintMenuExpandChevron(dc, rc);
}

// Background shared by the XP and Office 2003 expand items; both draw their own signs on it
// afterwards.
void CExtPaintManagerXP::PaintMenuExpandBackground(CDC& dc, const CRect& rc, bool bSelected,
                                                   CObject* pPopup) {
    if (bSelected) {
        CRect rcButton(rc);
        // The face alone moves by the pushed offset. Callers centre the chevron in the unshifted
        // rectangle.
        rcButton.OffsetRect(GetPushedContentOffset());
        PushButtonPaintData d(NULL, true, rcButton, "", NULL, true, true, false, false, true, true,
                              false, false, 1 | 4);
        PaintPushButton(dc, d);
        return;
    }
    const IExtPopupMenuPaintQuery* pMenu = ExtPopupMenuPaintQueryOf(pPopup);
    // Taking over the icon area width of the last item lets the icon strip run on through the
    // expand item. Without a menu to ask, the width is 0.
    const int nIconAreaWidth = pMenu != NULL ? pMenu->QueryLastItemIconAreaWidth() : 0;
    // first one pixel higher, so the item above keeps no gap
    CRect rcUp(rc);
    rcUp.top--;
    // An item at rows 100 to 110 is painted from 99 first and then from 100, so the second pass
    // restores its proper top edge.
    for (const CRect& r : {rcUp, rc}) {
        MenuItemPaintData d(NULL, r, nIconAreaWidth, "", "", NULL, false, false, false, false,
                            false, true, false, false, false, 0);
        PaintMenuItem(dc, d);
    }
}

void CExtPaintManagerXP::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool bSelected,
                                               CObject* pPopup) {
    const CRect rc(rect);
    PaintMenuExpandBackground(dc, rc, bSelected, pPopup);
    PaintMenuExpandChevron(dc, rc);
}

namespace {

// A 16 x 16 shading tile, column by column: 255 leaves the pixel alone (the rounded corners),
// any other level moves the tile colour that far towards white.
const BYTE kMenuExpandTile[256] = {
    255, 255, 211, 200, 189, 178, 166, 155, 144, 133, 122, 110,  99,  88, 255, 255,
    255, 225, 213, 202, 190, 178, 167, 155, 143, 132, 120, 108,  97,  85,  73, 255,
    239, 226, 214, 202, 190, 178, 166, 154, 142, 130, 118, 106,  94,  82,  70,  58,
    242, 229, 216, 204, 191, 179, 166, 154, 141, 129, 116, 104,  91,  79,  66,  54,
    244, 231, 218, 205, 192, 179, 166, 153, 140, 127, 114, 101,  88,  75,  62,  50,
    246, 232, 219, 206, 192, 179, 166, 152, 139, 126, 112,  99,  86,  72,  59,  46,
    249, 235, 221, 207, 193, 180, 166, 152, 138, 124, 111,  97,  83,  69,  55,  42,
    251, 236, 222, 208, 194, 180, 165, 151, 137, 123, 109,  94,  80,  66,  52,  38,
    251, 236, 222, 208, 194, 180, 165, 151, 137, 123, 109,  94,  80,  66,  52,  38,
    249, 235, 221, 207, 193, 180, 166, 152, 138, 124, 111,  97,  83,  69,  55,  42,
    246, 232, 219, 206, 192, 179, 166, 152, 139, 126, 112,  99,  86,  72,  59,  46,
    244, 231, 218, 205, 192, 179, 166, 153, 140, 127, 114, 101,  88,  75,  62,  50,
    242, 229, 216, 204, 191, 179, 166, 154, 141, 129, 116, 104,  91,  79,  66,  54,
    239, 226, 214, 202, 190, 178, 166, 154, 142, 130, 118, 106,  94,  82,  70,  58,
    255, 225, 213, 202, 190, 178, 167, 155, 143, 132, 120, 108,  97,  85,  73, 255,
    255, 255, 211, 200, 189, 178, 166, 155, 144, 133, 122, 110,  99,  88, 255, 255,
};

}  // namespace

// Adds a shaded 16 x 16 tile between the XP background and the chevron. With 8 bits per pixel or
// fewer the many shades could not be shown, so the XP item is used as it is.
void CExtPaintManagerOffice2003::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool bSelected,
                                                       CObject* pPopup) {
    if (GetScreenBitsPerPixel() <= 8) {
        CExtPaintManagerXP::PaintMenuExpandButton(dc, rect, bSelected, pPopup);
        return;
    }
    const CRect rc(rect);
    PaintMenuExpandBackground(dc, rc, bSelected, pPopup);
    const COLORREF clr = GetColor(3016);
    const int r = GetRValue(clr), g = GetGValue(clr), b = GetBValue(clr);
    // Centres the tile: in a 40 pixel wide item it starts 12 pixels from the left.
    const int x0 = rc.left + (rc.Width() - 16) / 2, y0 = rc.top + (rc.Height() - 16) / 2;
    for (int x = 0; x < 16; x++) {
        for (int y = 0; y < 16; y++) {
            // The table is stored by columns, so x picks the group of 16 and y the entry in it.
            const int nLevel = kMenuExpandTile[x * 16 + y];
            if (nLevel == 255)
                continue;
            // Each channel moves towards 255 by nLevel / 255 of its distance: a channel of 100 at
            // level 51 becomes 100 + 155 * 51 / 255 = 131. Level 0 would give the plain tile
            // colour.
            dc.SetPixelV(x0 + x, y0 + y,
                         RGB(r + (255 - r) * nLevel / 255, g + (255 - g) * nLevel / 255,
                             b + (255 - b) * nLevel / 255));
        }
    }
    PaintMenuExpandChevron(dc, rc);
}
