/*
 * Collects a POP3 log-in and two search texts, and hands them back through the public members when
 * OK accepts them. The header-only box also controls the body search edit: EnableBodySearch reads
 * the headerOnly member, not the control, so an exchange must come before it. OnInitDialog gets
 * that from the base call and OnHeaderOnly from its own UpdateData.
 */
#include "CPop3SettingsDlg.h"

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

const char CPop3SettingsDlg::kNoUser[] = "Please enter a username";
const char CPop3SettingsDlg::kNoPassword[] = "Please enter a password";

BEGIN_MESSAGE_MAP(CPop3SettingsDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDC_HEADER_ONLY, OnHeaderOnly)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPop3SettingsDlg::CPop3SettingsDlg(CWnd* pParent) : CExtResizableDialog(IDD, pParent), headerOnly(0) {}

void CPop3SettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USER, m_user);
    DDX_Control(pDX, IDC_PASSWORD, m_password);
    DDX_Control(pDX, IDC_HEADER_SEARCH, m_headerSearch);
    DDX_Control(pDX, IDC_BODY_SEARCH, m_bodySearch);
    DDX_Control(pDX, IDC_HEADER_ONLY, m_headerOnly);
    DDX_Control(pDX, IDC_ACCOUNT_GROUP, m_account);
    DDX_Control(pDX, IDC_RETRIEVAL_GROUP, m_retrieval);
    DDX_Control(pDX, IDC_NOTE, m_note);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Check(pDX, IDC_HEADER_ONLY, headerOnly);
    DDX_Text(pDX, IDC_BODY_SEARCH, bodySearch);
    DDV_MaxChars(pDX, bodySearch, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_PASSWORD, password);
    DDV_MaxChars(pDX, password, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_USER, user);
    DDV_MaxChars(pDX, user, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_HEADER_SEARCH, headerSearch);
    DDV_MaxChars(pDX, headerSearch, ItemFileLimits::kMaxOptionsTextChars);
}

BOOL CPop3SettingsDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    m_account.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_retrieval.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    // Applies the headerOnly value set before opening, as no click has happened yet.
    EnableBodySearch();
    return TRUE;
}

void CPop3SettingsDlg::EnableBodySearch()
{
    // Only the window is disabled: 1 greys the edit, 0 enables it, and DDX_Text still reads its
    // text either way.
    m_bodySearch.EnableWindow(headerOnly == 0);
}

void CPop3SettingsDlg::OnHeaderOnly()
{
    UpdateData(TRUE);
    EnableBodySearch();
}

void CPop3SettingsDlg::OnOK()
{
    // A text over the limit stops here; the exchange has already told the user.
    if (!UpdateData(TRUE))
        return;
    // The user name is tested first, so with both fields empty only its message appears.
    if (user.IsEmpty()) {
        AfxMessageBox(kNoUser);
        return;
    }
    if (password.IsEmpty()) {
        AfxMessageBox(kNoPassword);
        return;
    }
    // The base exchanges once more and ends the dialog with IDOK.
    CExtResizableDialog::OnOK();
}

BOOL CPop3SettingsDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
