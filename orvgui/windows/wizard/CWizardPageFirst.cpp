/*
 * Takes the new item's address and name and lets Next pass only with an address no other item has.
 * Next normalises the address, shows the result in the edit and then looks it up among the
 * existing items. As this is the first page, Back is hidden on activation and shown again on
 * leaving.
 */
#include "CWizardPageFirst.h"

#include "Monitor/ItemFileLimits.h"
#include "MonitorItemWrapperManager.h"
#include "WizardRules.h"

const char CWizardPageFirst::kNoAddress[] = "Please enter an address for your watch item";
const char CWizardPageFirst::kAddressExists[] =
    "A watch item with this address already exists.\nPlease choose another address.";

CWizardPageFirst::CWizardPageFirst(const MonitorItemWrapperManager* wrappers)
    : CWizardPage(IDD, "Add New Watch Item"), m_wrappers(wrappers)
{
}

void CWizardPageFirst::DoDataExchange(CDataExchange* pDX)
{
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADDRESS, m_addressEdit);
    DDX_Control(pDX, IDC_NAME, m_nameEdit);
    DDX_Text(pDX, IDC_ADDRESS, address);
    DDV_MaxChars(pDX, address, ItemFileLimits::kMaxOptionsTextChars);
    DDX_Text(pDX, IDC_NAME, name);
    DDV_MaxChars(pDX, name, ItemFileLimits::kMaxOptionsTextChars);
}

BOOL CWizardPageFirst::OnSetActive()
{
    BOOL result = CWizardPage::OnSetActive();
    setButtons(PSWIZB_NEXT);
    showBackButton(false);
    return result;
}

LRESULT CWizardPageFirst::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    if (address.IsEmpty())
        return refuse(kNoAddress);
    // Back and Next again must not take one more slash from what the last Next stored
    if (m_normalised.IsEmpty() || address != m_normalised)
        address = WizardRules::normaliseAddress((LPCTSTR)address).c_str();
    // If "host//" is typed, the first Next stores "host/"; a second Next finds it equal and does
    // not cut it to "host". It is stored before the lookup, so a refused address is not stripped
    // again either.
    m_normalised = address;
    UpdateData(FALSE);
    // Without a wrapper manager the duplicate check is skipped.
    if (m_wrappers != NULL && m_wrappers->addressExists((LPCTSTR)address))
        return refuse(kAddressExists);
    showBackButton(true);
    setButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return 0;
}
