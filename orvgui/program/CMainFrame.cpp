// The main frame: creation (view, icon, command profile, bars, docking, bar layout, tray icon,
// command states, menu animation), the bar-layout file, destruction, focus, help and the system
// commands.
#include "CMainFrame.h"

#include <boost/format.hpp>

#include "AppPaths.h"
#include "BarLayoutFile.h"
#include "CloseRequest.h"
#include "ContextHelpMap.h"
#include "ControlRestyle.h"
#include "FatalFaults.h"
#include "CExtCmdManager.h"
#include "CExtControlBar.h"
#include "CExtPopupMenuWnd.h"
#include "Monitor/LogSetup.h"
#include "Monitor/MonitorItemManager.h"
#include "MonitorItemWrapperManager.h"
#include "ProfileStore.h"
#include "reports/ReportManager.h"
#include "resource.h"
#include "workers/WorkerManager.h"

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

bool CMainFrame::g_bWizardAtStartUp = false;
std::string CMainFrame::s_dataFolder;
bool CMainFrame::s_bSessionEnds = false;
const char CMainFrame::kTestFaultsVariable[] = "ORV_TEST_FAULTS";

namespace {

// A window of the program as a log line names it: its kind and its caption. A message box's
// caption is the program's name, which is the frame's too: "Orvane" alone read as the frame.
std::string WindowForLog(HWND hWnd, HWND hFrame)
{
    char szCaption[128] = "";
    ::GetWindowTextA(hWnd, szCaption, sizeof szCaption);
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    const char* kind = "The window";
    if (AfxNormalizeHandle(hWnd) == AfxNormalizeHandle(hFrame)) {
        kind = "The main window";
    } else if (::lstrcmpA(szClass, "#32770") == 0) {
        // the program's own dialogs are its objects; a system's dialog with a text and no edit
        // field is a message box (the file chooser has its name field)
        if (CWnd::FromHandlePermanent(hWnd) != NULL)
            kind = "The dialog";
        else if (::GetDlgItem(hWnd, 0xFFFF) != NULL && ::FindWindowExA(hWnd, NULL, "Edit", NULL) == NULL &&
                 ::FindWindowExA(hWnd, NULL, "ComboBox", NULL) == NULL)
            kind = "The message box";
        else
            kind = "The system's dialog";
    }
    return std::string(kind) + " \"" + szCaption + "\"";
}

// The frame's help topic: the item list's form (window id 130).
const unsigned kFrameHelpId = 130;

// The steps of the unattended run's close: how often, and how many steps a dialog that was
// cancelled (or a menu that was closed) is given to end before it is asked again.
const UINT_PTR kCloseRequestTimer = 0x4352;
const UINT kCloseRequestStepMs = 200;
const int kCancelAgainTicks = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CDialogMinTrayBtn<CFrameWnd>)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ENABLE()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(CMainFrame::WM_SHOW_FLOATING_BARS, OnShowFloatingBars)
    ON_MESSAGE(CMainFrame::WM_KEEP_FLOATING_BARS_OVER, OnKeepFloatingBarsOver)
    ON_MESSAGE(CMainFrame::WM_FRAME_RESTACKED, OnFrameRestacked)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_ACTIVATE()
    ON_WM_HELPINFO()
    ON_MESSAGE(CMainFrame::WM_TRAY_NOTIFY, OnTrayNotify)
    ON_MESSAGE(CMainFrame::WM_START_WIZARD, OnStartWizard)
    // bars shown and hidden
    ON_COMMAND_EX(ID_VIEW_MENUBAR, OnBarCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MENUBAR, OnUpdateBarCommand)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR_ITEM, OnBarCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR_ITEM, OnUpdateBarCommand)
    // the tool bar's item of the bars menu (its window id): without a handler it was greyed, and
    // a tool bar hidden by its floating frame's close button had no way back
    ON_COMMAND_EX(AFX_IDW_TOOLBAR, OnBarCommand)
    ON_UPDATE_COMMAND_UI(AFX_IDW_TOOLBAR, OnUpdateBarCommand)
    ON_COMMAND_EX(32775, OnBarCommand)
    ON_UPDATE_COMMAND_UI(32775, OnUpdateBarCommand)
    ON_COMMAND_EX(32776, OnBarCommand)
    ON_UPDATE_COMMAND_UI(32776, OnUpdateBarCommand)
    // item commands
    ON_COMMAND(ID_RUN_ALL_TB, OnRunAll)
    ON_COMMAND(ID_CTX_RUN_ALL, OnRunAll)
    ON_COMMAND(ID_TRAY_RUN_ALL, OnRunAll)
    ON_COMMAND(ID_RUN_NOW_TB, OnRunNow)
    ON_COMMAND(ID_CTX_RUN_NOW, OnRunNow)
    ON_COMMAND(ID_SUSPEND_TB, OnSuspend)
    ON_COMMAND(ID_SUSPEND, OnSuspend)
    ON_COMMAND(ID_CTX_SUSPEND, OnSuspend)
    ON_COMMAND(ID_ACTIVATE_TB, OnActivate)
    ON_COMMAND(ID_ACTIVATE, OnActivate)
    ON_COMMAND(ID_CTX_ACTIVATE, OnActivate)
    ON_COMMAND(ID_CLEAR_STATS_TB, OnClearStats)
    ON_COMMAND(ID_CLEAR_STATS, OnClearStats)
    ON_COMMAND(ID_CTX_CLEAR_STATS, OnClearStats)
    ON_COMMAND(ID_DELETE_TB, OnDelete)
    ON_COMMAND(ID_DELETE, OnDelete)
    ON_COMMAND(ID_CTX_DELETE, OnDelete)
    ON_COMMAND(ID_VIEW_LOG_TB, OnViewLog)
    ON_COMMAND(ID_VIEW_LOG, OnViewLog)
    ON_COMMAND(ID_LAST_RESPONSE, OnLastResponse)
    ON_COMMAND(ID_LAST_PAGE, OnLastPage)
    ON_COMMAND(ID_RESET_ALARM, OnResetAlarm)
    ON_COMMAND(ID_RESET_ALL_ALARMS, OnResetAllAlarms)
    ON_COMMAND(ID_UNIT_SECONDS, OnUnitSeconds)
    ON_COMMAND(ID_UNIT_MILLISECONDS, OnUnitMilliseconds)
    ON_COMMAND(ID_CUSTOMIZE_COLUMNS, OnCustomizeColumns)
    ON_COMMAND(ID_PREFERENCES, OnPreferences)
    ON_COMMAND(ID_INTERNET_OPTIONS, OnInternetOptions)
    ON_COMMAND(ID_REPORT_MANAGER_TB, OnReportManager)
    ON_COMMAND(ID_REPORT_MANAGER, OnReportManager)
    ON_COMMAND(ID_DEFAULT_REPORT_TB, OnDefaultReport)
    ON_COMMAND(ID_DEFAULT_REPORT, OnDefaultReport)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_SEND_FEEDBACK, OnSendFeedback)
    ON_COMMAND(ID_NEW_ITEM_TB, OnNewItem)
    ON_COMMAND(ID_NEW_ITEM, OnNewItem)
    ON_COMMAND(ID_PROPERTIES_TB, OnProperties)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_CTX_PROPERTIES, OnProperties)
    ON_COMMAND(ID_APP_EXIT_ITEM, OnExit)
    ON_COMMAND(ID_TRAY_CLOSE, OnExit)
    ON_COMMAND(ID_TRAY_RESTORE, OnTrayRestore)
    ON_COMMAND_RANGE(kTestFaultCommand, kTestThreadFaultCommand, OnTestFault)
    // one state rule for every item command: the command item's states
    ON_UPDATE_COMMAND_UI_RANGE(ID_RUN_ALL_TB, ID_SUSPEND_TB, OnUpdateCommonCommand)
    ON_UPDATE_COMMAND_UI(ID_SEND_FEEDBACK, OnUpdateCommonCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PROPERTIES, ID_REPORT_MANAGER, OnUpdateCommonCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DEFAULT_REPORT, ID_CTX_CLEAR_STATS, OnUpdateCommonCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pView(NULL), m_nTaskbarCreatedMsg(0), m_bTrayIcon(false), m_bLayoutDamaged(false),
      m_bLayoutUnreadable(false), m_bClosePending(false), m_nCloseRequestMsg(0), m_bCloseRequested(false),
      m_bCloseRequestPosted(false), m_hCancelledPopup(NULL), m_nCancelTicks(0), m_nMenuTicks(0), m_nMoveSizeTicks(0),
      m_bInCloseStep(false), m_nMenuLoops(0), m_bCloseAfterMenu(false), m_bTestFaults(false), m_nNotChecked(0),
      m_bFloatingBarsAsked(false),
      m_pStore(NULL),
      m_pWorkers(NULL), m_pWrappers(NULL), m_pReports(NULL)
{
    ::ZeroMemory(&m_wpSaved, sizeof m_wpSaved);
    m_wpSaved.length = sizeof m_wpSaved;
    ::ZeroMemory(&m_tray, sizeof m_tray);
    LogSetup::getLogger(LogSetup::instance(), m_logger, "orv.MainFrame");
}

CMainFrame::~CMainFrame()
{
}

void CMainFrame::SetServices(MonitorItemManager* pStore, WorkerManager* pWorkers,
                             MonitorItemWrapperManager* pWrappers, ReportManager* pReports)
{
    m_pStore = pStore;
    m_pWorkers = pWorkers;
    m_pWrappers = pWrappers;
    m_pReports = pReports;
}

MonitorItemManager& CMainFrame::Store() const
{
    return m_pStore != NULL ? *m_pStore : *MonitorItemManager::instance();
}

WorkerManager& CMainFrame::Workers() const
{
    return m_pWorkers != NULL ? *m_pWorkers : *WorkerManager::instance();
}

MonitorItemWrapperManager& CMainFrame::Wrappers() const
{
    return m_pWrappers != NULL ? *m_pWrappers : *MonitorItemWrapperManager::instance();
}

ReportManager& CMainFrame::Reports() const
{
    return m_pReports != NULL ? *m_pReports : *ReportManager::instance();
}

void CMainFrame::SetDataFolder(const std::string& folder)
{
    s_dataFolder = folder;
}

CString CMainFrame::GetBarStatePath() const
{
    const std::string folder = s_dataFolder.empty() ? AppPaths::dataFolder() : s_dataFolder;
    return CString((folder + "gui_profile.cfg").c_str());
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CDialogMinTrayBtn<CFrameWnd>::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    char szTestFaults[4] = "";
    m_bTestFaults = ::GetEnvironmentVariableA(kTestFaultsVariable, szTestFaults, sizeof szTestFaults) == 1 &&
                    szTestFaults[0] == '1';
    if (CDialogMinTrayBtn<CFrameWnd>::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateListView())
        return -1;

    // the icon, big and small
    LPCSTR lpszIcon = MAKEINTRESOURCEA(IDR_MAINFRAME);
    HICON hIcon = ::LoadIconA(AfxFindResourceHandle(lpszIcon, RT_GROUP_ICON), lpszIcon);
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)hIcon);

    // the command profile of the application's windows, with the main menu's commands
    m_strProfile = AfxGetApp() != NULL && AfxGetApp()->m_pszAppName != NULL ? AfxGetApp()->m_pszAppName : "Orvane";
    if (!g_CmdManager->ProfileSetup(m_strProfile, m_hWnd))
        return -1;
    g_CmdManager->UpdateFromMenuResource(m_strProfile, IDR_MAINFRAME);
    // the tool bar's, the tray menu's and the context menu's commands too, so that their states
    // can be set before a bar or a menu first shows them
    g_CmdManager->UpdateFromToolBarResource(m_strProfile, IDR_TOOLBAR_SMALL);
    g_CmdManager->UpdateFromMenuResource(m_strProfile, IDR_TRAY_MENU);
    g_CmdManager->UpdateFromMenuResource(m_strProfile, IDR_LIST_MENU);

    if (!CreateBars())
        return -1;

    // menus show every item, in one look
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    CExtPopupMenuWnd::g_bMenuHighlightRarely = false;

    if (!LoadBarLayout())
        DockBarsAtDefaults();
    // the status bar's idle text from the start ("Ready", or how many items are not checked), with
    // the layout file or without it (at the first start): nothing else puts it there until a menu
    // or a button's prompt has been shown
    SetMessageText(AFX_IDS_IDLEMESSAGE);

    CExtToolControlBar::g_bDisplayLargeIcons = false;
    CExtToolControlBar::g_bDisplayToolTips = true;
    RecalcLayout();
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    CExtControlBar::RedrawFloatingFrames(this);
    CExtControlBar::RefreshDockedBarFrames(this);
    // the frame is not shown yet (it may start in the tray): its floating bars come with it
    CExtControlBar::ShowFloatingFrames(this, false);

    // the tray icon (added again when the shell comes back)
    m_nTaskbarCreatedMsg = ::RegisterWindowMessageA("TaskbarCreated");
    CString strTitle;
    strTitle.LoadString(AFX_IDS_APP_TITLE);
    AddTrayIcon(WM_TRAY_NOTIFY, strTitle, hIcon, kTrayIconId);

    // no item is selected yet
    EnableToolBarCommands(false);
    EnableMenuItemCommands(false);

    const int nAnimation = ProfileStore::instance()->getInt(ProfileMenuAnimation);
    if (nAnimation >= 0 && nAnimation <= 10)
        CExtPopupMenuWnd::g_nMenuAnimation = nAnimation;

    ControlRestyle::Apply(m_hWnd);
    PostMessage(WM_START_WIZARD, 0, 0);
    // from here on an unattended run's end finds the frame and asks it to close
    m_nCloseRequestMsg = ::RegisterWindowMessageA(CloseRequest::kMessageName);
    ::SetPropA(m_hWnd, CloseRequest::kFrameProperty, reinterpret_cast<HANDLE>(1));
    return 0;
}

