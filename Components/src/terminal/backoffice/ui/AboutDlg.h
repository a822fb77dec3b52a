#pragma once
// The program's about box (100, "About").

#include "terminal/controls/ui/FormDialog.h"

class CAboutDlg : public CFormDialog {
public:
    CAboutDlg();

protected:
    void OnOK() override { EndDialog(IDOK); }
};
