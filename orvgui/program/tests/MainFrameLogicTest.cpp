// The main frame's rules that need no window: which item commands are enabled for a selection,
// and the bar-layout file (missing, damaged, loaded; a save that fails keeps the old file).
#include "orv/gtest.h"

#include <afxwin.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BarLayoutFile.h"
#include "MainFrameCommandStates.h"
#include "orv/TestEnv.h"
#include "resource.h"

namespace {

// Keyed by command id so a test can tell a command set to disabled (present, false) from one the
// list leaves alone (absent, count 0).
typedef std::map<UINT, bool> States;

// Turns the ordered list into a lookup. An id that occurs twice fails the test through EXPECT,
// which does not stop the loop, so the later state is the one kept.
States AsMap(const std::vector<CommandState>& states)
{
    States map;
    for (const CommandState& state : states) {
        EXPECT_EQ(0u, map.count(state.id)) << "command " << state.id << " set twice";
        map[state.id] = state.enabled;
    }
    return map;
}

// Builds a selection that holds an item, active and idle unless told otherwise. The "nothing
// selected" rows use a default CommandSelection instead.
CommandSelection Item(int type, bool active = true, bool busy = false)
{
    CommandSelection selection;
    selection.selected = true;
    selection.type = type;
    selection.active = active;
    selection.busy = busy;
    return selection;
}

const int kPing = 0, kHttp = 1, kHttps = 2, kSmtp = 3, kPort = 6;

// ---- the tool bar ----

TEST(MainFrameCommandStates, ToolBarPerSelection)
{
    // The properties flag stands for six commands that must move together: properties, delete,
    // clear statistics, view log, report manager and default report. The other four flags cover
    // one command each.
    const struct {
        const char* name;
        bool enable;
        CommandSelection selection;
        size_t items;
        // expected: properties, delete, run now, suspend, activate, clear, log, run all
        bool properties, run_now, suspend, activate, run_all;
    } cases[] = {
        {"no item at all", false, CommandSelection(), 0, false, false, false, false, false},
        {"first item added, none selected", false, CommandSelection(), 1, false, false, false, false, true},
        {"an active Ping item", true, Item(kPing), 2, true, true, true, false, true},
        {"an active HTTP item", true, Item(kHttp), 2, true, true, true, false, true},
        {"a suspended item", true, Item(kPort, false), 2, true, false, false, true, true},
        {"a busy item", true, Item(kPort, true, true), 2, true, false, true, false, true},
        {"a suspended busy item", true, Item(kPort, false, true), 2, true, false, false, true, true},
        {"selection lost with items left", false, Item(kPort), 3, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Activity decides between suspend and activate, while busy only blocks run now:
        // Item(kPort, false, true) expects suspend off, activate on, run now off. Run all follows
        // the item count, so it is on with 1 item and no selection. With enable false, a selection
        // still filled in changes nothing.
        States states = AsMap(MainFrameCommandStates::toolBar(c.enable, c.selection, c.items));
        // at() throws for a command missing from the list, so an omission fails the test. With
        // operator[] it would be inserted as false and pass for a disabled command.
        EXPECT_EQ(c.properties, states.at(ID_PROPERTIES_TB));
        EXPECT_EQ(c.properties, states.at(ID_DELETE_TB));
        EXPECT_EQ(c.properties, states.at(ID_CLEAR_STATS_TB));
        EXPECT_EQ(c.properties, states.at(ID_VIEW_LOG_TB));
        EXPECT_EQ(c.properties, states.at(ID_REPORT_MANAGER_TB));
        EXPECT_EQ(c.properties, states.at(ID_DEFAULT_REPORT_TB));
        EXPECT_EQ(c.run_now, states.at(ID_RUN_NOW_TB));
        EXPECT_EQ(c.suspend, states.at(ID_SUSPEND_TB));
        EXPECT_EQ(c.activate, states.at(ID_ACTIVATE_TB));
        EXPECT_EQ(c.run_all, states.at(ID_RUN_ALL_TB));
        EXPECT_EQ(0u, states.count(ID_NEW_ITEM_TB)) << "adding an item is always possible";
    }
}

// ---- the menus ----

TEST(MainFrameCommandStates, MenusPerSelection)
{
    // These ten follow the enable argument alone. Unlike on the tool bar, suspend and activate are
    // both enabled for a suspended item.
    const UINT kFollowing[] = {ID_PROPERTIES, ID_DELETE,       ID_SUSPEND,        ID_ACTIVATE,
                               ID_CLEAR_STATS, ID_RESET_ALARM, ID_VIEW_LOG,       ID_LAST_RESPONSE,
                               ID_REPORT_MANAGER, ID_DEFAULT_REPORT};
    const struct {
        const char* name;
        bool enable;
        CommandSelection selection;
        bool lastPage;
    } cases[] = {
        {"no item", false, CommandSelection(), false},
        {"a Ping item", true, Item(kPing), false},
        {"an HTTP item", true, Item(kHttp), true},
        {"an HTTPS item", true, Item(kHttps), true},
        {"an SMTP item", true, Item(kSmtp), false},
        {"a suspended HTTP item", true, Item(kHttp, false), true},
        // the page follows the selection, not the argument
        {"an HTTP item while the commands are switched off", false, Item(kHttp), true},
        {"a Port item while the commands are switched on", true, Item(kPort), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        States states = AsMap(MainFrameCommandStates::menuItems(c.enable, c.selection));
        for (UINT id : kFollowing)
            EXPECT_EQ(c.enable, states.at(id)) << id;
        // Checked apart from the ten above because it depends on the item's type: with enable
        // false and an HTTP item they are all off while this one stays on.
        EXPECT_EQ(c.lastPage, states.at(ID_LAST_PAGE));
        for (UINT id : {ID_NEW_ITEM, ID_APP_EXIT_ITEM, ID_PREFERENCES, ID_INTERNET_OPTIONS, ID_RESET_ALL_ALARMS})
            EXPECT_EQ(0u, states.count(id)) << id << " does not depend on the selection";
    }
}

TEST(MainFrameCommandStates, ContextMenuAndRunNow)
{
    for (bool selected : {false, true}) {
        States states = AsMap(MainFrameCommandStates::contextMenu(selected));
        for (UINT id : {ID_CTX_PROPERTIES, ID_CTX_DELETE, ID_CTX_RUN_NOW, ID_CTX_SUSPEND, ID_CTX_ACTIVATE,
                        ID_CTX_CLEAR_STATS})
            EXPECT_EQ(selected, states.at(id)) << id;
        EXPECT_EQ(0u, states.count(ID_CTX_RUN_ALL)) << "Run all now does not need a selection";
    }
    // Run now needs an item that is active and not busy. Each of the last two rows breaks just one
    // of these conditions, so either alone must disable it.
    const struct {
        CommandSelection selection;
        bool enabled;
    } cases[] = {{Item(kPort), true}, {Item(kPort, true, true), false}, {Item(kPort, false), false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.enabled, MainFrameCommandStates::runNowEnabled(c.selection))
            << "active " << c.selection.active << " busy " << c.selection.busy;
}

// ---- the bar-layout file ----

class BarLayoutFileTest : public ::testing::Test {
protected:
    // Only names the layout file and does not create it; the test for a missing file relies on
    // that. The backslash is added here because the tests append file names straight to the
    // folder.
    void SetUp() override
    {
        folder = orvtest::makeScratchFolder("orvgui_bar_layout") + "\\";
        path = (folder + "gui_profile.cfg").c_str();
    }
    // The cast gives a char pointer only in a build with narrow TCHAR, which passing a CString to
    // the A-suffixed Windows calls needs as well.
    std::string Contents(const CString& file) { return orvtest::readFile(std::string((LPCTSTR)file)); }
    // CREATE_ALWAYS drops what the file held, so a shorter text leaves no old tail. The function
    // returns void because ASSERT_NE needs it; a failure there leaves this helper, not the calling
    // test.
    static void Write(const CString& file, const std::string& text)
    {
        HANDLE h = ::CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, NULL);
        ::CloseHandle(h);
    }
    // True for a folder as well as for a file.
    static bool Exists(const CString& file) { return ::GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES; }

    // A CString goes into the archive as its length followed by its characters, so 15 characters
    // are preceded by a byte of 15. The damaged files below play on that prefix. Returning true
    // tells Save that the writer succeeded.
    static bool WriteLayout(CArchive& ar, const char* text)
    {
        ar << CString(text);
        return true;
    }

    std::string folder;
    CString path;
};

TEST_F(BarLayoutFileTest, SavedLayoutLoadsBack)
{
    ASSERT_TRUE(BarLayoutFile::Save(path, [](CArchive& ar) { return WriteLayout(ar, "bars at the top"); }));
    EXPECT_FALSE(Exists(BarLayoutFile::TemporaryPath(path)));
    CString read;
    EXPECT_EQ(BarLayoutFile::Loaded, BarLayoutFile::Load(path, [&](CArchive& ar) {
                  ar >> read;
                  return true;
              }));
    EXPECT_STREQ("bars at the top", read);
    // a second save puts a new file in place of the first (a handle on the old one still reads it)
    orvtest::HeldFile old(std::string((LPCTSTR)path));
    // Taken while the old file is held open, to compare with what that handle reads after the
    // second save. Had the save rewritten the file in place, the handle would see the new text.
    const std::string first = Contents(path);
    ASSERT_TRUE(BarLayoutFile::Save(path, [](CArchive& ar) { return WriteLayout(ar, "bars on the left"); }));
    BarLayoutFile::Load(path, [&](CArchive& ar) {
        ar >> read;
        return true;
    });
    EXPECT_STREQ("bars on the left", read);
    EXPECT_EQ(first, old.read());
}

TEST_F(BarLayoutFileTest, LoadTellsMissingFromDamaged)
{
    // The reader sets this flag as it returns true, so the check below shows whether Load ran it
    // at all.
    bool called = false;
    EXPECT_EQ(BarLayoutFile::Missing, BarLayoutFile::Load(path, [&](CArchive&) { return called = true; }));
    EXPECT_FALSE(called) << "nothing is read from a file that is not there";

    // The size is passed with the bytes. In "ends early" the first byte, 0x20, promises 32
    // characters and only 5 follow, so the read throws; the empty file has not even a length byte.
    // Both rows accept, so Damaged must come from the exception and not from the reader's answer.
    const struct {
        const char* name;
        std::string contents;
        bool accepted;   // what the reader says of what it read
    } cases[] = {
        {"refused by the reader", std::string("\x05garbage", 8), false},
        {"ends early", std::string("\x20short", 6), true},
        {"empty", std::string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, c.contents);
        EXPECT_EQ(BarLayoutFile::Damaged, BarLayoutFile::Load(path, [&](CArchive& ar) {
                      CString text;
                      ar >> text;   // a string longer than the file throws
                      DWORD more = 0;
                      ar >> more;
                      return c.accepted;
                  }));
    }
}

// What is there but cannot be opened (held without sharing while the program starts, or a
// folder in the file's place) is told from a missing file, and a folder is never written over.
TEST_F(BarLayoutFileTest, WhatCannotBeOpenedIsUnreadableAndAFolderIsNeverReplaced)
{
    Write(path, "the user's layout");
    {
        // A share mode of 0 makes any other attempt to open the file fail until this handle is
        // closed. The handle must be closed before the file is deleted below.
        HANDLE held = ::CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        EXPECT_EQ(BarLayoutFile::Unreadable, BarLayoutFile::Load(path, [](CArchive&) { return true; }));
        ::CloseHandle(held);
    }
    ASSERT_TRUE(::DeleteFileA(path));
    // The folder takes the layout file's exact name, which is why the file had to go first.
    ASSERT_TRUE(::CreateDirectoryA(path, NULL));
    // A file inside shows that the folder's contents survive the save too, not just its name.
    Write(path + "\\kept.txt", "not the program's");
    EXPECT_EQ(BarLayoutFile::Unreadable, BarLayoutFile::Load(path, [](CArchive&) { return true; }));
    // The writer reports success, so the false result has to come from the folder in the way.
    EXPECT_FALSE(BarLayoutFile::Save(path, [](CArchive& ar) { return WriteLayout(ar, "x"); }));
    EXPECT_TRUE(::GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ("not the program's", Contents(path + "\\kept.txt"));
    EXPECT_FALSE(Exists(BarLayoutFile::TemporaryPath(path)));
}

TEST_F(BarLayoutFileTest, FailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(BarLayoutFile::Save(path, [](CArchive& ar) { return WriteLayout(ar, "the good layout"); }));
    // The bytes on disk, not the text, are kept for comparison. Both failing rows and the last
    // save are measured against this one copy, since nothing valid is saved in between.
    const std::string good = Contents(path);
    const struct {
        const char* name;
        BarLayoutFile::Serializer write;
    } cases[] = {
        {"the writer refuses", [](CArchive& ar) {
             // Something is written before the refusal, so the save fails with half a layout
             // already in the archive.
             ar << CString("half a layout");
             return false;
         }},
        {"the writer throws", [](CArchive& ar) -> bool {
             ar << CString("half a layout");
             // This throws and there is no return statement, so the lambda has to name bool as its
             // result or it would be deduced as void. Save must catch the exception and return
             // false, or the check below would never get its value.
             AfxThrowArchiveException(CArchiveException::genericException);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BarLayoutFile::Save(path, c.write));
        EXPECT_EQ(good, Contents(path));
        EXPECT_FALSE(Exists(BarLayoutFile::TemporaryPath(path)));
    }
    // a file that cannot be made: the folder is not there
    EXPECT_FALSE(BarLayoutFile::Save((folder + "missing\\gui_profile.cfg").c_str(),
                                     [](CArchive& ar) { return WriteLayout(ar, "x"); }));
    EXPECT_EQ(good, Contents(path));
}

}  // namespace