bool CMainFrame::CreateListView()
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CChildView);
    m_pView = dynamic_cast<CChildView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    if (m_pView == NULL) {
        LOG4CXX_ERROR(m_logger, "The item list could not be created: " << CFormView::GetLastCreateFailure());
        return false;
    }
    m_pView->SetHost(this);
    if (m_pWrappers != NULL)
        m_pView->SetWrapperManager(m_pWrappers);
    RecalcLayout();
    m_pView->ShowWindow(SW_SHOW);
    SetActiveView(m_pView);
    m_pView->ResizeParentToFit();
    return true;
}

bool CMainFrame::CreateBars()
{
    if (!m_menuBar.Create(NULL, this, kMenuBarId, kBarStyle)) {
        LOG4CXX_ERROR(m_logger, "The menu bar could not be created");
        return false;
    }
    const bool bLarge = ProfileStore::instance()->getInt(ProfileLargeButtons) != 0;
    if (!m_toolBar.Create("ToolBar", this, AFX_IDW_TOOLBAR, kBarStyle) ||
        !m_toolBar.LoadToolBar(bLarge ? IDR_TOOLBAR_LARGE : IDR_TOOLBAR_SMALL)) {
        LOG4CXX_ERROR(m_logger, "The tool bar could not be created");
        return false;
    }
    static const UINT kIndicators[] = {0};
    if (!m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) || !m_statusBar.SetIndicators(kIndicators, 1)) {
        LOG4CXX_ERROR(m_logger, "The status bar could not be created");
        return false;
    }
    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    if (!CExtControlBar::FrameEnableDocking(this, CBRS_ALIGN_ANY, true)) {
        LOG4CXX_ERROR(m_logger, "Docking could not be set up");
        return false;
    }
    return true;
}

