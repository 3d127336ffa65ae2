#include "DnsTcpTransport.h"
#include "MailTimeouts.h"
#include "SocketClient.h"
#include "SocketException.h"
#include <algorithm>

std::string CDnsTcpTransport::Exchange(const std::string& server, const std::string& request,
                                       const AnswerTest& isAnswer)
{
    if (request.size() > 0xFFFF) throw new CSocketException("Request too long");
    const CMailTimeouts timeouts = CMailTimeouts::Get();
    CSocketClient socket;
    if (!socket.Connect(server, 53, std::min<unsigned long>(timeouts.connectMs, m_limitMs)))
        throw new CSocketException("Could not connect to server " + server, socket.ErrorDetail().c_str(),
                                   CSocketException::Unreachable);
    const DWORD ioMs = DWORD(std::min<unsigned long>(timeouts.dnsIoMs, m_limitMs));
    socket.SetIoTimeout(ioMs);
    // The whole exchange, not each receive, is bounded: a server that sends one byte at a time,
    // or message after message that is not the answer, must not hold the lookup for longer than
    // one time-out.
    socket.SetDeadline(ioMs);
    socket.SendLength(uint16_t(request.size()));
    socket.SendBytes(request.data(), request.size());
    int strangers = 0;
    for (;;) {
        bool inMessage = false;
        try {
            uint16_t length = socket.ReceiveLength();
            inMessage = true;
            std::string response(length, '\0');
            if (length > 0) socket.ReceiveBytes(&response[0], length);
            if (isAnswer(response)) {
                socket.Close();
                return response;
            }
        } catch (CSocketException* e) {
            // What the server did, for the mail's failure: kept silent, sent other queries'
            // answers only, or broke off (closed in the middle of a message, or without one).
            CSocketException::Kind kind = socket.LastError() != WSAETIMEDOUT ? CSocketException::CutShort
                                          : inMessage                        ? CSocketException::CutShort
                                          : strangers > 0                    ? CSocketException::OtherAnswers
                                                                             : CSocketException::Silent;
            e->SetKind(kind);
            throw;
        }
        // another query's response, or one with another question: the answer may still follow
        ++strangers;
    }
}
