/*
 * Turns a dialog template into a child view and runs it as a dialog inside a frame. Create loads
 * the template, rewrites its styles in memory and makes the window under the thread's creation
 * hook; a failure leaves its reason in a per-thread text. Afterwards PreTranslateMessage shares
 * keys between the frames and the dialog manager, and the focus handlers pass the focus on to a
 * control. ResizeParentToFit relies on the template size that Create stored.
 */
#include "CFormView.h"
#include "CFrameWnd.h"
#include <CDialog.h>
#include <CDialogTemplate.h>
#include <AfxThreadState.h>
#include <cstdarg>
#include <cstdio>

IMPLEMENT_DYNAMIC(CFormView, CView)

namespace {

// Why the thread's last failed Create failed ("" for none yet).
thread_local char t_szCreateFailure[384] = "";

void SetCreateFailure(LPCSTR lpszFormat, ...) AFX_PRINTF_FORMAT(1, 2);
void SetCreateFailure(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    // A longer text is cut to 383 characters and still terminated.
    vsnprintf(t_szCreateFailure, sizeof t_szCreateFailure, lpszFormat, args);
    va_end(args);
    TRACE("CFormView: %s\n", t_szCreateFailure);
}

}  // namespace

LPCSTR CFormView::GetLastCreateFailure()
{
    // This points into the calling thread's own buffer: its next failed Create overwrites the
    // text, while a successful one leaves the old text standing.
    return t_szCreateFailure;
}

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName), m_pCreateContext(NULL), m_hWndFocus(NULL), m_sizeTemplate(0, 0)
{
}

