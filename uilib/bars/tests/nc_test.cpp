// The frame of docked bars under Xvfb: splitters, caption or side gripper and client area by
// side, circle and place in the rows; the non-client hit test; caption buttons (which are shown,
// where, their clicks by real input, their tips); and the frame painted in the four looks.
#include "orv/gtest.h"
#include "orv/UiTest.h"
#include "orv/TestEnv.h"
#include <afxpriv.h>
#include <string>
#include "NcTestSupport.h"
#include "CExtCmdManager.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerXP.h"
#include "CExtPopupMenuWnd.h"
#include "ExtDockBarIds.h"
#include "CExtToolControlBar.h"
#include "RenderHarness.h"
#include <cstdlib>
#include <functional>

// These tests read what the controls asked a menu for: tracking only records.
[[maybe_unused]] static const bool g_bMenusRecorded = (CExtPopupMenuWnd::testSeam().bRecording = true);

using namespace barstest;

namespace {

// Six colours against seven panels in the gallery test, which therefore indexes modulo 6.
const COLORREF kColors[] = {RGB(200, 80, 80), RGB(80, 170, 80), RGB(80, 110, 210), RGB(210, 170, 50),
                            RGB(150, 90, 190), RGB(60, 170, 170)};

// Splitter thickness follows the sizing-frame metrics but is capped at 4, so a theme with wide
// window frames still expects thin strips: a metric of 8 gives 4, a metric of 3 stays 3.
int SepAcross() { return std::min(::GetSystemMetrics(SM_CYFRAME), 4); }
int SepAlong() { return std::min(::GetSystemMetrics(SM_CXFRAME), 4); }
// One pixel more than the system's small caption height; with a metric of 19 the strip is 20
// pixels thick.
int Caption() { return ::GetSystemMetrics(SM_CYSMCAPTION) + 1; }

// Where a docked bar's strips should be, from the system metrics: row splitter side (T B L R,
// '-' none), column splitter side (R B -), leading splitter side (L T -), caption (H across the
// top, S along the left side).
struct Strips {
    CRect client, caption, row, column, leading;
};

// Peels strips off the window rectangle from outside to inside: column splitter, row splitter,
// leading splitter, caption; what remains is the client area. All rectangles are in window
// coordinates with the origin at the window's top left. Example with a = g = 4, c = 20 and a 200 x
// 100 bar marked 'B', 'R', '-', 'H': column (196,0,200,100), row (0,96,200,100), caption
// (0,0,196,20), client (0,21,196,96).
Strips Expected(const CSize& size, char cRow, char cColumn, char cLeading, char cCaption) {
    const int W = size.cx, H = size.cy, a = SepAcross(), g = SepAlong(), c = Caption();
    // A strip the bar should not have stays an empty rectangle, so comparing it with the bar's own
    // member also proves that the strip is absent.
    Strips s;
    CRect rc(0, 0, W, H);
    if (cColumn == 'R') {
        s.column.SetRect(W - g, 0, W, H);
        rc.right -= g;
    } else if (cColumn == 'B') {
        s.column.SetRect(0, H - a, W, H);
        rc.bottom -= a;
    }
    // The row strip spans the full width or height of the window and not just what the column
    // splitter left, so the two overlap in the corner: in the example above both hold the square
    // from (196,96) to (200,100).
    switch (cRow) {
    case 'B': s.row.SetRect(0, rc.bottom - a, W, rc.bottom); rc.bottom -= a; break;
    case 'T': s.row.SetRect(0, 0, W, a); rc.top += a; break;
    case 'R': s.row.SetRect(W - g, 0, W, H); rc.right -= a; break;
    case 'L': s.row.SetRect(0, 0, g, H); rc.left += a; break;
    }
    // Taken after the row splitter, so the leading strip stops where that one begins instead of
    // crossing it.
    if (cLeading == 'L') {
        s.leading.SetRect(rc.left, rc.top, rc.left + g, rc.bottom);
        rc.left += g;
    } else if (cLeading == 'T') {
        s.leading.SetRect(rc.left, rc.top, rc.right, rc.top + g);
        rc.top += a;
    }
    if (cCaption == 'H') {
        s.caption.SetRect(rc.left, rc.top, rc.right, rc.top + c);
        // One pixel more than the caption's own thickness: a line between caption and client
        // belongs to neither.
        rc.top += c + 1;
    } else if (cCaption == 'S') {
        s.caption.SetRect(rc.left, rc.top, rc.left + c, rc.bottom);
        rc.left += c + 1;
    }
    s.client = rc;
    return s;
}

}  // namespace

// ---- the non-client table -----------------------------------------------------------------------

