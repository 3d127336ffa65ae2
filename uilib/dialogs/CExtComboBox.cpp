// Skinned combo box and its edit hook (see CExtComboBox.h).
#include "CExtComboBox.h"
#include "CExtMemoryDC.h"
#include "CExtPaintManagerHolder.h"
#include "CExtPopupMenuWnd.h"

// ---- the edit hook ----

IMPLEMENT_DYNCREATE(CExtComboEditCtrlHook, CExtEditBase)

BEGIN_MESSAGE_MAP(CExtComboEditCtrlHook, CExtEditBase)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CExtComboEditCtrlHook::CExtComboEditCtrlHook()
{
}

CExtComboEditCtrlHook::~CExtComboEditCtrlHook()
{
}

// Answers NULL when the edit has no window or its parent is not a CExtComboBox in the permanent
// handle map, so callers must test the result.
CExtComboBox* CExtComboEditCtrlHook::GetCombo() const
{
    if (m_hWnd == NULL)
        return NULL;
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    return pParent != NULL ? DYNAMIC_DOWNCAST(CExtComboBox, pParent) : NULL;
}

LRESULT CExtComboEditCtrlHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cut, copy, paste, clear and undo, as messages or as commands in this id range, disarm
    // completion. This must come before the base call, since the edit reports its text change from
    // inside that call and OnEditUpdate would otherwise complete the pasted or restored text.
    const bool bEditCommand = (message >= WM_CUT && message <= WM_UNDO) ||
                              (message == WM_COMMAND && LOWORD(wParam) >= 0xE120 && LOWORD(wParam) <= 0xE12C);
    if (bEditCommand) {
        CExtComboBox* pCombo = GetCombo();
        if (pCombo != NULL)
            pCombo->m_nFlags &= ~CExtComboBox::FLAG_COMPLETE_ARMED;
    }
    return CExtEditBase::WindowProc(message, wParam, lParam);
}

void CExtComboEditCtrlHook::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if ((m_nEditOpt & OPT_LIBRARY_MENU) == 0) {
        CExtEditBase::OnContextMenu(pWnd, point);
        return;
    }
    // The combo's flag is looked at again for each menu, so clearing FLAG_EDIT_MENU after the hook
    // was attached still takes effect. The handle is kept because the combo may be gone when the
    // menu closes.
    CExtComboBox* pCombo = GetCombo();
    HWND hCombo = pCombo != NULL ? pCombo->m_hWnd : NULL;
    if (pCombo != NULL && (pCombo->m_nFlags & CExtComboBox::FLAG_EDIT_MENU) == 0)
        m_nEditOpt &= ~OPT_LIBRARY_MENU;
    SetFocus();
    CExtEditBase::OnContextMenu(pWnd, point);
    if (hCombo != NULL && ::IsWindow(hCombo))
        ::RedrawWindow(hCombo, NULL, NULL, 0x785);
}

// ---- the combo ----

IMPLEMENT_DYNCREATE(CExtComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CExtComboBox, CComboBox)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_CONTROL_REFLECT_EX(CBN_EDITUPDATE, OnEditUpdate)
END_MESSAGE_MAP()

CExtComboBox::CExtComboBox()
    : m_nFlags(FLAG_AUTOCOMPLETE | FLAG_EDIT_MENU | FLAG_COMPLETE_ARMED), m_nTimerID(10), m_nTimerPeriod(50),
      m_bPointerInside(false)
{
}

CExtComboBox::~CExtComboBox()
{
}

bool CExtComboBox::IsDropDownStyle() const
{
    // The type is a value in the low two bits, not separate flags: CBS_DROPDOWNLIST is 3 and
    // contains the bits of the other two, so it has to be masked and compared.
    const DWORD dwType = CWnd::GetStyle() & 0x03;
    return dwType == CBS_DROPDOWN || dwType == CBS_DROPDOWNLIST;
}

HWND CExtComboBox::GetEditWindow() const
{
    if (m_hWnd == NULL)
        return NULL;
    // a simple combo's list is a child as well: the edit is found by its class
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[16] = "";
        ::GetClassNameA(hChild, szClass, sizeof szClass);
        if (lstrcmpiA(szClass, "Edit") == 0)
            return hChild;
    }
    return NULL;
}

