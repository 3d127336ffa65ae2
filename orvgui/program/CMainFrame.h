// The GUI program's one top-level window. It hosts the item list (CChildView), the UI library's
// menu bar, tool bar and status bar, owns the tray icon, hides itself in the tray on minimise
// when the user wants that, keeps the bar layout and window placement in gui_profile.cfg, and
// routes every command of the menus, the tool bar, the tray menu and the list's context menu.
// Files: CMainFrame.cpp (creation, layout file, destruction, focus, help, system commands),
// CMainFrameTray.cpp (the tray icon and its menu), CMainFrameCommands.cpp (command states and
// handlers).
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include <string>
#include <vector>

#include "CChildView.h"
#include "CDialogMinTrayBtn.h"
#include "CExtMenuControlBar.h"
#include "CExtStatusControlBar.h"
#include "CExtToolControlBar.h"
#include "DisplayRestackWatch.h"
#include "MainFrameCommandStates.h"
#include "orv/log4cxx.h"

class CExtPopupMenuWnd;
class CItemPropertiesDlg;
class MonitorItemManager;
class MonitorItemWrapper;
class MonitorItemWrapperManager;
class ReportManager;
class WorkerManager;

class CMainFrame : public CDialogMinTrayBtn<CFrameWnd>, public CChildView::Host {
    DECLARE_DYNAMIC(CMainFrame)
public:
    // The tray icon's callback message and id.
    enum : UINT { WM_TRAY_NOTIFY = WM_USER + 1000, kTrayIconId = 128 };
    // Posted at the end of creation: the new-item wizard opens when there is no item.
    enum : UINT { WM_START_WIZARD = 0x2B10 };
    // Posted when the frame is shown: its floating bars come back over it.
    enum : UINT { WM_SHOW_FLOATING_BARS = WM_APP + 1 };
    // Posted when the frame moved in the z-order or was activated: its floating bars go back over it.
    enum : UINT { WM_KEEP_FLOATING_BARS_OVER = WM_APP + 2 };
    // Posted when the display restacked the frame by itself (DisplayRestackWatch): its floating
    // bars go back over it on the display.
    enum : UINT { WM_FRAME_RESTACKED = WM_APP + 3 };
    // Test-only commands, carried out only when the program was started with the environment
    // variable ORV_TEST_FAULTS set to 1: a fault raised in the window thread, or in a new thread.
    enum : UINT { kTestFaultCommand = 0x7F10, kTestThreadFaultCommand = 0x7F11 };
    static const char kTestFaultsVariable[];
    // The window's ids of its bars.
    enum : UINT { kMenuBarId = 32771 };
    static const DWORD kBarStyle = 0x5640283C;
    static const DWORD kStatusBarStyle = 0x50008200;
    // Set while the wizard runs because the program started without items.
    static bool g_bWizardAtStartUp;
    // The Windows session ends (the frame saved its state for it): shut-down keeps its waits short.
    static bool SessionEnds() { return s_bSessionEnds; }
    // The questions and messages of the item commands.
    static const char kClearStatsQuestion[];
    static const char kNoPageDownloaded[];
    static std::string DeleteQuestion(const std::string& itemName);
    // What opens the log and the last page (answers what ShellExecute answers); a seam for tests.
    typedef INT_PTR (*OpenFunction)(HWND owner, const char* path);
    static void SetOpenFunction(OpenFunction pfnOpen);   // null: the shell

    CMainFrame();
    ~CMainFrame() override;

    // ---- what start-up and the tests use ----
    CChildView* GetListView() const { return m_pView; }
    CExtMenuControlBar& GetMenuBar() { return m_menuBar; }
    CExtToolControlBar& GetToolBar() { return m_toolBar; }
    CExtStatusControlBar& GetStatusBar() { return m_statusBar; }
    // The gui_profile.cfg path (data folder + "gui_profile.cfg").
    CString GetBarStatePath() const;
    // The folder (ending in a backslash) gui_profile.cfg is kept in; empty, the default: the
    // program's data folder.
    static void SetDataFolder(const std::string& folder);
    // The command profile the frame's windows use (named after the application).
    const CString& GetProfileName() const { return m_strProfile; }
    // Whether the layout file was there but could not be used at creation (default docking).
    bool LayoutWasDamaged() const { return m_bLayoutDamaged; }
    // The pending placement read from the layout file (show command 0: none).
    const WINDOWPLACEMENT& GetSavedPlacement() const { return m_wpSaved; }

    // What the frame works on (the program's singletons unless a test gives others; set before
    // LoadFrame).
    void SetServices(MonitorItemManager* pStore, WorkerManager* pWorkers, MonitorItemWrapperManager* pWrappers,
                     ReportManager* pReports);

    // ---- tray icon ----
    bool AddTrayIcon(UINT nCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT nId);
    // The shell announced itself: the icon it still holds is changed, else added again.
    bool RestoreTrayIcon();
    // Takes the icon away from the shell (also one whose last add was refused).
    bool RemoveTrayIcon();
    bool HasTrayIcon() const { return m_bTrayIcon; }
    const NOTIFYICONDATAA& GetTrayIconData() const { return m_tray; }

