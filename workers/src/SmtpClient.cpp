/*
 * Sends one mail message over SMTP, either through a given server or straight to the mail hosts of
 * the first recipient's domain. The constructor and setters only gather addresses, text and login;
 * the network work starts in sendMail, which resolves the target addresses, builds the message
 * once and hands it to each host in turn until one accepts it or the time is used up. There is no
 * return value there: the outcome is the text in response_, which each step overwrites with the
 * server's latest reply or a made-up 451 or 554 line. The lookups and the delivery draw on one
 * time budget, counted from started_, so later steps get only what earlier ones left.
 */
#include "SmtpClient.h"

#include <cctype>

#include "Connection.h"
#include "MxLookup.h"

namespace {

const size_t kLongestMessage = 1000;     // longer bodies get their long lines broken
const size_t kLineLimit = 998;           // characters of a line before its CR LF (RFC 5321)
// The three limits below bound one reply: the length of a line, the text stored and the number of
// lines. A server that keeps sending continuation lines therefore cannot grow memory or hold the
// loop in receive without end.
const size_t kLongestSmtpReplyLine = 64 * 1024;
const size_t kReplyBytesKept = 8 * 1024;
const int kMaxReplyLines = 1000;

// The trailing space is the separator before the year in dateHeader.
const char* const kMonths[12] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                 "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

// Keeps the last two digits, padded with a zero: 7 gives "07" and 2031 gives "31".
std::string twoDigits(int value)
{
    char text[8];
    snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

std::string dotted(const in_addr& address)
{
    // s_addr is in network byte order, so its bytes in memory already run from left to right as
    // the address is written, whatever the byte order of the machine.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

// The host's name as the greeting gives it (what Winsock's gethostname answers). A call into the
// wineserver.
std::string readLocalName()
{
    char name[1025];
    // On entry the size of the buffer, after a successful call the length of the name without its
    // terminating null, which is why the string can be built from it directly.
    DWORD size = sizeof name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size) || size == 0)
        return "flibbletoot";
    return std::string(name, size);
}

std::string upperCase(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The results of the setters are not checked here: an empty sender, recipient or server shows up
// when sendMail refuses to start. Login stays off until setUserName is given a name.
SmtpClient::SmtpClient(const std::string& to, const std::string& from, const std::string& subject,
                       const std::string& message, const std::string& server, int port, bool lookupMx)
    : subject_(subject),
      server_(server),
      port_(port),
      lookupMx_(lookupMx),
      authenticate_(false),
      timeoutMs_(15000),
      started_(Connection::clockMs()),
      outOfTime_(false)
{
    Connection::startWinsock();
    setSender(from);
    addRecipient(to, To);
    setMessage(message);
}

bool SmtpClient::setMessage(const std::string& message)
{
    // An empty text is refused and the previous message stays in place.
    if (message.empty())
        return false;
    message_ = message.size() > kLongestMessage ? breakLongLines(message) : message;
    return true;
}

// True means only that the text was not empty. Text with unpaired brackets, such as "<a@b", leaves
// the address empty, and sendMail then stops with its "who am I" reply.
bool SmtpClient::setSender(const std::string& text)
{
    if (text.empty())
        return false;
    parseAddress(text, senderName_, senderAddress_);
    return true;
}

bool SmtpClient::addRecipient(const std::string& text, int kind)
{
    // A full list or an empty text changes nothing. The check on the list being empty further down
    // makes the first recipient alone decide the domain whose mail hosts are looked up.
    if (recipients_.size() >= static_cast<size_t>(kMaxRecipients) || text.empty())
        return false;
    Recipient r;
    parseAddress(text, r.name, r.address);
    // The domain of the address itself: "Ops <ops@example.test>" asks for example.test, not for
    // "example.test>".
    if (recipients_.empty())
        mailDomain_ = mailDomain(r.address);
    // A kind outside To..Bcc becomes Bcc, which keeps it inside the range buildMessage loops over;
    // otherwise the recipient would appear under no header.
    r.kind = kind < To || kind > Bcc ? Bcc : kind;
    recipients_.push_back(r);
    return true;
}

void SmtpClient::setUserName(const std::string& user)
{
    user_ = user;
    // Setting an empty name switches login off again.
    authenticate_ = !user.empty();
}

void SmtpClient::setPassword(const std::string& password)
{
    password_ = password;
}

std::string SmtpClient::mailDomain(const std::string& address)
{
    size_t at = address.find('@');
    if (at == std::string::npos || at + 1 >= address.size())
        return std::string();
    return address.substr(at + 1);
}

void SmtpClient::parseAddress(const std::string& text, std::string& name, std::string& address)
{
    name.clear();
    address.clear();
    if (text.empty())
        return;
    if (text.find('@') == std::string::npos) {
        address = text;
        return;
    }
    size_t lt = text.find('<');
    size_t gt = text.find('>');
    // One bracket without the other, or '>' ahead of '<', leaves both results empty. Past this
    // point the brackets are either both absent or in the right order, so the length computed for
    // the address cannot wrap around.
    if ((lt == std::string::npos) != (gt == std::string::npos) || (lt != std::string::npos && gt < lt))
        return;
    if (lt == std::string::npos) {
        address = text;
        return;
    }
    address = text.substr(lt + 1, gt - lt - 1);
    if (lt > 0) {
        // "Name <a@b>": the name less the space before the bracket
        name = text.substr(0, lt - 1);
    } else if (gt + 2 < text.size()) {
        // "<a@b> Name"
        name = text.substr(gt + 2);
        if (!name.empty() && name[name.size() - 1] == ' ')
            name.erase(name.size() - 1);
    }
}

// Turns each 3 bytes into 4 characters of 6 bits and pads the last group with '='. "user" gives
// "dXNlcg==": "use" becomes "dXNl", and the single byte left over, 0x72, yields the values 28 and
// 32, that is "cg", plus two pads.
std::string SmtpClient::base64Encode(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left. The missing ones count as zero bits, and a '=' stands in for
        // each character that would carry nothing but those.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Inserts CR LF so that a line holds at most 998 characters, preferably behind a space. If the
// last space of a full line is at offset 990, the break goes after it and the 7 characters behind
// it start the next line. A run of 2000 characters without a space is cut hard into 998, 998 and
// 4. Only a CR counts as an existing line end.
std::string SmtpClient::breakLongLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 400);
    // An index into the output, not the input: the two drift apart by 2 with each break inserted.
    size_t lineStart = 0;   // in out
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        out += c;
        if (c == '\r') {
            // A CR and the character after it end the line.
            if (i + 1 < text.size())
                out += text[++i];
            lineStart = out.size();
            continue;
        }
        // Nothing to do while the line is short of the limit, nor when the text or the line ends
        // right here anyway, where a break would add an empty line.
        if (out.size() - lineStart < kLineLimit || i + 1 >= text.size() || text[i + 1] == '\r')
            continue;
        // If the next character is a space, the line already ends at a word and is broken right
        // here.
        if (text[i + 1] != ' ') {
            // Behind the last space of the line, scanning back at most 997 characters.
            size_t stop = out.size() > kLineLimit - 1 ? out.size() - (kLineLimit - 1) : 0;
            // Keeps the search within the current line and off its first character, so a break
            // always leaves at least two characters on the line before it.
            if (stop <= lineStart)
                stop = lineStart + 1;
            for (size_t q = out.size(); q-- > stop;) {
                if (out[q] == ' ') {
                    out.insert(q + 1, "\r\n");
                    // The new line begins behind the space and the two inserted characters.
                    lineStart = q + 3;
                    break;
                }
            }
            // A space was found and the line is short again; otherwise the hard break below
            // applies.
            if (out.size() - lineStart < kLineLimit)
                continue;
        }
        out += "\r\n";
        lineStart = out.size();
    }
    return out;
}

