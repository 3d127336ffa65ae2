// A frame's message line and its context-help mode, as the popup menus and the bars above them
// use them: the prompt of the command under the pointer or the idle prompt, and whether the frame
// (or one around it) is taking a help click. Only the frame and the command profiles are asked,
// no bar, so both libraries share this one place.
#pragma once
#include "afxwin.h"

class ExtFramePrompts {
public:
    // Command prompts from the command profile into the status bar's pane 0 (initially on; off,
    // the frame is asked for its own prompt).
    static bool g_bUseCommandPrompts;

    // Shows the command's prompt (AFX_IDS_IDLEMESSAGE: the idle prompt) on the message line of
    // the window's frame: the frame itself, a child's frame (the dock frame of a floating bar
    // counts as its main frame), or a top-level window that is no frame.
    static void ShowCommandPrompt(CWnd* pWnd, UINT nCmdID);
    // Whether the window's frame, or a frame around it that is no mini frame, is in help mode.
    static bool IsFrameInHelpMode(CWnd* pWnd);
};
