// The main frame under Xvfb, made as the program makes it (LoadFrame of the main resource) and
// driven by real input: the start-up wizard without items, the bar layout changed by the menu
// bar's keys and a drag, kept in gui_profile.cfg and restored, a damaged layout file; then with
// items: the commands' states per selection, the menu bar by Alt and mnemonics, tool-bar
// buttons, a row's context menu, the tray menu, suspend, activate, run now, clear and delete with
// their questions, a close while a menu of the frame is open. A picture is kept per step.
#include "orv/gtest.h"

#include <malloc.h>
#include <sys/resource.h>

#include <winsock2.h>

#include <afxwin.h>
#include <afxext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AlarmNotifierRegistry.h"
#include "BarLayoutFile.h"
#include "CExtCmdManager.h"
#include "CExtControlBar.h"
#include "CExtPopupMenuSite.h"
#include "CExtPopupMenuWnd.h"
#include "CAlarmActionSoundPage.h"
#include "CAlarmSettingDlg.h"
#include "CItemPropertiesDlg.h"
#include "CMainFrame.h"
#include "CPageSettingsDlg.h"
#include "CReportManagerDlg.h"
#include "CTestViewDlg.h"
#include "CWizardPageFirst.h"
#include "CWizardPageSecond.h"
#include "ContextHelpMap.h"
#include "DescriptorLimit.h"
#include "GuiTestSupport.h"
#include "ItemNotifier.h"
#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"
#include "MonitorItemWrapperManager.h"
#include "ProfileStore.h"
#include "WindowTestSupport.h"
#include "orv/TestEnv.h"
#include "orv/ScreenPixels.h"
#include "orv/UiTest.h"
#include "resource.h"
#include "WorkerManagerImpl.h"
#include "workers/Thread.h"
#include "workers/Worker.h"
#include "workers/WorkerManager.h"

namespace {

// While one lives, every block the program frees is filled with 0xFE first: a read through a
// pointer to a freed object then gives 0xFEFE... (a pointer that faults when followed), however
// long the heap leaves the old values in place.
std::atomic<int> g_nFillFreed{0};

struct FreedMemoryFilled {
    FreedMemoryFilled() { ++g_nFillFreed; }
    ~FreedMemoryFilled() { --g_nFillFreed; }
};

}  // namespace

void operator delete(void* p) noexcept
{
    if (p != nullptr && g_nFillFreed.load() > 0)
        std::memset(p, 0xFE, ::malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    ::operator delete(p);
}

namespace {

using wintest::Picture;

std::vector<std::string> g_opened;   // what the frame asked the shell to open

INT_PTR RecordOpen(HWND, const char* path)
{
    g_opened.push_back(path);
    return 42;
}

// Set up once for the program: the application, the profile and the layout file in a scratch
// folder, an empty item store, the shell's opener recorded, a loopback port that is closed.
int ClosedPort()
{
    static const int port = [] {
        orvtest::uiApp("Orvane");
        WSADATA winsock;
        ::WSAStartup(MAKEWORD(2, 2), &winsock);
        const std::string folder = guitest::scratchProfileFolder();
        CMainFrame::SetDataFolder(folder);
        CMainFrame::SetOpenFunction(RecordOpen);
        ProfileStore::instance()->setInt(ProfileTimeUnit, 0);
        ProfileStore::instance()->setInt(ProfileLargeButtons, 0);
        ProfileStore::instance()->setInt(ProfileMinimizeToTray, 1);
        ProfileStore::instance()->setInt(ProfileColumnPadding, 20);
        ProfileStore::instance()->setColumns({144, 146, 147, 151, 149, 154});
        MonitorItemManager::instance()->load(orvtest::makeScratchFolder("data"));
        // the view-model is made now, from the empty store: made later (a test run alone), it
        // would take in the first item of the store that AddItem adds to it again
        MonitorItemWrapperManager::instance();
        SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::closesocket(s);
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

std::string LayoutPath()
{
    return guitest::scratchProfileFolder() + "gui_profile.cfg";
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The window the frame's modal loop runs for (a dialog, a sheet, a message box), visible and
// taking input; NULL when there is none.
HWND ShownPopup(HWND owner)
{
    HWND hWnd = ::GetLastActivePopup(owner);
    return hWnd != NULL && hWnd != owner && ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd) ? hWnd : NULL;
}

CExtPopupMenuSite& Site()
{
    return CExtPopupMenuSite::g_DefPopupMenuSite;
}

// The open menu, shown, finished opening and holding the input (keys sent before it holds the
// input go to the focused window); NULL otherwise.
CExtPopupMenuWnd* ReadyMenu()
{
    CExtPopupMenuWnd* p = dynamic_cast<CExtPopupMenuWnd*>(Site().GetTopMenu());
    return p != NULL && p->GetSafeHwnd() != NULL && ::IsWindowVisible(p->GetSafeHwnd()) && p->IsAnimationFinished() &&
                   Site().GetAnimatedMenu() == NULL && Site().GetCapturedMenu() == p
               ? p
               : NULL;
}

void Mouse(POINT screen, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
}

bool CursorAt(POINT p)
{
    POINT now;
    ::GetCursorPos(&now);
    return now.x == p.x && now.y == p.y;
}

// A drag with the left button as script steps: the bar's own drag loop runs while the button is
// down, and the steps go on inside it.
std::vector<std::pair<std::string, orvtest::Script::Step>> DragSteps(POINT from, POINT to, int count)
{
    std::vector<std::pair<std::string, orvtest::Script::Step>> steps;
    steps.push_back({"to the start", [from] { Mouse(from, 0); return true; }});
    steps.push_back({"at the start", [from] { return CursorAt(from); }});
    steps.push_back({"press", [from] { Mouse(from, MOUSEEVENTF_LEFTDOWN); return true; }});
    for (int i = 1; i <= count; ++i) {
        const POINT p = {from.x + (to.x - from.x) * i / count, from.y + (to.y - from.y) * i / count};
        steps.push_back({"move", [p] { Mouse(p, 0); return true; }});
        steps.push_back({"moved", [p] { return CursorAt(p); }});
    }
    steps.push_back({"release", [to] { Mouse(to, MOUSEEVENTF_LEFTUP); return true; }});
    return steps;
}

class MainFrameFixture : public ::testing::Test {
protected:
    void SetUp() override { ClosedPort(); }
    void TearDown() override
    {
        if (frame != NULL && ::IsWindow(hFrame))
            frame->DestroyWindow();
        frame = NULL;
        CExtPopupMenuWnd::CancelMenuTracking();
    }

    // Makes the frame as start-up does and shows it; steps run inside any modal window that
    // opens at once (the start-up wizard).
    void Open(std::vector<std::pair<std::string, orvtest::Script::Step>> whileStarting = {})
    {
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        hFrame = frame->m_hWnd;
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->MoveWindow(40, 40, 900, 480);
        frame->ActivateFrame(SW_SHOW);
        frame->UpdateWindow();
        if (!whileStarting.empty()) {
            orvtest::Script script(whileStarting);
            ASSERT_TRUE(script.run()) << script.failure;
        }
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 20000));
        orvtest::pumpWaiting();
    }

    // Esc on the start-up wizard, which opens when there is no item.
    std::vector<std::pair<std::string, orvtest::Script::Step>> CancelStartUpWizard(const std::string& picture)
    {
        return {
            {"wizard shown", [this] { return (wizard = ShownPopup(hFrame)) != NULL; }},
            {"opened at start-up",
             [this, picture] {
                 wizardAtStartUp = CMainFrame::g_bWizardAtStartUp;
                 wintest::PictureOf(wizard, picture);
                 return true;
             }},
            {"Esc", [] { orvtest::pressKey(VK_ESCAPE); return true; }},
            {"wizard gone", [this] { return !::IsWindow(wizard); }},
        };
    }

    // The menu bar's keys: Alt and a letter open the menu, the next letter picks the command.
    void MenuCommand(WORD menuKey, WORD itemKey, const std::string& picture)
    {
        orvtest::pressKey(menuKey, orvtest::kAlt);
        ASSERT_TRUE(orvtest::pumpUntil([] { return ReadyMenu() != NULL; }, 10000));
        if (!picture.empty())
            Picture(picture);
        orvtest::pressKey(itemKey);
        ASSERT_TRUE(orvtest::pumpUntil([] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }, 10000));
        orvtest::pumpWaiting();
    }

    CExtToolControlBar& ToolBar() { return frame->GetToolBar(); }
    bool ToolBarDockedAt(UINT nDockBarId)
    {
        CControlBar* bar = &ToolBar();
        return bar->m_pDockBar != NULL && !ToolBar().IsFloating() && bar->m_pDockBar->GetDlgCtrlID() == (int)nDockBarId;
    }

    // Where the tool bar is, for a failure message: floating, or the dock bar it is in, with its
    // window's rectangle and whether a drag is still running.
    std::string ToolBarPlace()
    {
        CControlBar* bar = &ToolBar();
        CRect rc;
        bar->GetWindowRect(&rc);
        char text[160];
        const int id = bar->m_pDockBar != NULL ? bar->m_pDockBar->GetDlgCtrlID() : 0;
        const char* side = id == AFX_IDW_DOCKBAR_TOP      ? "top"
                           : id == AFX_IDW_DOCKBAR_LEFT   ? "left"
                           : id == AFX_IDW_DOCKBAR_RIGHT  ? "right"
                           : id == AFX_IDW_DOCKBAR_BOTTOM ? "bottom"
                                                          : "other";
        if (ToolBar().IsFloating())
            snprintf(text, sizeof text, "floating at (%d,%d)-(%d,%d)", (int)rc.left, (int)rc.top, (int)rc.right,
                     (int)rc.bottom);
        else if (bar->m_pDockBar == NULL)
            snprintf(text, sizeof text, "in no dock bar, at (%d,%d)-(%d,%d)", (int)rc.left, (int)rc.top, (int)rc.right,
                     (int)rc.bottom);
        else
            snprintf(text, sizeof text, "docked %s (dock bar 0x%X) at (%d,%d)-(%d,%d)", side, (unsigned)id, (int)rc.left,
                     (int)rc.top, (int)rc.right, (int)rc.bottom);
        return std::string(text) + (CExtControlBar::GetCurrentDragBar() != NULL ? ", a drag still running" : "");
    }

    // Whether the running script has read this many message boxes.
    bool script_boxes_seen(size_t n) { return boxes != NULL && boxes->texts.size() >= n; }

    orvtest::MessageBoxes* boxes = NULL;
    CMainFrame* frame = NULL;
    HWND hFrame = NULL;
    HWND wizard = NULL;
    bool wizardAtStartUp = false;
};

// ---- without items: the start-up wizard and the bar layout ----

TEST_F(MainFrameFixture, LayoutIsKeptRestoredAndADamagedFileReplaced)
{
    ::DeleteFileA(LayoutPath().c_str());
    ASSERT_EQ(0u, MonitorItemWrapperManager::instance()->count());

    // first start: no item, so the wizard opens; Esc leaves the list empty
    Open(CancelStartUpWizard("mainframe_01_wizard_at_start"));
    EXPECT_TRUE(wizardAtStartUp);
    EXPECT_FALSE(CMainFrame::g_bWizardAtStartUp);
    EXPECT_EQ(0u, MonitorItemWrapperManager::instance()->count());
    EXPECT_EQ(0, frame->GetListView()->GetListCtrl().GetItemCount());
    EXPECT_FALSE(frame->LayoutWasDamaged());
    EXPECT_TRUE(ToolBarDockedAt(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
    Picture("mainframe_02_default_layout");

    // View > Status Bar by the menu bar's keys hides the status bar
    MenuCommand('V', 'S', "mainframe_03_view_menu");
    EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible());

    // the tool bar dragged by its gripper to the frame's left side
    CRect bar;
    ToolBar().GetWindowRect(&bar);
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    const POINT grip = {bar.left + 4, bar.top + bar.Height() / 2};
    const POINT left = {client.left + 6, client.top + client.Height() / 2};
    {
        orvtest::Script drag(DragSteps(grip, left, 12), 10000);
        ASSERT_TRUE(drag.run()) << drag.failure;
    }
    if (!orvtest::pumpUntil([&] { return ToolBarDockedAt(AFX_IDW_DOCKBAR_LEFT); }, 10000)) {
        Picture("mainframe_04_not_docked_left");
        FAIL() << "the tool bar did not dock on the left: it is " << ToolBarPlace() << " (pressed at (" << grip.x
               << "," << grip.y << "), released at (" << left.x << "," << left.y << "); mouse: "
               << orvtest::recentMouseMessages() << ")";
    }
    Picture("mainframe_04_changed_layout");

    // File > Exit: the layout is written and no temporary file is left
    MenuCommand('F', 'X', "");
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !::IsWindow(hFrame); }, 10000));
    frame = NULL;
    EXPECT_TRUE(FileExists(LayoutPath()));
    EXPECT_FALSE(FileExists(LayoutPath() + ".new"));

    // the next start puts the bars back where they were
    Open(CancelStartUpWizard("mainframe_05_wizard_again"));
    EXPECT_FALSE(frame->LayoutWasDamaged());
    EXPECT_TRUE(ToolBarDockedAt(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible());
    Picture("mainframe_06_layout_restored");
    MenuCommand('F', 'X', "");
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !::IsWindow(hFrame); }, 10000));
    frame = NULL;

    // a damaged file: the bars take their default places, and the file is replaced at exit
    for (const std::string& damage : {std::string("\x07\x00\x00\x00garbage", 11), std::string()}) {
        SCOPED_TRACE(damage.empty() ? "empty file" : "garbage");
        {
            HANDLE h = ::CreateFileA(LayoutPath().c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, h);
            DWORD written = 0;
            ::WriteFile(h, damage.data(), static_cast<DWORD>(damage.size()), &written, NULL);
            ::CloseHandle(h);
        }
        Open(CancelStartUpWizard("mainframe_07_wizard_damaged"));
        EXPECT_TRUE(frame->LayoutWasDamaged());
        EXPECT_TRUE(ToolBarDockedAt(AFX_IDW_DOCKBAR_TOP));
        EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
        Picture("mainframe_08_damaged_layout_defaults");
        MenuCommand('F', 'X', "");
        ASSERT_TRUE(orvtest::pumpUntil([&] { return !::IsWindow(hFrame); }, 10000));
        frame = NULL;
        CString read;
        EXPECT_EQ(BarLayoutFile::Loaded,
                  BarLayoutFile::Load(LayoutPath().c_str(), [](CArchive& ar) {
                      // a whole archive: the frame's own loader accepts it at the next start
                      return ar.GetFile()->GetLength() > 0;
                  }));
    }
    Open(CancelStartUpWizard("mainframe_09_wizard_after_repair"));
    EXPECT_FALSE(frame->LayoutWasDamaged());
    EXPECT_TRUE(ToolBarDockedAt(AFX_IDW_DOCKBAR_TOP));
}