TEST(NcArea, SplittersCaptionAndClientBySideCircleAndRowPosition) {
    // Each row names a layout and one letter per strip, in the order and alphabet that Expected()
    // reads.
    struct Case {
        const char* what;
        // builds the layout in the frame and answers the bar under test
        std::function<ColourPanel*(Docking&)> build;
        char cRow, cColumn, cLeading, cCaption;
    } cases[] = {
        {"top, alone in circle 1: only the edge toward the view",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {x});
             return x;
         },
         'B', '-', '-', 'H'},
        {"bottom, alone",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_BOTTOM, 1), {x});
             return x;
         },
         'T', '-', '-', 'H'},
        {"left, alone",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_LEFT, 1), {x});
             return x;
         },
         'R', '-', '-', 'H'},
        {"right, alone",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_RIGHT, 1), {x});
             return x;
         },
         'L', '-', '-', 'H'},
        {"top, circle 2, alone",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 2), {x});
             return x;
         },
         'B', '-', '-', 'H'},
        {"top, first of two: a column splitter toward the neighbour",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {x, b});
             return x;
         },
         'B', 'R', '-', 'H'},
        {"top, last of two",
         [](Docking& d) {
             ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[1]);
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST + 1, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, x});
             return x;
         },
         'B', '-', '-', 'H'},
        {"left, first of two in a column",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_LEFT, 1), {x, b});
             return x;
         },
         'R', 'B', '-', 'H'},
        {"top, second of two rows",
         [](Docking& d) {
             ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[1], CSize(200, 80));
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST + 1, "X", kColors[0], CSize(200, 80));
             // NULL ends a row in the list given to SetRows, so a and x stand in two rows here and
             // x has no neighbour that could give it a column splitter.
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, NULL, x});
             return x;
         },
         'B', '-', '-', 'H'},
        {"top, after a tool bar that follows a resizable bar: a leading splitter",
         [](Docking& d) {
             ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[1]);
             // The tool bar cannot be resized, so the splitter between a and x has to sit on x
             // itself, on the side facing the tool bar. The next case drops a, and with it the
             // splitter, as there is nothing left to trade length with.
             SizedToolBar* t = d.AddTool(ID_TOOL_FIRST, "T", CSize(60, 100));
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST + 1, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, t, x});
             return x;
         },
         'B', '-', 'L', 'H'},
        {"top, after a tool bar with no resizable bar before it: none",
         [](Docking& d) {
             SizedToolBar* t = d.AddTool(ID_TOOL_FIRST, "T", CSize(60, 100));
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST + 1, "X", kColors[0]);
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {t, x});
             return x;
         },
         'B', '-', '-', 'H'},
        {"top, horizontal-caption option cleared: a side gripper",
         [](Docking& d) {
             ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
             // Cleared before the bar is put in its row, so the layout that follows already
             // reserves the strip along the left side.
             x->m_nOptions &= ~CExtControlBar::optHorzCaption;
             SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {x});
             return x;
         },
         'B', '-', '-', 'S'},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so rows, options and sizes left by one layout cannot reach
        // the next.
        Docking d;
        ColourPanel* x = c.build(d);
        // The strip members are compared only after this layout pass; SetRows by itself just
        // states which bars share a row.
        d.pFrame->RecalcLayout();
        CRect rcWindow;
        x->GetWindowRect(&rcWindow);
        // Stops the case early if the bar got no area: strips computed from an empty size would
        // make the comparisons below meaningless.
        ASSERT_FALSE(rcWindow.IsRectEmpty()) << c.what;
        // Only the size of the window goes in; the bar's strip members count from its window's
        // corner, so its position on the screen does not matter.
        const Strips s = Expected(rcWindow.Size(), c.cRow, c.cColumn, c.cLeading, c.cCaption);
        EXPECT_EQ(s.row, x->m_rcRowResize) << c.what;
        EXPECT_EQ(s.column, x->m_rcRowRecalc) << c.what;
        EXPECT_EQ(s.leading, x->m_rcRowRecalcUp) << c.what;
        EXPECT_EQ(s.caption, x->m_rcGrip) << c.what;
        EXPECT_EQ(s.client, ClientInWindow(x)) << c.what;
        // the panel's child fills exactly the client area
        EXPECT_EQ(s.client.Size(), ChildRect(&x->m_child).Size()) << c.what;
    }
}

TEST(NcArea, AFloatingResizableBarHasAOnePixelBorderAndNoCaption) {
    Docking d;
    ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST, "X", kColors[0]);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {x});
    d.pFrame->RecalcLayout();
    // Asked while still docked, as the counterpart of the check after floating: the same bar has a
    // gripper in the first state and none in the second.
    EXPECT_TRUE(x->IsBarWithGripper());
    d.pFrame->FloatControlBar(x, CPoint(300, 300));
    d.pFrame->RecalcLayout();
    ASSERT_TRUE(x->IsFloating());
    CRect rcWindow;
    x->GetWindowRect(&rcWindow);
    // The window less one pixel on each side; a 200 x 100 bar has the client rectangle
    // (1,1,199,99).
    EXPECT_EQ(CRect(1, 1, rcWindow.Width() - 1, rcWindow.Height() - 1), ClientInWindow(x));
    EXPECT_FALSE(x->IsBarWithGripper());
    // the floating frame's caption holds the buttons
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(x);
    ASSERT_NE(nullptr, pClose);
    CWnd* pMini = x->GetParentFrame();
    ASSERT_NE(nullptr, pMini);
    CRect rcMini;
    pMini->GetWindowRect(&rcMini);
    // While the bar floats, the button's rectangle counts from the corner of the floating frame's
    // window, hence ScreenRect with pMini; for a docked bar the tests pass the bar itself.
    const CRect rcClose = ScreenRect(pMini, pClose->GetRect());
    EXPECT_TRUE(rcMini.PtInRect(rcClose.CenterPoint()));
    EXPECT_FALSE(rcWindow.PtInRect(rcClose.CenterPoint())) << "not in the bar's own window";
    EXPECT_EQ((UINT)HTCLIENT, NcHit(x, rcWindow.CenterPoint()));
}

