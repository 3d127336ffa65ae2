// The popup menu's layout (which items show, the content and window sizes, the scroll and expand
// buttons, item rectangles, hit tests) and its painting through the paint manager.
#include "CExtPopupMenuWnd.h"
#include <algorithm>
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"
#include "CExtPaintManagerHolder.h"

namespace {

// The border width behind the sizes and item rectangles. With no paint manager installed it falls
// back to 2 pixels, so layout and hit tests still get a usable number while PaintPopup returns
// early.
int BorderSize()
{
    return g_PaintManager.GetPaintManager() != NULL ? g_PaintManager->GetMenuBorderSize() : 2;
}

// The expand button's height is the system's menu check-mark height in every look.
int ExpandButtonHeight()
{
    return ::GetSystemMetrics(SM_CYMENUCHECK);
}

}  // namespace

// ---- layout --------------------------------------------------------------------------------------

void CExtPopupMenuWnd::RecalcItems()
{
    // Three passes: find the widest icon area, align the items to it, then decide what shows and
    // add up the content size. It runs again on the same items after an expand, so a repeated run
    // must not widen them a second time.
    const int nCount = GetItemCount();
    int nColumn = 22;
    for (int i = 0; i < nCount; i++) {
        MENUITEMDATA& mi = m_items_all[i];
        mi.m_nItemIndex = i;
        if ((mi.m_nStateFlags & MENUITEMDATA::STATE_OWN_WIDTH) == 0)
            nColumn = std::max(nColumn, mi.m_nIconAreaWidth);
    }
    m_nIconColumnWidth = nColumn;
    for (int i = 0; i < nCount; i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if ((mi.m_nStateFlags & MENUITEMDATA::STATE_OWN_WIDTH) != 0)
            continue;
        // An item grows by what its icon area lacked. With a column of 30, an item 100 wide with a
        // 16 pixel icon area becomes 114; its area is then stored as 30, so the next run adds 0.
        if (!mi.IsSeparator())
            mi.m_nWidth += nColumn - mi.m_nIconAreaWidth;
        mi.m_nIconAreaWidth = nColumn;
    }
    // Starting at 1 by 1 makes the content one pixel higher than the shown items: three items of
    // 20 give 61.
    m_sizeFullItems = CSize(1, 1);
    m_nMenuState &= ~MENU_HAS_HIDDEN;
    const bool bAll = IsExpanded() || (m_dwTrackFlags & TMF_SHOW_ALL) != 0 || !g_bMenuExpanding;
    int nWaitingSeparator = -1;
    bool bAnyShown = false;
    for (int i = 0; i < nCount; i++) {
        MENUITEMDATA& mi = m_items_all[i];
        bool bShow = true;
        if (mi.IsPopup()) {
            // The child lays itself out first, because whether it shows anything depends on its
            // own pass. The expanded state is handed down before that, so an expanded menu also
            // expands its sub-menus. An entry whose child hides everything is dropped unless it is
            // custom.
            if (mi.m_pWndChild != NULL) {
                if (IsExpanded())
                    mi.m_pWndChild->m_nMenuState |= MENU_EXPANDED;
                mi.m_pWndChild->RecalcItems();
                bShow = mi.IsCustom() || !mi.m_pWndChild->AreAllItemsHidden();
            }
        } else if (mi.IsSeparator()) {
            // A separator is wanted only after a shown item and while no earlier separator still
            // waits for one. With item, separator, hidden item, separator, item, the second
            // separator finds the first one waiting and stays out, so two lines do not meet.
            bShow = bAnyShown && nWaitingSeparator < 0;
            if (bShow)
                nWaitingSeparator = i;
        } else if (!bAll && mi.m_pCbInplace == NULL) {
            const CExtCmdItem* pCmd = mi.GetCmd();
            bShow = pCmd == NULL || !pCmd->IsRarelyUsed();
        }
        if (bShow)
            mi.m_nStateFlags |= MENUITEMDATA::STATE_DISPLAYED;
        else
            mi.m_nStateFlags &= ~MENUITEMDATA::STATE_DISPLAYED;
        // From here on IsDisplayed decides, not bShow: GetItemRect asks the same question, and the
        // sums must match the rectangles it builds.
        if (mi.IsDisplayed() && !mi.IsSeparator()) {
            nWaitingSeparator = -1;
            bAnyShown = true;
        }
        if (!mi.IsDisplayed()) {
            // A separator left out is not hidden content and must not bring up the expand button
            // by itself.
            if (!mi.IsSeparator())
                m_nMenuState |= MENU_HAS_HIDDEN;
            continue;
        }
        m_sizeFullItems.cy += mi.m_nHeight;
        m_sizeFullItems.cx = std::max((int)m_sizeFullItems.cx, mi.m_nWidth);
    }
    if (nWaitingSeparator >= 0) {   // a separator ends the shown items: it goes
        MENUITEMDATA& mi = m_items_all[nWaitingSeparator];
        if ((mi.m_nStateFlags & MENUITEMDATA::STATE_ALWAYS_DISPLAYED) == 0) {
            mi.m_nStateFlags &= ~MENUITEMDATA::STATE_DISPLAYED;
            m_sizeFullItems.cy -= mi.m_nHeight;
        }
    }
    m_sizeFullItems.cx = std::max((int)m_sizeFullItems.cx, 80);
}

