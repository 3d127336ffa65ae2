/*
 * Each call here comes down to a message to one system window, the MDI client, whose handle
 * m_hWndMDIClient is the state the methods share. OnCreateClient notes the frame's own menu, finds
 * its window list and has CreateClient make the client; while the handle is NULL the calls that
 * follow do nothing or answer NULL. Commands, menus and the active frame are worked out from
 * MDIGetActive, which asks the client afresh on each call, so no copy of the active child can go
 * stale. OnDestroy empties the client before the base class takes the frame down.
 */
#include "CMDIFrameWnd.h"
#include "CMDIChildWnd.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// ---- The client ---------------------------------------------------------------------------------

HMENU CMDIFrameWnd::FindWindowMenuPopup(HMENU hMenu)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return NULL;
    // Goes from the right, so the last match wins: with File, Window and Help at 0, 1 and 2 it
    // looks into 2, then returns 1. Only the pull-downs themselves are searched, not menus nested
    // in them.
    for (int nItem = ::GetMenuItemCount(hMenu) - 1; nItem >= 0; nItem--) {
        HMENU hPopup = ::GetSubMenu(hMenu, nItem);
        if (hPopup == NULL)
            continue;
        int nCount = ::GetMenuItemCount(hPopup);
        for (int i = 0; i < nCount; i++) {
            // An item that opens a submenu answers (UINT)-1, which falls outside the range and is
            // passed over.
            UINT nID = ::GetMenuItemID(hPopup, i);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT)
                return hPopup;
        }
    }
    return NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    if (m_hMenuDefault == NULL)
        m_hMenuDefault = lpcs->hMenu;  // made by Create, not LoadFrame
    HMENU hWindowMenu = FindWindowMenuPopup(lpcs->hMenu);
    return CreateClient(lpcs, hWindowMenu != NULL ? CMenu::FromHandle(hWindowMenu) : NULL);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = pWindowMenu != NULL ? pWindowMenu->m_hMenu : NULL;
    // The system numbers the children upwards from here: the third one made gets
    // AFX_IDM_FIRST_MDICHILD + 2. The frame's own command ids must stay clear of that run.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // MDIS_ALLCHILDSTYLES: the children keep the styles they are made with
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", NULL,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL |
                                            WS_HSCROLL | MDIS_ALLCHILDSTYLES,
                                        0, 0, 0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                        AfxGetInstanceHandle(), (LPVOID)&ccs);
    if (m_hWndMDIClient == NULL) {
        TRACE("CMDIFrameWnd: no MDI client (%u)\n", (unsigned)::GetLastError());
        return FALSE;
    }
    ::BringWindowToTop(m_hWndMDIClient);  // under the bars in z-order: they are laid out first
    return TRUE;
}

// ---- Messages to the client ---------------------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    // Nothing in this class clears the handle once the client is gone, hence the IsWindow test.
    HWND hWnd = m_hWndMDIClient != NULL && ::IsWindow(m_hWndMDIClient)
                    ? (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMaximized)
                    : NULL;
    if (pbMaximized != NULL)
        *pbMaximized = hWnd != NULL && bMaximized;
    // A child window without a CMDIChildWnd object behind it also answers NULL.
    return hWnd != NULL ? DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandle(hWnd)) : NULL;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (m_hWndMDIClient != NULL && pWndActivate != NULL)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (m_hWndMDIClient != NULL && pWnd != NULL)
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->m_hWnd, 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (m_hWndMDIClient != NULL && pWnd != NULL)
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->m_hWnd, 0);
}

void CMDIFrameWnd::MDINext()
{
    if (m_hWndMDIClient != NULL)
        ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

// Unlike OnUpdateFrameMenu this does not redraw the menu bar; the caller must call DrawMenuBar
// afterwards. m_hMenuDefault is left as it was.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    if (m_hWndMDIClient == NULL)
        return NULL;
    HMENU hOld = (HMENU)::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)(pFrameMenu != NULL ? pFrameMenu->m_hMenu : NULL),
                                       (LPARAM)(pWindowMenu != NULL ? pWindowMenu->m_hMenu : NULL));
    return hOld != NULL ? CMenu::FromHandle(hOld) : NULL;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (m_hWndMDIClient == NULL)
        return;
    // A menu given by the caller is taken at once, ahead of the active child's; only NULL leads to
    // the child's menu and then to m_hMenuDefault.
    HMENU hMenu = hMenuAlt;
    if (hMenu == NULL) {
        CMDIChildWnd* pActive = MDIGetActive();
        hMenu = pActive != NULL && pActive->m_hMenuShared != NULL ? pActive->m_hMenuShared : m_hMenuDefault;
    }
    // With no usable menu the one on show stays, since a NULL in WM_MDISETMENU would mean no
    // change anyway.
    if (hMenu == NULL || !::IsMenu(hMenu))
        return;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenu, (LPARAM)FindWindowMenuPopup(hMenu));
    ::DrawMenuBar(m_hWnd);
}

// ---- Routing and the default procedure ----------------------------------------------------------

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive != NULL ? static_cast<CFrameWnd*>(pActive) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActive = MDIGetActive();
    // TRUE from the child ends the search, so the frame's handler for the same id runs only when
    // the child declines.
    if (pActive != NULL && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+F6, Ctrl+F4 and Alt+minus of the document windows
    if (m_hWndMDIClient != NULL && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before CreateClient has run pass a NULL client here.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnDestroy()
{
    // the document windows go first, through the client while it still lists them (left to
    // the window's end, the system's child procedure meets a client already torn down)
    if (m_hWndMDIClient != NULL) {
        HWND hWndChild;
        // Asks for the first child again on each pass, because the one just handled has left the
        // list.
        while ((hWndChild = ::GetWindow(m_hWndMDIClient, GW_CHILD)) != NULL) {
            ::SendMessageA(m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)hWndChild, 0);
            if (::IsWindow(hWndChild) && AfxNormalizeHandle(::GetParent(hWndChild)) == AfxNormalizeHandle(m_hWndMDIClient))
                ::DestroyWindow(hWndChild);  // not a document window: the loop must go on
        }
    }
    CFrameWnd::OnDestroy();
    // the menu shown goes with the window; the frame's own, when a document window's menu
    // shows instead, is destroyed here (a document window's menu is the child's to destroy)
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (m_hMenuDefault != NULL && hMenu != NULL && hMenu != m_hMenuDefault && ::IsMenu(m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
    // Cleared so that a later OnUpdateFrameMenu cannot pick up a menu that has been destroyed.
    m_hMenuDefault = NULL;
}
