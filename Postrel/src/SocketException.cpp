/*
 * Builds a socket failure's text, with the system's detail on a second line if given, and copies
 * it into a caller's buffer.
 */
#include "SocketException.h"
#include <string.h>

CSocketException::CSocketException(const std::string& message, const char* detail, Kind kind)
    : m_text(message + "\n"), m_kind(kind)
{
    if (detail != NULL) m_text += std::string("System Error Detail:") + detail;
}

BOOL CSocketException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL) *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0) return TRUE;
    // One place is kept for the terminator: an nMaxError of 10 copies at most 9 characters.
    size_t n = m_text.size() < nMaxError - 1 ? m_text.size() : nMaxError - 1;
    memcpy(lpszError, m_text.data(), n);
    lpszError[n] = '\0';
    return TRUE;
}
