/*
 * Moves the log-in and the two file pairs between the edit boxes and the public strings, which the
 * caller can fill before the dialog runs and read once it closes. Both directions pass through
 * DoDataExchange. OnOK takes the texts in and closes only when its checks pass, while the browse
 * buttons read every box, replace one string and show them all again.
 */
#include "CFtpSettingsDlg.h"

#include <afxdlgs.h>

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

const char CFtpSettingsDlg::kNoUser[] = "Please enter a username";
const char CFtpSettingsDlg::kNoPassword[] = "Please enter a password";

BEGIN_MESSAGE_MAP(CFtpSettingsDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDOK, OnOK)
    ON_BN_CLICKED(IDC_DOWNLOAD_BROWSE, OnBrowseDownload)
    ON_BN_CLICKED(IDC_UPLOAD_BROWSE, OnBrowseUpload)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CFtpSettingsDlg::CFtpSettingsDlg(CWnd* pParent) : CExtResizableDialog(IDD, pParent) {}

void CFtpSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    // The order fixes which m_edits element wraps which box: index 0 is the user, 5 the remote
    // upload name.
    const int edits[] = {IDC_USER, IDC_PASSWORD, IDC_DOWNLOAD_LOCAL, IDC_DOWNLOAD_REMOTE, IDC_UPLOAD_LOCAL, IDC_UPLOAD_REMOTE};
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, edits[i], m_edits[i]);
    const int groups[] = {IDC_ACCOUNT_GROUP, IDC_DOWNLOAD_GROUP, IDC_UPLOAD_GROUP};
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, groups[i], m_groups[i]);
    DDX_Control(pDX, IDC_DOWNLOAD_BROWSE, m_browseDownload);
    DDX_Control(pDX, IDC_UPLOAD_BROWSE, m_browseUpload);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Text(pDX, IDC_USER, user);
    // Must directly follow its DDX_Text: it limits typing in that box when showing, and on reading
    // a longer text stops the exchange, leaving later strings unread.
    DDV_MaxChars(pDX, user, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_PASSWORD, password);
    DDV_MaxChars(pDX, password, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_DOWNLOAD_LOCAL, downloadLocal);
    DDV_MaxChars(pDX, downloadLocal, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_DOWNLOAD_REMOTE, downloadRemote);
    DDV_MaxChars(pDX, downloadRemote, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_UPLOAD_LOCAL, uploadLocal);
    DDV_MaxChars(pDX, uploadLocal, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_UPLOAD_REMOTE, uploadRemote);
    DDV_MaxChars(pDX, uploadRemote, ItemFileLimits::kMaxOptionsTextChars);
}

BOOL CFtpSettingsDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    for (CExtGroupBox& group : m_groups)
        group.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    return TRUE;
}

void CFtpSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (user.IsEmpty()) {
        AfxMessageBox(kNoUser);
        return;
    }
    if (password.IsEmpty()) {
        AfxMessageBox(kNoPassword);
        return;
    }
    // A local name with an empty remote one asks; both empty, or a remote name alone, passes
    // unasked. Any answer but Yes keeps the dialog open.
    if (!downloadLocal.IsEmpty() && downloadRemote.IsEmpty() && AfxMessageBox(IDS_DOWNLOAD_ROOT, MB_YESNO) != IDYES)
        return;
    if (!uploadLocal.IsEmpty() && uploadRemote.IsEmpty() && AfxMessageBox(IDS_UPLOAD_ROOT, MB_YESNO) != IDYES)
        return;
    CExtResizableDialog::OnOK();
}

void CFtpSettingsDlg::Browse(CString& value)
{
    // Typed text must be taken in first, since the refresh below rewrites every box from the
    // strings.
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, NULL, NULL, 0, NULL, this);
    if (dialog.DoModal() != IDOK)
        return;
    value = dialog.GetPathName();
    UpdateData(FALSE);
}

void CFtpSettingsDlg::OnBrowseDownload()
{
    Browse(downloadLocal);
}

void CFtpSettingsDlg::OnBrowseUpload()
{
    Browse(uploadLocal);
}

BOOL CFtpSettingsDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
