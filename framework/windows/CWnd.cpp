/*
 * Binds C++ objects to windows and routes their messages. A handle map for each thread links a
 * handle to its object; subclassing or the creation hook enters it there, and AfxWndProc then
 * leads each message through AfxCallWndProc, WindowProc and OnWndMsg to a message-map handler, or
 * else to the window's former procedure. The message being handled stays in the thread state,
 * where Default and the reflection methods find it. WM_NCDESTROY undoes the binding and ends with
 * PostNcDestroy. Modal loops, bar layout, command updating and geometry helpers build on this.
 */
#include "CWnd.h"
#include "CCmdUI.h"
#include "CMenu.h"
#include "CWinThread.h"
#include "AfxWinGlobals.h"
#include "afxpriv.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These wrap the special handle values of SetWindowPos. They are not permanent objects, so their
// destructors destroy nothing.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

HWND AFXAPI AfxGetSafeHwnd(const CWnd* pWnd)
{
    return pWnd == NULL ? NULL : pWnd->m_hWnd;
}

// ---- Handle map ---------------------------------------------------------------------------------

CWnd::CWnd() : CWnd(HWND(NULL)) {}

// An object made from a handle only borrows the window: it does not enter the map, and
// m_bPermanent FALSE keeps the destructor from destroying the window.
CWnd::CWnd(HWND hWnd)
    : m_hWnd(hWnd), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_bPermanent(FALSE)
{
}

// The derived part is gone by now, so virtual calls made during this destruction end in CWnd's
// versions. A derived class that needs its own handlers or its PostNcDestroy to run must destroy
// the window earlier.
CWnd::~CWnd()
{
    // An object going away with its window still attached takes the window with it.
    if (m_bPermanent && m_hWnd != NULL)
        DestroyWindow();
    if (m_bPermanent)
        Detach();
}

// The map belongs to the calling thread: an object attached on one thread is not found from
// another.
CHandleMap<CWnd, HWND>& CWnd::GetHandleMap()
{
    static thread_local CHandleMap<CWnd, HWND> map([](HWND h) { return new CWnd(h); },
                                                   [](CWnd* p) { p->m_hWnd = NULL; });
    return map;
}

// The answer may be a temporary object, which idle work frees through AfxDeleteTempMaps. Use it
// within the current message and keep the handle, not the pointer.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return GetHandleMap().FromHandle(hWnd);
}

// Makes no temporary: NULL means that no object of this thread is attached to the window.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd == NULL ? NULL : GetHandleMap().LookupPermanent(hWnd);
}

void CWnd::DeleteTempMap()
{
    GetHandleMap().DeleteTemp();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Attaching over an existing handle would leave the old handle's map entry pointing to this
    // object.
    ASSERT(m_hWnd == NULL);
    if (hWndNew == NULL)
        return FALSE;
    // Member and map key are the same normalized value, so Detach finds the entry by m_hWnd.
    m_hWnd = AfxNormalizeHandle(hWndNew);
    m_bPermanent = TRUE;
    GetHandleMap().SetPermanent(m_hWnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    // The entry goes only if it still names this object; a borrowed wrapper just drops its handle.
    if (hWnd != NULL && m_bPermanent && GetHandleMap().LookupPermanent(hWnd) == this)
        GetHandleMap().RemoveHandle(hWnd);
    m_hWnd = NULL;
    m_bPermanent = FALSE;
    return hWnd;
}

// ---- Subclassing and creation --------------------------------------------------------------------

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // A window that already has a permanent object is refused, since the map holds one object for
    // a handle.
    if (hWnd == NULL || FromHandlePermanent(hWnd) != NULL || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();  // sees the window with its own procedure still in place
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // If the window already ran AfxWndProc, saving that as the former procedure would make
    // DefWindowProc call back into it without end.
    if (pfnOld != AfxWndProc)
        *ppfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

// The former procedure goes back while the handle is still known, then the object lets go. The
// window lives on, and the caller gets its handle.
HWND CWnd::UnsubclassWindow()
{
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    // With no saved procedure AfxWndProc stays in place; once the object is detached it passes the
    // messages to DefWindowProcA.
    if (m_hWnd != NULL && *ppfnSuper != NULL) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*ppfnSuper);
        *ppfnSuper = NULL;
    }
    return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A NULL class name gets a framework class with double clicks and the arrow cursor. An
    // override can change cs further, or answer FALSE to call the creation off.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is added whatever the caller passes. pContext travels as the creation parameter and
    // arrives in lpCreateParams of the CREATESTRUCT.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Edges become position and size: a rect of 10, 20, 110, 70 gives x 10, y 20, width 100 and
    // height 50. The control id goes in the menu argument, where the system expects it for a child
    // window.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // The override may have changed cs, and the changed values are the ones used below. A refusal
    // still gives the object its last call, so one that deletes itself is not leaked; do not touch
    // 'this' afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The hook has to be set right before the call: it attaches the object before WM_NCCREATE is
    // sent. Attaching after CreateWindowExA returned would lose WM_NCCREATE and WM_CREATE.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // No window was ever attached: the object gets its last call here. Otherwise a failed
    // creation went through WM_NCDESTROY, which gave it. Either way 'this' may be gone now.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    return hWnd != NULL;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // On return the object may already have deleted itself in PostNcDestroy, so a caller must not
    // count on it.
    return ::DestroyWindow(m_hWnd);
}

