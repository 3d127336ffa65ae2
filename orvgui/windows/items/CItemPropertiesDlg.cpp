#include "CItemPropertiesDlg.h"

#include "CTestViewDlg.h"
#include "ContextHelpMap.h"
#include "workers/FlusherThread.h"
#include "ItemSettingsRules.h"
#include "Monitor/FileIo.h"
#include "Monitor/ItemFileLimits.h"
#include "Monitor/MonitorItemLock.h"
#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"
#include "MonitorItemWrapperManager.h"
#include "workers/WorkerManager.h"

const char CItemPropertiesDlg::kNoAddress[] = "Please enter an address for your watch item";
const char CItemPropertiesDlg::kSaveRefused[] =
    "The settings of this item are too large to be saved: %s keeps what was last saved, and the "
    "changes are lost when the program ends. Please shorten the item's texts.";
// The next try is the periodic save's: the texts name its period.
static_assert(FlusherThread::kPeriodSeconds == 120, "the save texts say every 2 minutes");
const char CItemPropertiesDlg::kSaveFailed[] =
    "%s could not be saved (%s).\n\nThe file keeps what was last saved. The item runs as it is now, and "
    "the program tries to save it again every 2 minutes; if the program ends before a save succeeds, the "
    "changes are lost.";
const char CItemPropertiesDlg::kSaveFailedNotStored[] =
    "%s could not be saved (%s).\n\nThe item is not stored: it runs as it is now, and the program tries to "
    "save it again every 2 minutes; unless a save succeeds, it is not there when the program starts again.";
const char CItemPropertiesDlg::kSaveFailedResults[] =
    "%s could not be saved (%s).\n\nThe item's settings are saved; its results since the last save are not. The "
    "item keeps them while the program runs; if the program ends before a save can write the file, they are lost.";
const char CItemPropertiesDlg::kSaveFailedNoFolder[] =
    "%s could not be saved (%s).\n\nThe item runs as it is now until the program ends, and is not "
    "there when the program starts again.";
const char CItemPropertiesDlg::kAddressTaken[] = "A watch item with this address already exists.\nPlease choose another address.";

BEGIN_MESSAGE_MAP(CItemPropertiesDlg, CExtResizablePropertyPage)
    ON_BN_CLICKED(IDC_TEST, OnTest)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_CBN_SELCHANGE(IDC_PROTOCOL, OnProtocolChanged)
    ON_EN_CHANGE(IDC_FREQUENCY, OnModified)
    ON_EN_CHANGE(IDC_ADDRESS, OnModified)
    ON_EN_CHANGE(IDC_TIMEOUT, OnModified)
    ON_EN_CHANGE(IDC_PORT, OnModified)
    ON_EN_CHANGE(IDC_NAME, OnModified)
    ON_CBN_EDITCHANGE(IDC_PROTOCOL, OnModified)
    ON_CBN_EDITCHANGE(IDC_UNIT, OnModified)
    ON_CBN_SELCHANGE(IDC_UNIT, OnModified)
    ON_BN_CLICKED(IDC_ACTIVE, OnModified)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CItemPropertiesDlg::CItemPropertiesDlg()
    : CExtResizablePropertyPage(IDD),
      active(1),
      frequency(30),
      port(0),
      timeout(5000),
      type(0),
      unit(1),
      m_activeAtOpen(1),
      m_bFilling(false),
      m_bCheckPort(true)
{
}

void CItemPropertiesDlg::loadFrom(MonitorItemWrapper* item)
{
    setWrapper(item);
    MonitorItemSettings* settings = item->getItem();
    MonitorItemLock lock(settings);
    const ItemGeneralSettings& general = settings->getGeneral();
    name = general.name.c_str();
    address = general.address.c_str();
    addressAtOpen = address;
    // the live state the Suspend and Activate commands set, not the stored enabled flag
    active = settings->getStatus().active ? 1 : 0;
    frequency = general.interval;
    unit = general.intervalUnit;
    type = general.type;
    port = general.port;
    timeout = general.timeoutMs;
    readProtocol(*settings, general.type);
}

int CItemPropertiesDlg::SelectedType() const
{
    const int index = m_protocolCombo.GetCurSel();
    if (index < 0)
        return -1;
    CString text;
    m_protocolCombo.GetLBText(index, text);
    return ItemSettingsRules::typeFromCaption((LPCTSTR)text);
}

int CItemPropertiesDlg::SelectedUnit() const
{
    const int index = m_unitCombo.GetCurSel();
    if (index < 0)
        return 0;
    CString text;
    m_unitCombo.GetLBText(index, text);
    return ItemSettingsRules::unitFromCaption((LPCTSTR)text);
}

void CItemPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIMEOUT, m_timeoutEdit);
    const int labels[] = {IDC_TIMEOUT_LABEL, IDC_NAME_LABEL, IDC_ADDRESS_LABEL, IDC_FREQUENCY_LABEL, IDC_PORT_LABEL};
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, labels[i], m_labels[i]);
    DDX_Control(pDX, IDC_HOW_GROUP, m_howGroup);
    DDX_Control(pDX, IDC_TEST_GROUP, m_testGroup);
    DDX_Control(pDX, IDC_PROPERTIES_GROUP, m_propertiesGroup);
    DDX_Control(pDX, IDC_ADDRESS, m_addressEdit);
    DDX_Control(pDX, IDC_PORT, m_portEdit);
    DDX_Control(pDX, IDC_NAME, m_nameEdit);
    DDX_Control(pDX, IDC_FREQUENCY, m_frequencyEdit);
    DDX_Control(pDX, IDC_ACTIVE, m_activeCheck);
    DDX_Control(pDX, IDC_TEST, m_testButton);
    DDX_Control(pDX, IDC_SETTINGS, m_settingsButton);
    DDX_Control(pDX, IDC_UNIT, m_unitCombo);
    DDX_Control(pDX, IDC_PROTOCOL, m_protocolCombo);
    if (pDX->m_bSaveAndValidate) {
        // the combos first: a range refusal below stops the exchange, and the choices must not
        // be lost with it
        unit = SelectedUnit();
        type = SelectedType();
    } else if (m_unitCombo.GetCount() > 0) {
        // the captions were added in the order of their numbers
        m_unitCombo.SetCurSel(unit >= UnitSeconds && unit <= UnitDays ? unit - 1 : -1);
        m_protocolCombo.SetCurSel(type >= ItemPing && type <= ItemPort ? type : -1);
    }
    DDX_Text(pDX, IDC_NAME, name);
    DDV_MaxChars(pDX, name, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_ADDRESS, address);
    DDV_MaxChars(pDX, address, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Check(pDX, IDC_ACTIVE, active);
    DDX_Text(pDX, IDC_FREQUENCY, frequency);
    DDV_MinMaxInt(pDX, frequency, 0, 65535);
    DDX_Text(pDX, IDC_PORT, port);
    if (m_bCheckPort && ItemSettingsRules::hasPort(type))
        DDV_MinMaxInt(pDX, port, ItemSettingsRules::kMinPort, ItemSettingsRules::kMaxPort);
    DDX_Text(pDX, IDC_TIMEOUT, timeout);
}

BOOL CItemPropertiesDlg::OnInitDialog()
{
    addressAtOpen = address;
    m_activeAtOpen = active;
    m_bFilling = true;
    CExtResizablePropertyPage::OnInitDialog();
    m_howGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_testGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_propertiesGroup.SetStyle(CExtGroupBox::STYLE_ROUNDED);
    m_protocolCombo.ResetContent();
    for (int t = ItemPing; t <= ItemPort; ++t)
        m_protocolCombo.AddString(ItemSettingsRules::typeCaption(t).c_str());
    m_unitCombo.ResetContent();
    for (int u = UnitSeconds; u <= UnitDays; ++u)
        m_unitCombo.AddString(ItemSettingsRules::unitCaption(u).c_str());
    // The stored port stays as it is: the protocol's usual port is set only when the user picks
    // a protocol (an item on 8080 keeps 8080).
    EnableForType();
    UpdateData(FALSE);
    m_bFilling = false;
    return TRUE;
}

void CItemPropertiesDlg::EnableForType()
{
    m_settingsButton.EnableWindow(ItemSettingsRules::hasSettings(type));
    m_portEdit.EnableWindow(type != ItemPing);
}

void CItemPropertiesDlg::OnModified()
{
    if (!m_bFilling)
        SetModified(TRUE);
}

void CItemPropertiesDlg::OnProtocolChanged()
{
    m_bCheckPort = false;
    UpdateData(TRUE);   // a refused value keeps what was exchanged before it
    m_bCheckPort = true;
    type = SelectedType();
    EnableForType();
    port = ItemSettingsRules::defaultPort(type, port);
    m_bFilling = true;
    UpdateData(FALSE);
    m_bFilling = false;
    SetModified(TRUE);
    OnSettings();
}

void CItemPropertiesDlg::OnSettings()
{
    if (editSettings(type, this, wrapper.get()))
        SetModified(TRUE);
}

