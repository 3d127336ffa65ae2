// The menu bar in a test frame under Xvfb: the buttons it makes from the frame's menu (and from a
// menu loaded later), the sweep of the pull-down commands, the deferred work collapsing into one
// message, what reaches the frame while the bar is created; then driven by real keys and clicks:
// the keyboard as one table of key scripts, clicks opening, switching and choosing, the caption's
// system menu, and pictures of the bar with a pull-down open in every look.
#include "orv/UiTest.h"
#include "TestLooks.h"
#include "orv/TestEnv.h"
#include "orv/ScreenPixels.h"
#include "DisplayStacking.h"
#include <afxdocking.h>
#include "CComboBox.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtCmdProfile.h"
#include "CExtMenuControlBar.h"
#include "CExtPaintManager.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPaintManagerOffice2003.h"
#include "CExtPaintManagerStudio2005.h"
#include "CExtPaintManagerXP.h"
#include "CExtPopupMenuWnd.h"
#include "CExtPopupMenuSite.h"
#include "menubar_test_resources.h"
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kProfile[] = "menubar test";
const UINT kMenuBarID = 32771;
const DWORD kMenuBarStyle = 0x5640283C;
const DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// The buttons the frame's menu gives.
enum { kFile = 0, kEdit = 1, kView = 2, kRun = 3, kHelp = 4, kButtons = 5 };

bool Is24() { return CExtPaintManager::GetScreenBitsPerPixel() > 8; }

CExtPopupMenuSite& Site() { return CExtPopupMenuSite::g_DefPopupMenuSite; }
CExtPopupMenuWnd* TopMenu() { return dynamic_cast<CExtPopupMenuWnd*>(Site().GetTopMenu()); }

// Shown, finished opening and holding the input.
bool Ready(const CExtPopupMenuWnd* p) {
    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindowVisible(p->GetSafeHwnd()) && p->IsAnimationFinished() &&
           Site().GetAnimatedMenu() == NULL && Site().GetCapturedMenu() == p;
}

// A mouse button event at a point (the event carries the point: under Wine a late pointer event
// may have put the cursor back since it was moved there).
void ButtonAt(POINT pt, DWORD dwFlags) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)(((LONGLONG)pt.x * 65536 + 32768) / cx);
    in.mi.dy = (LONG)(((LONGLONG)pt.y * 65536 + 32768) / cy);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwFlags;
    ::SendInput(1, &in, sizeof in);
}

// The menu's own rectangle on the screen (body and shadow): a joined menu's window holds its
// owner's area beside it too.
CRect MenuRectOnScreen(const CExtPopupMenuWnd* pMenu) {
    CRect rc = pMenu->GetMenuRect();
    ::ClientToScreen(pMenu->GetSafeHwnd(), (POINT*)&rc.left);
    ::ClientToScreen(pMenu->GetSafeHwnd(), (POINT*)&rc.right);
    return rc;
}

// The windows the left-button presses of the thread are delivered to, as they are taken from the
// queue (after the hooks that may swallow them, or after a popup handed them on).
struct PressWatch {
    PressWatch() {
        s_pWatch = this;
        hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &PressWatch::Proc, NULL, ::GetCurrentThreadId());
    }
    ~PressWatch() {
        ::UnhookWindowsHookEx(hHook);
        s_pWatch = nullptr;
    }
    static LRESULT CALLBACK Proc(int nCode, WPARAM wParam, LPARAM lParam) {
        const MSG* pMsg = (const MSG*)lParam;
        if (nCode == HC_ACTION && wParam == PM_REMOVE && s_pWatch != nullptr &&
            (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK)) {
            s_pWatch->hTarget = pMsg->hwnd;
            s_pWatch->targets.push_back(pMsg->hwnd);
            s_pWatch->nPresses++;
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static PressWatch* s_pWatch;
    HHOOK hHook = NULL;
    HWND hTarget = NULL;
    std::vector<HWND> targets;   // every press, in order
    int nPresses = 0;
};
PressWatch* PressWatch::s_pWatch = nullptr;

bool Closed() { return Site().IsEmpty() && !Site().AreHooksInstalled() && !CExtPopupMenuWnd::IsAnyMenuTracked(); }

// The system's own menu window, shown: the menu bar must never let it open.
bool NativeMenuShown() {
    for (HWND h = ::FindWindowA("#32768", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "#32768", NULL))
        if (::IsWindowVisible(h))
            return true;
    return false;
}

// The frame the GUI has: a menu bar made from its menu, a tool bar, a view holding a combo box.
// Its PreTranslateMessage hands the keys to the menu bar as the GUI's frame does. Commands that
// reach it are recorded; the system's keyboard-menu command that gets past the menu bar is counted
// and refused (a lone Alt or F10 that reached the default procedure would start the system's own
// menu loop over ours, and the test would wait inside it).
class MenuFrame : public CFrameWnd {
public:
    bool Build(bool bWithMenu) {
        if (!Create(NULL, "Menu bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 560, 340), NULL,
                    bWithMenu ? MAKEINTRESOURCE(IDR_MB_MENU) : NULL))
            return false;
        if (!m_view.Create(AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), NULL, WS_CHILD | WS_VISIBLE,
                           CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
            return false;
        if (!m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 160, 120), &m_view, 100))
            return false;
        m_combo.AddString("one");
        m_combo.AddString("two");
        if (!g_CmdManager->ProfileSetup(kProfile, m_hWnd))
            return false;
        if (bWithMenu && !g_CmdManager->UpdateFromMenu(kProfile, ::GetMenu(m_hWnd)))
            return false;
        CExtCmdItem zoom(ID_MB_ZOOM);
        zoom.m_sToolbarText = "&Zoom";
        g_CmdManager->SetCommand(kProfile, &zoom);
        if (!CExtControlBar::FrameEnableDocking(this))
            return false;
        // a command waiting for the frame while the bar is made: it must find the frame built
        PostMessage(WM_COMMAND, ID_MB_NEW);
        if (!m_menuBar.Create(NULL, this, kMenuBarID, kMenuBarStyle))
            return false;
        if (!m_toolBar.Create("Tools", this, 0xE800, kToolBarStyle))
            return false;
        const UINT ids[] = {ID_MB_ZOOM};
        m_toolBar.SetButtons(ids, 1);
        m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
        DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
        RecalcLayout();
        m_bBuilt = true;
        return true;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (m_bRouteKeys && m_menuBar.GetSafeHwnd() != NULL && m_menuBar.TranslateKeyboardMessage(pMsg))
            return TRUE;
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
        if (nMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
            m_nKeyMenu++;
            return 0;
        }
        return CFrameWnd::WindowProc(nMsg, wParam, lParam);
    }

    CExtMenuControlBar m_menuBar;
    CExtToolControlBar m_toolBar;
    CWnd m_view;
    CComboBox m_combo;
    bool m_bBuilt = false;
    bool m_bRouteKeys = true;       // hand the keys to the menu bar
    std::vector<UINT> m_commands;   // commands that reached the frame, in order
    std::vector<bool> m_builtThen;  // for each: whether the frame was whole when it arrived
    int m_nKeyMenu = 0;

protected:
    afx_msg void OnCommandRange(UINT nID) {
        m_commands.push_back(nID);
        m_builtThen.push_back(m_bBuilt && m_view.GetSafeHwnd() != NULL && m_toolBar.GetSafeHwnd() != NULL);
    }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID != ID_MB_UNDO); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_MB_NEW, ID_MB_OTHER, OnCommandRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MB_NEW, ID_MB_OTHER, OnUpdateRange)
END_MESSAGE_MAP()

struct MenuBarTest : ::testing::Test {
    MenuFrame* pFrame = nullptr;
    HWND hFrame = NULL;
    std::vector<UINT> startCommands;   // commands that reached the frame while it opened
    std::vector<bool> startBuilt;

