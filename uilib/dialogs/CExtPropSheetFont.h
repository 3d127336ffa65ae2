// The font of the system's property sheets, which the UI library's resource-template dialogs
// and property pages bring their templates into line with; read once per process.
#pragma once
#include "afxdialogs.h"

class CExtPropSheetFont {
public:
    // The font of the system's property sheets (of its wizards when bWizard > 0), read once
    // from the common-control library's own page templates; false while it is not known.
    static bool Get(CString& strFace, WORD& nSize, BOOL bWizard);

    // The cache of the sheet font (one per process, freed at exit).
    struct FAKE_PROPPAGEFONTINFO {
        ~FAKE_PROPPAGEFONTINFO();
        HGLOBAL m_hFaceName = NULL;   // a zero-terminated copy of the face, NULL until filled
        WORD m_nSize = 0;             // 0 until filled
    };
};
