// The popup menu on screen: opening (TrackPopupMenu, OpenPopup, the window and its placement),
// the highlight, the sub-menu delay, scrolling and expanding timers, the handlers the site's
// hooks call, and the ending (CloseMenuTree, EndTracking, the modal loop).
#include "CExtPopupMenuWnd.h"
#include <algorithm>
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "ExtBarMenuTracking.h"
#include "ExtFramePrompts.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPopupMenuInPlaceEditWnd.h"
#include "CExtSoundPlayer.h"

#ifndef AFX_IDS_IDLEMESSAGE
#define AFX_IDS_IDLEMESSAGE 0xE001
#endif

// Decides in CalcWindowRect whether menus keep to the monitor's work area or may use the whole
// monitor.
extern bool g_bUseWorkArea;

// When off, no command is left out as rarely used, and a top-level menu opens in the expanded
// state.
bool CExtPopupMenuWnd::g_bMenuExpanding = true;
bool CExtPopupMenuWnd::g_bMenuHighlightRarely = true;
// When off, resting on the expand button does nothing; a click or the keyboard is needed.
bool CExtPopupMenuWnd::g_bMenuExpandOnHover = true;
bool CExtPopupMenuWnd::g_bMenuShowItemTips = true;
bool CExtPopupMenuWnd::g_bMenuExpandAnimation = true;
bool CExtPopupMenuWnd::g_bMenuIdleProcessing = false;
bool CExtPopupMenuWnd::g_bMenuLargeIcons = false;
// The opening effect of a menu tracked with the site. OpenPopup passes over it while a tool bar is
// tracking its menus.
int CExtPopupMenuWnd::g_nMenuAnimation = CExtPopupBaseWnd::__AT_FADE;

BEGIN_MESSAGE_MAP(CExtPopupMenuWnd, CExtPopupBaseWnd)
    ON_WM_TIMER()
    ON_WM_ACTIVATEAPP()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

// The prompt of a window command is the framework's string of it.
UINT PromptIdOf(UINT nCmdID)
{
    static const UINT kSys[][2] = {{0xF000, 0xEF00}, {0xF010, 0xEF01}, {0xF020, 0xEF02}, {0xF030, 0xEF03},
                                   {0xF040, 0xEF04}, {0xF050, 0xEF05}, {0xF060, 0xEF06}, {0xF120, 0xEF12},
                                   {0xF130, 0xEF13}};
    // Below 0xF000 the command's id is also the id of its prompt string. From there up the table
    // decides, so 0xF060 gives 0xEF06, and an id not listed gets the idle message, which
    // ShowItemTip reads as "no tip".
    if (nCmdID < 0xF000)
        return nCmdID;
    for (const auto& m : kSys)
        if (m[0] == nCmdID)
            return m[1];
    return AFX_IDS_IDLEMESSAGE;
}

bool IsDroppedCombo(HWND hWnd)
{
    // Only a window whose class is exactly ComboBox (case ignored) is asked for its list. When the
    // focus is in the edit inside a combo, this answers false, which is why TrackPopupMenu also
    // tries the parent of the focus window.
    if (hWnd == NULL)
        return false;
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, "ComboBox") != 0 || (::GetWindowLongPtrA(hWnd, GWL_STYLE) & 3) == 0)
        return false;
    return ::SendMessageA(hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}  // namespace

HWND CExtPopupMenuWnd::GetPromptHwnd() const
{
    // The command receiver comes first, then the menu window's owner, then its parent. A receiver
    // that is set but already destroyed gives NULL; the other two are not tried then.
    HWND hWnd = m_hWndCmdReceiver;
    if (hWnd == NULL && m_hWnd != NULL)
        hWnd = ::GetWindow(m_hWnd, GW_OWNER);
    if (hWnd == NULL && m_hWnd != NULL)
        hWnd = ::GetParent(m_hWnd);
    return hWnd != NULL && ::IsWindow(hWnd) ? hWnd : NULL;
}

// ---- opening -------------------------------------------------------------------------------------