// ---- hit tests ----------------------------------------------------------------------------------

TEST(NcArea, HitTestsSplittersCaptionAndCloseAndNothingWhileABarIsDragged) {
    Docking d(CRect(20, 20, 720, 520));
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[0], CSize(200, 90));
    ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1], CSize(200, 90));
    SizedToolBar* t = d.AddTool(ID_TOOL_FIRST, "T", CSize(60, 90));
    ColourPanel* p = CaptionPanel(d, ID_PANEL_FIRST + 2, "P", kColors[2], CSize(200, 90));
    SizedToolBar* t2 = d.AddTool(ID_TOOL_FIRST + 1, "T2", CSize(60, 90));
    ColourPanel* x = CaptionPanel(d, ID_PANEL_FIRST + 3, "X", kColors[3], CSize(200, 90));
    ColourPanel* c = CaptionPanel(d, ID_PANEL_FIRST + 4, "C", kColors[4]);
    // Three rows with different jobs: a and b give a column splitter between neighbours, t stands
    // alone as a tool bar, and p, t2, x make the leading splitter, because a fixed-size bar lies
    // between two resizable ones.
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, b, NULL, t, NULL, p, t2, x});
    SetRows(d.Dock(AFX_IDW_DOCKBAR_LEFT, 1), {c});
    d.pFrame->RecalcLayout();
    // The strips are in window coordinates and the hit test takes screen points, so each rectangle
    // is moved to the screen before its centre is taken.
    auto centre = [](CWnd* pBar, const CRect& rc) { return ScreenRect(pBar, rc).CenterPoint(); };
    // A point 5 pixels from the caption's left end at half its height, well away from the buttons,
    // which sit at the right end.
    auto captionLeft = [](CExtControlBar* pBar) {
        return ScreenRect(pBar, pBar->m_rcGrip).TopLeft() + CPoint(5, pBar->m_rcGrip.Height() / 2);
    };
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(a);
    ASSERT_NE(nullptr, pClose);
    // The column splitter between a and b belongs to a, the bar before the gap, so the point for
    // that case is taken from a.
    ASSERT_TRUE(b->m_rcRowRecalc.IsRectEmpty()) << "the last bar of its row has no column splitter";
    // The points are worked out once, in screen coordinates, and used by both loops below; the
    // layout must not change between them.
    struct Case {
        const char* what;
        CWnd* pBar;
        CPoint pt;
        UINT expected;
    } cases[] = {
        {"row splitter of a horizontal row", a, centre(a, a->m_rcRowResize), HTBOTTOM},
        {"column splitter toward a resizable neighbour", a, centre(a, a->m_rcRowRecalc), HTRIGHT},
        {"leading splitter after a tool bar", x, centre(x, x->m_rcRowRecalcUp), HTLEFT},
        {"the caption (a press there starts a drag)", a, captionLeft(a), HTCLIENT},
        {"the Close button", a, centre(a, pClose->GetRect()), HTMINBUTTON},
        {"row splitter of a vertical column", c, centre(c, c->m_rcRowResize), HTRIGHT},
        {"a caption in a column", c, captionLeft(c), HTCLIENT},
        {"a tool bar", t, orvtest::centreOf(t->m_hWnd), HTCLIENT},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, NcHit(k.pBar, k.pt)) << k.what;
    // HTCLOSE is 20 in the Windows headers; the value is pinned here so that a change of the
    // button's answer is noticed.
    EXPECT_EQ(8u, (UINT)HTMINBUTTON) << "Close answers 8, not HTCLOSE";

    // while a bar is dragged every bar answers HTNOWHERE
    CExtControlBar::InternalDraggingState_t& shown = CExtControlBar::DragShownState();
    // DragShownState() returns a reference to state shared by the bars, so these two calls put the
    // program itself into the dragging state with b as the dragged bar, without any mouse input.
    shown.Clear(b);
    shown.SetEmpty(false);
    ASSERT_EQ(b, CExtControlBar::GetCurrentDragBar());
    // The very points that gave splitter, caption and button codes above, on dragged and undragged
    // bars alike, must now give nothing.
    for (const Case& k : cases)
        EXPECT_EQ((UINT)HTNOWHERE, NcHit(k.pBar, k.pt)) << k.what;
    // The state outlives this test's frame; left set, it would keep a pointer to b and make bars
    // in later tests answer HTNOWHERE.
    shown.Clear(NULL);
    EXPECT_EQ(nullptr, CExtControlBar::GetCurrentDragBar());
    (void)t2;
}

