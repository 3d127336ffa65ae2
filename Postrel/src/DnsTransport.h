// How one DNS request reaches one name server and its response comes back. The resolver talks
// TCP to port 53 (CDnsTcpTransport); tests hand it recorded responses instead.
#pragma once
#include <functional>
#include <string>

class CDnsTransport {
public:
    // Whether a response is the answer to the request (its identifier and its question).
    typedef std::function<bool(const std::string& response)> AnswerTest;

    virtual ~CDnsTransport() = default;
    // The most a later exchange may take, connection included, however the transport's own
    // time-outs are set: what is left of a lookup's bound.
    void LimitTo(unsigned long ms) { m_limitMs = ms; }
    // Sends request (a DNS message without the TCP length prefix) to server and returns the first
    // response that isAnswer takes; the others are passed over within the same time-out. Every
    // failure raises a CSocketException of the kind that tells what the server did.
    virtual std::string Exchange(const std::string& server, const std::string& request,
                                 const AnswerTest& isAnswer) = 0;

protected:
    unsigned long m_limitMs = 0xFFFFFFFFul;
};
