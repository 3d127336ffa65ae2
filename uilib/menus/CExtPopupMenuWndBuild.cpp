// Building a popup menu from a Windows menu (with the recent-file and MDI window lists),
// exporting it back, and refreshing its items' states from the owner's update handlers.
#include "CExtPopupMenuWnd.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtResourceManager.h"

namespace {

const UINT kRecentFileFirst = 0xE110;   // the framework's recent-file command ids
const UINT kRecentFileLast = 0xE11F;
const UINT kMdiChildFirst = 0xFF00;     // document windows' ids in the MDI client
const UINT kMdiMoreWindows = 0xFF09;

// The range starts at SC_SIZE (0xF000) and takes in the standard SC_ codes such as SC_CLOSE
// (0xF060) and SC_CONTEXTHELP (0xF180). These are WM_SYSCOMMAND codes, so UpdateCmdUI leaves their
// state alone and UpdateSystemMenuStates derives it from the owner window instead.
bool IsWindowCommand(UINT nCmdID) { return nCmdID >= 0xF000 && nCmdID <= 0xF1EF; }

// Falls back to the given text both when the string resource is missing and when it is empty.
// Several results are used as Format strings, so a replacement resource must keep the same
// conversions in the same order as its fallback, for instance %d before %s in 30005.
CString LoadLibraryString(UINT nID, LPCTSTR lpszFallback)
{
    CString str;
    if (!g_ResourceManager->LoadStringDefault(str, nID) || str.IsEmpty())
        str = lpszFallback;
    return str;
}

CString FormatText(const CString& strFormat, int n)
{
    CString str;
    str.Format(strFormat, n);
    return str;
}

}  // namespace

// Throws away the current items and rebuilds them from pBuildMenu, calling itself for each
// submenu. A NULL menu just empties the list and returns true, leaving the top-level flag and the
// parent link as they were. Recent-file entries are held back during the loop and put in at the
// end by InsertRecentFiles, whose failure is returned after the layout has been recalculated.
bool CExtPopupMenuWnd::BuildItems(CMenu* pBuildMenu, bool bTopLevel)
{
    // Edit windows and child menus are released before RemoveAll, because the pointers to them are
    // held in the items being removed.
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if (mi.m_pInplaceEditWnd != NULL && ::IsWindow(mi.m_pInplaceEditWnd->GetSafeHwnd()))
            mi.m_pInplaceEditWnd->DestroyWindow();
        mi.m_pInplaceEditWnd = NULL;
        if (mi.IsPopup())
            DeleteChild(mi);
    }
    m_items_all.RemoveAll();
    if (pBuildMenu == NULL)
        return true;
    const bool bWasTopLevel = IsTopLevel();
    if (bTopLevel)
        m_nMenuState |= MENU_TOPLEVEL;
    else
        m_nMenuState &= ~MENU_TOPLEVEL;
    // A change of level makes the old parent link meaningless, so it is cleared here; the caller
    // building a submenu sets the new one afterwards.
    if (bWasTopLevel != bTopLevel)
        m_pWndParentMenu = NULL;

    const HMENU hMenu = pBuildMenu->GetSafeHmenu();
    const int nMenuCount = ::GetMenuItemCount(hMenu);
    int nRecentPos = -1;
    bool bLastSeparator = false;   // the last item appended (or passed over after it) is one
    for (int nPos = 0; nPos < nMenuCount; nPos++) {
        const UINT nID = ::GetMenuItemID(hMenu, nPos);
        // The placeholder entries are not copied; the index where the first would have gone is
        // kept. bLastSeparator stays as it is, so in "separator, recent file, separator, Exit" the
        // second separator is dropped. The items become "separator, Exit" with nRecentPos 1, and
        // InsertRecentFiles supplies a new separator after the names, if there are any.
        if (nID >= kRecentFileFirst && nID <= kRecentFileLast) {
            if (nRecentPos < 0)
                nRecentPos = GetItemCount();
            continue;
        }
        MENUITEMDATA mi;
        mi.m_hWndCmdTarget = m_hWndCmdReceiver;
        if (!mi.UpdateFromMenu(m_hWndCmdReceiver, hMenu, nPos))
            continue;   // an item that cannot be read, or an unknown command, is left out
        // Runs of separators collapse to one. Entries skipped above do not reset the flag, so two
        // separators that had just an unreadable item between them also become one.
        if (mi.IsSeparator()) {
            if (bLastSeparator)
                continue;
            bLastSeparator = true;
        } else {
            bLastSeparator = false;
        }
        if (mi.IsPopup()) {
            CExtPopupMenuWnd* pChild = mi.m_pWndChild;
            pChild->m_hWndCmdReceiver = m_hWndCmdReceiver;
            CMenu* pSubMenu = CMenu::FromHandle(::GetSubMenu(hMenu, nPos));
            pChild->BuildItems(pSubMenu, false);
            // Set after the child's BuildItems, since that call clears the parent link whenever
            // the child's top-level flag changes.
            pChild->m_pWndParentMenu = this;
        }
        InsertItemData(-1, mi);
    }
    if (nRecentPos < 0) {
        RecalcItems();
        return true;
    }
    const bool bResult = InsertRecentFiles(nRecentPos);
    RecalcItems();
    return bResult;
}

