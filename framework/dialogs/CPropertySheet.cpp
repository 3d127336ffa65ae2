/*
 * Builds and runs the system's property sheet, tabbed or as a wizard, around a list of page
 * objects. Create and DoModal turn the pages in m_pages into records through BuildPropPageArray
 * and call PropertySheetA between AfxHookWindowCreate and AfxUnhookWindowCreate, which attach the
 * new window to the object. Both make a modeless sheet; DoModal adds its own message loop,
 * disabled owners and a result. Before the window exists, title and start page are only stored;
 * afterwards such changes also go to the system as PSM messages. WindowProc watches OK and Apply
 * to report when the pages have taken their values.
 */
#include "CPropertySheet.h"
#include "CDialogTemplate.h"
#include "CModalOwnerLock.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

int CALLBACK AfxPropSheetCallback(HWND, UINT message, LPARAM lParam)
{
    return AfxCallbackBarrier(0, [&] {
        if (message != PSCB_PRECREATE)
            return 0;
        // the sheet being made waits for its window in the creation hook
        CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, AfxGetThreadState()->m_pWndInit);
        // -1 means that DoModal is running, and the system's own styles stay; Create stores a real
        // style first.
        if (pSheet == NULL || pSheet->m_dwCreateStyle == (DWORD)-1)
            return 0;
        DLGTEMPLATE* pTemplate = reinterpret_cast<DLGTEMPLATE*>(lParam);
        DWORD dwStyle = pSheet->m_dwCreateStyle;
        if (dwStyle & WS_CHILD) {
            // a child sheet: no frame of its own, part of its parent's tab order
            dwStyle &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME);
            dwStyle |= WS_CHILD | WS_TABSTOP;
        }
        // keep the font the system chose
        DWORD dwOld = CDialogTemplate::GetStyle(pTemplate);
        // DS_SETFONT also tells the dialog manager that font data sits in the template's header,
        // so losing the bit would make it misread what follows.
        CDialogTemplate::SetStyle(pTemplate, dwStyle | (dwOld & (DS_SETFONT | DS_3DLOOK | DS_CONTROL)));
        DWORD dwExStyle = CDialogTemplate::GetExStyle(pTemplate) | pSheet->m_dwCreateExStyle;
        if (dwStyle & WS_CHILD)
            dwExStyle |= WS_EX_CONTROLPARENT;
        CDialogTemplate::SetExStyle(pTemplate, dwExStyle);
        return 0;
    });
}

CPropertySheet::CPropertySheet() : m_psh(), m_pParentWnd(NULL), m_dwCreateStyle((DWORD)-1), m_dwCreateExStyle(0),
                                   m_bModeless(FALSE)
{
    CommonConstruct(NULL, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet()
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet()
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption != NULL ? pszCaption : "";
    CommonConstruct(pParentWnd, iSelectPage);
}

// Leaves m_pages and m_strCaption alone, so Construct can set the caption first and pages already
// added stay. The parent is kept as a bare pointer and must still exist when Create or DoModal
// uses it.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

// ---- Pages -----------------------------------------------------------------------------------------

int CPropertySheet::GetPageCount() const
{
    return (int)m_pages.GetSize();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? static_cast<CPropertyPage*>(m_pages[nPage]) : NULL;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); i++) {
        if (GetPage(i) == pPage)
            return i;
    }
    return -1;
}

