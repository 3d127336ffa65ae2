// The popup menu object: its items and what is asked of them, the statics, and the recording
// seam of TrackPopupMenu.
#include "CExtPopupMenuWnd.h"
#include <algorithm>
#include "CExtCmdItem.h"
#include "CExtCmdManager.h"

// Keeps the items of one popup menu and answers questions about them, and holds the library-wide
// statics. The insert methods fill an item record, measure it, store a copy in the item array and
// then start the layout pass at the top menu of the tree, so the parent pointers must be right
// before that pass runs. A menu owns the child menus its items point to and deletes them through
// DeleteChild. RecordTrack stands in for real tracking: it writes the request to the shared test
// seam, plays the tracked state for a callback and deletes the menu when it answers true.
IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

bool CExtPopupMenuWnd::g_bUseFirstLetterAsAccessChar = false;
bool CExtPopupMenuWnd::g_bFixedFrameSysMenu = false;

// Windows gives the same number for the same string throughout a session, so separately built
// modules agree on these messages. The numbers are known at run time and cannot serve as case
// labels.
const UINT CExtPopupMenuWnd::g_nMsgPrepareMenu = ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgPrepareMenu");
const UINT CExtPopupMenuWnd::g_nMsgPopupNext = ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgPopupNext");
const UINT CExtPopupMenuWnd::g_nMsgPopupPrev = ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgPopupPrev");
const UINT CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded =
    ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded");
const UINT CExtPopupMenuWnd::g_nMsgNotifyMenuClosed = ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed");
const UINT CExtPopupMenuWnd::g_nMsgPopupDrawItem = ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgPopupDrawItem");
const UINT CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea =
    ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea");
const UINT CExtPopupMenuWnd::g_nMsgCreateInplaceEdit =
    ::RegisterWindowMessageA("CExtPopupMenuWnd::g_nMsgCreateInplaceEdit");

namespace {
// A counter rather than a flag, so a popup tracked from inside another's onTrack callback does not
// end the outer one's tracked state.
int g_nTrackingDepth = 0;   // > 0 while a popup's TrackPopupMenu runs

const int kMenuModifierKeys[] = {VK_MENU, VK_RMENU, VK_LMENU, VK_CONTROL, VK_RCONTROL, VK_LCONTROL, VK_SHIFT, VK_RSHIFT, VK_LSHIFT};
}  // namespace

CExtPopupMenuWnd::TestSeam& CExtPopupMenuWnd::testSeam()
{
    // Built on first use, so a popup constructed during static initialisation in another source
    // file still finds a ready seam.
    static TestSeam s;
    return s;
}

// The live count has to survive because popups alive now will still lower it when they die: with
// two alive, a count reset to 0 would end at -2.
void CExtPopupMenuWnd::ResetTestSeam()
{
    const int nLive = testSeam().nLive;
    const bool bRecording = testSeam().bRecording;
    // This also replaces onTrack, so the reset must not be called from inside that callback, whose
    // function object is still running.
    testSeam() = TestSeam();
    testSeam().nLive = nLive;
    testSeam().bRecording = bRecording;
}

CExtPopupMenuWnd::CExtPopupMenuWnd()
    : m_nMenuState(0), m_pWndParentMenu(NULL), m_nLeftAreaWidth(0), m_nCombineAreaState(0), m_sizeFullItems(0, 0),
      m_nIconColumnWidth(22), m_nHoverIndex(-1), m_bExcludeGiven(false), m_bCombine(false), m_bWindowMade(false),
      m_bMakingWindow(false)
{
    testSeam().nLive++;
    // ResetState masks bits out of m_nMenuState and does not assign it, so the initialiser list
    // has to zero the field first.
    ResetState();
}

// Sub-menus are closed first, then the items are cleared, then this menu's own window goes.
// Virtual calls made here reach this class's versions, so a derived popup's overrides do not take
// part.
CExtPopupMenuWnd::~CExtPopupMenuWnd()
{
    CloseMenuTree(true);
    // A sub-menu's items go with its parent's clearing; a menu deleted on its own (a top-level
    // menu, or one never inserted) clears its own.
    BuildItems(NULL, IsTopLevel());
    DestroyWindow();
    testSeam().nLive--;
}

