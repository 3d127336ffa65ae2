// DNS messages as they come off the wire: requests built, responses parsed into records, and
// every kind of truncated, looping or lying response refused with an error instead of a crash.
#include "orv/gtest.h"
#include "DnsBuffer.h"
#include "DnsMessageWriter.h"
#include "DnsQuery.h"
#include "DnsRRA.h"
#include "DnsRRMX.h"
#include "DnsTransport.h"
#include "SocketException.h"
#include <functional>
#include <set>

namespace {

// The request's identifier written over the first two bytes of response, as a name server's
// answer bears it.
std::string withIdOf(const std::string& request, std::string response)
{
    // A request or response shorter than two bytes has no whole identifier to copy, so the
    // response then goes back unchanged.
    if (request.size() >= 2 && response.size() >= 2) response.replace(0, 2, request, 0, 2);
    return response;
}

// Answers every request with one fixed response under the request's identifier; it is handed back
// whether or not it answers the question, so that what the query itself takes shows.
class CannedTransport : public CDnsTransport {
public:
    explicit CannedTransport(const std::string& response) : m_response(response) {}
    std::string Exchange(const std::string&, const std::string& request, const AnswerTest&) override
    {
        lastRequest = request;
        return withIdOf(request, m_response);
    }
    // Stays empty until Exchange is called, which is how a test shows that a query failed before
    // sending anything.
    std::string lastRequest;

private:
    std::string m_response;
};

// A name server's messages on one connection, in order: the first one the query takes is its
// answer; when it takes none, the time-out.
class MessagesInTurn : public CDnsTransport {
public:
    std::vector<std::function<std::string(const std::string&)>> makers;   // each from the request
    std::vector<std::string> requests;
    // Counts messages over all exchanges of this object, the taken one included. A test that
    // expects an exact number therefore needs a fresh transport for each query.
    size_t offered = 0;

    std::string Exchange(const std::string&, const std::string& request, const AnswerTest& isAnswer) override
    {
        requests.push_back(request);
        // Every exchange starts again at the first maker, so one transport can serve several
        // queries. The message is built from the request because its identifier is not known
        // beforehand.
        for (const auto& make : makers) {
            ++offered;
            std::string message = make(request);
            if (isAnswer(message)) return message;
        }
        throw new CSocketException("Error reading socket data", "timed out");
    }
};

// The parser's verdict: "" when the message parsed, else the exception's text.
std::string parseError(const std::string& message)
{
    CDnsQuery query;
    try {
        query.ParseResponse(message);
        return "";
    } catch (CSocketException* e) {
        // Text() returns a reference into the exception, so the text is copied before Delete()
        // gives the object up. Other exception types are not caught here and would fail the
        // calling test.
        std::string text = e->Text();
        e->Delete();
        return text;
    }
}

std::string header(uint16_t answers, uint16_t authority = 0, uint16_t additional = 0)
{
    // Twelve bytes: identifier, flags with just the response bit set, one question, then the three
    // record counts. The counts are whatever the caller says, so they can promise records that
    // never follow.
    return U16(0x1234) + U16(0x8000) + U16(1) + U16(answers) + U16(authority) + U16(additional);
}

// The name takes 14 bytes and type and class 4 more, so the first record after this question
// starts at offset 30 (0x1E). The pointers and error positions in the tests below are worked out
// from that.
const std::string kQuestion = DnsMessageWriter::Name("example.test") + U16(15) + U16(1);   // offsets 12..29

}  // namespace

