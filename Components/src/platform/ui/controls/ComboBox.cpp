// The "ComboBox" class over a Qt combo box: a drop-down list, or with an edit for CBS_DROPDOWN and
// CBS_SIMPLE. Its list gets a handle of its own ("ComboLBox") when it first drops down. Changes made
// by messages notify nobody, as on Windows.
#include "platform/ui/controls/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>
#include <climits>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/ItemList.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::FromQString;
using gdi::ToQString;

struct ComboState : ClassState {
    HWND list = nullptr;
    size_t limit = 0;
};

// One item of an owner-drawn combo box, drawn by its parent into the painter's rectangle.
void SendDrawItem(HWND handle, QPainter& painter, const QRect& rect, int row, LPARAM data, UINT state) {
    WindowObject* w = FindWindow(handle);
    if (!w) return;
    painter.save();
    const HDC dc = gdi::CreatePainterDC(painter);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(w->id);
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = handle;
    item.hDC = dc;
    item.rcItem = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    item.itemData = static_cast<ULONG_PTR>(data);
    SendMessage(w->parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    DeleteDC(dc);
    painter.restore();
}

class ComboOwnerDrawDelegate : public QStyledItemDelegate {
public:
    ComboOwnerDrawDelegate(HWND handle, QObject* parent) : QStyledItemDelegate(parent), m_handle(handle) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        auto* model = const_cast<QAbstractItemModel*>(index.model());
        SendDrawItem(m_handle, *painter, option.rect, index.row(), ItemData(model, index.row()),
                     (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0);
    }

private:
    HWND m_handle;
};

// While the list of a combo box with an edit is down, what is typed goes on into the edit, as on
// Windows, where the edit keeps the focus; Qt's list would take the keys for its own search. The
// list keeps the keys that move in it, choose from it or close it.
class TypingThrough : public QObject {
public:
    explicit TypingThrough(QComboBox* combo) : QObject(combo), m_combo(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        QLineEdit* edit = m_combo->lineEdit();
        const auto* key = static_cast<QKeyEvent*>(e);
        if (!edit || (key->modifiers() & Qt::AltModifier)) return false;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_F4:
                return false;
            default:
                break;
        }
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<ushort>(key->count()));
        QApplication::sendEvent(edit, &copy);
        return true;
    }

private:
    QComboBox* m_combo;
};

class ComboWidget : public QComboBox {
public:
    ComboWidget(HWND handle, QWidget* parent) : QComboBox(parent), m_handle(handle) {}

    void showPopup() override {
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        ComboState& state = StateOf<ComboState>(*w);
        if (!IsWindow(state.list))
            state.list = AttachWidget(view(), view()->viewport(), "ComboLBox", m_handle, WS_VSCROLL);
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

protected:
    // An owner-drawn box draws its frame and button; the parent draws the item in its field.
    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (!w || !(w->style & CBS_OWNERDRAWFIXED)) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        if (const int row = currentIndex(); row >= 0)
            SendDrawItem(m_handle, painter, field, row, ItemData(model(), row),
                         ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0));
    }

private:
    HWND m_handle;
};

QWidget* CreateComboBox(WindowObject& w, const CreateParams& p) {
    auto* combo = new ComboWidget(w.handle, p.parentWidget);
    const DWORD type = p.style & 0x3;
    combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    if (combo->isEditable()) {
        // A Windows combo box completes nothing in its edit by itself.
        combo->setCompleter(nullptr);
        combo->view()->installEventFilter(new TypingThrough(combo));
    }
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(30);
    combo->view()->setTextElideMode(Qt::ElideNone);
    if (p.style & CBS_OWNERDRAWFIXED) combo->setItemDelegate(new ComboOwnerDrawDelegate(w.handle, combo));
    const HWND h = w.handle;
    QObject::connect(combo, &QComboBox::activated, [h] {
        if (WindowObject* o = FindWindow(h)) NotifyParent(*o, CBN_SELCHANGE);
    });
    w.keys = combo->lineEdit();
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, [h] {
            if (WindowObject* o = FindWindow(h)) NotifyParent(*o, CBN_EDITCHANGE);
        });
    return combo;
}

// The combo box as a message finds it.
struct Combo {
    WindowObject& w;
    QComboBox* combo;
    QAbstractItemModel* model;
    int count;

    bool Has(int row) const { return row >= 0 && row < count; }
    // A change Qt would report as the user's.
    template <class Change>
    void Quietly(Change&& change) {
        QSignalBlocker block(combo);
        change();
    }
};

// Row -1 is the end; a sorted combo box finds the place itself when adding.
LRESULT InsertString(Combo& c, int row, const char* text, bool add) {
    int r = -1;
    // Qt selects the first item put into an empty combo box; a Windows one stays unselected.
    const int selected = c.combo->currentIndex();
    c.Quietly([&] {
        r = add ? InsertItem(c.model, -1, text, c.w.style & CBS_SORT) : InsertItem(c.model, row, text, false);
        if (selected < 0) c.combo->setCurrentIndex(-1);
    });
    return r < 0 ? CB_ERR : r;
}

LRESULT DeleteString(Combo& c, int row) {
    if (!c.Has(row)) return CB_ERR;
    c.Quietly([&] { c.combo->removeItem(row); });
    return c.count - 1;
}

LRESULT SetCurSel(Combo& c, int row) {
    c.Quietly([&] { c.combo->setCurrentIndex(c.Has(row) ? row : -1); });
    return c.Has(row) ? row : CB_ERR;
}