bool CExtPopupMenuWnd::TrackPopupMenu(UINT nFlags, int x, int y, LPCRECT lpRectExclude, LPVOID pCbPaintCombinedCookie,
                                      pCbPaintCombinedContent pCbPaintCombinedContent, UINT* lpnResultCmdID,
                                      bool bPaintCombinedEnabled)
{
    // While the test seam records, the call goes to RecordTrack and none of the steps below run.
    if (testSeam().bRecording)
        return RecordTrack(nFlags, x, y, lpRectExclude, pCbPaintCombinedCookie, pCbPaintCombinedContent, lpnResultCmdID,
                           bPaintCombinedEnabled);
    // Set in advance, so a menu that closes without a choice reports 0. EndTracking writes the
    // chosen id through the same pointer, so with a menu that is not modal the variable must
    // outlive this call.
    if (lpnResultCmdID != NULL)
        *lpnResultCmdID = 0;
    CWnd* pOwner = CWnd::FromHandlePermanent(m_hWndCmdReceiver);
    if (pOwner != NULL && ExtFramePrompts::IsFrameInHelpMode(pOwner))
        nFlags |= TMF_HELP_MODE;
    // A menu outside the site gives up owner drawing and takes on fixed flags: all items shown, no
    // command sent, no update of command states and no shadow.
    if ((nFlags & TMF_WITHOUT_SITE) != 0) {
        nFlags &= ~(0x00F0u | TMF_OWNER_DRAW);
        nFlags |= TMF_SHOW_ALL | TMF_NO_COMMAND | TMF_NO_CMD_UI | TMF_NO_SHADOW;
    }
    const bool bWithoutSite = (nFlags & TMF_WITHOUT_SITE) != 0;
    // an open combo list would stay over the menu
    HWND hFocus = ::GetFocus();
    if (IsDroppedCombo(hFocus))
        ::SendMessageA(hFocus, CB_SHOWDROPDOWN, FALSE, 0);
    else if (hFocus != NULL && IsDroppedCombo(::GetParent(hFocus)))
        ::SendMessageA(::GetParent(hFocus), CB_SHOWDROPDOWN, FALSE, 0);
    CExtPopupMenuSite& site = GetSite();
    // The site holds one menu tree at a time, so an open one is ended first. While the site is
    // shutting down nothing may be opened.
    if (!site.IsEmpty()) {
        if (site.IsShutdownMode())
            return false;
        site.Done();
    }
    HWND hWndCapture = ::GetCapture();
    // Another window of the program may be in the middle of a drag. Releasing the capture and
    // sending WM_CANCELMODE lets it end that properly before the menu takes the input.
    if (hWndCapture != NULL && CWnd::FromHandlePermanent(hWndCapture) != NULL) {
        ::ReleaseCapture();
        ::SendMessageA(hWndCapture, WM_CANCELMODE, 0, 0);
    }
    // The site must know this menu before OpenPopup runs, which asks the site whether this is its
    // top menu before it sends the prepare message.
    if (!bWithoutSite) {
        site.SetInstance(this);
        site.SetResultCmdPtr(lpnResultCmdID);
    }
    m_dwTrackFlags = nFlags;
    if (!bWithoutSite)
        UpdateCmdUI();
    if (!OpenPopup(nFlags, x, y, lpRectExclude, pCbPaintCombinedCookie, pCbPaintCombinedContent, bPaintCombinedEnabled)) {
        // The caller still owns the menu: the site lets go of it without deleting it.
        if (!bWithoutSite && site.IsTopMenu(this))
            site.LetGo(this);
        // The site has let go by now, so PostNcDestroy no longer finds this menu as the top one
        // and does not end the site, which would delete an object the caller still owns.
        if (m_hWnd != NULL)
            DestroyWindow();
        return false;
    }
    if ((nFlags & TMF_MODAL) == 0)
        return true;
    // The modal loop. The site deletes the menu when its tree closes: from here on only the
    // window handle is read.
    const HWND hWndMenu = m_hWnd;
    while (::IsWindow(hWndMenu) && (bWithoutSite || IsAnyMenuTracked())) {
        // Waits while nothing is queued: a message already waiting (a timer due, a post) ends
        // the wait too, not only one that comes later.
        ::MsgWaitForMultipleObjectsEx(0, NULL, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        PumpWaitingMessages(g_bMenuIdleProcessing);
        MSG msg;
        // The quit message is looked at but not removed. The menu is identified by its window
        // handle, because a handler run in the pump may have ended it or put another in its place.
        if (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
            // the program is ending: the menu closes and the quit message stays for the run loop
            IExtPopupSiteMenu* pTop = site.GetTopMenu();
            if (pTop != NULL && pTop->GetSiteHwnd() == hWndMenu)
                site.CancelTracking();
            else if (bWithoutSite && ::IsWindow(hWndMenu))
                ::DestroyWindow(hWndMenu);
            break;
        }
    }
    if (!ExtBarMenuTracking::g_bMenuTracking) {
        // Only while the site's top menu is still this one: a handler run inside the loop may
        // have opened another.
        IExtPopupSiteMenu* pTop = site.GetTopMenu();
        if (pTop != NULL && hWndMenu != NULL && pTop->GetSiteHwnd() == hWndMenu)
            site.Done();
    }
    // True says that the menu was opened, not that something was chosen; the choice is in the
    // result variable.
    return true;
}

// The common way in for top-level menus (TrackPopupMenu) and sub-menus (ItemFocusSet). It asks the
// owner, resets the state, lays out the items, creates the window, starts the animation and only
// then shows the window and takes the input. On false the menu stays with the caller.
bool CExtPopupMenuWnd::OpenPopup(UINT nFlags, int x, int y, LPCRECT lpRectExclude, LPVOID pCbPaintCombinedCookie,
                                 pCbPaintCombinedContent pCbPaintCombinedContent, bool bPaintCombinedEnabled)
{
    CExtPopupMenuSite& site = GetSite();
    m_dwTrackFlags = nFlags;
    const bool bWithoutSite = IsTrackedWithoutSite();
    if (m_pWndParentMenu == NULL && !bWithoutSite && site.IsTopMenu(this) && ::IsWindow(m_hWndCmdReceiver)) {
        // The owner of a top-level menu may change or refuse it here, before anything is measured.
        // It answers through the flags in the data, and because it may have changed items the
        // command states can be updated once more.
        MsgPrepareMenuData data = {0, this};
        ::SendMessageA(m_hWndCmdReceiver, g_nMsgPrepareMenu, (WPARAM)&data, (LPARAM)this);
        if ((data.nFlags & MsgPrepareMenuData::PREPARE_CANCEL) != 0)
            return false;
        if ((data.nFlags & MsgPrepareMenuData::PREPARE_UPDATE_CMD_UI) != 0)
            UpdateCmdUI();
    }
    if (!bWithoutSite)
        UpdateSystemMenuStates();
    // These two bits are carried over ResetState. The expanded state is decided again below and
    // the scrolling state in CalcWindowRect.
    const BYTE nKeep = m_nMenuState & (MENU_TOPLEVEL | MENU_HAS_HIDDEN);
    ResetState();
    m_nMenuState |= nKeep;
    // Written again after ResetState, so that the rest of the opening works with the caller's
    // flags whatever the reset did to them.
    m_dwTrackFlags = nFlags;
    m_pCbPaintCombinedCookie = pCbPaintCombinedCookie;
    m_pCbPaintCombinedContent = pCbPaintCombinedContent;
    m_bPaintCombinedEnabled = bPaintCombinedEnabled;
    m_nHoverIndex = -1;

    // rarely used items
    if (m_pWndParentMenu != NULL) {
        if (m_pWndParentMenu->IsExpanded())
            m_nMenuState |= MENU_EXPANDED;
    } else if (!g_bMenuExpanding || (nFlags & TMF_SHOW_ALL) != 0) {
        m_nMenuState |= MENU_EXPANDED;
    }
    RecalcItems();

    CPoint pt(x, y);
    // A negative x or y stands for the mouse position, and then both values are replaced.
    if (x < 0 || y < 0)
        ::GetCursorPos(&pt);
    m_ptTrack = pt;
    m_bExcludeGiven = lpRectExclude != NULL;
    if (m_bExcludeGiven)
        m_rcExcludeArea = *lpRectExclude;
    else
        m_rcExcludeArea.SetRect(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
    m_bCombine = false;
    if (m_bExcludeGiven) {
        // Joining needs a rectangle to join to. TMF_COMBINE asks for it outright, while
        // TMF_COMBINE_BY_LOOK leaves the answer to the paint manager.
        const UINT nCombine = nFlags & (TMF_COMBINE | TMF_COMBINE_BY_LOOK);
        if (nCombine == TMF_COMBINE)
            m_bCombine = true;
        else if (nCombine == TMF_COMBINE_BY_LOOK && g_PaintManager.GetPaintManager() != NULL)
            m_bCombine = g_PaintManager->IsMenuAttachedToButton();
    }
    HWND hWndOwner = m_hWndCmdReceiver;
    if (!CreatePopupWindow(hWndOwner != NULL && ::IsWindow(hWndOwner) ? CWnd::FromHandle(hWndOwner) : NULL))
        return false;
    // The first usable item is highlighted without opening its sub-menu. The expand button's code
    // is negative and so is not taken.
    if ((nFlags & TMF_SELECT_ANY) != 0) {
        const int n = GetNextItem(GET_CURRENT);
        if (n >= 0)
            ItemFocusSet(n, false, false);
    }
    if (!bWithoutSite) {
        // While a bar tracks its menus the effect is left out, so that moving along the bar
        // switches menus at once.
        SetAnimationEffect(ExtBarMenuTracking::g_bMenuTracking ? (int)__AT_NONE : g_nMenuAnimation);
        SetSoundCode(CExtSoundPlayer::__ON_MENU_POPUP_DISPLAYED);
        StartAnimation();
    } else {
        SetAnimationEffect(__AT_NONE);
    }
    // A menu without an effect still goes through StartAnimation, with the effect that displays
    // the content.
    if (GetAnimationEffect() == __AT_NONE) {
        SetAnimationEffect(__AT_CONTENT_DISPLAY);
        StartAnimation();
    }
    // As long as the site has an animated menu, the mouse and key handlers swallow their events,
    // so no item can be chosen in a half-shown menu.
    if (!IsAnimationFinished() && !bWithoutSite)
        site.SetAnimatedMenu(this);
    if (m_rgnWnd.GetSafeHandle() != NULL)
        ApplyWindowRegion();
    // Shown without being activated: the program's window stays active and the input comes through
    // the site.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (!bWithoutSite)
        CaptureInput();
    return true;
}

bool CExtPopupMenuWnd::CreatePopupWindow(CWnd* pWndParent)
{
    bool bHadEdits = false;
    // Edit windows of an earlier opening are gone by now. Without clearing the pointers the loop
    // further down would take them for windows the command target had just made and would create
    // none.
    for (int i = 0; i < GetItemCount(); i++)
        if (m_items_all[i].IsInplaceEdit()) {
            m_items_all[i].m_pInplaceEditWnd = NULL;
            bHadEdits = true;
        }
    if (bHadEdits)
        RecalcItems();
    // Has to come before CreateEx: besides the rectangle it settles the scroll state, the client
    // area and the window's region, which RecalcServiceRects and OpenPopup then use.
    const CRect rc = CalcWindowRect();
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_3DFACE + 1));
    const DWORD dwExStyle = IsTrackedWithoutSite() ? 0 : WS_EX_TOPMOST;
    // A creation that fails still ends in PostNcDestroy (the framework's last call, or
    // WM_NCDESTROY of a window refused at WM_NCCREATE): that must not end the site, which would
    // delete the menu its caller still owns.
    m_bMakingWindow = true;
    const BOOL bMade = CreateEx(dwExStyle, lpszClass, "", WS_POPUP, rc.left, rc.top, rc.Width(), rc.Height(),
                                pWndParent != NULL ? pWndParent->GetSafeHwnd() : NULL, NULL);
    m_bMakingWindow = false;
    if (!bMade)
        return false;
    // CloseMenuTree reads this to give back the prompt only for a menu that really had a window.
    m_bWindowMade = true;
    RecalcServiceRects();
    if (!IsHelpCursorForced())
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if (!mi.IsInplaceEdit())
            continue;
        const CRect rcEdit = GetItemEditRect(i);
        // The command's target is asked first and may store an edit window of its own through the
        // pointer. Only if it leaves NULL is the standard edit made, and that one is deleted here
        // again when its creation fails.
        if (::IsWindow(mi.m_hWndCmdTarget)) {
            MsgCreateInplaceEditData data = {&mi.m_pInplaceEditWnd, this, &mi, rcEdit};
            ::SendMessageA(mi.m_hWndCmdTarget, g_nMsgCreateInplaceEdit, (WPARAM)&data, 0);
        }
        if (mi.m_pInplaceEditWnd == NULL) {
            CInPlaceEditWnd* pEdit = new CInPlaceEditWnd(mi.m_pCbInplaceEditValidate, mi.m_pCbInplaceEditCommit,
                                                         mi.m_pCbInplaceEditFilter, mi.m_lInplaceEditCookie,
                                                         mi.m_pInplaceEditStr);
            if (pEdit->Create(this, rcEdit, mi.GetCmdDeliverID()))
                mi.m_pInplaceEditWnd = pEdit;
            else
                delete pEdit;
        }
    }
    return true;
}

