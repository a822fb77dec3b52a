// The "Static" class over a plain-text label; "&" marks a key letter unless SS_NOPREFIX.
#include "platform/ui/controls/Static.h"

#include <QLabel>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// A "&" marks the next letter as the key of the control; "&&" is a "&".
QString WithoutMnemonics(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return gdi::ToQString(out);
}

QWidget* CreateStatic(WindowObject&, const CreateParams& p) {
    auto* label = new QLabel(p.parentWidget);
    label->setTextFormat(Qt::PlainText);
    const DWORD type = p.style & SS_TYPEMASK;
    label->setWordWrap(type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP);
    const Qt::Alignment h = type == SS_CENTER  ? Qt::AlignHCenter
                            : type == SS_RIGHT ? Qt::AlignRight
                                               : Qt::AlignLeft;
    label->setAlignment(h | Qt::AlignTop);
    if (p.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

LRESULT StaticProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            DefaultWindowProc(w, message, wParam, lParam);
            if (auto* label = WidgetAs<QLabel>(w))
                label->setText((w.style & SS_NOPREFIX) ? gdi::ToQString(w.text) : WithoutMnemonics(w.text));
            return TRUE;
        case WM_LBUTTONUP:
            if (w.style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass({"Static", CreateStatic, StaticProc}); }

}  // namespace platform::ui
