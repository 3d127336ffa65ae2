// The plane and wheel models of the colour control.
#include "ExtColorPlaneModels.h"
#include "CExtPaintManager.h"
#include <algorithm>
#include <cmath>

namespace ExtColor {

namespace {

// Draws the picking areas and strips and turns mouse positions into colours. Layout and Paint
// build two cached bitmaps, and a change of colour clears the valid flag of a picture that depends
// on the changed value, so the next paint redraws it. A press goes through StartTracking, which
// settles what is dragged, to Track, which computes the colour. Tracking needs the bitmaps, so a
// layout or paint with a working DC has to come first. The derived models replace the mapping,
// pictures and markers and reuse the base's cache, layout and clamping.
const double kPlanePi = 3.14159265358979323846;

// Both ends are included, so a drag to the far edge yields the full width and a fraction of
// exactly 1.0.
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

BYTE PlaneChannel(COLORREF clr, int nChannel) {
    return nChannel == 0 ? GetRValue(clr) : nChannel == 1 ? GetGValue(clr) : GetBValue(clr);
}

}  // namespace

// ---- the family (mode 1 is its base) ---------------------------------------------------------------

hsl_panel_data_t::hsl_panel_data_t()
    : m_bAreaValid(false), m_bStripValid(false), m_nCursorX(0), m_nCursorY(0), m_nAreaWidth(10),
      m_nAreaHeight(10), m_nStripWidth(10), m_nStripHeight(10), m_nConfiguredStripHeight(20),
      m_nMargin(4) {}

// Members are destroyed in reverse order, so the bitmaps would go while still selected into their
// DCs, and GDI does not delete a selected bitmap. Dropping the pictures here deselects them first.
hsl_panel_data_t::~hsl_panel_data_t() {
    DropPicture(m_dcArea, m_bmpArea, m_hOldArea);
    DropPicture(m_dcStrip, m_bmpStrip, m_hOldStrip);
}

bool hsl_panel_data_t::MakePicture(CDC& dcPicture, CBitmap& bmp, HGDIOBJ& hOld, CDC* pDC,
                                   CPalette* pPalette, int cx, int cy) {
    // The old picture goes first, so after a failure the DC is empty. The builders test the DC as
    // well as the valid flag and therefore try again on the next paint.
    DropPicture(dcPicture, bmp, hOld);
    if (pDC == NULL || pDC->GetSafeHdc() == NULL || cx < 1 || cy < 1)
        return false;
    if (!dcPicture.CreateCompatibleDC(pDC))
        return false;
    if (!bmp.CreateCompatibleBitmap(pDC, cx, cy)) {
        dcPicture.DeleteDC();
        return false;
    }
    // The DC's original bitmap is kept because DropPicture must select it back before the new one
    // can be deleted.
    hOld = ::SelectObject(dcPicture.GetSafeHdc(), bmp.m_hObject);
    if (pPalette != NULL && pPalette->m_hObject != NULL) {
        ::SelectPalette(dcPicture.GetSafeHdc(), (HPALETTE)pPalette->m_hObject, FALSE);
        ::RealizePalette(dcPicture.GetSafeHdc());
    }
    return true;
}

void hsl_panel_data_t::DropPicture(CDC& dcPicture, CBitmap& bmp, HGDIOBJ& hOld) {
    // The order matters: deselect the bitmap, delete the DC, then delete the bitmap. With no DC
    // the call only clears what is left, so it can be repeated.
    if (dcPicture.GetSafeHdc() != NULL) {
        ::SelectObject(dcPicture.GetSafeHdc(), hOld);
        dcPicture.DeleteDC();
    }
    hOld = NULL;
    bmp.DeleteObject();
}

bool hsl_panel_data_t::Layout(CDC* pDC, CPalette* pPalette, int cx, int cy, bool bKeepColors) {
    // The sizes are compared after the same lower limit of 1 that the base applies, so a client
    // width of 0, stored as 1, does not count as a change each time. This must run before the base
    // call overwrites m_cx and m_cy. Reset also ends a running drag. The builders do not compare
    // sizes, so a new margin or strip height at the same client size needs its own Reset.
    if (std::max(cx, 1) != m_cx || std::max(cy, 1) != m_cy)
        Reset();
    any_picker_data_t::Layout(pDC, pPalette, cx, cy, bKeepColors);
    // the sizes follow the client size on every layout (also the first one, which may come with
    // the size the model started with)
    const int m = m_nMargin;
    // Margins lie left and right, and above, between and below the two pictures. A 200 by 150
    // client with margin 4 and strip height 20 gives an area of 192 by 118; the strip starts at
    // 118 + 8 = 126 and ends at 146, leaving 4 below.
    m_nAreaWidth = m_nStripWidth = m_cx - 2 * m;
    m_nAreaHeight = m_cy - 3 * m - m_nConfiguredStripHeight;
    m_nStripHeight = m_nConfiguredStripHeight;
    // A small client can make the sizes zero or negative: a height of 30 gives 30 - 12 - 20 = -2,
    // and then nothing is built.
    if (Usable()) {
        BuildPanelBitmap(pDC, pPalette);
        BuildStripBitmap(pDC, pPalette);
    }
    return true;
}

void hsl_panel_data_t::Reset() {
    DropPicture(m_dcArea, m_bmpArea, m_hOldArea);
    DropPicture(m_dcStrip, m_bmpStrip, m_hOldStrip);
    m_bAreaValid = m_bStripValid = false;
    m_nTrackingState = kTrackNone;
}

void hsl_panel_data_t::PaintArea(CDC& dc) {
    dc.BitBlt(m_nMargin, m_nMargin, m_nAreaWidth, m_nAreaHeight, &m_dcArea, 0, 0, SRCCOPY);
}

void hsl_panel_data_t::Paint(CDC* pDC, CPalette* pPalette) {
    if (pDC == NULL || !Usable())
        return;
    ScopedPalette palette(pDC, pPalette);
    // Setters and drags only clear flags, so the stale pictures are redrawn here. A builder can
    // fail, which is why each copy below first checks its DC.
    BuildPanelBitmap(pDC, pPalette);
    BuildStripBitmap(pDC, pPalette);
    if (m_dcArea.GetSafeHdc() != NULL)
        PaintArea(*pDC);
    if (m_dcStrip.GetSafeHdc() != NULL)
        pDC->BitBlt(m_nMargin, StripTop(), m_nStripWidth, m_nStripHeight, &m_dcStrip, 0, 0, SRCCOPY);
    const CPoint ptArea = AreaMarker(), ptStrip = StripMarker();
    PaintMarker(*pDC, ptArea.x, ptArea.y, 6, 6);
    PaintMarker(*pDC, ptStrip.x, ptStrip.y, 6, m_nStripHeight);
}

CPoint hsl_panel_data_t::AreaMarker() const {
    return CPoint(m_nCursorX + m_nMargin, m_nCursorY + m_nMargin);
}

CPoint hsl_panel_data_t::StripMarker() const {
    return CPoint(m_nMargin + (int)(m_nStripWidth * m_fLightness), StripTop() + m_nStripHeight / 2);
}

CPoint hsl_panel_data_t::AreaPoint(UINT nFlags, int x, int y) const {
    CPoint pt(Clamp(x - m_nMargin, 0, m_nAreaWidth), Clamp(y - m_nMargin, 0, m_nAreaHeight));
    // Ctrl keeps the stored column and Shift the stored row, so the drag moves along one axis;
    // with both held the point does not move.
    if (nFlags & kKeyControl)
        pt.x = m_nCursorX;
    if (nFlags & kKeyShift)
        pt.y = m_nCursorY;
    return pt;
}

int hsl_panel_data_t::StripX(int x) const { return Clamp(x - m_nMargin, 0, m_nStripWidth); }

void hsl_panel_data_t::StartTracking(UINT nFlags, int x, int y) {
    if (!Usable() || m_dcArea.GetSafeHdc() == NULL)
        return;
    // With an area height of 118 and margin 4, a press at y 127 or lower takes the strip and one
    // at 126 still takes the area. The choice holds for the whole drag: moving across the boundary
    // keeps adjusting the same picture, clamped to its edge.
    m_nTrackingState = y - 2 * m_nMargin > m_nAreaHeight ? kTrackStrip : kTrackArea;
    // The button flag is added because Track ignores calls without it; this way the press itself
    // already picks a colour.
    Track(nFlags | kKeyLeftButton, x, y);
}

void hsl_panel_data_t::Track(UINT nFlags, int x, int y) {
    if (!(nFlags & kKeyLeftButton) || !Usable() || !AreaTrackingReady())
        return;
    if (m_nTrackingState == kTrackArea) {
        const CPoint pt = AreaPoint(nFlags, x, y);
        // In a 192 by 118 area the point (48, 59) gives hue 48 / 192 = 0.25 and saturation (118 -
        // 59) / 118 = 0.5. Usable has already ruled out a zero divisor.
        m_fHue = (double)pt.x / m_nAreaWidth;
        m_fSaturation = (double)(m_nAreaHeight - pt.y) / m_nAreaHeight;
        m_clrCurrent = CExtPaintManager::HslToRgb(m_fHue, m_fLightness, m_fSaturation);
        m_nCursorX = pt.x;
        m_nCursorY = pt.y;
        // The strip shows the lightness range of this hue and saturation, so it is stale now. The
        // area is drawn at a fixed lightness of 0.5 and stays valid in both kinds of drag.
        m_bStripValid = false;
    } else if (m_nTrackingState == kTrackStrip) {
        m_fLightness = (double)StripX(x) / m_nStripWidth;
        m_clrCurrent = CExtPaintManager::HslToRgb(m_fHue, m_fLightness, m_fSaturation);
    }
}

void hsl_panel_data_t::SetColor(COLORREF clr) {
    any_picker_data_t::SetColor(clr);
    // The marker of this model is drawn from the cursor, so the setters must move it too. It is
    // worked out from the area size at the time of the call: height 118 and saturation 0.5 give
    // row 118 - 59 - 1 = 58.
    m_nCursorX = (int)(m_nAreaWidth * m_fHue);
    m_nCursorY = m_nAreaHeight - (int)(m_nAreaHeight * m_fSaturation) - 1;
    m_bStripValid = false;
}

void hsl_panel_data_t::SetHsl(double fHue, double fLightness, double fSaturation) {
    any_picker_data_t::SetHsl(fHue, fLightness, fSaturation);
    m_nCursorX = (int)(m_nAreaWidth * m_fHue);
    m_nCursorY = m_nAreaHeight - (int)(m_nAreaHeight * m_fSaturation) - 1;
    m_bStripValid = false;
}

// The picture depends on the size alone, not on the current colour, so once built it serves until
// Reset. Saturation falls from (ah - 1) / ah in the top row to 0 in the bottom row.
void hsl_panel_data_t::BuildPanelBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bAreaValid && m_dcArea.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcArea, m_bmpArea, m_hOldArea, pDC, pPalette, m_nAreaWidth, m_nAreaHeight))
        return;
    const int aw = m_nAreaWidth, ah = m_nAreaHeight;
    if (LowColor()) {
        for (int y = 0; y < ah; y++)
            for (int x = 0; x < aw; x++)
                FillWithBrush(m_dcArea, x - 2, y - 2, x + 2, y + 2,
                              CExtPaintManager::HslToRgb((double)x / aw, 0.5, (double)(ah - y - 1) / ah));
    } else {
        PixelBuffer pixels(aw, ah, RGB(255, 255, 255));
        for (int y = 0; y < ah; y++)
            for (int x = 0; x < aw; x++)
                pixels.Set(x, y, CExtPaintManager::HslToRgb((double)x / aw, 0.5, (double)(ah - y - 1) / ah));
        pixels.CopyTo(m_dcArea);
    }
    m_bAreaValid = true;
}

