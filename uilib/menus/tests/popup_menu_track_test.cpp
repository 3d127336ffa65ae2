// The popup menu tracked for real under Xvfb: a frame with a list control whose right click
// tracks a context menu at the cursor with the modal-loop and show-all flags, as the GUI does,
// driven by real keys and mouse moves and clicks (steps on a thread timer, which go on inside the
// menu's modal loop). After every way a menu ends, no hook is installed and no capture is held.
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "afxcmn.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPopupMenuWnd.h"
#include "ExtBarMenuTracking.h"
#include "menus_track_resources.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

CExtPopupMenuSite& Site() { return CExtPopupMenuSite::g_DefPopupMenuSite; }

CExtPopupMenuWnd* TopMenu() { return dynamic_cast<CExtPopupMenuWnd*>(Site().GetTopMenu()); }
CExtPopupMenuWnd* CapturedMenu() { return dynamic_cast<CExtPopupMenuWnd*>(Site().GetCapturedMenu()); }

// Shown, finished opening and holding the input.
bool Ready(const CExtPopupMenuWnd* p)
{
    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindowVisible(p->GetSafeHwnd()) && p->IsAnimationFinished() &&
           Site().GetAnimatedMenu() == NULL && CapturedMenu() == p;
}

POINT ItemPoint(CExtPopupMenuWnd* p, int nIndex)
{
    CRect rc = p->GetItemRect(nIndex);
    POINT pt = rc.CenterPoint();
    ::ClientToScreen(p->GetSafeHwnd(), &pt);
    return pt;
}

CExtPopupMenuWnd* ChildOf(CExtPopupMenuWnd* p, int nIndex) { return p != NULL ? p->ItemGetPopup(nIndex) : NULL; }

bool ChildShown(CExtPopupMenuWnd* p, int nIndex)
{
    CExtPopupMenuWnd* pChild = ChildOf(p, nIndex);
    return pChild != NULL && pChild->GetSafeHwnd() != NULL && ::IsWindowVisible(pChild->GetSafeHwnd());
}

POINT g_ptLastSent = {0, 0};   // where the pointer was sent last

// Presses a key once the keys sent before were taken and the site's least interval between two
// key-downs has passed since (a key sooner than that goes to the focused window, not the menu).
bool PressKeyInTurn(WORD vk)
{
    return orvtest::pressKeyApart(vk, 2 * CExtPopupMenuSite::g_nPopupMinKeyInterval + 10);
}

bool CursorAt(POINT pt)
{
    POINT now;
    return ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
}

// Moves the pointer there (the menus swallow the moves they handle, so the arrival is read from
// the cursor and from what the menu did).
bool MoveOnto(POINT pt, const std::function<bool()>& done = nullptr, DWORD timeoutMs = 5000)
{
    g_ptLastSent = pt;
    return orvtest::moveUntil(pt, [&] { return CursorAt(pt) && (!done || done()); }, timeoutMs);
}

// Rests the pointer on a scroll button of the menu until its offset is nEnd. The menu scrolls a
// step at each tick of its timer while the tick finds the cursor on the button, and stops at a
// tick that finds it elsewhere, as when the pointer leaves the button, until the next move onto
// it. Under Wine a late pointer event can put the cursor back for a moment: so whenever the
// offset stood still for half a second the pointer is moved onto the button again (a pixel
// aside). On a loaded machine the ticks come late and the way takes longer: the wait gives up
// only when the offset has not moved for 5 s.
bool RestUntilScrolled(CExtPopupMenuWnd* pMenu, int nButton, int nEnd)
{
    const POINT pt = ItemPoint(pMenu, nButton);
    int nLast = pMenu->GetScrollOffset();
    DWORD dwMoved = ::GetTickCount();
    auto still = [&] {
        if (pMenu->GetScrollOffset() != nLast) {
            nLast = pMenu->GetScrollOffset();
            dwMoved = ::GetTickCount();
        }
        return ::GetTickCount() - dwMoved;
    };
    for (int n = 0; pMenu->GetScrollOffset() != nEnd && still() < 5000; n++)
        MoveOnto(POINT{pt.x + n % 2, pt.y}, [&] { return pMenu->GetScrollOffset() == nEnd || still() > 500; }, 5000);
    return pMenu->GetScrollOffset() == nEnd;
}

