// The holder and the painters' tables: installing, the OS and visual-style answers through the
// seam, colour lookup, blended brushes, fonts and their re-initialisation on system changes.
#include "orv/gtest.h"
#include "RenderHarness.h"
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerXP.h"

namespace {

using orvtest::ScopedPainter;
using orvtest::ScopedSysColors;
using orvtest::ScopedSystemAnswers;
using orvtest::XpLunaSystem;
typedef CExtPaintManagerHolder H;

class PainterTest : public ::testing::Test {
protected:
    // MFC keeps temporary wrapper objects for handles it did not create and normally frees them
    // during idle time in the message loop. Clearing them after each test keeps one test's
    // wrappers from being found by the next.
    void TearDown() override { AfxDeleteTempMaps(); }
};

// A painter that counts its destruction and its (re)initialisation.
class CountingPainter : public CExtPaintManager {
public:
    // The counter lives outside the painter, because the test reads it after the painter has been
    // deleted.
    explicit CountingPainter(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~CountingPainter() override { ++*m_pDeleted; }
    // Counts the call and then runs the base version, so the painter still fills its colour table
    // and behaves like the classic look.
    void InitTranslatedColors() override {
        ++m_nInits;
        CExtPaintManager::InitTranslatedColors();
    }
    int m_nInits = 0;

private:
    int* m_pDeleted;
};

TEST_F(PainterTest, TheHolderStartsWithTheXpLook) {
    // installed during static initialisation, before any test ran
    ASSERT_NE(nullptr, g_PaintManager.GetPaintManager());
    // Kind 2 is the XP look; the table in TheFourLooksAndTheirSmallAnswers ties each class to its
    // number.
    EXPECT_EQ(2, g_PaintManager->GetThemeKind());
}

TEST_F(PainterTest, InstallingTheSamePainterKeepsItAndNullInstallsXp) {
    int nDeleted = 0;
    // The holder takes ownership on installing, so the test never deletes p itself.
    CountingPainter* p = new CountingPainter(&nDeleted);
    ASSERT_TRUE(g_PaintManager.InstallPaintManager(p));
    EXPECT_EQ(p, g_PaintManager.GetPaintManager());
    EXPECT_EQ(1, p->m_nInits);
    // Without the check for the same pointer, the holder would delete the painter it is about to
    // keep. The unchanged counts below show that it is neither deleted nor initialised again.
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(p));   // again: nothing happens
    EXPECT_EQ(p, g_PaintManager.GetPaintManager());
    EXPECT_EQ(1, p->m_nInits);
    EXPECT_EQ(0, nDeleted);
    // p is gone after this call, so only the outside counter is read from here on. Installing NULL
    // also puts the XP look back for the tests that follow.
    EXPECT_TRUE(g_PaintManager.InstallPaintManager(NULL));
    EXPECT_EQ(1, nDeleted);   // the old one is deleted
    EXPECT_TRUE(g_PaintManager->IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP)));
    EXPECT_TRUE(g_PaintManager.EnsureInstalled());
}

