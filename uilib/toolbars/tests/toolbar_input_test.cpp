// The tool bar in a test frame under Xvfb, driven by real input (SendInput): hover and the tool
// tip, clicks delivered on release, check, disabled and drop-down buttons, the chevron after the frame is narrowed by a drag of its
// edge, and the bar dragged by its gripper to another side, floated and docked back, the open
// chevron's face under its menu in every look. A picture of the frame is kept after each step
// (toolbar_<step>_<depth>.png). After each step no capture is held and no menu is open.
#include "ToolBarFixture.h"
#include "CExtPopupMenuSite.h"
#include "orv/TestEnv.h"
#include "RenderHarness.h"
#include "TestLooks.h"
#include "orv/ScreenPixels.h"
#include "CExtPaintManagerHolder.h"
#include "DisplayStacking.h"
#include <commctrl.h>
#include <string>

using tbtest::FrameHolder;

namespace {

void MouseAt(POINT pt, DWORD dwFlags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (LONG)(((LONGLONG)pt.x * 65536 + 32768) / cx);
    in.mi.dy = (LONG)(((LONGLONG)pt.y * 65536 + 32768) / cy);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
}

bool ButtonsUp() { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }

CRect WindowOf(CWnd* p) {
    CRect rc;
    p->GetWindowRect(&rc);
    return rc;
}

// A button's point in screen coordinates (offset from its centre).
CPoint ScreenAt(FrameHolder& f, UINT nCmdID, CPoint offset = CPoint(0, 0)) {
    CPoint pt = f.Centre(nCmdID) + offset;
    f.Bar().ClientToScreen(&pt);
    return pt;
}

bool Picture(const std::string& step) { return orvtest::screenshot("toolbar_" + step + "_" + std::to_string(orvtest::DisplayDepth())); }

// The popup menu on top of the open tree, or NULL.
CExtPopupMenuWnd* TopPopup() {
    if (CExtPopupMenuSite::g_DefPopupMenuSite.IsEmpty())
        return NULL;
    return dynamic_cast<CExtPopupMenuWnd*>(CExtPopupMenuSite::g_DefPopupMenuSite.GetTopMenu());
}

// The tip the bar hands the framework's tool tip for a point of its client area.
std::string TipAt(CExtToolControlBar& bar, CPoint pt) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    if (bar.OnToolHitTest(pt, &ti) == -1 || ti.lpszText == NULL || ti.lpszText == LPSTR_TEXTCALLBACKA)
        return std::string();
    const std::string text = ti.lpszText;
    ::free(ti.lpszText);
    return text;
}

// The text of the thread's tool tip while it shows a bar's tool, "" while it shows nothing.
std::string ShownTip(CWnd& bar, UINT nToolID) {
    const HWND hWndTip = AfxGetThreadState()->m_hWndToolTip;
    if (hWndTip == NULL || !::IsWindowVisible(hWndTip))
        return std::string();
    char text[256] = "";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = bar.m_hWnd;
    ti.uId = nToolID;
    ti.lpszText = text;
    ::SendMessageA(hWndTip, TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
    return text;
}

// Moves the pointer to pt and waits until it is there and done() holds (a late pointer event of
// an earlier move may put it back: the move is sent again then).
bool MoveExactly(const CPoint& pt, const std::function<bool()>& done = [] { return true; }) {
    return orvtest::moveUntil(pt, [&] {
        POINT now;
        return ::GetCursorPos(&now) && CPoint(now) == pt && done();
    });
}

// A drag as a user makes it, from Script steps (a drag may run a modal loop of the system's or
// of the bars): press at from(), nudge until started() holds, move to to() until there()
// holds, release (by release(), given the point, when one is given), and wait until done() holds
// with the button up.
::testing::AssertionResult Drag(const std::function<CPoint()>& from, const std::function<bool()>& started,
                                const std::function<CPoint()>& to, const std::function<bool()>& there,
                                const std::function<bool()>& done,
                                const std::function<void(CPoint)>& release = nullptr) {
    CPoint ptFrom, ptTo;
    orvtest::Script script(
        {
            {"to the start", [&] {
                 ptFrom = from();
                 return orvtest::moveTo(ptFrom);
             }},
            {"press", [&] {
                 MouseAt(ptFrom, MOUSEEVENTF_LEFTDOWN);
                 return true;
             }},
            {"started", [&, n = 0]() mutable {
                 if (started())
                     return true;
                 MouseAt(ptFrom + CPoint(3 + ++n % 2, 0), 0);
                 return false;
             }},
            {"at the target", [&, n = 0]() mutable {
                 ptTo = to();
                 POINT pt;
                 if (::GetCursorPos(&pt) && CPoint(pt) == ptTo && there())
                     return true;
                 MouseAt(ptTo + CPoint(0, ++n % 3 == 0 ? 1 : 0), 0);
                 MouseAt(ptTo, 0);
                 return false;
             }},
            {"release", [&] {
                 if (release)
                     release(ptTo);
                 else
                     MouseAt(ptTo, MOUSEEVENTF_LEFTUP);
                 return true;
             }},
            {"done", [&] {
                 if (!ButtonsUp())
                     MouseAt(ptTo, MOUSEEVENTF_LEFTUP);
                 return ButtonsUp() && CExtControlBar::GetCurrentDragBar() == nullptr && done();
             }},
        },
        20000);
    if (!script.run())
        return ::testing::AssertionFailure() << "stuck at: " << script.failure;
    return ::testing::AssertionSuccess();
}

// Opens a drop-down by a real press (its release goes to the open menu).
// The open menu is shown (its opening animation has ended).
bool MenuShown() {
    CExtPopupMenuWnd* p = TopPopup();
    return p != NULL && p->GetSafeHwnd() != NULL && p->IsWindowVisible();
}

bool PressOpens(const CPoint& pt, CWnd& bar) {
    (void)bar;
    if (!MoveExactly(pt))
        return false;
    orvtest::buttonDown();
    const bool bOpen = orvtest::pumpUntil([] { return MenuShown(); });
    orvtest::buttonUp();
    orvtest::pumpUntil([] { return ButtonsUp(); });
    orvtest::pumpWaiting();
    return bOpen;
}

// Moves the pointer away from the bar (onto the view) so that nothing stays hot.
void Away(FrameHolder& f) {
    const CRect rc = WindowOf(f.pFrame->m_pView);
    orvtest::moveUntil(rc.CenterPoint(), [&] { return f.Bar().m_nBtnIdxHover < 0; });
    orvtest::pumpUntil([&] { return ::GetCapture() == NULL; }, 2000);
}

}  // namespace