// ---- with items: the commands ----

MonitorItemSettings* AddItem(const std::string& name, int type)
{
    MonitorItemSettings* item = MonitorItemManager::instance()->createItem();
    item->getGeneral().name = name;
    item->getGeneral().address = "127.0.0.1";
    item->getGeneral().type = type;
    item->getGeneral().port = ClosedPort();
    item->getGeneral().interval = 1;
    item->getGeneral().intervalUnit = 3;   // hours: only the first cycle and Run now check
    item->getGeneral().timeoutMs = 5000;
    item->getStatus().active = true;
    item->getAlarmTrigger().enabled = false;
    MonitorItemWrapperManager::instance()->add(item);
    return item;
}

// The program's worker manager, with the wakes the frame asks of it counted per item: a worker the
// frame has just started checks at once, and a wake on top of it would make a second check.
class CountedWakes : public WorkerManager {
public:
    int wakes(MonitorItemSettings* item) const
    {
        auto it = m_wakes.find(item);
        return it == m_wakes.end() ? 0 : it->second;
    }
    Worker* createWorker(MonitorItemSettings* item) override { return real().createWorker(item); }
    void removeWorker(Worker* worker) override { real().removeWorker(worker); }
    void setProxy(bool use, const std::string& proxy, const std::string& user, const std::string& password) override
    {
        real().setProxy(use, proxy, user, password);
    }
    void getProxy(bool& use, std::string& proxy, std::string& user, std::string& password) override
    {
        real().getProxy(use, proxy, user, password);
    }
    void startWorker(Worker* worker) override { real().startWorker(worker); }
    void stopWorker(MonitorItemSettings* item) override { real().stopWorker(item); }
    void suspendWorker(MonitorItemSettings* item) override { real().suspendWorker(item); }
    void resumeWorker(MonitorItemSettings* item) override { real().resumeWorker(item); }
    void stopAll() override { real().stopAll(); }
    void stopAllWithin(DWORD timeoutMs) override { real().stopAllWithin(timeoutMs); }
    void wakeWorker(MonitorItemSettings* item) override
    {
        ++m_wakes[item];
        real().wakeWorker(item);
    }
    std::string getLastPage(MonitorItemSettings* item) override { return real().getLastPage(item); }
    void detachWorker(Worker* worker) override { real().detachWorker(worker); }
    void recreateWorker(MonitorItemSettings* item) override { real().recreateWorker(item); }
    bool isRunning(MonitorItemSettings* item) override { return real().isRunning(item); }
    bool hasWorker(MonitorItemSettings* item) override { return real().hasWorker(item); }

private:
    static WorkerManager& real() { return *WorkerManager::instance(); }
    std::map<MonitorItemSettings*, int> m_wakes;
};

// How many check cycles the item's activity log tells of.
int CyclesLogged(MonitorItemSettings* item)
{
    const std::string log = orvtest::readFile(item->getLogPath());
    int cycles = 0;
    for (size_t at = log.find("Starting run cycle"); at != std::string::npos; at = log.find("Starting run cycle", at + 1))
        ++cycles;
    return cycles;
}

// The sheet's page of the item's general settings: the child of the sheet holding the name edit.
HWND GeneralPageOf(HWND sheet)
{
    for (HWND child = ::GetWindow(sheet, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgItem(child, CItemPropertiesDlg::IDC_NAME) != NULL && ::IsWindowVisible(child))
            return child;
    return NULL;
}

class MainFrameCommandsTest : public MainFrameFixture {
protected:
    CItemListCtrl& List() { return frame->GetListView()->GetListCtrl(); }
    int RowOf(MonitorItemSettings* item)
    {
        for (int row = 0; row < List().GetItemCount(); ++row) {
            MonitorItemWrapper* w = reinterpret_cast<MonitorItemWrapper*>(List().GetItemData(row));
            if (w != NULL && w->getItem() == item)
                return row;
        }
        return -1;
    }
    // what the item's row shows in its first column, the status in the default layout
    std::string StatusShown(MonitorItemSettings* item) { return CellShown(item, 0); }
    // ...and in its fifth, the activity ("Action")
    std::string ActivityShown(MonitorItemSettings* item) { return CellShown(item, 4); }
    std::string CellShown(MonitorItemSettings* item, int column)
    {
        const int row = RowOf(item);
        return row < 0 ? std::string() : std::string(List().GetItemText(row, column));
    }
    // the status bar's text where it says "Ready"
    std::string StatusBarText() { return std::string(frame->GetStatusBar().GetPaneText(0)); }
    // Whether the status bar says what it says when no command's prompt shows: the pointer is
    // moved onto the list first (left on a tool bar button, it shows the button's prompt).
    bool StatusBarIdleShows(const std::string& text)
    {
        CRect list;
        List().GetWindowRect(&list);
        if (!orvtest::moveTo(list.CenterPoint(), List().m_hWnd))
            return false;
        return orvtest::pumpUntil([&] { return StatusBarText() == text; }, 10000);
    }
    // The item's check, its failure and its log line counted before an edit: the edit's one
    // check has ended when the item is idle with more checks, and then it is the only one.
    struct Counts {
        int checks, failures, cycles;
    };
    Counts CountsOf(MonitorItemSettings* item)
    {
        return Counts{item->getStatus().totalChecks, item->getStatus().failedChecks, CyclesLogged(item)};
    }
    void ExpectOneCheckMore(MonitorItemSettings* item, const Counts& before, const CountedWakes& wakes)
    {
        ASSERT_TRUE(orvtest::pumpUntil([&] {
            return !item->getStatus().busy && item->getStatus().totalChecks > before.checks;
        }, 20000)) << "the item was not checked";
        EXPECT_EQ(before.checks + 1, item->getStatus().totalChecks) << "checks after the edit";
        EXPECT_EQ(before.failures + 1, item->getStatus().failedChecks) << "failures after the edit";
        EXPECT_EQ(before.cycles + 1, CyclesLogged(item)) << "cycles in the item's log";
        // the worker started for the edit checks at once: no wake asks it for another check
        EXPECT_EQ(0, wakes.wakes(item)) << "the edit woke the worker it had just started";
    }
    // From now on the frame's wakes are counted.
    void CountWakes() { frame->SetServices(NULL, &wakes, NULL, NULL); }
    CountedWakes wakes;
    POINT RowPoint(MonitorItemSettings* item)
    {
        CRect rc;
        List().GetItemRect(RowOf(item), &rc, LVIR_BOUNDS);
        POINT p = {rc.left + 60, rc.CenterPoint().y};
        ::ClientToScreen(List().m_hWnd, &p);
        return p;
    }
    // A point of the item's row in the list's view and clear of the window `over` it (a dialog of
    // the frame's covers the row's left part): from the row's right end leftward. False, with what
    // the list holds in `where`, when the row is not there or lies wholly under that window.
    bool RowPointBeside(MonitorItemSettings* item, HWND over, POINT* point, std::string* where)
    {
        CRect rc, client, rcOver;
        const int row = RowOf(item);
        ::GetWindowRect(over, &rcOver);
        List().GetClientRect(&client);
        if (row >= 0 && List().GetItemRect(row, &rc, LVIR_BOUNDS)) {
            for (int x = std::min(rc.right, client.right) - 8; x > std::max(rc.left, client.left); x -= 4) {
                POINT p = {x, rc.CenterPoint().y};
                ::ClientToScreen(List().m_hWnd, &p);
                if (!rcOver.PtInRect(p)) {
                    *point = p;
                    return true;
                }
            }
        }
        *where = "the item's row " + std::to_string(row) + " of " + std::to_string(List().GetItemCount()) + ":";
        for (int r = 0; r < List().GetItemCount(); ++r) {
            MonitorItemWrapper* w = reinterpret_cast<MonitorItemWrapper*>(List().GetItemData(r));
            *where += " \"" + (w != NULL ? w->getItem()->getGeneral().name : std::string("-")) + "\"";
        }
        return false;
    }
    // dx moves the point aside: two clicks on one spot in quick succession are a double click
    POINT ButtonPoint(UINT id, int dx = 0)
    {
        for (int i = 0; i < ToolBar().GetButtonsCount(); i++)
            if (ToolBar().GetButtonCommand(i) == id) {
                POINT p = ToolBar().GetButton(i)->GetRect().CenterPoint();
                p.x += dx;
                ::ClientToScreen(ToolBar().m_hWnd, &p);
                return p;
            }
        ADD_FAILURE() << "no button " << id;
        return POINT{0, 0};
    }
    bool Enabled(UINT id) { return frame->IsCommandEnabled(id); }
    typedef std::vector<std::pair<std::string, orvtest::Script::Step>> Steps;
    // Properties by a click on the tool bar's button, then the steps given: they run once the
    // sheet and its general page are shown and the sheet is active.
    Steps AfterProperties(HWND& sheet, HWND& page, Steps then)
    {
        Steps steps = {
            {"Properties", [this] { return orvtest::queueClick(ButtonPoint(ID_PROPERTIES_TB), ToolBar().m_hWnd); }},
            {"sheet shown", [this, &sheet, &page] {
                 sheet = ShownPopup(hFrame);
                 page = sheet != NULL ? GeneralPageOf(sheet) : NULL;
                 return page != NULL && ::GetActiveWindow() == sheet;
             }},
        };
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }
    // The item's check count after its worker has finished the check it is in.
    bool Idle(MonitorItemSettings* item) { return !item->getStatus().busy && item->getStatus().totalChecks > 0; }
    void Select(MonitorItemSettings* item)
    {
        ASSERT_TRUE(orvtest::click(RowPoint(item), List().m_hWnd));
        ASSERT_TRUE(orvtest::pumpUntil([&] { return frame->GetSelectedWrapper() != NULL &&
                                                    frame->GetSelectedWrapper()->getItem() == item; }, 10000));
        orvtest::pumpWaiting();
    }
};

TEST_F(MainFrameCommandsTest, CommandsFollowTheSelectionAndActOnTheItem)
{
    MonitorItemSettings* port = AddItem("Closed port", 6);
    MonitorItemSettings* web = AddItem("Web page", 1);
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return List().GetItemCount() == 2; }, 10000));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return Idle(port) && Idle(web); }, 20000)) << "the first checks";
    EXPECT_EQ(NULL, ShownPopup(hFrame)) << "no wizard when there are items";

    // nothing selected: the item commands are off, Run all is on (every command is in the profile
    // from the start, so its state is set before a bar or a menu shows it)
    for (UINT id : {ID_PROPERTIES_TB, ID_DELETE_TB, ID_SUSPEND_TB, ID_ACTIVATE_TB, ID_RUN_NOW_TB, ID_CLEAR_STATS_TB,
                    ID_PROPERTIES, ID_DELETE, ID_LAST_PAGE}) {
        EXPECT_NE(nullptr, g_CmdManager->GetCommand(frame->GetProfileName(), id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(ID_RUN_ALL_TB));
    Picture("mainframe_10_items_none_selected");

    // an HTTP item selected: its commands on, Activate off, the last page on
    Select(web);
    for (UINT id : {ID_PROPERTIES_TB, ID_DELETE_TB, ID_SUSPEND_TB, ID_RUN_NOW_TB, ID_PROPERTIES, ID_LAST_PAGE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_ACTIVATE_TB));
    // a Port item: no downloaded page
    Select(port);
    EXPECT_FALSE(Enabled(ID_LAST_PAGE));
    Select(web);

    // Edit > Suspend by the menu bar's keys
    MenuCommand('E', 'S', "mainframe_11_edit_menu");
    ASSERT_TRUE(orvtest::pumpUntil([&] { return !web->getStatus().active; }, 10000));
    EXPECT_TRUE(Enabled(ID_ACTIVATE_TB));
    EXPECT_FALSE(Enabled(ID_SUSPEND_TB));
    EXPECT_FALSE(Enabled(ID_RUN_NOW_TB)) << "a suspended item does not run";
    // the row is written by the view's next pass over marked rows
    EXPECT_TRUE(orvtest::pumpUntil([&] { return StatusShown(web) == "Suspended"; }, 10000)) << StatusShown(web);
    Picture("mainframe_12_suspended");

    // the tool bar's Activate button
    ASSERT_TRUE(orvtest::click(ButtonPoint(ID_ACTIVATE_TB), ToolBar().m_hWnd));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return web->getStatus().active; }, 10000));
    EXPECT_TRUE(Enabled(ID_SUSPEND_TB));
    EXPECT_FALSE(Enabled(ID_ACTIVATE_TB));

    // the tool bar's Run now button: one more check
    const int before = web->getStatus().totalChecks;
    ASSERT_TRUE(orvtest::click(ButtonPoint(ID_RUN_NOW_TB), ToolBar().m_hWnd));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return web->getStatus().totalChecks > before && Idle(web); }, 20000));
    Picture("mainframe_13_run_now");

    // a row's context menu: Suspend, then Activate, each clicked. Each is done once the row shows
    // it: the rows are sorted by their status, and the view's pass that writes the row moves it,
    // so a right click sent before the pass can land on the row that takes its place.
    Select(port);
    const struct {
        UINT id;
        std::function<bool()> done;
        const char* picture;
    } context[] = {
        {ID_CTX_SUSPEND, [&] { return !port->getStatus().active && StatusShown(port) == "Suspended"; },
         "mainframe_14_context_menu"},
        {ID_CTX_ACTIVATE, [&] { return port->getStatus().active && StatusShown(port) != "Suspended"; }, ""},
    };
    POINT itemPoint = {0, 0};
    for (const auto& c : context) {
        orvtest::Script script({
            {"right click", [&] {
                 if (!orvtest::moveTo(RowPoint(port), List().m_hWnd))
                     return false;
                 orvtest::buttonDown(orvtest::Button::Right);
                 orvtest::buttonUp(orvtest::Button::Right);
                 return true;
             }},
            {"menu open", [] { return ReadyMenu() != NULL; }},
            {"picture", [&] {
                 if (*c.picture != '\0')
                     Picture(c.picture);
                 return true;
             }},
            {"to the item", [&] {
                 CExtPopupMenuWnd* menu = ReadyMenu();
                 if (menu == NULL)
                     return false;
                 CRect rc = menu->GetItemRect(menu->ItemFindPosForCmdID(c.id));
                 itemPoint = rc.CenterPoint();
                 ::ClientToScreen(menu->GetSafeHwnd(), &itemPoint);
                 Mouse(itemPoint, 0);
                 return true;
             }},
            {"on the item", [&] { return CursorAt(itemPoint); }},
            {"click", [&] {
                 Mouse(itemPoint, MOUSEEVENTF_LEFTDOWN);
                 Mouse(itemPoint, MOUSEEVENTF_LEFTUP);
                 return true;
             }},
            {"closed", [] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }},
        }, 10000);
        ASSERT_TRUE(script.run()) << script.failure;
        ASSERT_TRUE(orvtest::pumpUntil(c.done, 10000))
            << c.id << ": port " << (port->getStatus().active ? "active" : "suspended") << ", its row shows '"
            << StatusShown(port) << "', "
            << (frame->GetSelectedWrapper() != NULL && frame->GetSelectedWrapper()->getItem() == port ? "selected"
                                                                                                      : "not selected");
    }

    // Clear stats asks first: No keeps the statistics, Yes clears them
    ASSERT_TRUE(orvtest::pumpUntil([&] { return Idle(port); }, 20000));
    const int checks = port->getStatus().totalChecks;
    ASSERT_GT(checks, 0);
    {
        orvtest::Script script({
            {"clear", [&] { return orvtest::queueClick(ButtonPoint(ID_CLEAR_STATS_TB), ToolBar().m_hWnd); }},
            {"asked", [&] { return script_boxes_seen(1); }},
            {"again", [&] { return orvtest::queueClick(ButtonPoint(ID_CLEAR_STATS_TB, 4), ToolBar().m_hWnd); }},
            {"asked again", [&] { return script_boxes_seen(2); }},
        }, 10000);
        boxes = &script.boxes;
        script.boxes.answers = {IDNO, IDYES};
        ASSERT_TRUE(script.run()) << script.failure;
        EXPECT_EQ(std::vector<std::string>(2, CMainFrame::kClearStatsQuestion), script.boxes.texts);
    }
    EXPECT_EQ(0, port->getStatus().totalChecks);

    // Delete asks with the item's name: No keeps it, Yes removes its row and switches the
    // commands off
    {
        orvtest::Script script({
            {"delete", [&] { return orvtest::queueClick(ButtonPoint(ID_DELETE_TB), ToolBar().m_hWnd); }},
            {"asked", [&] { return script_boxes_seen(1); }},
            {"kept", [&] { return List().GetItemCount() == 2; }},
            {"delete again", [&] { return orvtest::queueClick(ButtonPoint(ID_DELETE_TB, 4), ToolBar().m_hWnd); }},
            {"asked again", [&] { return script_boxes_seen(2); }},
            {"gone", [&] { return List().GetItemCount() == 1; }},
        }, 10000);
        boxes = &script.boxes;
        script.boxes.answers = {IDNO, IDYES};
        ASSERT_TRUE(script.run()) << script.failure;
        EXPECT_EQ(std::vector<std::string>(2, CMainFrame::DeleteQuestion("Closed port")), script.boxes.texts);
    }
    EXPECT_EQ(-1, RowOf(port));
    EXPECT_FALSE(Enabled(ID_DELETE_TB));
    EXPECT_TRUE(Enabled(ID_RUN_ALL_TB)) << "one item is left";
    Picture("mainframe_15_deleted");

    // the tray icon, in the task bar Wine shows: a minimise with the tray preference hides the
    // window, a double click on the icon shows it again
    ASSERT_TRUE(frame->HasTrayIcon());
    EXPECT_EQ(static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE), frame->GetTrayIconData().cbSize);
    HWND tray = ::FindWindowA("Shell_TrayWnd", NULL);
    ASSERT_NE(HWND(NULL), tray) << "no task bar";
    CRect bar;
    ::GetWindowRect(tray, &bar);
    const POINT icon = {bar.right - 10, bar.CenterPoint().y};
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->IsWindowVisible()) << "hidden in the tray";
    EXPECT_FALSE(frame->IsIconic());
    Picture("mainframe_17_hidden_in_tray");
    ASSERT_TRUE(orvtest::doubleClick(icon, NULL));
    ASSERT_TRUE(orvtest::pumpUntil([&] { return frame->IsWindowVisible() != FALSE; }, 10000));
    orvtest::pumpWaiting();
    // the list fills its view again, no more: its last rows and scroll bar are not under the
    // status bar
    CRect view, list;
    frame->GetListView()->GetClientRect(&view);
    frame->GetListView()->ClientToScreen(&view);
    List().GetWindowRect(&list);
    EXPECT_EQ(view.top, list.top);
    EXPECT_EQ(view.bottom, list.bottom) << "the list is " << list.Height() - view.Height() << " px taller than its view";
    EXPECT_EQ(view.Width(), list.Width());
    Picture("mainframe_18_shown_from_tray");
}