// ---- caption buttons ----------------------------------------------------------------------------

TEST(CaptionButtons, ShownByKindAndDockingState) {
    Docking d;
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[0]);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a});
    SizedToolBar* t = d.AddTool(ID_TOOL_FIRST, "Tools", CSize(120, 26));
    // The tool bar goes into the outer dock bar at the top, apart from the circle 1 dock bar that
    // holds a.
    CExtDockBar::GetOuterDockBar(d.pFrame, AFX_IDW_DOCKBAR_TOP)->DockControlBar(t);
    d.pFrame->RecalcLayout();
    // Close, then Menu: the set every bar makes
    ASSERT_EQ(2, a->GetCaptionButtonCount());
    EXPECT_NE(nullptr, dynamic_cast<CExtBarNcAreaButtonClose*>(a->GetCaptionButton(0)));
    EXPECT_NE(nullptr, dynamic_cast<CExtBarNcAreaButtonMenu*>(a->GetCaptionButton(1)));

    // Lists the shown buttons in array order, joined by blanks. Whatever is not a Close button is
    // written as Menu, which holds because the set was checked above to be just these two.
    auto shown = [](CExtControlBar* pBar) {
        std::string s;
        for (INT_PTR i = 0; i < pBar->GetCaptionButtonCount(); i++) {
            CExtBarNcAreaButton* p = pBar->GetCaptionButton(i);
            if (p->IsShown())
                s += (s.empty() ? "" : " ") +
                     std::string(dynamic_cast<CExtBarNcAreaButtonClose*>(p) ? "Close" : "Menu");
        }
        return s;
    };
    // The order matters: a bar floated by one case is never docked again, so both docked cases
    // have to come before the floating ones.
    struct Case {
        const char* what;
        CExtControlBar* pBar;
        bool bFloat;
        const char* expected;
    } cases[] = {
        {"resizable, docked: Close only", a, false, "Close"},
        {"fixed-size, docked: none", t, false, ""},
        // a floating bar's buttons live in the caption of the library's own floating frame
        {"resizable, floating", a, true, "Close"},
        {"fixed-size, floating: Close, and Menu for its bars menu", t, true, "Close Menu"},
    };
    for (const Case& c : cases) {
        if (c.bFloat) {
            d.pFrame->FloatControlBar(c.pBar, CPoint(300, 300));
            // The floating frame must be laid out before its buttons are asked whether they are
            // shown.
            d.pFrame->RecalcLayout();
            ASSERT_TRUE(c.pBar->IsFloating()) << c.what;
        }
        // One side is a std::string, so the texts are compared and not the pointers.
        EXPECT_EQ(c.expected, shown(c.pBar)) << c.what;
    }

    // the Close button: a square at the caption's right end
    Docking d2;
    // A second frame, because the first one's bars are floating by now and the position below is
    // that of a docked caption.
    ColourPanel* b = CaptionPanel(d2, ID_PANEL_FIRST, "B", kColors[1]);
    SetRows(d2.Dock(AFX_IDW_DOCKBAR_TOP, 1), {b});
    d2.pFrame->RecalcLayout();
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(b);
    ASSERT_NE(nullptr, pClose);
    const CRect rc = pClose->GetRect();
    EXPECT_EQ(rc.Width(), rc.Height());
    // Three pixels in from the right and from the top of the caption: with a caption of
    // (0,0,196,20) the button's right edge is 193 and its top is 3.
    EXPECT_EQ(b->m_rcGrip.right - 3, rc.right);
    EXPECT_EQ(b->m_rcGrip.top + 3, rc.top);
}

namespace {

// A Menu button shown in a docked resizable bar's caption (the kind shows only on floating
// tool bars, whose frame comes later), so its click can be driven through the bar's frame.
class ShownMenuButton : public CExtBarNcAreaButtonMenu {
public:
    using CExtBarNcAreaButtonMenu::CExtBarNcAreaButtonMenu;
    // Names the base class explicitly to step over the Menu kind's own rule and keep just the
    // general one.
    bool IsShown() const override { return CExtBarNcAreaButton::IsShown(); }
};

// A panel whose caption carries the always eligible Menu button next to Close; in all else it
// behaves as a ColourPanel.
class MenuPanel : public ColourPanel {
public:
    using ColourPanel::ColourPanel;
    void CreateCaptionButtons() override {
        // Makes a repeated call harmless: without the check a second call would add another pair
        // of buttons.
        if (m_arrCaptionButtons.GetSize() != 0)
            return;
        // Close goes in first so that it takes the right end of the caption and Menu is placed to
        // its left; the test below relies on that order.
        m_arrCaptionButtons.Add(new CExtBarNcAreaButtonClose(this));
        m_arrCaptionButtons.Add(new ShownMenuButton(this));
    }
};

}  // namespace

