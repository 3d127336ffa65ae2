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
    // Sends request (a DNS message without the TCP length prefix) to server and returns the first
    // response that isAnswer takes; the others are passed over within the same time-out. Every
    // failure raises a CSocketException.
    virtual std::string Exchange(const std::string& server, const std::string& request,
                                 const AnswerTest& isAnswer) = 0;
};