// Empty here, so an object on the stack or inside another outlives its window. A heap object may
// delete itself in an override, because the callers here touch nothing of it afterwards.
void CWnd::PostNcDestroy() {}

// ---- The creation hook ---------------------------------------------------------------------------

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Read first: code run below may create windows itself, and their AfxUnhookWindowCreate sets
    // the field to NULL.
    HHOOK hHook = pState->m_hHookOldCbtFilter;
    AfxCallbackBarrier(0, [&] {
        if (code != HCBT_CREATEWND)
            return 0;
        HWND hWnd = (HWND)wParam;
        pState->m_nCreatedSeen++;
        if (::GetClassNameA(hWnd, pState->m_szLastCreatedClass, sizeof pState->m_szLastCreatedClass) == 0)
            pState->m_szLastCreatedClass[0] = '\0';
        // No object is waiting, as for child windows made while the awaited window is still being
        // created.
        if (pState->m_pWndInit == NULL)
            return 0;
        if (lstrcmpiA(pState->m_szLastCreatedClass, "IME") == 0)
            return 0;  // the input method's own window, made on the way to ours
        CWnd* pWndInit = pState->m_pWndInit;
        // Cleared before anything else runs, so windows created from here on are not bound to the
        // same object. AfxUnhookWindowCreate also reads NULL as "the object got its window".
        pState->m_pWndInit = NULL;
        // the platform's order: attach, let the object see the original procedure, subclass
        pWndInit->Attach(hWnd);
        pWndInit->PreSubclassWindow();
        WNDPROC* ppfnSuper = pWndInit->GetSuperWndProcAddr();
        // Comes after Attach: AfxWndProc looks the handle up in the map, and without an entry the
        // message would go to DefWindowProcA.
        WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        if (pfnOld != AfxWndProc)
            *ppfnSuper = pfnOld;
        return 0;
    });
    // The lambda's own answer is discarded; the next hook decides whether the creation goes on.
    return ::CallNextHookEx(hHook, code, wParam, lParam);
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The hook covers this thread alone. One that is already set is used again, so nested
    // creations do not stack hooks.
    if (pState->m_hHookOldCbtFilter == NULL)
        pState->m_hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    pState->m_pWndInit = pWnd;
    pState->m_nCreatedSeen = 0;
    pState->m_szLastCreatedClass[0] = '\0';
}

// Tells CreateEx whether an object got its window: if it is still waiting, no window reached it,
// and FALSE leaves the last call, PostNcDestroy, to the caller.
BOOL AFXAPI AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter != NULL) {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = NULL;
    }
    if (pState->m_pWndInit != NULL) {
        pState->m_pWndInit = NULL;
        return FALSE;
    }
    return TRUE;
}

// ---- The window-procedure entry ------------------------------------------------------------------

