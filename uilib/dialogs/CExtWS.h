// The window-state layer over any framework window class: the window's placement kept in the
// application profile, a size grip in the bottom-right corner, the themed background with a
// matching background for static controls, and the system menu shown as the UI library's own
// popup menu (nTimerID names the timer that watches that popup).
#pragma once
#include "afxwin.h"
#include "CExtPaintManagerHolder.h"
#include "ExtDockBarIds.h"
#include "CExtPopupMenuWnd.h"
#include "ExtPlacementText.h"
#include <utility>

// The helpers the layer shares between its instantiations.
struct CExtWSHelpers {
    // A rectangle that lies on no monitor is moved onto the work area of the nearest one.
    static CRect KeepOnAMonitor(const RECT& rc);
    // Whether the class name, in lower case, contains '#' (a dialog-class window).
    static bool IsDialogClass(HWND hWnd);
    // The static-control background filter of ExcludeChildAreas.
    static bool IsTransparentChild(CDC* pDC, HWND hWndParent, HWND hWndChild, LPVOID lpCookie);
};

// Routes the window's messages through WindowProc, which answers some itself and passes the others
// to CExtWSBase. One flag byte records whether save and restore, the grip and the menu are active,
// and m_rcGrip carries the grip's client rectangle from sizing to hit testing and painting.
// EnableSaveRestore names the profile entry; it loads the placement at once if the window exists,
// and WM_DESTROY writes it back. TrackSystemMenu opens the popup and starts a timer, whose ticks
// clear the tracking flag once no menu is tracked.
template <class CExtWSBase, UINT nTimerID = 301>
class CExtWS : public CExtWSBase {
public:
    // Bits of m_nStateFlags; they are independent, so each is set and cleared with a mask that
    // leaves the others alone.
    enum : BYTE {
        WS_STATE_SAVE_RESTORE = 0x02,
        WS_STATE_TRACKING_MENU = 0x04,
        WS_STATE_SIZE_GRIP = 0x08,
    };

    template <class... Args>
    explicit CExtWS(Args&&... args) : CExtWSBase(std::forward<Args>(args)...), m_nStateFlags(0)
    {
        ::SetRectEmpty(&m_rcGrip);
    }
    ~CExtWS() override {}

    // May be called before the window exists: then only the flag changes, and WM_SIZE works out
    // the rectangle later.
    virtual void ShowSizeGrip(bool bShow = true)
    {
        const bool bShown = (m_nStateFlags & WS_STATE_SIZE_GRIP) != 0;
        if (bShown == bShow)
            return;
        if (bShow)
            m_nStateFlags |= WS_STATE_SIZE_GRIP;
        else
            m_nStateFlags &= ~WS_STATE_SIZE_GRIP;
        if (this->m_hWnd != NULL && ::IsWindow(this->m_hWnd)) {
            // An empty rectangle means no WM_SIZE has placed the grip yet. When hiding, the old
            // rectangle is kept, so the invalidation below erases the grip from where it was
            // drawn.
            if (bShow && ::IsRectEmpty(&m_rcGrip))
                m_rcGrip = GripRect();
            ::InvalidateRect(this->m_hWnd, &m_rcGrip, TRUE);
        }
    }
    bool IsSizeGripShown() const { return (m_nStateFlags & WS_STATE_SIZE_GRIP) != 0; }
    const RECT& GetGripRect() const { return m_rcGrip; }
    // Can stay true for a moment after the menu has closed, because only the next timer tick
    // clears the flag.
    bool IsTrackingSystemMenu() const { return (m_nStateFlags & WS_STATE_TRACKING_MENU) != 0; }