LRESULT GetItemText(Combo& c, int row, LPARAM buffer) {
    if (!c.Has(row)) return CB_ERR;
    return CopyText(ItemText(c.model, row, c.combo->modelColumn()), static_cast<WPARAM>(-1) >> 1, buffer);
}

LRESULT GetItemTextLength(Combo& c, int row) {
    if (!c.Has(row)) return CB_ERR;
    return static_cast<LRESULT>(ItemText(c.model, row, c.combo->modelColumn()).size());
}

LRESULT SelectString(Combo& c, int after, const char* text) {
    const int r = FindItem(c.model, after, text, false);
    if (r < 0) return CB_ERR;
    c.Quietly([&] { c.combo->setCurrentIndex(r); });
    return r;
}

LRESULT ShowDropDown(Combo& c, bool show) {
    if (show)
        c.combo->showPopup();
    else
        c.combo->hidePopup();
    return TRUE;
}

// 0 lifts the limit, to the longest text a Qt line edit takes.
LRESULT LimitText(Combo& c, WPARAM characters) {
    StateOf<ComboState>(c.w).limit = characters;
    if (c.combo->lineEdit())
        c.combo->lineEdit()->setMaxLength(characters ? static_cast<int>(std::min<WPARAM>(characters, INT_MAX))
                                                     : 32767);
    return TRUE;
}

// Only the edit of a combo box has a text of its own.
LRESULT SetText(Combo& c, LPARAM text) {
    if (!c.combo->isEditable()) return CB_ERR;
    DefaultWindowProc(c.w, WM_SETTEXT, 0, text);
    c.combo->setEditText(ToQString(c.w.text));
    return TRUE;
}

LRESULT ComboProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* combo = WidgetAs<QComboBox>(w);
    if (!combo) return DefaultWindowProc(w, message, wParam, lParam);
    Combo c{w, combo, combo->model(), combo->count()};
    const int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
            return InsertString(c, row, TextArg(lParam), message == CB_ADDSTRING);
        case CB_DELETESTRING:
            return DeleteString(c, row);
        case CB_RESETCONTENT:
            c.Quietly([&] { combo->clear(); });
            return 0;
        case CB_GETCOUNT:
            return c.count;
        case CB_GETCURSEL:
            return combo->currentIndex();
        case CB_SETCURSEL:
            return SetCurSel(c, row);
        case CB_GETLBTEXT:
            return GetItemText(c, row, lParam);
        case CB_GETLBTEXTLEN:
            return GetItemTextLength(c, row);
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            const int r = FindItem(c.model, row, TextArg(lParam), message == CB_FINDSTRINGEXACT);
            return r < 0 ? CB_ERR : r;
        }
        case CB_SELECTSTRING:
            return SelectString(c, row, TextArg(lParam));
        case CB_GETITEMDATA:
            return c.Has(row) ? ItemData(c.model, row) : CB_ERR;
        case CB_SETITEMDATA:
            return c.Has(row) ? SetItemData(c.model, row, lParam) : CB_ERR;
        case CB_SHOWDROPDOWN:
            return ShowDropDown(c, wParam != 0);
        case CB_GETDROPPEDSTATE:
            return combo->view()->isVisible() ? TRUE : FALSE;
        case CB_LIMITTEXT:
            return LimitText(c, wParam);
        case CB_SETEDITSEL: {
            QLineEdit* edit = combo->lineEdit();
            if (!edit) return CB_ERR;
            const int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
            const int length = static_cast<int>(edit->text().size());
            const int to = end < 0 || end > length ? length : end;
            if (start < 0) {
                edit->deselect();
                edit->setCursorPosition(to);
            } else {
                edit->setSelection(std::min(start, to), to - std::min(start, to));
            }
            return TRUE;
        }
        case CB_SETDROPPEDWIDTH:
            combo->view()->setMinimumWidth(static_cast<int>(wParam));
            return std::max(combo->width(), static_cast<int>(wParam));
        case CB_GETDROPPEDWIDTH:
            return std::max(combo->width(), combo->view()->minimumWidth());
        case CB_SETCUEBANNER:
            if (!combo->lineEdit()) return FALSE;
            combo->lineEdit()->setPlaceholderText(ToQString(TextArg(lParam)));
            return TRUE;
        case CB_GETCUEBANNER:
            if (!combo->lineEdit()) return 0;
            return CopyText(FromQString(combo->lineEdit()->placeholderText()), lParam, wParam);
        case WM_SETTEXT:
            return SetText(c, lParam);
        case WM_GETTEXT:
            return CopyText(FromQString(combo->currentText()), wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(FromQString(combo->currentText()).size());
        case WM_CTLCOLORLISTBOX:
            if (w.parent) return SendMessage(w.parent, message, wParam, lParam);
            break;
        case WM_SETFOCUS:
            NotifyParent(w, CBN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, CBN_KILLFOCUS);
            break;
        case WM_SETFONT: {
            // The field's height follows its font.
            const LRESULT result = DefaultWindowProc(w, message, wParam, lParam);
            if (FindWindow(w.handle) && w.widget) ResizeWidget(w, w.widget->width(), w.widget->height());
            return result;
        }
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() { RegisterControlClass({"ComboBox", CreateComboBox, ComboProc}); }

}  // namespace platform::ui
