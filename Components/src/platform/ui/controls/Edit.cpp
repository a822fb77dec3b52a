// The "Edit" class: a line edit, or a plain text edit for ES_MULTILINE, whose text reads with CR LF
// line ends as on Windows.
#include "platform/ui/controls/Edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <climits>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::FromQString;
using gdi::ToQString;

std::string CrLfToLf(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

std::string LfToCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct EditState : ClassState {
    size_t limit = 30000;
    // A text the program sets is not held to the limit; only typing and pasting are.
    bool setting = false;
};

// Before each paint the edit asks its parent for its colours, as WM_CTLCOLOREDIT while it can be
// edited and WM_CTLCOLORSTATIC while it is read-only or disabled (the parent reflects them to the
// control): the text colour the parent sets and its solid brush become the widget's text and base.
// An answer of a system brush with the text colour unchanged keeps Qt's own look.
class ColourRequest : public QObject {
public:
    ColourRequest(HWND handle, QWidget* edit) : QObject(edit), m_handle(handle), m_edit(edit) {
        m_own = edit->palette();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) Ask();
        return QObject::eventFilter(watched, event);
    }

private:
    void Ask() {
        WindowObject* w = FindWindow(m_handle);
        if (!w || !w->parent) return;
        const bool plain = (w->style & ES_READONLY) || !m_edit->isEnabled();
        const QPalette::ColorGroup group = m_edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const HDC dc = CreateCompatibleDC(nullptr);
        const COLORREF ownText = gdi::FromQColor(m_own.color(group, QPalette::Text));
        SetTextColor(dc, ownText);
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(w->parent, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(m_handle)));
        const COLORREF text = GetTextColor(dc);
        DeleteDC(dc);
        QPalette palette = m_own;
        LOGBRUSH fill{BS_NULL, 0, 0};
        // The system brushes the default processing answers leave Qt's base.
        const bool ownBrush =
            brush && brush != GetSysColorBrush(COLOR_WINDOW) && brush != GetSysColorBrush(COLOR_BTNFACE);
        if (ownBrush && GetObject(brush, sizeof fill, &fill) && fill.lbStyle == BS_SOLID)
            for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(g, QPalette::Base, gdi::ToQColor(fill.lbColor));
        if (text != ownText)
            for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(g, QPalette::Text, gdi::ToQColor(text));
        if (palette != m_edit->palette()) m_edit->setPalette(palette);
    }

    HWND m_handle;
    QWidget* m_edit;
    QPalette m_own;
};

// The limit of what the user types, never below the length of the text shown.
void FitLineLimit(QLineEdit* edit, size_t limit, qsizetype shown) {
    edit->setMaxLength(
        static_cast<int>(std::min<size_t>(std::max(limit, static_cast<size_t>(shown)), INT_MAX)));
}

