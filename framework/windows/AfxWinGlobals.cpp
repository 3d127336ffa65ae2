/*
 * Shows message boxes, registers window classes and builds texts for the window layer. A box goes
 * through AfxShowMessageBox, whose thread-local hook catches the dialog as it is created and puts
 * MessageBoxProc in front of its procedure, so that help requests reach the owner. The hook and
 * the caller share the pending flag and hook handle in the thread's AFX_THREAD_STATE. Class names
 * are kept in a table under a lock, and texts come from resources, with built-in English ones
 * behind the framework's own.
 */
#include "AfxWinGlobals.h"
#include "AfxThreadState.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "afxres.h"
#include <map>
#include <mutex>
#include <tuple>

const AUX_DATA afxData = {2, 2};

namespace {

// Window property that holds the box's original procedure, so each open box carries its own.
const char kBoxSuperProc[] = "AfxMessageBoxSuperProc";

// In front of the message box's own procedure: WM_HELP goes to the owner once, and no further.
LRESULT CALLBACK MessageBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfnSuper = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kBoxSuperProc));
    if (message == WM_HELP) {
        HWND hWndOwner = ::GetWindow(hWnd, GW_OWNER);
        if (hWndOwner != NULL && lParam != 0) {
            // The copy lets the context id be replaced by the box's own without changing the
            // sender's structure.
            HELPINFO info = *reinterpret_cast<const HELPINFO*>(lParam);
            info.dwContextId = ::GetWindowContextHelpId(hWnd);
            ::SendMessageW(hWndOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        return TRUE;
    }
    // WM_NCDESTROY is the last message a window gets, so the original procedure is put back and
    // the property removed here. pfnSuper was read beforehand and still handles this message
    // below.
    if (message == WM_NCDESTROY && pfnSuper != NULL) {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSuper));
        ::RemovePropA(hWnd, kBoxSuperProc);
    }
    return pfnSuper != NULL ? ::CallWindowProcW(pfnSuper, hWnd, message, wParam, lParam)
                            : ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// Waits, during AfxShowMessageBox, for the box's window: the first dialog made after the call
// began (its buttons and a nested box come after it).
LRESULT CALLBACK MessageBoxCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND && pState->m_bMessageBoxPending) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        // Room for "#32770" and its terminator. A longer class name is cut to seven characters,
        // which cannot equal those six.
        char szClass[8] = "";
        ::GetClassNameA(hWnd, szClass, sizeof szClass);
        if (lstrcmpA(szClass, "#32770") == 0) {
            // Cleared at the first dialog, so that later windows made while the box is open are
            // left alone.
            pState->m_bMessageBoxPending = FALSE;
            LONG_PTR pfnOld = ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
            // The procedure is replaced only once the old one is stored; without the property
            // MessageBoxProc would pass the box's messages to DefWindowProc.
            if (::SetPropA(hWnd, kBoxSuperProc, reinterpret_cast<HANDLE>(pfnOld)))
                ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProc));
        }
    }
    return ::CallNextHookEx(pState->m_hHookMessageBox, code, wParam, lParam);
}

}  // namespace

// Installs the hook for this thread alone and only around the call. MessageBoxA runs its own
// message loop, so another box can be opened on this thread before it returns.
int AFXAPI AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // a box opened while another is open (help over a box) uses the hook already there
    HHOOK hHookOwn = NULL;
    if (pState->m_hHookMessageBox == NULL)
        pState->m_hHookMessageBox = hHookOwn =
            ::SetWindowsHookExA(WH_CBT, MessageBoxCbtHook, NULL, ::GetCurrentThreadId());
    // If the hook could not be installed, nothing is pending and the box still appears, only
    // without MessageBoxProc in front of it.
    pState->m_bMessageBoxPending = pState->m_hHookMessageBox != NULL;
    const int nResult = ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
    // The hook clears the flag when it sees the box; this covers a box that was never made, which
    // would otherwise leave the flag set for an unrelated dialog.
    pState->m_bMessageBoxPending = FALSE;
    // Only the call that installed the hook removes it; a nested call has hHookOwn NULL and leaves
    // the outer box's hook in place.
    if (hHookOwn != NULL) {
        ::UnhookWindowsHookEx(hHookOwn);
        pState->m_hHookMessageBox = NULL;
    }
    return nResult;
}