    void Open(bool bWithMenu = true) {
        orvtest::uiApp("menu bar tests");
        CExtToolControlBar::g_bMenuTracking = false;
        pFrame = new MenuFrame;
        ASSERT_TRUE(pFrame->Build(bWithMenu));
        hFrame = pFrame->m_hWnd;
        AfxGetApp()->m_pMainWnd = pFrame;
        pFrame->UpdateWindow();
        pFrame->SetForegroundWindow();
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetForegroundWindow() == hFrame; }));
        orvtest::pumpWaiting();
        pFrame->m_view.SetFocus();
        orvtest::pumpWaiting();
        startCommands = pFrame->m_commands;
        startBuilt = pFrame->m_builtThen;
        pFrame->m_commands.clear();
        pFrame->m_builtThen.clear();
    }
    void TearDown() override {
        AfxGetApp()->m_pMainWnd = nullptr;
        CExtPopupMenuWnd::CancelMenuTracking();
        if (::IsWindow(hFrame)) {
            g_CmdManager->ProfileWndRemove(hFrame, true);
            pFrame->DestroyWindow();
        }
        orvtest::pumpWaiting();
        CExtToolControlBar::g_bMenuTracking = false;
        g_PaintManager.InstallPaintManager(NULL);
    }
    CExtMenuControlBar& Bar() { return pFrame->m_menuBar; }
    POINT ButtonPoint(int nIndex, int dx = 0) {
        CRect rc;
        Bar().GetButtonRect(nIndex, &rc);
        POINT pt = {rc.CenterPoint().x + dx, rc.CenterPoint().y};
        return orvtest::screenPoint(Bar().m_hWnd, pt);
    }
    // The open pull-down's button (-1: none), or -2 for the frame's system menu.
    int OpenMenu() {
        if (!Ready(TopMenu()))
            return -1;
        if (Bar().m_nBtnIdxMenuTracking >= 0)
            return Bar().m_nBtnIdxMenuTracking;
        return TopMenu()->GetOwnerHwnd() == hFrame ? -2 : -3;
    }
    // Everything closed: no menu, no highlight, no capture.
    void Quieten() {
        CExtPopupMenuWnd::CancelMenuTracking();
        if (Bar().IsKeyboardTracking())
            Bar().SendMessage(CExtToolControlBar::g_nMsgTrackButtonMenu, (WPARAM)-1);
        CExtToolControlBar::CancelAllBarsTracking();
        EXPECT_TRUE(orvtest::pumpUntil([] { return Closed(); }));
        pFrame->m_commands.clear();
        pFrame->m_builtThen.clear();
    }
    // Everything closed, the look put in and drawn (the frame and, for a floating bar, its mini
    // frame), and the pointer moved to ptAway over the view; false when the pointer did not get there.
    bool ShowLook(const TestLook& look, POINT ptAway) {
        Quieten();
        g_PaintManager.InstallPaintManager(look.make());
        pFrame->RecalcLayout();
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(::GetAncestor(Bar().m_hWnd, GA_ROOT), NULL, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const bool bMoved = orvtest::moveTo(ptAway, pFrame->m_view.m_hWnd);
        orvtest::pumpWaiting();
        return bMoved;
    }
};

// Waits until every key sent so far was taken from the queue and what it posted was handled.
void Settle() {
    orvtest::pumpUntil([] { return HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE)) == 0; }, 3000);
    orvtest::pumpWaiting();
}

// One key event after the last one was handled and, for a key-down, once the open menu's least
// interval between two key-downs has passed since it took the last one (a key sooner than that
// would go to the focused window instead of the menu).
void Key(WORD vk, bool bDown) {
    Settle();
    // an opening menu takes no keys until it has finished opening
    orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked() || Ready(TopMenu()); }, 3000);
    if (bDown)
        orvtest::keyDownApart(vk, 2 * CExtPopupMenuSite::g_nPopupMinKeyInterval + 10);
    else
        orvtest::keyUp(vk);
    Settle();
}

// A key script: "+X" presses X, "-X" releases it, "X" presses and releases it (X a key name).
WORD KeyCode(const std::string& s) {
    if (s == "Alt") return VK_MENU;
    if (s == "Shift") return VK_SHIFT;
    if (s == "Left") return VK_LEFT;
    if (s == "Right") return VK_RIGHT;
    if (s == "Down") return VK_DOWN;
    if (s == "Enter") return VK_RETURN;
    if (s == "Esc") return VK_ESCAPE;
    if (s == "Space") return VK_SPACE;
    if (s == "F10") return VK_F10;
    return (WORD)s[0];
}

void RunKeys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        if (k[0] == '+') {
            Key(KeyCode(k.substr(1)), true);
        } else if (k[0] == '-') {
            Key(KeyCode(k.substr(1)), false);
        } else {
            Key(KeyCode(k), true);
            Key(KeyCode(k), false);
        }
    }
}

}  // namespace

// 1. The buttons come from the frame's menu (which the frame no longer shows); a frame without a
// menu has an empty bar until one is loaded; a native menu set on the frame again goes.
TEST_F(MenuBarTest, ButtonsFromTheMenu) {
    Open(true);
    EXPECT_EQ(NULL, ::GetMenu(hFrame)) << "the frame still shows its native menu";
    struct Row {
        const char* text;
        bool pullDown;
    };
    const Row rows[kButtons] = {{"&File", true}, {"&Edit", true}, {"&View", true}, {"&Run", false}, {"&Help", true}};
    ASSERT_EQ(kButtons, Bar().GetButtonsCount());
    for (int i = 0; i < kButtons; i++) {
        CExtBarButton* p = Bar().GetButton(i);
        EXPECT_EQ(rows[i].text, std::string((LPCTSTR)p->GetText())) << i;
        EXPECT_EQ(rows[i].pullDown, p->HasDropDownMenu()) << rows[i].text;
        EXPECT_FALSE(Bar().IsChevronButton(i)) << "a menu bar has no chevron";
    }
    EXPECT_EQ(ID_MB_RUN, Bar().GetButtonCommand(kRun));
    EXPECT_EQ(CSize(23, 20), Bar().GetButtonDefaultSize());
    EXPECT_EQ(Bar().FindButtonByMnemonic('H'), kHelp);

    // a native menu that comes back is taken off the frame and the bar is rebuilt once
    CMenu native;
    native.LoadMenu(IDR_MB_OTHER);
    ::SetMenu(hFrame, native.Detach());
    pFrame->SendMessage(WM_NULL);
    EXPECT_EQ(NULL, ::GetMenu(hFrame));
    orvtest::pumpWaiting();
    EXPECT_EQ(kButtons, Bar().GetButtonsCount());
}

TEST_F(MenuBarTest, FrameWithoutMenuHasAnEmptyBarUntilOneIsLoaded) {
    Open(false);
    EXPECT_EQ(0, Bar().GetButtonsCount());
    EXPECT_EQ(NULL, Bar().GetCurrentMenu());
    ASSERT_TRUE(Bar().LoadMenuFromResource(IDR_MB_OTHER));
    ASSERT_EQ(2, Bar().GetButtonsCount());
    EXPECT_EQ("&Tools", std::string((LPCTSTR)Bar().GetButton(0)->GetText()));
    EXPECT_EQ("&Window", std::string((LPCTSTR)Bar().GetButton(1)->GetText()));
    EXPECT_FALSE(Bar().LoadMenuFromResource(0x7FFF)) << "a menu resource that does not exist";
}

// 2. Rebuilding sweeps the commands of the earlier pull-down buttons: however often the bar is
// rebuilt, the profile holds one command per pull-down.
TEST_F(MenuBarTest, RebuildingLeavesNoEarlierPullDownCommands) {
    Open(true);
    CExtCmdProfile* pProfile = g_CmdManager->GetProfile(kProfile);
    ASSERT_NE(nullptr, pProfile);
    const INT_PTR nCommands = pProfile->GetCommandCount();
    std::vector<UINT> first;
    for (int i = 0; i < kButtons; i++)
        if (Bar().GetButton(i)->HasDropDownMenu()) {
            first.push_back(Bar().GetButtonCommand(i));
            CExtCmdItem* pItem = g_CmdManager->GetCommand(kProfile, first.back());
            ASSERT_NE(nullptr, pItem);
            EXPECT_NE(0u, pItem->m_dwStateFlags & 0x40) << "a pull-down's command is flagged";
        }
    ASSERT_EQ(4u, first.size());
    for (int nRound = 0; nRound < 2; nRound++) {
        ASSERT_TRUE(Bar().UpdateMenuBar(true));
        EXPECT_EQ(nCommands, pProfile->GetCommandCount()) << "round " << nRound;
    }
    std::vector<UINT> now;
    for (int i = 0; i < Bar().GetButtonsCount(); i++)
        now.push_back(Bar().GetButtonCommand(i));
    for (UINT id : first)
        if (std::find(now.begin(), now.end(), id) == now.end()) {
            EXPECT_EQ(nullptr, g_CmdManager->GetCommand(kProfile, id)) << "an earlier pull-down's command " << id;
        }
    // the plain commands of the menu stay
    EXPECT_NE(nullptr, g_CmdManager->GetCommand(kProfile, ID_MB_RUN));
    EXPECT_NE(nullptr, g_CmdManager->GetCommand(kProfile, ID_MB_COPY));
}