// Doubles a '.' at the start of the text or right after a LF, which the receiving server undoes
// (RFC 5321): "a\r\n.b" becomes "a\r\n..b". It must run after the long lines are broken, since a
// break can put a dot at the start of a line, and before the closing "." line is appended, since
// that dot must stay single.
std::string SmtpClient::dotStuff(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.' && (i == 0 || text[i - 1] == '\n'))
            out += '.';
        out += text[i];
    }
    return out;
}

std::string SmtpClient::dateHeader(const SYSTEMTIME& t)
{
    // Guards the index into the month table; a month out of range yields no Date line at all,
    // since the caller appends the empty string.
    if (t.wMonth < 1 || t.wMonth > 12)
        return std::string();
    return "Date: " + twoDigits(t.wDay) + " " + kMonths[t.wMonth - 1] + twoDigits(t.wYear) + " " +
           std::to_string(t.wHour) + ":" + std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond) + "\r\n";
}

std::string SmtpClient::buildMessage() const
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return buildMessage(now);
}

// Taking the time as a parameter makes the result depend only on the object and the argument. The
// text returned includes the closing "." line, so deliverTo sends it as it is after DATA.
std::string SmtpClient::buildMessage(const SYSTEMTIME& localTime) const
{
    std::string m;
    if (!senderName_.empty())
        m += "From: " + senderAddress_ + " (" + senderName_ + ") \r\nReply-To: " + senderAddress_ + "\r\n";
    else
        m += "From: " + senderAddress_ + " \r\nReply-To: " + senderAddress_ + "\r\n";
    static const char* const kHeaders[3] = {"To: ", "Cc: ", "Bcc: "};
    // The kind is also the index into kHeaders, so To, Cc and Bcc must keep the values 0, 1 and 2.
    for (int kind = To; kind <= Bcc; ++kind) {
        std::string list;
        for (const Recipient& r : recipients_) {
            if (r.kind != kind)
                continue;
            // Further addresses go on a folded line: the leading space marks it as a continuation
            // of the same header.
            if (!list.empty())
                list += ",\r\n ";
            list += r.address;
        }
        if (!list.empty())
            m += kHeaders[kind] + list + "\r\n";
    }
    m += dateHeader(localTime);
    // The second CR LF is the empty line that separates the headers from the body.
    m += "Subject: " + subject_ + "\r\n\r\n";
    m += message_;
    // A body line that begins with '.' would otherwise be taken for the end of the data, and
    // what follows it for commands.
    return dotStuff(m) + "\r\n.\r\n";
}