namespace {

// What a window procedure answers when its handler failed: creation fails, everything else
// reads as "nothing done".
LRESULT FailureResult(UINT nMsg)
{
    switch (nMsg) {
    case WM_CREATE:
        // For WM_CREATE, -1 makes the system destroy the window, and CreateWindowExA answers NULL.
        return -1;
    case WM_INITDIALOG:
        // TRUE lets the system give the focus to the dialog's first control as usual.
        return TRUE;
    default:
        return 0;  // WM_NCCREATE: FALSE
    }
}

// Makes a message the thread's current one for the scope, and puts the previous one back.
class CurrentMessage {
public:
    CurrentMessage(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
        : m_pState(AfxGetThreadState()), m_saved(m_pState->m_lastSentMsg)
    {
        MSG& msg = m_pState->m_lastSentMsg;
        msg.hwnd = hWnd;
        msg.message = nMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
    }
    // Handlers send messages that come back through AfxCallWndProc. If a WM_CREATE handler causes
    // a WM_SIZE, the restore makes a later Default in the outer handler pass on WM_CREATE again.
    // As a destructor it also runs when a handler throws.
    ~CurrentMessage() { m_pState->m_lastSentMsg = m_saved; }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

private:
    // Must stay declared before m_saved: members are initialized in this order, and m_saved is
    // read through m_pState.
    AFX_THREAD_STATE* m_pState;
    MSG m_saved;
};

}  // namespace

// The pointer leads into the thread state, whose content changes with each nested message; copy
// what has to last.
const MSG* AFXAPI AfxGetCurrentMessage()
{
    return &AfxGetThreadState()->m_lastSentMsg;
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CurrentMessage current(hWnd, nMsg, wParam, lParam);
    CTempMapDispatch dispatch;  // temporaries handed out below stay valid until we return
    if (nMsg != WM_NCDESTROY)
        return pWnd->WindowProc(nMsg, wParam, lParam);  // pWnd may be gone after this
    // The last message: the object lets go of the window even when a handler fails, or a later
    // window given the same handle would find it. Handlers may have deleted it already: it is
    // finished off only if it is still the window's permanent object.
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (...) {
        if (CWnd::FromHandlePermanent(hWnd) == pWnd)
            pWnd->FinishNcDestroy(hWnd);
        // The exception goes on after the cleanup; under AfxWndProc the barrier then answers
        // FailureResult.
        throw;
    }
    if (CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->FinishNcDestroy(hWnd);
    return lResult;
}

void CWnd::FinishNcDestroy(HWND hWnd)
{
    // our procedure goes, the original one stays with what is left of the window
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    // If other code has put its procedure over ours, the window is left as it is; writing the old
    // one back would cut that code off.
    if (*ppfnSuper != NULL && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)*ppfnSuper);
    // Detached before the last call: an object that deletes itself there then has no window left,
    // and its destructor does not call DestroyWindow again.
    Detach();
    PostNcDestroy();  // may delete this
}

namespace {

// Tells the top-level window a focus change ended in (WM_FOCUSENTERED), when it is one of the
// thread's framework windows and the focus is still where the message put it (a window that
// handed it on is followed by the one that took it).
void NotifyFocusEntered(HWND hWnd)
{
    if (!AfxIsSameHandle(::GetFocus(), hWnd))
        return;
    const HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    if (hRoot != NULL && CWnd::FromHandlePermanent(hRoot) != NULL)
        ::SendMessageA(hRoot, WM_FOCUSENTERED, (WPARAM)hWnd, 0);
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // An exception must not pass through the system's own stack frames, so the whole handling runs
    // inside the barrier.
    return AfxCallbackBarrier(FailureResult(nMsg), [&]() -> LRESULT {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        // Reached when no object is attached, for instance once UnsubclassWindow has detached one
        // that had no former procedure to put back.
        if (pWnd == NULL)
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        const LRESULT lResult = AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
        // Done after the handler, with the handle alone, because pWnd may be gone.
        if (nMsg == WM_SETFOCUS)
            NotifyFocusEntered(hWnd);
        return lResult;
    });
}

// ---- Dispatch ------------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // A handler's 0 is a valid answer; the default processing runs only when OnWndMsg answers
    // FALSE, meaning that nothing took the message.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::PreTranslateInput(MSG* pMsg)
{
    // Only keyboard and mouse messages go on, so timers, paints and the like skip the dialog
    // handling.
    if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
        (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
        return FALSE;
    if (m_hWnd == NULL || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    // Deals with Tab, the arrow keys, Enter and Esc among the controls. TRUE means the message has
    // been processed and must not be translated or dispatched again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The slot is empty when the window ran AfxWndProc from the start; the system's default
    // procedure serves then.
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    if (pfnSuper != NULL)
        return ::CallWindowProcA(pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Takes the message as it arrived, not the handler's arguments: a handler that changes its
    // parameters and calls Default still gets the original values processed.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// WM_COMMAND and WM_NOTIFY go by command id through OnCommand and OnNotify; the rest is looked up
// by message number in the message maps. FALSE means unhandled and leaves *pResult untouched.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        // OnNotify works from the sender's window, so a notification without a header or a sender
        // goes to the default processing.
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        AFX_MSGARGS args = {};
        args.message = message;
        args.wParam = wParam;
        args.lParam = lParam;
        UINT nLookup = message;
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // every colour message goes to the one ON_WM_CTLCOLOR entry with its kind
            nLookup = WM_CTLCOLOR;
            // The kind is the distance from the first colour message: WM_CTLCOLORSTATIC 0x0138
            // less WM_CTLCOLORMSGBOX 0x0132 gives 6, which is CTLCOLOR_STATIC.
            args.nCode = message - WM_CTLCOLORMSGBOX;
        }
        const AFX_MSGMAP_ENTRY* pEntry = NULL;
        // The search starts with this object's own map and climbs to the base maps, stopping at
        // the first match, so a derived entry hides a base entry for the same message.
        for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL && pEntry == NULL;
             pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL)
            pEntry = AfxFindMessageEntry(pMap->lpEntries, nLookup, 0, 0);
        if (pEntry == NULL)
            return FALSE;
        lResult = pEntry->pfnThunk(this, args);  // 'this' may be gone after this call
    }
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::ReflectChildMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A child without a permanent object has no message map to ask, so its notification stays with
    // the parent.
    CWnd* pChild = FromHandlePermanent(hWndChild);
    return pChild != NULL && pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // From a control, wParam 0x030003E9 means id 1001 (0x03E9) with code 0x0300, EN_CHANGE.
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        // a menu item or an accelerator: a command that is disabled now does nothing
        if (nID == 0)
            return FALSE;
        // Catches what an update handler decides about enabling. The other setters do nothing,
        // because no menu item or control is to be changed here.
        class CTestCmdUI : public CCmdUI {
        public:
            BOOL m_bEnabled = TRUE;
            void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(LPCTSTR) override {}
        } state;
        state.m_nID = nID;
        // Runs the command's update handler at this moment, since the state shown in the menu may
        // be out of date. Without such a handler m_bEnabled stays TRUE and the command goes ahead.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        // TRUE claims the message, so a disabled command does not reach the default processing
        // either.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word told a menu (0) from an accelerator (1); both become the same command code
        // for the maps.
        nCode = CN_COMMAND;
    } else {
        // notifications caused by the window's own data exchange are not the user's doing
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // the control may handle its own notification (ON_CONTROL_REFLECT)
        if (ReflectChildMsg(hWndCtrl, WM_COMMAND, wParam, lParam, NULL))
            return TRUE;
        // Tested after the reflection: a control without an id can still handle its own
        // notification, but the parent's maps have nothing to match.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The control is asked first; the parent's maps see the notification only if the control did
    // not take it.
    if (ReflectChildMsg(hWndCtrl, WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    // The id is read from the sending window itself, not from wParam.
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The low word carries the notification code and the high word WM_NOTIFY, which keeps it apart
    // from WM_COMMAND codes. NM_CLICK, -2, becomes 0x004EFFFE; only the low 16 bits of the code
    // take part.
    return OnCmdMsg(nID, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs on the child, with the message its parent received. FALSE hands the message back to the
// parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Moves the message up by WM_REFLECT_BASE before the lookup, so that a control's entries for its
// own notifications do not mix with those for messages from its children.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND: {
        // only the control's own map: its OnCmdMsg overrides route commands elsewhere
        if (!CCmdTarget::OnCmdMsg(0, (int)MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), NULL, NULL))
            return FALSE;
        if (pResult != NULL)
            *pResult = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Gives handlers a place to write their result when the caller passed no pResult, as
        // OnCommand does.
        LRESULT lDummy = 0;
        AFX_NOTIFY notify = {pResult != NULL ? pResult : &lDummy, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // CtlColor answering NULL leaves the colours to the parent
        LRESULT lBrush = 0;
        // The control receives the kind (0 to 6) in lParam instead of its own handle; wParam still
        // holds the device context.
        if (!OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, wParam, message - WM_CTLCOLORMSGBOX, &lBrush) || lBrush == 0)
            return FALSE;
        if (pResult != NULL)
            *pResult = lBrush;
        return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

// Works only inside a handler, while the thread state still holds the message to pass on.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return ReflectChildMsg(hWndChild, msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

// ---- Pre-translation and modal loops -------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tool tips just get to see the message; it still goes on to translation and dispatch.
    if (m_nFlags & WF_TOOLTIPS)
        FilterToolTipMessage(pMsg);
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // GetParent answers the owner of a popup, so owned windows reach their owner's chain
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        // The innermost window comes first, so a control can take a key before its dialog or frame
        // sees it. Windows without a permanent object are passed over.
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the window's own turn, so hWndStop itself is asked too. With NULL the walk
        // goes on to the top.
        if (AfxIsSameHandle(hWnd, hWndStop))
            break;
    }
    return FALSE;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Only marks the end: RunModalLoop leaves when it next tests ContinueModal. Hiding or destroying
// the window stays with the caller.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // The loop may be blocked in GetMessage, where a cleared flag alone would go unnoticed.
        PostMessage(WM_NULL);  // wake the loop
    }
}

// Answers the value given to EndModalLoop, or -1 when the window was destroyed or WM_QUIT arrived;
// a result of -1 from the caller's own code would look the same.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    // A local copy, because the object may be deleted during any dispatch. The loop asks IsWindow
    // with it before touching members again.
    const HWND hWnd = m_hWnd;
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Delays showing until the first idle moment, when the messages of the set-up are done; a
    // window already visible needs nothing.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    // AfxPumpMessage leaves the message it took in this slot, WM_QUIT included.
    MSG* pMsg = &AfxGetThreadState()->m_msgCur;

