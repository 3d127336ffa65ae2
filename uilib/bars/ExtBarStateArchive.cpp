// The bar-state archive: the whole bar layout of a frame (its placement, the framework's dock
// state, the sizes the library keeps for each bar, the resizable bars of the inner circles and
// the containers, floating or docked) saved into an archive and restored from it. A load reads
// and checks everything before it touches a bar; the stored form is described in README.md.
#include "CExtControlBar.h"
#include "CExtDockBar.h"
#include "CExtDockDynBar.h"
#include "CExtDynControlBar.h"
#include "CExtMiniDockFrameWnd.h"
#include "CExtPaintManager.h"
#include "ExtPlacementText.h"
#include "ExtFrameBarList.h"
#include <CArchiveException.h>
#include <CMap.h>
#include <algorithm>

namespace {

const DWORD kLibraryVersion = 0x02020701;
// The number a load does compare: an archive with another value here is refused, whatever its
// library version says.
const DWORD kShortVersion = 0x00000202;
// The smallest stored row (flags, id, point, three sizes, an empty record) and record.
const ULONGLONG kMinRowBytes = 2 + 4 + 8 * 4 + 2;
// The exact size of a record without children: seven 4-byte numbers (28), two points (16), two
// rectangles (32), two more numbers (8), a third rectangle (16), three sizes (24) and the child
// count (4) make 128. A field added to the record's Serialize changes this sum.
const ULONGLONG kMinRecordBytes = 128;
// Circles beyond this are not made from a file.
const int kMaxCircle = 32;
// Containers nested deeper than this are not made from a file (a user's drops never come near).
const int kMaxNesting = 16;

// Frames being saved or loaded: frame -> 1 for a load, 0 for a save.
CMapPtrToWord& SerializingFrames() {
    // Made on first use and shared by the three functions that look up, add and remove a frame.
    // The 10 is the map's allocation block, not a limit on the number of frames.
    static CMapPtrToWord map(10);
    return map;
}

CString HeaderText() {
    CString strVersion;
    strVersion.Format("%d%c%d%c%d%c%d", (int)((kLibraryVersion >> 24) & 0xFF), '.', (int)((kLibraryVersion >> 16) & 0xFF),
                      '.', (int)((kLibraryVersion >> 8) & 0xFF), '.', (int)(kLibraryVersion & 0xFF));
    CString str;
    str.Format("Orvel-UI (v. %s) control bar state", (LPCTSTR)strVersion);
    return str;
}

// Leaves the load by an exception from whatever depth it was found at. SerializeFrameBarState
// catches it, deletes the half-read site with its records and answers false.
[[noreturn]] void Damaged() { AfxThrowArchiveException(CArchiveException::genericException); }

// True for the four sides of the frame. The floating dock bar's id is not one of them, so callers
// that accept it test for it separately.
bool IsSideId(int nID) {
    return nID == (int)AFX_IDW_DOCKBAR_TOP || nID == (int)AFX_IDW_DOCKBAR_LEFT || nID == (int)AFX_IDW_DOCKBAR_RIGHT ||
           nID == (int)AFX_IDW_DOCKBAR_BOTTOM;
}

// The placement string as the dialogs read theirs, and besides a known show command and known
// flags; false (and the placement untouched) otherwise.
bool ParsePlacement(const CString& str, WINDOWPLACEMENT& wp) {
    // Parsing goes into a copy, so wp is written only after both the parse and the range checks
    // succeed. The limit 7 is the three WPF_ flags together (1 + 2 + 4).
    WINDOWPLACEMENT wpRead = wp;
    if (!ExtParsePlacement(str, wpRead) || wpRead.showCmd > SW_MAX || wpRead.flags > 7)
        return false;
    wp = wpRead;
    return true;
}

// Calls add(pBar, bRowBreak) for each library bar in a dock bar's array, in order; bRowBreak
// tells that a row ended since the bar listed before it (never for the first one listed: the
// end of the row before it is no break between bars).
template <class Add>
void ForEachDockedLibraryBar(const CDockBar* pDock, Add add) {
    // bBreak remembers a NULL passed since the last listed bar. For [NULL, A, NULL, NULL, B, C,
    // NULL] the calls are A false, B true, C false: two NULLs in a row count as one break. The
    // walk starts at 1 because entry 0 of a dock bar's array is its leading NULL.
    bool bBreak = false;
    bool bFirst = true;
    for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); i++) {
        void* p = pDock->m_arrBars[i];
        if (p == NULL) {
            bBreak = true;
            continue;
        }
        // A placeholder is a control id stored in the pointer's place, so this test must come
        // before the cast below, which would follow it as an address.
        if (ExtIsPlaceHolder(p))
            continue;
        // A bar of another class is passed over without clearing bBreak. In [NULL, A, NULL,
        // foreign, B] B is still reported with a break, since a row ended between A and B.
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, static_cast<CControlBar*>(p));
        if (pExt == NULL)
            continue;
        add(pExt, bBreak && !bFirst);
        bBreak = false;
        bFirst = false;
    }
}

// NULL for a bar docked in the main frame, which makes this the test for "sits in a floating
// frame" as well as the way to reach that frame.
CFrameWnd* MiniFrameOf(CControlBar* pBar) {
    CFrameWnd* p = pBar->GetParentFrame();
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) ? p : NULL;
}

// The frame keeps inside the work area of its monitor; moved without redraw only when needed.
void KeepOnWorkArea(CFrameWnd* pMini, const CRect* prcWanted = NULL) {
    CRect rc;
    if (prcWanted != NULL)
        rc = *prcWanted;
    else
        pMini->GetWindowRect(&rc);
    // The rectangle is fitted first and compared with the present one afterwards, so a frame that
    // already stands at the fitted place gets no SetWindowPos call.
    const CRect rcFit = CExtPaintManager::FitRectToMonitor(rc, true, true);
    CRect rcNow;
    pMini->GetWindowRect(&rcNow);
    if (rcFit != rcNow)
        pMini->SetWindowPos(NULL, rcFit.left, rcFit.top, rcFit.Width(), rcFit.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Set whether or not the frame moved: the frame lays itself out and notifies at the next idle,
    // which also makes up for the redraw suppressed above.
    pMini->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
}

// A new floating frame of the library's kind (the frame's own floating-frame class when it is
// one); throws CResourceException when it cannot be made.
CExtMiniDockFrameWnd* NewMiniFrame(CFrameWnd* pFrame, DWORD dwBarStyle) {
    // A frame class that does not derive from the library's is replaced, because the callers rely
    // on the library's type of floating frame and of the dock bar in it.
    CRuntimeClass* pClass = pFrame->m_pFloatingFrameClass;
    if (pClass == NULL || !pClass->IsDerivedFrom(RUNTIME_CLASS(CExtMiniDockFrameWnd)))
        pClass = RUNTIME_CLASS(CExtMiniDockFrameWnd);
    // CreateObject answers NULL for a class that cannot be created dynamically, and the downcast
    // passes that NULL on to the test below.
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pClass->CreateObject());
    if (pMini == NULL || !pMini->Create(pFrame, dwBarStyle))
        AfxThrowResourceException();   // a frame that failed to create deleted itself
    return pMini;
}