TEST_F(PainterTest, TheFourLooksAndTheirSmallAnswers) {
    struct Case {
        CRuntimeClass* pClass;
        int kind, spacing;
        CSize offset;
        bool studio;
    };
    // The classic look is the odd one out, with wider menu spacing and content that moves by one
    // pixel when pushed. Only the last row counts as studio style, although that look builds on
    // the Office 2003 one.
    const Case cases[] = {
        {RUNTIME_CLASS(CExtPaintManager), 1, 6, CSize(1, 1), false},
        {RUNTIME_CLASS(CExtPaintManagerXP), 2, 3, CSize(0, 0), false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2003), 3, 3, CSize(0, 0), false},
        {RUNTIME_CLASS(CExtPaintManagerStudio2005), 4, 3, CSize(0, 0), true},
    };
    for (const Case& c : cases) {
        // created by name, as the program's theme choice may be
        CObject* pObject = CRuntimeClass::CreateObject(c.pClass->m_lpszClassName);
        ASSERT_NE(nullptr, pObject) << c.pClass->m_lpszClassName;
        // The object comes back as a CObject pointer. The downcast holds because every class in
        // the table is a painter.
        ScopedPainter painter(static_cast<CExtPaintManager*>(pObject));
        EXPECT_EQ(c.kind, painter->GetThemeKind()) << c.pClass->m_lpszClassName;
        EXPECT_EQ(c.spacing, painter->GetMenuSpacing()) << c.pClass->m_lpszClassName;
        EXPECT_EQ(c.offset, painter->GetPushedContentOffset()) << c.pClass->m_lpszClassName;
        EXPECT_EQ(c.studio, painter->IsStudioStyle()) << c.pClass->m_lpszClassName;
        EXPECT_EQ(CSize(6, 6), painter->GetMarkerSize());
    }
    ScopedPainter office(new CExtPaintManagerOffice2003);
    EXPECT_GE(office->GetMenuCheckHeight(), 18);
    // The argument says whether the bar is horizontal. A horizontal bar is moved up by one pixel,
    // a vertical one stays where it is.
    EXPECT_EQ(CSize(0, -1), static_cast<CExtPaintManagerOffice2003&>(*office).GetBarLayoutAdjust(true));
    EXPECT_EQ(CSize(0, 0), static_cast<CExtPaintManagerOffice2003&>(*office).GetBarLayoutAdjust(false));
    // the slot through the base painter, as the tool bar's layout asks it: only the Office 2003
    // look and the one built on it shift a bar along a row
    const struct {
        // Lambdas without captures convert to this plain function pointer only if their return
        // type matches exactly. That is why the derived looks spell out the base pointer as return
        // type.
        CExtPaintManager* (*make)();
        CSize horz;
    } looks[] = {
        {[] { return new CExtPaintManager; }, CSize(0, 0)},
        {[]() -> CExtPaintManager* { return new CExtPaintManagerXP; }, CSize(0, 0)},
        {[]() -> CExtPaintManager* { return new CExtPaintManagerOffice2003; }, CSize(0, -1)},
        {[]() -> CExtPaintManager* { return new CExtPaintManagerStudio2005; }, CSize(0, -1)},
    };
    for (const auto& look : looks) {
        ScopedPainter painter(look.make());
        // Calling through a const reference to the base class checks that the method is virtual
        // and const. A derived version with a different signature would hide the base one, and the
        // Office row would then answer (0, 0).
        const CExtPaintManager& base = *painter;
        EXPECT_EQ(look.horz, base.GetBarLayoutAdjust(true)) << base.GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(CSize(0, 0), base.GetBarLayoutAdjust(false)) << base.GetRuntimeClass()->m_lpszClassName;
    }
}

// ---- the OS and visual-style seam ----------------------------------------------------------

TEST_F(PainterTest, WineAnswersForItself) {
    // Wine: an NT system of major 6 (or later) and no Luna style
    EXPECT_TRUE(g_PaintManager.IsWinNT());
    EXPECT_TRUE(g_PaintManager.IsWinNT5OrLater());
    EXPECT_EQ(H::LunaNone, g_PaintManager.m_eLunaScheme);
    // The flags are tested bit by bit here, because only the absence of taskband colours and the
    // presence of the allowed bit matter, not the full value.
    EXPECT_EQ(0, g_PaintManager.m_nUxThemeFlags & H::UxTaskbandColors);
    EXPECT_NE(0, g_PaintManager.m_nUxThemeFlags & H::UxAllowed);
    // The gradient function is held as a pointer, so this checks that it was found when the holder
    // started.
    EXPECT_NE(nullptr, g_PaintManager.m_pfnGradientFill);
}

