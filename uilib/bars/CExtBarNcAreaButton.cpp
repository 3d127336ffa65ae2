// Caption buttons: layout in the caption, painting through the current look, hit tests, clicks
// and tool tips of the base and its Expand, Close and Menu kinds.
#include "CExtBarNcAreaButton.h"
#include "CExtControlBar.h"
#include "CExtMiniDockFrameWnd.h"
#include "CExtPaintManagerHolder.h"
#include "CExtResourceManager.h"
#include "CExtPopupMenuWnd.h"
#include "ExtDockBarIds.h"
#include <cstdlib>
#include <cstring>

// Everything here rests on GetBarCaptionRect, which finds the caption a button sits in: the
// floating frame's or the bar's own. Reposition turns that caption into m_rc, and painting, hit
// tests, clicks and tips then use the stored rectangle, so it must run again whenever the caption
// moves or changes size. Hit tests leave hover and pressed in m_nState for the next paint, and a
// click clears them before it acts. The kinds differ in when they show, which glyph they draw and
// what they do to the bar.
IMPLEMENT_DYNCREATE(CExtBarNcAreaButton, CObject)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonExpand, CExtBarNcAreaButton)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonClose, CExtBarNcAreaButton)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonMenu, CExtBarNcAreaButton)

namespace {

// The text of a library string, else the built-in literal.
CString LibraryString(UINT nID, LPCTSTR lpszDefault) {
    // An empty string counts as missing, so a blank resource entry still gives a readable text.
    CString str;
    if (!g_ResourceManager->LoadStringDefault(str, nID) || str.IsEmpty())
        str = lpszDefault;
    return str;
}

// The buttons' share of a floating frame's caption: the caption grown to the frame's edges (the
// frame's caption leaves them a margin of its own).
CRect FloatingCaptionRect(const CExtMiniDockFrameWnd* pMini) {
    CRect rc(pMini->GetCaptionRect());
    // InflateRect takes the four margins separately: left, top, right, bottom. A caption of
    // (4,4)-(196,20) becomes (2,2)-(197,22), one pixel less on the right than on the other sides.
    const RECT rcGrow = {2, 2, 1, 2};
    rc.InflateRect(&rcGrow);
    return rc;
}

// True when the left button alone is down: GetKeyState is negative for a key held, so a middle or
// right button held as well keeps the caption button from looking pressed.
bool MouseButtonsForPress() {
    return ::GetKeyState(VK_LBUTTON) < 0 && ::GetKeyState(VK_MBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0;
}

}  // namespace

CExtBarNcAreaButton::CExtBarNcAreaButton(CExtControlBar* pBar) : m_pBar(pBar), m_rc(0, 0, 0, 0), m_nState(0) {}

bool CExtBarNcAreaButton::IsBarFixedSize() const { return m_pBar != NULL && m_pBar->IsFixedSizeBar(); }
bool CExtBarNcAreaButton::IsBarFloating() const { return m_pBar != NULL && m_pBar->IsFloating(); }
bool CExtBarNcAreaButton::IsBarVisible() const { return m_pBar != NULL && m_pBar->IsVisible(); }

// A floating bar is active while the focus is on its frame or on a window inside it, so focus on a
// sibling in the same frame counts too. Any other bar answers from the lowest bit of its own
// m_nStates.
bool CExtBarNcAreaButton::IsBarActive() const {
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return false;
    if (IsBarFloating()) {
        CFrameWnd* pMini = m_pBar->GetParentFrame();
        HWND hFocus = ::GetFocus();
        return pMini != NULL && hFocus != NULL && (hFocus == pMini->m_hWnd || ::IsChild(pMini->m_hWnd, hFocus));
    }
    return (m_pBar->m_nStates & 1) != 0;
}

// The outputs are cleared first, so each false answer leaves an empty caption and both flags false
// unless IsBarWithGripper sets them. The cases go from the floating frame to the bar itself, and
// rcWindow is always the window whose corner the caption is measured from; callers add its
// top-left corner to get screen coordinates.
bool CExtBarNcAreaButton::GetBarCaptionRect(CRect& rcCaption, CRect& rcWindow, bool* pbHorz, bool* pbText) const {
    rcCaption.SetRectEmpty();
    rcWindow.SetRectEmpty();
    if (pbHorz != NULL)
        *pbHorz = false;
    if (pbText != NULL)
        *pbText = false;
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return false;
    // A floating bar's caption is its floating frame's, drawn by the library's own mini frame;
    // the framework's mini frame draws its own and holds no buttons of ours.
    if (IsBarFloating()) {
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, m_pBar->GetParentFrame());
        // A frame that hosts another bar, such as a container around this one, is not this bar's
        // caption.
        if (pMini == NULL || pMini->GetHostedBar() != m_pBar)
            return false;
        pMini->GetWindowRect(&rcWindow);
        rcCaption = FloatingCaptionRect(pMini);
        if (pbHorz != NULL)
            *pbHorz = true;
        if (pbText != NULL)
            *pbText = true;
        return true;
    }
    // the only visible resizable bar of a floating frame (in a container there) has no caption
    // of its own: the frame's caption is its caption
    if (CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, m_pBar->GetParentFrame())) {
        if (m_pBar->IsSingleVisibleBarInMiniFrame()) {
            pMini->GetWindowRect(&rcWindow);
            rcCaption = FloatingCaptionRect(pMini);
            if (pbHorz != NULL)
                *pbHorz = true;
            if (pbText != NULL)
                *pbText = true;
            return true;
        }
    }
    // The window's rectangle is filled before the gripper is asked for, so a bar without one
    // answers false with rcWindow set and rcCaption empty.
    m_pBar->GetWindowRect(&rcWindow);
    if (!m_pBar->IsBarWithGripper(pbHorz, pbText))
        return false;
    rcCaption = m_pBar->m_rcGrip;
    return true;
}

