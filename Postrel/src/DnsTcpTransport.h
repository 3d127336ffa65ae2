// DNS over TCP port 53: one connection per request, 2-byte length prefix each way. A response here
// has no datagram to be cut to fit, so its TC bit asks for nothing more and is not looked at.
#pragma once
#include "DnsTransport.h"

class CDnsTcpTransport : public CDnsTransport {
public:
    std::string Exchange(const std::string& server, const std::string& request,
                         const AnswerTest& isAnswer) override;
};