TEST_F(PainterTest, XpBlueThroughTheSeam) {
    XpLunaSystem xp("NormalColor");
    // The order of these two matters: locals are destroyed in reverse, so the answers are taken
    // out again before the system object they point to goes away.
    ScopedSystemAnswers answers(&xp);
    EXPECT_EQ(CString("Windows XP v.5.1 (build 2600) Service Pack 2"), g_PaintManager.m_strOsVer);
    // The whole byte is compared, so a stray extra bit fails too. XP has its own bit in the second
    // flag byte, and the first holds only the general NT bit.
    EXPECT_EQ(H::OsWinNT, g_PaintManager.m_nOsFlagsA);
    EXPECT_EQ(H::OsWinXP | H::OsWinNT4OrLater | H::OsWinNT5OrLater | H::OsNewerThan2000,
              g_PaintManager.m_nOsFlagsB);
    EXPECT_EQ(H::UxBound | H::UxAppThemed | H::UxTaskbandColors | H::UxAllowed,
              g_PaintManager.m_nUxThemeFlags);
    EXPECT_EQ(H::LunaNormalColor, g_PaintManager.m_eLunaScheme);
    EXPECT_EQ(RGB(0, 84, 227), g_PaintManager.m_clrTaskband[5]);
    // These painters are never installed. UseLunaColors can still answer, because it depends on
    // the scheme the holder has detected.
    CExtPaintManagerOffice2003 office;
    CExtPaintManagerStudio2005 studio;
    EXPECT_TRUE(office.UseLunaColors());
    EXPECT_TRUE(studio.UseLunaColors());
}

TEST_F(PainterTest, LunaSchemesAndOtherSystemsTable) {
    struct Case {
        const char* color;
        const char* file;
        int scheme;
        bool office, studio;
    };
    // A scheme needs both the luna.msstyles file and a known colour name, each compared without
    // regard to case. A known name with another file gives LunaNone, and so does an unknown name
    // with the right file. The Studio look also turns down Homestead, which the Office look
    // accepts.
    const Case cases[] = {
        {"normalcolor", "C:\\x\\luna.msstyles", H::LunaNormalColor, true, true},
        {"HomeStead", "C:\\x\\Luna.MSSTYLES", H::LunaHomestead, true, false},
        {"metallic", "C:\\x\\luna.msstyles", H::LunaMetallic, true, true},
        {"normalcolor", "C:\\x\\royale.msstyles", H::LunaNone, false, false},
        {"blue", "C:\\x\\luna.msstyles", H::LunaNone, false, false},
    };
    for (const Case& c : cases) {
        XpLunaSystem xp(c.color, c.file);
        ScopedSystemAnswers answers(&xp);
        EXPECT_EQ(c.scheme, g_PaintManager.m_eLunaScheme) << c.color << " " << c.file;
        EXPECT_EQ(c.office, CExtPaintManagerOffice2003().UseLunaColors()) << c.color;
        EXPECT_EQ(c.studio, CExtPaintManagerStudio2005().UseLunaColors()) << c.color;
        // The XP look does not depend on the scheme: it answers true even in the rows with
        // LunaNone. XpSelectionWithoutVisualStyles covers the case where it answers false.
        EXPECT_TRUE(CExtPaintManagerXP().UseLunaColors()) << c.color;
    }

    struct Os {
        DWORD platform, major, minor;
        const char* text;
        BYTE a, b;
    };
    // Version 5.2 has no name in the table, so its text starts with the blank before "v." and it
    // gets no bit of its own, only the "or later" ones. The 9x systems leave the second byte at 0,
    // since its bits here describe NT versions.
    const Os systems[] = {
        {VER_PLATFORM_WIN32_NT, 5, 0, "Windows 2000 v.5.0 (build 2600) Service Pack 2",
         H::OsWinNT | H::OsWin2000, H::OsWinNT4OrLater | H::OsWinNT5OrLater},
        {VER_PLATFORM_WIN32_NT, 5, 2, " v.5.2 (build 2600) Service Pack 2", H::OsWinNT,
         H::OsWinNT4OrLater | H::OsWinNT5OrLater | H::OsNewerThan2000},
        {VER_PLATFORM_WIN32_NT, 4, 0, "Windows NT v.4.0 (build 2600) Service Pack 2",
         H::OsWinNT | H::OsWinNT4, H::OsWinNT4OrLater},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "Windows 95 v.4.0 (build 2600) Service Pack 2",
         H::OsWin9x | H::OsWin95, 0},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "Windows 98 v.4.10 (build 2600) Service Pack 2",
         H::OsWin9x | H::OsWin98 | H::OsWin98OrLater, 0},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, "Windows 98 or later v.5.0 (build 2600) Service Pack 2",
         H::OsWin9x | H::OsWin98OrLater, 0},
    };
    for (const Os& os : systems) {
        // Only the platform and version numbers are replaced, so build 2600 and Service Pack 2
        // stay the same in every expected text.
        XpLunaSystem sys;
        sys.m_version.dwPlatformId = os.platform;
        sys.m_version.dwMajorVersion = os.major;
        sys.m_version.dwMinorVersion = os.minor;
        // The version fields are set before this line, because the holder's stored text and flags
        // are compared right after it.
        ScopedSystemAnswers answers(&sys);
        EXPECT_EQ(CString(os.text), g_PaintManager.m_strOsVer);
        EXPECT_EQ(os.a, g_PaintManager.m_nOsFlagsA) << os.text;
        EXPECT_EQ(os.b, g_PaintManager.m_nOsFlagsB) << os.text;
        // the Office 2003 icon tint needs NT 5 or later
        CExtPaintManagerOffice2003 office;
        // Both sides are reduced to a bool: a tint other than -1 must exist exactly when the NT 5
        // bit is set. For NT 4.0 and the 9x rows both sides are false.
        EXPECT_EQ((os.b & H::OsWinNT5OrLater) != 0, office.GetIconTintColor() != (COLORREF)-1)
            << os.text;
    }
}