TEST(CaptionButtons, RealClicksCloseHidesTheBarMenuOpensTheShowHidePanelsPopup) {
    Docking d;
    // Ties the frame's window to a command profile for the length of the test; the last line of
    // the test removes it.
    ASSERT_TRUE(g_CmdManager->ProfileSetup("nc buttons", d.pFrame->m_hWnd));
    // The seam is static, so records from earlier tests could otherwise satisfy the wait for a
    // tracked menu.
    CExtPopupMenuWnd::ResetTestSeam();
    // Created by hand because the test needs a MenuPanel, whose own set of buttons replaces the
    // usual one.
    MenuPanel* m = new MenuPanel(kColors[2]);
    d.bars.emplace_back(m);
    ASSERT_TRUE(m->CreateIn(d.pFrame, ID_PANEL_FIRST, "Log"));
    // The style must be there before the layout runs, since the caption that carries the buttons
    // is part of the bar's gripper.
    m->m_dwStyle |= CBRS_GRIPPER;
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST + 1, "Hosts", kColors[0]);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {m, a});
    d.pFrame->RecalcLayout();
    Repaint(d.pFrame);

    // Menu, left of Close
    ShownMenuButton* pMenu = ShownButton<ShownMenuButton>(m);
    CExtBarNcAreaButtonClose* pCloseM = ShownButton<CExtBarNcAreaButtonClose>(m);
    ASSERT_NE(nullptr, pMenu);
    ASSERT_NE(nullptr, pCloseM);
    // Buttons stand three pixels apart, the same distance that Close keeps from the caption's
    // edge.
    EXPECT_EQ(pCloseM->GetRect().left - 3, pMenu->GetRect().right);
    // Taken before the click: the expected anchor below is worked out from where the button was
    // when it was pressed.
    const CRect rcMenuScreen = ScreenRect(m, pMenu->GetRect());
    // Drops events that came up while the frame was set up, so the list below holds those of this
    // one click.
    d.pFrame->m_menuEvents.clear();
    ASSERT_TRUE(orvtest::click(rcMenuScreen.CenterPoint(), m->m_hWnd));
    // The input travels through the message queue, so the test pumps until the menu is recorded
    // instead of looking at once.
    ASSERT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::testSeam().tracked.empty(); }));
    // A copy, not a reference: the list it comes from is emptied further down.
    const CExtPopupMenuTrackRecord record = CExtPopupMenuWnd::testSeam().tracked.back();
    EXPECT_EQ(0x824u, record.nFlags);
    ASSERT_EQ(1u, record.items.size());
    EXPECT_EQ(CString("&Show/hide panels"), record.items[0].strText);
    EXPECT_EQ(2, record.items[0].nSubItems) << "both panels listed";
    // The menu must keep clear of the button grown by one pixel on each side and open from its
    // centre. A button from 150 to 163 across gives an anchor from 149 to 164, width 15, and the x
    // of the point is 149 + 15 / 2 = 156.
    CRect rcAnchor(rcMenuScreen);
    rcAnchor.InflateRect(1, 1);
    EXPECT_TRUE(record.bExclude);
    EXPECT_EQ(rcAnchor, record.rcExclude);
    EXPECT_EQ(CPoint(rcAnchor.left + rcAnchor.Width() / 2, rcAnchor.top + rcAnchor.Height() / 2), record.point);
    EXPECT_TRUE(record.bPainter);
    // The pair of 11s lies within the pair of 10s, so the bars list is filled while the menu
    // around it is still being built.
    EXPECT_EQ((std::vector<WORD>{10, 11, 11, 10}), d.pFrame->m_menuEvents)
        << "the button's menu and its bars list, each before and after filling";

    // in context-help mode a Menu click is handled and does nothing
    CExtPopupMenuWnd::testSeam().tracked.clear();
    d.pFrame->m_menuEvents.clear();
    d.pFrame->m_bHelpMode = TRUE;
    // Called directly rather than by the mouse, because the return value, handled or not, is part
    // of what is tested.
    EXPECT_TRUE(pMenu->Click(pMenu->GetRect().CenterPoint()));
    EXPECT_TRUE(CExtPopupMenuWnd::testSeam().tracked.empty());
    EXPECT_TRUE(d.pFrame->m_menuEvents.empty());
    // Help mode has to end before the next click, which is meant to act on the Close button.
    d.pFrame->m_bHelpMode = FALSE;

    // Close hides the bar at once
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(a);
    ASSERT_NE(nullptr, pClose);
    ASSERT_TRUE(a->IsWindowVisible());
    ASSERT_TRUE(orvtest::click(ScreenRect(a, pClose->GetRect()).CenterPoint(), a->m_hWnd));
    // The bar is hidden while messages are pumped, so its visibility is polled; the neighbour m
    // must be unaffected.
    EXPECT_TRUE(orvtest::pumpUntil([&] { return !a->IsWindowVisible(); }));
    EXPECT_TRUE(m->IsWindowVisible());
    CExtPopupMenuWnd::ResetTestSeam();
    // Done while d still holds the frame, as the window handle is the key under which the profile
    // was set up.
    g_CmdManager->ProfileWndRemove(d.pFrame->m_hWnd, true);
}