// Content plus left area plus two borders, with the shadow added once because it lies on the right
// and bottom only. Content of 150 by 201, a border of 2, a shadow of 4, no left area and nothing
// hidden give 158 by 210, the last pixel coming from the final addition.
CSize CExtPopupMenuWnd::CalcMenuSize()
{
    const int b = BorderSize();
    const int s = GetShadowSize();
    CSize size(m_sizeFullItems.cx + m_nLeftAreaWidth + 2 * b + s, m_sizeFullItems.cy + 2 * b + s);
    if (HasHiddenItems())
        size.cy += ExpandButtonHeight();
    size.cx = std::max((int)size.cx, 2 * s + 10);
    size.cy = std::max((int)size.cy, 2 * s + 10);
    size.cy += HasHiddenItems() ? 2 : 1;
    return size;
}

// The scroll offset is 0 at the top and goes negative downwards; this is its lowest value. Content
// 601 high, a border of 2, a shadow of 4 and a client height of 400 give -209 with no expand
// button. Content that fits gives 0. The height is a parameter because CalcWindowRect needs the
// answer before it sets m_rcClient.
int CExtPopupMenuWnd::GetMinScrollPosFor(int nClientHeight) const
{
    const int nMin = -(m_sizeFullItems.cy + 2 * BorderSize() - nClientHeight + GetShadowSize() +
                       (HasHiddenItems() ? ExpandButtonHeight() : 0));
    return std::min(0, nMin);
}

int CExtPopupMenuWnd::GetMinScrollPos()
{
    return IsScrolling() ? GetMinScrollPosFor(m_rcClient.Height()) : 0;
}

// Places the buttons from m_rcClient and the hidden and scrolling states, so it has to follow
// RecalcItems and CalcWindowRect. All three rectangles are emptied first: other methods read an
// empty one as "no such button".
void CExtPopupMenuWnd::RecalcServiceRects()
{
    const int b = BorderSize();
    const int h = ExpandButtonHeight();
    const int w = m_nLeftAreaWidth;
    const int s = GetShadowSize();
    const CRect rc(m_rcClient.left, m_rcClient.top, m_rcClient.right - s, m_rcClient.bottom - s);
    m_rcExpandBtn.SetRectEmpty();
    m_rcScrollTop.SetRectEmpty();
    m_rcScrollBottom.SetRectEmpty();
    if (HasHiddenItems())
        m_rcExpandBtn.SetRect(rc.left + b + 1, rc.bottom - b - h - 1, rc.right - b - 1, rc.bottom - b - 1);
    if (IsScrolling()) {
        // With both buttons at the bottom, the lower scroll button moves up by the height of the
        // expand button so that they do not overlap.
        const int e = m_rcExpandBtn.IsRectEmpty() ? 0 : h;
        m_rcScrollTop.SetRect(rc.left + b + 1 + w, rc.top + b, rc.right - b - 1, rc.top + b + h);
        m_rcScrollBottom.SetRect(rc.left + b + 1 + w, rc.bottom - b - h - 1 - e, rc.right - b - 1, rc.bottom - b - 1 - e);
    }
}

