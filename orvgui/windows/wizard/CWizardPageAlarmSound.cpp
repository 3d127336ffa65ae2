/*
 * Collects the sound file and the loop choice of a sound alarm. Next in the base page runs the
 * exchange and then refusal(), which turns down an empty file name; Browse fills the same string
 * from a file dialog.
 */
#include "CWizardPageAlarmSound.h"

#include "Monitor/ItemFileLimits.h"
#include <CFileDialog.h>

const char CWizardPageAlarmSound::kNoFile[] = "Please enter a sound file";

BEGIN_MESSAGE_MAP(CWizardPageAlarmSound, CWizardPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWizardPageAlarmSound::CWizardPageAlarmSound() : CWizardPage(IDD, "Configure Sound Alarms"), soundLoop(0) {}

void CWizardPageAlarmSound::DoDataExchange(CDataExchange* pDX)
{
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE, m_fileEdit);
    DDX_Control(pDX, IDC_LOOP, m_loop);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Text(pDX, IDC_FILE, soundFile);
    DDV_MaxChars(pDX, soundFile, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Check(pDX, IDC_LOOP, soundLoop);
}

const char* CWizardPageAlarmSound::refusal()
{
    return soundFile.IsEmpty() ? kNoFile : NULL;
}

void CWizardPageAlarmSound::OnBrowse()
{
    CFileDialog dialog(TRUE, "wav", NULL, OFN_HIDEREADONLY | OFN_ENABLESIZING, "Sound files (*.wav)|*.wav||", this);
    if (dialog.DoModal() != IDOK)
        return;
    // Keeps a loop box ticked since the last exchange, which UpdateData(FALSE) would otherwise
    // reset to the old soundLoop.
    UpdateData(TRUE);
    soundFile = dialog.GetPathName();
    UpdateData(FALSE);
}