// Inserts the application's recent files from nRecentPos on, followed by a separator. Having no
// application object or no recent-file list counts as success and adds nothing. A false return can
// leave some of the names already inserted.
bool CExtPopupMenuWnd::InsertRecentFiles(int nRecentPos)
{
    CWinApp* pApp = AfxGetApp();
    CRecentFileList* pList = pApp != NULL ? pApp->m_pRecentFileList : NULL;
    if (pList == NULL)
        return true;
    char szCurDir[MAX_PATH + 1] = "";
    ::GetCurrentDirectoryA(MAX_PATH, szCurDir);
    const int nCurDir = lstrlenA(szCurDir);
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWndCmdReceiver);
    int nInserted = 0;
    for (int i = 1; i <= pList->GetSize(); i++) {
        CString strName;
        if (!pList->GetDisplayName(strName, i - 1, szCurDir, nCurDir, TRUE) || strName.IsEmpty())
            continue;
        // i counts from 1, so the first file gets 0xE110 (kRecentFileFirst) and the sixteenth
        // 0xE11F (kRecentFileLast).
        const UINT nCmdID = 0xE10F + i;
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, nCmdID);
        // A command already registered in the profile is reused and its texts overwritten, so
        // rebuilding the menu does not allocate it again.
        if (pCmd == NULL)
            pCmd = g_CmdManager->AllocCommand(profile, nCmdID);
        if (pCmd == NULL)
            return false;
        // The ampersand marks the last digit as the mnemonic: file 3 gives "&3 name", file 10
        // gives "1&0 name" and file 12 gives "1&2 name". From the eleventh file on, the digits
        // repeat.
        if (i < 10)
            pCmd->m_sMenuText.Format("&%d %s", i, (LPCTSTR)strName);
        else
            pCmd->m_sMenuText.Format("%d&%d %s", i / 10, i % 10, (LPCTSTR)strName);
        pCmd->m_sToolbarText = FormatText(LoadLibraryString(30004, "Recent file %d"), i);
        CString strTip;
        strTip.Format(LoadLibraryString(30005, "Recent file %d (\"%s\")"), i, (LPCTSTR)strName);
        pCmd->m_sTipTool = strTip;
        pCmd->m_sTipStatus = strTip;
        if (!InsertItem(nCmdID, nRecentPos + i - 1))
            return false;
        nInserted = i;
    }
    // Id 0 stands for a separator. It is added just when at least one name went in, so an empty
    // list leaves no stray line.
    if (nInserted > 0 && !InsertItem(0, nRecentPos + nInserted))
        return false;
    return true;
}