void CMainFrame::DockBarsAtDefaults()
{
    DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
    RecalcLayout();
}

bool CMainFrame::LoadBarLayout()
{
    m_bLayoutDamaged = false;
    m_bLayoutUnreadable = false;
    const CString strPath = GetBarStatePath();
    const BarLayoutFile::Outcome outcome = BarLayoutFile::Load(strPath, [this](CArchive& ar) {
        return CExtControlBar::SerializeFrameBarState(ar, this, &m_wpSaved);
    });
    if (outcome == BarLayoutFile::Loaded)
        return true;
    if (outcome == BarLayoutFile::Unreadable) {
        // held by another program while the program starts, or a folder in its place: what it
        // holds is not replaced by the default layout at exit
        m_bLayoutUnreadable = true;
        LOG4CXX_WARN(m_logger, (boost::format("The bar layout in %1% cannot be read (held by another program, or "
                                              "not a file): the bars take their default places and the file is "
                                              "left as it is") % (LPCTSTR)strPath).str());
    }
    if (outcome == BarLayoutFile::Damaged) {
        m_bLayoutDamaged = true;
        ::ZeroMemory(&m_wpSaved, sizeof m_wpSaved);
        m_wpSaved.length = sizeof m_wpSaved;
        LOG4CXX_WARN(m_logger, (boost::format("The bar layout in %1% is damaged: the bars take their default places")
                                % (LPCTSTR)strPath).str());
    }
    return false;
}

