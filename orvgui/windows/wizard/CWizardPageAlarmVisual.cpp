/*
 * Collects the alert text of a visual alarm, starting from the default text of
 * CAlarmActionVisualPage. The first exchange shows that default in the edit, so Next is refused
 * only once the user has emptied it.
 */
#include "CWizardPageAlarmVisual.h"

#include "CAlarmActionVisualPage.h"
#include "Monitor/ItemFileLimits.h"

const char CWizardPageAlarmVisual::kNoText[] = "Please enter a text to show";

CWizardPageAlarmVisual::CWizardPageAlarmVisual()
    : CWizardPage(IDD, "Configure Visual Alarms"), visualText(CAlarmActionVisualPage::kDefaultText)
{
}

void CWizardPageAlarmVisual::DoDataExchange(CDataExchange* pDX)
{
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT, m_textEdit);
    DDX_Text(pDX, IDC_TEXT, visualText);
    DDV_MaxChars(pDX, visualText, ItemFileLimits::kMaxOptionsTextChars);
}

const char* CWizardPageAlarmVisual::refusal()
{
    return visualText.IsEmpty() ? kNoText : NULL;
}