// Works out the window's place in screen coordinates. On the way it also sets the client area, the
// scroll state and offset, the joined side and the region. After a new call RecalcServiceRects and
// ApplyWindowRegion must follow, as in ExpandHiddenItems, or the buttons and the shape belong to
// the old size.
CRect CExtPopupMenuWnd::CalcWindowRect()
{
    const CSize size = CalcMenuSize();
    const int nShadow = GetShadowSize();
    CExtPaintManager::MonitorParms mp;
    // The monitor is the one of the rectangle the menu belongs to, else the parent menu's, else
    // the one under the point.
    if (m_bExcludeGiven)
        CExtPaintManager::GetMonitorParmsFromRect(mp, m_rcExcludeArea);
    else if (m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL)
        CExtPaintManager::GetMonitorParmsFromHwnd(mp, m_pWndParentMenu->GetSafeHwnd());
    else
        CExtPaintManager::GetMonitorParmsFromPoint(mp, m_ptTrack);
    const CRect rcArea = g_bUseWorkArea ? mp.m_rcWorkArea : mp.m_rcMonitor;

    UINT nAlign = m_dwTrackFlags & TMF_ALIGN_MASK;
    if (m_pWndParentMenu != NULL && nAlign == TMF_ALIGN_NONE && !m_bCombine) {
        // A sub-menu opens away from its grandparent: to the left when its parent lies left of
        // the grandparent, else to the right.
        nAlign = TMF_ALIGN_RIGHT;
        const CExtPopupMenuWnd* pParent = m_pWndParentMenu;
        const CExtPopupMenuWnd* pGrand = pParent->m_pWndParentMenu;
        if (pGrand != NULL && pParent->GetSafeHwnd() != NULL && pGrand->GetSafeHwnd() != NULL) {
            CRect rcParent, rcGrand;
            ::GetWindowRect(pParent->GetSafeHwnd(), &rcParent);
            ::GetWindowRect(pGrand->GetSafeHwnd(), &rcGrand);
            if (rcParent.CenterPoint().x < rcGrand.CenterPoint().x)
                nAlign = TMF_ALIGN_LEFT;
        }
        // The side is stored, so that a later call, when the menu expands, keeps it instead of
        // choosing again.
        m_dwTrackFlags = (m_dwTrackFlags & ~TMF_ALIGN_MASK) | nAlign;
    }
    if (!m_bExcludeGiven)
        nAlign = TMF_ALIGN_NONE;

    const CRect rcEx = m_rcExcludeArea;
    // Gives the place for one side without regard to the monitor's edges. For an owner at 100,200
    // to 150,220, a menu of 120 by 300 placed below covers 100,220 to 220,520; joined, it moves up
    // one pixel. The two centered modes go by the track point, not by the owner's rectangle.
    auto place = [&](UINT a) {
        CPoint pt = m_ptTrack;
        switch (a) {
        case TMF_ALIGN_RIGHT: pt = CPoint(rcEx.right, rcEx.top); break;
        case TMF_ALIGN_HCENTER: pt.x -= size.cx / 2; break;
        case TMF_ALIGN_LEFT: pt = CPoint(rcEx.left - size.cx, rcEx.top); break;
        case TMF_ALIGN_BOTTOM: pt = CPoint(rcEx.left, rcEx.bottom); break;
        case TMF_ALIGN_VCENTER: pt.y -= size.cy / 2; break;
        case TMF_ALIGN_TOP: pt = CPoint(rcEx.left, rcEx.top - size.cy); break;
        default: break;
        }
        CRect rc(pt, size);
        if (m_bCombine) {   // a joined menu overlaps its owner by a pixel
            switch (a) {
            case TMF_ALIGN_BOTTOM: rc.OffsetRect(0, -1); break;
            case TMF_ALIGN_RIGHT: rc.OffsetRect(-1, 0); break;
            // The shadow lies between the menu's body and the owner on this side, so the menu
            // moves by the shadow as well. With a shadow of 4 it shifts by 5, and the body's lower
            // edge lands one pixel inside the owner.
            case TMF_ALIGN_TOP: rc.OffsetRect(0, nShadow + 1); break;
            case TMF_ALIGN_LEFT: rc.OffsetRect(nShadow + 1, 0); break;
            default: break;
            }
        }
        return rc;
    };
    CRect rc = place(nAlign);
    // flips against the exclude rectangle
    if (nAlign == TMF_ALIGN_BOTTOM && size.cy >= rcArea.bottom - rcEx.bottom && rcEx.top - rcArea.top > rcArea.bottom - rcEx.bottom) {
        nAlign = TMF_ALIGN_TOP;
        rc = place(nAlign);
    } else if (nAlign == TMF_ALIGN_TOP && rc.top < rcArea.top) {
        nAlign = TMF_ALIGN_BOTTOM;
        rc = place(nAlign);
    }
    // At most one flip per direction: the else branch keeps a menu that fits on neither side from
    // switching back and forth. What still sticks out is moved by the steps below.
    if (nAlign == TMF_ALIGN_RIGHT && rc.right > rcArea.right) {
        nAlign = TMF_ALIGN_LEFT;
        rc = place(nAlign);
    } else if (nAlign == TMF_ALIGN_LEFT && rc.left < rcArea.left) {
        nAlign = TMF_ALIGN_RIGHT;
        rc = place(nAlign);
    }
    // The side may have flipped, so it is stored once more for the next call.
    if (m_pWndParentMenu != NULL && (nAlign == TMF_ALIGN_RIGHT || nAlign == TMF_ALIGN_LEFT))
        m_dwTrackFlags = (m_dwTrackFlags & ~TMF_ALIGN_MASK) | nAlign;
    // what still overflows moves back inside (a joined top-level menu then stops joining)
    const bool bTop = m_pWndParentMenu == NULL;
    auto moved = [&]() {
        if (bTop)
            m_bCombine = false;
    };
    // Bottom goes before top and right before left, so a menu larger than the area ends up with
    // its top left corner visible. In an area 600 high a menu of 700 first moves to -100 and then
    // back to 0.
    if (rc.bottom > rcArea.bottom) {
        rc.OffsetRect(0, rcArea.bottom - rc.bottom);
        moved();
    }
    if (rc.top < rcArea.top) {
        rc.OffsetRect(0, rcArea.top - rc.top);
        moved();
    }
    if (rc.right > rcArea.right) {
        rc.OffsetRect(rcArea.right - rc.right, 0);
        moved();
    }
    if (rc.left < rcArea.left) {
        rc.OffsetRect(rcArea.left - rc.left, 0);
        moved();
    }
    m_nMenuState &= ~MENU_SCROLLING;
    // Too high even after moving: the window gets the height of the area and the rest is reached
    // by scrolling. The old offset is kept as far as the new range allows. The height is passed
    // explicitly because m_rcClient still holds the previous size.
    if (rc.Height() > rcArea.Height()) {
        rc.top = rcArea.top;
        rc.bottom = rcArea.bottom;
        m_nMenuState |= MENU_SCROLLING;
        m_nDyScrollOffset = std::max(GetMinScrollPosFor(rc.Height()), std::min(0, m_nDyScrollOffset));
    } else {
        m_nDyScrollOffset = 0;
    }
    m_rcClient = CRect(0, 0, rc.Width(), rc.Height());

    // the side where the menu touches its owner
    m_nCombineAreaState = 0;
    m_rgnWnd.DeleteObject();
    if (m_bCombine) {
        // The test uses the body without the shadow and wants exactly the one pixel of overlap
        // that the placing produced. If a move has broken the contact no side matches, and the
        // menu goes on unjoined.
        const CRect rcBody(rc.left, rc.top, rc.right - nShadow, rc.bottom - nShadow);
        const bool bOverlapX = rcBody.left < rcEx.right && rcBody.right > rcEx.left;
        const bool bOverlapY = rcBody.top < rcEx.bottom && rcBody.bottom > rcEx.top;
        if (bOverlapX && rcBody.top == rcEx.bottom - 1)
            m_nCombineAreaState = CExtPaintManager::CombineTop;
        else if (bOverlapX && rcBody.bottom == rcEx.top + 1)
            m_nCombineAreaState = CExtPaintManager::CombineBottom;
        else if (bOverlapY && rcBody.left == rcEx.right - 1)
            m_nCombineAreaState = CExtPaintManager::CombineLeft;
        else if (bOverlapY && rcBody.right == rcEx.left + 1)
            m_nCombineAreaState = CExtPaintManager::CombineRight;
        if (m_nCombineAreaState == 0)
            m_bCombine = false;
    }
    if (!m_bCombine) {
        m_nPopupFlags &= ~POPUP_FLAG_EXCLUDE_AREA;
        return rc;
    }
    // A joined menu's window holds the owner's area too, where it paints the owner's face and
    // its shadow: the window is the box around both, shaped to the two of them.
    const CRect rcOwner = OwnerAreaWithShadow(rcEx, nShadow);
    CRect rcWnd;
    // The body now lies somewhere inside a larger window. With the owner at 100,200 to 150,220, a
    // menu at 100,219 to 220,520 and a shadow of 4, the window is 100,200 to 220,520 and
    // m_rcClient becomes 0,19 to 120,320.
    rcWnd.UnionRect(&rc, &rcOwner);
    m_rcClient = rc;
    m_rcClient.OffsetRect(-rcWnd.left, -rcWnd.top);
    CRect rcOwnerWnd = rcOwner;
    rcOwnerWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
    CRgn rgnOwner;
    if (!m_rgnWnd.CreateRectRgnIndirect(&m_rcClient) || !rgnOwner.CreateRectRgnIndirect(&rcOwnerWnd) ||
        m_rgnWnd.CombineRgn(&m_rgnWnd, &rgnOwner, RGN_OR) == ERROR) {
        // no joint region: the menu stands alone
        m_rgnWnd.DeleteObject();
        m_bCombine = false;
        // The second run has m_bCombine off and so returns before it gets here; the call cannot
        // repeat itself further.
        return CExtPopupMenuWnd::CalcWindowRect();
    }
    m_nPopupFlags |= POPUP_FLAG_EXCLUDE_AREA;
    return rcWnd;
}

CRect CExtPopupMenuWnd::OwnerAreaWithShadow(const CRect& rcOwner, int nShadow)
{
    return CRect(rcOwner.left, rcOwner.top, rcOwner.right + nShadow, rcOwner.bottom + nShadow);
}

void CExtPopupMenuWnd::ApplyWindowRegion()
{
    if (m_hWnd == NULL)
        return;
    // Removes the shape a joined menu had, for example when it no longer joins its owner after
    // expanding.
    if (m_rgnWnd.GetSafeHandle() == NULL) {
        ::SetWindowRgn(m_hWnd, NULL, FALSE);
        return;
    }
    // Windows takes over the region it is given, so it gets a copy and m_rgnWnd stays ours. If the
    // copy could not be filled, it is deleted here.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    if (hRgn != NULL && ::CombineRgn(hRgn, (HRGN)m_rgnWnd.GetSafeHandle(), NULL, RGN_COPY) != ERROR)
        ::SetWindowRgn(m_hWnd, hRgn, FALSE);
    else if (hRgn != NULL)
        ::DeleteObject(hRgn);
}

// ---- input ---------------------------------------------------------------------------------------

void CExtPopupMenuWnd::CaptureInput()
{
    GetSite().SetCapturedMenu(m_hWnd != NULL && ::IsWindow(m_hWnd) ? this : NULL);
}

void CExtPopupMenuWnd::ReleaseInput()
{
    CExtPopupMenuSite& site = GetSite();
    // Only the menu that holds the input may give it up. A child that closes late must not take it
    // from a menu that has it by then.
    if (site.GetCapturedMenu() == this && !site.IsEmpty() && !site.IsShutdownMode())
        site.SetCapturedMenu(NULL);
}

bool CExtPopupMenuWnd::IsTipVisible() const
{
    return GetCapturedMenu() == this && m_wndToolTip.GetSafeHwnd() != NULL && ::IsWindowVisible(m_wndToolTip.GetSafeHwnd());
}

void CExtPopupMenuWnd::HideTip(bool bStopDelay)
{
    (void)bStopDelay;   // hiding the tip also drops its pending show
    m_wndToolTip.Hide();
}

void CExtPopupMenuWnd::ShowTipAt(LPCTSTR lpszText, const CRect& rcScreen)
{
    m_wndToolTip.SetText(lpszText);
    m_wndToolTip.Show(this, rcScreen);
}

