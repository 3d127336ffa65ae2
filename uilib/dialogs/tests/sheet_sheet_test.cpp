// The resizable property sheet, tabbed and wizard, on the system's own sheet window: what the
// deferred set-up does to the system's children, corner distances over a table of resizes, the
// size limits, the page rectangle kept after Next and Back, Ctrl+Tab and Ctrl+Shift+Tab by real
// keys, the placement saved on close; and the sheets' pictures in the four looks.
#include <orv/TestEnv.h>
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerXP.h"
#include "CExtResizablePropertyPage.h"
#include "CExtResizablePropertySheet.h"
#include "DialogsTestApp.h"
#include "RenderHarness.h"
#include "sheet_test_resources.h"
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace {

// Waits end as soon as what they wait for happened; the bound is for a machine under load.
const DWORD kSheetWaitMs = 20000;

// Pumps messages while it waits, because the set-up and the page switches waited for run on this
// same thread. A false answer means that the time ran out.
bool SheetWaitFor(const std::function<bool()>& pred)
{
    return orvtest::pumpUntil(pred, kSheetWaitMs);
}

// One page class serves both kinds of sheet: tabbed pages leave dwWizardButtons at 0, and wizard
// pages name the buttons they offer.
class Page : public CExtResizablePropertyPage {
public:
    Page(UINT nIDTemplate, UINT nIDCaption, DWORD dwWizardButtons = 0)
        : CExtResizablePropertyPage(nIDTemplate, nIDCaption), m_dwWizardButtons(dwWizardButtons)
    {
    }
    BOOL OnInitDialog() override
    {
        CExtResizablePropertyPage::OnInitDialog();
        AddAnchor(IDC_SHEET_LABEL, __RDA_LT);
        AddAnchor(IDC_SHEET_EDIT, __RDA_LT, __RDA_RT);
        AddAnchor(IDC_SHEET_LIST, __RDA_LT, __RDA_RB);
        AddAnchor(IDC_SHEET_CHECK, __RDA_LT);
        return TRUE;
    }
    // Runs each time the page is shown, so going Back brings the earlier page's buttons back as
    // well.
    BOOL OnSetActive() override
    {
        if (m_dwWizardButtons != 0) {
            CPropertySheet* pSheet = GetParentSheet();
            if (pSheet != NULL)
                pSheet->SetWizardButtons(m_dwWizardButtons);
        }
        return CExtResizablePropertyPage::OnSetActive();
    }
    DWORD m_dwWizardButtons;
};

// A child of the sheet window as the system made it, seen just before the deferred set-up.
struct SystemChild {
    HWND hWnd;
    std::string cls;
    int id;
    bool visible;
    CRect rc;   // in the sheet's client coordinates
};

// Takes a picture of the sheet at the last moment before the library changes it. The tests use it
// as the reference for button places, button count and the smallest size.
class TestSheet : public CExtResizablePropertySheet {
public:
    explicit TestSheet(const char* caption) : CExtResizablePropertySheet(caption) {}
    std::vector<SystemChild> before;
    // The size of the whole window, frame included, to match what GetMinTrackSize and SetWindowPos
    // work with.
    CSize windowAtSetUp;
    using CExtResizablePropertySheet::m_nLayoutFlags;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The snapshot has to come before the base class handles the message; afterwards the
        // buttons would already have moved. The second condition keeps a repeated message from
        // adding every child again.
        if (message == WM_SHEET_SET_UP && !IsLayoutSetUp()) {
            for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
                before.push_back({h, orvtest::className(h), ::GetDlgCtrlID(h), ::IsWindowVisible(h) != FALSE,
                                  dlgtest::RectInParent(h)});
            CRect rc;
            GetWindowRect(&rc);
            windowAtSetUp = rc.Size();
        }
        return CExtResizablePropertySheet::WindowProc(message, wParam, lParam);
    }
};

// A three-page tabbed sheet, ready for input when the constructor returns. The pages are declared
// before the sheet and so outlive it.
struct Tabbed {
    Page p1{IDD_SHEET_TAB1, IDS_SHEET_TAB1}, p2{IDD_SHEET_TAB2, IDS_SHEET_TAB2}, p3{IDD_SHEET_TAB3, IDS_SHEET_TAB3};
    TestSheet sheet{"Monitor options"};
    // Passing false leaves the window unmade, for a test that calls DoModal or has to name a save
    // entry before the sheet exists.
    explicit Tabbed(bool create = true)
    {
        dlgtest::App();
        sheet.AddPage(&p1);
        sheet.AddPage(&p2);
        sheet.AddPage(&p3);
        if (create)
            Create();
    }
    void Create()
    {
        EXPECT_TRUE(sheet.Create());
        // Create returns before the deferred set-up has run. Without this wait a test could
        // measure the system's layout instead of the library's.
        EXPECT_TRUE(SheetWaitFor([&] { return sheet.IsLayoutSetUp(); }));
        // Moves the sheet to a fixed place and leaves its size alone, which must stay the size at
        // the set-up.
        sheet.SetWindowPos(&CWnd::wndTop, 60, 60, 0, 0, SWP_NOSIZE);
        sheet.SetForegroundWindow();
        orvtest::pumpWaiting();
    }
    ~Tabbed()
    {
        // Several tests close the sheet themselves, so the window may already be gone here.
        if (::IsWindow(sheet.m_hWnd))
            sheet.DestroyWindow();
        orvtest::pumpWaiting();
    }
};

