// Hyperlink button (see CExtHyperLinkButton.h).
#include "CExtHyperLinkButton.h"
#include <algorithm>
#include <objbase.h>
#include <shellapi.h>
#include <intshcut.h>
#include "CExtPaintManagerHolder.h"

IMPLEMENT_DYNCREATE(CExtHyperLinkButton, CExtButton)

namespace {

// The shell's Internet-shortcut object and its URL interface (the headers declare no GUIDs).
const GUID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const GUID kIidUniformResourceLocatorA = {0xFBF23B80, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};

bool StartsWithNoCase(LPCTSTR lpszText, LPCTSTR lpszPrefix, int nCount)
{
    if (lstrlenA(lpszText) < nCount)
        return false;
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, lpszText, nCount, lpszPrefix, nCount) == CSTR_EQUAL;
}

}  // namespace

// By default a visited link changes colour and the text is left-aligned, with the underline shown
// only while the link is hovered, pushed or focused.
CExtHyperLinkButton::CExtHyperLinkButton()
    : m_nLinkFlags(LINK_SHOW_VISITED), m_nTextAlign(DT_LEFT), m_clrVisited(RGB(128, 0, 128)), m_bUnderlineAlways(false)
{
    m_clrTextNormal = RGB(0, 0, 255);
    m_clrTextHover = RGB(255, 0, 0);
    SetBtnCursor(32649);   // IDC_HAND
}

CExtHyperLinkButton::~CExtHyperLinkButton() = default;

// Gives an empty text while there is no window, so it can be called before creation.
CString CExtHyperLinkButton::GetText() const
{
    CString strText;
    if (m_hWnd != NULL)
        GetWindowText(strText);
    return strText;
}

// Disabled wins over everything, then hover, pushed or focused, then visited. A visited link that
// has the focus therefore shows the hover colour. A colour of -1 means none is set and the paint
// manager supplies one.
COLORREF CExtHyperLinkButton::GetTextColor(bool bVisited, bool bEnabled, bool, bool bFocused, bool bHover, bool bPushed)
{
    if (!bEnabled)
        return m_clrTextDisabled != (COLORREF)-1 ? m_clrTextDisabled : g_PaintManager->GetColor(16);
    COLORREF clr = m_clrTextNormal;
    if (bHover || bPushed || bFocused)
        clr = m_clrTextHover;
    else if (bVisited)
        clr = m_clrVisited;
    return clr != (COLORREF)-1 ? clr : g_PaintManager->GetColor(18);
}

// ---- clicks ----

void CExtHyperLinkButton::DoClick(bool bSelectFirstItem, bool bOnArrowPart)
{
    if (m_nLinkFlags & LINK_PUSH_BUTTON) {
        // The handle is copied because the object may be gone after the base call. Until the check
        // has passed, only the local copy and the value of this are used. Looking the handle up
        // also catches a window that no longer belongs to this object.
        HWND hWnd = m_hWnd;
        CExtButton::DoClick(bSelectFirstItem, bOnArrowPart);
        // the parent may have destroyed the link in its handler
        if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
            return;
        m_nLinkFlags |= LINK_VISITED;
        InvalidateRect(NULL, TRUE);
        return;
    }
    // Without a set URL the button's own text serves as the address, trimmed of surrounding
    // blanks. A failed click stays silent, as errors are turned off.
    CString strTarget = m_strURL;
    if (strTarget.IsEmpty()) {
        strTarget = GetText();
        strTarget.Trim();
    }
    Navigate(strTarget, VERB_OPEN, false);
}

bool CExtHyperLinkButton::IsWebAddress(LPCTSTR lpszAddress)
{
    if (lpszAddress == NULL)
        return false;
    return StartsWithNoCase(lpszAddress, "http://", 7) || StartsWithNoCase(lpszAddress, "file://", 7) ||
           StartsWithNoCase(lpszAddress, "www.", 4) || StartsWithNoCase(lpszAddress, "web.", 4);
}

