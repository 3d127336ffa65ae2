// Frames and views under Xvfb: a frame from one resource id, the layout of bars and view read
// back, commands routed view -> frame -> application, form views with data exchange and
// keyboard navigation, prompts in the status line, closing, mini frames.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include <orv/UiTest.h>
#include "frames_test_resources.h"
#include "StatusLine.h"
#include <afxwin.h>
#include <afxcontrols.h>
#include <commctrl.h>

namespace {

using orvtest::Script;

}  // namespace

// Rectangles print as such in failures.
void PrintTo(const CRect& rect, std::ostream* os)
{
    *os << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}

namespace {

// The handlers below only append here, so a test clears it before sending and reads it at once.
// The order of the names is the order in which handlers ran, and an empty list means that none
// did.
std::vector<std::string> g_handled;  // who handled each routed command

class CFramesTestApp : public CWinApp {
public:
    CFramesTestApp() : CWinApp("Orvane frame tests") {}

protected:
    afx_msg void OnAppOnly() { g_handled.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFramesTestApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, OnAppOnly)
END_MESSAGE_MAP()

CFramesTestApp& App()
{
    // Built on the first call and shared by the tests, since a process has one application object.
    // Each test calls App() before it makes a frame, so the object that ends the command route and
    // runs the message loop already exists.
    static CFramesTestApp app;
    return app;
}

// A bar along one side of its frame, as the docking module's bars are laid out.
class CSideBar : public CWnd {
public:
    CSideBar(UINT side, int thickness) : m_side(side), m_thickness(thickness) {}
    BOOL Create(CWnd* pParent, UINT nID)
    {
        // The empty rectangle is deliberate: a bar has no size of its own until the frame's layout
        // sends it WM_SIZEPARENT. The brush is a system colour index plus one, the form a window
        // class accepts in place of a real brush.
        return CWnd::Create(AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_BTNSHADOW + 1)), "bar", WS_CHILD | WS_VISIBLE,
                            CRect(0, 0, 0, 0), pParent, nID);
    }

protected:
    // Answers the parent's layout round. The structure behind lParam is shared by the bars: its
    // rect comes in as the space still free, and the handler must shrink it by what this bar
    // takes. With 500 x 400 free, a top bar of 20 gets (0,0)-(500,20) and leaves (0,20)-(500,400)
    // to the next one.
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // A copy, so that cutting out the bar's own strip and shrinking the shared space do not
        // disturb each other.
        CRect rect = pLayout->rect;
        switch (m_side) {
        case CBRS_TOP_SIDE:
            rect.bottom = rect.top + m_thickness;
            pLayout->rect.top += m_thickness;
            break;
        case CBRS_BOTTOM_SIDE:
            rect.top = rect.bottom - m_thickness;
            pLayout->rect.bottom -= m_thickness;
            break;
        case CBRS_LEFT_SIDE:
            rect.right = rect.left + m_thickness;
            pLayout->rect.left += m_thickness;
            break;
        // Stands for CBRS_RIGHT_SIDE; any other value would also be laid out on the right.
        default:
            rect.left = rect.right - m_thickness;
            pLayout->rect.right -= m_thickness;
            break;
        }
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

public:
    enum { CBRS_TOP_SIDE, CBRS_BOTTOM_SIDE, CBRS_LEFT_SIDE, CBRS_RIGHT_SIDE };

private:
    UINT m_side;
    int m_thickness;
};

BEGIN_MESSAGE_MAP(CSideBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class CPlainView : public CView {
    // The frame makes its view from a CRuntimeClass, which needs this macro and a constructor
    // without arguments.
    DECLARE_DYNCREATE(CPlainView)
public:
    int initialUpdates = 0;
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, RGB(255, 255, 255));
    }
    void OnInitialUpdate() override { ++initialUpdates; }

