// The "General" page (template 133) of an item's properties sheet: name, address, check
// frequency and unit, response-time limit, the Active box, protocol and port, the protocol's
// settings dialog, and a test run of the values being edited. loadFrom fills the values from the
// item's records before the sheet runs; Apply (and OK) checks them and writes them into the item,
// which the sheet then saves (ItemPropertiesSheet).
//
// Apply refuses an empty address, another item's address (the comparison is exact; the address
// the page opened with always passes) and a check interval outside 30 seconds .. 24 days in any
// unit, and a port outside 1..65535 (Ping has none: its item keeps port 0). Picking a protocol
// sets its usual port; opening the page keeps the stored one. Ticking or clearing the Active box
// resumes or suspends the item's worker, as the Suspend and Activate commands do.
#pragma once

#include <afxwin.h>

#include "CExtButton.h"
#include "CExtCheckBox.h"
#include "CExtComboBox.h"
#include "CExtEdit.h"
#include "CExtGroupBox.h"
#include "CExtLabel.h"
#include "CExtResizablePropertyPage.h"
#include "HeldItem.h"
#include "ProtocolSettingsValues.h"

class MonitorItemSettings;
class MonitorItemWrapper;
class MonitorItemWrapperManager;

// The protocol values (search text, account, files, mail) are the inherited
// ProtocolSettingsValues members.
class CItemPropertiesDlg : public CExtResizablePropertyPage, public ProtocolSettingsValues {
public:
    enum {
        IDD = 133,
        IDC_ADDRESS = 1001,
        IDC_TEST = 1003,
        IDC_UNIT = 1006,
        IDC_SETTINGS = 1009,
        IDC_PROPERTIES_GROUP = 1010,
        IDC_FREQUENCY = 1012,
        IDC_HOW_GROUP = 1015,
        IDC_TEST_GROUP = 1016,
        IDC_TIMEOUT_LABEL = 1021,
        IDC_TIMEOUT = 1022,
        IDC_PORT = 1023,
        IDC_ACTIVE = 1026,
        IDC_PROTOCOL = 1036,
        IDC_NAME = 1038,
        IDC_PORT_LABEL = 1093,
        IDC_FREQUENCY_LABEL = 1094,
        IDC_ADDRESS_LABEL = 1095,
        IDC_NAME_LABEL = 1098,
    };
    static const char kNoAddress[];      // "Please enter an address for your watch item"
    static const char kAddressTaken[];   // "A watch item with this address already exists.\nPlease choose another address."
    static const char kSaveRefused[];    // a save refused as too large: the file keeps what was last saved
    static const char kSaveFailed[];     // a save the system refused (the file, the reason): the file keeps what was last saved
    static const char kSaveFailedNotStored[];  // the same for an item none of whose settings is on disk (a new one)
    static const char kSaveFailedNoFolder[];   // the same with the item's folder gone
    static const char kSaveFailedResults[];    // the statistics refused, the settings saved: the results since the last save are at risk

    // Tells the user in a message box over the window they are in when the item's last save
    // could not write one of its files: refused as larger than a load reads, or by the system (a
    // read-only file, a full disk, a folder in the way, the item's folder gone), with the file
    // and the reason, and what follows: the file keeps what was last saved, or, with no settings
    // file on disk (a new item), the item is not stored, or, with only the statistics refused,
    // the settings are saved and the results since the last save are at risk. The log alone (one
    // line until a save works again) would leave the user's edits lost unseen at the next start.
    static void TellRefusedSave(MonitorItemSettings* item);

    CItemPropertiesDlg();

    void setWrapper(MonitorItemWrapper* item) { wrapper.hold(item); }
    // Where the page finds its item again when it writes (the program's view-model): an item
    // deleted while the sheet is open is then neither written nor saved.
    void setWrappers(const MonitorItemWrapperManager* wrappers) { wrapper.setWrappers(wrappers); }
    // The page edits the wrapper's item: every value from its general record, its live active
    // state, and of the protocol records only the one of its type. The address it opens with is
    // the one Apply never takes for another item's.
    void loadFrom(MonitorItemWrapper* item);

    // The values, as the caller fills them and Apply writes them.
    CString name, address;
    int active;
    int frequency;
    int port;
    int timeout;
    int type;
    int unit;
    HeldItem wrapper;
    CString addressAtOpen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnApply() override;
    afx_msg void OnTest();
    afx_msg void OnSettings();
    afx_msg void OnProtocolChanged();
    afx_msg void OnModified();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    DECLARE_MESSAGE_MAP()

    // Settings and port follow the type: no settings for Ping and Port, no port for Ping.
    void EnableForType();
    // The general record and the current type's protocol record (only that one) of the item.
    void WriteGeneral(MonitorItemSettings* item) const;
    void WriteProtocol(MonitorItemSettings* item) const { writeProtocol(*item, type, true); }
    // The Active box, changed since the page opened, suspends or resumes the item.
    void ApplyActive(MonitorItemWrapper* held, MonitorItemSettings* item);
    int SelectedType() const;
    int SelectedUnit() const;

    int m_activeAtOpen;
    bool m_bFilling;   // the page shows its values: the edits' changes are not the user's
    // The port is checked against the chosen protocol, except while a newly picked protocol takes
    // the values: the port then belongs to the protocol before (Ping's 0 is no fault) and is about
    // to be replaced by the new one's, or kept for Port and checked by Apply.
    bool m_bCheckPort;
    CExtEdit m_timeoutEdit, m_addressEdit, m_portEdit, m_nameEdit, m_frequencyEdit;
    CExtLabel m_labels[5];
    CExtGroupBox m_howGroup, m_testGroup, m_propertiesGroup;
    CExtCheckBox m_activeCheck;
    CExtButton m_testButton, m_settingsButton;
    CExtComboBox m_unitCombo, m_protocolCombo;
};
