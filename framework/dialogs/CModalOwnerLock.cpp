#include "CModalOwnerLock.h"

#include "AfxDefs.h"

namespace {

// The window, when it may be disabled now (its re-enabling is then the lock's).
HWND DisableIfEnabled(HWND hWnd)
{
    if (hWnd == NULL || hWnd == ::GetDesktopWindow() || !::IsWindowEnabled(hWnd))
        return NULL;
    ::EnableWindow(hWnd, FALSE);
    return hWnd;
}

}  // namespace

CModalOwnerLock::CModalOwnerLock(HWND hWndOwner, HWND hWndTop) : m_hWndOwner(NULL), m_hWndTop(NULL)
{
    m_hWndOwner = DisableIfEnabled(hWndOwner);
    if (AfxNormalizeHandle(hWndTop) != AfxNormalizeHandle(hWndOwner))
        m_hWndTop = DisableIfEnabled(hWndTop);
}

void CModalOwnerLock::Release()
{
    if (m_hWndOwner != NULL)
        ::EnableWindow(m_hWndOwner, TRUE);
    if (m_hWndTop != NULL)
        ::EnableWindow(m_hWndTop, TRUE);
    m_hWndOwner = NULL;
    m_hWndTop = NULL;
}