// The edit path as a user takes it: Properties from the frame's tool bar, the sheet filled by the
// frame's own fill from the item's records, a new name typed and the protocol changed, OK; the
// records hold the edit, the item gets a worker of its new kind, and the stored file holds it.
TEST_F(MainFrameCommandsTest, PropertiesFromTheFrameAreFilledEditedAndAppliedWithANewWorker)
{
    MonitorItemSettings* item = AddItem("Shop page", 1);
    item->getGeneral().port = 9;   // closed too, and within the page's port range
    item->getGeneral().interval = 45;
    item->getGeneral().intervalUnit = 2;   // minutes
    item->getHttp().searchText = "Welcome";
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0 && Idle(item); }, 20000)) << "the first check";
    Select(item);
    const size_t checksBefore = static_cast<size_t>(item->historyEnd() - item->historyBegin());
    ASSERT_GT(checksBefore, 0u);
    const Counts before = CountsOf(item);
    CountWakes();
    EXPECT_NE(200, (item->historyEnd() - 1)->code) << "an HTTP check of a closed port has no status";

    const std::string port = "9";
    HWND sheet = NULL, page = NULL, combo = NULL;
    orvtest::Script script(AfterProperties(sheet, page, {
        {"filled from the item", [&] {
             combo = ::GetDlgItem(page, CItemPropertiesDlg::IDC_PROTOCOL);
             EXPECT_EQ("Shop page", wintest::ItemText(page, CItemPropertiesDlg::IDC_NAME));
             EXPECT_EQ("127.0.0.1", wintest::ItemText(page, CItemPropertiesDlg::IDC_ADDRESS));
             EXPECT_EQ("45", wintest::ItemText(page, CItemPropertiesDlg::IDC_FREQUENCY));
             EXPECT_EQ("Minutes", wintest::ItemText(page, CItemPropertiesDlg::IDC_UNIT));
             EXPECT_EQ(port, wintest::ItemText(page, CItemPropertiesDlg::IDC_PORT));
             EXPECT_EQ("HTTP (Page download)", wintest::TextOf(combo));
             EXPECT_TRUE(wintest::Checked(page, CItemPropertiesDlg::IDC_ACTIVE));
             wintest::PictureOf(sheet, "mainframe_19_properties_filled");
             return true;
         }},
        {"name", [&, typed = false]() mutable {
             return wintest::TypeInto(page, CItemPropertiesDlg::IDC_NAME, "Shop port", "Shop port", typed);
         }},
        {"Port", [&] {
             ::SetFocus(combo);
             orvtest::pressKey(VK_END);
             return true;
         }},
        {"Port shown", [&] {
             return wintest::TextOf(combo) == "Port" && wintest::ItemText(page, CItemPropertiesDlg::IDC_PORT) == port;
         }},
        {"OK", [&] { return wintest::QueueClickItem(sheet, IDOK); }},
        {"closed", [&] { return !::IsWindow(sheet); }},
    }), 30000);
    ASSERT_TRUE(script.run()) << script.failure << " " << ::testing::PrintToString(script.boxes.texts);
    EXPECT_EQ(std::vector<std::string>{}, script.boxes.texts);

    // the records hold the edit; the protocol record of the old kind is kept
    const ItemGeneralSettings& general = item->getGeneral();
    EXPECT_EQ("Shop port", general.name);
    EXPECT_EQ(6, general.type);
    EXPECT_EQ(9, general.port);
    EXPECT_EQ(45, general.interval);
    EXPECT_EQ("Welcome", item->getHttp().searchText);
    // the new worker is a port check (its results carry code 200), which checks at once, once:
    // one result, one failure (the port is closed), one cycle in the log
    ExpectOneCheckMore(item, before, wakes);
    EXPECT_EQ(checksBefore + 1, static_cast<size_t>(item->historyEnd() - item->historyBegin()));
    EXPECT_EQ(200, (item->historyEnd() - 1)->code);
    EXPECT_TRUE(WorkerManager::instance()->isRunning(item));

    // what is stored: options.cfg read back after the item's save
    item->save();
    std::vector<std::string> values;
    const std::string stored = orvtest::readFile(item->getDirectory() + "options.cfg");
    for (size_t start = 0, bar; (bar = stored.find('|', start)) != std::string::npos; start = bar + 1)
        values.push_back(stored.substr(start, bar - start));
    ASSERT_EQ(51u, values.size()) << stored;
    EXPECT_EQ("Shop port", values[0]);
    EXPECT_EQ("1", values[2]) << "still active";
    EXPECT_EQ("45", values[3]);
    EXPECT_EQ("2", values[4]);
    EXPECT_EQ("6", values[5]);
    EXPECT_EQ("Welcome", values[7]);
    EXPECT_EQ(port, values[32]);
}

// The shell's "TaskbarCreated" adds the tray icon whatever the first add did: a program started
// before the task bar existed has no icon until then. Without an icon a minimise to the tray
// leaves the window reachable.
TEST_F(MainFrameCommandsTest, TaskbarCreatedAddsTheTrayIconAlsoWhenTheFirstAddFailed)
{
    AddItem("Tray icon", 6);
    Open();
    ASSERT_TRUE(frame->HasTrayIcon());
    // as after a failed first add: no icon
    frame->RemoveTrayIcon();
    ASSERT_FALSE(frame->HasTrayIcon());
    frame->SendMessage(::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(frame->HasTrayIcon()) << "the shell came up: the icon is added";
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->IsWindowVisible()) << "with its icon the frame hides in the tray";
    frame->ShowWindow(SW_SHOW);
}