// The id travels inside the pointer, so m_lpszTemplateName may not be a readable string.
CFormView::CFormView(UINT nIDTemplate) : CFormView(MAKEINTRESOURCEA(nIDTemplate)) {}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    m_pCreateContext = pContext;
    CDialogTemplate dlgTemplate;
    if (!dlgTemplate.Load(m_lpszTemplateName)) {
        SetCreateFailure("the dialog template was not loaded (error %lu)", (unsigned long)::GetLastError());
        PostNcDestroy();  // as a failed window creation: the view is gone
        return FALSE;
    }
    dlgTemplate.GetSizeInPixels(&m_sizeTemplate);
    // whatever the template says, the view is a child without a frame of its own; its border
    // is the one the frame asked for
    DLGTEMPLATE* pTemplate = static_cast<DLGTEMPLATE*>(::GlobalLock(dlgTemplate.m_hTemplate));
    DWORD dwTemplateStyle = CDialogTemplate::GetStyle(pTemplate);
    // WS_VISIBLE goes too, so the form stays hidden until it has been initialised and placed.
    dwTemplateStyle &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME | WS_VISIBLE |
                         WS_BORDER | DS_CENTER | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    CDialogTemplate::SetStyle(pTemplate, dwTemplateStyle | WS_CHILD | DS_CONTROL);
    DWORD dwExStyle = CDialogTemplate::GetExStyle(pTemplate) & ~(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    if (dwStyle & WS_BORDER)
        dwExStyle |= WS_EX_CLIENTEDGE;
    CDialogTemplate::SetExStyle(pTemplate, dwExStyle | WS_EX_CONTROLPARENT);

    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    LPCSTR lpszException = NULL;
    // A changed count after the creation tells that a handler threw on the way.
    const UINT nExceptions = AfxGetCallbackExceptionCount();
    AfxHookWindowCreate(this);
    const bool bHookSet = AfxGetThreadState()->m_hHookOldCbtFilter != NULL;
    // Read at once, because the dialog's own error is tracked from a cleared value next.
    const DWORD dwHookError = bHookSet ? ERROR_SUCCESS : ::GetLastError();
    ::SetLastError(ERROR_SUCCESS);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, pTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    // Must be read before GlobalUnlock, which can set the last error itself.
    const DWORD dwError = ::GetLastError();
    const UINT nControls = CDialogTemplate::GetItemCount(pTemplate);
    ::GlobalUnlock(dlgTemplate.m_hTemplate);
    // how far the creation came, for a failure's report: the windows the thread made on the way
    // (the dialog, then its controls in the template's order) and the last one's class
    const AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The dialog counts as well: with 5 controls that make no windows of their own, a complete
    // creation gives 6.
    const UINT nCreated = pState->m_nCreatedSeen;
    CString strLastClass(pState->m_szLastCreatedClass);
    const bool bHandlerFailed = AfxGetCallbackExceptionCount(&lpszException) != nExceptions;
    if (!AfxUnhookWindowCreate()) {
        if (!bHookSet)
            SetCreateFailure("the creation hook could not be set (error %lu)", (unsigned long)dwHookError);
        else
            SetCreateFailure("the creation hook saw no window (dialog window %p, error %lu, %u windows made)",
                             (void*)hWnd, (unsigned long)dwError, nCreated);
        // The hook attached no window to this object, so no WM_NCDESTROY will make this call. The
        // object must not be touched afterwards.
        PostNcDestroy();
        return FALSE;
    }
    if (hWnd == NULL) {
        // (the view is gone: WM_NCDESTROY gave it its last call)
        if (bHandlerFailed) {
            SetCreateFailure("a handler failed while the dialog window was made (%s; error %lu, %u windows made, the "
                             "last of class %s)",
                             lpszException, (unsigned long)dwError, nCreated, (LPCSTR)strLastClass);
        } else {
            SetCreateFailure("the dialog window was not made (error %lu; %u windows made, the last of class %s; the "
                             "template has %u controls)",
                             (unsigned long)dwError, nCreated, strLastClass.IsEmpty() ? "-" : (LPCSTR)strLastClass,
                             nControls);
        }
        return FALSE;
    }
    m_pCreateContext = NULL;
    ExecuteDlgInit(m_lpszTemplateName);
    // The dialog call takes no child id, so it is set here; CFrameWnd::InitialUpdateFrame finds
    // its first pane by id.
    SetDlgCtrlID((int)nID);
    ::SetWindowPos(m_hWnd, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate)
{
    return AfxUpdateData(this, bSaveAndValidate);
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CView::PreTranslateMessage(pMsg))
        return TRUE;
    // the frames' accelerators before the dialog manager, which would eat their keys
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != NULL; pFrame = pFrame->GetParentFrame()) {
        // The innermost frame is asked first, then each frame around it.
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
        (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means the dialog manager has already processed the message, so the caller must not
    // dispatch it again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

// The saved handle is checked before use, as its control may have been destroyed since.
void CFormView::OnSetFocus(CWnd*)
{
    // back to the control that had the focus, else the first one that takes it
    if (m_hWndFocus != NULL && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)) {
        ::SetFocus(m_hWndFocus);
        return;
    }
    HWND hWndFirst = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
    if (hWndFirst != NULL)
        ::SetFocus(hWndFirst);
    else
        Default();
}

void CFormView::OnKillFocus(CWnd* pNewWnd)
{
    // This message comes when the view's own window loses the focus, so the handle kept is that of
    // the control taking it over. Moves from one control to another do not pass through here.
    HWND hWndNew = pNewWnd->GetSafeHwnd();
    if (hWndNew != NULL && ::IsChild(m_hWnd, hWndNew))
        m_hWndFocus = hWndNew;
    Default();
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    CRect rectView;
    GetWindowRect(&rectView);
    pFrame->ScreenToClient(&rectView);
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    // the frame grows (or shrinks) by the difference between the view and its template
    CRect rectFit(0, 0, m_sizeTemplate.cx, m_sizeTemplate.cy);
    ::AdjustWindowRectEx(&rectFit, GetStyle(), FALSE, GetExStyle());
    // Say the template is 300 x 200, the borders add 4 each way and the view is 400 x 190: dx is
    // 304 - 400 = -96 and dy is 204 - 190 = 14. With bShrinkOnly dy becomes 0, and the frame only
    // gets 96 narrower.
    int dx = rectFit.Width() - rectView.Width();
    int dy = rectFit.Height() - rectView.Height();
    if (bShrinkOnly) {
        dx = dx < 0 ? dx : 0;
        dy = dy < 0 ? dy : 0;
    }
    if (dx == 0 && dy == 0)
        return;
    CRect rectFrame;
    pFrame->GetWindowRect(&rectFrame);
    pFrame->SetWindowPos(NULL, 0, 0, rectFrame.Width() + dx, rectFrame.Height() + dy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFormView::SetScrollSizes(int, SIZE) {}
