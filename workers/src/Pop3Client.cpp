#include "Pop3Client.h"

#include <climits>
#include <new>

namespace {

// A command line, CR LF included, must fit this (RFC 1939 allows far less).
const size_t kCommandBytes = 512;
// Longest line read for a single-line reply before the reply counts as broken.
const size_t kLongestReplyLine = 64 * 1024;
// Longest line of a multi-line reply (message text lines are not limited by every sender).
const size_t kLongestTextLine = 1024 * 1024;
// Largest multi-line reply kept; what follows is not read.
const size_t kLongestMultiLine = 64 * 1024 * 1024;
// A multi-line reply that grows past this is given room for the largest one kept at once: it is
// then never copied as it grows, and only the pages written to are held.
const size_t kReserveWholeFrom = 1024 * 1024;

// "VERB" or "VERB argument" with CR LF; false when the argument could smuggle a second command
// or the line would not fit.
bool makeCommand(const std::string& verb, const std::string& argument, bool withArgument,
                 std::string& command)
{
    if (argument.find_first_of("\r\n") != std::string::npos)
        return false;
    command = verb;
    if (withArgument)
        command += " " + argument;
    command += "\r\n";
    return command.size() < kCommandBytes;
}

// One reply line with its CR LF, cut to kPop3ReplyBytes. A connection that fails here is closed:
// whatever it sends later belongs to no command we could still match it with.
Pop3Text readReplyLine(Connection& c)
{
    std::string line;
    if (!c.readLine(line, kLongestReplyLine)) {
        c.close();
        return Pop3Text();
    }
    line += "\r\n";
    if (line.size() > kPop3ReplyBytes)
        line.resize(kPop3ReplyBytes);
    return line;
}

bool sendCommand(Connection& c, const std::string& command)
{
    if (c.sendAll(command))
        return true;
    c.close();
    return false;
}

// Send, read the first line, and unless it is an "-ERR" read on to the terminating line.
Pop3Text multiLineCommand(Connection& c, const std::string& command, Pop3Cut* cut = nullptr)
{
    if (cut)
        *cut = Pop3Whole;
    if (!sendCommand(c, command))
        return Pop3Text();
    Pop3Text reply = readReplyLine(c);
    if (!reply || reply->compare(0, 4, "-ERR") == 0)
        return reply;
    if (!recv_rest(c, *reply, cut))
        return Pop3Text();
    return reply;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number at p (after blanks): false for none, a sign or a value above INT_MAX.
bool readNumber(const std::string& text, size_t& p, int& value)
{
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p >= text.size() || !isDigit(text[p]))
        return false;
    long long v = 0;
    while (p < text.size() && isDigit(text[p])) {
        v = v * 10 + (text[p] - '0');
        if (v > INT_MAX)
            return false;
        ++p;
    }
    value = static_cast<int>(v);
    return true;
}

// The first blank-delimited word at p, at most kPop3IdBytes long.
bool readWord(const std::string& text, size_t& p, std::string& word)
{
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    size_t start = p;
    while (p < text.size() && text[p] != ' ' && text[p] != '\t' && text[p] != '\r' && text[p] != '\n')
        ++p;
    if (p == start)
        return false;
    word.assign(text, start, p - start < kPop3IdBytes ? p - start : kPop3IdBytes);
    return true;
}

int statNumber(const Pop3Text& reply, int which)
{
    if (pop3_reply_failed(reply) || reply->size() < 4)
        return -1;
    size_t p = 4;
    int value = -1;
    for (int i = 0; i <= which; ++i) {
        if (!readNumber(*reply, p, value))
            return -1;
    }
    return value;
}

// The lines of a LIST or UIDL reply as (number, rest of the line) pairs, handed to store.
template <typename Store>
void forEachEntry(const std::string& text, Store store)
{
    if (pop3_multiline_complete(text)) {
        // The first line is the status line, whatever it holds (a "." in its text included).
        size_t p = text.find('\n');
        while (p != std::string::npos && ++p < text.size()) {
            if (text[p] == '.')
                break;
            size_t end = text.find('\n', p);
            std::string line = text.substr(p, end == std::string::npos ? std::string::npos : end - p);
            size_t q = 0;
            int number;
            if (readNumber(line, q, number))
                store(number, line, q);
            p = end;
        }
    } else {
        size_t p = 0;
        while (p < text.size() && !isDigit(text[p]))
            ++p;
        int number;
        if (readNumber(text, p, number))
            store(number, text, p);
    }
}

std::optional<Pop3SizeList> parseSizes(const Pop3Text& reply, int maxNumber)
{
    if (pop3_reply_failed(reply))
        return std::nullopt;
    Pop3SizeList list(1, 0);
    forEachEntry(*reply, [&](int number, const std::string& line, size_t p) {
        int size;
        if (number < 1 || number > maxNumber || !readNumber(line, p, size))
            return;
        if (static_cast<size_t>(number) >= list.size())
            list.resize(static_cast<size_t>(number) + 1, 0);
        list[static_cast<size_t>(number)] = size;
    });
    list[0] = static_cast<int>(list.size() - 1);
    return list;
}

std::optional<Pop3IdList> parseIds(const Pop3Text& reply, int maxNumber)
{
    if (pop3_reply_failed(reply))
        return std::nullopt;
    Pop3IdList list(1);
    forEachEntry(*reply, [&](int number, const std::string& line, size_t p) {
        std::string id;
        if (number < 1 || number > maxNumber || !readWord(line, p, id))
            return;
        if (static_cast<size_t>(number) >= list.size())
            list.resize(static_cast<size_t>(number) + 1);
        list[static_cast<size_t>(number)] = id;
    });
    list[0] = std::to_string(list.size() - 1);
    return list;
}

int listBound(int count)
{
    return count < kPop3MaxListed ? count : kPop3MaxListed;
}

void freeSession(pop3_session*& s)
{
    pop3_close_socket(s->connection);
    delete s;
    s = nullptr;
}

// Why a step got no reply, as a user reads it: the request, and what the connection said (its
// time-out, the peer's close).
std::string noReplyTo(const char* request, const Connection& c)
{
    return std::string("No reply to ") + request + ": " + c.lastError();
}

// Why a multi-line reply is not whole: cut at its time-out (or the session's deadline) or at the
// largest reply kept, or the connection failed.
std::string noWholeReplyTo(const char* request, const Connection& c, Pop3Cut cut)
{
    std::string text = std::string("No whole reply to ") + request + ": ";
    switch (cut) {
    case Pop3CutByTime:
        return text + "it did not end within the time-out";
    case Pop3CutBySize:
        return text + "it is larger than the largest reply read";
    default:
        return text + c.lastError();
    }
}

// STAT, LIST and UIDL, storing what they tell; false when one fails, with the error text (the
// server's reply, or the step's name) and why (the server's reply, or a reason a user can read).
bool refreshMailbox(pop3_session* s, std::string& error, std::string& why)
{
    Pop3Text stat = pop3_stat(s->connection);
    if (pop3_reply_failed(stat)) {
        error = stat ? *stat : "pop3_stat";
        why = stat ? *stat : noReplyTo("STAT", s->connection);
        return false;
    }
    int count = pop3_stat_count(stat);
    int octets = pop3_stat_octets(stat);
    if (count < 0 || octets < 0) {
        // A "+OK" without its two numbers tells nothing about the mailbox.
        error = why = *stat;
        return false;
    }

    // A listing cut off (at the time-out or the session's deadline) closed the connection: the
    // step that ran out of time is the one named.
    Pop3Cut cut = Pop3Whole;
    Pop3Text list = multiLineCommand(s->connection, "LIST\r\n", &cut);
    std::optional<Pop3SizeList> sizes = parseSizes(list, listBound(count));
    if (!sizes || !s->connection.isOpen()) {
        error = list && !sizes ? *list : "pop3_list";
        why = list && !sizes ? *list : noWholeReplyTo("LIST", s->connection, cut);
        return false;
    }

    // UIDL is optional (RFC 1939): a server that refuses it still has a usable mailbox.
    Pop3Text uidl = multiLineCommand(s->connection, "UIDL\r\n", &cut);
    if (!uidl || !s->connection.isOpen()) {
        error = "pop3_uidl";
        why = noWholeReplyTo("UIDL", s->connection, cut);
        return false;
    }
    std::optional<Pop3IdList> ids = parseIds(uidl, listBound(count));

    s->count = count;
    s->octets = octets;
    s->sizes = *sizes;
    s->ids = ids ? *ids : Pop3IdList(1, "0");
    return true;
}

bool inRange(const pop3_session* s, int n)
{
    return s && n >= 1 && n <= s->count;
}

}  // namespace