// 3. Deferred requests made within one message post one timer message; a rebuild takes the
// place of a pending re-hook.
TEST_F(MenuBarTest, RepeatedRequestsPostOneTimerMessage) {
    Open(true);
    struct Case {
        const char* name;
        int rebuilds, rehooks;
        bool rehookFirst;
        int expect13, expect14;
    };
    const Case cases[] = {
        {"three rebuilds", 3, 0, false, 0, 1},
        {"three re-hooks", 0, 3, false, 1, 0},
        {"re-hooks, then a rebuild", 1, 2, true, 1, 1},
        {"a rebuild, then re-hooks", 2, 2, false, 0, 1},
    };
    for (const Case& c : cases) {
        orvtest::pumpWaiting();
        auto rebuild = [&] {
            for (int i = 0; i < c.rebuilds; i++)
                Bar().PostUpdateMenuBar();
        };
        auto rehook = [&] {
            for (int i = 0; i < c.rehooks; i++)
                Bar().PostHookActiveMdiChild();
        };
        if (c.rehookFirst) {
            rehook();
            rebuild();
        } else {
            rebuild();
            rehook();
        }
        int n13 = 0, n14 = 0;
        MSG msg;
        while (::PeekMessageA(&msg, Bar().m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.wParam == 13)
                n13++;
            if (msg.wParam == 14)
                n14++;
            ::DispatchMessageA(&msg);
        }
        EXPECT_EQ(c.expect13, n13) << c.name << ": re-hook messages";
        EXPECT_EQ(c.expect14, n14) << c.name << ": rebuild messages";
        EXPECT_EQ(kButtons, Bar().GetButtonsCount()) << c.name;
        // once handled, a new request posts again
        Bar().PostUpdateMenuBar();
        EXPECT_TRUE(::PeekMessageA(&msg, Bar().m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name;
        ::DispatchMessageA(&msg);
    }
}

// 4. A command waiting for the frame while its menu bar is being made reaches it only once the
// frame is whole (the bar's creation lets nothing of the frame's run).
TEST_F(MenuBarTest, NothingReachesAHalfBuiltFrame) {
    Open(true);
    ASSERT_EQ(1u, startCommands.size());
    EXPECT_EQ(ID_MB_NEW, startCommands[0]);
    EXPECT_TRUE(startBuilt[0]) << "the waiting command ran while the frame was half built";
}

// 5. The keyboard, with real keys: what is highlighted, which menu is open and which command
// reached the frame afterwards.
TEST_F(MenuBarTest, KeyScripts) {
    Open(true);
    const int kSys = -2;
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int highlight;   // the keyboard highlight's button, -1 none
        int open;        // the open pull-down's button, kSys the frame's system menu, -1 none
        UINT command;    // the command that reached the frame, 0 none
        bool comboDropped = false;
        bool notRouted = false;   // a frame that does not hand its keys to the menu bar
    };
    const Case cases[] = {
        {"Alt alone highlights the first item", {"+Alt", "-Alt"}, kFile, -1, 0},
        {"Alt with Shift between does nothing", {"+Alt", "Shift", "-Alt"}, -1, -1, 0},
        {"Alt with a letter of no item between does nothing", {"+Alt", "Q", "-Alt"}, -1, -1, 0},
        {"a second Alt ends the highlight", {"Alt", "Alt"}, -1, -1, 0},
        {"Esc ends the highlight", {"Alt", "Esc"}, -1, -1, 0},
        {"Alt+F opens File", {"+Alt", "F", "-Alt"}, -1, kFile, 0},
        {"Alt+H opens Help", {"+Alt", "H", "-Alt"}, -1, kHelp, 0},
        {"Alt+R delivers the plain command at once", {"+Alt", "R", "-Alt"}, -1, -1, ID_MB_RUN},
        {"Alt+Z acts on the tool bar's button", {"+Alt", "Z", "-Alt"}, -1, -1, ID_MB_ZOOM},
        {"a letter with the highlight on acts as with Alt", {"Alt", "E"}, -1, kEdit, 0},
        {"Left from the first wraps to the last", {"Alt", "Left"}, kHelp, -1, 0},
        {"Right from the last wraps to the first", {"Alt", "Left", "Right"}, kFile, -1, 0},
        {"Right moves on", {"Alt", "Right", "Right"}, kView, -1, 0},
        {"Down opens the highlighted pull-down", {"Alt", "Down"}, -1, kFile, 0},
        {"Enter opens the highlighted pull-down", {"Alt", "Right", "Enter"}, -1, kEdit, 0},
        {"Enter on a plain command delivers it and ends the highlight", {"Alt", "Left", "Left", "Enter"}, -1, -1, ID_MB_RUN},
        {"Right from an open pull-down opens the next", {"+Alt", "F", "-Alt", "Right"}, -1, kEdit, 0},
        {"Right from the last pull-down opens the system menu", {"+Alt", "H", "-Alt", "Right"}, -1, kSys, 0},
        {"Left from the first pull-down opens the system menu", {"+Alt", "F", "-Alt", "Left"}, -1, kSys, 0},
        {"Right from the system menu opens the first pull-down", {"+Alt", "Space", "-Alt", "Right"}, -1, kFile, 0},
        {"Alt+Space opens the system menu", {"+Alt", "Space", "-Alt"}, -1, kSys, 0},
        {"Enter in an open pull-down chooses its item", {"+Alt", "E", "-Alt", "Down", "Enter"}, -1, -1, ID_MB_COPY},
        {"F10 is an ordinary key", {"F10"}, -1, -1, 0},
        {"while a combo box's list is dropped Alt stays with it", {"+Alt", "-Alt"}, -1, -1, 0, true},
        {"while a combo box's list is dropped letters stay with it", {"+Alt", "F", "-Alt"}, -1, -1, 0, true},
        {"a lone Alt the frame did not hand over starts no menu loop", {"Alt"}, -1, -1, 0, false, true},
        {"F10 the frame did not hand over starts no menu loop", {"F10"}, -1, -1, 0, false, true},
        {"Alt+Space the frame did not hand over opens the system menu", {"+Alt", "Space", "-Alt"}, -1, kSys, 0, false, true},
    };
    for (const Case& c : cases) {
        Quieten();
        pFrame->m_nKeyMenu = 0;
        pFrame->m_bRouteKeys = !c.notRouted;
        if (c.comboDropped) {
            pFrame->m_combo.SetFocus();
            pFrame->m_combo.ShowDropDown(TRUE);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return pFrame->m_combo.GetDroppedState() != FALSE; })) << c.name;
        } else {
            pFrame->m_view.SetFocus();
        }
        orvtest::pumpWaiting();
        RunKeys(c.keys);
        orvtest::pumpUntil([&] {
            return (c.open == -1 || OpenMenu() == c.open) && (c.command == 0 || !pFrame->m_commands.empty());
        }, 3000);
        Settle();
        const int nHighlight = Bar().IsKeyboardTracking() ? Bar().GetFlatTrackingIndex() : -1;
        EXPECT_EQ(c.highlight, nHighlight) << c.name;
        EXPECT_EQ(c.open, OpenMenu()) << c.name;
        if (c.command == 0) {
            EXPECT_TRUE(pFrame->m_commands.empty()) << c.name << ": " << (pFrame->m_commands.empty() ? 0 : pFrame->m_commands[0]);
        } else {
            EXPECT_EQ(std::vector<UINT>{c.command}, pFrame->m_commands) << c.name;
        }
        EXPECT_EQ(0, pFrame->m_nKeyMenu) << c.name << ": the system's keyboard menu was asked for";
        EXPECT_FALSE(NativeMenuShown()) << c.name;
        if (c.highlight >= 0) {
            EXPECT_NE(0u, Bar().GetButtonStyle(c.highlight) & TBBS_PRESSED) << c.name << ": the highlight is not drawn";
        }
        pFrame->m_bRouteKeys = true;
        if (c.comboDropped) {
            pFrame->m_combo.ShowDropDown(FALSE);
            pFrame->m_view.SetFocus();
        }
    }
    Quieten();
}

