// The label: the text-drawing flags each static style and text asks for (seen by a deriving
// class's DrawLabelText), an empty text that paints only the background, and one repaint for a
// text or enabled-state change.
#include "CExtLabel.h"
#include "CExtGroupBox.h"
#include "CExtResDlg.h"
#include "DialogsTestApp.h"
#include "dialogs_test_resources.h"
#include "orv/ScreenPixels.h"

namespace {

// A deriving label that replaces the text drawing, as the GUI's own label does.
class RecordingLabel : public CExtLabel {
public:
    struct Call {
        // A copy of the text, so a record stays valid after the label's text changes.
        CString text;
        UINT flags;
        bool enabled;
    };
    std::vector<Call> calls;
    // Records first and then draws through the base class. The drawing has to stay, since the
    // empty-text test looks for ink on the screen.
    void DrawLabelText(CDC& dc, const RECT& rcText, LPCTSTR strText, UINT nFlags, bool bEnabled) override
    {
        calls.push_back({strText, nFlags, bEnabled});
        CExtLabel::DrawLabelText(dc, rcText, strText, nFlags, bEnabled);
    }
};

// The visible parent dialog for the labels. Tests declare it before their label, so the label
// object is destroyed first, while its parent still exists.
struct Labels {
    CExtResDlg dlg;
    Labels()
    {
        dlgtest::App();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(dlg.Create(IDD_CHECKS));
        dlg.SetWindowPos(NULL, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        orvtest::pumpWaiting();
    }
    ~Labels()
    {
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
    }
    bool make(RecordingLabel& label, const char* text, DWORD style)
    {
        return label.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(200, 150, 330, 190), &dlg, 0xFFFF) != FALSE;
    }
};

// Every pixel of a window's client area as the screen shows it.
std::vector<COLORREF> ClientPixels(HWND hWnd)
{
    CRect rc;
    ::GetClientRect(hWnd, &rc);
    // Reads what is on the screen now, so a caller has to have the window painted first; the tests
    // call UpdateWindow for that.
    HDC hdc = ::GetDC(hWnd);
    std::vector<COLORREF> px = orvtest::pixelsOf(hdc, rc);
    ::ReleaseDC(hWnd, hdc);
    return px;
}

}  // namespace

TEST(Label, DrawTextFlagsFollowTheStyleAndText)
{
    // DT_LEFT is 0, so "no wrap" differs from "left" only by lacking DT_WORDBREAK. With
    // SS_CENTERIMAGE the text is expected centred whatever the horizontal style, a tab adds no
    // DT_EXPANDTABS, and DT_SINGLELINE is there only when the text has no line break.
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        UINT flags;
    } cases[] = {
        {"left", SS_LEFT, "plain", DT_WORDBREAK | DT_VCENTER | DT_END_ELLIPSIS},
        {"centre", SS_CENTER, "plain", DT_CENTER | DT_WORDBREAK | DT_VCENTER | DT_END_ELLIPSIS},
        {"right", SS_RIGHT, "plain", DT_RIGHT | DT_WORDBREAK | DT_VCENTER | DT_END_ELLIPSIS},
        {"no wrap", SS_LEFTNOWORDWRAP, "plain", DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS},
        {"tab", SS_LEFT, "a\tb", DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_END_ELLIPSIS},
        {"centre image", SS_LEFT | SS_CENTERIMAGE, "one line",
         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
        {"centre image two lines", SS_RIGHT | SS_CENTERIMAGE, "one\r\ntwo", DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS},
        {"centre image with tab", SS_CENTER | SS_CENTERIMAGE, "a\tb\r\nc", DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS},
    };
    Labels l;
    for (const Case& c : cases) {
        RecordingLabel label;
        ASSERT_TRUE(l.make(label, c.text, c.style)) << c.name;
        // Paints at once, without the message loop, so the call is recorded when the next line
        // looks for it.
        label.UpdateWindow();
        ASSERT_FALSE(label.calls.empty()) << c.name;
        // The last call is compared, because the number of paints is not the point here; the
        // repaint test below counts them.
        EXPECT_EQ(c.flags, label.calls.back().flags) << c.name;
        EXPECT_STREQ(c.text, label.calls.back().text) << c.name;
        EXPECT_TRUE(label.calls.back().enabled) << c.name;
        label.DestroyWindow();
    }
}

TEST(Label, AnEmptyTextPaintsOnlyTheBackground)
{
    Labels l;
    RecordingLabel label;
    ASSERT_TRUE(l.make(label, "", SS_CENTER));
    label.UpdateWindow();
    // The drawing method must not be called at all, not even with an empty string.
    EXPECT_TRUE(label.calls.empty());
    const std::vector<COLORREF> empty = ClientPixels(label.m_hWnd);
    for (COLORREF c : empty)
        ASSERT_EQ(empty[0], c);
    // the same label with a text shows ink on that background
    label.SetWindowText("Ink");
    label.UpdateWindow();
    const std::vector<COLORREF> inked = ClientPixels(label.m_hWnd);
    // One pixel that differs from the background is enough, so the test does not depend on the
    // font.
    EXPECT_NE(inked.end(), std::find_if(inked.begin(), inked.end(), [&](COLORREF c) { return c != empty[0]; }));
}