Pop3Text pop3_query(Connection& c, const std::string& command)
{
    if (!sendCommand(c, command))
        return Pop3Text();
    return readReplyLine(c);
}

Pop3Text pop3_user(Connection& c, const std::string& user)
{
    std::string command;
    if (!makeCommand("USER", user, true, command))
        return Pop3Text();
    return pop3_query(c, command);
}

Pop3Text pop3_pass(Connection& c, const std::string& password)
{
    std::string command;
    if (!makeCommand("PASS", password, true, command))
        return Pop3Text();
    return pop3_query(c, command);
}

Pop3Text pop3_quit(Connection& c)
{
    return pop3_query(c, "QUIT\r\n");
}

Pop3Text pop3_stat(Connection& c)
{
    return pop3_query(c, "STAT\r\n");
}

Pop3Text pop3_list(Connection& c, int n)
{
    if (n > 0)
        return pop3_query(c, "LIST " + std::to_string(n) + "\r\n");
    return multiLineCommand(c, "LIST\r\n");
}

Pop3Text pop3_retr(Connection& c, int n, Pop3Cut* cut)
{
    if (cut)
        *cut = Pop3Whole;
    if (!sendCommand(c, "RETR " + std::to_string(n) + "\r\n"))
        return Pop3Text();
    std::string line;
    if (!c.readLine(line, kLongestReplyLine)) {
        c.close();
        return Pop3Text();
    }
    std::string reply = line + "\r\n";
    if (reply.compare(0, 4, "-ERR") == 0)
        return reply;
    if (!recv_rest(c, reply, cut))
        return Pop3Text();
    return reply;
}