protected:
    afx_msg void OnViewOnly() { g_handled.push_back("view"); }
    // CTestFrame handles the same command. While this view is active the frame's handler must stay
    // silent, because routing stops at the first handler found.
    afx_msg void OnViewAndFrame() { g_handled.push_back("view"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Must never be reached through WM_COMMAND, since the update handler above disables the
    // command. If it were, the odd text would show up in the comparison of g_handled.
    afx_msg void OnDisabled() { g_handled.push_back("disabled command ran"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CPlainView, CView)

BEGIN_MESSAGE_MAP(CPlainView, CView)
    ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
    ON_COMMAND(ID_VIEW_AND_FRAME, OnViewAndFrame)
    ON_COMMAND(ID_DISABLED_BY_VIEW, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_VIEW, OnUpdateDisabled)
END_MESSAGE_MAP()

class CFormTestView : public CFormView {
    DECLARE_DYNCREATE(CFormTestView)
public:
    // The template id is fixed here because creation through the runtime class can pass no
    // arguments.
    CFormTestView() : CFormView(IDD_FORM) {}
    int initialUpdates = 0;
    // Lies inside the range checked in DoDataExchange and is what the edit must show after the
    // first update.
    int number = 1234;
    CListBox list;
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        // The base call carries out the first data exchange, which fills the edit from number and
        // binds list to its control. Without it the form would open with neither.
        CFormView::OnInitialUpdate();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_FORM_LIST, list);
        DDX_Text(pDX, IDC_FORM_INT, number);
        // Must come directly after the DDX_Text of the same field: a failed check puts the focus
        // back on the control exchanged last. 9999 passes, 12345 is refused.
        DDV_MinMaxInt(pDX, number, 0, 9999);
    }
};

IMPLEMENT_DYNCREATE(CFormTestView, CFormView)

bool g_frameDeleted = false;

// A frame that builds its bars, status line and view in its own creation handler. pViewClass and
// withBars are read there, so they must be set between new and Create or LoadFrame. Make it with
// new: destroying the window deletes the object.
class CTestFrame : public CFrameWnd {
public:
    CRuntimeClass* pViewClass = RUNTIME_CLASS(CPlainView);
    // Owned by the frame. The entries start as null, so the destructor can delete all four even
    // when no bars were asked for or creation stopped part way.
    CSideBar* bars[4] = {};
    CStatusLine status;
    bool withBars = false;
    ~CTestFrame() override
    {
        g_frameDeleted = true;
        for (CSideBar* pBar : bars)
            delete pBar;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base handler goes first. Returning -1 from here, as from the failures below, makes
        // the creation of the window itself fail, so Create or LoadFrame answers FALSE.
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // as the program's main frame does: bars, then the view, in the creation handler
        if (withBars) {
            int sides[4] = {CSideBar::CBRS_TOP_SIDE, CSideBar::CBRS_BOTTOM_SIDE, CSideBar::CBRS_LEFT_SIDE,
                            CSideBar::CBRS_RIGHT_SIDE};
            int sizes[4] = {20, 15, 30, 25};
            // Creation order decides the layout, because each bar takes its strip from what the
            // earlier ones left. Top and bottom therefore span the full width, while left and
            // right fit between them; with the left bar first, it would run the full height.
            for (int i = 0; i < 4; i++) {
                // Stored in the array before Create is tried, so that a bar whose window fails is
                // still freed by the destructor.
                bars[i] = new CSideBar((UINT)sides[i], sizes[i]);
                if (!bars[i]->Create(this, AFX_IDW_TOOLBAR + 1 + i))
                    return -1;
            }
        }
        status.Create(this);
        CCreateContext context;
        // The view class is the one thing CreateView needs here. It gives the view the id
        // AFX_IDW_PANE_FIRST, by which the layout knows the window that gets the remaining space.
        context.m_pNewViewClass = pViewClass;
        CView* pView = static_cast<CView*>(CreateView(&context));
        if (pView == NULL)
            return -1;
        // Runs after the view exists, so that the view gets its place too. Making the view active
        // then puts it first in command routing and lets GetActiveView find it.
        RecalcLayout();
        SetActiveView(pView);
        return 0;
    }
    afx_msg void OnFrameOnly() { g_handled.push_back("frame"); }
    afx_msg void OnViewAndFrame() { g_handled.push_back("frame"); }
    afx_msg void OnAccel() { g_handled.push_back("accelerator"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
    ON_COMMAND(ID_VIEW_AND_FRAME, OnViewAndFrame)
    ON_COMMAND(ID_TEST_ACCEL, OnAccel)
END_MESSAGE_MAP()

CRect ChildRect(CWnd* pParent, CWnd* pChild)
{
    // Goes through screen coordinates, so the result can be compared with the parent's
    // GetClientRect. With the parent's client area starting at (24,50) on the screen, a child
    // whose corner is at (54,70) comes out at (30,20).
    CRect rect;
    pChild->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    return rect;
}

TEST(Frame, LoadFrameTakesTitleMenuIconAndAcceleratorsFromOneId)
{
    App();
    g_handled.clear();
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAIN));
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(CString("Frame Test"), title);
    EXPECT_EQ(CString("Frame Test"), pFrame->GetTitle());
    ASSERT_NE(nullptr, pFrame->GetMenu());
    EXPECT_EQ(ID_TEST_ACCEL, (int)pFrame->GetMenu()->GetSubMenu(0)->GetMenuItemID(0));
    EXPECT_NE((ULONG_PTR)0, ::GetClassLongPtrA(pFrame->m_hWnd, GCLP_HICON));
    EXPECT_NE((HACCEL)NULL, pFrame->m_hAccelTable);
    EXPECT_TRUE(pFrame->IsFrameWnd());
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(pFrame, pView->GetParentFrame());
    EXPECT_EQ(pFrame, pView->GetTopLevelFrame());
    EXPECT_EQ(AFX_IDW_PANE_FIRST, pView->GetDlgCtrlID());

    // Ctrl+R through the frame's accelerators (real keys, the application's pump)
    pFrame->ActivateFrame();
    pFrame->SetForegroundWindow();
    // Four events in typing order: Ctrl down, R down, R up, Ctrl up. Zeroed flags mean a press, so
    // only the releases set KEYEVENTF_KEYUP. The frame is brought to the foreground first because
    // injected keys go to whichever window has the keyboard.
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = 'R';
    in[2].ki.wVk = 'R';
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
    // SendInput only queues the keys. The accelerator is translated when messages are pumped, so
    // the result has to be waited for.
    EXPECT_TRUE(orvtest::pumpUntil([&] { return !g_handled.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"accelerator"}, g_handled);
    // activation: shown, and the focus given to the frame goes on to its active view
    EXPECT_TRUE(pFrame->IsWindowVisible());
    pFrame->SetFocus();
    EXPECT_EQ(pView->m_hWnd, ::GetFocus());
    pFrame->ActivateFrame(SW_MINIMIZE);
    EXPECT_TRUE(pFrame->IsIconic());
    pFrame->ActivateFrame();  // -1: a minimised frame is restored
    EXPECT_FALSE(pFrame->IsIconic());
    pFrame->DestroyWindow();  // deletes the frame
}

TEST(Frame, BarsTakeTheirSidesAndTheViewExactlyTheRest)
{
    App();
    auto* pFrame = new CTestFrame;
    pFrame->withBars = true;
    ASSERT_TRUE(pFrame->Create(NULL, "Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 520, 420)));
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(nullptr, pView);
    for (CSize size : {CSize(500, 400), CSize(640, 300), CSize(300, 500)}) {
        // The size messages are handled inside this call, so the new layout can be read at once
        // without pumping. The sizes are those of the outer window; that is why the expected
        // rectangles start from the measured client area.
        pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        CRect client;
        pFrame->GetClientRect(&client);
        // The status line chooses its own height, so its top is read back and used as the view's
        // lower edge. For a client area of 480 x 340 the left bar is (0,20)-(30,325), the right
        // bar (455,20)-(480,325), and the view (30,20)-(455,top of the status line).
        CRect status = ChildRect(pFrame, &pFrame->status);
        // z-order: top, bottom, left, right, then the status line, each taking what is left
        EXPECT_EQ(CRect(0, 0, client.right, 20), ChildRect(pFrame, pFrame->bars[0]));
        EXPECT_EQ(CRect(0, client.bottom - 15, client.right, client.bottom), ChildRect(pFrame, pFrame->bars[1]));
        EXPECT_EQ(CRect(0, 20, 30, client.bottom - 15), ChildRect(pFrame, pFrame->bars[2]));
        EXPECT_EQ(CRect(client.right - 25, 20, client.right, client.bottom - 15), ChildRect(pFrame, pFrame->bars[3]));
        EXPECT_EQ(CRect(30, status.top, client.right - 25, client.bottom - 15), status);
        EXPECT_EQ(CRect(30, 20, client.right - 25, status.top), ChildRect(pFrame, pView)) << size.cx << "x" << size.cy;
    }
    // a bar hidden at idle: the layout waits for the next idle
    pFrame->bars[0]->ShowWindow(SW_HIDE);
    // A border of 5 on each side makes the delayed layout visible in the view's left and right
    // edges, which the top bar does not touch.
    pFrame->m_rectBorder = CRect(5, 5, 5, 5);
    pFrame->DelayRecalcLayout();
    // Read after DelayRecalcLayout on purpose: had the layout run immediately, the border would
    // already be in this rectangle and the differences of 5 below would fail.
    CRect before = ChildRect(pFrame, pView);
    // Called directly, as no message loop is running here that would reach idle by itself.
    App().OnIdle(0);
    CRect after = ChildRect(pFrame, pView);
    EXPECT_EQ(before.left + 5, after.left);
    EXPECT_EQ(before.right - 5, after.right);
    pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    orvtest::screenshot("framework_frames_layout");
    pFrame->DestroyWindow();
}

TEST(Frame, CommandsGoToTheViewThenTheFrameThenTheApplication)
{
    App();
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Routing", WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 320)));
    // handled is what g_handled must hold after the command is sent; routed is whether a handler
    // can be found for it at all. The two differ for the disabled command, which is found but not
    // run.
    struct Case {
        UINT nID;
        std::vector<std::string> handled;
        bool routed;
    } cases[] = {
        {ID_VIEW_ONLY, {"view"}, true},      {ID_FRAME_ONLY, {"frame"}, true},
        {ID_APP_ONLY, {"app"}, true},        {ID_VIEW_AND_FRAME, {"view"}, true},
        {ID_NOBODY, {}, false},
        {ID_DISABLED_BY_VIEW, {}, true},  // it has a handler, but its update handler disables it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        g_handled.clear();
        pFrame->SendMessage(WM_COMMAND, c.nID, 0);  // as a menu sends it
        EXPECT_EQ(c.handled, g_handled);
        // With a handler info structure passed, OnCmdMsg only looks the handler up and does not
        // call it, so this question adds nothing to g_handled.
        AFX_CMDHANDLERINFO info = {};
        EXPECT_EQ(c.routed, pFrame->OnCmdMsg(c.nID, CN_COMMAND, NULL, &info) != FALSE) << "asked whether a handler exists";
    }
    // with no active view the frame and the application still get theirs
    pFrame->SetActiveView(NULL);
    // Cleared once for both commands, so the comparison also checks their order. The first command
    // went to the view in the table above and now falls to the frame.
    g_handled.clear();
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_AND_FRAME, 0);
    pFrame->SendMessage(WM_COMMAND, ID_APP_ONLY, 0);
    EXPECT_EQ((std::vector<std::string>{"frame", "app"}), g_handled);
    pFrame->DestroyWindow();
}

TEST(Frame, PromptsGoToTheStatusLine)
{
    App();
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | WS_VISIBLE | FWS_ADDTOTITLE));
    pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(CString("Ready"), pFrame->status.Text());
    pFrame->SetMessageText(ID_VIEW_ONLY);  // the text before '\n'
    EXPECT_EQ(CString("Handled by the view"), pFrame->status.Text());
    pFrame->SetMessageText("Any text");
    EXPECT_EQ(CString("Any text"), pFrame->status.Text());
    // a menu item under the mouse shows its prompt; a closed menu the idle prompt
    HMENU hFile = ::GetSubMenu(::GetMenu(pFrame->m_hWnd), 0);
    // The low word carries the item's id and the high word its flags. Flags of 0xFFFF with no menu
    // handle, as sent further down, are the system's way of saying that the menu has closed.
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_VIEW_ONLY, MF_STRING), (LPARAM)hFile);
    EXPECT_EQ(CString("Handled by the view"), pFrame->status.Text());
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(CString("Ready"), pFrame->status.Text());
    // the system menu's commands show the framework's prompts, or the program's where it has one
    HMENU hSysMenu = ::GetSystemMenu(pFrame->m_hWnd, FALSE);
    struct SysPrompt {
        UINT nCommand;
        const char* prompt;
    } sysPrompts[] = {
        {SC_SIZE, "Change the window size"},
        {SC_MOVE, "Move the test frame"},
        {SC_MINIMIZE, "Reduce the window to an icon"},
        {SC_MAXIMIZE, "Enlarge the window to full size"},
        {SC_NEXTWINDOW, "Switch to the next document window"},
        {SC_PREVWINDOW, "Switch to the previous document window"},
        {SC_CLOSE, "Close the active window and prompts to save the documents"},
        {SC_RESTORE, "Restore the window to normal size"},
        {SC_TASKLIST, "Activate the task list"},
    };
    for (const SysPrompt& p : sysPrompts) {
        pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(p.nCommand, MF_STRING | MF_SYSMENU), (LPARAM)hSysMenu);
        EXPECT_EQ(CString(p.prompt), pFrame->status.Text()) << std::hex << p.nCommand;
        CString message;
        // System command codes lie 16 apart from SC_SIZE on, so the shifted difference numbers
        // their prompts: SC_SIZE (0xF000) gives 0, SC_MOVE (0xF010) gives 1 and SC_CLOSE (0xF060)
        // gives 6. Asking for the string directly must agree with the status line.
        pFrame->GetMessageString(AFX_IDS_SCFIRST + ((p.nCommand - SC_SIZE) >> 4), message);
        EXPECT_EQ(CString(p.prompt), message);
    }
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(CString("Ready"), pFrame->status.Text());
    // opening the menu disables what has no handler
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    EXPECT_FALSE(::GetMenuState(hFile, ID_VIEW_ONLY, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(hFile, ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED);
    pFrame->DestroyWindow();
}

TEST(Frame, FormViewFillsTheFrameUpdatesOnceAndNavigatesByKeyboard)
{
    App();
    auto* pFrame = new CTestFrame;
    // Has to be set before LoadFrame, whose creation handler makes the view.
    pFrame->pViewClass = RUNTIME_CLASS(CFormTestView);
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    auto* pView = DYNAMIC_DOWNCAST(CFormTestView, pFrame->GetActiveView());
    ASSERT_NE(nullptr, pView);
    // Called twice to show that a view already updated is not updated again. The frame was loaded
    // without WS_VISIBLE, and the TRUE here is what shows it, which the first script step checks.
    pFrame->InitialUpdateFrame(NULL, TRUE);
    pFrame->InitialUpdateFrame(NULL, TRUE);
    EXPECT_EQ(1, pView->initialUpdates);
    CString shown;
    pView->GetDlgItemText(IDC_FORM_INT, shown);
    EXPECT_EQ(CString("1234"), shown);
    EXPECT_EQ(::GetDlgItem(pView->m_hWnd, IDC_FORM_LIST), pView->list.m_hWnd);  // bound by DDX_Control
    EXPECT_TRUE(pView->GetStyle() & WS_CHILD);
    // the view takes everything above the status line
    CRect client;
    pFrame->GetClientRect(&client);
    CRect status = ChildRect(pFrame, &pFrame->status);
    EXPECT_EQ(CRect(0, 0, client.right, status.top), ChildRect(pFrame, pView));

    // Keyboard steps for the run loop below. A step returns false while its condition does not
    // hold and true once it has acted; each later one looks for the focus that the Tab of the step
    // before should have moved.
    Script script({
        {"focus in the first edit",
         [&] {
             if (!pFrame->IsWindowVisible())
                 return false;
             pFrame->SetForegroundWindow();
             pView->GetDlgItem(IDC_FORM_INT)->SetFocus();
             if (::GetFocus() != ::GetDlgItem(pView->m_hWnd, IDC_FORM_INT))
                 return false;
             orvtest::pressKey(VK_TAB);
             return true;
         }},
        {"Tab to the second edit",
         [&] {
             if (::GetFocus() != ::GetDlgItem(pView->m_hWnd, IDC_FORM_TEXT))
                 return false;
             orvtest::pressKey(VK_TAB);
             return true;
         }},
        {"Tab to the list",
         [&] {
             if (::GetFocus() != pView->list.m_hWnd)
                 return false;
             orvtest::screenshot("framework_frames_form");
             ::PostQuitMessage(0);
             return true;
         }},
    });
    // Returns when the last step posts the quit message, whose code 0 becomes the result.
    // script.failure then tells whether a step went wrong.
    EXPECT_EQ(0, App().Run());
    EXPECT_EQ("", script.failure);
    // refused data keeps the focus on the control
    pView->SetDlgItemText(IDC_FORM_INT, "12345");
    // A script without steps, used for its record of message boxes. It must exist before
    // UpdateData, because the refusal puts its text in a box.
    Script boxes({});
    EXPECT_FALSE(pView->UpdateData(TRUE));
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer between 0 and 9999."}, boxes.boxes.texts);
    // The last script step left the focus on the list, so finding it here shows that the refusal
    // moved it.
    EXPECT_EQ(::GetDlgItem(pView->m_hWnd, IDC_FORM_INT), ::GetFocus());
    pFrame->DestroyWindow();
}

// A form view on any template, whose own creation handler may fail; it tells when it is gone.
bool g_failingViewDeleted = false;

// Has no runtime class creation, since each case passes its own template and its choice of failure
// to the constructor. The flag set by the destructor is the only way to learn that the object is
// gone without touching it.
class CFailingFormView : public CFormView {
public:
    CFailingFormView(UINT nIDTemplate, bool bThrowOnCreate) : CFormView(nIDTemplate), m_bThrowOnCreate(bThrowOnCreate) {}
    ~CFailingFormView() override { g_failingViewDeleted = true; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        // Thrown from inside the creation of the dialog window; the framework has to catch it
        // there and turn it into a failed Create.
        if (m_bThrowOnCreate)
            AfxThrowResourceException();
        // Default passes the current WM_CREATE on to the window's previous handling, and its -1
        // must be kept as a failure.
        return Default() == -1 ? -1 : 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_bThrowOnCreate;
};

BEGIN_MESSAGE_MAP(CFailingFormView, CFormView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// A control that refuses to be made.
LRESULT CALLBACK FailingControlProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // -1 in answer to WM_CREATE makes the system destroy the control, and a dialog one of whose
    // controls fails is not made either. Other messages get the usual handling.
    return nMsg == WM_CREATE ? -1 : ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

TEST(Frame, FormViewWhoseCreationFailsTellsWhy)
{
    App();
    WNDCLASSA wc = {};
    // A global class is found whichever module the dialog manager creates the control for.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = FailingControlProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "FailingFormControl";
    // An existing class is accepted, so the test can run more than once in one process.
    ASSERT_TRUE(::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW));

    struct Case {
        const char* what;
        UINT nIDTemplate;
        bool bThrowOnCreate;
        std::vector<std::string> told;  // what the reason must hold
    };
    // The first three cases fail at different moments, and the counts of windows in the reason
    // tell how far creation got. In the first, only the dialog itself (#32770 is the system's
    // dialog class) was made before its one control failed. The third uses a sound template, so
    // only the handler can be to blame. Error 1814 means that the resource name was not found.
    const Case cases[] = {
        {"a control's class is not registered", IDD_FORM_NO_CLASS, false,
         {"the dialog window was not made", "1 windows made, the last of class #32770", "template has 1 controls"}},
        {"a control refuses its creation", IDD_FORM_FAILING, false,
         {"the dialog window was not made", "3 windows made, the last of class FailingFormControl"}},
        {"the view's own creation handler fails", IDD_FORM, true,
         {"a handler failed while the dialog window was made (A required resource was unavailable."}},
        {"no such template", IDD_FORM_MISSING, false, {"the dialog template was not loaded (error 1814)"}},
    };
    for (const Case& c : cases) {
        g_failingViewDeleted = false;
        auto* pView = new CFailingFormView(c.nIDTemplate, c.bThrowOnCreate);
        // A failed Create also deletes the view, so pView must not be used or deleted afterwards.
        // The id is one past AFX_IDW_PANE_FIRST because the frame's own view already holds that
        // one.
        EXPECT_FALSE(pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 100, 100), pFrame, AFX_IDW_PANE_FIRST + 1))
            << c.what;
        EXPECT_TRUE(g_failingViewDeleted) << c.what << ": the view is not gone";
        const std::string told = CFormView::GetLastCreateFailure();
        for (const std::string& part : c.told)
            EXPECT_NE(std::string::npos, told.find(part)) << c.what << ": \"" << told << "\" lacks \"" << part << "\"";
    }
    // a later view on the same frame is made as ever
    auto* pView = new CFailingFormView(IDD_FORM, false);
    EXPECT_TRUE(pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 100, 100), pFrame, AFX_IDW_PANE_FIRST + 1));
    pFrame->DestroyWindow();
}

