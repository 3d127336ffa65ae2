// The program's pictures as the UI library draws them. A tool-bar button's disabled image is the
// glyph's shape in flat or embossed grey, made from the pixels that are not the transparent
// colour: every line of the enabled glyph must still show in it (a glyph painted on an opaque
// sheet became a plain grey square). And every picture that has a transparent colour has it
// around its cells, so that nothing but the glyph is drawn.
#include "orv/gtest.h"

#include <afxwin.h>

#include <string>
#include <vector>

#include "CExtCmdIcon.h"
#include "CExtCmdProfile.h"
#include "resource.h"
#include "WindowTestSupport.h"

using namespace wintest;

namespace {

CWinApp& App()
{
    return orvtest::uiApp("orvgui pictures test");
}

// A 32-bit picture drawn off screen.
class Canvas {
public:
    Canvas(int cx, int cy, COLORREF background) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;   // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(NULL);
        m_bitmap = ::CreateDIBSection(m_dc.m_hDC, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), NULL, 0);
        m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, background);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_old);
        ::DeleteObject(m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC& dc() { return m_dc; }
    HDC hdc() const { return m_dc.m_hDC; }
    // Brightness 0..255 of a pixel.
    int lum(int x, int y) const
    {
        ::GdiFlush();
        const DWORD px = m_bits[y * m_cx + x];
        return (int)((px >> 16 & 0xFF) * 3 + (px >> 8 & 0xFF) * 5 + (px & 0xFF) * 2) / 10;
    }
    int cx() const { return m_cx; }
    int cy() const { return m_cy; }

private:
    CDC m_dc;
    HBITMAP m_bitmap = NULL;
    HGDIOBJ m_old = NULL;
    DWORD* m_bits = nullptr;
    int m_cx, m_cy;
};

// Pixels where the brightness changes by more than the threshold towards the right or below.
std::vector<bool> Edges(const Canvas& c, int threshold)
{
    std::vector<bool> edges(c.cx() * c.cy(), false);
    for (int y = 0; y < c.cy(); ++y)
        for (int x = 0; x < c.cx(); ++x) {
            const int here = c.lum(x, y);
            const bool right = x + 1 < c.cx() && std::abs(here - c.lum(x + 1, y)) > threshold;
            const bool below = y + 1 < c.cy() && std::abs(here - c.lum(x, y + 1)) > threshold;
            edges[y * c.cx() + x] = right || below;
        }
    return edges;
}

// The share of the enabled image's lines (clear changes of brightness) that the disabled image
// also shows, within a pixel (the embossed image is offset by one).
double KeptLines(const Canvas& enabled, const Canvas& disabled, int& lines)
{
    const std::vector<bool> wanted = Edges(enabled, 48);
    // the disabled image is drawn in flat colours: any change is a line
    const std::vector<bool> shown = Edges(disabled, 6);
    const int cx = enabled.cx(), cy = enabled.cy();
    int kept = 0;
    lines = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            if (!wanted[y * cx + x])
                continue;
            ++lines;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    found = nx >= 0 && ny >= 0 && nx < cx && ny < cy && shown[ny * cx + nx];
                }
            kept += found;
        }
    return lines == 0 ? 1.0 : (double)kept / lines;
}

