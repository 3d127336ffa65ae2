// Resource-template property page (see CExtResPP.h).
#include "CExtResPP.h"
#include "CExtDlgInit.h"
#include "CExtPropSheetFont.h"
#include "CExtResourceManager.h"
#include <commctrl.h>

// Prepares a property page's record so that its template comes from the resource manager in the
// property-sheet font. SetUpPage fills the record at construction; PreProcessPageTemplate later
// finds the template, has ChangePropPageFont make an adjusted copy and points the record at it.
// OnInitDialog then runs with the template name, which is NULL for a page given a template
// pointer.
IMPLEMENT_DYNCREATE(CExtResPP, CPropertyPage)

BEGIN_MESSAGE_MAP(CExtResPP, CPropertyPage)
END_MESSAGE_MAP()

CExtResPP::CExtResPP() : m_lpszTemplateName_RES(NULL)
{
    SetUpPage(0, 0);
}

CExtResPP::CExtResPP(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), m_lpszTemplateName_RES(MAKEINTRESOURCEA(nIDTemplate))
{
    SetUpPage(nIDTemplate, nIDCaption);
}

CExtResPP::~CExtResPP() {}

void CExtResPP::SetUpPage(UINT nIDTemplate, UINT nIDCaption)
{
    LPCTSTR lpszTemplate = nIDTemplate != 0 ? MAKEINTRESOURCEA(nIDTemplate) : NULL;
    memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;   // the platform's record: 104 bytes on 64-bit
    // The system calls pfnCallback only when this flag is set.
    m_psp.dwFlags = PSP_USECALLBACK;
    if (lpszTemplate != NULL)
        m_psp.hInstance = g_ResourceManager->FindResourceDefault(RT_DIALOG, lpszTemplate);
    m_psp.pszTemplate = lpszTemplate;
    m_psp.pfnDlgProc = AfxDlgProc;
    m_psp.lParam = (LPARAM)this;
    m_psp.pfnCallback = AfxPropPageCallback;   // hooks the page object as its window is made
    m_strCaption.Empty();
    if (nIDCaption != 0 && g_ResourceManager->LoadStringDefault(m_strCaption, nIDCaption)) {
        // The record points into m_strCaption's own buffer, so the caption must not change or go
        // away while the record is in use.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    if (AfxHelpEnabled())
        m_psp.dwFlags |= PSP_HASHELP;
    if (lpszTemplate != NULL)
        m_nIDHelp = nIDTemplate;
    m_lpszTemplateName = m_psp.pszTemplate;
    m_bFirstSetActive = TRUE;
    if (nIDTemplate == 0)
        m_lpszTemplateName_RES = NULL;
}

BOOL CExtResPP::OnInitDialog()
{
    return CExtDlgInit::InitDialog(this, m_lpszTemplateName_RES, [this] { return CPropertyPage::OnInitDialog(); });
}

HGLOBAL CExtResPP::ChangePropPageFont(LPCDLGTEMPLATE lpTemplate, BOOL bWizard)
{
    CString strSheetFace;
    WORD nSheetSize = 0;
    if (lpTemplate == NULL || !CExtPropSheetFont::Get(strSheetFace, nSheetSize, bWizard))
        return NULL;
    CString strFace;
    WORD nSize = 0;
    // Face and size must both match for the template to count as done. A template without a font
    // fails GetFont and is given the sheet font.
    if (CDialogTemplate::GetFont(lpTemplate, strFace, nSize) && strFace == strSheetFace && nSize == nSheetSize)
        return NULL;
    CDialogTemplate dt(lpTemplate);
    dt.SetFont(strSheetFace, nSheetSize);
    return dt.Detach();
}

void CExtResPP::PreProcessPageTemplate(PROPSHEETPAGEA& psp, BOOL bWizard)
{
    LPCDLGTEMPLATE lpTemplate = NULL;
    if (psp.dwFlags & PSP_DLGINDIRECT) {
        lpTemplate = psp.pResource;
        m_lpszTemplateName_RES = NULL;
    } else {
        HRSRC hRsrc = NULL;
        HINSTANCE hModule = g_ResourceManager->FindResourceDefault(RT_DIALOG, psp.pszTemplate, NULL, &hRsrc);
        if (hModule != NULL && hRsrc != NULL) {
            // The record must name the module the template was found in, which need not be the one
            // set at construction.
            psp.hInstance = hModule;
            lpTemplate = static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(hModule, hRsrc)));
        }
    }
    if (lpTemplate == NULL)
        return;   // the system reports the missing template
    HGLOBAL hCopy = ChangePropPageFont(lpTemplate, bWizard);
    if (hCopy == NULL) {
        // the sheet font is there already (or unknown): the page still gets a copy of its own
        CDialogTemplate dt(lpTemplate);
        hCopy = dt.Detach();
        // Nothing in the template fields has changed yet, so the record still describes the
        // original template.
        if (hCopy == NULL)
            return;
    }
    SetTemplateCopy(hCopy);
    // pResource shares its storage with pszTemplate, so this overwrites the name, and the flag set
    // next tells the system to read a pointer. The block is left locked because the record keeps
    // pointing into it.
    psp.pResource = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hCopy));
    psp.dwFlags |= PSP_DLGINDIRECT;
}
