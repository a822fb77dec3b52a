#pragma once
// The program's about box (100, "About").

#include "platform/ui/dialogs/Dialog.h"

class CAboutDlg : public platform::ui::Dialog {
public:
    CAboutDlg();

protected:
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
};
