// The edit base: which of the six edit commands are enabled over a table of edit and clipboard
// states, what the commands do, and the context menu opened from the keyboard (at the edit's
// centre, the six commands in the library's popup).
#include "CExtCmdManager.h"
#include "CExtCmdItem.h"
#include "CExtEditBase.h"
#include "CExtResDlg.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "DialogsTestApp.h"
#include "dialogs_test_resources.h"

// These tests read what the controls asked a menu for: tracking only records.
[[maybe_unused]] static const bool g_bMenusRecorded_edit_test = (CExtPopupMenuWnd::testSeam().bRecording = true);

namespace {

// Stores the handler's answer instead of changing a menu item or control, so an update can be
// asked for without a menu. A handler that never calls Enable reads as disabled.
class RecordingCmdUI : public CCmdUI {
public:
    bool enabled = false;
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
};

// A dialog with one extra edit, shown and active before a test starts. The dialog must exist first
// because it is the edit's parent and its window is what the command profile is set up for.
struct Edits {
    CExtResDlg dlg;
    CExtEditBase edit;
    Edits()
    {
        dlgtest::App();
        CExtPopupMenuWnd::ResetTestSeam();
        EXPECT_TRUE(dlg.Create(IDD_CHECKS));
        EXPECT_TRUE(g_CmdManager->ProfileSetup("edit test", dlg.m_hWnd));
        EXPECT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  CRect(200, 150, 330, 175), &dlg, 0xFFF0));
        dlg.SetWindowPos(NULL, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        dlg.SetForegroundWindow();
        EXPECT_TRUE(orvtest::pumpUntil([&] { return ::GetActiveWindow() == dlg.m_hWnd; }));
        orvtest::pumpWaiting();
    }
    ~Edits()
    {
        // Destroying the dialog's window takes the child edit's window with it while both C++
        // objects are still alive.
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
        CExtPopupMenuWnd::ResetTestSeam();
    }
};

// Replaces the clipboard's content with the text, or leaves it empty for NULL. The function
// returns void because ASSERT_TRUE needs that.
void SetClipboardText(HWND hOwner, const char* text)
{
    ASSERT_TRUE(::OpenClipboard(hOwner));
    ::EmptyClipboard();
    if (text != NULL) {
        // The block must be movable and include the closing zero. After a successful
        // SetClipboardData it belongs to the system, so it is not freed here.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        memcpy(::GlobalLock(h), text, strlen(text) + 1);
        ::GlobalUnlock(h);
        ::SetClipboardData(CF_TEXT, h);
    }
    ::CloseClipboard();
}

// The order here is the order of the digits in each case's enabled string.
const UINT kCommands[] = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL};

}  // namespace

