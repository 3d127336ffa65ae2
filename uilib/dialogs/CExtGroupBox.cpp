// Skinned group box (see CExtGroupBox.h).
#include "CExtGroupBox.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"

// Paints a group box completely by itself, through a memory DC. OnPaint calls PaintFace, which
// lays the background, then has DrawCaptionText place the caption and DrawFrame draw the frame
// around the gap left for it. With STYLE_CAPTION the caption is left to DrawFrame, which writes it
// into the bar. WindowProc holds back the system button's own drawing on text, enable and UI-state
// changes and asks for one repaint instead.
IMPLEMENT_DYNCREATE(CExtGroupBox, CButton)

BEGIN_MESSAGE_MAP(CExtGroupBox, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CExtGroupBox::CExtGroupBox() : m_nCaptionAlignment(ALIGN_LEFT), m_nFrameStyle(STYLE_ETCHED), m_nCaptionBarHeight(18)
{
}

CExtGroupBox::~CExtGroupBox()
{
}

// Can be called before the window exists; the style is then just stored. A value outside STYLE_*
// is drawn as etched, the default case of DrawFrame.
void CExtGroupBox::SetStyle(int nFrameStyle)
{
    m_nFrameStyle = nFrameStyle;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void CExtGroupBox::PreSubclassWindow()
{
    // Keeps the box from painting over the siblings above it and over its own children.
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    CButton::PreSubclassWindow();
}

BOOL CExtGroupBox::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done: PaintFace lays the background in the buffer, and a separate
    // erase would flicker.
    return TRUE;
}

LRESULT CExtGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SETREDRAW TRUE makes a window visible: a hidden control is left to the system (it
    // paints nothing while hidden) and stays hidden
    if ((message != WM_SETTEXT && message != WM_ENABLE && message != WM_UPDATEUISTATE) ||
        (GetStyle() & WS_VISIBLE) == 0)
        return CButton::WindowProc(message, wParam, lParam);
    // the system's button paints itself on these; one repaint of ours instead
    HWND hWnd = m_hWnd;
    ::SendMessageA(hWnd, WM_SETREDRAW, FALSE, 0);
    const LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
    // Handling the message may have destroyed the window, and then no member may be touched any
    // more.
    if (!::IsWindow(hWnd))
        return lResult;
    ::SendMessageA(hWnd, WM_SETREDRAW, TRUE, 0);
    HWND hParent = ::GetParent(hWnd);
    // For a window without WS_CHILD, GetParent may return the owner, whose area is not behind the
    // box.
    if (hParent != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
        ::InvalidateRect(hParent, &rc, TRUE);
    }
    ::InvalidateRect(hWnd, NULL, TRUE);
    return lResult;
}

// Tries the box's own font, then the parent's, then two stock fonts. A control answers WM_GETFONT
// with NULL while it uses the system font. The caller does not own the handle and must not delete
// it.
HFONT CExtGroupBox::CaptionFont() const
{
    HFONT hFont = (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
    if (hFont == NULL && ::GetParent(m_hWnd) != NULL)
        hFont = (HFONT)::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    return hFont;
}

void CExtGroupBox::OnPaint()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CPaintDC dcPaint(this);
    {
        CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        PaintFace(dc);

        // earlier siblings over the box (they sit above it) are drawn again over the new face
        HWND hParent = ::GetParent(m_hWnd);
        if (hParent != NULL) {
            // GW_HWNDFIRST is the top of the z-order, so the walk from there to the box meets just
            // the siblings above it.
            for (HWND hSibling = ::GetWindow(m_hWnd, GW_HWNDFIRST); hSibling != NULL && hSibling != m_hWnd;
                 hSibling = ::GetWindow(hSibling, GW_HWNDNEXT)) {
                CRect rcSibling, rcOverlap;
                ::GetWindowRect(hSibling, &rcSibling);
                // Brought into client coordinates, so that it can be intersected with rcClient.
                ScreenToClient(&rcSibling);
                // The redraw carries no RDW_UPDATENOW, so these siblings are only marked here and
                // paint later, over the finished face.
                if (rcOverlap.IntersectRect(&rcSibling, &rcClient))
                    ::RedrawWindow(hSibling, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            }
        }
    }
}

void CExtGroupBox::PaintFace(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    bool bPainted = false;
    if (g_PaintManager->NeedsDockerBackground(this)) {
        CExtPaintManager::ExcludeChildAreas(&dc, m_hWnd, CExtPaintManager::IsTransparentChildControl);
        bPainted = g_PaintManager->PaintDockerBackground(dc, this);
    }
    // The plain fill covers both cases: no themed background is needed, or the painter did not
    // draw one.
    if (!bPainted)
        dc.FillSolidRect(&rcClient, g_PaintManager->GetColor(1000));
    const int nSaved = dc.SaveDC();   // the caption's gap is clipped out for the frame only
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect rcFrame(rcClient);
    CString strText;
    GetWindowText(strText);
    if (strText.IsEmpty()) {
        // Without a caption the frame's top line still sits 6 pixels down, near where a small
        // caption would put it.
        rcFrame.top += 6;
    } else {
        UINT nFlags = DT_VCENTER | DT_END_ELLIPSIS;
        if (strText.Find('\t') >= 0)
            nFlags |= DT_EXPANDTABS;
        CRect rcText(9, 0, rcClient.right - 9, rcClient.bottom);
        DrawCaptionText(dc, rcText, strText, nFlags, IsWindowEnabled() != FALSE);
        dc.ExcludeClipRect(&rcText);   // the gap in the frame line
        // The top line runs through the middle of the caption: a height of 13 moves it down by 6.
        // With STYLE_CAPTION the rectangle came back empty, so nothing is clipped out and the
        // frame keeps its full height.
        rcFrame.top += rcText.Height() / 2;
    }
    DrawFrame(dc, rcFrame);
    dc.SetBkMode(nOldMode);
    // Drops the clipping of the gap, so that later drawing into dc is not cut.
    dc.RestoreDC(nSaved);
    g_PaintManager->EndPaintSession();
}

void CExtGroupBox::DrawCaptionText(CDC& dc, CRect& rcText, LPCTSTR strText, UINT nDrawTextFlags, bool bEnabled)
{
    if (m_nFrameStyle == STYLE_CAPTION) {
        rcText.SetRectEmpty();   // the bar shows the caption
        return;
    }
    CFont* pFont = CFont::FromHandle(CaptionFont());
    CFont* pOldFont = dc.SelectObject(pFont);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOld = dc.SetTextColor(g_PaintManager->GetColor(bEnabled ? 18 : 16));
    const CRect rcMeasured = CExtPaintManager::MeasureTextRect(dc, strText, pFont);
    switch (m_nCaptionAlignment) {
    case ALIGN_RIGHT:
        rcText.left = rcText.right - rcMeasured.Width();
        break;
    case ALIGN_CENTER:
        // In a client area 200 wide rcText runs from 9 to 191; a text of 50 then gets left 9 +
        // (182 - 50) / 2 = 75 and right 125. The right edge is derived from the new left, so the
        // order matters.
        rcText.left += (rcText.Width() - rcMeasured.Width()) / 2;
        rcText.right = rcText.left + rcMeasured.Width();
        break;
    default:
        rcText.right = rcText.left + rcMeasured.Width();
        break;
    }
    // PaintFace takes the height of the frame's drop from this rectangle, so it must be the
    // measured one.
    rcText.bottom = rcText.top + rcMeasured.Height();
    dc.DrawText(strText, -1, &rcText, nDrawTextFlags);
    // Widened only after the text is drawn: the text stays in place, and the gap in the frame gets
    // 2 pixels of air on each side.
    rcText.InflateRect(2, 0);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

void CExtGroupBox::DrawFrame(CDC& dc, const CRect& rcFrame)
{
    const COLORREF clrShadow = g_PaintManager->GetColor(16);
    const COLORREF clrWindow = g_PaintManager->GetColor(5);
    CRect rc(rcFrame);
    switch (m_nFrameStyle) {
    case STYLE_ROUNDED: {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, clrShadow);
        CPen* pOldPen = dc.SelectObject(&pen);
        // RoundRect also fills its inside; the null brush keeps the background that is already
        // painted.
        HGDIOBJ hOldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
        dc.RoundRect(&rc, CPoint(10, 10));
        ::SelectObject(dc.m_hDC, hOldBrush);
        // The pen must be out of the DC before its destructor deletes it.
        dc.SelectObject(pOldPen);
        break;
    }
    case STYLE_FLAT:
        dc.Draw3dRect(&rc, clrShadow, clrShadow);
        break;
    case STYLE_CAPTION: {
        CRect rcClient;
        GetClientRect(&rcClient);
        // This style ignores the top of rcFrame and uses the whole client area, as its bar starts
        // at the upper edge.
        dc.Draw3dRect(&rcClient, clrShadow, clrShadow);
        CRect rcBar(rcClient.left, rcClient.top, rcClient.right, rcClient.top + m_nCaptionBarHeight);
        dc.FillSolidRect(&rcBar, clrShadow);
        CString strText;
        GetWindowText(strText);
        // Leaves before a font is selected, so there is nothing to put back.
        if (strText.IsEmpty())
            break;
        LOGFONTA lf = {};
        ::GetObjectA(CaptionFont(), sizeof lf, &lf);
        // Only a copy of the caption font's description is made bold; the control's own font stays
        // unchanged.
        lf.lfWeight = FW_BOLD;
        CFont fontBold;
        fontBold.CreateFontIndirect(&lf);
        CFont* pOldFont = dc.SelectObject(&fontBold);
        const int nOldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF clrOld = dc.SetTextColor(clrWindow);
        UINT nFlags = m_nCaptionAlignment == ALIGN_RIGHT    ? DT_RIGHT
                      : m_nCaptionAlignment == ALIGN_CENTER ? DT_CENTER
                                                            : DT_LEFT;
        if (strText.Find('\t') >= 0)
            nFlags |= DT_EXPANDTABS;
        nFlags |= DT_VCENTER | DT_END_ELLIPSIS;
        const CRect rcMeasured = CExtPaintManager::MeasureTextRect(dc, strText, &fontBold);
        // Centres the text in the bar by hand: a bar of 18 and a text height of 13 give a top of
        // 2.
        CRect rcText(5, (m_nCaptionBarHeight - rcMeasured.Height()) / 2, rcFrame.right - 4, rcFrame.bottom);
        dc.DrawText(strText, -1, &rcText, nFlags);
        dc.SetTextColor(clrOld);
        dc.SetBkMode(nOldMode);
        // Puts the old font back before fontBold is destroyed at the end of the case.
        dc.SelectObject(pOldFont);
        break;
    }
    default:   // etched
        // Two rectangles one pixel apart with their colours swapped give the look of an engraved
        // groove.
        dc.Draw3dRect(&rc, clrShadow, clrWindow);
        rc.DeflateRect(1, 1);
        dc.Draw3dRect(&rc, clrWindow, clrShadow);
        break;
    }
}