bool CMainFrame::SaveBarLayout()
{
    const CString strPath = GetBarStatePath();
    if (m_bLayoutUnreadable)
        return false;   // logged at the load
    const bool bSaved = BarLayoutFile::Save(strPath, [this](CArchive& ar) {
        return CExtControlBar::SerializeFrameBarState(ar, this, NULL);
    });
    if (!bSaved)
        LOG4CXX_WARN(m_logger, (boost::format("The bar layout could not be saved to %1%") % (LPCTSTR)strPath).str());
    return bSaved;
}

BOOL CMainFrame::DestroyWindow()
{
    if (m_hWnd != NULL && m_menuBar.m_hWnd != NULL)
        SaveBarLayout();
    if (m_hWnd != NULL)
        g_CmdManager->ProfileWndRemove(m_hWnd);
    return CDialogMinTrayBtn<CFrameWnd>::DestroyWindow();
}

void CMainFrame::SaveSessionState()
{
    LOG4CXX_INFO(m_logger, "The Windows session ends: the layout is saved and the program shuts down");
    s_bSessionEnds = true;
    if (m_menuBar.m_hWnd != NULL)
        SaveBarLayout();
    if (m_pView != NULL && ::IsWindow(m_pView->m_hWnd))
        m_pView->SaveColumnLayout();
    RemoveTrayIcon();
}

