// Mail delivery end to end, in a private network namespace: the hosts file (postrel_hosts) puts
// the root servers, the referred name servers and one bare domain on 127.0.0.x, where fake name
// servers answer over TCP and fake exchangers listen on port 25.
//   a.root-servers.net 127.0.0.11  refers test.             to ns.tld.test  127.0.0.31
//   ns.tld.test        127.0.0.31  refers mail.test. and fallback.test. to ns.mail.test 127.0.0.32,
//                                  broken.test. to ns.broken.test 127.0.0.51 (a test's own server)
//   ns.mail.test       127.0.0.32  answers the MX records below (the other roots are not there)
#include "orv/gtest.h"
#include "orv/FixtureServer.h"
#include "orv/StalledServer.h"
#include "orv/TestEnv.h"
#include "MIMEMessage.h"
#include "MailBuilder.h"
#include "DnsMessageWriter.h"
#include "DnsQuery.h"
#include "DnsRRMX.h"
#include "DnsTcpTransport.h"
#include "HeaderEncoding.h"
#include "MailTimeouts.h"
#include "SMTP.h"
#include "SocketMailConnection.h"
#include "Postrel/Postrel.h"
#include <algorithm>
#include <memory>

namespace {

const char kDomainZone[] =
    "mail.test. 300 IN MX 10 mx1.mail.test.\n"
    "mx1.mail.test. 300 IN A 127.0.0.21\n"
    // the less preferred exchanger comes first in the answer: preference decides the order
    "fallback.test. 300 IN MX 20 good.fallback.test.\n"
    "fallback.test. 300 IN MX 10 bad.fallback.test.\n"
    "good.fallback.test. 300 IN A 127.0.0.22\n"
    "bad.fallback.test. 300 IN A 127.0.0.23\n";

void writeFile(const std::string& unixPath, const std::string& text)
{
    HANDLE f = CreateFileA(orvtest::windowsPath(unixPath).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD n = 0;
    if (f == INVALID_HANDLE_VALUE) return;
    WriteFile(f, text.data(), DWORD(text.size()), &n, NULL);
    CloseHandle(f);
}

// The file's bytes; "<none>" when it does not exist.
std::string readFile(const std::string& unixPath)
{
    return orvtest::readFile(orvtest::windowsPath(unixPath), "<none>");
}

// The Date line depends on the clock: checked for its shape, then blanked out.
std::string withoutDate(std::string text)
{
    size_t start = text.find("\r\nDate: ");
    if (start == std::string::npos) return text + "<no Date line>";
    start += 8;
    size_t end = text.find("\r\n", start);
    std::string date = text.substr(start, end - start);   // "Thu, 05 Mar 2026 14:07:09 +0100"
    bool shaped = date.size() == 31 && date[3] == ',' && (date[26] == '+' || date[26] == '-');
    text.replace(start, end - start, shaped ? "*" : "<bad date " + date + ">");
    // so does the Message-ID: checked for its shape, then blanked out
    start = text.find("\r\nMessage-ID: ");
    if (start == std::string::npos) return text + "<no Message-ID line>";
    start += 14;
    end = text.find("\r\n", start);
    std::string id = text.substr(start, end - start);
    bool unique = id.size() > 20 && id.front() == '<' && id.back() == '>' && id.find('@') != std::string::npos;
    return text.replace(start, end - start, unique ? "*" : "<bad Message-ID " + id + ">");
}

struct NameServers {
    std::unique_ptr<orvtest::FixtureServer> root, tld, domain;
    NameServers()
    {
        const std::string dir = orvtest::fixtureDir();
        writeFile(dir + "/root.zone", ";REFER test. ns.tld.test. 127.0.0.31\n");
        writeFile(dir + "/tld.zone",
                  ";REFER mail.test. ns.mail.test. 127.0.0.32\n;REFER fallback.test. ns.mail.test. 127.0.0.32\n"
                  ";REFER broken.test. ns.broken.test. 127.0.0.51\n");
        writeFile(dir + "/domain.zone", kDomainZone);
        root.reset(new orvtest::FixtureServer("dns_srv", {"127.0.0.11", "53", dir + "/root.zone"}));
        tld.reset(new orvtest::FixtureServer("dns_srv", {"127.0.0.31", "53", dir + "/tld.zone"}));
        domain.reset(new orvtest::FixtureServer("dns_srv", {"127.0.0.32", "53", dir + "/domain.zone"}));
    }
    bool running() const { return root->running() && tld->running() && domain->running(); }
    std::string error() const { return root->error() + tld->error() + domain->error(); }
};

// An exchanger that accepts every message, writing N.eml and N.json into its own folder.
struct Sink {
    std::string dir;
    std::unique_ptr<orvtest::FixtureServer> server;
    Sink(const std::string& address, const std::string& name) : dir(orvtest::fixtureDir() + "/" + name)
    {
        server.reset(new orvtest::FixtureServer("smtp_sink", {address, "25", dir}));
    }
    std::string message(int n) const { return readFile(dir + "/" + std::to_string(n) + ".eml"); }
    std::string envelope(int n) const { return readFile(dir + "/" + std::to_string(n) + ".json"); }
};

// An exchanger that follows a script (testing/fixtures/smtp_script.py).
std::unique_ptr<orvtest::FixtureServer> scripted(const std::string& address, const std::string& name,
                                                 const std::string& script)
{
    std::string path = orvtest::fixtureDir() + "/" + name + ".script";
    writeFile(path, script);
    return std::unique_ptr<orvtest::FixtureServer>(new orvtest::FixtureServer("smtp_script", {address, "25", path}));
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

const std::string kFrom = "alarms@orvane.test";

}  // namespace

TEST(PostrelFirstMail, TheFirstMailOfAProcessReachesTheExchangerWithItsBytesIntact)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    Sink sink("127.0.0.21", "mx1");
    ASSERT_TRUE(sink.server->running()) << sink.server->error();

    // "mail.test" itself is no host: only the exchanger found by the lookup can take this
    const std::string body = "Alarm for web01\r\n.\r\n.status{color:red}\r\n..two dots\r\nlast line";
    EXPECT_EQ(0, SendMail(kFrom, "ops@mail.test", "web01 is down", body, {}));
    EXPECT_EQ("From: alarms@orvane.test\r\n"
              "To: <ops@mail.test>\r\n"
              "Date: *\r\n"
              "Message-ID: *\r\n"
              "Subject: web01 is down\r\n"
              "X-Mailer: ZEM Mailer\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain;\r\n"
              "\tcharset=\"" + CHeaderEncoding::Charset() + "\"\r\n"
              "Content-Transfer-Encoding: 7Bit\r\n"
              "\r\n" +
                  body + "\r\n",
              withoutDate(sink.message(1)));
    std::string envelope = sink.envelope(1);
    EXPECT_NE(std::string::npos, envelope.find("\"mail_from\": \"alarms@orvane.test\"")) << envelope;
    EXPECT_NE(std::string::npos, envelope.find("\"rcpt_tos\": [\"ops@mail.test\"]")) << envelope;
    EXPECT_EQ("<none>", sink.message(2));
}

TEST(PostrelNet, HtmlMailWithAResourceAndAnAttachmentArrivesAsComposed)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    Sink sink("127.0.0.21", "mx1");
    ASSERT_TRUE(sink.server->running()) << sink.server->error();