void hsl_panel_data_t::BuildStripBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bStripValid && m_dcStrip.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcStrip, m_bmpStrip, m_hOldStrip, pDC, pPalette, m_nStripWidth, m_nStripHeight))
        return;
    const bool bLow = LowColor();
    // Drawing runs from the right edge so that the 4 pixel bars of the low-colour path end flush
    // with it. For a width of 192 the first bar covers 188 to 191 and the last 0 to 3; at other
    // widths the last bar may start left of 0, where the bitmap cuts it off.
    for (int x = m_nStripWidth - 1; x >= 0; x -= bLow ? 4 : 1) {
        const COLORREF clr =
            CExtPaintManager::HslToRgb(m_fHue, (double)x / m_nStripWidth, m_fSaturation);
        if (bLow)
            FillWithBrush(m_dcStrip, x - 3, 0, x + 1, m_nStripHeight, clr);
        else
            m_dcStrip.FillSolidRect(x, 0, 1, m_nStripHeight, clr);
    }
    m_bStripValid = true;
}

// ---- mode 2: saturation and lightness at the current hue -----------------------------------------

void hsl_basic_hue_data_t::Track(UINT nFlags, int x, int y) {
    if (!(nFlags & kKeyLeftButton) || !Usable() || !AreaTrackingReady())
        return;
    if (m_nTrackingState == kTrackArea) {
        const CPoint pt = AreaPoint(nFlags, x, y);
        // Saturation runs across and lightness upwards. The plane already shows these two at the
        // current hue, so an area drag leaves both pictures valid.
        m_fSaturation = (double)pt.x / m_nAreaWidth;
        m_fLightness = (double)(m_nAreaHeight - pt.y) / m_nAreaHeight;
        m_clrCurrent = CExtPaintManager::HslToRgb(m_fHue, m_fLightness, m_fSaturation);
        m_nCursorX = pt.x;
        m_nCursorY = pt.y;
    } else if (m_nTrackingState == kTrackStrip) {
        m_fHue = (double)StripX(x) / m_nStripWidth;
        m_clrCurrent = CExtPaintManager::HslToRgb(m_fHue, m_fLightness, m_fSaturation);
        // A new hue changes the whole plane, while the strip is a fixed hue scale and only its
        // marker moves.
        m_bAreaValid = false;
    }
}