// The tray menu's Close while the item's properties are open: the properties command still runs
// under its dialog and goes on with the frame, its view and its bars when the dialog ends, so the
// close is refused and the sheet is in front when the menu has gone; the frame (its kept handle)
// lives on and takes commands afterwards.
TEST_F(MainFrameCommandsTest, TrayCloseWhileThePropertiesAreOpenIsRefusedAndTheFrameLivesOn)
{
    MonitorItemSettings* web = AddItem("Properties open", 1);
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(web) >= 0; }, 10000));
    Select(web);
    HWND sheet = NULL;
    POINT closePoint = {0, 0};
    bool frameAfterClose = false, sheetAfterClose = false;
    HWND foregroundAfterClose = NULL;
    orvtest::Script script({
        {"properties", [&] { return frame->PostMessage(WM_COMMAND, ID_PROPERTIES, 0) != FALSE; }},
        {"sheet shown", [&] { return (sheet = ShownPopup(hFrame)) != NULL; }},
        // the picture below shows the sheet under the menu: it has painted first
        {"sheet painted",
         [&] {
             struct Walk {
                 static BOOL CALLBACK unpainted(HWND hWnd, LPARAM found)
                 {
                     if (::IsWindowVisible(hWnd) && ::GetUpdateRect(hWnd, NULL, FALSE))
                         *reinterpret_cast<bool*>(found) = true;
                     return TRUE;
                 }
             };
             bool found = false;
             Walk::unpainted(sheet, reinterpret_cast<LPARAM>(&found));
             ::EnumChildWindows(sheet, &Walk::unpainted, reinterpret_cast<LPARAM>(&found));
             return !found;
         }},
        {"tray right click",
         [&] {
             return frame->PostMessage(CMainFrame::WM_TRAY_NOTIFY, CMainFrame::kTrayIconId, WM_RBUTTONUP) != FALSE;
         }},
        {"tray menu open", [] { return ReadyMenu() != NULL; }},
        {"to Close",
         [&] {
             CExtPopupMenuWnd* menu = ReadyMenu();
             if (menu == NULL)
                 return false;
             Picture("mainframe_21_tray_menu_over_properties");
             closePoint = menu->GetItemRect(menu->ItemFindPosForCmdID(ID_TRAY_CLOSE)).CenterPoint();
             ::ClientToScreen(menu->GetSafeHwnd(), &closePoint);
             Mouse(closePoint, 0);
             return true;
         }},
        {"on Close", [&] { return CursorAt(closePoint); }},
        {"click",
         [&] {
             Mouse(closePoint, MOUSEEVENTF_LEFTDOWN);
             Mouse(closePoint, MOUSEEVENTF_LEFTUP);
             return true;
         }},
        {"menu closed", [] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }},
        {"close handled",
         [&] {
             orvtest::pumpWaiting();
             frameAfterClose = ::IsWindow(hFrame) != FALSE;
             sheetAfterClose = ::IsWindow(sheet) != FALSE;
             foregroundAfterClose = ::GetForegroundWindow();
             return true;
         }},
        {"Esc", [&] {
             ::SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
             return true;
         }},
        {"sheet gone", [&] { return !::IsWindow(sheet); }},
    }, 20000);
    ASSERT_TRUE(script.run()) << script.failure;
    EXPECT_TRUE(frameAfterClose) << "the frame was destroyed under its dialog";
    EXPECT_TRUE(sheetAfterClose);
    // the tray menu left the sheet in front, not its disabled frame
    EXPECT_EQ(sheet, foregroundAfterClose);
    ASSERT_TRUE(::IsWindow(hFrame));
    // the frame goes on: its command states follow the selection still
    EXPECT_TRUE(Enabled(ID_PROPERTIES_TB));
    Picture("mainframe_22_after_refused_close");
}

// Each command of the tray menu, as the menu delivers it (posted to the frame once the menu has
// ended and the dialog is back in front), while Application Preferences runs over the frame hidden
// in the tray: the disabled frame is not activated (no WM_ACTIVATE reaches it), the dialog stays
// the active window, and Restore shows the frame under it. Before, Restore showed the frame with
// an activation: the disabled frame was active over its dialog until the system handed the
// activation back (the program test by real input sees only that end; here the frame's messages
// tell).
TEST_F(MainFrameCommandsTest, TrayMenuCommandsWhileADialogRunsDoNotActivateTheDisabledFrame)
{
    AddItem("Tray menu", 6);
    Open();
    const struct {
        UINT command;
        const char* picture;
    } cases[] = {
        {ID_TRAY_RESTORE, "mainframe_29_tray_restore_over_preferences"},
        {ID_TRAY_RUN_ALL, "mainframe_29_tray_run_all_over_preferences"},
        {ID_TRAY_CLOSE, "mainframe_29_tray_close_over_preferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_FALSE(frame->IsWindowVisible()) << "hidden in the tray";
        HWND dialog = NULL;
        std::unique_ptr<orvtest::MessageRecorder> activations;
        std::vector<orvtest::Message> received;
        HWND activeAfter = NULL;
        bool frameShownAfter = false;
        const UINT marker = ::RegisterWindowMessageA("orvtest tray command handled");
        orvtest::Script script({
            {"preferences", [&] { return frame->PostMessage(WM_COMMAND, ID_PREFERENCES, 0) != FALSE; }},
            {"dialog shown", [&] { return (dialog = ShownPopup(hFrame)) != NULL && ::GetActiveWindow() == dialog; }},
            {"command",
             [&] {
                 activations.reset(new orvtest::MessageRecorder(hFrame, {WM_ACTIVATE, marker}));
                 // the marker comes after the command in the frame's queue
                 return frame->PostMessage(WM_COMMAND, c.command, 0) != FALSE && frame->PostMessage(marker) != FALSE;
             }},
            {"command handled",
             [&] {
                 bool handled = false;
                 for (const orvtest::Message& m : activations->received())
                     handled = handled || m.message == marker;
                 if (!handled)
                     return false;
                 orvtest::pumpWaiting();
                 activeAfter = ::GetActiveWindow();
                 frameShownAfter = frame->IsWindowVisible() != FALSE;
                 received = activations->received();
                 // the dialog's end activates the frame, as it should
                 activations.reset();
                 Picture(c.picture);
                 return true;
             }},
            {"Esc", [&] {
                 ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                 return true;
             }},
            {"dialog gone", [&] { return !::IsWindow(dialog); }},
        }, 20000);
        ASSERT_TRUE(script.run()) << script.failure;
        for (const orvtest::Message& m : received)
            if (m.message == WM_ACTIVATE) {
                EXPECT_EQ(WA_INACTIVE, LOWORD(m.wParam)) << "the disabled frame was activated";
            }
        EXPECT_EQ(dialog, activeAfter) << "the dialog is not the active window";
        EXPECT_EQ(c.command == ID_TRAY_RESTORE, frameShownAfter) << "Restore shows the frame, the others leave it hidden";
        EXPECT_TRUE(::IsWindow(hFrame));
    }
    frame->ShowWindow(SW_SHOW);
}

// ---- a close while a menu of the frame is open ----

// A window's procedure wrapped while a row runs: at the return of each message the row watches
// (the handler that ran a menu's loop, the command that ran a dialog) it notes whether the
// frame's window, by the handle kept, was still there. The frame's object cannot be asked: it
// would be gone with its window.
class ReturnWatch {
public:
    typedef std::function<bool(UINT, WPARAM, LPARAM)> Watched;
    ReturnWatch(HWND hWnd, HWND hFrame, Watched watched) : m_hWnd(hWnd), m_hFrame(hFrame), m_watched(std::move(watched))
    {
        watches()[hWnd] = this;
        m_pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
    ~ReturnWatch()
    {
        if (m_hWnd != NULL && ::IsWindow(m_hWnd) && (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == Proc)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnOld);
        if (m_hWnd != NULL)
            watches().erase(m_hWnd);
    }
    ReturnWatch(const ReturnWatch&) = delete;
    ReturnWatch& operator=(const ReturnWatch&) = delete;

    // at each watched message's return, in order: the frame's window was there
    std::vector<bool> frameThere;

private:
    static std::map<HWND, ReturnWatch*>& watches()
    {
        static std::map<HWND, ReturnWatch*> all;
        return all;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        auto it = watches().find(hWnd);
        if (it == watches().end())
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
        ReturnWatch* p = it->second;
        const WNDPROC pfnOld = p->m_pfnOld;
        if (nMsg == WM_NCDESTROY) {
            // the window goes: its procedure handed back before it runs its last message
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnOld);
            watches().erase(hWnd);
            p->m_hWnd = NULL;
        }
        // asked before: what the message points to may be gone after it
        const bool bWatched = p->m_watched(nMsg, wParam, lParam);
        const LRESULT lResult = ::CallWindowProcA(pfnOld, hWnd, nMsg, wParam, lParam);
        if (bWatched)
            p->frameThere.push_back(::IsWindow(p->m_hFrame) != FALSE);
        return lResult;
    }

    HWND m_hWnd;
    HWND m_hFrame;
    Watched m_watched;
    WNDPROC m_pfnOld = NULL;
};

// The close Wine's taskkill sends: to every window of the program, here those of the frame (its
// own and those it owns, the menu and the dialog), in their order on the screen, top first.
void PostCloseToEveryWindowOf(HWND frame)
{
    struct Walk {
        static BOOL CALLBACK close(HWND hWnd, LPARAM lParam)
        {
            const HWND frame = reinterpret_cast<HWND>(lParam);
            bool ours = AfxNormalizeHandle(hWnd) == AfxNormalizeHandle(frame);
            for (HWND owner = ::GetWindow(hWnd, GW_OWNER); owner != NULL && !ours; owner = ::GetWindow(owner, GW_OWNER))
                ours = AfxNormalizeHandle(owner) == AfxNormalizeHandle(frame);
            if (ours && ::IsWindowVisible(hWnd))
                ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return TRUE;
        }
    };
    ::EnumThreadWindows(::GetCurrentThreadId(), &Walk::close, reinterpret_cast<LPARAM>(frame));
}

// A close that comes while a popup menu of the frame is open: the menu's loop runs inside the
// frame's handler that opened it (the tray message, the list's right click), and dispatches the
// command chosen and whatever that command runs. The frame is still there when that handler
// returns, and when the command whose dialog the menu was opened over returns; the open menu is
// closed first and the frame closes after them. Rows: the tray menu over the frame and the
// list's context menu, each with a close sent to the frame; the tray menu's own Close; the tray
// menu over Preferences with a close sent to every window, as taskkill does (the dialog ends
// with it, and its end enables the frame while the menu's loop still runs); the tray menu over
// the Clear statistics question, the close sent to the frame alone answering it No. Freed memory
// is filled meanwhile. Before, the frame was destroyed inside the menu's loop: the handler, and
// the dialog's command under it, went on with a frame that was gone.
TEST_F(MainFrameCommandsTest, ACloseWhileAMenuOfTheFrameIsOpenComesAfterTheMenuAndTheCommandUnderIt)
{
    MonitorItemSettings* item = AddItem("Closed with a menu open", 6);
    enum class Over { Frame, Preferences, Question };
    enum class Opened { Tray, List };
    enum class Close { ToFrame, Chosen, ToEveryWindow };
    const struct {
        const char* name;
        Over over;
        Opened menu;
        Close close;
    } cases[] = {
        {"the tray menu, a close to the frame", Over::Frame, Opened::Tray, Close::ToFrame},
        {"the tray menu's Close", Over::Frame, Opened::Tray, Close::Chosen},
        {"the list's context menu, a close to the frame", Over::Frame, Opened::List, Close::ToFrame},
        {"the tray menu over Preferences, a close to every window", Over::Preferences, Opened::Tray,
         Close::ToEveryWindow},
        {"the tray menu over a question, a close to the frame", Over::Question, Opened::Tray, Close::ToFrame},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        Open();
        ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0 && Idle(item); }, 20000));
        const int checks = item->getStatus().totalChecks;
        if (c.over == Over::Question || c.menu == Opened::List)
            Select(item);
        const UINT command = c.over == Over::Preferences ? ID_PREFERENCES : c.over == Over::Question ? ID_CLEAR_STATS : 0;
        ReturnWatch frameReturns(hFrame, hFrame, [command](UINT nMsg, WPARAM wParam, LPARAM) {
            return nMsg == CMainFrame::WM_TRAY_NOTIFY || (command != 0 && nMsg == WM_COMMAND && LOWORD(wParam) == command);
        });
        ReturnWatch viewReturns(frame->GetListView()->m_hWnd, hFrame, [](UINT nMsg, WPARAM, LPARAM lParam) {
            return nMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(NM_RCLICK);
        });
        HWND dialog = NULL;
        CExtPopupMenuWnd* menu = NULL;
        POINT point = {0, 0};
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps;
        if (command != 0) {
            steps.push_back({"command", [&] { return frame->PostMessage(WM_COMMAND, command, 0) != FALSE; }});
            steps.push_back({"dialog shown", [&] { return (dialog = ShownPopup(hFrame)) != NULL; }});
        }
        if (c.menu == Opened::Tray) {
            steps.push_back({"tray right click", [&] {
                                 return frame->PostMessage(CMainFrame::WM_TRAY_NOTIFY, CMainFrame::kTrayIconId,
                                                           WM_RBUTTONUP) != FALSE;
                             }});
        } else {
            steps.push_back({"to the row", [&] {
                                 Mouse(point = RowPoint(item), 0);
                                 return true;
                             }});
            steps.push_back({"on the row", [&] { return CursorAt(point); }});
            steps.push_back({"right click", [&] {
                                 Mouse(point, MOUSEEVENTF_RIGHTDOWN);
                                 Mouse(point, MOUSEEVENTF_RIGHTUP);
                                 return true;
                             }});
        }
        steps.push_back({"menu open", [&] {
                             if ((menu = ReadyMenu()) == NULL)
                                 return false;
                             Picture("mainframe_32_close_with_menu_" + std::to_string(row));
                             return true;
                         }});
        if (c.close == Close::Chosen) {
            steps.push_back({"to Close", [&] {
                                 point = menu->GetItemRect(menu->ItemFindPosForCmdID(ID_TRAY_CLOSE)).CenterPoint();
                                 ::ClientToScreen(menu->GetSafeHwnd(), &point);
                                 Mouse(point, 0);
                                 return true;
                             }});
            steps.push_back({"on Close", [&] { return CursorAt(point); }});
            steps.push_back({"click", [&] {
                                 Mouse(point, MOUSEEVENTF_LEFTDOWN);
                                 Mouse(point, MOUSEEVENTF_LEFTUP);
                                 return true;
                             }});
        } else if (c.close == Close::ToEveryWindow) {
            steps.push_back({"close to every window", [&] {
                                 PostCloseToEveryWindowOf(hFrame);
                                 return true;
                             }});
        } else {
            steps.push_back({"close", [&] { return ::PostMessageA(hFrame, WM_CLOSE, 0, 0) != FALSE; }});
        }
        steps.push_back({"frame closed", [&] { return !::IsWindow(hFrame); }});
        {
            FreedMemoryFilled filled;
            orvtest::Script script(steps, 20000);
            // the question is left to the close
            script.boxes.answers = {orvtest::MessageBoxes::kLeftOpen};
            const bool ran = script.run();
            if (!::IsWindow(hFrame))
                frame = NULL;   // deleted with its window
            ASSERT_TRUE(ran) << script.failure;
            EXPECT_EQ(c.over == Over::Question ? 1u : 0u, script.boxes.texts.size());
        }
        // the menu's handler (the frame's tray message, the view's right click), and the command
        const size_t handlers = 1 + (command != 0 ? 1 : 0);
        EXPECT_EQ(handlers, frameReturns.frameThere.size() + viewReturns.frameThere.size());
        for (bool there : frameReturns.frameThere)
            EXPECT_TRUE(there) << "the frame was destroyed under its handler";
        for (bool there : viewReturns.frameThere)
            EXPECT_TRUE(there) << "the frame was destroyed under the view's right click";
        EXPECT_FALSE(::IsWindow(dialog)) << "the dialog went with the frame";
        EXPECT_FALSE(CExtPopupMenuWnd::IsAnyMenuTracked());
        EXPECT_GE(item->getStatus().totalChecks, checks) << "the question was answered Yes";
    }
}