// 6. Clicks: a click opens a pull-down, moving onto another button moves the menu there, a click
// on an item delivers its command and closes everything; a click on the open button closes it.
TEST_F(MenuBarTest, ClicksOpenSwitchAndChoose) {
    Open(true);
    // Copy is shown before the menu is expanded, as a command in use would be
    g_CmdManager->GetCommand(kProfile, ID_MB_COPY)->SetAlwaysVisible(true);
    // the press opens the menu, which takes the release: the click is queued whole
    ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile), Bar().m_hWnd));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
    ASSERT_TRUE(orvtest::moveUntil(ButtonPoint(kEdit), [&] { return OpenMenu() == kEdit; }))
        << "the menu did not move to Edit: " << OpenMenu();
    ASSERT_TRUE(orvtest::moveUntil(ButtonPoint(kView, 2), [&] { return OpenMenu() == kView; }));
    ASSERT_TRUE(orvtest::moveUntil(ButtonPoint(kEdit, -2), [&] { return OpenMenu() == kEdit; }));
    CExtPopupMenuWnd* pMenu = TopMenu();
    ASSERT_NE(nullptr, pMenu);
    const int nCopy = pMenu->ItemFindPosForCmdID(ID_MB_COPY);
    ASSERT_GE(nCopy, 0);
    ASSERT_TRUE(pMenu->ItemIsDisplayed(nCopy));
    POINT pt = pMenu->GetItemRect(nCopy).CenterPoint();
    ::ClientToScreen(pMenu->GetSafeHwnd(), &pt);
    const HWND hMenu = pMenu->GetSafeHwnd();
    ASSERT_TRUE(orvtest::moveUntil(pt, [&] {
        POINT now;
        return ::IsWindow(hMenu) && ::GetCursorPos(&now) && now.x == pt.x && now.y == pt.y;
    }));
    ButtonAt(pt, MOUSEEVENTF_LEFTDOWN);
    ButtonAt(pt, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !pFrame->m_commands.empty() && Closed(); }))
        << "commands " << pFrame->m_commands.size() << ", open " << OpenMenu() << ", " << orvtest::recentMouseMessages();
    EXPECT_EQ(std::vector<UINT>{ID_MB_COPY}, pFrame->m_commands);
    EXPECT_EQ(-1, Bar().m_nBtnIdxMenuTracking);
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);

    // the plain command button delivers on its click
    pFrame->m_commands.clear();
    ASSERT_TRUE(orvtest::click(ButtonPoint(kRun, 3), Bar().m_hWnd));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !pFrame->m_commands.empty(); }));
    EXPECT_EQ(std::vector<UINT>{ID_MB_RUN}, pFrame->m_commands);
    EXPECT_TRUE(Closed());
}

// 7. A right click on the caption opens the frame's system menu as the library's popup at the
// cursor; the system's own menu never opens.
TEST_F(MenuBarTest, CaptionRightClickOpensTheSystemMenuAsALibraryPopup) {
    Open(true);
    CRect rcWnd, rcClient;
    ::GetWindowRect(hFrame, &rcWnd);
    ::GetClientRect(hFrame, &rcClient);
    ::MapWindowPoints(hFrame, NULL, (POINT*)&rcClient, 2);
    if (rcClient.top - rcWnd.top < 8)
        GTEST_SKIP() << "the display gives the frame no caption of its own";
    POINT pt = {rcWnd.CenterPoint().x, rcWnd.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
    ASSERT_EQ(HTCAPTION, ::SendMessageA(hFrame, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
    ASSERT_TRUE(orvtest::moveTo(pt, hFrame));
    ButtonAt(pt, MOUSEEVENTF_RIGHTDOWN);
    ButtonAt(pt, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == -2; })) << orvtest::recentMouseMessages();
    Settle();
    ASSERT_EQ(-2, OpenMenu()) << "the menu did not stay open after the click";
    EXPECT_FALSE(NativeMenuShown());
    CExtPopupMenuWnd* pMenu = TopMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_GE(pMenu->ItemFindPosForCmdID(SC_CLOSE), 0) << "the system menu's items";
    CRect rcMenu;
    ::GetWindowRect(pMenu->GetSafeHwnd(), &rcMenu);
    EXPECT_LE(std::abs(rcMenu.left - pt.x), 4) << "opened at the cursor";
    orvtest::pressKey(VK_ESCAPE);
    EXPECT_TRUE(orvtest::pumpUntil([] { return Closed(); }));
    EXPECT_FALSE(NativeMenuShown());
}

// 8. Closing the frame while a pull-down is open leaves no menu, hook or capture.
TEST_F(MenuBarTest, ClosingTheFrameWithAPullDownOpen) {
    Open(true);
    ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kHelp), Bar().m_hWnd));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kHelp; }));
    AfxGetApp()->m_pMainWnd = nullptr;
    g_CmdManager->ProfileWndRemove(hFrame, true);
    pFrame->DestroyWindow();
    EXPECT_TRUE(orvtest::pumpUntil([] { return Closed(); }));
    EXPECT_EQ(NULL, ::GetCapture());
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
}

// 9. The bar with a pull-down open in each look, kept as menubar_<look>_<depth>.png; the bar and
// the pull-down read as light areas with dark text.
TEST_F(MenuBarTest, PicturesPerLook) {
    Open(true);
    const auto& looks = kTestLooks;
    // every item shown at once (a new profile counts every command as rarely used)
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    int dx = 0;
    for (const TestLook& look : looks) {
        Quieten();
        g_PaintManager.InstallPaintManager(look.make());
        pFrame->RecalcLayout();
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        orvtest::pumpWaiting();
        dx = dx == 0 ? 2 : 0;   // a press at the same point soon after the last would be a double click
        ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd)) << look.name;
        ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << look.name;
        orvtest::pumpWaiting();
        const CRect rcMenu = MenuRectOnScreen(TopMenu());
        CRect rcBar;
        Bar().GetWindowRect(&rcBar);
        orvtest::Picture shot;
        const std::string name = std::string("menubar_") + look.name + (Is24() ? "_24" : "_8");
        ASSERT_TRUE(orvtest::screenshot(name, &shot)) << name;
        EXPECT_EQ("", shot.lightAreaProblem(rcMenu.left + 2, rcMenu.top + 2, rcMenu.right - 6, rcMenu.bottom - 6))
            << look.name << ": the pull-down";
        CRect rcButtons;
        Bar().GetButtonRect(kEdit, &rcButtons);
        Bar().ClientToScreen(&rcButtons);
        EXPECT_EQ("", shot.lightAreaProblem(rcButtons.left, rcButtons.top, rcButtons.right, rcButtons.bottom, 5))
            << look.name << ": the bar's Edit button";
        EXPECT_GE(rcMenu.Height(), 5 * 16) << look.name << ": the pull-down shows its items";
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}