// The last parameter is unnamed and has no effect on the box.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    HWND hWndOwner = CWnd::GetSafeOwner(NULL)->GetSafeHwnd();
    // over a modal window of the program (owned by the main window) rather than behind it
    HWND hWndActive = ::GetActiveWindow();
    // GA_ROOTOWNER follows the parent and owner chain to its top: a modal dialog owned by the main
    // window leads back to it and becomes the box's owner. An active window with another root is
    // passed over unless there is no owner at all.
    if (hWndActive != NULL && (hWndOwner == NULL || AfxNormalizeHandle(::GetAncestor(hWndActive, GA_ROOTOWNER)) == AfxNormalizeHandle(hWndOwner)))
        hWndOwner = hWndActive;
    return AfxShowMessageBox(hWndOwner, lpszText, AfxGetAppName(), nType);
}

// A help id of -1 stands for the prompt's own id.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    strPrompt.LoadString(nIDPrompt);
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(strPrompt, nType, nIDHelp);
}

// A class already registered under this name counts as success and keeps its own settings; those
// in lpWndClass are not applied to it.
BOOL AFXAPI AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA wndcls;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
        return TRUE;  // already there
    return ::RegisterClassA(lpWndClass) != 0;
}

// The same four arguments give the same name, so the class is registered once. The returned
// pointer leads into the stored string, which stays put because map entries do not move when
// others are added.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // one name per set of arguments, kept for the life of the process
    static std::mutex lock;
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, CString> names;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(nClassStyle, hCursor, hbrBackground, hIcon);
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    CString strName;
    strName.Format("OrvFw:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    WNDCLASSA wndcls = {};
    wndcls.style = nClassStyle;
    wndcls.lpfnWndProc = ::DefWindowProcA;
    wndcls.hInstance = AfxGetInstanceHandle();
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszClassName = strName;
    // On failure the exception leaves before the name is stored, so a later call tries again; the
    // guard releases the lock on the way out.
    if (!AfxRegisterClass(&wndcls))
        AfxThrowResourceException();
    return names.emplace(key, strName).first->second;
}

// Replaces %1 to %9 by the matching string: "%1 to %2" with "1" and "9" gives "1 to 9". A
// placeholder with no string, or a NULL one, is dropped. Other percent signs are copied as they
// are, and inserted text is not searched again.
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    CString strResult;
    for (LPCTSTR p = lpszFormat; *p != '\0'; ++p) {
        // Only one digit is read, so "%12" is string 1 followed by a "2". At a final '%' p[1] is
        // the terminator, which fails the test.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            if (i < nString && rglpsz[i] != NULL)
                strResult += rglpsz[i];
            ++p;
        } else {
            strResult += *p;
        }
    }
    // Assigned at the end, so the format or the strings may point into rString itself.
    rString = strResult;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    CString strFormat;
    strFormat.LoadString(nIDS);
    // The address of the single parameter serves as an array of one.
    AfxFormatStrings(rString, strFormat, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString strFormat;
    strFormat.LoadString(nIDS);
    LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, strFormat, args, 2);
}

// Falls back to the program's instance without looking there, so a handle returned is no proof
// that the resource exists.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    if (hInst != NULL && ::FindResourceA(hInst, lpszName, lpszType) != NULL)
        return hInst;
    return AfxGetInstanceHandle();
}

// A non-empty text in the resources takes precedence over the table. Placeholders such as %1 come
// back unfilled, for the caller to replace. An id found in neither place gives an empty string.
CString AFXAPI AfxLoadFrameworkString(UINT nID)
{
    CString strText;
    if (strText.LoadString(nID) && !strText.IsEmpty())
        return strText;
    static const struct {
        UINT nID;
        LPCSTR lpszText;
    } texts[] = {
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDP_PARSE_INT, "Please enter an integer."},
        {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
        {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
        {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
        {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
        // the prompts of the system menu's commands
        {AFX_IDS_SCSIZE, "Change the window size"},
        {AFX_IDS_SCMOVE, "Change the window position"},
        {AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
        {AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
        {AFX_IDS_SCNEXTWINDOW, "Switch to the next document window"},
        {AFX_IDS_SCPREVWINDOW, "Switch to the previous document window"},
        {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
        {AFX_IDS_SCRESTORE, "Restore the window to normal size"},
        {AFX_IDS_SCTASKLIST, "Activate the task list"},
    };
    for (const auto& text : texts) {
        if (text.nID == nID)
            return text.lpszText;
    }
    return CString();
}
