#include "CWizardCheckBox.h"

BOOL CWizardCheckBox::PreTranslateMessage(MSG* pMsg)
{
    const bool bEnter = (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP || pMsg->message == WM_CHAR) &&
                        pMsg->wParam == VK_RETURN;
    // left to the page and the sheet, whose dialog keys press the default button
    if (bEnter && pMsg->hwnd == m_hWnd)
        return FALSE;
    return CExtCheckBox::PreTranslateMessage(pMsg);
}