void CMainFrame::OnDestroy()
{
    ::RemovePropA(m_hWnd, CloseRequest::kFrameProperty);
    if (m_bCloseRequested)
        KillTimer(kCloseRequestTimer);
    m_displayWatch.Stop();
    CDialogMinTrayBtn<CFrameWnd>::OnDestroy();
    RemoveTrayIcon();
}

void CMainFrame::OnClose()
{
    // The system's move or size loop runs in the window thread (a window of the program held by
    // its caption or a border, or moved or sized by the keyboard) and this close was taken from
    // inside it: the frame destroyed now stayed destroyed under the loop, which then took the
    // quit and left the program running without a window. The loop is ended as Esc ends it, and
    // the close comes again once it has returned: the loop takes the Esc before the close posted
    // after it.
    m_nMoveSizeTicks = 0;   // ended now, also when an unattended close's step ended it a moment ago
    if (EndMoveOrSize()) {
        PostMessage(WM_CLOSE);
        return;
    }
    // A popup menu of the frame runs its loop inside the frame's handler that opened it
    // (RunMenuLoop), and that loop dispatches every message until it returns, the command chosen
    // from the menu and whatever that command runs included: a close carried out there destroyed
    // the frame under the handler, and under the command whose dialog the menu was opened over
    // (under Wine a dialog's end enables the frame at once, before its loop has returned). An open
    // menu is closed, as a click elsewhere closes it, with nothing chosen, and the close is
    // carried out once the loop has returned. While the frame is disabled nothing is destroyed:
    // the close waits for the dialog as below.
    if (m_nMenuLoops > 0 && IsWindowEnabled()) {
        m_bCloseAfterMenu = true;
        m_nMenuTicks = 0;   // closed now, also when an unattended close's step closed it a moment ago
        CloseOpenMenu();
        return;
    }
    // A modal dialog of the frame runs (its loop disabled the frame): the command that opened it
    // goes on using the frame, its view and its bars once the dialog ends, so the frame must not
    // go now. A close asked meanwhile from outside (a close sent to every window of the program,
    // as at the end of a console session) is remembered and carried out when the dialog ends;
    // the dialog comes to the front. A Yes/No question ignores its own close (a Windows message
    // box does; Wine's takes it as Cancel): it is answered No, which changes nothing, so that the
    // close is not left waiting for the user.
    if (!IsWindowEnabled()) {
        if (!m_bClosePending)
            LOG4CXX_INFO(m_logger, "Close asked while a dialog of the program is open: the program closes when the "
                                   "dialog ends");
        m_bClosePending = true;
        AnswerQuestionNo();
        BringModalPopupToFront();
        return;
    }
    m_bClosePending = false;
    CDialogMinTrayBtn<CFrameWnd>::OnClose();
}