    std::string html = "<html><style>\n.alarm{color:red}\n</style><body><table width=100%>";
    for (int i = 0; i < 300; ++i) html += "<tr><td class=\"c\">" + std::to_string(i) + "</td></tr>";
    html += "\n.</table>caf\xE9</body></html>";
    std::string attachment;
    for (int i = 0; i < 5000; ++i) attachment += char(i * 7 % 256);
    const std::string attachmentPath = orvtest::fixtureDir() + "/report.bin";
    writeFile(attachmentPath, attachment);
    const unsigned char logo[] = {0x89, 'P', 'N', 'G', 0, 0, '\r', '\n', '.', 0xFF};
    std::vector<MimeRelatedResources> related = {{logo, "logo@orvane", int32_t(sizeof logo)}};
    std::vector<std::string> attachments = {orvtest::windowsPath(attachmentPath)};

    EXPECT_EQ(0, SendHtmlMail(kFrom, "ops@mail.test", "Report", "Plain text\r\n.\r\n", html, related, attachments));

    CMIMEMessage expected;
    BuildHtmlMail(expected, kFrom, "ops@mail.test", "Report", "Plain text\r\n.\r\n", html, related, attachments);
    expected.Compose();
    std::string received = sink.message(1);
    EXPECT_EQ(withoutDate(expected.HeaderText().str() + expected.Body().Text()), withoutDate(received));
    EXPECT_NE(std::string::npos, received.find("width=3D100%")) << "the HTML goes out quoted-printable";
}