TEST(DnsMessage, RequestAsksOneQuestionWithoutRecursion)
{
    struct RequestCase {
        const char* name;
        const char* type;
        std::string body;   // after the identifier
    };
    // Everything between the identifier and the question: flags 0, which leaves the recursion bit
    // clear, one question, and no records. The cases also show that a final dot is dropped, that
    // the type name may be in lower case, and that the letters of the domain name go out as given.
    const std::string tail = U16(0) + U16(1) + U16(0) + U16(0) + U16(0);
    const RequestCase cases[] = {
        {"example.test", "MX", tail + DnsMessageWriter::Name("example.test") + U16(15) + U16(1)},
        {"example.test.", "mx", tail + DnsMessageWriter::Name("example.test") + U16(15) + U16(1)},
        {"Mail.Example.Test", "A", tail + DnsMessageWriter::Name("Mail.Example.Test") + U16(1) + U16(1)},
    };
    for (const RequestCase& c : cases) {
        // the response repeats the question, as the query takes no other
        CannedTransport transport(header(0) + c.body.substr(tail.size()));
        CDnsQuery query;
        ASSERT_TRUE(query.Run(transport, "ns", c.name, c.type)) << query.ErrorText();
        // Stops the test before substr(2) if no request was recorded, since substr throws when its
        // start lies past the end. The two bytes skipped are the identifier, which the test cannot
        // predict.
        ASSERT_GT(transport.lastRequest.size(), 2u);
        EXPECT_EQ(c.body, transport.lastRequest.substr(2)) << c.name;
    }
}

TEST(DnsMessage, NamesThatCannotBeAskedFailTheQuery)
{
    // "" and "." hold no label at all, while "a..b" and ".lead" hold an empty one. An empty label
    // would be written as a zero byte, which ends a name on the wire.
    const char* const names[] = {"", ".", "a..b", ".lead"};
    // One character over the 63 that a label length can express.
    std::string longLabel = std::string(64, 'l') + ".test";
    std::string longName;
    // Each label here is only 9 characters long, so it is the total length alone, over the limit
    // of 255, that makes this name bad.
    for (int i = 0; i < 26; ++i) longName += "abcdefghi.";
    longName += "test";   // 264 characters
    std::vector<std::string> bad(names, names + 4);
    bad.push_back(longLabel);
    bad.push_back(longName);
    for (const std::string& name : bad) {
        CannedTransport transport(header(0));
        CDnsQuery query;
        EXPECT_FALSE(query.Run(transport, "ns", name, "MX")) << name;
        EXPECT_NE(std::string::npos, query.ErrorText().find("Bad domain name")) << query.ErrorText();
        EXPECT_EQ("", transport.lastRequest) << "nothing may be sent for " << name;
    }
    CannedTransport transport(header(0));
    CDnsQuery query;
    // The name is good this time, so it is the unknown type that has to fail the query.
    EXPECT_FALSE(query.Run(transport, "ns", "example.test", "AAAAX"));
}

TEST(DnsMessage, AHeaderAloneFailsAtTheQuestionName)
{
    // The canned transport does not consult the query's answer test, so the bare header reaches
    // the parser. The header promises one question, and reading the first byte of its name at
    // offset 12 finds all 12 bytes used up.
    CannedTransport transport(header(0));
    CDnsQuery query;
    EXPECT_FALSE(query.Run(transport, "ns", "example.test", "MX"));
    EXPECT_EQ("Insufficient Data Pointer:12  Size:1  Total:12\n\n", query.ErrorText());
}

TEST(DnsMessage, CompressedOwnerIsReadInFullAndThePositionEndsAfterThePointer)
{
    // The owner at offset 30 is a two-byte pointer to offset 12, the name in the question. The
    // address is built with an explicit length of 4 because a plain literal would end at its first
    // zero byte.
    std::string message = header(1) + kQuestion + "\xC0\x0C" + U16(1) + U16(1) + U32(60) + U16(4) +
                          std::string("\x7F\x00\x00\x15", 4);
    CDnsBuffer buffer;
    buffer.Assign(message);
    buffer.SetPosition(30);
    EXPECT_EQ("example.test", buffer.ReadName());
    // 30 plus the two pointer bytes. If the position followed the pointer instead, the record's
    // type would be read from inside the question.
    EXPECT_EQ(32u, buffer.Position());
    EXPECT_EQ("example.test", buffer.ReadName(12));
    EXPECT_EQ(32u, buffer.Position()) << "a read at an offset leaves the position alone";

    CDnsQuery query;
    query.ParseResponse(message);
    ASSERT_EQ(1u, query.Answers().GetCount());
    EXPECT_EQ("example.test", query.Answers()[0].m_name);
    // The cast is unchecked: it holds because the record was written with type 1. The last address
    // byte, 0x15, is 21.
    EXPECT_EQ("127.0.0.21", static_cast<const CDnsRRA&>(query.Answers()[0]).m_address);
}