// 1. Hover and its tip, clicks, check, disabled and drop-down buttons with real input.
TEST(ToolBarInput, ButtonsUnderTheMouse) {
    CExtToolControlBar::g_bDisplayTipShortcuts = true;
    FrameHolder f;
    CExtToolControlBar& bar = f.Bar();
    f.Item(ID_TB_NEW)->m_sAccelText = "Ctrl+N";
    f.pFrame->m_enabled[ID_TB_DELETE] = false;
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    f.SetDropDown(ID_TB_RUN_ALL, IDM_TB_RUN, false);
    f.SetDropDown(ID_TB_LOG, IDM_TB_LOG, true);
    bar.OnUpdateCmdUI(f.pFrame, TRUE);
    ASSERT_TRUE(Picture("start"));

    // hover: the hot look and the tip with its shortcut
    const int nNew = f.Index(ID_TB_NEW);
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_NEW), [&] { return bar.m_nBtnIdxHover == nNew; }));
    EXPECT_TRUE(bar.GetButton(nNew)->IsHover());
    CPoint ptNew = ScreenAt(f, ID_TB_NEW);
    bar.ScreenToClient(&ptNew);
    EXPECT_EQ("New item (Ctrl+N)", TipAt(bar, ptNew));
    // the pointer resting there shows the thread's tool tip with that text
    EXPECT_TRUE(orvtest::pumpUntil([&] { return ShownTip(bar, ID_TB_NEW) == "New item (Ctrl+N)"; }))
        << "shown: \"" << ShownTip(bar, ID_TB_NEW) << "\"";
    EXPECT_TRUE(Picture("hover"));

    // a click delivers on the release, not on the press
    orvtest::buttonDown();
    EXPECT_TRUE(orvtest::pumpUntil([&] { return bar.m_nBtnIdxCapture == nNew; }));
    EXPECT_TRUE(f.pFrame->m_commands.empty());
    EXPECT_TRUE(Picture("pressed"));
    orvtest::buttonUp();
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.pFrame->m_commands.size() == 1; }));
    EXPECT_EQ(std::vector<UINT>({ID_TB_NEW}), f.pFrame->m_commands);

    // released off the button: nothing
    f.pFrame->m_commands.clear();
    Away(f);
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_NEW, CPoint(2, 1)), [&] { return bar.m_nBtnIdxHover == nNew; }));
    orvtest::buttonDown();
    EXPECT_TRUE(orvtest::pumpUntil([&] { return bar.m_nBtnIdxCapture == nNew; }));
    const CPoint ptOff = WindowOf(f.pFrame->m_pView).CenterPoint();
    EXPECT_TRUE(MoveExactly(ptOff, [&] { return (bar.GetButtonStyle(nNew) & TBBS_PRESSED) == 0; }));
    MouseAt(ptOff, MOUSEEVENTF_LEFTUP);   // the release carries its own point
    EXPECT_TRUE(orvtest::pumpUntil([&] { return bar.m_nBtnIdxCapture < 0; }));
    orvtest::pumpWaiting();
    EXPECT_TRUE(f.pFrame->m_commands.empty()) << orvtest::recentMouseMessages();
    Away(f);
    EXPECT_TRUE(f.Quiet());

    // a check button toggles
    const int nSuspend = f.Index(ID_TB_SUSPEND);
    bar.SetButtonStyle(nSuspend, TBBS_CHECKBOX);
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_SUSPEND)));
    EXPECT_TRUE(orvtest::click(ScreenAt(f, ID_TB_SUSPEND), bar.m_hWnd));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return (bar.GetButtonStyle(nSuspend) & TBBS_CHECKED) != 0; }));
    EXPECT_TRUE(Picture("checked"));
    Away(f);
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_SUSPEND, CPoint(3, 2))));
    EXPECT_TRUE(orvtest::click(ScreenAt(f, ID_TB_SUSPEND, CPoint(3, 2)), bar.m_hWnd));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return (bar.GetButtonStyle(nSuspend) & TBBS_CHECKED) == 0; }));

    // a disabled button neither presses nor delivers
    Away(f);
    f.pFrame->m_commands.clear();
    const int nDelete = f.Index(ID_TB_DELETE);
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_DELETE), [&] { return bar.m_nBtnIdxHover == nDelete; }));
    orvtest::buttonDown();
    orvtest::pumpWaiting();
    EXPECT_EQ(-1, bar.m_nBtnIdxCapture);
    EXPECT_EQ(0u, bar.GetButtonStyle(nDelete) & TBBS_PRESSED);
    orvtest::buttonUp();
    orvtest::pumpWaiting();
    EXPECT_TRUE(f.pFrame->m_commands.empty());
    Away(f);
    EXPECT_TRUE(f.Quiet());

    // a drop-down opens its menu on the press
    const int nRun = f.Index(ID_TB_RUN_ALL);
    EXPECT_TRUE(PressOpens(ScreenAt(f, ID_TB_RUN_ALL), bar));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return TopPopup() != NULL && bar.m_nBtnIdxMenuTracking == nRun; }))
        << orvtest::recentMouseMessages();
    EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ((UINT)ID_TB_RUN_SELECTED, TopPopup()->ItemGetCmdID(0));
    EXPECT_TRUE(Picture("dropdown"));
    CExtPopupMenuWnd::CancelMenuTracking();
    bar.OnUpdateCmdUI(f.pFrame, TRUE);   // the frame's idle update notices the menu is gone
    EXPECT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }));
    Away(f);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); }));
    EXPECT_TRUE(f.Quiet());

    // a separated drop-down: its main part is a button
    f.pFrame->m_commands.clear();
    const CRect rcLog = f.Button(ID_TB_LOG)->GetRect();
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_LOG, CPoint(-rcLog.Width() / 2 + 5, 0))));
    EXPECT_TRUE(orvtest::click(ScreenAt(f, ID_TB_LOG, CPoint(-rcLog.Width() / 2 + 5, 0)), bar.m_hWnd));
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.pFrame->m_commands.size() == 1; }));
    EXPECT_FALSE(CExtPopupMenuWnd::IsAnyMenuTracked());
    Away(f);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); }));
    EXPECT_TRUE(f.Quiet());
    CExtToolControlBar::g_bDisplayTipShortcuts = false;
}