TEST(PostrelNet, ARefusalAtAnyStepMovesToTheNextExchanger)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    struct StepCase {
        const char* what;
        const char* script;
        const char* lastCommand;   // the refused command ("" none; a QUIT may follow it)
    };
    const StepCase cases[] = {
        {"greeting 421", "greeting 421 busy, try later\n", ""},
        {"multi-line greeting 554", "greeting 554-no mail here\ngreeting 554 go away\n", ""},
        {"HELO 501", "HELO 501 who are you\n", "HELO"},
        {"MAIL 451", "MAIL 451 try later\n", "MAIL From: <alarms@orvane.test>"},
        {"MAIL 550", "MAIL 550 sender refused\n", "MAIL From: <alarms@orvane.test>"},
        {"RCPT 450 (for now)", "RCPT 450 mailbox busy\n", "RCPT TO: <ops@fallback.test>"},
        {"DATA 451", "DATA 451 local error\n", "DATA"},
        {"end of text 552", "END 552 too big\n", "DATA"},
        {"end of text 451 in many lines", "END 451-greylisted\nEND 451-come back\nEND 451 later\n", "DATA"},
    };
    int n = 0;
    for (const StepCase& c : cases) {
        Sink good("127.0.0.22", "good" + std::to_string(++n));
        auto bad = scripted("127.0.0.23", "bad" + std::to_string(n), c.script);
        ASSERT_TRUE(good.server->running() && bad->running()) << good.server->error() << bad->error();

        EXPECT_EQ(0, SendMail(kFrom, "ops@fallback.test", "Fallback", "Text\r\n", {})) << c.what;
        EXPECT_EQ("", GetLastMailError()) << c.what;
        std::string message = good.message(1);
        EXPECT_NE(std::string::npos, message.find("Subject: Fallback\r\n")) << c.what << ": " << message;
        EXPECT_EQ("<none>", good.message(2)) << c.what;

        // the whole conversation is in once the server has logged the connection closed
        std::vector<std::string> log = bad->outputWith("CLOSED");
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ("CONNECT", log.front()) << c.what << ": the preferred exchanger is tried first";
        std::string last;
        for (const std::string& line : log)
            if (line.compare(0, 4, "CMD ") == 0 && line != "CMD QUIT") last = line.substr(4);
        EXPECT_EQ(0u, last.find(c.lastCommand)) << c.what << ":\n" << joined(log);
    }
}

TEST(PostrelNet, APermanentRefusalOfTheRecipientEndsTheDeliveryWithItsReason)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    Sink good("127.0.0.22", "never");
    auto bad = scripted("127.0.0.23", "refuses", "RCPT 550-5.1.1 no such user\nRCPT 550 5.1.1 really\n");
    ASSERT_TRUE(good.server->running() && bad->running()) << good.server->error() << bad->error();
    EXPECT_EQ(E_FAIL, SendMail(kFrom, "nobody@fallback.test", "Refused", "Text\r\n", {}));
    EXPECT_EQ("550-5.1.1 no such user 550 5.1.1 really", GetLastMailError());
    // no other exchanger is asked, and no text is sent to a refused recipient
    EXPECT_EQ("<none>", good.message(1));
    std::vector<std::string> log = bad->output();
    EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), "CMD DATA")) << joined(log);
}