bool CExtPopupMenuWnd::IsItemSelectable(int nPos) const
{
    // An entry with a sub-menu can be selected even when it is disabled, so that its contents can
    // be looked at. Whether the item is displayed is not tested here; ItemFocusSet and GetNextItem
    // add that.
    if (nPos < 0 || nPos >= GetItemCount())
        return false;
    const MENUITEMDATA& mi = m_items_all[nPos];
    if (mi.IsSeparator())
        return false;
    if (mi.IsPopup())
        return true;
    return mi.IsEnabled() || (mi.m_nStateFlags & MENUITEMDATA::STATE_ALWAYS_ENABLED) != 0;
}

bool CExtPopupMenuWnd::IsSubMenuShown(int nPos) const
{
    if (nPos < 0 || nPos >= GetItemCount() || !m_items_all[nPos].IsPopup())
        return false;
    const CExtPopupMenuWnd* pChild = m_items_all[nPos].m_pWndChild;
    return pChild != NULL && pChild->GetSafeHwnd() != NULL && ::IsWindowVisible(pChild->GetSafeHwnd());
}

int CExtPopupMenuWnd::GetNextItem(int nDirection) const
{
    const int nCount = GetItemCount();
    // While items are hidden, the expand button counts as a stop after the last item for the
    // keyboard.
    const bool bExpandStop = HasHiddenItems() && !IsExpanded();
    const int nNone = bExpandStop ? (int)HIT_EXPAND : (int)HIT_NOTHING;
    if (bExpandStop && AreAllItemsHidden())
        return HIT_EXPAND;
    if (nCount == 0 || nDirection == GET_NONE)
        return nNone;
    auto ok = [&](int i) { return IsItemSelectable(i) && m_items_all[i].IsDisplayed(); };
    const int nCur = m_nCurIndex >= 0 && m_nCurIndex < nCount ? m_nCurIndex : -1;
    if (nDirection == GET_CURRENT && nCur >= 0)
        return nCur;
    // With no current item, or with a service button as the current one, a search in either
    // direction starts at the first usable item.
    if (nCur < 0) {
        for (int i = 0; i < nCount; i++)
            if (ok(i))
                return i;
        return nNone;
    }
    switch (nDirection) {
    case GET_NEXT:
        // Down passes disabled, hidden and separator items. After the last one comes the expand
        // button if there is one, else the search wraps to the top. When the current item is the
        // only usable one, nothing is found.
        for (int i = nCur + 1; i < nCount; i++)
            if (ok(i))
                return i;
        if (bExpandStop)
            return HIT_EXPAND;
        for (int i = 0; i < nCur; i++)
            if (ok(i))
                return i;
        return HIT_NOTHING;
    // Up wraps to the last usable item and does not stop at the expand button.
    case GET_PREV:
        if (nCount < 2)
            return HIT_NOTHING;
        for (int i = nCur - 1; i >= 0; i--)
            if (ok(i))
                return i;
        for (int i = nCount - 1; i > nCur; i--)
            if (ok(i))
                return i;
        return HIT_NOTHING;
    default:
        return HIT_NOTHING;
    }
}

void CExtPopupMenuWnd::EnsureItemVisible(int nPos)
{
    if (!IsScrolling() || nPos < 0)
        return;
    const CRect rcItem = GetItemRect(nPos);
    if (rcItem.IsRectEmpty())
        return;
    const int nTop = m_rcScrollTop.IsRectEmpty() ? m_rcClient.top : m_rcScrollTop.bottom;
    int nBottom = m_rcScrollBottom.IsRectEmpty() ? m_rcClient.bottom : m_rcScrollBottom.top;
    if (HasHiddenItems() && !m_rcExpandBtn.IsRectEmpty())
        nBottom = std::min(nBottom, (int)m_rcExpandBtn.top);
    // Scrolls by the least amount that clears the buttons. With a view ending at 380, an item from
    // 390 to 410 lowers the offset by 30. The result is then kept between the lowest offset and 0.
    int nOffset = m_nDyScrollOffset;
    if (rcItem.top < nTop)
        nOffset += nTop - rcItem.top;
    else if (rcItem.bottom > nBottom)
        nOffset -= rcItem.bottom - nBottom;
    m_nDyScrollOffset = std::max(GetMinScrollPos(), std::min(0, nOffset));
}

void CExtPopupMenuWnd::ItemFocusCancel(bool bRepaint)
{
    if (!IsTrackedWithoutSite())
        HideTip();
    if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount()) {
        MENUITEMDATA& mi = m_items_all[m_nCurIndex];
        // Undoes all that made the item current: the highlight, the active edit with its typed
        // text, and an open sub-menu with everything below it.
        mi.m_nStateFlags &= ~MENUITEMDATA::STATE_HIGHLIGHTED;
        // its in-place edit goes inactive (and out of sight)
        mi.m_nEditFlags &= ~MENUITEMDATA::EDIT_ACTIVE;
        mi.m_sInplaceEditText.Empty();
        if (mi.m_pInplaceEditWnd != NULL && ::IsWindowVisible(mi.m_pInplaceEditWnd->GetSafeHwnd()))
            mi.m_pInplaceEditWnd->ShowWindow(SW_HIDE);
        if (mi.IsPopup() && mi.m_pWndChild != NULL)
            mi.m_pWndChild->CloseMenuTree(false);
    }
    // Clears the code of a service button too, which the block above does not treat as an item.
    m_nCurIndex = -1;
    if (!IsTrackedWithoutSite()) {
        HWND hWndPrompt = GetPromptHwnd();
        if (hWndPrompt != NULL)
            ExtFramePrompts::ShowCommandPrompt(CWnd::FromHandle(hWndPrompt), AFX_IDS_IDLEMESSAGE);
    }
    if (bRepaint && m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, NULL, FALSE);
}

// The one way to make an item current, for mouse, keyboard and timer alike. The old item is
// released first, then the new one is highlighted, scrolled into view and announced in the prompt,
// and last its sub-menu is opened if wanted. bSelectAnyInChild also highlights the first usable
// item of that sub-menu.
void CExtPopupMenuWnd::ItemFocusSet(int nPos, bool bOpenSubMenu, bool bRepaint, bool bSelectAnyInChild)
{
    // Setting the current item again keeps its sub-menu open; releasing it first would close the
    // child that is about to be used.
    if (nPos != m_nCurIndex)
        ItemFocusCancel(false);
    if (nPos < 0 || nPos >= GetItemCount())
        return;
    MENUITEMDATA& mi = m_items_all[nPos];
    const bool bSelectable = IsItemSelectable(nPos) && mi.IsDisplayed();
    // An item that cannot be selected still becomes the current one, but without a highlight. Code
    // that acts on the current item therefore has to test IsItemSelectable itself.
    m_nCurIndex = nPos;
    if (bSelectable) {
        mi.m_nStateFlags |= MENUITEMDATA::STATE_HIGHLIGHTED;
        EnsureItemVisible(nPos);
    }
    if (!IsTrackedWithoutSite()) {
        HWND hWndPrompt = GetPromptHwnd();
        const UINT nDeliver = mi.GetCmdDeliverID();
        const UINT nPrompt = bSelectable && (int)nDeliver > 0 ? PromptIdOf(nDeliver) : AFX_IDS_IDLEMESSAGE;
        if (hWndPrompt != NULL)
            ExtFramePrompts::ShowCommandPrompt(CWnd::FromHandle(hWndPrompt), nPrompt);
    }
    if (bRepaint && m_hWnd != NULL && ::IsWindowVisible(m_hWnd))
        ::InvalidateRect(m_hWnd, NULL, FALSE);
    if (!bOpenSubMenu || !bSelectable || !mi.IsPopup() || mi.m_pWndChild == NULL)
        return;
    CExtPopupMenuWnd* pChild = mi.m_pWndChild;
    if (!pChild->CanOpenAsSubmenu())
        return;
    if (mi.m_pInplaceEditWnd != NULL && ::IsWindowVisible(mi.m_pInplaceEditWnd->GetSafeHwnd()))
        return;
    if (pChild->GetSafeHwnd() != NULL) {
        // a child whose window is hidden shows again (reading the screen behind it anew, it
        // takes the input as one newly opened does: ReleaseAnimationBitmaps)
        if (!IsSubMenuShown(nPos)) {
            pChild->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
            pChild->Invalidate(FALSE);
        }
    } else {
        // The input is given up before the child opens, since the child takes it at the end of
        // OpenPopup. If the opening fails it must come back here, or no menu would answer.
        if (!IsTrackedWithoutSite())
            ReleaseInput();
        CRect rcItem = GetItemRect(nPos);
        ClientToScreen(&rcItem);
        // Besides the joining flag, the child takes over those of its parent's flags that lie in
        // 0x1600.
        const UINT nChildFlags = ((mi.m_nStateFlags & MENUITEMDATA::STATE_COMBINE_CHILD) != 0 ? (UINT)TMF_COMBINE_BY_LOOK : 0u) |
                                 (m_dwTrackFlags & 0x1600u);
        pChild->m_hWndCmdReceiver = m_hWndCmdReceiver;
        // The item's rectangle in screen coordinates is the owner area the child opens beside. The
        // item's position travels as the cookie with which PaintOwnerItem finds the item again.
        if (!pChild->OpenPopup(nChildFlags, rcItem.right, rcItem.top, &rcItem, (LPVOID)(INT_PTR)nPos, PaintOwnerItem, true)) {
            if (!IsTrackedWithoutSite())
                CaptureInput();
            return;
        }
    }
    if (bSelectAnyInChild && pChild->GetItemCount() > 0) {
        const int n = pChild->GetNextItem(GET_CURRENT);
        if (n >= 0)
            pChild->ItemFocusSet(n, false, GetSite().GetAnimatedMenu() == NULL);
    }
}

void CExtPopupMenuWnd::ItemFocusDelay(int nPos)
{
    // One item at a time waits for its sub-menu. Naming another restarts the 500 ms, and a
    // negative position calls the waiting off.
    if (m_nDelayedFocusItemIndex != nPos && m_nDelayedFocusItemIndex >= 0 && m_hWnd != NULL)
        KillTimer(ID_TIMER_DELAY_EXPAND);
    if (nPos < 0) {
        m_nDelayedFocusItemIndex = -1;
        return;
    }
    m_nDelayedFocusItemIndex = nPos;
    if (m_hWnd != NULL)
        SetTimer(ID_TIMER_DELAY_EXPAND, 500, NULL);
}

