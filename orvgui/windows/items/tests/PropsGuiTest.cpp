// The item properties page in its sheet, the protocol settings dialogs and the test run, under
// Xvfb with real input, inside a network namespace of the test's own: the HTTP fixture answers on
// port 80 as a real site would. Pictures per look are kept in build/screenshots.
#include "orv/gtest.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CAlarmActionEmailPage.h"
#include "CAlarmSettingDlg.h"
#include "CFtpSettingsDlg.h"
#include "CItemPropertiesDlg.h"
#include "CPageSettingsDlg.h"
#include "CPop3SettingsDlg.h"
#include "CSmtpSettingsDlg.h"
#include "CTestViewDlg.h"
#include "FixedPropertySheet.h"
#include "ContextHelpMap.h"
#include "GuiTestSupport.h"
#include "ItemPropertiesSheet.h"
#include "ItemSettingsRules.h"
#include "Monitor/FileIo.h"
#include "Monitor/ItemFileLimits.h"
#include "Monitor/MonitorItemManager.h"
#include "Monitor/MonitorItemSettings.h"
#include "MonitorItemWrapper.h"
#include "MonitorItemWrapperManager.h"
#include "orv/FixtureServer.h"
#include "orv/TestEnv.h"
#include "orv/UiTest.h"
#include "WindowTestSupport.h"

