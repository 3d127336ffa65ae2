#include "CMemDC.h"

CMemDC::CMemDC(CDC* pDC, const CRect* pRect)
    : m_pOldBitmap(NULL), m_pDC(pDC), m_bMemDC(!pDC->IsPrinting())
{
    if (pRect == NULL)
        pDC->GetClipBox(&m_rect);
    else
        m_rect = *pRect;

    if (!m_bMemDC) {
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        m_bPrinting = pDC->m_bPrinting;
        return;
    }
    CreateCompatibleDC(pDC);
    CRect device = m_rect;
    ::LPtoDP(pDC->m_hDC, reinterpret_cast<POINT*>(&device), 2);
    // A DIB section is drawn in this process; a bitmap compatible with a screen DC can live in
    // the display server, where each line and glyph drawn into it is a request of its own (half
    // a millisecond a row before anything was drawn). The row is opaque, so the format is ours.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = device.Width();
    info.bmiHeader.biHeight = -device.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hSection = device.Width() > 0 && device.Height() > 0
                           ? ::CreateDIBSection(pDC->m_hDC, &info, DIB_RGB_COLORS, &pBits, NULL, 0)
                           : NULL;
    if (hSection != NULL)
        m_bitmap.Attach(hSection);
    else
        m_bitmap.CreateCompatibleBitmap(pDC, device.Width(), device.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
    SetMapMode(pDC->GetMapMode());
    SIZE size;
    ::GetWindowExtEx(pDC->m_hDC, &size);
    SetWindowExt(size);
    ::GetViewportExtEx(pDC->m_hDC, &size);
    SetViewportExt(size);
    SetWindowOrg(m_rect.left, m_rect.top);
    FillSolidRect(m_rect, pDC->GetBkColor());
}

CMemDC::~CMemDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        SelectObject(m_pOldBitmap);
    } else {
        m_hDC = m_hAttribDC = NULL;
    }
}
