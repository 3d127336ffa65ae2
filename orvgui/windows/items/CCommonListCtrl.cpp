/*
 * Sorts, looks up and paints the rows of a report-style list control. A column click reads that
 * column's texts into keys, lets the control reorder the rows by them and then sets the header
 * arrow. Messages pass through WindowProc, which drops the data-to-row table when rows move and
 * rebuilds the column records when columns come or go; the Unsent methods bypass it and drop the
 * table themselves. DrawItem paints cells in the header's order, with the colours mixed by
 * ComputeColors and the text colour that OnChildNotify kept from custom draw.
 */
#include "CCommonListCtrl.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "CMemDC.h"
#include "OsVersion.h"

namespace {

// Resources of the header's sort arrows (below Windows XP).
const UINT kBitmapSortAscending = 186;
const UINT kBitmapSortDescending = 187;

int Sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// What one sort passes to the comparison: every row's key in the sort column, by item data, read
// once before the control starts comparing (reading a row's text costs a scan for its data).
struct SortContext {
    // Rows that share the same item data share one key, that of the first such row read.
    std::unordered_map<LPARAM, CCommonListCtrl::SortKey> keys;
    bool ascending;
};

// The control passes the two rows' item data, not their indexes, so the keys are found by data.
// lParamSort points at the context on Resort's stack, which lives until the sort returns.
int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const SortContext* context = reinterpret_cast<const SortContext*>(lParamSort);
    auto first = context->keys.find(lParam1);
    auto second = context->keys.find(lParam2);
    // A row whose text could not be read has no key and compares as equal to any other.
    if (first == context->keys.end() || second == context->keys.end())
        return 0;
    return CCommonListCtrl::CompareSortKeys(first->second, second->second, context->ascending);
}

}  // namespace

