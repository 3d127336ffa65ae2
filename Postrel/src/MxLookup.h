// Finds a domain's mail exchangers without the system's DNS client: starting from built-in name
// servers it asks each server without recursion and follows referrals itself, one query per
// server, within a budget of queries per start server and a bound on the whole lookup's time
// (CMailTimeouts::lookupMs), so that one domain whose name servers stay silent cannot hold every
// mail queued behind it for long.
#pragma once
#include "DnsRRPtrList.h"
#include <string>
#include <vector>

class CDnsTransport;

class CMxLookup {
public:
    static const int kBudget = 10;

    // Queries go through transport (not owned; NULL for DNS over TCP port 53).
    explicit CMxLookup(CDnsTransport* transport = NULL);
    ~CMxLookup();
    CMxLookup(const CMxLookup&) = delete;
    CMxLookup& operator=(const CMxLookup&) = delete;

    // The root name servers, by host name, tried in this order.
    static const std::vector<std::string>& DefaultStartServers();
    void SetStartServers(const std::vector<std::string>& servers) { m_startServers = servers; }

    // Fills hosts with the exchangers to try, in order: lowest preference first (answer order
    // among equals), each as the dotted addresses the answer carried for it, else by name.
    // Returns a dump of the MX records used ("" when none were found).
    std::string LookupMX(const std::string& domain, std::vector<std::string>& hosts);

    // One step of the walk. server NULL: try each start server in turn. True when it ended
    // with answers or with the budget spent; false when no server gave an answer.
    bool ResolveIterative(const std::string* server, const std::string& name, const std::string& typeName,
                          CDnsRRPtrList& answers, CDnsRRPtrList& additional, std::vector<std::string>& visited,
                          std::string& text, int& budget);

    // Servers asked so far, in order (for diagnostics and tests).
    const std::vector<std::string>& ServersAsked() const { return m_asked; }

    // Why the last LookupMX gave no host, naming the step that failed and what each name server
    // did (silent, answers to other queries only, cut short, not reachable); "" when it gave one.
    std::string Problem() const;

private:
    enum Outcome { Answered, Referred, NoSuchDomain, Nothing, Unreachable, Silent, OtherAnswers, CutShort, Failed };

    // Milliseconds left of the lookup's bound; 0 once it has passed (and the walk is given up).
    unsigned long TimeLeft();

    CDnsTransport* m_transport;
    CDnsTransport* m_ownTransport;
    std::vector<std::string> m_startServers;
    std::vector<std::string> m_asked;
    // the last lookup: its domain, its bound, what each server asked did, how it ended
    std::string m_domain;
    long long m_started = 0;
    unsigned long m_boundMs = 0;
    bool m_timedOut = false;
    bool m_budgetSpent = false;
    bool m_answered = false;
    bool m_gaveHosts = false;
    std::vector<std::pair<std::string, Outcome>> m_outcomes;
};