    for (;;) {
        // idle: show the window, tell the parent, kick the window's idle work
        while (bIdle && !::PeekMessageA(pMsg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!::IsWindow(hWnd))
                return -1;  // destroyed (and perhaps deleted) while the loop ran
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal())
                goto ExitModal;
            // Sent on the first idle turn of each quiet period; the count goes back to 0 when a
            // message counts as activity.
            if (hWndParent != NULL && !(dwFlags & MLF_NOIDLEMSG) && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)hWnd);
            // A nonzero answer to WM_KICKIDLE asks for another turn with the next count; 0 lets
            // the loop wait for a message.
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageA(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        // pump until the queue is empty
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT ends the loop; the outer loops must see it too, with its code
                ::PostQuitMessage((int)pMsg->wParam);
                // With the window gone the object may be gone too, so the flags are cleared only
                // while it exists.
                if (::IsWindow(hWnd))
                    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!::IsWindow(hWnd))
                return -1;
            // A second chance to appear when the queue does not run empty: a caret tick or an Alt
            // key shows the window at once.
            if (bShowIdle && (pMsg->message == 0x118 /* WM_SYSTIMER */ || pMsg->message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal())
                goto ExitModal;
            if (AfxIsIdleMessage(pMsg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(pMsg, NULL, 0, 0, PM_NOREMOVE));
    }

ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// ---- Layout --------------------------------------------------------------------------------------

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // Turns a client rectangle into the window rectangle around it, using the window's current
    // styles and counting no menu bar.
    DWORD dwExStyle = GetExStyle();
    // adjustBorder leaves the sunken client edge out of the growth.
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

BOOL CWnd::IsFrameWnd() const
{
    return FALSE;
}

void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    if (lpLayout != NULL && lpLayout->hDWP == NULL)
        return;  // a query moves nothing
    // Both rectangles have to be in the parent's client coordinates to be compared, so the screen
    // rectangle is mapped first.
    RECT rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(NULL, hWndParent, reinterpret_cast<LPPOINT>(&rectOld), 2);
    // A window already in place is left out, which spares it a move and a repaint.
    if (::EqualRect(&rectOld, lpRect))
        return;
    // DeferWindowPos may answer a different handle, so the result has to replace the old one for
    // the next window.
    if (lpLayout != NULL)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    // Shared by all bars through WM_SIZEPARENT: each takes its strip from rect. Of a client area
    // 400 by 300, a 28-high bar at the top and a 20-high one at the bottom leave 0, 28, 400, 280.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A query keeps hDWP NULL, and AfxRepositionWindow then moves nothing. The 8 is a first
    // estimate; the system enlarges the list as needed.
    if ((nFlags & ~reposNoPosLeftOver) != reposQuery)
        layout.hDWP = ::BeginDeferWindowPos(8);

    // the bars, in z-order, each take their side of what is left
    HWND hWndLeftOver = NULL;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = (UINT)::GetDlgCtrlID(hWndChild);
        // The left-over pane is only noted here; its place is known once all bars have taken
        // theirs.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild) != NULL)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if ((nFlags & ~reposNoPosLeftOver) == reposQuery) {
        // the caller learns what would be left
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else {
            // Without stretching the answer is a size, given as a rectangle from the origin.
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != NULL) {
        // Here lpRectParam holds four border widths, not a rectangle: 2 on each side turns 0, 28,
        // 400, 280 into 2, 30, 398, 278.
        if ((nFlags & ~reposNoPosLeftOver) == reposExtra && lpRectParam != NULL) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        if (!(nFlags & reposNoPosLeftOver)) {
            CWnd* pLeftOver = FromHandle(hWndLeftOver);
            // Grows the rectangle by the pane's own borders, so that its client area fills the
            // space left and the borders lie outside it.
            pLeftOver->CalcWindowRect(&layout.rect);
            AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
        }
    }
    // Applies the collected moves in one step, so the windows do not shift one after another on
    // the screen.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            // permanent objects get the message straight through their WindowProc
            if (CWnd* pWnd = FromHandlePermanent(hWndChild))
                AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        // Goes below children without a permanent object as well, since framework windows may lie
        // deeper inside them.
        if (bDeep && ::GetTopWindow(hWndChild) != NULL) {
            // A wrapper on the stack lends the recursion its handle without entering the map; not
            // being permanent, it leaves the window alone when it goes.
            CWnd child(hWndChild);
            child.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            child.m_hWnd = NULL;
        }
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    CCmdUI state;
    // Each control gets up to two chances: its own map first, then pTarget, which also decides
    // about disabling. A control that is itself pTarget is asked once.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        state.m_nID = (UINT)::GetDlgCtrlID(hWndChild);
        state.m_pOther = FromHandle(hWndChild);
        // a control that updates itself (through its own map) comes first
        if (CWnd* pPerm = FromHandlePermanent(hWndChild); pPerm != NULL && pPerm != pTarget &&
                                                           state.DoUpdate(pPerm, FALSE))
            continue;
        // only buttons are disabled for lack of a handler (an edit or a combo box never is), and
        // of them not those that check themselves
        BOOL bDisable = bDisableIfNoHandler;
        if (bDisable) {
            // The control tells by its dialog code whether it is a button, so this does not depend
            // on the class name.
            if ((::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
                bDisable = FALSE;
            } else {
                // The low four bits hold the button's type; the remaining style bits must not
                // enter the comparison.
                UINT nStyle = (UINT)(::GetWindowLongA(hWndChild, GWL_STYLE) & 0x0F);
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                    nStyle == BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    LPVOID lpResource = NULL;
    if (lpszResourceName != NULL) {
        HINSTANCE hInst = AfxGetResourceHandle();
        HRSRC hResource = ::FindResourceA(hInst, lpszResourceName, MAKEINTRESOURCEA(240) /* RT_DLGINIT */);
        if (hResource == NULL) {
            // hInst has to follow the module in which the resource was found, because LoadResource
            // needs the same one.
            hInst = AfxGetInstanceHandle();
            hResource = ::FindResourceA(hInst, lpszResourceName, MAKEINTRESOURCEA(240));
        }
        if (hResource != NULL)
            lpResource = ::LockResource(::LoadResource(hInst, hResource));
    }
    // A missing resource is no failure: NULL skips the list, and the children still get
    // WM_INITIALUPDATE.
    return ExecuteDlgInit(lpResource);
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    // the initial strings of combo and list boxes: (WORD id, WORD message, DWORD length, data)*
    if (lpResource != NULL) {
        const BYTE* p = static_cast<const BYTE*>(lpResource);
        for (;;) {
            // An id of 0 ends the list, so the data must carry that closing word.
            WORD nIDC = *reinterpret_cast<const WORD*>(p);
            if (nIDC == 0)
                break;
            WORD nMsg = *reinterpret_cast<const WORD*>(p + 2);
            DWORD dwLen = *reinterpret_cast<const DWORD*>(p + 4);
            const char* text = reinterpret_cast<const char*>(p + 8);
            if (nMsg == LB_ADDSTRING || nMsg == CB_ADDSTRING || nMsg == 0x0401 /* CBEM_INSERTITEM */)
                ::SendDlgItemMessageA(m_hWnd, nIDC, nMsg == 0x0401 ? CB_ADDSTRING : nMsg, 0, (LPARAM)text);
            // The header takes 8 bytes: an entry with the 4 bytes of "One" and its closing zero
            // moves p on by 12. The text is sent as a C string, so its zero has to be within the
            // data.
            p += 8 + dwLen;
        }
    }
    // the children learn that the dialog's controls are all there
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL)
{
    // A plain window has nothing to exchange and reports success.
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    // Serves twice: as the area to centre on when no suitable window exists, and as the limit for
    // a popup's position.
    RECT rcArea;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    RECT rcCenter = rcArea;
    // Without an alternate owner a child is centred on its parent and a popup on its owner.
    HWND hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd
                                              : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    // A hidden or minimized window gives no useful position, so the work area stays the reference.
    if (hWndCenter != NULL && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) {
        ::GetWindowRect(hWndCenter, &rcCenter);
    }
    // Centre against centre: an owner from 100 to 700 and a window 200 wide give 400 - 100, so x
    // is 300.
    int x = (rcCenter.left + rcCenter.right) / 2 - (rcDlg.right - rcDlg.left) / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - (rcDlg.bottom - rcDlg.top) / 2;
    if (GetStyle() & WS_CHILD) {
        // A child is placed in its parent's client coordinates, while the calculation above is in
        // screen coordinates.
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    } else {
        // keep the window on the work area
        if (x + (rcDlg.right - rcDlg.left) > rcArea.right)
            x = rcArea.right - (rcDlg.right - rcDlg.left);
        // Left and top are corrected last, so a window larger than the work area keeps its upper
        // left corner, with the caption, in view.
        if (x < rcArea.left)
            x = rcArea.left;
        if (y + (rcDlg.bottom - rcDlg.top) > rcArea.bottom)
            y = rcArea.bottom - (rcDlg.bottom - rcDlg.top);
        if (y < rcArea.top)
            y = rcArea.top;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Relatives -----------------------------------------------------------------------------------

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly comes before the parent.
    return m_hWndOwner != NULL ? FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    // Climbs only from WS_CHILD windows: GetParent of a popup answers its owner, which would lead
    // out of the top-level window.
    for (HWND hWndParent; (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) && (hWndParent = ::GetParent(hWnd)) != NULL;)
        hWnd = hWndParent;
    return FromHandle(hWnd);
}

namespace {

// A popup a dialog without a parent may be owned by: shown, taking input, with a caption (a
// dialog or a message box, not a floating bar, a menu or a tool tip).
bool IsUsersPopup(HWND hWnd)
{
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Both must be set; a plain
    // nonzero test would also accept a window with just a border.
    return ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd) &&
           (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    // the given window, else the main window; either way its top-level window
    HWND hWnd = pParent->GetSafeHwnd();
    if (hWnd == NULL)
        hWnd = AfxGetMainWnd()->GetSafeHwnd();
    // A child cannot own a window, so the climb ends at a window without WS_CHILD.
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // Without a parent the window the user is in owns it: the popup of the main window that was
    // active last (a dialog opened from a dialog belongs to that dialog, so that its end gives the
    // keyboard back to it and leaves the main window disabled behind it). So does a parent that a
    // modal window has disabled: a window it owned would hand it back under that modal window when
    // it ends (a message box re-enables its owner), and would come up behind the one in use.
    if (hWnd != NULL && (pParent == NULL || !::IsWindowEnabled(hWnd))) {
        // The limit keeps the search finite whatever the popups answer.
        for (int nDepth = 0; nDepth < 16; ++nDepth) {
            HWND hWndPopup = ::GetLastActivePopup(hWnd);
            // GetLastActivePopup answers the window itself when it has no active popup, which is
            // the usual end of the search.
            if (hWndPopup == NULL || AfxNormalizeHandle(hWndPopup) == AfxNormalizeHandle(hWnd) ||
                !IsUsersPopup(hWndPopup))
                break;
            hWnd = hWndPopup;
        }
    }
    if (pWndTop != NULL) {
        // the first window of the chain of owners, which a modal window keeps disabled as well
        HWND hWndRoot = hWnd != NULL ? ::GetAncestor(hWnd, GA_ROOTOWNER) : NULL;
        *pWndTop = hWndRoot != NULL ? hWndRoot : hWnd;
    }
    return FromHandle(hWnd);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    // Depth first: all descendants of one child are searched before its next sibling, so the first
    // match in that order wins.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hWndChild) == nID) {
            CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hWndChild) : FromHandle(hWndChild);
            // With bOnlyPerm a matching window without an object does not end the search; its own
            // descendants and its siblings follow.
            if (pWnd != NULL)
                return pWnd;
        }
        if (::GetTopWindow(hWndChild) != NULL) {
            CWnd child(hWndChild);
            CWnd* pWnd = child.GetDescendantWindow(nID, bOnlyPerm);
            child.m_hWnd = NULL;
            if (pWnd != NULL)
                return pWnd;
        }
    }
    return NULL;
}

void CWnd::ActivateTopParent()
{
    HWND hWndTop = GetTopLevelParent()->GetSafeHwnd();
    // An already active window is left alone, which avoids needless activation messages.
    if (hWndTop != NULL && ::GetActiveWindow() != hWndTop)
        ::SetActiveWindow(hWndTop);
}

// ---- Styles and geometry -------------------------------------------------------------------------

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    // Removal comes first, so a bit in both masks ends up set: style 5 with remove 1 and add 3
    // gives 7.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE reports that nothing changed; neither the style nor the frame is touched then.
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    // The window stays where it is; the call is there for flags such as SWP_FRAMECHANGED, which
    // makes the system work out the frame again for the new style.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    // As with the normal styles, a changed frame shows only after such a call, so pass
    // SWP_FRAMECHANGED for edge styles.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

// The two corners are mapped in one call; given exactly two points, the system keeps left and
// right in order for a mirrored window as well.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length leaves out the closing zero, hence nLen + 1 for the copy.
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBuffer(nLen), nLen + 1);
    // Sets the length by the text actually copied, as the system's length may be larger than the
    // real one.
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty string and 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != NULL) {
        int nLen = ::GetWindowTextLengthA(hWnd);
        ::GetWindowTextA(hWnd, rString.GetBuffer(nLen), nLen + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // Relies on consecutive ids: for 1001 to 1003 it asks the three in turn, and 0 means none is
    // checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}

// ---- Menus ------------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const
{
    // The answer may be a temporary object; do not keep the pointer beyond the current message.
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // NULL takes the menu off the window. The system does not destroy the previous menu; that
    // stays with the caller.
    return ::SetMenu(m_hWnd, pMenu != NULL ? pMenu->m_hMenu : NULL);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    // With bRevert TRUE the system puts the standard menu back and answers a NULL handle, so there
    // is no menu to work with afterwards.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

// ---- Default handlers ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd* AFXAPI AfxMsgWnd(LPARAM hWnd)
{
    return CWnd::FromHandle((HWND)hWnd);
}


// A derived handler calls these to have the window's own processing done; their arguments go
// unused because Default takes the message from the thread state.
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// Answers TRUE without Default, which would pass the help request on to the parent window.
BOOL CWnd::OnHelpInfo(HELPINFO*) { return TRUE; }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnMove(int, int) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    // The control may supply the brush itself; ReflectChildNotify treats a NULL brush as
    // unhandled, so the default colours follow.
    if (ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // menus have no window to reflect to
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // WM_MEASUREITEM carries a control id and no window handle, so the control has to be
        // looked up before the message can be reflected.
        HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild != NULL && ReflectLastMsg(hWndChild))
            return;
    }
    Default();
}

void CWnd::OnNcDestroy()
{
    // the main window going ends the thread's run loop
    CWinThread* pThread = AfxGetThread();
    // Compares with the member itself, so destroying another window leaves the loop running.
    if (pThread != NULL && pThread->m_pMainWnd == this)
        pThread->OnMainWndEnded();
    // The object is still attached here, so Default reaches the former procedure; AfxCallWndProc
    // detaches it once this handler has returned.
    Default();
}
