// The Studio 2005 look.
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerHolder.h"
#include "ExtBarPaintQuery.h"
#include "ExtDockBarIds.h"

IMPLEMENT_DYNCREATE(CExtPaintManagerStudio2005, CExtPaintManagerOffice2003)

bool CExtPaintManagerStudio2005::UseLunaColors() const {
    const int s = g_PaintManager.m_eLunaScheme;
    return CExtPaintManagerOffice2003::UseLunaColors() &&
           (s == CExtPaintManagerHolder::LunaNormalColor || s == CExtPaintManagerHolder::LunaMetallic);
}

// Only the normal scheme has its own pair here, a face colour in clrA and an accent in clrB. Every
// other case, metallic included, is left to the base class.
bool CExtPaintManagerStudio2005::GetLunaBaseColors(COLORREF& clrA, COLORREF& clrB) const {
    if (UseLunaColors() && g_PaintManager.m_eLunaScheme == CExtPaintManagerHolder::LunaNormalColor) {
        clrA = RGB(225, 225, 210);
        clrB = RGB(49, 106, 197);
        return true;
    }
    return CExtPaintManagerOffice2003::GetLunaBaseColors(clrA, clrB);
}

void CExtPaintManagerStudio2005::InitTranslatedColors() {
    // Clears the two flags before BindUxTheme runs, so neither is carried over from an earlier
    // set-up.
    g_PaintManager.m_nUxThemeFlags &=
        (BYTE) ~(CExtPaintManagerHolder::UxBound | CExtPaintManagerHolder::UxTaskbandColors);
    g_PaintManager.BindUxTheme();
    COLORREF F = 0, A = 0;
    // Past this test only the normal Luna scheme remains, with F = (225, 225, 210) and A = (49,
    // 106, 197). GetLunaBaseColors stands last because it fills both.
    if (GetScreenBitsPerPixel() <= 8 || !UseLunaColors() ||
        g_PaintManager.m_eLunaScheme == CExtPaintManagerHolder::LunaMetallic ||
        !GetLunaBaseColors(F, A)) {
        CExtPaintManagerOffice2003::InitTranslatedColors();
        return;
    }
    ResetGradientIndexes();
    // Runs first so that the entries set below replace those of the XP set-up.
    CExtPaintManagerXP::InitTranslatedColors();

    auto hsl = [](COLORREF clr, double dL, double dS) { return AdjustColorHsl(clr, 0.0, dL, dS); };
    // For this F the shift gives (253, 253, 252). The next step moves red 40% and green 20% of the
    // way to 255, and MulDiv rounds to nearest, which makes L (254, 253, 252).
    COLORREF L = hsl(F, 0.95, -0.05);
    L = RGB(GetRValue(L) + ::MulDiv(255 - GetRValue(L), 40, 100),
            GetGValue(L) + ::MulDiv(255 - GetGValue(L), 20, 100), GetBValue(L));
    // Integer division truncates: T becomes (224, 223, 208), and D, taken from T and not from F,
    // becomes (191, 191, 178).
    const COLORREF T = RGB(GetRValue(F) * 999 / 1000, GetGValue(F) * 995 / 1000, GetBValue(F) * 995 / 1000);
    const COLORREF D = RGB(GetRValue(T) * 857 / 1000, GetGValue(T) * 857 / 1000, GetBValue(T) * 857 / 1000);
    // The accent with its lightness moved 70% and 50% of the way to white.
    const COLORREF A70 = hsl(A, 0.7, 0.0), A50 = hsl(A, 0.5, 0.0);

    auto map = [&](int nIndex, int nPos) { m_mapColorTranslate.SetAt(nIndex, nPos); };
    // InstallColor supplies the position that the index is then mapped to; map alone reuses an
    // existing position or a system colour.
    auto install = [&](int nIndex, COLORREF clr) { map(nIndex, InstallColor(clr)); };
    // in the order and with the sharing of the XP set-up
    install(1000, F);
    install(1001, A70);
    map(2000, COLOR_3DFACE);
    // Installed once and shared by the nine indexes below.
    const int nLight = InstallColor(L);
    for (int n : {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 2008})
        map(n, nLight);
    map(1010, COLOR_WINDOWTEXT);
    map(1011, COLOR_WINDOWTEXT);
    map(2010, COLOR_3DSHADOW);
    map(2006, COLOR_BTNTEXT);
    // Replaces the COLOR_3DFACE mapping given to 2000 above.
    install(2000, F);
    install(2001, L);
    install(2002, D);
    install(2003, A50);
    install(2004, A);
    install(2005, T);
    install(2007, hsl(F, -0.5, 0.0));
    install(2009, F);

    struct Entry {
        int nIndex;
        double dL, dS;
    };
    // Shades of the face colour. F has a lightness of about 0.853, so 3000 with 0.8 rises to about
    // 0.971 and 3003 with -0.2 falls to about 0.682. Only 3005 changes the saturation as well.
    const Entry fromFace[] = {{3000, 0.8, 0},   {3001, 0.15, 0},  {3002, 0.95, 0},  {3003, -0.2, 0},
                              {3004, 0.6, 0},   {3005, -0.4, -0.4}, {3010, 0.98, 0}, {3011, -0.4, 0},
                              {3012, 0.97, 0},  {3013, -0.97, 0}, {3015, 0.98, 0},  {3017, 0.98, 0}};
    for (const Entry& e : fromFace)
        install(e.nIndex, hsl(F, e.dL, e.dS));
    for (int n : {3006, 3007, 3019, 3020})
        install(n, A70);
    for (int n : {3008, 3009, 3021, 3022, 3023, 3024})
        install(n, A50);
    map(3014, COLOR_3DSHADOW);
    // Reads index 2000 back, so this and 3018 must stay after its installation.
    install(3016, hsl(GetColor(2000), -0.2, -0.1));
    install(3018, hsl(GetColor(2000), -0.4, -0.1));

    SetLunaGradientIndexes();
    // Set after SetLunaGradientIndexes, so this value stands whatever that call stores.
    m_nIdxClrTbFillMargin = 3005;

    // the 3D colours of this painter's own table: shades of the face
    const double shades[4][2] = {{0.1, 0.0}, {0.95, 0.0}, {-0.3, -0.5}, {-0.7, -0.5}};
    Install3DShades(F, shades);
}