// Before the sheet runs, listing the page is enough, since BuildPropPageArray makes its record
// later. Only the pointer is kept, so the page object must live as long as the sheet uses it.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.Add(pPage);
    if (m_hWnd == NULL)
        return;
    // the sheet runs: the system gets a record of its own for the page
    PROPSHEETPAGEA psp = pPage->m_psp;
    if (!pPage->m_strCaption.IsEmpty()) {
        psp.pszTitle = pPage->m_strCaption;
        psp.dwFlags |= PSP_USETITLE;
    }
    pPage->PreProcessPageTemplate(psp, IsWizard());
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    // Once added, the page handle belongs to the system. On failure it is destroyed here and the
    // list entry dropped, so that list and sheet still agree when the exception leaves.
    if (hPage == NULL || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)hPage)) {
        if (hPage != NULL)
            ::DestroyPropertySheetPage(hPage);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
        AfxThrowResourceException();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    // The system goes first, while nPage still means the same page in both lists. The page object
    // itself is not deleted.
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, (WPARAM)nPage, 0);
    m_pages.RemoveAt(nPage);
}

CWnd* CPropertySheet::GetTabControl() const
{
    return CWnd::FromHandle((HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hWndTab = (HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    return hWndTab != NULL ? (int)::SendMessageA(hWndTab, TCM_GETCURSEL, 0, 0) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (m_hWnd != NULL) {
        // the page the system shows (its index is not the tab's in a wizard)
        HWND hWndPage = (HWND)::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
        return DYNAMIC_DOWNCAST(CPropertyPage, CWnd::FromHandlePermanent(hWndPage));
    }
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (m_hWnd == NULL) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageA(m_hWnd, PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    return nPage >= 0 && SetActivePage(nPage);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    m_strCaption = lpszText;
    if (m_hWnd != NULL)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, (LPARAM)lpszText);
}

// Call it before Create or DoModal: the system reads the flags when it makes the sheet.
void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

// Posted, so that a call from OnSetActive takes effect after the system has finished switching
// pages.
void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    ::PostMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, dwFlags);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    ::SendMessageA(m_hWnd, PSM_SETFINISHTEXTA, 0, (LPARAM)lpszText);
}

// nButton is a PSBTN_ index, not a command id; WindowProc sees PSBTN_OK and PSBTN_APPLYNOW pass
// and treats them like clicks.
BOOL CPropertySheet::PressButton(int nButton)
{
    return (BOOL)::SendMessageA(m_hWnd, PSM_PRESSBUTTON, (WPARAM)nButton, 0);
}

LRESULT CPropertySheet::MapTemplateId(LRESULT nIDTemplate) const
{
    // the system compares a page's template field with the answer; for pages given by
    // pointer that field is the pointer
    const PROPSHEETPAGEA* pRecords = m_psh.ppsp;
    for (int i = 0; i < GetPageCount() && pRecords != NULL && i < (int)m_psh.nPages; i++) {
        const PROPSHEETPAGEA& original = GetPage(i)->m_psp;
        if (IS_INTRESOURCE(original.pszTemplate) && (LRESULT)(UINT_PTR)original.pszTemplate == nIDTemplate) {
            // Records are stepped by their own dwSize: record 2 starts 2 * dwSize bytes in.
            const PROPSHEETPAGEA* pRecord = reinterpret_cast<const PROPSHEETPAGEA*>(
                reinterpret_cast<const BYTE*>(pRecords) + (size_t)i * pRecords->dwSize);
            return (pRecord->dwFlags & PSP_DLGINDIRECT) ? (LRESULT)pRecord->pResource
                                                        : (LRESULT)pRecord->pszTemplate;
        }
    }
    return nIDTemplate;
}

// The records point into the pages' captions and template copies, so these must stay unchanged
// while the system reads them. Each call frees the previous copies through PreProcessPageTemplate,
// so it must not run under a live sheet, and a page listed twice would lose the template its first
// record points to.
void CPropertySheet::BuildPropPageArray()
{
    m_pageRecords.assign((size_t)GetPageCount(), PROPSHEETPAGEA());
    const BOOL bWizard = IsWizard();
    for (int i = 0; i < GetPageCount(); i++) {
        CPropertyPage* pPage = GetPage(i);
        PROPSHEETPAGEA& psp = m_pageRecords[(size_t)i];
        psp = pPage->m_psp;
        if (!pPage->m_strCaption.IsEmpty()) {
            psp.pszTitle = pPage->m_strCaption;
            psp.dwFlags |= PSP_USETITLE;
        }
        pPage->PreProcessPageTemplate(psp, bWizard);
    }
    m_psh.ppsp = m_pageRecords.empty() ? NULL : m_pageRecords.data();
    m_psh.nPages = (UINT)m_pageRecords.size();
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
}

// ---- Running -----------------------------------------------------------------------------------

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle == (DWORD)-1)
        dwStyle = DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    m_dwCreateStyle = dwStyle;
    m_dwCreateExStyle = dwExStyle;
    if (pParentWnd == NULL && !(dwStyle & WS_CHILD))
        pParentWnd = m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd();
    BuildPropPageArray();
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    // With PSH_MODELESS the call returns the window at once instead of running the system's own
    // modal loop.
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_bModeless = TRUE;
    // Nothing that makes a window may come between the hook and the call, or that window would be
    // attached instead.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    BOOL bAttached = AfxUnhookWindowCreate();
    m_psh.dwFlags &= ~PSH_MODELESS;
    // The call reports failure as NULL or -1. A window that was made but not attached is
    // destroyed, since no object would manage it.
    if (hWnd == NULL || hWnd == (HWND)-1 || !bAttached) {
        if (hWnd != NULL && hWnd != (HWND)-1)
            ::DestroyWindow(hWnd);
        m_bModeless = FALSE;
        return FALSE;
    }
    return TRUE;
}