// Writes to the bar the same fields that CaptureFromBar reads from it. A restored bar gets them
// three times, in RestoreBar, CopyLayoutToBar and FinishRestore, so that the stored values stand
// last whatever docking and layout did in between. A field added here belongs in CaptureFromBar
// and Serialize too.
void CopyAttributes(const CExtControlBar::InternalDockStateBar& rec, CExtControlBar* pBar) {
    pBar->m_ptFloatHelper = rec.m_ptFloatPos;
    pBar->m_sizeDockedH = rec.m_sizeDockedH;
    pBar->m_sizeDockedV = rec.m_sizeDockedV;
    pBar->m_sizeFloated = rec.m_sizeFloated;
    pBar->m_nDelayedRowUpdateMetric = (int)rec.m_dwLayoutWord;
    pBar->m_nMRUWidth = rec.m_nMRUWidth;
    // A bar for which docking was not enabled has no dock context; its last docked and floating
    // places are then left out, here and in the capture.
    if (pBar->m_pDockContext != NULL) {
        pBar->m_pDockContext->m_rectMRUDockPos = rec.m_rcMRUDockPos;
        pBar->m_pDockContext->m_dwMRUFloatStyle = rec.m_dwMRUFloatStyle;
        pBar->m_pDockContext->m_ptMRUFloatPos = rec.m_ptMRUFloatPos;
    }
}

// Places a bar into a dock bar as restoring does: no rectangle, the layout locked meanwhile, a
// row break before it or none as the record says.
void InsertIntoDockBar(CExtDockBar* pDock, CExtControlBar* pBar, const CExtControlBar::InternalDockStateBar& rec,
                       bool bMove) {
    // The earlier lock state is kept and put back rather than simply cleared, so a lock that a
    // caller already holds stays in force.
    const bool bWasLocked = pDock->LockLayout(true);
    pDock->DockControlBar(pBar, NULL);
    if (bMove)
        pBar->SetWindowPos(NULL, rec.m_rcBar.left, rec.m_rcBar.top, rec.m_rcBar.Width(), rec.m_rcBar.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    pDock->LockLayout(bWasLocked);
    CPtrArray& arr = pDock->m_arrBars;
    // Docking decides where in the array the bar lands, so its index is looked up afterwards. It
    // stays -1 when the bar is not there, and the test below then leaves the array alone.
    INT_PTR nIdx = -1;
    for (INT_PTR i = 0; i < arr.GetSize() && nIdx < 0; i++)
        if (arr[i] == pBar)
            nIdx = i;
    // Index 1 is the first place after the leading NULL. There is no bar before it, so a row break
    // has no meaning and the leading NULL must not be removed.
    if (nIdx <= 1)
        return;
    const bool bBreak = (rec.m_dwFlags & CExtControlBar::InternalDockStateBar::flagRowBreak) != 0;
    // Makes the entry before the bar agree with the record. Without a break, [NULL, A, NULL, B,
    // NULL] loses the NULL at 2 and B joins A's row. With a break, [NULL, A, B, NULL] gets a NULL
    // at 2 and B starts a row. When they agree already, nothing changes.
    if (!bBreak && arr[nIdx - 1] == NULL)
        arr.RemoveAt(nIdx - 1);
    else if (bBreak && arr[nIdx - 1] != NULL)
        arr.InsertAt(nIdx, (void*)NULL);
}

}  // namespace

// ---- The frames under way ------------------------------------------------------------------------

bool CExtControlBar::IsFrameStateSerializing(CFrameWnd* pFrame, bool* pbLoading) {
    // w stays 0 when the frame is not in the map, so *pbLoading becomes false both during a save
    // and when nothing is under way; the return value tells these two apart.
    WORD w = 0;
    const bool bFound = pFrame != NULL && SerializingFrames().Lookup(pFrame, w);
    if (pbLoading != NULL)
        *pbLoading = bFound && w != 0;
    return bFound;
}

// Refuses a frame that is already listed, in either direction. A nested save or load of the same
// frame therefore fails at once and cannot overwrite the entry of the one that is running.
bool CExtControlBar::RegisterFrameStateSerializing(CFrameWnd* pFrame, bool bLoading) {
    WORD w = 0;
    if (pFrame == NULL || SerializingFrames().Lookup(pFrame, w))
        return false;
    SerializingFrames().SetAt(pFrame, (WORD)(bLoading ? 1 : 0));
    return true;
}

bool CExtControlBar::UnregisterFrameStateSerializing(CFrameWnd* pFrame) {
    return pFrame != NULL && SerializingFrames().RemoveKey(pFrame) != FALSE;
}

// ---- Records -------------------------------------------------------------------------------------

void CExtControlBar::SerializeDockPos(CArchive& ar, DockPos_t& rec) {
    if (ar.IsStoring()) {
        // A default record to compare with. When all four fields match it, just the flag word 1 is
        // written: these are the last 2 bytes counted in kMinRowBytes.
        const DockPos_t fresh;
        const bool bEmpty = rec.m_nOrder == fresh.m_nOrder && rec.m_rcPreferred == fresh.m_rcPreferred &&
                            rec.m_nPreferredWidth == fresh.m_nPreferredWidth &&
                            rec.m_nPreferredHeight == fresh.m_nPreferredHeight;
        ar << (WORD)(bEmpty ? 1 : 0);
        if (bEmpty)
            return;
        // The leading 1 comes back as dwRef in the load and marks the record as filled. The order
        // number is widened to four bytes here and must fit 16 bits again when read.
        ar << (DWORD)1 << rec.m_rcPreferred << rec.m_nPreferredWidth << rec.m_nPreferredHeight << (DWORD)rec.m_nOrder;
        return;
    }
    WORD wFlags = 0;
    ar >> wFlags;
    // Bit 0 is the one flag the save writes, so any other bit means the data is not what was
    // stored or the reading has lost its place.
    if ((wFlags & ~1) != 0)
        Damaged();
    rec = DockPos_t();
    if (wFlags & 1)
        return;
    DWORD dwRef = 0, dwLast = 0;
    CRect rc;
    int cx = 0, cy = 0;
    ar >> dwRef >> rc >> cx >> cy >> dwLast;
    // m_nOrder holds 16 bits; without this test 0x10005 would be cut to 5 unnoticed.
    if (dwLast > 0xFFFF)
        Damaged();
    // Tested after all fields are read, so that the archive stands at the next item; rec keeps the
    // defaults assigned above.
    if (dwRef == 0)
        return;   // an empty record
    rec.m_rcPreferred = rc;
    rec.m_nPreferredWidth = cx;
    rec.m_nPreferredHeight = cy;
    rec.m_nOrder = (WORD)dwLast;
}