bool SmtpClient::hasCode(const std::string& reply, const char* code)
{
    return reply.size() >= 3 && reply.compare(0, 3, code) == 0;
}

// What is left of the budget, but at least 1, so callers never pass on zero or a negative time.
// With 15000 ms allowed and 4000 spent it gives 11000; with 15000 or more spent it gives 1. Use
// deadlinePassed to learn whether the time is really over.
int SmtpClient::leftMs() const
{
    long long spent = Connection::clockMs() - started_;
    return spent >= timeoutMs_ ? 1 : timeoutMs_ - static_cast<int>(spent);
}

bool SmtpClient::deadlinePassed() const
{
    return Connection::clockMs() - started_ >= timeoutMs_;
}

// Reads one whole reply, joining its continuation lines. Text past the stored limit is still read
// off the connection, so the next command is not answered by the rest of this reply; the code at
// the front is kept in any case.
bool SmtpClient::receive(Connection& c, std::string& reply)
{
    reply.clear();
    for (int lines = 0; lines < kMaxReplyLines; ++lines) {
        std::string line;
        if (!c.readLine(line, kLongestSmtpReplyLine)) {
            // Once set, the flag stays set for the rest of the attempt, and sendMail then tries no
            // further host.
            outOfTime_ = outOfTime_ || c.lastErrorCode() == WSAETIMEDOUT;
            return false;
        }
        if (reply.size() < kReplyBytesKept)
            reply += line.substr(0, kReplyBytesKept - reply.size()) + "\r\n";
        // "250-..." continues the reply; "250 ..." (or a bare code) is its last line.
        if (line.size() < 4 || line[3] != '-')
            return true;
    }
    return false;
}

// Reads the farewell into a local string so that response_ keeps the reply that decided the
// outcome.
void SmtpClient::quit(Connection& c)
{
    std::string reply;
    if (c.sendAll("QUIT\r\n"))
        receive(c, reply);
    c.close();
}

