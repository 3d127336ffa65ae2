// A dialog like the framework's, except that its template (RT_DIALOG) and its dialog-init block
// (RT_DLGINIT) are found through the UI library's resource manager, in the language the manager
// has selected, and that a plain template's font is brought into line with the font the
// system's property sheets use.
#pragma once
#include "afxdialogs.h"

class CExtResDlg : public CDialog {
    DECLARE_DYNCREATE(CExtResDlg)
public:
    CExtResDlg();
    explicit CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CExtResDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CExtResDlg() override;

    // -1 when no template can be loaded.
    INT_PTR DoModal() override;
    virtual INT_PTR DoModalFromResource();

    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL) override;
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) override;
    // From a template in memory: the framework's, which makes the dialog through CreateDlgIndirect.
    using CDialog::CreateIndirect;
    BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL, HINSTANCE hInst = NULL) override;
    // The creation step: the template with the sheet font (or the system font), then the
    // framework's creation.
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) override;

    BOOL OnInitDialog() override;

    // Runs the dialog-init block of that name found through the resource manager
    // (CExtDlgInit::ExecuteDlgInitResource for this dialog).
    BOOL ExecuteDlgInitFromResource(LPCTSTR lpszResourceName);

    // A fresh copy of the template (global memory, the caller's), whose "MS Sans Serif" or
    // "MS Shell Dlg" face is replaced by the property-sheet face when the sizes agree.
    static HGLOBAL SyncTemplateFont(LPCDLGTEMPLATE lpTemplate);

    // The template name found through the resource manager (an id in the low word), NULL when
    // the dialog is built without one.
    LPCTSTR m_lpszTemplateName_RES;

protected:
    DECLARE_MESSAGE_MAP()
};