// The condition common to the kinds, which narrow it further: a docked resizable bar shows Expand
// and Close, a floating resizable one Close, a floating fixed-size one Close and Menu, and a
// docked fixed-size one none.
bool CExtBarNcAreaButton::IsShown() const {
    CRect rcCaption, rcWindow;
    return IsBarVisible() && GetBarCaptionRect(rcCaption, rcWindow) && !rcCaption.IsRectEmpty();
}

void CExtBarNcAreaButton::Reposition(CExtBarNcAreaButton* pPrevShown) {
    CRect rcCaption, rcWindow;
    bool bHorz = false;
    // Emptied before the caption is looked up: a button without a caption then contains no point
    // and PaintGlyph draws nothing.
    m_rc.SetRectEmpty();
    if (!GetBarCaptionRect(rcCaption, rcWindow, &bHorz) || rcCaption.IsRectEmpty())
        return;
    m_rc = rcCaption;
    // A square as high as the deflated caption, set at its right end; later buttons go to the
    // left. In a caption of (0,0)-(200,20) the first button is (183,3)-(197,17). The next one
    // moves by 183 - 3 - 197 = -17 to (166,3)-(180,17), which leaves a gap of 3.
    if (bHorz) {
        m_rc.DeflateRect(2, 3);
        m_rc.left = m_rc.right - m_rc.Height();
        m_rc.OffsetRect(-1, 0);
        if (pPrevShown != NULL)
            m_rc.OffsetRect(pPrevShown->m_rc.left - 3 - m_rc.right, 0);
    } else {
        // In an upright caption the square is as wide as the deflated caption and starts at the
        // top; later buttons go below. A caption of (0,0)-(20,200) gives (3,3)-(17,17), then
        // (3,20)-(17,34).
        m_rc.DeflateRect(3, 2);
        m_rc.bottom = m_rc.top + m_rc.Width();
        m_rc.OffsetRect(0, 1);
        if (pPrevShown != NULL)
            m_rc.OffsetRect(0, pPrevShown->m_rc.bottom + 3 - m_rc.top);
    }
}

void CExtBarNcAreaButton::Paint(CDC&) {}

