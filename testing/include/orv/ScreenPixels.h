// The pixels a window shows, read in one copy: on a screen or window DC every GetPixel is a
// round trip to the X server (several system calls), which makes a test that counts pixels of a
// window spend seconds of CPU, and a wait whose predicate counts them run out of time under
// load. Header only, so any test program can use it without another library.
#pragma once
#include <windows.h>
#include <orv/gtest.h>
#include <vector>

namespace orvtest {

// The pixels hdc shows in a rectangle of its own coordinates, row by row from the top, as
// COLORREFs: the values GetPixel gives for them, at any display depth (on a palette display
// the copy holds the palette entries' colours, as GetPixel answers them).
inline std::vector<COLORREF> pixelsOf(HDC hdc, const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    std::vector<COLORREF> pixels;
    if (cx <= 0 || cy <= 0)
        return pixels;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HDC hMem = hBitmap != NULL ? ::CreateCompatibleDC(hdc) : NULL;
    if (hMem == NULL) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        ADD_FAILURE() << "no bitmap of " << cx << "x" << cy << " to copy the pixels into";
        return pixels;
    }
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    const BOOL copied = ::BitBlt(hMem, 0, 0, cx, cy, hdc, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    if (copied) {
        const DWORD* pSrc = static_cast<const DWORD*>(pBits);
        pixels.reserve((size_t)cx * cy);
        for (size_t i = 0; i < (size_t)cx * cy; i++)
            pixels.push_back(RGB((pSrc[i] >> 16) & 0xFF, (pSrc[i] >> 8) & 0xFF, pSrc[i] & 0xFF));
    } else {
        ADD_FAILURE() << "copying " << cx << "x" << cy << " pixels failed: " << ::GetLastError();
    }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBitmap);
    return pixels;
}

// The colour a top-level window's caption shows on the screen, halfway along it (clear of its
// title and its buttons): tells an active caption from an inactive one. CLR_INVALID when it
// cannot be read.
inline COLORREF captionColourOf(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const int x = (rc.left + rc.right) / 2;
    const int y = rc.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    HDC hdc = ::GetDC(NULL);
    const RECT one = {x, y, x + 1, y + 1};
    const std::vector<COLORREF> px = pixelsOf(hdc, one);
    ::ReleaseDC(NULL, hdc);
    return px.empty() ? CLR_INVALID : px[0];
}

}  // namespace orvtest
