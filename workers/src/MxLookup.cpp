#include "MxLookup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DnsMessage.h"
#include "NetSocket.h"
#include "SystemRandom.h"
#include "UnixSocket.h"

namespace {

const uint16_t kTypeMx = 15;
const uint16_t kFlagTruncated = 0x0200;

std::string dotted(const in_addr& address)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace

bool MxLookup::buildQuery(const std::string& domain, uint16_t id, std::string& query)
{
    return DnsMessage::writeQuery(domain, kTypeMx, id, DnsMessage::kFlagRecursionDesired, query);
}

MxLookup::ParseResult MxLookup::parseAnswer(const std::string& packet, const std::string& query,
                                            std::vector<std::string>& exchangers, Transport transport)
{
    exchangers.clear();
    // The strict reader: a name that a lenient one would let through is no exchanger to connect to.
    DnsMessage::Reader reader(packet.data(), packet.size(), true);
    DnsMessage::Header header;
    if (!reader.header(header).ok())
        return Malformed;
    // Another query's answer, or a stranger's: a refusal counts no more than a list of exchangers.
    if (DnsMessage::match(query, packet.data(), packet.size()) != DnsMessage::Matches)
        return NotOurs;
    // What did not fit the datagram may be any of the exchangers, the most preferred too: the
    // part that came is no answer to go by.
    if (transport == Datagram && (header.flags & kFlagTruncated))
        return Truncated;
    if (header.flags & 0x000F)
        return Refused;
    for (unsigned i = 0; i < header.questions; ++i) {
        if (!reader.skipQuestion().ok())
            return Incomplete;
    }
    // Every record the counts announce must be there: an answer cut short after its first
    // records is no answer, since the exchangers it lacks may be the most preferred ones. Only
    // the answer section's records are used: the authority and additional sections hold name
    // servers and addresses, never the domain's own exchangers.
    const unsigned records = header.answers + header.authority + header.additional;
    std::vector<std::pair<unsigned, std::string>> found;
    for (unsigned i = 0; i < records; ++i) {
        DnsMessage::Record record;
        if (!reader.record(record).ok())
            return Incomplete;
        if (i < header.answers && record.type == kTypeMx && record.dataLength >= 3) {
            std::string exchange;
            size_t end = 0;
            if (reader.nameAt(record.dataAt + 2, exchange, end).ok() && end <= record.dataAt + record.dataLength &&
                !exchange.empty())
                found.push_back(std::make_pair(reader.u16(record.dataAt), exchange));
        }
    }
    // The most preferred (lowest) exchanger is tried first (RFC 5321 5.1); the answer order
    // decides among equal preferences.
    std::stable_sort(found.begin(), found.end(),
                     [](const std::pair<unsigned, std::string>& a, const std::pair<unsigned, std::string>& b) {
                         return a.first < b.first;
                     });
    for (const auto& f : found)
        exchangers.push_back(f.second);
    return Answered;
}

bool MxLookup::query(const in_addr& server, int port, const std::string& domain, int timeoutMs,
                     const std::function<bool()>& cancelled, std::vector<std::string>& exchangers,
                     std::string& error, bool* cutShort)
{
    exchangers.clear();
    error.clear();
    if (cutShort)
        *cutShort = false;
    std::string request;
    if (!buildQuery(domain, 0, request)) {
        error = "Domain name too long";
        return false;
    }
    // A fresh identifier that a stranger cannot guess: with the question it is all that ties the
    // answer to this query.
    uint16_t id = 0;
    if (!SystemRandom::fill(&id, sizeof id)) {
        error = "DNS query failed: no random query identifier to be had";
        return false;
    }
    buildQuery(domain, id, request);
    // A Unix socket: its waits cost no wineserver round trip (see UnixSocket.h).
    UnixSocket s;
    if (!s.create(true)) {
        error = "Failed to create socket. Error code: " + std::to_string(s.winsockError());
        return false;
    }
    // Connected, so that only datagrams from the server are taken.
    if (s.startConnect(server.s_addr, static_cast<uint16_t>(port)) < 0 ||
        s.send(request.data(), request.size()) != static_cast<long>(request.size())) {
        error = "DNS query failed with error code: " + std::to_string(s.winsockError());
        return false;
    }

    // Counted on the clock the waits run on: datagrams that are not the answer must not stretch
    // the query past its time-out.
    const long long start = UnixSocket::clockMs();
    const long long total = timeoutMs < 1 ? 1 : timeoutMs;
    std::vector<char> buffer(65536);
    // An incomplete answer may be a stranger's, or the server may send the answer again whole:
    // the wait goes on, and only when nothing better comes does the failure say what came.
    bool incomplete = false;
    for (;;) {
        switch (s.wait(false, static_cast<int>(UnixSocket::remainingMs(start, total)), cancelled)) {
        case UnixSocket::Cancelled:
            error = "Stopped";
            return false;
        case UnixSocket::TimedOut:
            if (incomplete) {
                error = "DNS answer incomplete (its records end before its counts), and no whole answer came within " +
                        std::to_string(total) + " ms";
                if (cutShort)
                    *cutShort = true;
                return false;
            }
            error = "DNS query timed out after " + std::to_string(total) + " ms";
            return false;
        case UnixSocket::Failed:
            error = "DNS query failed with error code: " + std::to_string(s.winsockError());
            return false;
        case UnixSocket::Ready:
            break;
        }
        long n = s.receive(buffer.data(), buffer.size());
        if (n < 0) {
            if (s.wouldBlock())
                continue;
            error = "DNS query failed with error code: " + std::to_string(s.winsockError());
            return false;
        }
        switch (parseAnswer(std::string(buffer.data(), static_cast<size_t>(n)), request, exchangers)) {
        case Answered:
            return true;
        case Truncated: {
            bool cut = false;
            const bool answered = queryOverTcp(server, port, request, start, total, cancelled, exchangers, error, cut);
            if (cutShort)
                *cutShort = cut;
            return answered;
        }
        case Refused:
            error = "DNS server refused the query";
            return false;
        case Incomplete:
            incomplete = true;
            break;
        case NotOurs:
        case Malformed:
            break;   // not the answer to this query: keep waiting for it
        }
    }
}

bool MxLookup::queryOverTcp(const in_addr& server, int port, const std::string& request, long long start,
                            long long total, const std::function<bool()>& cancelled,
                            std::vector<std::string>& exchangers, std::string& error, bool& cutShort)
{
    cutShort = false;
    std::string framed;
    framed += static_cast<char>((request.size() >> 8) & 0xFF);
    framed += static_cast<char>(request.size() & 0xFF);
    framed += request;
    NetSocket c;
    c.setCancel(cancelled);
    long long left = UnixSocket::remainingMs(start, total);
    if (left > 0 && c.connect(dotted(server), port, static_cast<int>(left))) {
        left = UnixSocket::remainingMs(start, total);
        // One limit for the whole exchange: a server that sends a byte at a time, or message
        // after message that is no answer, cannot stretch it.
        if (left > 0) {
            c.setTimeout(static_cast<int>(left));
            c.setDeadline(static_cast<int>(left));
        }
        if (left > 0 && c.sendAll(framed)) {
            for (;;) {
                unsigned char length[2];
                if (!c.readExactly(reinterpret_cast<char*>(length), sizeof length))
                    break;
                std::string message(static_cast<size_t>((length[0] << 8) | length[1]), '\0');
                if (!message.empty() && !c.readExactly(&message[0], message.size()))
                    break;
                // The same checks as over UDP: anyone who can put a message on the connection
                // may send one first.
                switch (parseAnswer(message, request, exchangers, Stream)) {
                case Answered:
                    return true;
                case Refused:
                    error = "DNS server refused the query";
                    return false;
                case Incomplete:
                    // On the server's own connection no other answer follows.
                    exchangers.clear();
                    cutShort = true;
                    error = "DNS answer over TCP incomplete: its records end before its counts";
                    return false;
                default:
                    break;   // not the answer to this query: it may still follow
                }
            }
        }
    }
    exchangers.clear();
    if (c.lastErrorCode() == WSAEINTR) {
        error = "Stopped";
        return false;
    }
    // The truncated answer is not taken in the whole one's place: say why there is none.
    cutShort = true;
    if (left <= 0 || c.lastErrorCode() == WSAETIMEDOUT)
        error = "DNS answer truncated, and the query over TCP timed out after " + std::to_string(total) + " ms";
    else
        error = "DNS answer truncated, and the query over TCP failed: " + c.lastError();
    return false;
}
