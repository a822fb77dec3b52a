// The colour dialog over Qt's: its grid holds the basic colours, its custom colours the caller's 16,
// and a hook sees the dialog open and every OK before it closes.
#include "platform/ui/dialogs/ColorDialog.h"

#include <QColorDialog>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {

// Runs a modal Qt colour dialog from a CHOOSECOLOR record and writes the user's choice back into
// it. ChooseColor loads Qt's basic and custom colours, opens the dialog and copies the results out
// on OK. In between, the dialog class holds a reference to the same record, so a hook can look at
// the colour and refuse it before the dialog closes. Qt's colour tables are static, so each call
// fills them again before the dialog is made.
const COLORREF kBasicColours[kBasicColourCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

using platform::gdi::FromQColor;
using platform::gdi::ToQColor;

class ColourDialog : public QColorDialog {
public:
    ColourDialog(CHOOSECOLOR& choice, QWidget* parent) : QColorDialog(parent), m_choice(choice) {}
    HWND handle = nullptr;

protected:
    // An OK reaches the hook before the base class closes anything, so returning early leaves the
    // dialog running. The record's rgbResult is already overwritten by then, even if the user
    // cancels afterwards.
    void done(int result) override {
        if (result == Accepted && (m_choice.Flags & CC_ENABLEHOOK) && m_choice.lpfnHook) {
            m_choice.rgbResult = FromQColor(currentColor());
            static const UINT ok = RegisterWindowMessage(COLOROKSTRING);
            if (m_choice.lpfnHook(handle, ok, 0, reinterpret_cast<LPARAM>(&m_choice))) return;
        }
        QColorDialog::done(result);
    }

private:
    CHOOSECOLOR& m_choice;
};

}  // namespace
}  // namespace platform::ui

using namespace platform::ui;

// The table is by rows and Qt's grid by columns, so entry k goes to (k % 8) * 6 + k / 8: entry 9,
// second row and second column, becomes Qt's index 7.
BOOL ChooseColor(CHOOSECOLOR* choice) {
    if (!choice || !IsGuiThread()) return FALSE;
    // Qt's grid runs down the columns: 6 colours a column.
    for (int k = 0; k < kBasicColourCount; ++k)
        QColorDialog::setStandardColor((k % 8) * 6 + k / 8, platform::gdi::ToQColor(kBasicColours[k]));
    if (choice->lpCustColors)
        for (int k = 0; k < 16; ++k)
            QColorDialog::setCustomColor(k, platform::gdi::ToQColor(choice->lpCustColors[k]));
    WindowObject* owner = FindWindow(choice->hwndOwner);
    ColourDialog dialog(*choice, owner && owner->widget ? owner->widget->window() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor((choice->Flags & CC_RGBINIT) ? platform::gdi::ToQColor(choice->rgbResult)
                                                        : QColor(Qt::black));
    // Only a dialog with an owner gets a handle; otherwise the hook is called with a null one.
    if (owner) dialog.handle = AttachWidget(&dialog, &dialog, kPlatformWindowClass, owner->handle, WS_POPUP);
    if ((choice->Flags & CC_ENABLEHOOK) && choice->lpfnHook)
        choice->lpfnHook(dialog.handle, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(choice));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // This gives up the handle only. The widget is the local object, so its colour can still be
    // read below.
    if (dialog.handle) DestroyWindow(dialog.handle);
    if (!chosen) return FALSE;
    choice->rgbResult = platform::gdi::FromQColor(dialog.currentColor());
    // Custom colours go back only after OK; Cancel leaves the caller's 16 untouched.
    if (choice->lpCustColors)
        for (int k = 0; k < 16; ++k)
            choice->lpCustColors[k] = platform::gdi::FromQColor(QColorDialog::customColor(k));
    return TRUE;
}
