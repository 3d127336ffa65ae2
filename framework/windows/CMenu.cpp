/*
 * Ties HMENUs to CMenu objects through a handle map kept per thread. Attach enters an object as
 * the permanent one for its handle, and Detach takes it out again. FromHandle may instead supply a
 * temporary wrapper, which does not own the menu.
 */
#include "CMenu.h"
#include "CWnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // Only the permanent object destroys the menu. A wrapper made by FromHandle fails this test
    // and leaves it alone.
    if (m_hMenu != NULL && FromHandlePermanent(m_hMenu) == this)
        DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    return m_hMenu;
}

CHandleMap<CMenu, HMENU>& CMenu::GetHandleMap()
{
    // The first function builds a temporary wrapper without entering it as permanent. The second
    // clears the handle, so the wrapper has nothing left to destroy when it is deleted.
    static thread_local CHandleMap<CMenu, HMENU> map(
        [](HMENU h) {
            CMenu* p = new CMenu;
            p->m_hMenu = h;
            return p;
        },
        [](CMenu* p) { p->m_hMenu = NULL; });
    return map;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return GetHandleMap().FromHandle(hMenu);
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    return hMenu == NULL ? NULL : GetHandleMap().LookupPermanent(hMenu);
}

void CMenu::DeleteTempMap()
{
    GetHandleMap().DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    ASSERT(m_hMenu == NULL);
    // Loading and creating menus pass their result straight here, so a failed call ends as FALSE
    // with the object still empty.
    if (hMenu == NULL)
        return FALSE;
    m_hMenu = AfxNormalizeHandle(hMenu);
    GetHandleMap().SetPermanent(m_hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    // Another object's entry for the same handle is left in place.
    if (hMenu != NULL && GetHandleMap().LookupPermanent(hMenu) == this)
        GetHandleMap().RemoveHandle(hMenu);
    m_hMenu = NULL;
    return hMenu;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszResourceName);
    if (hMenu == NULL && AfxGetResourceHandle() != AfxGetInstanceHandle())
        hMenu = ::LoadMenuA(AfxGetInstanceHandle(), lpszResourceName);
    return Attach(hMenu);
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach runs first, so the map no longer holds the handle when the system frees it and may
    // use its value again.
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call only measures. The buffer call then passes nLen + 1 to leave room for the
    // terminator.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
