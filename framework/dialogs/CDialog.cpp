/*
 * Creates dialogs from templates and runs them, modeless or modal. Create and DoModal both find a
 * template and end in CreateDlgIndirect, which attaches this object to the window; during that
 * call AfxDlgProc passes WM_INITDIALOG to OnInitDialog, which fills the controls. A modal run then
 * disables the owner, loops until EndDialog and takes the window down. WF_CONTINUEMODAL in
 * m_nFlags and m_nModalResult tie these steps together: they tell whether the dialog was ended,
 * perhaps during its creation, and with what result.
 */
#include "CDialog.h"
#include "CDataExchange.h"
#include "CModalOwnerLock.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_hDialogTemplate(NULL), m_lpDialogTemplate(NULL), m_lpDialogInit(NULL),
      m_pParentWnd(NULL), m_hWndTop(NULL), m_nIDHelp(0)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    // Only the pointer is kept. A name given as a string must stay valid until the dialog has been
    // created, since both the template lookup and OnInitDialog use it.
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    // A number made by MAKEINTRESOURCE doubles as the help id: template 102 gives m_nIDHelp 102. A
    // string name leaves it 0.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(MAKEINTRESOURCEA(nIDTemplate), pParentWnd) {}

CDialog::~CDialog() = default;

// ---- The dialog procedure ----------------------------------------------------------------------

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;  // the message map had its turn before the dialog manager called us
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    // With no CDialog attached there is nothing to initialize; TRUE lets the dialog manager set
    // the default focus.
    if (pDlg == NULL)
        return TRUE;
    // FALSE is a proper answer of OnInitDialog and also the value handed to the barrier for a
    // failure, so the result alone cannot tell them apart. The flag is set only once OnInitDialog
    // has returned.
    bool bDone = false;
    INT_PTR nResult = AfxCallbackBarrier((INT_PTR)FALSE, [&]() -> INT_PTR {
        BOOL bFocus = pDlg->OnInitDialog();
        bDone = true;
        return bFocus;
    });
    // The window is looked up again because the set-up may have destroyed it or detached the
    // object before failing.
    if (!bDone && CWnd::FromHandlePermanent(hWnd) == pDlg) {
        // a dialog whose set-up failed half-way is not shown
        AfxCallbackBarrier(0, [&] {
            pDlg->EndDialog(-1);
            return 0;
        });
    }
    return nResult;
}

// ---- Creation ----------------------------------------------------------------------------------

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A help id chosen earlier is kept; the template's number is used only while none is set.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, RT_DIALOG);
    if (hResource == NULL)
        return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return hTemplate != NULL && CreateIndirect(hTemplate, pParentWnd, hInst);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // LockResource needs no matching unlock, and the loaded template needs no freeing here.
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(::LockResource(hDialogTemplate));
    return lpTemplate != NULL && CreateIndirect(lpTemplate, pParentWnd, NULL, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit, HINSTANCE hInst)
{
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    // This must be stored before the creation, because OnInitDialog runs inside it and reads the
    // pointer.
    m_lpDialogInit = lpDialogInit;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, hInst);
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    // Both are set before the window exists, so that an EndDialog call from OnInitDialog finds a
    // run to end and its result is not overwritten afterwards.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    // Modal dialogs are made modeless here too; RunModalIndirect adds the disabled owner and the
    // message loop.
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();  // no window was ever attached
    // ended while it was being made (EndDialog in OnInitDialog): it never shows
    if (hWnd != NULL && !(m_nFlags & WF_CONTINUEMODAL)) {
        ::DestroyWindow(hWnd);
        hWnd = NULL;
    }
    // A dialog ended during its creation counts as a success with no window left. Callers that
    // need the window must look at m_hWnd, as RunModalIndirect does.
    return hWnd != NULL || !(m_nFlags & WF_CONTINUEMODAL);
}

// ---- Modal -------------------------------------------------------------------------------------

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    // The template and the init block are borrowed, not copied, so they must stay valid until
    // DoModal returns.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    // the application's own modeless windows stay usable only through the modal one
    HWND hWndTop = NULL;
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
    m_hWndTop = hWndTop;
    return pOwner->GetSafeHwnd();
}

void CDialog::PostModal()
{
    m_hWndTop = NULL;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    HGLOBAL hTemplate = m_hDialogTemplate;
    HINSTANCE hInst = AfxGetResourceHandle();
    // A resource name goes before a handle, and a handle before a pointer. The pointer in
    // lpTemplate is used only if no handle comes out of the steps above.
    if (m_lpszTemplateName != NULL) {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
        HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
        hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    }
    if (hTemplate != NULL)
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate));
    if (lpTemplate == NULL)
        return -1;
    return RunModalIndirect(lpTemplate, hInst);
}

INT_PTR CDialog::RunModalIndirect(LPCDLGTEMPLATE lpTemplate, HINSTANCE hInst)
{
    HWND hWndParent = PreModal();
    // A creation hook still pending is dropped before CreateDlgIndirect sets the one for this
    // dialog.
    AfxUnhookWindowCreate();
    CModalOwnerLock owners(hWndParent, m_hWndTop);
    try {
        // The loop is entered only if the dialog was made, was not ended in OnInitDialog and still
        // has its window. Otherwise the clean-up follows directly.
        if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndParent), hInst) && (m_nFlags & WF_CONTINUEMODAL) &&
            m_hWnd != NULL) {
            DWORD dwFlags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                dwFlags |= MLF_NOIDLEMSG;
            RunModalLoop(dwFlags);
        }
        if (m_hWnd != NULL)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    // The order matters: the dialog is hidden, the owner enabled, then activated, and only then is
    // the dialog destroyed. With the owner still disabled, the system would activate some other
    // window, possibly another program's.
    owners.Release();
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    PostModal();
    // The result is kept in the object, so it outlives the window destroyed above.
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // The framework's loop has to be told separately, since the system's EndDialog does not know
    // of it. WF_CONTINUEMODAL covers the time before the loop starts.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

// ---- Focus and keyboard ------------------------------------------------------------------------

void CDialog::NextDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

// With a zero lParam, wParam gives the direction: 0 is the next control, anything else the
// previous one.
void CDialog::PrevDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// A nonzero lParam makes wParam the handle of the control to go to.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Other notifications, such as an edit's change message, stay with the dialog; only commands
    // and their update requests with ids from 1 to 0xEFFF go on to the thread.
    if ((nCode != (int)CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || nID == 0 || nID >= 0xF000)
        return FALSE;
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Default handlers --------------------------------------------------------------------------

BOOL CDialog::OnInitDialog()
{
    // The init data comes before UpdateData, because an index or text can be selected only once a
    // list has its items.
    BOOL bDlgInit = m_lpDialogInit != NULL ? ExecuteDlgInit(m_lpDialogInit) : ExecuteDlgInit(m_lpszTemplateName);
    if (!bDlgInit) {
        EndDialog(-1);
        return FALSE;
    }
    UpdateData(FALSE);
    if (HWND hWndHelp = ::GetDlgItem(m_hWnd, ID_HELP))
        ::ShowWindow(hWndHelp, AfxHelpEnabled() ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CDialog::OnOK()
{
    // Ending comes after the exchange, while the controls still exist to be read.
    if (!UpdateData(TRUE))
        return;  // the user was told what is wrong; the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // No exchange takes place, so the members keep what they held.
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    return AfxUpdateData(this, bSaveAndValidate);
}
