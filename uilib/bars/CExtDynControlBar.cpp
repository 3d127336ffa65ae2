/*
 * Joins a container bar to the dock bar that lives inside it: OnCreate makes the inner bar, and
 * the questions about minimum size and background are answered from the bars docked there. The
 * inner pointer is NULL until OnCreate succeeds and again from WM_NCDESTROY on, so the methods
 * test it before use. CalcDynamicLayout passes a layout on to the inner bar while the container
 * floats.
 */
#include "CExtDynControlBar.h"
#include "CExtDockDynBar.h"

IMPLEMENT_DYNCREATE(CExtDynControlBar, CExtControlBar)

BEGIN_MESSAGE_MAP(CExtDynControlBar, CExtControlBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CExtDynControlBar::CExtDynControlBar() {
    m_nOptions &= ~optInBarsMenu;
    // The framework deletes the object once its window is gone, so a container must be created
    // with new and not deleted by its owner as well.
    m_bAutoDelete = TRUE;
}

CExtDynControlBar::~CExtDynControlBar() = default;

CExtDockDynBar* CExtDynControlBar::CreateInnerDockBar() { return new CExtDockDynBar; }

int CExtDynControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CExtControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // made on the container's parent (so that it knows its frame), then moved into the container
    CExtDockDynBar* pInner = CreateInnerDockBar();
    CWnd* pParent = GetParent();
    if (pInner == NULL || pParent == NULL ||
        !pInner->Create(pParent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP | CBRS_BORDER_ANY,
                        (UINT)GetDlgCtrlID())) {
        // Deleting NULL is harmless, so one branch serves all three failures. Returning -1 makes
        // the creation of the container's window fail too.
        delete pInner;
        return -1;
    }
    m_pDockBarInner = pInner;
    pInner->SetParent(this);
    pInner->EnableToolTips();
    return 0;
}

LRESULT CExtDynControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_NCDESTROY)
        m_pDockBarInner = NULL;   // the inner dock bar went with its parent window
    return CExtControlBar::WindowProc(nMsg, wParam, lParam);
}

void CExtDynControlBar::GetMinimumSize(CSize& size) const {
    // Stays zero while there is no inner window, which sets no lower limit on the size.
    size = CSize(0, 0);
    if (m_pDockBarInner == NULL || m_pDockBarInner->m_hWnd == NULL)
        return;
    const ExtContainerRows::RowList list = m_pDockBarInner->BuildRowList();
    size = ExtContainerRows::MinimumSize(list, m_pDockBarInner->IsHorzInner());
}

int CExtDynControlBar::GetMinExtentHorz() const {
    CSize size;
    GetMinimumSize(size);
    return size.cx;
}

int CExtDynControlBar::GetMinExtentVert() const {
    CSize size;
    GetMinimumSize(size);
    return size.cy;
}

bool CExtDynControlBar::IsBarWithGripper(bool* pbHorzCaption, bool* pbHasGripper) const {
    // Both results are optional, so each pointer is tested before it is written.
    if (pbHorzCaption != NULL)
        *pbHorzCaption = false;
    if (pbHasGripper != NULL)
        *pbHasGripper = false;
    return false;
}

bool CExtDynControlBar::IsThemedBackground(CWnd* pWnd) const {
    if (!CExtControlBar::IsThemedBackground(pWnd))
        return false;
    if (m_pDockBarInner == NULL)
        return true;
    // One bar without a themed background is enough to turn it off for the whole container; an
    // empty container keeps the base class's answer.
    CArray<CExtControlBar*, CExtControlBar*> arr;
    m_pDockBarInner->CollectDockedBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (!arr[i]->IsThemedBackground(pWnd))
            return false;
    return true;
}

CSize CExtDynControlBar::GetFloatingMinTrackSize() const {
    CSize size;
    GetMinimumSize(size);
    return size;
}

CSize CExtDynControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    const CSize size = CExtControlBar::CalcDynamicLayout(nLength, nMode);
    // A query must not hide or move anything, so it returns before the steps below.
    if (m_pDockBar == NULL || m_pDockBar->m_bLayoutQuery || m_pDockBarInner == NULL ||
        m_pDockBarInner->m_hWnd == NULL)
        return size;
    if (m_pDockBarInner->GetDockedVisibleCount() == 0) {
        // every bar inside is hidden: so is the container, and it takes no room
        CFrameWnd* pFrame = GetDockSiteFrame(this);
        // The style test keeps a container that is already hidden from being hidden again on each
        // layout.
        if (pFrame != NULL && (GetStyle() & WS_VISIBLE) != 0)
            pFrame->ShowControlBar(this, FALSE, FALSE);
        return CSize(0, 0);
    }
    CFrameWnd* pParentFrame = m_pDockBar->GetParentFrame();
    // A mini frame as parent means the container floats. A locked inner layout is left as it is.
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) &&
        !m_pDockBarInner->IsLayoutLocked())
        m_pDockBarInner->RecalcNestedLayout();
    return size;
}