// One row for one library bar. The order of the fields is the stored format, so both halves must
// change together, and kMinRowBytes with them.
void CExtControlBar::OuterItemData_t::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << (WORD)(m_bFloating ? 1 : 0) << m_nBarID << m_ptFloatPos << m_sizeDockedH << m_sizeDockedV << m_sizeFloated;
        SerializeDockPos(ar, m_dockPos);
        return;
    }
    WORD wFlags = 0;
    ar >> wFlags;
    if ((wFlags & ~1) != 0)
        Damaged();
    ar >> m_nBarID >> m_ptFloatPos >> m_sizeDockedH >> m_sizeDockedV >> m_sizeFloated;
    // Zero names no bar and control ids end at 0xFFFF; ApplyFrameDockState later looks the bar up
    // by this number.
    if (m_nBarID == 0 || m_nBarID > 0xFFFF)
        Damaged();
    SerializeDockPos(ar, m_dockPos);
    m_bFloating = (wFlags & 1) != 0;
}

// Sets the plain fields and leaves m_arrChildren alone, so Reset() must free the children itself
// before it calls this. m_pRestoredBar is not stored; NULL means that no bar has been placed for
// the record.
void CExtControlBar::InternalDockStateBar::SetDefaults() {
    m_nBarID = m_nDockBarID = (int)AFX_IDW_DOCKBAR_FLOAT;
    m_nCircleNo = 0;
    m_nMRUWidth = 50;
    m_dwBarStyle = m_dwFlags = m_dwMRUFloatStyle = m_dwLayoutWord = 0;
    m_dwFrameStyle = WS_CHILD;
    m_ptFloatPos = m_ptMRUFloatPos = CPoint(0, 0);
    m_rcMRUDockPos.SetRectEmpty();
    m_rcFrame = m_rcBar = CRect(0, 0, 200, 200);
    m_sizeDockedH = m_sizeDockedV = m_sizeFloated = CSize(200, 200);
    m_pRestoredBar = NULL;
}

// The record owns its children, so they are deleted and not just dropped. Capturing and loading
// both begin here, which lets a record be filled a second time.
void CExtControlBar::InternalDockStateBar::Reset() {
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        delete m_arrChildren[i];
    m_arrChildren.RemoveAll();
    SetDefaults();
}

// Adds the record's own id before those of its children, containers included. The caller has to
// sort out the containers.
void CExtControlBar::InternalDockStateBar::CollectBarIds(CDWordArray& arr) const {
    arr.Add((DWORD)m_nBarID);
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->CollectBarIds(arr);
}

// Parent first, then each child whole, so the child count is all the load needs to rebuild the
// tree. nDepth is 0 for records held by the site and grows by one with each container; the save
// passes it on and the load checks against it.
void CExtControlBar::InternalDockStateBar::Serialize(CArchive& ar, int nDepth) {
    if (ar.IsStoring()) {
        ar << m_nBarID << m_nDockBarID << m_nCircleNo << m_nMRUWidth << m_dwBarStyle << m_dwFlags << m_dwMRUFloatStyle
           << m_ptFloatPos << m_ptMRUFloatPos << m_rcMRUDockPos << m_rcFrame << m_dwFrameStyle << m_dwLayoutWord
           << m_rcBar << m_sizeDockedH << m_sizeDockedV << m_sizeFloated << (int)m_arrChildren.GetSize();
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            m_arrChildren[i]->Serialize(ar, nDepth + 1);
        return;
    }
    Reset();
    int nChildren = 0;
    ar >> m_nBarID >> m_nDockBarID >> m_nCircleNo >> m_nMRUWidth >> m_dwBarStyle >> m_dwFlags >> m_dwMRUFloatStyle >>
        m_ptFloatPos >> m_ptMRUFloatPos >> m_rcMRUDockPos >> m_rcFrame >> m_dwFrameStyle >> m_dwLayoutWord >> m_rcBar >>
        m_sizeDockedH >> m_sizeDockedV >> m_sizeFloated >> nChildren;
    // The checks below run before any child is read, so a bad parent stops the load before more
    // records are allocated for it.
    const DWORD dwKind = m_dwFlags & kindMask;
    const bool bFloating = (m_dwFlags & flagFloating) != 0;
    const bool bInContainer = (m_dwFlags & flagInContainer) != 0;
    // what no saved layout holds: refuse the whole archive
    if (m_nBarID <= 0 || m_nBarID > 0xFFFF || (dwKind != kindBar && dwKind != kindContainer) ||
        (m_dwFlags & ~(DWORD)0xFF) != 0)
        Damaged();
    // Any record must name one of the four sides or the floating dock bar; the stricter rule for
    // docked records of depth 0 follows.
    if (!IsSideId(m_nDockBarID) && m_nDockBarID != (int)AFX_IDW_DOCKBAR_FLOAT)
        Damaged();
    // A record at the top is not inside a container, and if it does not float it must name a side
    // and a circle from 1 to 32. Circle 0 is refused because the bars there are kept in the
    // framework's own state and not in these records.
    if (nDepth == 0 && (bInContainer || (!bFloating && (!IsSideId(m_nDockBarID) || m_nCircleNo < 1 ||
                                                        m_nCircleNo > kMaxCircle))))
        Damaged();
    // Floating records are containers at the top. A plain bar that floats alone is carried by the
    // dock state and the rows, and a container inside another floats with its parent.
    if (bFloating && (dwKind != kindContainer || nDepth != 0))
        Damaged();
    if (nDepth > 0 && !bInContainer)
        Damaged();
    // A plain bar may sit at depth 16 but a container may not, since its children would be at 17.
    // This also bounds the recursion here and in the methods that walk the tree later.
    if (nDepth > kMaxNesting || (nDepth == kMaxNesting && dwKind == kindContainer))
        Damaged();
    // Each child takes at least 128 bytes, so with 1000 bytes left a count of 8 is refused and 7
    // passes. This keeps a damaged count from starting a huge loop. A negative count is caught
    // first, before the cast would turn it into a large one.
    if (nChildren < 0 || (nChildren > 0 && dwKind != kindContainer) ||
        (ULONGLONG)nChildren > ar.GetBytesLeft() / kMinRecordBytes)
        Damaged();
    for (int i = 0; i < nChildren; i++) {
        InternalDockStateBar* pChild = new InternalDockStateBar;
        // The child joins the array before it is read, so if its Serialize throws, the parent
        // already owns it and frees it.
        m_arrChildren.Add(pChild);
        pChild->Serialize(ar, nDepth + 1);
    }
}