TEST(ToolBarPictures, EveryDisabledButtonKeepsTheLinesOfItsGlyphInEveryLook)
{
    App();
    const struct {
        const char* name;
        UINT id;
    } bars[] = {{"large", IDR_TOOLBAR_LARGE}, {"small", IDR_TOOLBAR_SMALL}};
    // every button enabled and disabled, a row each per look and bar, for a person to look at
    const int kLooksCount = sizeof kLooks / sizeof kLooks[0];
    Canvas board(9 * 40 + 8, kLooksCount * 2 * 80 + 8, RGB(255, 255, 255));
    int row = 0;
    for (const Look& look : kLooks) {
        g_PaintManager.InstallPaintManager(look.make());
        CExtPaintManager* painter = g_PaintManager.GetPaintManager();
        const COLORREF face = painter->GetColor(COLOR_3DFACE);
        for (const auto& bar : bars) {
            const int top = 4 + row++ * 80;
            // the images as the command manager cuts them from the strip for the tool bars
            CExtCmdProfile profile("pictures");
            UINT* ids = nullptr;
            INT count = 0;
            ASSERT_TRUE(profile.UpdateFromToolBarResource(bar.id, &ids, &count, true, false));
            int buttons = 0;
            for (INT i = 0; i < count; ++i) {
                if (ids[i] == 0)
                    continue;
                ++buttons;
                CExtCmdIcon* icon = profile.GetCommandIcon(ids[i]);
                ASSERT_NE(nullptr, icon);
                const CSize size = icon->GetSize();
                const CRect cell(0, 0, size.cx + 4, size.cy + 4);
                Canvas enabled(cell.Width(), cell.Height(), face), disabled(cell.Width(), cell.Height(), face);
                CRect caption;
                painter->PaintIcon(enabled.dc(), true, CString(), icon, cell, caption, false, true, false, 0);
                painter->PaintIcon(disabled.dc(), true, CString(), icon, cell, caption, false, false, false, 0);
                const int left = 4 + (buttons - 1) * 40;
                ::BitBlt(board.hdc(), left, top, cell.Width(), cell.Height(), enabled.hdc(), 0, 0, SRCCOPY);
                ::BitBlt(board.hdc(), left, top + cell.Height() + 2, cell.Width(), cell.Height(), disabled.hdc(), 0, 0,
                         SRCCOPY);
                int lines = 0;
                const double kept = KeptLines(enabled, disabled, lines);
                EXPECT_GT(lines, 0) << look.name << " " << bar.name << " button " << ids[i] << " draws nothing";
                EXPECT_GE(kept, 0.9) << look.name << " " << bar.name << " button " << ids[i] << ": the disabled image shows "
                                     << (int)(kept * 100) << "% of the glyph's " << lines << " line pixels";
            }
            delete[] ids;
            EXPECT_EQ(9, buttons) << bar.name;
        }
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    // the board on the screen: classic, XP, Office 2003, Studio 2005 from the top, large then
    // small, each enabled above disabled
    CWnd window;
    ASSERT_TRUE(window.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "tool bar pictures", WS_POPUP | WS_VISIBLE,
                                CRect(0, 0, board.cx(), board.cy()), NULL, 0));
    orvtest::pumpUntil([&] { return ::GetUpdateRect(window.m_hWnd, NULL, FALSE) == FALSE; });
    HDC screen = ::GetDC(window.m_hWnd);
    ::BitBlt(screen, 0, 0, board.cx(), board.cy(), board.hdc(), 0, 0, SRCCOPY);
    ::ReleaseDC(window.m_hWnd, screen);
    Picture("toolbar_buttons_enabled_disabled");
    window.DestroyWindow();
}

// A picture's pixel as the resource holds it.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    const COLORREF colour = ::GetPixel(dc.m_hDC, x, y);
    ::SelectObject(dc.m_hDC, old);
    return colour;
}

TEST(Pictures, EveryCellOfAPictureWithATransparentColourHasItAtItsCorners)
{
    App();
    const COLORREF grey = RGB(192, 192, 192), magenta = RGB(255, 0, 255);
    const struct {
        const char* name;
        LPCSTR id;
        int cell;   // width of one cell
        COLORREF transparent;
    } pictures[] = {
        {"large tool bar", MAKEINTRESOURCEA(IDR_TOOLBAR_LARGE), 32, grey},
        {"small tool bar", MAKEINTRESOURCEA(IDR_TOOLBAR_SMALL), 16, grey},
        {"large row states", MAKEINTRESOURCEA(IDB_STATES_LARGE), 32, magenta},
        {"small row states", MAKEINTRESOURCEA(IDB_STATES_SMALL), 16, magenta},
        {"sort up", MAKEINTRESOURCEA(IDB_SORT_ASCENDING), 9, grey},
        {"sort down", MAKEINTRESOURCEA(IDB_SORT_DESCENDING), 9, grey},
        {"tray button blue", "TRAYBUTTON_LUNA_BLUE_BMP", 21, magenta},
        {"tray button metallic", "TRAYBUTTON_LUNA_METALLIC_BMP", 21, magenta},
        {"tray button homestead", "TRAYBUTTON_LUNA_HOMESTEAD_BMP", 21, magenta},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageA(AfxGetResourceHandle(), p.id, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE((HBITMAP)NULL, bitmap);
        BITMAP bm = {};
        ::GetObjectA(bitmap, sizeof bm, &bm);
        EXPECT_EQ(0, bm.bmWidth % p.cell);
        for (int left = 0; left + p.cell <= bm.bmWidth; left += p.cell) {
            const POINT corners[] = {{left, 0}, {left + p.cell - 1, 0}, {left, bm.bmHeight - 1},
                                     {left + p.cell - 1, bm.bmHeight - 1}};
            for (const POINT& corner : corners)
                EXPECT_EQ(p.transparent, PixelOf(bitmap, corner.x, corner.y))
                    << "cell at " << left << ", pixel " << corner.x << "," << corner.y;
        }
        ::DeleteObject(bitmap);
    }
}

}  // namespace