    // ---- modal dialogs ----
    // While a modal dialog of the program runs (the frame is disabled): the window that takes the
    // input (the dialog, or a message box over it); NULL otherwise.
    HWND GetModalPopup() const;
    // Puts that window in front of every other and makes it the foreground window; false when no
    // modal dialog runs.
    bool BringModalPopupToFront();
    // Whether a modal dialog of the program runs now (its loop keeps the frame disabled).
    bool IsModalDialogOpen() const { return m_hWnd != NULL && !IsWindowEnabled(); }
    // While a modal dialog runs: logs the refusal of what was asked, brings the dialog to the front
    // and answers true; false (nothing done) otherwise.
    bool RefuseWhileModal(const char* what);
    // A close asked while a modal dialog ran waits for the dialog's end.
    bool IsClosePending() const { return m_bClosePending; }
    // When the window in front of the frame is a question of the program (a message box with Yes
    // and No and no Cancel), ends it with No, the answer that changes nothing; false otherwise.
    bool AnswerQuestionNo();

    // ---- command states ----
    void SetCommandEnabled(UINT nCmdID, bool bEnabled);
    void SetCommandChecked(UINT nCmdID, bool bChecked);
    bool IsCommandEnabled(UINT nCmdID);
    bool IsCommandChecked(UINT nCmdID);
    void UpdateCommandUI(CCmdUI* pCmdUI, UINT nCmdID);
    void EnableMenuItemCommands(bool bEnable);
    void EnableToolBarCommands(bool bEnable);
    void UpdateRunNowButton(MonitorItemWrapper* pWrapper);
    void ShowListContextMenu();
    // The selected row's wrapper, or null.
    MonitorItemWrapper* GetSelectedWrapper() const;
    // What the command rules need to know of the selection.
    CommandSelection CurrentSelection() const;

    // ---- CChildView::Host ----
    void OnItemSelection(bool bSelected) override;
    void OnItemChanged(MonitorItemWrapper* pWrapper) override;
    void OnItemProperties() override;
    void OnItemContextMenu() override;
    void OnItemsCheckedChanged() override;

    // How many shown items no worker checks (their rows say "Off" and "No check"); while there are any,
    // the status bar says so where it would say "Ready".
    int GetNotCheckedCount() const { return m_nNotChecked; }
    static std::string NotCheckedNotice(int nItems);

    // ---- framework overrides ----
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GetMessageString(UINT nID, CString& rMessage) const override;
    void ActivateFrame(int nCmdShow = -1) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every command, whatever sent it (menu, tool bar, keys, context menu, tray menu): those on
    // items and those that open a dialog are refused while a modal dialog runs.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // At the end of a Windows session (no window is destroyed): the bar layout and placement, the
    // list's columns, the tray icon removed, as the frame's destruction would.
    void SaveSessionState() override;

    // ---- creation steps ----
    bool CreateListView();
    bool CreateBars();
    // Reads gui_profile.cfg; false when it could not be used (the bars are then docked at their
    // defaults).
    bool LoadBarLayout();
    void DockBarsAtDefaults();
    // Writes the layout through a new file put in place of the old one.
    bool SaveBarLayout();

