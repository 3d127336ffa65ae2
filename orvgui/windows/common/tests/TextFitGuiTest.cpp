// Every dialog template of the program, in each look, made as the program makes it (a page in the
// font of its sheet, a dialog in the library's font, the library's check boxes, radio buttons and
// labels over the template's controls): the text of each static, check box and radio button must
// fit its control, measured with the font the control draws it with. A text that does not fit is
// cut off on the screen ("Response time limit (ms):" once lost its "(ms):").
#include "orv/gtest.h"

#include <afxwin.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "CExtCheckBox.h"
#include "CExtLabel.h"
#include "CExtRadioButton.h"
#include "CExtResDlg.h"
#include "CExtResPP.h"
#include "CWizardPageFirst.h"
#include "CWizardPageFourth.h"
#include "CWizardPageSecond.h"
#include "CWizardPageThird.h"
#include "WindowTestSupport.h"
#include "WizardRules.h"

using namespace wintest;

namespace {

CWinApp& App()
{
    return orvtest::uiApp("orvgui text fit test");
}

BOOL CALLBACK CollectDialog(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(param)->push_back((UINT)(UINT_PTR)name);
    return TRUE;
}

// The ids of every dialog template in the program's resources.
std::vector<UINT> DialogIds(HINSTANCE hInstance)
{
    std::vector<UINT> ids;
    ::EnumResourceNamesA(hInstance, RT_DIALOG, &CollectDialog, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

DWORD StyleOf(const DLGTEMPLATE* tmpl)
{
    const WORD* words = reinterpret_cast<const WORD*>(tmpl);
    // an extended template: version 1, signature 0xFFFF, help id, extended style, style
    if (words[0] == 1 && words[1] == 0xFFFF)
        return *reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(tmpl) + 12);
    return tmpl->style;
}

bool IsWizardPage(UINT id)
{
    const UINT pages[] = {CWizardPageFirst::IDD,     CWizardPageSecond::IDD,   CWizardPageThird::IDD,
                          WizardRules::PageAlarms,   WizardRules::PageEmail,   WizardRules::PageSound,
                          WizardRules::PageVisual,   WizardRules::PageCommand, CWizardPageFourth::IDD};
    for (UINT page : pages)
        if (page == id)
            return true;
    return false;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

enum class Kind { None, Static, Check };

Kind KindOf(HWND control, bool& bWrap)
{
    const std::string cls = orvtest::className(control);
    const DWORD style = (DWORD)::GetWindowLongA(control, GWL_STYLE);
    if (cls == "Button") {
        // the library's check box and radio button make the system's button owner-drawn
        if (dynamic_cast<CExtCheckBox*>(CWnd::FromHandlePermanent(control)) != nullptr) {
            bWrap = (style & BS_MULTILINE) != 0;
            return Kind::Check;
        }
        switch (style & 0x0F) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            bWrap = (style & BS_MULTILINE) != 0;
            return Kind::Check;
        default:
            return Kind::None;
        }
    }
    if (cls == "Static") {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
            bWrap = (style & SS_CENTERIMAGE) == 0;
            return Kind::Static;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            bWrap = false;
            return Kind::Static;
        default:
            return Kind::None;
        }
    }
    return Kind::None;
}

// The size a text takes in a font: on one line, or broken into lines of the width.
CSize Measure(HFONT hFont, const std::string& text, bool bWrap, int width, bool bPrefix)
{
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, hFont);
    RECT rc = {0, 0, bWrap ? width : 0, 0};
    const UINT flags = DT_CALCRECT | DT_EXPANDTABS | (bWrap ? DT_WORDBREAK : DT_SINGLELINE) | (bPrefix ? 0 : DT_NOPREFIX);
    ::DrawTextA(hdc, text.c_str(), -1, &rc, flags);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// One control whose text does not fit, as the failure names it.
std::string Misfit(UINT dialogId, HWND control, const std::string& text, CSize needed, CSize room, const char* look)
{
    return "dialog " + std::to_string(dialogId) + ", control " + std::to_string(::GetDlgCtrlID(control)) + " (" +
           look + "): \"" + text + "\" needs " + std::to_string(needed.cx) + " x " + std::to_string(needed.cy) +
           " pixels, has " + std::to_string(room.cx) + " x " + std::to_string(room.cy);
}

// The texts of one dialog that do not fit their controls.
std::vector<std::string> MisfitsOf(HWND dialog, UINT dialogId, const char* look)
{
    std::vector<std::string> misfits;
    for (HWND control = ::GetWindow(dialog, GW_CHILD); control != NULL; control = ::GetWindow(control, GW_HWNDNEXT)) {
        bool bWrap = false;
        const Kind kind = KindOf(control, bWrap);
        const std::string text = TextOf(control);
        if (kind == Kind::None || text.empty())
            continue;
        CRect rc;
        ::GetClientRect(control, &rc);
        const DWORD style = (DWORD)::GetWindowLongA(control, GWL_STYLE);
        CSize room = rc.Size();
        HFONT hFont = (HFONT)::SendMessageA(control, WM_GETFONT, 0, 0);
        bool bPrefix = true;
        if (kind == Kind::Check) {
            // the library's check box and radio button draw the text in their parent's font, beside
            // the box and its gap, inside a one-pixel margin
            HFONT hParent = (HFONT)::SendMessageA(dialog, WM_GETFONT, 0, 0);
            if (hParent != NULL)
                hFont = hParent;
            room.cx -= CExtCheckBox::BOX_SIZE + 4 + 2;
            if (bWrap)
                room.cy -= 2;
        } else {
            bPrefix = (style & SS_NOPREFIX) == 0;
        }
        if (hFont == NULL)
            hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
        const CSize needed = Measure(hFont, text, bWrap, room.cx, bPrefix);
        if (needed.cx > room.cx || needed.cy > room.cy)
            misfits.push_back(Misfit(dialogId, control, text, needed, room, look));
    }
    return misfits;
}

// A dialog made from its template as the program makes it, with the library's controls over its
// check boxes, radio buttons and statics.
class MadeDialog {
public:
    MadeDialog(HINSTANCE hInstance, UINT id, HWND host) : m_hWnd(NULL)
    {
        HRSRC found = ::FindResourceA(hInstance, MAKEINTRESOURCEA(id), RT_DIALOG);
        HGLOBAL loaded = found != NULL ? ::LoadResource(hInstance, found) : NULL;
        const DLGTEMPLATE* tmpl = loaded != NULL ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : NULL;
        if (tmpl == NULL)
            return;
        const bool bChild = (StyleOf(tmpl) & WS_CHILD) != 0;
        // a page takes its sheet's font, a dialog the library's (as the sheets and dialogs do)
        HGLOBAL hChanged = bChild ? CExtResPP::ChangePropPageFont(tmpl, IsWizardPage(id) ? TRUE : FALSE)
                                  : CExtResDlg::SyncTemplateFont(tmpl);
        const DLGTEMPLATE* used = hChanged != NULL ? static_cast<const DLGTEMPLATE*>(::GlobalLock(hChanged)) : tmpl;
        m_hWnd = ::CreateDialogIndirectParamA(hInstance, used, bChild ? host : NULL, &PlainDialogProc, 0);
        if (hChanged != NULL) {
            ::GlobalUnlock(hChanged);
            ::GlobalFree(hChanged);
        }
        if (m_hWnd == NULL)
            return;
        for (HWND control = ::GetWindow(m_hWnd, GW_CHILD); control != NULL; control = ::GetWindow(control, GW_HWNDNEXT)) {
            bool bWrap = false;
            const Kind kind = KindOf(control, bWrap);
            const DWORD type = (DWORD)::GetWindowLongA(control, GWL_STYLE) & 0x0F;
            std::unique_ptr<CWnd> wrapper;
            if (kind == Kind::Check && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
                wrapper.reset(new CExtRadioButton);
            else if (kind == Kind::Check)
                wrapper.reset(new CExtCheckBox);
            else if (kind == Kind::Static)
                wrapper.reset(new CExtLabel);
            if (wrapper && wrapper->SubclassWindow(control))
                m_controls.push_back(std::move(wrapper));
        }
    }
    ~MadeDialog()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    MadeDialog(const MadeDialog&) = delete;
    MadeDialog& operator=(const MadeDialog&) = delete;

    HWND m_hWnd;

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

TEST(DialogTexts, EveryTextFitsItsControlInEveryDialogAndLook)
{
    App();
    ::InitCommonControls();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    HINSTANCE hInstance = AfxGetResourceHandle();
    const std::vector<UINT> ids = DialogIds(hInstance);
    ASSERT_GE(ids.size(), 30u) << "the program's dialog templates were not found";
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "pages", WS_POPUP, CRect(0, 0, 800, 600), NULL, 0));
    std::vector<std::string> misfits;
    size_t measured = 0;
    for (const Look& look : kLooks) {
        g_PaintManager.InstallPaintManager(look.make());
        for (UINT id : ids) {
            MadeDialog made(hInstance, id, host.m_hWnd);
            EXPECT_NE((HWND)NULL, made.m_hWnd) << "dialog " << id << " could not be made";
            if (made.m_hWnd == NULL)
                continue;
            ++measured;
            for (const std::string& misfit : MisfitsOf(made.m_hWnd, id, look.name))
                misfits.push_back(misfit);
        }
    }
    host.DestroyWindow();
    g_PaintManager.InstallPaintManager(new CExtPaintManager);
    EXPECT_EQ(ids.size() * (sizeof kLooks / sizeof kLooks[0]), measured);
    std::string all;
    for (const std::string& misfit : misfits)
        all += misfit + "\n";
    EXPECT_TRUE(misfits.empty()) << all;
}

// The measure itself: a text a pixel wider than its control is found, one that fits is not.
TEST(DialogTexts, TheMeasureFindsATextOnePixelTooWide)
{
    App();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "measure", WS_POPUP, CRect(0, 0, 600, 200), NULL, 0));
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    host.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    const std::string text = "Response time limit (ms):";
    const int width = Measure(hFont, text, false, 0, true).cx;
    const int height = Measure(hFont, text, false, 0, true).cy;
    const struct {
        const char* cls;
        DWORD style;
        int cx, cy;
        bool fits;
    } cases[] = {
        {"Static", SS_LEFT, width, height, true},
        {"Static", SS_LEFT, width - 1, height, false},   // the last word goes to a second line
        {"Static", SS_LEFT, width - 1, 2 * height, true},
        {"Static", SS_LEFTNOWORDWRAP, width - 1, 2 * height, false},
        {"Button", BS_AUTOCHECKBOX, width + CExtCheckBox::BOX_SIZE + 6, height, true},
        {"Button", BS_AUTOCHECKBOX, width + CExtCheckBox::BOX_SIZE + 5, height, false},
        {"Button", BS_AUTORADIOBUTTON, width + CExtCheckBox::BOX_SIZE + 5, height, false},
        {"Button", BS_PUSHBUTTON, 10, 10, true},   // not measured
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.cx) + " x " + std::to_string(c.cy));
        HWND control = ::CreateWindowExA(0, c.cls, text.c_str(), WS_CHILD | c.style, 0, 0, c.cx, c.cy, host.m_hWnd,
                                         (HMENU)100, AfxGetInstanceHandle(), NULL);
        ASSERT_NE((HWND)NULL, control);
        ::SendMessageA(control, WM_SETFONT, (WPARAM)hFont, FALSE);
        EXPECT_EQ(c.fits, MisfitsOf(host.m_hWnd, 1, "test").empty());
        ::DestroyWindow(control);
    }
    host.DestroyWindow();
}

}  // namespace