void hsl_basic_hue_data_t::SetColor(COLORREF clr) {
    // The panel model's version is skipped on purpose: the markers here come from the three values
    // rather than from the cursor, and the strip does not depend on the colour.
    any_picker_data_t::SetColor(clr);
    m_bAreaValid = false;
}

void hsl_basic_hue_data_t::SetHsl(double fHue, double fLightness, double fSaturation) {
    any_picker_data_t::SetHsl(fHue, fLightness, fSaturation);
    m_bAreaValid = false;
}

void hsl_basic_hue_data_t::BuildPanelBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bAreaValid && m_dcArea.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcArea, m_bmpArea, m_hOldArea, pDC, pPalette, m_nAreaWidth, m_nAreaHeight))
        return;
    const int aw = m_nAreaWidth, ah = m_nAreaHeight;
    const bool bLow = LowColor();
    // The low-colour path draws straight into the DC, so its buffer is made empty and takes no
    // pixel memory.
    PixelBuffer pixels(bLow ? 0 : aw, bLow ? 0 : ah, RGB(255, 255, 255));
    for (int y = 0; y < ah; y += bLow ? 4 : 1)
        for (int x = 0; x < aw; x += bLow ? 4 : 1) {
            const COLORREF clr =
                CExtPaintManager::HslToRgb(m_fHue, (double)(ah - y - 1) / ah, (double)x / aw);
            if (bLow)
                FillWithBrush(m_dcArea, x - 2, y - 2, x + 2, y + 2, clr);
            else
                pixels.Set(x, y, clr);
        }
    if (!bLow)
        pixels.CopyTo(m_dcArea);
    m_bAreaValid = true;
}