IMPLEMENT_DYNAMIC(CCommonListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CCommonListCtrl, CListCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CTLCOLOR()
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CCommonListCtrl::CCommonListCtrl()
    : m_bSortAscending(false), m_nSortColumn(0), m_lastCustomDraw(), m_nCustomDrawResult(0),
      m_crWindow(0), m_crWindowText(0), m_crSoftHighlight(0), m_crHighlight(0), m_crFaintHighlight(0),
      m_crHalfHighlight(0), m_nColumns(0), m_pColumns(NULL), m_nIndicatorColumn(-1), m_nIndicatorDirection(0),
      m_hSortBitmap(NULL), m_bWinXP(OsVersion::isWinXP()), m_bRowTableValid(false),
      m_pfnControlProc(NULL), m_bControlProcKnown(false), m_hMarginFont(NULL), m_nMargin(0)
{
    // Handed out by OnCtlColor, so it has to live as long as the control does.
    m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
    ComputeColors();
}

CCommonListCtrl::~CCommonListCtrl()
{
    delete[] m_pColumns;
    if (m_hSortBitmap != NULL)
        ::DeleteObject(m_hSortBitmap);
}

// Text that starts with a nonzero number becomes a number key: "42 ms" gives 42. "0", "n/a" and
// the empty text all read as 0 and stay text keys. Null is taken as the empty text.
CCommonListCtrl::SortKey CCommonListCtrl::MakeSortKey(const char* text)
{
    SortKey key;
    key.text = text != NULL ? text : "";
    // atol's reading (blanks, sign, digits), clamped instead of overflowing
    char* end = NULL;
    long long value = std::strtoll(key.text.c_str(), &end, 10);
    // long has 32 bits on Windows, so "3000000000" becomes 2147483647. Two clamped values tie as
    // numbers and are then ordered by their text.
    if (value > LONG_MAX)
        value = LONG_MAX;
    if (value < LONG_MIN)
        value = LONG_MIN;
    key.value = static_cast<long>(value);
    key.number = key.value != 0;
    return key;
}

// Number keys come before text keys, numbers compare by value, and equal numbers or two texts fall
// back to a byte-wise text comparison. Descending negates the whole result, groups included: "10",
// "9", "n/a" sort as 9, 10, n/a ascending and as n/a, 10, 9 descending.
int CCommonListCtrl::CompareSortKeys(const SortKey& first, const SortKey& second, bool ascending)
{
    int result;
    if (first.number != second.number)
        result = first.number ? -1 : 1;
    else if (first.number && first.value != second.value)
        result = first.value < second.value ? -1 : 1;
    else
        result = Sign(std::strcmp(first.text.c_str(), second.text.c_str()));
    return ascending ? result : -result;
}

// Weighted mean of two colours, taken for red, green and blue apart. Adding half the divisor
// rounds to the nearest value: 0 and 255 weighted 1 to 3 give (0 + 765 + 2) / 4 = 191. The weights
// must not add up to zero.
COLORREF CCommonListCtrl::Blend(COLORREF a, int wa, COLORREF b, int wb)
{
    int divisor = wa + wb;
    auto channel = [&](int shift) {
        int value = (((a >> shift) & 0xff) * wa + ((b >> shift) & 0xff) * wb + divisor / 2) / divisor;
        return static_cast<COLORREF>(value > 255 ? 255 : value) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The highlight colour is thinned with the window colour to a quarter (1:3), an eighth (1:7) and a
// half (1:1). These are copies of system colours, so they must be computed again when the system
// colours change.
void CCommonListCtrl::ComputeColors()
{
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crSoftHighlight = Blend(m_crHighlight, 1, m_crWindow, 3);
    m_crFaintHighlight = Blend(m_crHighlight, 1, m_crWindow, 7);
    m_crHalfHighlight = Blend(m_crHighlight, 1, m_crWindow, 1);
}

// MFC calls this when the window is attached to the object, so the styles hold for a list made
// from a dialog template as well as for one created in code.
void CCommonListCtrl::PreSubclassWindow()
{
    ComputeColors();
    CListCtrl::PreSubclassWindow();
    // Clearing LVS_TYPEMASK first removes whatever view type the window was created with.
    // LVS_SHOWSELALWAYS also counts as focus in DrawItem, so a selected row keeps its stronger
    // colour while another window has the focus.
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);
}

// Starts the records afresh: position equals column index and nothing is hidden, so positions
// recorded from earlier drags are lost. With a count of zero or less the array stays null, and the
// range checks against m_nColumns keep it from being read.
void CCommonListCtrl::RebuildColumns(int nCount)
{
    delete[] m_pColumns;
    m_pColumns = NULL;
    m_nColumns = nCount > 0 ? nCount : 0;
    if (m_nColumns == 0)
        return;
    m_pColumns = new ColumnInfo[m_nColumns];
    for (int i = 0; i < m_nColumns; ++i)
        m_pColumns[i] = ColumnInfo{GetColumnWidth(i), i, false};
}

LRESULT CCommonListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // what moves rows or changes their data makes the row table stale (before and after: a
    // notification sent meanwhile may look a row up)
    bool bRowsChange = false;
    switch (message) {
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        bRowsChange = true;
        break;
    // Writing a text, picture or state leaves the table valid; a new item data value alone makes
    // it stale. The mask sits at the same place in the ANSI and Unicode structures, so one cast
    // serves both messages.
    case LVM_SETITEMA:
    case LVM_SETITEMW:
        bRowsChange = lParam != 0 && (reinterpret_cast<const LVITEMA*>(lParam)->mask & LVIF_PARAM) != 0;
        break;
    default:
        break;
    }
    if (bRowsChange)
        m_bRowTableValid = false;
    // The margin is cached by font handle, and a handle value can be used again for another font.
    // Forgetting it here makes DrawItem measure again.
    if (message == WM_SETFONT)
        m_hMarginFont = NULL;
    if (message == WM_NCDESTROY) {
        // a window made later for this object is looked at again
        m_pfnControlProc = NULL;
        m_bControlProcKnown = false;
    }
    // The header is a child of the list, so its notifications arrive here. They are caught before
    // the base class sees them.
    if (message == WM_NOTIFY) {
        const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        if (pHdr != NULL && pHeader != NULL && pHdr->hwndFrom == pHeader->GetSafeHwnd()) {
            if (pHdr->code == NM_RCLICK) {
                CPoint point;
                ::GetCursorPos(&point);   // no menu on the header
                return TRUE;
            }
            // TRUE as the answer to HDN_ENDDRAG makes the header put the column back where it was.
            if (pHdr->code == HDN_ENDDRAG && OnHeaderEndDrag(reinterpret_cast<const NMHEADERA*>(lParam)))
                return TRUE;
        }
    }
    LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    if (bRowsChange)
        m_bRowTableValid = false;
    // Done after the base call, when the header's count and the widths already include the change.
    if (message == LVM_INSERTCOLUMNA || message == LVM_INSERTCOLUMNW || message == LVM_DELETECOLUMN) {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        RebuildColumns(pHeader != NULL ? pHeader->GetItemCount() : 0);
    }
    return result;
}

// Hands a message to the control without passing WindowProc, so whatever WindowProc does for that
// message is left to the caller. It calls the control's own procedure directly when that could be
// determined, and otherwise goes through DefWindowProc.
LRESULT CCommonListCtrl::CallControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_bControlProcKnown && m_hWnd != NULL) {
        // Set before the outcome is known, so a failed look is not repeated until WM_NCDESTROY
        // clears the flag.
        m_bControlProcKnown = true;
        WNDPROC pfnClass = reinterpret_cast<WNDPROC>(::GetClassLongPtrA(m_hWnd, GCLP_WNDPROC));
        WNDPROC pfnOwn = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(m_hWnd, GCLP_WNDPROC));
        HMODULE hModule = NULL;
        // The direct call is used when MFC's saved procedure is the class's own, meaning nobody
        // had subclassed the window before MFC did. The module lookup then confirms that the value
        // is an address inside a loaded module, since Windows may return a special handle instead,
        // which only CallWindowProc can use.
        if (pfnClass != NULL && pfnClass == *GetSuperWndProcAddr() &&
            ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(pfnOwn), &hModule))
            m_pfnControlProc = pfnOwn;
    }
    if (m_pfnControlProc != NULL)
        return m_pfnControlProc(m_hWnd, message, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

int CCommonListCtrl::InsertItemUnsent(const LVITEMA* pItem)
{
    // Dropped before and after, as in WindowProc: a notification sent during the insertion may
    // look a row up and rebuild the table from a half-finished state.
    m_bRowTableValid = false;
    const int nRow = static_cast<int>(CallControlProc(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
    m_bRowTableValid = false;
    return nRow;
}

BOOL CCommonListCtrl::SetItemUnsent(const LVITEMA* pItem)
{
    // As in WindowProc, the table goes stale only when the item data is written.
    const bool bRowsChange = (pItem->mask & LVIF_PARAM) != 0;
    if (bRowsChange)
        m_bRowTableValid = false;
    const BOOL bDone = static_cast<BOOL>(CallControlProc(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
    if (bRowsChange)
        m_bRowTableValid = false;
    return bDone;
}

// The row travels in wParam and the column in the structure. Item data is not touched, so the row
// table stays valid.
BOOL CCommonListCtrl::SetItemTextUnsent(int nItem, int nSubItem, const char* lpszText)
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<char*>(lpszText);
    return static_cast<BOOL>(CallControlProc(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

// Returns TRUE to refuse the drop and FALSE to let the header carry it out. Column 0 cannot be
// dragged and nothing can be dropped on position 0, so column 0 stays first, which DrawItem counts
// on.
BOOL CCommonListCtrl::OnHeaderEndDrag(const NMHEADERA* pHeader)
{
    int nColumn = pHeader->iItem;
    // A drag that ends without a new order gives -1 and is refused by the range check below.
    int nNewPos = (pHeader->pitem != NULL && (pHeader->pitem->mask & HDI_ORDER)) ? pHeader->pitem->iOrder : -1;
    if (nColumn <= 0 || nColumn >= m_nColumns || nNewPos <= 0 || nNewPos >= m_nColumns)
        return TRUE;
    int nOldPos = m_pColumns[nColumn].position;
    if (nNewPos == nOldPos)
        return TRUE;
    // Columns between the old and the new place move one step towards the gap. With columns 0 to 3
    // in order, dragging column 1 to position 3 moves column 2 to 1 and column 3 to 2. The dragged
    // column matches neither range and is set afterwards.
    for (int i = 0; i < m_nColumns; ++i) {
        int& position = m_pColumns[i].position;
        if (nNewPos < nOldPos && position >= nNewPos && position < nOldPos)
            ++position;
        else if (nNewPos > nOldPos && position > nOldPos && position <= nNewPos)
            --position;
    }
    m_pColumns[nColumn].position = nNewPos;
    // The rows are painted in header order, so the cells have to follow the moved column.
    Invalidate();
    return FALSE;
}

// A column marked hidden reports the width in its record, any other its current width. An index
// out of range gives 0.
int CCommonListCtrl::GetColumnWidthKept(int nColumn) const
{
    if (nColumn < 0 || nColumn >= m_nColumns)
        return 0;
    return m_pColumns[nColumn].hidden ? m_pColumns[nColumn].width : GetColumnWidth(nColumn);
}

int CCommonListCtrl::GetColumnPosition(int nColumn) const
{
    return nColumn >= 0 && nColumn < m_nColumns ? m_pColumns[nColumn].position : -1;
}

// Scans the whole list once. Without a window the table is left empty and still marked stale, so
// the first lookup after the window exists fills it.
void CCommonListCtrl::RebuildRowTable() const
{
    m_rowOfData.clear();
    int nCount = m_hWnd != NULL ? GetItemCount() : 0;
    m_rowOfData.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        m_rowOfData.emplace(GetItemData(i), i);   // the first row keeps the entry
    m_bRowTableValid = m_hWnd != NULL;
}

// The first lookup after a change pays for a full scan and later ones are hash lookups.
// Alternating inserts with lookups therefore scans the list each time.
int CCommonListCtrl::FindRowByData(DWORD_PTR data) const
{
    if (m_hWnd == NULL)
        return -1;
    if (!m_bRowTableValid)
        RebuildRowTable();
    auto it = m_rowOfData.find(data);
    if (it == m_rowOfData.end())
        return -1;
    return it->second;
}

// Receives the messages that the parent reflects back to the control. TRUE means the message was
// handled here.
BOOL CCommonListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult != NULL)
            *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr->code == NM_CUSTOMDRAW) {
            const NMLVCUSTOMDRAW* pDraw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
            if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                LRESULT result = 0;
                // The base call lets a custom-draw handler set its colours in the structure, so
                // the copy is taken afterwards. It has to be a copy because the structure belongs
                // to the notification, while DrawItem reads the colour later.
                CListCtrl::OnChildNotify(message, wParam, lParam, &result);
                m_nCustomDrawResult = result;
                if (result != 0)
                    m_lastCustomDraw = *pDraw;
                if (pResult != NULL)
                    *pResult = result;
                return TRUE;
            }
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CCommonListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
    *pResult = 0;
}

void CCommonListCtrl::SortByColumn(int nColumn)
{
    // A click sorts ascending unless this column already shows the ascending arrow. The test reads
    // the arrow's state, so it must come before SetSortIndicator overwrites it. After ResetSort a
    // click on column 0 sorts ascending.
    m_bSortAscending = !(nColumn == m_nIndicatorColumn && m_nIndicatorDirection == 1);
    m_nSortColumn = nColumn;
    Resort();
    SetSortIndicator(nColumn, m_bSortAscending);
}

// Sorts again by the current column and direction without touching the arrow. The keys are all
// read beforehand, so the comparison never has to query the list while it is being reordered.
BOOL CCommonListCtrl::Resort()
{
    if (m_hWnd == NULL)
        return FALSE;
    SortContext context;
    context.ascending = m_bSortAscending;
    int nCount = GetItemCount();
    context.keys.reserve(nCount);
    // Texts are cut to 1023 characters for sorting, so rows that differ only beyond that compare
    // as equal.
    std::vector<char> buffer(1024);
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM | LVIF_TEXT;
        item.iItem = i;
        item.iSubItem = m_nSortColumn;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        buffer[0] = '\0';
        if (!GetItem(&item))
            continue;
        // LVIF_PARAM is only reported for the item itself: read the row's data on its own
        LPARAM data = m_nSortColumn == 0 ? item.lParam : static_cast<LPARAM>(GetItemData(i));
        // item.pszText is used rather than the buffer because the control may point it at its own
        // text instead of filling the buffer.
        context.keys.emplace(data, MakeSortKey(item.pszText));
    }
    // The sort runs to its end inside this call, which is why a context on the stack is enough.
    // Its message passes WindowProc, which marks the row table stale.
    return SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&context));
}

// The rows keep their present order until the next Resort. Column 0 gets the descending arrow.
void CCommonListCtrl::ResetSort()
{
    m_nSortColumn = 0;
    m_bSortAscending = false;
    SetSortIndicator(0, false);
}

// Looks in the current resource module first and then in the program itself. The caller owns the
// bitmap; null means neither has it. LR_LOADMAP3DCOLORS bakes the system colours of the moment
// into it, so it must be loaded again when they change.
HBITMAP CCommonListCtrl::LoadSortBitmap(bool bAscending) const
{
    UINT nId = bAscending ? kBitmapSortAscending : kBitmapSortDescending;
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP,
                                                        0, 0, LR_LOADMAP3DCOLORS));
    if (hBitmap == NULL && AfxGetResourceHandle() != AfxGetInstanceHandle())
        hBitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADMAP3DCOLORS));
    return hBitmap;
}