// The wizard counterpart of Tabbed. It is always created at once, so it has no switch for that.
struct Wizard {
    // The first page offers no Back and the last offers Finish in place of Next; the Ctrl+Tab and
    // default-button tests depend on these sets.
    Page p1{IDD_SHEET_WIZ1, IDS_SHEET_WIZ1, PSWIZB_NEXT}, p2{IDD_SHEET_WIZ2, IDS_SHEET_WIZ2, PSWIZB_BACK | PSWIZB_NEXT},
        p3{IDD_SHEET_WIZ3, IDS_SHEET_WIZ3, PSWIZB_BACK | PSWIZB_FINISH};
    TestSheet sheet{"New item"};
    Wizard()
    {
        dlgtest::App();
        sheet.AddPage(&p1);
        sheet.AddPage(&p2);
        sheet.AddPage(&p3);
        // Has to come before Create, since the system builds a wizard or a tabbed sheet from the
        // flags it is given at creation.
        sheet.SetWizardMode();
        EXPECT_TRUE(sheet.Create());
        EXPECT_TRUE(SheetWaitFor([&] { return sheet.IsLayoutSetUp(); }));
        sheet.SetWindowPos(&CWnd::wndTop, 60, 60, 0, 0, SWP_NOSIZE);
        sheet.SetForegroundWindow();
        orvtest::pumpWaiting();
    }
    ~Wizard()
    {
        if (::IsWindow(sheet.m_hWnd))
            sheet.DestroyWindow();
        orvtest::pumpWaiting();
    }
};

CSize WindowSize(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return rc.Size();
}

// Distances of a child's edges from the client's left, top, right and bottom edges.
CRect Distances(HWND hSheet, HWND hChild)
{
    CRect rc = dlgtest::RectInParent(hChild), rcClient;
    ::GetClientRect(hSheet, &rcClient);
    return CRect(rc.left, rc.top, rcClient.right - rc.right, rcClient.bottom - rc.bottom);
}

}  // namespace


namespace {

// The sheet's push buttons (the system's, re-skinned), visible or not.
std::vector<SystemChild> Buttons(const TestSheet& sheet)
{
    // Taken from the snapshot, so the rectangles are the system's places from before the set-up,
    // while the handles still lead to the live buttons.
    std::vector<SystemChild> buttons;
    for (const SystemChild& c : sheet.before)
        if (lstrcmpiA(c.cls.c_str(), "button") == 0)
            buttons.push_back(c);
    return buttons;
}

// Presses a key with modifiers and pumps until the thread has taken all of it: the toggle bit
// of every key involved flips with its press, and none is down any more.
bool PressAndWait(WORD vk, unsigned modifiers)
{
    std::vector<WORD> keys{vk};
    if (modifiers & orvtest::kCtrl)
        keys.push_back(VK_CONTROL);
    if (modifiers & orvtest::kShift)
        keys.push_back(VK_SHIFT);
    std::vector<SHORT> toggles;
    // The low bit of GetKeyState flips with each press and the high bit is set while the key is
    // down. The state is the one this thread has reached by taking its messages, not the
    // keyboard's present one.
    for (WORD k : keys)
        toggles.push_back(::GetKeyState(k) & 1);
    orvtest::pressKey(vk, modifiers);
    // A key whose bit was 0 has to read 1 with 0x8000 clear; then its press and its release have
    // both been taken. The work they set off may still be under way, so callers pump or wait for
    // the result as well.
    return SheetWaitFor([&] {
        for (size_t i = 0; i < keys.size(); i++)
            if ((::GetKeyState(keys[i]) & 1) == toggles[i] || (::GetKeyState(keys[i]) & 0x8000) != 0)
                return false;
        return true;
    });
}

// A real click on a button. Two clicks in a row at one point would be a double click, which a
// library button takes as one click: every other click lands 12 pixels to the left.
bool Click(HWND hButton)
{
    // Static, so the alternation runs on across tests: the first click lands on the centre, the
    // second 12 pixels to the left, the third on the centre again. A button must be more than 24
    // pixels wide for both points to hit it.
    static int s_nClicks = 0;
    POINT pt = orvtest::centreOf(hButton);
    if (s_nClicks++ % 2)
        pt.x -= 12;
    return orvtest::click(pt, hButton);
}

CRect WorkArea(HWND hWnd)
{
    MONITORINFO mi = {};
    // GetMonitorInfo fails unless the size is filled in first.
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
}

}  // namespace

