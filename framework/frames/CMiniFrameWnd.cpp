#include "CMiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCACTIVATE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strTitle = lpWindowName != NULL ? lpWindowName : "";
    if (dwStyle & MFS_THICKFRAME)
        dwStyle |= WS_THICKFRAME;
    if (dwStyle & MFS_BLOCKSYSMENU)
        dwStyle &= ~WS_SYSMENU;
    // a tool window: thin caption, no task-bar button
    dwExStyle |= WS_EX_TOOLWINDOW;
    HMENU hMenuOrId = (dwStyle & WS_CHILD) ? (HMENU)(UINT_PTR)nID : NULL;
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenuOrId);
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // MFS_SYNCACTIVE: the mini frame and the frame that owns it share one active caption. The
    // frame keeps its own while the mini frame is active (CFrameWnd::OnNcActivate); the mini
    // frame tells it when the two become active, and when the activation leaves them both.
    const MSG* pMsg = AfxGetCurrentMessage();
    const LPARAM lParam = pMsg != NULL && pMsg->message == WM_NCACTIVATE ? pMsg->lParam : 0;
    const HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if ((GetStyle() & MFS_SYNCACTIVE) != 0 && hWndOwner != NULL) {
        if (bActive) {
            if (!AfxIsSameHandle(::GetActiveWindow(), hWndOwner))
                ::SendMessageA(hWndOwner, WM_NCACTIVATE, TRUE, (LPARAM)m_hWnd);
        } else {
            const HWND hOther = ::IsWindow((HWND)lParam) ? (HWND)lParam : ::GetActiveWindow();
            if (AfxIsSameHandle(hOther, hWndOwner) || CFrameWnd::IsSyncFloatingFrame(hOther, hWndOwner))
                bActive = TRUE;
            else
                ::SendMessageA(hWndOwner, WM_NCACTIVATE, FALSE, (LPARAM)hOther);
        }
    }
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, lParam);
}

void CMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pMMI)
{
    Default();
    // a mini frame may be as small as its caption allows
    pMMI->ptMinTrackSize.x = ::GetSystemMetrics(SM_CXSMSIZE) * 2;
    pMMI->ptMinTrackSize.y = ::GetSystemMetrics(SM_CYSMCAPTION);
}