// Fills the record from a live bar and, for a container, from all library bars inside it. Since
// Reset() clears the flags, a caller must add flagRowBreak and flagInContainer after this returns.
void CExtControlBar::InternalDockStateBar::CaptureFromBar(CExtControlBar* pBar, InternalDockStateBar* pParent) {
    (void)pParent;
    Reset();
    m_nBarID = pBar->GetDlgCtrlID();
    m_nDockBarID = pBar->m_pDockBar != NULL ? pBar->m_pDockBar->GetDlgCtrlID() : (int)AFX_IDW_DOCKBAR_FLOAT;
    CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar);
    // Circle 0 is also the answer for a floating bar and for one whose dock bar is not of the
    // library's kind.
    m_nCircleNo = (pBar->IsFloating() || pDock == NULL) ? 0 : (int)pDock->GetCircleNo();
    // IsVisible() counts a show or hide still waiting for the next layout, so the state the bar is
    // about to have is saved and not the one on screen.
    if (pBar->IsVisible())
        m_dwFlags |= flagVisible;
    m_nMRUWidth = pBar->m_nMRUWidth;
    m_ptFloatPos = pBar->m_ptFloatHelper;
    m_sizeDockedH = pBar->m_sizeDockedH;
    m_sizeDockedV = pBar->m_sizeDockedV;
    m_sizeFloated = pBar->m_sizeFloated;
    m_dwLayoutWord = (DWORD)pBar->m_nDelayedRowUpdateMetric;
    if (pBar->m_pDockContext != NULL) {
        m_rcMRUDockPos = pBar->m_pDockContext->m_rectMRUDockPos;
        m_dwMRUFloatStyle = pBar->m_pDockContext->m_dwMRUFloatStyle;
        m_ptMRUFloatPos = pBar->m_pDockContext->m_ptMRUFloatPos;
    }
    // The whole style is stored, the floating bit included, but RestoreBar works that bit out
    // afresh.
    m_dwBarStyle = pBar->m_dwStyle;
    CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    // A plain bar ends here without flagFloating even when it floats, which agrees with the load's
    // rule that just containers carry that flag.
    if (pContainer == NULL) {
        m_dwFlags |= kindBar;
        return;
    }
    m_dwFlags |= kindContainer;
    if (CExtDockDynBar* pInner = pContainer->GetInnerDockBar()) {
        ForEachDockedLibraryBar(pInner, [&](CExtControlBar* pChildBar, bool bRowBreak) {
            InternalDockStateBar* pChild = new InternalDockStateBar;
            pChild->CaptureFromBar(pChildBar, this);
            // Added with |= after the child's capture, which has already set its kind and visible
            // flags.
            pChild->m_dwFlags |= flagInContainer | (bRowBreak ? (DWORD)flagRowBreak : (DWORD)0);
            m_arrChildren.Add(pChild);
        });
    }
    if (pBar->IsFloating()) {
        // The floating flag and the frame's rectangle and style are set together, so a record with
        // the flag always has a real rectangle for RestoreBar to use.
        if (CFrameWnd* pMini = MiniFrameOf(pBar)) {
            m_dwFlags |= flagFloating;
            pMini->GetWindowRect(&m_rcFrame);
            m_dwFrameStyle = pMini->GetStyle();
        }
    }
}

// Places one record's bar, and for a container makes it and then places its children. Parents come
// before children because a child finds its dock bar through pParent->m_pRestoredBar. When
// something needed is absent the method returns with m_pRestoredBar NULL, and the later passes
// then do nothing for that record.
void CExtControlBar::InternalDockStateBar::RestoreBar(CFrameWnd* pFrame, InternalDockStateBar* pParent) {
    m_pRestoredBar = NULL;
    const DWORD dwKind = m_dwFlags & kindMask;
    CExtControlBar* pBar = NULL;
    if (dwKind == kindBar) {
        pBar = DYNAMIC_DOWNCAST(CExtControlBar, pFrame->GetControlBar((UINT)m_nBarID));
        // An id that now belongs to a container does not count as the plain bar that was saved.
        if (pBar == NULL || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            return;   // a bar the frame lacks: skipped
        CExtDockBar* pDock = NULL;
        if ((m_dwFlags & flagInContainer) == 0) {
            CExtDockBar* pOuter = CExtDockBar::GetOuterDockBar(pFrame, (UINT)m_nDockBarID);
            pDock = pOuter != NULL ? pOuter->GetCircleDockBar((UINT)m_nCircleNo) : NULL;
        } else if (pParent != NULL && pParent->m_pRestoredBar != NULL) {
            pDock = static_cast<CExtDynControlBar*>(pParent->m_pRestoredBar)->GetInnerDockBar();
        }
        if (pDock == NULL)
            return;
        // Just a bar in a container is also moved to its stored rectangle; a bar in an outer
        // circle gets its place from the layout.
        InsertIntoDockBar(pDock, pBar, *this, (m_dwFlags & flagInContainer) != 0);
    } else {
        // a container inside a container goes into the parent's inner dock bar
        CExtDockDynBar* pParentInner = NULL;
        if ((m_dwFlags & flagInContainer) != 0) {
            if (pParent == NULL || pParent->m_pRestoredBar == NULL)
                return;
            pParentInner = static_cast<CExtDynControlBar*>(pParent->m_pRestoredBar)->GetInnerDockBar();
            if (pParentInner == NULL)
                return;
        }
        CExtMiniDockFrameWnd* pMini = NULL;
        if (m_dwFlags & flagFloating) {
            // Made before the container, so that if NewMiniFrame throws there is no container to
            // clean up. A stored style without an alignment gets top, so the frame's dock bar has
            // a side to work with.
            pMini = NewMiniFrame(pFrame, (m_dwBarStyle & CBRS_ALIGN_ANY) != 0 ? (m_dwBarStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP);
            KeepOnWorkArea(pMini, &m_rcFrame);
        }
        CExtDynControlBar* pContainer = new CExtDynControlBar;
        // The sizes are set before Create, so they are already in place while the window is being
        // made.
        pContainer->m_sizeDockedH = m_sizeDockedH;
        pContainer->m_sizeDockedV = m_sizeDockedV;
        pContainer->m_sizeFloated = m_sizeFloated;
        // 0xF000 is the mask of the four alignment bits, so the side is all that is taken from the
        // stored style at this point. The full style is assigned at the end.
        if (!pContainer->Create(NULL, pFrame, (UINT)m_nBarID, WS_CHILD | CBRS_BORDER_ANY | CBRS_TOOLTIPS | (m_dwBarStyle & 0xF000))) {
            if (pMini != NULL)
                pMini->DestroyWindow();
            return;   // the container and its bars are skipped (it deleted itself)
        }
        pContainer->m_pDockSite = pFrame;
        if (CExtDockDynBar* pInner = pContainer->GetInnerDockBar())
            pInner->m_pDockSite = pFrame;
        pContainer->SetOwner(pFrame);
        // Gives the new bar its dock context, which CopyAttributes needs for the last docked and
        // floating places. SetOwner comes first, as enabling docking would otherwise take the
        // present parent as owner.
        pContainer->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->AddControlBar(pContainer);
        // Three places for a container: alone in its new floating frame, in the parent container's
        // inner dock bar, or in a circle on a side of the frame. Row breaks matter for the last
        // two, which is why those go through InsertIntoDockBar.
        if (pMini != NULL) {
            static_cast<CExtDockBar*>(pMini->GetDockBar())->DockControlBar(pContainer, NULL);
        } else if (pParentInner != NULL) {
            InsertIntoDockBar(pParentInner, pContainer, *this, true);
        } else {
            CExtDockBar* pOuter = CExtDockBar::GetOuterDockBar(pFrame, (UINT)m_nDockBarID);
            CExtDockBar* pDock = pOuter != NULL ? pOuter->GetCircleDockBar((UINT)m_nCircleNo) : NULL;
            if (pDock != NULL)
                InsertIntoDockBar(pDock, pContainer, *this, true);
        }
        // The inner dock bar belongs to its container and is taken out of the frame's own list of
        // bars. The flag marks that as done, so FinishRestore does not take it out a second time.
        if (CExtDockDynBar* pInner = pContainer->GetInnerDockBar()) {
            if (!pInner->m_bOutOfFrameList) {
                pFrame->RemoveControlBar(pInner);
                pInner->m_bOutOfFrameList = true;
            }
        }
        pBar = pContainer;
        // Set before the loop and not just at the end: the children read it to find the dock bar
        // they go into, and would be skipped while it is NULL.
        m_pRestoredBar = pBar;
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            m_arrChildren[i]->RestoreBar(pFrame, this);
    }
    m_pRestoredBar = pBar;
    // The last argument delays the change until a layout carries it out. Layout is blocked during
    // the restore, and whatever is still waiting at the end is handled by the last loop over the
    // bars in ApplyToFrame.
    pFrame->ShowControlBar(pBar, (m_dwFlags & flagVisible) != 0, TRUE);
    if (CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame()))
        KeepOnWorkArea(pMini);
    // the floating bit tells where the bar is now, never what a record says: a docked bar laid
    // out at its floating size would push its neighbours aside until the next load
    const bool bInFloatingDock = pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_bFloating;
    pBar->m_dwStyle = (m_dwBarStyle & ~(DWORD)CBRS_FLOATING) | (bInFloatingDock ? CBRS_FLOATING : 0);
    CopyAttributes(*this, pBar);
}

void CExtControlBar::InternalDockStateBar::CopyLayoutToBar(CFrameWnd* pFrame, InternalDockStateBar* pParent) {
    (void)pParent;
    // The children are visited even when this record has no bar; under a container that could not
    // be made their own pointers are NULL as well, so nothing happens.
    if (m_pRestoredBar != NULL)
        CopyAttributes(*this, m_pRestoredBar);
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->CopyLayoutToBar(pFrame, this);
}

// The last pass over a record, after the frame's layout. The floating frame is laid out first,
// then the children finish, and the record's own sizes are written at the very end so that this
// layout does not have the last word on them.
void CExtControlBar::InternalDockStateBar::FinishRestore(CFrameWnd* pFrame, InternalDockStateBar* pParent) {
    (void)pParent;
    if (m_pRestoredBar == NULL)
        return;
    if (CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, m_pRestoredBar)) {
        CExtDockDynBar* pInner = pContainer->GetInnerDockBar();
        if (pInner != NULL && !pInner->m_bOutOfFrameList) {
            pFrame->RemoveControlBar(pInner);
            pInner->m_bOutOfFrameList = true;
        }
        if (CFrameWnd* pMini = MiniFrameOf(pContainer))
            pMini->RecalcLayout();
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
            m_arrChildren[i]->FinishRestore(pFrame, this);
    }
    CopyAttributes(*this, m_pRestoredBar);
}

