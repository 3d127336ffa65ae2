// The main frame's tray icon: added at creation and again when the shell comes back, removed when
// the window goes; a double click shows the window, a right click opens the tray menu. While a
// modal dialog of the program runs (the frame is disabled), the icon and every command of its menu
// bring that dialog to the front instead of the frame, which would come over its dialog and take
// no input. The frame's floating bars go into the tray with it and come back over it.
#include "CMainFrame.h"

#include "CExtControlBar.h"
#include "CExtPopupMenuWnd.h"
#include "resource.h"

bool CMainFrame::AddTrayIcon(UINT nCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT nId)
{
    ::ZeroMemory(&m_tray, sizeof m_tray);
    // the first version of the record, as a 64-bit process lays it out
    m_tray.cbSize = NOTIFYICONDATAA_V1_SIZE;
    m_tray.hWnd = m_hWnd;
    m_tray.uID = nId;
    m_tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_tray.uCallbackMessage = nCallbackMessage;
    m_tray.hIcon = hIcon;
    ::lstrcpynA(m_tray.szTip, lpszTip != NULL ? lpszTip : "", sizeof m_tray.szTip);
    m_bTrayIcon = ::Shell_NotifyIconA(NIM_ADD, &m_tray) != FALSE;
    if (!m_bTrayIcon)
        LOG4CXX_WARN(m_logger, "The tray icon could not be added");
    return m_bTrayIcon;
}

bool CMainFrame::RestoreTrayIcon()
{
    // The shell that announces itself may still hold the icon (a second announcement, or one
    // sent by another program): a change of it then keeps it, where an add would be refused.
    NOTIFYICONDATAA tray = m_tray;
    tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    if (::Shell_NotifyIconA(NIM_MODIFY, &tray) != FALSE) {
        m_tray = tray;
        m_bTrayIcon = true;
        return true;
    }
    m_bTrayIcon = false;
    return AddTrayIcon(tray.uCallbackMessage, tray.szTip, tray.hIcon, tray.uID);
}

bool CMainFrame::RemoveTrayIcon()
{
    // Asked of the shell even when the last add was refused: the shell may hold the icon from
    // an earlier add all the same, and a stale icon would outlive the program.
    if (m_tray.cbSize == 0)
        return false;
    const bool bHeld = m_bTrayIcon;
    m_tray.uFlags = 0;
    m_bTrayIcon = false;
    const bool bRemoved = ::Shell_NotifyIconA(NIM_DELETE, &m_tray) != FALSE;
    return bHeld && bRemoved;
}