TEST(Edit, EditCommandsEnabledByState)
{
    Edits e;
    struct Case {
        const char* name;
        const char* text;
        bool readOnly;
        int selStart, selEnd;
        bool clipboardText;
        bool typed;            // the text was typed over a selection (something to undo)
        // For part selected, 1 to 3 of 6 characters with clipboard text, 011111 means all but
        // undo. With 0 to 6 selected the last digit turns 0, as there is nothing more to select.
        const char* enabled;   // undo, cut, copy, paste, clear, select all: 1 enabled
    } cases[] = {
        {"empty", "", false, 0, 0, false, false, "000000"},
        {"empty, clipboard text", "", false, 0, 0, true, false, "000100"},
        {"caret only", "abc", false, 1, 1, false, false, "000001"},
        {"part selected", "abcdef", false, 1, 3, true, false, "011111"},
        {"all selected", "abcdef", false, 0, 6, true, false, "011110"},
        {"read-only, part selected", "abcdef", true, 1, 3, true, false, "001001"},
        {"read-only, all selected", "abcdef", true, 0, 6, true, false, "001000"},
        {"typed", "abcdef", false, 2, 2, false, true, "100001"},
    };
    for (const Case& c : cases) {
        SetClipboardText(e.dlg.m_hWnd, c.clipboardText ? "clip" : NULL);
        // One edit serves all the cases, so the read-only state and the undo buffer of the
        // previous row are cleared first.
        e.edit.SetReadOnly(FALSE);
        e.edit.SetWindowText(c.text);
        e.edit.SendMessage(EM_EMPTYUNDOBUFFER, 0, 0);
        if (c.typed) {
            e.edit.SetSel(0, 0);
            e.edit.ReplaceSel("x", TRUE);
            e.edit.SetWindowText(c.text);   // clears the undo buffer again on some systems
            e.edit.SetSel(0, 0);
            e.edit.ReplaceSel("", TRUE);
            // Replaces the first letter of abcdef with the same a: the text stays as the table
            // gives it, but there is now an edit to undo.
            e.edit.SetSel(0, 1);
            e.edit.ReplaceSel("a", TRUE);
        }
        e.edit.SetReadOnly(c.readOnly);
        // The selection comes last because setting or replacing text moves the caret.
        e.edit.SetSel(c.selStart, c.selEnd);
        std::string got;
        for (UINT id : kCommands) {
            RecordingCmdUI ui;
            ui.m_nID = id;
            // The same route a menu or toolbar uses to ask for a command's state. The call must
            // return TRUE for a disabled command too, since that only says a handler was found.
            EXPECT_TRUE(e.edit.OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, NULL));
            got += ui.enabled ? '1' : '0';
        }
        EXPECT_EQ(c.enabled, got) << c.name;
    }
    SetClipboardText(e.dlg.m_hWnd, NULL);

    // the commands themselves
    e.edit.SetReadOnly(FALSE);
    e.edit.SetWindowText("hello");
    e.edit.SetSel(0, 0);
    EXPECT_TRUE(e.edit.OnCmdMsg(ID_EDIT_SELECT_ALL, (int)CN_COMMAND, NULL, NULL));
    int s = -1, t = -1;
    e.edit.GetSel(s, t);
    EXPECT_EQ(0, s);
    EXPECT_EQ(5, t);
    // The clipboard was emptied above, so the paste can bring hello back only if the cut put it
    // there.
    EXPECT_TRUE(e.edit.OnCmdMsg(ID_EDIT_CUT, (int)CN_COMMAND, NULL, NULL));
    EXPECT_EQ(0, e.edit.GetWindowTextLength());
    EXPECT_TRUE(e.edit.OnCmdMsg(ID_EDIT_PASTE, (int)CN_COMMAND, NULL, NULL));
    CString text;
    e.edit.GetWindowText(text);
    EXPECT_STREQ("hello", text);
    SetClipboardText(e.dlg.m_hWnd, NULL);
}

TEST(Edit, ContextMenuFromTheKeyboard)
{
    Edits e;
    e.edit.SetWindowText("text");
    e.edit.SetFocus();
    // The key goes to the window with the focus, so the focus has to have arrived before the
    // press.
    ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetFocus() == e.edit.m_hWnd; }));
    orvtest::pressKey(VK_APPS);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return CExtPopupMenuWnd::testSeam().tracked.size() == 1; }));
    const CExtPopupMenuTrackRecord r = CExtPopupMenuWnd::testSeam().tracked[0];
    CRect rcClient;
    e.edit.GetClientRect(&rcClient);
    e.edit.ClientToScreen(&rcClient);
    // The recorded point is in screen coordinates, so the client rectangle is converted first.
    // Halves round down: a height of 21 gives an offset of 10.
    EXPECT_EQ(CPoint(rcClient.left + rcClient.Width() / 2, rcClient.top + rcClient.Height() / 2), r.point);
    EXPECT_EQ(0x880u, r.nFlags);
    const struct {
        UINT id;
        const char* text;
    } expected[] = {{ID_EDIT_UNDO, "&Undo"}, {0, ""},           {ID_EDIT_CUT, "Cu&t"},   {ID_EDIT_COPY, "&Copy"},
                    {ID_EDIT_PASTE, "&Paste"}, {ID_EDIT_CLEAR, "Cl&ear"}, {0, ""}, {ID_EDIT_SELECT_ALL, "Select &All"}};
    // Six commands and two entries with id 0 and empty text, which set undo and select all apart
    // from the rest. The count is asserted so that the loop cannot index past the end.
    ASSERT_EQ(8u, r.items.size());
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(expected[i].id, r.items[i].nCmdID) << i;
        EXPECT_STREQ(expected[i].text, r.items[i].strText) << i;
    }
    // basic commands: shown even where a menu hides the rarely used ones behind its expand item
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(e.edit.m_hWnd);
    // The profile was set up with the dialog's window and is looked up here through the child
    // edit. Entries with id 0 have no command to check.
    for (const auto& x : expected) {
        if (x.id == 0)
            continue;
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, x.id);
        ASSERT_NE(nullptr, pCmd) << x.text;
        EXPECT_TRUE(pCmd->IsAlwaysVisible()) << x.text;
        EXPECT_FALSE(pCmd->IsRarelyUsed()) << x.text;
    }
}
