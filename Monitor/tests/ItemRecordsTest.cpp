// A stored item built from its folder: defaults, every record field through save and load,
// hand-written files, and how saving treats a missing folder or a stale temporary file.
#include "orv/gtest.h"

#include <memory>

#include "ItemFiles.h"
#include "Monitor/FileIo.h"
#include "MonitorItemSettingsImpl.h"

using itemtest::readBytes;
using itemtest::writeBytes;

namespace {

// Gives every field a value different from its default.
void fillEveryField(MonitorItemSettings& item)
{
    // The references lead to the item's own records, so plain assignments here are what a later
    // save writes. A field added to a record needs a line here and its twin in expectEveryField,
    // or its round trip goes unchecked.
    ItemGeneralSettings& g = item.getGeneral();
    g.name = "Mail server";
    g.address = "mail.example.org";
    g.interval = 45;
    g.intervalUnit = UnitMinutes;
    g.enabled = true;
    g.type = ItemSmtp;
    g.port = 2525;
    g.timeoutMs = 1234;
    FtpSettings& f = item.getFtp();
    f.userName = "fu";
    f.password = "fp";
    f.downloadLocalFile = "C:\\dl.txt";
    f.downloadRemoteFile = "/dl.txt";
    f.uploadLocalFile = "C:\\ul.txt";
    f.uploadRemoteFile = "/ul.txt";
    HttpSettings& h = item.getHttp();
    // The pipe ends a value in options.cfg, so this text comes back whole only if the save encodes
    // it and the load decodes it.
    h.searchText = "needle | with pipe";
    h.caseSensitive = true;
    h.saveSuccessfulPages = true;
    h.saveFailedPages = true;
    h.reservedText1 = "r1";
    h.reservedText2 = "r2";
    Pop3Settings& p = item.getPop3();
    p.userName = "pu";
    p.password = "p|w$d";
    p.headerOnly = true;
    p.headerSearchText = "From:";
    p.bodySearchText = "body";
    SmtpSettings& s = item.getSmtp();
    s.to = "to@y.org";
    s.from = "from@x.org";
    s.subject = "subject";
    // Line breaks and pipes together, with a pipe right after a break: neither may end the value
    // early when the file is read back.
    s.body = "line 1\r\n|line 2|\r\n";
    s.authUser = "au";
    s.authPassword = "ap";
    s.reservedFlag = true;
    AlarmTrigger& a = item.getAlarmTrigger();
    // The trigger's flags default to true and its thresholds to 3 and 1, so false, 999999 and 0
    // are the values that show a field was really stored.
    a.enabled = false;
    a.failureThreshold = 999999;
    a.autoReset = false;
    a.resetThreshold = 0;
    CommandAction& c = item.getCommandAction();
    c.program = "C:\\x.bat";
    c.programEnabled = true;
    c.url = "http://u/";
    c.urlEnabled = true;
    MailAction& m = item.getMailAction();
    // Recipients are kept in one value with a dollar sign after each, so the dollar inside the
    // third address must not split it into two.
    m.recipients = {"a@x.org", "b@y.org", "dollar$in@z.org"};
    m.enabled = true;
    m.sendSms = true;
    m.reservedFlag1 = true;
    m.reservedFlag2 = true;
    m.attachReport = true;
    SoundAction& so = item.getSoundAction();
    so.soundFile = "C:\\d.wav";
    so.enabled = true;
    so.loop = true;
    VisualAction& v = item.getVisualAction();
    v.text = "look";
    v.enabled = true;
    ItemStatus& st = item.getStatus();
    // Counts, times and the last message are stored. Live fields such as busy and
    // consecutiveFailures are left alone here, since a load does not bring them back.
    st.totalChecks = 17;
    st.failedChecks = 4;
    st.lastFailureTime = 1700000300;
    st.lastSuccessTime = 1700000200;
    st.lastResponseMs = 88;
    st.lastMessage = "last | message";
}

void expectEveryField(MonitorItemSettings& item)
{
    // Repeats the literals of fillEveryField instead of sharing constants with it, so the two
    // functions have to be changed together.
    ItemGeneralSettings& g = item.getGeneral();
    EXPECT_EQ("Mail server", g.name);
    EXPECT_EQ("mail.example.org", g.address);
    EXPECT_EQ(45, g.interval);
    EXPECT_EQ(UnitMinutes, g.intervalUnit);
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(ItemSmtp, g.type);
    EXPECT_EQ(2525, g.port);
    EXPECT_EQ(1234, g.timeoutMs);
    FtpSettings& f = item.getFtp();
    EXPECT_EQ("fu", f.userName);
    EXPECT_EQ("fp", f.password);
    EXPECT_EQ("C:\\dl.txt", f.downloadLocalFile);
    EXPECT_EQ("/dl.txt", f.downloadRemoteFile);
    EXPECT_EQ("C:\\ul.txt", f.uploadLocalFile);
    EXPECT_EQ("/ul.txt", f.uploadRemoteFile);
    HttpSettings& h = item.getHttp();
    EXPECT_EQ("needle | with pipe", h.searchText);
    EXPECT_TRUE(h.caseSensitive);
    EXPECT_TRUE(h.saveSuccessfulPages);
    EXPECT_TRUE(h.saveFailedPages);
    EXPECT_EQ("r1", h.reservedText1);
    EXPECT_EQ("r2", h.reservedText2);
    Pop3Settings& p = item.getPop3();
    EXPECT_EQ("pu", p.userName);
    EXPECT_EQ("p|w$d", p.password);
    EXPECT_TRUE(p.headerOnly);
    EXPECT_EQ("From:", p.headerSearchText);
    EXPECT_EQ("body", p.bodySearchText);
    SmtpSettings& s = item.getSmtp();
    EXPECT_EQ("to@y.org", s.to);
    EXPECT_EQ("from@x.org", s.from);
    EXPECT_EQ("subject", s.subject);
    EXPECT_EQ("line 1\r\n|line 2|\r\n", s.body);
    EXPECT_EQ("au", s.authUser);
    EXPECT_EQ("ap", s.authPassword);
    EXPECT_TRUE(s.reservedFlag);
    AlarmTrigger& a = item.getAlarmTrigger();
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(999999, a.failureThreshold);
    EXPECT_FALSE(a.autoReset);
    EXPECT_EQ(0, a.resetThreshold);
    CommandAction& c = item.getCommandAction();
    EXPECT_EQ("C:\\x.bat", c.program);
    EXPECT_TRUE(c.programEnabled);
    EXPECT_EQ("http://u/", c.url);
    EXPECT_TRUE(c.urlEnabled);
    MailAction& m = item.getMailAction();
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"a@x.org", "b@y.org", "dollar$in@z.org"}), m.recipients);
    EXPECT_TRUE(m.enabled);
    EXPECT_TRUE(m.sendSms);
    EXPECT_TRUE(m.reservedFlag1);
    EXPECT_TRUE(m.reservedFlag2);
    EXPECT_TRUE(m.attachReport);
    SoundAction& so = item.getSoundAction();
    EXPECT_EQ("C:\\d.wav", so.soundFile);
    EXPECT_TRUE(so.enabled);
    EXPECT_TRUE(so.loop);
    VisualAction& v = item.getVisualAction();
    EXPECT_EQ("look", v.text);
    EXPECT_TRUE(v.enabled);
    ItemStatus& st = item.getStatus();
    EXPECT_EQ(17, st.totalChecks);
    EXPECT_EQ(4, st.failedChecks);
    EXPECT_EQ(1700000300, st.lastFailureTime);
    EXPECT_EQ(1700000200, st.lastSuccessTime);
    EXPECT_EQ(88, st.lastResponseMs);
    EXPECT_EQ("last | message", st.lastMessage);
}