// Parks the pointer beside the menu, over a window of this thread (so that the menu hears the
// move and takes away a highlight the pointer gave), until that move itself has been handled:
// every older pointer event is in by then. (The scroll's own moves onto its button can come in
// after the scroll has ended, and at the top the button's place is the first item's.)
POINT g_ptPark = {0, 0};
bool g_bParkHandled = false;
LRESULT CALLBACK ParkHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const LRESULT lResult = ::CallNextHookEx(NULL, nCode, wParam, lParam);   // the menu's hook first
    const MOUSEHOOKSTRUCT* pMHS = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (nCode == HC_ACTION && wParam == WM_MOUSEMOVE && pMHS->pt.x == g_ptPark.x && pMHS->pt.y == g_ptPark.y)
        g_bParkHandled = true;
    return lResult;
}
bool ParkBesideMenu(CExtPopupMenuWnd* pMenu, HWND hWndFrame)
{
    CRect rcMenu, rcFrame;
    ::GetWindowRect(pMenu->GetSafeHwnd(), &rcMenu);
    ::GetWindowRect(hWndFrame, &rcFrame);
    rcMenu.InflateRect(10, 10);
    // a point of the frame's that the menu does not cover (nor its shadow)
    const POINT candidates[] = {{rcFrame.left + 30, rcFrame.bottom - 30}, {rcFrame.right - 30, rcFrame.bottom - 30},
                                {rcFrame.left + 30, rcFrame.top + 60}, {rcFrame.right - 30, rcFrame.top + 60}};
    const POINT* pFound = NULL;
    for (const POINT& pt : candidates)
        if (!rcMenu.PtInRect(pt) &&
            ::GetWindowThreadProcessId(::WindowFromPoint(pt), NULL) == ::GetCurrentThreadId()) {
            pFound = &pt;
            break;
        }
    if (pFound == NULL) {
        ADD_FAILURE() << "no point of the frame beside the menu";
        return true;
    }
    g_ptPark = *pFound;
    g_bParkHandled = false;
    HHOOK hHook = ::SetWindowsHookExA(WH_MOUSE, ParkHook, NULL, ::GetCurrentThreadId());
    const bool bOk = MoveOnto(g_ptPark, [&] { return g_bParkHandled && pMenu->GetCurIndex() < 0; });
    ::UnhookWindowsHookEx(hHook);
    return bOk;
}

// A left click at the point where the pointer was last sent (the press and release carry the
// point themselves: under Wine a late pointer event may have put the cursor back meanwhile).

void ClickAt(POINT pt)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in[2] = {};
    for (int i = 0; i < 2; i++) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dx = (LONG)(((LONGLONG)pt.x * 65536 + 32768) / cx);
        in[i].mi.dy = (LONG)(((LONGLONG)pt.y * 65536 + 32768) / cy);
        in[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    }
    ::SendInput(2, in, sizeof in[0]);
}

std::pair<std::string, orvtest::Script::Step> Click(const char* name)
{
    return {name, [] {
                ClickAt(g_ptLastSent);
                return true;
            }};
}

bool Closed()
{
    return Site().IsEmpty() && !Site().AreHooksInstalled() && !CExtPopupMenuWnd::IsAnyMenuTracked();
}

// The items of the test context menu.
enum { kOpen = 0, kSave = 1, kSep1 = 2, kDisabled = 3, kSubmenu = 4, kSep2 = 5, kRename = 6, kProperties = 7 };
enum { kSubFirst = 0, kSubDeeper = 1, kSubSecond = 2 };

// The frame of the GUI's shape: a list control filling it; its right click tracks the context
// menu at the cursor and runs the modal loop.
class TrackFrame : public CFrameWnd {
public:
    CListCtrl list;
    UINT nFlags = 0x0180;
    std::function<void(CExtPopupMenuWnd&)> build;   // the menu, else IDR_MENU_CONTEXT
    CExtPopupMenuWnd* pMenu = NULL;                 // the menu while its TrackPopupMenu runs
    CExtPopupMenuWnd* pOpened = NULL;               // the last menu opened (not to be used: gone)
    UINT nResult = 99;
    int nTracks = 0;
    int nReturned = 0;
    bool bAnswer = false;
    std::vector<UINT> handled;    // commands that reached the handler
    std::vector<UINT> commands;   // every WM_COMMAND id
    bool bDropQuit = false;
    std::vector<LPARAM> closed;   // the menus whose closing reached the frame
    int nPopupNext = 0;           // asks to move on to the next menu of a bar tracking its menus

