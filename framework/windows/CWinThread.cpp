/*
 * Runs a thread's messages: Run does idle work while the queue is empty and otherwise has
 * PumpMessage fetch, pre-translate and dispatch one message after another until WM_QUIT. The
 * thread state holds the thread's current object and a copy of the last message, which ties the
 * methods to the free functions at the end and to nested modal loops. When the main window goes, a
 * flag makes Run post the quit again until it takes one itself.
 */
#include "CWinThread.h"
#include "CWnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_msgCur(), m_nThreadID(::GetCurrentThreadId()),
      m_ptCursorLast{-1, -1}, m_nMsgLast(0), m_bExited(false), m_nExitCode(0),
      m_bMainWndEnded(false)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The first object made on a thread becomes its current one; a later one leaves the slot
    // alone, and the destructor clears it only for the object that holds it.
    if (pState->m_pCurrentWinThread == NULL)
        pState->m_pCurrentWinThread = this;
}

CWinThread::~CWinThread()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pCurrentWinThread == this)
        pState->m_pCurrentWinThread = NULL;
}

BOOL CWinThread::InitInstance()
{
    // FALSE sends AfxWinMain to ExitInstance instead of Run, so a program has to override this to
    // get its loop.
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return (int)m_msgCur.wParam;
}

int CWinThread::ExitInstanceOnce()
{
    if (!m_bExited) {
        // Set before the call, so an ExitInstance that leads back here is not entered a second
        // time.
        m_bExited = true;
        m_nExitCode = ExitInstance();
    }
    return m_nExitCode;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

void CWinThread::OnMainWndEnded()
{
    m_pMainWnd = NULL;
    m_bMainWndEnded = true;
    ::PostQuitMessage(0);
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) {
                // Run has its quit. Left set, the flag would end a later Run after its first
                // message.
                m_bMainWndEnded = false;
                return m_bExited ? m_nExitCode : ExitInstance();
            }
            // the quit the main window's end posted was taken by a loop inside the dispatch
            if (m_bMainWndEnded)
                ::PostQuitMessage(0);
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                // Count 0 is the turn in which OnIdle updates the command states.
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    if (::GetMessageA(&m_msgCur, NULL, 0, 0) <= 0)
        return FALSE;  // WM_QUIT (or a failure, which cannot be waited out)
    // Copied before dispatch, because RunModalLoop and other code read the message from the thread
    // state.
    AfxGetThreadState()->m_msgCur = m_msgCur;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd->GetSafeHwnd();
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // a window whose chain never reached the main window (a modeless popup of its own) still
    // gets the main window's accelerators
    if (hWndMain == NULL || pMsg->hwnd == NULL)
        return FALSE;
    // With the main window among the parents, the walk above has offered it the message already; a
    // second offer could run an accelerator twice.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        if (AfxIsSameHandle(hWnd, hWndMain))
            return FALSE;
    }
    return pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // a mouse move to where the mouse already was is no activity
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        // Position and kind both count: a WM_NCMOUSEMOVE at the point of the last WM_MOUSEMOVE is
        // still activity.
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER: caret blink */;
}

namespace {

// The thread's visible frames other than the main window (floating palettes and the like).
BOOL CALLBACK UpdateOtherFrame(HWND hWnd, LPARAM lParam)
{
    return AfxCallbackBarrier(TRUE, [&] {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && hWnd != (HWND)lParam && pWnd->IsFrameWnd() && ::IsWindowVisible(hWnd)) {
            AfxCallWndProc(pWnd, hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            // The handler may have destroyed the window and its object, so the handle is asked
            // before pWnd is used again.
            if (::IsWindow(hWnd))
                pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    });
}

}  // namespace

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        HWND hWndMain = pMainWnd->GetSafeHwnd();
        if (hWndMain != NULL && ::IsWindowVisible(hWndMain)) {
            AfxCallWndProc(pMainWnd, hWndMain, WM_IDLEUPDATECMDUI, TRUE, 0);
            if (::IsWindow(hWndMain))
                pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        ::EnumThreadWindows(::GetCurrentThreadId(), UpdateOtherFrame, (LPARAM)hWndMain);
    }
    // frees nothing while a handler of this thread is still running (an idle pump inside it)
    AfxDeleteTempMaps();
    return FALSE;
}

CWinThread* AFXAPI AfxGetThread()
{
    return AfxGetThreadState()->m_pCurrentWinThread;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) {
        BOOL bResult = pThread->PumpMessage();
        // PumpMessage returns on WM_QUIT before it copies the message; this copy brings the quit
        // code to RunModalLoop, which posts it again.
        AfxGetThreadState()->m_msgCur = pThread->m_msgCur;
        return bResult;
    }
    MSG& msg = AfxGetThreadState()->m_msgCur;
    if (::GetMessageA(&msg, NULL, 0, 0) <= 0)
        return FALSE;
    if (!CWnd::WalkPreTranslateTree(NULL, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->IsIdleMessage(pMsg);
    // Without a thread object no last mouse position is known, so mouse moves do not count as
    // activity.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE &&
           pMsg->message != WM_NCMOUSEMOVE;
}