// 2. The frame narrowed by a drag of its edge: the chevron lists the hidden buttons and a
// choice from its menu delivers; widened again, the buttons come back.
TEST(ToolBarInput, ChevronAfterNarrowing) {
    FrameHolder f(CRect(40, 40, 640, 380), IDR_TB32);
    CExtToolControlBar& bar = f.Bar();
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    ASSERT_TRUE(f.Hidden().empty());
    const CRect rcStart = WindowOf(f.pFrame);
    auto edge = [&] {
        const CRect rc = WindowOf(f.pFrame);
        return CPoint(rc.right - 2, rc.CenterPoint().y);
    };
    ASSERT_TRUE(Drag(edge, [] { return true; }, [&] { return CPoint(rcStart.left + 260, rcStart.CenterPoint().y); },
                     [&] { return WindowOf(f.pFrame).Width() < 300; },
                     [&] { return !f.Hidden().empty(); }));
    orvtest::pumpWaiting();
    const std::vector<UINT> hidden = f.Hidden();
    ASSERT_FALSE(hidden.empty());
    EXPECT_TRUE(bar.GetChevron()->IsVisible());
    EXPECT_TRUE(Picture("narrow"));
    // the chevron's menu: the hidden buttons in bar order (no leading separator), then the bars
    CExtBarContentExpandButton* pChevron = bar.GetChevron();
    CPoint ptChevron = pChevron->GetRect().CenterPoint();
    bar.ClientToScreen(&ptChevron);
    ASSERT_TRUE(PressOpens(ptChevron, bar)) << orvtest::recentMouseMessages();
    CExtPopupMenuWnd* pPopup = TopPopup();
    std::vector<UINT> listed;
    for (int i = 0; i < pPopup->GetItemCount(); i++)
        listed.push_back(pPopup->ItemGetCmdID(i) == (UINT)-1 ? 0u : pPopup->ItemGetCmdID(i));   // separators as 0
    ASSERT_GE(listed.size(), 3u);
    EXPECT_NE(0u, listed.front());
    EXPECT_EQ(hidden, std::vector<UINT>(listed.begin(), listed.begin() + (long)hidden.size()));
    EXPECT_EQ(CString("&Show/hide panels"), pPopup->ItemGetText(pPopup->GetItemCount() - 1));
    EXPECT_EQ(0u, listed[listed.size() - 2]) << "a separator before the bars";
    EXPECT_TRUE(Picture("chevron_menu"));
    CExtPopupMenuWnd::CancelMenuTracking();
    bar.OnUpdateCmdUI(f.pFrame, TRUE);
    Away(f);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); }));
    // widened again: every button back
    ASSERT_TRUE(Drag(edge, [] { return true; }, [&] { return CPoint(rcStart.right + 60, rcStart.CenterPoint().y); },
                     [&] { return WindowOf(f.pFrame).Width() > rcStart.Width(); }, [&] { return f.Hidden().empty(); }));
    EXPECT_TRUE(Picture("wide"));
    EXPECT_TRUE(f.Quiet());
}

// 2b. The frame hears of the chevron's menu before the chevron fills it and again after, with
// the record's before-filling bit telling which: a frame that adds its own command once the menu
// is filled finds it below the chevron's items; the bars sub-menu's records nest inside.
TEST(ToolBarInput, ChevronTellsTheFrameBeforeAndAfterFilling) {
    FrameHolder f(CRect(40, 40, 640, 380), IDR_TB32);
    CExtToolControlBar& bar = f.Bar();
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    f.SetFrameWidth(300);
    ASSERT_FALSE(f.Hidden().empty());
    const UINT kFrameCmd = ID_TB_NEW;
    std::vector<std::string> heard;   // event id and "before"/"after", in order
    f.pFrame->m_onConstructMenu = [&](CExtControlBar::POPUP_MENU_EVENT_DATA& data) {
        const bool bBefore = (data.m_nBits & 1) != 0;
        heard.push_back(std::to_string(data.m_nEventId) + (bBefore ? " before" : " after"));
        if (data.m_nEventId == 12 && !bBefore)
            data.m_pPopupMenuWnd->InsertItem(kFrameCmd, -1);
        return false;
    };
    CPoint ptChevron = bar.GetChevron()->GetRect().CenterPoint();
    bar.ClientToScreen(&ptChevron);
    ASSERT_TRUE(PressOpens(ptChevron, bar)) << orvtest::recentMouseMessages();
    const std::vector<std::string> expected = {"12 before", "13 before", "14 before", "14 after", "13 after", "12 after"};
    EXPECT_EQ(expected, heard);
    CExtPopupMenuWnd* pPopup = TopPopup();
    ASSERT_NE(nullptr, pPopup);
    const int n = pPopup->GetItemCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(f.Hidden().front(), pPopup->ItemGetCmdID(0)) << "the chevron's own items come first";
    EXPECT_EQ(kFrameCmd, pPopup->ItemGetCmdID(n - 1)) << "the frame's item, added after filling, comes last";
    EXPECT_EQ(CString("&Show/hide panels"), pPopup->ItemGetText(n - 2));
    CExtPopupMenuWnd::CancelMenuTracking();
    f.pFrame->m_onConstructMenu = nullptr;
    bar.OnUpdateCmdUI(f.pFrame, TRUE);
    Away(f);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); }));
}

