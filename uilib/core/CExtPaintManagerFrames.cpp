// Grippers, bar frames, edit and combo frames and the client areas of bars and dock bars, in
// the classic and XP looks.
#include "CExtPaintManagerXP.h"
#include "ExtDockBarIds.h"
#include "ExtBitmapUtil.h"
#include <algorithm>

namespace {

// Two rings of one-pixel lines: top-left and bottom-right colours per ring, outer first.
void Ring(CDC& dc, CRect& rc, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // Draws a single one-pixel ring and leaves rc unchanged; callers that want a second ring
    // deflate rc themselves between calls.
    dc.Draw3dRect(&rc, clrTopLeft, clrBottomRight);
}

// An 8 x 8 pattern of lines on every second row (bRows) or column in clrLine over clrBack;
// on a palette display a monochrome pattern drawn in the DC's text and background colours.
HBRUSH CreateGripBrush(bool bRows, COLORREF clrLine, COLORREF clrBack, bool bLowColor) {
    // The monochrome brush carries no colours of its own, so clrLine and clrBack are not used on
    // this path. The caller has to set the text and background colours before filling.
    if (bLowColor) {
        // Rows of a bitmap passed to CreateBitmap are word aligned, so each 8 pixel row takes a
        // whole WORD.
        WORD bits[8];
        // GDI paints 0 bits of a monochrome brush in the text colour and 1 bits in the background
        // colour. Even rows are all 0 and 0x55 has 0 bits in the even columns, so the lines fall
        // where the colour version puts them.
        for (int y = 0; y < 8; y++)
            bits[y] = (WORD)(bRows ? (y % 2 == 0 ? 0x00 : 0xFF) : 0x55);
        HBITMAP hMono = ::CreateBitmap(8, 8, 1, 1, bits);
        HBRUSH hBrush = ::CreatePatternBrush(hMono);
        ::DeleteObject(hMono);
        // The brush keeps its own copy of the pattern, so the bitmap can go at once. The caller
        // owns the brush and must delete it.
        return hBrush;
    }
    COLORREF* px = NULL;
    HBITMAP hDib = CExtBitmapUtil::CreateFilled32(8, 8, clrBack, &px);
    // Without a bitmap the grip falls back to a plain background, so callers still get a brush to
    // fill with.
    if (hDib == NULL || px == NULL)
        return ::CreateSolidBrush(clrBack);
    // Pixels were filled with clrBack on creation; this overwrites rows or columns 0, 2, 4 and 6
    // with the line colour.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            if ((bRows ? y : x) % 2 == 0)
                px[y * 8 + x] = CExtBitmapUtil::ToDib(clrLine);
    HBRUSH hBrush = ::CreatePatternBrush(hDib);
    ::DeleteObject(hDib);
    return hBrush;
}

}  // namespace

// ---- grippers -------------------------------------------------------------------------------

