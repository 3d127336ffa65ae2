/*
 * Gathers the addresses, message and log-in for an SMTP check and returns them through the public
 * strings. The edits and group boxes sit in arrays that DoDataExchange attaches by position, while
 * the texts are exchanged by control ID. OnOK reads the controls before it tests the two
 * addresses.
 */
#include "CSmtpSettingsDlg.h"

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

const char CSmtpSettingsDlg::kNoTo[] = "Please enter a to address";
const char CSmtpSettingsDlg::kNoFrom[] = "Please enter a from address";

BEGIN_MESSAGE_MAP(CSmtpSettingsDlg, CExtResizableDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSmtpSettingsDlg::CSmtpSettingsDlg(CWnd* pParent) : CExtResizableDialog(IDD, pParent) {}

void CSmtpSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    // Position decides the pairing: m_edits[0] is IDC_TO and m_edits[5] is IDC_PASSWORD. The list,
    // the loop bound and the member array must keep the same length.
    const int edits[] = {IDC_TO, IDC_FROM, IDC_SUBJECT, IDC_BODY, IDC_USER, IDC_PASSWORD};
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, edits[i], m_edits[i]);
    const int groups[] = {IDC_ADDRESS_GROUP, IDC_MESSAGE_GROUP, IDC_AUTH_GROUP};
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, groups[i], m_groups[i]);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Text(pDX, IDC_BODY, body);
    DDV_MaxChars(pDX, body, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_FROM, from);
    DDV_MaxChars(pDX, from, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_PASSWORD, password);
    DDV_MaxChars(pDX, password, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_SUBJECT, subject);
    DDV_MaxChars(pDX, subject, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_TO, to);
    DDV_MaxChars(pDX, to, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_USER, user);
    DDV_MaxChars(pDX, user, ItemFileLimits::kMaxOptionsTextChars);
}

BOOL CSmtpSettingsDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    // Runs after the base call, whose first exchange attaches the boxes.
    for (CExtGroupBox& group : m_groups)
        group.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    return TRUE;
}

void CSmtpSettingsDlg::OnOK()
{
    // Without this read, the tests below would see the strings as they were when the dialog
    // opened.
    if (!UpdateData(TRUE))
        return;
    if (to.IsEmpty()) {
        AfxMessageBox(kNoTo);
        return;
    }
    // Reached only when the to address is filled in, so one refused OK shows one message.
    if (from.IsEmpty()) {
        AfxMessageBox(kNoFrom);
        return;
    }
    CExtResizableDialog::OnOK();
}

BOOL CSmtpSettingsDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