void CExtComboBox::AttachEditHook()
{
    // This runs from both PreSubclassWindow and WM_CREATE, and the first call that finds an edit
    // hooks it. A combo that already exists has its edit at subclassing, while one being created
    // has it only after WM_CREATE.
    if (m_wndInnerEditHook.m_hWnd != NULL)
        return;
    HWND hEdit = GetEditWindow();
    if (hEdit == NULL)
        return;
    if (m_nFlags & FLAG_EDIT_MENU)
        m_wndInnerEditHook.m_nEditOpt |= CExtEditBase::OPT_LIBRARY_MENU;
    else
        m_wndInnerEditHook.m_nEditOpt &= ~CExtEditBase::OPT_LIBRARY_MENU;
    m_wndInnerEditHook.SubclassWindow(hEdit);
}

void CExtComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    AttachEditHook();
}

BOOL CExtComboBox::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, because painting covers the client area itself and an erase before it
    // would flicker.
    return TRUE;
}

void CExtComboBox::OnPaint()
{
    // The system's edge styles are removed at painting time, so a border added later goes as well;
    // the frame drawn here takes its place.
    const DWORD dwEdges = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    if (GetExStyle() & dwEdges)
        ModifyStyleEx(dwEdges, 0, SWP_FRAMECHANGED);
    POINT pt;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    PaintCombo(false, m_bPointerInside || (::GetCursorPos(&pt) && rcWindow.PtInRect(pt)));
}

void CExtComboBox::PaintCombo(bool bPressed, bool bHover)
{
    const DWORD dwStyle = CWnd::GetStyle();
    // An owner-drawn combo is painted by the system straight to the screen and the frame goes on
    // top. No CPaintDC is made before Default, as that would validate the region and leave the
    // system nothing to paint. Owner drawing calls out to other code, hence the check that the
    // window survived.
    if (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        HWND hWnd = m_hWnd;
        Default();
        if (Alive(hWnd)) {
            CClientDC dc(this);
            DrawComboFrame(bPressed, bHover, &dc);
        }
        return;
    }
    CPaintDC dcPaint(this);
    // The inner edit paints itself, so its area is excluded and the buffer cannot cover it.
    CExtPaintManager::ExcludeChildAreas(&dcPaint, m_hWnd);
    CRect rcClient;
    GetClientRect(&rcClient);
    CExtMemoryDC dc(&dcPaint, &rcClient, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    // The system's combo draws into the buffer given as wParam, and the frame is then laid over
    // that picture in the same buffer.
    DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
    DrawComboFrame(bPressed, bHover, &dc);
}

void CExtComboBox::DrawComboFrame(bool bPressed, bool bHover, CDC* pDC)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    // A capture held by a library window turns the passed hover off, but the focus test below can
    // still turn it on again.
    if (CExtMouseCaptureSink::GetCapture() != NULL)
        bHover = false;
    CClientDC* pClientDC = NULL;
    if (pDC == NULL) {
        pClientDC = new CClientDC(this);
        pDC = pClientDC;
    }
    // A caller's false is only a hint: while the list is open the frame is drawn pressed, unless
    // the combo is disabled.
    if (!bPressed)
        bPressed = GetDroppedState() != FALSE;
    const bool bEnabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    if (!bEnabled)
        bPressed = bHover = false;
    // While a menu is tracked nothing looks hot. Otherwise an enabled combo is hot when it or a
    // child, such as its edit, has the focus.
    if (CExtPopupMenuWnd::IsAnyMenuTracked()) {
        bHover = false;
    } else if (bEnabled && !bHover) {
        HWND hFocus = ::GetFocus();
        bHover = hFocus != NULL && (AfxIsSameHandle(hFocus, m_hWnd) || ::IsChild(m_hWnd, hFocus));
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    CExtPaintManager::ComboFramePaintData data(this, rcClient, bHover, bPressed, bEnabled);
    g_PaintManager->PaintComboFrame(*pDC, data);
    delete pClientDC;
}

// ---- hover ----

void CExtComboBox::StartTimer()
{
    // The flag is set only when the timer was really made, so it can be relied on when deciding
    // whether to start or kill one.
    if (::SetTimer(m_hWnd, m_nTimerID, m_nTimerPeriod, NULL) != 0)
        m_nFlags |= FLAG_TIMER;
}

void CExtComboBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nTimerID) {
        CComboBox::OnTimer(nIDEvent);
        return;
    }
    TimerStep();
}