void CExtPopupMenuWnd::OnDelayExpandTick()
{
    // The timer is left running during an animation, so the sub-menu opens at a later tick instead
    // of being forgotten. Past this point it fires once and is stopped.
    if (GetSite().GetAnimatedMenu() != NULL)
        return;
    KillTimer(ID_TIMER_DELAY_EXPAND);
    const int nPos = m_nDelayedFocusItemIndex;
    m_nDelayedFocusItemIndex = -1;
    if (GetSite().IsShutdownMode() || nPos < 0 || nPos >= GetItemCount())
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // The mouse may have left in the meantime; the sub-menu opens only if it is still over the
    // same item.
    if (GetItemRect(nPos).PtInRect(pt))
        ItemFocusSet(nPos, true, true, true);
}

bool CExtPopupMenuWnd::StartScrolling(int nPseudoIndex)
{
    if (nPseudoIndex != HIT_SCROLL_UP && nPseudoIndex != HIT_SCROLL_DOWN)
        return false;
    ItemFocusDelay(-1);
    ItemFocusCancel(false);
    // Set after ItemFocusCancel, which would reset it. As the current index it makes PaintPopup
    // draw the button highlighted.
    m_nCurIndex = nPseudoIndex;
    Invalidate(FALSE);
    SetTimer(ID_TIMER_SCROLLING, 15, NULL);
    return true;
}

void CExtPopupMenuWnd::OnScrollTick()
{
    ItemFocusDelay(-1);
    if (m_nCurIndex >= 0) {
        if (m_nCurIndex < GetItemCount())
            m_items_all[m_nCurIndex].m_nStateFlags &= ~MENUITEMDATA::STATE_HIGHLIGHTED;
        m_nCurIndex = -1;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int nStep = 0;
    // 5 pixels a tick while the mouse rests on a button, towards 0 for the upper one and towards
    // the lowest offset for the other. Leaving the button gives a step of 0, which ends the
    // scrolling.
    if (!m_rcScrollTop.IsRectEmpty() && m_rcScrollTop.PtInRect(pt))
        nStep = 5;
    else if (!m_rcScrollBottom.IsRectEmpty() && m_rcScrollBottom.PtInRect(pt))
        nStep = -5;
    m_nDyScrollOffset += nStep;
    const int nMin = GetMinScrollPos();
    bool bStop = nStep == 0;
    // The last step may overshoot: from -3 upwards gives 2, which is set back to 0 and stops the
    // timer.
    if (m_nDyScrollOffset > 0) {
        m_nDyScrollOffset = 0;
        bStop = true;
    } else if (m_nDyScrollOffset < nMin) {
        m_nDyScrollOffset = nMin;
        bStop = true;
    }
    if (bStop) {
        KillTimer(ID_TIMER_SCROLLING);
        // The current index still holds the button's negative code here; dropping it takes the
        // highlight off the button.
        if (m_nCurIndex < 0)
            m_nCurIndex = -1;
    }
    Invalidate(FALSE);
}

void CExtPopupMenuWnd::OnExpandHoverTick()
{
    if (m_nWaitingExpandTickCount < 1500) {
        // HandleMouseMove starts the counter at 1, because 0 means "not waiting". The first tick
        // turns that into 50, and each later one adds 50, so 1500 is reached at the 30th tick. The
        // timer runs every 30 ms, so the count is not a time in milliseconds.
        if (m_nWaitingExpandTickCount < 2)
            m_nWaitingExpandTickCount = 0;
        m_nWaitingExpandTickCount += 50;
        if (m_nWaitingExpandTickCount < 1500)
            return;
    }
    KillTimer(ID_TIMER_EXPAND_HOVER);
    m_nWaitingExpandTickCount = 0;
    if (!HasHiddenItems() || IsExpanded() || GetSite().GetAnimatedMenu() != NULL)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (HitTest(pt) == HIT_EXPAND)
        ExpandHiddenItems();
}

// Lays the menu out again with all its items, then resizes the open window if that changed the
// content size. Nothing happens while an animation runs or while a tip stays visible.
void CExtPopupMenuWnd::ExpandHiddenItems()
{
    ItemFocusDelay(-1);
    HideTip();
    if (GetSite().GetAnimatedMenu() != NULL || IsTipVisible())
        return;
    const CSize sizeOld = m_sizeFullItems;
    m_nMenuState |= MENU_EXPANDED;
    RecalcItems();
    if (m_sizeFullItems == sizeOld) {
        RecalcServiceRects();
        Invalidate(FALSE);
    } else if (m_hWnd != NULL) {
        // Order matters: the old animation's bitmaps go first, then the new rectangle is found,
        // and the buttons and the region follow from it before the new animation starts.
        ReleaseAnimationBitmaps();
        const CRect rc = CalcWindowRect();
        RecalcServiceRects();
        ApplyWindowRegion();
        SetAnimationEffect(g_bMenuExpandAnimation ? (int)__AT_CONTENT_EXPAND : (int)__AT_CONTENT_DISPLAY);
        StartAnimation();
        if (!IsAnimationFinished() && !IsTrackedWithoutSite())
            GetSite().SetAnimatedMenu(this);
        SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
        Invalidate(FALSE);
    }
    HWND hWndOwner = m_hWndCmdReceiver;
    if (hWndOwner != NULL && ::IsWindow(hWndOwner))
        ::SendMessageA(hWndOwner, g_nMsgNotifyMenuExpanded, 0, (LPARAM)this);
}

void CExtPopupMenuWnd::ShowItemTip(int nPos)
{
    if (!g_bMenuShowItemTips || GetCapturedMenu() != this || nPos < 0 || nPos >= GetItemCount())
        return;
    const MENUITEMDATA& mi = m_items_all[nPos];
    const UINT nCmd = mi.GetCmdDeliverID();
    CString strTip;
    if (nCmd >= 0xF000 && PromptIdOf(nCmd) != AFX_IDS_IDLEMESSAGE) {
        strTip.LoadString(PromptIdOf(nCmd));
        // The framework's string holds the prompt, a newline and a short tip; the part before the
        // last newline is shown. "Close the window\nClose" gives "Close the window".
        const int nNewLine = strTip.ReverseFind('\n');
        if (nNewLine >= 0)
            strTip = strTip.Left(nNewLine);
    } else if (CExtCmdItem* pCmd = mi.GetCmd()) {
        strTip = pCmd->GetStatusTipText();
    }
    strTip.TrimLeft();
    strTip.TrimRight();
    if (strTip.IsEmpty())
        return;
    CRect rcItem = GetItemRect(nPos);
    ClientToScreen(&rcItem);
    m_wndToolTip.SetText(strTip);
    m_wndToolTip.Show(this, rcItem);
}

bool CExtPopupMenuWnd::HandleMouseWheel(UINT, MOUSEHOOKSTRUCT*, bool&)
{
    return true;   // the wheel never reaches the windows under an open menu
}

// Answers true when the menu has used the event. bPass asks for the event to go on to the window
// it was meant for, as with an in-place edit.
bool CExtPopupMenuWnd::HandleMouseMove(UINT nMsg, CPoint ptClient, bool& bPass)
{
    CExtPopupMenuSite& site = GetSite();
    if (!IsAnimationFinished() || site.IsEmpty() || site.IsShutdownMode() || site.GetAnimatedMenu() != NULL)
        return true;
    bool bInEdit = false;
    if (m_hWnd != NULL) {
        CPoint ptScreen(ptClient);
        ClientToScreen(&ptScreen);
        HWND hWndUnder = ::WindowFromPoint(ptScreen);
        if (hWndUnder != NULL && !AfxIsSameHandle(hWndUnder, m_hWnd) && AfxIsSameHandle(::GetParent(hWndUnder), m_hWnd)) {
            for (int i = 0; i < GetItemCount(); i++)
                if (m_items_all[i].m_pInplaceEditWnd != NULL &&
                    AfxIsSameHandle(m_items_all[i].m_pInplaceEditWnd->GetSafeHwnd(), hWndUnder)) {
                    if (m_nCurIndex != i)
                        ItemFocusSet(i, false, true);
                    break;
                }
            bPass = true;
            return false;
        }
        // While an in-place edit has the focus the highlight stays where it is, so that a stray
        // mouse move does not close the edit.
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != NULL && AfxIsSameHandle(::GetParent(hWndFocus), m_hWnd))
            return true;
    }
    if (m_rcClient.PtInRect(ptClient) && IsPointInMenu(ptClient)) {
        const int nHit = HitTest(ptClient, &bInEdit);
        if (nHit == HIT_EXPAND) {
            ItemFocusCancel(true);
            if (g_bMenuExpandOnHover) {
                CaptureInput();
                // The timer is started once. Further moves on the button leave the counter alone,
                // so the waiting does not begin again with each of them.
                if (m_nWaitingExpandTickCount == 0) {
                    m_nWaitingExpandTickCount = 1;
                    SetTimer(ID_TIMER_EXPAND_HOVER, 30, NULL);
                }
            }
            return true;
        }
        if (nHit == HIT_SCROLL_UP || nHit == HIT_SCROLL_DOWN) {
            StartScrolling(nHit);
            return true;
        }
        if (m_nWaitingExpandTickCount != 0) {   // left the expand button before it expanded
            KillTimer(ID_TIMER_EXPAND_HOVER);
            m_nWaitingExpandTickCount = 0;
        }
        // Over a separator, a disabled item or a border the highlight stays on the item it was on.
        if (nHit < 0 || !IsItemSelectable(nHit))
            return false;
        if (nHit == m_nCurIndex)
            return false;
        ItemFocusDelay(-1);
        CaptureInput();
        ItemFocusSet(nHit, false, true);
        m_nHoverIndex = nHit;
        const MENUITEMDATA& mi = m_items_all[nHit];
        if (mi.IsPopup()) {
            HideTip();
            // A sub-menu opens after the delay, and only if it has no window yet. One that is
            // already open needs no timer.
            if (mi.m_pWndChild != NULL && mi.m_pWndChild->GetSafeHwnd() == NULL)
                ItemFocusDelay(nHit);
        } else {
            ShowItemTip(nHit);
        }
        return true;
    }
    if (m_nWaitingExpandTickCount != 0) {
        KillTimer(ID_TIMER_EXPAND_HOVER);
        m_nWaitingExpandTickCount = 0;
    }
    // outside: a parent menu under the mouse takes the event
    if (m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL) {
        CPoint ptParent(ptClient);
        ClientToScreen(&ptParent);
        m_pWndParentMenu->ScreenToClient(&ptParent);
        bool bParentPass = false;
        // The parent may highlight another item and thereby close this menu, or the whole tree may
        // end. The handle is kept aside so that this can be checked before a member is written.
        const HWND hWndSelf = m_hWnd;
        if (m_pWndParentMenu->HandleMouseMove(nMsg, ptParent, bParentPass)) {
            if (::IsWindow(hWndSelf) || !site.IsEmpty())
                m_nHoverIndex = -1;
            return true;
        }
        if (bParentPass) {
            bPass = true;
            return false;
        }
    }
    if (m_nHoverIndex >= 0 && GetCapturedMenu() == this) {
        bool bKeep = false;
        if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount()) {
            const MENUITEMDATA& mi = m_items_all[m_nCurIndex];
            // The highlight is kept when the mouse left towards an open sub-menu that has a
            // current item; cancelling it would close that sub-menu.
            bKeep = mi.IsPopup() && mi.m_pWndChild != NULL && mi.m_pWndChild->GetCurIndex() >= 0 &&
                    mi.m_pWndChild->GetSafeHwnd() != NULL;
        }
        if (!bKeep)
            ItemFocusCancel(true);
    }
    m_nHoverIndex = -1;
    return false;
}

