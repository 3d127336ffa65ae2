// Lifetimes of bars and of the windows and objects that hold them, on a heap that makes freed
// memory fault (GuardedHeap): a bar leaving a floating frame it was alone in (docked by code, by
// a double click on the frame's caption, by applying a stored layout) touches nothing of the
// frame or its dock bar once they are gone; a bar object deleted while its window lives frees its
// caption buttons.
#include "orv/gtest.h"
#include "orv/UiTest.h"
#include "orv/DesktopPointer.h"
#include "NcTestSupport.h"
#include "GuardedHeap.h"
#include "CExtMiniDockFrameWnd.h"
#include <CMemFile.h>
#include <functional>

using namespace barstest;

namespace {

CExtMiniDockFrameWnd* MiniOf(CControlBar* pBar) {
    return DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
}

std::vector<BYTE> Save(CFrameWnd* pFrame) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_TRUE(CExtControlBar::SerializeFrameBarState(ar, pFrame));
    ar.Close();
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

bool Load(CFrameWnd* pFrame, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    const bool bResult = CExtControlBar::SerializeFrameBarState(ar, pFrame);
    ar.Abort();
    return bResult;
}

// Double-clicks the floating frame's caption with real input.
bool DoubleClickCaption(CExtMiniDockFrameWnd* pMini) {
    CRect rc;
    pMini->GetWindowRect(&rc);
    const CPoint pt(rc.left + 20, rc.top + ::GetSystemMetrics(SM_CYFRAME) + 4);
    if (NcHit(pMini, pt) != HTCAPTION)
        return false;
    if (!orvtest::moveTo(pt, pMini->m_hWnd))
        return false;
    // queued at once: the first press may start a loop of its own that must find the rest waiting
    for (DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP})
        MouseAt(pt, flags);
    return true;
}

}  // namespace

TEST(Lifetime, ABarLeavingAFloatingFrameItWasAloneInTouchesNothingOfTheFrameOnceItIsGone) {
    struct Case {
        const char* how;
        bool bToolBar;
        // docks the bar; the saved layout has it docked
        std::function<void(Docking&, CControlBar*, CExtMiniDockFrameWnd*, const std::vector<BYTE>&)> dock;
    };
    const Case cases[] = {
        {"docked by code beside the frame's side", false,
         [](Docking& d, CControlBar* p, CExtMiniDockFrameWnd*, const std::vector<BYTE>&) {
             d.Dock(AFX_IDW_DOCKBAR_LEFT, 1)->DockControlBar(p);
         }},
        {"a panel docked by a double click on the frame's caption", false,
         [](Docking&, CControlBar* p, CExtMiniDockFrameWnd* pMini, const std::vector<BYTE>&) {
             const HWND hMini = pMini->m_hWnd;
             ASSERT_TRUE(DoubleClickCaption(pMini));
             ASSERT_TRUE(orvtest::pumpUntil([&] { return !::IsWindow(hMini); }));
             (void)p;
         }},
        {"a tool bar docked by a double click on the frame's caption", true,
         [](Docking&, CControlBar*, CExtMiniDockFrameWnd* pMini, const std::vector<BYTE>&) {
             const HWND hMini = pMini->m_hWnd;
             ASSERT_TRUE(DoubleClickCaption(pMini));
             ASSERT_TRUE(orvtest::pumpUntil([&] { return !::IsWindow(hMini); }));
         }},
        {"docked by applying a stored layout", false,
         [](Docking& d, CControlBar*, CExtMiniDockFrameWnd*, const std::vector<BYTE>& saved) {
             ASSERT_TRUE(Load(d.pFrame, saved));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        orvtest::parkPointer();
        Docking d;
        CControlBar* pBar;
        if (c.bToolBar) {
            SizedToolBar* pTool = d.AddTool(ID_TOOL_FIRST, "Tools", CSize(120, 24));
            CExtDockBar::GetOuterDockBar(d.pFrame, AFX_IDW_DOCKBAR_TOP)->DockControlBar(pTool);
            pBar = pTool;
        } else {
            ColourPanel* p = CaptionPanel(d, ID_PANEL_FIRST, "X", RGB(200, 80, 80));
            p->m_sizeFloated = CSize(180, 120);
            d.Dock(AFX_IDW_DOCKBAR_TOP, 1)->DockControlBar(p);
            pBar = p;
        }
        d.pFrame->RecalcLayout();
        const std::vector<BYTE> saved = Save(d.pFrame);
        {
            GuardedHeap::Scope guard;   // the floating frame and its dock bar fault once freed
            d.pFrame->FloatControlBar(pBar, CPoint(300, 260));
            d.pFrame->RecalcLayout();
        }
        orvtest::pumpWaiting();
        CExtMiniDockFrameWnd* pMini = MiniOf(pBar);
        ASSERT_NE(nullptr, pMini);
        CDockBar* pFloatingDock = pBar->m_pDockBar;
        ASSERT_NE(nullptr, pFloatingDock);
        ASSERT_TRUE(pFloatingDock->m_bFloating);
        const HWND hMini = pMini->m_hWnd;

        c.dock(d, pBar, pMini, saved);
        if (::testing::Test::HasFatalFailure())
            return;
        d.pFrame->RecalcLayout();
        orvtest::pumpWaiting();
        EXPECT_FALSE(::IsWindow(hMini)) << "the frame goes with its last bar";
        EXPECT_TRUE(GuardedHeap::WasFreed(pFloatingDock)) << "its dock bar was freed (and faults when touched)";
        EXPECT_FALSE(pBar->IsFloating());
        EXPECT_TRUE(pBar->IsWindowVisible());
        EXPECT_NE(pFloatingDock, pBar->m_pDockBar);
    }
}

TEST(Lifetime, ABarObjectDeletedWhileItsWindowLivesFreesItsCaptionButtons) {
    Docking d;
    ColourPanel* p = new ColourPanel(RGB(80, 170, 80));
    std::vector<void*> buttons;
    HWND hBar = NULL;
    {
        GuardedHeap::Scope guard;
        ASSERT_TRUE(p->CreateIn(d.pFrame, ID_PANEL_FIRST + 9, "Loose"));
        p->m_dwStyle |= CBRS_GRIPPER;
        d.Dock(AFX_IDW_DOCKBAR_TOP, 1)->DockControlBar(p);
        d.pFrame->RecalcLayout();
        p->RecalcNonClientArea();
    }
    hBar = p->m_hWnd;
    ASSERT_GT(p->GetCaptionButtonCount(), 0) << "a docked bar with a caption has its buttons";
    for (INT_PTR i = 0; i < p->GetCaptionButtonCount(); i++)
        buttons.push_back(p->GetCaptionButton(i));
    // the dock bar forgets it first, as its owner would before deleting it
    d.pFrame->RemoveControlBar(p);
    static_cast<CDockBar*>(p->m_pDockBar)->RemoveControlBar(p);
    delete p;
    EXPECT_FALSE(::IsWindow(hBar));
    for (void* pButton : buttons)
        EXPECT_TRUE(GuardedHeap::WasFreed(pButton)) << "caption button " << pButton << " leaked";
    d.pFrame->RecalcLayout();
}