// Registers the menu's commands with the command manager and then builds the items. A NULL
// receiver keeps the one set earlier. The existing items survive a false return from the checks
// here, because they are not touched before BuildItems.
bool CExtPopupMenuWnd::UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool bPopupMenu, bool bTopLevel)
{
    if (pBuildMenu == NULL || !::IsMenu(pBuildMenu->GetSafeHmenu()))
        return false;
    if (hWndCmdReceiver != NULL)
        m_hWndCmdReceiver = hWndCmdReceiver;
    CMenu* pMenu = pBuildMenu;
    // A popup resource is normally a menu bar whose first entry holds the real menu, so that
    // submenu is used in place of the bar.
    if (bPopupMenu) {
        HMENU hSub = ::GetSubMenu(pBuildMenu->GetSafeHmenu(), 0);
        if (hSub == NULL)
            return false;
        pMenu = CMenu::FromHandle(hSub);
    }
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWndCmdReceiver);
    // Must come before BuildItems, which leaves out items whose command is unknown.
    if (!g_CmdManager->UpdateFromMenu(profile, pMenu->GetSafeHmenu(), false, true, true))
        return false;
    return BuildItems(pMenu, bTopLevel);
}

// The loaded menu belongs to the local CMenu and is destroyed on return, so the items must not
// rely on its handle later.
bool CExtPopupMenuWnd::LoadMenu(HWND hWndCmdReceiver, UINT nIDResource, bool bPopupMenu)
{
    CMenu menu;
    if (!g_ResourceManager->LoadMenuDefault(menu, nIDResource))
        return false;
    return UpdateFromMenu(hWndCmdReceiver, &menu, bPopupMenu, true);
}

// Appends the open document windows to the current items. It removes nothing, so a menu that
// already holds a window list has to be rebuilt before this is called again. Returns false without
// changing the menu when no MDI frame with a live client window is found.
bool CExtPopupMenuWnd::UpdateMdiWindowsMenu(CWnd* pWndStartSearchMDIFrame)
{
    CWnd* pWnd = pWndStartSearchMDIFrame != NULL ? pWndStartSearchMDIFrame : CWnd::FromHandle(m_hWndCmdReceiver);
    CMDIFrameWnd* pFrame = NULL;
    // Starts with the window itself and climbs through its parent frames, so a document window or
    // a view can be passed as well as the main frame.
    for (CWnd* p = pWnd; p != NULL; p = p->GetParentFrame()) {
        pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, p);
        if (pFrame != NULL)
            break;
    }
    if (pFrame == NULL || pFrame->m_hWndMDIClient == NULL || !::IsWindow(pFrame->m_hWndMDIClient))
        return false;
    const int nCount = GetItemCount();
    if (nCount > 0 && !m_items_all[nCount - 1].IsSeparator())
        InsertItem(0);
    HWND hWndActive = (HWND)::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
    if (hWndActive != NULL) {
        CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hWndActive));
        // MFC can treat a hidden child as inactive while the MDI client still reports it as
        // active. Clearing the handle then leaves the list with no item marked.
        if (pChild != NULL && pChild->m_bPseudoInactive && !::IsWindowVisible(hWndActive))
            hWndActive = NULL;
    }
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(pWnd->GetSafeHwnd());
    // The MDI client numbers its children consecutively from 0xFF00, so the first id without a
    // window ends the list.
    for (UINT nID = kMdiChildFirst;; nID++) {
        HWND hWndChild = ::GetDlgItem(pFrame->m_hWndMDIClient, (int)nID);
        if (hWndChild == NULL)
            break;
        if (nID == kMdiMoreWindows) {   // a tenth window: the rest are reached through a dialog
            InsertItem(0);
            CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, nID);
            if (pCmd == NULL)
                pCmd = g_CmdManager->AllocCommand(profile, nID);
            if (pCmd == NULL)
                return false;
            pCmd->m_sMenuText = pCmd->m_sToolbarText = LoadLibraryString(30007, "More Windows");
            pCmd->m_sTipTool = pCmd->m_sTipStatus = LoadLibraryString(30008, "Manage opened document windows");
            if (!InsertItem(nID, -1, NULL, NULL, pWnd->GetSafeHwnd()))
                return false;
            break;
        }
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, nID);
        if (pCmd == NULL)
            pCmd = g_CmdManager->AllocCommand(profile, nID);
        if (pCmd == NULL)
            return false;
        char szTitle[256] = "";
        ::GetWindowTextA(hWndChild, szTitle, sizeof szTitle);
        // Turns the id into a number from 1 to 9: 0xFF00 gives 1 and 0xFF08 gives 9. 0xFF09 was
        // handled above, so one mnemonic digit is enough.
        const int n = (int)(nID - 0xFEFF);
        pCmd->m_sMenuText.Format("&%d %s", n, szTitle);
        pCmd->m_sToolbarText = pCmd->m_sMenuText;
        CString strTip;
        strTip.Format(LoadLibraryString(30006, "Document \"%s\""), szTitle);
        pCmd->m_sTipTool = pCmd->m_sTipStatus = strTip;
        const bool bActive = AfxIsSameHandle(hWndChild, hWndActive);
        // Called for inactive windows too, because the command outlives the menu and may still
        // carry the mark from an earlier build.
        pCmd->SetRadio(bActive);
        if (!InsertItem(nID, -1, NULL, NULL, pWnd->GetSafeHwnd()))
            return false;
        // The item was just appended, so it is the last one in the array.
        if (bActive)
            m_items_all[GetItemCount() - 1].m_nKindFlags |= MENUITEMDATA::KIND_RADIO;
    }
    RecalcItems();
    return true;
}