Pop3Text pop3_dele(Connection& c, int n)
{
    if (n <= 0)
        return Pop3Text();
    return pop3_query(c, "DELE " + std::to_string(n) + "\r\n");
}

Pop3Text pop3_rset(Connection& c)
{
    return pop3_query(c, "RSET\r\n");
}

Pop3Text pop3_top(Connection& c, int n, int lines, Pop3Cut* cut)
{
    return multiLineCommand(c, "TOP " + std::to_string(n) + " " + std::to_string(lines) + "\r\n", cut);
}

Pop3Text pop3_uidl(Connection& c, int n)
{
    if (n > 0)
        return pop3_query(c, "UIDL " + std::to_string(n) + "\r\n");
    return multiLineCommand(c, "UIDL\r\n");
}

bool recv_rest(Connection& c, std::string& text, Pop3Cut* cut)
{
    if (cut)
        *cut = Pop3Whole;
    // Line by line, so a terminator split over two receives, or a reply that ends exactly at a
    // receive's end, is found all the same.
    // The time-out bounds the whole reply, not each line: a server that sends a line now and then
    // must not hold the check for ever. Nor may the reply outlast the session's deadline: one
    // that begins late in the session gets only what is left of it. Counted on the connection's
    // own clock, the one its waits run on.
    const int timeout = c.timeout();
    const int whole = c.limitNow();
    const long long start = Connection::clockMs();
    std::string line;
    for (;;) {
        // A server that streams without a pause is cut off at the time-out as one that falls
        // silent is: each read of it would succeed at once.
        const long long spent = Connection::clockMs() - start;
        const bool overdue = spent >= whole;
        bool read = false;
        if (!overdue) {
            c.setTimeout(whole - static_cast<int>(spent));
            read = c.readLine(line, kLongestTextLine);
            c.setTimeout(timeout);
        }
        if (!read) {
            if (overdue || c.lastErrorCode() == WSAETIMEDOUT) {
                c.close();
                if (cut)
                    *cut = Pop3CutByTime;
                return true;
            }
            c.close();
            return false;
        }
        if (text.size() >= kReserveWholeFrom && text.size() + line.size() + 2 > text.capacity())
            text.reserve(kLongestMultiLine + kLongestTextLine + 2);
        text += line;
        text += "\r\n";
        if (line == ".")
            return true;
        if (text.size() > kLongestMultiLine) {
            c.close();
            if (cut)
                *cut = Pop3CutBySize;
            return true;
        }
    }
}