// Takes an item index or one of the HIT_ codes of the service buttons, and answers an empty
// rectangle for a bad index, a hidden item or a button not in use. The rectangle is in client
// coordinates and is not cut to the view, so a scrolled item may lie partly or wholly outside it.
CRect CExtPopupMenuWnd::GetItemRect(int nIndex) const
{
    switch (nIndex) {
    case HIT_SCROLL_UP: return IsScrolling() ? m_rcScrollTop : CRect(0, 0, 0, 0);
    case HIT_SCROLL_DOWN: return IsScrolling() ? m_rcScrollBottom : CRect(0, 0, 0, 0);
    case HIT_EXPAND: return HasHiddenItems() ? m_rcExpandBtn : CRect(0, 0, 0, 0);
    default: break;
    }
    if (nIndex < 0 || nIndex >= GetItemCount() || !m_items_all[nIndex].IsDisplayed())
        return CRect(0, 0, 0, 0);
    const int b = BorderSize();
    // Rows are stacked from the top border, shifted by the scroll offset. With a border of 2, an
    // offset of -40 and rows of 20, the item at index 2 starts at 2 again.
    int y = b + m_nDyScrollOffset;
    for (int i = 0; i < nIndex; i++)
        if (m_items_all[i].IsDisplayed())
            y += m_items_all[i].m_nHeight;
    const MENUITEMDATA& mi = m_items_all[nIndex];
    CRect rc(b + 1, y, m_sizeFullItems.cx - 1 + b, y + mi.m_nHeight);
    if ((mi.m_nStateFlags & MENUITEMDATA::STATE_OWN_WIDTH) != 0) {
        rc.left = b + 3;
        rc.right = rc.left + mi.m_nWidth;
    }
    // m_rcClient does not start at 0,0 when a joined menu's window also holds the owner's area, so
    // its origin must be added.
    rc.OffsetRect(m_nLeftAreaWidth + m_rcClient.left, m_rcClient.top);
    return rc;
}