// ---- The site -------------------------------------------------------------------------------------

CExtControlBar::InternalDockStateSite::InternalDockStateSite(CFrameWnd* pFrame)
    : m_pFrame(pFrame), m_pDockState(new CDockState) {
    Reset();
}

CExtControlBar::InternalDockStateSite::~InternalDockStateSite() {
    // Reset() still clears the dock state, so that object is deleted after it.
    Reset();
    delete m_pDockState;
}

void CExtControlBar::InternalDockStateSite::Reset() {
    m_arrOuterItems.RemoveAll();
    // The structure's length must be set before Windows accepts it, so it follows each clearing.
    memset(&m_wp, 0, sizeof m_wp);
    m_wp.length = sizeof m_wp;
    m_pDockState->Clear();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        delete m_arrBars[i];
    m_arrBars.RemoveAll();
}

void CExtControlBar::InternalDockStateSite::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The text is followed by six numbers: the library version, the short version and four
        // zeros. The load reads all six and checks the second, dw[1].
        ar << HeaderText() << kLibraryVersion << kShortVersion << (DWORD)0 << (DWORD)0 << (DWORD)0 << (DWORD)0;
        ar << ExtFormatPlacement(m_wp);
        m_pDockState->Serialize(ar);
        // Written as DWORD and read into an int, which is the same four bytes. The rows come
        // before the records, and the load must keep that order.
        ar << (DWORD)m_arrOuterItems.GetSize();
        for (INT_PTR i = 0; i < m_arrOuterItems.GetSize(); i++)
            m_arrOuterItems[i].Serialize(ar);
        ar << (DWORD)m_arrBars.GetSize();
        for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
            m_arrBars[i]->Serialize(ar, 0);
        return;
    }
    Reset();
    CString strHeader;
    ar >> strHeader;   // its text is not checked
    DWORD dw[6];
    for (DWORD& d : dw)
        ar >> d;
    if (dw[1] != kShortVersion)
        Damaged();
    CString strPlacement;
    ar >> strPlacement;
    // The frame's present placement is the value that ParsePlacement copies and reads into. A
    // frame without a window starts from the zeros of Reset().
    if (m_pFrame->GetSafeHwnd() != NULL)
        m_pFrame->GetWindowPlacement(&m_wp);
    m_wp.length = sizeof m_wp;
    m_wp.ptMinPosition = m_wp.ptMaxPosition = CPoint(0, 0);
    if (!ParsePlacement(strPlacement, m_wp)) {
        memset(&m_wp, 0, sizeof m_wp);
        m_wp.length = sizeof m_wp;
        Damaged();
    }
    m_pDockState->Serialize(ar);
    int nRows = 0;
    ar >> nRows;
    // The same guard as for child records, at 40 bytes a row: with 100 bytes left, a count of 3 is
    // refused.
    if (nRows > 0 && (ULONGLONG)nRows > ar.GetBytesLeft() / kMinRowBytes)
        Damaged();
    for (int i = 0; i < nRows; i++) {
        OuterItemData_t row;
        row.Serialize(ar);
        m_arrOuterItems.Add(row);
    }
    int nRecords = 0;
    ar >> nRecords;
    if (nRecords > 0 && (ULONGLONG)nRecords > ar.GetBytesLeft() / kMinRecordBytes)
        Damaged();
    for (int i = 0; i < nRecords; i++) {
        InternalDockStateBar* pRec = new InternalDockStateBar;
        // Owned by the site before it is read, so a throw from Serialize leaves nothing behind
        // once the site is deleted.
        m_arrBars.Add(pRec);
        pRec->Serialize(ar, 0);
    }
}

