/*
 * Guards the exchange between members and controls for the pages derived from it: m_bFilling is
 * raised around the fills done here so that change handlers can return early, and applied is set
 * only after the controls were read successfully.
 */
#include "CAlarmActionPage.h"

BEGIN_MESSAGE_MAP(CAlarmActionPage, CExtResizablePropertyPage)
END_MESSAGE_MAP()

CAlarmActionPage::CAlarmActionPage(UINT nIDTemplate)
    : CExtResizablePropertyPage(nIDTemplate), applied(0), m_bFilling(false)
{
}

BOOL CAlarmActionPage::OnInitDialog()
{
    m_bFilling = true;
    CExtResizablePropertyPage::OnInitDialog();
    m_bFilling = false;
    return TRUE;
}

BOOL CAlarmActionPage::OnSetActive()
{
    // MFC fills the controls from the members again when a page is reactivated, so this counts as
    // filling too.
    m_bFilling = true;
    BOOL result = CExtResizablePropertyPage::OnSetActive();
    m_bFilling = false;
    return result;
}

BOOL CAlarmActionPage::OnApply()
{
    // FALSE keeps the sheet open when a value is refused, and applied stays as it was.
    if (!UpdateData(TRUE))
        return FALSE;
    applied = 1;
    return TRUE;
}

void CAlarmActionPage::OnOK()
{
    if (UpdateData(TRUE))
        applied = 1;
    CExtResizablePropertyPage::OnOK();
}

void CAlarmActionPage::markModified()
{
    // A page without a window has no sheet to notify.
    if (m_bFilling || m_hWnd == NULL)
        return;
    HWND hSheet = ::GetParent(m_hWnd);
    if (hSheet != NULL)
        ::SendMessageA(hSheet, PSM_CHANGED, (WPARAM)m_hWnd, 0);
}

void CAlarmActionPage::show()
{
    m_bFilling = true;
    UpdateData(FALSE);
    m_bFilling = false;
}

void CAlarmActionPage::showCheck(int nID, int value)
{
    CheckDlgButton(nID, value ? BST_CHECKED : BST_UNCHECKED);
}

void CAlarmActionPage::OnMarkModified()
{
    markModified();
}