void CExtComboBox::TimerStep(const POINT* pptAt)
{
    // A mouse move passes its own point, while a timer tick passes none and reads the cursor.
    POINT pt;
    if (pptAt != NULL)
        pt = *pptAt;
    else if (!::GetCursorPos(&pt))
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    m_bPointerInside = rcWindow.PtInRect(pt) != FALSE;
    if (m_bPointerInside) {
        // The due flag makes this a single repaint on entry; later ticks inside only watch for the
        // pointer to leave.
        if (m_nFlags & FLAG_REPAINT_DUE) {
            m_nFlags &= ~FLAG_REPAINT_DUE;
            InvalidateRect(NULL, TRUE);
            UpdateWindow();
        }
        return;
    }
    // The pointer has left: the combo repaints without the pointer's hover and its timer stops.
    // The timer flag is cleared before the focus part below, so that when the focused combo is
    // this very one, a new timer is started for it.
    m_nFlags &= ~FLAG_REPAINT_DUE;
    InvalidateRect(NULL, TRUE);
    UpdateWindow();
    m_nFlags &= ~FLAG_TIMER;
    ::KillTimer(m_hWnd, m_nTimerID);
    // the combo that holds the focus keeps its hot look
    HWND hFocus = ::GetFocus();
    if (hFocus == NULL)
        return;
    CWnd* pWnd = CWnd::FromHandlePermanent(hFocus);
    // The focus may be on a combo itself or on its inner edit, whose parent is the combo, so both
    // are tried.
    CExtComboBox* pCombo = pWnd != NULL ? DYNAMIC_DOWNCAST(CExtComboBox, pWnd) : NULL;
    if (pCombo == NULL) {
        pWnd = CWnd::FromHandlePermanent(::GetParent(hFocus));
        pCombo = pWnd != NULL ? DYNAMIC_DOWNCAST(CExtComboBox, pWnd) : NULL;
    }
    if (pCombo != NULL) {
        pCombo->m_nFlags |= FLAG_REPAINT_DUE;
        if ((pCombo->m_nFlags & FLAG_TIMER) == 0)
            pCombo->StartTimer();
    }
}

