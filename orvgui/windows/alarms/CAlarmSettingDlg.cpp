/*
 * Holds a working copy of an item's alarm values between loadFrom and writeTo, which both run
 * under the item's lock. The trigger values are edited on this page. The action values travel
 * through OnActions, which copies them into four temporary pages, runs their sheet and takes back
 * those that were applied. Such changes stay in this page's members until OnApply or OnOK calls
 * store, which reads the controls and writes the item if it can still be found.
 */
#include "CAlarmSettingDlg.h"

#include "AlarmRecipients.h"
#include "CAlarmActionCommandsPage.h"
#include "CAlarmActionEmailPage.h"
#include "CAlarmActionSoundPage.h"
#include "CAlarmActionVisualPage.h"
#include "ContextHelpMap.h"
#include "FixedPropertySheet.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"

BEGIN_MESSAGE_MAP(CAlarmSettingDlg, CExtResizablePropertyPage)
    ON_BN_CLICKED(IDC_TRIGGER, OnTriggerToggled)
    ON_BN_CLICKED(IDC_AUTO_RESET, OnResetToggled)
    ON_BN_CLICKED(IDC_ACTIONS, OnActions)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CAlarmSettingDlg::CAlarmSettingDlg()
    : CExtResizablePropertyPage(IDD), trigger(1), failures(1), autoReset(1), successes(1), cmdRun(0), urlRun(0),
      mailActive(0), mailReport(0), mailOption23(0), mailSms(0), mailOption25(0), soundActive(0), soundLoop(0),
      visualActive(0), visualText(CAlarmActionVisualPage::kDefaultText)
{
}

CAlarmSettingDlg::~CAlarmSettingDlg() = default;

void CAlarmSettingDlg::loadFrom(MonitorItemSettings& item)
{
    // The lock is held over the whole copy, because the records are read through references into
    // the item. Only members are set here, so the controls show the values at their next fill.
    item.lock();
    const AlarmTrigger& t = item.getAlarmTrigger();
    trigger = t.enabled ? 1 : 0;
    failures = t.failureThreshold;
    autoReset = t.autoReset ? 1 : 0;
    successes = t.resetThreshold;
    const CommandAction& c = item.getCommandAction();
    cmdRun = c.programEnabled ? 1 : 0;
    program = c.program.c_str();
    urlRun = c.urlEnabled ? 1 : 0;
    url = c.url.c_str();
    const MailAction& m = item.getMailAction();
    mailActive = m.enabled ? 1 : 0;
    // The recipients {"a", "b"} become "a,b," here, and split turns that back into the same two
    // entries in writeTo.
    addresses = AlarmRecipients::join(m.recipients).c_str();
    // Not passed to the Email page: this flag goes from the item to the member and back unchanged.
    mailOption23 = m.reservedFlag2 ? 1 : 0;
    mailReport = m.attachReport ? 1 : 0;
    mailSms = m.sendSms ? 1 : 0;
    mailOption25 = m.reservedFlag1 ? 1 : 0;
    const SoundAction& s = item.getSoundAction();
    soundActive = s.enabled ? 1 : 0;
    soundLoop = s.loop ? 1 : 0;
    soundFile = s.soundFile.c_str();
    const VisualAction& v = item.getVisualAction();
    visualActive = v.enabled ? 1 : 0;
    visualText = v.text.c_str();
    item.unlock();
}

