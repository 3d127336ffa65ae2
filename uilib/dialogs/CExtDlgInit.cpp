// Dialog-init blocks through the resource manager (see CExtDlgInit.h).
#include "CExtDlgInit.h"
#include "CExtResourceManager.h"
#include <commctrl.h>

#ifndef RT_DLGINIT
#define RT_DLGINIT MAKEINTRESOURCEA(240)   // not in the platform headers
#endif

// Feeds the strings of a dialog-init resource to the dialog's controls, one message per record.
// ExecuteDlgInitResource only locates the bytes and their size; ExecuteDlgInitBlock walks them.
// The controls must already exist when either runs. A resource that is not found leaves pData
// NULL, so the walk is skipped and the result is TRUE, while one that is found but cannot be
// loaded returns FALSE before any message is sent.
BOOL CExtDlgInit::ExecuteDlgInitResource(CWnd* pWnd, LPCTSTR lpszResourceName)
{
    const BYTE* pData = NULL;
    DWORD nSize = 0;
    if (lpszResourceName != NULL) {
        HRSRC hRsrc = NULL;
        HINSTANCE hModule = g_ResourceManager->FindResourceDefault(RT_DLGINIT, lpszResourceName, NULL, &hRsrc);
        if (hModule != NULL && hRsrc != NULL) {
            HGLOBAL hData = ::LoadResource(hModule, hRsrc);
            if (hData == NULL)
                return FALSE;
            pData = static_cast<const BYTE*>(::LockResource(hData));
            if (pData == NULL)
                return FALSE;
            nSize = ::SizeofResource(hModule, hRsrc);
        }
    }
    return ExecuteDlgInitBlock(pWnd, pData, nSize);
}

BOOL CExtDlgInit::ExecuteDlgInitBlock(CWnd* pWnd, const BYTE* pData, DWORD nSize)
{
    BOOL bSuccess = TRUE;
    if (pData != NULL) {
        DWORD nPos = 0;
        // nPos never passes nSize, so the unsigned nSize - nPos in the checks below cannot wrap.
        for (;;) {
            // a block may end without its closing 0 exactly at its size
            if (nSize - nPos < sizeof(WORD))
                break;
            WORD nIDC;
            // Records are packed, so after a text of odd length the next head starts at an odd
            // offset; memcpy reads it without needing alignment.
            memcpy(&nIDC, pData + nPos, sizeof nIDC);
            if (nIDC == 0)
                break;
            if (nSize - nPos < 2 * sizeof(WORD) + sizeof(DWORD)) {
                bSuccess = FALSE;   // a record head cut short
                break;
            }
            WORD nMsg;
            DWORD nLen;
            memcpy(&nMsg, pData + nPos + 2, sizeof nMsg);
            memcpy(&nLen, pData + nPos + 4, sizeof nLen);
            nPos += 8;
            // Compared with what is left, because nPos + nLen could overflow for a huge length.
            if (nLen > nSize - nPos) {
                bSuccess = FALSE;   // the data runs past the block
                break;
            }
            const char* pText = reinterpret_cast<const char*>(pData + nPos);
            // Moved on before the switch, so that its continue lands on the next record: a head at
            // 0 with 5 data bytes gives 13.
            nPos += nLen;
            UINT nSend;
            switch (nMsg) {
            case 0x1234:
                nSend = CBEM_INSERTITEMA;
                break;
            case 0x401:
            case LB_ADDSTRING:
                nSend = LB_ADDSTRING;
                break;
            case 0x403:
            case CB_ADDSTRING:
                nSend = CB_ADDSTRING;
                break;
            default:
                continue;   // a record of some other kind: skipped
            }
            // The controls read up to the terminator, not up to nLen. A length of 0 fails here
            // too.
            if (memchr(pText, '\0', nLen) == NULL) {
                bSuccess = FALSE;   // a text without its terminator inside the record
                break;
            }
            LRESULT lResult;
            if (nSend == CBEM_INSERTITEMA) {
                COMBOBOXEXITEMA item = {};
                item.mask = CBEIF_TEXT;
                item.iItem = -1;
                item.pszText = const_cast<char*>(pText);
                lResult = pWnd->SendDlgItemMessage(nIDC, nSend, 0, (LPARAM)&item);
            } else {
                lResult = pWnd->SendDlgItemMessage(nIDC, nSend, 0, (LPARAM)pText);
            }
            // -1 is LB_ERR and CB_ERR, and also the failure result of CBEM_INSERTITEM. Strings
            // added by earlier records stay in their controls.
            if (lResult == -1) {
                bSuccess = FALSE;
                break;
            }
        }
    }
    // Sent to the direct children only, and also when there was no block at all.
    if (bSuccess)
        pWnd->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    return bSuccess;
}