// ---- dialogs over dialogs, and the item commands while one runs ----

// The page of a sheet that holds a control with that id, shown.
HWND PageWith(HWND sheet, int id)
{
    for (HWND child = ::GetWindow(sheet, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgItem(child, id) != NULL && ::IsWindowVisible(child))
            return child;
    return NULL;
}

struct FrontSearch {
    HWND frame, found;
};

BOOL CALLBACK FindFrontDialog(HWND hWnd, LPARAM lParam)
{
    FrontSearch* search = reinterpret_cast<FrontSearch*>(lParam);
    if (!::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd) ||
        (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
        return TRUE;
    for (HWND owner = ::GetWindow(hWnd, GW_OWNER); owner != NULL; owner = ::GetWindow(owner, GW_OWNER))
        if (AfxNormalizeHandle(owner) == AfxNormalizeHandle(search->frame)) {
            search->found = hWnd;
            return FALSE;
        }
    return TRUE;
}

// The frame's dialog in front: the first shown, enabled window with a caption, in the z-order,
// that the frame owns directly or through another window; NULL when none is open.
HWND FrontDialogOf(HWND frame)
{
    FrontSearch search = {frame, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindFrontDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window the user opened from another one of the frame's dialogs (a dialog, a sheet, the file
// chooser), shown and active: its owner is the window it was opened from.
HWND ActiveOver(HWND opener)
{
    HWND active = ::GetActiveWindow();
    return active != NULL && active != opener && ::IsWindowVisible(active) ? active : NULL;
}

// Each window opened from a dialog of the item's properties, by real clicks, and closed by OK
// and by Esc: the HTTP settings (opened with no parent) from the sheet, the "Set Alarm Actions"
// sheet from the alarm page, the file chooser from its Sound page. When each ends, the window
// that opened it is the active one with the keyboard, and the frame stays disabled behind; a click
// on the frame's list reaches nothing. Before, the settings dialog belonged to the frame: its end
// made the frame the active window, over the sheet still open, with the keyboard in its list.
TEST_F(MainFrameCommandsTest, AWindowOpenedFromTheirDialogGivesTheKeyboardBackAndLeavesTheFrameDisabled)
{
    MonitorItemSettings* item = AddItem("Nested dialogs", 1);
    item->getGeneral().port = 9;
    Open();
    // the main window, as in the program: a dialog given no parent starts from it
    struct MainWindow {
        explicit MainWindow(CWnd* pFrame) { AfxGetApp()->m_pMainWnd = pFrame; }
        ~MainWindow() { AfxGetApp()->m_pMainWnd = NULL; }
    } mainWindow(frame);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0; }, 10000));
    Select(item);
    std::vector<std::string> failures;
    HWND sheet = NULL, page = NULL, alarmPage = NULL, actions = NULL, soundPage = NULL, inner = NULL;
    // after the window opened from `opener` has gone: `opener` takes the input again, the frame
    // does not
    auto backIn = [&](HWND opener, const std::string& what) {
        if (::IsWindow(inner))
            return false;
        orvtest::pumpWaiting();
        if (::IsWindowEnabled(hFrame))
            failures.push_back(what + ": the frame was enabled");
        if (::GetActiveWindow() != opener)
            failures.push_back(what + ": the window it was opened from is not the active one");
        HWND focus = ::GetFocus();
        if (focus == NULL || (focus != opener && !::IsChild(opener, focus)))
            failures.push_back(what + ": the keyboard is not in the window it was opened from (" +
                               wintest::DescribeFocus() + ")");
        return true;
    };
    // the window opened from `opener`, active: it is ended by the key, or by a click on its OK
    // without one
    auto shownOver = [&](HWND opener, WORD key, const std::string& what) {
        if ((inner = ActiveOver(opener)) == NULL)
            return false;
        if (AfxNormalizeHandle(::GetWindow(inner, GW_OWNER)) != AfxNormalizeHandle(opener))
            failures.push_back(what + ": not owned by the window it was opened from");
        if (key != 0)
            orvtest::pressKey(key);
        return key != 0 || wintest::QueueClickItem(inner, IDOK);
    };
    std::unique_ptr<orvtest::MessageRecorder> listClicks;
    orvtest::Script script(AfterProperties(sheet, page, {
        {"Settings", [&] { return wintest::QueueClickItem(page, CItemPropertiesDlg::IDC_SETTINGS); }},
        {"settings shown, OK", [&] { return shownOver(sheet, 0, "settings, OK"); }},
        {"settings ended by OK", [&] { return backIn(sheet, "settings, OK"); }},
        {"picture", [&] {
             wintest::PictureOf(sheet, "mainframe_30_sheet_after_settings");
             return true;
         }},
        {"Settings again", [&] { return wintest::QueueClickItem(page, CItemPropertiesDlg::IDC_SETTINGS); }},
        {"settings shown, Esc", [&] { return shownOver(sheet, VK_ESCAPE, "settings, Esc"); }},
        {"settings ended by Esc", [&] { return backIn(sheet, "settings, Esc"); }},
        {"to the alarm page", [&] {
             orvtest::pressKey(VK_TAB, orvtest::kCtrl);
             return true;
         }},
        {"alarm page shown", [&] { return (alarmPage = PageWith(sheet, CAlarmSettingDlg::IDC_AUTO_RESET)) != NULL; }},
        {"Actions", [&] { return wintest::QueueClickItem(alarmPage, CAlarmSettingDlg::IDC_ACTIONS); }},
        {"actions shown", [&] {
             if ((actions = ActiveOver(sheet)) == NULL)
                 return false;
             if (AfxNormalizeHandle(::GetWindow(actions, GW_OWNER)) != AfxNormalizeHandle(sheet))
                 failures.push_back("actions: not owned by the properties sheet");
             return true;
         }},
        {"the Sound tab", [&] {
             // the third tab: Commands, Email, Sound, Visual
             HWND tabs = reinterpret_cast<HWND>(::SendMessageA(actions, PSM_GETTABCONTROL, 0, 0));
             RECT rc = {};
             if (tabs == NULL || !::SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc)))
                 return false;
             return orvtest::click(orvtest::screenPoint(tabs, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}),
                                   tabs);
         }},
        {"sound page shown", [&] {
             return (soundPage = PageWith(actions, CAlarmActionSoundPage::IDC_LOOP)) != NULL;
         }},
        {"Browse", [&] { return wintest::QueueClickItem(soundPage, CAlarmActionSoundPage::IDC_BROWSE); }},
        {"file chooser shown, Esc", [&] { return shownOver(actions, VK_ESCAPE, "file chooser, Esc"); }},
        {"file chooser ended by Esc", [&] {
             if (!backIn(actions, "file chooser, Esc"))
                 return false;
             if (::IsWindowEnabled(sheet))
                 failures.push_back("file chooser, Esc: the properties sheet was enabled under the actions");
             wintest::PictureOf(actions, "mainframe_31_actions_after_file_chooser");
             inner = actions;
             orvtest::pressKey(VK_ESCAPE);
             return true;
         }},
        {"actions ended by Esc", [&] { return backIn(sheet, "actions, Esc"); }},
        {"a click on the frame's list", [&, clicked = false]() mutable {
             // on the row where it shows beside the sheet, once
             if (!clicked) {
                 POINT onRow = {};
                 std::string where;
                 if (!RowPointBeside(item, sheet, &onRow, &where)) {
                     failures.push_back("no part of the item's row shows beside the properties sheet: " + where);
                     return true;
                 }
                 listClicks.reset(new orvtest::MessageRecorder(List().m_hWnd, {WM_LBUTTONDOWN, WM_LBUTTONUP}));
                 orvtest::moveTo(onRow);
                 orvtest::buttonDown();
                 orvtest::buttonUp();
                 clicked = true;
             }
             // a click on the sheet comes after it: once that one is taken, so was the first (the
             // trigger's check box: the page's control that is enabled whatever the item's alarm)
             return wintest::Toggle(alarmPage, CAlarmSettingDlg::IDC_TRIGGER);
         }},
        {"Esc on the sheet", [&] {
             if (listClicks) {
                 EXPECT_EQ(0u, listClicks->received().size()) << "the frame's list took a click";
             }
             EXPECT_EQ(sheet, ::GetActiveWindow());
             listClicks.reset();
             orvtest::pressKey(VK_ESCAPE);
             return true;
         }},
        {"sheet gone", [&] { return !::IsWindow(sheet); }},
    }), 30000);
    ASSERT_TRUE(script.run()) << script.failure << " " << ::testing::PrintToString(failures);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    EXPECT_TRUE(::IsWindowEnabled(hFrame)) << "the sheet's end gives the frame back";
    EXPECT_EQ(hFrame, ::GetActiveWindow());
}