// ---- colours, brushes, fonts ---------------------------------------------------------------

TEST_F(PainterTest, ClassicColorLookupTable) {
    ScopedPainter painter(new CExtPaintManager);
    struct Case {
        int index;
        int sysColor;
    };
    // Indexes 0 to 49 read the table directly, and from 1000 on a second mapping translates theme
    // indexes to system colours. Whatever neither covers, including negative numbers and gaps such
    // as 1500, falls back to the face colour instead of reading outside the table.
    const Case cases[] = {
        {0, 0},          {15, COLOR_3DFACE},      {49, 49},
        {50, COLOR_3DFACE},  // past the table
        {-3, COLOR_3DFACE},
        {1000, COLOR_3DFACE}, {1001, COLOR_3DFACE},   {1002, COLOR_3DLIGHT},
        {1004, COLOR_3DHILIGHT}, {1005, COLOR_3DHILIGHT}, {1006, COLOR_3DSHADOW},
        {1007, COLOR_3DSHADOW}, {1008, COLOR_3DDKSHADOW}, {1010, COLOR_WINDOWTEXT},
        {1011, COLOR_WINDOWTEXT}, {2000, COLOR_3DFACE}, {2002, COLOR_3DLIGHT},
        {2004, COLOR_3DHILIGHT}, {2006, COLOR_3DSHADOW}, {2008, COLOR_3DDKSHADOW},
        {2010, COLOR_3DSHADOW},  // not the window text like 1010
        {1500, COLOR_3DFACE}, {2001, COLOR_3DFACE},     // no entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(::GetSysColor(c.sysColor), painter->GetColor(c.index)) << "index " << c.index;
    // brushes: system brushes by number, the face brush for anything else (theme indexes too)
    EXPECT_EQ(::GetSysColorBrush(COLOR_WINDOW), painter->GetBrush(COLOR_WINDOW));
    // Theme indexes are not translated for brushes. Index 1000 gets the face brush as the general
    // fallback, just like 50 and -1.
    EXPECT_EQ(::GetSysColorBrush(COLOR_3DFACE), painter->GetBrush(1000));
    EXPECT_EQ(::GetSysColorBrush(COLOR_3DFACE), painter->GetBrush(50));
    EXPECT_EQ(::GetSysColorBrush(COLOR_3DFACE), painter->GetBrush(-1));
    // numbers the system has no brush for still answer a brush
    EXPECT_NE(nullptr, painter->GetBrush(40));
}

TEST_F(PainterTest, InstallColorStoresOrAppends) {
    ScopedPainter painter(new CExtPaintManager);
    const int nSize = painter->GetColorTableSize();
    EXPECT_EQ(50, nSize);
    // Without an index the colour goes to the end, and the return value is its new index: the old
    // size, 50. That index answered the face colour before, as it was past the table.
    EXPECT_EQ(nSize, painter->InstallColor(RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), painter->GetColor(nSize));
    // An index inside the table overwrites the entry in place and returns the same number, so the
    // size does not change.
    EXPECT_EQ(7, painter->InstallColor(RGB(4, 5, 6), 7));
    EXPECT_EQ(RGB(4, 5, 6), painter->GetColor(7));
    // An index past the end is not honoured and the table is not stretched to it. The colour is
    // appended, and the caller must use the returned index, here 51, not 5000.
    EXPECT_EQ(nSize + 1, painter->InstallColor(RGB(7, 8, 9), 5000));
}

TEST_F(PainterTest, XpColorsFromTheSystemColors) {
    // The colours must be in place before the painter is created, because it derives its table
    // from the system colours when it is installed.
    ScopedSysColors colors({{COLOR_WINDOW, RGB(255, 255, 255)},
                            {COLOR_3DFACE, RGB(212, 208, 200)},
                            {COLOR_3DSHADOW, RGB(128, 128, 128)},
                            {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
                            {COLOR_HIGHLIGHT, RGB(10, 36, 106)},
                            {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}});
    ScopedPainter painter(new CExtPaintManagerXP);
    EXPECT_EQ(DSS_MONO, painter->GetDisabledTextStyle());
    // The XP look mixes its own shades only above 8 bits per pixel, so the expectations split by
    // the depth of the display the tests run on.
    if (orvtest::DisplayDepth() > 8) {
        EXPECT_EQ(RGB(249, 248, 247), painter->GetColor(2001));   // dark window from white
        EXPECT_EQ(RGB(249, 248, 247), painter->GetColor(2008));
        // The shade is scaled in whole numbers, which truncates: 212 x 857 / 1000 is 181.684 and
        // becomes 181, and the other channels become 178 and 171.
        EXPECT_EQ(RGB(212 * 857 / 1000, 208 * 857 / 1000, 200 * 857 / 1000), painter->GetColor(2002));
        EXPECT_EQ(RGB(112, 112, 112), painter->GetColor(1006));   // (3 x 128 + 64) / 4
        EXPECT_EQ(painter->GetColor(1006), painter->GetColor(1004));
        EXPECT_EQ(RGB(0, 0, 0), painter->GetColor(1011));
        EXPECT_EQ(CExtPaintManager::AdjustColorHsl(RGB(212, 208, 200), 0, 0.2, 0),
                  painter->GetColor(1000));
        // Wine binds the visual styles, so the selection takes the luna variant
        EXPECT_EQ(CExtPaintManager::AdjustColorHsl(RGB(10, 36, 106), 0, 0.4, 0),
                  painter->GetColor(2003));
        // The frame keeps the pure highlight colour, while the selection fill at 2003 is a lighter
        // version of it.
        EXPECT_EQ(RGB(10, 36, 106), painter->GetColor(2004));   // the selection frame
    } else {
        // a palette display: plain system colours only
        EXPECT_EQ(RGB(255, 255, 255), painter->GetColor(2001));
        EXPECT_EQ(RGB(128, 128, 128), painter->GetColor(2002));
        EXPECT_EQ(::GetSysColor(COLOR_3DHILIGHT), painter->GetColor(1011));
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), painter->GetColor(2004));
    }
    // From here on the checks hold at both depths, so they stand outside the branches.
    EXPECT_EQ(RGB(255, 255, 255), painter->GetColor(2006));   // highlight text, last write wins
    EXPECT_EQ(::GetSysColor(COLOR_3DDKSHADOW), painter->GetColor(2007));
    EXPECT_EQ(painter->GetColor(1000), painter->GetColor(2009));
}

