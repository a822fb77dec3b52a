/*
 * Shows a modal Qt message box for a Windows MB_ type word and returns the ID of the button the
 * user chose. The low bits of the type pick a row of captions and results, and the other masks
 * pick the icon, the default button and whether the box stays on top. Each Qt button carries its
 * Windows result as a property, which is read back after exec() has returned.
 */
#include "platform/ui/dialogs/MessageBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct Button {
    int result;
    const char* text;
};

// The buttons of each MB_ type, in their Windows order.
const std::vector<Button>& Buttons(UINT type) {
    // The row's position is the MB_ type number itself, so the rows can't be reordered: MB_YESNO
    // is 4 and finds Yes and No.
    static const std::vector<Button> kTypes[] = {
        {{IDOK, "OK"}},
        {{IDOK, "OK"}, {IDCANCEL, "Отмена"}},
        {{IDABORT, "Прервать"}, {IDRETRY, "Повтор"}, {IDIGNORE, "Пропустить"}},
        {{IDYES, "Да"}, {IDNO, "Нет"}, {IDCANCEL, "Отмена"}},
        {{IDYES, "Да"}, {IDNO, "Нет"}},
        {{IDRETRY, "Повтор"}, {IDCANCEL, "Отмена"}},
    };
    const UINT kind = type & MB_TYPEMASK;
    return kTypes[kind < 6 ? kind : 0];
}

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    QMessageBox box(WidgetOf(owner) ? WidgetOf(owner)->window() : nullptr);
    box.setWindowTitle(gdi::ToQString(caption ? caption : "Ошибка"));
    // The texts come from servers and files too: never read as markup, and no link in them opens.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(gdi::ToQString(text ? text : ""));
    for (QLabel* label : box.findChildren<QLabel*>()) label->setOpenExternalLinks(false);
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    if (type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const std::vector<Button>& buttons = Buttons(type);
    std::vector<QPushButton*> made;
    for (const Button& b : buttons) {
        QPushButton* button = box.addButton(gdi::ToQString(b.text), QMessageBox::ActionRole);
        // Qt's own return value from exec() doesn't tell custom buttons apart in Windows terms, so
        // the ID travels with the button.
        button->setProperty("platform.result", b.result);
        made.push_back(button);
    }
    // MB_DEFBUTTON2 is 0x100, which shifts down to index 1; an index past the last button falls
    // back to the first.
    const size_t def = ((type & MB_DEFMASK) >> 8) < made.size() ? ((type & MB_DEFMASK) >> 8) : 0;
    box.setDefaultButton(made[def]);
    // Escape answers Cancel where there is one (or the only button), as on Windows.
    for (QPushButton* button : made)
        if (button->property("platform.result").toInt() == IDCANCEL) box.setEscapeButton(button);
    if (made.size() == 1) box.setEscapeButton(made.front());
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // No button was pressed, for instance when the box was closed from code.
    if (!clicked) return DefaultMessageBoxResult(type);
    return clicked->property("platform.result").toInt();
}

}  // namespace platform::ui
