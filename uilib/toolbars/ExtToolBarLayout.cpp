/*
 * Breaks a tool bar's items into rows or columns, measures what results and gives each shown item
 * its rectangle. The wrap functions record breaks only as bWrap flags on the items, and
 * ButtonsSize and Place read those flags, so wrapping has to run before either of them when rows
 * or columns are wanted. Nothing is kept between calls: the item vector carries all the state, and
 * its order is the bar's order. ButtonsSize and Place each walk the items with their own cursor,
 * so their gaps and default thickness have to agree for the measured size to match the placement.
 */
#include "ExtToolBarLayout.h"
#include <algorithm>
#include <climits>

namespace ExtToolBarLayout {

// One pass with a running x. The break flag goes on the last item not hidden, because a new row is
// known to be needed only when its successor fails to fit. Three 23-wide buttons at width 50: the
// second ends at 46, the third would end at 69, so the second gets bWrap and the answer is 2.
int WrapHorizontally(std::vector<Item>& items, int nWidth, bool bPanel) {
    int x = 0, nRows = 1, nPrev = -1;
    for (size_t i = 0; i < items.size(); i++) {
        Item& it = items[i];
        // Cleared before the hidden test, so a hidden item cannot keep a flag from an earlier
        // wrapping.
        if (!bPanel)
            it.bWrap = false;
        if (it.bHidden)
            continue;
        const int w = (it.bSeparator && x == 0) ? 0 : it.size.cx;
        if (!bPanel) {
            // a separator never starts a row
            if (nPrev >= 0 && x + w > nWidth && !it.bSeparator) {
                items[nPrev].bWrap = true;
                x = 0;
                nRows++;
            }
        } else if (nPrev >= 0 && items[nPrev].bWrap) {
            x = 0;
            nRows++;
        }
        nPrev = (int)i;
        x += w;
    }
    return nRows;
}

int WrapVertically(std::vector<Item>& items, int nHeight) {
    int y = 0, nColumns = 1, nPrev = -1;
    for (size_t i = 0; i < items.size(); i++) {
        Item& it = items[i];
        it.bWrap = false;
        if (it.bHidden)
            continue;
        const int h = (it.bSeparator && y == 0) ? 0 : it.size.cy;
        // a separator never starts a column
        if (nPrev >= 0 && y + h > nHeight && !it.bSeparator) {
            items[nPrev].bWrap = true;
            y = 0;
            nColumns++;
        }
        nPrev = (int)i;
        y += h;
    }
    return nColumns;
}

// The widest row of the wrapped items.
static int RowsWidth(const std::vector<Item>& items) {
    int x = 0, nWidest = 0;
    for (const Item& it : items) {
        if (it.bHidden)
            continue;
        // A separator that ends a row is left out of the width. This does no harm when wrapping
        // again at that width: a separator never causes a break itself, and the button after it
        // still does.
        if (!(it.bSeparator && (x == 0 || it.bWrap)))
            x += it.size.cx;
        nWidest = std::max(nWidest, x);
        if (it.bWrap)
            x = 0;
    }
    return nWidest;
}

// A binary search over widths, each probe rewrapping the items. With three 23-wide buttons,
// nLength 100 and default width 23, the target is 1 row and lo starts at 11; the probes 55, 77,
// 66, 71, 68 and 69 close in on 69.
int FitFloatingWidth(std::vector<Item>& items, int nLength, int nDefaultWidth) {
    const int nTarget = WrapHorizontally(items, nLength, false);
    int lo = nDefaultWidth / 2, hi = nLength;
    // When lo is not below hi, the test stops early and the items keep the wrapping at nLength.
    // Otherwise the search starts with hi giving the target row count and lo missing it, and each
    // step keeps that true.
    if (!(lo >= hi || WrapHorizontally(items, lo, false) == nTarget)) {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (WrapHorizontally(items, mid, false) == nTarget) {
                hi = mid;
            } else if (lo == mid) {
                // lo and hi are now neighbours and the last probe was at lo, which left the wrong
                // flags in the items. Wrapping at hi restores the flags that match the target
                // before RowsWidth reads them.
                WrapHorizontally(items, hi, false);
                break;
            } else {
                lo = mid;
            }
        }
    }
    // wrapping again at the rows' own width keeps the rows and gives the bar its width
    const int nWidth = RowsWidth(items);
    WrapHorizontally(items, nWidth, false);
    return nWidth;
}