void CAlarmSettingDlg::writeTo(MonitorItemSettings& item) const
{
    // One lock covers all five records, so code that takes the same lock never sees half of the
    // new values.
    item.lock();
    AlarmTrigger& t = item.getAlarmTrigger();
    t.failureThreshold = failures;
    t.resetThreshold = successes;
    t.autoReset = autoReset != 0;
    t.enabled = trigger != 0;
    CommandAction& c = item.getCommandAction();
    c.programEnabled = cmdRun != 0;
    c.program = (LPCTSTR)program;
    c.urlEnabled = urlRun != 0;
    c.url = (LPCTSTR)url;
    MailAction& m = item.getMailAction();
    m.enabled = mailActive != 0;
    // The list is rebuilt from the text, so stray blanks and doubled commas typed by the user do
    // not reach the item.
    m.recipients = AlarmRecipients::split((LPCTSTR)addresses);
    m.reservedFlag2 = mailOption23 != 0;
    m.attachReport = mailReport != 0;
    m.sendSms = mailSms != 0;
    m.reservedFlag1 = mailOption25 != 0;
    SoundAction& s = item.getSoundAction();
    s.enabled = soundActive != 0;
    s.loop = soundLoop != 0;
    s.soundFile = (LPCTSTR)soundFile;
    VisualAction& v = item.getVisualAction();
    v.enabled = visualActive != 0;
    v.text = (LPCTSTR)visualText;
    item.unlock();
}

void CAlarmSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUP, m_group);
    DDX_Control(pDX, IDC_FAILURES, m_failuresEdit);
    DDX_Control(pDX, IDC_SUCCESSES, m_successesEdit);
    DDX_Control(pDX, IDC_TRIGGER, m_triggerBox);
    DDX_Control(pDX, IDC_AUTO_RESET, m_autoResetBox);
    DDX_Control(pDX, IDC_ACTIONS, m_actions);
    DDX_Check(pDX, IDC_TRIGGER, trigger);
    DDX_Text(pDX, IDC_FAILURES, failures);
    // The check applies when the controls are read: a count outside 0 to 999999 makes UpdateData
    // return FALSE, and store then leaves the item alone. It uses the control exchanged last, so
    // it must stay right after its DDX_Text.
    DDV_MinMaxInt(pDX, failures, 0, 999999);
    DDX_Check(pDX, IDC_AUTO_RESET, autoReset);
    DDX_Text(pDX, IDC_SUCCESSES, successes);
    DDV_MinMaxInt(pDX, successes, 0, 999999);
}

BOOL CAlarmSettingDlg::OnInitDialog()
{
    // The base call attaches the controls and fills them from the members. The group style and
    // both rules depend on that, since the rules read the check boxes and not the members.
    CExtResizablePropertyPage::OnInitDialog();
    m_group.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    resetRule();
    triggerRule();
    return TRUE;
}

void CAlarmSettingDlg::enable(int nID, bool bEnable)
{
    // An id without a control is passed over.
    if (CWnd* pControl = GetDlgItem(nID))
        pControl->EnableWindow(bEnable);
}

void CAlarmSettingDlg::markModified()
{
    // Without a window ::GetParent gives NULL and nothing is sent, so takeBack also works on a
    // page that was never created.
    HWND hSheet = ::GetParent(m_hWnd);
    if (hSheet != NULL)
        ::SendMessageA(hSheet, PSM_CHANGED, (WPARAM)m_hWnd, 0);
}

// The rules read only their check box: a count being typed is checked when the page is left.
void CAlarmSettingDlg::resetRule()
{
    autoReset = IsDlgButtonChecked(IDC_AUTO_RESET) == BST_CHECKED ? 1 : 0;
    enable(IDC_SUCCESSES, autoReset != 0);
    markModified();
}

void CAlarmSettingDlg::triggerRule()
{
    trigger = IsDlgButtonChecked(IDC_TRIGGER) == BST_CHECKED ? 1 : 0;
    // Disabling only blocks input: the counts are still exchanged, range-checked and stored while
    // the trigger is off.
    enable(IDC_FAILURES, trigger != 0);
    enable(IDC_SUCCESSES, trigger != 0);
    enable(IDC_AUTO_RESET, trigger != 0);
    markModified();
}

void CAlarmSettingDlg::OnTriggerToggled()
{
    triggerRule();
}

void CAlarmSettingDlg::OnResetToggled()
{
    resetRule();
}