void CExtPopupMenuWnd::ResetState()
{
    // The top-level mark goes too, so IsTopLevel() answers false afterwards until the bit is set
    // again. Items, parent and owner window are left as they are.
    m_nMenuState &= ~(MENU_TOPLEVEL | MENU_SCROLLING | MENU_HAS_HIDDEN | MENU_EXPANDED);
    m_dwTrackFlags = 0;
    m_nCurIndex = -1;
    m_nDelayedFocusItemIndex = -1;
    m_nLastMousePick = -1;
    m_nWaitingExpandTickCount = 0;
    m_nDyScrollOffset = 0;
    m_nScrollingDirection = 0;
    m_nCombineAreaState = 0;
    m_rcScrollTop.SetRectEmpty();
    m_rcScrollBottom.SetRectEmpty();
    m_rcExpandBtn.SetRectEmpty();
    m_pCbPaintCombinedContent = NULL;
    m_pCbPaintCombinedCookie = NULL;
    m_bPaintCombinedEnabled = false;
}

// ---- items -------------------------------------------------------------------------------------

CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::GetItemAt(int nPos)
{
    if (nPos < 0 || nPos >= GetItemCount())
        AfxThrowNotSupportedException();
    // The reference points into the array's storage; fetch it again after an insert or a removal,
    // which may move the records.
    return m_items_all[nPos];
}

const CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::GetItemAt(int nPos) const
{
    if (nPos < 0 || nPos >= GetItemCount())
        AfxThrowNotSupportedException();
    return m_items_all[nPos];
}

int CExtPopupMenuWnd::QueryLastItemIconAreaWidth() const
{
    const int nCount = GetItemCount();
    if (nCount == 0)
        return 0;
    const MENUITEMDATA& mi = m_items_all[nCount - 1];
    // An item with its own width has no icon column, so its stored icon width is not reported.
    return (mi.m_nStateFlags & MENUITEMDATA::STATE_OWN_WIDTH) != 0 ? 0 : mi.m_nIconAreaWidth;
}

// Answers 0 for an index out of range. A separator does not give 0 here, because GetCmdDeliverID
// answers -1 for it, as it does for a sub-menu.
UINT CExtPopupMenuWnd::ItemGetCmdID(int nPos) const
{
    return nPos >= 0 && nPos < GetItemCount() ? m_items_all[nPos].GetCmdDeliverID() : 0;
}

HICON CExtPopupMenuWnd::ItemGetIcon(int nPos)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return NULL;
    CExtCmdIcon* pIcon = m_items_all[nPos].GetIconPtr();
    return pIcon != NULL ? pIcon->GetHICON() : NULL;
}

CString CExtPopupMenuWnd::ItemGetText(int nPos) const
{
    return nPos >= 0 && nPos < GetItemCount() ? m_items_all[nPos].m_sItemText : CString();
}

CString CExtPopupMenuWnd::ItemGetAccelText(int nPos) const
{
    return nPos >= 0 && nPos < GetItemCount() ? m_items_all[nPos].m_sAccelText : CString();
}

// The start position itself is skipped, so passing the last hit finds the next one: -1 begins at
// 0, 2 begins at 3. The search stops at the end and does not wrap as ItemFindByText does.
int CExtPopupMenuWnd::ItemFindPosForCmdID(UINT nCmdID, int nPosStart) const
{
    for (int i = nPosStart < 0 ? 0 : nPosStart + 1; i < GetItemCount(); i++)
        if (m_items_all[i].GetCmdDeliverID() == nCmdID)
            return i;
    return -1;
}

bool CExtPopupMenuWnd::ItemSetPopupIcon(int nPos, HICON hIcon)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return false;
    MENUITEMDATA& mi = m_items_all[nPos];
    // A plain command item is refused, since its icon comes from the command profile and not from
    // the item.
    if (!mi.IsPopup() && !mi.IsCustom())
        return false;
    if (hIcon != NULL)
        mi.m_iconPopup.AssignFromHICON(hIcon, true);
    else
        mi.m_iconPopup.Empty();
    return true;
}

