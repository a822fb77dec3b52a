#pragma once
// The base of the small modal dialogs that take a few texts: OK and Cancel clicks go to OnOK and
// OnCancel, and the texts of their edits are read whole.

#include <string>

#include "platform/ui/dialogs/Dialog.h"

class CFormDialog : public platform::ui::Dialog {
public:
    using Dialog::Dialog;

protected:
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    virtual void OnOK() = 0;
    // Ends the dialog with IDCANCEL.
    virtual void OnCancel();

    // The whole text of control `id`.
    std::string ItemText(int id) const;
};