void hsl_basic_hue_data_t::BuildStripBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bStripValid && m_dcStrip.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcStrip, m_bmpStrip, m_hOldStrip, pDC, pPalette, m_nStripWidth, m_nStripHeight))
        return;
    const bool bLow = LowColor();
    // The hue scale has fixed lightness and saturation, so no setter or drag makes it stale; it is
    // rebuilt after Reset.
    for (int x = 0; x < m_nStripWidth; x += bLow ? 4 : 1) {
        const COLORREF clr = CExtPaintManager::HslToRgb((double)x / m_nStripWidth, 0.5, 1.0);
        if (bLow)
            FillWithBrush(m_dcStrip, x, 0, x + 4, m_nStripHeight, clr);
        else
            m_dcStrip.FillSolidRect(x, 0, 1, m_nStripHeight, clr);
    }
    m_bStripValid = true;
}

// This reverses the mapping in Track, with lightness 0 at the bottom edge. Using the values
// instead of the cursor lets the marker follow colours set from outside a drag.
CPoint hsl_basic_hue_data_t::AreaMarker() const {
    return CPoint(m_nMargin + (int)(m_nAreaWidth * m_fSaturation),
                  m_nMargin + m_nAreaHeight - (int)(m_nAreaHeight * m_fLightness));
}