// 10. Docked at the left side of a frame too short for its buttons, the bar goes on in further
// columns: every button lies inside the bar, none over another, the bar inside the frame, and a
// click on the last button opens its pull-down. Kept as menubar_left_<look>_<depth>.png; the
// first pull-down open at the side as menubar_left_open_<look>_<depth>.png.
TEST_F(MenuBarTest, DockedAtASideInAShortFrameWrapsIntoColumns) {
    Open(true);
    pFrame->DockControlBar(&Bar(), AFX_IDW_DOCKBAR_LEFT);
    pFrame->MoveWindow(40, 40, 420, 150);
    // every item shown at once (a new profile counts every command as rarely used)
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    int dx = 0;
    for (const TestLook& look : kTestLooks) {
        SCOPED_TRACE(look.name);
        Quieten();
        g_PaintManager.InstallPaintManager(look.make());
        pFrame->RecalcLayout();
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        orvtest::pumpWaiting();
        ASSERT_TRUE(Bar().IsDockedVertically());
        CRect rcClient, rcBar, rcFrameClient;
        Bar().GetClientRect(&rcClient);
        Bar().GetWindowRect(&rcBar);
        pFrame->GetClientRect(&rcFrameClient);
        pFrame->ClientToScreen(&rcFrameClient);
        EXPECT_TRUE(rcBar.top >= rcFrameClient.top && rcBar.bottom <= rcFrameClient.bottom)
            << "the bar runs off the frame's end: " << rcBar.bottom << " below " << rcFrameClient.bottom;
        std::vector<CRect> rects;
        for (int i = 0; i < kButtons; i++) {
            CRect rc;
            Bar().GetButtonRect(i, &rc);
            EXPECT_TRUE(Bar().GetButton(i)->IsVisible()) << i;
            EXPECT_TRUE(rc.left >= rcClient.left && rc.right <= rcClient.right && rc.top >= rcClient.top &&
                        rc.bottom <= rcClient.bottom)
                << "button " << i << " (" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom
                << ") lies outside the bar's " << rcClient.right << " by " << rcClient.bottom;
            for (size_t j = 0; j < rects.size(); j++) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&rc, &rects[j])) << "button " << i << " over " << j;
            }
            EXPECT_EQ(i, Bar().HitTestButton(rc.CenterPoint().x, rc.CenterPoint().y)) << "button " << i;
            rects.push_back(rc);
        }
        EXPECT_GT(rects[kHelp].left, rects[kFile].left) << "the last button is in a further column";
        orvtest::Picture shot;
        ASSERT_TRUE(orvtest::screenshot(std::string("menubar_left_") + look.name + (Is24() ? "_24" : "_8"), &shot));
        // the last button is reachable: a click opens its pull-down
        dx = dx == 0 ? 2 : 0;
        ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kHelp, dx), Bar().m_hWnd));
        EXPECT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kHelp; })) << orvtest::recentMouseMessages();

        // File's pull-down opens at the bar's side, joined to the button in the looks that join
        // them; the two shadows meet there: the body's shadow runs under the body to its left
        // edge, where the button's area ends. Kept as menubar_left_open_<look>_<depth>.png.
        Quieten();
        ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd));
        ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
        orvtest::pumpWaiting();
        CExtPopupMenuWnd* pMenu = TopMenu();
        const CRect rcMenu = MenuRectOnScreen(pMenu);
        const int s = pMenu->GetShadowSize();
        const CRect rcBody(rcMenu.left, rcMenu.top, rcMenu.right - s, rcMenu.bottom - s);
        orvtest::Picture open;
        ASSERT_TRUE(orvtest::screenshot(std::string("menubar_left_open_") + look.name + (Is24() ? "_24" : "_8"), &open));
        if (pMenu->GetCombineAreaState() == 0 || !Is24())
            continue;   // not joined in this look; a palette display's shadow is a plain pattern
        EXPECT_EQ(CExtPaintManager::CombineLeft, pMenu->GetCombineAreaState());
        const COLORREF crBefore = shot.pixel(rcBody.left + 2, rcBody.bottom + 1);
        const COLORREF crAfter = open.pixel(rcBody.left + 2, rcBody.bottom + 1);
        EXPECT_LT(GetRValue(crAfter) + GetGValue(crAfter) + GetBValue(crAfter),
                  GetRValue(crBefore) + GetGValue(crBefore) + GetBValue(crBefore))
            << "the body's shadow does not reach its left end under the joined menu";
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}

// 11. A popup joined below an owner area exactly as wide as its body: the owner area's shadow
// runs down its right edge into the popup's window and meets the body's shadow, which starts
// where the owner's ends (no rounded top end between them). Kept as
// menus_joined_shadow_<look>_<depth>.png.
TEST_F(MenuBarTest, JoinedPopupShowsTheOwnerAreasShadowMeetingItsOwn) {
    Open(true);
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    const UINT nFlags = CExtPopupMenuWnd::TMF_ALIGN_BOTTOM | CExtPopupMenuWnd::TMF_COMBINE;
    auto track = [&](const CRect& rcOwner) {
        CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
        if (!pMenu->LoadMenu(hFrame, IDR_MB_MENU, true) || !pMenu->TrackPopupMenu(nFlags, rcOwner.left, rcOwner.bottom, &rcOwner)) {
            delete pMenu;
            return false;
        }
        return orvtest::pumpUntil([&] { return Ready(TopMenu()); });
    };
    for (const TestLook& look : kTestLooks) {
        SCOPED_TRACE(look.name);
        Quieten();
        g_PaintManager.InstallPaintManager(look.make());
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        orvtest::pumpWaiting();
        // the body's width, from a first opening
        const POINT ptOwner = orvtest::screenPoint(pFrame->m_view.m_hWnd, {200, 20});
        ASSERT_TRUE(track(CRect(ptOwner, CSize(40, 24))));
        CRect rcMenu = MenuRectOnScreen(TopMenu());
        const int s = TopMenu()->GetShadowSize();
        Quieten();
        orvtest::Picture before;
        ASSERT_TRUE(orvtest::screenshot(std::string("menus_joined_shadow_behind_") + look.name + (Is24() ? "_24" : "_8"), &before));
        const CRect rcOwner(ptOwner, CSize(rcMenu.Width() - s, 24));
        ASSERT_TRUE(track(rcOwner));
        ASSERT_TRUE(TopMenu()->IsExcludeAreaUsed());
        orvtest::pumpWaiting();
        rcMenu = MenuRectOnScreen(TopMenu());
        ASSERT_EQ(rcOwner.right + s, rcMenu.right) << "the body ends where the owner's area ends";
        orvtest::Picture shot;
        ASSERT_TRUE(orvtest::screenshot(std::string("menus_joined_shadow_") + look.name + (Is24() ? "_24" : "_8"), &shot));
        if (!Is24())
            continue;   // a palette display's shadow is a plain pattern with square ends
        // beside the body's top, in the first band: the owner's shadow going down into the body's
        const int x = rcOwner.right + 1;
        for (int y = rcMenu.top + 1; y < rcMenu.top + 2 * s; y++) {
            const COLORREF crBefore = before.pixel(x, y), crAfter = shot.pixel(x, y);
            EXPECT_LT(GetRValue(crAfter) + GetGValue(crAfter) + GetBValue(crAfter),
                      GetRValue(crBefore) + GetGValue(crBefore) + GetBValue(crBefore))
                << "no shadow " << y - rcMenu.top << " below the popup's top, beside its body";
        }
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}

// 12. A docked menu bar whose rows break at a separator: the separator is the break between the
// rows (with no gap between a menu bar's rows, nothing), not a line left standing at the end of
// the upper row. Kept as menubar_row_break_<depth>.png.
TEST_F(MenuBarTest, ASeparatorWhereTheDockedRowsBreakIsNoLineAtTheRowsEnd) {
    Open(true);
    g_PaintManager.InstallPaintManager(new CExtPaintManager);   // the classic look
    ASSERT_TRUE(Bar().LoadMenuFromResource(IDR_MB_SEPARATED));
    ASSERT_EQ(7, Bar().GetButtonsCount());
    // narrowed until the rows break right after a separator
    int nBreak = -1;
    for (int cx = 400; cx > 60 && nBreak < 0; cx -= 3) {
        pFrame->MoveWindow(40, 40, cx, 300);
        pFrame->RecalcLayout();
        for (int i = 0; i < Bar().GetButtonsCount() - 1; i++)
            if (Bar().GetButton(i)->IsSeparator() && Bar().GetButton(i)->IsVisible() &&
                Bar().GetButton(i)->IsLineBreak(Bar().GetWrapIndex()))
                nBreak = i;
    }
    ASSERT_GE(nBreak, 0) << "no width breaks the rows at a separator";
    ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    orvtest::pumpWaiting();
    CRect rcSep;
    Bar().GetButtonRect(nBreak, &rcSep);
    Bar().ClientToScreen(&rcSep);
    orvtest::Picture shot;
    ASSERT_TRUE(orvtest::screenshot(std::string("menubar_row_break_") + (Is24() ? "24" : "8"), &shot));
    // the look fills the bar with one colour: the separator's place shows only that
    const COLORREF crBar = shot.pixel(rcSep.left, rcSep.top);
    EXPECT_EQ(rcSep.Width() * rcSep.Height(), shot.count(crBar, rcSep.left, rcSep.top, rcSep.right, rcSep.bottom))
        << "a separator line stands at the end of the upper row";
}

// 13. Docked at the top of a frame made narrow in one step, the bar breaks into rows at the
// frame's new width at once: every button inside the bar, none over another.
TEST_F(MenuBarTest, DockedAtTheTopOfAFrameMadeNarrowWrapsIntoRowsAtOnce) {
    Open(true);
    for (int cx : {200, 130, 520}) {
        SCOPED_TRACE(cx);
        pFrame->MoveWindow(40, 40, cx, 300);
        pFrame->RecalcLayout();
        orvtest::pumpWaiting();
        CRect rcClient;
        Bar().GetClientRect(&rcClient);
        std::vector<CRect> rects;
        for (int i = 0; i < kButtons; i++) {
            CRect rc;
            Bar().GetButtonRect(i, &rc);
            EXPECT_TRUE(rc.left >= rcClient.left && rc.right <= rcClient.right && rc.top >= rcClient.top &&
                        rc.bottom <= rcClient.bottom)
                << "button " << i << " (" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom
                << ") lies outside the bar's " << rcClient.right << " by " << rcClient.bottom;
            for (size_t j = 0; j < rects.size(); j++) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&rc, &rects[j])) << "button " << i << " over " << j;
            }
            rects.push_back(rc);
        }
    }
}