TEST(Sheet, TheSetUpReskinsThePushButtonsTenPixelsFurtherLeft)
{
    for (int wizard = 0; wizard < 2; wizard++) {
        // Only one of the two fixtures is made per round, and the plain pointer lets the checks
        // below serve either. Both are released at the end of the round, so the sheets are never
        // up together.
        std::unique_ptr<Tabbed> t;
        std::unique_ptr<Wizard> w;
        TestSheet* sheet;
        if (wizard) {
            w.reset(new Wizard);
            sheet = &w->sheet;
        } else {
            t.reset(new Tabbed);
            sheet = &t->sheet;
        }
        const std::vector<SystemChild> buttons = Buttons(*sheet);
        // tabbed: OK, Cancel, Apply, Help; wizard: Back, Next, Finish, Cancel, Help
        EXPECT_EQ(wizard ? 5u : 4u, buttons.size());
        for (const SystemChild& b : buttons) {
            // FromHandlePermanent returns only an object really attached to the handle and makes
            // no temporary one, so a match proves that the button was subclassed.
            EXPECT_NE(nullptr, dynamic_cast<CExtResizablePropertySheet::CButtonInSheetHook*>(CWnd::FromHandlePermanent(b.hWnd)))
                << b.id;
            // The low four bits of a button's style hold its type, so the other style bits are
            // masked off before the comparison.
            EXPECT_EQ(BS_OWNERDRAW, ::GetWindowLongA(b.hWnd, GWL_STYLE) & 0x0F) << b.id;
            CRect expected = b.rc;
            // The shift moves the button without resizing it: one that ran from 200 to 275 has to
            // run from 190 to 265.
            expected.OffsetRect(-10, 0);
            EXPECT_EQ(dlgtest::Text(expected), dlgtest::Text(dlgtest::RectInParent(b.hWnd))) << wizard << " " << b.id;
        }
        // the smallest size is the size at the set-up
        EXPECT_EQ(sheet->windowAtSetUp, sheet->GetMinTrackSize());
        // The sizing frame is what lets the user resize the sheet.
        EXPECT_NE(0, ::GetWindowLongA(sheet->m_hWnd, GWL_STYLE) & WS_THICKFRAME);
    }
}

TEST(Sheet, CornerDistancesStayOverATableOfResizes)
{
    for (int wizard = 0; wizard < 2; wizard++) {
        std::unique_ptr<Tabbed> t;
        std::unique_ptr<Wizard> w;
        TestSheet* sheet;
        if (wizard) {
            w.reset(new Wizard);
            sheet = &w->sheet;
        } else {
            t.reset(new Tabbed);
            sheet = &t->sheet;
        }
        // what must keep which distances: buttons the right and bottom ones, the tab control
        // and the page all four, a separator the left, right and bottom ones
        struct Watched {
            // The right and bottom distances are checked for every watched child; the two flags
            // say whether the left and top ones have to stay as well.
            HWND hWnd;
            const char* what;
            bool left, top;
            CRect d0;
        };
        std::vector<Watched> watched;
        for (const SystemChild& c : sheet->before) {
            // Hidden children are left out, such as wizard buttons that the first page does not
            // show.
            if (!c.visible)
                continue;
            const std::string cls = c.cls;
            if (lstrcmpiA(cls.c_str(), "button") == 0)
                watched.push_back({c.hWnd, "button", false, false, {}});
            else if (lstrcmpiA(cls.c_str(), "static") == 0)
                watched.push_back({c.hWnd, "separator", true, false, {}});
            else
                watched.push_back({c.hWnd, cls == "#32770" ? "page" : "tab", true, true, {}});
        }
        // Guards against a loop that passes because it has nothing to check.
        ASSERT_GE(watched.size(), 4u);
        // Measured on the live windows and not taken from the snapshot, because the set-up has
        // moved the buttons since.
        for (Watched& x : watched)
            x.d0 = Distances(sheet->m_hWnd, x.hWnd);
        const CSize w0 = WindowSize(sheet->m_hWnd);
        // Sizes are relative to the starting one. {-40, -40} asks for less than the smallest size,
        // and the distances have to hold even though the sheet does not follow. {0, 0} checks that
        // nothing has drifted.
        const CSize grows[] = {{100, 0}, {0, 80}, {231, 157}, {1, 1}, {-40, -40}, {13, 300}, {0, 0}};
        for (const CSize& g : grows) {
            sheet->SetWindowPos(NULL, 0, 0, w0.cx + g.cx, w0.cy + g.cy, SWP_NOMOVE | SWP_NOZORDER);
            for (const Watched& x : watched) {
                const CRect d = Distances(sheet->m_hWnd, x.hWnd);
                // Names the kind of sheet, the child and the growth, since one loop covers them
                // all and a bare number would not tell which failed.
                const std::string at = std::string(wizard ? "wizard " : "tabbed ") + x.what + " at " +
                                       std::to_string(g.cx) + "x" + std::to_string(g.cy);
                EXPECT_EQ(x.d0.right, d.right) << at;
                EXPECT_EQ(x.d0.bottom, d.bottom) << at;
                if (x.left) {
                    EXPECT_EQ(x.d0.left, d.left) << at;
                }
                if (x.top) {
                    EXPECT_EQ(x.d0.top, d.top) << at;
                }
            }
        }
    }
}

