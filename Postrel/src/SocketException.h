// The one failure of the DNS exchange: connection, short send or receive, truncated or malformed
// data. Thrown as a heap pointer like every framework exception; the catcher calls Delete().
#pragma once
#include "CException.h"
#include <string>

class CSocketException : public CException {
public:
    // What became of the exchange, as a mail's failure tells it.
    enum Kind {
        Other,
        Unreachable,    // no connection (refused, unknown name, no answer to the connect)
        Silent,         // connected, and nothing came within the time-out
        OtherAnswers,   // only responses to other queries or other questions came
        CutShort,       // the response ended early: closed in its middle, or records missing
    };

    // The text is the message, a line end, then "System Error Detail:" and the detail if any.
    explicit CSocketException(const std::string& message, const char* detail = NULL, Kind kind = Other);

    const std::string& Text() const { return m_text; }
    Kind GetKind() const { return m_kind; }
    void SetKind(Kind kind) { m_kind = kind; }
    // Copies what fits of the text into the caller's buffer; TRUE.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

private:
    std::string m_text;
    Kind m_kind;
};