// Reads the format, removes just the arrow bits and writes it back, so alignment and other flags
// survive. A column out of range, such as the initial -1, is ignored.
void CCommonListCtrl::ClearIndicator(int nColumn)
{
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == NULL || nColumn < 0 || nColumn >= pHeader->GetItemCount())
        return;
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    pHeader->GetItem(nColumn, &item);
    if (m_bWinXP) {
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    } else {
        item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
        item.mask |= HDI_BITMAP;
        item.hbm = NULL;
    }
    pHeader->SetItem(nColumn, &item);
}

// The order matters: the old arrow is taken off the header, then its bitmap is deleted, and only
// then is the new one set. Without a window nothing is changed, not even the remembered column.
void CCommonListCtrl::SetSortIndicator(int nColumn, bool bAscending)
{
    if (m_hWnd == NULL)
        return;
    if (nColumn != m_nIndicatorColumn)
        ClearIndicator(m_nIndicatorColumn);
    if (m_hSortBitmap != NULL) {
        // the header holds the handle only while it shows it
        if (nColumn == m_nIndicatorColumn || m_nIndicatorColumn < 0)
            ClearIndicator(nColumn);
        ::DeleteObject(m_hSortBitmap);
        m_hSortBitmap = NULL;
    }
    // Recorded before the range check, so a column the header does not have is still remembered
    // but shows no arrow.
    m_nIndicatorColumn = nColumn;
    m_nIndicatorDirection = bAscending ? 1 : 0;
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (nColumn < 0 || pHeader == NULL || nColumn >= pHeader->GetItemCount())
        return;
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    pHeader->GetItem(nColumn, &item);
    if (m_bWinXP) {
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        item.fmt |= HDF_STRING | (bAscending ? HDF_SORTUP : HDF_SORTDOWN);
    } else {
        // The header only borrows the handle, so the member keeps it until the next change of
        // arrow or the destructor deletes it.
        m_hSortBitmap = LoadSortBitmap(bAscending);
        item.mask |= HDI_BITMAP;
        item.hbm = m_hSortBitmap;
        item.fmt |= HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    }
    pHeader->SetItem(nColumn, &item);
}

