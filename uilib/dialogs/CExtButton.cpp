// Skinned push button (see CExtButton.h).
#include "CExtButton.h"
#include "CExtCmdIcon.h"
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"
#include "CExtResourceManager.h"
#include "CExtToolControlBar.h"
#include <afxdocking.h>
#include "CDockBar.h"
#include "CMiniFrameWnd.h"

// Turns a standard Windows button into an owner-drawn one whose look, clicks and drop-down menu
// are driven by bits in m_nStateFlags. Mouse, capture, focus and keyboard handlers change the
// hover, pushed, tracking and key-press bits and invalidate the window; PaintButton later reads
// those bits and hands the result to the paint manager. A finished press goes to DoClick, which
// flips a check type, opens the menu or sends BN_CLICKED to the parent. Subclassing must come
// first, because it stores the logical button type and then replaces the real style. Code that
// calls out to the parent checks the window again before touching members.
IMPLEMENT_DYNCREATE(CExtButton, CButton)

BEGIN_MESSAGE_MAP(CExtButton, CButton)
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ENABLE()
    ON_REGISTERED_MESSAGE(CExtControlBar::g_nMsgPutToPopupMenu, OnPutToPopupMenu)
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChangeMessage)
    ON_MESSAGE(WM_THEMECHANGED, OnThemeChangedMessage)
END_MESSAGE_MAP()

CExtButton::CExtButton()
    : m_dwMenuOpt(4), m_nMenuOwnerValue(0), m_nAlign(5), m_nButtonType(BS_PUSHBUTTON), m_nCheck(0),
      m_nStateFlags(STATE_FOCUS_RECT | STATE_BORDER), m_nOptFlags(0), m_nPressedPart(0),
      m_clrTextDisabled((COLORREF)-1), m_clrTextNormal((COLORREF)-1), m_clrTextHover((COLORREF)-1),
      m_clrTextPressed((COLORREF)-1), m_hCursor(NULL), m_bOwnCursor(false), m_hIconHover(NULL), m_hIconNormal(NULL)
{
}

CExtButton::~CExtButton()
{
    if (m_wndToolTip.m_hWnd != NULL && ::IsWindow(m_wndToolTip.m_hWnd))
        m_wndToolTip.DestroyWindow();
    // Null handles run the normal replacement path, which frees the held icons; with no live
    // window it skips the repaint.
    SetIcon((HICON)NULL, (HICON)NULL);
    // -1 frees a cursor loaded for this button and leaves a shared system cursor alone.
    SetBtnCursor(-1);
    m_menu.DestroyMenu();
}

// ---- small queries ----

bool CExtButton::IsPushButtonType() const
{
    // Types found neither here nor in IsCheckButtonType, such as BS_GROUPBOX, make DoClick do
    // nothing.
    return m_nButtonType == BS_PUSHBUTTON || m_nButtonType == BS_DEFPUSHBUTTON || m_nButtonType == BS_USERBUTTON ||
           m_nButtonType == BS_OWNERDRAW;
}

