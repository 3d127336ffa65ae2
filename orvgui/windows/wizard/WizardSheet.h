// The new-item wizard's sheet: a fixed sheet whose keyboard focus never stays where no key reaches
// it. When a dialog is activated, the dialog manager puts back the focus it kept at the dialog's
// last deactivation; an activation that the system delivers late, after the wizard has moved on,
// puts it on a control of a page hidden since, and Enter, Tab and Esc then do nothing. The same
// holds when the sheet itself is given the focus and the dialog manager picks the first control,
// which on a page without controls of its own is Back. In both cases the focus goes to the shown
// page's first control, or, on a page without one, to the sheet's default button (Next, or Finish
// on the last page).
// The wizard opens in front: when it is opened while another program is in front (at the first
// start, with the frame in the tray, the system's task bar is), its first activation makes it the
// foreground window with an active caption. Under Wine a window that gains the foreground while it
// is already its program's active window is not told, and its caption kept the inactive look
// although its first edit had the caret.
#pragma once

#include "FixedPropertySheet.h"

class WizardSheet : public FixedPropertySheet {
public:
    explicit WizardSheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL);
    ~WizardSheet() override;

    // Whether keys typed with the focus on hWnd reach the wizard: a shown, enabled tab stop of the
    // sheet or of its shown page (or a part of one, such as a combo box's edit); not the sheet or
    // a page itself.
    bool takesKeys(HWND hWnd) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The control that should have the focus now: the shown page's first tab stop that takes
    // keys, else the default button when it takes keys, else NULL.
    HWND firstControl() const;
    // Gives firstControl() the focus, when there is one (always, or only when the focus is on no
    // window that takes keys).
    void placeFocus(bool always);
    // Makes the sheet the foreground window, and its caption the active one, when it is not.
    void takeForeground();

    bool m_bOpened;   // activated once
};
