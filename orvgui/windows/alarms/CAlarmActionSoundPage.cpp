/*
 * Edits the sound action's values: a typed or browsed file name decides the Active box, while the
 * loop flag changes only through its own box.
 */
#include "CAlarmActionSoundPage.h"

#include <CFileDialog.h>

#include "ContextHelpMap.h"
#include "Monitor/ItemFileLimits.h"

BEGIN_MESSAGE_MAP(CAlarmActionSoundPage, CAlarmActionPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_ACTIVE, OnMarkModified)
    ON_BN_CLICKED(IDC_LOOP, OnMarkModified)
    ON_EN_CHANGE(IDC_FILE, OnFileChanged)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CAlarmActionSoundPage::CAlarmActionSoundPage() : CAlarmActionPage(IDD), soundActive(0), soundLoop(0) {}

void CAlarmActionSoundPage::DoDataExchange(CDataExchange* pDX)
{
    CAlarmActionPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE, m_fileEdit);
    DDX_Control(pDX, IDC_ACTIVE, m_active);
    DDX_Control(pDX, IDC_LOOP, m_loop);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Check(pDX, IDC_ACTIVE, soundActive);
    DDX_Check(pDX, IDC_LOOP, soundLoop);
    DDX_Text(pDX, IDC_FILE, soundFile);
    DDV_MaxChars(pDX, soundFile, ItemFileLimits::kMaxOptionsTextChars);
}

void CAlarmActionSoundPage::OnFileChanged()
{
    if (filling())
        return;
    markModified();
    UpdateData(TRUE);
    // Overrides what the exchange just read from the box, so each edit of the name decides the
    // flag anew.
    soundActive = soundFile.IsEmpty() ? 0 : 1;
    showCheck(IDC_ACTIVE, soundActive);
}

void CAlarmActionSoundPage::OnBrowse()
{
    CFileDialog dialog(TRUE, "wav", NULL, OFN_HIDEREADONLY | OFN_ENABLESIZING, "Sound files (*.wav)|*.wav||", this);
    if (dialog.DoModal() != IDOK)
        return;
    // Picks up the current loop box before show() writes every member back; without it a click
    // made since the last exchange would be undone.
    UpdateData(TRUE);
    soundFile = dialog.GetPathName();
    markModified();
    // show() fills quietly, so OnFileChanged does not set the flag for a browsed file and it has
    // to be set here.
    soundActive = soundFile.IsEmpty() ? 0 : 1;
    show();
}

BOOL CAlarmActionSoundPage::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