Pop3Text pop3_connect(Connection& c, const std::string& host, int port, const Pop3Options& options)
{
    if (!c.connect(host, port == 0 ? kPop3Port : port, options.timeoutMs, options.lookup))
        return Pop3Text();
    return readReplyLine(c);
}

void pop3_close_socket(Connection& c)
{
    c.close();
}

bool pop3_reply_failed(const Pop3Text& reply)
{
    return !reply || reply->compare(0, 4, "-ERR") == 0;
}

bool pop3_multiline_complete(const std::string& text)
{
    for (size_t p = text.find('.'); p != std::string::npos; p = text.find('.', p + 1)) {
        if (p == 0 || (text[p - 1] != '\n' && text[p - 1] != '\r'))
            continue;
        if (p + 1 == text.size() || text[p + 1] == '\n' || text[p + 1] == '\r')
            return true;
    }
    return false;
}

int pop3_stat_count(const Pop3Text& reply)
{
    return statNumber(reply, 0);
}

int pop3_stat_octets(const Pop3Text& reply)
{
    return statNumber(reply, 1);
}

Pop3Text pop3_message_text(const Pop3Text& reply)
{
    if (pop3_reply_failed(reply))
        return Pop3Text();
    std::string text = *reply;
    if (!pop3_take_message_text(text))
        return Pop3Text();
    return text;
}

bool pop3_take_message_text(std::string& r)
{
    if (r.compare(0, 4, "-ERR") == 0)
        return false;
    size_t p = 0;
    while (r.compare(p, 3, "+OK") != 0) {
        p = r.find('\n', p);
        if (p == std::string::npos)
            return false;
        ++p;
    }
    p = r.find('\n', p);
    // Dot-stuffing undone in place: the text only ever shrinks, so what is written never
    // overtakes what is still to be read.
    size_t out = 0;
    if (p != std::string::npos) {
        bool lineStart = true;
        for (++p; p < r.size(); ++p) {
            char ch = r[p];
            if (!(lineStart && ch == '.'))
                r[out++] = ch;
            lineStart = ch == '\n';
        }
    }
    // The terminating "." line has become an empty line: drop its CR LF.
    r.resize(out >= 2 ? out - 2 : 0);
    return true;
}

std::optional<Pop3SizeList> pop3_parse_list(const Pop3Text& reply, int maxNumber)
{
    return parseSizes(reply, maxNumber);
}

std::optional<Pop3IdList> pop3_parse_uidl(const Pop3Text& reply, int maxNumber)
{
    return parseIds(reply, maxNumber);
}

