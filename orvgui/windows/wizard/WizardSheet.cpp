#include "WizardSheet.h"

WizardSheet::WizardSheet(LPCTSTR pszCaption, CWnd* pParentWnd)
    : FixedPropertySheet(true, pszCaption, pParentWnd), m_bOpened(false)
{
}

WizardSheet::~WizardSheet() = default;

bool WizardSheet::takesKeys(HWND hWnd) const
{
    if (hWnd == NULL || m_hWnd == NULL || !::IsChild(m_hWnd, hWnd) || !::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
        return false;
    // the control hWnd is (or is part of): the window right below the sheet or a page
    const CPropertyPage* page = GetActivePage();
    const HWND hPage = page != NULL ? page->m_hWnd : NULL;
    if (hWnd == hPage)
        return false;
    HWND control = hWnd;
    for (HWND parent = ::GetParent(control); parent != m_hWnd && parent != hPage; parent = ::GetParent(control)) {
        if (parent == NULL || !::IsChild(m_hWnd, parent))
            return false;   // below another page
        control = parent;
    }
    return (::GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0;
}

HWND WizardSheet::firstControl() const
{
    const CPropertyPage* page = GetActivePage();
    if (page != NULL && page->m_hWnd != NULL) {
        for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
            if (takesKeys(child))
                return child;
    }
    const LRESULT defId = ::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) == DC_HASDEFID) {
        HWND button = ::GetDlgItem(m_hWnd, LOWORD(defId));
        if (takesKeys(button))
            return button;
    }
    return NULL;
}

void WizardSheet::placeFocus(bool always)
{
    if (::GetActiveWindow() != m_hWnd || (!always && takesKeys(::GetFocus())))
        return;
    if (HWND control = firstControl())
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)control, TRUE);
}

void WizardSheet::takeForeground()
{
    if (::GetForegroundWindow() == m_hWnd || !::SetForegroundWindow(m_hWnd) || ::GetForegroundWindow() != m_hWnd)
        return;
    // the sheet was the active window already: the system does not tell it again, and its caption
    // would keep the inactive look it was given while another program was in front
    ::SendMessageA(m_hWnd, WM_NCACTIVATE, TRUE, 0);
}

LRESULT WizardSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = FixedPropertySheet::WindowProc(message, wParam, lParam);
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        if (!m_bOpened) {
            m_bOpened = true;
            takeForeground();
        }
        placeFocus(false);   // the dialog manager's saved focus may be out of date
    } else if (message == WM_SETFOCUS) {
        placeFocus(true);    // the dialog manager chose the sheet's first control
    }
    return result;
}