bool CExtPopupMenuWnd::HandleMouseClick(UINT nMsg, CPoint ptClient, bool& bPass)
{
    CExtPopupMenuSite& site = GetSite();
    if (!IsAnimationFinished() || site.IsEmpty() || site.IsShutdownMode() || site.GetAnimatedMenu() != NULL)
        return true;
    const bool bUp = nMsg == WM_LBUTTONUP || nMsg == WM_NCLBUTTONUP || nMsg == WM_RBUTTONUP || nMsg == WM_NCRBUTTONUP ||
                     nMsg == WM_MBUTTONUP || nMsg == WM_NCMBUTTONUP;
    const bool bLeftUp = nMsg == WM_LBUTTONUP || nMsg == WM_NCLBUTTONUP;
    CPoint ptScreen(ptClient);
    ClientToScreen(&ptScreen);
    HWND hWndUnder = ::WindowFromPoint(ptScreen);
    for (int i = 0; i < GetItemCount(); i++)
        if (m_items_all[i].m_pInplaceEditWnd != NULL &&
            AfxIsSameHandle(m_items_all[i].m_pInplaceEditWnd->GetSafeHwnd(), hWndUnder) && hWndUnder != NULL) {
            if (m_nCurIndex != i)
                ItemFocusSet(i, false, true);
            bPass = true;
            return false;
        }
    const bool bInside = m_rcClient.PtInRect(ptClient) && IsPointInMenu(ptClient);
    // The button of a bar whose press dropped this menu (its owner area) while the bar tracks
    // it: a left press there is the bar's, which closes the menu (handed on with the tree still
    // open, so the bar knows it as its tracked button's), and a left release keeps the menu open.
    const bool bOnTrackedButton = !bInside && m_pWndParentMenu == NULL && ExtBarMenuTracking::g_bMenuTracking &&
                                  m_pDroppedFromBar != NULL && m_bExcludeGiven && m_rcExcludeArea.PtInRect(ptScreen);
    if (bOnTrackedButton && nMsg == WM_LBUTTONDOWN) {
        const HWND hWndBar = m_pDroppedFromBar->GetSafeHwnd();
        // A joined menu covers the button it was dropped from, so the window under the mouse can
        // be the menu itself. The window beneath it is looked up then.
        const HWND hWndBeneath = AfxIsSameHandle(hWndUnder, m_hWnd) ? GetOwnerAreaWindowAt(ptScreen) : hWndUnder;
        if (hWndBar != NULL && hWndBeneath != NULL && AfxIsSameHandle(hWndBeneath, hWndBar)) {
            bPass = true;
            return false;
        }
    }
    if (bLeftUp && !bInside) {
        if (m_wndToolTip.GetSafeHwnd() != NULL && AfxIsSameHandle(hWndUnder, m_wndToolTip.GetSafeHwnd()))
            return true;
        if (m_pWndParentMenu == NULL) {
            if (nMsg == WM_NCLBUTTONUP) {
                CloseMenuTree(false);
                return false;
            }
            if (nMsg == WM_LBUTTONUP && bOnTrackedButton)
                return true;
            CloseMenuTree(false);   // the site ends with the window: nothing of this menu is read after
            return true;
        }
        if (m_pWndParentMenu->GetSafeHwnd() != NULL) {
            CExtPopupMenuWnd* pParent = m_pWndParentMenu;
            // The release goes up the chain: each parent judges it in its own coordinates, so
            // letting go over a parent's item acts on that item.
            CPoint ptParent(ptScreen);
            pParent->ScreenToClient(&ptParent);
            bool bParentPass = false;
            const HWND hWndSelf = m_hWnd;
            if (pParent->HandleMouseClick(nMsg, ptParent, bParentPass)) {
                // the parent may have ended the whole tree (this menu deleted with it)
                if (!bParentPass && ::IsWindow(hWndSelf) && !site.IsEmpty()) {
                    CloseMenuTree(false);
                    // This menu held the input and gave it up: the parent that took the click
                    // goes on with it (with none, the tree would answer neither keys nor mouse).
                    if (!site.IsEmpty() && !site.IsShutdownMode() && site.GetCapturedMenu() == NULL &&
                        ::IsWindow(pParent->GetSafeHwnd()))
                        pParent->CaptureInput();
                }
                return !bParentPass;
            }
        }
        return false;
    }
    bool bInEdit = false, bInArrow = false;
    const int nHit = bInside ? HitTest(ptClient, &bInEdit, &bInArrow) : (int)HIT_NOTHING;
    if (nHit < 0) {
        // A release on the menu but not on an item either works a service button or, on a border
        // or gap, closes this menu.
        if (bUp && bInside) {
            if (nHit == HIT_SCROLL_UP || nHit == HIT_SCROLL_DOWN)
                StartScrolling(nHit);
            else if (nHit == HIT_EXPAND) {
                if (HasHiddenItems() && !IsExpanded())
                    ExpandHiddenItems();
            } else {
                CloseMenuTree(false);
            }
            return true;
        }
        if (!bUp && m_pWndParentMenu == NULL && m_bCombine && m_rcClient.PtInRect(ptClient)) {
            CloseMenuTree(false);
            return true;
        }
        return bInside;
    }
    if (!bUp)
        return true;   // a press on an item waits for its release
    // Right and middle buttons choose nothing on an item, but the event is used up.
    if (!bLeftUp)
        return true;
    MENUITEMDATA& mi = m_items_all[nHit];
    if (mi.IsSeparator() || !IsItemSelectable(nHit)) {
        // a release over a separator or a disabled item ends every open menu
        if (ExtBarMenuTracking::g_bMenuTracking)
            ExtBarMenuTracking::CancelAllBarsTracking();
        CancelMenuTracking();
        return true;
    }
    if (mi.IsInplaceEdit() && !mi.IsPopup()) {
        ItemFocusSet(nHit, false, true);
        CaptureInput();
        if (!IsHelpCursorForced() && mi.m_pInplaceEditWnd != NULL && ::IsWindow(mi.m_pInplaceEditWnd->GetSafeHwnd())) {
            mi.m_nEditFlags |= MENUITEMDATA::EDIT_ACTIVE;
            // The rectangle is computed again because the row may have scrolled since the edit was
            // created. Showing and focusing come after the move, so the edit does not flash at its
            // old place.
            mi.m_pInplaceEditWnd->MoveWindow(GetItemEditRect(nHit), FALSE);
            mi.m_pInplaceEditWnd->ShowWindow(SW_SHOW);
            mi.m_pInplaceEditWnd->SetFocus();
        }
        return true;
    }
    if (mi.IsPopup()) {
        if (mi.m_pWndChild != NULL && !IsSubMenuShown(nHit)) {
            ItemFocusDelay(-1);
            ItemFocusSet(nHit, true, true);
        }
        return true;
    }
    if (mi.m_pCbInplace != NULL) {
        // Such an item runs its callback and leaves the menu open; the repaint shows what the
        // callback changed in the item.
        mi.m_pCbInplace(mi);
        Invalidate(FALSE);
        return true;
    }
    if (mi.IsExecutable()) {
        // The item's own callback may take care of the command. If it answers true, neither the
        // usual delivery nor the closing of the menu takes place here.
        if (mi.m_pCbCmdDeliver != NULL && mi.m_pCbCmdDeliver(mi))
            return true;
        EndTracking(mi.GetCmdDeliverID(), mi.m_hWndCmdTarget);
        return true;
    }
    CloseMenuTree(false);
    return true;
}