bool CExtPopupMenuWnd::ItemSetPopupText(int nPos, LPCTSTR lpszText)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return false;
    MENUITEMDATA& mi = m_items_all[nPos];
    mi.SetTextWithAccel(lpszText);
    // The mnemonic and the size both derive from the text, so they are refreshed after it. The
    // menu's layout pass is not started here.
    mi.UpdateAccessChar();
    mi.Measure();
    return true;
}

bool CExtPopupMenuWnd::ItemSetAccelText(int nPos, LPCTSTR lpszText)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return false;
    m_items_all[nPos].m_sAccelText = lpszText != NULL ? lpszText : "";
    return true;
}

CExtPopupMenuWnd* CExtPopupMenuWnd::ItemGetPopup(int nPos)
{
    return nPos >= 0 && nPos < GetItemCount() && m_items_all[nPos].IsPopup() ? m_items_all[nPos].m_pWndChild : NULL;
}

const CExtPopupMenuWnd* CExtPopupMenuWnd::ItemGetPopupConst(int nPos) const
{
    // The cast is sound because ItemGetPopup changes nothing; going through it also lets a derived
    // popup's override answer both forms.
    return const_cast<CExtPopupMenuWnd*>(this)->ItemGetPopup(nPos);
}

bool CExtPopupMenuWnd::ItemIsDisplayed(int nPos) const
{
    return nPos >= 0 && nPos < GetItemCount() && m_items_all[nPos].IsDisplayed();
}

void CExtPopupMenuWnd::ItemSetDisplayed(int nPos, bool bForceDisplayed)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return;
    BYTE& nState = m_items_all[nPos].m_nStateFlags;
    if (bForceDisplayed)
        nState |= MENUITEMDATA::STATE_ALWAYS_DISPLAYED;
    else
        nState &= ~MENUITEMDATA::STATE_ALWAYS_DISPLAYED;
    // Taking the flag away does not hide the item by itself: STATE_DISPLAYED stays untouched here,
    // and the layout pass decides. The pass starts at the top menu whichever level was changed.
    GetTopLevelMenu()->RecalcItems();
}

// Destroys the sub-menu of an item. The item lets go of the pointer first, so nothing that runs
// during the closing can reach the dying menu through it. The parent link stays until the child is
// closed and cleared, and is cut before the delete so that the child's destructor no longer climbs
// into this menu.
void CExtPopupMenuWnd::DeleteChild(MENUITEMDATA& mi)
{
    CExtPopupMenuWnd* pChild = mi.m_pWndChild;
    mi.m_pWndChild = NULL;
    if (pChild == NULL)
        return;
    pChild->m_hWndCmdReceiver = m_hWndCmdReceiver;
    pChild->CloseMenuTree(false);
    pChild->BuildItems(NULL, false);
    pChild->m_pWndParentMenu = NULL;
    delete pChild;
}

// The index -1 clears the whole menu, which is why RemoveItem turns negative indices away before
// coming here.
bool CExtPopupMenuWnd::ItemRemove(int nPos)
{
    if (nPos < 0) {
        BuildItems(NULL, IsTopLevel());
        GetTopLevelMenu()->RecalcItems();
        return true;
    }
    if (nPos >= GetItemCount())
        return false;
    MENUITEMDATA& mi = m_items_all[nPos];
    // The edit window and the sub-menu are destroyed while the record still exists; after RemoveAt
    // nothing would lead to them, and mi must not be used any more.
    if (mi.m_pInplaceEditWnd != NULL && ::IsWindow(mi.m_pInplaceEditWnd->GetSafeHwnd()))
        mi.m_pInplaceEditWnd->DestroyWindow();
    if (mi.IsPopup())
        DeleteChild(mi);
    m_items_all.RemoveAt(nPos);
    // Items behind the removed one move up, so the old index could name another item: with 3
    // highlighted, removing 1 leaves that item at 2.
    m_nCurIndex = -1;
    GetTopLevelMenu()->RecalcItems();
    return true;
}