void CExtPaintManagerStudio2005::PaintCaptionButton(CDC& dc, CaptionButtonPaintData& data) {
    // Chooses between the root and the XP drawing; the Office 2003 class between them is passed
    // over in both cases.
    if (data.m_bActiveCaption && data.m_bFlag6)
        CExtPaintManager::PaintCaptionButton(dc, data);
    else
        CExtPaintManagerXP::PaintCaptionButton(dc, data);
}

void CExtPaintManagerStudio2005::PaintGripper(CDC& dc, GripperPaintData& data) {
    if (data.m_bSideBar)
        CExtPaintManager::PaintGripper(dc, data);
    else
        CExtPaintManagerOffice2003::PaintGripper(dc, data);
}

void CExtPaintManagerStudio2005::PaintDockingFrame(CDC& dc, DockingFramePaintData& data) {
    const IExtBarPaintQuery* pQuery = ExtBarPaintQueryOf(data.m_pOwner);
    // An owner that offers no paint query counts as not being a toolbar.
    const bool bToolBar = pQuery != NULL && pQuery->IsToolBarKind();
    CRect rc(data.m_rc);
    // Only a floating, non-empty bar that is not a toolbar gets the frame below; all others keep
    // the Office 2003 look.
    if (bToolBar || !data.m_bFloating || !data.m_bExtBar || rc.IsRectEmpty()) {
        CExtPaintManagerOffice2003::PaintDockingFrame(dc, data);
        return;
    }
    const int nSaved = dc.SaveDC();
    // Cuts out the client area so the fill reaches only the frame. RestoreDC brings back the old
    // clip region.
    dc.ExcludeClipRect(&data.m_rcClient);
    dc.FillSolidRect(&rc, GetColor(1000));
    // The left and top of the outer line match the fill and so don't show. The dark right and
    // bottom, with the lighter and shaded line one pixel inside, give a raised edge.
    dc.Draw3dRect(&rc, GetColor(1000), GetColor(COLOR_3DDKSHADOW));
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, GetColor(COLOR_WINDOW), GetColor(COLOR_3DSHADOW));
    dc.RestoreDC(nSaved);
}

void CExtPaintManagerStudio2005::PaintToolBarDecoration(CDC& dc, CObject* pButton) {
    // Under every other scheme nothing is drawn.
    if (g_PaintManager.m_eLunaScheme == CExtPaintManagerHolder::LunaMetallic)
        CExtPaintManagerOffice2003::PaintToolBarDecoration(dc, pButton);
}