bool CExtPopupMenuWnd::HandleKeyDown(UINT nVirtKey, UINT nRepCnt, UINT nFlags, bool& bPass)
{
    (void)nRepCnt;
    CExtPopupMenuSite& site = GetSite();
    if (!IsAnimationFinished() || site.IsEmpty() || site.IsShutdownMode() || site.GetAnimatedMenu() != NULL)
        return true;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const bool bAlt = ::GetKeyState(VK_MENU) < 0 || (nFlags & KF_ALTDOWN) != 0;
    // an in-place edit of the menu with the focus
    HWND hWndFocus = ::GetFocus();
    if (hWndFocus != NULL && m_hWnd != NULL && AfxIsSameHandle(::GetParent(hWndFocus), m_hWnd)) {
        const bool bCurEdit = m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() && m_items_all[m_nCurIndex].IsInplaceEdit() &&
                              m_items_all[m_nCurIndex].m_pInplaceEditWnd != NULL &&
                              AfxIsSameHandle(m_items_all[m_nCurIndex].m_pInplaceEditWnd->GetSafeHwnd(), hWndFocus);
        // Enter in the current item's edit goes on to the code below. Otherwise Alt cancels the
        // menu, by a posted message so that this handler can finish first, Escape leaves only the
        // edit, and clipboard keys are sent to it as messages. What is left is passed through for
        // typing.
        if (!(nVirtKey == VK_RETURN && bCurEdit)) {
            if (bAlt)
                PostMessage(WM_CANCELMODE);
            else if (nVirtKey == VK_ESCAPE)
                ::SetFocus(NULL);
            else if (bCtrl && (nVirtKey == 'C' || nVirtKey == VK_INSERT))
                ::SendMessageA(hWndFocus, WM_COPY, 0, 0);
            else if ((bCtrl && nVirtKey == 'X') || (bShift && nVirtKey == VK_DELETE))
                ::SendMessageA(hWndFocus, WM_CUT, 0, 0);
            else if ((bCtrl && nVirtKey == 'V') || (bShift && nVirtKey == VK_INSERT))
                ::SendMessageA(hWndFocus, WM_PASTE, 0, 0);
            else if (nVirtKey == VK_DELETE)
                ::SendMessageA(hWndFocus, CInPlaceEditWnd::g_nMsgDeleteSelection, 0, 0);
            else if (bCtrl && nVirtKey == 'A')
                ::SendMessageA(hWndFocus, CInPlaceEditWnd::g_nMsgSelectAll, 0, 0);
            else
                bPass = true;
            return !bPass;
        }
    }
    // Right: the current item's sub-menu opens (or shows again) when it is not shown; otherwise
    // the tool bar that tracks its menus moves on to its next one.
    auto right = [&]() -> bool {
        if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() && m_items_all[m_nCurIndex].IsPopup() &&
            m_items_all[m_nCurIndex].m_pWndChild != NULL && !IsSubMenuShown(m_nCurIndex)) {
            ItemFocusDelay(-1);
            ItemFocusSet(m_nCurIndex, true, true, true);
            return true;
        }
        // Posted rather than sent: the bar may close this menu in answer, and the handler still
        // has to return.
        if (ExtBarMenuTracking::g_bMenuTracking && ::IsWindow(m_hWndCmdReceiver))
            ::PostMessageA(m_hWndCmdReceiver, g_nMsgPopupNext, 0, (LPARAM)this);
        return true;
    };
    // Enter (or a chosen mnemonic) on the item at nPos. What Enter cannot choose (no item, a
    // disabled one, a sub-menu) it takes as Right: a closed sub-menu opens, a tracking tool bar
    // moves on to its next menu.
    auto choose = [&](int nPos, bool bElseAsRight) -> bool {
        if (nPos < 0 || nPos >= GetItemCount())
            return bElseAsRight ? right() : true;
        MENUITEMDATA& mi = m_items_all[nPos];
        if (mi.IsInplaceEdit() && !mi.IsPopup()) {
            // An edit already on screen gets the key itself; a hidden one is activated by it, as
            // by a click.
            if (mi.m_pInplaceEditWnd != NULL && ::IsWindowVisible(mi.m_pInplaceEditWnd->GetSafeHwnd())) {
                bPass = true;
                return false;
            }
            if (mi.m_pInplaceEditWnd != NULL && ::IsWindow(mi.m_pInplaceEditWnd->GetSafeHwnd())) {
                if (m_nCurIndex != nPos)
                    ItemFocusSet(nPos, false, true);
                mi.m_nEditFlags |= MENUITEMDATA::EDIT_ACTIVE;
                mi.m_pInplaceEditWnd->MoveWindow(GetItemEditRect(nPos), FALSE);
                mi.m_pInplaceEditWnd->ShowWindow(SW_SHOW);
                mi.m_pInplaceEditWnd->SetFocus();
            }
            return true;
        }
        if (!mi.IsPopup() && mi.m_pCbInplace != NULL) {
            mi.m_pCbInplace(mi);
            Invalidate(FALSE);
            return true;
        }
        // The current item may be a disabled one, so the keyboard has to test this before it runs
        // a command.
        if (!mi.IsPopup() && mi.IsExecutable() && IsItemSelectable(nPos)) {
            if (mi.m_pCbCmdDeliver != NULL && mi.m_pCbCmdDeliver(mi))
                return true;
            EndTracking(mi.GetCmdDeliverID(), mi.m_hWndCmdTarget);
            return true;
        }
        return bElseAsRight ? right() : true;
    };
    switch (nVirtKey) {
    case VK_RETURN:
        return choose(m_nCurIndex, true);
    case VK_MENU:
    case VK_ESCAPE:
        // Closes the whole tree, not just this level, with 0 as the result.
        EndTracking(0);
        return true;
    case VK_SPACE:
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (nVirtKey == VK_DOWN && bCtrl && HasHiddenItems() && !IsExpanded()) {
            ExpandHiddenItems();
            return true;
        }
        const int nDir = nVirtKey == VK_UP ? GET_PREV : nVirtKey == VK_DOWN ? GET_NEXT : nVirtKey == VK_PRIOR ? GET_PAGE_UP : GET_PAGE_DOWN;
        const int nNext = GetNextItem(nDir);
        // Down past the last shown item expands the menu and moves on. With items 0 and 1 shown
        // and 2 hidden, Down on 1 expands, highlights 1 again and goes to 2. Hidden items keep
        // their index, so the remembered position still fits.
        if (nNext == HIT_EXPAND) {
            const int nCur = m_nCurIndex;
            ExpandHiddenItems();
            if (nCur >= 0)
                ItemFocusSet(nCur, false, true);
            const int nBelow = GetNextItem(GET_NEXT);
            if (nBelow >= 0 && nBelow != m_nCurIndex)
                ItemFocusSet(nBelow, false, true);
            return true;
        }
        if (nNext >= 0 && nNext != m_nCurIndex) {
            ItemFocusDelay(-1);
            ItemFocusSet(nNext, false, true);
        }
        return true;
    }
    case VK_LEFT:
        if (m_pWndParentMenu != NULL) {
            CExtPopupMenuWnd* pParent = m_pWndParentMenu;
            // Remembered because ItemFocusCancel resets it. The parent's item is highlighted again
            // without reopening its sub-menu, and then the parent takes the input.
            const int nParentCur = pParent->m_nCurIndex;
            pParent->ItemFocusCancel(false);   // closes this menu's window
            pParent->ItemFocusSet(nParentCur, false, true);
            pParent->CaptureInput();
            return true;
        }
        if (ExtBarMenuTracking::g_bMenuTracking && ::IsWindow(m_hWndCmdReceiver))
            ::PostMessageA(m_hWndCmdReceiver, g_nMsgPopupPrev, 0, (LPARAM)this);
        return true;
    case VK_RIGHT:
        return right();
    default:
        break;
    }
    if (bShift || bCtrl)
        return true;
    // The key is translated with the active keyboard layout, so an access character works wherever
    // that layout puts it. A dead key or a key without a character does not give exactly 1 and is
    // ignored.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    WORD wChar = 0;
    const UINT nScan = (nFlags & 0xFF);
    if (::ToAsciiEx(nVirtKey, nScan, keys, &wChar, 1, ::GetKeyboardLayout(0)) != 1)
        return true;
    const TCHAR ch = (TCHAR)(wChar & 0xFF);
    const int nFound = ItemFindByAccessChar(ch, m_nCurIndex);
    // CharUpperA converts a single character when the high word of its argument is zero. The cast
    // to BYTE makes sure of that for characters above 127, which would otherwise be extended with
    // ones and taken for a pointer.
    if (nFound < 0) {
        // only the current item carries it
        if (m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() &&
            m_items_all[m_nCurIndex].m_cAccessChar == (TCHAR)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)ch))
            return choose(m_nCurIndex, true);
        return true;
    }
    // A second search starting from the hit tells whether the character is unique. If items 1 and
    // 4 share it and 1 is current, the first search finds 4 and the second finds 1, so the key
    // only moves the highlight.
    const int nOther = ItemFindByAccessChar(ch, nFound);
    if (nOther >= 0 && nOther != nFound) {
        // several items carry it: move to the next one
        ItemFocusDelay(-1);
        ItemFocusSet(nFound, true, true);
        return true;
    }
    if (m_items_all[nFound].IsPopup()) {
        ItemFocusDelay(-1);
        ItemFocusSet(nFound, true, true, true);
        return true;
    }
    ItemFocusSet(nFound, false, true);
    return choose(nFound, false);
}

bool CExtPopupMenuWnd::IsPointInMenu(CPoint ptClient)
{
    // WindowFromPoint takes other windows into account: a point inside this menu's rectangle but
    // covered by something else is not in the menu.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    CPoint pt(ptClient);
    ::ClientToScreen(m_hWnd, &pt);
    const HWND hWndSelf = AfxNormalizeHandle(m_hWnd);
    const HWND hWndAt = AfxNormalizeHandle(::WindowFromPoint(pt));
    if (hWndAt == hWndSelf)   // the owner's area a joined menu's window holds is not the menu
        return !m_bCombine || m_rcClient.PtInRect(ptClient);
    // a sub-menu joined to this one's item covers that item with its owner's area
    const CExtPopupMenuWnd* pOver = dynamic_cast<const CExtPopupMenuWnd*>(CWnd::FromHandlePermanent(hWndAt));
    return pOver != NULL && pOver->m_pWndParentMenu == this && AfxNormalizeHandle(pOver->GetOwnerAreaWindowAt(pt)) == hWndSelf;
}

// ---- ending --------------------------------------------------------------------------------------