// 2c. A floating bar under another window of the program: with the bring-to-top switch on, the
// pointer moving over the bar brings its mini frame above that window (without activating it);
// off, the order stays.
TEST(ToolBarInput, FloatingBarComesToTheTopUnderThePointer) {
    FrameHolder f(CRect(40, 40, 640, 380));
    CExtToolControlBar& bar = f.Bar();
    bar.FloatControlBar(300, 440);
    orvtest::pumpWaiting();
    ASSERT_TRUE(bar.IsFloating());
    CFrameWnd* pMini = bar.GetParentFrame();
    ASSERT_NE(nullptr, pMini);
    const HWND hMini = pMini->m_hWnd;
    auto above = [](HWND hTop, HWND hBelow) {
        for (HWND h = ::GetWindow(hTop, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (h == hBelow)
                return true;
        return false;
    };
    for (bool bOn : {false, true}) {
        SCOPED_TRACE(bOn ? "switch on" : "switch off");
        // a window of the program over the bar's right half
        const CRect rcMini = WindowOf(pMini);
        const HWND hOver = ::CreateWindowExA(0, "STATIC", "over", WS_POPUP | WS_BORDER | WS_VISIBLE, rcMini.CenterPoint().x,
                                             rcMini.top - 10, rcMini.Width(), rcMini.Height() + 20, f.hWnd, NULL, NULL, NULL);
        ASSERT_NE(nullptr, hOver);
        ::SetWindowPos(hOver, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        orvtest::pumpWaiting();
        ASSERT_TRUE(above(hOver, hMini));
        const HWND hActive = ::GetActiveWindow();
        CExtControlBar::g_bBringToTop = bOn;
        // the first button, left of the covering window
        const int nFirst = bar.GetVisibleButtonNext(bar.GetButtonsCount() - 1, true, true);
        CPoint pt = bar.GetButton(nFirst)->GetRect().CenterPoint();
        bar.ClientToScreen(&pt);
        ASSERT_LT(pt.x, rcMini.CenterPoint().x);
        EXPECT_TRUE(MoveExactly(pt, [&] { return bar.m_nBtnIdxHover == nFirst; })) << orvtest::recentMouseMessages();
        orvtest::pumpWaiting();
        EXPECT_EQ(bOn, above(hMini, hOver));
        EXPECT_EQ(hActive, ::GetActiveWindow()) << "nothing was activated";
        CExtControlBar::g_bBringToTop = false;
        Away(f);
        ::DestroyWindow(hOver);
    }
}

// 3. The bar dragged by its gripper to the left side, floated (it wraps) and docked back at the
// top, through the control bars' drag path.
TEST(ToolBarInput, GripperDragsToASideFloatsAndDocksBack) {
    FrameHolder f(CRect(40, 40, 640, 420));
    CExtToolControlBar& bar = f.Bar();
    auto grip = [&] { return WindowOf(&bar).TopLeft() + CPoint(4, 6); };
    auto dragging = [] { return CExtControlBar::GetCurrentDragBar() != nullptr; };
    auto client = [&] {
        CRect rc;
        f.pFrame->GetClientRect(&rc);
        f.pFrame->ClientToScreen(&rc);
        return rc;
    };
    ASSERT_TRUE(Drag(grip, dragging, [&] { return CPoint(client().left + 6, client().CenterPoint().y); },
                     [&] { return bar.IsDockedAtLeft(); }, [&] { return bar.IsDockedAtLeft(); }));
    f.pFrame->RecalcLayout();
    orvtest::pumpWaiting();
    EXPECT_TRUE(bar.IsDockedVertically());
    const CRect rcLeft = WindowOf(&bar);
    EXPECT_GT(rcLeft.Height(), rcLeft.Width());
    EXPECT_TRUE(Picture("left"));
    // floated in the middle of the view: the rows wrap
    ASSERT_TRUE(Drag(grip, dragging, [&] { return WindowOf(f.pFrame->m_pView).CenterPoint() + CPoint(40, 30); },
                     [&] { return bar.IsFloating(); }, [&] { return bar.IsFloating(); }));
    orvtest::pumpWaiting();
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_GE(WindowOf(&bar).Width(), 2 * 23);
    EXPECT_TRUE(Picture("floating"));
    // docked back at the top by the floating frame's caption
    auto caption = [&] {
        const CRect rc = WindowOf(bar.GetParentFrame());
        return CPoint(rc.left + 12, rc.top + 5);
    };
    ASSERT_TRUE(Drag(caption, [] { return true; }, [&] { return CPoint(client().left + 40, client().top + 4); },
                     [&] { return bar.IsDockedAtTop(); }, [&] { return bar.IsDockedAtTop(); }));
    f.pFrame->RecalcLayout();
    orvtest::pumpWaiting();
    EXPECT_TRUE(bar.IsDockedHorizontally());
    EXPECT_TRUE(Picture("docked_back"));
    EXPECT_TRUE(f.Quiet());
}

// Under Wine a pointer event can arrive late, behind input sent after it: the drop is where the
// button went up, whatever move is queued behind the release (the cursor is reported there then).
TEST(ToolBarInput, AMoveQueuedBehindTheReleaseDoesNotMoveTheDrop) {
    FrameHolder f(CRect(40, 40, 640, 420));
    CExtToolControlBar& bar = f.Bar();
    auto grip = [&] { return WindowOf(&bar).TopLeft() + CPoint(4, 6); };
    auto dragging = [] { return CExtControlBar::GetCurrentDragBar() != nullptr; };
    CRect client;
    f.pFrame->GetClientRect(&client);
    f.pFrame->ClientToScreen(&client);
    const CPoint ptMiddle = WindowOf(f.pFrame->m_pView).CenterPoint();
    // a last move, the release and the late move to the view's middle, all queued before the drag
    // reads any of them. The last move stays where the pointer is: a move elsewhere has the
    // display send its own pointer event for that point later, which can come after the move to
    // the middle and take the pointer back.
    auto releaseWithALateMove = [&](CPoint pt) {
        MouseAt(pt, 0);
        MouseAt(pt, MOUSEEVENTF_LEFTUP);
        MouseAt(ptMiddle, 0);
    };
    ASSERT_TRUE(Drag(grip, dragging, [&] { return CPoint(client.left + 6, client.CenterPoint().y); },
                     [&] { return bar.IsDockedAtLeft(); }, [] { return true; }, releaseWithALateMove));
    orvtest::pumpWaiting();
    EXPECT_TRUE(bar.IsDockedAtLeft()) << (bar.IsFloating() ? "floating" : "docked elsewhere") << "; "
                                      << orvtest::recentMouseMessages();
    // The drag let the capture go. The bar holds it again only while it shows the hover of the
    // button the pointer rests on, as for any hover (a late pointer event of the display's may
    // have put the pointer back on the bar docked under it).
    if (::GetCapture() == bar.m_hWnd) {
        CPoint pt;
        ::GetCursorPos(&pt);
        bar.ScreenToClient(&pt);
        EXPECT_TRUE(bar.m_nBtnIdxHover >= 0 && bar.HitTestButton(pt.x, pt.y) == bar.m_nBtnIdxHover)
            << "hover " << bar.m_nBtnIdxHover << "; " << orvtest::recentMouseMessages();
    }
    Away(f);
    EXPECT_TRUE(f.Quiet());
}

namespace {

// While the drag waits for its start it hands on what is not input to it (here the test's own
// timer). Input can reach the queue between its look at the queue and the handing on: the hook
// sends a move far from the bar at that moment, once, when armed (the press taken, the capture
// held, no drag yet).
bool g_bMoveAtTheLook = false;
CPoint g_ptMoveAtTheLook;

LRESULT CALLBACK MoveAtTheLook(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == HC_ACTION && g_bMoveAtTheLook && wParam == PM_NOREMOVE && pMsg->message == WM_TIMER &&
        ::GetKeyState(VK_LBUTTON) < 0 && ::GetCapture() != NULL && CExtControlBar::GetCurrentDragBar() == nullptr) {
        g_bMoveAtTheLook = false;
        MouseAt(g_ptMoveAtTheLook, 0);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

}  // namespace

// A quick drag on a slow machine: the move that starts the drag comes in while the drag waits
// for its start and is handing on a timer message. The move is the drag's, not the bar's hover
// (which lets the capture go when the pointer is off the bar): the drag starts and the bar
// docks where the button goes up.
TEST(ToolBarInput, AMoveComingWhileTheDragWaitsForItsStartStartsTheDrag) {
    FrameHolder f(CRect(40, 40, 640, 420));
    CExtToolControlBar& bar = f.Bar();
    auto grip = [&] { return WindowOf(&bar).TopLeft() + CPoint(4, 6); };
    CRect client;
    f.pFrame->GetClientRect(&client);
    f.pFrame->ClientToScreen(&client);
    g_ptMoveAtTheLook = WindowOf(f.pFrame->m_pView).CenterPoint();
    HHOOK hHook = ::SetWindowsHookExA(WH_GETMESSAGE, MoveAtTheLook, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    auto dragging = [] { return CExtControlBar::GetCurrentDragBar() != nullptr; };
    g_bMoveAtTheLook = true;
    const ::testing::AssertionResult dragged =
        Drag(grip, dragging, [&] { return CPoint(client.left + 6, client.CenterPoint().y); },
             [&] { return bar.IsDockedAtLeft(); }, [] { return true; });
    ::UnhookWindowsHookEx(hHook);
    const bool bMovedAtTheLook = !g_bMoveAtTheLook;
    g_bMoveAtTheLook = false;
    ASSERT_TRUE(dragged) << orvtest::recentMouseMessages();
    EXPECT_TRUE(bMovedAtTheLook) << "the drag never handed on a timer message while it waited for its start";
    orvtest::pumpWaiting();
    EXPECT_TRUE(bar.IsDockedAtLeft()) << (bar.IsFloating() ? "floating" : "docked elsewhere");
    Away(f);
    EXPECT_TRUE(f.Quiet());
}

// Under Wine a pointer move can report a point the pointer never reached: a window moved under
// the resting pointer between the display's event and its reading (a bar just dropped floating
// under it). Such a move onto a button makes it hot, and the hover holds the mouse; the pointer,
// resting off the bar, sends nothing more. The bar finds the pointer elsewhere and lets the
// hover and the mouse go, so the next click goes where it is made. A hover the pointer rests on
// stays, mouse held, through the same look.
TEST(ToolBarInput, AHoverAtAPointThePointerNeverReachedLetsTheMouseGo) {
    FrameHolder f(CRect(40, 40, 640, 420));
    CExtToolControlBar& bar = f.Bar();
    const int nNew = f.Index(ID_TB_NEW);
    // the pointer at rest on the view, its moves taken
    ASSERT_TRUE(MoveExactly(WindowOf(f.pFrame->m_pView).CenterPoint()));
    orvtest::pumpWaiting();
    ASSERT_EQ(NULL, ::GetCapture());
    const CPoint ptNew = f.Centre(ID_TB_NEW);
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptNew.x, ptNew.y));
    ASSERT_TRUE(bar.m_nBtnIdxHover == nNew && ::GetCapture() == bar.m_hWnd) << "the move did not make the button hot";
    EXPECT_TRUE(orvtest::pumpUntil([&] { return bar.m_nBtnIdxHover < 0 && ::GetCapture() == NULL; }, 10000))
        << "hover " << bar.m_nBtnIdxHover << ", the mouse held by " << orvtest::className(::GetCapture());
    EXPECT_FALSE(bar.GetButton(nNew)->IsHover());
    EXPECT_TRUE(Picture("hover_let_go"));
    // the pointer itself on the button: the look finds it there
    ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_NEW), [&] { return bar.m_nBtnIdxHover == nNew; }));
    ASSERT_EQ(bar.m_hWnd, ::GetCapture());
    bar.SendMessage(WM_TIMER, CExtToolControlBar::kHoverCheckTimer);
    EXPECT_EQ(nNew, bar.m_nBtnIdxHover);
    EXPECT_EQ(bar.m_hWnd, ::GetCapture());
    EXPECT_TRUE(bar.GetButton(nNew)->IsHover());
    Away(f);
    EXPECT_TRUE(f.Quiet());
}