// Gives the button that ended the sheet, the id passed to EndDialog, or -1 when the sheet could
// not be made or its loop threw.
INT_PTR CPropertySheet::DoModal()
{
    HWND hWndTop = NULL;
    HWND hWndParent = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop)->GetSafeHwnd();
    BuildPropPageArray();
    // Placed after the records are built, so an exception there leaves no window disabled; a later
    // one is covered by the lock's destructor.
    CModalOwnerLock owners(hWndParent, hWndTop);
    m_dwCreateStyle = (DWORD)-1;
    m_psh.hwndParent = hWndParent;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = AfxPropSheetCallback;
    m_bModeless = FALSE;
    m_nModalResult = -1;

    INT_PTR nResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    AfxUnhookWindowCreate();
    m_psh.dwFlags &= ~PSH_MODELESS;
    if (hWnd != NULL && hWnd != (HWND)-1 && m_hWnd == hWnd) {
        try {
            DWORD dwFlags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                dwFlags |= MLF_NOIDLEMSG;
            RunModalLoop(dwFlags);
            if (m_nModalResult != -1) {
                nResult = m_nModalResult;  // EndDialog (or EndModalLoop) said how it ended
            } else if (m_hWnd != NULL) {
                // the system's verdict: above 0 for OK or Finish, 0 for Cancel
                LRESULT lResult = ::SendMessageA(m_hWnd, PSM_GETRESULT, 0, 0);
                // A result of 1 gives IDOK, or ID_WIZFINISH in a wizard; 0 gives IDCANCEL. If the
                // window is already gone, nResult stays -1.
                nResult = lResult > 0 ? (IsWizard() ? ID_WIZFINISH : IDOK) : IDCANCEL;
            }
        } catch (CException* e) {
            e->Delete();
            nResult = -1;
        }
        m_nFlags &= ~WF_CONTINUEMODAL;
    } else if (hWnd != NULL && hWnd != (HWND)-1) {
        ::DestroyWindow(hWnd);  // never attached to this object
    }
    // The owners are enabled before the sheet goes: Windows does not activate a disabled window
    // and could bring another program's window to the front.
    owners.Release();
    if (hWndParent != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    return nResult;
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // OK, Cancel and Finish leave the system's sheet without a current page
    return ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

void CPropertySheet::EndDialog(int nEndID)
{
    if (m_bModeless) {
        DestroyWindow();
        return;
    }
    // nEndID is recorded first, and DoModal prefers it to PSM_GETRESULT, so the posted Cancel does
    // not turn the answer into IDCANCEL.
    EndModalLoop(nEndID);
    ::PostMessageA(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

namespace {

// The button of a tabbed sheet a message presses: IDOK, ID_APPLY_NOW, or 0 for none. The system
// takes any command of theirs as the button's, and PSM_PRESSBUTTON without a command.
int PressedButton(UINT message, WPARAM wParam)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == ID_APPLY_NOW))
        return LOWORD(wParam);
    if (message == PSM_PRESSBUTTON && wParam == PSBTN_OK)
        return IDOK;
    if (message == PSM_PRESSBUTTON && wParam == PSBTN_APPLYNOW)
        return ID_APPLY_NOW;
    return 0;
}

}  // namespace

