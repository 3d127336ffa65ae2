/*
 * Collects an address, a subject and a text, checks them, and hands them to a ThreadSendFeedback
 * whose end comes back as the kFinished message. m_pSending ties the handlers together: it is set
 * from a successful start until the finish, Cancel or destruction, and whichever comes first
 * detaches the delivery and clears it.
 */
#include "CDialogSendFeedback.h"

#include "ContextHelpMap.h"
#include "FeedbackCheck.h"
#include "ThreadSendFeedback.h"

const char CDialogSendFeedback::kSent[] = "Your feedback has been sent to our developers.Thank you for your time";
const char CDialogSendFeedback::kNotSent[] = "Your feedback could not be sent: ";

BEGIN_MESSAGE_MAP(CDialogSendFeedback, CExtResizableDialog)
    ON_BN_CLICKED(IDC_SEND_BUTTON, OnSend)
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
    ON_MESSAGE(ThreadSendFeedback::kFinished, OnSendFinished)
END_MESSAGE_MAP()

CDialogSendFeedback::CDialogSendFeedback(CWnd* pParent) : CExtResizableDialog(IDD, pParent), m_pSending(nullptr) {}

CDialogSendFeedback::~CDialogSendFeedback() {}

void CDialogSendFeedback::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEND_BUTTON, m_send);
    DDX_Control(pDX, IDC_CLEAR, m_clear);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_BODY, m_strBody);
}

BOOL CDialogSendFeedback::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    return TRUE;
}

void CDialogSendFeedback::LockFields(bool bLock)
{
    // Cancel is not in the list, so the user can still leave the form during a delivery.
    for (int id : {IDC_ADDRESS, IDC_SUBJECT, IDC_BODY, IDC_SEND_BUTTON, IDC_CLEAR})
        if (CWnd* pControl = GetDlgItem(id))
            pControl->EnableWindow(!bLock);
}

void CDialogSendFeedback::OnSend()
{
    // The pointer is tested first, so a second Send during a delivery does nothing; UpdateData
    // then fills the three strings checked below.
    if (m_pSending != nullptr || !UpdateData(TRUE))
        return;
    const char* failure = FeedbackCheck::firstFailure((LPCTSTR)m_strAddress, (LPCTSTR)m_strSubject, (LPCTSTR)m_strBody);
    if (failure != nullptr) {
        AfxShowMessageBox(m_hWnd, failure, "Send Feedback", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pSending = ThreadSendFeedback::start((LPCTSTR)m_strAddress, (LPCTSTR)m_strSubject, (LPCTSTR)m_strBody, m_hWnd);
    if (m_pSending == nullptr) {
        AfxShowMessageBox(m_hWnd, (LPCTSTR)(CString(kNotSent) + "the program could not start sending it."),
                          "Send Feedback", MB_OK | MB_ICONERROR);
        return;
    }
    LockFields(true);
    SetWindowText("Send Feedback - sending...");
}

LRESULT CDialogSendFeedback::OnSendFinished(WPARAM wParam, LPARAM)
{
    // A finish message that arrives after Cancel let the delivery go finds null here and is
    // dropped.
    if (m_pSending == nullptr)
        return 0;
    const bool bSent = wParam != 0;
    // Copied before detach, because the text is still needed for the message box at the end.
    const std::string error = m_pSending->error();
    m_pSending->detach();
    // Cleared before any message box opens: a box runs its own message loop, and OnCancel or
    // OnDestroy entered from there must not detach a second time.
    m_pSending = nullptr;
    ThreadSendFeedback::reap();
    SetWindowText("Send Feedback");
    if (bSent) {
        AfxShowMessageBox(m_hWnd, kSent, "Send Feedback", MB_OK | MB_ICONINFORMATION);
        EndDialog(IDOK);
        return 0;
    }
    LockFields(false);
    AfxShowMessageBox(m_hWnd, (LPCTSTR)(CString(kNotSent) + error.c_str()), "Send Feedback", MB_OK | MB_ICONERROR);
    return 0;
}

void CDialogSendFeedback::OnClear()
{
    m_strAddress.Empty();
    m_strSubject.Empty();
    m_strBody.Empty();
    UpdateData(FALSE);
}

void CDialogSendFeedback::OnCancel()
{
    // a delivery under way goes on by itself; the form no longer waits for it
    if (m_pSending != nullptr) {
        m_pSending->detach();
        m_pSending = nullptr;
    }
    CExtResizableDialog::OnCancel();
}

void CDialogSendFeedback::OnDestroy()
{
    // Covers a window destroyed without Cancel; after OnCancel or OnSendFinished the pointer is
    // already null.
    if (m_pSending != nullptr) {
        m_pSending->detach();
        m_pSending = nullptr;
    }
    CExtResizableDialog::OnDestroy();
}

BOOL CDialogSendFeedback::OnHelpInfo(HELPINFO*)
{
    ContextHelpMap::showHelp(m_hWnd, IDD);
    return TRUE;
}
