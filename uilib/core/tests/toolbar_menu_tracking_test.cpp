// The tool bars' menu tracking that the dialog controls, the popup menus and the control bars
// talk to. (The popup menu's recorded tracking is the popup menus' own: uilib/menus/tests.)
#include <orv/gtest.h>
#include <afxwin.h>
#include "CExtCmdManager.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "CExtToolControlBar.h"
#include "ExtBarMenuTracking.h"

TEST(ToolBarMenuTracking, CancellingAllTrackingClearsTheMenuFlag)
{
    CExtToolControlBar::g_bMenuTracking = true;
    const int calls = CExtToolControlBar::g_nCancelAllBarsTrackingCalls;
    CExtToolControlBar::CancelAllBarsTracking();
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(calls + 1, CExtToolControlBar::g_nCancelAllBarsTrackingCalls);
    EXPECT_NE(0u, CExtToolControlBar::g_nMsgContinueTrackMenu);
    EXPECT_NE(CExtControlBar::g_nMsgPutToPopupMenu, CExtPopupMenuWnd::g_nMsgPrepareMenu);
}

// The layers below the tool bars reach their tracking through the core: the shared flag is the
// tool bar's own, and the end they ask for is the tool bars' CancelAllBarsTracking, installed as
// soon as a program links the tool bar.
TEST(BarMenuTracking, TheSharedFlagIsTheToolBarsFlag)
{
    CExtToolControlBar::g_bMenuTracking = true;
    EXPECT_TRUE(ExtBarMenuTracking::g_bMenuTracking);
    ExtBarMenuTracking::g_bMenuTracking = false;
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
}

TEST(BarMenuTracking, TheEndAskedFromBelowIsTheToolBarsEnd)
{
    ASSERT_NE(nullptr, ExtBarMenuTracking::g_pToolBars) << "installed by linking the tool bar";
    ExtBarMenuTracking::g_bMenuTracking = true;
    const int calls = CExtToolControlBar::g_nCancelAllBarsTrackingCalls;
    ExtBarMenuTracking::CancelAllBarsTracking();
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(calls + 1, CExtToolControlBar::g_nCancelAllBarsTrackingCalls);
}
