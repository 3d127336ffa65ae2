/*
 * Works out and paints a caption button, keeping no state but the bound blending function. A
 * caller gets the rectangle from Layout, tests the pointer with HitTest, turns the button's state
 * into a cell with CellIndex and passes rectangle and cell to DrawBitmap or DrawThemed.
 * DrawClassic takes the pressed and enabled flags instead and gets its bar from ClassicGlyph.
 */
#include "TrayButtonLook.h"

#include <cstring>

#include "ThemeLibrary.h"

TrayButtonLook::Metrics TrayButtonLook::Metrics::System()
{
    Metrics metrics;
    metrics.cyCaption = GetSystemMetrics(SM_CYCAPTION);
    metrics.cySmCaption = GetSystemMetrics(SM_CYSMCAPTION);
    metrics.cxFrame = GetSystemMetrics(SM_CXFRAME);
    metrics.cyFrame = GetSystemMetrics(SM_CYFRAME);
    metrics.cxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
    metrics.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
    return metrics;
}

RECT TrayButtonLook::Layout(DWORD style, DWORD exStyle, int windowWidth, bool classic, const Metrics& metrics)
{
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    // Example with cyCaption 19, both dialog frames 3, classic and a window width of 300: size is
    // 18, width 16 and height 14, so x is 300 - 36 - 3 = 261 and y is 5. With a minimize or
    // maximize box, room for two more buttons of 17 each is left and x becomes 227.
    int size = (tool ? metrics.cySmCaption : metrics.cyCaption) - 1;
    if (size < 8)
        size = 8;
    bool sizing = (style & WS_THICKFRAME) != 0;
    int borderX = sizing ? metrics.cxFrame : metrics.cxDlgFrame;
    int borderY = sizing ? metrics.cyFrame : metrics.cyDlgFrame;
    int width = size - 4 + (classic ? 2 : 0);
    int height = size - 4;
    int x = windowWidth - (2 * width + 4) - borderX;
    int y = 2 + borderY;
    if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0)
        x -= classic ? 2 * (width + 1) : 2 * (width + 2);
    RECT rect = {x, y, x + width, y + height};
    return rect;
}

bool TrayButtonLook::HitTest(const RECT& button, POINT point)
{
    // Right and bottom lie outside: a button from y 5 to 19 is hit from y 7 to 16.
    return point.x >= button.left && point.x < button.right && point.y >= button.top + 2 &&
           point.y < button.bottom - 2;
}

int TrayButtonLook::CellIndex(bool enabled, bool hover, bool pressed, bool active)
{
    // Disabled beats pressed and pressed beats hover; pressed in an inactive caption is 3 + 4 = 7,
    // the cell DrawBitmap takes from x 126.
    int index = !enabled ? 4 : pressed ? 3 : hover ? 2 : 1;
    return active ? index : index + 4;
}

const char* TrayButtonLook::SchemeBitmapName(const char* themeFile, const char* colorName)
{
    if (themeFile == nullptr || colorName == nullptr)
        return nullptr;
    const char* name = std::strrchr(themeFile, '\\');
    name = name != nullptr ? name + 1 : themeFile;
    if (lstrcmpiA(name, "LUNA.MSSTYLES") != 0)
        return nullptr;
    if (lstrcmpiA(colorName, "NORMALCOLOR") == 0)
        return "TRAYBUTTON_LUNA_BLUE_BMP";
    if (lstrcmpiA(colorName, "METALLIC") == 0)
        return "TRAYBUTTON_LUNA_METALLIC_BMP";
    if (lstrcmpiA(colorName, "HOMESTEAD") == 0)
        return "TRAYBUTTON_LUNA_HOMESTEAD_BMP";
    return nullptr;
}