// F1 in each dialog the frame runs, and in the windows opened from them, on a tab, a button or an
// edit (no help file: the help is a box that says so), then Enter on that box by real input: the box
// came up over the dialog and owned by it, and at its end the frame is still disabled and the dialog
// the active window with the keyboard; Delete, Exit and New sent to the frame then are refused with
// their log lines, and no question is asked. Before, the sheets, the wizard and the test run did not
// answer F1 and it went up to the frame, whose help box the disabled frame owned: its end gave the
// frame back, enabled and active under the dialog still open, and every refusal with it. F1 in a
// message box (a question, a refusal, a help box) brings one box of help, over the box; before, the
// box asked its owner for help twice, and a second help box followed the first.
TEST_F(MainFrameCommandsTest, HelpInADialogGoesOverItAndLeavesTheFrameDisabled)
{
    MonitorItemSettings* item = AddItem("Help over a dialog", 1);   // HTTP: it has its settings dialog
    Open();
    // the main window, as in the program: what goes over the window in use starts from it
    struct MainWindow {
        explicit MainWindow(CWnd* pFrame) { AfxGetApp()->m_pMainWnd = pFrame; }
        ~MainWindow() { AfxGetApp()->m_pMainWnd = NULL; }
    } mainWindow(frame);
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0 && Idle(item); }, 20000));
    Select(item);
    ASSERT_FALSE(FileExists(ContextHelpMap::helpFile())) << "the help file is there: its engine would be asked";
    const size_t items = MonitorItemWrapperManager::instance()->count();

    HWND dialog = NULL, sheet = NULL, page = NULL;
    HWND lastFocus = NULL;
    // a real click on a tab of a sheet's tab control, done when the tab control has the keyboard
    auto tabOf = [&](int index) -> orvtest::Script::Step {
        return [&, index] {
            HWND tabs = reinterpret_cast<HWND>(::SendMessageA(dialog, PSM_GETTABCONTROL, 0, 0));
            if (tabs != NULL && ::GetFocus() == tabs)
                return true;
            RECT rc = {};
            if (tabs != NULL && ::GetFocus() != lastFocus &&
                ::SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc))) {
                lastFocus = ::GetFocus();
                const POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
                orvtest::click(orvtest::screenPoint(tabs, centre), tabs);
            }
            return false;
        };
    };
    // Tab by real keys until the control has the keyboard (a key once the last one has moved it)
    auto tabTo = [&](std::function<HWND()> control) -> orvtest::Script::Step {
        return [&, control] {
            HWND target = control();
            if (target != NULL && ::GetFocus() == target)
                return true;
            if (::GetFocus() != lastFocus) {
                lastFocus = ::GetFocus();
                orvtest::pressKey(VK_TAB);
            }
            return false;
        };
    };
    auto clickInto = [&](std::function<HWND()> control) -> orvtest::Script::Step {
        return [&, control] {
            HWND target = control();
            return target != NULL && wintest::FocusEdit(::GetParent(target), ::GetDlgCtrlID(target), false);
        };
    };
    auto generalPage = [&] { return page = GeneralPageOf(sheet); };
    typedef std::vector<std::pair<std::string, orvtest::Script::Step>> Steps;
    // the properties sheet, by the tool bar's button
    auto properties = [&]() -> Steps {
        return {
            {"Properties", [&] { return orvtest::queueClick(ButtonPoint(ID_PROPERTIES_TB), ToolBar().m_hWnd); }},
            {"sheet shown", [&] {
                 sheet = ShownPopup(hFrame);
                 return sheet != NULL && generalPage() != NULL && ::GetActiveWindow() == (dialog = sheet);
             }},
        };
    };
    // a window opened by a click on a button of the window in front (or of its page)
    HWND from = NULL;
    auto opened = [&](std::function<HWND()> opener, int button) -> Steps {
        return {
            {"open", [&, opener, button] {
                 from = ::GetAncestor(opener(), GA_ROOT);
                 return wintest::QueueClickItem(opener(), button);
             }},
            {"opened", [&] {
                 return (dialog = ActiveOver(from)) != NULL && ::IsWindowEnabled(dialog) &&
                        AfxNormalizeHandle(::GetWindow(dialog, GW_OWNER)) == AfxNormalizeHandle(from);
             }},
        };
    };
    // a dialog of the frame's, by its command
    auto command = [&](UINT id) -> Steps {
        return {
            {"command", [&, id] { return frame->PostMessage(WM_COMMAND, id, 0) != FALSE; }},
            {"shown", [&] {
                 return (dialog = ShownPopup(hFrame)) != NULL && ::GetActiveWindow() == dialog;
             }},
        };
    };
    auto plus = [](Steps a, const Steps& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Steps toAlarmPage = {
        {"to the alarm page", [] { orvtest::pressKey(VK_TAB, orvtest::kCtrl); return true; }},
        {"alarm page shown", [&] { return PageWith(sheet, CAlarmSettingDlg::IDC_AUTO_RESET) != NULL; }},
    };
    // a message box of the program's over the window in front: F1 then goes to the box
    auto aBox = [&]() -> Steps {
        return {{"a box over it", [&] {
                     HWND active = ::GetActiveWindow();
                     if (active == NULL || active == from || orvtest::className(active) != "#32770" ||
                         CWnd::FromHandlePermanent(active) != NULL || !::IsWindowVisible(active))
                         return false;
                     dialog = active;
                     return true;
                 }}};
    };
    // the box of help over the window in front, made by F1
    auto helpOver = [&]() -> Steps {
        return plus({{"F1 for help", [&] {
                          from = dialog;
                          orvtest::pressKey(VK_F1);
                          return true;
                      }}},
                    aBox());
    };
    // the wizard's second page with its frequency emptied, and Next: the framework's "Please
    // enter an integer."
    auto noInteger = [&]() -> Steps {
        return {
            {"address", [&, typed = false]() mutable {
                 HWND first = PageWith(dialog, CWizardPageFirst::IDC_ADDRESS);
                 return first != NULL && wintest::TypeInto(first, CWizardPageFirst::IDC_ADDRESS, "integer", "integer", typed);
             }},
            {"Next", [&] { return wintest::ClickItem(dialog, ID_WIZNEXT); }},
            {"frequency emptied", [&] {
                 HWND second = PageWith(dialog, CWizardPageSecond::IDC_FREQUENCY);
                 if (second == NULL || !wintest::FocusEdit(second, CWizardPageSecond::IDC_FREQUENCY, true))
                     return false;
                 orvtest::pressKey(VK_DELETE);
                 return orvtest::pumpUntil(
                     [&] { return wintest::ItemText(second, CWizardPageSecond::IDC_FREQUENCY).empty(); });
             }},
            {"Next refused", [&] {
                 from = dialog;
                 return wintest::QueueClickItem(dialog, ID_WIZNEXT);
             }},
        };
    };
    auto inFront = [&]() -> orvtest::Script::Step {
        return [&] {
            HWND focus = ::GetFocus();
            return ::GetActiveWindow() == dialog && focus != NULL && (focus == dialog || ::IsChild(dialog, focus));
        };
    };
    const struct {
        std::string what;
        Steps open;                  // leaves the window F1 goes to in `dialog`
        orvtest::Script::Step focus;
        size_t boxesBefore;          // message boxes that `open` leaves open (F1 goes to the last)
    } cases[] = {
        {"Item Properties, its General tab", properties(), tabOf(0), 0},
        {"Item Properties, the name", properties(),
         clickInto([&] { return ::GetDlgItem(page, CItemPropertiesDlg::IDC_NAME); }), 0},
        {"Item Properties, OK", properties(), tabTo([&] { return ::GetDlgItem(sheet, IDOK); }), 0},
        {"HTTP settings, the search text", plus(properties(), opened(generalPage, CItemPropertiesDlg::IDC_SETTINGS)),
         clickInto([&] { return ::GetDlgItem(dialog, CPageSettingsDlg::IDC_SEARCH); }), 0},
        {"Test, its log", plus(properties(), opened(generalPage, CItemPropertiesDlg::IDC_TEST)),
         clickInto([&] { return ::GetDlgItem(dialog, CTestViewDlg::IDC_LOG); }), 0},
        {"Set Alarm Actions, its Email tab",
         plus(plus(properties(), toAlarmPage),
              opened([&] { return PageWith(sheet, CAlarmSettingDlg::IDC_AUTO_RESET); }, CAlarmSettingDlg::IDC_ACTIONS)),
         tabOf(1), 0},
        {"the wizard, Cancel", command(ID_NEW_ITEM), tabTo([&] { return ::GetDlgItem(dialog, IDCANCEL); }), 0},
        {"the report sheet, its Details tab",
         plus(command(ID_REPORT_MANAGER), opened([&] { return dialog; }, CReportManagerDlg::IDC_NEW)),
         tabOf(1), 0},
        {"Preferences, OK", command(ID_PREFERENCES), tabTo([&] { return ::GetDlgItem(dialog, IDOK); }), 0},
        // F1 in a message box: one box of help (the box sent its owner help twice for one key)
        {"the Delete question", command(ID_DELETE), inFront(), 1},
        {"the wizard's Please enter an integer", plus(plus(command(ID_NEW_ITEM), noInteger()), aBox()), inFront(), 1},
        {"a help box itself", plus(command(ID_PREFERENCES), helpOver()), inFront(), 1},
    };
    const UINT marker = ::RegisterWindowMessageA("orvtest refused command handled");
    int nPicture = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        guitest::LogCapture log("orv.MainFrame", "help_over_dialog.log");
        std::vector<std::string> failures;
        HWND box = NULL, escaped = NULL;
        std::unique_ptr<orvtest::MessageRecorder> handled;
        Steps steps = c.open;
        steps.push_back({"focus", [&] {
                             lastFocus = NULL;
                             return true;
                         }});
        steps.push_back({"on the control", c.focus});
        steps.push_back({"F1", [] { orvtest::pressKey(VK_F1); return true; }});
        steps.push_back({"help box shown", [&] {
            HWND active = ::GetActiveWindow();
            if (active == NULL || orvtest::className(active) != "#32770" || CWnd::FromHandlePermanent(active) != NULL ||
                !::IsWindowVisible(active))
                return false;
            box = active;
            if (AfxNormalizeHandle(::GetWindow(box, GW_OWNER)) != AfxNormalizeHandle(dialog))
                failures.push_back("the help box is not owned by the dialog F1 was pressed in");
            wintest::Picture("mainframe_" + std::to_string(40 + nPicture++) + "_help_over_dialog");
            orvtest::pressKey(VK_RETURN);
            return true;
        }});
        steps.push_back({"help box ended by Enter", [&] {
            if (::IsWindow(box) || ::GetActiveWindow() == NULL)
                return false;
            orvtest::pumpWaiting();
            if (::IsWindowEnabled(hFrame))
                failures.push_back("the frame was enabled");
            if (::GetActiveWindow() != dialog)
                failures.push_back("the dialog is not the active window");
            HWND focus = ::GetFocus();
            if (focus == NULL || (focus != dialog && !::IsChild(dialog, focus)))
                failures.push_back("the keyboard is not in the dialog (" + wintest::DescribeFocus() + ")");
            return true;
        }});
        steps.push_back({"Delete, Exit and New", [&] {
            if (::IsWindowEnabled(hFrame)) {
                failures.push_back("Delete, Exit and New not sent: the frame would carry them out");
                return true;
            }
            handled.reset(new orvtest::MessageRecorder(hFrame, {marker}));
            // the marker comes after the commands in the frame's queue
            for (UINT id : {UINT(ID_DELETE), UINT(ID_APP_EXIT_ITEM), UINT(ID_NEW_ITEM)})
                frame->PostMessage(WM_COMMAND, id, 0);
            return frame->PostMessage(marker) != FALSE;
        }});
        steps.push_back({"refused", [&] {
            if (handled && handled->received().empty())
                return false;
            orvtest::pumpWaiting();
            handled.reset();
            if (!::IsWindow(hFrame) || RowOf(item) < 0)
                failures.push_back("the frame or the item's row went");
            if (::GetActiveWindow() != dialog)
                failures.push_back("the dialog is not in front after the refusals");
            return true;
        }});
        // each window in front ended by Esc (made the active one first where the frame had taken
        // that from it)
        steps.push_back({"Esc until the frame is back", [&] {
            HWND front = FrontDialogOf(hFrame);
            if (front == NULL)
                return true;
            if (::GetActiveWindow() != front)
                ::SetActiveWindow(front);
            else if (front != escaped) {
                escaped = front;
                orvtest::pressKey(VK_ESCAPE);
            }
            return false;
        }});
        orvtest::Script script(steps, 30000);
        // the boxes the steps end by real keys; one more is closed at once
        script.boxes.answers.assign(c.boxesBefore + 1, int(orvtest::MessageBoxes::kLeftOpen));
        ASSERT_TRUE(script.run()) << script.failure << " " << ::testing::PrintToString(failures);
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        ASSERT_EQ(c.boxesBefore + 1, script.boxes.texts.size()) << "one box of help for one F1: "
                                                              << ::testing::PrintToString(script.boxes.texts);
        EXPECT_EQ(0u, script.boxes.texts.back().find(ContextHelpMap::kMissingHelpFile)) << script.boxes.texts.back();
        const std::string logged = log.text();
        const std::string refused = " refused while a dialog of the program is open\n";
        for (const std::string& line : {"INFO Command " + std::to_string(ID_DELETE) + refused, "INFO Close" + refused,
                                       "INFO Command " + std::to_string(ID_NEW_ITEM) + refused})
            EXPECT_NE(std::string::npos, logged.find(line)) << line << "in:\n" << logged;
        ASSERT_TRUE(::IsWindow(hFrame));
        EXPECT_TRUE(::IsWindowEnabled(hFrame));
    }
    EXPECT_GE(RowOf(item), 0);
    EXPECT_EQ(items, MonitorItemWrapperManager::instance()->count()) << "an item was made or deleted";
}