// Runs the AUTH LOGIN dialogue: the command, the user name and the password, each answered by 334
// until a final 235. Each reply is stored in response_ before its code is checked, so a refusal is
// reported in the server's own words.
bool SmtpClient::authenticate(Connection& c, const std::string& ehloReply)
{
    std::string reply;
    // The reply is compared in upper case because servers may spell the keyword either way.
    if (upperCase(ehloReply).find("LOGIN") == std::string::npos) {
        response_ = "554 zqSMTP only handles LOGIN or PLAIN authentication at present!";
        c.sendAll("QUIT\r\n");
        return false;
    }
    if (!c.sendAll("auth LOGIN\r\n")) {
        response_ = "554 send failure: \"auth LOGIN\"";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 receive failure: waiting on username question!";
        return false;
    }
    response_ = reply;
    // The prompt's text is not fixed ("Username:" by most servers, "User Name" by others):
    // its code is what counts.
    if (!hasCode(reply, "334")) {
        c.sendAll("QUIT\r\n");
        return false;
    }
    if (!c.sendAll(base64Encode(user_) + "\r\n")) {
        response_ = "554 send failure: sending username";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 receive failure: waiting on password question!";
        return false;
    }
    response_ = reply;
    if (!hasCode(reply, "334")) {
        c.sendAll("QUIT\r\n");
        return false;
    }
    if (!c.sendAll(base64Encode(password_) + "\r\n")) {
        response_ = "554 send failure: sending password";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 receive failure: waiting on auth login response!";
        return false;
    }
    response_ = reply;
    if (!hasCode(reply, "235")) {
        c.sendAll("QUIT\r\n");
        return false;
    }
    return true;
}

// Here server_ is a name server, not a mail server. The addresses follow the order in which the
// query gives the exchangers, and one that does not resolve is left out. The result can thus be
// true with an empty list, which sendMail checks for separately.
bool SmtpClient::lookupMailHosts(std::vector<std::string>& hosts, std::string& why)
{
    hosts.clear();
    why.clear();
    in_addr address;
    std::string error;
    if (!lookup_.resolve(server_, address, error, leftMs(), cancelled_)) {
        // No name server to ask: the domain's own address is the one mail host.
        if (!lookup_.resolve(mailDomain_, address, error, leftMs(), cancelled_))
            return false;
        hosts.push_back(dotted(address));
        return true;
    }
    std::vector<std::string> exchangers;
    bool cutShort = false;
    if (!MxLookup::query(address, MxLookup::kDnsPort, mailDomain_, leftMs(), cancelled_, exchangers, error,
                         &cutShort)) {
        // Otherwise the result would not tell a name server that knows no exchanger from one
        // whose answer was cut short.
        if (cutShort)
            why = error;
        return false;
    }
    for (const std::string& exchanger : exchangers) {
        in_addr found;
        if (lookup_.resolve(exchanger, found, error, leftMs(), cancelled_))
            hosts.push_back(dotted(found));
    }
    return true;
}