bool CExtButton::IsCheckButtonType() const
{
    switch (m_nButtonType) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

bool CExtButton::IsButtonEnabled() const
{
    // no window of the program hosts controls in a design mode: the window's own state
    return m_hWnd != NULL && ::IsWindowEnabled(m_hWnd);
}

HFONT CExtButton::GetParentFont() const
{
    HWND hParent = ::GetParent(m_hWnd);
    return hParent != NULL ? (HFONT)::SendMessageA(hParent, WM_GETFONT, 0, 0) : NULL;
}

void CExtButton::GetButtonRects(CRect& rcMain, CRect& rcArrow) const
{
    // Without STATE_SPLIT the arrow rectangle is empty at the right edge. With it, an
    // ARROW_PART_WIDTH of 12 would cut a 100-pixel client into main 0 to 88 and arrow 88 to 100.
    GetClientRect(&rcMain);
    rcArrow = rcMain;
    rcArrow.left = rcMain.right;
    if (m_nStateFlags & STATE_SPLIT) {
        rcArrow.left = rcMain.right - ARROW_PART_WIDTH;
        rcMain.right = rcArrow.left;
    }
}

int CExtButton::HitTestParts(CPoint ptClient) const
{
    // Returns 1 for the main part, 2 for the arrow and 0 for neither. PtInRect leaves out the
    // right edge, so the shared border column belongs to the arrow.
    CRect rcMain, rcArrow;
    GetButtonRects(rcMain, rcArrow);
    if (rcMain.PtInRect(ptClient))
        return 1;
    if ((m_nStateFlags & STATE_SPLIT) && rcArrow.PtInRect(ptClient))
        return 2;
    return 0;
}

int CExtButton::HitTestCursor() const
{
    POINT pt;
    if (!::GetCursorPos(&pt))
        return 0;
    ::ScreenToClient(m_hWnd, &pt);
    return HitTestPoint(pt);
}

int CExtButton::HitTestPoint(CPoint ptClient) const
{
    // The trip through screen coordinates is needed because a captured mouse also reports points
    // outside the button or over a window covering it; WindowFromPoint turns those into 0.
    POINT pt = ptClient;
    ::ClientToScreen(m_hWnd, &pt);
    if (::WindowFromPoint(pt) != m_hWnd)
        return 0;
    if ((m_nStateFlags & STATE_SPLIT) == 0)
        return 1;
    ::ScreenToClient(m_hWnd, &pt);
    return HitTestParts(pt);
}

// ---- icons and cursor ----

void CExtButton::SetIcon(HICON hIconHover, HICON hIconNormal)
{
    // The button owns both handles. They are often the same one, since a missing normal icon falls
    // back to the hover icon, and this test keeps that handle from being destroyed twice. A caller
    // must not pass in a handle already held, because the old ones go before the new ones are
    // stored.
    if (m_hIconNormal != NULL && m_hIconNormal != m_hIconHover)
        ::DestroyIcon(m_hIconNormal);
    if (m_hIconHover != NULL)
        ::DestroyIcon(m_hIconHover);
    m_hIconHover = hIconHover;
    m_hIconNormal = hIconNormal != NULL ? hIconNormal : hIconHover;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        Repaint();
}

namespace {

HICON LoadIconById(UINT nIconId)
{
    if (nIconId == 0)
        return NULL;
    HINSTANCE hModule = g_ResourceManager->FindResourceDefault(RT_GROUP_ICON, MAKEINTRESOURCEA(nIconId));
    if (hModule == NULL)
        return NULL;
    // Loaded without LR_SHARED, so the handle is private to the caller and SetIcon may destroy it
    // later.
    return (HICON)::LoadImageA(hModule, MAKEINTRESOURCEA(nIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
}

}  // namespace

void CExtButton::SetIcon(UINT nIconIdHover, UINT nIconIdNormal)
{
    HICON hIconHover = LoadIconById(nIconIdHover);
    // A zero id, or a load that fails, gives NULL here, and the hover icon then serves both
    // states.
    HICON hIconNormal = nIconIdNormal != 0 ? LoadIconById(nIconIdNormal) : NULL;
    SetIcon(hIconHover, hIconNormal);
}

bool CExtButton::SetBtnCursor(int nCursorID)
{
    // The old cursor goes first, so a failed load leaves the button with no cursor of its own and
    // OnSetCursor falls back to the base class.
    if (m_hCursor != NULL && m_bOwnCursor)
        ::DestroyCursor(m_hCursor);
    m_hCursor = NULL;
    m_bOwnCursor = false;
    if (nCursorID == -1)
        return true;
    // A cursor in the program's resources wins over the system cursor with the same id. It is
    // loaded as a private copy, hence the ownership flag set below.
    HINSTANCE hModule = g_ResourceManager->FindResourceDefault(RT_GROUP_CURSOR, MAKEINTRESOURCEA(nCursorID));
    if (hModule != NULL)
        m_hCursor = (HCURSOR)::LoadImageA(hModule, MAKEINTRESOURCEA(nCursorID), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
    if (m_hCursor != NULL) {
        m_bOwnCursor = true;
        return true;
    }
    // the system's cursor of that id: shared by every window, never the button's to destroy
    m_hCursor = ::LoadCursorA(NULL, MAKEINTRESOURCEA(nCursorID));
    return m_hCursor != NULL;
}

// ---- subclassing ----

void CExtButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    const DWORD dwStyle = GetStyle();
    // The type has to be saved before BM_SETSTYLE overwrites it; from then on m_nButtonType, not
    // the window style, says what kind of button this is.
    m_nButtonType = dwStyle & 0x0F;
    // still the system's own procedure: the real style becomes owner-drawn
    ::SendMessageA(m_hWnd, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    CFont& font = pPM->GetFont(m_nButtonType == BS_DEFPUSHBUTTON ? CExtPaintManager::FontBold : CExtPaintManager::FontNormal);
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask keeps both bits and each value must
    // be compared whole. With neither bit set, push buttons and push-like ones are centred (5) and
    // the others go left (4).
    const DWORD dwAlign = dwStyle & BS_CENTER;
    if (dwAlign == BS_LEFT)
        m_nAlign = 4;
    else if (dwAlign == BS_RIGHT)
        m_nAlign = 6;
    else if (dwAlign == BS_CENTER)
        m_nAlign = 5;
    else
        m_nAlign = (IsPushButtonType() || (dwStyle & BS_PUSHLIKE)) ? 5 : 4;
    // Posted, not sent, so that it arrives once subclassing is complete and goes through this
    // class's WindowProc, which paints the button in its enabled or disabled look.
    PostMessage(WM_ENABLE, ::IsWindowEnabled(m_hWnd), 0);
}

// ---- capture ----

void CExtButton::TakeCapture()
{
    if (CExtMouseCaptureSink::GetCapture() != m_hWnd)
        static_cast<CExtMouseCaptureSink*>(this)->SetCapture(m_hWnd);   // through the overridable take
}

void CExtButton::GiveUpCapture()
{
    // Capture is released only when this button holds it; otherwise another window, such as an
    // open menu, could lose its own.
    if (m_hWnd != NULL && CExtMouseCaptureSink::GetCapture() == m_hWnd)
        CExtMouseCaptureSink::ReleaseCapture();
}

void CExtButton::DropMouseState()
{
    // Read before the bits are cleared, so that a button that was idle is not repainted for
    // nothing.
    const bool bChanged = (m_nStateFlags & (STATE_HOVER | STATE_PUSHED | STATE_TRACKING | STATE_KEY_PRESS)) != 0;
    // Cleared before the capture is released: a WM_CAPTURECHANGED that follows then finds no hover
    // or pushed bit and does no second repaint.
    m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED | STATE_TRACKING | STATE_KEY_PRESS);
    m_nPressedPart = 0;
    GiveUpCapture();
    if (bChanged && ::IsWindow(m_hWnd))
        Repaint();
}

void CExtButton::Repaint()
{
    // Only invalidates. Several calls within one handler end in a single WM_PAINT.
    InvalidateRect(NULL, TRUE);
}

// ---- mouse ----

void CExtButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // While Space holds the button down, the mouse handlers stay out, so the two kinds of press
    // cannot mix.
    if (m_nStateFlags & STATE_KEY_PRESS)
        return;
    CButton::OnMouseMove(nFlags, point);
    const int nPart = HitTestPoint(point);
    const bool bTracking = (m_nStateFlags & STATE_TRACKING) != 0;
    // During a press only the part that was pressed counts as "over". Press the main part (1) and
    // drag to the arrow (2): bOver turns false and the pushed look drops; drag back and it
    // returns.
    const bool bOver = bTracking ? (nPart == m_nPressedPart && nPart != 0) : nPart != 0;
    if (bOver && CExtPopupMenuWnd::AreWindowsInSameTopLevel(m_hWnd, ::GetActiveWindow(), true, true, true)) {
        // Capture is taken for mere hovering too. Without it the move that leaves the window would
        // go elsewhere and the hover look would stay on.
        TakeCapture();
        // Acts only when hover begins, so further moves inside the button cause no repaints.
        if ((m_nStateFlags & STATE_HOVER) == 0) {
            m_nStateFlags |= STATE_HOVER;
            if ((nFlags & MK_LBUTTON) && bTracking)
                m_nStateFlags |= STATE_PUSHED;
            else
                m_nStateFlags &= ~STATE_PUSHED;
            Repaint();
        }
    } else {
        // A press in progress keeps the capture outside the button, so that dragging back in and
        // the final release still arrive here.
        if (!bTracking)
            GiveUpCapture();
        if (m_nStateFlags & STATE_HOVER) {
            m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED);
            Repaint();
        }
    }
}

void CExtButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nStateFlags & STATE_KEY_PRESS)
        return;
    CButton::OnLButtonDown(nFlags, point);
    // Remembered for the whole press: OnMouseMove and OnLButtonUp compare against it, and
    // PaintButton uses it to choose which half looks pushed. A value of 0 starts no tracking.
    m_nPressedPart = HitTestPoint(point);
    if (m_nPressedPart != 0) {
        m_nStateFlags |= STATE_HOVER | STATE_PUSHED | STATE_TRACKING;
        TakeCapture();
        Repaint();
    }
}

