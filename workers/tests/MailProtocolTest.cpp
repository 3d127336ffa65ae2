// The mail checks' protocol pieces without a network: POP3 reply parsing, the SMTP client's
// address handling, encodings and message text, and the DNS MX query and answer reader fed with
// well-formed and hostile packets.
#include <windows.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "MxLookup.h"
#include "Pop3Client.h"
#include "Pop3Worker.h"
#include "SmtpClient.h"
#include "SmtpWorker.h"
#include "WorkerTestSupport.h"
#include "orv/gtest.h"
#include "workers/WorkerManager.h"

using mailtest::DnsMessage;
using mailtest::mxAnswer;

namespace {

// The MX query for domain under id, as the lookup sends it.
std::string mxQuery(uint16_t id, const std::string& domain = "example.test")
{
    // The success flag is dropped here, so pass only a domain that buildQuery accepts; WireFormat
    // covers the names it turns down.
    std::string query;
    MxLookup::buildQuery(domain, id, query);
    return query;
}

// The quotes keep an empty reply, shown as '', apart from a missing one, shown as (none), when a
// failed case is printed.
std::string show(const Pop3Text& text)
{
    return text ? "'" + *text + "'" : "(none)";
}

// Takes a list of any element type that can be streamed, so the size lists and the id lists share
// it. The listing tests compare the strings made here, not the lists: {3, 100, 0, 300} becomes
// "{3,100,0,300}", and an empty id shows as nothing between two commas. An id holding a comma
// would blur that comparison.
template <typename T>
std::string show(const std::optional<std::vector<T>>& list)
{
    // A refused listing and an empty one must not look alike, so no list gives (none) while a list
    // without elements gives {}.
    if (!list)
        return "(none)";
    std::string s = "{";
    for (size_t i = 0; i < list->size(); ++i) {
        std::ostringstream item;
        item << (*list)[i];
        s += (i ? "," : "") + item.str();
    }
    return s + "}";
}

// ---- POP3 replies ----

TEST(Pop3Replies, OnlyMissingOrErrRepliesFail)
{
    struct Case {
        Pop3Text reply;
        bool failed;
    };
    // Failure hangs on the exact upper-case prefix -ERR or on there being no reply. An empty
    // string is still a reply and passes, as do the shortened -ER and the lower-case -err.
    const Case cases[] = {
        {std::nullopt, true},           {std::string("-ERR"), true},
        {std::string("-ERR [AUTH] Authentication failed.\r\n"), true},
        {std::string("+OK\r\n"), false}, {std::string("hello\r\n"), false},
        {std::string(""), false},        {std::string("-ER\r\n"), false},
        {std::string("-err lower\r\n"), false},
    };
    // EXPECT, not ASSERT, lets the loop go on after a mismatch, so one run reports each wrong row;
    // the streamed reply tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(c.failed, pop3_reply_failed(c.reply)) << show(c.reply);
}

TEST(Pop3Replies, MultiLineTerminator)
{
    struct Case {
        const char* text;
        bool complete;
    };
    // The reply is complete once some line consists of a single dot. The line may end in CR LF, in
    // a bare LF or with the text itself, but a dot followed by anything else, as in "..stuffed" or
    // ".x", is content.
    const Case cases[] = {
        {"+OK\r\n.\r\n", true},
        {"+OK\r\n1 100\r\n.\r\n", true},
        {"+OK\r\n1 100\r\n.", true},          // the end of the text follows the dot
        {"+OK\n.\n", true},
        {"+OK\r\n1 100\r\n", false},
        {"+OK\r\n..stuffed\r\n", false},
        {"+OK 1.5 kB\r\n", false},            // a dot inside a line
        {"+OK\r\n.x\r\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.complete, pop3_multiline_complete(c.text)) << "'" << c.text << "'";
}

// -1 stands for "no such number", which keeps it apart from a true zero as in "+OK 0 0".
TEST(Pop3Replies, StatNumbersAreBounded)
{
    struct Case {
        Pop3Text reply;
        int count, octets;
    };
    // The octets depend on the count but not the other way round: "+OK 5 x" still yields the count
    // 5 with octets -1, whereas a count that does not fit, 99999999999, takes the valid octets 1
    // down with it. 2147483647 is the largest int and is still accepted.
    const Case cases[] = {
        {std::string("+OK 2 320\r\n"), 2, 320},
        {std::string("+OK 0 0\r\n"), 0, 0},
        {std::string("+OK 2147483647 1\r\n"), 2147483647, 1},
        {std::string("+OK 99999999999 1\r\n"), -1, -1},   // beyond an int: not a count
        {std::string("+OK 5 99999999999\r\n"), 5, -1},
        {std::string("+OK -3 10\r\n"), -1, -1},
        {std::string("+OK 5 x\r\n"), 5, -1},
        {std::string("+OK\r\n"), -1, -1},
        {std::string("+OK"), -1, -1},
        {std::string("-ERR 2 3\r\n"), -1, -1},
        {std::nullopt, -1, -1},
    };
    for (const Case& c : cases) {
        // Count and octets come from two separate calls on the same reply, so a change to the
        // parsing must keep both in step.
        EXPECT_EQ(c.count, pop3_stat_count(c.reply)) << show(c.reply);
        EXPECT_EQ(c.octets, pop3_stat_octets(c.reply)) << show(c.reply);
    }
}

TEST(Pop3Replies, MessageTextUndoesDotStuffingAndDropsTheTerminator)
{
    struct Case {
        Pop3Text reply;
        Pop3Text text;
    };
    // One leading dot is removed from a stuffed line, so "...two" becomes "..two". The line break
    // before the terminator stays part of the message, but without a terminator the final break
    // goes too: "ab\r\n" gives "ab". Lines ahead of +OK are skipped. A reply without any +OK line
    // gives no text at all, which differs from the empty text of a bare "+OK".
    const Case cases[] = {
        {std::string("+OK 40 octets\r\nSubject: a\r\n\r\nbody\r\n..dotted\r\n...two\r\n.\r\n"),
         std::string("Subject: a\r\n\r\nbody\r\n.dotted\r\n..two\r\n")},
        {std::string(".junk before\r\n+OK\r\nx\r\n.\r\n"), std::string("x\r\n")},
        {std::string("+OK\r\n.\r\n"), std::string("")},
        {std::string("+OK\r\nab\r\n"), std::string("ab")},   // a stalled reply: all there is
        {std::string("+OK"), std::string("")},
        {std::string("no status line\r\nx\r\n.\r\n"), std::nullopt},
        {std::string("-ERR no such message\r\n"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // Both sides are optionals and are compared as such, so an empty message does not pass for a
    // missing one.
    for (const Case& c : cases)
        EXPECT_EQ(c.text, pop3_message_text(c.reply)) << show(c.reply);
}

// Slot 0 of the list holds the highest message number taken in, and slot n the size of message n.
// Numbers the server left out read as 0: sizes for 1 and 3 give {3, 100, 0, 300}, with slot 2
// filled in.
TEST(Pop3Replies, ListingsIndexedByNumberWithinTheBound)
{
    struct Case {
        const char* reply;
        int bound;
        std::optional<Pop3SizeList> sizes;
    };
    // Lines may come in any order, and those without a usable number and size are passed over.
    // Message number 0 is ignored, since slot 0 is taken by the highest number. The entry may also
    // stand on the status line, as in "+OK 3 300", while "+OK 2 messages (1.5 kB)" is not taken
    // for one. The bound applies there too: 30 against a bound of 10 leaves {0}.
    const Case cases[] = {
        {"+OK 2 messages (1.5 kB)\r\n1 100\r\n3 300\r\n.\r\n", 10, Pop3SizeList{3, 100, 0, 300}},
        {"+OK\r\n.\r\n", 10, Pop3SizeList{0}},
        {"+OK\r\n3 30\r\n1 10\r\n.\r\n", 10, Pop3SizeList{3, 10, 0, 30}},
        {"+OK\r\nabc\r\n2 20\r\n\r\n.\r\n", 10, Pop3SizeList{2, 0, 20}},
        {"+OK\r\n0 5\r\n1 10\r\n.\r\n", 10, Pop3SizeList{1, 10}},
        // numbers beyond the mailbox or an int cannot make the list grow
        {"+OK\r\n1 100\r\n2000000000 5\r\n.\r\n", 5, Pop3SizeList{1, 100}},
        {"+OK\r\n1 99999999999\r\n99999999999 1\r\n.\r\n", 5, Pop3SizeList{0}},
        {"+OK 3 300\r\n", 10, Pop3SizeList{3, 0, 0, 300}},
        {"+OK 30 300\r\n", 10, Pop3SizeList{0}},
        {"-ERR\r\n", 10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.sizes), show(pop3_parse_list(std::string(c.reply), c.bound))) << c.reply;
    // No reply gives no list, the same outcome as -ERR. It is checked apart because the rows hold
    // plain C strings, which cannot express a missing reply.
    EXPECT_EQ(show(std::optional<Pop3SizeList>()), show(pop3_parse_list(std::nullopt, 10)));
}

TEST(Pop3Replies, UniqueIdsIndexedByNumberAndCut)
{
    // 600 characters is well over the 512 at which an id is cut, so the case below fails if the
    // cut is lost or moved.
    const std::string longId(600, 'u');
    struct Case {
        std::string reply;
        std::optional<Pop3IdList> ids;
    };
    // The layout is that of the size list, but slot 0 holds the highest number as text. A number
    // with no id behind it leaves its slot empty, so "1" followed by "2 b" gives {"2", "", "b"}.
    // The bound passed below is 5, which is why message 9 leaves only {"0"}.
    const Case cases[] = {
        {"+OK\r\n1 aaa\r\n3 ccc\r\n.\r\n", Pop3IdList{"3", "aaa", "", "ccc"}},
        {"+OK\r\n.\r\n", Pop3IdList{"0"}},
        {"+OK 2 xyz\r\n", Pop3IdList{"2", "", "xyz"}},
        {"+OK\r\n1 " + longId + "\r\n.\r\n", Pop3IdList{"1", longId.substr(0, 512)}},
        {"+OK\r\n1\r\n2 b\r\n.\r\n", Pop3IdList{"2", "", "b"}},
        {"+OK\r\n9 far\r\n.\r\n", Pop3IdList{"0"}},
        {"-ERR UIDL not supported\r\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.ids), show(pop3_parse_uidl(c.reply, 5))) << c.reply;
}

// ---- SMTP client: addresses, encodings, message text ----

TEST(SmtpText, ParseAddressForms)
{
    struct Case {
        const char* text;
        const char* name;
        const char* address;
    };
    // The angle brackets count only if there is an at sign; without one the whole text is the
    // address. With an at sign, an unpaired or reversed bracket makes the text unusable and both
    // results come back empty. The name may stand on either side of the brackets and loses its
    // outer blanks.
    const Case cases[] = {
        {"Orvane Alarm <alarm@orvane.test>", "Orvane Alarm", "alarm@orvane.test"},
        {"<alarm@orvane.test> Orvane Alarm", "Orvane Alarm", "alarm@orvane.test"},
        {"<alarm@orvane.test> Orvane ", "Orvane", "alarm@orvane.test"},
        {"<alarm@orvane.test>", "", "alarm@orvane.test"},
        {"<alarm@orvane.test> ", "", "alarm@orvane.test"},
        {"alarm@orvane.test", "", "alarm@orvane.test"},
        {"postmaster", "", "postmaster"},
        {"Name <postmaster>", "", "Name <postmaster>"},   // no at sign: all address
        {"Name <alarm@orvane.test", "", ""},
        {"Name alarm@orvane.test>", "", ""},
        {"x> <a@b", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both strings start with leftover text to prove that parseAddress overwrites them in each
        // case, including those where it finds nothing.
        std::string name = "stale", address = "stale";
        SmtpClient::parseAddress(c.text, name, address);
        EXPECT_EQ(c.name, name) << "'" << c.text << "'";
        EXPECT_EQ(c.address, address) << "'" << c.text << "'";
    }
}

TEST(SmtpText, MailDomain)
{
    struct Case {
        const char* address;
        const char* domain;
    };
    // The first at sign divides the address, so "a@b@c" has the domain "b@c". An address without
    // one has no domain, and neither has one that ends in it.
    const Case cases[] = {{"ops@example.test", "example.test"}, {"a@b@c", "b@c"},
                          {"ops@", ""}, {"ops", ""}, {"@example.test", "example.test"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.domain, SmtpClient::mailDomain(c.address)) << "'" << c.address << "'";
}

TEST(SmtpText, Base64)
{
    struct Case {
        std::string in, out;
    };
    // Inputs of one to six bytes run through each padding length twice. The last row holds bytes
    // above 0x7F, which would go wrong if they were sign-extended: FF FE 00 splits into the
    // six-bit values 63, 63, 56 and 0, hence "//4A". Its length is given explicitly because the
    // string contains a NUL.
    const Case cases[] = {
        {"", ""},          {"f", "Zg=="},       {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"Username:", "VXNlcm5hbWU6"}, {"Password:", "UGFzc3dvcmQ6"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SmtpClient::base64Encode(c.in)) << "'" << c.in << "'";
}

// SMTP ends the message at a line holding a single dot, so a body line that begins with one gets a
// second dot; otherwise the server would stop reading in the middle of the body.
TEST(SmtpText, DotStuffing)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Just one dot is added whatever the line already starts with: "..c" becomes "...c". The very
    // start of the text counts as a line start and so does the place behind a bare LF, while dots
    // inside or at the end of a line stay single.
    const Case cases[] = {
        {".", ".."},
        {"x\r\n.\r\ny", "x\r\n..\r\ny"},
        {"a\r\n.b\r\n..c", "a\r\n..b\r\n...c"},
        {"a.b\r\nc.", "a.b\r\nc."},
        {"a\n.b", "a\n..b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SmtpClient::dotStuff(c.in)) << "'" << c.in << "'";
}

TEST(SmtpText, LongLinesBreakAtASpaceOrAt998)
{
    // SMTP allows 1000 bytes to a line including its CR LF, which leaves 998 for the text.
    const std::string a998(998, 'a');
    struct Case {
        std::string in, out;
    };
    // The count starts anew at each line break already present, so two lines of 900 stay
    // untouched. A break at a space leaves the space at the end of the upper line; in the row
    // where the space is the 999th byte it no longer fits and opens the next line instead.
    const Case cases[] = {
        {"short line", "short line"},
        {a998 + "\r\n" + a998, a998 + "\r\n" + a998},                        // 998 fits
        {std::string(2000, 'a'), a998 + "\r\n" + a998 + "\r\n" + "aaaa"},    // no space: hard break
        {a998 + " bbb", a998 + "\r\n bbb"},                                  // the 999th is a space
        {"x " + std::string(1000, 'c'), "x \r\n" + std::string(998, 'c') + "\r\ncc"},      // behind the space
        {std::string(900, 'a') + "\r\n" + std::string(900, 'b'), std::string(900, 'a') + "\r\n" + std::string(900, 'b')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SmtpClient::breakLongLines(c.in)) << "input of " << c.in.size() << " bytes";

    // Words: every line ends behind a space, none is longer than 998, and nothing is lost.
    std::string words;
    // Each word takes 6 bytes with its space, 4200 in all. 166 words, or 996 bytes, fit into a
    // line, so four breaks use up 3984 bytes and 216 are left for the last line.
    for (int i = 0; i < 700; ++i)
        words += "word" + std::to_string(i % 10) + " ";
    std::string broken = SmtpClient::breakLongLines(words);
    size_t start = 0, lines = 0;
    // Each search begins behind the break just handled, because start has been moved on before the
    // loop's step runs. After the loop, start marks the last line, which has no break behind it.
    for (size_t end = broken.find("\r\n"); end != std::string::npos; end = broken.find("\r\n", start)) {
        EXPECT_LE(end - start, 998u) << "line " << lines;
        EXPECT_EQ(' ', broken[end - 1]) << "line " << lines;
        start = end + 2;
        ++lines;
    }
    // The loop measures only lines that end in a break, so the remainder needs its own check.
    EXPECT_LE(broken.size() - start, 998u);
    EXPECT_EQ(4u, lines);
    std::string joined;
    // The input holds no line breaks of its own, so taking out each CR LF pair must give it back
    // byte for byte. The extra step of i skips the LF of a pair.
    for (size_t i = 0; i < broken.size(); ++i) {
        if (broken.compare(i, 2, "\r\n") == 0)
            ++i;
        else
            joined += broken[i];
    }
    EXPECT_EQ(words, joined);
}

TEST(SmtpText, DateHeader)
{
    // The structure is zeroed and the day of the week left unset, as the header does not contain
    // it.
    SYSTEMTIME march = {};
    march.wYear = 2026, march.wMonth = 3, march.wDay = 5, march.wHour = 9, march.wMinute = 4, march.wSecond = 7;
    // The day and the two-digit year are padded to two places but the time is not: nine o'clock,
    // four minutes and seven seconds read 9:4:7.
    EXPECT_EQ("Date: 05 Mar 26 9:4:7\r\n", SmtpClient::dateHeader(march));
    SYSTEMTIME december = {};
    december.wYear = 2005, december.wMonth = 12, december.wDay = 31, december.wHour = 23, december.wMinute = 59,
    december.wSecond = 58;
    // The year 2005 shows that the short year keeps its leading zero, and month 12 that the last
    // month name is reached.
    EXPECT_EQ("Date: 31 Dec 05 23:59:58\r\n", SmtpClient::dateHeader(december));
}

TEST(SmtpText, MessageTextWithHeadersAndStuffedBody)
{
    SYSTEMTIME t = {};
    // A fixed time is handed to buildMessage so that the Date line, and with it the whole text,
    // can be compared exactly.
    t.wYear = 2026, t.wMonth = 3, t.wDay = 5, t.wHour = 9, t.wMinute = 4, t.wSecond = 7;

    // The recipient comes first and the sender second, followed by subject, body, server and port.
    // The body has both a line starting with a dot and a line that is only a dot, so a message
    // built without stuffing would end early.
    SmtpClient named("ops@example.test", "Orvane Alarm <alarm@orvane.test>", "Hello",
                     "line1\r\n.hidden\r\n.\r\nend", "127.0.0.3", 25, true);
    // The address leads the From line and the name follows in parentheses, with a blank before the
    // line break. The blank line ends the headers, and the final dot line is the terminator, which
    // is added after stuffing and so stays single.
    EXPECT_EQ("From: alarm@orvane.test (Orvane Alarm) \r\nReply-To: alarm@orvane.test\r\n"
              "To: ops@example.test\r\nDate: 05 Mar 26 9:4:7\r\nSubject: Hello\r\n\r\n"
              "line1\r\n..hidden\r\n..\r\nend\r\n.\r\n",
              named.buildMessage(t));

    SmtpClient plain("x@y.test", "a@b.test", "S", "body", "127.0.0.3", 25, true);
    // A second To recipient joins the first in one header. The line is folded after the comma, and
    // the blank opening the next line marks it as a continuation.
    plain.addRecipient("z@y.test", SmtpClient::To);
    // Only the address reaches the Cc line; the display name of a recipient is dropped.
    plain.addRecipient("Copy <c@y.test>", SmtpClient::Cc);
    plain.addRecipient("d@y.test", 7);   // an unknown kind is a blind copy
    EXPECT_EQ("From: a@b.test \r\nReply-To: a@b.test\r\nTo: x@y.test,\r\n z@y.test\r\nCc: c@y.test\r\n"
              "Bcc: d@y.test\r\nDate: 05 Mar 26 9:4:7\r\nSubject: S\r\n\r\nbody\r\n.\r\n",
              plain.buildMessage(t));
}

TEST(SmtpClientLocal, ErrorsFoundBeforeTheNetwork)
{
    struct Case {
        const char *to, *from, *server, *response;
    };
    // Each row leaves out exactly one of recipient, sender and server, so the response names that
    // one. The texts are compared whole, so rewording one in the client means changing it here.
    const Case cases[] = {
        {"", "a@b.test", "127.0.0.3", "451 Requested action aborted: local error who am I mailing"},
        {"ops@example.test", "", "127.0.0.3", "451 Requested action aborted: local error who am I"},
        {"ops@example.test", "a@b.test", "", "451 Requested action aborted: local error no SMTP/name server/smtp server"},
    };
    for (const Case& c : cases) {
        SmtpClient client(c.to, c.from, "s", "body", c.server, 25, true);
        // The outcome is read from lastResponse, where the client leaves its own local errors in
        // the form of a server reply.
        client.sendMail();
        EXPECT_EQ(c.response, client.lastResponse()) << "to '" << c.to << "' from '" << c.from << "'";
    }

    // The recipient given to the constructor uses the first place, which is why the loop starts at
    // 1. The limit covers all kinds together: one To and the rest Cc fill it, and the next is
    // refused.
    SmtpClient full("r0@example.test", "a@b.test", "s", "body", "127.0.0.3", 25, true);
    for (int i = 1; i < SmtpClient::kMaxRecipients; ++i)
        EXPECT_TRUE(full.addRecipient("r" + std::to_string(i) + "@example.test", SmtpClient::Cc)) << i;
    EXPECT_FALSE(full.addRecipient("one.too.many@example.test", SmtpClient::Cc));
    // An empty body is refused through the return value, without a call to sendMail.
    EXPECT_FALSE(full.setMessage(""));
}

// ---- DNS MX query and answers ----

TEST(MxQuery, WireFormat)
{
    // The expected bytes are put together by DnsMessage, independently of buildQuery. The header
    // carries the id, the flags with only "recursion desired" set, and the four section counts
    // with one question; type 15 is MX and class 1 is Internet.
    DnsMessage expected;
    expected.header(0x0101, 0x0100, 1, 0, 0, 0).name("example.test").u16(15).u16(1);
    struct Case {
        const char* domain;
        bool ok;
        std::string bytes;
    };
    // The empty domain is the DNS root, whose name is just the closing zero byte.
    DnsMessage root;
    root.header(0x0101, 0x0100, 1, 0, 0, 0).name("").u16(15).u16(1);
    const Case cases[] = {
        {"example.test", true, expected.bytes()},
        {"example.test.", true, expected.bytes()},   // no second zero byte for the trailing dot
        {"", true, root.bytes()},
    };
    for (const Case& c : cases) {
        std::string query;
        EXPECT_EQ(c.ok, MxLookup::buildQuery(c.domain, 0x0101, query)) << c.domain;
        EXPECT_EQ(c.bytes, query) << "'" << c.domain << "'";
    }
    std::string query;
    // A label may have at most 63 bytes, since the two top bits of its length byte are used to
    // mark compression pointers; 64 is the first length that must be refused.
    EXPECT_FALSE(MxLookup::buildQuery(std::string(64, 'l') + ".test", 1, query));
    EXPECT_FALSE(MxLookup::buildQuery("a..test", 1, query));   // an empty label would end the name early
    // Each label is valid by itself at 60 bytes, but five of them with their dots make 305, beyond
    // the 255 bytes DNS allows for a name.
    std::string longName;
    for (int i = 0; i < 5; ++i)
        longName += std::string(60, 'l') + ".";
    EXPECT_FALSE(MxLookup::buildQuery(longName, 1, query));
}

TEST(MxAnswer, ExchangersOfTheAnswerSectionOnly)
{
    typedef std::vector<std::string> Names;
    const uint16_t id = 0x0101;
    // parseAnswer gets the query as sent and holds the packet's identifier and question against
    // it, so one query serves all the cases.
    const std::string query = mxQuery(id);

    // the additional A records of a real server, counted in the header
    DnsMessage additional;
    // The number 12 used as owner is the offset just behind the fixed DNS header, where the
    // question's name starts. Records point there instead of repeating the name.
    additional.header(id, 0x8180, 1, 1, 1, 1).name("example.test").u16(15).u16(1).mx(12, 10, "mx1.example.test");
    additional.pointer(12).u16(2).u16(1).u32(60);   // NS in the authority section
    {
        // The name is built on its own first because the record's data length has to be written
        // ahead of the data.
        DnsMessage ns;
        ns.name("ns.example.test");
        additional.u16(static_cast<uint16_t>(ns.size())).raw(ns.bytes());
    }
    additional.a(12, "127.0.0.9");

    // an MX that sits in the authority section is not an exchanger of the domain
    DnsMessage authorityOnly;
    authorityOnly.header(id, 0x8180, 1, 0, 1, 0).name("example.test").u16(15).u16(1).mx(12, 10, "mx.other.test");

    // exchange names compressed against the question
    DnsMessage compressed;
    compressed.header(id, 0x8180, 1, 1, 0, 0).name("example.test").u16(15).u16(1);
    // The data length is 2 for the preference, 3 for the label "mx" with its length byte and 2 for
    // the pointer. Following the pointer completes the name to mx.example.test.
    compressed.pointer(12).u16(15).u16(1).u32(60).u16(2 + 3 + 2).u16(5).labels("mx").pointer(12);

    // owner names written out: read, not glued onto the exchange
    DnsMessage ownerInPlace;
    ownerInPlace.header(id, 0x8180, 1, 1, 0, 0).name("example.test").u16(15).u16(1);
    ownerInPlace.name("example.test").u16(15).u16(1).u32(60);
    {
        DnsMessage ex;
        ex.name("mx.example.test");
        ownerInPlace.u16(static_cast<uint16_t>(2 + ex.size())).u16(10).raw(ex.bytes());
    }

    // a CNAME before the MX is passed over by its length
    DnsMessage cnameFirst;
    cnameFirst.header(id, 0x8180, 1, 2, 0, 0).name("example.test").u16(15).u16(1);
    // The data is a complete name of four bytes including its closing zero, so the length must be
    // given to std::string. Skipping fewer or more than these four bytes would put the reader out
    // of step for the MX behind it.
    cnameFirst.pointer(12).u16(5).u16(1).u32(60).u16(4).raw(std::string("\x02xy\x00", 4));
    cnameFirst.mx(12, 10, "mx.example.test");

    // the null MX of a domain that takes no mail
    DnsMessage nullMx = mxAnswer(id, "example.test", {""});

    // exchangers listed against their preference: the most preferred (lowest) is tried first,
    // the answer order decides among equal ones
    DnsMessage byPreference;
    byPreference.header(id, 0x8180, 1, 4, 0, 0).name("example.test").u16(15).u16(1);
    // The two records of preference 10 stand second and fourth, so the expected order holds only
    // if the sort keeps equal entries in the order of the answer.
    byPreference.mx(12, 30, "backup.example.test").mx(12, 10, "first.example.test");
    byPreference.mx(12, 20, "second.example.test").mx(12, 10, "first-too.example.test");

    // an answer cut to fit the datagram (the TC bit): one exchanger of several, or none
    DnsMessage cut;
    // 0x8380 is the 0x8180 of the other answers plus 0x0200, the TC bit. The record itself is
    // whole, so nothing but this bit makes the result Truncated.
    cut.header(id, 0x8380, 1, 1, 0, 0).name("example.test").u16(15).u16(1).mx(12, 30, "backup.example.test");

    // three exchangers counted, the least preferred one there: the message ends where its records
    // do, without the TC bit (a datagram, a TCP message, or one whose length prefix ends there)
    DnsMessage shortOfItsCount;
    shortOfItsCount.header(id, 0x8180, 1, 3, 0, 0).name("example.test").u16(15).u16(1);
    shortOfItsCount.mx(12, 30, "backup.example.test");
    // the answer whole, an additional record missing
    DnsMessage additionalMissing;
    // Two additional records are counted and one follows. The answer section is complete, yet the
    // message must still be reported as Incomplete.
    additionalMissing.header(id, 0x8180, 1, 1, 0, 2).name("example.test").u16(15).u16(1);
    additionalMissing.mx(12, 10, "mx1.example.test").a(12, "127.0.0.9");

    struct Case {
        const char* what;
        std::string packet;
        MxLookup::ParseResult result;
        Names names;
    };
    // The rows also fix the order of the checks. Too few bytes for a header is Malformed; a wrong
    // id, a missing response bit or another question is NotOurs, even with the TC bit or an error
    // code set. Next comes the TC bit, ahead of the error code: 0x8383 carries both and gives
    // Truncated, while 0x8183 gives Refused. Names are compared without regard to letter case.
    const Case cases[] = {
        {"two exchangers in answer order", mxAnswer(id, "example.test", {"mx1.example.test", "127.0.0.2"}).bytes(),
         MxLookup::Answered, Names{"mx1.example.test", "127.0.0.2"}},
        {"authority and additional sections", additional.bytes(), MxLookup::Answered, Names{"mx1.example.test"}},
        {"MX in the authority section", authorityOnly.bytes(), MxLookup::Answered, Names{}},
        {"compressed exchange", compressed.bytes(), MxLookup::Answered, Names{"mx.example.test"}},
        {"owner in place", ownerInPlace.bytes(), MxLookup::Answered, Names{"mx.example.test"}},
        {"CNAME first", cnameFirst.bytes(), MxLookup::Answered, Names{"mx.example.test"}},
        {"null MX", nullMx.bytes(), MxLookup::Answered, Names{}},
        {"exchangers by preference", byPreference.bytes(), MxLookup::Answered,
         Names{"first.example.test", "first-too.example.test", "second.example.test", "backup.example.test"}},
        {"the question in other letters", mxAnswer(id, "EXAMPLE.Test", {"mx.example.test"}).bytes(),
         MxLookup::Answered, Names{"mx.example.test"}},
        {"another id", mxAnswer(0x4242, "example.test", {"mx.example.test"}).bytes(), MxLookup::NotOurs, Names{}},
        {"another id, low byte", mxAnswer(0x0100, "example.test", {"mx.example.test"}).bytes(), MxLookup::NotOurs,
         Names{}},
        {"a query, not an answer", DnsMessage().header(id, 0x0100, 1, 0, 0, 0).name("x").u16(15).u16(1).bytes(),
         MxLookup::NotOurs, Names{}},
        {"the query itself", query, MxLookup::NotOurs, Names{}},
        {"another name", mxAnswer(id, "example.other", {"mx.example.test"}).bytes(), MxLookup::NotOurs, Names{}},
        {"a longer name", mxAnswer(id, "example.test.other", {"mx.example.test"}).bytes(), MxLookup::NotOurs, Names{}},
        {"a shorter name", mxAnswer(id, "test", {"mx.example.test"}).bytes(), MxLookup::NotOurs, Names{}},
        {"another type", DnsMessage().header(id, 0x8180, 1, 1, 0, 0).name("example.test").u16(1).u16(1)
                             .mx(12, 10, "mx.example.test").bytes(), MxLookup::NotOurs, Names{}},
        {"another class", DnsMessage().header(id, 0x8180, 1, 1, 0, 0).name("example.test").u16(15).u16(3)
                              .mx(12, 10, "mx.example.test").bytes(), MxLookup::NotOurs, Names{}},
        {"no question", DnsMessage().header(id, 0x8180, 0, 1, 0, 0).mx(12, 10, "mx.example.test").bytes(),
         MxLookup::NotOurs, Names{}},
        {"two questions", DnsMessage().header(id, 0x8180, 2, 0, 0, 0).name("example.test").u16(15).u16(1)
                              .name("example.test").u16(15).u16(1).bytes(), MxLookup::NotOurs, Names{}},
        {"name error", DnsMessage().header(id, 0x8183, 1, 0, 0, 0).name("example.test").u16(15).u16(1).bytes(),
         MxLookup::Refused, Names{}},
        {"server failure", DnsMessage().header(id, 0x8182, 1, 0, 0, 0).name("example.test").u16(15).u16(1).bytes(),
         MxLookup::Refused, Names{}},
        // a refusal counts only for the question asked
        {"name error for another name", DnsMessage().header(id, 0x8183, 1, 0, 0, 0).name("nx.test").u16(15).u16(1)
                                            .bytes(), MxLookup::NotOurs, Names{}},
        {"server failure without the question", DnsMessage().header(id, 0x8182, 0, 0, 0, 0).bytes(),
         MxLookup::NotOurs, Names{}},
        {"shorter than a header", std::string("\x01\x01\x81\x80\x00", 5), MxLookup::Malformed, Names{}},
        {"empty", std::string(), MxLookup::Malformed, Names{}},
        {"cut to fit the datagram", cut.bytes(), MxLookup::Truncated, Names{}},
        {"cut to no record", DnsMessage().header(id, 0x8380, 1, 0, 0, 0).name("example.test").u16(15).u16(1)
                                 .bytes(), MxLookup::Truncated, Names{}},
        {"a name error cut short", DnsMessage().header(id, 0x8383, 1, 0, 0, 0).name("example.test").u16(15).u16(1)
                                       .bytes(), MxLookup::Truncated, Names{}},
        // a stranger's cut answer sends no query over TCP
        {"another id, cut", DnsMessage().header(0x4242, 0x8380, 1, 0, 0, 0).name("example.test").u16(15).u16(1)
                                .bytes(), MxLookup::NotOurs, Names{}},
        {"records end before the answer count", shortOfItsCount.bytes(), MxLookup::Incomplete, Names{}},
        {"records end before the additional count", additionalMissing.bytes(), MxLookup::Incomplete, Names{}},
    };
    for (const Case& c : cases) {
        // The leftover entry must be gone after each call, so a caller that reuses its list does
        // not see old exchangers when a packet is turned down.
        Names names{"stale"};
        EXPECT_EQ(c.result, MxLookup::parseAnswer(c.packet, query, names)) << c.what;
        EXPECT_EQ(c.names, names) << c.what;
    }

    // Over TCP nothing larger can be asked for: the records are read whatever the TC bit says,
    // with the same checks of the identifier and the question.
    Names names;
    // The same bytes gave Truncated above, where the last argument was left at its default; with
    // Stream the one record present is returned.
    EXPECT_EQ(MxLookup::Answered, MxLookup::parseAnswer(cut.bytes(), query, names, MxLookup::Stream));
    EXPECT_EQ(Names{"backup.example.test"}, names);
    EXPECT_EQ(MxLookup::Answered, MxLookup::parseAnswer(byPreference.bytes(), query, names, MxLookup::Stream));
    EXPECT_EQ(4u, names.size());
    EXPECT_EQ(MxLookup::NotOurs,
              MxLookup::parseAnswer(mxAnswer(0x4242, "example.test", {"mx.example.test"}).bytes(), query, names,
                                    MxLookup::Stream));
    // A message whose records end before its counts is no whole answer over TCP either.
    names = Names{"stale"};
    // Stream lifts only the TC check. The record count still has to be met, and the list is
    // emptied as before.
    EXPECT_EQ(MxLookup::Incomplete, MxLookup::parseAnswer(shortOfItsCount.bytes(), query, names, MxLookup::Stream));
    EXPECT_EQ(Names{}, names);
}

TEST(MxAnswer, HostilePacketsEndTheReadingSafely)
{
    typedef std::vector<std::string> Names;
    const uint16_t id = 0x0101;
    const std::string query = mxQuery(id);
    // The question without a header, 18 bytes: 14 for the name and 4 for type and class. It has to
    // match the query exactly, or the packets would be turned down before their records are read.
    const std::string question = DnsMessage().name("example.test").u16(15).u16(1).bytes();
    // Starts a packet that passes the id and question checks; the caller must then append as many
    // records as it announced, unless a shortfall is what the case is about.
    auto answer = [&](uint16_t count) {
        DnsMessage m;
        m.header(id, 0x8180, 1, count, 0, 0).raw(question);
        return m;
    };
    // The first record starts at 12 + 18 = 30. The pointers below are worked out from this offset.
    const uint16_t firstRecord = static_cast<uint16_t>(12 + question.size());

    // exchange name that points at itself, and one that points at the pointer before it
    DnsMessage selfLoop = answer(2);
    // In front of the exchange name lie 14 bytes of the record: owner pointer 2, type 2, class 2,
    // lifetime 4, data length 2 and preference 2. The pointer at 44 therefore leads to 44. The
    // data length of 4 is correct, so the reader can step over the record and still find the good
    // one.
    selfLoop.pointer(12).u16(15).u16(1).u32(60).u16(4).u16(10).pointer(static_cast<uint16_t>(firstRecord + 14));
    selfLoop.mx(12, 20, "good.example.test");

    DnsMessage pingPong = answer(1);
    // The label "a" takes offsets 44 and 45, and the pointer at 46 leads back to 44. Each round
    // would add another "a" to the name, so following it has to be bounded.
    pingPong.pointer(12).u16(15).u16(1).u32(60).u16(6).u16(10).labels("a").pointer(static_cast<uint16_t>(firstRecord + 14));

    // owner name that loops: the record and everything after it cannot be placed, so the records
    // cannot be read to their count
    DnsMessage ownerLoop = answer(2);
    // Here the owner, not the exchange, points at itself at offset 30. The well-formed record that
    // follows must not be returned.
    ownerLoop.pointer(firstRecord).u16(15).u16(1).u32(60).u16(4).u16(10).pointer(12);
    ownerLoop.mx(12, 20, "after.example.test");

    DnsMessage beyondEnd = answer(1);
    // 0x3FFF is the largest offset a 14-bit pointer can hold, far behind the end of this short
    // packet.
    beyondEnd.pointer(12).u16(15).u16(1).u32(60).u16(4).u16(10).pointer(0x3FFF);

    DnsMessage intoHeader = answer(1);
    // Offset 2 holds the flags byte 0x81, which is neither a plain label length nor a pointer.
    intoHeader.pointer(12).u16(15).u16(1).u32(60).u16(4).u16(10).pointer(2);

    // RDLENGTH longer than the packet: the message ends inside its second record
    DnsMessage longData = answer(2);
    longData.mx(12, 10, "first.example.test");
    // 400 bytes are announced but only 5 follow. The first record is good, yet its name is
    // withheld because the message does not reach its count.
    longData.pointer(12).u16(15).u16(1).u32(60).u16(400).u16(20).name("x");

    // an exchange name running past its RDLENGTH
    DnsMessage overrun = answer(2);
    overrun.mx(12, 10, "ok.example.test");
    // The data length of 5 leaves 3 bytes for a name that takes 20. The bytes it would need do
    // exist in the packet, so a check against the packet's end alone would accept it; the name has
    // to be held to its own record.
    overrun.pointer(12).u16(15).u16(1).u32(60).u16(5).u16(20).name("spill.example.test");

    // a label holding a NUL would be looked up as a shorter name
    DnsMessage nulLabel = answer(1);
    // The literal is split because \x05ab would be read as one hex escape. The 7 bytes are the
    // length 5, the label "ab", NUL, "cd" and the closing zero; the 2 in front counts the
    // preference.
    nulLabel.pointer(12).u16(15).u16(1).u32(60).u16(2 + 7).u16(10).raw(std::string("\x05" "ab\0cd\x00", 7));

    // more questions than bytes
    DnsMessage manyQuestions;
    manyQuestions.header(id, 0x8180, 65535, 65535, 0, 0).raw(question);

    // a pointer chain that builds a name longer than a name may be: an unknown record holds six
    // 60-byte labels, each followed by a pointer to the one before; the MX points at the last
    DnsMessage longChain;
    // The data length is still to be written at this point, which is why dataStart below adds 2 to
    // the current size.
    longChain.header(id, 0x8180, 1, 2, 0, 0).raw(question).pointer(12).u16(99).u16(1).u32(60);
    {
        const uint16_t dataStart = static_cast<uint16_t>(longChain.size() + 2);
        // 0x3c is 60, the length byte of the label that follows it.
        const std::string label = std::string(1, '\x3c') + std::string(60, 'z');
        DnsMessage body;
        uint16_t previous = 12;
        // Each piece is 63 bytes, 61 for the label and 2 for the pointer, so the labels start at
        // 42, 105 and so on up to 357. The first pointer leads to the question's name. All
        // pointers go backwards and none repeats, so only the limit on the name's length stops the
        // reader: six labels alone make 366 bytes.
        for (int i = 0; i < 6; ++i) {
            uint16_t here = static_cast<uint16_t>(dataStart + body.size());
            body.raw(label).pointer(previous);
            previous = here;
        }
        longChain.u16(static_cast<uint16_t>(body.size())).raw(body.bytes());
        longChain.pointer(12).u16(15).u16(1).u32(60).u16(4).u16(10).pointer(previous);
    }

    struct Case {
        const char* what;
        std::string packet;
        Names names;
        MxLookup::ParseResult result;
    };
    const MxLookup::ParseResult answered = MxLookup::Answered;
    // A bad exchange name costs only its own record, and the result stays Answered, because the
    // data length still tells where the next one begins. When the reader cannot tell where a
    // record ends, the result is Incomplete and even names already read are held back.
    const Case cases[] = {
        {"self-pointing exchange", selfLoop.bytes(), Names{"good.example.test"}, answered},
        {"two pointers pointing at each other", pingPong.bytes(), Names{}, answered},
        {"looping owner", ownerLoop.bytes(), Names{}, MxLookup::Incomplete},
        {"pointer beyond the end", beyondEnd.bytes(), Names{}, answered},
        {"pointer into the header", intoHeader.bytes(), Names{}, answered},
        {"record longer than the packet", longData.bytes(), Names{}, MxLookup::Incomplete},
        {"exchange past its data", overrun.bytes(), Names{"ok.example.test"}, answered},
        {"NUL inside a label", nulLabel.bytes(), Names{}, answered},
        // the one question asked is all an answer may repeat
        {"more questions than bytes", manyQuestions.bytes(), Names{}, MxLookup::NotOurs},
        {"name longer than 255", longChain.bytes(), Names{}, answered},
    };
    for (const Case& c : cases) {
        Names names;
        EXPECT_EQ(c.result, MxLookup::parseAnswer(c.packet, query, names)) << c.what;
        EXPECT_EQ(c.names, names) << c.what;
    }

    // Every cut of a good answer reads without harm and gives no exchanger: only the whole
    // answer names them.
    const Names all{"mx1.example.test", "mx2.example.test", "mx3.example.test"};
    const std::string full = mxAnswer(id, "example.test", all).bytes();
    // The loop runs up to and including the full length, so the last round is the uncut answer and
    // proves that the packet was good to begin with.
    for (size_t length = 0; length <= full.size(); ++length) {
        Names names;
        // The expected result changes at 12 bytes, where the header is whole, and at the query's
        // size, where the question is. Cut exactly behind the question, the packet is recognised
        // but still counts three records, so it is Incomplete.
        MxLookup::ParseResult r = MxLookup::parseAnswer(full.substr(0, length), query, names);
        // cut inside the question, it can no longer be told to be the answer
        EXPECT_EQ(length < 12                  ? MxLookup::Malformed
                  : length < query.size() ? MxLookup::NotOurs
                  : length < full.size()  ? MxLookup::Incomplete
                                          : MxLookup::Answered,
                  r)
            << "cut at " << length;
        EXPECT_EQ(length == full.size() ? all : Names{}, names) << "cut at " << length;
    }
}

// ---- worker creation ----

TEST(MailWorkers, CreatedByItemType)
{
    // The two items differ in type, address and port; the type is what should decide the class of
    // worker created.
    MonitorItemSettings* smtpItem = workertest::newStoredItem(ItemSmtp, "127.0.0.3", 25, 1, UnitHours, 5000);
    MonitorItemSettings* pop3Item = workertest::newStoredItem(ItemPop3, "127.0.0.2", 110, 1, UnitHours, 5000);
    WorkerManager* manager = WorkerManager::instance();
    Worker* smtp = manager->createWorker(smtpItem);
    Worker* pop3 = manager->createWorker(pop3Item);
    // createWorker returns the base class, so the cast is the test: it gives null if the object is
    // of another class. A failed check does not leave the test, so the clean-up below still runs.
    EXPECT_NE(nullptr, dynamic_cast<SmtpWorker*>(smtp));
    EXPECT_NE(nullptr, dynamic_cast<Pop3Worker*>(pop3));
    // never started: forget them and free them here
    manager->detachWorker(smtp);
    // The manager is a shared instance that outlives this test, so both workers are detached
    // before they are deleted; in the other order it could be left with pointers to freed objects.
    manager->detachWorker(pop3);
    delete smtp;
    delete pop3;
}

}  // namespace
