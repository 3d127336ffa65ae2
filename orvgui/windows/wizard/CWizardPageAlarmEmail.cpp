/*
 * Collects the recipients of an email alarm as one text, which the base page's Next reads before
 * it calls refusal(). The text is split there only to see whether it holds a recipient; the member
 * keeps it as typed.
 */
#include "CWizardPageAlarmEmail.h"

#include "AlarmRecipients.h"
#include "Monitor/ItemFileLimits.h"

const char CWizardPageAlarmEmail::kNoAddress[] = "Please enter at least one email address";

CWizardPageAlarmEmail::CWizardPageAlarmEmail() : CWizardPage(IDD, "Configure Email Alarms"), mailReport(0), mailSms(0) {}

void CWizardPageAlarmEmail::DoDataExchange(CDataExchange* pDX)
{
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADDRESSES, m_addressesEdit);
    DDX_Text(pDX, IDC_ADDRESSES, addresses);
    DDV_MaxChars(pDX, addresses, ItemFileLimits::kMaxOptionsTextChars);
    // Both flags start at 0 and are exchanged although their boxes are hidden.
    DDX_Check(pDX, IDC_REPORT, mailReport);
    DDX_Check(pDX, IDC_SMS, mailSms);
}

const char* CWizardPageAlarmEmail::refusal()
{
    // blanks and commas alone give no recipient
    return AlarmRecipients::split((LPCTSTR)addresses).empty() ? kNoAddress : NULL;
}
