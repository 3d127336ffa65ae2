// Edit with the library's context menu (see CExtEditBase.h).
#include "CExtEditBase.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtResourceManager.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"

// Builds the edit's context menu from commands of the command manager and carries those commands
// out. OnContextMenu fills a popup from kEditMenu and tracks it over the edit. OnCmdMsg then
// answers both the update requests, through IsEditCommandEnabled, and the commands themselves, by
// sending the matching edit messages. Without OPT_LIBRARY_MENU in m_nEditOpt both handlers leave
// the work to CEdit.
IMPLEMENT_DYNCREATE(CExtEditBase, CEdit)

BEGIN_MESSAGE_MAP(CExtEditBase, CEdit)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()


namespace {

struct EditMenuRow {
    UINT nCmdID;   // 0: a separator
    const char* text;
};
// The rows give the order of the menu. Their texts are a last resort, used when neither the
// command nor the string resource supplies one.
const EditMenuRow kEditMenu[] = {
    {ID_EDIT_UNDO, "&Undo"}, {0, NULL},          {ID_EDIT_CUT, "Cu&t"},   {ID_EDIT_COPY, "&Copy"},
    {ID_EDIT_PASTE, "&Paste"}, {ID_EDIT_CLEAR, "Cl&ear"}, {0, NULL}, {ID_EDIT_SELECT_ALL, "Select &All"},
};

}  // namespace

CExtEditBase::CExtEditBase() : m_nEditOpt(OPT_LIBRARY_MENU)
{
}

CExtEditBase::~CExtEditBase()
{
}

void CExtEditBase::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if ((m_nEditOpt & OPT_LIBRARY_MENU) == 0) {
        CEdit::OnContextMenu(pWnd, point);
        return;
    }
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
    LPCTSTR lpszProfile = profile;
    // A window without a command profile has no commands to show, so the system's edit menu
    // appears instead.
    if (lpszProfile == NULL) {
        Default();
        return;
    }
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    if (!pPopup->CreatePopupMenu(m_hWnd)) {
        delete pPopup;
        Default();
        return;
    }
    for (const EditMenuRow& row : kEditMenu) {
        if (row.nCmdID == 0) {
            pPopup->InsertItem(0);
            continue;
        }
        // An existing command is reused; one is allocated only the first time the profile lacks
        // it.
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, row.nCmdID);
        if (pCmd == NULL)
            pCmd = g_CmdManager->AllocCommand(lpszProfile, row.nCmdID);
        if (pCmd == NULL)
            continue;
        // A text that is already set is kept, so the resource is read only while the command has
        // none.
        if (pCmd->m_sMenuText.IsEmpty()) {
            CString strText;
            if (g_ResourceManager->LoadStringDefault(strText, row.nCmdID)) {
                strText.Replace('\t', ' ');
                strText.Remove('\r');
                strText.Trim();
                // Only the part after the last line break is used: "Undo the last action\nUndo"
                // gives "Undo". The Trim before it drops a trailing break, which would otherwise
                // leave an empty text.
                const int nNewLine = strText.ReverseFind('\n');
                if (nNewLine >= 0)
                    strText = strText.Mid(nNewLine + 1);
                strText.Trim();
            }
            pCmd->m_sMenuText = strText.IsEmpty() ? CString(row.text) : strText;
        }
        // a basic command: never hidden behind the expand item of a menu that hides rare ones
        pCmd->SetAlwaysVisible(true);
        pPopup->InsertItem(row.nCmdID);
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    if (!rcClient.PtInRect(point))   // from the keyboard: the edit's centre
        point = CPoint(rcClient.left + rcClient.Width() / 2, rcClient.top + rcClient.Height() / 2);
    // The focus change and the menu can run code that destroys the edit, so the later steps test
    // this saved handle.
    HWND hWnd = m_hWnd;
    SetFocus();
    // The popup is deleted here only when tracking failed.
    if (!pPopup->TrackPopupMenu(0x880, point.x, point.y)) {
        delete pPopup;
        if (::IsWindow(hWnd))
            Default();
        return;
    }
    if (::IsWindow(hWnd))
        ::RedrawWindow(hWnd, NULL, NULL, 0x785);
}

bool CExtEditBase::IsEditCommandEnabled(UINT nID)
{
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    const bool bSel = nStart != nEnd;
    const bool bWritable = (GetStyle() & ES_READONLY) == 0;
    switch (nID) {
    case ID_EDIT_UNDO:
        return CanUndo() && bWritable;
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
        return bSel && bWritable;
    case ID_EDIT_COPY:
        return bSel;
    case ID_EDIT_PASTE:
        // Windows also offers CF_TEXT when the clipboard holds Unicode text, so this one test
        // covers both.
        return ::IsClipboardFormatAvailable(CF_TEXT) && bWritable;
    case ID_EDIT_SELECT_ALL: {
        const int nLen = GetWindowTextLength();
        // Off for an empty edit and when all is selected already: with 5 characters, a selection
        // of 0 to 5 gives false and 2 to 5 gives true.
        return nLen > 0 && !(nStart == 0 && nEnd == nLen);
    }
    default:
        return false;
    }
}

BOOL CExtEditBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool bOurs = nID == ID_EDIT_UNDO || nID == ID_EDIT_CUT || nID == ID_EDIT_COPY || nID == ID_EDIT_PASTE ||
                       nID == ID_EDIT_CLEAR || nID == ID_EDIT_SELECT_ALL;
    // Other commands and notification codes keep the normal MFC routing.
    if ((m_nEditOpt & OPT_LIBRARY_MENU) == 0 || !bOurs || (nCode != (int)CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI))
        return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
        // The result is TRUE even for a disabled command, which ends the routing here so that no
        // later target changes the state.
        if (pExtra != NULL)
            static_cast<CCmdUI*>(pExtra)->Enable(IsEditCommandEnabled(nID));
        return TRUE;
    }
    if (pHandlerInfo != NULL)
        return TRUE;   // only asked whether a handler exists
    // Sent as messages, the commands pass through WindowProc, where a derived class can react to
    // them.
    switch (nID) {
    case ID_EDIT_UNDO:
        SendMessage(EM_UNDO, 0, 0);
        break;
    case ID_EDIT_CUT:
        SendMessage(WM_CUT, 0, 0);
        break;
    case ID_EDIT_COPY:
        SendMessage(WM_COPY, 0, 0);
        break;
    case ID_EDIT_PASTE:
        SendMessage(WM_PASTE, 0, 0);
        break;
    case ID_EDIT_CLEAR:
        SendMessage(WM_CLEAR, 0, 0);
        break;
    default:
        // Only Select All gets here, as bOurs let no other command through. The range 0 to -1
        // selects everything.
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        break;
    }
    return TRUE;
}