QWidget* CreateMultiLine(WindowObject& w, const CreateParams& p) {
    auto* edit = new QPlainTextEdit(p.parentWidget);
    edit->setReadOnly(p.style & ES_READONLY);
    edit->setLineWrapMode((p.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                    : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy((p.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    w.client = edit->viewport();
    const HWND h = w.handle;
    edit->viewport()->installEventFilter(new ColourRequest(h, edit));
    QObject::connect(edit, &QPlainTextEdit::textChanged, [h, edit] {
        WindowObject* o = FindWindow(h);
        if (!o) return;
        const size_t limit = StateOf<EditState>(*o).limit;
        const QString text = edit->toPlainText();
        if (!StateOf<EditState>(*o).setting && static_cast<size_t>(text.size()) > limit) {
            // The limit holds for typing and pasting alike: cut what went past it.
            QSignalBlocker block(edit);
            edit->setPlainText(text.left(static_cast<qsizetype>(limit)));
            edit->moveCursor(QTextCursor::End);
            NotifyParent(*o, EN_MAXTEXT);
        }
        if (WindowObject* again = FindWindow(h)) NotifyParent(*again, EN_CHANGE);
    });
    return edit;
}

QWidget* CreateEdit(WindowObject& w, const CreateParams& p) {
    if (p.style & ES_MULTILINE) return CreateMultiLine(w, p);
    auto* edit = new QLineEdit(p.parentWidget);
    edit->setReadOnly(p.style & ES_READONLY);
    edit->setMaxLength(30000);
    if (p.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (p.style & ES_NUMBER)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setAlignment((p.style & ES_CENTER)  ? Qt::AlignHCenter
                       : (p.style & ES_RIGHT) ? Qt::AlignRight
                                              : Qt::AlignLeft);
    const HWND h = w.handle;
    edit->installEventFilter(new ColourRequest(h, edit));
    QObject::connect(edit, &QLineEdit::textChanged, [h] {
        if (WindowObject* o = FindWindow(h)) NotifyParent(*o, EN_CHANGE);
    });
    // A set text longer than the limit lets the user shorten it; what is typed then keeps to the limit.
    QObject::connect(edit, &QLineEdit::textEdited, [h, edit] {
        if (WindowObject* o = FindWindow(h))
            FitLineLimit(edit, StateOf<EditState>(*o).limit, edit->text().size());
    });
    return edit;
}

// The edit's widget: one of the two is set.
struct EditWidgets {
    QLineEdit* line;
    QPlainTextEdit* multi;
};

LRESULT SetText(WindowObject& w, EditWidgets e, LPARAM text) {
    DefaultWindowProc(w, WM_SETTEXT, 0, text);
    EditState& state = StateOf<EditState>(w);
    if (e.line) {
        const QString shown = ToQString(w.text);
        FitLineLimit(e.line, state.limit, shown.size());
        e.line->setText(shown);
    }
    if (e.multi) {
        state.setting = true;
        e.multi->setPlainText(ToQString(CrLfToLf(w.text)));
        state.setting = false;
    }
    return TRUE;
}

std::string Text(const WindowObject& w, EditWidgets e) {
    return e.line    ? FromQString(e.line->text())
           : e.multi ? LfToCrLf(FromQString(e.multi->toPlainText()))
                     : w.text;
}

LRESULT LimitText(WindowObject& w, EditWidgets e, WPARAM characters) {
    const size_t limit = characters ? characters : 0x7FFFFFFE;
    StateOf<EditState>(w).limit = limit;
    if (e.line) FitLineLimit(e.line, limit, e.line->text().size());
    return 0;
}

LRESULT SetReadOnly(WindowObject& w, EditWidgets e, bool readOnly) {
    if (e.line) e.line->setReadOnly(readOnly);
    if (e.multi) e.multi->setReadOnly(readOnly);
    if (readOnly)
        w.style |= ES_READONLY;
    else
        w.style &= ~ES_READONLY;
    return TRUE;
}

// A start below 0 removes the selection; an end below 0 is the end of the text.
LRESULT SetSelection(EditWidgets e, int start, int end) {
    if (e.line) {
        if (start < 0)
            e.line->deselect();
        else
            e.line->setSelection(start, (end < 0 ? static_cast<int>(e.line->text().size()) : end) - start);
    }
    if (e.multi) {
        QTextCursor cursor = e.multi->textCursor();
        if (start < 0) {
            cursor.clearSelection();
        } else {
            const int length = static_cast<int>(e.multi->toPlainText().size());
            cursor.setPosition(std::min(start, length));
            cursor.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
        }
        e.multi->setTextCursor(cursor);
    }
    return 0;
}

LRESULT GetSelection(EditWidgets e, WPARAM startOut, LPARAM endOut) {
    int start = 0, end = 0;
    if (e.line) {
        start = e.line->hasSelectedText() ? e.line->selectionStart() : e.line->cursorPosition();
        end = e.line->hasSelectedText() ? e.line->selectionEnd() : start;
    } else if (e.multi) {
        start = e.multi->textCursor().selectionStart();
        end = e.multi->textCursor().selectionEnd();
    }
    if (startOut) *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(start);
    if (endOut) *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(end);
    return MAKELONG(start, end);
}

LRESULT ReplaceSelection(EditWidgets e, const char* text) {
    if (e.line) e.line->insert(ToQString(text));
    if (e.multi) e.multi->insertPlainText(ToQString(CrLfToLf(text)));
    return 0;
}

// A single-line edit types the characters it gets itself, so that a character changed on its way (by
// an implementation in front of the class) is the one typed; the control characters of the
// clipboard keys become their messages.
LRESULT Char(WindowObject& w, QLineEdit& line, WPARAM character) {
    const auto c = static_cast<unsigned char>(character);
    switch (c) {
        case 0x01:
            line.selectAll();
            return 0;
        case 0x03:
            return SendMessage(w.handle, WM_COPY, 0, 0);
        case 0x16:
            return SendMessage(w.handle, WM_PASTE, 0, 0);
        case 0x18:
            return SendMessage(w.handle, WM_CUT, 0, 0);
        case 0x1A:
            if (!line.isReadOnly()) line.undo();
            return 0;
        case '\b':
            if (!line.isReadOnly()) line.backspace();
            return 0;
        default:
            if (c >= 0x20 && !line.isReadOnly()) line.insert(ToQString(std::string(1, static_cast<char>(c))));
            return 0;
    }
}

LRESULT Clipboard(EditWidgets e, UINT message) {
    if (e.line) {
        if (message == WM_COPY) e.line->copy();
        if (e.line->isReadOnly()) return 0;
        if (message == WM_PASTE) e.line->paste();
        if (message == WM_CUT) e.line->cut();
        if (message == WM_CLEAR) e.line->del();
    }
    if (e.multi) {
        if (message == WM_COPY) e.multi->copy();
        if (e.multi->isReadOnly()) return 0;
        if (message == WM_PASTE) e.multi->paste();
        if (message == WM_CUT) e.multi->cut();
        if (message == WM_CLEAR) e.multi->textCursor().removeSelectedText();
    }
    return 0;
}

LRESULT SetMargins(EditWidgets e, WPARAM which, LPARAM margins) {
    if (!e.line) return 0;
    QMargins m = e.line->textMargins();
    if (which & EC_LEFTMARGIN) m.setLeft(LOWORD(static_cast<DWORD_PTR>(margins)));
    if (which & EC_RIGHTMARGIN) m.setRight(HIWORD(static_cast<DWORD_PTR>(margins)));
    e.line->setTextMargins(m);
    return 0;
}

LRESULT EditProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    const EditWidgets e{WidgetAs<QLineEdit>(w), WidgetAs<QPlainTextEdit>(w)};
    switch (message) {
        // An edit shows its own menu (cut, copy, paste) and passes none on.
        case WM_CONTEXTMENU:
            ShowQtContextMenu(w, lParam);
            return 0;
        case WM_CHAR:
            if (e.line) return Char(w, *e.line, wParam);
            break;
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            return Clipboard(e, message);
        case EM_SETMARGINS:
            return SetMargins(e, wParam, lParam);
        case EM_GETMARGINS:
            return e.line ? MAKELONG(e.line->textMargins().left(), e.line->textMargins().right()) : 0;
        case EM_SCROLLCARET:
            return TRUE;
        case EM_SETCUEBANNER:
            if (!e.line || !lParam) return FALSE;
            e.line->setPlaceholderText(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
            return TRUE;
        case WM_SETTEXT:
            return SetText(w, e, lParam);
        case WM_GETTEXT:
            return CopyText(Text(w, e), wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(Text(w, e).size());
        case EM_LIMITTEXT:
            return LimitText(w, e, wParam);
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(StateOf<EditState>(w).limit);
        case EM_SETREADONLY:
            return SetReadOnly(w, e, wParam != 0);
        case EM_SETSEL:
            return SetSelection(e, static_cast<int>(static_cast<std::intptr_t>(wParam)),
                                static_cast<int>(lParam));
        case EM_GETSEL:
            return GetSelection(e, wParam, lParam);
        case EM_REPLACESEL:
            return ReplaceSelection(e, TextArg(lParam));
        case WM_SETFOCUS:
            NotifyParent(w, EN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, EN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() { RegisterControlClass({"Edit", CreateEdit, EditProc}); }

}  // namespace platform::ui