CPoint hsl_basic_hue_data_t::StripMarker() const {
    return CPoint(m_nMargin + (int)(m_nStripWidth * m_fHue), StripTop() + m_nStripHeight / 2);
}

// ---- mode 3: the hue wheel ---------------------------------------------------------------------

hsl_roller_data_t::hsl_roller_data_t() : m_nWheelX(0), m_nWheelY(0), m_nRadius(1) {}

// A 192 by 118 area with margin 4 gives (118 - 4) / 2 = 57.
int hsl_roller_data_t::WheelRadius(int nAreaWidth, int nAreaHeight, int nMargin) {
    return std::max((std::min(nAreaWidth, nAreaHeight) - nMargin) / 2, 1);
}

// Besides the picture this sets the wheel's centre, radius and regions, which tracking and the
// marker rely on; until it has run there is no hit region and presses are ignored.
void hsl_roller_data_t::BuildPanelBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bAreaValid && m_dcArea.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcArea, m_bmpArea, m_hOldArea, pDC, pPalette, m_nAreaWidth, m_nAreaHeight))
        return;
    const int aw = m_nAreaWidth, ah = m_nAreaHeight;
    m_dcArea.FillSolidRect(0, 0, aw, ah, RGB(255, 255, 255));
    const int cx = aw / 2, cy = ah / 2, r = WheelRadius(aw, ah, m_nMargin);
    m_nWheelX = cx;
    m_nWheelY = cy;
    m_nRadius = r;
    // A CRgn holds one handle, so the regions of the previous build are released before new ones
    // are created.
    m_rgnDisc.DeleteObject();
    m_rgnHit.DeleteObject();
    m_rgnDisc.CreateEllipticRgn(cx - r, cy - r, cx + r, cy + r);
    const CPoint c = WheelCentre();
    // The hit region is 18 pixels wider than the wheel all round, so a drag may slip a little over
    // the rim and still pick the fully saturated colours.
    m_rgnHit.CreateEllipticRgn(c.x - r - 18, c.y - r - 18, c.x + r + 18, c.y + r + 18);

    const bool bLow = LowColor();
    // The 4 by 4 squares drawn near the rim would spill over it, so drawing is clipped to the disc
    // and the clip is removed afterwards. The pixel path needs no clip because points beyond the
    // radius are skipped.
    if (bLow)
        ::SelectClipRgn(m_dcArea.GetSafeHdc(), (HRGN)m_rgnDisc.m_hObject);
    PixelBuffer pixels(bLow ? 0 : aw, bLow ? 0 : ah, RGB(255, 255, 255));
    const double r2 = (double)r * r;
    for (int y = cy - r; y < cy + r; y++)
        for (int x = cx - r; x < cx + r; x++) {
            const double d2 = (double)(cx - x) * (cx - x) + (double)(cy - y) * (cy - y);
            if (d2 > r2)
                continue;
            if (bLow && (x % 4 != 0 || y % 4 != 0))
                continue;
            // The differences are centre minus point, so hue 0 lies to the left of the centre,
            // 0.25 straight above and 0.5 to the right, while the lower half gives negative hues,
            // -0.25 straight below. Track and AreaMarker must keep the same orientation.
            const double fHue = std::atan2((double)(cy - y), (double)(cx - x)) / (2.0 * kPlanePi);
            // Saturation is the squared share of the radius, so halfway out it is 0.25, not 0.5;
            // AreaMarker takes the square root to reverse this.
            const COLORREF clr = CExtPaintManager::HslToRgb(fHue, 0.5, d2 / r2);
            if (bLow)
                FillWithBrush(m_dcArea, x - 2, y - 2, x + 2, y + 2, clr);
            else
                pixels.Set(x, y, clr);
        }
    if (bLow)
        ::SelectClipRgn(m_dcArea.GetSafeHdc(), NULL);
    else
        pixels.CopyTo(m_dcArea);
    m_bAreaValid = true;
}

