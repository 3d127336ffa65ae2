// Skinned radio button (see CExtRadioButton.h).
#include "CExtRadioButton.h"

// Adds group behaviour to the library's check box. A click arrives in DoClick and an arrow key in
// PreTranslateMessage, which goes through SelectNextInGroup; both set one check and have
// UncheckOthersInGroup clear the rest. The WS_TABSTOP style moves along with the check, so Tab
// enters the group at the checked button. GroupMembers supplies the group from the sibling order
// and the WS_GROUP styles.
IMPLEMENT_DYNCREATE(CExtRadioButton, CExtCheckBox)

BEGIN_MESSAGE_MAP(CExtRadioButton, CExtCheckBox)
END_MESSAGE_MAP()

namespace {

// Answers NULL for a window that has no permanent object of this class, and for one whose button
// type is not a radio type, so such group members are passed over.
CExtRadioButton* RadioOf(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CExtRadioButton)))
        return NULL;
    CExtRadioButton* pRadio = static_cast<CExtRadioButton*>(pWnd);
    return pRadio->IsRadioType() ? pRadio : NULL;
}

}  // namespace

CExtRadioButton::CExtRadioButton()
{
}

CExtRadioButton::~CExtRadioButton()
{
}

LRESULT CExtRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return CExtCheckBox::WindowProc(message, wParam, lParam) | DLGC_RADIOBUTTON;
    return CExtCheckBox::WindowProc(message, wParam, lParam);
}

BOOL CExtRadioButton::PreTranslateMessage(MSG* pMsg)
{
    if (m_hWnd != NULL && pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN && ::GetParent(m_hWnd) != NULL) {
        bool bMoved = false;
        switch (pMsg->wParam) {
        case VK_LEFT:
        case VK_UP:
            bMoved = SelectNextInGroup(false);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            bMoved = SelectNextInGroup(true);
            break;
        default:
            break;
        }
        // When the check did not move, the key goes on to the base class as usual.
        if (bMoved)
            return TRUE;
    }
    return CExtCheckBox::PreTranslateMessage(pMsg);
}

// With siblings A (WS_GROUP), B, C and D (WS_GROUP), a call on C walks back to A, then collects A,
// B and C and stops at D.
std::vector<HWND> CExtRadioButton::GroupMembers() const
{
    std::vector<HWND> members;
    HWND hFirst = m_hWnd;
    while ((::GetWindowLongA(hFirst, GWL_STYLE) & WS_GROUP) == 0) {
        HWND hPrev = ::GetWindow(hFirst, GW_HWNDPREV);
        if (hPrev == NULL)
            break;
        hFirst = hPrev;
    }
    for (HWND h = hFirst; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself, so it must not end the walk.
        if (h != hFirst && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP) != 0)
            break;
        members.push_back(h);
    }
    return members;
}

void CExtRadioButton::UncheckOthersInGroup()
{
    // Every member counts, disabled and hidden ones too (the system's group walk skips those):
    // a group must never be left with two checked radio buttons, whatever DDX then reads.
    for (HWND h : GroupMembers()) {
        if (h == m_hWnd)
            continue;
        CExtRadioButton* pRadio = RadioOf(h);
        if (pRadio == NULL || pRadio->SendMessage(BM_GETCHECK, 0, 0) != BST_CHECKED)
            continue;
        pRadio->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
        pRadio->ModifyStyle(WS_TABSTOP, 0);
        pRadio->Invalidate();
    }
}

void CExtRadioButton::DoClick(bool bSelectFirstItem, bool bOnArrowPart)
{
    if (!IsCheckButtonType()) {
        CExtCheckBox::DoClick(bSelectFirstItem, bOnArrowPart);
        return;
    }
    // The others are cleared only when this button is about to gain the check.
    if (SendMessage(BM_GETCHECK, 0, 0) == 0)
        UncheckOthersInGroup();
    // a checked radio button stays checked
    SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    ModifyStyle(0, WS_TABSTOP);
    NotifyClicked();
}

bool CExtRadioButton::SelectNextInGroup(bool bForward)
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent == NULL)
        return false;
    CExtRadioButton* pTarget = NULL;
    HWND h = m_hWnd;
    // The system's walk skips hidden and disabled windows, so from a hidden or disabled radio
    // it never comes back to this one: the walk ends when it meets its first window again.
    HWND hFirstMet = NULL;
    for (;;) {
        // The system's last parameter asks for the previous item, hence the negation.
        h = ::GetNextDlgGroupItem(hParent, h, !bForward);
        if (h == NULL || h == m_hWnd || h == hFirstMet)
            return false;
        if (hFirstMet == NULL)
            hFirstMet = h;
        CExtRadioButton* pRadio = RadioOf(h);
        const DWORD dwStyle = (DWORD)::GetWindowLongA(h, GWL_STYLE);
        // The walk can also meet windows that are no radio buttons of this class; they are skipped
        // and the search goes on.
        if (pRadio != NULL && (dwStyle & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) {
            pTarget = pRadio;
            break;
        }
    }
    // A target that already holds the check counts as no move: no focus change, no notification.
    if (pTarget->SendMessage(BM_GETCHECK, 0, 0) != 0)
        return false;
    // The handle is kept because handlers run by the focus change may destroy the target; after
    // SetFocus only the handle is used.
    HWND hTarget = pTarget->m_hWnd;
    pTarget->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
    pTarget->ModifyStyle(0, WS_TABSTOP);
    // the check moves: the one that held it (and any other) lets go
    pTarget->UncheckOthersInGroup();
    pTarget->SetFocus();
    HWND hTargetParent = ::GetParent(hTarget);
    if (hTargetParent != NULL)
        ::SendMessageA(hTargetParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hTarget), BN_CLICKED), (LPARAM)hTarget);
    return true;
}

void CExtRadioButton::PaintBox(CDC& dc, CRect& rcBox, CExtPaintManager::PushButtonPaintData& data)
{
    const UINT nState = (UINT)SendMessage(BM_GETCHECK, 0, 0);
    const bool bEnabled = data.m_bEnabled != 0;
    const bool bHover = data.m_bHover != 0;
    // State 1 with a look of 2 gives code 1 + 2 * 2 = 5. A state above 1 has no code of its own
    // and is passed as 0.
    const int nCode = nState <= 1 ? (int)nState + 2 * BoxLook(bEnabled, bHover) : 0;
    if (OnPaintRadioBox(dc, rcBox, nCode))
        return;
    DrawSystemBox(dc, rcBox, DFCS_BUTTONRADIO, nState, bEnabled, bHover);
}

bool CExtRadioButton::OnPaintRadioBox(CDC&, const CRect&, int)
{
    // False sends PaintBox on to DrawSystemBox.
    return false;
}