// On success this menu owns the sub-menu and the icon handle is gone. On false the caller still
// owns both. A NULL sub-menu fails here, whereas InsertPopupMenu would make a new one.
bool CExtPopupMenuWnd::InsertSubMenu(CExtPopupMenuWnd* pSubMenu, int nPos, LPCTSTR lpszText, HICON hIcon)
{
    // the item keeps a copy of the icon (InsertPopupMenu); the handle given is freed here
    if (pSubMenu == NULL || !InsertPopupMenu(pSubMenu, nPos, lpszText, hIcon))
        return false;
    if (hIcon != NULL)
        ::DestroyIcon(hIcon);
    return true;
}

CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::InsertItemData(int nPos, MENUITEMDATA& mi)
{
    // An unusable position appends instead of failing: with three items, 7 becomes 3. Callers that
    // must refuse such a position test it before they come here.
    if (nPos < 0 || nPos > GetItemCount())
        nPos = GetItemCount();
    m_items_all.InsertAt(nPos, mi);
    return m_items_all[nPos];
}

CExtPopupMenuWnd* CExtPopupMenuWnd::GetTopLevelMenu()
{
    CExtPopupMenuWnd* p = this;
    while (p->m_pWndParentMenu != NULL)
        p = p->m_pWndParentMenu;
    return p;
}

// Builds one of three kinds by id: 0 a separator, 0xFFFFFFFF a sub-menu with a new empty child,
// otherwise a command. The icon argument counts for the sub-menu kind alone.
bool CExtPopupMenuWnd::InsertItem(UINT nCmdID, int nPos, LPCTSTR lpszText, HICON hIcon, HWND hWndSpecCmdReceiver)
{
    if (nPos < 0)
        nPos = GetItemCount();
    if (nPos > GetItemCount())
        return false;
    MENUITEMDATA mi;
    // The target is copied into the item now, so a later change of this menu's owner does not
    // reach items already inserted.
    mi.m_hWndCmdTarget = hWndSpecCmdReceiver != NULL ? hWndSpecCmdReceiver : m_hWndCmdReceiver;
    if (nCmdID == 0) {
        mi.m_nCmdID = 0;
        mi.Measure();
    } else if (nCmdID == 0xFFFFFFFF) {
        mi.m_nCmdID = nCmdID;
        mi.m_sItemText.Empty();
        mi.m_sAccelText.Empty();
        if (hIcon != NULL)
            mi.m_iconPopup.AssignFromHICON(hIcon, true);
        else
            mi.m_iconPopup.Empty();
        mi.SetTextWithAccel(lpszText);
        mi.UpdateAccessChar();
        mi.m_pWndChild = new CExtPopupMenuWnd;
        mi.m_pWndChild->m_hWndCmdReceiver = m_hWndCmdReceiver;
        mi.m_pWndChild->m_pWndParentMenu = this;
        // Measuring comes last because the size depends on the text, accelerator and icon set
        // above.
        mi.Measure();
    } else {
        // An unknown command leaves before anything is inserted, so the menu stays unchanged.
        if (!mi.UpdateFromCmd(nCmdID, nPos))
            return false;
        if (lpszText != NULL) {   // a text given overrides the command's menu text
            mi.SetTextWithAccel(lpszText);
            mi.UpdateAccessChar();
            mi.Measure();
        }
    }
    InsertItemData(nPos, mi);
    GetTopLevelMenu()->RecalcItems();
    return true;
}