TEST(Sheet, SizeStaysBetweenTheSizeAtSetUpAndTheWorkArea)
{
    Tabbed t;
    const CSize minimum = t.sheet.windowAtSetUp;
    const CRect work = WorkArea(t.sheet.m_hWnd);
    // The table is built on the minimum, so the sheet has to start at exactly that size.
    ASSERT_EQ(minimum, WindowSize(t.sheet.m_hWnd));
    // Width and height are limited separately: asking for 50 more in width and 1 less in height
    // than the minimum gives the width asked for and the minimum height.
    const struct {
        CSize asked;
        CSize got;
    } cases[] = {
        {{minimum.cx - 100, minimum.cy - 50}, minimum},
        {{minimum.cx + 50, minimum.cy - 1}, {minimum.cx + 50, minimum.cy}},
        {{work.Width() + 300, work.Height() + 200}, work.Size()},
        {{minimum.cx + 7, work.Height() + 1}, {minimum.cx + 7, work.Height()}},
        {{minimum.cx + 7, minimum.cy + 9}, {minimum.cx + 7, minimum.cy + 9}},
    };
    for (const auto& c : cases) {
        // The limits have to hold for a size set from code, not only while the user drags the
        // frame.
        t.sheet.SetWindowPos(NULL, 0, 0, c.asked.cx, c.asked.cy, SWP_NOMOVE | SWP_NOZORDER);
        const CSize got = WindowSize(t.sheet.m_hWnd);
        EXPECT_EQ(c.got.cx, got.cx) << c.asked.cx << "x" << c.asked.cy;
        EXPECT_EQ(c.got.cy, got.cy) << c.asked.cx << "x" << c.asked.cy;
    }
    // maximised: the work area exactly, and the buttons still at their corner distance
    HWND hOk = ::GetDlgItem(t.sheet.m_hWnd, IDOK);
    const CRect dOk = Distances(t.sheet.m_hWnd, hOk);
    // Only the right and bottom distances are kept for the comparison; the left and top ones grow
    // with the sheet.
    const CPoint cornerOk(dOk.right, dOk.bottom);
    t.sheet.ShowWindow(SW_MAXIMIZE);
    orvtest::pumpWaiting();
    CRect rc;
    t.sheet.GetWindowRect(&rc);
    // A maximised window with a sizing frame normally hangs over the work area by the width of
    // that frame, so an exact match shows that the sheet's own limit is at work.
    EXPECT_EQ(dlgtest::Text(work), dlgtest::Text(rc));
    const CRect dMax = Distances(t.sheet.m_hWnd, hOk);
    EXPECT_EQ(cornerOk, CPoint(dMax.right, dMax.bottom));
    t.sheet.ShowWindow(SW_RESTORE);
}

TEST(Sheet, WizardPagesKeepTheRectangleAfterNextAndBack)
{
    Wizard w;
    CSize size = WindowSize(w.sheet.m_hWnd);
    // Growing the sheet before the second page exists makes the first page's rectangle differ from
    // the place where the system would put a new page.
    w.sheet.SetWindowPos(NULL, 0, 0, size.cx + 90, size.cy + 70, SWP_NOMOVE | SWP_NOZORDER);
    orvtest::pumpWaiting();
    const CRect r1 = dlgtest::RectInParent(w.p1.m_hWnd);
    // The buttons belong to the sheet and not to a page, so these handles stay good through all
    // the page changes below.
    HWND hNext = ::GetDlgItem(w.sheet.m_hWnd, ID_WIZNEXT), hBack = ::GetDlgItem(w.sheet.m_hWnd, ID_WIZBACK);

    // Next by a real click: the new page is made by the system at its own place, then takes the
    // first page's rectangle
    ASSERT_TRUE(Click(hNext));
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p2; }));
    orvtest::pumpWaiting();
    // Both rectangles are in the sheet's client coordinates, so they can be compared directly.
    EXPECT_EQ(dlgtest::Text(r1), dlgtest::Text(dlgtest::RectInParent(w.p2.m_hWnd)));
    // and follows the sheet's size from then on
    w.sheet.SetWindowPos(NULL, 0, 0, size.cx + 30, size.cy + 20, SWP_NOMOVE | SWP_NOZORDER);
    const CRect r2 = dlgtest::RectInParent(w.p2.m_hWnd);
    // The sheet goes from 90 and 70 pixels beyond its first size to 30 and 20, so the page's right
    // edge comes in by 60 and its bottom edge by 50.
    EXPECT_EQ(dlgtest::Text(CRect(r1.left, r1.top, r1.right - 60, r1.bottom - 50)), dlgtest::Text(r2));

    // Back: the first page, hidden while the sheet was sized, is on the same rectangle
    ASSERT_TRUE(Click(hBack));
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p1; }));
    orvtest::pumpWaiting();
    // The comparison is with r2, not r1: the first page was hidden during the resize and must not
    // come back at its old size.
    EXPECT_EQ(dlgtest::Text(r2), dlgtest::Text(dlgtest::RectInParent(w.p1.m_hWnd)));

    // Next twice, to the last page
    ASSERT_TRUE(Click(hNext));
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p2; }));
    // A second click on the same button right after the first; the offset in Click keeps the two
    // from counting as a double click.
    ASSERT_TRUE(Click(hNext));
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p3; }));
    orvtest::pumpWaiting();
    // The third page is made only now, after both resizes, and still has to take the current
    // rectangle.
    EXPECT_EQ(dlgtest::Text(r2), dlgtest::Text(dlgtest::RectInParent(w.p3.m_hWnd)));
}