void CExtBarNcAreaButton::PaintGlyph(CDC& dc, int eGlyph) {
    if (m_rc.IsRectEmpty())
        return;
    // While any menu is tracked, or when the button is drawn on its menu, hover and pressed are
    // left out of the picture; the bits in m_nState stay as they are.
    const bool bMenuTracked = CExtPopupMenuWnd::IsAnyMenuTracked();
    const bool bEnabled = (m_nState & stateDisabled) == 0;
    const bool bForMenu = (m_nState & stateForMenu) != 0;
    const bool bHover = bEnabled && (m_nState & stateHover) != 0 && !bMenuTracked && !bForMenu;
    const bool bPushed = bEnabled && (m_nState & statePressed) != 0 && !bMenuTracked && !bForMenu;
    // the record's last three states: the resizable look (a tool bar's button drawn for its open
    // menu looks like a resizable bar's), the bar is active, the bar floats
    CExtPaintManager::CaptionButtonPaintData data(this, m_rc, eGlyph, bHover, bPushed, bEnabled,
                                                  !(IsBarFixedSize() && !bForMenu), IsBarActive(), IsBarFloating());
    g_PaintManager->PaintCaptionButton(dc, data);
}

// Not a pure query: it updates the hover and pressed bits, so a point outside must be passed as
// well for them to end. Pressed follows the mouse buttons at each call.
UINT CExtBarNcAreaButton::HitTest(const CPoint& point) {
    if (m_rc.PtInRect(point)) {
        m_nState |= stateHover;
        if (MouseButtonsForPress())
            m_nState |= statePressed;
        else
            m_nState &= ~statePressed;
        return HTNOWHERE;
    }
    m_nState &= ~(stateHover | statePressed);
    return HTCLIENT;
}

HCURSOR CExtBarNcAreaButton::GetCursor(const CPoint& point) const {
    static HCURSOR s_hArrow = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    return m_rc.PtInRect(point) ? s_hArrow : NULL;
}

bool CExtBarNcAreaButton::Click(const CPoint& point) { return m_rc.PtInRect(point) != FALSE; }

UINT CExtBarNcAreaButton::HitTestButton(const CPoint& point) {
    // The base is named explicitly because the kinds' HitTest overrides call this function; a
    // virtual call would come back here without end.
    return CExtBarNcAreaButton::HitTest(point) == HTCLIENT ? HTCLIENT : HTMINBUTTON;
}

bool CExtBarNcAreaButton::TakeClick(const CPoint& point) {
    if (!m_rc.PtInRect(point))
        return false;
    // The states end before the caller acts, so a repaint caused by the action draws the button at
    // rest.
    m_nState &= ~(stateHover | statePressed);
    return true;
}

INT_PTR CExtBarNcAreaButton::FillToolInfo(const CPoint&, TOOLINFOA*) { return -1; }

