/*
 * Moves four yes/no choices between the profile, the public int members and the check boxes.
 * OnInitDialog fills the members from the profile and then lets the base class carry them to the
 * boxes through DoDataExchange. OnOK reads the boxes back, settles the service choice first
 * because it can fail, and then stores all four. The profile and the system are held by reference,
 * so both must outlive the dialog.
 */
#include "CGeneralPreferencesDlg.h"

#include "ContextHelpMap.h"
#include "OsVersion.h"
#include "PreferencesSystem.h"
#include "ProfileStore.h"

BEGIN_MESSAGE_MAP(CGeneralPreferencesDlg, CExtResizableDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CGeneralPreferencesDlg::CGeneralPreferencesDlg(ProfileStore& profile, PreferencesSystem& system, CWnd* pParent)
    : CExtResizableDialog(IDD, pParent),
      startWithWindows(0),
      startHidden(0),
      minimizeToTray(0),
      runAsService(0),
      m_profile(profile),
      m_system(system)
{
}

void CGeneralPreferencesDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_START_WITH_WINDOWS, m_startWithWindows);
    DDX_Control(pDX, IDC_START_HIDDEN, m_startHidden);
    DDX_Control(pDX, IDC_MINIMIZE_TO_TRAY, m_minimizeToTray);
    DDX_Control(pDX, IDC_RUN_AS_SERVICE, m_runAsService);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Check(pDX, IDC_START_WITH_WINDOWS, startWithWindows);
    DDX_Check(pDX, IDC_START_HIDDEN, startHidden);
    DDX_Check(pDX, IDC_MINIMIZE_TO_TRAY, minimizeToTray);
    DDX_Check(pDX, IDC_RUN_AS_SERVICE, runAsService);
}

BOOL CGeneralPreferencesDlg::OnInitDialog()
{
    // The members must be set before the base call, which runs DoDataExchange and copies them to
    // the boxes. "!= 0" turns any stored number into the 0 or 1 that a two-state box takes.
    minimizeToTray = m_profile.getInt(ProfileMinimizeToTray) != 0;
    startHidden = m_profile.getInt(ProfileStartHidden) != 0;
    startWithWindows = m_profile.getInt(ProfileStartWithWindows) != 0;
    runAsService = m_profile.getInt(ProfileRunAsService) != 0;
    CExtResizableDialog::OnInitDialog();
    // The box can be greyed only after the base call, since DDX_Control attaches m_runAsService to
    // its window there.
    if (OsVersion::isWin9x())
        m_runAsService.EnableWindow(FALSE);
    return TRUE;
}

CString CGeneralPreferencesDlg::InstallerFailure(bool install, int outcome, DWORD exitCode)
{
    CString text = install ? "The monitoring service could not be installed" : "The monitoring service could not be removed";
    CString reason;
    switch (static_cast<PreferencesSystem::Outcome>(outcome)) {
    case PreferencesSystem::Outcome::NotStarted:
        reason = ": orvservice.exe could not be started.";
        break;
    case PreferencesSystem::Outcome::TimedOut:
        reason = ": orvservice.exe did not finish in time.";
        break;
    // Reached when the program ran but did not succeed: exit code 3 on install gives "could not be
    // installed (orvservice.exe ended with code 3)."
    default:
        reason.Format(" (orvservice.exe ended with code %lu).", static_cast<unsigned long>(exitCode));
        break;
    }
    return text + reason + " The setting was not changed.";
}

void CGeneralPreferencesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Brought to 0 or 1 like the box value, so a stored 5 and a checked box compare as equal.
    const int before = m_profile.getInt(ProfileRunAsService) != 0;
    if (OsVersion::isWin9x())
        runAsService = before;
    if (runAsService != before) {
        // the choice holds only once the service program did what it was asked
        const PreferencesSystem::InstallerResult result = m_system.runServiceInstaller(runAsService != 0);
        if (!result.succeeded()) {
            const CString text = InstallerFailure(runAsService != 0, static_cast<int>(result.outcome), result.exitCode);
            // Both the member, which is stored below, and the visible box go back. There is no
            // return, so the other three choices are still saved and the dialog closes with IDOK.
            runAsService = before;
            m_runAsService.SetCheck(before ? BST_CHECKED : BST_UNCHECKED);
            AfxShowMessageBox(m_hWnd, text, "Preferences", MB_OK | MB_ICONWARNING);
        }
    }
    m_profile.setInt(ProfileMinimizeToTray, minimizeToTray);
    m_profile.setInt(ProfileStartHidden, startHidden);
    m_profile.setInt(ProfileStartWithWindows, startWithWindows);
    m_profile.setInt(ProfileRunAsService, runAsService);
    m_profile.save();
    m_system.writeRunValue(startWithWindows ? m_system.programPath() : std::string());
    EndDialog(IDOK);
}

BOOL CGeneralPreferencesDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