void CExtPaintManager::PaintGripperText(CDC& dc, const GripperPaintData& data, COLORREF clrText) {
    // Draws the caption over a background that is already painted. Font, background mode and text
    // colour are put back at the end, as the font belongs to the paint manager and must not stay
    // selected in the caller's DC.
    CRect rcText(data.m_rcText);
    if (data.m_sCaption == NULL || data.m_sCaption[0] == 0 || rcText.IsRectEmpty())
        return;
    CFont* pOldFont = dc.SelectObject(&m_fonts[data.m_bHorz ? FontBold : FontBoldVert]);
    // Transparent mode lets the gradient or fill show between the letters.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOld = dc.SetTextColor(clrText);
    if (data.m_bHorz) {
        // DT_NOPREFIX shows an ampersand in a caption as it is instead of underlining the next
        // letter.
        dc.DrawText(data.m_sCaption, -1, &rcText,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        // the turned font runs top to bottom; its cell grows to the left of the origin
        TEXTMETRICA tm;
        // Zeroed so that a failed query leaves a text height of 0 and not a random one.
        memset(&tm, 0, sizeof tm);
        dc.GetTextMetrics(&tm);
        CRect rcClip(rcText);
        rcClip.DeflateRect(2, 2);
        // The cell extends left from x, so x is its right side. In a strip 20 wide with a text
        // height of 14, x is left + 17 and the text covers 3 to 17, centred.
        const int x = rcText.left + (rcText.Width() + tm.tmHeight) / 2;
        // The position above is worked out for the cell's top-left corner, so the alignment cannot
        // be left to whatever the DC had.
        const UINT nOldAlign = dc.SetTextAlign(TA_TOP | TA_LEFT);
        // No ellipsis here: a caption that is too long is cut at the clip rectangle, 2 pixels
        // inside the text area.
        dc.ExtTextOut(x, rcText.top + 2, ETO_CLIPPED, &rcClip, data.m_sCaption,
                      (UINT)strlen(data.m_sCaption), NULL);
        dc.SetTextAlign(nOldAlign);
    }
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

// Docked tool bars get two raised grips and no caption. Floating bars and side bars get a caption
// strip, with the text drawn last over it.
void CExtPaintManager::PaintGripper(CDC& dc, GripperPaintData& data) {
    CRect rc(data.m_rc);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    if (!data.m_bFloating && !data.m_bSideBar) {
        // two raised grip bars, side by side in a horizontal bar, one above the other in a
        // vertical one
        if (data.m_bHorz)
            rc.DeflateRect(4, 1, 4, 0);
        else
            rc.DeflateRect(0, 4, 1, 4);
        // Bars are 3 pixels wide and touch each other: in a horizontal bar starting at 0 they
        // cover 4 to 7 and 7 to 10.
        for (int i = 0; i < 2; i++) {
            CRect rcBar = data.m_bHorz ? CRect(rc.left + 3 * i, rc.top, rc.left + 3 * i + 3, rc.bottom)
                                       : CRect(rc.left, rc.top + 3 * i, rc.right, rc.top + 3 * i + 3);
            Ring(dc, rcBar, GetColor(1004), GetColor(1006));
        }
        return;
    }
    const int nFrom = data.m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    // The caption gradient needs more than 256 colours; a palette display gets the first colour
    // alone.
    if (GetScreenBitsPerPixel() > 8) {
        const int nTo = data.m_bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION;
        // a vertical fill ends with its first colour at the bottom
        if (data.m_bHorz)
            FillGradientRect(dc, rc, GetColor(nFrom), GetColor(nTo), false);
        else
            FillGradientRect(dc, rc, GetColor(nTo), GetColor(nFrom), true);
    } else {
        dc.FillSolidRect(&rc, GetColor(nFrom));
    }
    PaintGripperText(dc, data, GetColor(data.m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
}

// Docked tool bars get a lined strip on a plain background. Floating bars and side bars get a flat
// caption, with an outline when docked and inactive.
void CExtPaintManagerXP::PaintGripper(CDC& dc, GripperPaintData& data) {
    CRect rc(data.m_rc);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    if (!data.m_bFloating && !data.m_bSideBar) {
        CRect rcFill(rc);
        rcFill.DeflateRect(1, 1);
        dc.FillSolidRect(&rcFill, GetColor(1000));
        // a strip 3 pixels across along the middle, 2 pixels short of each end
        CRect rcGrip(rcFill);
        if (data.m_bHorz) {
            // With a fill 9 pixels wide the strip begins 3 pixels in, which leaves 3 on each side.
            rcGrip.left = rcFill.left + (rcFill.Width() - 3) / 2;
            rcGrip.right = rcGrip.left + 3;
            rcGrip.DeflateRect(0, 2);
        } else {
            rcGrip.top = rcFill.top + (rcFill.Height() - 3) / 2;
            rcGrip.bottom = rcGrip.top + 3;
            rcGrip.DeflateRect(2, 0);
        }
        // A gripper too short for the strip keeps its plain fill.
        if (rcGrip.IsRectEmpty())
            return;
        const bool bLowColor = GetScreenBitsPerPixel() <= 8;
        const COLORREF clrFace = GetColor(COLOR_3DFACE), clrShadow = GetColor(COLOR_3DSHADOW);
        // Halfway between face and shadow for each channel, so 236 and 172 give 204, then matched
        // to a colour the device can show.
        const COLORREF clrLine = dc.GetNearestColor(
            RGB((GetRValue(clrFace) + GetRValue(clrShadow)) / 2,
                (GetGValue(clrFace) + GetGValue(clrShadow)) / 2,
                (GetBValue(clrFace) + GetBValue(clrShadow)) / 2));
        // Passing m_bHorz as bRows puts the lines across the strip, whichever way the bar runs.
        HBRUSH hBrush = CreateGripBrush(data.m_bHorz, clrLine, GetColor(1000), bLowColor);
        // These two colours matter for the monochrome brush on a palette display, which draws its
        // lines in the shadow colour rather than in clrLine.
        const COLORREF clrOldText = dc.SetTextColor(clrShadow);
        const COLORREF clrOldBk = dc.SetBkColor(GetColor(1000));
        // Moving the brush origin to the strip's corner makes the pattern start with a line there,
        // wherever the bar is. The old origin is put back after the fill.
        POINT ptOld;
        ::SetBrushOrgEx(dc.m_hDC, rcGrip.left, rcGrip.top, &ptOld);
        ::FillRect(dc.m_hDC, &rcGrip, hBrush);
        ::SetBrushOrgEx(dc.m_hDC, ptOld.x, ptOld.y, NULL);
        dc.SetBkColor(clrOldBk);
        dc.SetTextColor(clrOldText);
        ::DeleteObject(hBrush);
        return;
    }
    // Docked tool bars have returned above, so a bar that is not floating at this point is a side
    // bar.
    const bool bInactiveDocked = !data.m_bFloating && !data.m_bActive;
    COLORREF clrBack;
    if (data.m_bFloating)
        clrBack = GetColor(COLOR_3DSHADOW);
    else
        clrBack = GetColor(data.m_bActive ? COLOR_HIGHLIGHT : 2000);
    // With m_bHelperNoFill set the background and outline are left as they are, and the caption
    // text is still drawn.
    if (!data.m_bHelperNoFill) {
        dc.FillSolidRect(&rc, clrBack);
        if (bInactiveDocked)
            dc.Draw3dRect(&rc, GetColor(COLOR_3DSHADOW), GetColor(COLOR_3DSHADOW));
    }
    // Must use the same test as the fill: the inactive docked caption has a light background and
    // takes the button text colour, the others take the caption text colour.
    PaintGripperText(dc, data, GetColor(bInactiveDocked ? COLOR_BTNTEXT : COLOR_CAPTIONTEXT));
}

// ---- bar frames -----------------------------------------------------------------------------

void CExtPaintManager::PaintDockingFrame(CDC& dc, DockingFramePaintData& data) {
    // Fills the band between the outer rectangle and the client rectangle, then adds edges: two
    // rings for a floating bar, one for a docked bar without m_bExtBar, none for a docked one with
    // it.
    CRect rc(data.m_rc);
    if (rc.IsRectEmpty())
        return;
    const int nSaved = dc.SaveDC();
    // Cutting the client area out of the clipping lets the fill cover the whole rectangle without
    // touching the bar's content. The saved state ends the exclusion.
    dc.ExcludeClipRect(&data.m_rcClient);
    dc.FillSolidRect(&rc, GetColor(1000));
    if (data.m_bFloating) {
        Ring(dc, rc, GetColor(1000), GetColor(1008));
        rc.DeflateRect(1, 1);
        Ring(dc, rc, GetColor(1004), GetColor(1006));
    } else if (!data.m_bExtBar) {
        Ring(dc, rc, GetColor(1004), GetColor(1006));
    }
    dc.RestoreDC(nSaved);
}

// Shared frame painter that takes its two colours from the caller, so the choice of colours stays
// apart from the geometry. The client area is clipped out here as well.
void CExtPaintManagerXP::PaintDockingFrameXp(CDC& dc, DockingFramePaintData& data,
                                             COLORREF clrFill, COLORREF clrRing) {
    CRect rc(data.m_rc);
    if (rc.IsRectEmpty())
        return;
    const int nSaved = dc.SaveDC();
    dc.ExcludeClipRect(&data.m_rcClient);
    dc.FillSolidRect(&rc, clrFill);
    // Both rings have one colour, which gives a flat border 2 pixels wide instead of a raised
    // edge.
    if (data.m_bFloating) {
        Ring(dc, rc, clrRing, clrRing);
        rc.DeflateRect(1, 1);
        Ring(dc, rc, clrRing, clrRing);
    }
    // Counted from where rc stands now: 1 pixel in for a docked bar, 2 for a floating one, whose
    // rings have already moved rc.
    if (data.m_bSideBar && GetScreenBitsPerPixel() > 8) {
        // a dotted outline one more pixel in: every second pixel in the ring colour
        rc.DeflateRect(1, 1);
        // The colour pattern is safe to ask for directly, because palette displays are ruled out
        // by the test above.
        HBRUSH hBrush = CreateGripBrush(false, clrRing, clrFill, false);
        POINT ptOld;
        ::SetBrushOrgEx(dc.m_hDC, rc.left, rc.top, &ptOld);
        ::FrameRect(dc.m_hDC, &rc, hBrush);
        ::SetBrushOrgEx(dc.m_hDC, ptOld.x, ptOld.y, NULL);
        ::DeleteObject(hBrush);
    }
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerXP::PaintDockingFrame(CDC& dc, DockingFramePaintData& data) {
    // A docked bar takes 1000 whatever its kind; m_bExtBar decides between 2008 and 2009 once the
    // bar floats.
    const COLORREF clrFill =
        GetColor(!data.m_bFloating ? 1000 : data.m_bExtBar ? 2008 : 2009);
    PaintDockingFrameXp(dc, data, clrFill, GetColor(COLOR_3DSHADOW));
}

// ---- edit and combo frames ------------------------------------------------------------------

namespace {

// Three rings of the window colour outwards from rc; rc is left on the last of them.
void WindowRings(CDC& dc, CRect& rc, COLORREF clrWindow) {
    // Each ring lies just outside the one before: a rectangle of 10, 10, 50, 30 ends as 7, 7, 53,
    // 33.
    for (int i = 0; i < 3; i++) {
        rc.InflateRect(1, 1);
        dc.Draw3dRect(&rc, clrWindow, clrWindow);
    }
}

}  // namespace

// Paints outwards from the control: three window-coloured rings, then an inner and an outer edge,
// 5 pixels beyond m_rc in all. The control must have that much room around it.
void CExtPaintManager::PaintControlFrame(CDC& dc, ControlFramePaintData& data) {
    CRect rc(data.m_rc);
    WindowRings(dc, rc, GetColor(COLOR_WINDOW));
    const COLORREF clrFace = GetColor(1000);
    // Starting from the face colour means that a control that is idle or disabled still has its
    // two edge rings painted, which wipes out an earlier highlight. Index 0 is the top-left
    // colour, 1 the bottom-right.
    COLORREF inner[2] = {clrFace, clrFace}, outer[2] = {clrFace, clrFace};
    // Hover and focus together give a sunken edge 2 pixels deep; either one alone gives the inner
    // ring, and the outer stays flat.
    if (data.m_bEnabled && data.m_bHover && data.m_bFocus) {
        inner[0] = GetColor(COLOR_3DDKSHADOW);
        inner[1] = GetColor(COLOR_3DFACE);
        outer[0] = GetColor(COLOR_3DSHADOW);
        outer[1] = GetColor(COLOR_3DHILIGHT);
    } else if (data.m_bEnabled && (data.m_bHover || data.m_bFocus)) {
        inner[0] = GetColor(COLOR_3DSHADOW);
        inner[1] = GetColor(COLOR_3DHILIGHT);
    }
    rc.InflateRect(1, 1);
    dc.Draw3dRect(&rc, inner[0], inner[1]);
    rc.InflateRect(1, 1);
    dc.Draw3dRect(&rc, outer[0], outer[1]);
}

// Same five rings as the classic frame, but in one flat colour: the inner ring lights up for hover
// or focus, the outer one for both together.
void CExtPaintManagerXP::PaintControlFrame(CDC& dc, ControlFramePaintData& data) {
    CRect rc(data.m_rc);
    WindowRings(dc, rc, GetColor(COLOR_WINDOW));
    const bool bActive = data.m_bEnabled && (data.m_bHover || data.m_bFocus);
    const bool bBoth = data.m_bEnabled && data.m_bHover && data.m_bFocus;
    const COLORREF clrInner = GetColor(bActive ? 2004 : 1000);
    const COLORREF clrOuter = GetColor(bBoth ? 2004 : 1000);
    rc.InflateRect(1, 1);
    dc.Draw3dRect(&rc, clrInner, clrInner);
    rc.InflateRect(1, 1);
    dc.Draw3dRect(&rc, clrOuter, clrOuter);
}

// Works inwards from m_rc, unlike the control frame: outer border, inner border, then the
// drop-down button in what is left.
void CExtPaintManager::PaintComboFrame(CDC& dc, ComboFramePaintData& data) {
    CRect rc(data.m_rc);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return;
    // A forced colour of -1 means none was given, and the look's own colour is used.
    auto pick = [this](COLORREF clrForce, int nIndex) {
        return clrForce != (COLORREF)-1 ? clrForce : GetColor(nIndex);
    };
    if (data.m_bHover || data.m_bPushed) {
        const COLORREF clrActive = data.m_clrForceActiveOuterBorder;
        dc.Draw3dRect(&rc, pick(clrActive, 1007), pick(clrActive, 1005));
    } else {
        // An idle combo takes its top-left colour from the content override and its bottom-right
        // colour from the border override, so the two can differ.
        dc.Draw3dRect(&rc, pick(data.m_clrForceNAContent, 1000), pick(data.m_clrForceNABorder, 1004));
    }
    rc.DeflateRect(1, 1);
    const COLORREF clrInner = GetColor(data.m_bEnabled ? COLOR_WINDOW : COLOR_3DFACE);
    dc.Draw3dRect(&rc, clrInner, clrInner);
    rc.DeflateRect(1, 1);
    CRect rcButton(rc);
    // The button is as wide as a scroll bar thumb but stops at the left edge. With rc from 2 to 12
    // and a thumb of 17, right minus thumb is -5 and the button starts at 2.
    rcButton.left = std::max(rc.left, (int)(rc.right - ::GetSystemMetrics(SM_CXHTHUMB)));
    PaintComboDropDown(dc, data, rcButton);
}

void CExtPaintManager::CreateComboArrowFont(CDC& dc, CFont& font) {
    // 6 points, for the device's resolution
    const int nLogPixelsY = dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : 96;
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    // The two divisions cancel the resolution: at 96 dots per inch 60 * 96 / 720 is 8, and at 192
    // it is 30 * 192 / 720, again 8. The minus sign asks for character height, not cell height.
    lf.lfHeight = -::MulDiv(::MulDiv(60, 96, nLogPixelsY), nLogPixelsY, 720);
    // Marlett is a symbol font, so another character set could make GDI choose a different face.
    lf.lfCharSet = SYMBOL_CHARSET;
    strcpy(lf.lfFaceName, "Marlett");
    font.CreateFontIndirect(&lf);
}

// The arrow is a letter, not a glyph: "6" in Marlett is the arrow that points down. The font is a
// local object, so its handle is valid just until this method returns.
void CExtPaintManager::PaintComboDropDown(CDC& dc, const ComboFramePaintData& data,
                                          const CRect& rcButton) {
    CFont font;
    CreateComboArrowFont(dc, font);
    PushButtonPaintData d(data.m_pOwner, true, rcButton, "6", NULL, true, data.m_bHover != 0,
                          data.m_bPushed != 0, false, data.m_bEnabled != 0, true, false, false,
                          1 | 4, (HFONT)font.GetSafeHandle());
    PaintPushButton(dc, d);
}

// ---- client areas ---------------------------------------------------------------------------

void CExtPaintManager::PaintControlBarClientArea(CDC& dc, const RECT& rect, CWnd*) {
    // Empty rectangles and those outside the clipping area are skipped, which saves needless fills
    // during partial repaints.
    CRect rc(rect);
    if (!rc.IsRectEmpty() && dc.RectVisible(&rc))
        dc.FillSolidRect(&rc, GetColor(1000));
}

// Same steps as for a control bar, but in the system face colour instead of 1000.
void CExtPaintManager::PaintDockBarClientArea(CDC& dc, const RECT& rect, CWnd*) {
    CRect rc(rect);
    if (!rc.IsRectEmpty() && dc.RectVisible(&rc))
        dc.FillSolidRect(&rc, GetColor(COLOR_3DFACE));
}

// This look has no special docker background, whatever the window, and the paint method below
// likewise reports that it drew nothing.
bool CExtPaintManager::NeedsDockerBackground(CWnd*) { return false; }

bool CExtPaintManager::PaintDockerBackground(CDC&, CWnd*) { return false; }
