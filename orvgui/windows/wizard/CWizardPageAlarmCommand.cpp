/*
 * Collects a program and a URL for a command alarm. The base page's Next fills both strings
 * through DoDataExchange and then calls refusal(), which reports the first empty one, the program
 * before the URL. Browse writes the chosen path into the same string that the edit is bound to.
 */
#include "CWizardPageAlarmCommand.h"

#include "Monitor/ItemFileLimits.h"
#include <CFileDialog.h>

const char CWizardPageAlarmCommand::kNoProgram[] = "Please enter a program to execute";
const char CWizardPageAlarmCommand::kNoUrl[] = "Please enter an url to load";

BEGIN_MESSAGE_MAP(CWizardPageAlarmCommand, CWizardPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWizardPageAlarmCommand::CWizardPageAlarmCommand() : CWizardPage(IDD, "Configure Commands Alarms") {}

void CWizardPageAlarmCommand::DoDataExchange(CDataExchange* pDX)
{
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRAM, m_programEdit);
    DDX_Control(pDX, IDC_URL, m_urlEdit);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Text(pDX, IDC_PROGRAM, program);
    DDV_MaxChars(pDX, program, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_URL, url);
    DDV_MaxChars(pDX, url, ItemFileLimits::kMaxOptionsTextChars);
}

const char* CWizardPageAlarmCommand::refusal()
{
    if (program.IsEmpty())
        return kNoProgram;
    if (url.IsEmpty())
        return kNoUrl;
    return NULL;
}

void CWizardPageAlarmCommand::OnBrowse()
{
    CFileDialog dialog(TRUE, "*", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    // Takes what is typed in the edits first: UpdateData(FALSE) below rewrites both of them, and a
    // URL typed since the last exchange would otherwise be lost.
    UpdateData(TRUE);
    program = dialog.GetPathName();
    UpdateData(FALSE);
}