// Every kind of item command the frame can be sent while Item Properties is open (as the menus,
// the tool bar, the list's context menu and the tray menu deliver them): each does nothing (no
// question, no check, no suspension, the row stays) and leaves the sheet in front with the
// keyboard; then the sheet's OK applies the name typed into it. Before, Delete asked its question
// over the sheet and, answered Yes, freed the item the sheet was editing.
TEST_F(MainFrameCommandsTest, ItemCommandsWhileThePropertiesAreOpenDoNothingAndTheSheetsOkApplies)
{
    MonitorItemSettings* item = AddItem("Held by the sheet", 6);
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0 && Idle(item); }, 20000));
    Select(item);
    CountWakes();
    const int checksBefore = item->getStatus().totalChecks;
    const UINT commands[] = {ID_DELETE,      ID_DELETE_TB,   ID_CTX_DELETE,     ID_SUSPEND_TB, ID_CTX_SUSPEND,
                             ID_RUN_NOW_TB,  ID_CTX_RUN_NOW, ID_TRAY_RUN_ALL,   ID_RUN_ALL_TB, ID_CLEAR_STATS,
                             ID_PROPERTIES,  ID_NEW_ITEM,    ID_RESET_ALARM,    ID_PREFERENCES};
    HWND sheet = NULL, page = NULL;
    size_t next = 0;
    std::vector<std::string> failures;
    const UINT marker = ::RegisterWindowMessageA("orvtest item command handled");
    std::unique_ptr<orvtest::MessageRecorder> handled;
    orvtest::Script script(AfterProperties(sheet, page, {
        {"each command, refused", [&] {
             if (!handled)
                 handled.reset(new orvtest::MessageRecorder(hFrame, {marker}));
             // the marker comes after the command in the frame's queue
             if (next > 0 && handled->received().size() < next)
                 return false;
             if (next > 0) {
                 orvtest::pumpWaiting();
                 const std::string what = "command " + std::to_string(commands[next - 1]);
                 if (RowOf(item) < 0 || frame->GetSelectedWrapper() == NULL)
                     failures.push_back(what + ": the item's row went");
                 if (!item->getStatus().active)
                     failures.push_back(what + ": the item was suspended");
                 if (ShownPopup(hFrame) != sheet || ::GetActiveWindow() != sheet)
                     failures.push_back(what + ": the sheet is not the window in front");
             }
             if (next == sizeof commands / sizeof commands[0])
                 return true;
             frame->PostMessage(WM_COMMAND, commands[next++], 0);
             frame->PostMessage(marker);
             return false;
         }},
        {"name", [&, typed = false]() mutable {
             handled.reset();
             return wintest::TypeInto(page, CItemPropertiesDlg::IDC_NAME, "Kept name", "Kept name", typed);
         }},
        {"OK", [&] { return wintest::QueueClickItem(sheet, IDOK); }},
        {"closed", [&] { return !::IsWindow(sheet); }},
    }), 30000);
    ASSERT_TRUE(script.run()) << script.failure;
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    EXPECT_EQ(std::vector<std::string>{}, script.boxes.texts) << "a command asked its question";
    ASSERT_GE(RowOf(item), 0);
    EXPECT_EQ("Kept name", item->getGeneral().name);
    EXPECT_NE(std::string::npos, orvtest::readFile(item->getDirectory() + "options.cfg").find("Kept name|"));
    // the edit's one check (its worker is woken once, after the sheet), none for the refused runs
    ASSERT_TRUE(orvtest::pumpUntil([&] { return Idle(item) && item->getStatus().totalChecks > checksBefore; }, 20000));
    EXPECT_EQ(1, wakes.wakes(item)) << "wakes of the item";
    EXPECT_TRUE(item->getStatus().active);
}

// An item taken out while its properties are open, by the list's removal (what Delete does after
// its question, without the frame's command: its row, alarm, worker and wrapper, and out of the
// store), its wrapper's freed memory filled so that a read of it fails: the sheet's OK with a new
// name typed neither writes the item nor saves it, no worker or row comes back for it, and the
// store frees it with its folder at its release. Before, the pages and the frame read the freed
// wrapper after the sheet's OK.
TEST_F(MainFrameCommandsTest, AnItemDeletedWhileItsPropertiesAreOpenIsNotWrittenNorBroughtBack)
{
    MonitorItemSettings* item = AddItem("Deleted under the sheet", 6);
    item->save();
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0 && Idle(item); }, 20000));
    Select(item);
    const std::string stored = orvtest::readFile(item->getDirectory() + "options.cfg");
    ASSERT_NE(std::string::npos, stored.find("Deleted under the sheet|"));
    HWND sheet = NULL, page = NULL;
    orvtest::Script script(AfterProperties(sheet, page, {
        {"name", [&, typed = false]() mutable {
             return wintest::TypeInto(page, CItemPropertiesDlg::IDC_NAME, "Brought back", "Brought back", typed);
         }},
        {"the item taken out", [&] {
             FreedMemoryFilled filled;
             frame->GetListView()->RemoveItem(frame->GetSelectedWrapper());
             return RowOf(item) < 0;
         }},
        {"OK", [&] { return wintest::QueueClickItem(sheet, IDOK); }},
        {"closed", [&] { return !::IsWindow(sheet); }},
    }), 30000);
    {
        FreedMemoryFilled filled;   // while the sheet ends and the frame goes on after it
        ASSERT_TRUE(script.run()) << script.failure;
        orvtest::pumpWaiting();
    }
    EXPECT_EQ(std::vector<std::string>{}, script.boxes.texts);
    EXPECT_LT(RowOf(item), 0) << "the row came back";
    EXPECT_FALSE(WorkerManager::instance()->hasWorker(item)) << "a worker was started for the deleted item";
    EXPECT_EQ("Deleted under the sheet", item->getGeneral().name) << "the deleted item was written";
    EXPECT_EQ(stored, orvtest::readFile(item->getDirectory() + "options.cfg")) << "the deleted item was saved";
    MonitorItemManager::ItemList removed = MonitorItemManager::instance()->removedItems();
    EXPECT_NE(removed.end(), std::find(removed.begin(), removed.end(), item)) << "the store no longer frees it";
    for (MonitorItemManager::ItemIterator it = MonitorItemManager::instance()->begin();
         it != MonitorItemManager::instance()->end(); ++it)
        EXPECT_NE(item, *it) << "the item is listed again";
    EXPECT_TRUE(::IsWindowEnabled(hFrame));
}

// An item loaded with a protocol that has no check ("No worker for item ...": its row stays idle)
// edited in Properties to a real protocol: the item gets its worker, with the notifiers every item
// gets from the view, and is checked at once. Before, recreateWorker found no worker to replace
// and the item was not checked until the next start.
TEST_F(MainFrameCommandsTest, PropertiesGiveAnItemLoadedWithoutACheckItsWorker)
{
    MonitorItemSettings* item = AddItem("Without a check", 9);
    item->getGeneral().port = 9;
    Open();
    ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0; }, 20000));
    EXPECT_FALSE(WorkerManager::instance()->isRunning(item));
    // no worker checks it, and its row and the status bar say so
    EXPECT_EQ("Off", StatusShown(item));
    EXPECT_EQ("No check", ActivityShown(item));
    const int notChecked = frame->GetNotCheckedCount();
    EXPECT_GE(notChecked, 1);
    EXPECT_TRUE(StatusBarIdleShows(CMainFrame::NotCheckedNotice(notChecked))) << StatusBarText();
    Select(item);
    MonitorItemWrapper* wrapper = frame->GetSelectedWrapper();
    ASSERT_NE(nullptr, wrapper);
    const Counts before = CountsOf(item);
    CountWakes();

    HWND sheet = NULL, page = NULL, combo = NULL;
    std::string shown;
    orvtest::Script script({
        {"Properties", [&] { return orvtest::queueClick(ButtonPoint(ID_PROPERTIES_TB), ToolBar().m_hWnd); }},
        {"shown", [&] {
             sheet = ShownPopup(hFrame);
             page = sheet != NULL ? GeneralPageOf(sheet) : NULL;
             return page != NULL && ::GetActiveWindow() == sheet;
         }},
        // the page has settled its focus (a click into the name)
        {"focus", [&] { return wintest::FocusEdit(page, CItemPropertiesDlg::IDC_NAME, false); }},
        // no protocol is shown: the list is opened and Port, its last entry, clicked (a key would
        // pass the protocols between, each opening its settings)
        {"open the protocols", [&] {
             combo = ::GetDlgItem(page, CItemPropertiesDlg::IDC_PROTOCOL);
             ::SetFocus(combo);
             orvtest::pressKey(VK_F4);
             return true;
         }},
        {"Port", [&] {
             COMBOBOXINFO info = {};
             info.cbSize = sizeof info;
             if (::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0 || !::GetComboBoxInfo(combo, &info))
                 return false;
             const LRESULT last = ::SendMessageA(info.hwndList, LB_GETCOUNT, 0, 0) - 1;
             RECT item;
             if (::SendMessageA(info.hwndList, LB_GETITEMRECT, last, reinterpret_cast<LPARAM>(&item)) == LB_ERR)
                 return false;
             POINT point = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
             ::ClientToScreen(info.hwndList, &point);
             return orvtest::click(point, info.hwndList);
         }},
        {"Port shown", [&] { return !::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) && (shown = wintest::TextOf(combo)) == "Port"; }},
        {"OK", [&] { return wintest::QueueClickItem(sheet, IDOK); }},
        {"closed", [&] { return !::IsWindow(sheet); }},
    }, 30000);
    ASSERT_TRUE(script.run()) << script.failure << " " << ::testing::PrintToString(script.boxes.texts) << " shown \""
                              << shown << "\" sel " << ::SendMessageA(combo, CB_GETCURSEL, 0, 0) << " count "
                              << ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(ItemPort, item->getGeneral().type);
    ExpectOneCheckMore(item, before, wakes);
    EXPECT_TRUE(WorkerManager::instance()->isRunning(item));
    EXPECT_TRUE(AlarmNotifierRegistry::instance().find(wrapper)) << "the item's alarm notifier";
    // checked now: the row shows the check's outcome, the status bar counts one item less
    EXPECT_TRUE(orvtest::pumpUntil([&] { return StatusShown(item) == "Down" && ActivityShown(item) == "Sleeping"; },
                                   10000))
        << StatusShown(item) << " / " << ActivityShown(item);
    EXPECT_EQ(notChecked - 1, frame->GetNotCheckedCount());
    EXPECT_TRUE(StatusBarIdleShows(notChecked > 1 ? CMainFrame::NotCheckedNotice(notChecked - 1) : std::string("Ready")))
        << StatusBarText();
}

// The process's open files held near their limit while this lives: the worker manager's budget
// (a worker, the checks of the running ones and a reserve for the program) is not left, and it
// refuses to start workers, as on a machine whose descriptors are nearly spent.
class FewDescriptors {
public:
    FewDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        struct rlimit low = m_saved;
        low.rlim_cur = static_cast<rlim_t>(DescriptorLimit::openCount() + 64);
        m_low = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~FewDescriptors() { restore(); }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
    bool low() const { return m_low; }
    void restore()
    {
        if (m_low)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_low = false;
    }

private:
    struct rlimit m_saved = {};
    bool m_low = false;
};

class RefusedWorkerTest : public MainFrameCommandsTest {
protected:
    // The item's total checks once its worker has finished the check it is in, more than before.
    bool CheckedMoreThan(MonitorItemSettings* item, int before)
    {
        return !item->getStatus().busy && item->getStatus().totalChecks > before;
    }
    // What the item's row shows in its "Time Checked" column (the sixth of the layout).
    std::string ChecksShown(MonitorItemSettings* item)
    {
        const int row = RowOf(item);
        return row < 0 ? std::string() : std::string(List().GetItemText(row, 5));
    }

    // The item's worker refused at the frame's start, then its properties edited by the steps
    // given (run in the open sheet's general page) and OK: after that the item has one worker,
    // the one the manager holds, which checks it (the row shows the check), runs when Run now
    // wakes it, and ends when the item is deleted.
    void RefusedAtStartThenEdited(MonitorItemSettings* item, const std::string& picture,
                                  std::function<std::vector<std::pair<std::string, orvtest::Script::Step>>(HWND&)> edit)
    {
        WorkerManager* workers = WorkerManager::instance();
        {
            FewDescriptors few;
            ASSERT_TRUE(few.low());
            Open();
            ASSERT_TRUE(orvtest::pumpUntil([&] { return RowOf(item) >= 0; }, 20000));
        }
        ASSERT_TRUE(workers->hasWorker(item)) << "the item's worker is the manager's";
        ASSERT_FALSE(workers->isRunning(item)) << "the worker was not refused at start";
        EXPECT_EQ(0, item->getStatus().totalChecks);
        // the row does not look watched, and the status bar tells of it
        EXPECT_TRUE(orvtest::pumpUntil([&] { return StatusShown(item) == "Off"; }, 10000)) << StatusShown(item);
        EXPECT_EQ("No check", ActivityShown(item));
        EXPECT_EQ("0", ChecksShown(item));
        const int notChecked = frame->GetNotCheckedCount();
        EXPECT_GE(notChecked, 1);
        EXPECT_TRUE(StatusBarIdleShows(CMainFrame::NotCheckedNotice(notChecked))) << StatusBarText();
        orvtest::pumpWaiting();
        Picture(picture + "_refused");
        // the refused worker, known by its wake event (named, and gone with the worker)
        Thread* refused = dynamic_cast<Thread*>(static_cast<WorkerManagerImpl*>(workers)->findWorker(item));
        ASSERT_NE(nullptr, refused);
        const std::string refusedEvent = refused->events().names()[ThreadEvents::Wake];
        ASSERT_FALSE(refusedEvent.empty());
        Select(item);
        MonitorItemWrapper* wrapper = frame->GetSelectedWrapper();
        ASSERT_NE(nullptr, wrapper);
        const Counts before = CountsOf(item);
        CountWakes();

        HWND sheet = NULL, page = NULL;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {
            {"Properties", [&] { return orvtest::queueClick(ButtonPoint(ID_PROPERTIES_TB), ToolBar().m_hWnd); }},
            {"shown", [&] {
                 sheet = ShownPopup(hFrame);
                 page = sheet != NULL ? GeneralPageOf(sheet) : NULL;
                 return page != NULL && ::GetActiveWindow() == sheet;
             }},
        };
        for (auto& step : edit(page))
            steps.push_back(step);
        steps.push_back({"edited", [&] { wintest::PictureOf(sheet, picture); return true; }});
        steps.push_back({"OK", [&] { return wintest::QueueClickItem(sheet, IDOK); }});
        steps.push_back({"closed", [&] { return !::IsWindow(sheet); }});
        {
            orvtest::Script script(steps, 30000);
            ASSERT_TRUE(script.run()) << script.failure << " " << ::testing::PrintToString(script.boxes.texts);
            EXPECT_EQ(std::vector<std::string>{}, script.boxes.texts);
        }

        // the edit starts the item's worker anew: it checks the item once, and the check reaches
        // the row, which is watched again
        ExpectOneCheckMore(item, before, wakes);
        EXPECT_TRUE(orvtest::pumpUntil([&] { return ChecksShown(item) == std::to_string(item->getStatus().totalChecks); },
                                       10000))
            << "the row shows " << ChecksShown(item) << " checks";
        EXPECT_TRUE(orvtest::pumpUntil([&] { return StatusShown(item) == "Down" && ActivityShown(item) == "Sleeping"; },
                                       10000))
            << StatusShown(item) << " / " << ActivityShown(item);
        EXPECT_EQ(notChecked - 1, frame->GetNotCheckedCount());
        EXPECT_TRUE(StatusBarIdleShows(notChecked > 1 ? CMainFrame::NotCheckedNotice(notChecked - 1)
                                                      : std::string("Ready")))
            << StatusBarText();
        EXPECT_TRUE(workers->hasWorker(item));
        EXPECT_TRUE(workers->isRunning(item));
        // the refused worker it replaced was freed (its events went with it)
        HANDLE stale = ::OpenEventA(SYNCHRONIZE, FALSE, refusedEvent.c_str());
        EXPECT_EQ(HANDLE(NULL), stale) << "the replaced worker that never ran is still there";
        if (stale != NULL)
            ::CloseHandle(stale);
        Picture(picture + "_checked");

        // the running worker is the one the commands reach: Run now checks the item again
        const int checks = item->getStatus().totalChecks;
        ASSERT_TRUE(orvtest::pumpUntil([&] { return Enabled(ID_RUN_NOW_TB); }, 10000));
        {
            orvtest::Script script({
                {"Run now", [&] { return orvtest::queueClick(ButtonPoint(ID_RUN_NOW_TB), ToolBar().m_hWnd); }},
                {"checked", [&] { return CheckedMoreThan(item, checks); }},
            }, 20000);
            EXPECT_TRUE(script.run()) << script.failure << ": Run now did not reach the running worker";
        }

        // deleting the item ends its worker: no check and no alarm of it any more
        {
            orvtest::Script script({
                {"delete", [&] { return orvtest::queueClick(ButtonPoint(ID_DELETE_TB), ToolBar().m_hWnd); }},
                {"asked", [&] { return script_boxes_seen(1); }},
                {"gone", [&] { return RowOf(item) < 0; }},
            }, 10000);
            boxes = &script.boxes;
            script.boxes.answers = {IDYES};
            ASSERT_TRUE(script.run()) << script.failure;
            boxes = NULL;
        }
        EXPECT_FALSE(workers->hasWorker(item));
        EXPECT_TRUE(orvtest::pumpUntil([&] { return !workers->isRunning(item); }, 20000))
            << "a worker of the deleted item runs on";
    }
};

