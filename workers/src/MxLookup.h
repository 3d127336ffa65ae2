// The mail exchangers of a domain, asked of one name server by a single MX query over UDP
// (RFC 1035 wire format, recursion desired). Each query carries a fresh random identifier, and
// only a response that bears it and repeats the question is the answer: anyone can send a
// datagram from the name server's address. An answer that did not fit the datagram (the TC bit)
// holds some of the records at most, and not always the most preferred: the same query is then
// asked again over TCP, of the same server and within the same limit, and only that answer is
// used (RFC 1035 4.2.2, RFC 7766). The answer is read with every offset checked and
// name-compression hops bounded; only MX records of the answer section count, most preferred first
// (answer order among equal preferences). A message whose records run out before its counts is no
// answer either, whatever part of it came: the exchanger it lacks may be the most preferred one.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MxLookup {
public:
    static const int kDnsPort = 53;

    // The query for domain: false when a label is empty ("a..b") or longer than 63 bytes, or the
    // name longer than 255 bytes. A trailing "." adds nothing; "" asks about the root.
    static bool buildQuery(const std::string& domain, uint16_t id, std::string& query);

    // How the message came: a datagram, or a message of a TCP connection.
    enum Transport { Datagram, Stream };
    enum ParseResult { Answered, NotOurs, Refused, Malformed, Truncated, Incomplete };
    // Reads an answer to query (as buildQuery made it). NotOurs for a message that is no answer
    // to it (another id, not a response, no question or another one: name, type or class);
    // Truncated for a datagram answer with the TC bit, whose records are not read (exchangers
    // stays empty); Refused for an RCODE other than 0; Malformed when even the header is missing;
    // Incomplete for an answer whose records (of any section) run out before its counts, or one of
    // which cannot be placed (its owner name unreadable): exchangers stays empty. Over TCP the TC
    // bit is passed over: nothing larger can be asked for. An MX record whose exchange name cannot
    // be read is passed over; the other exchangers count.
    static ParseResult parseAnswer(const std::string& packet, const std::string& query,
                                   std::vector<std::string>& exchangers, Transport transport = Datagram);

    // Asks server:port for domain's exchangers under a fresh random id, waiting up to timeoutMs
    // for the answer (datagrams that are not the answer are passed over, incomplete ones too: the
    // limit runs on). A truncated answer is asked for again over TCP to server:port within what is
    // left of timeoutMs; an incomplete answer there ends the lookup. cancelled is polled about
    // every 100 ms. False with a reason on failure, and cutShort (when given) set when the reason
    // is an answer cut short: truncated with no whole answer over TCP, or incomplete with no other
    // answer; true with the (possibly empty) list otherwise.
    static bool query(const in_addr& server, int port, const std::string& domain, int timeoutMs,
                      const std::function<bool()>& cancelled, std::vector<std::string>& exchangers,
                      std::string& error, bool* cutShort = nullptr);

private:
    // The request over TCP (2-byte length before each message) until the answer to it comes or
    // the limit of total ms counted from start (UnixSocket::clockMs) has passed.
    static bool queryOverTcp(const in_addr& server, int port, const std::string& request, long long start,
                             long long total, const std::function<bool()>& cancelled,
                             std::vector<std::string>& exchangers, std::string& error, bool& cutShort);
};