BOOL CItemPropertiesDlg::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    address = ItemSettingsRules::withoutSpaces((LPCTSTR)address).c_str();
    if (address.IsEmpty()) {
        AfxMessageBox(kNoAddress);
        return FALSE;
    }
    if (MonitorItemWrapperManager::instance()->addressTaken((LPCTSTR)addressAtOpen, (LPCTSTR)address)) {
        AfxMessageBox(kAddressTaken);
        return FALSE;
    }
    if (const char* refusal = ItemSettingsRules::intervalError(frequency, unit)) {
        AfxMessageBox(refusal);
        return FALSE;
    }
    m_bFilling = true;
    UpdateData(FALSE);
    m_bFilling = false;
    // found again: an item deleted while the sheet was open is neither written nor saved (its
    // folder would come back)
    MonitorItemWrapper* held = wrapper.get();
    if (held != nullptr && held->getItem() != nullptr) {
        MonitorItemSettings* item = held->getItem();
        {
            // the item's worker reads these records under the same lock
            MonitorItemLock lock(item);
            WriteGeneral(item);
            WriteProtocol(item);
        }
        ApplyActive(held, item);
        // saved by the sheet once every page has written (ItemPropertiesSheet)
    }
    addressAtOpen = address;
    return CExtResizablePropertyPage::OnApply();
}

void CItemPropertiesDlg::OnOK()
{
    UpdateData(TRUE);
    CExtResizablePropertyPage::OnOK();
}

namespace {

// What a save the system refused puts at risk, by the file it could not write. The settings file
// is the first a save writes: with it refused, the edit is in memory only, and with none of it
// on disk (a new item whose first save failed, a full disk) a start passes the item's folder
// over. With the settings written and the statistics refused, the results since the last save
// are in memory only.
const char* RefusedSaveText(MonitorItemSettings* item, const ItemFileLimits::RefusedSave& refused)
{
    if (refused.folderGone)
        return CItemPropertiesDlg::kSaveFailedNoFolder;
    const std::string options = FileIo::join(item->getDirectory(), "options.cfg");
    if (lstrcmpiA(options.c_str(), refused.file.c_str()) != 0)
        return CItemPropertiesDlg::kSaveFailedResults;
    return FileIo::exists(options) ? CItemPropertiesDlg::kSaveFailed : CItemPropertiesDlg::kSaveFailedNotStored;
}

}  // namespace

void CItemPropertiesDlg::TellRefusedSave(MonitorItemSettings* item)
{
    const ItemFileLimits::RefusedSave refused = ItemFileLimits::refusedBySave(item);
    if (refused.file.empty())
        return;
    CString text;
    if (refused.tooLarge)
        text.Format(kSaveRefused, refused.file.c_str());
    else
        text.Format(RefusedSaveText(item, refused), refused.file.c_str(), refused.reason.c_str());
    // over the window the user is in (the sheet, the wizard), never the frame its run disabled
    AfxMessageBox(text, MB_OK | (refused.tooLarge ? MB_ICONWARNING : MB_ICONERROR));
}

void CItemPropertiesDlg::WriteGeneral(MonitorItemSettings* item) const
{
    ItemGeneralSettings& general = item->getGeneral();
    general.enabled = active != 0;
    general.interval = frequency;
    general.intervalUnit = unit;
    general.type = type;
    general.name = (LPCTSTR)name;
    general.port = ItemSettingsRules::storedPort(type, port);
    general.timeoutMs = timeout;
    general.address = (LPCTSTR)address;
}

void CItemPropertiesDlg::ApplyActive(MonitorItemWrapper* held, MonitorItemSettings* item)
{
    const bool wanted = active != 0;
    const bool changed = (m_activeAtOpen != 0) != wanted;
    m_activeAtOpen = active;
    ItemStatus& status = item->getStatus();
    // only a change the user made, and only when the item is not so already: a worker is
    // suspended once and resumed once
    if (!changed || status.active == wanted)
        return;
    if (wanted)
        WorkerManager::instance()->resumeWorker(item);
    else
        WorkerManager::instance()->suspendWorker(item);
    if (held != nullptr)
        held->setActive(wanted);   // stored at once: a restart finds the item as left
    else
        status.active = wanted;
}

void CItemPropertiesDlg::OnTest()
{
    UpdateData(TRUE);   // a refused value keeps what was exchanged before it
    MonitorItemManager* store = MonitorItemManager::instance();
    MonitorItemSettings* trial = store->createTemporaryItem((LPCTSTR)name);
    ItemGeneralSettings& general = trial->getGeneral();
    general.enabled = true;
    general.type = type;
    general.port = port;
    general.timeoutMs = timeout;
    general.address = (LPCTSTR)address;
    WriteProtocol(trial);
    {
        CTestViewDlg dialog(trial, this);
        dialog.DoModal();
    }
    // the dialog has waited for its worker's thread: nothing uses the item any more
    store->deleteTemporaryItem(trial);
}

BOOL CItemPropertiesDlg::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
