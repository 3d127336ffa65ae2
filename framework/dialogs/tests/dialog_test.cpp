// Modal and modeless dialogs: the framework's modal loop with keyboard navigation, ending during
// initialisation, refused input keeping the dialog open, failures inside the dialog procedure.
#include "orv/gtest.h"
#include "orv/TestEnv.h"
#include <orv/UiTest.h>
#include "dialogs_test_resources.h"
#include <afxdlgs.h>

namespace {

using orvtest::Script;

HWND Focus()
{
    return ::GetFocus();
}

class CTabDlg : public CDialog {
public:
    CTabDlg() : CDialog(IDD_TAB) {}
    int value = 20001;
    int kicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_EDIT1, value);
        DDV_MinMaxInt(pDX, value, 0, 20000);
    }
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        ++kicks;
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTabDlg, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST(ModalDialog, TabAndShiftTabMoveTheFocusThroughOurModalLoop)
{
    orvtest::uiApp("Orvane dialog tests");
    CTabDlg dlg;
    dlg.value = 5;
    auto item = [&](int nID) { return ::GetDlgItem(dlg.m_hWnd, nID); };
    Script script({
        {"shown with the first edit focused",
         [&] {
             if (dlg.m_hWnd == NULL || !dlg.IsWindowVisible() || Focus() != item(IDC_EDIT1))
                 return false;
             dlg.SetForegroundWindow();
             orvtest::pressKey(VK_TAB);
             return true;
         }},
        {"Tab to the second",
         [&] {
             if (Focus() != item(IDC_EDIT2))
                 return false;
             orvtest::pressKey(VK_TAB);
             return true;
         }},
        {"Tab to the third",
         [&] {
             if (Focus() != item(IDC_EDIT3))
                 return false;
             orvtest::pressKey(VK_TAB, orvtest::kShift);
             return true;
         }},
        {"Shift+Tab back to the second",
         [&] {
             if (Focus() != item(IDC_EDIT2))
                 return false;
             dlg.NextDlgCtrl();
             return true;
         }},
        {"NextDlgCtrl to the third",
         [&] {
             if (Focus() != item(IDC_EDIT3))
                 return false;
             dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_EDIT1));
             return true;
         }},
        {"GotoDlgCtrl to the first, Escape cancels",
         [&] {
             if (Focus() != item(IDC_EDIT1))
                 return false;
             orvtest::pressKey(VK_ESCAPE);
             return true;
         }},
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_TRUE(script.finished());
    EXPECT_GT(dlg.kicks, 0);  // the framework's loop ran (WM_KICKIDLE), not the system's
    EXPECT_EQ(NULL, dlg.m_hWnd);
}