// Holds one complete SMTP session with one host; true only if the server answered the message
// itself with 250. On false, response_ tells which step ended it. The connection is local, so
// nothing carries over to the next host.
bool SmtpClient::deliverTo(const std::string& host, const std::string& message)
{
    Connection c;
    c.setTimeout(timeoutMs_);
    // The deadline is the remainder of the whole budget, so a second host gets only the time the
    // first one left.
    c.setDeadline(leftMs());
    c.setCancel(cancelled_);
    if (!c.connect(host, port_, leftMs())) {
        outOfTime_ = c.lastErrorCode() == WSAETIMEDOUT;
        response_ = "554 Transaction failed: server connect error.";
        return false;
    }
    std::string reply;
    if (!receive(c, reply)) {
        response_ = "554 Transaction failed: server connect response error.";
        return false;
    }

    const std::string& name = localName_;
    if (!c.sendAll("EHLO " + name + "\r\n")) {
        response_ = "554 Transaction failed: EHLO send";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 Transaction failed: EHLO receipt";
        return false;
    }
    response_ = reply;
    const std::string ehloReply = reply;
    if (!hasCode(reply, "250")) {
        // AUTH is an extension announced in the answer to EHLO, so there is no falling back to
        // HELO when a login is required.
        if (authenticate_) {
            response_ = "554 possibly trying to use AUTH without ESMTP server, ERROR!";
            return false;
        }
        if (!c.sendAll("HELO " + name + "\r\n")) {
            response_ = "554 Transaction failed: HELO send";
            return false;
        }
        if (!receive(c, reply)) {
            response_ = "554 Transaction failed: HELO receipt";
            return false;
        }
        response_ = reply;
        if (!hasCode(reply, "250")) {
            quit(c);
            return false;
        }
    }

    if (authenticate_ && !authenticate(c, ehloReply))
        return false;

    if (!c.sendAll("MAIL FROM:<" + senderAddress_ + ">\r\n")) {
        response_ = "554 MAIL FROM sending error";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 MAIL FROM receipt error";
        return false;
    }
    response_ = reply;
    if (!hasCode(reply, "250")) {
        quit(c);
        return false;
    }

    // A refused recipient does not end the session: its reply goes to response_ and the next one
    // is tried. Whether the message can be sent is then decided by the server's answer to DATA.
    for (const Recipient& r : recipients_) {
        if (!c.sendAll("RCPT TO: <" + r.address + ">\r\n"))
            response_ = "554 Transaction failed";
        else if (receive(c, reply))
            response_ = reply;
    }

    if (!c.sendAll("DATA\r\n")) {
        response_ = "554 DATA send error";
        return false;
    }
    if (!receive(c, reply)) {
        response_ = "554 DATA, server response error";
        return false;
    }
    response_ = reply;
    if (!hasCode(reply, "354")) {
        quit(c);
        return false;
    }

    if (!c.sendAll(message) || !receive(c, reply)) {
        response_ = "554 DATA, server response error (actual send)";
        return false;
    }
    response_ = reply;
    // Settled before QUIT is sent, so a failing farewell does not turn an accepted message into a
    // failed one.
    bool accepted = hasCode(reply, "250");
    quit(c);
    return accepted;
}

void SmtpClient::prepare()
{
    // The name is read once and reused by later sends.
    if (localName_.empty())
        localName_ = readLocalName();
    // With the MX lookup on, the exchangers are named by the answer (by host name as a rule): a
    // thread is made whatever the name server is given as.
    if (lookupMx_)
        lookup_.prepare(cancelled_);
    else
        lookup_.prepare(server_, cancelled_);
}

// The checks run first, so a send that lacks a recipient, sender or server touches no network.
// After that the order matters: prepare comes before the clock is restarted, so its time is not
// charged to the budget.
void SmtpClient::sendMail()
{
    outOfTime_ = false;
    response_.clear();
    if (recipients_.empty()) {
        response_ = "451 Requested action aborted: local error who am I mailing";
        return;
    }
    if (senderAddress_.empty()) {
        response_ = "451 Requested action aborted: local error who am I";
        return;
    }
    if (server_.empty()) {
        response_ = "451 Requested action aborted: local error no SMTP/name server/smtp server";
        return;
    }

    prepare();
    started_ = Connection::clockMs();
    std::vector<std::string> hosts;
    if (!lookupMx_) {
        in_addr address;
        std::string error;
        if (!lookup_.resolve(server_, address, error, leftMs(), cancelled_)) {
            response_ = "451 Requested action aborted: local error in processing";
            return;
        }
        hosts.push_back(dotted(address));
    } else {
        std::string why;
        if (!lookupMailHosts(hosts, why)) {
            response_ = "451 Requested action aborted: No MX records ascertained";
            if (!why.empty())
                response_ += " (" + why + ")";
            return;
        }
    }
    if (hosts.empty()) {
        response_ = "451 Requested action aborted: No MX records ascertained";
        return;
    }

    // Built once, so every host tried is offered the same text with the same date. If no host
    // accepts it, response_ holds the outcome of the last one tried.
    std::string message = buildMessage();
    for (const std::string& host : hosts) {
        // A host that used up the time keeps its own reply as the outcome.
        if (deliverTo(host, message) || outOfTime_ || deadlinePassed())
            return;
    }
}