CSize ButtonsSize(const std::vector<Item>& items, const Item* pChevron, bool bVertical, const Frame& frame) {
    const bool bStack = bVertical && !frame.bPanel;
    // Starting from the default size means a bar with no shown items still gets room for one
    // default button.
    CSize result = frame.sizeDefault;
    int nThick = frame.sizeDefault.cy, nThickColumn = 0, x = 0, y = 0;
    std::vector<const Item*> list;
    for (const Item& it : items)
        list.push_back(&it);
    // the chevron of a docked bar takes room like any other button
    if (pChevron != NULL && !frame.bFloating)
        list.push_back(pChevron);
    for (const Item* p : list) {
        if (p->bHidden)
            continue;
        CSize size = p->size;
        if (bStack) {
            // Without bColumns the wrap flags are ignored here and separators keep their full
            // height.
            if (frame.bColumns && p->bSeparator && (y == 0 || p->bWrap))
                size = CSize(0, 0);
            nThickColumn = std::max(nThickColumn, (int)size.cx);
            result.cx = std::max(result.cx, x + (int)size.cx);
            result.cy = std::max(result.cy, y + (int)size.cy);
            y += size.cy;
            if (frame.bColumns && p->bWrap) {
                x += frame.nRowGap + nThickColumn;
                y = 0;
                nThickColumn = 0;
            }
            continue;
        }
        // Flags count in this branch with no switch to turn them off, so items meant for a single
        // row must arrive with bWrap clear.
        if (p->bSeparator && (x == 0 || p->bWrap))
            size = CSize(0, 0);
        nThick = std::max(nThick, (int)size.cy);
        result.cx = std::max(result.cx, x + (int)size.cx);
        result.cy = std::max(result.cy, y + (int)size.cy);
        x += size.cx;
        if (p->bWrap) {
            // The same step that Place takes between rows. With thickness 22 and gap 6, the second
            // row starts at 28 and ends at 50.
            y += frame.nRowGap + nThick;
            x = 0;
            nThick = frame.sizeDefault.cy;
        }
    }
    // the placement keeps a look's padding between the buttons and a docked bar's chevron
    if (pChevron != NULL && !frame.bFloating && !pChevron->bHidden) {
        if (bStack)
            result.cy += frame.sizeChevronPad.cy;
        else
            result.cx += frame.sizeChevronPad.cx;
    }
    if (!bVertical) {
        // With the default frame this adds 3 + 1 + 1 = 5 to the width; the top and bottom borders
        // are not added for a horizontal bar.
        result.cx += frame.nRowGap / 2 + frame.rcBorders.left + frame.rcBorders.right;
    } else {
        result.cx += 1;
        result.cy += frame.rcBorders.top + frame.rcBorders.bottom + frame.nRowGap;
    }
    // The extra pixel of height covers the one-pixel downward shift that Place gives a floating
    // bar's items.
    if (frame.bFloating)
        result += CSize(1, 1);
    return result;
}

namespace {

// Extent of an item along the bar's advance axis.
int Along(const Item& it, bool bVertAdvance) { return bVertAdvance ? it.size.cy : it.size.cx; }

// Moves the rectangle only. Along reads the measured size, so an item's extent stays the same
// after a move.
void MoveAlong(Item& it, int nBy, bool bVertAdvance) {
    if (bVertAdvance)
        it.rc.OffsetRect(0, nBy);
    else
        it.rc.OffsetRect(nBy, 0);
}

}  // namespace