namespace {

// Shown, finished opening and holding the input.
bool MenuReady() {
    CExtPopupMenuWnd* p = TopPopup();
    CExtPopupMenuSite& site = CExtPopupMenuSite::g_DefPopupMenuSite;
    return MenuShown() && p->IsAnimationFinished() && site.GetAnimatedMenu() == NULL && site.GetCapturedMenu() == p;
}

// Where keys and activation are: for a failure message.
std::string KeyState() {
    char text[200];
    snprintf(text, sizeof text, "foreground %s, active %s, focus %s",
             orvtest::className(::GetForegroundWindow()).c_str(), orvtest::className(::GetActiveWindow()).c_str(),
             orvtest::className(::GetFocus()).c_str());
    return text;
}

// A key press and release once the open menu is ready for it and the menu's least interval
// between two key-downs has passed since it took the last one (a key sooner than that goes to
// the focused window).
void MenuKey(WORD vk) {
    orvtest::pumpUntil([] { return MenuReady(); }, 3000);
    orvtest::pressKeyApart(vk, 2 * CExtPopupMenuSite::g_nPopupMinKeyInterval + 10);
}

}  // namespace

// 4. An open drop-down menu moves to the drop-down button the mouse moves onto, and back; the
// menu that moved there takes the keys: arrows choose its item and Enter delivers it.
TEST(ToolBarInput, OpenMenuMovesToTheNextDropDownAndTakesKeys) {
    FrameHolder f;
    CExtToolControlBar& bar = f.Bar();
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    f.SetDropDown(ID_TB_RUN_ALL, IDM_TB_RUN, false);
    f.SetDropDown(ID_TB_LOG, IDM_TB_LOG, false);
    bar.OnUpdateCmdUI(f.pFrame, TRUE);
    const int nRun = f.Index(ID_TB_RUN_ALL), nLog = f.Index(ID_TB_LOG);
    auto tracked = [&](int nIndex, UINT nFirst) {
        return [&bar, nIndex, nFirst] {
            return MenuReady() && bar.m_nBtnIdxMenuTracking == nIndex && TopPopup()->ItemGetCmdID(0) == nFirst;
        };
    };
    for (const UINT nChoice : {ID_TB_LOG_WEEK, ID_TB_RUN_FAILED}) {
        SCOPED_TRACE(nChoice);
        f.pFrame->m_commands.clear();
        ASSERT_TRUE(PressOpens(ScreenAt(f, ID_TB_RUN_ALL), bar)) << orvtest::recentMouseMessages();
        ASSERT_TRUE(orvtest::pumpUntil(tracked(nRun, ID_TB_RUN_SELECTED)));
        // over the buttons without a menu on the way the menu stays; on the next drop-down it moves
        ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_CLEAR)));
        orvtest::pumpWaiting();
        EXPECT_TRUE(tracked(nRun, ID_TB_RUN_SELECTED)());
        ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_LOG), tracked(nLog, ID_TB_LOG_TODAY))) << orvtest::recentMouseMessages();
        EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking);
        EXPECT_EQ(0u, bar.GetButtonStyle(nRun) & TBBS_PRESSED) << "the button the menu left is drawn pressed";
        EXPECT_NE(0u, bar.GetButtonStyle(nLog) & TBBS_PRESSED);
        if (nChoice == ID_TB_LOG_WEEK)
            EXPECT_TRUE(Picture("menu_moved"));
        else   // and back again
            ASSERT_TRUE(MoveExactly(ScreenAt(f, ID_TB_RUN_ALL), tracked(nRun, ID_TB_RUN_SELECTED)));
        // the keys go to the menu now open: Down twice selects the second item, Enter chooses it
        for (int nItem : {0, 1}) {
            MenuKey(VK_DOWN);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return MenuReady() && TopPopup()->GetCurIndex() == nItem; }))
                << "Down did not reach the menu: " << KeyState();
        }
        MenuKey(VK_RETURN);
        EXPECT_TRUE(orvtest::pumpUntil([&] { return f.pFrame->m_commands.size() == 1; })) << KeyState();
        EXPECT_EQ(std::vector<UINT>({nChoice}), f.pFrame->m_commands);
        bar.OnUpdateCmdUI(f.pFrame, TRUE);
        Away(f);
        EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); })) << f.Quiet();
    }
}