    bool Make()
    {
        if (!Create(NULL, "Menu tracking", WS_OVERLAPPEDWINDOW, CRect(60, 60, 560, 460)))
            return false;
        CRect rc;
        GetClientRect(&rc);
        if (!list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, rc, this, 100))
            return false;
        list.InsertColumn(0, "Item", LVCFMT_LEFT, 200);
        list.InsertItem(0, "first row");
        ShowWindow(SW_SHOW);
        UpdateWindow();
        SetForegroundWindow();
        return true;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed)
            closed.push_back(lParam);
        if (message == CExtPopupMenuWnd::g_nMsgPopupNext)
            ++nPopupNext;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg void OnTrkCommand(UINT nID) { handled.push_back(nID); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnContextMenu(CWnd*, CPoint)
    {
        CExtPopupMenuWnd* p = new CExtPopupMenuWnd;
        if (build) {
            ASSERT_TRUE(p->CreatePopupMenu(m_hWnd));
            build(*p);
        } else {
            ASSERT_TRUE(p->LoadMenu(m_hWnd, IDR_MENU_CONTEXT));
        }
        ++nTracks;
        pMenu = p;
        pOpened = p;
        nResult = 99;
        bAnswer = p->TrackPopupMenu(nFlags, -1, -1, NULL, NULL, NULL, &nResult);
        pMenu = NULL;
        if (!bAnswer)
            delete p;
        ++nReturned;
        if (bDropQuit) {
            MSG msg;
            ::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TrackFrame, CFrameWnd)
    ON_WM_CONTEXTMENU()
    ON_COMMAND_RANGE(ID_TRK_OPEN, ID_TRK_LONG_FIRST + 200, OnTrkCommand)
    ON_UPDATE_COMMAND_UI(ID_TRK_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

struct TrackTest : ::testing::Test {
    TrackFrame* frame = NULL;
    int nOpened = 0;
    void SetUp() override
    {
        orvtest::uiApp();
        CExtPopupMenuWnd::ResetTestSeam();
        CExtPopupBaseWnd::g_nDefaultAnimation = CExtPopupBaseWnd::__AT_NONE;
        frame = new TrackFrame;
        ASSERT_TRUE(frame->Make());
        orvtest::pumpWaiting();
    }
    void TearDown() override
    {
        ExtBarMenuTracking::g_bMenuTracking = false;
        CExtPopupMenuWnd::CancelMenuTracking();
        EXPECT_TRUE(Closed()) << "no hook left behind";
        EXPECT_EQ(NULL, ::GetCapture()) << "no capture left held";
        if (frame != NULL && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();   // the frame deletes itself
        orvtest::pumpWaiting();
    }
    POINT ListPoint() const { return orvtest::centreOf(frame->list.GetSafeHwnd()); }

    // Steps that open the context menu by a right click on the list and wait until it holds the
    // input.
    std::vector<std::pair<std::string, orvtest::Script::Step>> Open()
    {
        return {
            {"move onto the list",
             [this] {
                 // a point the list has not heard of yet, so its arrival there is seen
                 POINT pt = ListPoint();
                 pt.x += (nOpened++ % 2 == 0) ? 5 : -5;
                 return orvtest::moveTo(pt, frame->list.GetSafeHwnd());
             }},
            {"right click",
             [] {
                 orvtest::buttonDown(orvtest::Button::Right);
                 orvtest::buttonUp(orvtest::Button::Right);
                 return true;
             }},
            {"menu ready", [this] { return frame->pMenu != NULL && Ready(frame->pMenu); }},
        };
    }
    static std::pair<std::string, orvtest::Script::Step> Key(WORD vk, const char* name)
    {
        return {name, [vk] { return PressKeyInTurn(vk); }};
    }
    std::pair<std::string, orvtest::Script::Step> WaitCur(int nIndex, const char* name)
    {
        return {name, [this, nIndex] { return frame->pMenu != NULL && frame->pMenu->GetCurIndex() == nIndex; }};
    }
    std::pair<std::string, orvtest::Script::Step> WaitReturned(const char* name = "the loop returned")
    {
        return {name, [this] { return frame->nReturned == frame->nTracks && frame->nTracks > 0; }};
    }
    bool Run(std::vector<std::pair<std::string, orvtest::Script::Step>> steps, DWORD stepLimitMs = 20000)
    {
        std::vector<std::pair<std::string, orvtest::Script::Step>> all = Open();
        all.insert(all.end(), steps.begin(), steps.end());
        orvtest::Script script(all, stepLimitMs);
        const bool bOk = script.run();
        EXPECT_TRUE(bOk) << script.failure;
        return bOk;
    }
};

// ---- keyboard -----------------------------------------------------------------------------------

TEST_F(TrackTest, ArrowsWrapAndSkipWhatCannotBeChosenEscEndsWithNoCommand)
{
    Run({
        Key(VK_DOWN, "down"), WaitCur(kOpen, "first item"),
        Key(VK_UP, "up"), WaitCur(kProperties, "up on the first wraps to the last"),
        Key(VK_DOWN, "down"), WaitCur(kOpen, "down on the last wraps to the first"),
        Key(VK_DOWN, "down"), WaitCur(kSave, "second"),
        Key(VK_DOWN, "down"), WaitCur(kSubmenu, "the separator and the disabled item skipped"),
        Key(VK_ESCAPE, "esc"), WaitReturned(),
    });
    EXPECT_TRUE(frame->bAnswer);
    EXPECT_EQ(0u, frame->nResult);
    orvtest::pumpUntil([this] { return !frame->commands.empty(); });
    EXPECT_EQ(std::vector<UINT>{0}, frame->commands) << "Esc posts a command 0 to the target";
    EXPECT_TRUE(frame->handled.empty());
    EXPECT_TRUE(Closed());
    EXPECT_EQ(std::vector<LPARAM>{reinterpret_cast<LPARAM>(frame->pOpened)}, frame->closed)
        << "the owner hears once that the menu is gone";
}

TEST_F(TrackTest, RightOpensTheSubmenuLeftClosesIt)
{
    CExtPopupMenuWnd* pChild = NULL;
    Run({
        Key(VK_DOWN, "down"), Key(VK_DOWN, "down"), Key(VK_DOWN, "down"), WaitCur(kSubmenu, "on the submenu"),
        Key(VK_RIGHT, "right"),
        {"the submenu opened and holds the input",
         [&] {
             pChild = ChildOf(frame->pMenu, kSubmenu);
             return ChildShown(frame->pMenu, kSubmenu) && Ready(pChild) && pChild->GetCurIndex() == kSubFirst;
         }},
        {"it opened beside its item",
         [&] {
             CRect rcChild, rcParent;
             ::GetWindowRect(pChild->GetSafeHwnd(), &rcChild);
             ::GetWindowRect(frame->pMenu->GetSafeHwnd(), &rcParent);
             EXPECT_TRUE(rcChild.left >= rcParent.right - 8 || rcChild.right <= rcParent.left + 8)
                 << "a submenu opens to one side of its parent";
             return true;
         }},
        Key(VK_LEFT, "left"),
        {"the submenu closed, the parent holds the input again",
         [&] { return !ChildShown(frame->pMenu, kSubmenu) && CapturedMenu() == frame->pMenu; }},
        WaitCur(kSubmenu, "its item still highlighted"),
        {"a submenu's closing is not the menu's", [&] { EXPECT_TRUE(frame->closed.empty()); return true; }},
        Key(VK_ESCAPE, "esc"), WaitReturned(),
    });
    EXPECT_EQ(0u, frame->nResult);
    EXPECT_EQ(std::vector<LPARAM>{reinterpret_cast<LPARAM>(frame->pOpened)}, frame->closed);
}

// Steps of the key table that are not keys.
enum : WORD {
    kWaitSubmenu = 0x1000,      // until the submenu has opened and holds the input
    kHighlightDisabled,         // the menu's highlight put on its disabled item
    kParentTakesInput,          // the menu takes the input back from its open submenu
    kWaitNext,                  // until the owner was asked for the bar's next menu
    kHideSubmenu,               // the open submenu's window hidden (it stays), the menu taking the input
    kSubmenuShownAgain,         // until that submenu shows again, painted, and holds the input
};

// Keys by real input; while a tool bar tracks its menus (the flag set here, the frame standing
// in for the bar), what no item takes moves on to the bar's next menu.
TEST_F(TrackTest, KeysChooseCommands)
{
    const struct {
        const char* name;
        std::vector<WORD> keys;
        UINT chosen;
        bool barsTracking;
        int nPopupNext;
    } cases[] = {
        {"a mnemonic chooses its item", {'O'}, ID_TRK_OPEN, false, 0},
        {"a mnemonic two items share moves between them", {'R', 'R', VK_RETURN}, ID_TRK_PROPERTIES, false, 0},
        {"Enter chooses the highlighted item", {VK_DOWN, VK_DOWN, VK_RETURN}, ID_TRK_SAVE, false, 0},
        {"a mnemonic opens a submenu, another chooses in it", {'U', 'E'}, ID_TRK_SUB_SECOND, false, 0},
        {"Esc in a submenu ends the whole tree", {'U', VK_ESCAPE}, 0, false, 0},
        {"the disabled item's mnemonic finds nothing", {'D', VK_ESCAPE}, 0, false, 0},
        // Enter on what it cannot choose does what Right does
        {"Enter on a submenu item opens the submenu, Enter in it chooses",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, kWaitSubmenu, VK_RETURN}, ID_TRK_SUB_FIRST, true, 0},
        {"Enter with nothing highlighted", {VK_RETURN, VK_ESCAPE}, 0, false, 0},
        {"Enter with nothing highlighted, bars tracking", {VK_RETURN, kWaitNext, VK_ESCAPE}, 0, true, 1},
        {"Enter on the disabled item", {kHighlightDisabled, VK_RETURN, VK_ESCAPE}, 0, false, 0},
        {"Enter on the disabled item, bars tracking", {kHighlightDisabled, VK_RETURN, kWaitNext, VK_ESCAPE}, 0, true, 1},
        {"Enter on a submenu item whose submenu is shown, bars tracking",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, kWaitSubmenu, kParentTakesInput, VK_RETURN, kWaitNext, VK_ESCAPE}, 0, true, 1},
        // a submenu whose window exists but is hidden is not shown: the keys show it again, as a
        // click does, and it takes the keys as a newly opened one does
        {"Enter on a submenu item whose submenu's window is hidden shows it, Enter in it chooses, bars tracking",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, kWaitSubmenu, kHideSubmenu, VK_RETURN, kSubmenuShownAgain, VK_RETURN},
         ID_TRK_SUB_FIRST, true, 0},
        {"Right on a submenu item whose submenu's window is hidden shows it, Enter in it chooses, bars tracking",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, kWaitSubmenu, kHideSubmenu, VK_RIGHT, kSubmenuShownAgain, VK_RETURN},
         ID_TRK_SUB_FIRST, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->handled.clear();
        frame->commands.clear();
        frame->nPopupNext = 0;
        ExtBarMenuTracking::g_bMenuTracking = c.barsTracking;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps;
        for (size_t i = 0; i < c.keys.size(); i++) {
            const WORD vk = c.keys[i];
            if (vk == kWaitSubmenu) {
                steps.push_back({"submenu ready", [this] { return Ready(ChildOf(frame->pMenu, kSubmenu)); }});
            } else if (vk == kHighlightDisabled) {
                steps.push_back({"the disabled item highlighted", [this] {
                                     frame->pMenu->ItemFocusSet(kDisabled, false, true);
                                     return frame->pMenu->GetCurIndex() == kDisabled;
                                 }});
            } else if (vk == kParentTakesInput) {
                steps.push_back({"the menu takes the input, its submenu open", [this] {
                                     frame->pMenu->CaptureInput();
                                     if (CapturedMenu() != frame->pMenu || !ChildShown(frame->pMenu, kSubmenu) ||
                                         frame->pMenu->GetCurIndex() != kSubmenu)
                                         return false;
                                     orvtest::screenshot(std::string("menus_track_enter_submenu_shown_") +
                                                         (CExtPaintManager::GetScreenBitsPerPixel() > 8 ? "24" : "8"));
                                     return true;
                                 }});
            } else if (vk == kHideSubmenu) {
                steps.push_back({"the submenu's window hidden, the menu holding the input", [this] {
                                     CExtPopupMenuWnd* pChild = ChildOf(frame->pMenu, kSubmenu);
                                     if (pChild == NULL || pChild->GetSafeHwnd() == NULL)
                                         return false;
                                     pChild->SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE |
                                                                                SWP_NOZORDER | SWP_NOACTIVATE);
                                     frame->pMenu->CaptureInput();
                                     return !ChildShown(frame->pMenu, kSubmenu) && CapturedMenu() == frame->pMenu &&
                                            frame->pMenu->GetCurIndex() == kSubmenu;
                                 }});
            } else if (vk == kSubmenuShownAgain) {
                steps.push_back({"the submenu shown again, painted, holding the input", [this] {
                                     CExtPopupMenuWnd* pChild = ChildOf(frame->pMenu, kSubmenu);
                                     if (!Ready(pChild) || pChild->GetCurIndex() != kSubFirst ||
                                         ::GetUpdateRect(pChild->GetSafeHwnd(), NULL, FALSE))
                                         return false;
                                     const bool b24 = CExtPaintManager::GetScreenBitsPerPixel() > 8;
                                     orvtest::Picture pic;
                                     if (!orvtest::screenshot(std::string("menus_track_hidden_submenu_again_") + (b24 ? "24" : "8"), &pic))
                                         return false;
                                     CRect rc;
                                     ::GetWindowRect(pChild->GetSafeHwnd(), &rc);
                                     if (b24) {   // the 8-bit picture comes through the display's colour map
                                         EXPECT_EQ("", pic.lightAreaProblem(rc.left, rc.top, rc.right, rc.bottom))
                                             << "the submenu shown again paints its items";
                                     }
                                     return true;
                                 }});
            } else if (vk == kWaitNext) {
                steps.push_back({"the next menu asked for", [this] { return frame->nPopupNext > 0; }});
            } else {
                steps.push_back({"key " + std::to_string(vk), [vk] { return PressKeyInTurn(vk); }});
                if (vk == 'U')
                    steps.push_back({"submenu ready", [this] { return Ready(ChildOf(frame->pMenu, kSubmenu)); }});
            }
        }
        steps.push_back(WaitReturned());
        Run(steps);
        ExtBarMenuTracking::g_bMenuTracking = false;
        EXPECT_EQ(c.chosen, frame->nResult) << "the result pointer";
        orvtest::pumpUntil([this] { return !frame->commands.empty(); });
        EXPECT_EQ(std::vector<UINT>{c.chosen}, frame->commands);
        if (c.chosen != 0) {
            EXPECT_EQ(std::vector<UINT>{c.chosen}, frame->handled) << "the command reached the frame's handler";
        } else {
            EXPECT_TRUE(frame->handled.empty());
        }
        EXPECT_EQ(c.nPopupNext, frame->nPopupNext) << "asks for the bar's next menu";
        EXPECT_TRUE(Closed());
    }
}

