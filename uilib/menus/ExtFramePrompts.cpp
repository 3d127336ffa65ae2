/*
 * Finds the frame responsible for a window and talks to it. A help-mode query climbs through the
 * enclosing frames, while a prompt goes to a single frame, either written straight into its status
 * bar or sent as WM_SETMESSAGESTRING.
 */
#include "ExtFramePrompts.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include <CMiniDockFrameWnd.h>
#include <CMiniFrameWnd.h>
#include <CStatusBar.h>
#include <afxpriv.h>

bool ExtFramePrompts::g_bUseCommandPrompts = true;

bool ExtFramePrompts::IsFrameInHelpMode(CWnd* pWnd) {
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd)
                                                                 : pWnd->GetParentFrame();
    for (; pFrame != NULL; pFrame = pFrame->GetParentFrame()) {
        // A mini frame's own flag is ignored, but the climb goes on through it to its parent
        // frame.
        if (!pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) && pFrame->m_bHelpMode)
            return true;
    }
    return false;
}

void ExtFramePrompts::ShowCommandPrompt(CWnd* pWnd, UINT nCmdID) {
    if (pWnd == NULL || !::IsWindow(pWnd->GetSafeHwnd()))
        return;
    CWnd* pFrame = NULL;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        pFrame = pWnd;
    else if (pWnd->GetStyle() & WS_CHILD)
        pFrame = pWnd->GetParentFrame();
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    if (pFrame == NULL)
        pFrame = pWnd;   // a top-level window that is no frame
    // The idle prompt, a command without a profile entry and a frame without a status bar all end
    // in the message below, which leaves the text to the frame.
    if (g_bUseCommandPrompts && nCmdID != AFX_IDS_IDLEMESSAGE) {
        const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(pFrame->m_hWnd);
        CExtCmdItem* pCmd = profile.IsFound() ? g_CmdManager->GetCommand(profile, nCmdID) : NULL;
        CWnd* pStatus = pFrame->GetDlgItem(AFX_IDW_STATUS_BAR);
        CStatusBar* pStatusBar = DYNAMIC_DOWNCAST(CStatusBar, pStatus);
        if (pCmd != NULL && pStatusBar != NULL) {
            // The pane is looked up by its ID 0, not by position; -1 means the bar has no such
            // pane.
            const int nIndex = pStatusBar->CommandToIndex(0);
            if (nIndex >= 0)
                pStatusBar->SetPaneText(nIndex, pCmd->GetStatusTipText(), TRUE);
            return;
        }
    }
    pFrame->SendMessage(WM_SETMESSAGESTRING, nCmdID);
}
