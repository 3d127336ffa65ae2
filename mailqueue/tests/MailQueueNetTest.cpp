// The alarm-mail queue over the real mail library, in a network of the test's own (hosts from
// mailqueue_hosts): a mail whose domain's name servers never answer must not hold the mails
// queued behind it for longer than the lookup's bound, and its failure names the lookup.
#include "orv/gtest.h"
#include "orv/FixtureServer.h"
#include "orv/TestEnv.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "MailLog.h"
#include "MailTimeouts.h"
#include "mailqueue/MailSender.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

void writeFile(const std::string& unixPath, const std::string& text)
{
    HANDLE f = CreateFileA(orvtest::windowsPath(unixPath).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD n = 0;
    WriteFile(f, text.data(), DWORD(text.size()), &n, NULL);
    CloseHandle(f);
}

// The file exists (polled: the exchanger writes it when it has taken the mail), or limitMs passed.
bool waitForFile(const std::string& unixPath, long long limitMs)
{
    const std::string path = orvtest::windowsPath(unixPath);
    const long long start = orvtest::nowMs();
    while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (orvtest::nowMs() - start > limitMs) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

// The first start server refers broken.test to a name server that takes the query over TCP and
// never answers, and every other start server does the same: each would cost its whole exchange
// time. Through the queue, a mail to a healthy domain waits behind such a mail only for the
// lookup's bound (shortened here), not for every server's time-out in turn.
TEST(MailQueueNet, ABrokenDomainHoldsTheMailsBehindItOnlyForTheLookupsBound)
{
    const std::string dir = orvtest::fixtureDir();
    writeFile(dir + "/root.zone",
              "mail.test. 300 IN MX 10 mx1.mail.test.\n"
              "mx1.mail.test. 300 IN A 127.0.0.21\n"
              ";REFER broken.test. ns.broken.test. 127.0.0.51\n");
    writeFile(dir + "/silent.txt", "silent\n");
    orvtest::FixtureServer root("dns_srv", {"127.0.0.11", "53", dir + "/root.zone"});
    ASSERT_TRUE(root.running()) << root.error();
    std::vector<std::unique_ptr<orvtest::FixtureServer>> silent;
    for (const char* address : {"127.0.0.51", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15", "127.0.0.16",
                                "127.0.0.17", "127.0.0.18", "127.0.0.19"}) {
        silent.emplace_back(new orvtest::FixtureServer("dns_raw", {address, "53", dir + "/silent.txt", "--tcp"}));
        ASSERT_TRUE(silent.back()->running()) << address << ": " << silent.back()->error();
    }
    const std::string sinkDir = dir + "/mx1";
    orvtest::FixtureServer sink("smtp_sink", {"127.0.0.21", "25", sinkDir});
    ASSERT_TRUE(sink.running()) << sink.error();

    // Nine silent exchanges of 2 s each without a bound on the whole lookup: 18 s.
    CMailTimeouts timeouts;
    timeouts.connectMs = 2000;
    timeouts.dnsIoMs = 2000;
    timeouts.lookupMs = 3000;
    CMailTimeouts::Set(timeouts);

    MailLog log("queue.log");
    MailSender sender;
    sender.enqueue("alarms@orvane.test", "ops@broken.test", "web01 is down", "Broken domain", {}, true, "web01");
    sender.enqueue("alarms@orvane.test", "ops@mail.test", "web02 is down", "Healthy domain", {}, true, "web02");
    const long long start = orvtest::nowMs();
    ASSERT_TRUE(sender.startSending());
    const bool delivered = waitForFile(sinkDir + "/1.eml", 60000);
    const long long waited = orvtest::nowMs() - start;
    std::printf("[ figure   ] the healthy mail was taken %lld ms after the queue started\n", waited);
    EXPECT_TRUE(delivered);
    EXPECT_LT(waited, 9000) << "the healthy mail waited for every silent name server in turn";
    EXPECT_TRUE(sender.drain(30000));

    const std::string text = log.text();
    std::printf("[ figure   ] logged: %s", text.c_str());
    EXPECT_THAT(text, HasSubstr("WARN Mail to ops@broken.test with the subject \"web01 is down\" failed: the lookup "
                                "of the exchangers of broken.test was given up after 3 s (ns.broken.test"));
    EXPECT_THAT(text, HasSubstr(": silent); broken.test itself could not be reached\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("no exchanger reachable")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("ops@mail.test with")));
    CMailTimeouts::Set(CMailTimeouts());
}