bool CMainFrame::RunMenuLoop(CExtPopupMenuWnd* pPopup)
{
    // the frame is disabled while a dialog's loop runs: this handler then runs inside that loop
    const bool bOverDialog = !IsWindowEnabled();
    const HWND hWnd = m_hWnd;
    CPoint pt;
    ::GetCursorPos(&pt);
    ++m_nMenuLoops;
    if (!pPopup->TrackPopupMenu(CExtPopupMenuWnd::TMF_MODAL | CExtPopupMenuWnd::TMF_SHOW_ALL, pt.x, pt.y))
        delete pPopup;
    // A close cannot end the frame while the loop runs (OnClose), but nothing of it is touched
    // unless its window, the handle kept, is still this frame's.
    if (CWnd::FromHandlePermanent(hWnd) != this)
        return false;
    --m_nMenuLoops;
    if (!m_bCloseAfterMenu)
        return true;
    // A dialog that ended while the menu ran (answered for the close, or sent a close as every
    // window is; its end enabled the frame) still has its loop under this handler, and the menu's
    // loop took the message that was to wake it: one posted now lets it see its end, so that the
    // close comes after the command that ran the dialog has returned.
    if (bOverDialog && IsWindowEnabled())
        PostMessage(WM_NULL);
    // carried out by the outermost loop's handler, as if it came now
    if (m_nMenuLoops == 0) {
        m_bCloseAfterMenu = false;
        PostMessage(WM_CLOSE);
    }
    return true;
}

void CMainFrame::OnEnable(BOOL bEnable)
{
    CDialogMinTrayBtn<CFrameWnd>::OnEnable(bEnable);
    // The modal loop ends: the close waits until the command that ran the dialog has returned.
    if (bEnable && m_bClosePending)
        PostMessage(WM_CLOSE);
}

