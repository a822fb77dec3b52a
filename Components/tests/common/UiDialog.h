#pragma once
// Helpers of dialog tests: a dialog that records its commands, and reading and typing texts.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

namespace testing_support {

inline std::string WindowText(HWND h) {
    char buffer[512] = {};
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

// Typing as a keyboard layout with Cyrillic letters delivers it: key events that carry only text.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A dialog that records its commands and ends on the ids it is given.
class TestDialog : public platform::ui::Dialog {
public:
    explicit TestDialog(UINT id, std::vector<WORD> endOn = {IDOK, IDCANCEL})
        : Dialog(id), m_endOn(std::move(endOn)) {}

    struct Command {
        WORD id;
        WORD code;
        HWND control;
    };
    std::vector<Command> commands;
    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, WORD, WORD)> onCommand;

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        if (onInit) onInit(*this);
        return TRUE;
    }
    BOOL OnCommand(WORD id, WORD code, HWND control) override {
        commands.push_back({id, code, control});
        if (onCommand) onCommand(*this, id, code);
        for (WORD end : m_endOn)
            if (id == end) EndDialog(id);
        return TRUE;
    }

private:
    std::vector<WORD> m_endOn;
};

}  // namespace testing_support