BOOL CExtComboBox::PreTranslateMessage(MSG* pMsg)
{
    // Moves over the inner edit never reach the combo's window procedure, so hovering there is
    // noticed here. The timer starts only when none is running and no repaint is due.
    if (pMsg->message == WM_MOUSEMOVE && m_hWnd != NULL &&
        (AfxIsSameHandle(pMsg->hwnd, m_hWnd) ||
         (IsDropDownStyle() && AfxIsSameHandle(pMsg->hwnd, ::GetWindow(m_hWnd, GW_CHILD))))) {
        if ((m_nFlags & (FLAG_REPAINT_DUE | FLAG_TIMER)) == 0 &&
            CExtPopupMenuWnd::AreWindowsInSameTopLevel(m_hWnd, ::GetActiveWindow(), true, true, true)) {
            m_nFlags |= FLAG_REPAINT_DUE;
            StartTimer();
        }
    }
    if (m_nFlags & FLAG_AUTOCOMPLETE) {
        if (pMsg->message == WM_SYSCHAR && (AfxIsSameHandle(pMsg->hwnd, m_hWnd) || ::IsChild(m_hWnd, pMsg->hwnd)))
            return TRUE;   // Alt+key typed into the combo does nothing
        // A key press arms completion, except Delete and Backspace. If "apple" was completed from
        // "ap", Backspace removes the selected "ple", and completing again would put it straight
        // back.
        if (pMsg->message == WM_KEYDOWN) {
            m_nFlags |= FLAG_COMPLETE_ARMED;
            if (pMsg->wParam == VK_DELETE || pMsg->wParam == VK_BACK)
                m_nFlags &= ~FLAG_COMPLETE_ARMED;
        }
    } else {
        m_nFlags &= ~FLAG_COMPLETE_ARMED;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

// ---- typed-text completion ----

BOOL CExtComboBox::OnEditUpdate()
{
    if ((m_nFlags & FLAG_AUTOCOMPLETE) == 0)
        return FALSE;   // the parent's to handle
    // TRUE ends the notification here, so with completion on the parent does not receive
    // CBN_EDITUPDATE, even when nothing is completed.
    if ((m_nFlags & FLAG_COMPLETE_ARMED) == 0)
        return TRUE;
    // Text and selection are read first, because SelectString replaces both when it finds an item.
    HWND hWnd = m_hWnd;
    CString strText;
    GetWindowText(strText);
    const int nLength = strText.GetLength();
    const DWORD dwSel = GetEditSel();
    const bool bSel = dwSel != (DWORD)CB_ERR;
    const int nStart = bSel ? (int)(short)LOWORD(dwSel) : 0, nEnd = bSel ? (int)(short)HIWORD(dwSel) : 0;
    // SelectString looks for an item that begins with the typed text, ignoring case. When there is
    // none, the typed text and the caret are put back.
    if (SelectString(-1, strText) == CB_ERR) {
        if (!Alive(hWnd))
            return TRUE;
        SetWindowText(strText);
        if (bSel)
            SetEditSel(nStart, nEnd);
    }
    if (!Alive(hWnd))
        return TRUE;
    // With "ap" typed and "apple" found, the selection runs from 2 to the end, so the next key
    // replaces "ple". If the caret stood before the end of the typed text, the old selection is
    // restored instead.
    if (!bSel || nEnd >= nLength)
        SetEditSel(nLength, -1);   // the completed part
    else
        SetEditSel(nStart, nEnd);
    return TRUE;
}

// ---- window procedure ----

LRESULT CExtComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local because many calls below can run code that destroys the combo; Alive is
    // asked with it before members are used again.
    HWND hWnd = m_hWnd;
    switch (message) {
    case WM_CREATE: {
        // The base goes first, since the inner edit exists only after the system has handled the
        // creation; -1 means that creation failed.
        const LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
        if (lResult != -1 && Alive(hWnd))
            AttachEditHook();
        return lResult;
    }
    case WM_MOUSEMOVE:
        if (CExtPopupMenuWnd::AreWindowsInSameTopLevel(m_hWnd, ::GetActiveWindow(), true, true, true)) {
            m_nFlags |= FLAG_REPAINT_DUE;
            if ((m_nFlags & FLAG_TIMER) == 0)
                StartTimer();
            // a step at once, judged where the move happened (also when the pre-translation
            // already started the timer for this move): under Wine the cursor position read on a
            // later tick can be an older one
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            ::ClientToScreen(hWnd, &pt);
            TimerStep(&pt);
        }
        break;
    case WM_LBUTTONDOWN: {
        const DWORD dwType = CWnd::GetStyle() & 0x03;
        // A simple combo shows its list permanently, so its clicks go to the system. For the other
        // two types the click is handled here in full and 1 is returned.
        if (dwType != CBS_DROPDOWN && dwType != CBS_DROPDOWNLIST)
            break;
        HWND hParent = ::GetParent(hWnd);
        if (hParent != NULL)
            ::SendMessageA(hParent, WM_CANCELMODE, 0, 0);
        if (!Alive(hWnd))
            return 1;
        // Read before the focus moves, because losing the focus closes the list (see WM_KILLFOCUS)
        // and the click would then open it again instead of closing it.
        const bool bDropped = GetDroppedState() != FALSE;
        if (dwType == CBS_DROPDOWNLIST && m_wndInnerEditHook.m_hWnd != NULL)
            m_wndInnerEditHook.SetFocus();
        else
            SetFocus();
        if (!Alive(hWnd))
            return 1;
        // The frame is drawn at once, while the list opens or closes later through the posted
        // message, after this handler has returned.
        DrawComboFrame(!bDropped, true);
        PostMessage(CB_SHOWDROPDOWN, bDropped ? FALSE : TRUE, 0);
        return 1;
    }
    case WM_LBUTTONUP:
        InvalidateRect(NULL, TRUE);
        break;
    case WM_SETFOCUS: {
        // The base runs first so that the frame lands on top of whatever the system draws for the
        // focus change.
        const LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
        if (Alive(hWnd))
            DrawComboFrame(GetDroppedState() != FALSE, true);
        return lResult;
    }
    case WM_KILLFOCUS: {
        const LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
        if (!Alive(hWnd))
            return lResult;
        // An open list is closed when the focus goes. Closing it notifies the parent, so the
        // window is checked once more before drawing.
        if (GetDroppedState())
            ShowDropDown(FALSE);
        if (Alive(hWnd))
            DrawComboFrame(GetDroppedState() != FALSE, false);
        return lResult;
    }
    case WM_ENABLE: {
        // The edit's read-only state mirrors the combo: disabling makes it read-only and enabling
        // makes it writable again.
        HWND hEdit = GetEditWindow();
        if (hEdit != NULL)
            ::SendMessageA(hEdit, EM_SETREADONLY, wParam ? FALSE : TRUE, 0);
        InvalidateRect(NULL, TRUE);
        const LRESULT lResult = CComboBox::WindowProc(message, wParam, lParam);
        // the system's combo disables its edit here: it stays enabled (read-only), so its text
        // keeps the readable colours
        if (Alive(hWnd) && hEdit != NULL && ::IsWindow(hEdit) && !::IsWindowEnabled(hEdit))
            ::EnableWindow(hEdit, TRUE);
        return lResult;
    }
    case WM_DESTROY:
        // The timer is killed while the window still exists, and both hover flags are cleared so
        // that a later window on this object can start afresh.
        if (m_nFlags & FLAG_TIMER) {
            ::KillTimer(hWnd, m_nTimerID);
            m_nFlags &= ~(FLAG_TIMER | FLAG_REPAINT_DUE);
        }
        break;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