void CExtButton::OnLButtonUp(UINT, CPoint point)
{
    if (m_nStateFlags & STATE_KEY_PRESS)
        return;
    const int nPart = HitTestPoint(point);
    // A click needs a press begun here, a button still shown as pushed, and a release on the same
    // part: pressing the arrow (2) and releasing on the main part (1) gives none. The base handler
    // is not called, so the system's procedure adds no BN_CLICKED of its own to the one from
    // DoClick.
    const bool bClick = (m_nStateFlags & STATE_PUSHED) && (m_nStateFlags & STATE_TRACKING) && nPart == m_nPressedPart;
    // State and capture are cleared before DoClick, which may open a menu or let the parent show a
    // dialog or destroy the button. Nothing after that call touches a member.
    m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED | STATE_TRACKING);
    m_nPressedPart = 0;
    GiveUpCapture();
    Repaint();
    if (bClick && IsButtonEnabled() && (GetStyle() & WS_VISIBLE))
        DoClick(false, (m_nStateFlags & STATE_SPLIT) != 0 && nPart == 2);
}

void CExtButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    // With the pushed bit gone, a later mouse release is no click unless a move over the pressed
    // part sets the bit again.
    if (m_nStateFlags & (STATE_HOVER | STATE_PUSHED)) {
        GiveUpCapture();
        m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED);
        Repaint();
    }
}

