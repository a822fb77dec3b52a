// The font dialog over Qt's: the LOGFONT becomes the dialog's current font and the chosen font a
// LOGFONT again, through the font objects of the device context layer.
#include "platform/ui/dialogs/FontDialog.h"

#include <QFontDialog>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

using namespace platform::ui;

BOOL ChooseFont(CHOOSEFONT* choice) {
    if (!choice || !choice->lpLogFont || !IsGuiThread()) return FALSE;
    WindowObject* owner = FindWindow(choice->hwndOwner);
    QFontDialog dialog(owner && owner->widget ? owner->widget->window() : nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (choice->Flags & CF_INITTOLOGFONTSTRUCT) {
        const HFONT initial = CreateFontIndirect(choice->lpLogFont);
        dialog.setCurrentFont(platform::gdi::ToQFont(initial));
        DeleteObject(initial);
    }
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    QFont chosen = dialog.currentFont();
    if (!(choice->Flags & CF_EFFECTS)) {
        chosen.setUnderline(choice->lpLogFont->lfUnderline != 0);
        chosen.setStrikeOut(choice->lpLogFont->lfStrikeOut != 0);
    }
    const HFONT made = platform::gdi::FontFromQFont(chosen);
    LOGFONT font{};
    const bool read = GetObject(made, sizeof font, &font) == sizeof font;
    DeleteObject(made);
    if (!read) return FALSE;
    // What Qt's font does not carry stays the caller's.
    font.lfCharSet = choice->lpLogFont->lfCharSet;
    font.lfOutPrecision = choice->lpLogFont->lfOutPrecision;
    font.lfClipPrecision = choice->lpLogFont->lfClipPrecision;
    font.lfQuality = choice->lpLogFont->lfQuality;
    font.lfPitchAndFamily = choice->lpLogFont->lfPitchAndFamily;
    *choice->lpLogFont = font;
    const int pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    choice->iPointSize = pixels * 720 / 96;
    return TRUE;
}