INT_PTR CExtBarNcAreaButton::FillTip(const CPoint&, TOOLINFOA* pTI, UINT nStringID, LPCTSTR lpszDefault) {
    if (pTI == NULL || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return -1;
    const CString strText = LibraryString(nStringID, lpszDefault);
    CRect rcCaption, rcWindow;
    GetBarCaptionRect(rcCaption, rcWindow);
    CRect rc(m_rc);
    // From the button's window to the screen, then to the bar's client area, which is what the
    // tool tip expects with the bar as its hwnd. With the window at (100,50), a button at (183,3)
    // is at (283,53) on the screen.
    rc.OffsetRect(rcWindow.TopLeft());
    m_pBar->ScreenToClient(&rc);
    pTI->rect = rc;
    pTI->uId = (UINT_PTR)m_pBar->GetDlgCtrlID();
    pTI->hwnd = m_pBar->m_hWnd;
    // the caller of the tool hit test frees the text
    char* psz = static_cast<char*>(malloc(strText.GetLength() + 1));
    if (psz != NULL) {
        memcpy(psz, (LPCTSTR)strText, strText.GetLength() + 1);
        pTI->lpszText = psz;
    } else {
        // Without memory the tip is kept, and the tool tip control asks for its text by
        // notification instead.
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return (INT_PTR)m_pBar->GetDlgCtrlID();
}

// ---- Expand ---------------------------------------------------------------------------------------

bool CExtBarNcAreaButtonExpand::IsShown() const {
    return CExtBarNcAreaButton::IsShown() && !IsBarFixedSize() && !IsBarFloating();
}

void CExtBarNcAreaButtonExpand::Paint(CDC& dc) {
    // The disabled bit is refreshed here, before PaintGlyph reads it, so the look follows the
    // row's present state at each paint.
    if (m_pBar->IsSingleInRow(false, false))
        m_nState |= stateDisabled;
    else
        m_nState &= ~stateDisabled;
    const bool bOnly = m_pBar->IsOnlyExpandedInRow();
    if (m_pBar->IsDockedHorizontally())
        PaintGlyph(dc, bOnly ? CExtPaintManager::ArrowRight : CExtPaintManager::ArrowLeft);
    else
        PaintGlyph(dc, bOnly ? CExtPaintManager::ArrowDown : CExtPaintManager::ArrowUp);
}

UINT CExtBarNcAreaButtonExpand::HitTest(const CPoint& point) {
    // a bar alone in its row has nothing to expand or contract: the button shows, not reacts
    const UINT nHit = HitTestButton(point);
    return nHit != HTCLIENT && m_pBar->IsSingleInRow(false, false) ? HTCLIENT : nHit;
}

bool CExtBarNcAreaButtonExpand::Click(const CPoint& point) {
    if (!TakeClick(point))
        return false;
    // The click toggles: the only expanded bar gives the row back, any other takes it and gets the
    // focus. A bar alone in its row is merely given the focus, unless it is active already.
    if (!m_pBar->IsSingleInRow(false, false)) {
        if (m_pBar->IsOnlyExpandedInRow()) {
            m_pBar->MinimizeInRow();
        } else {
            m_pBar->MaximizeInRow();
            m_pBar->SetFocus();
        }
    } else if (!IsBarActive()) {
        m_pBar->SetFocus();
    }
    return true;
}

INT_PTR CExtBarNcAreaButtonExpand::FillToolInfo(const CPoint& point, TOOLINFOA* pTI) {
    if (m_pBar != NULL && m_pBar->IsOnlyExpandedInRow())
        return FillTip(point, pTI, 30047, "Contract");
    return FillTip(point, pTI, 30046, "Expand");
}

// ---- Close ----------------------------------------------------------------------------------------

bool CExtBarNcAreaButtonClose::IsShown() const {
    return CExtBarNcAreaButton::IsShown() && (!IsBarFixedSize() || IsBarFloating());
}

void CExtBarNcAreaButtonClose::Paint(CDC& dc) { PaintGlyph(dc, CExtPaintManager::Close); }

UINT CExtBarNcAreaButtonClose::HitTest(const CPoint& point) {
    return HitTestButton(point);
}

bool CExtBarNcAreaButtonClose::Click(const CPoint& point) {
    if (!TakeClick(point))
        return false;
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(m_pBar);
    // The last FALSE asks for the bar to be hidden at once, not later. Without a frame nothing is
    // hidden, but the click still counts as taken because it was on the button.
    if (pFrame != NULL)
        pFrame->ShowControlBar(m_pBar, FALSE, FALSE);
    return true;
}

INT_PTR CExtBarNcAreaButtonClose::FillToolInfo(const CPoint& point, TOOLINFOA* pTI) {
    return FillTip(point, pTI, 30048, "Hide");
}

// ---- Menu -----------------------------------------------------------------------------------------

bool CExtBarNcAreaButtonMenu::IsShown() const {
    return CExtBarNcAreaButton::IsShown() && IsBarFixedSize() && IsBarFloating();
}

void CExtBarNcAreaButtonMenu::Paint(CDC& dc) { PaintGlyph(dc, CExtPaintManager::ArrowDown); }

UINT CExtBarNcAreaButtonMenu::HitTest(const CPoint& point) {
    return HitTestButton(point);
}

bool CExtBarNcAreaButtonMenu::Click(const CPoint& point) {
    // TakeClick is not used here: the states end wherever the point is, and help mode is checked
    // before the point.
    m_nState &= ~(stateHover | statePressed);
    CFrameWnd* pFrame = CExtControlBar::GetDockSiteFrame(m_pBar);
    if (CExtControlBar::IsFrameInHelpMode(pFrame != NULL ? static_cast<CWnd*>(pFrame) : m_pBar))
        return true;   // handled: in context-help mode the click only asks for help
    if (!m_rc.PtInRect(point) || pFrame == NULL)
        return false;
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    if (!pPopup->CreatePopupMenu(pFrame->m_hWnd)) {
        delete pPopup;
        return false;
    }
    CExtControlBar::POPUP_MENU_EVENT_DATA data(eventMenuButton, pPopup, m_pBar, CPoint(-1, -1), WM_NCLBUTTONDOWN);
    // The target is notified twice with the same popup. A true answer to the first call leaves out
    // the default submenu of bars; the second call comes after that submenu is in place, and its
    // answer is not used.
    if (!data.NotifyTarget(false)) {
        CExtPopupMenuWnd* pBars = new CExtPopupMenuWnd;
        if (pBars->CreatePopupMenu(pFrame->m_hWnd) &&
            CExtControlBar::FillBarsContextMenu(pFrame, pBars, eventMenuButtonBars, m_pBar, WM_NCLBUTTONDOWN, 0) &&
            pBars->GetItemCount() > 0) {
            pPopup->InsertSubMenu(pBars, -1, LibraryString(30009, "&Show/hide panels"));
        } else {
            delete pBars;   // nothing to list: no item
        }
    }
    data.NotifyTarget(true);
    // An empty popup is never shown, and the click is then reported as not handled.
    if (pPopup->GetItemCount() == 0) {
        delete pPopup;
        return false;
    }
    CRect rcCaption, rcWindow;
    GetBarCaptionRect(rcCaption, rcWindow);
    CRect rcAnchor(m_rc);
    rcAnchor.OffsetRect(rcWindow.TopLeft());
    // The anchor is the button on the screen, one pixel larger on each side, and the point is its
    // centre. With the window at (100,50), a button of (183,3)-(197,17) gives (282,52)-(298,68)
    // and the point (290,60).
    rcAnchor.InflateRect(1, 1);
    const CPoint pt(rcAnchor.left + rcAnchor.Width() / 2, rcAnchor.top + rcAnchor.Height() / 2);
    pFrame->SetFocus();
    // The button itself is the cookie PaintForMenu gets back, so it must outlive the popup's use
    // of that callback. The popup is deleted here only when tracking fails.
    if (!pPopup->TrackPopupMenu(0x824, pt.x, pt.y, &rcAnchor, this, PaintForMenu, NULL, true)) {
        delete pPopup;
        return false;
    }
    return true;
}

bool CExtBarNcAreaButtonMenu::PaintForMenu(LPVOID pCookie, CDC& dc, const CWnd& wndPopup, const CRect& rcArea) {
    CExtBarNcAreaButtonMenu* pThis = static_cast<CExtBarNcAreaButtonMenu*>(pCookie);
    if (pThis == NULL || rcArea.IsRectEmpty() || wndPopup.GetSafeHwnd() == NULL)
        return false;
    CRect rcCaption, rcWindow;
    pThis->GetBarCaptionRect(rcCaption, rcWindow);
    CPoint ptPopup(0, 0);
    ::ClientToScreen(wndPopup.m_hWnd, &ptPopup);
    const CPoint ptOld = dc.GetViewportOrg();
    // Shifts the origin so that m_rc, relative to the caption's window, lands at the same screen
    // place on the popup's surface. With the window at (100,50) and the popup's client area at
    // (283,67) the shift is (-183,-17).
    dc.SetViewportOrg(ptOld + (rcWindow.TopLeft() - ptPopup));
    // Set for this one paint only. Left on, it would keep hover and pressed out of the ordinary
    // caption paints too.
    pThis->m_nState |= stateForMenu;
    pThis->Paint(dc);
    pThis->m_nState &= ~stateForMenu;
    dc.SetViewportOrg(ptOld);
    return true;
}

INT_PTR CExtBarNcAreaButtonMenu::FillToolInfo(const CPoint& point, TOOLINFOA* pTI) {
    return FillTip(point, pTI, 30049, "Options");
}
