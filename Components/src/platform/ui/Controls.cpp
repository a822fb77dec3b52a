// The control classes: each is a create function (the Qt widget, its signals turned into the
// notifications to the parent) and a class procedure (the messages the Parts send it).
#include "platform/ui/Controls.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WindowObject.h"

namespace platform::ui {

void RegisterDialogClass();  // Dialog.cpp

namespace {

using gdi::FromQString;
using gdi::ToQString;

// Text messages carry a char pointer in LPARAM. A null one reads as an empty string, so callers
// can build a std::string from the result without a check.
const char* TextArg(LPARAM l) { return l ? reinterpret_cast<const char*>(l) : ""; }

// Null when the widget isn't a T. The class procedures use this to tell the variants of one class
// apart: an Edit is a QLineEdit or a QPlainTextEdit, and a Button may be a QGroupBox, which isn't
// a QAbstractButton.
template <class T>
T* As(WindowObject& w) {
    return qobject_cast<T*>(w.widget.data());
}

// Makes the state on first use, so create functions needn't set it up. The cast isn't checked: a
// window must be asked for the same T each time, the one its class procedure uses.
template <class T>
T& StateOf(WindowObject& w) {
    if (!w.state) w.state = std::make_unique<T>();
    return static_cast<T&>(*w.state);
}

// A "&" marks the next letter as the key of the control; "&&" is a "&".
QString WithoutMnemonics(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the mark and copies the character after it unseen: "&File" gives "File" and "R&&D"
        // gives "R&D". A "&" at the very end has nothing to mark and stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return ToQString(out);
}

// For text going into a QPlainTextEdit, whose lines end in "\n". Only a "\r" directly before "\n"
// is dropped; a lone one is kept.
std::string CrLfToLf(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

// The way back, for callers that expect Windows line ends. The input must have bare "\n" ends, as
// toPlainText gives: an existing "\r\n" would come out as "\r\r\n".
std::string LfToCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// --- windows of the program and paint -----------------------------------------------------------

struct PaintFrame {
    // One paint event in progress: the window, the device context over its painter and the area to
    // repaint, in Qt's coordinates.
    HWND window;
    HDC dc;
    QRect rect;
};
// A stack, since a WM_PAINT handler can make another window paint before it returns. BeginPaint
// and CurrentPaintDC search it from the top, so they find a window's innermost paint.
std::vector<PaintFrame> g_paints;

// Turns Qt's paint event into a WM_PAINT. The message itself carries no device context; the
// handler fetches it through BeginPaint, which finds the frame pushed here. Outside of paintEvent
// there is no frame and BeginPaint returns null.
class PlatformWidget : public QWidget {
public:
    PlatformWidget(HWND handle, QWidget* parent) : QWidget(parent), m_handle(handle) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        const HDC dc = gdi::CreatePainterDC(painter);
        // The frame must be in place before WM_PAINT is sent, and SendMessage must have returned
        // before it is popped: the handler draws with the painter that lives in this function.
        g_paints.push_back({m_handle, dc, e->rect()});
        SendMessage(m_handle, WM_PAINT, 0, 0);
        // Popped before the DC is deleted, so that a lookup can't return a deleted one. The
        // painter outlives both, as it is destroyed at the end of the scope.
        g_paints.pop_back();
        DeleteDC(dc);
    }

private:
    HWND m_handle;
};

QWidget* CreatePlatform(WindowObject& w, const CreateParams& p) {
    return new PlatformWidget(w.handle, p.parentWidget);
}

LRESULT PlatformProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- buttons ------------------------------------------------------------------------------------

DWORD ButtonType(const WindowObject& w) { return w.style & BS_TYPEMASK; }

// False for a handle without a window, so UncheckGroup can ask it about any sibling. The class
// name must match the one given in RegisterBuiltInClasses.
bool IsAutoRadio(HWND h) {
    WindowObject* w = FindWindow(h);
    return w && w->cls->name == "Button" && ButtonType(*w) == BS_AUTORADIOBUTTON;
}

// The auto radio buttons of a group: from the sibling with WS_GROUP up to the next one.
void UncheckGroup(WindowObject& radio) {
    WindowObject* parent = FindWindow(radio.parent);
    if (!parent) return;
    const auto& siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), radio.handle);
    if (self == siblings.end()) return;
    // Walks back to the sibling that opens the group, or to the first child. With children A
    // (WS_GROUP), B, C, D (WS_GROUP) and C clicked, it stops at A; the loop then clears A and B
    // and ends at D. A radio button that has WS_GROUP itself opens its own group.
    auto first = self;
    while (first != siblings.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (GetWindowLong(*it, GWL_STYLE) & WS_GROUP)) break;
        // Other controls may stand between the radio buttons; they are passed over and don't end
        // the group.
        if (*it != radio.handle && IsAutoRadio(*it)) SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

QWidget* CreateButton(WindowObject& w, const CreateParams& p) {
    const DWORD type = p.style & BS_TYPEMASK;
    QAbstractButton* button = nullptr;
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* check = new QCheckBox(p.parentWidget);
            check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            button = check;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* radio = new QRadioButton(p.parentWidget);
            // Qt would make all radio buttons of one parent exclusive. Here groups are bounded by
            // WS_GROUP, so UncheckGroup does that work.
            radio->setAutoExclusive(false);
            button = radio;
            break;
        }
        case BS_GROUPBOX:
            // Returns before the click handler is connected: a group box isn't a QAbstractButton
            // and sends no BN_CLICKED.
            return new QGroupBox(p.parentWidget);
        default: {
            auto* push = new QPushButton(p.parentWidget);
            // In a QDialog an auto-default button becomes the default one when it gets the focus;
            // here only BS_DEFPUSHBUTTON decides.
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            button = push;
            break;
        }
    }
    // The handlers keep the handle and not the WindowObject. It is looked up again when the signal
    // comes, and nothing happens if the window is gone by then.
    const HWND h = w.handle;
    QObject::connect(button, &QAbstractButton::clicked, [h, button] {
        WindowObject* o = FindWindow(h);
        if (!o) return;
        const DWORD t = ButtonType(*o);
        if (t == BS_CHECKBOX || t == BS_RADIOBUTTON || t == BS_3STATE) {
            // Only the auto styles change their state themselves; the parent decides for the others.
            QSignalBlocker block(button);
            if (auto* check = qobject_cast<QCheckBox*>(button)) {
                static constexpr Qt::CheckState kBefore[] = {Qt::PartiallyChecked, Qt::Unchecked,
                                                             Qt::Checked};
                check->setCheckState(check->isTristate()
                                         ? kBefore[check->checkState()]
                                         : (check->isChecked() ? Qt::Unchecked : Qt::Checked));
            } else {
                // Qt has already flipped the radio button when `clicked` arrives; flipping it
                // again restores the state from before the click.
                button->setChecked(!button->isChecked());
            }
        } else if (t == BS_AUTORADIOBUTTON) {
            // With Qt's own exclusivity off, a click on the checked button switches it off.
            // Setting it again keeps one button of the group on.
            button->setChecked(true);
            UncheckGroup(*o);
        }
        // Sent last, so that a parent that asks for the states in its BN_CLICKED handler sees the
        // group already settled.
        NotifyParent(*o, BN_CLICKED);
    });
    return button;
}