TEST(Sheet, CtrlTabAndCtrlShiftTabSwitchPagesWithoutWrappingRound)
{
    Tabbed t;
    // Each row sets its own start page, so a failing row does not upset the next. The rows at
    // either end expect the page to stay, as there is no wrapping.
    const struct {
        int start;
        unsigned modifiers;
        int expected;
    } cases[] = {
        {0, orvtest::kCtrl, 1},
        {1, orvtest::kCtrl, 2},
        {2, orvtest::kCtrl, 2},                    // the last page: consumed, nothing happens
        {2, orvtest::kCtrl | orvtest::kShift, 1},
        {1, orvtest::kCtrl | orvtest::kShift, 0},
        {0, orvtest::kCtrl | orvtest::kShift, 0},  // the first page: consumed, nothing happens
    };
    HWND hTab = t.sheet.GetTabControl()->GetSafeHwnd();
    for (const auto& c : cases) {
        t.sheet.SetActivePage(c.start);
        orvtest::pumpWaiting();
        ASSERT_EQ(c.start, t.sheet.GetActiveIndex());
        // The focus is set after the page change, since activating a page can move it.
        t.sheet.SetForegroundWindow();
        ::SetFocus(hTab);
        ASSERT_EQ(hTab, ::GetFocus());
        // Ctrl and Shift may reach the control as key-downs of their own, so the check below looks
        // for VK_TAB alone and not for an empty record.
        orvtest::MessageRecorder keys(hTab, {WM_KEYDOWN});
        ASSERT_TRUE(PressAndWait(VK_TAB, c.modifiers));
        orvtest::pumpWaiting();
        const std::string what = std::to_string(c.start) + (c.modifiers & orvtest::kShift ? " Ctrl+Shift+Tab" : " Ctrl+Tab");
        EXPECT_EQ(c.expected, t.sheet.GetActiveIndex()) << what;
        // The page shown must be a direct child of this sheet's window, with the sheet object
        // still attached to the handle.
        EXPECT_EQ(&t.sheet, CWnd::FromHandlePermanent(::GetParent(t.sheet.GetActivePage()->m_hWnd))) << what;
        // the Tab never reached the control
        for (const orvtest::Message& m : keys.received())
            EXPECT_NE((WPARAM)VK_TAB, m.wParam) << what;
        // the shown page sits where the first did
        EXPECT_EQ(dlgtest::Text(dlgtest::RectInParent(t.p1.m_hWnd)),
                  dlgtest::Text(dlgtest::RectInParent(t.sheet.GetActivePage()->m_hWnd)))
            << what;
    }
}

TEST(Sheet, CtrlTabOnAWizardTakesOnlyTheStepsItsButtonsOffer)
{
    Wizard w;
    HWND hNext = ::GetDlgItem(w.sheet.m_hWnd, ID_WIZNEXT);
    const CRect r0 = dlgtest::RectInParent(w.p1.m_hWnd);
    ::SetFocus(::GetDlgItem(w.p1.m_hWnd, IDC_SHEET_EDIT));
    // PressAndWait covers the keys only; the page change gets a wait of its own in the next line.
    ASSERT_TRUE(PressAndWait(VK_TAB, orvtest::kCtrl));
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p2; }));
    orvtest::pumpWaiting();
    EXPECT_EQ(dlgtest::Text(r0), dlgtest::Text(dlgtest::RectInParent(w.p2.m_hWnd)));
    // the page disables Next until its input is complete: Ctrl+Tab does not get past it
    w.sheet.SetWizardButtons(PSWIZB_BACK);
    // The new set of buttons travels to the sheet as a posted message, so Next stays enabled until
    // that message has been handled.
    ASSERT_TRUE(SheetWaitFor([&] { return !::IsWindowEnabled(hNext); }));
    ::SetFocus(::GetDlgItem(w.p2.m_hWnd, IDC_SHEET_LIST));
    ASSERT_TRUE(PressAndWait(VK_TAB, orvtest::kCtrl));
    // No change is expected here, so there is nothing to wait for. Pumping gives a wrong page
    // change the chance to happen before the check.
    orvtest::pumpWaiting();
    EXPECT_EQ(&w.p2, w.sheet.GetActivePage());
    // Back is offered
    ASSERT_TRUE(PressAndWait(VK_TAB, orvtest::kCtrl | orvtest::kShift));
    // With PSWIZB_BACK still in the set, the same page that held Ctrl+Tab back lets Ctrl+Shift+Tab
    // through.
    ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActivePage() == &w.p1; }));
}

TEST(Sheet, AModalSheetSetsItselfUpAndEndsByItsKeys)
{
    CWinApp& app = dlgtest::App();
    const struct {
        WORD vk;
        INT_PTR result;
    } cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const auto& c : cases) {
        // Not created here, because DoModal makes the window itself.
        Tabbed t(false);
        t.sheet.EnableSaveRestore("Sheets", "Modal");
        // A NULL value deletes the entry. Otherwise the placement from the previous round would
        // satisfy the last check even if this run saved nothing.
        app.WriteProfileString("Sheets", "Modal", NULL);
        bool reskinned = false;
        orvtest::Script script({{"set up and shown",
                                 [&] {
                                     // The set-up is deferred in a modal run too, so being visible
                                     // is not enough: until it has run, OK is still the system's
                                     // own button.
                                     if (!t.sheet.IsLayoutSetUp() || !::IsWindowVisible(t.sheet.m_hWnd))
                                         return false;
                                     // Looked up while the sheet is up and carried out in a flag,
                                     // since the button no longer exists once DoModal has
                                     // returned.
                                     reskinned = dynamic_cast<CExtButton*>(CWnd::FromHandlePermanent(
                                                     ::GetDlgItem(t.sheet.m_hWnd, IDOK))) != nullptr;
                                     t.sheet.SetForegroundWindow();
                                     ::SetFocus(::GetDlgItem(t.p1.m_hWnd, IDC_SHEET_EDIT));
                                     return true;
                                 }},
                                {"key", [&] {
                                     orvtest::pressKey(c.vk);
                                     return true;
                                 }}},
                               kSheetWaitMs);
        EXPECT_EQ(c.result, t.sheet.DoModal()) << c.vk;
        EXPECT_TRUE(script.failure.empty()) << script.failure;
        EXPECT_TRUE(reskinned);
        EXPECT_FALSE(app.GetProfileString("Sheets", "Modal").IsEmpty()) << c.vk;   // saved on the way out
    }
}