// A system without visual styles (the seam binds no module): the XP look does not take the
// Luna variant, and its selection colours are desaturated.
class NoVisualStyles : public CExtPaintManagerHolder::SystemAnswers {
public:
    // Only the module binding is replaced, so the other answers still come from the base class.
    HMODULE BindUxThemeModule() override { return NULL; }
};

TEST_F(PainterTest, XpSelectionWithoutVisualStyles) {
    NoVisualStyles none;
    ScopedSystemAnswers answers(&none);
    EXPECT_EQ(0, g_PaintManager.m_nUxThemeFlags & (H::UxBound | H::UxAppThemed));
    // The answers come first, then the colours, then the painter: its table is filled on
    // installing and depends on both.
    ScopedSysColors colors({{COLOR_HIGHLIGHT, RGB(10, 36, 106)}});
    ScopedPainter painter(new CExtPaintManagerXP);
    EXPECT_FALSE(static_cast<CExtPaintManagerXP&>(*painter).UseLunaColors());
    if (orvtest::DisplayDepth() > 8) {
        // The fill is lightened by 0.7 and the selection at 2003 by 0.5, both with saturation cut
        // by 0.7. With visual styles bound, 2003 is lightened by 0.4 and keeps its saturation.
        EXPECT_EQ(CExtPaintManager::AdjustColorHsl(RGB(10, 36, 106), 0, 0.7, -0.7),
                  painter->GetColor(1001));
        EXPECT_EQ(CExtPaintManager::AdjustColorHsl(RGB(10, 36, 106), 0, 0.5, -0.7),
                  painter->GetColor(2003));
    }
}