TEST(DnsMessage, MalformedResponsesAreRefused)
{
    // A pointer to the question name at offset 12, so an owner costs two bytes and the offsets
    // stay easy to count.
    const std::string owner = "\xC0\x0C";
    // Type, class and TTL, 8 bytes, without the data length. A record that starts at 30 with the
    // short owner therefore has its length field at 40 and its data at 42.
    const std::string fixed = U16(15) + U16(1) + U32(60);
    std::string longName;
    // Each label is at its permitted 63 characters, but five of them with their length bytes make
    // 320 bytes, so only the whole name is too long.
    for (int i = 0; i < 5; ++i) longName += std::string(1, char(63)) + std::string(63, 'n');
    longName += '\0';
    struct BadCase {
        const char* what;
        std::string message;
        std::string error;
    };
    // Records start at offset 30. A pointer to 0x1E there names itself; in the next case 30 points
    // to 32 and 32 back to 30. The label case splits its literal after \x3F, as the hex escape
    // would otherwise swallow "abc". The address and exchange cases do carry all their bytes; just
    // the stated length is too small. In the miscounted case the first record is good and ends at
    // 42 + 5 = 47, where the second owner is missing.
    const BadCase cases[] = {
        {"pointer to itself", header(1) + kQuestion + "\xC0\x1E", "Too many compression pointers in a name"},
        {"two pointers at each other", header(1) + kQuestion + "\xC0\x20\xC0\x1E", "Too many compression pointers in a name"},
        {"pointer past the end", header(1) + kQuestion + "\xC0\xFF", "Insufficient Data Pointer:255  Size:1  Total:32"},
        {"pointer cut in half", header(1) + kQuestion + "\xC0", "Insufficient Data Pointer:31  Size:1  Total:31"},
        {"label past the end", header(1) + kQuestion + "\x3F" "abc", "Insufficient Data Pointer:31  Size:63  Total:34"},
        {"record cut in its fixed fields", header(1) + kQuestion + owner + U16(15) + U16(1),
         "Insufficient Data Pointer:36  Size:4  Total:36"},
        {"data length past the end", header(1) + kQuestion + owner + fixed + U16(50) + U16(10),
         "Insufficient Data Pointer:42  Size:50  Total:44"},
        {"address shorter than four bytes", header(1) + kQuestion + owner + U16(1) + U16(1) + U32(60) + U16(2) +
                                                std::string("\x7F\x00\x00\x01", 4),
         "Record data longer than its stated length"},
        {"exchange name past the data length", header(1) + kQuestion + owner + fixed + U16(3) + U16(10) +
                                                   std::string("\x03" "abc\0", 5),
         "Record data longer than its stated length"},
        {"more answers counted than sent", header(65535) + kQuestion + owner + fixed + U16(5) + U16(10) + owner +
                                                 std::string(1, '\0'),
         "Insufficient Data Pointer:47  Size:1  Total:47"},
        {"name longer than 255", U16(1) + U16(0) + U16(1) + U16(0) + U16(0) + U16(0) + longName, "Name too long"},
        {"no question at all", header(0).substr(0, 11), "Insufficient Data Pointer:10  Size:2  Total:11"},
    };
    // These errors carry no system detail, so the exception's text is the message and one line
    // end.
    for (const BadCase& c : cases) EXPECT_EQ(c.error + "\n", parseError(c.message)) << c.what;
}

TEST(DnsMessage, EveryTruncationAndByteFlipOfAReferralEndsCleanly)
{
    std::string message = DnsMessageWriter("mail.example.test")
                              .Ns(DnsMessageWriter::Authority, "example.test", "ns1.example.test")
                              .Ns(DnsMessageWriter::Authority, "example.test", "ns2.example.test")
                              .A(DnsMessageWriter::Additional, "ns1.example.test", "127.0.0.13")
                              .Mx(DnsMessageWriter::Additional, "example.test", 5, "mx.example.test")
                              .Bytes();
    // The whole message must parse first; otherwise the refusals below would prove nothing about
    // the cuts.
    ASSERT_EQ("", parseError(message));
    // Every proper prefix has to fail, since the header's counts still promise the records that
    // were cut. Cuts inside the header fail on the header itself.
    for (size_t n = 0; n < message.size(); ++n)
        EXPECT_NE("", parseError(message.substr(0, n))) << "a message cut at " << n << " must be refused";
    // 0x01 shifts a length or count by one, 0x3F changes the six length bits of a label, 0xC0
    // turns a label length into a pointer (0x07 becomes 0xC7), and 0xFF inverts the byte. The
    // verdict is ignored because some flips, such as one in a TTL, leave a readable message.
    for (size_t i = 0; i < message.size(); ++i)
        for (int flip : {0x01, 0x3F, 0xC0, 0xFF}) {
            std::string broken = message;
            broken[i] = char(broken[i] ^ flip);
            parseError(broken);   // either parses or is refused; never crashes or loops
        }
}