TEST(PostrelNet, ASilentOrDeadExchangerIsSkippedWithinItsTimeOut)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    CMailTimeouts timeouts;
    timeouts.connectMs = 2000;
    timeouts.replyMs = 2000;
    timeouts.dataReplyMs = 2000;
    CMailTimeouts::Set(timeouts);
    struct SilentCase {
        const char* what;
        const char* script;   // NULL: nothing listens there
    };
    const SilentCase cases[] = {
        {"silent greeting", "greeting silent\n"},
        {"silent after MAIL", "MAIL silent\n"},
        {"silent after the text", "END silent\n"},
        {"nothing listening", NULL},
    };
    int n = 0;
    for (const SilentCase& c : cases) {
        Sink good("127.0.0.22", "after-silent" + std::to_string(++n));
        std::unique_ptr<orvtest::FixtureServer> bad;
        if (c.script != NULL) bad = scripted("127.0.0.23", "silent" + std::to_string(n), c.script);
        ASSERT_TRUE(good.server->running()) << good.server->error();

        long long start = orvtest::nowMs();
        EXPECT_EQ(0, SendMail(kFrom, "ops@fallback.test", "Silence", "Text\r\n", {})) << c.what;
        long long spent = orvtest::nowMs() - start;
        EXPECT_LT(spent, 6000u) << c.what << ": one reply time-out (2 s) and the delivery, no more";
        EXPECT_NE("<none>", good.message(1)) << c.what;
    }
    CMailTimeouts::Set(CMailTimeouts());
}

// A server that sends an urgent byte, or its answer one byte at a time, must not hold a name
// server exchange or an SMTP reply past its time-out.
TEST(PostrelNet, AnUrgentByteOrATricklingPeerEndsAtTheTimeOut)
{
    CMailTimeouts timeouts;
    timeouts.connectMs = 2000;
    timeouts.dnsIoMs = 2000;
    timeouts.replyMs = 2000;
    timeouts.dataReplyMs = 2000;
    CMailTimeouts::Set(timeouts);
    std::string trickle = "send \\x00\nsleep 1200\nsend \\x40\n";
    for (int i = 0; i < 30; ++i) trickle += "sleep 1200\nsend x\n";
    struct Case {
        const char* what;
        const char* script;
    };
    const Case dnsCases[] = {
        {"urgent byte, then silence", "urgent x\nsilent\n"},
        {"one byte every 1.2 s", trickle.c_str()},
    };
    int n = 0;
    for (const Case& c : dnsCases) {
        std::string path = orvtest::fixtureDir() + "/dns" + std::to_string(++n) + ".script";
        writeFile(path, c.script);
        orvtest::FixtureServer server("tcp_script", {"127.0.0.50", "53", path});
        ASSERT_TRUE(server.running()) << server.error();
        CDnsTcpTransport transport;
        long long start = orvtest::nowMs();
        bool failed = false;
        try {
            transport.Exchange("127.0.0.50", std::string(12, '\0'), [](const std::string&) { return true; });
        } catch (CException* e) {
            e->Delete();
            failed = true;
        }
        EXPECT_TRUE(failed) << c.what;
        EXPECT_LT(orvtest::nowMs() - start, 3500u) << c.what;
    }

    // An exchanger that sends an urgent byte after the greeting and then nothing: the next
    // exchanger gets the mail within one reply time-out.
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    Sink good("127.0.0.22", "after-urgent");
    ASSERT_TRUE(good.server->running()) << good.server->error();
    std::string path = orvtest::fixtureDir() + "/urgent.script";
    writeFile(path, "line 220 ready\nrecv\nurgent x\nsilent\n");
    orvtest::FixtureServer bad("tcp_script", {"127.0.0.23", "25", path});
    ASSERT_TRUE(bad.running()) << bad.error();
    long long start = orvtest::nowMs();
    EXPECT_EQ(0, SendMail(kFrom, "ops@fallback.test", "Urgent", "Text\r\n", {}));
    EXPECT_LT(orvtest::nowMs() - start, 6000u);
    EXPECT_NE("<none>", good.message(1));
    CMailTimeouts::Set(CMailTimeouts());
}

