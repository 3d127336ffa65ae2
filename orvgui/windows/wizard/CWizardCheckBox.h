// A check box of the new-item wizard's pages. The library's check box takes Enter as a click, as
// a dialog's push button does; in the wizard Enter goes on to the next page instead (the sheet's
// default button), so a keyboard user cannot drop a choice by pressing Enter on it. Space still
// toggles it.
#pragma once

#include "CExtCheckBox.h"

class CWizardCheckBox : public CExtCheckBox {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