bool CExtHyperLinkButton::Navigate(LPCTSTR lpszAddress, int nVerb, bool bShowErrors)
{
    if (lpszAddress == NULL || *lpszAddress == '\0')
        return false;
    HWND hWnd = m_hWnd;
    bool bOpened;
    // The || chain stops at the first success, so the order is the preference. Web addresses go to
    // the registered browser command first; others, such as files, start with the shell and leave
    // the .htm program for last, without messages.
    if (IsWebAddress(lpszAddress))
        bOpened = OpenViaHtmlHandler(lpszAddress, nVerb, bShowErrors) ||
                  OpenViaInternetShortcut(lpszAddress, nVerb, bShowErrors) ||
                  OpenViaShellExecute(lpszAddress, nVerb, bShowErrors);
    else
        bOpened = OpenViaInternetShortcut(lpszAddress, nVerb, false) || OpenViaShellExecute(lpszAddress, nVerb, false) ||
                  OpenViaHtmlHandler(lpszAddress, nVerb, false);
    if (!bOpened)
        return false;
    // Recorded even without a window or when visited links are not shown, so a later painting can
    // use it. Only the repaint needs a live window.
    m_nLinkFlags |= LINK_VISITED;
    if (hWnd != NULL && ::IsWindow(hWnd))
        InvalidateRect(NULL, TRUE);
    return true;
}

// Returns literals, so the caller has nothing to free. For any other verb the result is NULL,
// which ShellExecute takes as the default verb.
LPCSTR CExtHyperLinkButton::VerbName(int nVerb)
{
    switch (nVerb) {
    case VERB_OPEN:
        return "open";
    case VERB_EDIT:
        return "edit";
    case VERB_PRINT:
        return "print";
    default:
        return NULL;
    }
}

// ---- the three ways ----

bool CExtHyperLinkButton::OpenViaInternetShortcut(LPCTSTR lpszAddress, int nVerb, bool)
{
    // Any failure here just returns false, letting Navigate go on to its next way; the unnamed
    // flag is not used, so no message appears.
    IUniformResourceLocatorA* pURL = NULL;
    if (FAILED(::CoCreateInstance(kClsidInternetShortcut, NULL, CLSCTX_INPROC_SERVER, kIidUniformResourceLocatorA,
                                  (void**)&pURL)) ||
        pURL == NULL)
        return false;
    bool bOpened = false;
    if (SUCCEEDED(pURL->SetURL(lpszAddress, IURL_SETURL_FL_GUESS_PROTOCOL))) {
        // the record's real size: 24 bytes on a 64-bit system (the object checks it)
        URLINVOKECOMMANDINFOA info = {};
        info.dwcbSize = sizeof info;
        info.dwFlags = IURL_INVOKECOMMAND_FL_ALLOW_UI;
        info.hwndParent = ::GetDesktopWindow();
        info.pcszVerb = VerbName(nVerb);
        bOpened = SUCCEEDED(pURL->InvokeCommand(&info));
    }
    pURL->Release();
    return bOpened;
}

bool CExtHyperLinkButton::OpenViaShellExecute(LPCTSTR lpszAddress, int nVerb, bool bShowErrors)
{
    // ShellExecute returns a number dressed as a handle: above 32 means success, and the rest are
    // error codes for ErrorText. The cast through UINT_PTR avoids cutting a pointer directly on
    // 64-bit systems.
    const UINT nResult =
        (UINT)(UINT_PTR)::ShellExecuteA(::GetDesktopWindow(), VerbName(nVerb), lpszAddress, NULL, NULL, SW_SHOW);
    if (nResult > 32)
        return true;
    if (bShowErrors)
        ShowOpenError(nResult);
    return false;
}

// Reads the default value of a key under HKEY_CLASSES_ROOT. It counts as found only if it is text,
// not empty and within MAX_REGISTRY_VALUE; on failure before the copy strValue is left empty.
bool CExtHyperLinkButton::ReadClassesValue(LPCTSTR lpszKey, CString& strValue)
{
    strValue.Empty();
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, lpszKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    // room for the longest value, its terminator, and one character more to see a longer one
    char szValue[MAX_REGISTRY_VALUE + 2];
    // The call is offered one byte less than the buffer holds, so szValue[cbValue] below is in
    // range even when the data fills all of it.
    DWORD dwType = 0, cbValue = MAX_REGISTRY_VALUE + 1;
    const LONG nResult = ::RegQueryValueExA(hKey, NULL, NULL, &dwType, (LPBYTE)szValue, &cbValue);
    ::RegCloseKey(hKey);
    // a value too long for the buffer answers ERROR_MORE_DATA: refused, not cut
    if (nResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ) || cbValue > MAX_REGISTRY_VALUE + 1)
        return false;
    szValue[cbValue] = '\0';   // a stored text need not carry its terminator
    // Data of MAX_REGISTRY_VALUE + 1 bytes may be a longest value with its terminator, or one
    // character too many without it. Only the text length tells them apart.
    if (lstrlenA(szValue) > MAX_REGISTRY_VALUE)
        return false;
    strValue = szValue;
    return !strValue.IsEmpty();
}