// An item whose worker the descriptor budget refused at start, edited in Properties to another
// port: the one worker the manager holds for it is replaced and started, the item is checked, Run
// now reaches it, and deleting the item ends it. Before, the same type kept the refused worker:
// the item was never checked.
TEST_F(RefusedWorkerTest, AnItemRefusedAtStartEditedToAnotherPortGetsItsOneWorker)
{
    MonitorItemSettings* item = AddItem("Refused port", ItemPort);
    item->getGeneral().port = 9;
    // refused beside it, and deleted as it is
    MonitorItemSettings* deleted = AddItem("Refused, deleted", ItemPort);
    deleted->getGeneral().port = 9;
    RefusedAtStartThenEdited(item, "mainframe_27_refused_item_other_port", [](HWND& page) {
        return std::vector<std::pair<std::string, orvtest::Script::Step>>{
            {"port", [&page, typed = false]() mutable {
                 return wintest::TypeInto(page, CItemPropertiesDlg::IDC_PORT, "7", "7", typed);
             }},
        };
    });
    EXPECT_EQ(7, item->getGeneral().port);

    // The other refused item deleted: its worker, which never ran, goes with its notifiers. Before,
    // the stop asked of it was never carried out, and it was kept for the rest of the run.
    WorkerManager* workers = WorkerManager::instance();
    ASSERT_FALSE(workers->isRunning(deleted));
    Thread* refused = dynamic_cast<Thread*>(static_cast<WorkerManagerImpl*>(workers)->findWorker(deleted));
    ASSERT_NE(nullptr, refused);
    const std::string refusedEvent = refused->events().names()[ThreadEvents::Wake];
    const int notifiers = ItemNotifier::liveCount(frame->GetListView()->m_hWnd);
    const int notChecked = frame->GetNotCheckedCount();
    EXPECT_GE(notChecked, 1);
    Select(deleted);
    {
        orvtest::Script script({
            {"delete", [&] { return orvtest::queueClick(ButtonPoint(ID_DELETE_TB), ToolBar().m_hWnd); }},
            {"asked", [&] { return script_boxes_seen(1); }},
            {"gone", [&] { return RowOf(deleted) < 0; }},
        }, 10000);
        boxes = &script.boxes;
        script.boxes.answers = {IDYES};
        ASSERT_TRUE(script.run()) << script.failure;
        boxes = NULL;
    }
    EXPECT_FALSE(workers->hasWorker(deleted));
    HANDLE stale = ::OpenEventA(SYNCHRONIZE, FALSE, refusedEvent.c_str());
    EXPECT_EQ(HANDLE(NULL), stale) << "the deleted item's worker that never ran is still there";
    if (stale != NULL)
        ::CloseHandle(stale);
    EXPECT_EQ(notifiers - 1, ItemNotifier::liveCount(frame->GetListView()->m_hWnd)) << "its row notifier was kept";
    EXPECT_EQ(notChecked - 1, frame->GetNotCheckedCount());
}

// The same item edited to another protocol (a page check to a port check): its one worker is
// replaced by one of the new kind. Before, the view started a second worker beside the refused
// one the manager held: Run now and Delete reached the refused one, and the second checked on
// (and would have mailed its alarms) after the item was deleted.
TEST_F(RefusedWorkerTest, AnItemRefusedAtStartEditedToAnotherProtocolGetsItsOneWorker)
{
    MonitorItemSettings* item = AddItem("Refused page", ItemHttp);
    item->getGeneral().port = 9;
    RefusedAtStartThenEdited(item, "mainframe_28_refused_item_other_protocol", [](HWND& page) {
        return std::vector<std::pair<std::string, orvtest::Script::Step>>{
            {"focus", [&page] { return wintest::FocusEdit(page, CItemPropertiesDlg::IDC_NAME, false); }},
            {"Port", [&page] {
                 ::SetFocus(::GetDlgItem(page, CItemPropertiesDlg::IDC_PROTOCOL));
                 orvtest::pressKey(VK_END);
                 return true;
             }},
            {"Port shown", [&page] {
                 return wintest::TextOf(::GetDlgItem(page, CItemPropertiesDlg::IDC_PROTOCOL)) == "Port" &&
                        wintest::ItemText(page, CItemPropertiesDlg::IDC_PORT) == "9";
             }},
        };
    });
    EXPECT_EQ(ItemPort, item->getGeneral().type);
}

// A right click on the tray button is the button's own: it opens nothing, while one on the
// caption beside it opens the system menu. The button's case ends at a message posted after the
// release: it is handled only once the release's own handling has returned, so a menu opened by
// the click would be tracking by then.
TEST_F(MainFrameCommandsTest, ARightClickOnTheTrayButtonOpensNothingAndOnTheCaptionTheSystemMenu)
{
    AddItem("Caption", 6);
    Open();
    CRect window;
    frame->GetWindowRect(&window);
    const CRect button = frame->GetTrayButtonRect();
    const UINT marker = ::RegisterWindowMessageA("orvtest right click handled");
    const struct {
        const char* where;
        POINT point;
        LRESULT hit;
        bool opensSystemMenu;
        const char* picture;
    } cases[] = {
        {"the tray button", {window.left + button.CenterPoint().x, window.top + button.CenterPoint().y}, HTMINTRAY,
         false, "mainframe_23_tray_button_right_click"},
        {"the caption", {window.left + button.left - 60, window.top + button.CenterPoint().y}, HTCAPTION, true,
         "mainframe_23_caption_right_click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        frame->SetForegroundWindow();
        ASSERT_TRUE(orvtest::pumpUntil([&] { return ::GetForegroundWindow() == hFrame; }, 10000));
        orvtest::pumpWaiting();
        ASSERT_EQ(c.hit, frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
        orvtest::MessageRecorder recorder(hFrame, {WM_NCRBUTTONUP, marker});
        auto received = [&](UINT message) {
            for (const orvtest::Message& m : recorder.received())
                if (m.message == message)
                    return true;
            return false;
        };
        bool systemMenu = false;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {
            {"right click",
             [&] {
                 if (!orvtest::moveTo(c.point, hFrame))
                     return false;
                 orvtest::buttonDown(orvtest::Button::Right);
                 orvtest::buttonUp(orvtest::Button::Right);
                 return true;
             }},
        };
        if (c.opensSystemMenu) {
            steps.push_back({"menu open", [] { return ReadyMenu() != NULL; }});
            steps.push_back({"read", [&] {
                                 systemMenu = ReadyMenu()->ItemFindPosForCmdID(SC_CLOSE) >= 0;
                                 Picture(c.picture);
                                 return true;
                             }});
            steps.push_back({"Esc", [] { orvtest::pressKey(VK_ESCAPE); return true; }});
            steps.push_back({"closed", [] { return !CExtPopupMenuWnd::IsAnyMenuTracked(); }});
        } else {
            steps.push_back({"the release arrived", [&] {
                                 if (!received(WM_NCRBUTTONUP))
                                     return false;
                                 frame->PostMessage(marker);
                                 return true;
                             }});
            steps.push_back({"its handling returned", [&] { return received(marker); }});
        }
        orvtest::Script script(steps, 10000);
        ASSERT_TRUE(script.run()) << script.failure << "\n" << orvtest::recentMouseMessages();
        if (c.opensSystemMenu) {
            EXPECT_TRUE(systemMenu) << "the menu that opened is the system menu";
        } else {
            Picture(c.picture);
            EXPECT_FALSE(CExtPopupMenuWnd::IsAnyMenuTracked()) << "a right click on the button opened a menu";
            EXPECT_EQ(NULL, ReadyMenu());
        }
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_FALSE(frame->IsTrayButtonPressed());
    }
}

// The tray button's hover look follows the pointer onto the button and off it (onto the caption,
// into the list) as the pointer moves: the hover timer is stopped here, so only the pointer's own
// messages can change the look. The Luna bitmap's cells make the looks tell apart.
TEST_F(MainFrameCommandsTest, TheTrayButtonHoverFollowsThePointerWithoutTheTimer)
{
    AddItem("Hover", 6);
    Open();
    ASSERT_TRUE(frame->UseSchemeBitmap("TRAYBUTTON_LUNA_BLUE_BMP"));
    CRect window;
    frame->GetWindowRect(&window);
    const CRect button = frame->GetTrayButtonRect();
    CRect listRect;
    List().GetWindowRect(&listRect);
    const POINT inList = listRect.CenterPoint();
    // the button's pixels as they are on the screen now
    auto buttonPixels = [&] {
        HDC dc = ::GetWindowDC(hFrame);
        std::vector<COLORREF> pixels = orvtest::pixelsOf(dc, button);
        ::ReleaseDC(hFrame, dc);
        return pixels;
    };
    ASSERT_TRUE(orvtest::moveUntil(inList, [&] { return frame->IsTrayButtonHover() == FALSE; }));
    orvtest::pumpWaiting();
    frame->KillTimer(CMainFrame::kHoverTimer);
    frame->RedrawTrayButton();
    const std::vector<COLORREF> normal = buttonPixels();

    const POINT onButton = {window.left + button.CenterPoint().x, window.top + button.CenterPoint().y};
    const struct {
        const char* where;
        POINT point;
        bool hover;
        const char* picture;
    } moves[] = {
        {"onto the button", onButton, true, "mainframe_24_tray_button_hover"},
        {"onto the caption", {window.left + button.left - 40, onButton.y}, false, "mainframe_25_tray_button_left"},
        {"onto the button again", {onButton.x + 1, onButton.y}, true, ""},
        {"into the list", inList, false, ""},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.where);
        // the look on the screen, drawn as the flag changed
        EXPECT_TRUE(orvtest::moveUntil(move.point, [&] {
            return (frame->IsTrayButtonHover() != FALSE) == move.hover && (buttonPixels() == normal) != move.hover;
        })) << "hover " << frame->IsTrayButtonHover() << ", normal look " << (buttonPixels() == normal);
        if (*move.picture != '\0')
            Picture(move.picture);
    }

    frame->SetTimer(CMainFrame::kHoverTimer, CMainFrame::kHoverPeriodMs, NULL);
}

}  // namespace

// The test program ends without running the destructors of its statics (in a Winelib GUI process
// they run after ntdll has detached); the workers are stopped, the items and the profile saved
// once the tests are over.
namespace {

class StoppedAndSavedAtEnd : public ::testing::Environment {
public:
    void TearDown() override
    {
        WorkerManager::instance()->stopAll();
        MonitorItemManager::instance()->unloadAll();
        MonitorItemManager::instance()->release();
        ProfileStore::instance()->save();
    }
};

::testing::Environment* const kStoppedAndSavedAtEnd =
    ::testing::AddGlobalTestEnvironment(new StoppedAndSavedAtEnd);

}  // namespace
