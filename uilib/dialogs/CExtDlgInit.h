// The dialog-init blocks (RT_DLGINIT: the strings a template's list and combo boxes start with)
// of the UI library's resource-template dialogs and property pages, found through the library's
// resource manager in its language, and the set-up step both run them in.
#pragma once
#include "afxdialogs.h"

class CExtDlgInit {
public:
    // Runs the dialog-init resource of that name for pWnd (none found: only WM_INITIALUPDATE to
    // the children); false when a record failed or a block is damaged.
    static BOOL ExecuteDlgInitResource(CWnd* pWnd, LPCTSTR lpszResourceName);
    // The walk over one block: records of control id (16 bits), message (16 bits), length (32
    // bits) and data, ended by a control id of 0; it never reads beyond nSize bytes.
    static BOOL ExecuteDlgInitBlock(CWnd* pWnd, const BYTE* pData, DWORD nSize);

    // The OnInitDialog of a dialog or page: the block found through the resource manager for
    // lpszTemplateName_RES (when not NULL) in place of the dialog's own, then baseInit (its base
    // class's OnInitDialog) run with neither a block nor a template name, so that the framework
    // runs no block of its own; both are given back afterwards.
    template <class BaseInit>
    static BOOL InitDialog(CDialog* pDlg, LPCTSTR lpszTemplateName_RES, BaseInit baseInit)
    {
        if (lpszTemplateName_RES != NULL) {
            pDlg->m_lpDialogInit = NULL;
            ExecuteDlgInitResource(pDlg, lpszTemplateName_RES);
        }
        void* lpDialogInit = pDlg->m_lpDialogInit;
        LPCTSTR lpszTemplateName = pDlg->m_lpszTemplateName;
        pDlg->m_lpDialogInit = NULL;
        pDlg->m_lpszTemplateName = NULL;
        BOOL bResult = baseInit();
        pDlg->m_lpDialogInit = lpDialogInit;
        pDlg->m_lpszTemplateName = lpszTemplateName;
        return bResult;
    }
};