// Cuts the registered command at its placeholder and puts the quoted address there, so whatever
// followed is dropped. For example, view.exe "%1" /n with page.htm becomes view.exe "page.htm",
// with two blanks before the quote. Without a placeholder the address goes at the end.
// strCommandLine is written only on success.
bool CExtHyperLinkButton::BuildHandlerCommandLine(LPCTSTR lpszRegistered, LPCTSTR lpszAddress, CString& strCommandLine)
{
    CString strLine = lpszRegistered;
    // The quoted form is looked for first; finding the bare %1 inside it would leave a stray
    // opening quote in the line.
    int nCut = strLine.Find("\"%1\"");
    if (nCut < 0)
        nCut = strLine.Find("%1");
    if (nCut >= 0)
        strLine = strLine.Left(nCut);
    // One argument whatever the address holds: quoted, a quote inside written as %22 (as in an
    // address), and backslashes before the closing quote doubled so that it still closes.
    CString strAddress = lpszAddress;
    strAddress.Replace("\"", "%22");
    int nTrailing = 0;
    while (nTrailing < strAddress.GetLength() && strAddress[strAddress.GetLength() - 1 - nTrailing] == '\\')
        ++nTrailing;
    strLine += " \"";
    strLine += strAddress;
    for (int i = 0; i < nTrailing; ++i)
        strLine += '\\';
    strLine += '"';
    if (strLine.GetLength() > MAX_COMMAND_LINE)
        return false;
    strCommandLine = strLine;
    return true;
}

bool CExtHyperLinkButton::OpenViaHtmlHandler(LPCTSTR lpszAddress, int nVerb, bool bShowErrors)
{
    static const char* const kCommandKeys[] = {"\\shell\\open\\command", "\\shell\\edit\\command",
                                               "\\shell\\print\\command"};
    // The verb is used as an index into kCommandKeys, so this check also guards the array, and the
    // keys must stay in the order open, edit, print.
    if (nVerb < VERB_OPEN || nVerb > VERB_PRINT)
        return false;
    CString strType, strRegistered, strCommandLine;
    // Two lookups: the default value of .htm names a file type, say htmlfile, and the command is
    // then read from htmlfile\shell\open\command. If either is absent the method gives up without
    // a message.
    if (!ReadClassesValue(".htm", strType))
        return false;
    if (!ReadClassesValue(strType + kCommandKeys[nVerb], strRegistered))
        return false;
    if (!BuildHandlerCommandLine(strRegistered, lpszAddress, strCommandLine))
        return false;
    // WinExec follows the same rule as ShellExecute, with results above 32 meaning success, so
    // ErrorText serves both.
    const UINT nResult = ::WinExec(strCommandLine, SW_SHOW);
    if (nResult > 32)
        return true;
    if (bShowErrors)
        ShowOpenError(nResult);
    return false;
}

// Codes without a text of their own are shown in decimal and hexadecimal: 10 gives "Unknown Error
// (10=0xA) occurred."
CString CExtHyperLinkButton::ErrorText(UINT nCode)
{
    switch (nCode) {
    case 0:
        return "OS is out of memory or resources.";
    case 2:
        return "File was not found.";
    case 3:
        return "Path was not found.";
    case 5:
        return "OS denied access to the file.";
    case 8:
        return "Not enough memory.";
    case 11:
        return "EXE file is invalid (must run on other platform or error in its image).";
    case 26:
        return "A sharing violation occurred.";
    case 27:
        return "The filename association is incomplete or invalid.";
    case 28:
        return "DDE transaction could not be completed due to request timed out.";
    case 29:
        return "DDE transaction failed.";
    case 30:
        return "DDE transaction was not completed due to other DDE transactions.";
    case 31:
        return "There is no application associated with the given filename extension.";
    case 32:
        return "DLL was not found.";
    default: {
        CString strText;
        strText.Format("Unknown Error (%d=0x%X) occurred.", (int)nCode, nCode);
        return strText;
    }
    }
}

void CExtHyperLinkButton::ShowOpenError(UINT nCode) const
{
    CString strMessage;
    // The cast is needed because Format takes variable arguments and must get a plain pointer. The
    // temporary text lives until the statement ends.
    strMessage.Format("Unable to open hyper link:\n%s", (LPCTSTR)ErrorText(nCode));
    AfxShowMessageBox(m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL, strMessage, NULL, MB_ICONHAND | MB_OK);
}

// ---- painting ----