// Wine's tick count is written by the wineserver and stands still while the server does not run
// (held, busy, or starved of the processor). A reply's limit counted on it lasted as much longer
// as the server stood still, and a server that kept a reply coming was read on past the limit for
// all that time. Held still here for the whole read: it ends at its limit all the same.
TEST(PostrelNet, AReplyReadEndsAtItsLimitWhileTheWineserverStandsStill)
{
    const DWORD limitMs = 1500;
    CMailTimeouts timeouts;
    timeouts.connectMs = 2000;
    timeouts.replyMs = limitMs;
    CMailTimeouts::Set(timeouts);
    std::string lines, bytes = "trickle 100 220 a greeting that comes one byte at a time, for a while\n";
    for (int i = 0; i < 24; ++i) lines += "line 220-one more line of the greeting\nsleep 250\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"a greeting of ever more lines", lines + "close\n"},
        {"a greeting a byte at a time", bytes + "close\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string path = orvtest::fixtureDir() + "/greeting" + std::to_string(++n) + ".script";
        writeFile(path, c.script);
        orvtest::FixtureServer server("tcp_script", {"127.0.0.60", "25", path});
        ASSERT_TRUE(server.running()) << server.error();
        CSMTP smtp("127.0.0.60", 25);
        BOOL opened = TRUE;
        long long took = 0;
        {
            orvtest::StalledServer stall;
            ASSERT_TRUE(stall.held()) << stall.error();
            opened = smtp.Open();
            took = stall.elapsedMs();
        }
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ("Server didn't respond.", smtp.GetLastError().str()) << c.what;
        EXPECT_LT(took, limitMs + 300) << c.what;
    }
    CMailTimeouts::Set(CMailTimeouts());
}

TEST(PostrelNet, ADomainWithoutExchangersIsTriedByName)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    Sink bare("127.0.0.41", "bare");
    ASSERT_TRUE(bare.server->running()) << bare.server->error();
    EXPECT_EQ(0, SendMail(kFrom, "ops@bare.test", "No MX", "Text\r\n", {}));
    EXPECT_NE(std::string::npos, bare.message(1).find("To: <ops@bare.test>\r\n"));
}

TEST(PostrelNet, NoReachableHostFails)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    long long start = orvtest::nowMs();
    EXPECT_EQ(E_FAIL, SendMail(kFrom, "ops@nowhere.test", "Lost", "Text\r\n", {}));
    EXPECT_EQ("the name servers say nowhere.test does not exist (ns.tld.test: no such domain; "
              "b.root-servers.net, c.root-servers.net, d.root-servers.net and 5 more: not reachable); "
              "nowhere.test itself could not be reached",
              GetLastMailError());
    EXPECT_EQ(E_FAIL, SendHtmlMail(kFrom, "ops@mail.test", "Lost", "t", "<p>h</p>", {}, {}))
        << "the exchanger of mail.test is not running";
    EXPECT_EQ("no exchanger reachable", GetLastMailError());
    EXPECT_LT(orvtest::nowMs() - start, 30000u);
}