// Builds a new Windows menu that the caller owns and must destroy. Texts, accelerators and ids are
// carried over, but enabled and checked states are not. Without bDeep, submenus appear as empty
// popups.
HMENU CExtPopupMenuWnd::ExportToMenu(bool bDeep) const
{
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL)
        return NULL;
    for (int i = 0; i < GetItemCount(); i++) {
        const MENUITEMDATA& mi = m_items_all[i];
        if (mi.IsSeparator()) {
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
            continue;
        }
        CString strText = mi.m_sItemText;
        if (!mi.m_sAccelText.IsEmpty()) {
            // Windows shows the text after a tab in a separate column, as is usual for
            // accelerators.
            strText += '\t';
            strText += mi.m_sAccelText;
        }
        if (mi.IsPopup()) {
            HMENU hSub = bDeep && mi.m_pWndChild != NULL ? mi.m_pWndChild->ExportToMenu(true) : ::CreatePopupMenu();
            // Once appended, the submenu belongs to hMenu, and DestroyMenu on the parent frees it
            // too.
            if (hSub != NULL && ::IsMenu(hSub))
                ::AppendMenuA(hMenu, MF_POPUP | MF_STRING, (UINT_PTR)hSub, strText);
            continue;
        }
        ::AppendMenuA(hMenu, MF_STRING, mi.GetCmdDeliverID(), strText);
    }
    return hMenu;
}

void CExtPopupMenuWnd::UpdateCmdUI()
{
    // On a top-level menu the flag stops the whole tree, since the submenus are reached through
    // the recursion below. On a submenu the flag is not looked at.
    if (IsTopLevel() && (m_dwTrackFlags & TMF_NO_CMD_UI) != 0)
        return;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWndCmdReceiver);
    bool bRecalc = false;
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        const UINT nDeliverID = mi.GetCmdDeliverID();
        const bool bCommand = !mi.IsSeparator() && !mi.IsPopup();
        if (bCommand && !IsWindowCommand(nDeliverID) && !mi.IsCustom()) {
            CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, mi.m_nCmdID);
            if (pCmd != NULL) {
                mi.m_sAccelText = pCmd->m_sAccelText;
                mi.Measure();
            }
        }
        if (mi.IsCustom() || mi.IsSeparator())
            continue;
        if (mi.IsPopup()) {
            if (mi.m_pWndChild != NULL)
                mi.m_pWndChild->UpdateCmdUI();
            continue;
        }
        if (mi.m_pCbInplace != NULL) {
            bRecalc = true;
            continue;
        }
        const UINT nID = mi.m_nCmdID;
        // DoUpdate is called with TRUE, which disables a command that has no handler. System
        // commands and document-window entries are skipped so that they are not greyed that way.
        if (IsWindowCommand(nID) || (nID >= kMdiChildFirst && nID <= kMdiMoreWindows))
            continue;
        // An item's own target window takes precedence over the menu's receiver.
        CWnd* pTarget = CWnd::FromHandle(mi.m_hWndCmdTarget != NULL ? mi.m_hWndCmdTarget : m_hWndCmdReceiver);
        if (pTarget == NULL || pTarget->GetSafeHwnd() == NULL)
            continue;
        CExtPopupMenuCmdUI cmdUI(*this, i);
        cmdUI.DoUpdate(pTarget, TRUE);
    }
    if (bRecalc)
        RecalcItems();
}

