// A long-running program's windows: once a handle slot has been reused 32,768 times its handles
// have bit 31 set, and Wine hands the same window back in two forms, sign-extended (CreateWindowEx,
// GetAncestor, GetFocus) and zero-extended (GetParent, GetTopWindow). The framework must find its
// objects through either form: the frame from its bars, docking, the permanent and temporary maps
// and the handle-keyed tables; the run loop's pre-translation of a child's key and a palette drawn
// active with its owner.
//
// Its own program: the slot it wears out stays worn for every later window of the wineserver.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include "DockingFixture.h"
#include "orv/UiTest.h"
#include "orv/WornHandles.h"

using namespace docktest;

namespace {

using orvtest::highBit;
using orvtest::signExtended;
using orvtest::zeroExtended;

// A frame whose window has a handle with bit 31 set. What a first frame makes once for the
// process (a cursor, a class) is made by a frame made and destroyed before; should something
// else still take the worn slot first, another slot is worn for the next try.
template <class TFrame = CDockFrame>
TFrame* FrameWithWornHandle()
{
    auto* pWarmUp = new TFrame;
    if (pWarmUp->CreateAt(CRect(40, 40, 200, 200), "Warm-up"))
        pWarmUp->DestroyWindow();   // deletes itself
    for (int nTry = 0; nTry < 4; ++nTry) {
        if (!orvtest::wearOutNextHandleSlots(3))
            return nullptr;
        auto* pFrame = new TFrame;
        if (!pFrame->CreateAt(CRect(40, 40, 520, 360), "Worn handles"))
            return nullptr;
        if (highBit(pFrame->m_hWnd))
            return pFrame;
        printf("the frame took another slot: %p\n", (void*)pFrame->m_hWnd);
        pFrame->DestroyWindow();
    }
    return nullptr;
}

}  // namespace

TEST(HandleGeneration, AWindowWithBit31IsFoundThroughBothFormsAndItsBarsDock)
{
    App();
    CDockFrame* pFrame = FrameWithWornHandle();
    ASSERT_NE(nullptr, pFrame) << "no frame got a handle with bit 31 set";
    HWND hWndFrame = pFrame->m_hWnd;
    pFrame->EnableDocking(CBRS_ALIGN_ANY);

    CFixedBar bar(160, 24, RGB(60, 90, 200));
    ASSERT_TRUE(bar.Create(pFrame, CBRS_TOP, 0x101));
    bar.SetWindowText("Tools");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    HWND hWndParent = ::GetParent(bar.m_hWnd);
    ASSERT_EQ((ULONG_PTR)hWndFrame & 0xffffffffu, (ULONG_PTR)hWndParent & 0xffffffffu);

    // every form of the frame's handle finds the frame
    const struct {
        const char* what;
        HWND hWnd;
    } forms[] = {
        {"as CreateWindowEx gave it", hWndFrame},
        {"sign-extended", signExtended(hWndFrame)},
        {"zero-extended", zeroExtended(hWndFrame)},
        {"from GetParent", hWndParent},
        {"from GetAncestor", ::GetAncestor(bar.m_hWnd, GA_PARENT)},
    };
    for (const auto& form : forms) {
        EXPECT_EQ(pFrame, CWnd::FromHandlePermanent(form.hWnd)) << form.what << " " << (void*)form.hWnd;
        EXPECT_EQ(pFrame, CWnd::FromHandle(form.hWnd)) << form.what;
    }
    EXPECT_EQ(pFrame, bar.GetParent());
    EXPECT_EQ(pFrame, bar.GetParentFrame());
    EXPECT_EQ(pFrame, bar.GetOwner()) << "the bar's owner, taken from GetParent, is the frame";

    // a window with no object of its own: one temporary, whatever the form, holding the normal form
    HWND hWndLoose = ::CreateWindowExA(0, "STATIC", "loose", WS_CHILD, 0, 0, 10, 10, hWndFrame, NULL, NULL, NULL);
    ASSERT_NE(HWND(NULL), hWndLoose);
    CWnd* pLoose = CWnd::FromHandle(zeroExtended(hWndLoose));
    EXPECT_EQ(pLoose, CWnd::FromHandle(signExtended(hWndLoose)));
    EXPECT_EQ(signExtended(hWndLoose), pLoose->m_hWnd);
    ::DestroyWindow(hWndLoose);

    // docking: the bar's dock site is the frame and it lies in the top dock bar's row
    pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    pFrame->RecalcLayout();
    EXPECT_EQ(pFrame, bar.m_pDockSite);
    auto* pTop = DYNAMIC_DOWNCAST(CDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ(pTop, bar.m_pDockBar);
    EXPECT_EQ("Tools |", Rows(pTop, pFrame));
    pFrame->FloatControlBar(&bar, CPoint(300, 300));
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(pFrame, bar.m_pDockSite) << "a floating bar still belongs to the frame";
    bar.m_pDockContext->ToggleDocking();
    EXPECT_EQ("Tools |", Rows(pTop, pFrame)) << "docked back into its place";
    pFrame->UpdateWindow();
    orvtest::screenshot("framework_docking_worn_handles");

    // the tables keyed on windows and menus
    CMap<HWND, HWND, int, int> byWindow;
    byWindow[zeroExtended(hWndFrame)] = 7;
    int nValue = 0;
    EXPECT_TRUE(byWindow.Lookup(signExtended(hWndFrame), nValue));
    EXPECT_EQ(7, nValue);
    byWindow[signExtended(hWndFrame)] = 8;
    EXPECT_EQ(1, byWindow.GetCount()) << "one window, one entry";
    EXPECT_TRUE(byWindow.RemoveKey(hWndParent));
    EXPECT_TRUE(byWindow.IsEmpty());

    pFrame->DestroyWindow();
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWndParent)) << "the frame's entry went with it";
    EXPECT_EQ(nullptr, bar.m_pDockSite);
}