    // Stores the whole WINDOWPLACEMENT, whose normal rectangle survives maximizing and minimizing,
    // so a window closed while maximized still remembers its restored size. Without a placement or
    // an application object nothing is written.
    virtual void SaveWindowRect()
    {
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof wp;
        if (!::GetWindowPlacement(this->m_hWnd, &wp))
            return;
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL)
            pApp->WriteProfileString(m_strSection, m_strEntry, ExtFormatPlacement(wp));
    }

    // With no application object or no stored text the window stays exactly as it is. Text that
    // fails to parse leaves the placement alone too, but the window is still redrawn.
    virtual void LoadWindowRect(bool bHide = false)
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp == NULL)
            return;
        CString strPlacement = pApp->GetProfileString(m_strSection, m_strEntry);
        if (strPlacement.IsEmpty())
            return;
        WINDOWPLACEMENT wp = {};
        // GetWindowPlacement needs the length set beforehand. The current placement is read first
        // so that the structure holds real values before the stored text is parsed into it.
        wp.length = sizeof wp;
        ::GetWindowPlacement(this->m_hWnd, &wp);
        if (ExtParsePlacement(strPlacement, wp)) {
            // The monitor layout may have changed since the text was stored, so the rectangle is
            // checked before it is applied.
            wp.rcNormalPosition = CExtWSHelpers::KeepOnAMonitor(wp.rcNormalPosition);
            // Replaces the stored show state, so the position is restored without the window
            // appearing.
            if (bHide)
                wp.showCmd = SW_HIDE;
            ::SetWindowPlacement(this->m_hWnd, &wp);
        }
        ::RedrawWindow(this->m_hWnd, NULL, NULL,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }

    // On a window not yet created this only records the names and the flag; the placement is not
    // loaded later by itself, so LoadWindowRect must then be called once the window exists.
    virtual void EnableSaveRestore(LPCTSTR lpszSection, LPCTSTR lpszEntry, bool bHide = false)
    {
        m_strSection = lpszSection;
        m_strEntry = lpszEntry;
        m_nStateFlags |= WS_STATE_SAVE_RESTORE;
        if (this->m_hWnd != NULL && ::IsWindow(this->m_hWnd))
            LoadWindowRect(bHide);
    }

    // Shows the system menu as a library popup at the point (screen coordinates), or just
    // inside the top-left corner below the caption; only popup windows take part.
    virtual bool TrackSystemMenu(CPoint* pPoint, bool bFromKeyboard)
    {
        if ((this->GetStyle() & WS_POPUP) == 0)
            return false;
        if (CExtPopupMenuWnd::IsAnyMenuTracked())
            CExtPopupMenuWnd::CancelMenuTracking();
        // Cleared up front so that every early return below leaves the window marked as not
        // tracking.
        m_nStateFlags &= ~WS_STATE_TRACKING_MENU;
        CMenu* pSysMenu = this->GetSystemMenu(FALSE);
        if (pSysMenu == NULL)
            return false;
        CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
        // Until TrackPopupMenu succeeds the popup belongs to this method, so each failure path
        // deletes it.
        if (!pPopup->CreatePopupMenu(this->m_hWnd) || !pPopup->UpdateFromMenu(this->m_hWnd, pSysMenu, false, true)) {
            delete pPopup;
            return false;
        }
        CPoint point;
        if (pPoint != NULL) {
            point = *pPoint;
        } else {
            CRect rcWindow, rcClient;
            this->GetWindowRect(&rcWindow);
            this->GetClientRect(&rcClient);
            this->ClientToScreen(&rcClient);
            // The client rectangle is in screen coordinates by now, so its top is the line under
            // the caption. With a window at (50, 100), a frame 4 wide and a client area starting
            // at y = 130, the point is (54, 130).
            point = CPoint(rcWindow.left + ::GetSystemMetrics(SM_CXFRAME), rcWindow.top + (rcClient.top - rcWindow.top));
        }
        const UINT nFlags = 6 | (bFromKeyboard ? 0x40 : 0);
        HWND hFocus = ::GetFocus();
        // Focus already on this window or one of its children is left there; otherwise the window
        // takes it before the menu opens.
        if (hFocus == NULL || (hFocus != this->m_hWnd && !::IsChild(this->m_hWnd, hFocus)))
            this->SetFocus();
        const bool bTracking = pPopup->TrackPopupMenu(nFlags, point.x, point.y);
        if (bTracking) {
            m_nStateFlags |= WS_STATE_TRACKING_MENU;
            // The popup outlives this call, so a 20 ms timer polls for its end. A repeated
            // SetTimer with the same ID replaces the running timer rather than adding a second
            // one.
            this->SetTimer(nTimerID, 20, NULL);
        } else {
            delete pPopup;
        }
        return bTracking;
    }

    // Catches Alt+Space before it is dispatched, so that the system does not open its own menu
    // beside the library's. Windows without WS_POPUP keep the normal handling.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (this->m_hWnd != NULL &&
            (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP || pMsg->message == WM_KEYDOWN) &&
            (pMsg->lParam & (1 << 29)) != 0 && pMsg->wParam == VK_SPACE) {
            const bool bPopup = (this->GetStyle() & WS_POPUP) != 0;
            if (bPopup) {
                // The key release opens nothing but is swallowed as well, so the press and its
                // release are treated alike.
                if (pMsg->message != WM_SYSKEYUP) {
                    HWND hActive = ::GetActiveWindow();
                    // The menu opens only if the active window is this one or is not a popup
                    // itself; another active popup window keeps the key from opening this window's
                    // menu.
                    if (hActive != NULL && ::IsWindow(hActive) &&
                        (hActive == this->m_hWnd || (::GetWindowLongA(hActive, GWL_STYLE) & WS_POPUP) == 0) &&
                        this->GetSystemMenu(FALSE) != NULL)
                        TrackSystemMenu(NULL, true);
                }
                return TRUE;
            }
        }
        return CExtWSBase::PreTranslateMessage(pMsg);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SIZE:
            return OnSizeMessage(wParam, lParam);
        case WM_WINDOWPOSCHANGED: {
            // The base handles the move or resize first, so the repaint requested afterwards works
            // with the new position.
            LRESULT lResult = CExtWSBase::WindowProc(message, wParam, lParam);
            if ((this->GetStyle() & WS_VISIBLE) != 0 && IsThemed())
                this->Invalidate(TRUE);
            return lResult;
        }
        case WM_NCHITTEST:
            if (IsSizeGripShown()) {
                // The casts to short keep the sign: on a monitor left of the primary one x may be
                // -10, which LOWORD alone would turn into 65526.
                CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
                this->ScreenToClient(&point);
                // HTBOTTOMRIGHT makes the system resize the window from that corner when the grip
                // is dragged.
                if (::PtInRect(&m_rcGrip, point))
                    return HTBOTTOMRIGHT;
            }
            break;
        case WM_PAINT: {
            // CPaintDC validates the update region, so returning 0 without calling the base does
            // not bring the same WM_PAINT back.
            CPaintDC dc(this);
            if (g_PaintManager->NeedsDockerBackground(this)) {
                CExtPaintManager::ExcludeChildAreas(&dc, this->m_hWnd, CExtWSHelpers::IsTransparentChild);
                if (!g_PaintManager->PaintDockerBackground(dc, this)) {
                    // no bar around the window to continue: the face colour, or a window that
                    // clips its children (whose erase was skipped) shows what was there before
                    CRect rcClient;
                    this->GetClientRect(&rcClient);
                    ::FillRect(dc.GetSafeHdc(), &rcClient, DialogBrush());
                }
            }
            // A maximized window shows no grip, although the flag stays set and the grip returns
            // when the window is restored.
            if (IsSizeGripShown() && !this->IsZoomed()) {
                g_PaintManager->PaintSizeGrip(dc, m_rcGrip);
                g_PaintManager->EndPaintSession();
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // WM_PAINT fills the background in this case, so erasing first would only add flicker.
            if ((this->GetStyle() & WS_CLIPCHILDREN) != 0 && g_PaintManager->NeedsDockerBackground(this))
                return 1;
            // The base erases through this same DC, so the areas excluded here stay untouched by
            // its erase.
            CExtPaintManager::ExcludeChildAreas(CDC::FromHandle((HDC)wParam), this->m_hWnd, CExtWSHelpers::IsTransparentChild);
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            return OnCtlColor(message, wParam, lParam);
        case WM_TIMER:
            // Other timer IDs go on to the base, so nTimerID must not clash with a timer the base
            // or a derived class uses.
            if (wParam == nTimerID) {
                if (!CExtPopupMenuWnd::IsAnyMenuTracked()) {
                    m_nStateFlags &= ~WS_STATE_TRACKING_MENU;
                    this->KillTimer(nTimerID);
                }
                return 0;
            }
            break;
        case WM_DESTROY:
            // During WM_DESTROY the handle is still valid, which SaveWindowRect needs to read the
            // placement.
            if (m_nStateFlags & WS_STATE_SAVE_RESTORE)
                SaveWindowRect();
            break;
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONUP:
            // The icon opens the menu on release of either button, below the caption; the caption
            // reacts to the right button only and opens it at the cursor.
            if (wParam == HTSYSMENU || (message == WM_NCRBUTTONUP && wParam == HTCAPTION)) {
                if (wParam == HTCAPTION) {
                    CPoint point;
                    if (::GetCursorPos(&point))
                        TrackSystemMenu(&point, false);
                } else {
                    TrackSystemMenu(NULL, false);
                }
                return 0;
            }
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            // The press on the icon is swallowed so that the system does not start its own menu;
            // the release opens the library's.
            if (wParam == HTSYSMENU)
                return 0;
            if (message == WM_NCRBUTTONDOWN && wParam == HTCAPTION) {
                CPoint point;
                if (::GetCursorPos(&point))
                    TrackSystemMenu(&point, false);
                return 0;
            }
            break;
        default:
            break;
        }
        return CExtWSBase::WindowProc(message, wParam, lParam);
    }

    void PostNcDestroy() override { CExtWSBase::PostNcDestroy(); }

    CString m_strSection;
    CString m_strEntry;
    BYTE m_nStateFlags;
    RECT m_rcGrip;

