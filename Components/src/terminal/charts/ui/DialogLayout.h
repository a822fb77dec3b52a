#pragma once
// What the chart dialogs share: their OK and Cancel, moving controls in client coordinates and the
// error box of a dialog by resource text.

#include <string>

#include "platform/ui/dialogs/Dialog.h"

namespace chartdlg {

// A chart dialog: OK runs its check (OnOK, which ends the dialog when it passes), Cancel ends it with
// IDCANCEL, and its own controls' commands go to OnControl.
class CChartDialog : public platform::ui::Dialog {
public:
    using Dialog::Dialog;

protected:
    virtual void OnOK() { EndDialog(IDOK); }
    // False passes the command on to the dialog's default handling.
    virtual bool OnControl(WORD id, WORD code) {
        (void)id;
        (void)code;
        return false;
    }
    BOOL OnCommand(WORD id, WORD code, HWND control) final;
};

// A window's rectangle in client coordinates of its parent.
RECT ChildRect(HWND control);
// Moves a control by dy pixels, and makes it taller by grow pixels.
void ShiftControl(HWND control, int dy, int grow = 0);
// A window made shorter (or taller, dy < 0) at its bottom by dy pixels.
void ShrinkWindow(HWND window, int dy);
// The text of a control.
std::string ControlText(HWND control);
// An error box over the dialog: the text by number, caption 40001, the error icon.
void ShowErrorById(HWND owner, UINT textId);

}  // namespace chartdlg