TEST(Sheet, ThePlacementIsSavedOnClose)
{
    CWinApp& app = dlgtest::App();
    // The values also serve as offsets below, so each way of closing has a placement of its own:
    // Close is 3 and gives left 73 and a width 43 above the starting one.
    enum How { Escape, CancelClick, SysClose, Close };
    const struct {
        How how;
        const char* entry;
    } cases[] = {{Escape, "ByEscape"}, {CancelClick, "ByCancel"}, {SysClose, "BySysClose"}, {Close, "ByClose"}};
    for (const auto& c : cases) {
        // Declared outside the inner block because it is compared after the first sheet is gone.
        std::string expected;
        {
            Tabbed t(false);
            // The entry is named before the window is made, so the sheet knows it from its set-up
            // on.
            t.sheet.EnableSaveRestore("Sheets", c.entry);
            t.Create();
            const CSize size = WindowSize(t.sheet.m_hWnd);
            t.sheet.SetWindowPos(NULL, 70 + c.how, 80, size.cx + 40 + c.how, size.cy + 30, SWP_NOZORDER);
            orvtest::pumpWaiting();
            CRect rc;
            t.sheet.GetWindowRect(&rc);
            // The saved entry is the window rectangle in the form that Text writes, followed by
            // two more fields that have to read 1 and 0 here.
            expected = dlgtest::Text(rc) + ",1,0";
            switch (c.how) {
            case Escape:
                ::SetFocus(t.sheet.GetTabControl()->GetSafeHwnd());
                ASSERT_TRUE(PressAndWait(VK_ESCAPE, 0));
                break;
            case CancelClick:
                ASSERT_TRUE(Click(::GetDlgItem(t.sheet.m_hWnd, IDCANCEL)));
                break;
            case SysClose:
                // The same command that the system menu's Close sends; the next case skips it and
                // sends WM_CLOSE directly.
                t.sheet.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            case Close:
                t.sheet.SendMessage(WM_CLOSE, 0, 0);
                break;
            }
            // Waited for inside the block: the entry has to appear through the closing itself,
            // before the fixture's destructor gets to destroy the window.
            ASSERT_TRUE(SheetWaitFor([&] { return !app.GetProfileString("Sheets", c.entry).IsEmpty(); }))
                << c.entry;
        }
        EXPECT_EQ(expected, std::string(app.GetProfileString("Sheets", c.entry))) << c.entry;
        // the next sheet with that entry comes up there
        Tabbed again(false);
        again.sheet.EnableSaveRestore("Sheets", c.entry);
        // Calls the sheet's own Create and not the fixture's, which would move the window to 60,
        // 60 and so hide the restored place.
        ASSERT_TRUE(again.sheet.Create());
        ASSERT_TRUE(SheetWaitFor([&] { return again.sheet.IsLayoutSetUp(); }));
        CRect rc;
        again.sheet.GetWindowRect(&rc);
        EXPECT_EQ(expected, dlgtest::Text(rc) + ",1,0") << c.entry;
    }
}

TEST(Sheet, TheDefaultLookFollowsTheDialogManager)
{
    // wizard: the last page makes Finish the default
    {
        Wizard w;
        HWND hNext = ::GetDlgItem(w.sheet.m_hWnd, ID_WIZNEXT), hFinish = ::GetDlgItem(w.sheet.m_hWnd, ID_WIZFINISH);
        // The cast is unchecked and relies on the set-up having attached a library button to each
        // of these handles.
        auto button = [](HWND h) { return static_cast<CExtButton*>(CWnd::FromHandlePermanent(h)); };
        ASSERT_TRUE(button(hNext)->IsDefaultButton());
        // Recording starts before the page changes, so that the style message sent on the way to
        // the last page is caught.
        orvtest::MessageRecorder styles(hFinish, {BM_SETSTYLE});
        for (int i = 1; i <= 2; i++) {
            ASSERT_TRUE(Click(hNext));
            ASSERT_TRUE(SheetWaitFor([&] { return w.sheet.GetActiveIndex() == i; }));
        }
        // Finish is hidden on the earlier pages, and the change of default is read only once it is
        // shown.
        ASSERT_TRUE(SheetWaitFor([&] { return ::IsWindowVisible(hFinish) != FALSE; }));
        orvtest::pumpWaiting();
        // The dialog manager's answer carries the default button's id in the low word and
        // DC_HASDEFID in the high word.
        EXPECT_EQ(MAKELONG(ID_WIZFINISH, DC_HASDEFID), w.sheet.SendMessage(DM_GETDEFID));
        EXPECT_TRUE(button(hFinish)->IsDefaultButton());
        EXPECT_FALSE(button(hNext)->IsDefaultButton());
        // Set if any recorded style change asked for the default type. The real style is
        // owner-drawn, so the request shows only in the message and not in the button's style
        // bits.
        bool toDefault = false;
        for (const orvtest::Message& m : styles.received())
            toDefault = toDefault || (m.wParam & 0x0F) == BS_DEFPUSHBUTTON;
        EXPECT_TRUE(toDefault);
    }
    // tabbed: Tab from OK to Cancel moves the default with the focus, and Enter presses Cancel
    {
        Tabbed t;
        HWND hOk = ::GetDlgItem(t.sheet.m_hWnd, IDOK), hCancel = ::GetDlgItem(t.sheet.m_hWnd, IDCANCEL);
        // Moves the focus through the dialog manager, which also updates the default button; a
        // bare SetFocus would leave that out.
        t.sheet.SendMessage(WM_NEXTDLGCTL, (WPARAM)hOk, TRUE);
        ASSERT_EQ(hOk, ::GetFocus());
        orvtest::pressKey(VK_TAB);
        ASSERT_TRUE(SheetWaitFor([&] { return ::GetFocus() == hCancel; }));
        EXPECT_TRUE(static_cast<CExtButton*>(CWnd::FromHandlePermanent(hCancel))->IsDefaultButton());
        EXPECT_FALSE(static_cast<CExtButton*>(CWnd::FromHandlePermanent(hOk))->IsDefaultButton());
        // Set up after the Tab key, so that the first command recorded is the one Enter causes.
        orvtest::MessageRecorder commands(t.sheet.m_hWnd, {WM_COMMAND});
        orvtest::pressKey(VK_RETURN);
        ASSERT_TRUE(commands.waitFor(1, kSheetWaitMs));
        // The low word of wParam is the control's id; the high word holds the notification and
        // does not matter here.
        EXPECT_EQ(IDCANCEL, LOWORD(commands.received()[0].wParam));
    }
}