void CExtButton::OnCaptureChanged(CWnd* pWnd)
{
    // A notice naming this very button as the new capture owner is not a loss and changes nothing.
    if ((m_nStateFlags & (STATE_HOVER | STATE_PUSHED)) && (pWnd == NULL || pWnd->GetSafeHwnd() != m_hWnd)) {
        m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED);
        Repaint();
    }
    CButton::OnCaptureChanged(pWnd);
}

BOOL CExtButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A set cursor applies whatever the hit-test code; TRUE stops any further cursor handling.
    if (m_hCursor != NULL) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// ---- keyboard ----

BOOL CExtButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip window is made on the first message seen while no menu is tracked, and starts
    // inactive. It is fed no events during menu tracking.
    if (!CExtPopupMenuWnd::IsAnyMenuTracked()) {
        if (m_wndToolTip.m_hWnd == NULL && m_wndToolTip.Create(this))
            m_wndToolTip.Activate(FALSE);
        if (m_wndToolTip.m_hWnd != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE)) {
        // The keys are swallowed even when they cannot act: on a disabled or hidden button, or
        // during a mouse press.
        if (!IsButtonEnabled() || (GetStyle() & WS_VISIBLE) == 0 || (m_nStateFlags & STATE_TRACKING))
            return TRUE;
        const bool bDown = pMsg->message == WM_KEYDOWN;
        // Enter clicks when it goes down, Space when it comes up. The Space press sets
        // STATE_KEY_PRESS, and only a release that finds that bit counts.
        if ((bDown && pMsg->wParam == VK_RETURN) || (!bDown && pMsg->wParam == VK_SPACE)) {
            if (!bDown && (m_nStateFlags & STATE_KEY_PRESS) == 0 && pMsg->wParam == VK_SPACE)
                return TRUE;   // a Space released that was not pressed here
            GiveUpCapture();
            m_nStateFlags &= ~(STATE_HOVER | STATE_PUSHED | STATE_TRACKING | STATE_KEY_PRESS);
            Repaint();
            // A keyboard click asks for the first menu item to be selected. The second argument is
            // false, so on a split button a key sends the command instead of opening the menu.
            DoClick(true, false);
        } else if (bDown && pMsg->wParam == VK_SPACE) {
            // Auto-repeat of a held Space comes back here and sets the same bits again, with no
            // extra click.
            m_nStateFlags |= STATE_HOVER | STATE_PUSHED | STATE_KEY_PRESS;
            TakeCapture();
            Repaint();
        }
        return TRUE;
    }
    return CButton::PreTranslateMessage(pMsg);
}

// ---- clicks and menus ----

void CExtButton::DoClick(bool bSelectFirstItem, bool bOnArrowPart)
{
    // Kept in a local because the parent's handler may destroy the button, after which m_hWnd can
    // no longer be relied on.
    HWND hWnd = m_hWnd;
    HWND hParent = ::GetParent(hWnd);
    if (hParent == NULL)
        return;
    const WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED);
    if (IsCheckButtonType()) {
        // The value goes through the messages so that WindowProc stores it in m_nCheck: 0 becomes
        // 1 and any other value becomes 0. It changes before WM_COMMAND, so a parent that asks for
        // the check state in its handler gets the new one.
        SendMessage(BM_SETCHECK, SendMessage(BM_GETCHECK, 0, 0) == 0, 0);
        ::SendMessageA(hParent, WM_COMMAND, wParam, (LPARAM)hWnd);
        if (::IsWindow(hWnd))
            Repaint();
    } else if (IsPushButtonType()) {
        // True from TrackButtonMenu means the menu took the click, even if it could not be shown,
        // so no BN_CLICKED follows. On a split button only the arrow part gets this far.
        if (((m_nStateFlags & STATE_SPLIT) == 0 || bOnArrowPart) && TrackButtonMenu(bSelectFirstItem))
            return;
        ::SendMessageA(hParent, WM_COMMAND, wParam, (LPARAM)hWnd);
        // the parent may have destroyed the button in its handler
        if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
            Repaint();
    }
}