namespace {

// Counts the key presses its PreTranslateMessage sees.
class KeyCountingFrame : public CDockFrame {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            m_nKeyDowns++;
        return CDockFrame::PreTranslateMessage(pMsg);
    }
    int m_nKeyDowns = 0;
};

}  // namespace

// The application's main window with bit 31 set: a key typed into its child, pumped as the run
// loop pumps, goes through the frame's PreTranslateMessage once (the walk up from the child
// stops at the main window, whichever form GetParent gives its handle in) and reaches the child.
TEST(HandleGeneration, AKeyToTheChildOfAMainWindowWithBit31IsPreTranslatedOnce)
{
    CWinApp& app = App();
    KeyCountingFrame* pFrame = FrameWithWornHandle<KeyCountingFrame>();
    ASSERT_NE(nullptr, pFrame) << "no frame got a handle with bit 31 set";
    const HWND hWndFrame = pFrame->m_hWnd;
    CWnd* pOldMain = app.m_pMainWnd;
    app.m_pMainWnd = pFrame;
    HWND hWndEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, hWndFrame, NULL,
                                      NULL, NULL);
    ASSERT_NE(HWND(NULL), hWndEdit);
    ASSERT_NE(signExtended(::GetParent(hWndEdit)), ::GetParent(hWndEdit)) << "GetParent gives the zero-extended form";
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    ::SetFocus(hWndEdit);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetFocus() == hWndEdit; }));
    orvtest::pumpWaiting();
    pFrame->m_nKeyDowns = 0;
    orvtest::typeText("7");
    char text[16] = "";
    const DWORD dwStart = ::GetTickCount();
    while (::GetWindowTextA(hWndEdit, text, sizeof text) == 0 && ::GetTickCount() - dwStart < 5000) {
        MSG msg;
        if (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
            AfxPumpMessage();   // the thread's own pump: the run loop's pre-translation
        else
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_STREQ("7", text);
    EXPECT_EQ(1, pFrame->m_nKeyDowns) << "the frame pre-translates the child's key once";
    app.m_pMainWnd = pOldMain;
    pFrame->DestroyWindow();
}

namespace {

// Records the activation state its frame is drawn with.
class RecordingMiniFrame : public CMiniFrameWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCACTIVATE)
            m_drawnActive.push_back(wParam != FALSE);
        return CMiniFrameWnd::DefWindowProc(message, wParam, lParam);
    }
    std::vector<bool> m_drawnActive;
};

}  // namespace

// A palette (a mini frame that shows itself active with its owner) of a frame with bit 31 set:
// told to draw itself inactive while that frame is the active window, it stays drawn active.
TEST(HandleGeneration, APaletteOfAnActiveFrameWithBit31IsDrawnActive)
{
    App();
    CDockFrame* pFrame = FrameWithWornHandle();
    ASSERT_NE(nullptr, pFrame) << "no frame got a handle with bit 31 set";
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetForegroundWindow();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return orvtest::signExtended(::GetActiveWindow()) == pFrame->m_hWnd; }));
    auto* pMini = new RecordingMiniFrame;
    ASSERT_TRUE(pMini->Create(NULL, "Palette", WS_POPUP | WS_CAPTION | MFS_SYNCACTIVE, CRect(560, 60, 720, 160), pFrame));
    const HWND hWndOwner = ::GetWindow(pMini->m_hWnd, GW_OWNER);
    ASSERT_EQ(orvtest::signExtended(hWndOwner), pFrame->m_hWnd) << "owned by the frame";
    pMini->m_drawnActive.clear();
    pMini->SendMessage(WM_NCACTIVATE, FALSE, 0);
    ASSERT_EQ(1u, pMini->m_drawnActive.size());
    EXPECT_TRUE(pMini->m_drawnActive[0]) << "drawn active while its owner " << (void*)hWndOwner << " is the active window "
                                         << (void*)::GetActiveWindow();
    pMini->DestroyWindow();   // deletes itself
    pFrame->DestroyWindow();
}

// A menu made from a worn slot comes back zero-extended from CreateMenu; its object is found
// through either form.
TEST(HandleGeneration, AMenuWithBit31IsFoundThroughBothForms)
{
    // The menu wears its own slot: a slot worn beforehand and freed could be taken by another
    // process of the wineserver (the desktop's) before the menu is made.
    CMenu menu;
    bool bWorn = false;
    for (int nRound = 0; nRound < 0x10000 && !bWorn; ++nRound) {
        ASSERT_TRUE(menu.CreatePopupMenu());
        bWorn = highBit(menu.m_hMenu);
        if (!bWorn)
            menu.DestroyMenu();
    }
    ASSERT_TRUE(bWorn) << "no menu got a handle with bit 31 set";
    HMENU hMenu = menu.m_hMenu;
    EXPECT_EQ(&menu, CMenu::FromHandlePermanent((HMENU)(INT_PTR)(LONG)(ULONG_PTR)hMenu));
    EXPECT_EQ(&menu, CMenu::FromHandlePermanent((HMENU)(ULONG_PTR)(DWORD)(ULONG_PTR)hMenu));
    EXPECT_EQ(&menu, CMenu::FromHandle((HMENU)(ULONG_PTR)(DWORD)(ULONG_PTR)hMenu));
    menu.DestroyMenu();
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hMenu));
}