TEST(ModalDialog, AnOutOfRangeNumberIsRefusedWithTheStandardMessageAndTheDialogStays)
{
    orvtest::uiApp("Orvane dialog tests");
    CTabDlg dlg;
    dlg.value = 7;
    HWND hWndEdit = NULL;
    Script script({
        {"type 20001 and press Enter",
         [&] {
             if (dlg.m_hWnd == NULL || !dlg.IsWindowVisible())
                 return false;
             hWndEdit = ::GetDlgItem(dlg, IDC_EDIT1);
             dlg.SetForegroundWindow();
             ::SendMessageA(hWndEdit, EM_SETSEL, 0, -1);
             orvtest::typeText("20001");
             orvtest::pressKey(VK_RETURN);
             return true;
         }},
        {"refused: message shown, dialog open, edit focused",
         [&] {
             if (script.boxes.texts.empty() || Focus() != hWndEdit)
                 return false;
             orvtest::screenshot("framework_dialogs_refused");
             orvtest::typeText("20000");  // the refused text is selected: typing replaces it
             orvtest::pressKey(VK_RETURN);
             return true;
         }},
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer between 0 and 20000."}, script.boxes.texts);
    EXPECT_EQ(20000, dlg.value);
}

class CEndAtInitDlg : public CDialog {
public:
    CEndAtInitDlg() : CDialog(IDD_TAB) {}
    bool bThrow = false;
    bool bShown = false;
    HWND hWndMade = NULL;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        hWndMade = m_hWnd;
        if (bThrow)
            throw new CNotSupportedException;
        EndDialog(42);
        return TRUE;
    }

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        bShown = bShown || bShow;
        CDialog::OnShowWindow(bShow, nStatus);
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS* pPos)
    {
        bShown = bShown || (pPos->flags & SWP_SHOWWINDOW) != 0;
        CDialog::OnWindowPosChanged(pPos);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEndAtInitDlg, CDialog)
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

TEST(ModalDialog, EndDialogDuringInitialisationGivesItsResultAndNoWindow)
{
    orvtest::uiApp("Orvane dialog tests");
    CEndAtInitDlg dlg;
    EXPECT_EQ(42, dlg.DoModal());
    EXPECT_NE((HWND)NULL, dlg.hWndMade);
    EXPECT_FALSE(dlg.bShown);
    EXPECT_FALSE(::IsWindow(dlg.hWndMade));
    EXPECT_EQ(NULL, dlg.m_hWnd);
}

TEST(ModalDialog, AFailureInOnInitDialogEndsTheDialogWithMinusOne)
{
    orvtest::uiApp("Orvane dialog tests");
    CEndAtInitDlg dlg;
    dlg.bThrow = true;
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.bShown);
    EXPECT_FALSE(::IsWindow(dlg.hWndMade));
}

TEST(ModalDialog, TemplatesByNameRunModalAndModeless)
{
    orvtest::uiApp("Orvane dialog tests");
    CDialog modeless;
    ASSERT_TRUE(modeless.Create("NAMED_DIALOG"));
    CString caption;
    modeless.GetWindowText(caption);
    EXPECT_EQ(CString("Named"), caption);
    EXPECT_NE((HWND)NULL, ::GetDlgItem(modeless, IDC_EDIT1));
    modeless.DestroyWindow();

    CDialog modal("NAMED_DIALOG");
    Script script({{"shown, Enter", [&] {
                        if (modal.m_hWnd == NULL || !modal.IsWindowVisible())
                            return false;
                        modal.SetForegroundWindow();
                        orvtest::pressKey(VK_RETURN);  // the default button
                        return true;
                    }}});
    EXPECT_EQ(IDOK, modal.DoModal());
    EXPECT_EQ("", script.failure);
}

TEST(ModalDialog, AMissingTemplateAnswersMinusOne)
{
    orvtest::uiApp("Orvane dialog tests");
    CDialog dlg(4711);
    EXPECT_EQ(-1, dlg.DoModal());
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(4711));
}

class CCreateSeenDlg : public CDialog {
public:
    CCreateSeenDlg() : CDialog(IDD_TAB) {}
    std::vector<UINT> firstMessages;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (firstMessages.size() < 64)
            firstMessages.push_back(message);
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST(ModelessDialog, TheObjectSeesTheWindowFromItsCreationAndOkHidesIt)
{
    orvtest::uiApp("Orvane dialog tests");
    CCreateSeenDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TAB));
    auto has = [&](UINT m) {
        return std::find(dlg.firstMessages.begin(), dlg.firstMessages.end(), m) != dlg.firstMessages.end();
    };
    EXPECT_TRUE(has(WM_NCCREATE));
    EXPECT_TRUE(has(WM_CREATE));
    EXPECT_TRUE(has(WM_INITDIALOG));
    EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(dlg.m_hWnd));
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CDialog)));
    dlg.DestroyWindow();
    EXPECT_EQ(NULL, dlg.m_hWnd);
}

}  // namespace

namespace {

// Where the focus is, inside which top-level window.
bool FocusIn(HWND hWnd)
{
    HWND hFocus = ::GetFocus();
    return hFocus != NULL && (hFocus == hWnd || ::IsChild(hWnd, hFocus));
}

}  // namespace