private:
    // Needs more than 8 bits per pixel, so a 256-colour screen counts as unthemed.
    static bool IsThemed()
    {
        return CExtPaintManager::GetScreenBitsPerPixel() > 8;
    }
    bool IsThemedFor() { return g_PaintManager->NeedsDockerBackground(this) && IsThemed(); }

    // Takes a square the size of the scroll bars' corner. In a client area of 400 x 300 with
    // scroll bars 17 wide, the grip runs from (383, 283) to (400, 300).
    RECT GripRect()
    {
        CRect rc;
        this->GetClientRect(&rc);
        rc.left = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
        rc.top = rc.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
        return rc;
    }

    // Invalidates the grip at its old place, lets the base lay out the window, then moves the grip
    // and invalidates the new place. Skipping the first step would leave a stale grip behind when
    // the window grows. A visible themed window is repainted whole, which makes both steps
    // unnecessary.
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam)
    {
        const bool bThemed = IsThemedFor();
        const bool bDialog = this->IsKindOf(RUNTIME_CLASS(CDialog)) || CExtWSHelpers::IsDialogClass(this->m_hWnd);
        const bool bRedrawAll = (this->GetStyle() & WS_VISIBLE) != 0 && bThemed;
        if (IsSizeGripShown() && !::IsRectEmpty(&m_rcGrip) && !bRedrawAll)
            ::InvalidateRect(this->m_hWnd, &m_rcGrip, TRUE);
        LRESULT lResult = CExtWSBase::WindowProc(WM_SIZE, wParam, lParam);
        if (IsSizeGripShown()) {
            m_rcGrip = GripRect();
            if (!bRedrawAll)
                ::InvalidateRect(this->m_hWnd, &m_rcGrip, TRUE);
        }
        if (bRedrawAll) {
            this->Invalidate(TRUE);
            if (bDialog) {
                for (HWND hChild = ::GetWindow(this->m_hWnd, GW_CHILD); hChild != NULL;
                     hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                    if (!::IsWindowVisible(hChild))
                        continue;
                    ::InvalidateRect(hChild, NULL, TRUE);
                    CRect rcWindow, rcClient;
                    ::GetWindowRect(hChild, &rcWindow);
                    ::ScreenToClient(hChild, (POINT*)&rcWindow.left);
                    ::ScreenToClient(hChild, (POINT*)&rcWindow.right);
                    ::GetClientRect(hChild, &rcClient);
                    // Both rectangles are in the child's client coordinates, so they are equal
                    // only if the child has no border or other non-client area. With a 2-pixel
                    // border around a 100 x 20 client area the window is (-2, -2, 102, 22) against
                    // (0, 0, 100, 20), and the frame is asked to repaint.
                    if (rcWindow != rcClient)
                        ::PostMessageA(hChild, WM_NCPAINT, 0, 0);
                }
            }
            CExtPaintManager::PassPaintMessages(true, true, true);
        }
        return lResult;
    }

    LRESULT OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam)
    {
        LRESULT lResult = CExtWSBase::WindowProc(message, wParam, lParam);
        if (message == WM_CTLCOLORSTATIC) {
            HWND hCtrl = (HWND)lParam;
            if (hCtrl != NULL && ::IsWindow(hCtrl)) {
                char name[32] = "";
                ::GetClassNameA(hCtrl, name, sizeof name);
                // Read-only and disabled edit controls send WM_CTLCOLORSTATIC too; they keep the
                // brush the base chose.
                if (lstrcmpiA(name, "static") != 0)
                    return lResult;
            }
            ::SetBkMode((HDC)wParam, TRANSPARENT);
            // A child window paints a docker background, so the hollow brush leaves that picture
            // visible behind the text instead of covering it with a flat colour.
            if ((this->GetStyle() & WS_CHILD) != 0 && g_PaintManager->NeedsDockerBackground(this))
                return (LRESULT)::GetStockObject(NULL_BRUSH);
        }
        return (LRESULT)DialogBrush();
    }

    // One brush per instantiation in the theme's face colour, made again when that changes.
    static HBRUSH DialogBrush()
    {
        // The brush stays owned here and is deleted when the colour changes, so callers must use
        // it at once and neither keep nor delete it.
        static HBRUSH s_hBrush = NULL;
        static COLORREF s_clrBrush = (COLORREF)-1;
        const COLORREF clr = g_PaintManager->GetColor(1000);
        if (s_hBrush == NULL || clr != s_clrBrush) {
            if (s_hBrush != NULL)
                ::DeleteObject(s_hBrush);
            s_hBrush = ::CreateSolidBrush(clr);
            s_clrBrush = clr;
        }
        return s_hBrush;
    }
};
