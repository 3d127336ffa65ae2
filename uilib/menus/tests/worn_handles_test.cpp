// A popup menu whose window has a handle with bit 31 set, as a long-running program gets one:
// Wine hands such a window back sign-extended from some calls and zero-extended from others
// (GetParent among them), and the menu must know its in-place edit through either form. A real
// click on the edit gives it the focus and typed keys reach it, not the menu's item search.
//
// Its own program: the slots it wears out stay worn for every later window of the wineserver.
#include "orv/gtest.h"
#include "orv/UiTest.h"
#include "orv/WornHandles.h"
#include "CExtCmdIcon.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtPopupMenuSite.h"
#include "CExtPopupMenuWnd.h"
#include <string>

namespace {

CExtPopupMenuSite& Site() { return CExtPopupMenuSite::g_DefPopupMenuSite; }

bool Ready(CExtPopupMenuWnd* p)
{
    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindowVisible(p->GetSafeHwnd()) && p->IsAnimationFinished() &&
           Site().GetAnimatedMenu() == NULL;
}

std::string TextOf(HWND hWnd)
{
    char text[64] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

CString g_strValue;
UINT g_nResult = 0;

// A menu of an in-place edit item and an item whose access key is '4', tracked at (320, 320).
CExtPopupMenuWnd* TrackMenu(HWND hWndOwner)
{
    auto* pMenu = new CExtPopupMenuWnd;
    if (!pMenu->CreatePopupMenu(hWndOwner) || !pMenu->InsertCustomItem(1, -1, "&Value", NULL, CExtCmdIcon()) ||
        !pMenu->InsertCustomItem(2, -1, "&4 Four", NULL, CExtCmdIcon())) {
        delete pMenu;
        return nullptr;
    }
    pMenu->GetItemAt(0).m_pInplaceEditStr = &g_strValue;
    pMenu->GetItemAt(0).m_nInplaceEditWidth = 100;
    if (!pMenu->TrackPopupMenu(0x0100, 320, 320, NULL, NULL, NULL, &g_nResult))
        return nullptr;   // the site deleted it
    return pMenu;
}

}  // namespace

TEST(WornHandles, AClickGivesTheInPlaceEditOfAMenuWithBit31TheFocusAndKeysReachIt)
{
    orvtest::uiApp();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 300, 300, 60, 60, NULL, NULL));
    owner.SetForegroundWindow();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetForegroundWindow() == owner.m_hWnd; }));
    // what the first menu makes once for the process is made by a menu opened and closed before
    CExtPopupMenuWnd* pMenu = TrackMenu(owner.m_hWnd);
    ASSERT_NE(nullptr, pMenu);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return Ready(pMenu); }));
    CExtPopupMenuWnd::CancelMenuTracking();
    ASSERT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }));
    pMenu = nullptr;
    // tracking makes the site's hooks and more before the menu's window: each try wears more
    for (int nTry = 0; nTry < 4 && pMenu == nullptr; ++nTry) {
        ASSERT_TRUE(orvtest::wearOutNextHandleSlots(4 * (nTry + 1)));
        pMenu = TrackMenu(owner.m_hWnd);
        ASSERT_NE(nullptr, pMenu);
        ASSERT_TRUE(orvtest::pumpUntil([&] { return Ready(pMenu); }));
        if (!orvtest::highBit(pMenu->m_hWnd)) {
            printf("the menu took another slot: %p\n", (void*)pMenu->m_hWnd);
            CExtPopupMenuWnd::CancelMenuTracking();
            ASSERT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }));
            pMenu = nullptr;
        }
    }
    ASSERT_NE(nullptr, pMenu) << "no menu got a handle with bit 31 set";
    CWnd* pEdit = pMenu->GetItemAt(0).m_pInplaceEditWnd;
    ASSERT_NE(nullptr, pEdit);
    const HWND hEdit = pEdit->m_hWnd;
    ASSERT_NE(orvtest::signExtended(::GetParent(hEdit)), ::GetParent(hEdit)) << "GetParent gives the zero-extended form";

    // the pointer over the edit makes its item the current one (coming from outside the menu:
    // a pointer that is there already sends no move); a click on it
    ASSERT_TRUE(orvtest::moveUntil({200, 200}, [] { return true; }));
    const POINT ptEdit = orvtest::screenPoint(hEdit, {8, 6});
    ASSERT_TRUE(orvtest::moveUntil(ptEdit, [&] { return pMenu->GetCurIndex() == 0; }))
        << "current item " << pMenu->GetCurIndex() << ", edit shown " << ::IsWindowVisible(hEdit);
    ASSERT_TRUE(orvtest::click(ptEdit));   // judged by where the focus goes
    EXPECT_TRUE(orvtest::pumpUntil([&] { return ::GetFocus() == hEdit; }))
        << "the click gave the edit the focus; the edit " << (void*)hEdit << ", the focus " << (void*)::GetFocus();
    ::SetFocus(hEdit);   // the keys below are read either way
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetFocus() == hEdit; }));
    std::string expected;
    for (const char c : std::string("42")) {
        // the site passes a key sooner than its least interval after the last one to the
        // focused window itself: each key is pressed once that interval has passed
        ASSERT_TRUE(orvtest::pressKeyApart((WORD)c, 2 * CExtPopupMenuSite::g_nPopupMinKeyInterval + 10));
        expected += c;
        EXPECT_TRUE(orvtest::pumpUntil([&] { return TextOf(hEdit) == expected || !::IsWindow(hEdit); }));
        ASSERT_TRUE(::IsWindow(hEdit)) << "the key chose the item \"4 Four\": the menu closed";
        EXPECT_EQ(expected, TextOf(hEdit));
    }
    EXPECT_TRUE(Ready(pMenu)) << "the menu is still open";
    EXPECT_EQ(0u, g_nResult);
    CExtPopupMenuWnd::CancelMenuTracking();
    EXPECT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }));
    owner.DestroyWindow();
}

