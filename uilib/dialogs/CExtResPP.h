// A property page like the framework's, except that its template and dialog-init block are
// found through the UI library's resource manager and its template gets the system's
// property-sheet font (CExtPropSheetFont).
#pragma once
#include "afxdialogs.h"

class CExtResPP : public CPropertyPage {
    DECLARE_DYNCREATE(CExtResPP)
public:
    CExtResPP();
    explicit CExtResPP(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CExtResPP() override;

    BOOL OnInitDialog() override;
    // The record's template: its own pointer (the page then runs no dialog-init block of its
    // own), or the resource found through the resource manager; then a copy with the sheet
    // font when the fonts differ.
    void PreProcessPageTemplate(PROPSHEETPAGEA& psp, BOOL bWizard) override;

    // A copy of the template with the sheet font (global memory, the caller's), or NULL when
    // the sheet font is not known or the template already has it.
    static HGLOBAL ChangePropPageFont(LPCDLGTEMPLATE lpTemplate, BOOL bWizard);

    // The template name found through the resource manager (an id in the low word), NULL when
    // the page's record carries a template pointer.
    LPCTSTR m_lpszTemplateName_RES;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetUpPage(UINT nIDTemplate, UINT nIDCaption);
};