void CCommonListCtrl::OnSysColorChange()
{
    CListCtrl::Default();
    ComputeColors();
    // Only the bitmap arrow carries fixed colours and is loaded again; the header draws the
    // HDF_SORTUP and HDF_SORTDOWN arrows itself.
    if (m_nIndicatorColumn >= 0 && m_hSortBitmap != NULL) {
        int nColumn = m_nIndicatorColumn;
        SetSortIndicator(nColumn, m_nIndicatorDirection == 1);
    }
    Invalidate();
}

HBRUSH CCommonListCtrl::OnCtlColor(CDC*, CWnd*, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_whiteBrush.GetSafeHandle());
    return reinterpret_cast<HBRUSH>(Default());
}

// Fills just the areas no row covers and leaves the rows to DrawItem, which avoids the flicker of
// erasing them first. An empty list is erased by the control.
BOOL CCommonListCtrl::OnEraseBkgnd(CDC* pDC)
{
    int nCount = GetItemCount();
    if (nCount == 0)
        return static_cast<BOOL>(Default());
    COLORREF crBack = ListView_GetBkColor(m_hWnd);
    CRect client;
    GetClientRect(&client);
    int nTop = ListView_GetTopIndex(m_hWnd);
    // The page count covers fully visible rows, so top plus page is the row cut off at the bottom.
    // With top 10, page 20 and 25 rows, 30 is limited to 24.
    int nLast = nTop + ListView_GetCountPerPage(m_hWnd);
    if (nLast >= nCount)
        nLast = nCount - 1;
    CRect first, last;
    GetItemRect(nTop, &first, LVIR_BOUNDS);
    GetItemRect(nLast, &last, LVIR_BOUNDS);
    if (first.top > client.top)
        pDC->FillSolidRect(client.left, client.top, client.Width(), first.top - client.top, crBack);
    if (last.bottom < client.bottom)
        pDC->FillSolidRect(client.left, last.bottom, client.Width(), client.bottom - last.bottom, crBack);
    if (first.right < client.right)
        pDC->FillSolidRect(first.right, client.top, client.right - first.right, client.Height(), crBack);
    return TRUE;
}