TEST_F(PainterTest, MonitorOfThePrimaryDisplay) {
    CExtPaintManager::MonitorParms mp;
    // Windows puts the top left corner of the primary monitor at 0,0, so a point close to it lies
    // on that monitor.
    CExtPaintManager::GetMonitorParmsFromPoint(mp, CPoint(10, 10));
    EXPECT_TRUE(mp.m_bPrimaryMonitor);
    CRect rcDesktop;
    ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
    EXPECT_TRUE(rcDesktop == mp.m_rcMonitor);
    EXPECT_TRUE(mp.m_rcWorkArea.Width() > 0 && mp.m_rcWorkArea.Height() > 0);
    // far to the right: moved back until its right edge meets the work area's
    CRect rc = CExtPaintManager::FitRectToMonitor(CRect(50000, 10, 50100, 60), true, false);
    // With the keep-inside flag off the rectangle still moves, because it lies wholly outside. The
    // work area is the limit here, not the full monitor.
    EXPECT_EQ(mp.m_rcWorkArea.right, rc.right);
    EXPECT_EQ(100, rc.Width());
    CExtPaintManager::MonitorParms fromWnd;
    // A null window must still give a usable answer, and here that is the primary monitor.
    CExtPaintManager::GetMonitorParmsFromWnd(fromWnd, NULL);
    EXPECT_TRUE(fromWnd.m_rcMonitor == mp.m_rcMonitor);
}

TEST_F(PainterTest, ReinitialisingDoesNotGrowTheColorTable) {
    ScopedPainter painter(new CExtPaintManagerXP);
    const int nSize = painter->GetColorTableSize();
    // The base table has 50 entries, so a larger size shows that the XP look has added colours of
    // its own. Without that the comparison at the end would prove little.
    EXPECT_GT(nSize, 50);
    // All four notifications lead to a refill, which must reuse the entries already added. If it
    // appended them again, the size would grow with each round and the indexes handed out earlier
    // would point at stale colours.
    for (int i = 0; i < 5; i++) {
        painter->OnSysColorChange();
        painter->OnSettingChange(0, NULL);
        painter->OnDisplayChange(32, 1280, 1024);
        painter->OnThemeChanged(0, 0);
    }
    EXPECT_EQ(nSize, painter->GetColorTableSize());
}