TEST(StoredItem, NewItemHasItsDefaults)
{
    // The folder is empty, so there is neither an options.cfg nor a statistics.cfg to read and the
    // values below come from the item itself.
    const std::string folder = itemtest::scratch("new_item");
    MonitorItemSettingsImpl item(folder);
    // The folder goes in without a trailing backslash and comes back with one, which lets callers
    // append a file name directly.
    EXPECT_EQ(folder + "\\", item.getDirectory());
    EXPECT_EQ(folder + "\\actlog.txt", item.getLogPath());

    ItemGeneralSettings& g = item.getGeneral();
    EXPECT_EQ("", g.name);
    EXPECT_EQ("", g.address);
    EXPECT_EQ(20, g.interval);
    EXPECT_EQ(0, g.intervalUnit);
    EXPECT_FALSE(g.enabled);
    EXPECT_EQ(ItemPing, g.type);
    EXPECT_EQ(0, g.port);
    EXPECT_EQ(5000, g.timeoutMs);
    AlarmTrigger& a = item.getAlarmTrigger();
    EXPECT_TRUE(a.enabled);
    // These thresholds hold only while no options file exists; a file whose values are present but
    // empty gives 0 instead, as HandWrittenFilesLoad shows.
    EXPECT_EQ(3, a.failureThreshold);
    EXPECT_TRUE(a.autoReset);
    EXPECT_EQ(1, a.resetThreshold);
    EXPECT_TRUE(item.getMailAction().recipients.empty());
    EXPECT_FALSE(item.getMailAction().enabled);
    EXPECT_FALSE(item.getHttp().saveFailedPages);
    ItemStatus& st = item.getStatus();
    EXPECT_TRUE(st.active);
    EXPECT_EQ(0, st.totalChecks);
    EXPECT_EQ(0, st.failedChecks);
    EXPECT_EQ(0, st.lastFailureTime);
    EXPECT_EQ(0, st.lastSuccessTime);
    EXPECT_EQ("", st.lastMessage);
    EXPECT_EQ(0, st.busy);
    EXPECT_EQ(0, st.failed);
    EXPECT_EQ(0.0f, st.averageResponseMs);
    EXPECT_EQ(0, st.nextRunTime);
    EXPECT_TRUE(item.historyBegin() == item.historyEnd());
}

