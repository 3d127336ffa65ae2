// Resource-template dialog (see CExtResDlg.h).
#include "CExtResDlg.h"
#include "CExtDlgInit.h"
#include "CExtPropSheetFont.h"
#include "CExtResourceManager.h"
#include <commctrl.h>

// Builds modal and modeless dialogs from templates found through the resource manager. DoModal and
// Create record the template name in m_lpszTemplateName_RES, load the template and pass it on;
// CreateDlgIndirect then adjusts the font on copies of it and lets the framework create the
// window. OnInitDialog uses the recorded name again for the dialog-init block, so the name has to
// be set before creation starts.
IMPLEMENT_DYNCREATE(CExtResDlg, CDialog)

BEGIN_MESSAGE_MAP(CExtResDlg, CDialog)
END_MESSAGE_MAP()

namespace {

bool IsFaceOf(const CString& face, const char* name) { return face.CompareNoCase(name) == 0; }

// Loads and locks a resource found through the resource manager; NULL when it is nowhere or
// cannot be loaded. Its size goes to pnSize.
const void* LoadFromManager(LPCTSTR lpszType, LPCTSTR lpszName, HINSTANCE* phModule, DWORD* pnSize = NULL)
{
    HRSRC hRsrc = NULL;
    HINSTANCE hModule = g_ResourceManager->FindResourceDefault(lpszType, lpszName, NULL, &hRsrc);
    // The caller's module is overwritten even when the search fails, and is then NULL.
    if (phModule != NULL)
        *phModule = hModule;
    if (hModule == NULL || hRsrc == NULL)
        return NULL;
    HGLOBAL hData = ::LoadResource(hModule, hRsrc);
    if (hData == NULL)
        return NULL;
    if (pnSize != NULL)
        *pnSize = ::SizeofResource(hModule, hRsrc);
    // Memory of a loaded resource belongs to its module, so callers neither unlock nor free it.
    return ::LockResource(hData);
}

}  // namespace

CExtResDlg::CExtResDlg() : m_lpszTemplateName_RES(NULL) {}

CExtResDlg::CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_lpszTemplateName_RES(NULL) {}

CExtResDlg::CExtResDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), m_lpszTemplateName_RES(NULL) {}

CExtResDlg::~CExtResDlg() {}

INT_PTR CExtResDlg::DoModal()
{
    m_lpszTemplateName_RES = m_lpszTemplateName;
    return DoModalFromResource();
}

// A recorded name takes precedence over a template pointer or handle stored in the base class;
// those are used only when the name is NULL.
INT_PTR CExtResDlg::DoModalFromResource()
{
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    HGLOBAL hTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_lpszTemplateName_RES != NULL) {
        lpTemplate = static_cast<LPCDLGTEMPLATE>(LoadFromManager(RT_DIALOG, m_lpszTemplateName_RES, &hInst));
        // A resource template is not a global block of this dialog, so the lock and unlock below
        // must skip it.
        hTemplate = NULL;
    }
    if (hTemplate != NULL)
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hTemplate));
    if (lpTemplate == NULL)
        return -1;

    // the template stays locked while the dialog is made from it
    const INT_PTR nResult = RunModalIndirect(lpTemplate, hInst);
    if (hTemplate != NULL)
        ::GlobalUnlock(hTemplate);
    return nResult;
}

BOOL CExtResDlg::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // Only a numeric template id can serve as a help id, and one that is already set is kept.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    m_lpszTemplateName_RES = lpszTemplateName;
    HINSTANCE hInst = NULL;
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(LoadFromManager(RT_DIALOG, lpszTemplateName, &hInst));
    if (lpTemplate == NULL)
        return FALSE;
    return CreateIndirect(lpTemplate, pParentWnd, NULL, hInst);
}