TEST(Frame, CloseDeletesTheMainFrameAndEndsTheRunLoop)
{
    CFramesTestApp& app = App();
    // Frames destroyed by earlier tests have set this flag, so it is reset first.
    g_frameDeleted = false;
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | WS_VISIBLE | FWS_ADDTOTITLE));
    // Run ends because the window that goes is the application's main one; without this line
    // nothing would post the quit message.
    app.m_pMainWnd = pFrame;
    // Kept because pFrame is deleted during Run and can no longer be asked for its handle.
    HWND hWnd = pFrame->m_hWnd;
    // Posted rather than sent, so that the closing happens inside the run loop it is meant to end.
    pFrame->PostMessage(WM_CLOSE);
    EXPECT_EQ(0, app.Run());
    EXPECT_TRUE(g_frameDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, app.m_pMainWnd);
}

// Print preview, ActiveX controls and editing in place do not exist here: asking whether a
// window is one always hears no, and the classes sit where such code expects them.
TEST(Frame, NoViewIsAPreviewNoWindowAnActiveXControlAndNothingEditedInPlace)
{
    App();
    auto* pFrame = new CTestFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Kinds", WS_OVERLAPPEDWINDOW, CRect(20, 20, 220, 220)));
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(nullptr, pView);
    // The CView row, expected to be true, shows that the class test can also say yes, so the false
    // rows mean something.
    struct Kind {
        const CObject* pObject;
        CRuntimeClass* pClass;
        bool is;
    } kinds[] = {
        {pView, RUNTIME_CLASS(CPreviewView), false},
        {pView, RUNTIME_CLASS(CView), true},
        {pFrame, RUNTIME_CLASS(COleControl), false},
        {pView, RUNTIME_CLASS(COleControl), false},
    };
    for (const Kind& k : kinds)
        EXPECT_EQ(k.is, k.pObject->IsKindOf(k.pClass) != FALSE) << k.pClass->m_lpszClassName;
    EXPECT_TRUE(RUNTIME_CLASS(CPreviewView)->IsDerivedFrom(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(RUNTIME_CLASS(COleControl)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    // nor is any item edited in place: views have no document, and a document of embedded
    // items has no item active in any view
    EXPECT_EQ(nullptr, pView->GetDocument());
    COleDocument document;
    EXPECT_TRUE(document.IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_EQ(nullptr, document.GetInPlaceActiveItem(pView));
    pFrame->DestroyWindow();
}

TEST(MiniFrame, AToolWindowThatIsAFrame)
{
    App();
    auto* pOwner = new CTestFrame;
    ASSERT_TRUE(pOwner->Create(NULL, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 320)));
    auto* pMini = new CMiniFrameWnd;
    // The tool window style and the sizing border checked below are not passed as such: the first
    // comes from the mini frame itself, the second from MFS_THICKFRAME.
    ASSERT_TRUE(pMini->Create(NULL, "Palette", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | MFS_SYNCACTIVE |
                                                   MFS_THICKFRAME,
                              CRect(450, 40, 600, 200), pOwner));
    EXPECT_TRUE(pMini->IsFrameWnd());
    EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(pMini->GetStyle() & WS_THICKFRAME);
    EXPECT_EQ(pOwner->m_hWnd, ::GetWindow(pMini->m_hWnd, GW_OWNER));
    // a child of the mini frame finds it as its frame
    CWnd child;
    ASSERT_TRUE(child.Create(NULL, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pMini, 1));
    EXPECT_EQ(pMini, child.GetParentFrame());
    // child lives on the stack, so its window is destroyed while the object and its parent still
    // exist.
    child.DestroyWindow();
    // Goes before the owner, because the system destroys owned windows along with their owner and
    // pMini would then already be deleted.
    pMini->DestroyWindow();  // deletes it
    pOwner->DestroyWindow();
}

}  // namespace
