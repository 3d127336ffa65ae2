/*
 * Walks the DNS depth first from the start servers to a domain's MX records and turns them into a
 * list of hosts to try. LookupMX resets the state of the previous lookup, runs ResolveIterative,
 * then sorts the answers and matches them with the addresses that came along. The walk calls
 * itself for start servers and referrals, sharing the visited hosts and the query budget by
 * reference. It records what each server did, and Problem words a failure from that. This state
 * sits in members without a lock, so one object serves one lookup at a time.
 */
#include "MxLookup.h"
#include "DnsQuery.h"
#include "DnsRRA.h"
#include "DnsRRMX.h"
#include "DnsRRNS.h"
#include "DnsTcpTransport.h"
#include "MailTimeouts.h"
#include "SteadyClock.h"
#include <algorithm>
#include <strings.h>

namespace {

// A label may hold any byte on the wire, but the network layer takes a host name as a C string:
// "mx1\0evil.test" would be looked up and connected to as "mx1". Such a name is no host to follow.
bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

}  // namespace

CMxLookup::CMxLookup(CDnsTransport* transport)
    : m_transport(transport), m_ownTransport(NULL), m_startServers(DefaultStartServers())
{
    // m_ownTransport is set only here, so the destructor never deletes a transport the caller
    // passed in.
    if (m_transport == NULL) m_transport = m_ownTransport = new CDnsTcpTransport;
}

CMxLookup::~CMxLookup() { delete m_ownTransport; }

const std::vector<std::string>& CMxLookup::DefaultStartServers()
{
    // the root servers refer every top-level domain, generic or country code
    static const std::vector<std::string> servers = {
        "a.root-servers.net", "b.root-servers.net", "c.root-servers.net", "d.root-servers.net", "e.root-servers.net",
        "f.root-servers.net", "g.root-servers.net", "h.root-servers.net", "i.root-servers.net"};
    return servers;
}

std::string CMxLookup::LookupMX(const std::string& domain, std::vector<std::string>& hosts)
{
    hosts.clear();
    m_asked.clear();
    m_outcomes.clear();
    m_domain = domain;
    m_started = SteadyClock::nowMs();
    // Read once, so a later CMailTimeouts::Set changes neither this lookup nor the time that
    // Problem quotes.
    m_boundMs = CMailTimeouts::Get().lookupMs;
    m_timedOut = m_budgetSpent = m_answered = m_gaveHosts = false;
    CDnsRRPtrList answers, additional;
    std::vector<std::string> visited;
    std::string text;
    int budget = kBudget;
    if (!ResolveIterative(NULL, domain, "MX", answers, additional, visited, text, budget)) return std::string();
    // A spent budget also returns true, so this point can be reached without answers; the note the
    // walk left in text is then dropped by the clear below.
    m_answered = true;
    text.clear();

    // Mail goes to the most preferred exchanger first (RFC 5321 5.1); the answer order decides
    // among equal preferences.
    std::vector<const CDnsRRMX*> exchangers;
    std::string others;
    for (size_t i = 0; i < answers.GetCount(); ++i) {
        if (answers[i].m_type == 15)
            exchangers.push_back(static_cast<const CDnsRRMX*>(&answers[i]));
        else
            others += answers[i].Dump();   // an alias or the like names no exchanger
    }
    std::stable_sort(exchangers.begin(), exchangers.end(),
                     [](const CDnsRRMX* a, const CDnsRRMX* b) { return a->m_preference < b->m_preference; });
    for (const CDnsRRMX* mx : exchangers) {
        if (HoldsNul(mx->m_exchange)) continue;
        text += mx->Dump();
        if (mx->m_exchange.empty()) continue;   // "." : the domain takes no mail there
        // An exchanger contributes every address that came with it, or its name when none did. If
        // mx1 at preference 10 has two addresses and mx2 at 20 has none, hosts becomes both
        // addresses of mx1, then "mx2".
        bool matched = false;
        for (size_t i = 0; i < additional.GetCount(); ++i) {
            const CDnsRR& rr = additional[i];
            // compared as C strings, "mx\0evil" would pass for "mx"
            if (rr.m_type == 1 && !HoldsNul(rr.m_name) && strcasecmp(rr.m_name.c_str(), mx->m_exchange.c_str()) == 0) {
                hosts.push_back(static_cast<const CDnsRRA&>(rr).m_address);
                matched = true;
            }
        }
        if (!matched) hosts.push_back(mx->m_exchange);
    }
    m_gaveHosts = !hosts.empty();
    return text + others;
}

unsigned long CMxLookup::TimeLeft()
{
    unsigned long left = static_cast<unsigned long>(SteadyClock::remainingMs(m_started, m_boundMs));
    // Once set, the flag stays until the next LookupMX, and the loops of the walk test it to stop
    // trying other servers.
    if (left == 0) m_timedOut = true;
    return left;
}

