#pragma once
// Dialogs made from templates (Resource.h): modal ones run a nested loop until EndDialog; modeless
// ones live until DestroyWindow. Enter, Escape and the close box work as in Windows dialogs: Enter is
// the focused push button or the default button (IDOK when there is none), Escape and the close box
// are IDCANCEL; a modal dialog that leaves IDCANCEL unhandled ends with IDCANCEL, a modeless one
// stays open.

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"

// The class name of dialog windows.
inline constexpr const char* kDialogClass = "#32770";

BOOL EndDialog(HWND dialog, INT_PTR result);
// Dialog units to pixels by the dialog font's average character width and height.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Handles the dialog keys (Enter, Escape) of a message meant for the dialog or one of its controls.
BOOL IsDialogMessage(HWND dialog, MSG* message);

// The controls of a dialog by id.
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform::ui {

// The average character width and the height of a font, as dialog units measure them.
struct BaseUnits {
    int cx;
    int cy;
};
BaseUnits FontBaseUnits(HFONT font);
// The font a template asks for (points at 96 dots per inch); the caller deletes it.
HFONT CreateDialogFont(const char* face, int points);

// Builds the dialog and its controls; `impl` (may be null) gets every message from WM_SETFONT on.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HWND owner, WindowImpl* impl, LPARAM param);

// Centres a window over another one (its owner when null, or the screen).
BOOL CenterWindow(HWND window, HWND over = nullptr);

class Dialog : public WindowImpl {
public:
    explicit Dialog(UINT templateId) : m_templateId(templateId) {}

    // Shows the dialog modally over the owner; the result of EndDialog, or -1 when the template is
    // missing.
    INT_PTR DoModal(HWND owner = GetActiveWindow(), LPARAM param = 0);
    // The same over a template that is not registered (one the caller builds).
    INT_PTR DoModalIndirect(const DialogTemplate& dialog, HWND owner, LPARAM param = 0);
    // A modeless dialog; a template with WS_CHILD is made as a child of the owner.
    HWND Create(HWND owner, LPARAM param = 0);
    BOOL EndDialog(INT_PTR result);

    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

protected:
    // WM_INITDIALOG; true gives the focus to the first control that takes it.
    virtual BOOL OnInitDialog(HWND focus, LPARAM param);
    // WM_COMMAND: the control id, the notification code and the control.
    virtual BOOL OnCommand(WORD id, WORD code, HWND control);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    UINT m_templateId;
};

}  // namespace platform::ui