namespace {

struct ModalSearch {
    HWND frame;
    HWND found;
};

// The first visible, enabled, captioned window of the thread (top-level windows come in their
// z-order) that the frame owns, directly or through another window: a dialog or a message box, not
// a tool tip or a menu.
BOOL CALLBACK FindModalPopup(HWND hWnd, LPARAM lParam)
{
    ModalSearch* search = reinterpret_cast<ModalSearch*>(lParam);
    if (!::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd) ||
        (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    for (HWND owner = ::GetWindow(hWnd, GW_OWNER); owner != NULL; owner = ::GetWindow(owner, GW_OWNER)) {
        if (AfxNormalizeHandle(owner) == AfxNormalizeHandle(search->frame)) {
            search->found = hWnd;
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

HWND CMainFrame::GetModalPopup() const
{
    if (m_hWnd == NULL || IsWindowEnabled())
        return NULL;
    ModalSearch search = {m_hWnd, NULL};
    ::EnumThreadWindows(::GetWindowThreadProcessId(m_hWnd, NULL), FindModalPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CMainFrame::BringModalPopupToFront()
{
    HWND hPopup = GetModalPopup();
    if (hPopup == NULL)
        return false;
    ::SetForegroundWindow(hPopup);
    // A dialog opened while no window of the program was in front (the frame in the tray) is its
    // thread's active window, painted inactive: the system does not tell it again as it gains the
    // foreground, and its caption would keep the inactive look though it takes the keys.
    if (AfxIsSameHandle(::GetForegroundWindow(), hPopup))
        ::SendMessageA(hPopup, WM_NCACTIVATE, TRUE, 0);
    return true;
}

bool CMainFrame::AnswerQuestionNo()
{
    HWND hPopup = GetModalPopup();
    if (hPopup == NULL)
        return false;
    char szClass[16] = "";
    ::GetClassNameA(hPopup, szClass, sizeof szClass);
    HWND hNo = ::GetDlgItem(hPopup, IDNO);
    if (::lstrcmpA(szClass, "#32770") != 0 || hNo == NULL || ::GetDlgItem(hPopup, IDYES) == NULL ||
        ::GetDlgItem(hPopup, IDCANCEL) != NULL)
        return false;
    LOG4CXX_INFO(m_logger, "A question of the program is open: answered No");
    ::SendMessageA(hPopup, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(hNo));
    return true;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam)
{
    if (wParam != m_tray.uID)
        return 0;
    const bool bModal = !IsWindowEnabled();
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        if (bModal) {
            // shown without being activated, so that it stays under its dialog
            if (!IsWindowVisible())
                ShowWindow(SW_SHOWNA);
            BringModalPopupToFront();
            break;
        }
        ShowWindow(SW_SHOW);
        SetForegroundWindow();
        break;
    case WM_RBUTTONUP: {
        CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
        if (!pPopup->LoadMenu(m_hWnd, IDR_TRAY_MENU)) {
            delete pPopup;
            break;
        }
        if (!bModal || !BringModalPopupToFront())
            SetForegroundWindow();
        // the menu's end activates its owner: the dialog comes back over it
        if (RunMenuLoop(pPopup) && bModal)
            BringModalPopupToFront();
        break;
    }
    default:
        break;
    }
    return 0;
}

void CMainFrame::OnTrayRestore()
{
    // The menu's command comes after its end brought the dialog back: shown and activated now, the
    // disabled frame would come over its dialog. It is shown under it, and the dialog is in front.
    if (!IsWindowEnabled()) {
        if (!IsWindowVisible())
            ShowWindow(SW_SHOWNA);
        BringModalPopupToFront();
        return;
    }
    ShowWindow(SW_SHOW);
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialogMinTrayBtn<CFrameWnd>::OnShowWindow(bShow, nStatus);
    // Hidden first: a floating bar left shown would stay on the desktop alone, and would take the
    // activation the frame gives up as it hides.
    if (!bShow && nStatus == 0)
        CExtControlBar::ShowFloatingFrames(this, false);
}

LRESULT CMainFrame::OnShowFloatingBars(WPARAM, LPARAM)
{
    // still shown (a start in the tray shows the frame and hides it at once)
    if (!IsWindowVisible() || IsIconic())
        return 0;
    CExtControlBar::ShowFloatingFrames(this, true);
    // Under Wine the display raises the frame by itself, with no message to the program: above
    // all as it reports the frame mapped, some moments after the show, when the keyboard is in the
    // frame by then (the bars were put over it before). The watch tells each such raise.
    m_displayWatch.Start(m_hWnd, WM_FRAME_RESTACKED);
    return 0;
}

LRESULT CMainFrame::OnFrameRestacked(WPARAM, LPARAM)
{
    m_displayWatch.Taken();
    if (!IsWindowVisible() || IsIconic())
        return 0;
    // Under a modal dialog of the frame's (the frame disabled) the dialog keeps the keyboard, so
    // the display does not raise the frame, and the dialog lies over the bars: raised on top of
    // the server's stack, a bar would come over the dialog. There the system's order is followed.
    if (!IsWindowEnabled()) {
        CExtControlBar::KeepFloatingFramesOver(this);
        return 0;
    }
    // Only the frame in front: the frame behind another program's window and moved or sized
    // does not bring its bars over that window.
    if (!AfxIsSameHandle(::GetForegroundWindow(), m_hWnd))
        return 0;
    for (HWND hBar : CExtControlBar::ShownFloatingFrames(this))
        m_displayWatch.Raise(hBar);
    return 0;
}

void CMainFrame::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CDialogMinTrayBtn<CFrameWnd>::OnWindowPosChanged(lpwndpos);
    // Shown, however it was (a show maximised, as at a start with the frame shown, sends no
    // WM_SHOWWINDOW): the floating bars come once the frame is up and activated, after the show
    // and the activation that follows it, which raise the frame.
    if ((lpwndpos->flags & SWP_SHOWWINDOW) != 0) {
        PostMessage(WM_SHOW_FLOATING_BARS);
        return;
    }
    // Under Wine the frame comes over the floating bars it owns when it is raised on the display
    // (as the program takes the news of its showing from the display, or of the focus), a moment
    // after the show or the click and whenever the machine gets to it: Wine takes the display's
    // order for the windows' own and moves the frame up. Each such move of the frame in the
    // z-order puts the bars back over it, after the move has ended (not inside it).
    if ((lpwndpos->flags & SWP_NOZORDER) == 0)
        AskFloatingBarsOver();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialogMinTrayBtn<CFrameWnd>::OnActivate(nState, pWndOther, bMinimized);
    // an activation raises the frame too
    if (nState != WA_INACTIVE)
        AskFloatingBarsOver();
}

void CMainFrame::AskFloatingBarsOver()
{
    if (m_bFloatingBarsAsked || !IsWindowVisible())
        return;
    m_bFloatingBarsAsked = true;
    PostMessage(WM_KEEP_FLOATING_BARS_OVER);
}

LRESULT CMainFrame::OnKeepFloatingBarsOver(WPARAM, LPARAM)
{
    m_bFloatingBarsAsked = false;
    if (IsWindowVisible() && !IsIconic())
        CExtControlBar::KeepFloatingFramesOver(this);
    return 0;
}