// A dialog (and a sheet) given no parent, opened from a modal dialog of the main window, belongs
// to that dialog: ended by Enter and by Escape, it gives the keyboard back to the dialog that
// opened it, and the main window stays disabled behind it, so that a click on it reaches nothing.
// (Owned by the main window, its end made the disabled main window the active one.) So does one
// given the main window, which the dialog keeps disabled, as its parent (before, the disabled
// main window owned it).
TEST(ModalDialog, ADialogWithoutAParentOpenedFromADialogBelongsToItAndLeavesTheMainWindowDisabled)
{
    CWinApp& app = orvtest::uiApp("Orvane dialog tests");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                              "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, NULL, NULL));
    app.m_pMainWnd = &main;
    main.SetForegroundWindow();
    orvtest::MessageRecorder clicks(main.m_hWnd, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN});

    const struct {
        const char* name;
        bool sheet;
        bool mainAsParent;   // given the disabled main window as its parent, else none
        WORD key;
        INT_PTR result;
    } cases[] = {
        {"dialog, Enter", false, false, VK_RETURN, IDOK},
        {"dialog, Escape", false, false, VK_ESCAPE, IDCANCEL},
        {"sheet, Enter", true, false, VK_RETURN, IDOK},
        {"sheet, Escape", true, false, VK_ESCAPE, IDCANCEL},
        {"dialog given the main window, Enter", false, true, VK_RETURN, IDOK},
        {"sheet given the main window, Escape", true, true, VK_ESCAPE, IDCANCEL},
    };
    CTabDlg outer;   // no parent either: the main window owns it
    std::vector<std::string> failures;
    Script script({
        {"the outer dialog shown, owned by the main window",
         [&] {
             if (outer.m_hWnd == NULL || !outer.IsWindowVisible() || ::GetActiveWindow() != outer.m_hWnd)
                 return false;
             EXPECT_EQ(main.m_hWnd, ::GetWindow(outer.m_hWnd, GW_OWNER));
             return true;
         }},
        {"each inner window opened and ended by its key",
         [&] {
             for (const auto& c : cases) {
                 HWND hOwner = NULL;
                 Script inner({{"shown and active",
                                [&] {
                                    HWND hActive = ::GetActiveWindow();
                                    if (hActive == NULL || hActive == outer.m_hWnd || !::IsWindowVisible(hActive))
                                        return false;
                                    hOwner = ::GetWindow(hActive, GW_OWNER);
                                    orvtest::pressKey(c.key);
                                    return true;
                                }}});
                 INT_PTR result = -1;
                 CWnd* pParent = c.mainAsParent ? &main : NULL;
                 if (c.sheet) {
                     CPropertySheet sheet("Inner sheet", pParent);
                     CPropertyPage page(IDD_PAGE1);
                     sheet.AddPage(&page);
                     result = sheet.DoModal();
                 } else {
                     CDialog dlg(IDD_PLAIN_FONT, pParent);
                     result = dlg.DoModal();
                 }
                 const std::string at = c.name;
                 if (!inner.finished())
                     failures.push_back(at + ": the inner window never came up: " + inner.failure);
                 if (AfxNormalizeHandle(hOwner) != AfxNormalizeHandle(outer.m_hWnd))
                     failures.push_back(at + ": the inner window was not owned by the outer dialog");
                 if (result != c.result)
                     failures.push_back(at + ": result " + std::to_string(result));
                 if (::IsWindowEnabled(main.m_hWnd))
                     failures.push_back(at + ": the main window was enabled");
                 if (::GetActiveWindow() != outer.m_hWnd)
                     failures.push_back(at + ": the outer dialog is not the active window");
                 if (!FocusIn(outer.m_hWnd))
                     failures.push_back(at + ": the focus is not in the outer dialog");
                 if (!::IsWindowEnabled(outer.m_hWnd))
                     failures.push_back(at + ": the outer dialog stayed disabled");
             }
             return true;
         }},
        {"a click on the main window reaches nothing, one on the outer dialog does",
         [&] {
             clicks.clear();
             RECT rcOuter;
             outer.GetWindowRect(&rcOuter);
             // beside the outer dialog, in the main window's client area
             const POINT ptMain = rcOuter.right + 60 < 880 ? POINT{rcOuter.right + 40, rcOuter.top + 40}
                                                           : POINT{rcOuter.left - 40, rcOuter.top + 40};
             orvtest::moveTo(ptMain);
             orvtest::buttonDown();
             orvtest::buttonUp();
             // the click on the outer dialog's second edit comes after it: once that one is taken,
             // so was the click on the main window
             HWND hEdit2 = outer.GetDlgItem(IDC_EDIT2)->GetSafeHwnd();
             return orvtest::click(orvtest::centreOf(hEdit2), hEdit2) &&
                    orvtest::pumpUntil([&] { return ::GetFocus() == hEdit2; });
         }},
        {"Escape ends the outer dialog",
         [&] {
             EXPECT_EQ(0u, clicks.received().size()) << "the main window took a click";
             EXPECT_EQ(outer.m_hWnd, ::GetActiveWindow());
             orvtest::screenshot("framework_dialogs_nested_owner");
             orvtest::pressKey(VK_ESCAPE);
             return true;
         }},
    });
    EXPECT_EQ(IDCANCEL, outer.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_TRUE(script.finished());
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(::IsWindowEnabled(main.m_hWnd)) << "the outer dialog's end gives the main window back";
    app.m_pMainWnd = NULL;
    main.DestroyWindow();
}