std::string CMxLookup::Problem() const
{
    if (m_gaveHosts) return std::string();
    std::string text;
    // The order of the tests matters: a spent budget also leaves m_answered set, so the budget has
    // to be tested before it.
    if (m_timedOut)
        text = "the lookup of the exchangers of " + m_domain + " was given up after " + CMailTimeouts::Text(m_boundMs);
    else if (m_budgetSpent)
        text = "the lookup of the exchangers of " + m_domain + " ended after " + std::to_string(kBudget) +
               " queries without an answer";
    else if (m_answered)
        return "the name servers of " + m_domain + " name no exchanger for it";
    else if (std::any_of(m_outcomes.begin(), m_outcomes.end(),
                         [](const std::pair<std::string, Outcome>& o) { return o.second == NoSuchDomain; }))
        text = "the name servers say " + m_domain + " does not exist";
    else
        text = "no name server gave a usable answer for the exchangers of " + m_domain;

    // What the servers did, in the order first seen: "ns1, ns2: silent; a, b, c and 6 more: not
    // reachable".
    static const char* const kDid[] = {"", "", "no such domain", "neither answer nor referral", "not reachable",
                                       "silent", "answers to other queries only", "answer cut short", "failed"};
    // Answered and Referred are left out, as they explain no failure. Their empty texts in kDid
    // only hold the places, because the table is indexed by the enum's value.
    std::vector<Outcome> order;
    for (const auto& o : m_outcomes)
        if (o.second != Answered && o.second != Referred && std::find(order.begin(), order.end(), o.second) == order.end())
            order.push_back(o.second);
    std::string details;
    for (Outcome kind : order) {
        std::vector<std::string> servers;
        for (const auto& o : m_outcomes)
            if (o.second == kind) servers.push_back(o.first);
        std::string names;
        // Four servers are named in full; five become three names "and 2 more".
        const size_t shown = servers.size() > 4 ? 3 : servers.size();
        for (size_t i = 0; i < shown; ++i) {
            if (i > 0) names += ", ";
            names += servers[i];
        }
        if (shown < servers.size()) names += " and " + std::to_string(servers.size() - shown) + " more";
        details += (details.empty() ? "" : "; ") + names + ": " + kDid[kind];
    }
    return details.empty() ? text : text + " (" + details + ")";
}

bool CMxLookup::ResolveIterative(const std::string* server, const std::string& name, const std::string& typeName,
                                 CDnsRRPtrList& answers, CDnsRRPtrList& additional,
                                 std::vector<std::string>& visited, std::string& text, int& budget)
{
    if (server == NULL) {
        // visited is not cleared between start servers, so a host already followed is not followed
        // again from the next one.
        for (size_t i = 0; i < m_startServers.size() && !m_timedOut; ++i) {
            if (i > 0) {
                if (budget == 0) return false;
                budget = kBudget;
            }
            if (ResolveIterative(&m_startServers[i], name, typeName, answers, additional, visited, text, budget))
                return true;
        }
        return false;
    }
    if (budget <= 0) {
        m_budgetSpent = true;
        text += name + " Domain Does not exist Probably\n";
        // True makes each caller up the recursion stop, so no further start server is tried after
        // this.
        return true;
    }
    // Worked out anew before each query, so time lost on a slow server shortens what the next ones
    // get.
    const unsigned long left = TimeLeft();
    if (left == 0) return false;
    --budget;
    m_asked.push_back(*server);
    CDnsQuery query;
    m_transport->LimitTo(left);
    if (!query.Run(*m_transport, *server, name, typeName)) {
        // Indexed by the value of query.Failure(), so the two orders have to stay in step.
        static const Outcome kOf[] = {Failed, Unreachable, Silent, OtherAnswers, CutShort};
        m_outcomes.emplace_back(*server, kOf[query.Failure()]);
        return false;
    }
    bool referral = false;
    // Type 2 is NS. Without answers, a single NS record makes the reply a referral, even when its
    // response code is 3 (no such name).
    for (size_t i = 0; i < query.Authority().GetCount(); ++i) referral = referral || query.Authority()[i].m_type == 2;
    m_outcomes.emplace_back(*server, !query.Answers().IsEmpty()           ? Answered
                                     : referral                           ? Referred
                                     : (query.Header().flags & 0xF) == 3 ? NoSuchDomain
                                                                          : Nothing);
    if (!query.Answers().IsEmpty()) {
        answers.TakeAll(query.Answers());
        CDnsRRPtrList& more = query.Additional();
        while (!more.IsEmpty()) {
            std::unique_ptr<CDnsRR> rr = more.RemoveHead();
            // Only A records (type 1) are kept, as LookupMX matches no others; the rest are freed
            // with rr.
            if (rr->m_type == 1) additional.Add(std::move(rr));
        }
        return true;
    }
    CDnsRRPtrList& authority = query.Authority();
    for (size_t i = 0; i < authority.GetCount(); ++i) {
        if (authority[i].m_type != 2) continue;
        // The reference points into the query of this call, which outlives the nested call that
        // uses it.
        const std::string& host = static_cast<const CDnsRRNS&>(authority[i]).m_host;
        if (host.empty() || HoldsNul(host) || std::find(visited.begin(), visited.end(), host) != visited.end())
            continue;
        // Marked before the descent, so servers that refer to each other cannot send the walk in
        // circles.
        visited.push_back(host);
        if (ResolveIterative(&host, name, typeName, answers, additional, visited, text, budget)) return true;
        if (!answers.IsEmpty()) return true;
        if (m_timedOut) return false;
    }
    return false;
}