BOOL CExtResDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CExtResDlg::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate));
    if (lpTemplate == NULL)
        return FALSE;
    // The four-argument call picks the framework's overload for a template pointer, not this
    // method again. The block stays locked until it returns.
    BOOL bResult = CreateIndirect(lpTemplate, pParentWnd, NULL, hInst);
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CExtResDlg::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // The caller's template is never changed: the pointer is moved to a copy, which has to stay
    // locked until the window is made.
    HGLOBAL hSynced = SyncTemplateFont(lpDialogTemplate);
    if (hSynced != NULL)
        lpDialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hSynced));
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&icc);

    // No font in the template, or a double-byte system with one of the classic faces: the
    // system's font, at size 0 for the double-byte case of size 8.
    HGLOBAL hSystemFont = NULL;
    CString strFace;
    WORD nSize = 0;
    const BOOL bHasFont = CDialogTemplate::GetFont(lpDialogTemplate, strFace, nSize);
    bool bUseSystemFont = !bHasFont;
    if (bHasFont && ::GetSystemMetrics(SM_DBCSENABLED) &&
        (IsFaceOf(strFace, "MS Shell Dlg") || IsFaceOf(strFace, "MS Sans Serif") || IsFaceOf(strFace, "Helv"))) {
        bUseSystemFont = true;
        // On a double-byte system "MS Sans Serif" at 8 is passed on as size 0, while at 9 it keeps
        // 9.
        if (nSize == 8)
            nSize = 0;
    }
    if (bUseSystemFont) {
        CDialogTemplate dt(lpDialogTemplate);
        dt.SetSystemFont(nSize);
        // Detach hands the block over, so it outlives dt and has to be freed below. If it gives
        // NULL, the template used so far stays in use.
        hSystemFont = dt.Detach();
        if (hSystemFont != NULL)
            lpDialogTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hSystemFont));
    }

    BOOL bResult = FALSE;
    if (lpDialogTemplate != NULL) {
        try {
            bResult = CDialog::CreateDlgIndirect(lpDialogTemplate, pParentWnd, hInst);
        } catch (CException* e) {
            // The framework throws its exceptions as pointers, and the handler has to release them
            // with Delete.
            e->Delete();
            m_nModalResult = -1;
            bResult = m_hWnd != NULL || !(m_nFlags & WF_CONTINUEMODAL);
        }
    }
    // Both copies are released only now, after creation, because lpDialogTemplate may point into
    // either of them.
    for (HGLOBAL h : {hSystemFont, hSynced}) {
        if (h != NULL) {
            ::GlobalUnlock(h);
            ::GlobalFree(h);
        }
    }
    return bResult;
}

BOOL CExtResDlg::OnInitDialog()
{
    // The framework's own initialisation is passed as a callback, so InitDialog decides when it
    // runs.
    return CExtDlgInit::InitDialog(this, m_lpszTemplateName_RES, [this] { return CDialog::OnInitDialog(); });
}

BOOL CExtResDlg::ExecuteDlgInitFromResource(LPCTSTR lpszResourceName)
{
    return CExtDlgInit::ExecuteDlgInitResource(this, lpszResourceName);
}

HGLOBAL CExtResDlg::SyncTemplateFont(LPCDLGTEMPLATE lpTemplate)
{
    if (lpTemplate == NULL)
        return NULL;
    CDialogTemplate dt(lpTemplate);
    CString strSheetFace;
    WORD nSheetSize = 0;
    if (CExtPropSheetFont::Get(strSheetFace, nSheetSize, FALSE)) {
        CString strFace;
        WORD nSize = 0;
        // Only the face can change here, as the sizes must already agree. If the sheet uses
        // "Tahoma" 8, "MS Sans Serif" 8 becomes "Tahoma" 8, but "MS Sans Serif" 9 stays.
        if (dt.GetFont(strFace, nSize) && !(strFace == strSheetFace && nSize == nSheetSize) &&
            (IsFaceOf(strFace, "MS Sans Serif") || IsFaceOf(strFace, "MS Shell Dlg")) && nSize == nSheetSize)
            dt.SetFont(strSheetFace, nSheetSize);
    }
    // The copy is returned even when its font was left alone, so the caller has a block to free
    // either way.
    return dt.Detach();
}