CRect CExtPopupMenuWnd::GetItemsViewRect()
{
    const int b = BorderSize();
    const int s = GetShadowSize();
    CRect rc(m_rcClient.left + b, m_rcClient.top + b, m_rcClient.right - s - b, m_rcClient.bottom - s - b);
    // The buttons leave a pixel of the item area free below them: an item scrolled under a
    // button would show through there, so the view ends at the button's top edge.
    if (IsScrolling()) {
        // A scroll button takes room only while there is something to scroll to on its side.
        // HitTest and PaintPopup use the same conditions; if they differed, a button could be
        // drawn where an item answers the click.
        if (m_nDyScrollOffset != 0 && !m_rcScrollTop.IsRectEmpty())
            rc.top = std::max(rc.top, m_rcScrollTop.bottom);
        if (m_nDyScrollOffset != GetMinScrollPos() && !m_rcScrollBottom.IsRectEmpty())
            rc.bottom = std::min(rc.bottom, m_rcScrollBottom.top);
    }
    if (HasHiddenItems() && !m_rcExpandBtn.IsRectEmpty())
        rc.bottom = std::min(rc.bottom, m_rcExpandBtn.top);
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

// The edit field sits at the right end of the row, before the arrow if there is one. A row from 3
// to 153 shrinks to 4 to 152, so an edit 60 wide starts at 92. An edit wider than the row is cut
// at the row's left edge.
CRect CExtPopupMenuWnd::GetItemEditRect(int nIndex) const
{
    CRect rc = GetItemRect(nIndex);
    if (rc.IsRectEmpty())
        return rc;
    rc.DeflateRect(1, 2);
    const MENUITEMDATA& mi = m_items_all[nIndex];
    if (mi.IsPopup())
        rc.right -= ::GetSystemMetrics(SM_CXHTHUMB);
    rc.left = std::max((int)rc.left, (int)rc.right - mi.m_nInplaceEditWidth);
    return rc;
}

// Service buttons are tested before items, since rows scroll underneath them. The two optional
// flags are cleared first, so they hold a valid answer on each way out.
int CExtPopupMenuWnd::HitTest(const CPoint& ptClient, bool* pbInEdit, bool* pbInArrow)
{
    if (pbInEdit != NULL)
        *pbInEdit = false;
    if (pbInArrow != NULL)
        *pbInArrow = false;
    if (!m_rcClient.PtInRect(ptClient))
        return HIT_NOTHING;
    if (IsScrolling()) {
        if (m_nDyScrollOffset != 0 && m_rcScrollTop.PtInRect(ptClient))
            return HIT_SCROLL_UP;
        if (m_nDyScrollOffset != GetMinScrollPos() && m_rcScrollBottom.PtInRect(ptClient))
            return HIT_SCROLL_DOWN;
    }
    if (HasHiddenItems() && m_rcExpandBtn.PtInRect(ptClient))
        return HIT_EXPAND;
    // a point on a part of an item cut off at the view's edge finds nothing
    if (!GetItemsViewRect().PtInRect(ptClient))
        return HIT_NOTHING;
    for (int i = 0; i < GetItemCount(); i++) {
        const MENUITEMDATA& mi = m_items_all[i];
        if (!mi.IsDisplayed())
            continue;
        const CRect rc = GetItemRect(i);
        if (!rc.PtInRect(ptClient))
            continue;
        if (mi.IsInplaceEdit() && pbInEdit != NULL)
            *pbInEdit = GetItemEditRect(i).PtInRect(ptClient) != FALSE;
        if (mi.IsPopup() && pbInArrow != NULL)
            *pbInArrow = ptClient.x >= rc.right - ::GetSystemMetrics(SM_CXHTHUMB);
        return i;
    }
    return HIT_NOTHING;
}

// True for items that only the expansion brought into view. A menu that shows all its items from
// the start has none, whatever its commands say.
bool CExtPopupMenuWnd::IsItemRarelyShown(int nPos) const
{
    if (nPos < 0 || nPos >= GetItemCount() || !IsExpanded() || !g_bMenuExpanding || (m_dwTrackFlags & TMF_SHOW_ALL) != 0)
        return false;
    const MENUITEMDATA& mi = m_items_all[nPos];
    if (!mi.IsDisplayed())
        return false;
    if (mi.IsSeparator()) {   // between two rarely used items it belongs to them
        int nPrev = nPos - 1, nNext = nPos + 1;
        while (nPrev >= 0 && !m_items_all[nPrev].IsDisplayed())
            nPrev--;
        while (nNext < GetItemCount() && !m_items_all[nNext].IsDisplayed())
            nNext++;
        return nPrev >= 0 && nNext < GetItemCount() && IsItemRarelyShown(nPrev) && IsItemRarelyShown(nNext);
    }
    // RecalcItems does not hide these two kinds for being rarely used, so they are not marked as
    // such either.
    if (mi.IsPopup() || mi.m_pCbInplace != NULL)
        return false;
    const CExtCmdItem* pCmd = mi.GetCmd();
    return pCmd != NULL && pCmd->IsRarelyUsed();
}

// Lists the displayed rows from top to bottom with their position, height and rarity. The
// positions come from GetItemRect and so include the current scroll offset.
void CExtPopupMenuWnd::GetExpandBands(CArray<ExpandBand, const ExpandBand&>& arrBands) const
{
    arrBands.RemoveAll();
    for (int i = 0; i < GetItemCount(); i++) {
        if (!m_items_all[i].IsDisplayed())
            continue;
        const CRect rc = GetItemRect(i);
        arrBands.Add(ExpandBand{rc.top, rc.Height(), IsItemRarelyShown(i)});
    }
}

void CExtPopupMenuWnd::ReleaseAnimationBitmaps()
{
    CExtPopupBaseWnd::ReleaseAnimationBitmaps();
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    Invalidate(FALSE);
    // The finished menu takes the input, unless a sub-menu of it holds it already.
    CExtPopupMenuSite& site = GetSite();
    if (IsTrackedWithoutSite() || site.IsEmpty() || site.IsShutdownMode())
        return;
    // A child counts as soon as it has a window, even a hidden one; it then keeps the input.
    for (int i = 0; i < GetItemCount(); i++) {
        const MENUITEMDATA& mi = m_items_all[i];
        if (mi.IsPopup() && mi.m_pWndChild != NULL && mi.m_pWndChild->GetSafeHwnd() != NULL)
            return;
    }
    CaptureInput();
}

bool CExtPopupMenuWnd::IsOwnerItemPainter() const
{
    return m_pCbPaintCombinedContent == &CExtPopupMenuWnd::PaintOwnerItem;
}

HWND CExtPopupMenuWnd::GetOwnerAreaWindowAt(POINT ptScreen) const
{
    // A joined menu's window covers part of its owner. For a point on that part this finds the
    // window the user sees there; for a point on the menu's own body, or with no join, it answers
    // NULL.
    if (!m_bCombine || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return NULL;
    CPoint ptClient(ptScreen);
    ::ScreenToClient(m_hWnd, &ptClient);
    CRect rcWnd;
    ::GetClientRect(m_hWnd, &rcWnd);
    if (!rcWnd.PtInRect(ptClient) || m_rcClient.PtInRect(ptClient))
        return NULL;
    // a sub-menu's owner is its parent menu
    if (m_pWndParentMenu != NULL) {
        HWND hWndParent = m_pWndParentMenu->GetSafeHwnd();
        CRect rcParent;
        return hWndParent != NULL && ::GetWindowRect(hWndParent, &rcParent) && rcParent.PtInRect(ptScreen) ? hWndParent
                                                                                                          : NULL;
    }
    // the window under the point beneath the menu: the first shown top-level window below it
    // that holds the point, then its deepest child there. Not the owner's top-level window: a
    // floating bar lives in a mini frame of its own, over the main frame or beside it.
    HWND hWnd = NULL;
    for (HWND h = ::GetWindow(m_hWnd, GW_HWNDNEXT); h != NULL && hWnd == NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect rcTop;
        if (!::IsWindowVisible(h) || (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0 ||
            !::GetWindowRect(h, &rcTop) || !rcTop.PtInRect(ptScreen))
            continue;
        // A shaped window may not cover the point although its rectangle does. GetWindowRgn
        // answers ERROR for a window without a region, and then the rectangle alone decides.
        // Region coordinates start at the window's top left corner, hence the subtraction.
        HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
        const bool bOut = hRgn != NULL && ::GetWindowRgn(h, hRgn) != ERROR &&
                          !::PtInRegion(hRgn, ptScreen.x - rcTop.left, ptScreen.y - rcTop.top);
        if (hRgn != NULL)
            ::DeleteObject(hRgn);
        if (!bOut)
            hWnd = h;
    }
    // a window of another thread never had this thread's input: the event is not for it
    if (hWnd == NULL || ::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId())
        return NULL;
    // ChildWindowFromPointEx looks one level down and answers the window itself when no child is
    // there, so the loop descends until that happens.
    for (;;) {
        POINT pt = ptScreen;
        ::ScreenToClient(hWnd, &pt);
        HWND hChild = ::ChildWindowFromPointEx(hWnd, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (hChild == NULL || AfxNormalizeHandle(hChild) == AfxNormalizeHandle(hWnd))
            break;
        hWnd = hChild;
    }
    CRect rcUnder;
    ::GetWindowRect(hWnd, &rcUnder);
    return rcUnder.PtInRect(ptScreen) ? hWnd : NULL;
}

// ---- painting ------------------------------------------------------------------------------------

void CExtPopupMenuWnd::PaintPopupFrame(CDC& dc)
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    if (pPM == NULL)
        return;
    const int s = GetShadowSize();
    const CRect rcBody(m_rcClient.left, m_rcClient.top, m_rcClient.right - s, m_rcClient.bottom - s);
    // the owner's area casts its shadow first: where it falls on the body, the body covers it
    PaintOwnerAreaShadow(dc);
    dc.FillSolidRect(rcBody, pPM->GetMenuBackgroundColor());
    pPM->PaintMenuBorder(dc, rcBody, this);
    // The left strip is left to the command receiver. The data lives on the stack, which is enough
    // because SendMessage returns only after the receiver has painted; the receiver must not keep
    // the pointer.
    if (m_nLeftAreaWidth != 0 && ::IsWindow(m_hWndCmdReceiver)) {
        const int b = BorderSize();
        MsgDrawLeftAreaData data = {&dc, CRect(rcBody.left + b, rcBody.top + b, rcBody.left + b + m_nLeftAreaWidth, rcBody.bottom - b),
                                    this};
        ::SendMessageA(m_hWndCmdReceiver, g_nMsgPopupDrawLeftArea, 0, (LPARAM)&data);
    }
}

// The owner's area the menu joins, in client coordinates; empty when the menu is not joined.
CRect CExtPopupMenuWnd::JoinedOwnerArea() const
{
    CRect rcArea(0, 0, 0, 0);
    if (m_bCombine && m_nCombineAreaState != 0 && m_hWnd != NULL) {
        // m_rcExcludeArea is kept in screen coordinates. Its two corners are converted as two
        // points, which works because a RECT is laid out as two POINTs.
        rcArea = m_rcExcludeArea;
        ::ScreenToClient(m_hWnd, (POINT*)&rcArea.left);
        ::ScreenToClient(m_hWnd, (POINT*)&rcArea.right);
    }
    return rcArea;
}

// Each of the two shadows is trimmed against the other area (its own area first, the other
// second), so that where the menu joins its owner the two read as one shadow of one shape.
void CExtPopupMenuWnd::PaintOwnerAreaShadow(CDC& dc)
{
    const int s = GetShadowSize();
    const CRect rcArea = JoinedOwnerArea();
    if (s <= 0 || rcArea.IsRectEmpty())
        return;
    const CRect rcBody(m_rcClient.left, m_rcClient.top, m_rcClient.right - s, m_rcClient.bottom - s);
    m_ShadowCMBA.Paint(dc, rcArea, rcArea, rcBody, s, 75, 100, true, true, true);
}

void CExtPopupMenuWnd::PaintPopupShadow(CDC& dc)
{
    const int s = GetShadowSize();
    if (s <= 0)
        return;
    const CRect rcBody(m_rcClient.left, m_rcClient.top, m_rcClient.right - s, m_rcClient.bottom - s);
    const CRect rcArea = JoinedOwnerArea();
    if (rcArea.IsRectEmpty())
        m_ShadowMain.Paint(dc, rcBody, CRect(0, 0, 0, 0), CRect(0, 0, 0, 0), s, 75, 100, true, true, true);
    else
        m_ShadowMain.Paint(dc, rcBody, rcBody, rcArea, s, 75, 100, true, true, true);
}

// The target rectangle is passed in rather than computed, because PaintOwnerItem draws a parent's
// item in the window of its sub-menu, where the item lies elsewhere.
void CExtPopupMenuWnd::PaintItem(CDC& dc, int nPos, const CRect& rcItem)
{
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    if (pPM == NULL || nPos < 0 || nPos >= GetItemCount())
        return;
    MENUITEMDATA& mi = m_items_all[nPos];
    // offered to the owner first while the tree's top menu asks for it
    IExtPopupSiteMenu* pTop = GetSite().GetTopMenu();
    const CExtPopupMenuWnd* pTopMenu = dynamic_cast<const CExtPopupMenuWnd*>(pTop);
    if (pTopMenu != NULL && (pTopMenu->m_dwTrackFlags & TMF_OWNER_DRAW) != 0 && !IsTrackedWithoutSite() &&
        ::IsWindow(m_hWndCmdReceiver)) {
        // A nonzero answer means the receiver painted the item itself; with zero the normal
        // painting goes on. The last field has 0x02 added for an item with a sub-menu.
        MsgDrawItemData data = {&dc, rcItem, &mi, this, (BYTE)(0x01 | (mi.IsPopup() ? 0x02 : 0))};
        if (::SendMessageA(m_hWndCmdReceiver, g_nMsgPopupDrawItem, 0, (LPARAM)&data) != 0)
            return;
    }
    const bool bRarely = g_bMenuHighlightRarely && IsItemRarelyShown(nPos);
    if (mi.IsSeparator()) {
        pPM->PaintMenuSeparator(dc, rcItem, m_nIconColumnWidth, bRarely, this);
        return;
    }
    const bool bSelected = (mi.m_nStateFlags & MENUITEMDATA::STATE_HIGHLIGHTED) != 0;
    const bool bEnabled = mi.IsEnabled() || (mi.m_nStateFlags & MENUITEMDATA::STATE_ALWAYS_ENABLED) != 0 || mi.IsPopup();
    CExtCmdIcon* pIcon = mi.GetIconPtr();
    if (pIcon != NULL && pIcon->IsEmpty())
        pIcon = NULL;
    if ((mi.m_nStateFlags & MENUITEMDATA::STATE_OWN_WIDTH) != 0) {
        CExtPaintManager::PushButtonPaintData pbd(this, true, rcItem, mi.m_sItemText, pIcon, true, bSelected, false, false,
                                                  bEnabled, false, false, false, 0);
        pPM->PaintPushButton(dc, pbd);
        return;
    }
    // The paint manager also learns whether the nearest displayed neighbour above and below is
    // rarely used; hidden items in between are skipped.
    auto rarelyAt = [&](int nStep) {
        int i = nPos + nStep;
        while (i >= 0 && i < GetItemCount() && !m_items_all[i].IsDisplayed())
            i += nStep;
        return g_bMenuHighlightRarely && i >= 0 && i < GetItemCount() && IsItemRarelyShown(i);
    };
    const CString strAccel = mi.IsInplaceEdit() ? CString() : mi.m_sAccelText;
    CExtPaintManager::MenuItemPaintData data(this, rcItem, m_nIconColumnWidth, mi.m_sItemText, strAccel, pIcon, mi.IsPopup(),
                                             bSelected, mi.IsChecked(), mi.IsRadio(),
                                             (mi.m_nKindFlags & MENUITEMDATA::KIND_INDETERMINATE) != 0, bEnabled, bRarely,
                                             rarelyAt(-1), rarelyAt(+1), mi.GetCmdDeliverID());
    if (mi.IsInplaceEdit()) {
        data.m_bHelperPopupDropped = 1;
        CRect rcEdit = GetItemEditRect(nPos);
        // The edit rectangle is computed for the item's place in its own menu and moved to where
        // it is drawn now. An item at 3,42 drawn at 0,0 moves its edit by -3,-42.
        rcEdit.OffsetRect(rcItem.left - GetItemRect(nPos).left, rcItem.top - GetItemRect(nPos).top);
        data.m_rcInPlaceWnd = rcEdit;
        // During editing the text being typed is drawn; otherwise the string the item points to,
        // if it has one.
        if ((mi.m_nEditFlags & MENUITEMDATA::EDIT_ACTIVE) != 0)
            data.m_strInPlaceText = mi.m_sInplaceEditText;
        else if (mi.m_pInplaceEditStr != NULL)
            data.m_strInPlaceText = *mi.m_pInplaceEditStr;
    }
    pPM->PaintMenuItem(dc, data);
}

void CExtPopupMenuWnd::PaintPopup(CDC& dc, bool bFinal)
{
    (void)bFinal;
    CExtPaintManager* pPM = g_PaintManager.GetPaintManager();
    if (pPM == NULL)
        return;
    const int nSaved = dc.SaveDC();
    CFont* pOldFont = dc.SelectObject(&pPM->GetFont(CExtPaintManager::FontNormal));
    PaintPopupFrame(dc);
    const int s = GetShadowSize();
    {
        // the items are cut to the area between the service buttons shown over them
        const int nMin = GetMinScrollPos();
        const CRect rcItems = GetItemsViewRect();
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&rcItems);
        dc.SelectClipRgn(&rgn, RGN_AND);
        for (int i = 0; i < GetItemCount(); i++) {
            if (!m_items_all[i].IsDisplayed())
                continue;
            const CRect rc = GetItemRect(i);
            if (rc.bottom <= rcItems.top || rc.top >= rcItems.bottom)
                continue;
            PaintItem(dc, i, rc);
        }
        // Passing NULL removes the clip completely, so the buttons and the joint can be drawn
        // outside the item view. The clip the caller had comes back with the last RestoreDC.
        dc.SelectClipRgn(NULL);
        if (HasHiddenItems())
            pPM->PaintMenuExpandButton(dc, m_rcExpandBtn, m_nCurIndex == HIT_EXPAND || m_nWaitingExpandTickCount != 0, this);
        if (IsScrolling()) {
            // In the Marlett font "5" and "6" are the up and down triangles. A button at the end
            // of its travel is left out, and the items show in its place.
            const struct {
                const CRect& rc;
                bool bShown;
                LPCTSTR lpszGlyph;
                int nHit;
            } buttons[] = {{m_rcScrollTop, m_nDyScrollOffset != 0, "5", HIT_SCROLL_UP},
                           {m_rcScrollBottom, m_nDyScrollOffset != nMin, "6", HIT_SCROLL_DOWN}};
            for (const auto& btn : buttons) {
                if (!btn.bShown)
                    continue;
                CExtPaintManager::PushButtonPaintData pbd(this, true, btn.rc, btn.lpszGlyph, NULL, true, m_nCurIndex == btn.nHit,
                                                          false, false, true, false, false, false, 1 | 4,
                                                          (HFONT)pPM->GetFont(CExtPaintManager::FontMarlett).GetSafeHandle());
                pPM->PaintPushButton(dc, pbd);
            }
        }
    }
    if (m_bCombine && m_nCombineAreaState != 0 && m_hWnd != NULL) {
        CRect rcArea = m_rcExcludeArea;
        ScreenToClient(&rcArea);
        const CRect rcBody(m_rcClient.left, m_rcClient.top, m_rcClient.right - s, m_rcClient.bottom - s);
        // The owner's face where the owner paints it, the look's joint around it: the joint's
        // fill would hide the face, so over a painted face only its edges are drawn.
        const bool bFace = m_bPaintCombinedEnabled && m_pCbPaintCombinedContent != NULL &&
                           m_pCbPaintCombinedContent(m_pCbPaintCombinedCookie, dc, *this, rcArea);
        const int nSavedJoint = dc.SaveDC();
        // One pixel along each edge stays open for the joint. A face of 2 pixels or less has no
        // inside to protect.
        if (bFace && rcArea.Width() > 2 && rcArea.Height() > 2)
            dc.ExcludeClipRect(rcArea.left + 1, rcArea.top + 1, rcArea.right - 1, rcArea.bottom - 1);
        pPM->PaintMenuCombinedArea(dc, rcArea, rcBody, m_nCombineAreaState, this);
        dc.RestoreDC(nSavedJoint);
    }
    PaintPopupShadow(dc);
    dc.SelectObject(pOldFont);
    dc.RestoreDC(nSaved);
}

// The callback ItemFocusSet gives to a sub-menu, with the item's position as cookie. It lets the
// joined child repaint the parent's item that its window covers. The position is checked against
// the parent's current item count, and false means that nothing was painted.
bool CExtPopupMenuWnd::PaintOwnerItem(LPVOID pCookie, CDC& dc, const CWnd& wndPopup, const CRect& rcExclude)
{
    const CExtPopupMenuWnd* pChild = dynamic_cast<const CExtPopupMenuWnd*>(&wndPopup);
    if (pChild == NULL || pChild->m_pWndParentMenu == NULL)
        return false;
    CExtPopupMenuWnd* pParent = pChild->m_pWndParentMenu;
    const int nPos = (int)(INT_PTR)pCookie;
    if (nPos < 0 || nPos >= pParent->GetItemCount())
        return false;
    pParent->PaintItem(dc, nPos, rcExclude);
    return true;
}