// Divides the bars between two stores. Floating containers and the library bars in circles 1 and
// up become records here; the rest of what is saved goes into the framework's dock state and the
// rows through CaptureFrameDockState.
void CExtControlBar::InternalDockStateSite::CaptureFromFrame() {
    Reset();
    // Runs before any circle number is read, so the records hold the numbers as they are after it.
    CExtDockBar::CompactFrameCircles(m_pFrame);
    m_pFrame->GetWindowPlacement(&m_wp);
    m_wp.length = sizeof m_wp;
    for (CControlBar* pBar : ExtFrameBarList(m_pFrame)) {
        if (pBar->m_hWnd == NULL)
            continue;
        if (!pBar->IsDockBar()) {
            // Docked containers are passed over at this point because the walk through their dock
            // bar below finds them, in row order. A floating one sits in no circle and would
            // otherwise be missed.
            CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
            if (pContainer != NULL && pBar->IsFloating()) {
                InternalDockStateBar* pRec = new InternalDockStateBar;
                pRec->CaptureFromBar(pContainer, NULL);
                m_arrBars.Add(pRec);
            }
            continue;
        }
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar);
        // Leaves dock bars in circles 1 and up on the main frame's sides. Circle 0 is saved by the
        // framework's state, and the inner dock bar of a container is walked by CaptureFromBar.
        if (pDock == NULL || MiniFrameOf(pDock) != NULL || pDock->m_bFloating || pDock->GetCircleNo() == 0 ||
            pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
            continue;
        ForEachDockedLibraryBar(pDock, [&](CExtControlBar* pExt, bool bRowBreak) {
            InternalDockStateBar* pRec = new InternalDockStateBar;
            pRec->CaptureFromBar(pExt, NULL);
            // Must follow CaptureFromBar, which clears the flags.
            if (bRowBreak)
                pRec->m_dwFlags |= InternalDockStateBar::flagRowBreak;
            m_arrBars.Add(pRec);
        });
    }
    // The two stores exclude each other's bars by the same circle and container tests, so a change
    // to one set of conditions needs the matching change in the other.
    CaptureFrameDockState(m_pFrame, *m_pDockState, m_arrOuterItems);
}

bool CExtControlBar::InternalDockStateSite::ApplyToFrame(bool bPlaceFrame) {
    CFrameWnd* pFrame = m_pFrame;
    if (bPlaceFrame) {
        CRect rc(m_wp.rcNormalPosition);
        const UINT nShow = m_wp.showCmd;
        // For a minimized, maximized or hidden placement the stored rectangle just selects the
        // monitor, by its top left corner, and the frame takes that monitor's whole work area.
        if (nShow == SW_SHOWMINIMIZED || nShow == SW_SHOWMAXIMIZED || nShow == SW_SHOWMINNOACTIVE || nShow == SW_HIDE ||
            nShow == SW_FORCEMINIMIZE) {
            CExtPaintManager::MonitorParms mp;
            CExtPaintManager::GetMonitorParmsFromPoint(mp, rc.TopLeft());
            rc = mp.m_rcWorkArea;
        }
        pFrame->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    }
    // every bar that sits where a record may put it is taken out first; floating bars and the
    // bars of containers dock back, so that the containers they leave go (the records make
    // containers of their own: one left standing in a row would share it with them)
    CArray<CExtControlBar*, CExtControlBar*> arrFloating;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        // Dock bars, and bars without a dock site or dock context, take no part in docking and are
        // left where they are.
        if (pBar->m_hWnd == NULL || pBar->IsDockBar() || pBar->m_pDockSite == NULL || pBar->m_pDockContext == NULL)
            continue;
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // Collected now and moved in the loop below, since moving them can destroy the floating
        // frames and containers they leave while the list is being walked. Containers are not
        // collected: their bars are.
        if (MiniFrameOf(pBar) != NULL || DYNAMIC_DOWNCAST(CExtDockDynBar, pBar->m_pDockBar) != NULL) {
            if (pExt != NULL && !pExt->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                arrFloating.Add(pExt);
            continue;
        }
        if (pBar->m_pDockBar == NULL) {
            pFrame->DockControlBar(pBar);
            pFrame->ShowControlBar(pBar, FALSE, TRUE);
            continue;
        }
        CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar->m_pDockBar);
        // Resizable bars docked in circles above 0 are hidden until a record shows them again.
        // Bars in circle 0 and fixed-size bars are left to the dock state.
        if (pExt != NULL && !pExt->IsFixedSizeBar() && !pExt->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) &&
            pDock != NULL && (pDock->GetCircleNo() != 0 || pDock->IsKindOf(RUNTIME_CLASS(CExtDockDynBar))))
            pFrame->ShowControlBar(pBar, FALSE, TRUE);
    }
    for (INT_PTR i = 0; i < arrFloating.GetSize(); i++) {
        CExtControlBar* pBar = arrFloating[i];
        const DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        // The side comes from the bar's present alignment; top serves both for a top alignment and
        // for none at all.
        const UINT nID = (dwAlign & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                         : (dwAlign & CBRS_ALIGN_LEFT)  ? AFX_IDW_DOCKBAR_LEFT
                         : (dwAlign & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT
                                                        : AFX_IDW_DOCKBAR_TOP;
        // Fixed-size bars dock through the frame on that side, resizable ones in its first circle.
        // Both end up hidden, waiting for the stored layout.
        if (pBar->IsFixedSizeBar()) {
            pFrame->ShowControlBar(pBar, FALSE, FALSE);
            pFrame->DockControlBar(pBar, nID);
        } else if (CExtDockBar* pOuter = CExtDockBar::GetOuterDockBar(pFrame, nID)) {
            if (CExtDockBar* pCircle = pOuter->GetCircleDockBar(1))
                pCircle->DockControlBar(pBar, NULL);
        }
        pFrame->ShowControlBar(pBar, FALSE, TRUE);
    }
    CExtDockBar::CompactFrameCircles(pFrame);
    // Carries out the delayed hides and settles the emptied rows before the records are placed;
    // once the flag below is set, this call would do nothing.
    pFrame->RecalcLayout();

    // the records; the layout flag goes back however this ends
    INT_PTR nRestored = 0;
    // nRestored and bOk are declared outside the try so that the recovery below can see how far
    // the restore got.
    bool bOk = true;
    {
        struct LayoutFlag {
            CFrameWnd* p;
            ~LayoutFlag() { p->m_bInRecalcLayout = FALSE; }
        } flag{pFrame};
        // While this flag is set the frame's RecalcLayout returns at once, so docking and showing
        // single bars does not lay out a half-restored frame. The destructor clears it on an
        // exception too; left set, the frame would stop laying itself out.
        pFrame->m_bInRecalcLayout = TRUE;
        try {
            for (; nRestored < m_arrBars.GetSize(); nRestored++)
                m_arrBars[nRestored]->RestoreBar(pFrame, NULL);
        } catch (CException* e) {
            e->Delete();
            bOk = false;
        }
    }
    if (!bOk) {
        // the bars of the records not placed dock at their defaults and show again
        CDWordArray arrIds;
        // nRestored is the index of the record that threw. If the third of five fails it is 2, and
        // the ids of records 2, 3 and 4 are collected with all their children.
        for (INT_PTR i = nRestored; i < m_arrBars.GetSize(); i++)
            m_arrBars[i]->CollectBarIds(arrIds);
        for (INT_PTR i = 0; i < arrIds.GetSize(); i++) {
            CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pFrame->GetControlBar(arrIds[i]));
            if (pBar == NULL || pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
                continue;
            // A bar with no dock bar, or one left in a floating frame, goes into the first circle
            // at the top. One that is already docked keeps its place and is just shown.
            if (pBar->m_pDockBar == NULL || MiniFrameOf(pBar) != NULL) {
                CExtDockBar* pOuter = CExtDockBar::GetOuterDockBar(pFrame, AFX_IDW_DOCKBAR_TOP);
                CExtDockBar* pCircle = pOuter != NULL ? pOuter->GetCircleDockBar(1) : NULL;
                if (pCircle != NULL)
                    pCircle->DockControlBar(pBar, NULL);
            }
            pFrame->ShowControlBar(pBar, TRUE, TRUE);
        }
        CExtDockBar::CompactFrameCircles(pFrame);
        pFrame->RecalcLayout();
        return false;
    }
    // Comes after the records, so the containers already stand. SetDockState works on the same
    // frame, which is why the records' sizes are copied again before the layout that uses them.
    ApplyFrameDockState(pFrame, *m_pDockState, m_arrOuterItems);
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        m_arrBars[i]->CopyLayoutToBar(pFrame, NULL);
    pFrame->RecalcLayout();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++) {
        InternalDockStateBar* pRec = m_arrBars[i];
        // Needs the layout above to have run, as it puts back the stored sizes afterwards. The
        // floating containers among the records then get their border and their frame laid out
        // again.
        pRec->FinishRestore(pFrame, NULL);
        if ((pRec->m_dwFlags & InternalDockStateBar::flagFloating) != 0 && pRec->m_pRestoredBar != NULL) {
            pRec->m_pRestoredBar->RecalcNonClientArea();
            pRec->m_pRestoredBar->FitSingleChild(-1, -1, true);
            if (CFrameWnd* pMini = MiniFrameOf(pRec->m_pRestoredBar))
                pMini->RecalcLayout();
        }
    }
    // The same refresh for fixed-size bars, which have no records of their own as floating bars
    // and so were not reached by the loop above.
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        if (pExt == NULL || pExt->m_hWnd == NULL || !pExt->IsFixedSizeBar() ||
            pExt->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)))
            continue;
        pExt->RecalcNonClientArea();
        if (pExt->IsFloating())
            pExt->RecalcParentFrameLayout();
    }
    // A show or hide the restore left pending (a bar in a circle or container the layout above
    // did not visit) is carried out now: the bars come back as visible as they were saved.
    bool bPending = false;
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        // IsVisible() tells the wanted state and WS_VISIBLE the real one; where they differ, a
        // show or hide is still waiting.
        if (pBar->m_hWnd == NULL || pBar->IsDockBar() || pBar->IsVisible() == ((pBar->GetStyle() & WS_VISIBLE) != 0))
            continue;
        AFX_SIZEPARENTPARAMS layout = {};
        // RecalcDelayShow puts its change into a deferred window position batch, so a batch for
        // one window is opened here. The handle is tested afterwards because deferring can fail
        // and leave it NULL.
        layout.hDWP = ::BeginDeferWindowPos(1);
        pBar->RecalcDelayShow(&layout);
        if (layout.hDWP != NULL)
            ::EndDeferWindowPos(layout.hDWP);
        bPending = true;
    }
    if (bPending)
        pFrame->RecalcLayout();
    // Sent twice: first to all descendant windows by handle, then to those with a permanent
    // object, so that buttons and menus show the state that fits the restored bars.
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, FALSE);
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return true;
}

