/*
 * Runs a mail session over a CMailConnection in turns of one command and one reply. Open must
 * succeed before Deliver, which composes the message if needed and hands it to Transmit for the
 * envelope and text; Close ends the session. SendText notes in m_command what the next reply will
 * answer, and ReadReply cuts that reply out of m_pending and checks its code. A failed send or an
 * unfinished reply sets m_broken, after which Close skips QUIT, and FailureReason turns what was
 * received into a reason the caller can report.
 */
#include "SMTP.h"
#include "MailMessage.h"
#include "MailTimeouts.h"
#include "SocketMailConnection.h"
#include "SteadyClock.h"
#include <stdio.h>
#include <string.h>

namespace {

struct ReplyRow {
    int code;
    const char* text;
};
// Indexed by CSMTP::Row, so the order must match that enum: Ok250 is 0 and takes the 250 row.
const ReplyRow kRows[] = {
    {250, "SMTP server error"},
    {220, "SMTP server not available"},
    {354, "SMTP server not ready for data"},
    {221, "SMTP server didn't terminate session"},
};

// An address as it may stand between < and > in a command: a line break in it would end the
// command and start another.
std::string envelopeAddress(const CString& address)
{
    std::string a;
    for (char c : address.str())
        if (c != '\r' && c != '\n') a += c;
    return a;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A reply as one line: its lines joined by blanks, without line ends.
std::string oneLine(const std::string& reply)
{
    std::string line;
    for (char c : reply) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}


}  // namespace

CSMTP::CSMTP(const CString& host, UINT port, CMailConnection* connection) : m_error("OK"), m_port(port), m_host(host)
{
    const CMailTimeouts timeouts = CMailTimeouts::Get();
    m_replyMs = timeouts.replyMs;
    m_dataReplyMs = timeouts.dataReplyMs;
    // The unique_ptr takes over a connection passed in, so the caller must not delete it.
    m_connection.reset(connection != NULL ? connection : new CSocketMailConnection(timeouts.connectMs));
}

CSMTP::~CSMTP() { Close(); }

BOOL CSMTP::Open()
{
    if (m_connected) return TRUE;
    // Bytes left from an earlier connection would otherwise be taken for the new greeting.
    m_pending.clear();
    m_broken = false;
    m_command = "greeting";
    if (!m_connection->Connect(m_host.str(), m_port)) {
        m_error = "Unable to connect to server";
        return FALSE;
    }
    // Set before the greeting is read, because Drop closes the connection only when this flag is
    // set.
    m_connectionOpen = true;
    if (!ReadReply(Ready220, m_replyMs)) {
        m_error = "Server didn't respond.";
        Drop();
        return FALSE;
    }
    char name[81] = "";
    DWORD size = sizeof name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size) || name[0] == '\0')
        lstrcpynA(name, "localhost", sizeof name);
    if (!SendText(std::string("HELO ") + name + "\r\n") || !ReadReply(Ok250, m_replyMs)) {
        Drop();
        return FALSE;
    }
    m_connected = true;
    return TRUE;
}

BOOL CSMTP::Deliver(CMailMessage& message, bool alreadyComposed)
{
    if (!m_connected) {
        m_error = "Must be connected";
        return FALSE;
    }
    if (!alreadyComposed && !ComposeHook(message)) return FALSE;
    return Transmit(message);
}

BOOL CSMTP::ComposeHook(CMailMessage& message)
{
    message.Compose();
    return TRUE;
}

BOOL CSMTP::Transmit(CMailMessage& message)
{
    if (!m_connected) {
        m_error = "Must be connected";
        return FALSE;
    }
    if (!SendText("MAIL From: <" + envelopeAddress(message.Sender()) + ">\r\n") || !ReadReply(Ok250, m_replyMs))
        return FALSE;
    CString refused;
    std::string refusal;
    int refusalCode = 0;
    int acceptedRecipients = 0;
    bool allPermanent = true;
    m_refusedPermanently = false;
    for (int i = 0; i < message.RecipientCount(); ++i) {
        CString address, name;
        int kind = 0;
        message.RecipientAt(i, address, name, kind);
        if (!SendText("RCPT TO: <" + envelopeAddress(address) + ">\r\n")) return FALSE;
        if (ReadReply(Ok250, m_replyMs)) {
            ++acceptedRecipients;
        } else {
            // A broken connection ends the whole transaction, while a refusal read in full lets
            // the next recipient be tried.
            if (m_broken) return FALSE;
            refused = m_error;   // one refused recipient does not end the transaction
            refusal = m_reply;
            refusalCode = m_replyCode;
            // One temporary refusal is enough to clear this: 550 followed by 450 leaves it false,
            // so the caller may still try another server.
            allPermanent = allPermanent && m_replyCode >= 500 && m_replyCode < 600;
        }
    }
    if (acceptedRecipients == 0 && message.RecipientCount() > 0) {
        // Nobody to send the text to: the refusal is the outcome (and 5xx is final).
        m_refusedPermanently = allPermanent;
        m_reply = refusal;
        m_replyCode = refusalCode;
        m_error = refused;
        return FALSE;
    }
    if (!SendText("DATA\r\n") || !ReadReply(Data354, m_replyMs)) return FALSE;
    // Stuffing comes before the terminator is added, or the terminator's own dot would be doubled
    // and the server would go on waiting.
    std::string text = DotStuff(message.HeaderText().str() + message.Body().Text());
    // the terminator's own CR LF ends the last line when the text does not end with one
    const size_t n = text.size();
    text += n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n' ? ".\r\n" : "\r\n.\r\n";
    // Named explicitly, since the default would pick the first word of the headers as the command.
    if (!SendText(text, "the message text")) return FALSE;
    BOOL accepted = ReadReply(Ok250, m_dataReplyMs);
    // The result stays TRUE when some recipients were refused; the last refusal is left in m_error
    // to tell of it.
    if (accepted && !refused.IsEmpty()) m_error = refused;
    return accepted;
}