TEST(Label, ATextOrEnabledChangeRepaintsOnce)
{
    Labels l;
    RecordingLabel label;
    ASSERT_TRUE(l.make(label, "before", SS_LEFT));
    // Label and dialog are both brought up to date first. Otherwise an update region left from
    // creation would pass the invalid-area check below or add to the paint count.
    label.UpdateWindow();
    l.dlg.UpdateWindow();
    struct Case {
        const char* name;
        // The cases run in order on the same label and build on each other: "disable" expects the
        // text that the first case set, and "enable" undoes the one before it.
        std::function<void()> act;
        const char* text;
        bool enabled;
    } cases[] = {
        {"text", [&] { label.SetWindowText("after"); }, "after", true},
        {"disable", [&] { label.EnableWindow(FALSE); }, "after", false},
        {"enable", [&] { label.EnableWindow(TRUE); }, "after", true},
    };
    for (const Case& c : cases) {
        orvtest::MessageRecorder paints(label.m_hWnd, {WM_PAINT});
        label.calls.clear();
        c.act();
        // the area it covers in the dialog is invalid too
        CRect rcInParent = dlgtest::RectInParent(label.m_hWnd), rcUpdate;
        // Has to be asked before any messages are pumped, since painting the dialog would empty
        // its update region.
        EXPECT_TRUE(::GetUpdateRect(l.dlg.m_hWnd, &rcUpdate, FALSE)) << c.name;
        EXPECT_TRUE(rcUpdate.PtInRect(rcInParent.CenterPoint())) << c.name;
        ASSERT_TRUE(paints.waitFor(1)) << c.name;
        // Waiting for one paint would not notice a second, so what is still queued is handled
        // before the count is taken.
        orvtest::pumpWaiting();
        EXPECT_EQ(1u, paints.received().size()) << c.name;
        ASSERT_EQ(1u, label.calls.size()) << c.name;
        EXPECT_STREQ(c.text, label.calls[0].text) << c.name;
        EXPECT_EQ(c.enabled, label.calls[0].enabled) << c.name;
    }
}

TEST(Label, AHiddenLabelOrGroupBoxStaysHiddenWhenItsTextOrStateChanges)
{
    struct Case {
        const char* what;
        bool bGroup;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static const char kText[] = "Changed";
    // The messages are sent straight to the control. WM_ENABLE sent this way runs the control's
    // handler without changing the window's own disabled style.
    const Case cases[] = {
        {"label, new text", false, WM_SETTEXT, 0, (LPARAM)kText},
        {"label, disabled", false, WM_ENABLE, FALSE, 0},
        {"label, enabled", false, WM_ENABLE, TRUE, 0},
        {"group box, new text", true, WM_SETTEXT, 0, (LPARAM)kText},
        {"group box, disabled", true, WM_ENABLE, FALSE, 0},
        {"group box, enabled", true, WM_ENABLE, TRUE, 0},
        {"group box, keyboard cues", true, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0},
    };
    for (const Case& c : cases) {
        Labels f;
        CExtLabel label;
        CExtGroupBox group;
        CWnd* pWnd = &label;
        if (c.bGroup) {
            ASSERT_TRUE(group.Create("Group", WS_CHILD | BS_GROUPBOX, CRect(20, 20, 200, 120), &f.dlg, 0xFFFE)) << c.what;
            pWnd = &group;
        } else {
            ASSERT_TRUE(label.Create("Label", WS_CHILD | SS_LEFT, CRect(20, 20, 200, 60), &f.dlg, 0xFFFE)) << c.what;
        }
        // The parent dialog is shown, so this result comes from the control's own missing
        // WS_VISIBLE.
        ASSERT_FALSE(pWnd->IsWindowVisible()) << c.what;
        pWnd->SendMessage(c.message, c.wParam, c.lParam);
        orvtest::pumpWaiting();
        // The style bit is the thing to watch: WM_SETREDRAW with TRUE sets WS_VISIBLE even on a
        // hidden window, so a handler that turned drawing off and on around a change would make
        // the control appear.
        EXPECT_EQ(0u, pWnd->GetStyle() & WS_VISIBLE) << c.what << ": the control stays hidden";
        if (c.message == WM_SETTEXT) {
            CString str;
            pWnd->GetWindowText(str);
            EXPECT_STREQ(kText, (LPCTSTR)str) << c.what;
        }
        // shown again, it shows and takes changes as before
        pWnd->ShowWindow(SW_SHOWNA);
        // The same message again, now on a shown control: the change must not take the visible bit
        // away either.
        pWnd->SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_NE(0u, pWnd->GetStyle() & WS_VISIBLE) << c.what;
    }
}
