/*
 * Gives the framework's exceptions their message texts and throw helpers, and records those
 * stopped at callbacks. Exceptions travel as pointers, and the catcher ends one with Delete(),
 * which frees only objects that have m_bAutoDelete set. The callback record is kept per thread:
 * AfxReportCallbackException() writes it and AfxGetCallbackExceptionCount() reads it.
 */
#include "CException.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

void CException::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::CopyMessage(LPCSTR lpszText, LPTSTR lpszError, UINT nMaxError) {
    // A size of 0 must end here, as nMaxError - 1 would wrap to the largest UINT.
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    size_t n = strlen(lpszText);
    // One byte is kept for the terminator: a 5-byte buffer gets "Out " from "Out of memory.", and
    // the result is still TRUE.
    if (n > nMaxError - 1)
        n = nMaxError - 1;
    memcpy(lpszError, lpszText, n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // The base class has no text, so the buffer becomes an empty string and FALSE says so.
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return CopyMessage("Out of memory.", lpszError, nMaxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                             PUINT pnHelpContext) const {
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return CopyMessage("Unsupported operation was attempted.", lpszError, nMaxError);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                           PUINT pnHelpContext) const {
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return CopyMessage("Encountered an improper argument.", lpszError, nMaxError);
}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                         PUINT pnHelpContext) const {
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return CopyMessage("A required resource was unavailable.", lpszError, nMaxError);
}

void AFXAPI AfxThrowMemoryException() {
    // Static so that reporting a lack of memory needs none; Delete() leaves it alone.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;
}
// These helpers throw heap objects, so a handler that doesn't rethrow has to call Delete().
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }

namespace {
thread_local UINT t_nCallbackExceptions = 0;
thread_local char t_szLastCallbackException[256] = "";
}  // namespace

UINT AFXAPI AfxGetCallbackExceptionCount(LPCSTR* ppszLast) {
    // Points into this thread's buffer: empty before the first report, and overwritten by the next
    // one.
    if (ppszLast != NULL)
        *ppszLast = t_szLastCallbackException;
    return t_nCallbackExceptions;
}

void AFXAPI AfxReportCallbackException(LPCSTR lpszWhat) {
    t_nCallbackExceptions++;
    // Texts longer than 255 characters are cut.
    snprintf(t_szLastCallbackException, sizeof t_szLastCallbackException, "%s", lpszWhat);
    char line[320];
    snprintf(line, sizeof line, "framework: exception stopped at a callback: %s\n", lpszWhat);
    OutputDebugStringA(line);
    fputs(line, stderr);
    // Only the exact value 1 aborts, and only after the line has gone to both outputs.
    const char* abortFlag = getenv("FW_ABORT_ON_CALLBACK_EXCEPTION");
    if (abortFlag != NULL && strcmp(abortFlag, "1") == 0)
        abort();
}