LRESULT ButtonProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for a group box. The branches below test it or pass it to qobject_cast, which returns
    // null for null.
    auto* button = As<QAbstractButton>(w);
    switch (message) {
        case WM_SETTEXT:
            // Runs first, because the widget's text is then taken from w.text.
            DefaultWindowProc(w, message, wParam, lParam);
            if (button)
                button->setText(ToQString(w.text));
            else if (auto* group = As<QGroupBox>(w))
                group->setTitle(ToQString(w.text));
            return TRUE;
        case BM_GETCHECK:
            // A check box is asked for its check state, as isChecked() can't tell the
            // indeterminate state from the checked one.
            if (auto* check = qobject_cast<QCheckBox*>(button))
                return check->checkState() == Qt::Checked            ? BST_CHECKED
                       : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                     : BST_UNCHECKED;
            return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // BST_INDETERMINATE on a two-state box falls through to unchecked. Setting the state
            // from code doesn't emit `clicked`, so the parent gets no BN_CLICKED.
            if (auto* check = qobject_cast<QCheckBox*>(button))
                check->setCheckState(wParam == BST_CHECKED ? Qt::Checked
                                     : wParam == BST_INDETERMINATE && check->isTristate()
                                         ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
            else if (button && button->isCheckable())
                button->setChecked(wParam == BST_CHECKED);
            return 0;
        case BM_CLICK:
            // click() emits `clicked`, so this takes the same path as the mouse: state change,
            // group and BN_CLICKED. A disabled button ignores it.
            if (button && button->isEnabled()) button->click();
            return 0;
        case WM_SETFOCUS:
            NotifyParent(w, BN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, BN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- edits --------------------------------------------------------------------------------------

struct EditState : ClassState {
    // The most characters the edit takes, set by EM_LIMITTEXT. CreateEdit gives the line edit the
    // same 30000 as its maximum length, and the two must agree until the first EM_LIMITTEXT.
    size_t limit = 30000;
};

QWidget* CreateEdit(WindowObject& w, const CreateParams& p) {
    const HWND h = w.handle;
    // Shared by both widget kinds. It looks the window up by itself, as the multi-line handler may
    // have notified the parent just before, and the parent is free to destroy windows.
    auto changed = [h] {
        if (WindowObject* o = FindWindow(h)) NotifyParent(*o, EN_CHANGE);
    };
    if (p.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(p.parentWidget);
        edit->setReadOnly(p.style & ES_READONLY);
        // Either horizontal style means that long lines run on to the right; without them the text
        // wraps at the widget's width.
        edit->setLineWrapMode((p.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((p.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(true);
        // QPlainTextEdit is a scroll area: its text is drawn on the viewport, inside the frame and
        // beside the scroll bars, so that is the client area.
        w.client = edit->viewport();
        QObject::connect(edit, &QPlainTextEdit::textChanged, [h, edit, changed] {
            WindowObject* o = FindWindow(h);
            if (!o) return;
            // Read at each change and not captured, because EM_LIMITTEXT can change it at any
            // time. QPlainTextEdit has no maximum length of its own, unlike QLineEdit.
            const size_t limit = StateOf<EditState>(*o).limit;
            const QString text = edit->toPlainText();
            if (static_cast<size_t>(text.size()) > limit) {
                // The limit holds for typing and pasting alike: cut what went past it.
                QSignalBlocker block(edit);
                // The blocked signal keeps this change from entering the handler again.
                // setPlainText moves the cursor to the start, hence the move to the end after it.
                edit->setPlainText(text.left(static_cast<qsizetype>(limit)));
                edit->moveCursor(QTextCursor::End);
                NotifyParent(*o, EN_MAXTEXT);
            }
            // Reached after a cut too: the parent then gets EN_MAXTEXT first and EN_CHANGE second.
            changed();
        });
        return edit;
    }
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
    // textChanged is emitted for changes made by code as well, so WM_SETTEXT with a new text sends
    // EN_CHANGE.
    QObject::connect(edit, &QLineEdit::textChanged, changed);
    return edit;
}

LRESULT EditProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* line = As<QLineEdit>(w);
    auto* multi = As<QPlainTextEdit>(w);
    switch (message) {
        case WM_SETTEXT: {
            // Stores the text before the widgets take it from w.text. The multi-line edit gets it
            // with bare "\n" ends.
            DefaultWindowProc(w, message, wParam, lParam);
            if (line) line->setText(ToQString(w.text));
            if (multi) multi->setPlainText(ToQString(CrLfToLf(w.text)));
            return TRUE;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            // Asks the widget, as the user may have typed since the last WM_SETTEXT. Both messages
            // use the converted text, so the length counts the "\r" too: a multi-line "a\nb" has
            // length 4. w.text serves only when there is no widget.
            const std::string text = line    ? FromQString(line->text())
                                     : multi ? LfToCrLf(FromQString(multi->toPlainText()))
                                             : w.text;
            return message == WM_GETTEXT ? CopyText(text, wParam, lParam) : static_cast<LRESULT>(text.size());
        }
        case EM_LIMITTEXT: {
            // A wParam of 0 asks for the largest limit. For the line edit it is capped at INT_MAX,
            // since setMaxLength takes an int.
            const size_t limit = wParam ? wParam : 0x7FFFFFFE;
            StateOf<EditState>(w).limit = limit;
            if (line) line->setMaxLength(static_cast<int>(std::min<size_t>(limit, INT_MAX)));
            return 0;
        }
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(StateOf<EditState>(w).limit);
        case EM_SETREADONLY:
            if (line) line->setReadOnly(wParam);
            if (multi) multi->setReadOnly(wParam);
            // The style bit follows the widget, so code that reads the window's style sees the
            // current state.
            if (wParam)
                w.style |= ES_READONLY;
            else
                w.style &= ~ES_READONLY;
            return TRUE;
        case EM_SETSEL: {
            // Narrowed through a signed type so that -1 arrives as -1. A negative start removes
            // the selection; a negative end means the end of the text, so 0 and -1 select
            // everything.
            const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
            const int end = static_cast<int>(lParam);
            if (line) {
                if (start < 0)
                    line->deselect();
                else
                    line->setSelection(start,
                                       (end < 0 ? static_cast<int>(line->text().size()) : end) - start);
            }
            if (multi) {
                // textCursor() returns a copy, so nothing shows until setTextCursor hands it back.
                QTextCursor cursor = multi->textCursor();
                if (start < 0) {
                    cursor.clearSelection();
                } else {
                    const int length = static_cast<int>(multi->toPlainText().size());
                    // The first call places the anchor and the second, with KeepAnchor, stretches
                    // the selection to the end. Both are cut to the text's length, as QTextCursor
                    // refuses a position out of range.
                    cursor.setPosition(std::min(start, length));
                    cursor.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
                }
                multi->setTextCursor(cursor);
            }
            return 0;
        }
        case EM_GETSEL: {
            int start = 0, end = 0;
            if (line) {
                // QLineEdit gives -1 as the start when nothing is selected. The cursor position
                // then stands for both ends, the way QTextCursor reports it by itself.
                start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
                end = line->hasSelectedText() ? line->selectionEnd() : start;
            } else if (multi) {
                start = multi->textCursor().selectionStart();
                end = multi->textCursor().selectionEnd();
            }
            // Both pointers may be null; the packed result is returned either way. It keeps 16
            // bits of each position, so past 65535 only the pointers give the true values.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(start, end);
        }
        case EM_REPLACESEL:
            // Both insert calls replace the selected text, or insert at the cursor if there is
            // none.
            if (line) line->insert(ToQString(TextArg(lParam)));
            if (multi) multi->insertPlainText(ToQString(CrLfToLf(TextArg(lParam))));
            return 0;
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

// --- statics ------------------------------------------------------------------------------------

QWidget* CreateStatic(WindowObject&, const CreateParams& p) {
    auto* label = new QLabel(p.parentWidget);
    label->setTextFormat(Qt::PlainText);
    const DWORD type = p.style & SS_TYPEMASK;
    // SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line; the other types break the text at the
    // label's width.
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
            if (auto* label = As<QLabel>(w))
                label->setText((w.style & SS_NOPREFIX) ? ToQString(w.text) : WithoutMnemonics(w.text));
            return TRUE;
        case WM_LBUTTONUP:
            // QLabel has no click signal, so the notification comes from the mouse message, and
            // only for labels that ask for it with SS_NOTIFY.
            if (w.style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- item lists (list boxes, combo boxes and the drop-down list) ---------------------------------

constexpr int kItemDataRole = Qt::UserRole + 1;

// Counts a missing model as empty, so the range checks built on it turn each row down.
int Count(QAbstractItemModel* model) { return model ? model->rowCount() : 0; }

std::string ItemText(QAbstractItemModel* model, int row, int column = 0) {
    return FromQString(model->index(row, column).data(Qt::DisplayRole).toString());
}

// Compares the lower-cased CP1251 bytes, so the order ignores case and follows the code page, not
// the user's locale.
bool LessCp1251(const std::string& a, const std::string& b) {
    return platform::text::ToLowerCp1251(a) < platform::text::ToLowerCp1251(b);
}

// Inserts at `row` (-1: the end; sorted lists find their own place). The new row, or -1.
int InsertItem(QAbstractItemModel* model, int row, const char* text, bool sorted) {
    const int count = Count(model);
    if (sorted) {
        // A linear search for the first row that sorts after the text. "b" put into "a", "c"
        // passes "a" and lands at row 1; a text equal to an existing one goes after it.
        row = 0;
        while (row < count && !LessCp1251(text, ItemText(model, row))) ++row;
    } else if (row < 0 || row > count) {
        // With 3 rows, -1 becomes 3 and appends, 3 needs no change and appends as well, and 4 is
        // refused.
        if (row > count) return -1;
        row = count;
    }
    if (!model->insertRow(row)) return -1;
    model->setData(model->index(row, 0), ToQString(text), Qt::DisplayRole);
    // A new row starts with item data 0. The type is the one ItemData and SetItemData use, wide
    // enough for a pointer passed in LPARAM.
    model->setData(model->index(row, 0), QVariant::fromValue<qulonglong>(0), kItemDataRole);
    return row;
}

// Searches without regard to case, for the whole text or for a prefix. The search wraps round, and
// the row `after` comes last. An empty text as a prefix matches the first row looked at.
int FindItem(QAbstractItemModel* model, int after, const char* text, bool exact) {
    const int count = Count(model);
    if (count == 0 || !text) return -1;
    const std::string wanted = platform::text::ToLowerCp1251(text);
    // After the last of 3 rows (after = 2) the start is 3, and 3 % 3 takes the loop to row 0. An
    // `after` out of range starts from the top.
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        const std::string item = platform::text::ToLowerCp1251(ItemText(model, row));
        if (exact ? item == wanted : item.compare(0, wanted.size(), wanted) == 0) return row;
    }
    return -1;
}

// -1 reports a bad row, so stored data of -1 looks the same to a caller; the row must be checked
// where that matters.
LRESULT ItemData(QAbstractItemModel* model, int row) {
    if (row < 0 || row >= Count(model)) return -1;
    return static_cast<LRESULT>(model->index(row, 0).data(kItemDataRole).value<qulonglong>());
}

LRESULT SetItemData(QAbstractItemModel* model, int row, LPARAM data) {
    if (row < 0 || row >= Count(model)) return -1;
    model->setData(model->index(row, 0), QVariant::fromValue(static_cast<qulonglong>(data)), kItemDataRole);
    return 0;
}

// --- list boxes ---------------------------------------------------------------------------------

struct ListState : ClassState {
    // A counter and not a flag, so nested Quiet guards work: notifications come back when the last
    // one is gone.
    int quiet = 0;  // selection changes made by messages, which notify nobody
};

// Silences LBN_SELCHANGE for its scope. It works through the counter that the selection handler in
// CreateListBox reads, so the list's Qt signals still go out and the view can follow them.
struct Quiet {
    explicit Quiet(WindowObject& w) : state(StateOf<ListState>(w)) { ++state.quiet; }
    ~Quiet() { --state.quiet; }
    ListState& state;
};

QWidget* CreateListBox(WindowObject& w, const CreateParams& p) {
    auto* list = new QListWidget(p.parentWidget);
    list->setSelectionMode((p.style & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                           : (p.style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // Texts too long for the row are cut, as in a Windows list box, not elided or scrolled to.
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy((p.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    // The rows are drawn on the viewport of the scroll area, so that is the client area.
    w.client = list->viewport();
    const HWND h = w.handle;
    QObject::connect(list, &QListWidget::itemSelectionChanged, [h] {
        WindowObject* o = FindWindow(h);
        // The parent hears of a selection only if it asked with LBS_NOTIFY and no message handler
        // holds a Quiet at this moment.
        if (o && (o->style & LBS_NOTIFY) && StateOf<ListState>(*o).quiet == 0)
            NotifyParent(*o, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [h] {
        WindowObject* o = FindWindow(h);
        if (o && (o->style & LBS_NOTIFY)) NotifyParent(*o, LBN_DBLCLK);
    });
    return list;
}

LRESULT ListProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Serves two kinds of window: the QListWidget of a list box and the drop-down view of a combo
    // box. That is why it works through the base view and its model and not through QListWidget.
    auto* view = qobject_cast<QAbstractItemView*>(w.widget.data());
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return DefaultWindowProc(w, message, wParam, lParam);
    auto* list = qobject_cast<QListView*>(view);
    // Item texts are read from the column the view shows. Inserting writes column 0.
    const int column = list ? list->modelColumn() : 0;
    const int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const int count = Count(model);
    QItemSelectionModel* selection = view->selectionModel();
    auto index = [&](int r) { return model->index(r, column); };
    switch (message) {
        case LB_ADDSTRING:
            return InsertItem(model, -1, TextArg(lParam), w.style & LBS_SORT);
        case LB_INSERTSTRING: {
            const int r = InsertItem(model, row, TextArg(lParam), false);
            // Turns InsertItem's -1 into the message's own error value.
            return r < 0 ? LB_ERR : r;
        }
        case LB_DELETESTRING:
            if (row < 0 || row >= count) return LB_ERR;
            model->removeRow(row);
            return count - 1;
        case LB_RESETCONTENT: {
            // Clearing the rows drops the selection, which would otherwise reach the parent as
            // LBN_SELCHANGE.
            Quiet quiet(w);
            model->removeRows(0, count);
            return 0;
        }
        case LB_GETCOUNT:
            return count;
        case LB_GETTEXT:
            if (row < 0 || row >= count) return LB_ERR;
            // The message carries no buffer size, so the largest signed value stands in for it.
            // The caller must make the buffer big enough, with LB_GETTEXTLEN, which counts CP1251
            // bytes without the terminating zero.
            return CopyText(ItemText(model, row, column), static_cast<WPARAM>(-1) >> 1, lParam);
        case LB_GETTEXTLEN:
            if (row < 0 || row >= count) return LB_ERR;
            return static_cast<LRESULT>(ItemText(model, row, column).size());
        case LB_GETCURSEL: {
            // Qt's current item needn't be selected, for instance after a deselection in a
            // multiple-selection list, so both are checked.
            const QModelIndex current = view->currentIndex();
            return current.isValid() && (!selection || selection->isSelected(current)) ? current.row()
                                                                                       : LB_ERR;
        }
        case LB_SETCURSEL: {
            Quiet quiet(w);
            // A row out of range, -1 included, clears both the selection and Qt's current item, so
            // LB_GETCURSEL then finds none.
            if (row < 0 || row >= count) {
                view->clearSelection();
                view->setCurrentIndex(QModelIndex());
                return row == -1 ? 0 : LB_ERR;
            }
            view->setCurrentIndex(index(row));
            view->scrollTo(index(row));
            return row;
        }
        case LB_GETSEL:
            if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return LB_ERR;
            return selection && selection->isSelected(index(static_cast<int>(wParam))) ? 1 : 0;
        case LB_SETSEL: {
            if (!selection) return LB_ERR;
            Quiet quiet(w);
            // Here wParam is the new state and lParam the row, unlike in the neighbouring
            // messages; -1 stands for all rows.
            const int r = static_cast<int>(lParam);
            const auto command = wParam ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
            if (r == -1) {
                for (int i = 0; i < count; ++i) selection->select(index(i), command);
            } else {
                if (r < 0 || r >= count) return LB_ERR;
                selection->select(index(r), command);
            }
            return 0;
        }
        case LB_GETSELCOUNT:
            return selection ? static_cast<LRESULT>(selection->selectedRows(column).size()) : LB_ERR;
        case LB_GETSELITEMS: {
            if (!selection || !lParam) return LB_ERR;
            std::vector<int> rows;
            // The selection model gives the rows in no promised order; callers get them ascending.
            // wParam is the room in their array, so no more than that many are written, and the
            // return value tells how many.
            for (const QModelIndex& i : selection->selectedRows(column)) rows.push_back(i.row());
            std::sort(rows.begin(), rows.end());
            const size_t n = std::min(rows.size(), static_cast<size_t>(wParam));
            std::copy_n(rows.begin(), n, reinterpret_cast<int*>(lParam));
            return static_cast<LRESULT>(n);
        }
        case LB_GETITEMDATA:
            return row < 0 || row >= count ? LB_ERR : ItemData(model, row);
        case LB_SETITEMDATA:
            return row < 0 || row >= count ? LB_ERR : SetItemData(model, row, lParam);
        case LB_GETITEMRECT: {
            if (row < 0 || row >= count || !lParam) return LB_ERR;
            // A row is as wide as the client area, however long its text.
            const QRect r = view->visualRect(index(row));
            *reinterpret_cast<RECT*>(lParam) = {r.left(), r.top(), view->viewport()->width(),
                                                r.top() + r.height()};
            return 1;
        }
        case LB_GETITEMHEIGHT: {
            // Negative when the list has no rows; the font's height then serves as the estimate.
            const int height = view->sizeHintForRow(0);
            return height > 0 ? height : view->fontMetrics().height();
        }
        case LB_ITEMFROMPOINT: {
            const QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The high word is 1 when the point lies outside the items or the client area, and the
            // low word is the nearest row. An empty list has none, so 0 comes with the 1.
            if (count == 0) return MAKELONG(0, 1);
            const QModelIndex at = view->indexAt(p);
            const bool inside = view->viewport()->rect().contains(p);
            if (at.isValid()) return MAKELONG(at.row(), inside ? 0 : 1);
            // Nearest item: the last one below the items, the top one above them.
            const QModelIndex top = view->indexAt(QPoint(1, 1));
            // A point under the last of 3 rows gives row 2 with the high word 1.
            int nearest = count - 1;
            if (p.y() < 0 && top.isValid()) nearest = top.row();
            return MAKELONG(nearest, 1);
        }
        case LB_GETTOPINDEX: {
            // The item under the top left corner is the first one visible. In an empty list
            // nothing is there and 0 is returned.
            const QModelIndex top = view->indexAt(QPoint(1, 1));
            return top.isValid() ? top.row() : 0;
        }
        case LB_SETTOPINDEX:
            if (row < 0 || row >= count) return LB_ERR;
            view->scrollTo(index(row), QAbstractItemView::PositionAtTop);
            return 0;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT: {
            // wParam is the row to search after; -1 starts from the top.
            const int r = FindItem(model, row, TextArg(lParam), message == LB_FINDSTRINGEXACT);
            return r < 0 ? LB_ERR : r;
        }
        case WM_GETFONT:
            // The drop-down list of a combo box shows the combo's font.
            if (!w.ownsWidget && !w.font) return SendMessage(w.parent, WM_GETFONT, 0, 0);
            break;
        case WM_SETFOCUS:
            NotifyParent(w, LBN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, LBN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- combo boxes --------------------------------------------------------------------------------

struct ComboState : ClassState {
    // The window made over the drop-down view. Null until the list first drops down.
    HWND list = nullptr;
    size_t limit = 0;
};

// Sends CBN_DROPDOWN and CBN_CLOSEUP from Qt's popup hooks, which run for the user's clicks as
// well as for CB_SHOWDROPDOWN.
class ComboWidget : public QComboBox {
public:
    ComboWidget(HWND handle, QWidget* parent) : QComboBox(parent), m_handle(handle) {}

    void showPopup() override {
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        ComboState& state = StateOf<ComboState>(*w);
        // The list's window is attached at the first drop-down and kept. It is attached again only
        // if its handle is no longer a window.
        if (!IsWindow(state.list))
            state.list = AttachWidget(view(), view()->viewport(), "ComboLBox", m_handle, WS_VSCROLL);
        // Sent before Qt opens the list, so a parent that fills the combo box in this notification
        // has its items shown at once. QComboBox doesn't open an empty list.
        NotifyParent(*w, CBN_DROPDOWN);
        // The list asks its combo box for its colours before it shows, as on Windows.
        const HDC dc = GetDC(state.list);
        SendMessage(m_handle, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(state.list));
        ReleaseDC(state.list, dc);
        QComboBox::showPopup();
        // Qt widens the list to its longest item; a Windows drop-down is as wide as its combo box.
        if (QWidget* popup = view()->window(); popup != window()) popup->resize(width(), popup->height());
    }

    void hidePopup() override {
        QComboBox::hidePopup();
        if (WindowObject* w = FindWindow(m_handle)) NotifyParent(*w, CBN_CLOSEUP);
    }

private:
    HWND m_handle;
};

QWidget* CreateComboBox(WindowObject& w, const CreateParams& p) {
    auto* combo = new ComboWidget(w.handle, p.parentWidget);
    // The low two bits hold the combo box type; the other style bits must not take part in the
    // comparison.
    const DWORD type = p.style & 0x3;
    combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // By default Qt adds the typed text as a new item when Enter is pressed in an editable combo
    // box.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(30);
    combo->view()->setTextElideMode(Qt::ElideNone);
    const HWND h = w.handle;
    // `activated` comes only from a choice by the user, also when the same item is picked again.
    // CB_SETCURSEL therefore doesn't notify the parent.
    QObject::connect(combo, &QComboBox::activated, [h] {
        if (WindowObject* o = FindWindow(h)) NotifyParent(*o, CBN_SELCHANGE);
    });
    // Must follow setEditable, which makes the line edit. For a plain drop-down list it is null,
    // and no edit notifications are connected.
    w.keys = combo->lineEdit();
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, [h] {
            if (WindowObject* o = FindWindow(h)) NotifyParent(*o, CBN_EDITCHANGE);
        });
    return combo;
}

LRESULT ComboProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* combo = As<QComboBox>(w);
    if (!combo) return DefaultWindowProc(w, message, wParam, lParam);
    QAbstractItemModel* model = combo->model();
    const int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const int count = combo->count();
    // Runs a change with the combo box's signals blocked, so that work done by messages doesn't
    // reach code connected to them.
    auto quietly = [combo](auto&& change) {
        QSignalBlocker block(combo);
        change();
    };
    switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            int r = -1;
            // Qt selects the first item put into an empty combo box; a Windows one stays unselected.
            const int selected = combo->currentIndex();
            quietly([&] {
                // A sorted combo box finds the place itself, but only for CB_ADDSTRING;
                // CB_INSERTSTRING keeps the row it is given.
                r = message == CB_ADDSTRING ? InsertItem(model, -1, TextArg(lParam), w.style & CBS_SORT)
                                            : InsertItem(model, row, TextArg(lParam), false);
                if (selected < 0) combo->setCurrentIndex(-1);
            });
            return r < 0 ? CB_ERR : r;
        }
        case CB_DELETESTRING:
            if (row < 0 || row >= count) return CB_ERR;
            quietly([&] { combo->removeItem(row); });
            // `count` was read before the removal, so this is the number of items left.
            return count - 1;
        case CB_RESETCONTENT:
            quietly([&] { combo->clear(); });
            return 0;
        case CB_GETCOUNT:
            return count;
        case CB_GETCURSEL:
            return combo->currentIndex();
        case CB_SETCURSEL:
            // A row out of range, -1 included, clears the selection and is answered with CB_ERR.
            quietly([&] { combo->setCurrentIndex(row >= 0 && row < count ? row : -1); });
            return row >= 0 && row < count ? row : CB_ERR;
        case CB_GETLBTEXT:
            if (row < 0 || row >= count) return CB_ERR;
            // As with LB_GETTEXT, the buffer's size is unknown here; the caller must get it from
            // CB_GETLBTEXTLEN.
            return CopyText(ItemText(model, row, combo->modelColumn()), static_cast<WPARAM>(-1) >> 1, lParam);
        case CB_GETLBTEXTLEN:
            if (row < 0 || row >= count) return CB_ERR;
            return static_cast<LRESULT>(ItemText(model, row, combo->modelColumn()).size());
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            const int r = FindItem(model, row, TextArg(lParam), message == CB_FINDSTRINGEXACT);
            return r < 0 ? CB_ERR : r;
        }
        case CB_SELECTSTRING: {
            // Matches a prefix, starting after `row`. When nothing matches, the selection stays as
            // it was.
            const int r = FindItem(model, row, TextArg(lParam), false);
            if (r < 0) return CB_ERR;
            quietly([&] { combo->setCurrentIndex(r); });
            return r;
        }
        case CB_GETITEMDATA:
            return row < 0 || row >= count ? CB_ERR : ItemData(model, row);
        case CB_SETITEMDATA:
            return row < 0 || row >= count ? CB_ERR : SetItemData(model, row, lParam);
        case CB_SHOWDROPDOWN:
            if (wParam)
                combo->showPopup();
            else
                combo->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return combo->view()->isVisible() ? TRUE : FALSE;
        case CB_LIMITTEXT:
            StateOf<ComboState>(w).limit = wParam;
            // A drop-down list has no line edit to limit. A wParam of 0 goes back to 32767,
            // QLineEdit's own default.
            if (combo->lineEdit())
                combo->lineEdit()->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, INT_MAX))
                                                       : 32767);
            return TRUE;
        case WM_SETTEXT:
            // Without an edit there is no free text to set; the text shown is the selected item's.
            if (!combo->isEditable()) return CB_ERR;
            DefaultWindowProc(w, message, wParam, lParam);
            combo->setEditText(ToQString(w.text));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(FromQString(combo->currentText()), wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(FromQString(combo->currentText()).size());
        case WM_CTLCOLORLISTBOX:
            // Passes the question that showPopup sends for the list on to the combo box's own
            // parent, which is where a program chooses the colours.
            if (w.parent) return SendMessage(w.parent, message, wParam, lParam);
            break;
        case WM_SETFOCUS:
            NotifyParent(w, CBN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, CBN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- tooltips -----------------------------------------------------------------------------------

struct Tool {
    UINT flags;
    // The window and the id together name a tool: FindTool compares both, so one window can hold
    // several tools with different ids.
    HWND window;
    UINT_PTR id;
    std::string text;
};

struct ToolTipState : ClassState {
    std::vector<Tool> tools;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF foreground = GetSysColor(COLOR_INFOTEXT);
    RECT margin{0, 0, 0, 0};
    // Negative means no limit: the text breaks only at its own line ends. From 0 up it is also
    // wrapped at words to this width.
    int maxWidth = -1;
    bool active = true;
    bool tracking = false;
    // An index into `tools`. It may lie past the end, as it does while the list is empty, so
    // painting and layout check it and treat such a tip as empty.
    size_t trackedTool = 0;
    QPoint position;
};

// Room between the tip's edge and its text besides the margins.
constexpr int kTipPaddingX = 2;
// LayOutTip adds the padding twice in each direction to size the window, and paintEvent insets the
// text by it once on each side. Both must use the same values or the text is cut.
constexpr int kTipPaddingY = 1;

// A tip window placed and shown by the TTM_TRACK messages; it doesn't watch the mouse itself. It
// takes neither the focus nor mouse events, so showing it under the cursor doesn't disturb the
// window below.
class ToolTipWidget : public QWidget {
public:
    ToolTipWidget(HWND handle, QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_handle(handle) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        const ToolTipState& s = StateOf<ToolTipState>(*w);
        QPainter p(this);
        p.fillRect(rect(), gdi::ToQColor(s.background));
        p.setPen(gdi::ToQColor(s.foreground));
        // A one-pixel pen draws the right and bottom edges one pixel past the rectangle, so it is
        // made smaller to keep them inside the window.
        if (w->style & WS_BORDER) p.drawRect(rect().adjusted(0, 0, -1, -1));
        const std::string& text =
            s.trackedTool < s.tools.size() ? s.tools[s.trackedTool].text : std::string();
        p.setFont(font());
        // Without TTS_NOPREFIX a "&" is treated as a mnemonic mark and not drawn. LayOutTip must
        // measure with the same flag.
        const int flags = (w->style & TTS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        p.drawText(rect().adjusted(kTipPaddingX + s.margin.left, kTipPaddingY + s.margin.top,
                                   -(kTipPaddingX + s.margin.right), -(kTipPaddingY + s.margin.bottom)),
                   flags | Qt::AlignLeft | Qt::AlignTop | (s.maxWidth >= 0 ? Qt::TextWordWrap : 0),
                   ToQString(text));
    }

private:
    HWND m_handle;
};

QWidget* CreateToolTip(WindowObject& w, const CreateParams& p) {
    return new ToolTipWidget(w.handle, p.parentWidget);
}

// Null for a null `info` as well, so a caller that got a tool back knows `info` can be read. The
// pointer goes into a vector and holds only until a tool is added or removed.
Tool* FindTool(ToolTipState& s, const TOOLINFO* info, size_t* index = nullptr) {
    if (!info) return nullptr;
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].window == info->hwnd && s.tools[i].id == info->uId) {
            if (index) *index = i;
            return &s.tools[i];
        }
    return nullptr;
}

std::string ToolText(const TOOLINFO* info) {
    // LPSTR_TEXTCALLBACK is -1: the tip has no text of its own.
    if (!info || !info->lpszText || reinterpret_cast<std::intptr_t>(info->lpszText) == -1) return {};
    return info->lpszText;
}

// Measures the tracked tool's text with the widget's font and sets size and position in one step.
// A text of 100 x 15 without margins gives 104 x 17. It must run again after a change of text or
// font while the tip is shown.
void LayOutTip(WindowObject& w) {
    ToolTipState& s = StateOf<ToolTipState>(w);
    QWidget* widget = w.widget;
    if (!widget) return;
    const std::string& text = s.trackedTool < s.tools.size() ? s.tools[s.trackedTool].text : std::string();
    const QFontMetrics m(widget->font());
    const int flags = (w.style & TTS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    QRect bound = s.maxWidth >= 0 ? m.boundingRect(QRect(0, 0, s.maxWidth, 100000), flags | Qt::TextWordWrap,
                                                   ToQString(text))
                                  : m.boundingRect(QRect(0, 0, 100000, 100000), flags, ToQString(text));
    const int width = bound.width() + 2 * kTipPaddingX + s.margin.left + s.margin.right;
    const int height = bound.height() + 2 * kTipPaddingY + s.margin.top + s.margin.bottom;
    // An empty text and negative margins could bring the size down to nothing or below; a window
    // of one pixel is the least.
    widget->setGeometry(s.position.x(), s.position.y(), std::max(width, 1), std::max(height, 1));
    widget->update();
}

LRESULT ToolTipProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolTipState& s = StateOf<ToolTipState>(w);
    // Means something only in the messages that pass a TOOLINFO. In others lParam holds a point, a
    // width or a RECT, so it must not be read through before the message is known.
    const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
    switch (message) {
        case TTM_ADDTOOL:
            if (!info) return FALSE;
            // Adding a tool that is already there only replaces its text, so the list holds no
            // duplicates; its flags stay as first given.
            if (Tool* tool = FindTool(s, info))
                tool->text = ToolText(info);
            else
                s.tools.push_back({info->uFlags, info->hwnd, info->uId, ToolText(info)});
            return TRUE;
        case TTM_DELTOOL: {
            size_t index = 0;
            if (FindTool(s, info, &index)) {
                s.tools.erase(s.tools.begin() + static_cast<std::ptrdiff_t>(index));
                if (s.trackedTool == index && w.widget) w.widget->hide();
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(s.tools.size());
        case TTM_UPDATETIPTEXT:
            if (Tool* tool = FindTool(s, info)) {
                tool->text = ToolText(info);
                if (w.widget && w.widget->isVisible()) LayOutTip(w);
            }
            return 0;
        case TTM_GETTEXT: {
            Tool* tool = FindTool(s, info);
            // A tool found means `info` isn't null, so lpszText can be read. Here it is the
            // caller's buffer; without a size in wParam it is taken to hold 80 characters.
            if (!tool || !info->lpszText) return 0;
            return CopyText(tool->text, wParam ? wParam : 80, reinterpret_cast<LPARAM>(info->lpszText));
        }
        case TTM_TRACKPOSITION:
            // Kept while the tip is hidden too: the next LayOutTip places the window there.
            s.position = QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (w.widget && w.widget->isVisible()) w.widget->move(s.position);
            return 0;
        case TTM_TRACKACTIVATE: {
            size_t index = 0;
            if (!wParam) {
                s.tracking = false;
                if (w.widget) w.widget->hide();
            } else if (FindTool(s, info, &index) && s.active) {
                s.tracking = true;
                s.trackedTool = index;
                // Laid out before it is shown, so the tip doesn't appear with the size of the
                // previous text.
                LayOutTip(w);
                if (w.widget) w.widget->show();
            }
            return 0;
        }
        case TTM_ACTIVATE:
            s.active = wParam != 0;
            if (!s.active && w.widget) w.widget->hide();
            return 0;
        case TTM_SETMAXTIPWIDTH:
            // Returns the width it replaces. The new one counts from the next layout on.
            return std::exchange(s.maxWidth, static_cast<int>(lParam));
        case TTM_GETMAXTIPWIDTH:
            return s.maxWidth;
        case TTM_SETTIPBKCOLOR:
            s.background = static_cast<COLORREF>(wParam);
            if (w.widget) w.widget->update();
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            s.foreground = static_cast<COLORREF>(wParam);
            if (w.widget) w.widget->update();
            return 0;
        case TTM_GETTIPBKCOLOR:
            return s.background;
        case TTM_GETTIPTEXTCOLOR:
            return s.foreground;
        case TTM_SETMARGIN:
            if (lParam) s.margin = *reinterpret_cast<const RECT*>(lParam);
            return 0;
        case TTM_GETMARGIN:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = s.margin;
            return 0;
        case WM_SETFONT: {
            // The default handling goes first, as LayOutTip measures with the widget's font and
            // must see the new one.
            const LRESULT r = DefaultWindowProc(w, message, wParam, lParam);
            if (w.widget && w.widget->isVisible()) LayOutTip(w);
            return r;
        }
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

// The device context of the window's paint in progress, or null when it isn't painting. It belongs
// to paintEvent, so callers must neither delete it nor keep it.
HDC CurrentPaintDC(HWND window) {
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it)
        if (it->window == window) return it->dc;
    return nullptr;
}

QWidget* CreatePlatformWidget(WindowObject& w, const CreateParams& p) { return CreatePlatform(w, p); }

// Ties each class name to its create function and its procedure. The names are also used as
// literals elsewhere: IsAutoRadio compares with "Button" and ComboWidget attaches its list as
// "ComboLBox".
void RegisterBuiltInClasses() {
    RegisterControlClass({kPlatformWindowClass, CreatePlatform, PlatformProc});
    RegisterControlClass({"Button", CreateButton, ButtonProc});
    RegisterControlClass({"Edit", CreateEdit, EditProc});
    RegisterControlClass({"Static", CreateStatic, StaticProc});
    RegisterControlClass({"ListBox", CreateListBox, ListProc});
    // Made only by a combo box, over its own list (AttachWidget).
    RegisterControlClass({"ComboLBox", nullptr, ListProc});
    RegisterControlClass({"ComboBox", CreateComboBox, ComboProc});
    RegisterControlClass({TOOLTIPS_CLASS, CreateToolTip, ToolTipProc});
    RegisterDialogClass();
}

}  // namespace platform::ui

using namespace platform::ui;

// Works only inside a WM_PAINT sent by PlatformWidget, when the window has a frame on the stack;
// otherwise it returns null and leaves `paint` as it was. `paint` itself may be null.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it)
        if (it->window == window) {
            if (paint) {
                paint->hdc = it->dc;
                paint->fErase = FALSE;
                // RECT's right and bottom lie one past the last pixel, while QRect::right() is the
                // last pixel itself, so they are computed: left 10 and width 20 give 30.
                paint->rcPaint = {it->rect.left(), it->rect.top(), it->rect.left() + it->rect.width(),
                                  it->rect.top() + it->rect.height()};
            }
            return it->dc;
        }
    return nullptr;
}

// Nothing to release: paintEvent pops the frame and deletes the device context once WM_PAINT
// returns.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Sets the state through BM_SETCHECK, so it sends no BN_CLICKED and doesn't clear the other radio
// buttons of a group. FALSE when the dialog has no such control.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}