namespace {

// Counts the calls of OnLayoutHook, so the test can tell that a layout has run and not only that
// the sizes happen to fit.
class ChildSheet : public CExtResizablePropertySheet {
public:
    ChildSheet() : CExtResizablePropertySheet("Embedded") {}
    int hooks = 0;

protected:
    void OnLayoutHook() override { hooks++; }
};

}  // namespace

TEST(Sheet, AnEmbeddedSheetFillsItsWindowWithTheTabControl)
{
    dlgtest::App();
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                               "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(40, 40, 700, 600), NULL, 0));
    // Pages first, then the sheet: locals are destroyed in reverse order, so the sheet goes before
    // the pages it points to.
    Page p1(IDD_SHEET_TAB1, IDS_SHEET_TAB1), p2(IDD_SHEET_TAB2, IDS_SHEET_TAB2);
    ChildSheet sheet;
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    // WS_CHILD makes the sheet part of the frame instead of a window of its own, which is the case
    // under test.
    ASSERT_TRUE(sheet.Create(&frame, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(SheetWaitFor([&] { return sheet.IsLayoutSetUp(); }));
    EXPECT_GE(sheet.hooks, 1);
    HWND hTab = sheet.GetTabControl()->GetSafeHwnd();
    // The list and the client area are measured together, as the pair from which the later widths
    // are worked out.
    const CRect list0 = dlgtest::RectInParent(::GetDlgItem(p1.m_hWnd, IDC_SHEET_LIST));
    CRect client0;
    sheet.GetClientRect(&client0);
    const CSize sizes[] = {{520, 400}, {400, 330}, {610, 500}};
    for (const CSize& size : sizes) {
        // Read just before the resize, so the check further down sees only the calls this resize
        // causes.
        const int hooks = sheet.hooks;
        sheet.SetWindowPos(NULL, 5, 5, size.cx, size.cy, SWP_NOZORDER);
        CRect client;
        sheet.GetClientRect(&client);
        // The tab control has to cover the whole client area, with no room kept for buttons as in
        // a top-level sheet.
        EXPECT_EQ(dlgtest::Text(client), dlgtest::Text(dlgtest::RectInParent(hTab))) << size.cx << "x" << size.cy;
        EXPECT_GT(sheet.hooks, hooks);
        // the page's list follows the page, which follows the tab control
        const CRect list = dlgtest::RectInParent(::GetDlgItem(p1.m_hWnd, IDC_SHEET_LIST));
        // The list gains or loses exactly what the client does: if the client goes from 500 to 520
        // wide, a list of 300 becomes 320.
        EXPECT_EQ(list0.Width() + client.Width() - client0.Width(), list.Width()) << size.cx << "x" << size.cy;
    }
    orvtest::pumpWaiting();
    orvtest::screenshot("dialogs_sheet_embedded_" + std::to_string(orvtest::DisplayDepth()));
    // The sheet goes before the frame that holds it.
    sheet.DestroyWindow();
    frame.DestroyWindow();
}

namespace {

// The part of a picture of the screen a window covers, as BGRX words; false for a part that
// shows fewer than four colours (no window there).
bool Crop(const orvtest::Picture& shot, HWND hWnd, CRect& rc, std::vector<unsigned>& bgrx)
{
    ::GetWindowRect(hWnd, &rc);
    // Cuts the window down to what the picture shows, which keeps the pixel reads inside it. The
    // caller gets this clipped rectangle back and uses it for the size of the saved picture.
    rc.IntersectRect(rc, CRect(0, 0, shot.width, shot.height));
    bgrx.assign((size_t)rc.Width() * rc.Height(), 0);
    std::set<unsigned> colours;
    for (int y = 0; y < rc.Height(); y++)
        for (int x = 0; x < rc.Width(); x++) {
            const unsigned clr = shot.pixel(rc.left + x, rc.top + y);
            colours.insert(clr);
            // Swaps the first and third colour bytes and clears the top one: a pixel read as
            // 0x112233 is stored as 0x332211.
            bgrx[(size_t)y * rc.Width() + x] = ((clr & 0xFF) << 16) | (clr & 0xFF00) | ((clr >> 16) & 0xFF);
        }
    // The colours are collected over the whole part, so the test is for at least four different
    // ones; a flat background does not reach that.
    return colours.size() > 3;
}

}  // namespace

TEST(SheetPictures, TabbedAndWizardSheetsInTheFourLooks)
{
    // Goes into the picture names, so runs at different colour depths do not overwrite each
    // other's files.
    const std::string depth = std::to_string(orvtest::DisplayDepth());
    const struct {
        const char* name;
        CRuntimeClass* look;
    } looks[] = {{"classic", RUNTIME_CLASS(CExtPaintManager)},
                 {"xp", RUNTIME_CLASS(CExtPaintManagerXP)},
                 {"office2003", RUNTIME_CLASS(CExtPaintManagerOffice2003)},
                 {"studio2005", RUNTIME_CLASS(CExtPaintManagerStudio2005)}};
    orvtest::moveTo({1270, 1010});   // no hover in the pictures
    for (const auto& l : looks) {
        // Declared before the sheets, so the look is in place when they are made and is given up
        // only after they are destroyed.
        orvtest::ScopedPainter painter(static_cast<CExtPaintManager*>(l.look->CreateObject()));
        // both sheets side by side, grown beyond their set-up size, in one picture of the screen
        Tabbed t;
        Wizard w;
        CSize size = WindowSize(t.sheet.m_hWnd);
        t.sheet.SetWindowPos(NULL, 20, 20, size.cx + 80, size.cy + 40, SWP_NOZORDER);
        // The tabbed sheet's right edge: at a starting width of 400 this is 500, and the wizard
        // then starts at 520, leaving a gap of 20.
        const int right = 20 + size.cx + 80;
        size = WindowSize(w.sheet.m_hWnd);
        w.sheet.SetWindowPos(NULL, right + 20, 20, size.cx + 80, size.cy + 40, SWP_NOZORDER);
        // Shows the wizard's second page, which has no window before that; the text added to its
        // list below needs one.
        w.sheet.SetActivePage(1);
        orvtest::pumpWaiting();
        ::SendDlgItemMessageA(t.p1.m_hWnd, IDC_SHEET_LIST, LB_ADDSTRING, 0, (LPARAM) "mail.example.test:25");
        ::SendDlgItemMessageA(t.p1.m_hWnd, IDC_SHEET_LIST, LB_ADDSTRING, 0, (LPARAM) "www.example.test:80");
        ::SendDlgItemMessageA(w.p2.m_hWnd, IDC_SHEET_LIST, LB_ADDSTRING, 0, (LPARAM) "pop3.example.test:110");
        // RDW_UPDATENOW paints the frame, background and children before the call returns, so the
        // picture does not catch a half-drawn sheet.
        for (HWND h : {t.sheet.m_hWnd, w.sheet.m_hWnd})
            ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        orvtest::pumpWaiting();
        orvtest::Picture shot;
        // One picture of the whole screen serves both sheets; each is cut out of it below.
        ASSERT_TRUE(orvtest::screenshot("dialogs_sheet_screen_" + depth, &shot));
        const struct {
            HWND hWnd;
            const char* kind;
        } sheets[] = {{t.sheet.m_hWnd, "tabbed"}, {w.sheet.m_hWnd, "wizard"}};
        for (const auto& s : sheets) {
            CRect rc;
            std::vector<unsigned> bgrx;
            const std::string name = std::string("dialogs_sheet_") + s.kind + "_" + l.name + "_" + depth;
            // Also fills rc and bgrx, which the next two checks use.
            EXPECT_TRUE(Crop(shot, s.hWnd, rc, bgrx)) << name;
            EXPECT_TRUE(orvtest::savePicture(name, rc.Width(), rc.Height(), bgrx.data())) << name;
            // the sheet reads at either depth: a light face, tabs and page with dark text on it
            EXPECT_EQ("", shot.lightAreaProblem(rc.left, rc.top, rc.right, rc.bottom)) << name;
        }
        // every tab, the chosen one and the others, shows its name dark on light
        HWND hTab = t.sheet.GetTabControl()->GetSafeHwnd();
        const int nTabs = (int)::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0);
        // The number comes from the control itself, so this check keeps the loop from passing with
        // too few tabs.
        EXPECT_EQ(3, nTabs);
        for (int i = 0; i < nTabs; i++) {
            CRect rcItem;
            // The rectangle comes in the tab control's client coordinates and has to be mapped to
            // the screen, because the picture is one of the screen.
            ASSERT_TRUE(::SendMessageA(hTab, TCM_GETITEMRECT, i, (LPARAM)&rcItem));
            ::MapWindowPoints(hTab, NULL, (POINT*)&rcItem, 2);
            EXPECT_EQ("", shot.lightAreaProblem(rcItem.left, rcItem.top, rcItem.right, rcItem.bottom, 10))
                << l.name << ", tab " << i;
        }
    }
}
