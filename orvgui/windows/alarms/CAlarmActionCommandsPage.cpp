/*
 * Moves the program and URL settings between the public members and the controls, and updates the
 * Active boxes as the texts change. An edit notification pulls all controls into the members,
 * works out the flag and shows only that box. Clicking a box just marks the page modified; its
 * state is read at the next exchange.
 */
#include "CAlarmActionCommandsPage.h"

#include <CFileDialog.h>

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

BEGIN_MESSAGE_MAP(CAlarmActionCommandsPage, CAlarmActionPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_PROGRAM_RUN, OnMarkModified)
    ON_BN_CLICKED(IDC_URL_RUN, OnMarkModified)
    ON_EN_CHANGE(IDC_PROGRAM, OnProgramChanged)
    ON_EN_CHANGE(IDC_URL, OnUrlChanged)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CAlarmActionCommandsPage::CAlarmActionCommandsPage() : CAlarmActionPage(IDD), cmdRun(0), urlRun(0) {}

void CAlarmActionCommandsPage::DoDataExchange(CDataExchange* pDX)
{
    CAlarmActionPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRAM_GROUP, m_programGroup);
    DDX_Control(pDX, IDC_URL_GROUP, m_urlGroup);
    DDX_Control(pDX, IDC_PROGRAM, m_programEdit);
    DDX_Control(pDX, IDC_URL, m_urlEdit);
    DDX_Control(pDX, IDC_PROGRAM_RUN, m_programRun);
    DDX_Control(pDX, IDC_URL_RUN, m_urlRunBox);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Check(pDX, IDC_PROGRAM_RUN, cmdRun);
    DDX_Check(pDX, IDC_URL_RUN, urlRun);
    DDX_Text(pDX, IDC_PROGRAM, program);
    // DDV_MaxChars acts on the control exchanged last, so it must directly follow its DDX_Text; a
    // longer text makes UpdateData fail.
    DDV_MaxChars(pDX, program, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_URL, url);
    DDV_MaxChars(pDX, url, ItemFileLimits::kMaxOptionsTextChars);
}

BOOL CAlarmActionCommandsPage::OnInitDialog()
{
    CAlarmActionPage::OnInitDialog();
    m_programGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_urlGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    return TRUE;
}

void CAlarmActionCommandsPage::OnProgramChanged()
{
    if (filling())
        return;
    markModified();
    UpdateData(TRUE);
    // Must come after the exchange, which has just read cmdRun from the box. A box cleared by hand
    // is therefore ticked again by the next edit that leaves a path.
    cmdRun = program.IsEmpty() ? 0 : 1;
    showCheck(IDC_PROGRAM_RUN, cmdRun);
}

void CAlarmActionCommandsPage::OnUrlChanged()
{
    if (filling())
        return;
    markModified();
    // url still holds the text of the last exchange, so it is tested before UpdateData replaces
    // it. Going from "" to "h" ticks the box; going from "h" to "ht" keeps the user's choice.
    const bool wasEmpty = url.IsEmpty();
    UpdateData(TRUE);
    if (wasEmpty && !url.IsEmpty())
        urlRun = 1;
    else if (!wasEmpty && url.IsEmpty())
        urlRun = 0;
    showCheck(IDC_URL_RUN, urlRun);
}

void CAlarmActionCommandsPage::OnBrowse()
{
    CFileDialog dialog(TRUE, "*", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Executable files (*.exe)|*.exe|All files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    // Takes in the URL and both boxes first, because show() rewrites every control from the
    // members.
    UpdateData(TRUE);
    program = dialog.GetPathName();
    cmdRun = program.IsEmpty() ? 0 : 1;
    markModified();
    show();
}

BOOL CAlarmActionCommandsPage::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