TEST(CaptionButtons, ToolTipsCarryTheirTexts) {
    Docking d;
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[0]);
    // The neighbour matters: with a alone in its row the Expand button would be disabled.
    ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1]);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, b});
    d.pFrame->RecalcLayout();
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(a);
    ASSERT_NE(nullptr, pClose);
    // the Expand kind, made by hand (the bars make none) and placed like Close
    CExtBarNcAreaButtonExpand expand(a);
    // Also made by hand, since a docked resizable bar does not show its own Menu button and so
    // would give no placed one to ask.
    CExtBarNcAreaButtonMenu menu(a);
    expand.Reposition(NULL);
    menu.Reposition(NULL);
    // The step in `before` changes the layout for good: MaximizeInRow() leaves a expanded, which
    // turns the tip from Expand to Contract, so that case has to be the last.
    struct Case {
        const char* what;
        CExtBarNcAreaButton* pBtn;
        std::function<void()> before;
        const char* expected;
    } cases[] = {
        {"Close", pClose, [] {}, "Hide"},
        {"Menu", &menu, [] {}, "Options"},
        {"Expand, with a neighbour in the row", &expand, [] {}, "Expand"},
        {"Expand, the only expanded bar of its row", &expand, [&] { a->MaximizeInRow(); }, "Contract"},
    };
    for (const Case& c : cases) {
        c.before();
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        const CPoint pt = c.pBtn->GetRect().CenterPoint();
        // The hit value is the control id of the bar, not a number for the button; the three kinds
        // on one bar give the same id.
        EXPECT_EQ((INT_PTR)ID_PANEL_FIRST, c.pBtn->FillToolInfo(pt, &ti)) << c.what;
        // ASSERT rather than EXPECT, because the string comparison that follows would read through
        // a null or callback marker pointer.
        ASSERT_NE(nullptr, ti.lpszText) << c.what;
        ASSERT_NE(LPSTR_TEXTCALLBACKA, ti.lpszText) << c.what;
        EXPECT_STREQ(c.expected, ti.lpszText) << c.what;
        EXPECT_EQ(a->m_hWnd, ti.hwnd);
        EXPECT_EQ((UINT_PTR)ID_PANEL_FIRST, ti.uId);
        // the tip's rectangle is the button in the bar's client coordinates
        CRect rcTip(ti.rect);
        // The caption lies outside the client area, so the rectangle has negative coordinates:
        // with the client starting at y = 21 in the window, a button top of 3 is reported as -18.
        a->ClientToScreen(&rcTip);
        EXPECT_EQ(ScreenRect(a, c.pBtn->GetRect()), rcTip) << c.what;
        // The text is a heap copy that belongs to the caller, the same contract MFC has for
        // OnToolHitTest.
        free(ti.lpszText);
        EXPECT_EQ(-1, c.pBtn->FillToolInfo(pt, NULL)) << c.what << ": no tip without a record";
    }
    // the Expand button of a bar alone in its row: disabled, a plain client hit, a click focuses
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, NULL, b});
    d.pFrame->RecalcLayout();
    // The caption has a new width after the layout, and a button made by hand is not part of the
    // bar's own set, so it is placed again here.
    expand.Reposition(NULL);
    EXPECT_EQ((UINT)HTCLIENT, expand.HitTest(expand.GetRect().CenterPoint()));
    EXPECT_TRUE(expand.Click(expand.GetRect().CenterPoint()));
    // Focus goes to the panel's child, not to the bar itself.
    EXPECT_TRUE(orvtest::pumpUntil([&] { return ::GetFocus() == a->m_child.m_hWnd; }, 2000));
}

TEST(CaptionButtons, TheBarsToolHitTestAnswersForItsCaptionButtons) {
    Docking d;
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[0]);
    ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1]);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, b});
    d.pFrame->RecalcLayout();
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(a);
    ASSERT_NE(nullptr, pClose);
    // the hit test the tips ask, in the bar's client coordinates
    struct Case {
        const char* what;
        CPoint ptScreen;
        INT_PTR nHit;
        const char* text;
    } cases[] = {
        {"over Close", ScreenRect(a, pClose->GetRect()).CenterPoint(), (INT_PTR)ID_PANEL_FIRST, "Hide"},
        {"on the caption beside it", ScreenRect(a, a->m_rcGrip).TopLeft() + CPoint(4, 4), -1, nullptr},
    };
    for (const Case& c : cases) {
        CPoint ptClient(c.ptScreen);
        // The table keeps screen points; OnToolHitTest takes client ones, which for a caption
        // above the client area have a negative y.
        a->ScreenToClient(&ptClient);
        TOOLINFOA ti = {};
        ti.cbSize = sizeof ti;
        EXPECT_EQ(c.nHit, a->OnToolHitTest(ptClient, &ti)) << c.what;
        if (c.text != nullptr) {
            ASSERT_NE(nullptr, ti.lpszText) << c.what;
            ASSERT_NE(LPSTR_TEXTCALLBACKA, ti.lpszText) << c.what;
            EXPECT_STREQ(c.text, ti.lpszText) << c.what;
            EXPECT_EQ(a->m_hWnd, ti.hwnd) << c.what;
        }
        // Only a real string may be freed: the field stays NULL when there is no tip, and
        // LPSTR_TEXTCALLBACKA is a marker value rather than an address.
        if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACKA)
            free(ti.lpszText);
    }
    // no tips while a menu is tracked
    CExtToolControlBar::g_bMenuTracking = true;
    CPoint ptClient(cases[0].ptScreen);
    a->ScreenToClient(&ptClient);
    EXPECT_EQ(-1, a->OnToolHitTest(ptClient, NULL));
    // The flag is static and shared by the tool bars, so it is put back for the tests that follow.
    CExtToolControlBar::g_bMenuTracking = false;
}