namespace {

// A window that answers every WM_HELP at once, as a help engine does when its file is there.
class CHelpCounter : public CWnd {
public:
    int helps = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_HELP)
            return CWnd::WindowProc(message, wParam, lParam);
        ++helps;
        return TRUE;
    }
};

}  // namespace

// F1 in a message box of the program, by real input: its owner is asked for help once. The
// system's box sent its owner WM_HELP and then left the message to the default handling, which
// sent it to the owner again: two help windows (or help boxes, one after the other) for one key.
TEST(MessageBox, OneF1AsksTheOwnerForHelpOnce)
{
    orvtest::uiApp("Orvane dialog tests");
    const struct {
        const char* name;
        UINT type;
        bool framework;   // AfxMessageBox (over the active window), else AfxShowMessageBox
    } cases[] = {
        {"a message", MB_OK | MB_ICONINFORMATION, false},
        {"a question", MB_YESNO | MB_ICONQUESTION, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHelpCounter owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 300,
                                   200, NULL, NULL));
        HWND boxOwner = NULL;
        int helpsAfterF1 = -1;
        Script script({
            {"the box, F1", [&] {
                 HWND active = ::GetActiveWindow();
                 if (active == NULL || active == owner.m_hWnd)
                     return false;
                 boxOwner = ::GetWindow(active, GW_OWNER);
                 orvtest::pressKey(VK_F1);
                 return true;
             }},
            // (the owner answers at once: the key's whole handling has ended by the next step)
            {"asked, Esc", [&] {
                 if (owner.helps == 0)
                     return false;
                 helpsAfterF1 = owner.helps;
                 orvtest::pressKey(VK_ESCAPE);
                 return true;
             }},
        });
        script.boxes.answers = {orvtest::MessageBoxes::kLeftOpen};
        if (c.framework)
            AfxMessageBox("Is this a question?", c.type);
        else
            AfxShowMessageBox(owner.m_hWnd, "Something to say", "Box", c.type);
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(AfxNormalizeHandle(owner.m_hWnd), AfxNormalizeHandle(boxOwner));
        EXPECT_EQ(1, helpsAfterF1) << "one F1, one request for help";
        EXPECT_EQ(1, owner.helps);
        owner.DestroyWindow();
    }
}