// ---- mouse --------------------------------------------------------------------------------------

// The delay is judged from before the move is sent: the menu's hover begins when it takes the
// move, which the test sees only later (on a busy machine, well later), so a start taken once the
// highlight shows would make a delay kept to the letter look short. The clock runs by itself; the
// tick count stands still while the wineserver waits.
TEST_F(TrackTest, HoverOpensTheSubmenuAfterTheDelayAndAClickChooses)
{
    long long nHoverStart = 0;
    Run({
        {"onto the submenu item",
         [&] {
             if (nHoverStart == 0)
                 nHoverStart = orvtest::nowMs();
             return MoveOnto(ItemPoint(frame->pMenu, kSubmenu), [&] { return frame->pMenu->GetCurIndex() == kSubmenu; });
         }},
        {"the submenu opens after the delay",
         [&] {
             if (!ChildShown(frame->pMenu, kSubmenu))
                 return false;
             EXPECT_GE(orvtest::nowMs() - nHoverStart, 400) << "not before the delay";
             return true;
         }},
        {"the submenu holds the input", [&] { return Ready(ChildOf(frame->pMenu, kSubmenu)); }},
        {"onto its last item (the first is highlighted already)",
         [&] {
             CExtPopupMenuWnd* pChild = ChildOf(frame->pMenu, kSubmenu);
             return MoveOnto(ItemPoint(pChild, kSubSecond), [&] { return pChild->GetCurIndex() == kSubSecond; });
         }},
        Click("click it"),
        WaitReturned(),
    });
    EXPECT_EQ((UINT)ID_TRK_SUB_SECOND, frame->nResult);
    orvtest::pumpUntil([this] { return !frame->handled.empty(); });
    EXPECT_EQ(std::vector<UINT>{ID_TRK_SUB_SECOND}, frame->handled);
}