namespace {

// The top-level windows of the thread from the top down, by class: for a failure message.
std::string Stacking() {
    std::string text;
    for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h))
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        char buf[200];
        snprintf(buf, sizeof buf, "%s%s%s(%d,%d,%d,%d)%lx", text.empty() ? "" : " > ", ::GetWindowThreadProcessId(h, NULL) != ::GetCurrentThreadId() ? "other:" : "", orvtest::className(h).c_str(), (int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom, (long)::GetWindowLongA(h, GWL_EXSTYLE));
        text += buf;
    }
    return text;
}

}  // namespace

// 2d. A tool bar floating over its frame's view: once floated, after the frame is repainted and
// after the keyboard moves about in the frame, the bar is above the frame; then, by real clicks
// in every look: a plain button's click, its drop-down opened by a press and closed by a press on
// the same button, and a click on the view after the bar's mini frame had been made active (as a
// control hosted in it would make it, by taking the focus; meanwhile the frame keeps its active
// caption). After each the keyboard focus is where it was (the view), the frame is the active
// window and keeps its active caption, and the bar is above the frame both in the windows' order
// (the window under its buttons is the bar, which a click there reaches) and on the X display
// (which raises the frame at every focus change into it, telling no window).
TEST(ToolBarInput, FloatingBarOverTheViewKeepsTheFrameActiveAndStaysAboveIt) {
    FrameHolder f;
    CExtToolControlBar& bar = f.Bar();
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    f.SetDropDown(ID_TB_RUN_ALL, IDM_TB_RUN, false);
    bar.OnUpdateCmdUI(f.pFrame, TRUE);
    const CRect rcView = WindowOf(f.pFrame->m_pView);
    bar.FloatControlBar(rcView.left + 40, rcView.top + 60);
    orvtest::pumpWaiting();
    ASSERT_TRUE(bar.IsFloating());
    CFrameWnd* pMini = bar.GetParentFrame();
    ASSERT_NE(nullptr, pMini);
    const HWND hMini = pMini->m_hWnd, hView = f.pFrame->m_pView->m_hWnd;
    ASSERT_TRUE(rcView.PtInRect(ScreenAt(f, ID_TB_RUN_ALL)) && rcView.PtInRect(ScreenAt(f, ID_TB_NEW)))
        << "the bar's buttons lie over the view";
    f.pFrame->m_pView->SetFocus();
    orvtest::pumpWaiting();
    ASSERT_EQ(f.hWnd, ::GetActiveWindow());
    const COLORREF crActive = orvtest::captionColourOf(f.hWnd);
    const int nRun = f.Index(ID_TB_RUN_ALL);
    auto stacked = [&]() -> ::testing::AssertionResult {
        for (UINT nCmd : {ID_TB_NEW, ID_TB_RUN_ALL}) {
            const HWND hAt = ::WindowFromPoint(ScreenAt(f, nCmd));
            if (hAt != bar.m_hWnd)
                return ::testing::AssertionFailure() << "under button " << nCmd << ": " << orvtest::className(hAt)
                                                     << "; stacking " << Stacking();
        }
        std::string why;
        if (!orvtest::DisplayStacksAbove(hMini, f.hWnd, &why))
            return ::testing::AssertionFailure() << "the display has the frame above the bar: " << why;
        return ::testing::AssertionSuccess();
    };
    // (once the display has done what it was asked and its reports of what that uncovered have
    // come in: each brings Wine's order to the display's)
    auto onTop = [&]() -> ::testing::AssertionResult {
        orvtest::pumpUntil([&] {
            orvtest::SettleDisplay();
            return (bool)stacked();
        }, 2000);
        orvtest::SettleDisplay();
        return stacked();
    };
    auto frameActive = [&](HWND hFocus) -> ::testing::AssertionResult {
        if (::GetActiveWindow() != f.hWnd || ::GetForegroundWindow() != f.hWnd || ::GetFocus() != hFocus)
            return ::testing::AssertionFailure() << KeyState();
        const COLORREF cr = orvtest::captionColourOf(f.hWnd);
        if (cr != crActive)
            return ::testing::AssertionFailure() << "the frame's caption shows " << std::hex << cr << ", active is "
                                                 << crActive;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(onTop()) << "floated";
    // the frame alone repainted (as a change of look repaints it): the bar stays above it
    ::RedrawWindow(f.hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    orvtest::pumpWaiting();
    EXPECT_TRUE(onTop()) << "after the frame was repainted";
    for (const TestLook& look : kTestLooks) {
        SCOPED_TRACE(look.name);
        g_PaintManager.InstallPaintManager(look.make());
        f.pFrame->RecalcLayout();
        ::RedrawWindow(f.hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(hMini, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Away(f);
        ASSERT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); })) << f.Quiet();

        // the keyboard moved about in the frame (to the frame, back to the view)
        for (const HWND hTo : {f.hWnd, hView}) {
            ::SetFocus(hTo);
            EXPECT_TRUE(onTop()) << "after the focus went to " << orvtest::className(hTo);
        }

        // a plain button's click delivers and takes nothing from the view
        f.pFrame->m_commands.clear();
        EXPECT_TRUE(onTop()) << "before a click on a button";
        ASSERT_TRUE(orvtest::click(ScreenAt(f, ID_TB_NEW), bar.m_hWnd)) << orvtest::recentMouseMessages();
        EXPECT_TRUE(orvtest::pumpUntil([&] { return f.pFrame->m_commands.size() == 1; }));
        EXPECT_TRUE(frameActive(hView)) << "after a click on a button";
        EXPECT_TRUE(onTop()) << "after a click on a button";

        // the drop-down opened by a press, then closed by a press on it
        Away(f);
        ASSERT_TRUE(PressOpens(ScreenAt(f, ID_TB_RUN_ALL), bar)) << orvtest::recentMouseMessages();
        ASSERT_TRUE(orvtest::pumpUntil([&] { return MenuReady() && bar.m_nBtnIdxMenuTracking == nRun; }));
        EXPECT_TRUE(frameActive(hView)) << "with the drop-down open";
        // (the press goes to the bar through the open menu, which may take the release)
        const CPoint ptAgain = ScreenAt(f, ID_TB_RUN_ALL, CPoint(-3, 0));
        ASSERT_TRUE(MoveExactly(ptAgain));
        MouseAt(ptAgain, MOUSEEVENTF_LEFTDOWN);
        MouseAt(ptAgain, MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked() && ButtonsUp(); }))
            << orvtest::recentMouseMessages();
        orvtest::pumpWaiting();
        EXPECT_TRUE(frameActive(hView)) << "after the drop-down's button closed its menu";
        EXPECT_TRUE(onTop()) << "after the drop-down's button closed its menu";
        if (look.name == std::string("classic")) {
            EXPECT_TRUE(Picture("floating_over_closed"));
        }
        // and a click on the button reaches the bar: the menu opens again
        Away(f);
        ASSERT_TRUE(PressOpens(ScreenAt(f, ID_TB_RUN_ALL, CPoint(2, 0)), bar)) << orvtest::recentMouseMessages();
        EXPECT_EQ(nRun, bar.m_nBtnIdxMenuTracking);
        CExtPopupMenuWnd::CancelMenuTracking();
        bar.OnUpdateCmdUI(f.pFrame, TRUE);
        Away(f);
        ASSERT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); })) << f.Quiet();

        // the mini frame made active, then a click on the frame's view: the frame is active and
        // the bar still above it, where a click reaches it
        ::SetActiveWindow(hMini);
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetActiveWindow() == hMini; }));
        EXPECT_EQ(crActive, orvtest::captionColourOf(f.hWnd)) << "the frame's caption while its floating bar is active";
        const CPoint ptView(rcView.right - 30, rcView.bottom - 30);
        ASSERT_FALSE(WindowOf(pMini).PtInRect(ptView));
        ASSERT_TRUE(orvtest::click(ptView, hView));
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetActiveWindow() == f.hWnd; })) << KeyState();
        orvtest::pumpWaiting();
        EXPECT_TRUE(onTop()) << "after a click on the view";
        f.pFrame->m_commands.clear();
        ASSERT_TRUE(orvtest::click(ScreenAt(f, ID_TB_NEW, CPoint(2, 1)), bar.m_hWnd)) << orvtest::recentMouseMessages();
        EXPECT_TRUE(orvtest::pumpUntil([&] { return f.pFrame->m_commands.size() == 1; }))
            << "a click on the button did not reach the bar";
        f.pFrame->m_pView->SetFocus();
        orvtest::pumpWaiting();
        EXPECT_TRUE(frameActive(hView)) << "after the click on the view and one on the bar";
    }
    g_PaintManager.InstallPaintManager(NULL);
}