TEST(StoredItem, EveryFieldSurvivesSaveAndLoad)
{
    const std::string folder = itemtest::scratch("every_field");
    {
        // The block ends the first item's life before the second is built, so what is checked
        // later can only have come from the files.
        MonitorItemSettingsImpl item(folder);
        fillEveryField(item);
        // The message holds the caret and the square brackets because statistics.cfg ends each
        // history field with a caret and each record with a closing bracket. Unencoded, this text
        // would break its own record apart.
        item.addResult(1700000400, 250, "-ERR [AUTH] bad ^ login", 33, false);
        item.save();
    }
    MonitorItemSettingsImpl loaded(folder);
    // addResult moved these on; the rest are as filled in.
    loaded.getStatus().totalChecks -= 1;
    // The failed result raised the total from 17 to 18 and the failures from 4 to 5, and replaced
    // the last failure time, response time and message. The last success time is not put back,
    // because a failure leaves it alone.
    loaded.getStatus().failedChecks -= 1;
    loaded.getStatus().lastFailureTime = 1700000300;
    loaded.getStatus().lastResponseMs = 88;
    loaded.getStatus().lastMessage = "last | message";
    expectEveryField(loaded);

    // Must be an ASSERT: the next line dereferences the first record, which an empty history does
    // not have.
    ASSERT_EQ(1, loaded.historyEnd() - loaded.historyBegin());
    const ResultRecord& r = *loaded.historyBegin();
    EXPECT_EQ(1700000400, r.time);
    EXPECT_EQ(250, r.code);
    EXPECT_EQ("-ERR [AUTH] bad ^ login", r.message);
    EXPECT_EQ(33, r.responseMs);
    EXPECT_FALSE(r.ok);
    // Live state is not stored.
    EXPECT_EQ(0, loaded.getStatus().consecutiveFailures);
    EXPECT_EQ(0.0f, loaded.getStatus().averageResponseMs);
}

TEST(StoredItem, RecordsAreSharedAndPathsAreCopies)
{
    const std::string folder = itemtest::scratch("shared_records");
    MonitorItemSettingsImpl item(folder);
    item.getGeneral().name = "changed";
    EXPECT_EQ("changed", item.getGeneral().name);
    // Two calls have to give the same object, since callers keep such references and expect their
    // changes to reach the item.
    EXPECT_EQ(&item.getStatus(), &item.getStatus());
    std::string directory = item.getDirectory();
    std::string log = item.getLogPath();
    directory += "x";
    log += "x";
    EXPECT_EQ(folder + "\\", item.getDirectory());
    EXPECT_EQ(folder + "\\actlog.txt", item.getLogPath());
}

// Folders handed over with extra separators give single-backslash paths.
TEST(StoredItem, NormalisesTheFolderPath)
{
    const std::string folder = itemtest::scratch("folder_forms");
    // The four forms are no separator, one backslash, two backslashes and a forward slash. All
    // have to end in exactly one backslash, because file names are appended to the result.
    const std::string forms[] = {folder, folder + "\\", folder + "\\\\", folder + "/"};
    for (const std::string& form : forms) {
        MonitorItemSettingsImpl item(form);
        EXPECT_EQ(folder + "\\", item.getDirectory()) << "given " << form;
    }
}