LRESULT CMainFrame::OnCloseRequest()
{
    // An unattended run's time is up: nobody is there to end a dialog, so the close does not wait
    // for one as a close from the close box does. Taken at once; the steps run from the timer, in
    // whatever loop runs then (the frame's, or a dialog's).
    if (!m_bCloseRequested) {
        m_bCloseRequested = true;
        LOG4CXX_INFO(m_logger, "Close asked at the end of an unattended run: open dialogs are cancelled and the "
                               "program closes");
        SetTimer(kCloseRequestTimer, kCloseRequestStepMs, NULL);
    }
    return CloseRequest::kTaken;
}

bool CMainFrame::CloseOpenMenu()
{
    const bool bLibraryMenu = CExtPopupMenuWnd::IsAnyMenuTracked() || CExtToolControlBar::g_bMenuTracking;
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    const bool bSystemMenu = !bLibraryMenu && ::GetGUIThreadInfo(::GetCurrentThreadId(), &thread) &&
                             (thread.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
    if (!bLibraryMenu && !bSystemMenu) {
        m_nMenuTicks = 0;
        return false;
    }
    // A menu closed already is given time to go (the system's ends when its loop next looks).
    if (m_nMenuTicks > 0 && ++m_nMenuTicks < kCancelAgainTicks)
        return true;
    m_nMenuTicks = 1;
    if (bLibraryMenu) {
        // as a click outside the menu closes it: the bars' tracking, then the popup tree
        LOG4CXX_INFO(m_logger, "A menu of the program is open: closed for the close");
        if (CExtToolControlBar::g_bMenuTracking)
            CExtToolControlBar::CancelAllBarsTracking();
        CExtPopupMenuWnd::CancelMenuTracking();
    } else {
        // The system's menu loop runs in this thread (this step runs from inside it): it ends
        // when it next looks, with no command chosen.
        LOG4CXX_INFO(m_logger, "A menu of the system is open: closed for the close");
        ::EndMenu();
    }
    return true;
}

bool CMainFrame::EndMoveOrSize()
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &thread) || (thread.flags & GUI_INMOVESIZE) == 0) {
        m_nMoveSizeTicks = 0;
        return false;
    }
    // A loop ended already is given time to go (it ends when it next looks).
    if (m_nMoveSizeTicks > 0 && ++m_nMoveSizeTicks < kCancelAgainTicks)
        return true;
    m_nMoveSizeTicks = 1;
    const HWND hWnd = thread.hwndMoveSize != NULL ? thread.hwndMoveSize : m_hWnd;
    LOG4CXX_INFO(m_logger, WindowForLog(hWnd, m_hWnd) << " is being moved or sized: ended for the close");
    // The loop reads every message of the thread, whichever window it is for, and a key Esc
    // ends it; a release of the button held for it may never come (the user walked away).
    ::PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, MAKELPARAM(1, ::MapVirtualKeyA(VK_ESCAPE, MAPVK_VK_TO_VSC)));
    return true;
}

void CMainFrame::ContinueCloseRequest()
{
    if (m_bInCloseStep)
        return;
    m_bInCloseStep = true;
    // A menu or a move or size first: the dialog it was opened over, or the frame, cannot end
    // under its loop.
    if (!CloseOpenMenu() && !EndMoveOrSize())
        CloseOrCancelFrontDialog();
    m_bInCloseStep = false;
}

void CMainFrame::CloseOrCancelFrontDialog()
{
    if (IsWindowEnabled()) {
        // no dialog: the close, once (a dialog opened before it runs, such as the start-up's
        // wizard, defers it, and the steps go on until the frame is gone)
        if (!m_bCloseRequestPosted) {
            m_bCloseRequestPosted = true;
            PostMessage(WM_CLOSE);
        }
        return;
    }
    // The dialog's end enables the frame, and that brings the close (OnEnable).
    m_bClosePending = true;
    HWND hPopup = GetModalPopup();
    if (hPopup == NULL)
        return;   // between two dialogs: the next step looks again
    // A dialog asked already is given time to end (a test run waits for its check to stop).
    if (AfxNormalizeHandle(hPopup) == AfxNormalizeHandle(m_hCancelledPopup) && ++m_nCancelTicks < kCancelAgainTicks)
        return;
    m_hCancelledPopup = hPopup;
    m_nCancelTicks = 0;
    if (AnswerQuestionNo())
        return;
    LOG4CXX_INFO(m_logger, WindowForLog(hPopup, m_hWnd) << " is open: cancelled for the close");
    // as Esc does: the dialog's Cancel, with its button when it has one
    ::PostMessageA(hPopup, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPopup, IDCANCEL)));
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCloseRequestTimer) {
        ContinueCloseRequest();
        return;
    }
    CDialogMinTrayBtn<CFrameWnd>::OnTimer(nIDEvent);
}