Pop3Text pop3_session_open(const char* host, const char* user, const char* password,
                           pop3_session*& out, const Pop3Options& options, std::string* why)
{
    out = nullptr;
    std::string ignored;
    std::string& reason = why ? *why : ignored;
    reason.clear();
    if (!host || !user || !password)
        return reason = "NULL args !";
    pop3_session* s = new (std::nothrow) pop3_session;
    if (!s)
        return reason = "malloc";
    s->connection.setTimeout(options.timeoutMs);
    s->connection.setCancel(options.cancelled);
    if (options.sessionMs > 0)
        s->connection.setDeadline(options.sessionMs);

    std::string error;
    if (!Connection::startWinsock()) {
        delete s;
        return reason = "WSAStartup() failed";
    }
    // The connect looks the host up itself (once, bounded, and given up on a stop).
    Pop3Options connecting = options;
    if (options.sessionMs > 0 && options.sessionMs < connecting.timeoutMs)
        connecting.timeoutMs = options.sessionMs;
    Connection& c = s->connection;
    if (!c.connect(host, kPop3Port, connecting.timeoutMs, connecting.lookup)) {
        bool unknownHost = c.lastErrorCode() == WSAHOST_NOT_FOUND;
        reason = "No connection to the server: " + c.lastError();
        freeSession(s);
        return std::string(unknownHost ? "pop3_prepare" : "pop3_connect");
    }
    if (!readReplyLine(c)) {
        reason = "No greeting from the server: " + c.lastError();
        freeSession(s);
        return std::string("pop3_connect");
    }

    // A name or password that cannot go on one command line is never sent: the connection has
    // nothing to say about it.
    Pop3Text reply = pop3_user(c, user);
    if (pop3_reply_failed(reply)) {
        reason = reply ? *reply : c.lastError().empty() ? "The user name cannot be sent in one command line"
                                                         : noReplyTo("the user name", c);
        freeSession(s);
        return reply ? *reply : std::string("pop3_user");
    }
    reply = pop3_pass(c, password);
    if (pop3_reply_failed(reply)) {
        reason = reply ? *reply : c.lastError().empty() ? "The password cannot be sent in one command line"
                                                         : noReplyTo("the password", c);
        freeSession(s);
        return reply ? *reply : std::string("pop3_pass");
    }
    s->loggedIn = 1;

    if (!refreshMailbox(s, error, reason)) {
        freeSession(s);
        return error;
    }
    s->deleteAfterRetrieve = 0;
    out = s;
    return Pop3Text();
}

Pop3Text pop3_session_head(pop3_session* s, int n)
{
    if (!inRange(s, n))
        return Pop3Text();
    Pop3Text reply = pop3_top(s->connection, n, 0, &s->lastFetch);
    if (pop3_reply_failed(reply) || s->lastFetch != Pop3Whole)
        return Pop3Text();
    pop3_take_message_text(*reply);
    return reply;
}

Pop3Text pop3_session_message(pop3_session*& s, int n)
{
    if (!inRange(s, n))
        return Pop3Text();
    Pop3Text reply = pop3_retr(s->connection, n, &s->lastFetch);
    if (pop3_reply_failed(reply) || s->lastFetch != Pop3Whole)
        return Pop3Text();
    pop3_take_message_text(*reply);
    if (s->deleteAfterRetrieve)
        pop3_session_delete(s, n);
    return reply;
}

int pop3_session_delete(pop3_session*& s, int n)
{
    if (!inRange(s, n))
        return -1;
    if (pop3_reply_failed(pop3_dele(s->connection, n)))
        return -1;
    Pop3Text stat = pop3_stat(s->connection);
    int count = pop3_stat_count(stat);
    int octets = pop3_stat_octets(stat);
    if (pop3_reply_failed(stat) || count < 0 || octets < 0) {
        freeSession(s);
        return -1;
    }
    s->count = count;
    s->octets = octets;
    size_t i = static_cast<size_t>(n);
    if (i < s->sizes.size())
        s->sizes[i] = 0;
    if (i < s->ids.size())
        s->ids[i].clear();
    return 0;
}

int pop3_session_reset(pop3_session*& s)
{
    if (!s || pop3_reply_failed(pop3_rset(s->connection)))
        return -1;
    std::string error, why;
    if (!refreshMailbox(s, error, why)) {
        freeSession(s);
        return -1;
    }
    return 0;
}

void pop3_session_close(pop3_session*& s)
{
    if (!s)
        return;
    // A connection that already failed is closed: nothing more can be said on it.
    if (s->connection.isOpen())
        pop3_quit(s->connection);
    freeSession(s);
}