TEST_F(PainterTest, SystemColorChangesReachTheTablesAndBrushes) {
    // The painter is installed before the colours are changed, so it starts with the real ones and
    // can only learn the new ones through a notification.
    ScopedPainter painter(new CExtPaintManager);
    {
        ScopedSysColors colors({{COLOR_3DFACE, RGB(192, 192, 192)},
                                {COLOR_3DHILIGHT, RGB(255, 255, 255)},
                                {COLOR_3DSHADOW, RGB(128, 128, 128)}});
        // The call goes to the holder, not to the painter, to check that it passes the message on
        // to the installed one.
        g_PaintManager.OnSysColorChange(NULL);   // through the forwarder
        EXPECT_EQ(RGB(192, 192, 192), painter->GetColor(1000));
        LOGBRUSH lb;
        if (orvtest::DisplayDepth() > 8) {
            struct Case {
                int brush;
                COLORREF clr;
            };
            // The face brushes start at 192 and add a share of the 63 up to the highlight; the
            // shadow brushes start at 128 and add a share of the 64 up to the face. MulDiv rounds
            // to nearest: 63 x 3 / 5 = 37.8 adds 38 and gives 230, where plain integer division
            // would give 229.
            const Case cases[] = {{0, RGB(223, 223, 223)},   // 192 + 63 / 2
                                  {4, RGB(230, 230, 230)},   // 192 + MulDiv(63, 3, 5)
                                  {8, RGB(242, 242, 242)},   // 192 + MulDiv(63, 4, 5)
                                  {2, RGB(160, 160, 160)},   // 128 + 64 / 2
                                  {6, RGB(154, 154, 154)},   // 128 + MulDiv(64, 2, 5)
                                  {10, RGB(141, 141, 141)}};
            for (const Case& c : cases) {
                // GetLogBrush returns 0 on failure and would leave lb unfilled, so the test stops
                // here before reading it.
                ASSERT_NE(0, painter->GetBlendedBrush(c.brush).GetLogBrush(&lb));
                EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle) << "brush " << c.brush;
                EXPECT_EQ(c.clr, lb.lbColor) << "brush " << c.brush;
            }
        } else {
            // pattern brushes of half-tone bitmaps on a palette display
            ASSERT_NE(0, painter->GetBlendedBrush(0).GetLogBrush(&lb));
            // A pattern brush refers to a bitmap and has no single colour, so only its style is
            // checked.
            EXPECT_EQ((UINT)BS_PATTERN, lb.lbStyle);
        }
    }
    // The scope above has ended and the real colours are back. The painter must follow that change
    // too, not only the one made on purpose.
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), painter->GetColor(1000));
}

TEST_F(PainterTest, HalftoneBitmapIsACheckerboard) {
    // The function returns a bare bitmap handle that belongs to the caller, so the test deletes it
    // at the end.
    HBITMAP hbm = CExtPaintManager::CreateHalftoneBitmap(RGB(0, 0, 255), RGB(255, 0, 0), 1, 1,
                                                         0, 0, (COLORREF)-1);
    ASSERT_NE(nullptr, hbm);
    HDC hdc = ::CreateCompatibleDC(NULL);
    // The previous bitmap is kept so it can be selected again before the clean-up; GDI does not
    // delete a bitmap that is still selected into a device context.
    HGDIOBJ hOld = ::SelectObject(hdc, hbm);
    // Wrong pixels are counted, so a broken pattern gives one failure with a number instead of up
    // to 256 separate ones.
    int nWrong = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Pixels whose x + y is even take the first colour, so the corner at 0,0 is blue and
            // its neighbours to the right and below are red.
            COLORREF want = ((x + y) & 1) ? RGB(255, 0, 0) : RGB(0, 0, 255);
            // On a palette display the exact colour may not exist, so the pixel is compared with
            // the nearest one the device can show.
            nWrong += ::GetNearestColor(hdc, want) != ::GetPixel(hdc, x, y);
        }
    EXPECT_EQ(0, nWrong);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hbm);
}