// A pointer resting on a docked bar's Close button (real input) brings up the thread's tip with
// the button's text and, after its rest, the bar's prompt in the frame's status line; leaving
// the tools takes both away again.
TEST(CaptionButtons, ARestingPointerShowsTheTipAndThePrompt) {
    Docking d;
    ColourPanel* a = CaptionPanel(d, ID_PANEL_FIRST, "A", kColors[0]);
    ColourPanel* b = CaptionPanel(d, ID_PANEL_FIRST + 1, "B", kColors[1]);
    // CBRS_TOOLTIPS turns the tips on, and CBRS_FLYBY makes MFC update the status line's message
    // along with them.
    a->m_dwStyle |= CBRS_TOOLTIPS | CBRS_FLYBY;
    a->EnableToolTips(TRUE);
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {a, b});
    d.pFrame->RecalcLayout();
    Repaint(d.pFrame);
    CExtBarNcAreaButtonClose* pClose = ShownButton<CExtBarNcAreaButtonClose>(a);
    ASSERT_NE(nullptr, pClose);
    // the pointer comes from outside the frame
    CRect rcFrame;
    d.pFrame->GetWindowRect(&rcFrame);
    // An earlier test may have left the pointer anywhere, even on the spot where Close now lies;
    // starting outside makes the next step a genuine entry.
    ASSERT_TRUE(orvtest::moveTo(CPoint(rcFrame.right + 40, rcFrame.bottom + 40)));
    orvtest::pumpWaiting();

    // Listening starts before the pointer enters the button, so that the prompt cannot arrive
    // unseen.
    orvtest::MessageRecorder prompts(d.pFrame->m_hWnd, {WM_SETMESSAGESTRING});
    const CPoint ptClose = ScreenRect(a, pClose->GetRect()).CenterPoint();
    ASSERT_TRUE(orvtest::moveTo(ptClose, a->m_hWnd));
    // The pointer rests there (moved back should a late event of the move before put the cursor
    // elsewhere for a moment: the tip's wait starts again from there).
    HWND hTip = NULL;
    // The handle is read again at each poll, since MFC creates the thread's tip window on demand
    // and there may be none before the first tip.
    ASSERT_TRUE(orvtest::moveUntil(ptClose, [&] {
        hTip = AfxGetThreadState()->m_hWndToolTip;
        return hTip != NULL && ::IsWindowVisible(hTip);
    })) << "no tip over Close: " << orvtest::recentMouseMessages();
    char text[128] = "";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    // TTM_GETCURRENTTOOL copies the text into the buffer the caller supplies, so the record must
    // point at one before the message is sent.
    ti.lpszText = text;
    ASSERT_TRUE(::SendMessageA(hTip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&ti));
    EXPECT_STREQ("Hide", text);
    EXPECT_EQ(a->m_hWnd, ti.hwnd);
    orvtest::pumpWaiting();
    // The display depth in the name keeps pictures from runs at different depths apart.
    EXPECT_TRUE(orvtest::screenshot("bars_caption_tip_" + std::to_string(orvtest::DisplayDepth())));
    ASSERT_TRUE(prompts.waitFor(1));
    // The parameter of WM_SETMESSAGESTRING is a string id, and a prompt for a bar uses the bar's
    // control id.
    EXPECT_EQ((WPARAM)ID_PANEL_FIRST, prompts.received()[0].wParam);

    // Forgets the button's prompt so that the next wait can end only on a message sent after the
    // pointer left.
    prompts.clear();
    ASSERT_TRUE(orvtest::moveTo(orvtest::centreOf(a->m_child.m_hWnd), a->m_child.m_hWnd));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return !::IsWindowVisible(hTip); }));
    ASSERT_TRUE(prompts.waitFor(1));
    // The last message counts, as it decides what the status line ends up showing: the frame's
    // idle text.
    EXPECT_EQ((WPARAM)AFX_IDS_IDLEMESSAGE, prompts.received().back().wParam);
}

// ---- the gallery --------------------------------------------------------------------------------