// 14. A pull-down joined to its button, the button narrower than the menu, opened by a real click:
// the bar docked at the top (the menu below the button) and at the left (the menu beside it), and
// floating in its mini frame over the frame's view and beside the frame (the menu below). The
// window holds the button's area with the menu, shaped to the two of them; the button's shadow
// falls down its right side (menu below) or under it (menu beside), onto the screen that was
// there, and stops at the shadow's width; once closed, the screen under the window is as it was
// before. What happens over the button's area goes on to the bar beneath, wherever the bar is: a
// press on the button reaches the bar (and no other window: not the view under a floating bar),
// which closes the menu; a move over the button's shadow where it lies over the next button
// reaches the bar, which moves the menu there. Kept as
// menubar_owner_shadow_<side>_<look>_<depth>.png (the screen before it opened:
// menubar_owner_behind_..., after it closed: menubar_owner_closed_...).
// (one case per place of the bar: each takes three pictures per look, and as one case the four
// were the longest of the program)
struct JoinedPullDownSide {
    const char* name;
    UINT nDockBar;     // 0: floating at ptFloat
    POINT ptFloat;     // in the frame's client (over its view) or beside the frame
    int nState;
};
const JoinedPullDownSide kJoinedPullDownSides[] = {{"top", AFX_IDW_DOCKBAR_TOP, {0, 0}, CExtPaintManager::CombineTop},
                                                   {"left", AFX_IDW_DOCKBAR_LEFT, {0, 0}, CExtPaintManager::CombineLeft},
                                                   {"floating_over", 0, {60, 110}, CExtPaintManager::CombineTop},
                                                   {"floating_beside", 0, {580, 20}, CExtPaintManager::CombineTop}};
struct JoinedPullDownTest : MenuBarTest, ::testing::WithParamInterface<JoinedPullDownSide> {};

TEST_P(JoinedPullDownTest, CastsItsButtonsShadowAndPassesItsClicksOn) {
    Open(true);
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    const std::string depth = Is24() ? "_24" : "_8";
    const POINT ptAway = orvtest::screenPoint(pFrame->m_view.m_hWnd, {330, 160});
    auto sum = [](COLORREF cr) { return GetRValue(cr) + GetGValue(cr) + GetBValue(cr); };
    int dx = 0;
    {
        const JoinedPullDownSide& side = GetParam();
        if (side.nDockBar != 0) {
            pFrame->DockControlBar(&Bar(), side.nDockBar);
        } else {
            const POINT ptFloat = orvtest::screenPoint(hFrame, side.ptFloat);
            Bar().FloatControlBar(ptFloat.x, ptFloat.y);
            ASSERT_TRUE(Bar().IsFloating()) << side.name;
        }
        const bool bBelow = side.nState == CExtPaintManager::CombineTop;
        for (const TestLook& look : kTestLooks) {
            SCOPED_TRACE(std::string(side.name) + " " + look.name);
            const std::string name = std::string(side.name) + "_" + look.name + depth;
            ASSERT_TRUE(ShowLook(look, ptAway));
            orvtest::Picture before;
            ASSERT_TRUE(orvtest::screenshot("menubar_owner_behind_" + name, &before));
            CRect rcOwner;
            Bar().GetButtonRect(kFile, &rcOwner);
            Bar().ClientToScreen(&rcOwner);

            dx = dx == 0 ? 2 : 0;   // a press at the same point soon after the last would be a double click
            ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
            orvtest::pumpWaiting();
            CExtPopupMenuWnd* pMenu = TopMenu();
            const HWND hMenu = pMenu->GetSafeHwnd();
            CRect rcWnd;
            ::GetWindowRect(hMenu, &rcWnd);
            const CRect rcMenu = MenuRectOnScreen(pMenu);
            const int s = pMenu->GetShadowSize();
            const CRect rcBody(rcMenu.left, rcMenu.top, rcMenu.right - s, rcMenu.bottom - s);
            orvtest::Picture open;
            ASSERT_TRUE(orvtest::screenshot("menubar_owner_shadow_" + name, &open));
            if (!g_PaintManager->IsMenuAttachedToButton()) {
                EXPECT_EQ(0, pMenu->GetCombineAreaState()) << "the look does not join a menu to its button";
                EXPECT_EQ(rcWnd, rcMenu);
            } else {
                ASSERT_EQ(side.nState, pMenu->GetCombineAreaState());
                ASSERT_LT(bBelow ? rcOwner.Width() : rcOwner.Height(), bBelow ? rcBody.Width() : rcBody.Height())
                    << "the button is to be narrower than the menu";
                // the window holds the button's area and the menu, shaped to the two of them
                CRect rcBoth;
                rcBoth.UnionRect(&rcMenu, CRect(rcOwner.left, rcOwner.top, rcOwner.right + s, rcOwner.bottom + s));
                EXPECT_EQ(rcBoth, rcWnd);
                HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
                ASSERT_NE(ERROR, ::GetWindowRgn(hMenu, hRgn)) << "the window has no region";
                auto inRegion = [&](POINT pt) { return ::PtInRegion(hRgn, pt.x - rcWnd.left, pt.y - rcWnd.top) != FALSE; };
                EXPECT_TRUE(inRegion(rcOwner.CenterPoint()));
                EXPECT_TRUE(inRegion(rcBody.CenterPoint()));
                // the corner of the box that is neither the button's area nor the menu's
                const POINT ptCorner =
                    bBelow ? POINT{rcBody.right - 2, rcOwner.top + 2} : POINT{rcOwner.left + 2, rcBody.bottom - 2};
                EXPECT_FALSE(inRegion(ptCorner));
                EXPECT_EQ(before.pixel(ptCorner.x, ptCorner.y), open.pixel(ptCorner.x, ptCorner.y))
                    << "the window paints outside its shape";
                ::DeleteObject(hRgn);

                // the button's shadow: each band of it darkens the screen that was there, along
                // the button's side from 2 x s + 1 in; beyond its width the screen is untouched
                int nDarker = 0, nPixels = 0;
                for (int k = 0; k < s; k++) {
                    const int nFrom = 2 * s + 1, nTo = bBelow ? rcOwner.Height() - 1 : rcOwner.Width() - 1;
                    for (int t = nFrom; t < nTo; t++) {
                        const POINT pt = bBelow ? POINT{rcOwner.right + k, rcOwner.top + t} : POINT{rcOwner.left + t, rcOwner.bottom + k};
                        nPixels++;
                        if (sum(open.pixel(pt.x, pt.y)) < sum(before.pixel(pt.x, pt.y)))
                            nDarker++;
                    }
                    const POINT ptOut = bBelow ? POINT{rcOwner.right + s + 1, rcOwner.top + nTo - 2}
                                               : POINT{rcOwner.left + nTo - 2, rcOwner.bottom + s + 1};
                    EXPECT_EQ(before.pixel(ptOut.x, ptOut.y), open.pixel(ptOut.x, ptOut.y)) << "beyond the shadow";
                }
                ASSERT_GT(nPixels, 0);
                if (Is24())
                    EXPECT_EQ(nPixels, nDarker) << "the button's shadow";
                else   // a palette display's shadow is a halftone pattern
                    EXPECT_GE(nDarker, nPixels / 4) << "the button's shadow";
            }

            // chosen, the menu closes; nothing of its window stays on the screen
            const int nNew = pMenu->ItemFindPosForCmdID(ID_MB_NEW);
            ASSERT_GE(nNew, 0);
            POINT ptItem = pMenu->GetItemRect(nNew).CenterPoint();
            ::ClientToScreen(hMenu, &ptItem);
            ASSERT_TRUE(orvtest::moveUntil(ptItem, [&] { return pMenu->GetCurIndex() == nNew; }));
            ButtonAt(ptItem, MOUSEEVENTF_LEFTDOWN);
            ButtonAt(ptItem, MOUSEEVENTF_LEFTUP);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return !pFrame->m_commands.empty() && Closed(); }))
                << orvtest::recentMouseMessages();
            EXPECT_FALSE(::IsWindow(hMenu));
            ASSERT_TRUE(orvtest::moveTo(ptAway, pFrame->m_view.m_hWnd));
            orvtest::pumpWaiting();
            orvtest::Picture closed;
            ASSERT_TRUE(orvtest::screenshot("menubar_owner_closed_" + name, &closed));
            // (the button's own face too: the hover it had goes with the menu)
            int nLeft = 0;
            for (int y = rcWnd.top; y < rcWnd.bottom; y++)
                for (int x = rcWnd.left; x < rcWnd.right; x++)
                    if (closed.pixel(x, y) != before.pixel(x, y))
                        nLeft++;
            EXPECT_EQ(0, nLeft) << "pixels of the closed menu's window differ from the screen before it opened";

            // a press on the button's area goes to the bar, not to the menu's window over it nor
            // to a window of the frame under the bar's mini frame; the bar closes the menu
            Quieten();
            dx = dx == 0 ? 2 : 0;
            ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
            {
                // (away from the opening click, which it would make a double click)
                const POINT ptOwner = ButtonPoint(kFile, -6);
                PressWatch watch;
                ButtonAt(ptOwner, MOUSEEVENTF_LEFTDOWN);
                ButtonAt(ptOwner, MOUSEEVENTF_LEFTUP);
                ASSERT_TRUE(orvtest::pumpUntil([&] { return watch.nPresses > 0; })) << orvtest::recentMouseMessages();
                Settle();
                EXPECT_EQ(std::vector<HWND>{Bar().m_hWnd}, watch.targets)
                    << watch.nPresses << " presses, the last to " << orvtest::className(watch.hTarget);
                EXPECT_TRUE(Closed()) << "the pressed button's menu is open: " << OpenMenu();
            }

            // a move over the button's shadow where it lies over the next button goes to the bar,
            // which moves the menu there
            Quieten();
            dx = dx == 0 ? 2 : 0;
            ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
            const int nIn = std::max(1, TopMenu()->GetShadowSize() / 2);
            const POINT ptStrip = bBelow ? POINT{rcOwner.right + nIn - 1, rcOwner.CenterPoint().y}
                                         : POINT{rcOwner.CenterPoint().x, rcOwner.bottom + nIn - 1};
            CRect rcNext;
            Bar().GetButtonRect(kEdit, &rcNext);
            Bar().ClientToScreen(&rcNext);
            ASSERT_TRUE(rcNext.PtInRect(ptStrip)) << "the next button lies beyond the shadow";
            EXPECT_TRUE(orvtest::moveUntil(ptStrip, [&] { return OpenMenu() == kEdit; }))
                << "the menu did not move to the next button: " << OpenMenu() << ", " << orvtest::recentMouseMessages();
        }
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}
INSTANTIATE_TEST_SUITE_P(MenuBarTest, JoinedPullDownTest, ::testing::ValuesIn(kJoinedPullDownSides),
                         [](const ::testing::TestParamInfo<JoinedPullDownSide>& info) { return std::string(info.param.name); });

