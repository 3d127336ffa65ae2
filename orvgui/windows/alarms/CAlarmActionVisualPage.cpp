/*
 * Edits the alert text and its Active box, starting from a default text until the owner copies the
 * item's values in.
 */
#include "CAlarmActionVisualPage.h"

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

// Also the starting text of CAlarmSettingDlg. The placeholder is plain text to this page and is
// edited and stored as typed.
const char CAlarmActionVisualPage::kDefaultText[] = "Your website <%WEBSITE_NAME%> is down.";

BEGIN_MESSAGE_MAP(CAlarmActionVisualPage, CAlarmActionPage)
    ON_BN_CLICKED(IDC_ACTIVE, OnMarkModified)
    ON_EN_CHANGE(IDC_TEXT, OnTextChanged)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CAlarmActionVisualPage::CAlarmActionVisualPage() : CAlarmActionPage(IDD), visualActive(0), visualText(kDefaultText) {}

void CAlarmActionVisualPage::DoDataExchange(CDataExchange* pDX)
{
    CAlarmActionPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT, m_textEdit);
    DDX_Control(pDX, IDC_ACTIVE, m_active);
    DDX_Check(pDX, IDC_ACTIVE, visualActive);
    DDX_Text(pDX, IDC_TEXT, visualText);
    DDV_MaxChars(pDX, visualText, ItemFileLimits::kMaxOptionsTextChars);
}

void CAlarmActionVisualPage::OnTextChanged()
{
    if (filling())
        return;
    markModified();
    UpdateData(TRUE);
    // Clearing the text turns the action off and any remaining character turns it on, whatever the
    // box showed before.
    visualActive = visualText.IsEmpty() ? 0 : 1;
    showCheck(IDC_ACTIVE, visualActive);
}

BOOL CAlarmActionVisualPage::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