TEST(StoredItem, HandWrittenFilesLoad)
{
    const std::string folder = itemtest::scratch("hand_written");
    // The first seven values are name, address, enabled, interval, unit, type and timeout. The 19
    // pipes then give 19 empty values, which makes the recipients the 27th value and the port,
    // 8080, the 33rd. Changing the count shifts everything behind it.
    writeBytes(folder + "\\options.cfg",
               "Router|10.0.0.1|1|2|3|6|700|" + std::string(19, '|') +
                   "first@x.org$ second@y.org trailing words$|0|0||0||8080|");
    MonitorItemSettingsImpl item(folder);
    EXPECT_EQ("Router", item.getGeneral().name);
    EXPECT_EQ("10.0.0.1", item.getGeneral().address);
    EXPECT_TRUE(item.getGeneral().enabled);
    EXPECT_EQ(2, item.getGeneral().interval);
    EXPECT_EQ(UnitHours, item.getGeneral().intervalUnit);
    EXPECT_EQ(ItemPort, item.getGeneral().type);
    EXPECT_EQ(700, item.getGeneral().timeoutMs);
    EXPECT_EQ(8080, item.getGeneral().port);
    // Present but empty values read as 0, not as the new-item defaults.
    EXPECT_FALSE(item.getAlarmTrigger().enabled);
    EXPECT_EQ(0, item.getAlarmTrigger().failureThreshold);
    // Each entry is cut down to its address: the blank before the second one and the words after
    // it are dropped. The closing dollar sign ends the second entry and does not start an empty
    // third.
    EXPECT_EQ((std::vector<std::string>{"first@x.org", "second@y.org"}),
              item.getMailAction().recipients);
    // No statistics.cfg: nothing recorded yet.
    EXPECT_EQ(0, item.getStatus().totalChecks);
    EXPECT_EQ(0, item.getStatus().lastSuccessTime);
    EXPECT_TRUE(item.historyBegin() == item.historyEnd());
}

TEST(StoredItem, StatisticsWithNaTimesReadAsZero)
{
    const std::string folder = itemtest::scratch("na_times");
    // The values are total, history, failures, two times, last response time and last message.
    // Each history record reads time, code, message, response time and ok flag, so
    // "20^1^down^0^0^]" is a failure at time 20 with code 1.
    writeBytes(folder + "\\statistics.cfg", "2|10^1^ok^5^1^]20^1^down^0^0^]|1|N/A|N/A|0|down|");
    MonitorItemSettingsImpl item(folder);
    EXPECT_EQ(2, item.getStatus().totalChecks);
    EXPECT_EQ(1, item.getStatus().failedChecks);
    EXPECT_EQ(0, item.getStatus().lastFailureTime);
    EXPECT_EQ(0, item.getStatus().lastSuccessTime);
    EXPECT_EQ("down", item.getStatus().lastMessage);
    EXPECT_EQ(2, item.historyEnd() - item.historyBegin());
    // Writing the item again shows the only change a load and save make here: both N/A times
    // become 0, and the rest stays byte for byte the same.
    item.save();
    EXPECT_EQ("2|10^1^ok^5^1^]20^1^down^0^0^]|1|0|0|0|down|",
              readBytes(folder + "\\statistics.cfg"));
}

// Saving never creates the folder: a removed item folder stays removed.
TEST(StoredItem, SaveIntoAMissingFolderWritesNothing)
{
    // Only the last level is missing. The parent exists, so nothing but the save's own restraint
    // keeps the folder from appearing.
    const std::string parent = itemtest::scratch("missing_folder");
    const std::string folder = parent + "\\gone";
    {
        MonitorItemSettingsImpl item(folder);
        item.getGeneral().name = "x";
        item.save();
    }
    // Checked after the block, so it covers the explicit save and also the one made when the item
    // is destroyed.
    EXPECT_FALSE(itemtest::pathExists(folder));
}