// White counts as transparent, so the window background shows around the disc. That is why the
// builder starts both the bitmap and the pixel buffer as white; changing one of these colours
// means changing all three.
void hsl_roller_data_t::PaintArea(CDC& dc) {
    CExtPaintManager::TransparentBlt(dc, m_nMargin, m_nMargin, m_nAreaWidth, m_nAreaHeight, m_dcArea, 0,
                                     0, m_nAreaWidth, m_nAreaHeight, RGB(255, 255, 255));
}

void hsl_roller_data_t::StartTracking(UINT nFlags, int x, int y) {
    if (!Usable() || m_dcArea.GetSafeHdc() == NULL || m_rgnHit.m_hObject == NULL)
        return;
    // The wheel is tested before the strip, so it wins a point that both would accept. A press
    // that hits neither sets no target, and the Track call below then changes nothing.
    if (m_rgnHit.PtInRegion(x, y))
        m_nTrackingState = kTrackArea;
    else if (y - 2 * m_nMargin > m_nAreaHeight)
        m_nTrackingState = kTrackStrip;
    else
        m_nTrackingState = kTrackNone;
    Track(nFlags | kKeyLeftButton, x, y);
}

void hsl_roller_data_t::Track(UINT nFlags, int x, int y) {
    if (!(nFlags & kKeyLeftButton) || !Usable() || m_dcArea.GetSafeHdc() == NULL)
        return;
    if (m_nTrackingState == kTrackArea) {
        // Unlike the planes, which clamp to their edge, the wheel ignores a point outside the hit
        // region and keeps the last colour.
        if (m_rgnHit.m_hObject == NULL || !m_rgnHit.PtInRegion(x, y))
            return;
        const CPoint c = WheelCentre();
        const double dx = c.x - x, dy = c.y - y;
        const double d2 = dx * dx + dy * dy;
        const double r = m_nRadius;
        const double fHue = std::atan2(dy, dx) / (2.0 * kPlanePi);
        // With a radius of 57, a point 28.5 pixels from the centre gives 0.25, and one 65 pixels
        // away, in the border beyond the rim, gives 1.0.
        const double fSaturation = (int)std::sqrt(d2) <= m_nRadius ? d2 / (r * r) : 1.0;
        // the lightness chosen in the strip survives the round trip through the colour
        const double fLightness = m_fLightness;
        SetHsl(fHue, fLightness, fSaturation);
        // This derives hue and saturation again from the 8-bit colour, so the marker matches the
        // colour that is stored. It replaces m_fLightness as well, hence the saved copy put back
        // after it.
        SetColor(CExtPaintManager::HslToRgb(fHue, fLightness, fSaturation));
        m_fLightness = fLightness;
    } else if (m_nTrackingState == kTrackStrip) {
        m_fLightness = (double)StripX(x) / m_nStripWidth;
        m_clrCurrent = CExtPaintManager::HslToRgb(m_fHue, m_fLightness, m_fSaturation);
    }
}

void hsl_roller_data_t::SetColor(COLORREF clr) {
    any_picker_data_t::SetColor(clr);
    // The wheel is drawn at a fixed lightness and stays valid; only the lightness strip depends on
    // the colour. The marker is computed from hue and saturation, so there is no cursor to move.
    m_bStripValid = false;
}

void hsl_roller_data_t::SetHsl(double fHue, double fLightness, double fSaturation) {
    any_picker_data_t::SetHsl(fHue, fLightness, fSaturation);
    m_bStripValid = false;
}

