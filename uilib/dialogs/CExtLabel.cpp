// Skinned label (see CExtLabel.h).
#include "CExtLabel.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"

// Paints the static's text in place of the system's drawing. WindowProc turns a text or enable
// change into one invalidation, and the WM_PAINT that follows makes OnPaint fill the client area
// in a memory DC and hand the text to DrawLabelText, with flags worked out from the window style.
// Since OnPaint covers the background itself, OnEraseBkgnd erases nothing. The text drawing and
// the colour choice are virtual, so a derived class can replace either and keep the rest.
IMPLEMENT_DYNCREATE(CExtLabel, CStatic)

BEGIN_MESSAGE_MAP(CExtLabel, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CExtLabel::CExtLabel() : m_nStyleBits(0), m_clrTextEnabled((COLORREF)-1), m_clrTextDisabled((COLORREF)-1)
{
}

CExtLabel::~CExtLabel()
{
}

COLORREF CExtLabel::GetTextColor(bool bEnabled)
{
    const COLORREF clr = bEnabled ? m_clrTextEnabled : m_clrTextDisabled;
    // An RGB colour has a zero top byte, so -1 (0xFFFFFFFF) cannot clash with a colour that was
    // really set.
    if (clr != (COLORREF)-1)
        return clr;
    return g_PaintManager->GetColor(bEnabled ? 18 : 16);
}

BOOL CExtLabel::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

UINT CExtLabel::DrawTextFlagsFor(DWORD dwStyle, const CString& strText)
{
    UINT nFlags;
    switch (dwStyle & SS_TYPEMASK) {
    case SS_CENTER:
        nFlags = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        nFlags = DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_LEFTNOWORDWRAP:
        nFlags = DT_LEFT;
        break;
    default:
        nFlags = DT_WORDBREAK;
        break;
    }
    if (strText.Find('\t') >= 0)
        nFlags |= DT_EXPANDTABS;
    if (dwStyle & SS_CENTERIMAGE) {
        nFlags = DT_CENTER;
        // DT_VCENTER takes effect only together with DT_SINGLELINE, so text with a CR LF keeps its
        // lines and starts at the top. "OK" under SS_CENTERIMAGE gets DT_CENTER, DT_VCENTER,
        // DT_SINGLELINE and DT_END_ELLIPSIS.
        if (strText.Find("\r\n") < 0)
            nFlags |= DT_VCENTER | DT_SINGLELINE;
    }
    return nFlags | DT_VCENTER | DT_END_ELLIPSIS;
}

void CExtLabel::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Leaving here still answers WM_PAINT: constructing and destroying dcPaint validates the
    // update region.
    if (!dcPaint.RectVisible(&rcClient))
        return;
    {
        CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        CRgn rgn;
        if (rgn.CreateRectRgnIndirect(&rcClient))
            dc.SelectClipRgn(&rgn);
        bool bPainted = false;
        if (g_PaintManager->NeedsDockerBackground(this)) {
            CExtPaintManager::ExcludeChildAreas(&dc, m_hWnd, CExtPaintManager::IsTransparentChildControl);
            bPainted = g_PaintManager->PaintDockerBackground(dc, this);
        }
        // The painter can also decline after it was asked to paint, so the fill depends on its
        // result, not on the question before it.
        if (!bPainted)
            dc.FillSolidRect(&rcClient, g_PaintManager->GetColor(1000));
        CString strText;
        GetWindowText(strText);
        if (!strText.IsEmpty())
            DrawLabelText(dc, rcClient, strText, DrawTextFlagsFor(GetStyle(), strText), IsWindowEnabled() != FALSE);
        g_PaintManager->EndPaintSession();
    }
}

void CExtLabel::DrawLabelText(CDC& dc, const RECT& rcText, LPCTSTR strText, UINT nDrawTextFlags, bool bEnabled)
{
    // The font comes from the first source that has one: this control, its parent, then two stock
    // fonts. None of them is owned here, so hFont is never deleted.
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT, 0, 0);
    if (hFont == NULL && ::GetParent(m_hWnd) != NULL)
        hFont = (HFONT)::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (hFont == NULL)
        hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    LOGFONTA lf = {};
    ::GetObjectA(hFont, sizeof lf, &lf);
    // Face and height come from the font found above, but these four attributes come from the
    // style bits alone: a bold control font is drawn at normal weight unless STYLE_BOLD is set.
    // Bits 0x05 give bold and underlined.
    lf.lfWeight = (m_nStyleBits & STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (m_nStyleBits & STYLE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (m_nStyleBits & STYLE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (m_nStyleBits & STYLE_STRIKEOUT) ? 1 : 0;
    HFONT hDrawFont = ::CreateFontIndirectA(&lf);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hDrawFont != NULL ? hDrawFont : hFont);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOld = dc.SetTextColor(GetTextColor(bEnabled));
    CRect rc(rcText);
    dc.DrawText(strText, -1, &rc, nDrawTextFlags);
    dc.SetTextColor(clrOld);
    dc.SetBkMode(nOldMode);
    ::SelectObject(dc.m_hDC, hOldFont);
    // GDI does not delete a font that is selected into a DC, so the old one has to be back first.
    if (hDrawFont != NULL)
        ::DeleteObject(hDrawFont);
}

LRESULT CExtLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SETREDRAW TRUE makes a window visible: a hidden control is left to the system (it
    // paints nothing while hidden) and stays hidden
    if ((message != WM_SETTEXT && message != WM_ENABLE) || (GetStyle() & WS_VISIBLE) == 0)
        return CStatic::WindowProc(message, wParam, lParam);
    // the system's static repaints itself on both; one repaint of ours instead
    HWND hWnd = m_hWnd;
    ::SendMessageA(hWnd, WM_SETREDRAW, FALSE, 0);
    const LRESULT lResult = CStatic::WindowProc(message, wParam, lParam);
    // Handling the message can destroy the window. From here on only the saved handle is used, not
    // the object.
    if (!::IsWindow(hWnd))
        return lResult;
    ::SendMessageA(hWnd, WM_SETREDRAW, TRUE, 0);
    HWND hParent = ::GetParent(hWnd);
    // The parent is invalidated under the label as well, so what shows behind it is redrawn too;
    // the screen rectangle is first mapped to the parent's client coordinates.
    if (hParent != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) {
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        ::MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
        ::InvalidateRect(hParent, &rc, TRUE);
    }
    ::InvalidateRect(hWnd, NULL, TRUE);
    return lResult;
}