TEST_F(PainterTest, FontTable) {
    ScopedPainter painter(new CExtPaintManager);
    LOGFONTA lf[CExtPaintManager::FontCount];
    for (int i = 0; i < CExtPaintManager::FontCount; i++)
        ASSERT_NE(0, painter->GetFont(i).GetLogFont(&lf[i])) << "font " << i;
    // the prefix has Tahoma, so the menu font takes it
    EXPECT_STREQ("Tahoma", lf[CExtPaintManager::FontNormal].lfFaceName);
    // Escapement is in tenths of a degree, counted anticlockwise: 2700 is 270 degrees, so the text
    // runs downwards, and 900 is 90 degrees, so it runs upwards.
    EXPECT_EQ(2700, lf[CExtPaintManager::FontNormalVert].lfEscapement);
    EXPECT_EQ(900, lf[CExtPaintManager::FontNormalVertX].lfEscapement);
    EXPECT_EQ(900, lf[CExtPaintManager::FontBold].lfWeight);
    EXPECT_EQ(900, lf[CExtPaintManager::FontBoldVert].lfWeight);
    EXPECT_EQ(2700, lf[CExtPaintManager::FontBoldVert].lfEscapement);
    for (int i = 0; i < 6; i++) {
        // Negative heights give the character height, so a larger font has a smaller number.
        // Anything beyond -11 is capped: -12 becomes -11, while -9 stays as it is.
        LONG want = lf[i].lfHeight < -11 ? -11 : lf[i].lfHeight;
        // The six small fonts follow the order of the first six, so FontSmall + i is the small
        // partner of font i. Reordering one group without the other breaks that pairing.
        EXPECT_EQ(want, lf[CExtPaintManager::FontSmall + i].lfHeight) << "small font " << i;
        EXPECT_EQ(lf[i].lfEscapement, lf[CExtPaintManager::FontSmall + i].lfEscapement);
    }
    EXPECT_STREQ("Marlett", lf[CExtPaintManager::FontMarlett].lfFaceName);
    // This height is positive, which asks for the whole cell height, so the glyph is fitted to the
    // menu check mark less one pixel.
    EXPECT_EQ(::GetSystemMetrics(SM_CYMENUCHECK) - 1, lf[CExtPaintManager::FontMarlett].lfHeight);
    EXPECT_EQ(SYMBOL_CHARSET, lf[CExtPaintManager::FontMarlett].lfCharSet);
    EXPECT_GT(painter->GetTextHeight(true), 2);
    EXPECT_EQ(painter->GetTextHeight(true), painter->GetTextHeight(false));

    // A font setting change re-creates the fonts: new handles, same faces.
    HGDIOBJ hOld = painter->GetFont(0).GetSafeHandle();
    // This goes through the holder with the parameters Windows sends when the menu fonts change.
    g_PaintManager.OnSettingChange(NULL, SPI_SETNONCLIENTMETRICS, "WindowMetrics");
    // Only the presence of a font is tested. The old handle is not compared, because GDI may give
    // a new font the same handle value once the old one is deleted.
    EXPECT_NE(nullptr, painter->GetFont(0).GetSafeHandle());
    LOGFONTA lfAfter;
    painter->GetFont(0).GetLogFont(&lfAfter);
    EXPECT_STREQ(lf[0].lfFaceName, lfAfter.lfFaceName);
    (void)hOld;

    // the glyph font really is Marlett in this prefix
    CWindowDC dc(NULL);
    // LOGFONT holds only the face that was asked for. Selecting the font and reading GetTextFace
    // shows what the font mapper really chose, which could be a substitute.
    CFont* pOld = dc.SelectObject(&painter->GetFont(CExtPaintManager::FontMarlett));
    char face[LF_FACESIZE] = "";
    dc.GetTextFace(LF_FACESIZE, face);
    dc.SelectObject(pOld);
    EXPECT_STREQ("Marlett", face);
}

TEST_F(PainterTest, MenuFontWithoutTahomaPreferenceKeepsTheSystemFace) {
    // Both calls return bare handles that the test owns and deletes at the end.
    HFONT hPlain = CExtPaintManager::CreateDefaultMenuFont(false);
    HFONT hTahoma = CExtPaintManager::CreateDefaultMenuFont(true);
    ASSERT_NE(nullptr, hPlain);
    ASSERT_NE(nullptr, hTahoma);
    LOGFONTA a, b;
    ::GetObjectA(hPlain, sizeof a, &a);
    ::GetObjectA(hTahoma, sizeof b, &b);
    NONCLIENTMETRICSA ncm = {};
    // The structure size must be set before the call, as Windows uses it to tell which layout the
    // caller has and fails for a size it does not know.
    ncm.cbSize = 340;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0));
    EXPECT_STREQ(ncm.lfMenuFont.lfFaceName, a.lfFaceName);
    EXPECT_STREQ("Tahoma", b.lfFaceName);
    // Preferring Tahoma may change only the face; the height must still follow the system's menu
    // font.
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    ::DeleteObject(hPlain);
    ::DeleteObject(hTahoma);
}

}  // namespace