bool CExtButton::TrackButtonMenu(bool bSelectFirstItem)
{
    // The one case that returns false: without a menu, DoClick goes on to send the plain command.
    if (!HasMenu())
        return false;
    HWND hWnd = m_hWnd;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(hWnd);
    LPCTSTR lpszProfile = profile;
    g_CmdManager->UpdateFromMenu(lpszProfile, m_menu.GetSafeHmenu(), false, true, true);

    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    pPopup->SetOwnerValue(m_nMenuOwnerValue);
    UINT nFlags = m_dwMenuOpt;
    UINT nAlign = 0;
    CWnd* pOwner = GetParent();
    // On a control bar this replaces the alignment and the owner; elsewhere the arguments keep the
    // values set above.
    MenuOwnerOnBars(nFlags, nAlign, pOwner);
    // The walk up the bars can end with no window at all; the direct parent's handle then stands
    // in as owner.
    HWND hWndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : ::GetParent(hWnd);
    // The popup is deleted here whenever building or tracking it fails, and is not deleted after a
    // successful track.
    if (!pPopup->UpdateFromMenu(hWndOwner, &m_menu, true, true)) {
        delete pPopup;
        return true;
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const CPoint ptAnchor = rcWindow.CenterPoint();
    SetFocus();
    // A plain menu button passes no place for the result and is done once tracking returns. A
    // selector button asks for the chosen id and takes it over as its own.
    if ((m_nStateFlags & STATE_SELECTOR) == 0) {
        nFlags = nAlign | nFlags | 0x20 | (bSelectFirstItem ? 0x40 : 0);
        if (!pPopup->TrackPopupMenu(nFlags, ptAnchor.x, ptAnchor.y, &rcWindow, this, PaintCombinedArea, NULL, true))
            delete pPopup;
        return true;
    }
    UINT nChosen = 0;
    nFlags = nAlign | nFlags | 0x2A0 | (bSelectFirstItem ? 0x40 : 0);
    if (!pPopup->TrackPopupMenu(nFlags, ptAnchor.x, ptAnchor.y, &rcWindow, this, PaintCombinedArea, &nChosen, true)) {
        delete pPopup;
        return true;
    }
    // 0 means that nothing was chosen. The window may also have gone while the menu was up, so the
    // saved handle is tested before any member is used.
    if (nChosen == 0 || !::IsWindow(hWnd))
        return true;
    // From now on DoClick sends this id, so the main part of a split selector repeats the last
    // choice.
    SetDlgCtrlID((int)nChosen);
    if (m_nOptFlags & 1) {
        CExtCmdItem* pCmd = g_CmdManager->GetCommand(lpszProfile, nChosen);
        // The toolbar text is preferred; the menu text fills in when it is empty.
        if (pCmd != NULL)
            SetWindowText(!pCmd->m_sToolbarText.IsEmpty() ? pCmd->m_sToolbarText : pCmd->m_sMenuText);
        CExtCmdIcon* pIcon = g_CmdManager->GetCommandIcon(lpszProfile, nChosen);
        // Copied because SetIcon takes ownership and destroys the icon later, while the original
        // stays with the command manager. A command without an icon clears the old one.
        HICON hIcon = (pIcon != NULL && !pIcon->IsEmpty()) ? ::CopyIcon(pIcon->GetHICON()) : NULL;
        SetIcon(hIcon, NULL);
    }
    ::SendMessageA(::GetParent(hWnd), WM_COMMAND, (WPARAM)nChosen, (LPARAM)hWnd);
    if (::IsWindow(hWnd))
        Repaint();
    return true;
}

bool CExtButton::MenuOwnerOnBars(UINT& nFlags, UINT& nAlign, CWnd*& pOwner) const
{
    CWnd* pWnd = GetParent();
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return false;
    // Bars can be nested; only the innermost one that has a dock bar decides the alignment.
    bool bAligned = false;
    while (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        CControlBar* pBar = static_cast<CControlBar*>(pWnd);
        if (!bAligned && pBar->m_pDockBar != NULL) {
            bAligned = true;
            // The low four bits are emptied so that they cannot mix with nAlign. With the default
            // option 4 on a left dock bar, 4 becomes 0 and then 0 | 1 gives 1; left in place, the
            // result would be 5.
            nFlags &= ~0x0Fu;
            switch (pBar->m_pDockBar->GetDlgCtrlID()) {
            case AFX_IDW_DOCKBAR_LEFT:
                nAlign = 1;
                break;
            case AFX_IDW_DOCKBAR_RIGHT:
                nAlign = 3;
                break;
            case AFX_IDW_DOCKBAR_BOTTOM:
                nAlign = 6;
                break;
            default:   // top, floating
                nAlign = 4;
                break;
            }
        }
        pWnd = pWnd->GetParent();
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
            // For a floating bar the owner is the frame behind the mini frame, not the floating
            // window itself.
            pWnd = pWnd->GetParentFrame();
            break;
        }
    }
    pOwner = pWnd;
    return true;
}

