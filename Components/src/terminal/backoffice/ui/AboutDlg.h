#pragma once
// The program's about box (100, "О программе"): the program's name with its version, over the window it
// was opened from.

#include "terminal/controls/ui/FormDialog.h"

class CAboutDlg : public CFormDialog {
public:
    CAboutDlg();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override { EndDialog(IDOK); }
};