// Has to run before the sheet opens, because the pages fill their controls from these members when
// their windows are created.
void CAlarmSettingDlg::copyTo(CAlarmActionCommandsPage& commands, CAlarmActionEmailPage& email,
                              CAlarmActionSoundPage& sound, CAlarmActionVisualPage& visual) const
{
    commands.cmdRun = cmdRun;
    commands.urlRun = urlRun;
    commands.program = program;
    commands.url = url;
    email.mailActive = mailActive;
    email.mailReport = mailReport;
    email.mailSms = mailSms;
    email.mailOption25 = mailOption25;
    email.addresses = addresses;
    sound.soundActive = soundActive;
    sound.soundLoop = soundLoop;
    sound.soundFile = soundFile;
    visual.visualActive = visualActive;
    visual.visualText = visualText;
}

// Each page is judged by its own applied flag. If only the Email page was applied, its five values
// are replaced and the command, sound and visual values stay as they were. The item itself is not
// touched here.
void CAlarmSettingDlg::takeBack(const CAlarmActionCommandsPage& commands, const CAlarmActionEmailPage& email,
                                const CAlarmActionSoundPage& sound, const CAlarmActionVisualPage& visual)
{
    if (commands.applied) {
        cmdRun = commands.cmdRun;
        urlRun = commands.urlRun;
        program = commands.program;
        url = commands.url;
        markModified();
    }
    if (email.applied) {
        mailActive = email.mailActive;
        mailReport = email.mailReport;
        mailSms = email.mailSms;
        mailOption25 = email.mailOption25;
        addresses = email.addresses;
        markModified();
    }
    if (sound.applied) {
        soundActive = sound.soundActive;
        soundLoop = sound.soundLoop;
        soundFile = sound.soundFile;
        markModified();
    }
    if (visual.applied) {
        visualActive = visual.visualActive;
        visualText = visual.visualText;
        markModified();
    }
}

void CAlarmSettingDlg::runActionSheet(CAlarmActionCommandsPage& commands, CAlarmActionEmailPage& email,
                                      CAlarmActionSoundPage& sound, CAlarmActionVisualPage& visual)
{
    // owned by the properties sheet (a page is a child window and cannot own a popup)
    FixedPropertySheet sheet(true, "Set Alarm Actions", GetTopLevelParent());
    // The sheet keeps pointers to the pages, so they must outlive DoModal; OnActions holds them as
    // locals until takeBack is done. The order of the calls is the order of the tabs.
    sheet.AddPage(&commands);
    sheet.AddPage(&email);
    sheet.AddPage(&sound);
    sheet.AddPage(&visual);
    // The result is not needed, since the applied flags tell which values count.
    sheet.DoModal();
}

void CAlarmSettingDlg::OnActions()
{
    CAlarmActionCommandsPage commands;
    CAlarmActionEmailPage email;
    CAlarmActionSoundPage sound;
    CAlarmActionVisualPage visual;
    copyTo(commands, email, sound, visual);
    runActionSheet(commands, email, sound, visual);
    takeBack(commands, email, sound, visual);
}

bool CAlarmSettingDlg::store()
{
    // Brings the typed counts into the members before writeTo copies them. When a value is
    // refused, nothing is written and the caller gets false.
    if (!UpdateData(TRUE))
        return false;
    MonitorItemWrapper* held = wrapper.get();   // found again: a deleted item is not written
    // With no item to write, store still returns true, so the sheet can close normally.
    if (held != NULL && held->getItem() != NULL)
        writeTo(*held->getItem());
    return true;
}

void CAlarmSettingDlg::OnOK()
{
    // On a sheet OK arrives as Apply; this is the page running on its own.
    store();
    CExtResizablePropertyPage::OnOK();
}

// FALSE tells the sheet that the page refused, which keeps it open for a correction. The base
// version is not called: MFC's own OnApply goes on to OnOK, which would store a second time.
BOOL CAlarmSettingDlg::OnApply()
{
    return store() ? TRUE : FALSE;
}

BOOL CAlarmSettingDlg::OnHelpInfo(HELPINFO*)
{
    // Help is chosen for the page as a whole; TRUE marks the request as handled.
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