void CExtHyperLinkButton::PaintButton(CDC& dc, bool)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    bool bBackground = false;
    // Child windows are cut out of the drawing area so the themed background does not paint over
    // them. If no such background is wanted or painted, the solid fill takes its place, so the
    // text always has a fresh ground.
    if (g_PaintManager->NeedsDockerBackground(this)) {
        CExtPaintManager::ExcludeChildAreas(&dc, m_hWnd);
        bBackground = g_PaintManager->PaintDockerBackground(dc, this);
    }
    if (!bBackground)
        dc.FillSolidRect(&rcClient, g_PaintManager->GetColor(1000));
    const bool bFocused = ::GetFocus() == m_hWnd;
    const bool bPushed = (m_nStateFlags & STATE_PUSHED) != 0;
    const bool bEnabled = IsButtonEnabled();
    // Hover is ignored while a popup menu is tracked, so the link does not light up behind an open
    // menu.
    const bool bHover = (m_nStateFlags & STATE_HOVER) != 0 && !CExtPopupMenuWnd::IsAnyMenuTracked();
    // Both flags are needed: one records that the link was opened, the other allows showing it.
    const bool bVisited = (m_nLinkFlags & LINK_VISITED) && (m_nLinkFlags & LINK_SHOW_VISITED);
    PaintText(dc, rcClient, bVisited, bEnabled, (m_nStateFlags & STATE_FOCUS_RECT) != 0, bFocused, bHover, bPushed);
}

void CExtHyperLinkButton::PaintText(CDC& dc, const CRect& rcArea, bool bVisited, bool bEnabled, bool bFocusAllowed,
                                    bool bFocused, bool bHover, bool bPushed)
{
    const CString strText = GetText();
    if (strText.IsEmpty())
        return;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    // This font belongs to the paint manager and must not be deleted. Only the underlined copy
    // made below is owned here, and if it cannot be made the plain font is used.
    HFONT hFont = (HFONT)g_PaintManager->GetFont(CExtPaintManager::FontNormal).GetSafeHandle();
    HFONT hUnderlined = NULL;
    if (bHover || bPushed || bFocused || m_bUnderlineAlways) {
        LOGFONTA lf = {};
        if (hFont != NULL && ::GetObjectA(hFont, sizeof lf, &lf) != 0) {
            lf.lfUnderline = TRUE;
            hUnderlined = ::CreateFontIndirectA(&lf);
        }
    }
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), hUnderlined != NULL ? hUnderlined : hFont);
    const COLORREF clrOld = dc.SetTextColor(GetTextColor(bVisited, bEnabled, bFocusAllowed, bFocused, bHover, bPushed));
    CRect rcText = rcArea;
    rcText.DeflateRect(2, 2);
    CRect rcFocus;
    if (bFocusAllowed) {
        // DT_CALCRECT only measures, changing the rectangle it is given, so a copy is passed and
        // rcText stays intact for the real drawing.
        CRect rcMeasure = rcText;
        dc.DrawText(strText, -1, &rcMeasure, DT_CALCRECT | DT_SINGLELINE);
        const int cxText = rcMeasure.Width();
        const int cx = std::min(cxText, rcText.Width());
        const int cy = std::min(rcMeasure.Height(), rcText.Height());
        rcFocus.SetRect(rcText.left, rcText.top, rcText.left + cx, rcText.top + cy);
        rcFocus.OffsetRect(0, (rcArea.Height() - cy) / 2);
        // The 4 is the 2-pixel margin on both sides. In an area 100 wide, text 40 wide leaves 56:
        // right alignment moves the rectangle from 2 to 58, so it ends at 98, and centring moves
        // it by 28.
        const int nSpare = rcArea.Width() - cxText - 4;
        // DT_LEFT is zero and cannot be tested as a bit, so left alignment is simply the case
        // where neither test holds.
        if (m_nTextAlign & DT_RIGHT)
            rcFocus.OffsetRect(nSpare, 0);
        else if (m_nTextAlign & DT_CENTER)
            rcFocus.OffsetRect(nSpare / 2, 0);
        rcFocus.InflateRect(2, 2, 2, 1);
    }
    dc.DrawText(strText, -1, &rcText, m_nTextAlign | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    // The old font goes back before the underlined one is deleted, because a font still selected
    // in a DC cannot be deleted properly.
    dc.SetTextColor(clrOld);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
    if (hUnderlined != NULL)
        ::DeleteObject(hUnderlined);
    dc.SetBkMode(nOldMode);
    // rcFocus is filled in only when bFocusAllowed is set, so that test must stay here. The
    // rectangle is drawn last, over the finished text.
    if (bFocusAllowed && bFocused)
        dc.DrawFocusRect(&rcFocus);
}