RECT TrayButtonLook::ClassicGlyph(const RECT& inner, int height, bool pressed)
{
    // For a height of 14 the thickness is 2, the length 3 and the inset 1; an inner rectangle of
    // 2, 2, 14, 12 then gives a bar from 6, 6 to 10, 8.
    int thickness = height + 4 < 14 ? 1 : height + 4 < 20 ? 2 : (height - 16) / 8 + 2;
    int length = (3 * thickness + 1) / 2;
    int inset = height + 4 < 12 ? 0 : (height - 8) / 8 + 1;
    // a bar along the bottom, kept off the frame by the inset and the glyph's own margin
    RECT bar;
    bar.left = inner.left + inset + length;
    bar.right = inner.right - inset - length;
    bar.bottom = inner.bottom - inset - length;
    bar.top = bar.bottom - thickness;
    if (bar.right <= bar.left)
        bar.right = bar.left + 1;
    if (pressed)
        OffsetRect(&bar, 1, 1);
    return bar;
}

TrayButtonLook::TransparentBltFunction TrayButtonLook::TransparentBlt()
{
    static TransparentBltFunction function = [] {
        // The module is never released, so the address stays valid for the process; a missing
        // library or function gives null, and DrawBitmap then draws nothing.
        HMODULE module = LoadLibraryA("MSIMG32.DLL");
        return module != nullptr
                   ? reinterpret_cast<TransparentBltFunction>(
                         reinterpret_cast<void*>(GetProcAddress(module, "TransparentBlt")))
                   : nullptr;
    }();
    return function;
}

void TrayButtonLook::DrawBitmap(HDC dc, const RECT& button, HBITMAP scheme, int cell)
{
    TransparentBltFunction blend = TransparentBlt();
    if (blend == nullptr || scheme == nullptr)
        return;
    int width = button.right - button.left, height = button.bottom - button.top;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldSource = SelectObject(source, scheme);
    // the cell scaled to the button first: Wine's TransparentBlt draws black when it stretches
    HDC scaled = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldScaled = SelectObject(scaled, picture);
    // COLORONCOLOR drops pixels instead of mixing them, so the magenta that the next call leaves
    // out keeps its exact value.
    SetStretchBltMode(scaled, COLORONCOLOR);
    StretchBlt(scaled, 0, 0, width, height, source, kCellSize * (cell - 1), 0, kCellSize, kCellSize, SRCCOPY);
    blend(dc, button.left, button.top, width, height, scaled, 0, 0, width, height, RGB(255, 0, 255));
    // A bitmap cannot be deleted while it is selected, so the old objects go back first; scheme
    // stays the caller's.
    SelectObject(scaled, oldScaled);
    DeleteObject(picture);
    DeleteDC(scaled);
    SelectObject(source, oldSource);
    DeleteDC(source);
}

void TrayButtonLook::DrawThemed(ThemeLibrary& theme, HWND window, HDC dc, const RECT& button, int cell)
{
    static const WCHAR kWindowClass[] = {'W', 'i', 'n', 'd', 'o', 'w', 0};
    HTHEME data = theme.OpenThemeData(window, kWindowClass);
    if (data == nullptr)
        return;
    RECT rect = button;
    rect.left += (rect.right - rect.left) / 8;
    theme.DrawThemeBackground(data, dc, kWindowPartMinButton, cell, &rect, nullptr);
    theme.CloseThemeData(data);
}

void TrayButtonLook::DrawClassic(HDC dc, const RECT& button, bool pressed, bool enabled)
{
    RECT frame = button;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    RECT inner = button;
    InflateRect(&inner, -2, -2);
    RECT bar = ClassicGlyph(inner, button.bottom - button.top, pressed);
    if (!enabled) {
        // The highlight copy goes first, one pixel right and down, so the gray bar over it looks
        // engraved.
        RECT shadow = bar;
        OffsetRect(&shadow, 1, 1);
        FillRect(dc, &shadow, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &bar, GetSysColorBrush(COLOR_GRAYTEXT));
    } else {
        FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNTEXT));
    }
}