// ---- The framework's dock state and the rows -------------------------------------------------------

void CExtControlBar::CaptureFrameDockState(CFrameWnd* pFrame, CDockState& state,
                                           CArray<OuterItemData_t, const OuterItemData_t&>& arrRows) {
    state.Clear();
    arrRows.RemoveAll();
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        if (pBar->m_hWnd == NULL)
            continue;
        // Containers, their inner dock bars and the bars in them are left out: the framework
        // cannot recreate a container, and the records hold them.
        if (pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) || pBar->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)) ||
            (pBar->m_pDockBar != NULL && pBar->m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynBar))))
            continue;
        if (pBar->IsDockBar()) {
            CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pBar);
            if (pBar->GetDlgCtrlID() == (int)AFX_IDW_DOCKBAR_FLOAT) {
                // A floating dock bar whose first child is a container belongs to a floating
                // record, so its frame must not be stored here as well.
                CWnd* pFirst = pBar->GetWindow(GW_CHILD);
                if (pFirst != NULL && DYNAMIC_DOWNCAST(CExtDynControlBar, CWnd::FromHandlePermanent(pFirst->m_hWnd)))
                    continue;
                if (static_cast<CDockBar*>(pBar)->GetDockedCount() == 0)
                    continue;   // an emptied floating frame: nothing to restore
            } else if (pDock != NULL && pDock->GetCircleNo() != 0) {
                continue;
            }
        }
        CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
        // A resizable docked bar is kept here when it sits in circle 0. In a higher circle it has
        // a record, and without a library dock bar it is skipped.
        if (pExt != NULL && !pExt->IsFixedSizeBar() && !pExt->IsFloating()) {
            CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pExt->m_pDockBar);
            if (pDock == NULL || pDock->GetCircleNo() != 0)
                continue;
        }
        CSize sizeGrown(0, 0);
        if (pExt != NULL) {
            OuterItemData_t row;
            row.m_nBarID = (DWORD)pExt->GetDlgCtrlID();
            row.m_ptFloatPos = pExt->m_ptFloatHelper;
            row.m_sizeDockedH = pExt->m_sizeDockedH;
            row.m_sizeDockedV = pExt->m_sizeDockedV;
            row.m_sizeFloated = pExt->m_sizeFloated;
            if (DockPos_t* pRec = pExt->GetDockPosRecord())
                row.m_dockPos = *pRec;
            if (pExt->IsFloating()) {
                if (CFrameWnd* pMini = MiniFrameOf(pExt)) {
                    CRect rcMini, rcBar;
                    pMini->GetWindowRect(&rcMini);
                    pExt->GetWindowRect(&rcBar);
                    row.m_ptFloatPos = rcMini.TopLeft();
                    row.m_bFloating = true;
                    if (pExt->IsFixedSizeBar()) {
                        // Stores the frame's size instead of the bar's. With a frame of 210 by 60
                        // around a bar of 200 by 30 the difference is 10 by 30, so a floating size
                        // of 200 by 30 is stored as 210 by 60. ApplyFrameDockState takes the
                        // difference off again.
                        row.m_sizeFloated += rcMini.Size() - rcBar.Size();
                        sizeGrown = row.m_sizeFloated;
                    }
                }
            }
            arrRows.Add(row);
        }
        CControlBarInfo* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        if (pInfo->m_pBar == NULL) {
            delete pInfo;
            continue;
        }
        // The framework's record for the bar gets the same grown width, 210 in that example.
        // sizeGrown stays 0 for bars that are not floating fixed-size ones, and their width is
        // left as it was.
        if (sizeGrown.cx > 0 && sizeGrown.cy > 0)
            pInfo->m_nMRUWidth = sizeGrown.cx;
        // From here on the dock state owns pInfo and frees it in Clear(); the branch above deletes
        // it because it was not handed over.
        state.m_arrBarInfo.Add(pInfo);
    }
}