void CExtPopupMenuWnd::CloseMenuTree(bool bKeepOwnWindow)
{
    // (a menu that never showed leaves the prompt as it is; one whose window is already gone
    // still gives it back)
    HWND hWndMain = AfxGetMainWnd() != NULL ? AfxGetMainWnd()->GetSafeHwnd() : NULL;
    if (hWndMain != NULL && ::IsWindow(hWndMain) && m_pWndParentMenu == NULL && m_bWindowMade)
        ExtFramePrompts::ShowCommandPrompt(CWnd::FromHandle(hWndMain), AFX_IDS_IDLEMESSAGE);
    // Read now, because the object may be deleted by the end of this method.
    const bool bWithoutSite = IsTrackedWithoutSite();
    if (!bWithoutSite) {
        m_wndToolTip.Hide();
        // The base version is called directly. This class's own would take the input for the menu
        // again, just before it is given up.
        if (m_hWnd != NULL)
            CExtPopupBaseWnd::ReleaseAnimationBitmaps();
        ReleaseInput();
    }
    // Sub-menus close before their parent, each with its own children. The highlight is removed
    // from every item, not just the current one.
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        mi.m_nStateFlags &= ~MENUITEMDATA::STATE_HIGHLIGHTED;
        if (mi.IsPopup() && mi.m_pWndChild != NULL)
            mi.m_pWndChild->CloseMenuTree(false);
    }
    m_nCurIndex = -1;
    m_nDelayedFocusItemIndex = -1;
    // With bKeepOwnWindow set only the sub-menus go, and the menu itself stays open with nothing
    // highlighted.
    if (bKeepOwnWindow || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    const bool bTop = m_pWndParentMenu == NULL;
    ShowWindow(SW_HIDE);
    KillTimer(ID_TIMER_DELAY_EXPAND);
    // A top-level menu of the site is deleted as its window goes: nothing of it is read after.
    DestroyWindow();
    if (bTop && ExtBarMenuTracking::g_bMenuTracking)
        ExtBarMenuTracking::CancelAllBarsTracking();
}

// Ends the tree with a choice, or with 0 for none. The result is stored and the command looked up
// while all is still in place, then the menus are hidden, the closing is posted and the command
// goes out last. After the bars' tracking is cancelled only locals and globals are used.
void CExtPopupMenuWnd::EndTracking(UINT nCmdID, HWND hWndTarget)
{
    CExtPopupMenuSite& site = GetSite();
    const bool bWithoutSite = IsTrackedWithoutSite();
    UINT* pResult = site.GetResultCmdPtr();
    if (pResult != NULL)
        *pResult = nCmdID;
    const bool bNoCommand = (m_dwTrackFlags & TMF_NO_COMMAND) != 0;
    if (hWndTarget == NULL)
        hWndTarget = m_hWndCmdReceiver;
    CExtCmdItem* pCmd = NULL;
    if (!bNoCommand && nCmdID != 0 && hWndTarget != NULL && ::IsWindow(hWndTarget)) {
        const CExtCmdManager::ProfileName profile = g_CmdManager->ProfileNameFromWnd(hWndTarget);
        pCmd = g_CmdManager->GetCommand(profile, nCmdID);
    }
    // every menu of the chain goes out of sight, and what they covered is painted at once
    CRect rcUnion(0, 0, 0, 0);
    HWND hWndTopMenu = NULL;
    // Goes from this menu up to the root. hWndTopMenu ends as the highest menu with a window, and
    // the union covers the menus and their visible tips.
    for (CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu) {
        if (p->GetSafeHwnd() == NULL)
            continue;
        hWndTopMenu = p->GetSafeHwnd();
        CRect rc;
        p->GetWindowRect(&rc);
        rcUnion.UnionRect(rcUnion, rc);
        HWND hWndTip = p->m_wndToolTip.GetSafeHwnd();
        if (hWndTip != NULL && ::IsWindowVisible(hWndTip)) {
            ::GetWindowRect(hWndTip, &rc);
            rcUnion.UnionRect(rcUnion, rc);
            p->m_wndToolTip.Hide();
        }
        p->ShowWindow(SW_HIDE);
    }
    HWND hWndRoot = m_hWndCmdReceiver != NULL && ::IsWindow(m_hWndCmdReceiver) ? ::GetAncestor(m_hWndCmdReceiver, GA_ROOT) : NULL;
    if (hWndRoot != NULL && !rcUnion.IsRectEmpty()) {
        ::ScreenToClient(hWndRoot, (POINT*)&rcUnion.left);
        ::ScreenToClient(hWndRoot, (POINT*)&rcUnion.right);
        // In a mirrored window the x axis runs from the right, so the converted corners come out
        // with left and right exchanged, and the rectangle would be empty without the swap.
        if ((::GetWindowLongPtrA(hWndRoot, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
            std::swap(rcUnion.left, rcUnion.right);
        ::RedrawWindow(hWndRoot, &rcUnion, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_VALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    IExtPopupSiteMenu* pTop = site.GetTopMenu();
    // Closing the root takes the sub-menus with it. The message is posted because this menu may
    // still be in the middle of handling the event, and closing deletes a menu of the site.
    HWND hWndClose = !bWithoutSite && pTop != NULL ? pTop->GetSiteHwnd() : hWndTopMenu;
    if (hWndClose != NULL && ::IsWindow(hWndClose))
        ::PostMessageA(hWndClose, WM_CLOSE, 0, 0);
    if (ExtBarMenuTracking::g_bMenuTracking)
        ExtBarMenuTracking::CancelAllBarsTracking();
    // a target that is gone receives nothing; the tree still closes
    if (hWndTarget != NULL && ::IsWindow(hWndTarget) && !bWithoutSite && !bNoCommand) {
        // A known command is delivered by its command object; any other id goes to the target as a
        // posted WM_COMMAND.
        if (pCmd != NULL)
            pCmd->Deliver(hWndTarget, false);
        else
            ::PostMessageA(hWndTarget, WM_COMMAND, nCmdID, 0);
    }
    if (!bWithoutSite && g_pExtSoundPlayer != NULL)
        g_pExtSoundPlayer->PlayMenuSound(CExtSoundPlayer::__ON_MENU_CMD_CLICKED);
}

// ---- window messages -----------------------------------------------------------------------------

void CExtPopupMenuWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case ID_TIMER_DELAY_EXPAND:
        OnDelayExpandTick();
        return;
    case ID_TIMER_SCROLLING:
        OnScrollTick();
        return;
    case ID_TIMER_EXPAND_HOVER:
        OnExpandHoverTick();
        return;
    default:
        CExtPopupBaseWnd::OnTimer(nIDEvent);
    }
}

void CExtPopupMenuWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    // The base handler runs first, because the closing below may delete this object.
    CExtPopupBaseWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        CloseMenuTree(false);
}

void CExtPopupMenuWnd::OnCancelMode()
{
    CExtPopupBaseWnd::OnCancelMode();
    if (IsTrackedWithoutSite())
        return;
    // Ends the site's menus, which can delete this one, so no member is touched afterwards. A menu
    // outside the site ignores the message.
    GetSite().Done();
    if (ExtBarMenuTracking::g_bMenuTracking)
        ExtBarMenuTracking::CancelAllBarsTracking();
}

BOOL CExtPopupMenuWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!IsHelpCursorForced()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        bool bInEdit = false;
        const int nHit = HitTest(pt, &bInEdit);
        // The text cursor appears only over the edit part of an item whose edit is enabled. TRUE
        // keeps the default handling from setting the arrow again.
        if (nHit >= 0 && bInEdit && (m_items_all[nHit].m_nEditFlags & MENUITEMDATA::EDIT_ENABLED) != 0) {
            ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
            return TRUE;
        }
    }
    return CExtPopupBaseWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CExtPopupMenuWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow && IsTrackedWithoutSite())
        Invalidate(FALSE);
}

void CExtPopupMenuWnd::BringToTopOnClick()
{
    // The open chain, from the tree's top menu down to its deepest open sub-menu.
    CExtPopupMenuWnd* pTop = this;
    while (pTop->m_pWndParentMenu != NULL && pTop->m_pWndParentMenu->GetSafeHwnd() != NULL)
        pTop = pTop->m_pWndParentMenu;
    // The handles are gathered first and the windows reordered afterwards. For a chain A, B, C the
    // deepest, C, goes to the top, B right under it and A under B.
    CArray<HWND, HWND> chain;
    for (CExtPopupMenuWnd* p = pTop; p != NULL && p->GetSafeHwnd() != NULL;) {
        chain.Add(p->m_hWnd);
        CExtPopupMenuWnd* pOpen = NULL;
        for (int i = 0; i < p->GetItemCount() && pOpen == NULL; i++) {
            if (p->IsSubMenuShown(i))
                pOpen = p->m_items_all[i].m_pWndChild;
        }
        p = pOpen;
    }
    // The deepest first on top, then each one right under the one it opened; each repainted.
    HWND hWndAbove = HWND_TOPMOST;
    for (INT_PTR i = chain.GetSize() - 1; i >= 0; i--) {
        ::SetWindowPos(chain[i], hWndAbove, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::RedrawWindow(chain[i], NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        hWndAbove = chain[i];
    }
}

void CExtPopupMenuWnd::PostNcDestroy()
{
    CExtPopupBaseWnd::PostNcDestroy();
    // Only the root of a tree tracked with the site tells its owner that the menu is gone; a
    // window that never came up closed no menu (its TrackPopupMenu answers false).
    if (m_bMakingWindow || IsTrackedWithoutSite() || !IsTopLevel())
        return;
    const HWND hWndOwner = GetOwnerHwnd();
    // Sent before the site ends, while the pointer to this menu is still valid. The receiver must
    // not keep it, since the site deletes the menu right after.
    if (hWndOwner != NULL && ::IsWindow(hWndOwner))
        ::SendMessageA(hWndOwner, g_nMsgNotifyMenuClosed, 0, reinterpret_cast<LPARAM>(this));
    // The top menu's window going ends the site, which deletes the menu: the last use of this.
    CExtPopupMenuSite& site = GetSite();
    if (site.IsTopMenu(this) && !site.IsShutdownMode())
        site.Done();
}