// Works in passes: a cursor assigns rectangles and hides what overflows, then stray separators go,
// then items are aligned across each row or column, and last the hidden list is completed. Items
// skipped in the first pass keep their old rc, so rc means something only where bVisible is set.
std::vector<int> Place(std::vector<Item>& items, const PlaceParams& p) {
    const int n = (int)items.size();
    const bool bHideMode = !p.bWrapRows && !p.bFloating && !p.bPanel;
    const bool bVertAdvance = !p.bHorz && !p.bPanel && !p.bFloating;
    const CRect& rcWork = p.rcWork;
    int x = rcWork.left, y = rcWork.top, nThick = p.nDefaultThickness, nThickColumn = 0;
    bool bPrevVisibleSeparator = false, bAnyVisible = false, bHidAny = false;
    std::vector<int> hidden;

    for (int i = 0; i < n; i++) {
        Item& it = items[i];
        it.bVisible = false;
        if (it.bHidden)
            continue;
        // a separator never leads and never follows another
        if (it.bSeparator && (!bAnyVisible || bPrevVisibleSeparator))
            continue;
        it.rc = CRect(x, y, x + it.size.cx, y + it.size.cy);
        nThick = std::max(nThick, (int)it.size.cy);
        nThickColumn = std::max(nThickColumn, (int)it.size.cx);
        it.bVisible = true;
        // The flag is obeyed only when rows break. In hide mode a leftover flag has no effect on
        // placement.
        if (p.bWrapRows && it.bWrap) {
            if (bVertAdvance) {
                // a bar docked at a side goes on in a further column
                y = rcWork.top;
                x += p.nRowGap + nThickColumn;
            } else {
                x = rcWork.left;
                y += p.nRowGap + nThick;
            }
            nThick = p.nDefaultThickness;
            nThickColumn = 0;
            bPrevVisibleSeparator = it.bSeparator;
            bAnyVisible = true;
            continue;
        }
        int over;
        if (bVertAdvance) {
            y += it.size.cy;
            over = y - rcWork.bottom;
        } else {
            x += it.size.cx;
            over = x - rcWork.right;
        }
        // A hidden item gives its room back to the cursor, so a later, narrower one may still
        // show. With work width 60 and buttons 23, 23, 23 and 10 wide, the third ends at 69 and is
        // hidden, x returns to 46, and the last fits, ending at 56.
        if (over > 0 && bHideMode) {
            bHidAny = true;
            int nCandidate = i, nSlack = over - Along(it, bVertAdvance);
            for (int j = i - 1; j >= 0; j--) {
                const Item& o = items[j];
                if (!o.bVisible || o.bSeparator)
                    continue;
                const int e = Along(o, bVertAdvance);
                if (e <= over && over - e < nSlack) {
                    nCandidate = j;
                    nSlack = over - e;
                }
            }
            int nShift;
            if (nCandidate < i) {
                Item& c = items[nCandidate];
                c.bVisible = false;
                hidden.push_back(nCandidate);
                nShift = Along(c, bVertAdvance);
                if (nCandidate > 0 && nCandidate + 1 < n && items[nCandidate - 1].bSeparator &&
                    items[nCandidate - 1].bVisible && items[nCandidate + 1].bSeparator && items[nCandidate + 1].bVisible) {
                    items[nCandidate - 1].bVisible = false;
                    nShift += Along(items[nCandidate - 1], bVertAdvance);
                }
                for (int k = nCandidate + 1; k <= i; k++)
                    if (items[k].bVisible)
                        MoveAlong(items[k], -nShift, bVertAdvance);
            } else {
                it.bVisible = false;
                // Separators that do not fit are not listed here; the end of the function adds
                // those that divide two listed buttons.
                if (!it.bSeparator)
                    hidden.push_back(i);
                nShift = Along(it, bVertAdvance);
            }
            if (bVertAdvance)
                y -= nShift;
            else
                x -= nShift;
        }
        // A hidden item leaves these two flags alone, so a separator after it is still judged
        // against the last item that shows.
        if (it.bVisible) {
            bPrevVisibleSeparator = it.bSeparator;
            bAnyVisible = true;
        }
    }

    // after hiding, no visible separator leads or trails
    if (bHidAny) {
        int nLead = 0;
        for (int i = 0; i < n; i++) {
            if (!items[i].bVisible)
                continue;
            if (!items[i].bSeparator)
                break;
            items[i].bVisible = false;
            nLead += Along(items[i], bVertAdvance);
        }
        // A separator that fitted just before a button that did not would now end the bar. A bar
        // where everything fitted skips this block and keeps a trailing separator.
        for (int i = n - 1; i >= 0; i--) {
            if (!items[i].bVisible)
                continue;
            if (!items[i].bSeparator)
                break;
            items[i].bVisible = false;
        }
        if (nLead != 0)
            for (Item& it : items)
                if (it.bVisible)
                    MoveAlong(it, -nLead, bVertAdvance);
    }

    // rows: [start, end] ranges; a row ends at a wrap flag (rows that break) or at the last item
    std::vector<std::pair<int, int>> rows;
    // The ranges cover every index without gaps, hidden items included, and the last item closes
    // its row with or without a flag. No items means no rows.
    for (int i = 0, nStart = 0; i < n; i++) {
        if ((p.bWrapRows && items[i].bWrap && !items[i].bHidden) || i == n - 1) {
            rows.push_back(std::make_pair(nStart, i));
            nStart = i + 1;
        }
    }
    const bool bHorzArrangement = p.bHorz || p.bFloating || p.bPanel;
    if (bHorzArrangement) {
        for (const auto& r : rows) {
            int nRowThick = 0;
            // Thickness counts items that are not hidden by style, even if they were not placed.
            // In a row 30 thick, a button 22 high moves down by 4, while a separator is stretched
            // to the full 30.
            for (int i = r.first; i <= r.second; i++)
                if (!items[i].bHidden)
                    nRowThick = std::max(nRowThick, (int)items[i].size.cy);
            for (int i = r.first; i <= r.second; i++) {
                Item& it = items[i];
                if (!it.bVisible)
                    continue;
                if (it.bSeparator)
                    it.rc.bottom = it.rc.top + nRowThick;
                else
                    it.rc.OffsetRect(0, (nRowThick - it.rc.Height()) / 2);
                if (p.bFloating)
                    it.rc.OffsetRect(0, 1);
            }
        }
    }
    if (!bHorzArrangement && rows.size() > 1) {
        // the columns of a bar docked at a side: each button centred across its column
        for (const auto& r : rows) {
            int nColumn = 0;
            for (int i = r.first; i <= r.second; i++)
                if (items[i].bVisible)
                    nColumn = std::max(nColumn, (int)items[i].rc.Width());
            for (int i = r.first; i <= r.second; i++)
                if (items[i].bVisible && !items[i].bSeparator)
                    items[i].rc.OffsetRect((nColumn - items[i].rc.Width()) / 2, 0);
        }
    }
    // Positions are recomputed from the bar's outer edge, borders included, and subtracting the
    // current top or left cancels the earlier offsets. With work height 24 and borders of 1 above
    // and below, the full thickness is 26 and a button 22 high gets top 2.
    if (!p.bFloating && !p.bPanel && rows.size() <= 1) {
        // one docked row: buttons centred across the whole bar, separators spanning it
        const int nThickAll = p.bHorz ? rcWork.Height() + p.rcBorders.top + p.rcBorders.bottom
                                      : rcWork.Width() + p.rcBorders.left + p.rcBorders.right;
        for (Item& it : items) {
            if (!it.bVisible)
                continue;
            if (p.bHorz) {
                if (it.bSeparator) {
                    it.rc.top = p.rcBorders.top;
                    it.rc.bottom = nThickAll - p.rcBorders.bottom;
                } else {
                    it.rc.OffsetRect(0, (nThickAll - it.rc.Height()) / 2 - it.rc.top);
                }
            } else {
                if (it.bSeparator) {
                    it.rc.left = p.rcBorders.left;
                    it.rc.right = nThickAll - p.rcBorders.right;
                } else {
                    it.rc.OffsetRect((nThickAll - it.rc.Width()) / 2 - it.rc.left, 0);
                }
            }
        }
    } else if (!p.bPanel) {
        for (const auto& r : rows) {
            // A row with no visible item keeps these limits, but it has no visible separator
            // either, so they never reach a rectangle.
            int lo = INT_MAX, hi = INT_MIN;
            for (int i = r.first; i <= r.second; i++) {
                if (!items[i].bVisible)
                    continue;
                lo = std::min(lo, (int)(bHorzArrangement ? items[i].rc.top : items[i].rc.left));
                hi = std::max(hi, (int)(bHorzArrangement ? items[i].rc.bottom : items[i].rc.right));
            }
            // The range stops before the row's last item, so a separator that ends a row or column
            // is not grown.
            for (int i = r.first; i < r.second; i++) {
                Item& it = items[i];
                if (!it.bVisible || !it.bSeparator)
                    continue;
                if (bHorzArrangement) {
                    it.rc.top = lo - p.nSeparatorGrow;
                    it.rc.bottom = hi + p.nSeparatorGrow;
                } else {
                    it.rc.left = lo - p.nSeparatorGrow;
                    it.rc.right = hi + p.nSeparatorGrow + 1;
                }
            }
        }
    }

    // The scan below looks at the indexes between neighbouring entries, which needs ascending
    // order.
    std::sort(hidden.begin(), hidden.end());
    // If buttons 2 and 4 are hidden and item 3 is a separator, the list becomes 2, 3, 4. The break
    // adds one separator per gap however many lie there, shown in the bar or not, so whoever reads
    // the list must check bSeparator.
    if (bHideMode && hidden.size() >= 2) {
        // a separator between two listed buttons that a separator divided in the bar
        std::vector<int> withSeparators;
        for (size_t k = 0; k < hidden.size(); k++) {
            if (k > 0) {
                for (int s = hidden[k - 1] + 1; s < hidden[k]; s++) {
                    if (items[s].bSeparator && !items[s].bHidden) {
                        withSeparators.push_back(s);
                        break;
                    }
                }
            }
            withSeparators.push_back(hidden[k]);
        }
        hidden.swap(withSeparators);
    }
    return hidden;
}

}  // namespace ExtToolBarLayout