// The item carries its own texts, so no command profile is asked. Unlike InsertItem, a TAB in the
// text is not split off; the accelerator comes as its own argument.
bool CExtPopupMenuWnd::InsertCustomItem(UINT nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText,
                                        const CExtCmdIcon& icon, int nCheck, HWND hWndSpecCmdReceiver)
{
    if (nPos < 0)
        nPos = GetItemCount();
    if (nPos > GetItemCount())
        return false;
    MENUITEMDATA mi;
    mi.m_nKindFlags |= MENUITEMDATA::KIND_CUSTOM;
    mi.m_nStateFlags |= MENUITEMDATA::STATE_DISPLAYED;
    mi.m_hWndCmdTarget = hWndSpecCmdReceiver != NULL ? hWndSpecCmdReceiver : m_hWndCmdReceiver;
    mi.m_nCmdID = nCmdID;
    if (nCmdID == 0xFFFFFFFF) {
        mi.m_pWndChild = new CExtPopupMenuWnd;
        mi.m_pWndChild->m_hWndCmdReceiver = m_hWndCmdReceiver;
        mi.m_pWndChild->m_pWndParentMenu = this;
    }
    // A separator keeps neither text, icon nor check mark, whatever was passed.
    if (nCmdID != 0) {
        mi.m_sItemText = lpszText != NULL ? lpszText : "";
        mi.m_sAccelText = lpszAccelText != NULL ? lpszAccelText : "";
        mi.UpdateAccessChar();
        if (!icon.IsEmpty())
            mi.m_iconPopup = icon;
        if (nCmdID != 0xFFFFFFFF) {
            // The three marks exclude each other and any other value leaves the item unmarked. The
            // value 3 sets the radio kind without STATE_CHECKED, so IsChecked() does not report
            // it.
            if (nCheck == 1)
                mi.m_nStateFlags |= MENUITEMDATA::STATE_CHECKED;
            else if (nCheck == 2)
                mi.m_nKindFlags |= MENUITEMDATA::KIND_INDETERMINATE;
            else if (nCheck == 3)
                mi.m_nKindFlags |= MENUITEMDATA::KIND_RADIO;
        }
    }
    mi.Measure();
    InsertItemData(nPos, mi);
    GetTopLevelMenu()->RecalcItems();
    return true;
}

// The popup must not already sit in another menu, since each menu deletes the children of its
// items. On false a popup passed in still belongs to the caller.
bool CExtPopupMenuWnd::InsertPopupMenu(CExtPopupMenuWnd* pPopup, int nPos, LPCTSTR lpszText, HICON hIcon)
{
    if (nPos < 0)
        nPos = GetItemCount();
    // A menu inserted into itself would be its own parent, and GetTopLevelMenu would climb
    // forever. Testing before the new below also means a refusal has nothing to free.
    if (nPos > GetItemCount() || pPopup == this)
        return false;
    if (pPopup == NULL)
        pPopup = new CExtPopupMenuWnd;
    pPopup->m_nMenuState &= ~MENU_TOPLEVEL;
    pPopup->m_hWndCmdReceiver = m_hWndCmdReceiver;
    pPopup->m_pWndParentMenu = this;
    MENUITEMDATA mi;
    mi.m_hWndCmdTarget = m_hWndCmdReceiver;
    mi.m_nCmdID = 0xFFFFFFFF;
    mi.m_pWndChild = pPopup;
    mi.m_nStateFlags |= MENUITEMDATA::STATE_DISPLAYED;
    if (hIcon != NULL)
        mi.m_iconPopup.AssignFromHICON(hIcon, true);
    mi.SetTextWithAccel(lpszText);
    mi.UpdateAccessChar();
    mi.Measure();
    InsertItemData(nPos, mi);
    GetTopLevelMenu()->RecalcItems();
    return true;
}