// A save goes through a temporary file: a leftover of a crashed save neither disturbs loading
// nor survives the next save, and a save that cannot write keeps the old file whole.
TEST(StoredItem, SaveReplacesFilesInOneStep)
{
    const std::string folder = itemtest::scratch("atomic_save");
    const std::string options = folder + "\\options.cfg";
    {
        MonitorItemSettingsImpl item(folder);
        // No save call follows: destroying the item at the end of the block writes options.cfg,
        // which the check on oldBytes confirms.
        item.getGeneral().name = "old";
    }
    const std::string oldBytes = readBytes(options);
    ASSERT_NE(std::string::npos, oldBytes.find("old|"));

    // Plants the leftover at the very path the next save uses. Loading has to read options.cfg
    // alone, so the name is still "old" afterwards.
    writeBytes(FileIo::temporaryOf(options), "half-written garb");
    {
        MonitorItemSettingsImpl item(folder);
        EXPECT_EQ("old", item.getGeneral().name);
        item.getGeneral().name = "new";
        item.save();
        EXPECT_TRUE(FileIo::temporariesOf(options).empty());
        // A second item reads the folder while the first is still alive, so "new" has to be on
        // disk already and not only in memory.
        EXPECT_EQ("new", MonitorItemSettingsImpl(folder).getGeneral().name);
    }

    // The temporary path is taken by a folder: the write fails and the file stays as it was.
    const std::string newBytes = readBytes(options);
    // A file cannot be created where a folder has the same name, so the save fails before it
    // touches options.cfg. This works only while temporaryOf gives the path that save really
    // writes to.
    ASSERT_TRUE(CreateDirectoryA(FileIo::temporaryOf(options).c_str(), nullptr));
    {
        MonitorItemSettingsImpl item(folder);
        item.getGeneral().name = "lost";
        item.save();
        EXPECT_EQ(newBytes, readBytes(options));
    }
    // The item tried to save once more when it was destroyed; that attempt has to leave the old
    // bytes alone too.
    EXPECT_EQ(newBytes, readBytes(options));
}

// One way in which another program holds options.cfg open. The name becomes part of the scratch
// folder and of the test's name, so it must be unique and made of letters, digits and underscores.
struct OpenReader {
    const char* name;
    // Without FILE_SHARE_DELETE Windows refuses to replace or delete the file as long as this
    // handle is open.
    DWORD share;
    bool letsGo;   // the reader closes the file once the save has begun, else after it
};

class StoredItemOpenElsewhere : public ::testing::TestWithParam<OpenReader> {};

// Lives on the test's stack and is handed to the closing thread by pointer, so the test waits for
// that thread before it returns.
struct HeldFile {
    HANDLE file;
    std::string temporary;
};

// Closes the held file as soon as the save's temporary file appears.
DWORD WINAPI closeWhenSaving(void* context)
{
    // The appearing temporary file is the sign that the save has begun. The loop ends only then,
    // so the path here has to be the one save writes first.
    HeldFile* held = static_cast<HeldFile*>(context);
    while (!itemtest::pathExists(held->temporary))
        Sleep(1);
    CloseHandle(held->file);
    return 0;
}

// A file that another program has open for reading is still replaced: at once when it lets the
// file be deleted, else as soon as it lets go (within the save's few retries).
TEST_P(StoredItemOpenElsewhere, SaveReplacesTheFile)
{
    const OpenReader& open = GetParam();
    const std::string folder = itemtest::scratch(std::string("open_") + open.name);
    const std::string options = folder + "\\options.cfg";
    MonitorItemSettingsImpl item(folder);
    // Creates options.cfg, which the OPEN_EXISTING below needs; a new item has no file yet.
    item.save();
    HeldFile held = {CreateFileA(options.c_str(), GENERIC_READ, open.share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                     FileIo::temporaryOf(options)};
    ASSERT_NE(INVALID_HANDLE_VALUE, held.file);
    HANDLE closer = nullptr;
    // The thread starts before the save so that it is there to let go while the save is still
    // retrying. Closing the file on this thread first would leave nothing to retry.
    if (open.letsGo) {
        closer = CreateThread(nullptr, 0, closeWhenSaving, &held, 0, nullptr);
        ASSERT_NE(nullptr, closer);
    }
    item.getGeneral().name = "while open";
    item.save();
    // The handle is closed exactly once: by the thread in the letsGo case, otherwise here after
    // the save has replaced the file under an open reader.
    if (closer) {
        WaitForSingleObject(closer, INFINITE);
        CloseHandle(closer);
    } else {
        CloseHandle(held.file);
    }
    // Read through a new item, so the name comes from the replaced file and not from the memory of
    // the item that saved it.
    EXPECT_EQ("while open", MonitorItemSettingsImpl(folder).getGeneral().name);
    EXPECT_TRUE(FileIo::temporariesOf(options).empty());
}

// The first reader keeps the file open through the whole save, which works because it shares
// deletion. The second does not share it, so the save can succeed only after the thread has closed
// the handle.
INSTANTIATE_TEST_SUITE_P(
    Readers, StoredItemOpenElsewhere,
    ::testing::Values(
        OpenReader{"sharing_delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        OpenReader{"not_sharing_delete", FILE_SHARE_READ | FILE_SHARE_WRITE, true}),
    [](const ::testing::TestParamInfo<OpenReader>& info) { return info.param.name; });

}  // namespace