// Paints one row from back to front: fill, state picture, item picture, label, the other columns
// in header order, then the frame. Later steps draw over earlier ones, so the order must stay.
void CCommonListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    pDC->SetBkColor(m_crWindow);
    CRect rcRow = lpDrawItemStruct->rcItem;
    CMemDC dc(pDC, &rcRow);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(WM_GETFONT, 0, 0));
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, hFont);
    // A nonzero custom-draw result means a handler asked for its own text colour; otherwise the
    // system's window text colour is used.
    dc.SetTextColor(m_nCustomDrawResult != 0 ? m_lastCustomDraw.clrText : m_crWindowText);
    if (m_hMarginFont != hFont || m_hMarginFont == NULL) {
        SIZE blank = {};
        ::GetTextExtentPoint32A(dc.m_hDC, " ", 1, &blank);
        // The margin is two blanks wide and is measured once per font. With a blank of 3 pixels it
        // is 6: the label starts 3 pixels in and ends 6 before the column's edge.
        m_nMargin = blank.cx * 2;
        m_hMarginFont = hFont;
    }
    const int nMargin = m_nMargin;

    char text[1024];
    LVITEMA item = {};
    item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_TEXT;
    item.iItem = nItem;
    item.stateMask = 0xFFFF;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    text[0] = '\0';
    GetItem(&item);
    bool bHighlight = (item.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    bool bListFocus = ::GetFocus() == m_hWnd || (GetStyle() & LVS_SHOWSELALWAYS) != 0;

    CRect rcBounds, rcLabel, rcIcon;
    GetItemRect(nItem, &rcBounds, LVIR_BOUNDS);
    GetItemRect(nItem, &rcLabel, LVIR_LABEL);
    GetItemRect(nItem, &rcIcon, LVIR_ICON);
    CRect rcFill(rcBounds.left + 1, rcBounds.top, rcBounds.right - 1, rcBounds.bottom);
    COLORREF crFill = !bHighlight ? m_crWindow : (bListFocus ? m_crSoftHighlight : m_crFaintHighlight);
    dc.SetBkColor(bHighlight ? crFill : ListView_GetTextBkColor(m_hWnd));
    dc.FillSolidRect(rcFill, crFill);
    // The label is widened or cut to column 0's full width, and its right edge is where the next
    // column starts.
    rcLabel.right = rcBounds.left + GetColumnWidth(0);

    // Bits 12 to 15 hold the state picture's number counted from 1, with 0 for none: 0x2000 gives
    // 2, which is picture 1 in the list.
    UINT nStateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    HIMAGELIST hState = ListView_GetImageList(m_hWnd, LVSIL_STATE);
    if (nStateImage > 0 && hState != NULL) {
        // With no background colour the row's fill shows through the picture. The old colour is
        // put back because the control uses the same image list.
        COLORREF old = ImageList_SetBkColor(hState, CLR_NONE);
        ImageList_Draw(hState, static_cast<int>(nStateImage) - 1, dc.m_hDC, rcIcon.left, rcIcon.top, ILD_TRANSPARENT);
        ImageList_SetBkColor(hState, old);
    }
    HIMAGELIST hSmall = ListView_GetImageList(m_hWnd, LVSIL_SMALL);
    if (hSmall != NULL && item.iImage >= 0) {
        COLORREF old = ImageList_SetBkColor(hSmall, CLR_NONE);
        ImageList_Draw(hSmall, item.iImage, dc.m_hDC, rcIcon.left, rcIcon.top, ILD_TRANSPARENT);
        ImageList_SetBkColor(hSmall, old);
    }

    // DT_NOPREFIX shows an ampersand in a text as it is instead of underlining the next letter.
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    CRect rcText = rcLabel;
    rcText.left += nMargin / 2;
    rcText.right -= nMargin;
    ::DrawTextA(dc.m_hDC, text, -1, &rcText, nFormat | DT_NOCLIP);

    CHeaderCtrl* pHeader = GetHeaderCtrl();
    int nColumns = pHeader != NULL ? pHeader->GetItemCount() : 0;
    if (nColumns > 1) {
        // Up to 32 columns need no heap allocation while painting a row.
        int fixedOrder[32];
        std::vector<int> moreOrder;
        int* order = fixedOrder;
        if (nColumns > 32) {
            moreOrder.resize(nColumns);
            order = moreOrder.data();
        }
        GetColumnOrderArray(order, nColumns);
        CRect rcCol(rcLabel.right, rcBounds.top, rcLabel.right, rcBounds.bottom);
        // Starts at 1 because position 0 belongs to column 0, already drawn as the label.
        for (int pos = 1; pos < nColumns; ++pos) {
            int nColumn = order[pos];
            if (nColumn == 0)
                continue;
            int nWidth = GetColumnWidth(nColumn);
            if (nWidth == 0)
                continue;
            // The cell's place moves on before the text is looked at, so an empty cell still takes
            // up its width. With the label ending at 100 and widths 80 and 50, the cells span 100
            // to 180 and 180 to 230.
            rcCol.left = rcCol.right;
            rcCol.right = rcCol.left + nWidth;
            int nLen = GetItemText(nItem, nColumn, text, sizeof text);
            if (nLen <= 0)
                continue;
            LVCOLUMNA column = {};
            column.mask = LVCF_FMT;
            GetColumn(nColumn, &column);
            UINT nAlign = DT_LEFT;
            if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
                nAlign = DT_RIGHT;
            else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
                nAlign = DT_CENTER;
            CRect rcCell(rcCol.left + nMargin, rcCol.top, rcCol.right - nMargin, rcCol.bottom);
            ::DrawTextA(dc.m_hDC, text, nLen, &rcCell, nFormat | nAlign);
        }
    }

    if ((item.state & LVIS_FOCUSED) != 0 || (item.state & LVIS_SELECTED) != 0) {
        bool bSelected = (item.state & LVIS_SELECTED) != 0;
        // The full highlight colour frames a selected row when the list counts as focused; a row
        // that merely has the focus gets the half blend.
        HBRUSH hBrush = ::CreateSolidBrush(!bListFocus || !bSelected ? m_crHalfHighlight : m_crHighlight);
        ::FrameRect(dc.m_hDC, &rcFill, hBrush);
        ::DeleteObject(hBrush);
    }
    ::SelectObject(dc.m_hDC, hOldFont);
}