TEST_F(TrackTest, HoverLeftBeforeTheDelayOpensNothing)
{
    DWORD nLeft = 0;
    Run({
        {"onto the submenu item",
         [&] { return MoveOnto(ItemPoint(frame->pMenu, kSubmenu), [&] { return frame->pMenu->GetCurIndex() == kSubmenu; }); }},
        {"on at once to another item",
         [&] {
             const bool bOk = MoveOnto(ItemPoint(frame->pMenu, kRename), [&] { return frame->pMenu->GetCurIndex() == kRename; });
             nLeft = ::GetTickCount();
             return bOk;
         }},
        {"the delay passes with nothing opened",
         [&] {
             EXPECT_FALSE(ChildShown(frame->pMenu, kSubmenu));
             return ::GetTickCount() - nLeft > 900;
         }},
        Key(VK_ESCAPE, "esc"), WaitReturned(),
    });
}

// A click on the parent's item of the open submenu closes the submenu; the parent goes on
// answering the keys.
TEST_F(TrackTest, AClickOnTheItemOfTheOpenSubmenuLeavesTheParentTheInput)
{
    Run({
        Key('U', "open the submenu"),
        {"submenu ready", [this] { return Ready(ChildOf(frame->pMenu, kSubmenu)); }},
        {"onto its item in the parent", [this] { return MoveOnto(ItemPoint(frame->pMenu, kSubmenu)); }},
        Click("click it"),
        {"the submenu closed", [this] { return !ChildShown(frame->pMenu, kSubmenu); }},
        Key(VK_DOWN, "down"), WaitCur(kRename, "the parent moved on"),
        Key(VK_ESCAPE, "esc"), WaitReturned(),
    });
    EXPECT_EQ(0u, frame->nResult);
}