namespace {

typedef ItemSettingsRules R;

CWinApp& App()
{
    return orvtest::uiApp("orvgui properties test");
}

using wintest::ActiveWithCaption;
using wintest::ItemText;
using wintest::kLooks;
using wintest::Look;
using wintest::TextOf;
using wintest::TypeChars;
using wintest::TypeInto;

void Picture(HWND window, const std::string& name)
{
    wintest::PictureOf(window, name);
}

// Clicks a control with real input (each click a little aside from the last, so that two are
// never one double click). False, without a click, while the control cannot take it; true once
// clicked: a click that opens a modal window (a message box, a dialog) is not seen to arrive
// until that window has gone, and a step must never click twice.
POINT NudgedCentre(HWND control)
{
    static int nudge = 0;
    POINT p = orvtest::centreOf(control);
    p.x += (nudge++ % 3) * 3 - 3;
    return p;
}

bool ClickItem(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    if (control == NULL || !::IsWindowVisible(control) || !::IsWindowEnabled(control))
        return false;
    orvtest::click(NudgedCentre(control), control);
    return true;
}

// The click queued, for a button that opens a modal window: the step ends before the click is
// handled, and the window's loop runs the next steps.
bool QueueClickItem(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    return control != NULL && ::IsWindowVisible(control) && ::IsWindowEnabled(control) &&
           orvtest::queueClick(NudgedCentre(control), control);
}

// The dialog is the active window and takes input (no message box over it).
bool Ready(HWND dialog)
{
    return dialog != NULL && ::IsWindowVisible(dialog) && ::IsWindowEnabled(dialog) && ::GetActiveWindow() == dialog;
}

// A step that runs once (an action), done at once.
orvtest::Script::Step Once(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

// ---- the item store of the tests ----

struct Items {
    MonitorItemSettings* shop = nullptr;      // HTTP on 8080, 5 minutes
    MonitorItemSettings* other = nullptr;     // another item's address, letter case of its own
    MonitorItemSettings* fixture = nullptr;   // the HTTP fixture on port 80
    MonitorItemSettings* secure = nullptr;    // the HTTPS fixture on its stored port 8443
    MonitorItemSettings* closed = nullptr;    // nothing listens on its port
    MonitorItemSettings* ftp = nullptr;       // an FTP item with its account
    MonitorItemSettings* blocked = nullptr;   // its saves are made to fail on disk
};

MonitorItemSettings* MakeItem(const char* name, const char* address, int type, int port, int interval, int unit)
{
    MonitorItemSettings* item = MonitorItemManager::instance()->createItem();
    ItemGeneralSettings& general = item->getGeneral();
    general.name = name;
    general.address = address;
    general.type = type;
    general.port = port;
    general.interval = interval;
    general.intervalUnit = unit;
    general.enabled = true;
    general.timeoutMs = 5000;
    item->getStatus().active = true;
    return item;
}

Items& TheItems()
{
    static Items items = [] {
        Items made;
        guitest::scratchProfileFolder();
        MonitorItemManager::instance()->load(orvtest::makeScratchFolder("items") + "\\");
        made.shop = MakeItem("Shop", "shop.example.com", ItemHttp, 8080, 5, UnitMinutes);
        made.other = MakeItem("Other", "www.Example.com", ItemHttp, 80, 60, UnitSeconds);
        made.fixture = MakeItem("Fixture", "127.0.0.1/index.html", ItemHttp, 80, 60, UnitSeconds);
        made.secure = MakeItem("Secure", "localhost/index.html", ItemHttps, 8443, 60, UnitSeconds);
        made.closed = MakeItem("Closed", "127.0.0.1/index.html", ItemHttp, 81, 60, UnitSeconds);
        made.ftp = MakeItem("Files", "ftp.example.com", ItemFtp, 21, 60, UnitSeconds);
        made.ftp->getFtp().userName = "anna";
        made.ftp->getFtp().password = "secret";
        made.ftp->getFtp().downloadRemoteFile = "pub/file.txt";
        made.blocked = MakeItem("Blocked", "blocked.example.com", ItemHttp, 80, 60, UnitSeconds);
        // the view-model wraps every stored item on its first use
        MonitorItemWrapperManager::instance();
        return made;
    }();
    return items;
}

MonitorItemWrapper* WrapperOf(MonitorItemSettings* item)
{
    for (MonitorItemWrapper* wrapper : *MonitorItemWrapperManager::instance())
        if (wrapper->getItem() == item)
            return wrapper;
    return nullptr;
}

// The records a case may change, kept and put back.
struct Saved {
    explicit Saved(MonitorItemSettings* which)
        : item(which), general(which->getGeneral()), http(which->getHttp()), ftp(which->getFtp()), status(which->getStatus())
    {
    }
    ~Saved()
    {
        item->getGeneral() = general;
        item->getHttp() = http;
        item->getFtp() = ftp;
        item->getStatus() = status;
    }
    MonitorItemSettings* item;
    ItemGeneralSettings general;
    HttpSettings http;
    FtpSettings ftp;
    ItemStatus status;
};

// The properties sheet as the properties command shows it: the general and the alarm page.
struct PropertiesSheet {
    ItemPropertiesSheet sheet{"Item Properties"};
    CItemPropertiesDlg page;
    CAlarmSettingDlg alarm;
    HWND box = NULL;   // the sheet window once shown
    HWND general = NULL;   // the page's window

    // The item's wrapper is the view-model's, unless one is given.
    explicit PropertiesSheet(MonitorItemSettings* item, MonitorItemWrapper* wrapper = nullptr)
    {
        page.loadFrom(wrapper != nullptr ? wrapper : WrapperOf(item));
        alarm.setWrapper(wrapper != nullptr ? wrapper : WrapperOf(item));
        sheet.setItem(wrapper != nullptr ? wrapper : WrapperOf(item));
        alarm.loadFrom(*item);
        sheet.AddPage(&page);
        sheet.AddPage(&alarm);
    }
    // A step: the sheet is up and takes input.
    orvtest::Script::Step Shown()
    {
        return [this] {
            box = sheet.m_hWnd;
            general = page.m_hWnd;
            return box != NULL && general != NULL && Ready(box);
        };
    }
    orvtest::Script::Step Type(int id, const char* text)
    {
        return [this, id, text, typed = false]() mutable { return TypeInto(general, id, text, text, typed); };
    }
    orvtest::Script::Step Press(int id)
    {
        return [this, id] { return Ready(box) && ClickItem(box, id); };
    }
    orvtest::Script::Step PressOnPage(int id)
    {
        return [this, id] { return Ready(box) && QueueClickItem(general, id); };
    }
    // Presses a button of the page with the space bar: the step ends at once, while a click waits
    // for its own delivery, which a modal window opened by the button holds back.
    orvtest::Script::Step PressByKey(int id)
    {
        return [this, id] {
            HWND button = ::GetDlgItem(general, id);
            if (!Ready(box) || !::IsWindowEnabled(button))
                return false;
            ::SetFocus(button);
            orvtest::pressKey(VK_SPACE);
            return true;
        };
    }
};

const int kApply = 0x3021;   // the sheet's Apply button
// The response limit of an item whose check from the sheet must succeed against a local server:
// beside heavy work the machine alone can take longer than an item's usual 5 s.
const int kSlowMachineLimitMs = 60000;

// ---- Apply's checks ----

// One case of Apply's checks: the page's values, the address typed, and what Apply answers.
struct ApplyCase {
    const char* name;
    MonitorItemSettings* item;
    const char* typed;   // typed into the address field
    int frequency, unit, port, type;
    std::vector<std::string> boxes;
    bool applied;
    const char* storedAddress;   // after Apply (when applied)
};

const char kRangeMessage[] = "Please enter an integer between 1 and 65535.";

// Each case in a sheet of its own: the address typed, Apply pressed, the boxes it shows and the
// records it writes (or leaves) checked. With a picture of the first sheet where asked.
void ApplyChecks(const std::vector<ApplyCase>& cases, bool picture)
{
    bool pictured = !picture;
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Saved saved(c.item);
        const FtpSettings ftpBefore = c.item->getFtp();
        PropertiesSheet s(c.item);
        s.page.frequency = c.frequency;
        s.page.unit = c.unit;
        s.page.port = c.port;
        s.page.type = c.type;
        s.page.searchText = "in stock";
        orvtest::Script* running = nullptr;
        orvtest::Script script({
            {"shown", s.Shown()},
            {"Apply starts disabled", [&] { return !::IsWindowEnabled(::GetDlgItem(s.box, kApply)); }},
            {"type the address", s.Type(CItemPropertiesDlg::IDC_ADDRESS, c.typed)},
            {"picture", Once([&] {
                 if (!pictured)
                     Picture(s.box, "properties_general");
                 pictured = true;
             })},
            // queued: a refusal's box runs its loop after the step
            {"Apply", [&] { return Ready(s.box) && QueueClickItem(s.box, kApply); }},
            // a refusal shows its box; a pass disables Apply again
            {"answered", [&] {
                 if (!Ready(s.box))
                     return false;
                 if (c.applied)
                     return !::IsWindowEnabled(::GetDlgItem(s.box, kApply));
                 return running->boxes.texts.size() >= c.boxes.size();
             }},
            {"the page stays, values as typed", Once([&] {
                 if (!c.applied)
                     EXPECT_EQ(c.typed, ItemText(s.general, CItemPropertiesDlg::IDC_ADDRESS));
                 else
                     EXPECT_EQ(c.storedAddress, ItemText(s.general, CItemPropertiesDlg::IDC_ADDRESS));
             })},
            {"Cancel", s.Press(IDCANCEL)},
        });
        running = &script;
        s.sheet.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(c.boxes, script.boxes.texts);
        const ItemGeneralSettings& general = c.item->getGeneral();
        if (c.applied) {
            EXPECT_EQ(c.storedAddress, general.address);
            EXPECT_EQ(c.frequency, general.interval);
            EXPECT_EQ(c.unit, general.intervalUnit);
            EXPECT_EQ(R::storedPort(c.type, c.port), general.port);
            EXPECT_EQ(c.type, general.type);
            if (c.type == ItemHttp || c.type == ItemHttps) {
                EXPECT_EQ("in stock", c.item->getHttp().searchText);
            }
        } else {
            EXPECT_EQ(saved.general.address, general.address);
            EXPECT_EQ(saved.general.interval, general.interval);
            EXPECT_EQ(saved.general.port, general.port);
            EXPECT_EQ(saved.http.searchText, c.item->getHttp().searchText);
        }
        // only the record of the page's protocol is written
        EXPECT_EQ(ftpBefore.userName, c.item->getFtp().userName);
        EXPECT_EQ(ftpBefore.password, c.item->getFtp().password);
        EXPECT_EQ(ftpBefore.downloadRemoteFile, c.item->getFtp().downloadRemoteFile);
    }
}

TEST(PropertiesPage, ApplyChecksTheAddressAndWritesTheGeneralRecord)
{
    App();
    Items& items = TheItems();
    ApplyChecks({
        {"spaces anywhere leave the address", items.shop, " shop . example.org ", 5, UnitMinutes, 8080, ItemHttp,
         {}, true, "shop.example.org"},
        {"an empty address", items.shop, "   ", 5, UnitMinutes, 8080, ItemHttp,
         {CItemPropertiesDlg::kNoAddress}, false, ""},
        {"another item's address exactly", items.shop, "www.Example.com", 5, UnitMinutes, 8080, ItemHttp,
         {CItemPropertiesDlg::kAddressTaken}, false, ""},
        {"spaces do not hide a duplicate", items.shop, "www.Exa mple.com", 5, UnitMinutes, 8080, ItemHttp,
         {CItemPropertiesDlg::kAddressTaken}, false, ""},
        {"another letter case is another address", items.shop, "www.example.com", 5, UnitMinutes, 8080,
         ItemHttp, {}, true, "www.example.com"},
        {"the item's own address passes", items.other, "www.Example.com", 60, UnitSeconds, 80, ItemHttp,
         {}, true, "www.Example.com"},
    }, true);
}

TEST(PropertiesPage, ApplyChecksTheFrequencyAndWritesTheGeneralRecord)
{
    App();
    Items& items = TheItems();
    ApplyChecks({
        {"29 seconds", items.shop, "shop.example.com", 29, UnitSeconds, 8080, ItemHttp, {R::kTooShort}, false, ""},
        {"30 seconds", items.shop, "shop.example.com", 30, UnitSeconds, 8080, ItemHttp, {}, true, "shop.example.com"},
        {"29 minutes", items.shop, "shop.example.com", 29, UnitMinutes, 8080, ItemHttp, {}, true, "shop.example.com"},
        {"0 minutes", items.shop, "shop.example.com", 0, UnitMinutes, 8080, ItemHttp, {R::kTooShort}, false, ""},
        {"0 hours", items.shop, "shop.example.com", 0, UnitHours, 8080, ItemHttp, {R::kTooShort}, false, ""},
        {"0 days", items.shop, "shop.example.com", 0, UnitDays, 8080, ItemHttp, {R::kTooShort}, false, ""},
        {"24 days", items.shop, "shop.example.com", 24, UnitDays, 8080, ItemHttp, {}, true, "shop.example.com"},
        {"65535 days", items.shop, "shop.example.com", 65535, UnitDays, 8080, ItemHttp, {R::kTooLong}, false, ""},
        {"65535 hours", items.shop, "shop.example.com", 65535, UnitHours, 8080, ItemHttp, {R::kTooLong}, false, ""},
    }, false);
}

TEST(PropertiesPage, ApplyChecksThePortAndWritesTheGeneralRecord)
{
    App();
    Items& items = TheItems();
    ApplyChecks({
        // every port of 1..65535, not only up to 10000 (a database on 27017)
        {"port 10001", items.shop, "shop.example.com", 5, UnitMinutes, 10001, ItemHttp, {}, true, "shop.example.com"},
        {"port 27017", items.shop, "shop.example.com", 5, UnitMinutes, 27017, ItemPort, {}, true, "shop.example.com"},
        {"port 65535", items.shop, "shop.example.com", 5, UnitMinutes, 65535, ItemHttp, {}, true, "shop.example.com"},
        {"port 1", items.shop, "shop.example.com", 5, UnitMinutes, 1, ItemHttps, {}, true, "shop.example.com"},
        {"port 65536", items.shop, "shop.example.com", 5, UnitMinutes, 65536, ItemHttp, {kRangeMessage}, false, ""},
        {"port 0 with a protocol that has one", items.shop, "shop.example.com", 5, UnitMinutes, 0, ItemPort,
         {kRangeMessage}, false, ""},
        {"Ping has no port: 0", items.shop, "shop.example.com", 5, UnitMinutes, 0, ItemPing, {}, true,
         "shop.example.com"},
        {"FTP to HTTP keeps the FTP record", items.ftp, "ftp.example.com", 60, UnitSeconds, 80, ItemHttp,
         {}, true, "ftp.example.com"},
    }, false);
}

// An item that notes every record read or written on the test's thread while its lock is not
// held (once watching starts); everything goes to a temporary item.
class LockWatchingItem : public MonitorItemSettings {
public:
    explicit LockWatchingItem(const char* name) : inner_(MonitorItemManager::instance()->createTemporaryItem(name)) {}
    ~LockWatchingItem() override { MonitorItemManager::instance()->deleteTemporaryItem(inner_); }

    bool watching = false;
    std::vector<std::string> unlocked;   // the records touched without the lock