// Hue 0.25 and saturation 0.25 at radius 57 give a distance of 0.5 * 57 = 28.5 straight up, so the
// marker sits 28 pixels above the centre.
CPoint hsl_roller_data_t::AreaMarker() const {
    const double a = m_fHue * 2.0 * kPlanePi;
    const double d = std::sqrt(m_fSaturation) * m_nRadius;
    return CPoint(m_nWheelX - (int)(std::cos(a) * d) + m_nMargin,
                  m_nWheelY - (int)(std::sin(a) * d) + m_nMargin);
}

// ---- modes 9 to 14: axis planes ------------------------------------------------------------------

BYTE xyz_plain_data_t::AxisValue(COLORREF clr) const {
    // For axes 3 to 5 the colour is inverted first, and cyan, magenta and yellow are then read as
    // channels 0, 1 and 2.
    return m_nAxis < 3 ? PlaneChannel(clr, m_nAxis) : PlaneChannel(CExtPaintManager::InvertColor(clr), m_nAxis - 3);
}

// Only the axis channel changes: on axis 1, RGB(10, 20, 30) with value 200 becomes RGB(10, 200,
// 30). For axes 3 to 5 the change is made on the inverted colour, which is then inverted back, so
// the other two channels return to their old values.
COLORREF xyz_plain_data_t::WithAxisValue(COLORREF clr, BYTE v) const {
    const bool bComplement = m_nAxis >= 3;
    const COLORREF base = bComplement ? CExtPaintManager::InvertColor(clr) : clr;
    BYTE rgb[3] = {GetRValue(base), GetGValue(base), GetBValue(base)};
    rgb[m_nAxis % 3] = v;
    const COLORREF out = RGB(rgb[0], rgb[1], rgb[2]);
    return bComplement ? CExtPaintManager::InvertColor(out) : out;
}

COLORREF xyz_plain_data_t::PlaneColor(int x, int y) const {
    // At width 192, x 96 gives 24480 / 192 = 127. The last drawn column, 191, gives 253; a drag
    // clamped to x 192 reaches 255, so the full range can be picked. The second channel grows
    // downwards, unlike the upward axes of the hue models.
    const BYTE a = (BYTE)std::min(x * 255 / m_nAreaWidth, 255);
    const BYTE b = (BYTE)std::min(y * 255 / m_nAreaHeight, 255);
    const bool bComplement = m_nAxis >= 3;
    const COLORREF base = bComplement ? CExtPaintManager::InvertColor(m_clrCurrent) : m_clrCurrent;
    BYTE rgb[3] = {GetRValue(base), GetGValue(base), GetBValue(base)};
    // the two other channels, in order, take a and b
    const int nAxis = m_nAxis % 3;
    // Axis 0 leaves green and blue, axis 1 red and blue, axis 2 red and green; AreaMarker uses the
    // same two choices and must stay in step.
    rgb[nAxis == 0 ? 1 : 0] = a;
    rgb[nAxis == 2 ? 1 : 2] = b;
    const COLORREF out = RGB(rgb[0], rgb[1], rgb[2]);
    return bComplement ? CExtPaintManager::InvertColor(out) : out;
}

// The other two channels stay 0 before any inversion, so the strip does not depend on the current
// colour and no setter has to invalidate it.
COLORREF xyz_plain_data_t::StripColor(int x) const {
    const BYTE s = (BYTE)std::min(x * 255 / m_nStripWidth, 255);
    BYTE rgb[3] = {0, 0, 0};
    rgb[m_nAxis % 3] = s;
    const COLORREF out = RGB(rgb[0], rgb[1], rgb[2]);
    return m_nAxis >= 3 ? CExtPaintManager::InvertColor(out) : out;
}

