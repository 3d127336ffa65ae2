#include "DnsTcpTransport.h"
#include "MailTimeouts.h"
#include "SocketClient.h"
#include "SocketException.h"

std::string CDnsTcpTransport::Exchange(const std::string& server, const std::string& request,
                                       const AnswerTest& isAnswer)
{
    if (request.size() > 0xFFFF) throw new CSocketException("Request too long");
    const CMailTimeouts timeouts = CMailTimeouts::Get();
    CSocketClient socket;
    if (!socket.Connect(server, 53, timeouts.connectMs))
        throw new CSocketException("Could not connect to server " + server, socket.ErrorDetail().c_str());
    socket.SetIoTimeout(timeouts.dnsIoMs);
    // The whole exchange, not each receive, is bounded: a server that sends one byte at a time,
    // or message after message that is not the answer, must not hold the lookup for longer than
    // one time-out.
    socket.SetDeadline(timeouts.dnsIoMs);
    socket.SendLength(uint16_t(request.size()));
    socket.SendBytes(request.data(), request.size());
    for (;;) {
        uint16_t length = socket.ReceiveLength();
        std::string response(length, '\0');
        if (length > 0) socket.ReceiveBytes(&response[0], length);
        if (isAnswer(response)) {
            socket.Close();
            return response;
        }
        // another query's response, or one with another question: the answer may still follow
    }
}