void CExtControlBar::ApplyFrameDockState(CFrameWnd* pFrame, CDockState& state,
                                         CArray<OuterItemData_t, const OuterItemData_t&>& arrRows) {
    // the framework places the bars it knows (it checks the state before it moves any)
    pFrame->SetDockState(state);
    // The rows follow SetDockState so that their sizes and places stand over what the framework
    // set. A bar the frame no longer has is skipped.
    for (INT_PTR i = 0; i < arrRows.GetSize(); i++) {
        const OuterItemData_t& row = arrRows[i];
        CExtControlBar* pBar = DYNAMIC_DOWNCAST(CExtControlBar, pFrame->GetControlBar(row.m_nBarID));
        if (pBar == NULL)
            continue;
        pBar->m_ptFloatHelper = row.m_ptFloatPos;
        pBar->m_sizeDockedH = row.m_sizeDockedH;
        pBar->m_sizeDockedV = row.m_sizeDockedV;
        pBar->m_sizeFloated = row.m_sizeFloated;
        pBar->SetDockPosRecord(&row.m_dockPos);
        if (!row.m_bFloating)
            continue;
        if (pBar->IsFixedSizeBar()) {
            // the stored floating size is the frame's: the bar's is that less the frame's border
            if (CFrameWnd* pMini = MiniFrameOf(pBar)) {
                CRect rcMini, rcBar;
                pMini->GetWindowRect(&rcMini);
                pBar->GetWindowRect(&rcBar);
                // The reverse of the capture: 210 by 60 less a border of 10 by 30 gives the bar
                // 200 by 30. The border is measured on the present frame.
                pBar->m_sizeFloated -= rcMini.Size() - rcBar.Size();
            }
        }
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, MiniFrameOf(pBar));
        if (pMini != NULL) {
            // the frame is kept on the work area at the size it will have, the stored one: the
            // size it has now (the bar's before the load) would move it off its place
            CRect rcNow, rcBar;
            pMini->GetWindowRect(&rcNow);
            pBar->GetWindowRect(&rcBar);
            // Brings both stored forms to a frame size. A fixed-size bar's row already holds one;
            // for other bars the present border is added, so 300 by 200 with a border of 10 by 30
            // asks for 310 by 230.
            CSize sizeFrame = row.m_sizeFloated;
            if (!pBar->IsFixedSizeBar())
                sizeFrame += rcNow.Size() - rcBar.Size();   // stored as the bar's own size
            // A stored size without width or height would make an empty frame, so the present size
            // is used instead.
            if (sizeFrame.cx <= 0 || sizeFrame.cy <= 0)
                sizeFrame = rcNow.Size();
            const CRect rcWanted(row.m_ptFloatPos, sizeFrame);
            if (rcNow != rcWanted)
                KeepOnWorkArea(pMini, &rcWanted);
            else
                KeepOnWorkArea(pMini);
        } else {
            // The bar is not in a floating frame of the library's kind, so the framework floats it
            // at the stored point.
            pFrame->FloatControlBar(pBar, row.m_ptFloatPos);
        }
    }
    for (CControlBar* pBar : ExtFrameBarList(pFrame)) {
        if (!pBar->IsDockBar() || pBar->GetDlgCtrlID() != (int)AFX_IDW_DOCKBAR_FLOAT || pBar->m_hWnd == NULL)
            continue;
        CFrameWnd* pMini = MiniFrameOf(pBar);
        if (pMini == NULL)
            continue;
        pMini->RecalcLayout();
        // A frame is shown, without being activated, when at least one bar in it is visible;
        // otherwise it would appear empty.
        if (static_cast<CDockBar*>(pBar)->GetDockedVisibleCount() > 0)
            pMini->ShowWindow(SW_SHOWNA);
        CDockBar* pDock = static_cast<CDockBar*>(pBar);
        // The array also holds NULLs and placeholders. GetDockedControlBar answers NULL for both,
        // and the downcast lets them fall through.
        for (INT_PTR j = 0; j < pDock->m_arrBars.GetSize(); j++)
            if (CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pDock->GetDockedControlBar((int)j)))
                if (!pExt->IsFixedSizeBar())
                    pExt->RecalcNonClientArea();
    }
}

// ---- The entry ------------------------------------------------------------------------------------

bool CExtControlBar::SerializeFrameBarState(CArchive& ar, CFrameWnd* pFrame, WINDOWPLACEMENT* pFrameWp) {
    // The window test comes first, so a frame without one is not registered. When registration
    // itself fails the entry belongs to a save or load already running, and returning here leaves
    // it in place.
    if (pFrame->GetSafeHwnd() == NULL || !RegisterFrameStateSerializing(pFrame, ar.IsLoading() != FALSE))
        return false;
    bool bResult = false;
    // Declared outside the try so that the single delete below serves both the normal and the
    // failed end; it is still NULL if the constructor throws.
    InternalDockStateSite* pSite = NULL;
    try {
        pSite = new InternalDockStateSite(pFrame);
        if (ar.IsStoring()) {
            pSite->CaptureFromFrame();
            pSite->Serialize(ar);
            bResult = true;
        } else {
            WINDOWPLACEMENT wp = {};
            wp.length = sizeof wp;
            if (pFrame->GetWindowPlacement(&wp)) {
                wp.ptMinPosition = wp.ptMaxPosition = CPoint(0, 0);
                // The frame keeps its present visibility: shown without activation if visible,
                // hidden if not.
                wp.showCmd = (pFrame->GetStyle() & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE;
                pFrame->SetWindowPlacement(&wp);
            }
            // read and checked whole before anything is applied
            pSite->Serialize(ar);
            // Asking for the placement also decides whether the frame is moved: with a NULL
            // pFrameWp the bars are restored and the frame stays where it is.
            bResult = pSite->ApplyToFrame(pFrameWp != NULL);
        }
        // Filled on success alone, with the captured placement after a save and the stored one
        // after a load. A failed call leaves the caller's structure unchanged.
        if (pFrameWp != NULL && bResult)
            *pFrameWp = pSite->m_wp;
    } catch (CException* e) {
        // Archive, file and resource exceptions all end here as a false result; the caller does
        // not see which it was.
        e->Delete();
        bResult = false;
    }
    delete pSite;
    // Reached after a caught exception as well. An entry left behind would make each later save or
    // load of this frame fail at the registration above.
    UnregisterFrameStateSerializing(pFrame);
    return bResult;
}