    MonitorItemManager& Store() const;
    WorkerManager& Workers() const;
    MonitorItemWrapperManager& Wrappers() const;
    // The selected wrapper when it is the one with that identity, else NULL (the item went while
    // a dialog or question of the command was up).
    MonitorItemWrapper* SelectedIfStill(unsigned long long id) const;
    ReportManager& Reports() const;
    void ApplyStates(const std::vector<CommandState>& states);
    void RefreshSelectedRow(MonitorItemWrapper* pWrapper);
    INT_PTR ShellOpen(const std::string& path);
    // A message box of the frame under the application's title.
    int Ask(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
    void SetTimeUnit(int nUnit);
    // Counts the items no worker checks; when the count changed, logs it and puts the notice in
    // the status bar (or "Ready" back).
    void UpdateNotCheckedNotice();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // The unattended run's close (CloseRequest.h): taken at once, carried out by the timer's steps.
    LRESULT OnCloseRequest();
    // One step of it: an open menu is closed first, or a move or size of a window ended; then,
    // with the frame enabled, the close is posted; while a dialog runs, the one in front is
    // cancelled (a question answered No) and the dialog's end brings the close.
    void ContinueCloseRequest();
    // The rest of a step, with no menu open and no move or size: the close posted to the enabled frame, or the
    // window in front of it cancelled.
    void CloseOrCancelFrontDialog();
    // Closes the menu open in the program's window thread, as a click elsewhere would: the UI
    // library's popup menus (the tray menu, a list's or an edit's context menu, the menu bar's, a
    // sheet's system menu) or one of the system's (in the system's own windows: a message box's
    // system menu, the context menu of the file chooser's edit); false when none is open. A menu
    // runs a loop of its own inside the window it was opened from: no dialog under it can end
    // before it has.
    bool CloseOpenMenu();
    // Ends the system's move or size loop running in the program's window thread (a window of the
    // program held by its caption or a border, or moved or sized by the keyboard after its system
    // menu's Move or Size), as Esc ends it: the window goes back where it was. False when none
    // runs. The loop takes every message of the thread until it ends, and it ends only at a
    // release of the button, Return or Esc: a window destroyed in it stays destroyed under it, and
    // the quit that the frame's end posts is taken by the loop and lost.
    bool EndMoveOrSize();
    // Runs a popup menu of the frame (the tray menu, the list's context menu) in the menu's own
    // loop, inside the handler that opened it, over the frame alone or over a dialog whose command
    // is then under the handler too. The loop dispatches every message until it returns, the
    // command chosen from the menu and a dialog that command runs included. A close that comes
    // meanwhile to the enabled frame closes an open menu and is carried out once the outermost
    // such loop has returned (OnClose). False when the frame went all the same: then nothing of it
    // may be touched.
    bool RunMenuLoop(CExtPopupMenuWnd* pPopup);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    // The floating bars go with the frame: hidden as it hides (into the tray), shown over it once
    // it is shown, and put back over it after each move of the frame in the z-order and each
    // activation, and after each restack of the frame by the display (CMainFrameTray.cpp).
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnShowFloatingBars(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void AskFloatingBarsOver();
    afx_msg LRESULT OnKeepFloatingBarsOver(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFrameRestacked(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartWizard(WPARAM wParam, LPARAM lParam);

    // commands (CMainFrameCommands.cpp)
    afx_msg BOOL OnBarCommand(UINT nID);
    afx_msg void OnUpdateBarCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCommonCommand(CCmdUI* pCmdUI);
    afx_msg void OnRunAll();
    afx_msg void OnRunNow();
    afx_msg void OnSuspend();
    afx_msg void OnActivate();
    afx_msg void OnClearStats();
    afx_msg void OnDelete();
    afx_msg void OnViewLog();
    afx_msg void OnLastResponse();
    afx_msg void OnLastPage();
    afx_msg void OnResetAlarm();
    afx_msg void OnResetAllAlarms();
    afx_msg void OnUnitSeconds();
    afx_msg void OnUnitMilliseconds();
    afx_msg void OnCustomizeColumns();
    afx_msg void OnPreferences();
    afx_msg void OnInternetOptions();
    afx_msg void OnReportManager();
    afx_msg void OnDefaultReport();
    afx_msg void OnHelpTopics();
    afx_msg void OnSendFeedback();
    afx_msg void OnNewItem();
    afx_msg void OnProperties();
    afx_msg void OnExit();
    afx_msg void OnTrayRestore();
    afx_msg void OnTestFault(UINT nID);
    DECLARE_MESSAGE_MAP()

    WINDOWPLACEMENT m_wpSaved;
    CExtStatusControlBar m_statusBar;
    CExtMenuControlBar m_menuBar;
    CExtToolControlBar m_toolBar;
    CChildView* m_pView;
    UINT m_nTaskbarCreatedMsg;
    NOTIFYICONDATAA m_tray;
    bool m_bTrayIcon;
    bool m_bLayoutDamaged;
    bool m_bLayoutUnreadable;   // gui_profile.cfg was there but could not be read: never written
    bool m_bClosePending;       // a close came while a modal dialog ran: carried out at its end
    UINT m_nCloseRequestMsg;    // the registered message of the unattended run's close
    bool m_bCloseRequested;     // that close was taken: dialogs are cancelled until the frame closes
    bool m_bCloseRequestPosted; // its close was posted to the enabled frame
    HWND m_hCancelledPopup;     // the dialog or box last cancelled for it
    int m_nCancelTicks;         // the steps since, while it is still there
    int m_nMenuTicks;           // the steps since a menu was closed for it, while one is still open (0: none)
    int m_nMoveSizeTicks;       // the steps since a move or size was ended for it, while one still runs (0: none)
    bool m_bInCloseStep;        // a step runs (a step's own waiting may run the timer again)
    int m_nMenuLoops;           // loops of the frame's popup menus running (RunMenuLoop), nested
    bool m_bCloseAfterMenu;     // a close came while one ran: carried out once the outermost returned
    bool m_bTestFaults;         // the test-only fault commands are carried out
    int m_nNotChecked;          // shown items no worker checks
    bool m_bFloatingBarsAsked;  // WM_KEEP_FLOATING_BARS_OVER is posted and not yet taken
    DisplayRestackWatch m_displayWatch;   // the frame's restacks by the display, once it was shown
    CString m_strProfile;
    log4cxx::LoggerPtr m_logger;

    MonitorItemManager* m_pStore;
    WorkerManager* m_pWorkers;
    MonitorItemWrapperManager* m_pWrappers;
    ReportManager* m_pReports;
    static OpenFunction s_pfnOpen;
    static std::string s_dataFolder;
    static bool s_bSessionEnds;
};