namespace {

// An MDI client that names its active document in the other form than GetDlgItem gives it.
HWND g_hActiveNamed = NULL;

LRESULT CALLBACK OtherFormMdiClientProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_MDIGETACTIVE)
        return (LRESULT)g_hActiveNamed;
    return ::DefWindowProcA(h, m, w, l);
}

}  // namespace

// The window list of an MDI frame's menu marks the active document also when its window has a
// handle with bit 31 set and the MDI client names it in the other form.
TEST(WornHandles, TheWindowListMarksTheActiveDocumentNamedInTheOtherForm)
{
    orvtest::uiApp();
    CMDIFrameWnd* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "frame", WS_OVERLAPPEDWINDOW));
    CString profile;
    profile.Format("worn-mdi-%p", (void*)pFrame->m_hWnd);
    ASSERT_TRUE(g_CmdManager->ProfileSetup(profile, pFrame->m_hWnd));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OtherFormMdiClientProc;
    wc.lpszClassName = "OrvOtherFormMdiClient";
    ::RegisterClassA(&wc);
    const HWND hClient = ::CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD, 0, 0, 10, 10, pFrame->m_hWnd, NULL,
                                           NULL, NULL);
    ASSERT_NE(nullptr, hClient);
    ASSERT_NE(nullptr, ::CreateWindowExA(0, "STATIC", "Doc 1", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hClient,
                                         (HMENU)(UINT_PTR)0xFF00, NULL, NULL));
    HWND hDoc2 = NULL;
    for (int nTry = 0; nTry < 4 && hDoc2 == NULL; ++nTry) {
        ASSERT_TRUE(orvtest::wearOutNextHandleSlots(nTry + 1));
        HWND h = ::CreateWindowExA(0, "STATIC", "Doc 2", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hClient,
                                   (HMENU)(UINT_PTR)0xFF01, NULL, NULL);
        if (orvtest::highBit(h))
            hDoc2 = h;
        else
            ::DestroyWindow(h);
    }
    ASSERT_NE(nullptr, hDoc2) << "no document got a handle with bit 31 set";
    const HWND hListed = ::GetDlgItem(hClient, 0xFF01);
    g_hActiveNamed = hListed == orvtest::signExtended(hListed) ? orvtest::zeroExtended(hListed)
                                                                : orvtest::signExtended(hListed);
    ASSERT_NE(hListed, g_hActiveNamed);

    pFrame->m_hWndMDIClient = hClient;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    ASSERT_TRUE(pMenu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(pMenu->UpdateMdiWindowsMenu(pFrame));
    EXPECT_TRUE(g_CmdManager->GetCommand(profile, 0xFF01)->IsRadio()) << "the active document is marked";
    EXPECT_FALSE(g_CmdManager->GetCommand(profile, 0xFF00)->IsRadio());
    delete pMenu;
    g_CmdManager->ProfileWndRemove(pFrame->m_hWnd, true);
    pFrame->DestroyWindow();   // the frame deletes itself
}