TEST_F(TrackTest, AReleaseOverASeparatorOrADisabledItemClosesTheTree)
{
    for (int nItem : {kSep1, kDisabled}) {
        SCOPED_TRACE(nItem);
        frame->commands.clear();
        Run({
            {"open the submenu too", [&] {
                 return PressKeyInTurn('U');
             }},
            {"submenu ready", [this] { return Ready(ChildOf(frame->pMenu, kSubmenu)); }},
            // the menus hand a move over an item that cannot be chosen on to the window
            {"onto the item",
             [&] {
                 g_ptLastSent = ItemPoint(frame->pMenu, nItem);
                 return orvtest::moveTo(g_ptLastSent, frame->pMenu->GetSafeHwnd());
             }},
            {"the submenu still open", [&] { return ChildShown(frame->pMenu, kSubmenu); }},
            Click("click it"),
            WaitReturned(),
        });
        EXPECT_EQ(0u, frame->nResult);
        EXPECT_TRUE(Closed());
        orvtest::pumpWaiting();
        EXPECT_TRUE(frame->handled.empty());
    }
}

TEST_F(TrackTest, AClickOutsideClosesTheTree)
{
    Run({
        {"onto the frame's caption, away from the menu",
         [&] {
             CRect rcFrame;
             frame->GetWindowRect(&rcFrame);
             g_ptLastSent = POINT{rcFrame.left + 30, rcFrame.top + 8};
             return orvtest::moveTo(g_ptLastSent, frame->GetSafeHwnd());
         }},
        Click("click there"),
        WaitReturned(),
    });
    EXPECT_EQ(0u, frame->nResult);
    EXPECT_TRUE(frame->handled.empty());
    EXPECT_EQ(std::vector<LPARAM>{reinterpret_cast<LPARAM>(frame->pOpened)}, frame->closed);
}