// A name server that never answers must not hold the mail thread past the connect time-out when
// a name server or an exchanger is known by name only: the lookup counts against that limit.
TEST(PostrelNet, ALookupWithoutAnAnswerEndsAtTheConnectTimeOut)
{
    orvtest::FixtureServer silence("silent_route", {"--resolver"});
    ASSERT_TRUE(silence.running()) << silence.error();
    CMailTimeouts timeouts;
    timeouts.connectMs = 1500;
    timeouts.dnsIoMs = 1500;
    CMailTimeouts::Set(timeouts);

    long long start = orvtest::nowMs();
    bool failed = false;
    try {
        CDnsTcpTransport().Exchange("silent-ns.example", std::string(12, '\0'), [](const std::string&) { return true; });
    } catch (CException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_LT(orvtest::nowMs() - start, 3000u) << "name server known by name";

    start = orvtest::nowMs();
    CSocketMailConnection exchanger(timeouts.connectMs);
    EXPECT_FALSE(exchanger.Connect("silent-mx.example", 25));
    EXPECT_LT(orvtest::nowMs() - start, 3000u) << "exchanger known by name";
    CMailTimeouts::Set(CMailTimeouts());
}

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

// The resolver's query over TCP against a name server that sends, on the query's connection,
// another query's answer and answers to other questions before (or instead of) its own: only the
// answer to its own question is taken, and without one the query ends at its time-out.
TEST(PostrelNet, OnlyTheAnswerToItsOwnQuestionIsTaken)
{
    CMailTimeouts timeouts;
    timeouts.connectMs = 2000;
    timeouts.dnsIoMs = 1500;
    CMailTimeouts::Set(timeouts);
    typedef DnsMessageWriter W;
    // the identifiers are written over by the name server ("hex": the query's, "other": another)
    const std::string answer = hex(W().Mx(W::Answer, "example.test", 10, "mx.example.test").Bytes());
    const std::string stranger = hex(W().Mx(W::Answer, "example.test", 10, "stranger.example.test").Bytes());
    const std::string otherName = hex(W("other.test").Mx(W::Answer, "other.test", 10, "stranger.example.test").Bytes());
    const std::string otherType = hex(W("example.test", 1).Mx(W::Answer, "example.test", 10, "stranger.example.test").Bytes());
    const std::string strangers = "other " + stranger + "\nhex " + otherName + "\nhex " + otherType + "\n";
    struct Case {
        const char* what;
        std::string replies;
        const char* exchange;   // NULL: no answer
    };
    const Case cases[] = {
        {"the answer alone", "hex " + answer + "\n", "mx.example.test"},
        {"another id, then other questions, then the answer", strangers + "hex " + answer + "\n", "mx.example.test"},
        {"strangers only", strangers, NULL},
    };
    std::string asked;
    DnsMessage::writeQuery("example.test", 15, 0, 0, asked);
    std::vector<std::string> ids;
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = orvtest::fixtureDir() + "/tcp-replies" + std::to_string(++n) + ".txt";
        writeFile(path, c.replies);
        orvtest::FixtureServer server("dns_raw", {"127.0.0.60", "53", path, "--tcp"});
        ASSERT_TRUE(server.running()) << server.error();
        CDnsTcpTransport transport;
        CDnsQuery query;
        long long start = orvtest::nowMs();
        const bool answered = query.Run(transport, "127.0.0.60", "example.test", "MX");
        const long long spent = orvtest::nowMs() - start;
        if (c.exchange != NULL) {
            ASSERT_TRUE(answered) << c.what << ": " << query.ErrorText();
            ASSERT_EQ(1u, query.Answers().GetCount()) << c.what;
            EXPECT_EQ(c.exchange, static_cast<const CDnsRRMX&>(query.Answers()[0]).m_exchange) << c.what;
        } else {
            EXPECT_FALSE(answered) << c.what;
            EXPECT_EQ(0u, query.Answers().GetCount()) << c.what;
            EXPECT_GE(spent, 1400u) << c.what << ": ended before its time-out";
        }
        EXPECT_LT(spent, 3000u) << c.what;
        const std::vector<std::string> lines = server.outputWith("QUERY " + hex(asked.substr(2)));
        for (const std::string& line : lines)
            if (line.compare(0, 3, "ID ") == 0) ids.push_back(line);
    }
    ASSERT_EQ(3u, ids.size());
    EXPECT_FALSE(ids[0] == ids[1] && ids[1] == ids[2]) << "three queries under one identifier";
    CMailTimeouts::Set(CMailTimeouts());
}