void xyz_plain_data_t::BuildPanelBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bAreaValid && m_dcArea.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcArea, m_bmpArea, m_hOldArea, pDC, pPalette, m_nAreaWidth, m_nAreaHeight))
        return;
    const bool bLow = LowColor();
    PixelBuffer pixels(bLow ? 0 : m_nAreaWidth, bLow ? 0 : m_nAreaHeight, RGB(255, 255, 255));
    for (int y = 0; y < m_nAreaHeight; y += bLow ? 4 : 1)
        for (int x = 0; x < m_nAreaWidth; x += bLow ? 4 : 1) {
            // Taking the pixels from PlaneColor, which Track also uses, keeps the colour shown at
            // a point and the colour picked there the same.
            if (bLow)
                FillWithBrush(m_dcArea, x, y, x + 4, y + 4, PlaneColor(x, y));
            else
                pixels.Set(x, y, PlaneColor(x, y));
        }
    if (!bLow)
        pixels.CopyTo(m_dcArea);
    m_bAreaValid = true;
}

void xyz_plain_data_t::BuildStripBitmap(CDC* pDC, CPalette* pPalette) {
    if (m_bStripValid && m_dcStrip.GetSafeHdc() != NULL)
        return;
    if (!MakePicture(m_dcStrip, m_bmpStrip, m_hOldStrip, pDC, pPalette, m_nStripWidth, m_nStripHeight))
        return;
    const bool bLow = LowColor();
    for (int x = 0; x < m_nStripWidth; x += bLow ? 4 : 1) {
        if (bLow)
            FillWithBrush(m_dcStrip, x, 0, x + 4, m_nStripHeight, StripColor(x));
        else
            m_dcStrip.FillSolidRect(x, 0, 1, m_nStripHeight, StripColor(x));
    }
    m_bStripValid = true;
}

void xyz_plain_data_t::Track(UINT nFlags, int x, int y) {
    if (!(nFlags & kKeyLeftButton) || !Usable() || !AreaTrackingReady())
        return;
    if (m_nTrackingState == kTrackStrip) {
        const BYTE v = (BYTE)std::min(StripX(x) * 255 / m_nStripWidth, 255);
        // The colour is stored through the base class, and the plane is marked stale because it is
        // drawn for one value of this axis.
        any_picker_data_t::SetColor(WithAxisValue(m_clrCurrent, v));
        m_bAreaValid = false;
    } else if (m_nTrackingState == kTrackArea) {
        const CPoint pt = AreaPoint(nFlags, x, y);
        // The base setter is called directly because this class's own SetColor would mark the
        // plane stale. An area drag leaves the axis value alone, so the plane need not be redrawn
        // on each mouse move.
        any_picker_data_t::SetColor(PlaneColor(pt.x, pt.y));
        m_nCursorX = pt.x;
        m_nCursorY = pt.y;
    }
}

void xyz_plain_data_t::SetColor(COLORREF clr) {
    any_picker_data_t::SetColor(clr);
    // A colour from outside may carry another axis value, so the plane has to be drawn again.
    m_bAreaValid = false;
}

void xyz_plain_data_t::SetHsl(double fHue, double fLightness, double fSaturation) {
    any_picker_data_t::SetHsl(fHue, fLightness, fSaturation);
    m_bAreaValid = false;
}

// The marker is found from the colour, not the cursor, so it also follows strip drags and setters.
// Both directions round down: x 96 of 192 picks channel value 127, which maps back to 95.
CPoint xyz_plain_data_t::AreaMarker() const {
    const COLORREF base = m_nAxis >= 3 ? CExtPaintManager::InvertColor(m_clrCurrent) : m_clrCurrent;
    const int nAxis = m_nAxis % 3;
    const BYTE a = PlaneChannel(base, nAxis == 0 ? 1 : 0);
    const BYTE b = PlaneChannel(base, nAxis == 2 ? 1 : 2);
    return CPoint(m_nMargin + (int)(a / 255.0 * m_nAreaWidth), m_nMargin + (int)(b / 255.0 * m_nAreaHeight));
}

// With margin 4 and width 192, an axis value of 0 puts the marker at x 4 and 255 puts it at 196.
CPoint xyz_plain_data_t::StripMarker() const {
    return CPoint(m_nMargin + (int)(AxisValue(m_clrCurrent) / 255.0 * m_nStripWidth),
                  StripTop() + m_nStripHeight / 2);
}

}  // namespace ExtColor