TEST_F(TrackTest, RestingOnTheExpandButtonShowsTheRarelyUsedItems)
{
    struct Hiding {
        bool bOld = CExtPopupMenuWnd::g_bMenuExpanding;
        Hiding() { CExtPopupMenuWnd::g_bMenuExpanding = true; }
        ~Hiding() { CExtPopupMenuWnd::g_bMenuExpanding = bOld; }
    } hiding;
    frame->nFlags = 0x0080;   // no show-all: the rarely used items hide
    frame->build = [this](CExtPopupMenuWnd& menu) {
        ASSERT_TRUE(menu.LoadMenu(frame->m_hWnd, IDR_MENU_CONTEXT));
        const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(frame->m_hWnd);
        for (UINT id : {ID_TRK_OPEN, ID_TRK_SAVE, ID_TRK_DISABLED, ID_TRK_SUB_FIRST, ID_TRK_SUB_SECOND, ID_TRK_DEEP})
            g_CmdManager->GetCommand(profile, id)->SetAlwaysVisible(true);
        for (UINT id : {ID_TRK_RENAME, ID_TRK_PROPERTIES}) {   // never chosen: rarely used
            g_CmdManager->GetCommand(profile, id)->SetAlwaysVisible(false);
            g_CmdManager->GetCommand(profile, id)->ResetUsageCount();
        }
    };
    long long nRestStart = 0;   // orvtest::nowMs: the tick count stands still while the wineserver waits
    Run({
        {"Rename hidden, the expand button shown",
         [&] {
             EXPECT_FALSE(frame->pMenu->ItemIsDisplayed(kRename));
             EXPECT_FALSE(frame->pMenu->ItemIsDisplayed(kSep2)) << "a separator with nothing after it goes";
             EXPECT_TRUE(frame->pMenu->HasHiddenItems());
             return true;
         }},
        {"rest on the expand button until it expands",
         [&] {
             if (nRestStart == 0)
                 nRestStart = orvtest::nowMs();
             return MoveOnto(ItemPoint(frame->pMenu, CExtPopupMenuWnd::HIT_EXPAND), [&] { return frame->pMenu->IsExpanded(); });
         }},
        {"after about thirty ticks of 30 ms, with the rarely used items shown",
         [&] {
             EXPECT_GE(orvtest::nowMs() - nRestStart, 800);
             EXPECT_TRUE(frame->pMenu->ItemIsDisplayed(kRename));
             EXPECT_TRUE(frame->pMenu->ItemIsDisplayed(kSep2));
             EXPECT_TRUE(frame->pMenu->IsItemRarelyShown(kRename));
             EXPECT_FALSE(frame->pMenu->IsItemRarelyShown(kOpen));
             return true;
         }},
        {"menu ready", [&] { return Ready(frame->pMenu); }},
        Key('R', "its mnemonic now finds it"), WaitCur(kRename, "highlighted"), Key(VK_RETURN, "choose it"),
        WaitReturned(),
    });
    EXPECT_EQ((UINT)ID_TRK_RENAME, frame->nResult);
}

TEST_F(TrackTest, ATallMenuScrollsAndItsOffsetStopsAtBothEnds)
{
    frame->build = [](CExtPopupMenuWnd& menu) {
        for (int i = 0; i < 90; i++) {
            CString s;
            s.Format("Line %d", i);
            ASSERT_TRUE(menu.InsertCustomItem(ID_TRK_LONG_FIRST + i, -1, s, NULL, CExtCmdIcon()));
        }
    };
    int nMin = 0;
    Run({
        {"it scrolls",
         [&] {
             EXPECT_TRUE(frame->pMenu->IsScrolling());
             nMin = frame->pMenu->GetMinScrollPos();
             EXPECT_LT(nMin, 0);
             EXPECT_EQ(0, frame->pMenu->GetScrollOffset());
             return true;
         }},
        // 5 pixels every 15 ms: a few seconds for the whole way
        {"rest on the scroll-down button until it scrolled to the end",
         [&] { return RestUntilScrolled(frame->pMenu, CExtPopupMenuWnd::HIT_SCROLL_DOWN, nMin); }},
        {"it stops at the minimum",
         [&] {
             EXPECT_EQ(nMin, frame->pMenu->GetScrollOffset());
             return true;
         }},
        {"onto the scroll-up button until it scrolled back to the top",
         [&] { return RestUntilScrolled(frame->pMenu, CExtPopupMenuWnd::HIT_SCROLL_UP, 0); }},
        {"it stops at 0",
         [&] {
             EXPECT_EQ(0, frame->pMenu->GetScrollOffset());
             return true;
         }},
        {"the pointer parked beside the menu, its late moves in", [&] { return ParkBesideMenu(frame->pMenu, frame->GetSafeHwnd()); }},
        Key(VK_UP, "up with nothing highlighted"), WaitCur(0, "starts at the top"),
        Key(VK_UP, "up again"),
        {"wraps to the last line, brought into view at the end",
         [&] { return frame->pMenu->GetCurIndex() == 89 && frame->pMenu->GetScrollOffset() == nMin; }},
        Key(VK_RETURN, "choose it"), WaitReturned(),
    }, 60000);   // the scrolling's own waits end when it stops moving
    EXPECT_EQ((UINT)(ID_TRK_LONG_FIRST + 89), frame->nResult);
}

// ---- how menus end ------------------------------------------------------------------------------

TEST_F(TrackTest, ASecondMenuClosesTheFirstAndTheFirstLoopLeavesItOpen)
{
    const int nLive = CExtPopupMenuWnd::testSeam().nLive;
    CExtPopupMenuWnd* pSecond = NULL;
    Run({
        {"a second menu opens while the first runs its loop",
         [&] {
             pSecond = new CExtPopupMenuWnd;
             EXPECT_TRUE(pSecond->LoadMenu(frame->m_hWnd, IDR_MENU_CONTEXT));
             EXPECT_TRUE(pSecond->TrackPopupMenu(0x0100, 20, 20));
             return true;
         }},
        WaitReturned("the first loop returned"),
        {"the second menu is still open", [&] { return Ready(pSecond); }},
        {"the first menu is gone",
         [&] {
             EXPECT_EQ(pSecond, TopMenu()) << "the first loop did not end the second tree";
             // the second menu lives: itself, its submenu and the submenu's own
             EXPECT_EQ(nLive + 3, CExtPopupMenuWnd::testSeam().nLive);
             return true;
         }},
        Key(VK_ESCAPE, "esc"),
        {"the second closed", [] { return Closed(); }},
    });
    EXPECT_EQ(nLive, CExtPopupMenuWnd::testSeam().nLive);
    EXPECT_TRUE(frame->bAnswer);
}