void CMainFrame::OnTestFault(UINT nID)
{
    if (!m_bTestFaults)
        return;
    LOG4CXX_INFO(m_logger, "A fault raised on purpose (a test's command)");
    if (nID == kTestThreadFaultCommand)
        FatalFaults::RaiseForTestInNewThread();
    else
        FatalFaults::RaiseForTest();
}

void CMainFrame::OnSetFocus(CWnd* /*pOldWnd*/)
{
    if (m_pView != NULL && ::IsWindow(m_pView->m_hWnd))
        m_pView->SetFocus();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (m_menuBar.m_hWnd != NULL && m_menuBar.TranslateKeyboardMessage(pMsg))
        return TRUE;
    return CDialogMinTrayBtn<CFrameWnd>::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_nTaskbarCreatedMsg != 0 && message == m_nTaskbarCreatedMsg && m_tray.cbSize != 0) {
        // the shell came back, or came up after the first add failed (a start at logon before
        // the task bar was there): the icon again, as at creation, or kept when the shell still
        // holds it
        RestoreTrayIcon();
    }
    if (m_nCloseRequestMsg != 0 && message == m_nCloseRequestMsg)
        return OnCloseRequest();
    return CDialogMinTrayBtn<CFrameWnd>::WindowProc(message, wParam, lParam);
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    if (m_wpSaved.showCmd != 0) {
        WINDOWPLACEMENT wp = m_wpSaved;
        m_wpSaved.showCmd = 0;
        wp.length = sizeof wp;
        SetWindowPlacement(&wp);
        CDialogMinTrayBtn<CFrameWnd>::ActivateFrame(wp.showCmd);
        return;
    }
    CDialogMinTrayBtn<CFrameWnd>::ActivateFrame(nCmdShow);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    const UINT nCommand = nID & 0xFFF0;
    // Hidden, the window is reached through its tray icon only: without one it stays visible.
    const bool bToTray = nCommand == SC_MINIMIZETRAY ||
                         (nCommand == SC_MINIMIZE && ProfileStore::instance()->getInt(ProfileMinimizeToTray) != 0);
    if (bToTray && !m_bTrayIcon && m_tray.cbSize != 0)
        RestoreTrayIcon();
    if (bToTray && !m_bTrayIcon) {
        CDialogMinTrayBtn<CFrameWnd>::OnSysCommand(SC_MINIMIZE, lParam);
        return;
    }
    if (nCommand == SC_MINIMIZE && bToTray) {
        ShowWindow(SW_HIDE);
        return;
    }
    if (nCommand == SC_MINIMIZETRAY)
        ShowWindow(SW_HIDE);
    CDialogMinTrayBtn<CFrameWnd>::OnSysCommand(nID, lParam);
}

BOOL CMainFrame::OnHelpInfo(HELPINFO* /*pHelpInfo*/)
{
    ContextHelpMap::showHelp(m_hWnd, kFrameHelpId);
    return TRUE;
}

LRESULT CMainFrame::OnStartWizard(WPARAM, LPARAM)
{
    if (Wrappers().count() == 0) {
        g_bWizardAtStartUp = true;
        OnNewItem();
        g_bWizardAtStartUp = false;
    }
    return 1;
}