// A mail that cannot be delivered says which step failed: what each name server did when none gave
// a usable answer (never "no exchanger reachable" when no exchanger was looked up), or what the
// exchanger said, an unfinished reply told as unfinished with the part that came (a "250-" line
// alone reads as a success).
TEST(PostrelNet, AFailedMailSaysWhichStepFailed)
{
    NameServers dns;
    ASSERT_TRUE(dns.running()) << dns.error();
    CMailTimeouts timeouts;
    timeouts.dnsIoMs = 1500;
    timeouts.replyMs = 1500;
    CMailTimeouts::Set(timeouts);
    typedef DnsMessageWriter W;
    const std::string answer = hex(W("broken.test").Mx(W::Answer, "broken.test", 10, "mx.broken.test").Bytes());
    const std::string roots = "b.root-servers.net, c.root-servers.net, d.root-servers.net and 5 more: not reachable";
    struct Case {
        const char* what;
        const char* to;
        std::string nameServer;   // the replies of ns.broken.test (dns_raw); "" none started
        std::string exchanger;    // the script of mx1.mail.test (tcp_script); "" none started
        std::string reason;
    };
    const Case cases[] = {
        {"name server silent", "ops@broken.test", "silent\n", "",
         "no name server gave a usable answer for the exchangers of broken.test (ns.broken.test: silent; " +
             roots + "); broken.test itself could not be reached"},
        {"name server answering under other identifiers", "ops@broken.test", "other " + answer + "\n", "",
         "no name server gave a usable answer for the exchangers of broken.test (ns.broken.test: answers to "
         "other queries only; " + roots + "); broken.test itself could not be reached"},
        {"name server cutting its answer short", "ops@broken.test",
         "hex " + answer.substr(0, answer.size() - 8) + "\n", "",
         "no name server gave a usable answer for the exchangers of broken.test (ns.broken.test: answer cut "
         "short; " + roots + "); broken.test itself could not be reached"},
        {"exchanger stopping in the middle of its HELO reply", "ops@mail.test", "",
         "line 220 mx ready\nrecv\nline 250-hello\nsilent\n",
         "the reply to HELO was not finished within 1.5 s (received: \"250-hello\")"},
        {"exchanger closing in the middle of its reply to MAIL", "ops@mail.test", "",
         "line 220 mx ready\nrecv\nline 250 hello\nrecv\nline 250-sender\nclose\n",
         "the connection was closed before the reply to MAIL was finished (received: \"250-sender\")"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<orvtest::FixtureServer> nameServer, exchanger;
        if (!c.nameServer.empty()) {
            const std::string path = orvtest::fixtureDir() + "/broken" + std::to_string(++n) + ".txt";
            writeFile(path, c.nameServer);
            nameServer.reset(new orvtest::FixtureServer("dns_raw", {"127.0.0.51", "53", path, "--tcp"}));
            ASSERT_TRUE(nameServer->running()) << nameServer->error();
        }
        if (!c.exchanger.empty()) {
            const std::string path = orvtest::fixtureDir() + "/mx" + std::to_string(++n) + ".txt";
            writeFile(path, c.exchanger);
            exchanger.reset(new orvtest::FixtureServer("tcp_script", {"127.0.0.21", "25", path}));
            ASSERT_TRUE(exchanger->running()) << exchanger->error();
        }
        EXPECT_EQ(E_FAIL, SendMail(kFrom, c.to, "Lost", "Text\r\n", {}));
        EXPECT_EQ(c.reason, GetLastMailError());
    }
    CMailTimeouts::Set(CMailTimeouts());
}