namespace {

// The bar's own drawing of its client area (as it paints itself now), read back as COLORREFs row
// by row, through a bitmap of the screen's depth as the bar's window would hold it.
std::vector<COLORREF> BarDrawing(CExtToolControlBar& bar, CSize& size) {
    CRect rc;
    bar.GetClientRect(&rc);
    size = rc.Size();
    std::vector<COLORREF> pixels;
    HDC hdcScreen = ::GetDC(NULL);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hdcScreen, size.cx, size.cy);
    HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hBmp);
    {
        CDC dc;
        dc.Attach(hdcMem);
        bar.DoPaint(&dc);
        dc.Detach();
    }
    ::GdiFlush();
    pixels = orvtest::pixelsOf(hdcMem, CRect(CPoint(0, 0), size));
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
    ::DeleteObject(hBmp);
    ::ReleaseDC(NULL, hdcScreen);
    return pixels;
}

}  // namespace

// 5. The chevron opened by a real click keeps its pressed face under its menu in every look: the
// inner pixels of the open chevron on the screen (inside the joint's edges) are the bar's own
// drawing of the chevron as it is now, pressed. Kept as toolbar_chevron_open_<look>_<depth>.png.
TEST(ToolBarInput, OpenChevronKeepsItsPressedFaceInEveryLook) {
    FrameHolder f(CRect(40, 40, 640, 380), IDR_TB32);
    CExtToolControlBar& bar = f.Bar();
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    f.SetFrameWidth(300);
    ASSERT_FALSE(f.Hidden().empty());
    for (const TestLook& look : kTestLooks) {
        SCOPED_TRACE(look.name);
        g_PaintManager.InstallPaintManager(look.make());
        f.pFrame->RecalcLayout();
        bar.AdjustButtonsLayout();
        ::RedrawWindow(f.hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Away(f);
        ASSERT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); })) << f.Quiet();
        CExtBarContentExpandButton* pChevron = bar.GetChevron();
        ASSERT_TRUE(pChevron != NULL && pChevron->IsVisible());
        CPoint ptChevron = pChevron->GetRect().CenterPoint();
        bar.ClientToScreen(&ptChevron);
        ASSERT_TRUE(PressOpens(ptChevron, bar)) << orvtest::recentMouseMessages();
        ASSERT_TRUE(orvtest::pumpUntil([] { return MenuReady(); }));
        ASSERT_TRUE(pChevron->IsPressed()) << "the open chevron is the bar's pressed button";
        orvtest::pumpWaiting();
        orvtest::Picture shot;
        ASSERT_TRUE(orvtest::screenshot(std::string("toolbar_chevron_open_") + look.name + "_" +
                                            std::to_string(orvtest::DisplayDepth()),
                                        &shot));
        CSize size;
        const std::vector<COLORREF> drawn = BarDrawing(bar, size);
        ASSERT_EQ((size_t)size.cx * size.cy, drawn.size());
        CRect rcInner = pChevron->GetRect();
        rcInner.DeflateRect(1, 1);
        CPoint ptOrg(0, 0);
        bar.ClientToScreen(&ptOrg);
        int nDiffer = 0, nPixels = 0;
        std::string first;
        for (int y = rcInner.top; y < rcInner.bottom; y++)
            for (int x = rcInner.left; x < rcInner.right; x++) {
                nPixels++;
                const COLORREF crDrawn = drawn[(size_t)y * size.cx + x];
                const COLORREF crShown = shot.pixel(ptOrg.x + x, ptOrg.y + y);
                if (crDrawn != crShown && nDiffer++ == 0)
                    first = "(" + std::to_string(x - rcInner.left) + "," + std::to_string(y - rcInner.top) + ") shows " +
                            std::to_string(crShown) + ", drawn " + std::to_string(crDrawn);
            }
        EXPECT_GT(nPixels, 0);
        EXPECT_EQ(0, nDiffer) << "of " << nPixels << " inner pixels of the open chevron; the first at " << first;
        CExtPopupMenuWnd::CancelMenuTracking();
        bar.OnUpdateCmdUI(f.pFrame, TRUE);
        Away(f);
        EXPECT_TRUE(orvtest::pumpUntil([&] { return f.Quiet(); })) << f.Quiet();
    }
    g_PaintManager.InstallPaintManager(NULL);
}