TEST_F(TrackTest, ACommandForAWindowThatIsGoneStillClosesTheTree)
{
    CWnd* pTarget = new CWnd;
    ASSERT_TRUE(pTarget->CreateEx(0, AfxRegisterWndClass(0), "target", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    const HWND hWndTarget = pTarget->m_hWnd;
    frame->build = [&](CExtPopupMenuWnd& menu) {
        ASSERT_TRUE(menu.InsertCustomItem(ID_TRK_RENAME, -1, "&Rename", NULL, CExtCmdIcon()));
        menu.SetCmdTargetToAllItems(hWndTarget);
    };
    Run({
        {"the target goes",
         [&] {
             pTarget->DestroyWindow();
             return !::IsWindow(hWndTarget);
         }},
        Key('R', "choose the item"), WaitReturned(),
    });
    delete pTarget;
    EXPECT_EQ((UINT)ID_TRK_RENAME, frame->nResult);
    EXPECT_TRUE(Closed());
    orvtest::pumpWaiting();
    EXPECT_TRUE(frame->commands.empty()) << "nothing went elsewhere";
}

TEST_F(TrackTest, TheOwnerGoingEndsTheMenu)
{
    const int nLive = CExtPopupMenuWnd::testSeam().nLive;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 300, 300, 60, 60, NULL, NULL));
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->LoadMenu(owner.m_hWnd, IDR_MENU_CONTEXT));
    ASSERT_TRUE(pMenu->TrackPopupMenu(0x0100, 320, 320));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return Ready(pMenu); }));
    owner.DestroyWindow();
    EXPECT_TRUE(orvtest::pumpUntil([] { return Closed(); })) << "the menu went with its owner";
    EXPECT_EQ(nLive, CExtPopupMenuWnd::testSeam().nLive) << "and was deleted";
}

// A menu tracked without the site (flag 0x4000) under a top-most window of another kind: a real
// click on it brings its whole open chain to the top, the open sub-menu above its parent.
TEST_F(TrackTest, AClickRaisesAMenuTrackedWithoutTheSiteWithItsOpenChain)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 300, 300, 60, 60, NULL, NULL));
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->LoadMenu(owner.m_hWnd, IDR_MENU_CONTEXT));
    ASSERT_TRUE(pMenu->TrackPopupMenu(0x4000, 320, 320));
    const HWND hMenu = pMenu->GetSafeHwnd();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ::IsWindowVisible(hMenu) && pMenu->IsAnimationFinished(); }));
    pMenu->ItemFocusSet(kSubmenu, true, true);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ChildShown(pMenu, kSubmenu); }));
    const HWND hSub = ChildOf(pMenu, kSubmenu)->GetSafeHwnd();
    auto above = [](HWND hTop, HWND hBelow) {
        for (HWND h = ::GetWindow(hTop, GW_HWNDNEXT); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (h == hBelow)
                return true;
        return false;
    };
    // a top-most window over the sub-menu and the parent's right edge
    CRect rcMenu, rcSub;
    ::GetWindowRect(hMenu, &rcMenu);
    ::GetWindowRect(hSub, &rcSub);
    CRect rcCover(rcMenu.right - 12, std::min(rcMenu.top, rcSub.top), std::max(rcMenu.right, rcSub.right) + 5,
                  std::max(rcMenu.bottom, rcSub.bottom));
    const HWND hCover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, "STATIC", "cover", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                          rcCover.left, rcCover.top, rcCover.Width(), rcCover.Height(), NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hCover);
    orvtest::pumpWaiting();
    ASSERT_TRUE(above(hCover, hSub));
    ASSERT_TRUE(above(hCover, hMenu));
    const POINT pt = ItemPoint(pMenu, kOpen);
    ASSERT_LT(pt.x, rcCover.left);
    ASSERT_TRUE(MoveOnto(pt));
    ClickAt(pt);
    EXPECT_TRUE(orvtest::pumpUntil([&] { return above(hSub, hCover) && above(hMenu, hCover); }))
        << "the click did not raise the chain";
    EXPECT_TRUE(above(hSub, hMenu)) << "the open sub-menu stays above its parent";
    EXPECT_TRUE(::IsWindowVisible(hSub)) << "the click closed nothing";
    ::DestroyWindow(hCover);
    delete pMenu;   // a menu tracked without the site stays its caller's
    owner.DestroyWindow();
}

TEST_F(TrackTest, TheProgramEndingEndsTheMenu)
{
    frame->bDropQuit = true;
    Run({
        {"the program is asked to end", [] {
             ::PostQuitMessage(0);
             return true;
         }},
        WaitReturned(),
    });
    EXPECT_TRUE(Closed());
    EXPECT_EQ(0u, frame->nResult);
}

}  // namespace