bool CExtButton::PaintCombinedArea(LPVOID pCookie, CDC& dc, const CWnd& wndPopup, const CRect& rcArea)
{
    CExtButton* pButton = static_cast<CExtButton*>(pCookie);
    // pCookie is the button that TrackButtonMenu passed along with this callback; false tells the
    // popup that nothing was drawn.
    if (rcArea.IsRectEmpty() || pButton == NULL || !::IsWindow(pButton->m_hWnd))
        return false;
    CPoint ptButton(0, 0), ptPopup(0, 0);
    ::ClientToScreen(pButton->m_hWnd, &ptButton);
    ::ClientToScreen(wndPopup.GetSafeHwnd(), &ptPopup);
    // Moves the origin so that the button's own coordinates land in the right place on the popup's
    // DC. A button at screen (100, 50) and a popup at (100, 72) give (0, -22), which puts the
    // button's top 22 pixels above the popup's. The old origin is restored afterwards.
    const CPoint ptOld = dc.SetViewportOrg(CPoint(ptButton.x - ptPopup.x, ptButton.y - ptPopup.y));
    pButton->PaintButton(dc, true);
    dc.SetViewportOrg(ptOld);
    return true;
}

bool CExtButton::PutToPopupMenu(CExtPopupMenuWnd* pPopup)
{
    if (!HasMenu() || pPopup == NULL)
        return false;
    CExtPopupMenuWnd* pSub = new CExtPopupMenuWnd;
    const HWND hWndOwner = pPopup->GetOwnerWindow();
    // Until InsertSubMenu succeeds the submenu belongs to this method, so each failure path
    // deletes it.
    if (!pSub->CreatePopupMenu(hWndOwner) || !pSub->UpdateFromMenu(hWndOwner, &m_menu, true, true)) {
        delete pSub;
        return false;
    }
    CString strText;
    const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(m_hWnd);
    CExtCmdItem* pCmd = g_CmdManager->GetCommand(profile, (UINT)GetDlgCtrlID());
    if (pCmd != NULL)
        strText = pCmd->m_sMenuText;
    if (strText.IsEmpty())
        GetWindowText(strText);
    // The popup gets a copy, as the button goes on using and later destroys its own icon. If the
    // insertion fails, the copy is destroyed here.
    HICON hIcon = m_hIconHover != NULL ? ::CopyIcon(m_hIconHover) : NULL;
    if (!pPopup->InsertSubMenu(pSub, -1, strText, hIcon)) {
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
        delete pSub;
        return false;
    }
    return true;
}

LRESULT CExtButton::OnPutToPopupMenu(WPARAM wParam, LPARAM)
{
    // The sender passes the popup's pointer in wParam; 1 means that the button added its menu.
    return PutToPopupMenu(reinterpret_cast<CExtPopupMenuWnd*>(wParam)) ? 1 : 0;
}

// ---- window procedure ----