TEST(DnsMessage, MxDataIsSkippedToItsStatedEnd)
{
    // The preference and the name take 2 + 18 bytes, and three stray bytes bring the stated length
    // to 23.
    std::string mxData = U16(10) + DnsMessageWriter::Name("mx1.example.test") + "\xAA\xBB\xCC";
    std::string message = DnsMessageWriter()
                              .Record(DnsMessageWriter::Answer, DnsMessageWriter::Name("example.test"), 15, 300, mxData)
                              .A(DnsMessageWriter::Additional, "mx1.example.test", "127.0.0.21")
                              .Bytes();
    CDnsQuery query;
    query.ParseResponse(message);
    ASSERT_EQ(1u, query.Answers().GetCount());
    const CDnsRRMX& mx = static_cast<const CDnsRRMX&>(query.Answers()[0]);
    EXPECT_EQ(10, mx.m_preference);
    EXPECT_EQ("mx1.example.test", mx.m_exchange);
    ASSERT_EQ(1u, query.Additional().GetCount());
    // This is the proof of the skip: had the parser gone on right after the exchange name, the
    // next owner would have been read from the stray 0xAA.
    EXPECT_EQ("mx1.example.test", query.Additional()[0].m_name);
}

TEST(DnsMessage, RecordsDumpAsText)
{
    // Holds one record of each kind with a dump of its own, and one of type 16, which has none.
    // The order of the calls within a section is the order of the indexes used below.
    std::string message = DnsMessageWriter()
                              .Mx(DnsMessageWriter::Answer, "example.test", 10, "mx1.example.test")
                              .Cname(DnsMessageWriter::Answer, "www.example.test", "example.test")
                              .Ns(DnsMessageWriter::Authority, "test", "ns1.tld.test")
                              .A(DnsMessageWriter::Additional, "mx1.example.test", "127.0.0.21")
                              .Record(DnsMessageWriter::Additional, DnsMessageWriter::Name("x.test"), 16, 0xFFFFFFFF,
                                      "\x04text")
                              .Bytes();
    CDnsQuery query;
    query.ParseResponse(message);
    ASSERT_EQ(2u, query.Answers().GetCount());
    ASSERT_EQ(1u, query.Authority().GetCount());
    ASSERT_EQ(2u, query.Additional().GetCount());
    // The dumps are compared exactly, line ends included: those of MX, CNAME and A records end
    // with an empty line, those of NS and of the type 16 record do not.
    EXPECT_EQ("MX Record\nName=example.test\nTTL=300\nTYPE=15\nPreference=10\nExchange=mx1.example.test\n\n",
              query.Answers()[0].Dump());
    EXPECT_EQ("CNAME Record:\nName=www.example.test\nTTL=60\nTYPE=5\nCName=example.test\n\n",
              query.Answers()[1].Dump());
    EXPECT_EQ("NS Record:\nName=test\nTTL=60\nTYPE=2\nNS=ns1.tld.test\n", query.Authority()[0].Dump());
    EXPECT_EQ("A Record:\nName=mx1.example.test\nTTL=3600\nTYPE=1\nA=127.0.0.21\n\n", query.Additional()[0].Dump());
    // A type without a dump of its own shows just name, TTL and type, not its data. The TTL is
    // printed as a signed number, so 0xFFFFFFFF comes out as -1.
    EXPECT_EQ("Name=x.test\nTTL=-1\nTYPE=16\n", query.Additional()[1].Dump());
}