int CExtPopupMenuWnd::ItemFindByAccessChar(TCHAR chrAccess, int nStartIdx) const
{
    if (chrAccess == 0 || chrAccess == '0')
        return -1;
    // CharUpperA takes a value below 0x10000 as a single character and anything else as a string
    // pointer. The BYTE cast keeps a character such as 0xE9 from being sign-extended into what
    // would look like a pointer.
    chrAccess = (TCHAR)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)chrAccess);
    const int nCount = GetItemCount();
    if (nCount == 0)
        return -1;
    // after the start to the end, then from the top round to the item before the start; the
    // start itself never matches
    const int nFirst = nStartIdx < 0 ? 0 : nStartIdx + 1;
    // With five items and start 3, nFirst is 4 and nSpan 4, which visits 4, 0, 1, 2. Without a
    // valid start all five are visited.
    const int nSpan = nStartIdx < 0 || nStartIdx >= nCount ? nCount : nCount - 1;
    for (int n = 0; n < nSpan; n++) {
        const int i = (nFirst + n) % nCount;
        const MENUITEMDATA& mi = m_items_all[i];
        if (mi.m_cAccessChar == 0 || mi.m_cAccessChar != chrAccess || !mi.IsDisplayed() || mi.IsSeparator())
            continue;
        if (mi.IsPopup())
            return i;
        // A disabled command does not end the search, so a later enabled item with the same letter
        // is still found. A sub-menu above matches whether enabled or not.
        if (mi.IsEnabled() || (mi.m_nStateFlags & MENUITEMDATA::STATE_ALWAYS_ENABLED) != 0)
            return i;
    }
    return -1;
}

// Searches in the same wrapping order as ItemFindByAccessChar, but hidden and disabled items match
// too. An empty text is refused, so items without text are not found by it.
int CExtPopupMenuWnd::ItemFindByText(LPCTSTR lpszText, int nStartIdx) const
{
    if (lpszText == NULL || *lpszText == '\0')
        return -1;
    const int nCount = GetItemCount();
    if (nCount == 0)
        return -1;
    const int nFirst = nStartIdx < 0 ? 0 : nStartIdx + 1;
    const int nSpan = nStartIdx < 0 || nStartIdx >= nCount ? nCount : nCount - 1;
    for (int n = 0; n < nSpan; n++) {
        const int i = (nFirst + n) % nCount;
        if (strcmp(m_items_all[i].m_sItemText, lpszText) == 0)   // byte-exact
            return i;
    }
    return -1;
}

bool CExtPopupMenuWnd::AreAllItemsHidden() const
{
    for (int i = 0; i < GetItemCount(); i++) {
        const MENUITEMDATA& mi = m_items_all[i];
        // An item with an in-place callback counts as visible even when the layout has not shown
        // it, unless it is a separator. A menu without items answers true.
        if (mi.IsDisplayed() || (mi.m_nCmdID != 0 && mi.m_pCbInplace != NULL))
            return false;
    }
    return true;
}

bool CExtPopupMenuWnd::CreatePopupMenu(HWND hWndCmdReceiver)
{
    if (IsTopLevel() || m_pWndParentMenu != NULL || GetItemCount() != 0)
        return false;
    // a menu without a window to send its commands to could never deliver one
    if (!::IsWindow(hWndCmdReceiver) || !testSeam().bCreateSucceeds)
        return false;
    // No window is created here; the menu just gets its role and owner. Do this before inserting
    // items, because they copy the owner as their command target, and a menu that has items is
    // refused above.
    m_nMenuState |= MENU_TOPLEVEL;
    m_pWndParentMenu = NULL;
    m_hWndCmdReceiver = hWndCmdReceiver;
    return true;
}

void CExtPopupMenuWnd::SetCmdTargetToAllItems(HWND hWndSpecCmdReceiver, bool bOnlyThisLevel)
{
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if (mi.IsPopup()) {
            // Sub-menu items keep their own target. The call goes down to the items of the direct
            // children, where it runs with bOnlyThisLevel set.
            if (!bOnlyThisLevel && mi.m_pWndChild != NULL)
                mi.m_pWndChild->SetCmdTargetToAllItems(hWndSpecCmdReceiver, true);
            continue;
        }
        if (!mi.IsSeparator())
            mi.m_hWndCmdTarget = hWndSpecCmdReceiver;
    }
}