LRESULT CExtButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        // The check value lives in m_nCheck because the real window is owner-drawn, and the system
        // keeps no check state for that style.
        return m_nCheck;
    case BM_SETCHECK:
        m_nCheck = (UINT)wParam;
        Repaint();
        return 0;
    case BM_SETSTYLE:
        // only the look: the real style stays owner-drawn
        m_nButtonType = (UINT)wParam & 0x0F;
        Repaint();
        return 0;
    case WM_LBUTTONDBLCLK:
        return 0;   // a double click is not a second click
    case WM_NOTIFY: {
        const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr != NULL && m_wndToolTip.m_hWnd != NULL && pHdr->hwndFrom == m_wndToolTip.m_hWnd && pHdr->code == TTN_SHOW)
            ::SetWindowPos(m_wndToolTip.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    }
    case WM_ENABLE:
        if (!wParam)
            DropMouseState();   // a disabled button holds no capture
        break;
    case WM_SHOWWINDOW:
        if (!wParam)
            DropMouseState();
        break;
    case WM_WINDOWPOSCHANGED:
        // Hiding through SetWindowPos need not bring a WM_SHOWWINDOW, so the hide flag is tested
        // here as well.
        if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW)
            DropMouseState();
        break;
    case WM_DESTROY:
        GiveUpCapture();
        break;
    case WM_MOUSEMOVE:
        // Once a menu is being tracked on the bars, moving over a button on a tool bar opens its
        // menu without a click, and the normal hover handling is skipped.
        if (CExtToolControlBar::g_bMenuTracking && GetParent() != NULL &&
            GetParent()->IsKindOf(RUNTIME_CLASS(CExtToolControlBar))) {
            TrackButtonMenu(false);
            return 0;
        }
        break;
    default:
        // The messages below are numbers held in variables, so they cannot be case labels. A
        // nonzero lParam selects the first item.
        if (message == CExtToolControlBar::g_nMsgContinueTrackMenu) {
            TrackButtonMenu(lParam != 0);
            return 1;
        }
        if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu || message == CExtPopupMenuWnd::g_nMsgPopupNext ||
            message == CExtPopupMenuWnd::g_nMsgPopupPrev || message == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded ||
            message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed || message == CExtPopupMenuWnd::g_nMsgPopupDrawItem ||
            message == CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea) {
            HWND hParent = ::GetParent(m_hWnd);
            // Menu notifications that reach the button go unchanged to its parent, whose answer is
            // returned as the button's own.
            return hParent != NULL ? ::SendMessageA(hParent, message, wParam, lParam) : 0;
        }
        break;
    }
    HWND hWnd = m_hWnd;
    LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
    case WM_SETTEXT:
    case WM_WINDOWPOSCHANGED:
    case BM_SETSTATE:
    case BM_CLICK:
    case BM_SETIMAGE:
        // The handle must still map to this very object before a member is used. The test compares
        // the pointer without following it, so it works even if the object was deleted during the
        // call.
        if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
            Repaint();
        break;
    default:
        break;
    }
    return lResult;
}

LRESULT CExtButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    LRESULT lResult = CButton::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
    case WM_SETTEXT:
    case WM_WINDOWPOSCHANGED:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
    case BM_SETIMAGE:
        // Covers messages that handlers pass on with Default(). The system's procedure may draw
        // its own button face for some of them, and the invalidation brings the skinned one back.
        // Only the saved handle is used, not the object.
        if (::IsWindow(hWnd))
            ::InvalidateRect(hWnd, NULL, TRUE);
        break;
    default:
        break;
    }
    return lResult;
}

// ---- system changes ----

void CExtButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    g_PaintManager.OnSysColorChange(this);
    g_CmdManager.OnSysColorChange(this);
}

LRESULT CExtButton::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam)
{
    // The default handling runs first and its result is what the sender gets; the paint manager is
    // then told before the command manager. The display and theme handlers keep the same order.
    LRESULT lResult = Default();
    g_PaintManager.OnSettingChange(this, (UINT)wParam, (LPCTSTR)lParam);
    g_CmdManager.OnSettingChange(this, (UINT)wParam, (LPCTSTR)lParam);
    return lResult;
}

LRESULT CExtButton::OnDisplayChangeMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = Default();
    g_PaintManager.OnDisplayChange(this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
    g_CmdManager.OnDisplayChange(this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
    return lResult;
}

LRESULT CExtButton::OnThemeChangedMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = Default();
    g_PaintManager.OnThemeChanged(this, wParam, lParam);
    g_CmdManager.OnThemeChanged(this, wParam, lParam);
    return lResult;
}

// ---- painting ----

BOOL CExtButton::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because PaintButton covers it itself; a separate erase
    // would flicker.
    return TRUE;
}

void CExtButton::OnPaint()
{
    const UINT nRealType = GetStyle() & 0x0F;
    if (nRealType != BS_OWNERDRAW && nRealType != BS_USERBUTTON) {
        CPaintDC dc(this);
        PaintBuffered(dc);
        return;
    }
    // For an owner-drawn window the default procedure answers by sending WM_DRAWITEM to the
    // parent, which MFC reflects back to DrawItem. The branch above paints directly when the real
    // type is another one.
    Default();
}

void CExtButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    PaintBuffered(*CDC::FromHandle(lpDrawItemStruct->hDC));
}

void CExtButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // Paints at once, without waiting for the next WM_PAINT.
    CClientDC dc(this);
    PaintBuffered(dc);
}

void CExtButton::PaintBuffered(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CExtMemoryDC dcMem(&dc, &rcClient, CExtMemoryDC::MDCOPT_DEFAULT);
    PaintButton(dcMem, false);
}

void CExtButton::PaintButton(CDC& dc, bool bTransparentBackground)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CString strText;
    GetWindowText(strText);
    bool bFocus = ::GetFocus() == m_hWnd && (m_nStateFlags & STATE_FOCUS_RECT) != 0;
    const bool bDefault = IsDefaultButton();
    bool bPushed = (m_nStateFlags & STATE_PUSHED) != 0;
    const bool bEnabled = IsButtonEnabled();
    bool bFlat = IsFlat();
    // While any menu is tracked the button is drawn without its hover look, even if the bit is
    // still set.
    const bool bHover = (m_nStateFlags & STATE_HOVER) != 0 && !CExtPopupMenuWnd::IsAnyMenuTracked();
    HICON hIcon = bHover ? m_hIconHover : m_hIconNormal;

    CExtCmdIcon icon;
    bool bIconWrapped = false;
    if (IsCheckButtonType()) {
        const bool bChecked = SendMessage(BM_GETCHECK, 0, 0) != 0;
        if (GetStyle() & BS_PUSHLIKE) {
            // A checked push-like button is drawn held down.
            bPushed = bPushed || bChecked;
        } else {
            bFocus = false;
            bFlat = true;
            hIcon = NULL;
            // An unchecked box gets an empty image of the same 24 by 16 size as the marks, so the
            // text does not shift when the state changes.
            if (!bChecked)
                icon.CreateEmptyImage(24, 16);
            else if (m_nButtonType == BS_RADIOBUTTON || m_nButtonType == BS_AUTORADIOBUTTON)
                icon.CreateAltMarkImage(24, 16);
            else
                icon.CreateCheckMarkImage(24, 16);
        }
    }
    if (hIcon != NULL) {
        icon.AssignFromHICON(hIcon, false);   // drawn, not copied
        bIconWrapped = true;
    }
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        // On a control bar the button is flat and shows no focus, whatever its own settings say.
        bFocus = false;
        bFlat = true;
    }
    bool bTransparent = bTransparentBackground;
    if (!bTransparentBackground) {
        // The docker background is tried only for an idle button. If it is painted, the solid fill
        // below is skipped, as it would cover it.
        if (!bHover && !bPushed && g_PaintManager->NeedsDockerBackground(this)) {
            CExtPaintManager::ExcludeChildAreas(&dc, m_hWnd);
            if (g_PaintManager->PaintDockerBackground(dc, this))
                bTransparent = true;
        }
        if (!bTransparent)
            dc.FillSolidRect(&rcClient, g_PaintManager->GetColor(1000));
    }
    CExtPaintManager::PushButtonPaintData data(this, true, rcClient, strText, icon.IsEmpty() ? NULL : &icon, bFlat,
                                               bHover, bPushed, false, bEnabled, (m_nStateFlags & STATE_BORDER) != 0,
                                               bFocus, bDefault, m_nAlign, GetParentFont(), HasMenu(), 0, bTransparent);
    if (m_nStateFlags & STATE_SPLIT) {
        data.m_bSeparatedDropDown = 1;
        // A press on the arrow moves the pushed look from the main part to the drop-down part. A
        // Space press leaves m_nPressedPart at 0 and so shows on the main part.
        if (m_nPressedPart == 2 && data.m_bPushed) {
            data.m_bPushed = 0;
            data.m_bPushedDropDown = 1;
        }
    }
    data.m_clrForceTextDisabled = m_clrTextDisabled;
    data.m_clrForceTextNormal = m_clrTextNormal;
    data.m_clrForceTextHover = m_clrTextHover;
    data.m_clrForceTextPressed = m_clrTextPressed;
    g_PaintManager->PaintPushButton(dc, data);
    // The wrapper only borrowed the button's icon; taking the handle back out keeps it with the
    // button, which destroys it in SetIcon.
    if (bIconWrapped)
        icon.DetachAsHICON();
}