BOOL CSMTP::Close()
{
    if (!m_connected) {
        if (m_connectionOpen) Drop();
        return TRUE;
    }
    BOOL ok = TRUE;
    if (!m_broken) ok = SendText("QUIT\r\n") && ReadReply(Bye221, m_replyMs);
    Drop();
    return ok;
}

void CSMTP::Drop()
{
    if (m_connectionOpen) m_connection->Close();
    m_connectionOpen = false;
    m_connected = false;
    m_pending.clear();
}

BOOL CSMTP::SendText(const std::string& text, const char* command)
{
    // The name ends at the first blank or line end, so "DATA\r\n" gives DATA; a text with neither
    // is taken whole.
    m_command = command != NULL ? command : text.substr(0, text.find_first_of(" \r\n"));
    if (m_connection->Send(text, m_replyMs)) return TRUE;
    m_error = "Socket Error";
    m_broken = true;
    return FALSE;
}

BOOL CSMTP::ReadReply(Row row, DWORD timeoutMs)
{
    // A reply is one or more lines "ddd-text" ending with the line "ddd text" (RFC 5321 4.2.1);
    // what follows the final line stays for the next reply.
    m_reply.clear();
    m_unfinished.clear();
    m_replyCode = 0;
    // Taken once, so the limit covers the whole reply and a server sending a byte at a time cannot
    // stretch it.
    const long long start = SteadyClock::nowMs();
    // Both size checks break out with this value; the other exits set their own.
    const char* how = "too long";
    for (;;) {
        size_t lf = m_pending.find('\n');
        if (lf != std::string::npos) {
            std::string line = m_pending.substr(0, lf + 1);
            m_pending.erase(0, lf + 1);
            m_reply += line;
            if (m_reply.size() > kMaxReply) break;
            const bool continued = line.size() > 3 && line[3] == '-' && isDigit(line[0]);
            if (continued) continue;
            if (line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]))
                m_replyCode = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            // A final line without three leading digits leaves the code at 0, which matches no row
            // and is reported as a mismatch.
            if (m_replyCode == kRows[row].code) return TRUE;
            char text[128];
            snprintf(text, sizeof text, "%d:%s", m_replyCode, kRows[row].text);
            m_error = text;
            return FALSE;
        }
        if (m_pending.size() + m_reply.size() > kMaxReply) break;
        // Counted on the program's clock: the tick count stands still while the wineserver does,
        // and the reads here go on meanwhile.
        const DWORD left = DWORD(SteadyClock::remainingMs(start, timeoutMs));
        if (left == 0) {
            how = "late";
            break;
        }
        char buffer[1024];
        int n = m_connection->Receive(buffer, sizeof buffer, left);
        if (n <= 0) {
            // A negative result does not tell a time-out from a failure here, so the time left
            // decides.
            how = n == 0 ? "closed" : SteadyClock::remainingMs(start, timeoutMs) == 0 ? "late" : "failed";
            break;
        }
        m_pending.append(buffer, size_t(n));
    }
    NoteUnfinished(m_reply + m_pending, how, timeoutMs);
    m_error = "Socket Error";
    // The rest of this reply could still arrive and be taken for the answer to a later command, so
    // the session cannot go on.
    m_broken = true;
    return FALSE;
}

void CSMTP::NoteUnfinished(const std::string& part, const char* how, DWORD timeoutMs)
{
    // Silence leaves m_unfinished empty, and with m_reply empty as well FailureReason returns an
    // empty string.
    if (part.empty()) return;
    const std::string what = m_command == "greeting" ? "the greeting" : "the reply to " + m_command;
    std::string text;
    if (strcmp(how, "late") == 0)
        text = what + " was not finished within " + CMailTimeouts::Text(timeoutMs);
    else if (strcmp(how, "closed") == 0)
        text = "the connection was closed before " + what + " was finished";
    else if (strcmp(how, "too long") == 0)
        text = what + " went on past " + std::to_string(kMaxReply) + " bytes";
    else
        text = "the connection failed before " + what + " was finished";
    std::string received = oneLine(part);
    if (received.size() > 200) received = received.substr(0, 200) + "...";
    m_unfinished = text + " (received: \"" + received + "\")";
}

std::string CSMTP::FailureReason() const
{
    if (!m_unfinished.empty()) return m_unfinished;
    return oneLine(m_reply);
}

std::string CSMTP::DotStuff(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 8);
    // Starts true so that a dot opening the text is doubled too; "a\n.b" comes out as "a\r\n..b".
    bool lineStart = true;
    char previous = '\0';
    for (char c : text) {
        if (c == '\n') {
            if (previous != '\r') out += '\r';
            out += '\n';
            lineStart = true;
        } else {
            if (lineStart && c == '.') out += '.';   // the server takes one leading dot away
            out += c;
            lineStart = false;
        }
        previous = c;
    }
    return out;
}