// The edits go before the window that holds them. Each pointer is cleared whether or not its
// window still existed, so calling this again, as the destructor may, finds nothing left to
// destroy.
BOOL CExtPopupMenuWnd::DestroyWindow()
{
    for (int i = 0; i < GetItemCount(); i++) {
        MENUITEMDATA& mi = m_items_all[i];
        if (mi.m_pInplaceEditWnd != NULL) {
            if (::IsWindow(mi.m_pInplaceEditWnd->GetSafeHwnd()))
                mi.m_pInplaceEditWnd->DestroyWindow();
            mi.m_pInplaceEditWnd = NULL;
        }
    }
    return CExtPopupBaseWnd::DestroyWindow();
}

bool CExtPopupMenuWnd::IsTrackedWithoutSite() const
{
    // Flags are stored on the menu that was opened with them, so a sub-menu has to look through
    // its parents to learn how its tree was opened.
    for (const CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        if ((p->m_dwTrackFlags & TMF_WITHOUT_SITE) != 0)
            return true;
    return false;
}

bool CExtPopupMenuWnd::IsHelpCursorForced() const
{
    for (const CExtPopupMenuWnd* p = this; p != NULL; p = p->m_pWndParentMenu)
        if ((p->m_dwTrackFlags & TMF_HELP_MODE) != 0)
            return true;
    return false;
}

bool CExtPopupMenuWnd::IsShadowWanted() const
{
    // Unlike the two questions above, this looks at the menu's own flags and does not ask the
    // parents.
    return CExtPopupBaseWnd::IsShadowWanted() && (m_dwTrackFlags & TMF_NO_SHADOW) == 0;
}

// ---- tracking, recorded ------------------------------------------------------------------------

void CExtPopupMenuWnd::DescribeItems(std::vector<CExtPopupMenuTrackRecord::Item>& out) const
{
    for (int i = 0; i < GetItemCount(); i++) {
        const MENUITEMDATA& mi = m_items_all[i];
        const bool bIcon = !mi.m_iconPopup.IsEmpty() || const_cast<MENUITEMDATA&>(mi).GetIconPtr() != NULL;
        // A sub-menu is recorded with id 0 just like a separator; the last field tells them apart.
        // A sub-menu with three items gives 3, an empty one 0, a separator -1. Deeper levels are
        // not described.
        out.push_back({mi.IsPopup() ? 0u : mi.m_nCmdID, mi.m_sItemText, bIcon,
                       mi.IsPopup() && mi.m_pWndChild != NULL ? mi.m_pWndChild->GetItemCount() : -1});
    }
}

// Notes the request, then plays a tracked menu: the painter is stored, onTrack runs and the chosen
// command is written back. On true the popup has deleted itself, so it must come from new and the
// caller must not touch it again.
bool CExtPopupMenuWnd::RecordTrack(UINT nFlags, int x, int y, LPCRECT lpRectExclude, LPVOID pCbPaintCombinedCookie,
                                   pCbPaintCombinedContent pCbPaintCombinedContent, UINT* lpnResultCmdID,
                                   bool bPaintCombinedEnabled)
{
    TestSeam& s = testSeam();
    // Zeroed before anything can fail, so a refused call also leaves 0 in the caller's variable.
    if (lpnResultCmdID != NULL)
        *lpnResultCmdID = 0;
    CExtPopupMenuTrackRecord record;
    record.nFlags = nFlags;
    record.point = CPoint(x, y);
    record.bExclude = lpRectExclude != NULL;
    if (lpRectExclude != NULL)
        record.rcExclude = *lpRectExclude;
    record.hWndOwner = m_hWndCmdReceiver;
    record.nOwnerValue = m_nLeftAreaWidth;
    record.bResultPointer = lpnResultCmdID != NULL;
    record.bPainter = pCbPaintCombinedContent != NULL;
    m_dwTrackFlags = nFlags;
    DescribeItems(record.items);
    // Stored ahead of the success test, so refused calls are recorded as well.
    s.tracked.push_back(record);
    if (!s.bTrackSucceeds)
        return false;   // the caller deletes the popup
    m_pCbPaintCombinedContent = pCbPaintCombinedContent;
    m_pCbPaintCombinedCookie = pCbPaintCombinedCookie;
    m_bPaintCombinedEnabled = bPaintCombinedEnabled;
    g_nTrackingDepth++;
    if (s.onTrack)
        s.onTrack(*this, record);
    g_nTrackingDepth--;
    if (lpnResultCmdID != NULL)
        *lpnResultCmdID = s.nChosenCmdID;
    delete this;   // a tracked popup is gone when it closes
    return true;
}

// ---- statics -----------------------------------------------------------------------------------

bool CExtPopupMenuWnd::IsAnyMenuTracked()
{
    return !CExtPopupMenuSite::g_DefPopupMenuSite.IsEmpty() || g_nTrackingDepth > 0 || testSeam().bAnyMenuTracked;
}

void CExtPopupMenuWnd::CancelMenuTracking()
{
    // The tracking depth is not lowered, so a cancel from inside onTrack still leaves
    // IsAnyMenuTracked answering true until the callback returns.
    testSeam().nCancelCalls++;
    testSeam().bAnyMenuTracked = false;
    CExtPopupMenuSite::g_DefPopupMenuSite.CancelTracking();
}

void CExtPopupMenuWnd::PumpWaitingMessages(bool bIdle)
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // PeekMessage has already taken the quit message off the queue; posting it again lets the
        // outer message loop see it and end. Idle processing is skipped in that case.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return;
        }
        // The target window and its parents get the message first through PreTranslateMessage; one
        // they handle is not dispatched a second time.
        if (!CWnd::WalkPreTranslateTree(NULL, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    if (bIdle) {
        CWinThread* pThread = AfxGetThread();
        // OnIdle answers non-zero while it wants another turn, with the count rising from 0.
        // Messages arriving meanwhile wait for the next call.
        if (pThread != NULL)
            for (LONG nCount = 0; pThread->OnIdle(nCount); nCount++) {
            }
    }
}

bool CExtPopupMenuWnd::IsKeyEventWithModifier(LPARAM lKeyFlags)
{
    if ((lKeyFlags & 0x20000000) != 0)
        return true;
    // A negative GetKeyState means the key is down as of the last message this thread took from
    // its queue, not at this very instant.
    for (int vk : kMenuModifierKeys)
        if (::GetKeyState(vk) < 0)
            return true;
    return false;
}

// Climbs from the first window and, at each ancestor that is a popup or visible, looks for the
// second window or one of its ancestors. For a button in a frame's bar and a button in a dialog
// owned by that frame, both climbs meet at the frame.
bool CExtPopupMenuWnd::AreWindowsInSameTopLevel(HWND hWnd1, HWND hWnd2, bool bCheckEnabled, bool bCheckVisible,
                                                bool bFailIfMenuTracked)
{
    if (bFailIfMenuTracked && IsAnyMenuTracked())
        return false;
    if (!::IsWindow(hWnd1) || !::IsWindow(hWnd2))
        return false;
    if (bCheckEnabled && (!::IsWindowEnabled(hWnd1) || !::IsWindowEnabled(hWnd2)))
        return false;
    if (bCheckVisible && (!::IsWindowVisible(hWnd1) || !::IsWindowVisible(hWnd2)))
        return false;
    // A first window with neither parent nor owner has nothing to climb to, so it fails even when
    // it is itself the parent of the second.
    if (::GetParent(hWnd1) == NULL)
        return false;
    const LONG_PTR kMask = WS_POPUP | WS_VISIBLE;
    for (HWND hUp1 = ::GetParent(hWnd1); hUp1 != NULL; hUp1 = ::GetParent(hUp1)) {
        // Either style bit is enough. An ancestor with neither is passed over, but the climb goes
        // on above it.
        if ((::GetWindowLongPtrA(hUp1, GWL_STYLE) & kMask) == 0)
            continue;
        if (hUp1 == hWnd2)
            return true;
        for (HWND hUp2 = ::GetParent(hWnd2); hUp2 != NULL; hUp2 = ::GetParent(hUp2))
            if (hUp2 == hUp1 && (::GetWindowLongPtrA(hUp2, GWL_STYLE) & kMask) != 0)
                return true;
    }
    return false;
}