// 15. The release of the press that opened a pull-down: over the pressed button (where a joined
// menu's window lies over it) or over the button the menu moved to while the mouse button was
// held, the menu stays open; anywhere else outside the menu it closes. In every look, by real input.
TEST_F(MenuBarTest, AReleaseOverThePressedButtonKeepsItsPullDownOpen) {
    Open(true);
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    const POINT ptAway = orvtest::screenPoint(pFrame->m_view.m_hWnd, {330, 160});
    const struct {
        const char* name;
        int nReleaseOn;   // the button released over, -1: the frame's view
        int nOpenAfter;   // the button whose menu is open after the release, -1: none
    } cases[] = {{"over the pressed button", kFile, kFile},
                 {"over the button the menu moved to", kEdit, kEdit},
                 {"over the frame's view", -1, -1}};
    int dx = 0;
    for (const TestLook& look : kTestLooks) {
        g_PaintManager.InstallPaintManager(look.make());
        pFrame->RecalcLayout();
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(look.name) + ", released " + c.name);
            Quieten();
            dx = dx == 0 ? 2 : 0;   // a press at the same point soon after the last would be a double click
            const POINT ptPress = ButtonPoint(kFile, dx);
            ASSERT_TRUE(orvtest::moveTo(ptPress, Bar().m_hWnd));
            ButtonAt(ptPress, MOUSEEVENTF_LEFTDOWN);
            // (the menu has finished opening: a release while it opens is not its)
            ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
            POINT ptRelease = ptPress;
            if (c.nReleaseOn != kFile) {
                ptRelease = c.nReleaseOn >= 0 ? ButtonPoint(c.nReleaseOn) : ptAway;
                ASSERT_TRUE(orvtest::moveUntil(ptRelease, [&] {
                    POINT now;
                    return ::GetCursorPos(&now) && now.x == ptRelease.x && now.y == ptRelease.y &&
                           (c.nReleaseOn < 0 || OpenMenu() == c.nReleaseOn);
                })) << "the menu did not follow the held button: " << OpenMenu();
            }
            ButtonAt(ptRelease, MOUSEEVENTF_LEFTUP);
            Settle();
            EXPECT_EQ(c.nOpenAfter, OpenMenu()) << orvtest::recentMouseMessages();
            if (c.nOpenAfter < 0) {
                EXPECT_TRUE(Closed());
            }
        }
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}