// Lets the system handle the button first, then reads from the sheet's state whether the pages
// agreed. Wizards skip this.
LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int nButton = IsWizard() ? 0 : PressedButton(message, wParam);
    if (nButton == 0 || m_hWnd == NULL)
        return CWnd::WindowProc(message, wParam, lParam);
    const HWND hWnd = m_hWnd;
    const HWND hWndApply = ::GetDlgItem(hWnd, ID_APPLY_NOW);
    const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
    // Handling the message can destroy the window and even the object, so this is only compared,
    // not used, until it is known to be still attached.
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return lResult;
    if (nButton == IDOK) {
        // the pages took their values: the system's sheet has no current page any more
        if (::SendMessageA(hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) == 0)
            OnPagesApplied(TRUE);
    } else if (hWndApply == NULL || !::IsWindowEnabled(hWndApply)) {
        // the pages took their values: the system switched Apply off (a refusal leaves it on)
        KeepKeyboardAfterApply(hWndApply);
        OnPagesApplied(FALSE);
    }
    return lResult;
}

void CPropertySheet::OnPagesApplied(BOOL) {}

// Apply has just been disabled, and a disabled button that keeps the focus would take no keys. The
// focus moves to OK, or to the next tab stop after Apply when OK is missing, hidden or disabled.
void CPropertySheet::KeepKeyboardAfterApply(HWND hWndApply)
{
    HWND hFocus = ::GetFocus();
    if (hFocus != NULL && !AfxIsSameHandle(hFocus, hWndApply) && ::IsWindowEnabled(hFocus))
        return;
    // not when another window is in front (a page's message box, another program)
    if (!AfxIsSameHandle(::GetActiveWindow(), m_hWnd))
        return;
    HWND hTarget = ::GetDlgItem(m_hWnd, IDOK);
    if (hTarget == NULL || !::IsWindowVisible(hTarget) || !::IsWindowEnabled(hTarget))
        hTarget = ::GetNextDlgTabItem(m_hWnd, hWndApply, FALSE);
    // WM_NEXTDLGCTL moves the default button's mark along with the focus, which SetFocus alone
    // does not.
    if (hTarget != NULL)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)hTarget, TRUE);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    // Must come first, so that OnInitDialog finds the first page in place; the return value of
    // OnInitDialog is not used.
    LRESULT lResult = Default();  // the system makes the first page
    OnInitDialog();
    return lResult;
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Only key and mouse messages for the sheet or its children are offered to the system as
    // dialog input; the rest goes back untranslated.
    if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
        (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return (BOOL)::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // the sheet's buttons are the system's (OK, Cancel, Apply, the wizard's): never routed on
    if (nID == IDOK || nID == IDCANCEL || nID == ID_APPLY_NOW || nID == IDHELP ||
        (nID >= ID_WIZBACK && nID <= ID_WIZFINISH))
        return FALSE;
    // Only plain commands and their state updates go on to the thread; notifications with other
    // codes stop here.
    if ((nCode != (int)CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || nID == 0 || nID >= 0xF000)
        return FALSE;
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