// Sets the enabled state of system commands from the owner's styles and its minimized or maximized
// state. Submenus are not entered.
void CExtPopupMenuWnd::UpdateSystemMenuStates()
{
    HWND hWndOwner = m_hWndCmdReceiver;
    if (hWndOwner == NULL || !::IsWindow(hWndOwner))
        return;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    ::GetWindowPlacement(hWndOwner, &wp);
    // wp starts zeroed, so if GetWindowPlacement fails showCmd matches neither value and IsIconic
    // and IsZoomed decide.
    const bool bMin = wp.showCmd == SW_SHOWMINIMIZED || ::IsIconic(hWndOwner);
    const bool bMax = wp.showCmd == SW_SHOWMAXIMIZED || ::IsZoomed(hWndOwner);
    const LONG_PTR dwStyle = ::GetWindowLongPtrA(hWndOwner, GWL_STYLE);
    const LONG_PTR dwExStyle = ::GetWindowLongPtrA(hWndOwner, GWL_EXSTYLE);
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(hWndOwner);
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if (mi.IsSeparator() || mi.IsPopup() || !IsWindowCommand(mi.m_nCmdID))
            continue;
        bool bEnabled;
        // Windows uses the low four bits of a system command internally, so they are masked off:
        // 0xF012 is handled as SC_MOVE (0xF010).
        switch (mi.m_nCmdID & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
            bEnabled = !bMin && !bMax && !g_bFixedFrameSysMenu;
            break;
        case SC_MINIMIZE:
            bEnabled = (dwStyle & WS_MINIMIZEBOX) != 0 && !bMin;
            break;
        case SC_MAXIMIZE:
            bEnabled = (dwStyle & WS_MAXIMIZEBOX) != 0 && !bMax && !g_bFixedFrameSysMenu;
            break;
        case SC_CLOSE: {
            // FALSE returns the window's current system menu; TRUE would reset it to the default
            // and lose its states.
            HMENU hSys = ::GetSystemMenu(hWndOwner, FALSE);
            const UINT nState = hSys != NULL ? ::GetMenuState(hSys, SC_CLOSE, MF_BYCOMMAND) : 0;
            // GetMenuState returns -1 when the menu has no such item. That value has all bits set
            // and would read as greyed, so it is tested first and counts as enabled.
            bEnabled = nState == (UINT)-1 || (nState & (MFS_GRAYED | MFS_DISABLED)) == 0;
            break;
        }
        case SC_RESTORE:
            bEnabled = (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (bMin || bMax);
            break;
        case SC_CONTEXTHELP:
            bEnabled = (dwExStyle & WS_EX_CONTEXTHELP) != 0;
            break;
        default:
            continue;   // other window commands keep their state
        }
        // The state goes to both the shared command and this item, so that the two agree; the item
        // is updated even if the command is not registered.
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, mi.m_nCmdID);
        if (pCmd != NULL)
            pCmd->Enable(bEnabled);
        if (bEnabled)
            mi.m_nKindFlags |= MENUITEMDATA::KIND_ENABLED;
        else
            mi.m_nKindFlags &= ~MENUITEMDATA::KIND_ENABLED;
    }
}