// 16. A button made hot while a menu is open lets its hover go when the menu closes with no
// pointer over it: File opened by a click, the pointer moved to Edit (the menu follows), Copy
// chosen, the pointer over the view. Edit then shows its idle face again (the pixels it showed
// before, repainted), with the bar docked at the top and floating over the frame's view, in
// every look. Floating, the clicks leave the frame active with its active caption, the keyboard
// in the view and the bar above the frame, on the display too. Kept as
// menubar_hover_gone_<side>_<look>_<depth>.png.
TEST_F(MenuBarTest, AButtonMadeHotWhileAMenuIsOpenIsIdleOnceTheMenuClosesAwayFromIt) {
    Open(true);
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    g_CmdManager->GetCommand(kProfile, ID_MB_COPY)->SetAlwaysVisible(true);
    const POINT ptAway = orvtest::screenPoint(pFrame->m_view.m_hWnd, {330, 160});
    const std::string depth = Is24() ? "_24" : "_8";
    const HWND hView = pFrame->m_view.m_hWnd;
    auto screenPixels = [](const CRect& rc) {
        HDC hdc = ::GetDC(NULL);
        std::vector<COLORREF> px = orvtest::pixelsOf(hdc, rc);
        ::ReleaseDC(NULL, hdc);
        return px;
    };
    const COLORREF crActive = orvtest::captionColourOf(hFrame);
    for (const bool bFloating : {false, true}) {
        if (bFloating) {
            const POINT ptFloat = orvtest::screenPoint(hFrame, {60, 110});
            Bar().FloatControlBar(ptFloat.x, ptFloat.y);
            ASSERT_TRUE(Bar().IsFloating());
        }
        const std::string side = bFloating ? "floating_over" : "top";
        int dx = 0;
        for (const TestLook& look : kTestLooks) {
            SCOPED_TRACE(side + " " + look.name);
            ASSERT_TRUE(ShowLook(look, ptAway));
            CRect rcEdit;
            Bar().GetButtonRect(kEdit, &rcEdit);
            Bar().ClientToScreen(&rcEdit);
            const std::vector<COLORREF> idle = screenPixels(rcEdit);

            dx = dx == 0 ? 2 : 0;   // a press at the same point soon after the last would be a double click
            ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kFile, dx), Bar().m_hWnd));
            ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kFile; })) << orvtest::recentMouseMessages();
            ASSERT_TRUE(orvtest::moveUntil(ButtonPoint(kEdit, dx), [&] { return OpenMenu() == kEdit; }))
                << "the menu did not move to Edit: " << OpenMenu();
            ASSERT_EQ(kEdit, Bar().m_nBtnIdxHover);
            CExtPopupMenuWnd* pMenu = TopMenu();
            const int nCopy = pMenu->ItemFindPosForCmdID(ID_MB_COPY);
            ASSERT_GE(nCopy, 0);
            POINT pt = pMenu->GetItemRect(nCopy).CenterPoint();
            ::ClientToScreen(pMenu->GetSafeHwnd(), &pt);
            ASSERT_TRUE(orvtest::moveUntil(pt, [&] { return pMenu->GetCurIndex() == nCopy; }));
            ButtonAt(pt, MOUSEEVENTF_LEFTDOWN);
            ButtonAt(pt, MOUSEEVENTF_LEFTUP);
            ASSERT_TRUE(orvtest::pumpUntil([&] { return !pFrame->m_commands.empty() && Closed(); }))
                << orvtest::recentMouseMessages();
            EXPECT_EQ(std::vector<UINT>{ID_MB_COPY}, pFrame->m_commands);
            ASSERT_TRUE(orvtest::moveTo(ptAway, hView));
            EXPECT_TRUE(orvtest::pumpUntil([&] { return Bar().m_nBtnIdxHover < 0; }, 2000))
                << "Edit is still the hot button";
            // (repainted: a hover kept shows at the next repaint)
            ::RedrawWindow(Bar().m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            orvtest::pumpWaiting();
            const std::vector<COLORREF> now = screenPixels(rcEdit);
            ASSERT_EQ(idle.size(), now.size());
            int nOff = 0;
            for (size_t i = 0; i < idle.size(); i++)
                nOff += idle[i] != now[i] ? 1 : 0;
            EXPECT_EQ(0, nOff) << "of Edit's " << idle.size() << " pixels differ from its idle face";
            EXPECT_TRUE(orvtest::screenshot("menubar_hover_gone_" + side + "_" + look.name + depth));
            if (bFloating) {
                EXPECT_EQ(hFrame, ::GetActiveWindow());
                EXPECT_EQ(hFrame, ::GetForegroundWindow());
                EXPECT_EQ(hView, ::GetFocus()) << "the keyboard left the view";
                EXPECT_EQ(crActive, orvtest::captionColourOf(hFrame)) << "the frame's caption is not the active one";
                // above the frame in the windows' order and on the display (which raises the
                // frame at a focus change into it), once the display's reports have come in
                const HWND hMini = ::GetAncestor(Bar().m_hWnd, GA_ROOT);
                std::string why;
                orvtest::pumpUntil([&] {
                    orvtest::SettleDisplay();
                    return ::WindowFromPoint(ButtonPoint(kEdit)) == Bar().m_hWnd && orvtest::DisplayStacksAbove(hMini, hFrame, &why);
                }, 2000);
                orvtest::SettleDisplay();
                EXPECT_EQ(Bar().m_hWnd, ::WindowFromPoint(ButtonPoint(kEdit))) << "the bar is behind another window";
                EXPECT_TRUE(orvtest::DisplayStacksAbove(hMini, hFrame, &why)) << why;
            }
        }
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}

// 15. A pull-down opened by a real pointer move from the one open beside it (View to Edit): the
// new menu's shadow darkens the screen that lies there without any menu, showing nothing of the
// menu it replaced (whose pixels the screen may still hold as the new one shows). Its shadow
// strips are those of Edit opened by a click on a screen without a menu, and at 24 bits each
// of their pixels is the screen without a menu, darkened. Kept as
// menubar_switch_shadow_<look>_<depth>.png (Edit opened alone: menubar_switch_alone_...; no
// menu: menubar_switch_none_...).
TEST_F(MenuBarTest, MenuOpenedByAMoveFromAnotherCastsItsShadowOnTheScreenWithoutMenus) {
    Open(true);
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    const std::string depth = Is24() ? "_24" : "_8";
    const POINT ptAway = orvtest::screenPoint(pFrame->m_view.m_hWnd, {330, 160});
    int dx = 0;
    for (const TestLook& look : kTestLooks) {
        SCOPED_TRACE(look.name);
        Quieten();
        g_PaintManager.InstallPaintManager(look.make());
        pFrame->RecalcLayout();
        ::RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ASSERT_TRUE(orvtest::moveTo(ptAway, pFrame->m_view.m_hWnd));
        orvtest::pumpWaiting();
        orvtest::Picture none;
        ASSERT_TRUE(orvtest::screenshot(std::string("menubar_switch_none_") + look.name + depth, &none));

        // Edit opened by a click on the screen without a menu
        dx = dx == 0 ? 2 : 0;   // a press at the same point soon after the last would be a double click
        ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kEdit, dx), Bar().m_hWnd));
        ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kEdit; })) << orvtest::recentMouseMessages();
        orvtest::pumpWaiting();
        const CRect rcAlone = MenuRectOnScreen(TopMenu());
        orvtest::Picture alone;
        ASSERT_TRUE(orvtest::screenshot(std::string("menubar_switch_alone_") + look.name + depth, &alone));
        Quieten();
        ASSERT_TRUE(orvtest::moveTo(ptAway, pFrame->m_view.m_hWnd));
        orvtest::pumpWaiting();

        // View opened by a click, then Edit by a move onto its button
        dx = dx == 0 ? 2 : 0;
        ASSERT_TRUE(orvtest::queueClick(ButtonPoint(kView, dx), Bar().m_hWnd));
        ASSERT_TRUE(orvtest::pumpUntil([&] { return OpenMenu() == kView; })) << orvtest::recentMouseMessages();
        const CRect rcView = MenuRectOnScreen(TopMenu());
        ASSERT_TRUE(orvtest::moveUntil(ButtonPoint(kEdit), [&] { return OpenMenu() == kEdit; }))
            << "the menu did not move to Edit: " << OpenMenu();
        orvtest::pumpWaiting();
        CExtPopupMenuWnd* pMenu = TopMenu();
        const CRect rcMenu = MenuRectOnScreen(pMenu);
        ASSERT_EQ(rcAlone, rcMenu);
        const int s = pMenu->GetShadowSize();
        ASSERT_GT(s, 0);
        const CRect rcBody(rcMenu.left, rcMenu.top, rcMenu.right - s, rcMenu.bottom - s);
        orvtest::Picture shot;
        ASSERT_TRUE(orvtest::screenshot(std::string("menubar_switch_shadow_") + look.name + depth, &shot));
        CRect rcOver;
        EXPECT_TRUE(rcOver.IntersectRect(&rcView, CRect(rcBody.right, rcBody.top, rcMenu.right, rcMenu.bottom)))
            << "the replaced menu does not lie under the new one's shadow";

        // the two shadow strips (right of the body, under it)
        const CRect strips[] = {CRect(rcBody.right, rcBody.top, rcMenu.right, rcMenu.bottom),
                                CRect(rcBody.left, rcBody.bottom, rcBody.right, rcMenu.bottom)};
        int nPixels = 0, nNotAlone = 0, nNotShadow = 0;
        std::string firstAlone, firstShadow;
        for (const CRect& rc : strips)
            for (int y = rc.top; y < rc.bottom; y++)
                for (int x = rc.left; x < rc.right; x++) {
                    nPixels++;
                    const COLORREF crNow = shot.pixel(x, y), crNone = none.pixel(x, y);
                    const std::string at = "(" + std::to_string(x - rcBody.left) + "," + std::to_string(y - rcBody.top) + ")";
                    if (crNow != alone.pixel(x, y) && nNotAlone++ == 0)
                        firstAlone = at;
                    if (!Is24())
                        continue;
                    // darkened: no channel lighter, none below 70 % of what was there
                    bool bShadow = true;
                    for (int shift : {0, 8, 16}) {
                        const int c = (int)((crNow >> shift) & 0xFF), c0 = (int)((crNone >> shift) & 0xFF);
                        bShadow = bShadow && c <= c0 && c * 10 >= c0 * 7;
                    }
                    if (!bShadow && nNotShadow++ == 0)
                        firstShadow = at;
                }
        ASSERT_GT(nPixels, 0);
        EXPECT_EQ(0, nNotAlone) << "of " << nPixels << " shadow pixels differ from Edit's opened alone, the first at "
                                << firstAlone << " from the body's top left";
        EXPECT_EQ(0, nNotShadow) << "of " << nPixels << " shadow pixels are no darkening of the screen without menus, "
                                 << "the first at " << firstShadow << " from the body's top left";
    }
    Quieten();
    CExtPopupMenuWnd::g_bMenuExpanding = true;
}