TEST(DnsMessage, TypeNamesInAnyCase)
{
    // -1 is the result for a name that is not known, the empty one included. AAAA counts as
    // unknown here.
    const std::pair<const char*, int> cases[] = {{"A", 1},     {"ns", 2},    {"CNAME", 5}, {"soa", 6},  {"mx", 15},
                                                 {"Mx", 15},   {"TXT", 16},  {"NULL", 10}, {"AAAA", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(c.second, TypeCodeFromName(c.first)) << c.first;
}

namespace {

// A response to request: its identifier xor idFlip, these flags, and the question given (wire
// form, "" for none), then one MX record for mx.example.test.
std::string responseTo(const std::string& request, uint16_t idFlip, uint16_t flags, const std::string& questions,
                       uint16_t questionCount, const std::string& exchange)
{
    // The casts to unsigned char matter: where char is signed, an identifier byte of 0x80 or more
    // would be sign-extended and spoil the other byte. The request must have at least two bytes.
    uint16_t id = uint16_t(((unsigned char)request[0] << 8 | (unsigned char)request[1]) ^ idFlip);
    // questionCount is written apart from the questions, so a case can send none or two. The data
    // length is the preference's 2 bytes plus the encoded name: 2 + 17 = 19 for mx.example.test.
    return U16(id) + U16(flags) + U16(questionCount) + U16(1) + U16(0) + U16(0) + questions +
           DnsMessageWriter::Name("example.test") + U16(15) + U16(1) + U32(300) +
           U16(uint16_t(2 + DnsMessageWriter::Name(exchange).size())) + U16(10) + DnsMessageWriter::Name(exchange);
}

std::string question(const std::string& name, uint16_t type = 15, uint16_t klass = 1)
{
    return DnsMessageWriter::Name(name) + U16(type) + U16(klass);
}

std::string exchangeOf(CDnsQuery& query)
{
    // Count and type are checked before the cast, which would otherwise be invalid for another
    // record type. The text returned instead equals no exchange name, so the caller's comparison
    // fails with a readable message.
    if (query.Answers().GetCount() != 1 || query.Answers()[0].m_type != 15) return "<no single MX>";
    return static_cast<const CDnsRRMX&>(query.Answers()[0]).m_exchange;
}

}  // namespace

TEST(DnsMessage, OnlyTheAnswerToItsOwnQuestionIsTaken)
{
    // Whoever can put a message on the connection can send these; each comes before the true
    // answer and must be passed over.
    struct StrangerCase {
        const char* what;
        uint16_t idFlip;
        uint16_t flags;
        std::string questions;
        uint16_t count;
        size_t keep;   // the message cut to this many bytes; 0 keeps it whole
    };
    // Each case spoils one thing and leaves the rest right, so a check that is dropped shows up
    // under its own name. The two identifier cases cover one byte each. The compressed name stands
    // at offset 12 and points to offset 12, so following it would never end. The question takes 18
    // bytes, so keeping 12 + 16 cuts off its class, while keeping 12 leaves a header that still
    // promises a question.
    const StrangerCase strangers[] = {
        {"another identifier", 0x0001, 0x8000, question("example.test"), 1, 0},
        {"another identifier, high byte", 0x8000, 0x8000, question("example.test"), 1, 0},
        {"not a response", 0, 0x0000, question("example.test"), 1, 0},
        {"another name", 0, 0x8000, question("other.test"), 1, 0},
        {"a longer name", 0, 0x8000, question("example.test.other"), 1, 0},
        {"a shorter name", 0, 0x8000, question("test"), 1, 0},
        {"the name compressed", 0, 0x8000, "\xC0\x0C" + U16(15) + U16(1), 1, 0},
        {"another type", 0, 0x8000, question("example.test", 1), 1, 0},
        {"another class", 0, 0x8000, question("example.test", 15, 3), 1, 0},
        {"no question", 0, 0x8000, "", 0, 0},
        {"two questions", 0, 0x8000, question("example.test") + question("example.test"), 2, 0},
        {"the question cut off", 0, 0x8000, question("example.test"), 1, 12 + 16},
        {"only a header", 0, 0x8000, question("example.test"), 1, 12},
    };
    for (const StrangerCase& c : strangers) {
        MessagesInTurn transport;
        transport.makers.push_back([&c](const std::string& request) {
            std::string m = responseTo(request, c.idFlip, c.flags, c.questions, c.count, "stranger.example.test");
            return c.keep ? m.substr(0, c.keep) : m;
        });
        transport.makers.push_back([](const std::string& request) {
            // The flags 0x8180 set more than the response bit, and the message must be taken all
            // the same.
            return responseTo(request, 0, 0x8180, question("example.test"), 1, "mx.example.test");
        });
        CDnsQuery query;
        EXPECT_TRUE(query.Run(transport, "ns", "example.test", "MX")) << c.what << ": " << query.ErrorText();
        EXPECT_EQ("mx.example.test", exchangeOf(query)) << c.what;
        // Two offers mean that the first message was refused and the second taken, within a single
        // exchange.
        EXPECT_EQ(2u, transport.offered) << c.what;
    }

    // names are compared as name servers compare them: letters in either case
    MessagesInTurn shouting;
    shouting.makers.push_back([](const std::string& request) {
        return responseTo(request, 0, 0x8180, question("EXAMPLE.Test"), 1, "mx.example.test");
    });
    CDnsQuery asked;
    // The name asked differs from the one answered in case and by its final dot, and neither may
    // keep the answer from being recognised.
    ASSERT_TRUE(asked.Run(shouting, "ns", "Example.TEST.", "mx")) << asked.ErrorText();
    EXPECT_EQ("mx.example.test", exchangeOf(asked));

    // strangers only: the query fails as at its time-out, with no stranger's record kept
    MessagesInTurn onlyStrangers;
    // The makers run later, inside Run. Each refers to an element of the strangers array, not to a
    // loop variable that has ended, and the array outlives the transport.
    for (const StrangerCase& c : strangers)
        onlyStrangers.makers.push_back([&c](const std::string& request) {
            std::string m = responseTo(request, c.idFlip, c.flags, c.questions, c.count, "stranger.example.test");
            return c.keep ? m.substr(0, c.keep) : m;
        });
    CDnsQuery unanswered;
    EXPECT_FALSE(unanswered.Run(onlyStrangers, "ns", "example.test", "MX"));
    // With every message refused, MessagesInTurn throws its time-out. Run has to catch that,
    // return false and keep the detail in its error text.
    EXPECT_NE(std::string::npos, unanswered.ErrorText().find("timed out")) << unanswered.ErrorText();
    EXPECT_EQ(0u, unanswered.Answers().GetCount());

    // a transport that hands back another question's response all the same: still not taken
    CannedTransport careless(DnsMessageWriter("other.test").Mx(DnsMessageWriter::Answer, "other.test", 10,
                                                                 "stranger.example.test").Bytes());
    CDnsQuery guarded;
    EXPECT_FALSE(guarded.Run(careless, "ns", "example.test", "MX"));
    // CannedTransport copies the identifier over and ignores the answer test, so Run itself must
    // compare the question with its own before it keeps any record.
    EXPECT_EQ("The response from ns answers another query\n\n", guarded.ErrorText());
    EXPECT_EQ(0u, guarded.Answers().GetCount());
}

TEST(DnsMessage, EveryQuestionHasAnIdentifierOfItsOwn)
{
    // the identifier is not to be guessed from the last one or the clock: three questions asked
    // at once do not all share one
    MessagesInTurn transport;
    transport.makers.push_back([](const std::string& request) {
        return responseTo(request, 0, 0x8180, question("example.test"), 1, "mx.example.test");
    });
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        CDnsQuery query;
        ASSERT_TRUE(query.Run(transport, "ns", "example.test", "MX")) << query.ErrorText();
    }
    CDnsQuery again;
    ASSERT_TRUE(again.Run(transport, "ns", "example.test", "MX"));
    ASSERT_TRUE(again.Run(transport, "ns", "example.test", "MX")) << "a query object asked twice";
    for (const std::string& request : transport.requests) ids.insert(request.substr(0, 2));
    // Five requests were recorded, and two different identifiers among them are enough. Asking for
    // five would fail now and then, as 16-bit values can coincide by chance.
    EXPECT_GT(ids.size(), 1u);
}