    ItemGeneralSettings& getGeneral() override { return note("general", inner_->getGeneral()); }
    FtpSettings& getFtp() override { return note("ftp", inner_->getFtp()); }
    HttpSettings& getHttp() override { return note("http", inner_->getHttp()); }
    Pop3Settings& getPop3() override { return note("pop3", inner_->getPop3()); }
    SmtpSettings& getSmtp() override { return note("smtp", inner_->getSmtp()); }
    AlarmTrigger& getAlarmTrigger() override { return note("trigger", inner_->getAlarmTrigger()); }
    CommandAction& getCommandAction() override { return note("command", inner_->getCommandAction()); }
    MailAction& getMailAction() override { return note("mail", inner_->getMailAction()); }
    SoundAction& getSoundAction() override { return note("sound", inner_->getSoundAction()); }
    VisualAction& getVisualAction() override { return note("visual", inner_->getVisualAction()); }
    ItemStatus& getStatus() override { return inner_->getStatus(); }
    std::string getLogPath() override { return inner_->getLogPath(); }
    std::string getDirectory() override { return inner_->getDirectory(); }
    void addResult(std::time_t time, int code, const std::string& message, int responseMs, bool ok) override
    {
        inner_->addResult(time, code, message, responseMs, ok);
    }
    void resetStatistics() override { inner_->resetStatistics(); }
    void save() override { inner_->save(); }
    HistoryIterator historyBegin() override { return inner_->historyBegin(); }
    HistoryIterator historyEnd() override { return inner_->historyEnd(); }
    void lock() override
    {
        inner_->lock();
        ++depth_;
    }
    void unlock() override
    {
        --depth_;
        inner_->unlock();
    }

private:
    template <typename Record>
    Record& note(const char* what, Record& record)
    {
        if (watching && depth_ == 0)
            unlocked.push_back(what);
        return record;
    }
    MonitorItemSettings* inner_;
    int depth_ = 0;   // the lock is only taken on the test's thread here
};

// The item's worker reads its records under the item's lock on its own thread, so Apply and the
// alarm page write them under it too: unlocked, a worker could read a string while it is replaced.
TEST(PropertiesPage, ApplyWritesTheRecordsUnderTheItemsLock)
{
    App();
    LockWatchingItem item("Locked");
    {
        ItemGeneralSettings& general = item.getGeneral();
        general.name = "Locked";
        general.address = "locked.example.com";
        general.type = ItemHttp;
        general.port = 80;
        general.interval = 60;
        general.intervalUnit = UnitSeconds;
    }
    MonitorItemWrapper wrapper(&item);
    PropertiesSheet s(&item, &wrapper);
    orvtest::Script script({
        {"shown", s.Shown()},
        {"type a name", s.Type(CItemPropertiesDlg::IDC_NAME, "Locked front")},
        {"watch", Once([&] { item.watching = true; })},
        {"Apply", s.Press(kApply)},
        {"applied", [&] { return !::IsWindowEnabled(::GetDlgItem(s.box, kApply)); }},
        {"Cancel", s.Press(IDCANCEL)},
    });
    s.sheet.DoModal();
    item.watching = false;
    EXPECT_TRUE(script.finished()) << script.failure;
    EXPECT_EQ("Locked front", item.getGeneral().name);
    EXPECT_EQ(std::vector<std::string>{}, item.unlocked);
}

// ---- name and frequency typed, protocols picked ----

TEST(PropertiesPage, TypedNameAndFrequencyAreAppliedAndAPickedProtocolSetsItsPort)
{
    App();
    Items& items = TheItems();
    Saved saved(items.shop);
    PropertiesSheet s(items.shop);
    HWND combo = NULL;
    // picks a protocol with a key on the protocol list (closed, as a user tabs to it)
    auto pick = [&](WORD key) {
        return Once([&, key] {
            combo = ::GetDlgItem(s.general, CItemPropertiesDlg::IDC_PROTOCOL);
            ::SetFocus(combo);
            orvtest::pressKey(key);
        });
    };
    auto shows = [&](const char* protocol, const char* port, bool portEnabled) {
        return [&, protocol, port, portEnabled] {
            HWND portEdit = ::GetDlgItem(s.general, CItemPropertiesDlg::IDC_PORT);
            return Ready(s.box) && TextOf(combo) == protocol && ItemText(s.general, CItemPropertiesDlg::IDC_PORT) == port &&
                   (::IsWindowEnabled(portEdit) != FALSE) == portEnabled;
        };
    };
    // the protocol's settings dialog opened on its own: cancelled
    std::vector<std::string> opened;
    auto settingsOpened = [&](const char* caption) {
        return [&, caption] {
            HWND dialog = ActiveWithCaption(caption);
            if (dialog == NULL)
                return false;
            if (!ClickItem(dialog, IDCANCEL))
                return false;
            opened.push_back(caption);
            return true;
        };
    };
    orvtest::Script script({
        {"shown", s.Shown()},
        // the stored port stays when the page opens
        {"8080 kept", [&] { return (combo = ::GetDlgItem(s.general, CItemPropertiesDlg::IDC_PROTOCOL)) && shows("HTTP (Page download)", "8080", true)(); }},
        {"the combos are lists", Once([&] {
             EXPECT_EQ((DWORD)CBS_DROPDOWNLIST, ::GetWindowLongA(combo, GWL_STYLE) & 3);
             EXPECT_EQ((DWORD)CBS_DROPDOWNLIST,
                       ::GetWindowLongA(::GetDlgItem(s.general, CItemPropertiesDlg::IDC_UNIT), GWL_STYLE) & 3);
         })},
        {"type a name", s.Type(CItemPropertiesDlg::IDC_NAME, "Shop front")},
        {"type a frequency", s.Type(CItemPropertiesDlg::IDC_FREQUENCY, "2")},
        {"Port", pick(VK_END)},
        {"Port keeps 8080", shows("Port", "8080", true)},
        {"HTTP", pick('H')},
        {"HTTP opens its settings", settingsOpened("HTTP/HTTPS Settings")},
        {"HTTP takes 80", shows("HTTP (Page download)", "80", true)},
        {"HTTPS", pick('H')},
        {"HTTPS opens its settings", settingsOpened("HTTP/HTTPS Settings")},
        {"HTTPS takes 443", shows("HTTPS (Secure page download)", "443", true)},
        {"SMTP", pick('S')},
        {"SMTP opens its settings", settingsOpened("SMTP Settings")},
        {"SMTP takes 25", shows("SMTP", "25", true)},
        {"FTP", pick('F')},
        {"FTP opens its settings", settingsOpened("FTP Settings")},
        {"FTP takes 21", shows("FTP", "21", true)},
        {"Ping", pick(VK_HOME)},
        {"Ping takes 0, no port", shows("Ping", "0", false)},
        {"POP3", pick('P')},
        {"POP3 opens its settings", settingsOpened("POP3 Settings")},
        {"POP3 takes 110", shows("POP3", "110", true)},
        {"back to HTTP", pick('H')},
        {"HTTP opens its settings again", settingsOpened("HTTP/HTTPS Settings")},
        {"HTTP takes 80 again", shows("HTTP (Page download)", "80", true)},
        {"picture", Once([&] { Picture(s.box, "properties_protocol_switched"); })},
        {"Apply", s.Press(kApply)},
        {"applied", [&] { return !::IsWindowEnabled(::GetDlgItem(s.box, kApply)); }},
        {"OK", s.Press(IDOK)},
    });
    EXPECT_EQ(IDOK, s.sheet.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
    EXPECT_EQ(std::vector<std::string>{}, script.boxes.texts);
    EXPECT_EQ((std::vector<std::string>{"HTTP/HTTPS Settings", "HTTP/HTTPS Settings", "SMTP Settings", "FTP Settings",
                                        "POP3 Settings", "HTTP/HTTPS Settings"}),
              opened);
    const ItemGeneralSettings& general = items.shop->getGeneral();
    EXPECT_EQ("Shop front", general.name);
    EXPECT_EQ(2, general.interval);
    EXPECT_EQ(UnitMinutes, general.intervalUnit);
    EXPECT_EQ(ItemHttp, general.type);
    EXPECT_EQ(80, general.port);
}

TEST(PropertiesPage, OpeningAndClosingWithOkKeepsAStoredPortForEveryProtocol)
{
    App();
    Items& items = TheItems();
    const int types[] = {ItemHttp, ItemHttps, ItemSmtp, ItemPop3, ItemFtp, ItemPort};
    for (int type : types) {
        SCOPED_TRACE(R::typeCaption(type));
        Saved saved(items.shop);
        items.shop->getGeneral().type = type;
        items.shop->getGeneral().port = 8080;
        PropertiesSheet s(items.shop);
        orvtest::Script script({
            {"shown", s.Shown()},
            {"8080 shown", [&] { return ItemText(s.general, CItemPropertiesDlg::IDC_PORT) == "8080"; }},
            {"OK", s.Press(IDOK)},
        });
        EXPECT_EQ(IDOK, s.sheet.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(8080, items.shop->getGeneral().port);
    }
}

// ---- a save the system refuses ----

BOOL CALLBACK FindReadMessageBox(HWND hWnd, LPARAM lParam)
{
    if (::GetPropA(hWnd, "OrvTestSeen") == NULL || !::IsWindowVisible(hWnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// The message box of the thread that a Script has read (and posted its answer to): still there
// within the tick that read it.
HWND ReadMessageBox()
{
    HWND found = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindReadMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// OK's save, refused by the system, is told at once in a box over the sheet (the window the user
// is in): the file and the reason, and what is at risk. The log holds one ERROR naming the item
// (by its new name and the one stored when the settings were refused); the item runs with the
// edit, and a save once the way is clear writes it. With only the statistics refused, the edit is
// in options.cfg at OK and the box says that the results since the last save are at risk (before,
// it said the file kept what was last saved and that "the changes" were lost at the end).
TEST(PropertiesPage, ASaveTheSystemRefusesIsToldOverTheSheet)
{
    App();
    MonitorItemSettings* item = TheItems().blocked;
    const std::string folder = item->getDirectory();
    const std::string options = folder + "options.cfg";
    const std::string statistics = folder + "statistics.cfg";
    enum Block { kReadOnly, kFolderInTheWay, kFolderGone, kStatisticsReadOnly };
    const char* const kSettingsKept = "The file keeps what was last saved.";
    const struct {
        const char* name;
        Block block;
        std::string refused;   // the file the box names
        std::string found;     // what the reason says was found
        std::string after;     // what the box says follows
        std::size_t errors;    // one line per file that failed
        std::string logged;    // how the ERROR line names the item
    } cases[] = {
        {"read-only", kReadOnly, options, "; the file is read-only", kSettingsKept, 1, "Blocked front (stored as Blocked)"},
        {"folder_in_the_way", kFolderInTheWay, options, "; a folder is in the way: " + FileIo::temporaryOf(options),
         kSettingsKept, 1, "Blocked front (stored as Blocked)"},
        {"folder_gone", kFolderGone, options, "; the item's folder is gone",
         "The item runs as it is now until the program ends, and is not there when the program starts again.", 2,
         "Blocked front (stored as Blocked)"},
        {"statistics_read_only", kStatisticsReadOnly, statistics, "; the file is read-only",
         "\n\nThe item's settings are saved; its results since the last save are not. The item keeps them while the "
         "program runs; if the program ends before a save can write the file, they are lost.",
         1, "Blocked front"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item->getGeneral().name = "Blocked";
        item->save();
        ASSERT_NE(std::string::npos, orvtest::readFile(options).find("Blocked|"));
        switch (c.block) {
        case kReadOnly:
            ASSERT_TRUE(::SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case kStatisticsReadOnly:
            // a result since the last save: the statistics have something to write
            item->addResult(std::time(nullptr), 200, "OK", 12, true);
            ASSERT_TRUE(::SetFileAttributesA(statistics.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case kFolderInTheWay:
            ASSERT_TRUE(::CreateDirectoryA(FileIo::temporaryOf(options).c_str(), NULL));
            break;
        case kFolderGone:
            for (const char* file : {"options.cfg", "statistics.cfg"})
                ASSERT_TRUE(::DeleteFileA((folder + file).c_str())) << file;
            ASSERT_TRUE(::RemoveDirectoryA(folder.c_str()));
            break;
        }
        guitest::LogCapture log("monitor.MonitorItemSettings", std::string("save_refused_") + c.name + ".log");
        PropertiesSheet s(item);
        orvtest::Script* running = nullptr;
        HWND owner = NULL;
        orvtest::Script script({
            {"shown", s.Shown()},
            {"type a name", s.Type(CItemPropertiesDlg::IDC_NAME, "Blocked front")},
            // queued: the box runs its loop after the step
            {"OK", [&] { return Ready(s.box) && QueueClickItem(s.box, IDOK); }},
            {"told", [&] {
                 HWND box = running->boxes.texts.empty() ? NULL : ReadMessageBox();
                 if (box == NULL)
                     return false;
                 owner = ::GetWindow(box, GW_OWNER);
                 Picture(box, std::string("properties_save_refused_") + c.name);
                 return true;
             }},
        });
        running = &script;
        EXPECT_EQ(IDOK, s.sheet.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(AfxNormalizeHandle(s.box), AfxNormalizeHandle(owner)) << "the box goes over the sheet";
        ASSERT_EQ(1u, script.boxes.texts.size());
        const std::string& told = script.boxes.texts[0];
        EXPECT_EQ(0u, told.find(c.refused + " could not be saved (error ")) << told;
        EXPECT_NE(std::string::npos, told.find(c.found + ").")) << told;
        EXPECT_NE(std::string::npos, told.find(c.after)) << told;
        const std::string text = log.text();
        EXPECT_EQ(c.errors, orvtest::countOf(text, "ERROR ")) << text;
        EXPECT_NE(std::string::npos,
                  text.find("ERROR Item " + c.logged + " (" + folder + "): " + c.refused + " cannot be saved (error "))
            << text;
        EXPECT_EQ("Blocked front", item->getGeneral().name);
        if (c.block == kStatisticsReadOnly) {
            EXPECT_NE(std::string::npos, orvtest::readFile(options).find("Blocked front|"))
                << "the edit is not in options.cfg at OK";
        }
        // the way cleared, the next save writes the edit
        switch (c.block) {
        case kReadOnly:
            ASSERT_TRUE(::SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_NORMAL));
            break;
        case kStatisticsReadOnly:
            ASSERT_TRUE(::SetFileAttributesA(statistics.c_str(), FILE_ATTRIBUTE_NORMAL));
            break;
        case kFolderInTheWay:
            ASSERT_TRUE(::RemoveDirectoryA(FileIo::temporaryOf(options).c_str()));
            break;
        case kFolderGone:
            ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), NULL));
            break;
        }
        item->save();
        EXPECT_NE(std::string::npos, orvtest::readFile(options).find("Blocked front|")) << orvtest::readFile(options);
    }
}

// The value at a position of options.cfg (the values end with '|'; none of the tests' values
// holds one escaped).
std::string StoredValue(const std::string& options, size_t position)
{
    size_t start = 0;
    for (size_t i = 0; i < position; ++i) {
        start = options.find('|', start);
        if (start == std::string::npos)
            return "(no value " + std::to_string(position) + ")";
        ++start;
    }
    const size_t end = options.find('|', start);
    return end == std::string::npos ? "(no value " + std::to_string(position) + ")" : options.substr(start, end - start);
}

// A click on a tab of a sheet, done once that page is the sheet's current one.
bool ClickTab(HWND sheet, int index)
{
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    if (tabs == NULL || ::GetActiveWindow() != sheet)
        return false;
    if (::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == index)
        return true;
    RECT rc = {};
    if (!::SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)))
        return false;
    const POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return orvtest::click(orvtest::screenPoint(tabs, centre), tabs) &&
           orvtest::pumpUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == index; });
}

// One value changed on each page of the sheet (the General page, the Alarm page, and the Email
// page of its "Set Alarm Actions"), then OK or Apply, with options.cfg read-only: the save that
// follows every page's write is told in the box over the sheet (the file and the reason), once,
// with its one ERROR line; after Apply the sheet keeps the keyboard; and the value is in the item
// and saved once the file can be written. Before, only the General page saved, before the Alarm
// page had written: an edit elsewhere went unseen into the periodic save, whose refusal only the
// log told, and was lost at the end of the program.
TEST(PropertiesPage, AnEditOnAnyPageIsSavedByOkAndApplyAndARefusedSaveIsTold)
{
    App();
    MonitorItemSettings* item = TheItems().blocked;
    const std::string options = item->getDirectory() + "options.cfg";
    enum Page { kGeneral, kAlarm, kActionsEmail };
    const struct {
        const char* name;
        Page page;
        int button;           // IDOK or Apply
        size_t position;      // of the value in options.cfg
        const char* typed;
        const char* stored;   // as options.cfg holds it
    } cases[] = {
        {"general_ok", kGeneral, IDOK, 0, "Blocked front", "Blocked front"},
        {"general_apply", kGeneral, kApply, 0, "Blocked front", "Blocked front"},
        {"alarm_ok", kAlarm, IDOK, 15, "4", "4"},
        {"alarm_apply", kAlarm, kApply, 15, "4", "4"},
        {"actions_email_ok", kActionsEmail, IDOK, 26, "ops@x.test", "ops@x.test$"},
        {"actions_email_apply", kActionsEmail, kApply, 26, "ops@x.test", "ops@x.test$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // as stored before the edit
        item->getGeneral().name = "Blocked";
        item->getAlarmTrigger().enabled = true;
        item->getAlarmTrigger().failureThreshold = 3;
        item->getMailAction() = MailAction();
        item->save();
        ASSERT_NE(c.stored, StoredValue(orvtest::readFile(options), c.position));
        ASSERT_TRUE(::SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_READONLY));
        guitest::LogCapture log("monitor.MonitorItemSettings", std::string("page_save_refused_") + c.name + ".log");

        PropertiesSheet s(item);
        orvtest::Script* running = nullptr;
        HWND owner = NULL, actions = NULL;
        std::vector<std::string> failures;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {{"shown", s.Shown()}};
        switch (c.page) {
        case kGeneral:
            steps.push_back({"type", s.Type(CItemPropertiesDlg::IDC_NAME, c.typed)});
            break;
        case kAlarm:
            steps.push_back({"the Alarm tab", [&] { return ClickTab(s.box, 1); }});
            steps.push_back({"type", [&, typed = false]() mutable {
                                 return TypeInto(s.alarm.m_hWnd, CAlarmSettingDlg::IDC_FAILURES, c.typed, c.typed, typed);
                             }});
            break;
        case kActionsEmail:
            steps.push_back({"the Alarm tab", [&] { return ClickTab(s.box, 1); }});
            steps.push_back({"Actions", [&] {
                                 return Ready(s.box) && QueueClickItem(s.alarm.m_hWnd, CAlarmSettingDlg::IDC_ACTIONS);
                             }});
            steps.push_back({"the action sheet", [&] { return (actions = ActiveWithCaption("Set Alarm Actions")) != NULL; }});
            steps.push_back({"its Email tab", [&] { return ClickTab(actions, 1); }});
            steps.push_back({"type", [&, typed = false]() mutable {
                                 HWND email =
                                     reinterpret_cast<HWND>(::SendMessageA(actions, PSM_GETCURRENTPAGEHWND, 0, 0));
                                 return TypeInto(email, CAlarmActionEmailPage::IDC_ADDRESSES, c.typed, c.typed, typed);
                             }});
            steps.push_back({"its OK", [&] { return ClickItem(actions, IDOK); }});
            steps.push_back({"back", [&] { return !::IsWindow(actions) && Ready(s.box); }});
            break;
        }
        // queued: the box runs its loop after the step
        steps.push_back({"OK or Apply", [&] { return Ready(s.box) && QueueClickItem(s.box, c.button); }});
        steps.push_back({"told", [&] {
                             HWND box = running->boxes.texts.empty() ? NULL : ReadMessageBox();
                             if (box == NULL)
                                 return false;
                             owner = ::GetWindow(box, GW_OWNER);
                             Picture(box, std::string("properties_page_save_refused_") + c.name);
                             return true;
                         }});
        if (c.button == kApply) {
            // the box ended: the sheet is in front with the keyboard on a control that takes it
            steps.push_back({"after the box", [&] {
                                 if (!Ready(s.box) || ReadMessageBox() != NULL)
                                     return false;
                                 orvtest::pumpWaiting();
                                 HWND focus = ::GetFocus();
                                 if (focus == NULL || !::IsChild(s.box, focus) || !::IsWindowEnabled(focus))
                                     failures.push_back("the keyboard is not in the sheet: " + wintest::DescribeFocus());
                                 if (::IsWindowEnabled(::GetDlgItem(s.box, kApply)))
                                     failures.push_back("Apply is still enabled");
                                 orvtest::pressKey(VK_ESCAPE);
                                 return true;
                             }});
        }
        orvtest::Script script(steps);
        running = &script;
        EXPECT_EQ(c.button == IDOK ? IDOK : IDCANCEL, s.sheet.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        for (const std::string& f : failures)
            ADD_FAILURE() << f;
        EXPECT_EQ(AfxNormalizeHandle(s.box), AfxNormalizeHandle(owner)) << "the box goes over the sheet";
        ASSERT_EQ(1u, script.boxes.texts.size()) << ::testing::PrintToString(script.boxes.texts);
        const std::string& told = script.boxes.texts[0];
        EXPECT_EQ(0u, told.find(options + " could not be saved (error ")) << told;
        EXPECT_NE(std::string::npos, told.find("; the file is read-only).")) << told;
        EXPECT_NE(std::string::npos, told.find("The file keeps what was last saved.")) << told;
        const std::string text = log.text();
        EXPECT_EQ(1u, orvtest::countOf(text, "ERROR ")) << text;
        EXPECT_NE(std::string::npos, text.find("): " + options + " cannot be saved (error ")) << text;
        EXPECT_NE(c.stored, StoredValue(orvtest::readFile(options), c.position)) << "written past read-only";
        // the file writable again, the next save writes the edit the item runs with
        ASSERT_TRUE(::SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_NORMAL));
        item->save();
        EXPECT_EQ(c.stored, StoredValue(orvtest::readFile(options), c.position));
    }
    item->getGeneral().name = "Blocked";
    item->getMailAction() = MailAction();
    item->save();
}

// ---- the Active box ----

TEST(PropertiesPage, TheActiveBoxSuspendsAndResumesTheItem)
{
    App();
    Items& items = TheItems();
    Saved saved(items.shop);
    const struct {
        const char* name;
        bool storedBefore;   // the stored enabled flag, which nothing but the page reads
        bool activeBefore;   // the live state the Suspend and Activate commands set
        bool click;          // the user clicks the box
        bool activeAfter;
    } cases[] = {
        {"cleared: suspended", true, true, true, false},
        {"ticked: resumed", false, false, true, true},
        {"left alone: unchanged", true, true, false, true},
        // suspended by the Suspend command since the last save: the box shows the live state
        {"suspended, stored enabled: shown cleared, kept", true, false, false, false},
        {"activated, stored disabled: shown ticked, kept", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        items.shop->getGeneral().enabled = c.storedBefore;
        items.shop->getStatus().active = c.activeBefore;
        PropertiesSheet s(items.shop);
        orvtest::Script script({
            {"shown", s.Shown()},
            {"click the box", [&] { return !c.click || s.PressOnPage(CItemPropertiesDlg::IDC_ACTIVE)(); }},
            {"the box shows it", [&] {
                 return ::IsDlgButtonChecked(s.general, CItemPropertiesDlg::IDC_ACTIVE) == (c.activeAfter ? BST_CHECKED : BST_UNCHECKED);
             }},
            {"OK", s.Press(IDOK)},
        });
        EXPECT_EQ(IDOK, s.sheet.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(c.activeAfter, items.shop->getGeneral().enabled);
        EXPECT_EQ(c.activeAfter, items.shop->getStatus().active);
    }
}

// ---- HTTP settings and Snapshot ----

TEST(PageSettings, SnapshotFillsTheSearchTextFromTheItemsStoredPage)
{
    App();
    Items& items = TheItems();
    orvtest::FixtureServer http("http_srv", {"127.0.0.1", "80"});
    ASSERT_TRUE(http.running()) << http.error();
    const std::string certs = orvtest::env("ORV_BINARY_DIR") + "/wine/certs/";
    orvtest::FixtureServer https("http_srv", {"127.0.0.1", "8443", "--tls", certs + "localhost.pem", certs + "localhost.key"});
    ASSERT_TRUE(https.running()) << https.error();
    const struct {
        const char* name;
        MonitorItemSettings* item;
        const char* text;   // the search text afterwards (a part of it for a page)
        orvtest::FixtureServer* server;
    } cases[] = {
        {"HTTP on port 80", items.fixture, "Hello from the fixture", &http},
        // the stored port, not the one the properties page shows
        {"HTTPS on its stored port", items.secure, "Hello from the fixture", &https},
        {"nothing listens", items.closed, CPageSettingsDlg::kNoConnection, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t requestsBefore = c.server != nullptr ? c.server->output().size() : 0;
        CPageSettingsDlg dialog;
        dialog.searchText = "typed before";
        dialog.saveFailed = 0;
        dialog.setWrapper(WrapperOf(c.item));
        HWND box = NULL;
        orvtest::Script script({
            {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
            {"Snapshot", [&] { return ClickItem(box, CPageSettingsDlg::IDC_SNAPSHOT); }},
            {"filled", [&] { return ItemText(box, CPageSettingsDlg::IDC_SEARCH) != "typed before"; }},
            {"picture", Once([&] { Picture(box, std::string("http_settings_snapshot_") + (c.server ? "page" : "failed")); })},
            {"OK", [&] { return ClickItem(box, IDOK); }},
        });
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
        const std::string text = (LPCTSTR)dialog.searchText;
        if (c.server != nullptr) {
            EXPECT_NE(std::string::npos, text.find(c.text)) << text;
            EXPECT_EQ(std::string::npos, text.find("<p>")) << "the visible text only: " << text;
            std::vector<std::string> log = c.server->outputOfAtLeast(requestsBefore + 1);
            ASSERT_GT(log.size(), requestsBefore);
            EXPECT_EQ(0u, log[requestsBefore].find("REQ GET /index.html")) << log[requestsBefore];
            EXPECT_NE(std::string::npos, log[requestsBefore].find(c.item->getGeneral().name)) << "the item's name is the agent";
        } else {
            EXPECT_EQ(c.text, text);
        }
        EXPECT_EQ(0, dialog.saveFailed) << "the other values keep what was set";
    }
}

TEST(PageSettings, SettingsOfTheSheetSnapshotAndOkCarryTheTextIntoTheItem)
{
    App();
    Items& items = TheItems();
    orvtest::FixtureServer http("http_srv", {"127.0.0.1", "80"});
    ASSERT_TRUE(http.running()) << http.error();
    Saved saved(items.fixture);
    PropertiesSheet s(items.fixture);
    HWND settings = NULL;
    orvtest::Script script({
        {"shown", s.Shown()},
        {"Settings", s.PressOnPage(CItemPropertiesDlg::IDC_SETTINGS)},
        {"the HTTP dialog", [&] { return (settings = ActiveWithCaption("HTTP/HTTPS Settings")) != NULL; }},
        {"Snapshot", [&] { return ClickItem(settings, CPageSettingsDlg::IDC_SNAPSHOT); }},
        {"filled", [&] { return ItemText(settings, CPageSettingsDlg::IDC_SEARCH).find("Hello from the fixture") != std::string::npos; }},
        {"picture", Once([&] { Picture(settings, "http_settings"); })},
        {"OK", [&] { return ClickItem(settings, IDOK); }},
        {"Apply enabled", [&] { return Ready(s.box) && ::IsWindowEnabled(::GetDlgItem(s.box, kApply)); }},
        {"sheet OK", s.Press(IDOK)},
    });
    EXPECT_EQ(IDOK, s.sheet.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
    EXPECT_NE(std::string::npos, items.fixture->getHttp().searchText.find("Hello from the fixture"));
}

// ---- the test run ----

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (end > start)
            lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(TestRun, TestShowsTheStepsInArrivalOrderAndLeavesNoTemporaryItem)
{
    App();
    Items& items = TheItems();
    orvtest::FixtureServer http("http_srv", {"127.0.0.1", "80"});
    ASSERT_TRUE(http.running()) << http.error();
    Saved saved(items.fixture);
    items.fixture->getGeneral().timeoutMs = kSlowMachineLimitMs;   // the page comes however slow the machine is
    PropertiesSheet s(items.fixture);
    s.page.searchText = "Hello from the fixture";
    HWND run = NULL;
    std::string shown;
    orvtest::Script script({
        {"shown", s.Shown()},
        {"Test", s.PressByKey(CItemPropertiesDlg::IDC_TEST)},
        {"the test run", [&] { return (run = ActiveWithCaption("Testing Fixture")) != NULL; }},
        {"ended", [&] { return ItemText(run, CTestViewDlg::IDC_LOG).find("Test finished.") != std::string::npos; }},
        {"picture", Once([&] {
             shown = ItemText(run, CTestViewDlg::IDC_LOG);
             Picture(run, "test_run");
         })},
        {"OK", [&] { return ClickItem(run, IDOK); }},
        {"back on the sheet", [&] { return Ready(s.box); }},
        {"Cancel", s.Press(IDCANCEL)},
    });
    s.sheet.DoModal();
    EXPECT_TRUE(script.finished()) << script.failure;
    const std::vector<std::string> lines = Lines(shown);
    ASSERT_EQ(4u, lines.size()) << shown;
    EXPECT_EQ("Connecting to 127.0.0.1/index.html and performing test ...", lines[0]);
    EXPECT_EQ(0u, lines[1].find("Page succesfully downloaded in ")) << lines[1];
    EXPECT_EQ("The search string specified was found on the page.", lines[2]);
    EXPECT_EQ("Test finished.", lines[3]);
    // the edited values were tested, the item itself is unchanged
    EXPECT_EQ("", items.fixture->getHttp().searchText);
}

TEST(TestRun, ClosingWhileASlowCheckRunsStopsTheWorkerAndWaitsForIt)
{
    App();
    orvtest::FixtureServer http("http_srv", {"127.0.0.1", "80"});
    ASSERT_TRUE(http.running()) << http.error();
    const struct {
        const char* name;
        std::function<bool(HWND)> close;
        INT_PTR result;
    } cases[] = {
        {"OK", [](HWND run) { return ClickItem(run, IDOK); }, IDOK},
        {"Esc", [](HWND) {
             orvtest::pressKey(VK_ESCAPE);
             return true;
         },
         IDCANCEL},
        {"Cancel (Alt+F4)", [](HWND) {
             orvtest::pressKey(VK_F4, orvtest::kAlt);
             return true;
         },
         IDCANCEL},
    };
    MonitorItemManager* store = MonitorItemManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorItemSettings* trial = store->createTemporaryItem("Slow");
        trial->getGeneral().type = ItemHttp;
        trial->getGeneral().address = "127.0.0.1/hang";
        trial->getGeneral().port = 80;
        trial->getGeneral().timeoutMs = 20000;   // the check would hold for 20 s
        const size_t before = http.output().size();
        DWORD closedAt = 0;
        bool endedBeforeClose = true;
        std::unique_ptr<CTestViewDlg> dialog(new CTestViewDlg(trial));
        HWND run = NULL;
        orvtest::Script script({
            {"shown", [&] { return Ready(run = dialog->m_hWnd); }},
            // the fixture holds the request: the worker is inside its check
            {"held", [&] { return http.output().size() > before; }},
            {"close", [&] {
                 endedBeforeClose = dialog->workerEnded();
                 closedAt = ::GetTickCount();
                 return c.close(run);
             }},
        });
        EXPECT_EQ(c.result, dialog->DoModal());
        const DWORD took = ::GetTickCount() - closedAt;
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_FALSE(endedBeforeClose);
        EXPECT_TRUE(dialog->workerEnded()) << "the worker's thread ended before the dialog went";
        EXPECT_FALSE(dialog->testEnded()) << "stopped, not finished";
        EXPECT_LT(took, 10000u) << "the stop cut the check short";
        dialog.reset();
        store->deleteTemporaryItem(trial);
    }
}

// ---- FTP, POP3 and SMTP settings ----

TEST(ProtocolSettings, FtpAsksAboutMissingRemoteNamesAndRequiresTheAccount)
{
    App();
    const char* downloadQuestion =
        "If you leave the field for the remote file to download empty, the root folder will be used as remote "
        "directory. \nAre you sure you want to do this?";
    const char* uploadQuestion =
        "If you leave the field for the remote file to upload empty, the root folder will be used as remote "
        "directory. \nAre you sure you want to do this?";
    const struct {
        const char* name;
        const char *user, *password, *downloadLocal, *downloadRemote, *uploadLocal, *uploadRemote;
        std::vector<int> answers;
        std::vector<std::string> boxes;
        bool closed;   // OK ended the dialog
    } cases[] = {
        {"no user", "", "pw", "", "", "", "", {}, {CFtpSettingsDlg::kNoUser}, false},
        {"no password", "anna", "", "", "", "", "", {}, {CFtpSettingsDlg::kNoPassword}, false},
        {"no files: no question", "anna", "pw", "", "", "", "", {}, {}, true},
        {"remote names without local ones: no question", "anna", "pw", "", "in.txt", "", "out.txt", {}, {}, true},
        {"download without remote, No", "anna", "pw", "c:\\in.txt", "", "", "", {IDNO}, {downloadQuestion}, false},
        {"download without remote, Yes", "anna", "pw", "c:\\in.txt", "", "", "", {IDYES}, {downloadQuestion}, true},
        {"upload without remote, No", "anna", "pw", "", "", "c:\\out.txt", "", {IDNO}, {uploadQuestion}, false},
        {"both without remote, Yes twice", "anna", "pw", "c:\\in.txt", "", "c:\\out.txt", "", {IDYES, IDYES},
         {downloadQuestion, uploadQuestion}, true},
        {"both without remote, Yes then No", "anna", "pw", "c:\\in.txt", "", "c:\\out.txt", "", {IDYES, IDNO},
         {downloadQuestion, uploadQuestion}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFtpSettingsDlg dialog;
        dialog.user = c.user;
        dialog.password = c.password;
        dialog.downloadLocal = c.downloadLocal;
        dialog.downloadRemote = c.downloadRemote;
        dialog.uploadLocal = c.uploadLocal;
        dialog.uploadRemote = c.uploadRemote;
        HWND box = NULL;
        orvtest::Script* running = nullptr;
        bool stayed = false;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {
            {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
            {"OK", [&] { return QueueClickItem(box, IDOK); }},
        };
        if (!c.closed) {
            // the refusal or the No answered, the dialog takes input again
            steps.push_back({"answered", [&] { return running->boxes.texts.size() >= c.boxes.size() && Ready(box); }});
            steps.push_back({"still open: Cancel", [&] {
                                 stayed = ::IsWindow(box) != FALSE;
                                 return ClickItem(box, IDCANCEL);
                             }});
        }
        orvtest::Script script(steps);
        running = &script;
        script.boxes.answers = c.answers;
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(c.boxes, script.boxes.texts);
        EXPECT_EQ(c.closed ? IDOK : IDCANCEL, result);
        EXPECT_EQ(!c.closed, stayed);
        EXPECT_EQ(c.downloadRemote, std::string((LPCTSTR)dialog.downloadRemote));
    }
}

// Browse of the FTP settings picks the local file through the open-file dialog (Cancel there
// changes nothing); the test run of the edited values then sends that file to the FTP fixture.
TEST(ProtocolSettings, FtpBrowsePicksTheLocalFileThatTheCheckSendsToTheServer)
{
    App();
    Items& items = TheItems();
    const std::string unixRoot = orvtest::fixtureDir() + "/ftproot";
    ASSERT_TRUE(::CreateDirectoryA(orvtest::windowsPath(unixRoot).c_str(), NULL));
    const std::string local = orvtest::makeScratchFolder("ftp-local") + "\\report.txt";
    {
        HANDLE file = ::CreateFileA(local.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        ::WriteFile(file, "browsed and sent", 16, &written, NULL);
        ::CloseHandle(file);
    }
    orvtest::FixtureServer ftp("ftp_srv", {"127.0.0.1", "21", "anna", "secret", unixRoot});
    ASSERT_TRUE(ftp.running()) << ftp.error();
    Saved saved(items.ftp);
    items.ftp->getGeneral().address = "127.0.0.1";
    // the transfer succeeds however slow the machine is (5 s ran out beside heavy work)
    items.ftp->getGeneral().timeoutMs = kSlowMachineLimitMs;
    items.ftp->getFtp().downloadRemoteFile.clear();   // nothing to fetch: only the upload is checked
    PropertiesSheet s(items.ftp);
    HWND settings = NULL, open = NULL, run = NULL, name = NULL;
    std::string shown;
    orvtest::Script script({
        {"shown", s.Shown()},
        {"Settings", s.PressOnPage(CItemPropertiesDlg::IDC_SETTINGS)},
        {"the FTP dialog", [&] { return (settings = ActiveWithCaption("FTP Settings")) != NULL; }},
        {"Browse for the download", [&] { return QueueClickItem(settings, CFtpSettingsDlg::IDC_DOWNLOAD_BROWSE); }},
        {"the open-file dialog", [&] { return (open = ActiveWithCaption("Open")) != NULL; }},
        {"Esc", Once([] { orvtest::pressKey(VK_ESCAPE); })},
        {"nothing chosen", [&] { return !::IsWindow(open) && Ready(settings); }},
        {"download name still empty", Once([&] { EXPECT_EQ("", ItemText(settings, CFtpSettingsDlg::IDC_DOWNLOAD_LOCAL)); })},
        {"Browse for the upload", [&] { return QueueClickItem(settings, CFtpSettingsDlg::IDC_UPLOAD_BROWSE); }},
        {"the open-file dialog again", [&] { return (open = ActiveWithCaption("Open")) != NULL; }},
        // typed once into the field that has the focus, then waited for: typed again on a later
        // try, the path would follow itself, which the dialog refuses for its second drive colon
        {"the file's path typed", [&] {
             name = ::GetFocus();
             if (name == NULL || ::GetAncestor(name, GA_ROOT) != open)
                 return false;
             TypeChars(local.c_str());
             return true;
         }},
        {"the path in its field", [&] { return TextOf(name) == local; }},
        {"Enter", Once([] { orvtest::pressKey(VK_RETURN); })},
        {"chosen", [&] { return !::IsWindow(open) && Ready(settings); }},
        {"the path shown", Once([&] { EXPECT_EQ(local, ItemText(settings, CFtpSettingsDlg::IDC_UPLOAD_LOCAL)); })},
        {"the remote name", [&, typed = false]() mutable {
             return TypeInto(settings, CFtpSettingsDlg::IDC_UPLOAD_REMOTE, "sent.txt", "sent.txt", typed);
         }},
        {"picture", Once([&] { Picture(settings, "ftp_settings_browsed"); })},
        {"OK", [&] { return ClickItem(settings, IDOK); }},
        {"back on the sheet", [&] { return Ready(s.box); }},
        {"Test", s.PressByKey(CItemPropertiesDlg::IDC_TEST)},
        {"the test run", [&] { return (run = ActiveWithCaption("Testing Files")) != NULL; }},
        {"ended", [&] {
             shown = ItemText(run, CTestViewDlg::IDC_LOG);
             return shown.find("FTP test ended") != std::string::npos;
         }},
        {"close the run", [&] { return ClickItem(run, IDOK); }},
        {"back again", [&] { return Ready(s.box); }},
        {"Cancel", s.Press(IDCANCEL)},
    });
    s.sheet.DoModal();
    EXPECT_TRUE(script.finished()) << script.failure << "\n" << shown;
    // the script reads the open-file dialogs as message boxes too (their first text, an OK with
    // no name that does nothing): no other box, no question, no refusal showed
    std::vector<std::string> boxes = script.boxes.texts;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), "Look &in:"), boxes.end());
    EXPECT_EQ(std::vector<std::string>{}, boxes);
    EXPECT_EQ(local, std::string((LPCTSTR)s.page.uploadLocal));
    EXPECT_EQ("", std::string((LPCTSTR)s.page.downloadLocal));
    // the file the dialog chose is the one the check sent
    EXPECT_NE(std::string::npos, shown.find("Uploaded local file " + local + " to sent.txt")) << shown;
    const std::vector<std::string> log = ftp.outputWith("STORED " + unixRoot + "/sent.txt");
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "STORED " + unixRoot + "/sent.txt")) << shown;
    EXPECT_EQ("browsed and sent", orvtest::readFile(orvtest::windowsPath(unixRoot + "/sent.txt"))) << shown;
    EXPECT_EQ("", items.ftp->getFtp().uploadLocalFile) << "the sheet was cancelled";
}

TEST(ProtocolSettings, SmtpRequiresBothAddresses)
{
    App();
    const struct {
        const char *to, *from;
        std::vector<std::string> boxes;
        bool closed;
    } cases[] = {
        {"", "me@example.com", {CSmtpSettingsDlg::kNoTo}, false},
        {"you@example.com", "", {CSmtpSettingsDlg::kNoFrom}, false},
        {"", "", {CSmtpSettingsDlg::kNoTo}, false},
        {"you@example.com", "me@example.com", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + "|" + c.from);
        CSmtpSettingsDlg dialog;
        dialog.to = c.to;
        dialog.from = c.from;
        HWND box = NULL;
        orvtest::Script* running = nullptr;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {
            {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
            {"type the subject", [&, typed = false]() mutable {
                 return TypeInto(box, CSmtpSettingsDlg::IDC_SUBJECT, "Probe", "Probe", typed);
             }},
            {"OK", [&] { return QueueClickItem(box, IDOK); }},
        };
        if (!c.closed) {
            steps.push_back({"answered", [&] { return running->boxes.texts.size() >= c.boxes.size() && Ready(box); }});
            steps.push_back({"Cancel", [&] { return ClickItem(box, IDCANCEL); }});
        }
        orvtest::Script script(steps);
        running = &script;
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(c.boxes, script.boxes.texts);
        EXPECT_EQ(c.closed ? IDOK : IDCANCEL, result);
        EXPECT_EQ("Probe", std::string((LPCTSTR)dialog.subject));
    }
}

// A text longer than an item's files take is refused where it is entered: the edit takes no more
// than that many characters, and one that holds more (an older file's) is refused at OK with the
// framework's message, the dialog staying open, so a save is never refused afterwards and the
// item's other changes are never lost with it.
TEST(ProtocolSettings, ATextLongerThanTheItemFilesTakeIsRefusedWhereItIsEntered)
{
    App();
    const int most = ItemFileLimits::kMaxOptionsTextChars;
    const std::string refusal = "Please enter no more than " + std::to_string(most) + " characters.";
    // a mail body of short lines (an edit wraps one endless line slowly)
    std::string lines;
    while (lines.size() < static_cast<std::size_t>(most) + 1)
        lines += "A line of the test mail's body.\r\n";
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> boxes;
        bool closed;
    } cases[] = {
        {"as long as an item's text may be", lines.substr(0, most), {}, true},
        {"one character longer", lines.substr(0, most + 1), {refusal}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSmtpSettingsDlg dialog;
        dialog.to = "you@example.com";
        dialog.from = "me@example.com";
        dialog.body = c.body.c_str();
        HWND box = NULL;
        LRESULT limit = 0;
        orvtest::Script* running = nullptr;
        std::vector<std::pair<std::string, orvtest::Script::Step>> steps = {
            {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
            {"OK", [&] {
                 limit = ::SendDlgItemMessageA(box, CSmtpSettingsDlg::IDC_BODY, EM_GETLIMITTEXT, 0, 0);
                 return QueueClickItem(box, IDOK);
             }},
        };
        if (!c.closed) {
            steps.push_back({"answered", [&] { return running->boxes.texts.size() >= c.boxes.size() && Ready(box); }});
            steps.push_back({"Cancel", [&] { return ClickItem(box, IDCANCEL); }});
        }
        orvtest::Script script(steps);
        running = &script;
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
        EXPECT_EQ(c.boxes, script.boxes.texts);
        EXPECT_EQ(c.closed ? IDOK : IDCANCEL, result);
        EXPECT_EQ(most, limit) << "typing stops at the limit";
    }
}

TEST(ProtocolSettings, Pop3HeaderOnlyDisablesTheBodySearchAndKeepsItsText)
{
    App();
    CPop3SettingsDlg dialog;
    dialog.bodySearch = "invoice";
    dialog.headerOnly = 1;
    HWND box = NULL;
    orvtest::Script* running = nullptr;
    auto bodyEnabled = [&] { return ::IsWindowEnabled(::GetDlgItem(box, CPop3SettingsDlg::IDC_BODY_SEARCH)) != FALSE; };
    orvtest::Script script({
        {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
        {"checked at the start: disabled", [&] { return !bodyEnabled(); }},
        {"untick", [&] { return ClickItem(box, CPop3SettingsDlg::IDC_HEADER_ONLY); }},
        {"enabled", [&] { return bodyEnabled(); }},
        {"tick", [&] { return ClickItem(box, CPop3SettingsDlg::IDC_HEADER_ONLY); }},
        {"disabled, text kept", [&] { return !bodyEnabled() && ItemText(box, CPop3SettingsDlg::IDC_BODY_SEARCH) == "invoice"; }},
        {"OK without a user", [&] { return QueueClickItem(box, IDOK); }},
        {"refused", [&] { return running->boxes.texts.size() == 1 && Ready(box); }},
        {"type a user", [&, typed = false]() mutable { return TypeInto(box, CPop3SettingsDlg::IDC_USER, "anna", "anna", typed); }},
        {"OK without a password", [&] { return QueueClickItem(box, IDOK); }},
        {"refused again", [&] { return running->boxes.texts.size() == 2 && Ready(box); }},
        {"type a password", [&, typed = false]() mutable {
             return TypeInto(box, CPop3SettingsDlg::IDC_PASSWORD, "pw", "pw", typed);
         }},
        {"picture", Once([&] { Picture(box, "pop3_settings"); })},
        {"OK", [&] { return ClickItem(box, IDOK); }},
    });
    running = &script;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.finished()) << script.failure;
    EXPECT_EQ((std::vector<std::string>{CPop3SettingsDlg::kNoUser, CPop3SettingsDlg::kNoPassword}), script.boxes.texts);
    EXPECT_EQ(1, dialog.headerOnly);
    EXPECT_EQ("invoice", std::string((LPCTSTR)dialog.bodySearch));
    EXPECT_EQ("anna", std::string((LPCTSTR)dialog.user));
    EXPECT_EQ("pw", std::string((LPCTSTR)dialog.password));
}

// ---- pictures of every dialog per look ----

// Every dialog in one look, shown, pictured and cancelled: a case per look, each a while long.
// (Plain cases rather than parameterised ones: those run after every plain case, and the store's
// release below must come last.)
void EveryDialogIn(const Look& look)
{
    App();
    Items& items = TheItems();
    SCOPED_TRACE(look.name);
    g_PaintManager.InstallPaintManager(look.make());
    auto show = [&](CDialog& dialog, const std::string& name) {
        HWND box = NULL;
        orvtest::Script script({
            {"shown", [&] { return Ready(box = dialog.m_hWnd); }},
            {"picture", Once([&] { Picture(box, name + "_" + look.name); })},
            {"Cancel", [&] { return ClickItem(box, IDCANCEL); }},
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_TRUE(script.finished()) << script.failure;
    };
    {
        CPageSettingsDlg http;
        http.searchText = "in stock";
        show(http, "http_settings");
    }
    {
        CFtpSettingsDlg ftp;
        ftp.user = "anna";
        ftp.downloadRemote = "pub/file.txt";
        show(ftp, "ftp_settings");
    }
    {
        CSmtpSettingsDlg smtp;
        smtp.to = "you@example.com";
        smtp.from = "me@example.com";
        show(smtp, "smtp_settings");
    }
    {
        CPop3SettingsDlg pop3;
        pop3.user = "anna";
        pop3.headerOnly = 1;
        show(pop3, "pop3_settings");
    }
    {
        PropertiesSheet s(items.shop);
        orvtest::Script script({
            {"shown", s.Shown()},
            {"picture", Once([&] { Picture(s.box, std::string("properties_") + look.name); })},
            {"Cancel", s.Press(IDCANCEL)},
        });
        s.sheet.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
    }
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
}

TEST(Pictures, EveryDialogInTheClassicLook)
{
    EveryDialogIn(kLooks[0]);
}

TEST(Pictures, EveryDialogInTheXpLook)
{
    EveryDialogIn(kLooks[1]);
}

TEST(Pictures, EveryDialogInTheOffice2003Look)
{
    EveryDialogIn(kLooks[2]);
}

TEST(Pictures, EveryDialogInTheStudio2005Look)
{
    EveryDialogIn(kLooks[3]);
}

// ---- last: the store is released ----

TEST(StoreRelease, NoTemporaryItemOfATestRunIsLeaked)
{
    App();
    Items& items = TheItems();
    orvtest::FixtureServer http("http_srv", {"127.0.0.1", "80"});
    ASSERT_TRUE(http.running()) << http.error();
    {
        PropertiesSheet s(items.fixture);
        HWND run = NULL;
        orvtest::Script script({
            {"shown", s.Shown()},
            {"Test", s.PressByKey(CItemPropertiesDlg::IDC_TEST)},
            {"the test run", [&] { return (run = ActiveWithCaption("Testing Fixture")) != NULL; }},
            {"ended", [&] { return ItemText(run, CTestViewDlg::IDC_LOG).find("Test finished.") != std::string::npos; }},
            {"OK", [&] { return ClickItem(run, IDOK); }},
            {"Cancel", s.Press(IDCANCEL)},
        });
        s.sheet.DoModal();
        EXPECT_TRUE(script.finished()) << script.failure;
    }
    // one left on purpose shows that a leak would be reported
    MonitorItemManager::instance()->createTemporaryItem("Forgotten");
    guitest::LogCapture log("monitor.MonitorItemManager", "store.log");
    MonitorItemManager::instance()->unloadAll();
    MonitorItemManager::instance()->release();
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("Temporary item leaked: Forgotten")) << text;
    EXPECT_EQ(std::string::npos, text.find("Temporary item leaked: Fixture")) << text;
}

}  // namespace

// The profile is saved once the tests are over (the program ends without its statics' destructors).
namespace {

::testing::Environment* const kProfileSavedAtEnd =
    ::testing::AddGlobalTestEnvironment(new guitest::ProfileSavedAtEnd);

}  // namespace
