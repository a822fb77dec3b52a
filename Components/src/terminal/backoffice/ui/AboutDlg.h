#pragma once
// The program's about box (100, "About").

#include "terminal/dialogs/ui/FormDialog.h"

class CAboutDlg : public CFormDialog {
public:
    CAboutDlg();

protected:
    void OnOK() override { EndDialog(IDOK); }
};