TEST(Pictures, TheFrameInTheFourLooksSideBySide) {
    Docking d(CRect(0, 0, 640, 480));
    int nColour = 0;
    struct Place {
        UINT nSide, nCircle;
        const char* name;
    } places[] = {
        {AFX_IDW_DOCKBAR_TOP, 1, "Top 1"},     {AFX_IDW_DOCKBAR_TOP, 1, "Top 1b"},
        {AFX_IDW_DOCKBAR_LEFT, 1, "Left 1"},   {AFX_IDW_DOCKBAR_LEFT, 2, "Left 2"},
        {AFX_IDW_DOCKBAR_RIGHT, 1, "Right 1"}, {AFX_IDW_DOCKBAR_BOTTOM, 1, "Bottom 1"},
        {AFX_IDW_DOCKBAR_BOTTOM, 2, "Bottom 2"},
    };
    std::vector<ColourPanel*> panels;
    UINT nID = ID_PANEL_FIRST;
    for (const Place& p : places) {
        // Wraps after six: the seventh panel, Bottom 2, has the same colour as the first, Top 1.
        ColourPanel* pBar = CaptionPanel(d, nID++, p.name, kColors[nColour++ % 6], CSize(200, 70), CSize(100, 200));
        panels.push_back(pBar);
        d.Dock(p.nSide, p.nCircle)->DockControlBar(pBar);
    }
    // the top row holds two bars; the second has a side gripper
    SetRows(d.Dock(AFX_IDW_DOCKBAR_TOP, 1), {panels[0], panels[1]});
    // Changed after docking; it takes effect in the layout pass that each look runs below.
    panels[1]->m_nOptions &= ~CExtControlBar::optHorzCaption;
    CExtDockBar* pOuterTop = CExtDockBar::GetOuterDockBar(d.pFrame, AFX_IDW_DOCKBAR_TOP);
    pOuterTop->DockControlBar(d.AddTool(ID_TOOL_FIRST, "Tools", CSize(160, 26)));
    CExtDockBar::GetOuterDockBar(d.pFrame, AFX_IDW_DOCKBAR_LEFT)->DockControlBar(d.AddTool(ID_TOOL_FIRST + 1, "Side", CSize(100, 26)));
    panels[0]->SetFocus();   // one active caption

    // Holds factories and not painters, so each painter is created only when its turn comes.
    struct Look {
        const char* name;
        std::function<CExtPaintManager*()> make;
    } looks[] = {
        {"classic", [] { return new CExtPaintManager; }},
        {"xp", [] { return new CExtPaintManagerXP; }},
        {"office2003", [] { return new CExtPaintManagerOffice2003; }},
        {"studio2005", [] { return new CExtPaintManagerStudio2005; }},
    };
    CRect rcFrame;
    d.pFrame->GetWindowRect(&rcFrame);
    const int W = rcFrame.Width(), H = rcFrame.Height();
    // Four pictures with three gaps of 8 pixels. For W = 640 the canvas is 2584 wide, the pictures
    // start at 0, 648, 1296 and 1944, and the last ends exactly at 2584.
    orvtest::RenderCanvas gallery(W * 4 + 3 * 8, H, RGB(255, 255, 255));
    int x = 0;
    for (const Look& look : looks) {
        // Bound to the loop body, so the look stays installed for layout, painting and checks and
        // ends before the next one is made.
        orvtest::ScopedPainter painter(look.make());
        // A look may ask for other sizes, so the layout runs anew, then idle work, then the
        // painting; the copy below is taken only after all three.
        d.pFrame->RecalcLayout();
        Idle();
        Repaint(d.pFrame);
        orvtest::RenderCanvas canvas(W, H);
        // The pixels come from the screen itself, so the canvas holds what was really displayed
        // within the frame's rectangle.
        HDC hScreen = ::GetDC(NULL);
        ::BitBlt(canvas.dc().m_hDC, 0, 0, W, H, hScreen, rcFrame.left, rcFrame.top, SRCCOPY);
        ::BitBlt(gallery.dc().m_hDC, x, 0, W, H, hScreen, rcFrame.left, rcFrame.top, SRCCOPY);
        ::ReleaseDC(NULL, hScreen);
        x += W + 8;
        // each caption is painted (neither the view's white nor the panel's colour fills it) and
        // each panel's child fills its client area
        for (ColourPanel* p : panels) {
            CRect rcCaption = ScreenRect(p, p->m_rcGrip);
            // From screen to canvas coordinates: the canvas has the frame's top left corner at its
            // origin.
            rcCaption.OffsetRect(-rcFrame.TopLeft());
            ASSERT_FALSE(rcCaption.IsRectEmpty()) << look.name;
            // Counts white pixels within the caption; the check fails only when the whole strip is
            // white, that is, when nothing was drawn there.
            EXPECT_LT(canvas.Count(RGB(255, 255, 255), rcCaption), rcCaption.Width() * rcCaption.Height())
                << look.name << " " << (LPCTSTR)CString(places[&p - &panels[0]].name);
            CRect rcChild;
            p->m_child.GetWindowRect(&rcChild);
            rcChild.OffsetRect(-rcFrame.TopLeft());
            // With a palette of 256 colours or fewer a panel's colour may be shown as a near one,
            // so the exact comparison is left to deeper displays.
            if (orvtest::DisplayDepth() > 8) {
                EXPECT_EQ(p->m_clr, canvas.At(rcChild.CenterPoint().x, rcChild.CenterPoint().y)) << look.name;
            }
        }
    }
    EXPECT_TRUE(gallery.Keep("bars_gallery", 1));
}
