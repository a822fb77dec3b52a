// The tool bar class over Qt's tool bar: one action a button, separators between them.
#include "platform/ui/frame/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Runs a Windows-style tool bar on a QToolBar. Messages come into ToolBarProc, which works on a
// vector of items kept in the window's ToolBarState; an item's position there is the index the
// messages use, separators counted. AddButtons turns TBBUTTON records into Qt actions, and a
// triggered action goes back to the parent as WM_COMMAND, whether the mouse or KeyWalker pressed
// it. TipAsker fetches tips through WM_NOTIFY, and RoomFollower keeps a foreign control over a
// separator. The helpers hold the window handle and look the window up again at each event. The
// image list has to be set before the buttons are added, since their icons are made at that
// moment.
struct ToolButton {
    int command;
    BYTE style;
    std::string text;
    int image;        // in the bar's image list, -1 for none
    QAction* action;  // null for a separator
    // For a button this is the same action as above; for a separator it is the sole link to its
    // place, so geometry is looked up through it and commands through the other.
    QAction* place;   // what holds the item's room on the bar
};

class KeyWalker;

struct ToolBarState : ClassState {
    std::vector<ToolButton> buttons;
    // Held as a handle and not freed here: TB_SETIMAGELIST hands the earlier list back to the
    // caller.
    HIMAGELIST images = nullptr;
    // The button the keyboard is on (TB_SETHOTITEM), -1 for none.
    int hot = -1;
    // A guarded pointer, as the widget that had the focus may be destroyed while the keyboard is
    // on the bar; it then reads as null and no focus is given back.
    QPointer<QWidget> focusBefore;
    // Made at the first SetHot and owned by the bar's widget, so one filter serves whichever
    // button is hot.
    KeyWalker* walker = nullptr;
};

// Finds the item behind a Qt action, null if there is none. The result points into the vector, so
// it holds only until a button is added or deleted.
const ToolButton* ButtonOf(WindowObject& w, const QAction* action) {
    for (const ToolButton& b : StateOf<ToolBarState>(w).buttons)
        if (b.action == action) return &b;
    return nullptr;
}

// Finds a button by its command. Separators are passed over even if their command matches, so
// callers may use the action unchecked; of two buttons with one command the first is taken. The
// pointer is good until the vector changes.
ToolButton* ButtonById(WindowObject& w, WPARAM command) {
    for (ToolButton& b : StateOf<ToolBarState>(w).buttons)
        if (b.command == static_cast<int>(command) && b.action) return &b;
    return nullptr;
}

// Asks the tool bar (and whatever is in front of it) for the tip of the button under the pointer.
class TipAsker : public QObject {
public:
    explicit TipAsker(HWND toolBar) : m_toolBar(toolBar) {}
    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* button = qobject_cast<QToolButton*>(object);
        WindowObject* w = FindWindow(m_toolBar);
        // The button's default action is the one AddButtons made for it, which leads back to the
        // item and its command.
        const ToolButton* b = w && button ? ButtonOf(*w, button->defaultAction()) : nullptr;
        if (!b) return false;
        NMTTDISPINFO info{};
        // The command travels as idFrom, by which Notify finds the button again; the rest of the
        // struct starts zeroed, so an unanswered request can be told from an answered one.
        info.hdr = {m_toolBar, static_cast<UINT_PTR>(b->command), TTN_GETDISPINFO};
        // The owner answers first (a re-bar passes the question on to its own owner), then the bar.
        if (w->parent)
            SendMessage(w->parent, WM_NOTIFY, static_cast<WPARAM>(b->command),
                        reinterpret_cast<LPARAM>(&info));
        // An answer may be text in szText or a pointer in lpszText; with neither, or with just the
        // callback marker, which is no readable string, the question goes to the bar itself.
        if (!*info.szText && (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK))
            SendMessage(m_toolBar, WM_NOTIFY, static_cast<WPARAM>(b->command),
                        reinterpret_cast<LPARAM>(&info));
        const char* text = info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK ? info.lpszText : info.szText;
        if (*text)
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), gdi::ToPlainTip(text), button);
        else
            QToolTip::hideText();
        // Taking the event keeps the button from showing Qt's own tip over this one, also when the
        // text was empty.
        return true;
    }

private:
    HWND m_toolBar;
};

// The keyboard on the bar's buttons, as on a menu bar activated by F10: it holds the focus on the
// hot button and takes the keys from it.
class KeyWalker : public QObject {
public:
    explicit KeyWalker(HWND toolBar) : m_toolBar(toolBar) {}

    // The button of that index becomes the hot one; -1 gives the focus back to where it was.
    static void SetHot(WindowObject& w, int index) {
        // Moves the keyboard to the button at the index, or ends the walk if there is none: a
        // separator or an index out of range gives a null widget and counts as -1.
        ToolBarState& s = StateOf<ToolBarState>(w);
        QWidget* before = Button(w, s.hot);
        QWidget* next = Button(w, index);
        // Nothing to do if the button is hot already. Two nulls do not stop here but run through
        // to the clearing at the end.
        if (before == next && next) return;
        if (!s.walker) {
            s.walker = new KeyWalker(w.handle);
            s.walker->setParent(w.widget.data());
        }
        // Remembered just on entering the bar. A step from button to button must not overwrite it,
        // or leaving would give the focus to a button.
        if (s.hot < 0 && next) s.focusBefore = QApplication::focusWidget();
        // Set before the focus moves, so that handlers run by the move see the new index.
        s.hot = next ? index : -1;
        // The hot button shows pressed in: a look that leaves its size, and so the bar's layout, alone.
        if (auto* button = qobject_cast<QToolButton*>(before)) {
            // The filter comes off before the focus leaves, otherwise the FocusOut of this very
            // move would reach the walker.
            button->removeEventFilter(s.walker);
            button->setDown(false);
        }
        if (auto* button = qobject_cast<QToolButton*>(next)) {
            button->installEventFilter(s.walker);
            button->setDown(true);
            button->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        // The focus goes back only if the old button still has it. After a click elsewhere it
        // belongs to the clicked widget and must stay there.
        if (before && before->hasFocus() && s.focusBefore) s.focusBefore->setFocus(Qt::OtherFocusReason);
        s.focusBefore = nullptr;
    }

    bool eventFilter(QObject*, QEvent* e) override {
        WindowObject* w = FindWindow(m_toolBar);
        if (!w) return false;
        if (e->type() == QEvent::FocusOut) {
            // A click elsewhere, or a window that came up, ends the walk; the walk's own moves do not.
            const QWidget* now = QApplication::focusWidget();
            // Qt has already named the new focus widget when FocusOut arrives; null means that no
            // widget of the program has it.
            if (!now || !IsButtonOf(*w, now)) SetHot(*w, -1);
            return false;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto& key = static_cast<QKeyEvent&>(*e);
        // Every key is the walk's while it lasts: none goes on to the window's shortcuts.
        if (e->type() == QEvent::ShortcutOverride) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which
            // then comes through this filter again and is handled below.
            e->accept();
            return true;
        }
        const int hot = StateOf<ToolBarState>(*w).hot;
        switch (key.key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
                SetHot(*w, Neighbour(*w, hot, key.key() == Qt::Key_Right ? 1 : -1));
                return true;
            case Qt::Key_Down:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space: {
                // Guarded, since giving the focus back runs other code that may destroy the button
                // before it is clicked.
                QPointer<QToolButton> button = qobject_cast<QToolButton*>(Button(*w, hot));
                // The walk ends before the click, so the command starts with the focus back in its
                // old place and may move it on, to a dialog for instance.
                SetHot(*w, -1);
                if (button) button->click();
                return true;
            }
            case Qt::Key_Escape:
            case Qt::Key_Alt:
            case Qt::Key_F10:
                SetHot(*w, -1);
                return true;
            default:
                break;
        }
        const std::string text = gdi::FromQString(key.text());
        // Takes a key that gives one byte above the space; control characters and keys without
        // text are swallowed with no effect.
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) > ' ') {
            // Looked up before the walk ends, as the focus change may run code that affects the
            // bar.
            const HWND top = WindowFromWidget(w->widget ? w->widget->window() : nullptr);
            SetHot(*w, -1);
            if (top) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(text[0]));
        }
        return true;
    }

private:
    static QWidget* Button(WindowObject& w, int index) {
        ToolBarState& s = StateOf<ToolBarState>(w);
        auto* bar = WidgetAs<QToolBar>(w);
        // Index -1, an index past the end and a bar without its widget all give null, which
        // callers read as no button.
        if (!bar || index < 0 || static_cast<size_t>(index) >= s.buttons.size()) return nullptr;
        const ToolButton& b = s.buttons[static_cast<size_t>(index)];
        return b.action ? bar->widgetForAction(b.action) : nullptr;
    }

    static bool IsButtonOf(WindowObject& w, const QWidget* widget) {
        // Separators yield null here, so the widget passed in must not be null, or it would match
        // one of them.
        for (size_t k = 0; k < StateOf<ToolBarState>(w).buttons.size(); ++k)
            if (Button(w, static_cast<int>(k)) == widget) return true;
        return false;
    }

    // The next shown, enabled button that way, round the end of the bar.
    static int Neighbour(WindowObject& w, int from, int step) {
        const int count = static_cast<int>(StateOf<ToolBarState>(w).buttons.size());
        for (int k = 1; k <= count; ++k) {
            // Adding count before the second remainder keeps the result from going negative: with
            // 5 items, from 0 and step -1, -1 % 5 is -1, plus 5 is 4, the last item. The loop's
            // final round lands on the starting item, so a lone usable button stays hot.
            const int at = ((from + step * k) % count + count) % count;
            const QWidget* button = Button(w, at);
            if (button && button->isVisible() && button->isEnabled()) return at;
        }
        return from;
    }

    HWND m_toolBar;
};

// Keeps a control over a separator's room as the bar moves and sizes the room.
class RoomFollower : public QObject {
public:
    // The room owns the follower, which goes away with it. The first Follow places the control at
    // once, without waiting for an event.
    RoomFollower(QWidget* room, HWND control) : QObject(room), m_room(room), m_control(control) {
        room->installEventFilter(this);
        Follow();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) Follow();
        return false;
    }

private:
    void Follow() {
        // Looked up by handle each time, so a control destroyed in the meantime is simply skipped.
        QWidget* control = WidgetOf(m_control);
        if (!control) return;
        const QRect r = m_room->geometry();
        const int height = std::min(control->height(), r.height());
        // The control takes the room's width and is centred in its height: a control 22 high in a
        // room 30 high starts 4 below the room's top. The coordinates are the bar's, hence the
        // control must be a child of the bar.
        control->setGeometry(r.x(), r.y() + (r.height() - height) / 2, r.width(), height);
        control->raise();
    }
    QWidget* m_room;
    HWND m_control;
};

QWidget* CreateToolBar(WindowObject& w, const CreateParams& p) {
    auto* bar = new QToolBar(p.parentWidget);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle((p.style & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    const HWND h = w.handle;
    // Captures the handle and not the WindowObject, so a window already gone is found missing when
    // the action fires. Changes made by TB_CHECKBUTTON or TB_ENABLEBUTTON do not trigger the
    // action and send no command.
    QObject::connect(bar, &QToolBar::actionTriggered, [h](QAction* action) {
        WindowObject* o = FindWindow(h);
        const ToolButton* b = o ? ButtonOf(*o, action) : nullptr;
        if (b && o->parent)
            SendMessage(o->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b->command), 0),
                        reinterpret_cast<LPARAM>(h));
    });
    return bar;
}

// No image (or none in the list) leaves the button its text alone.
void ShowImage(HIMAGELIST images, int image, QAction& action) {
    HICON icon = images && image >= 0 ? ImageList_GetIcon(images, image, 0) : nullptr;
    action.setIcon(icon ? QIcon(QPixmap::fromImage(gdi::IconImage(icon))) : QIcon());
    // ImageList_GetIcon makes a new icon that the caller must free; the pixmap has its own copy of
    // the picture by now.
    if (icon) DestroyIcon(icon);
}

LRESULT AddButtons(WindowObject& w, WPARAM count, const TBBUTTON* buttons) {
    auto* bar = WidgetAs<QToolBar>(w);
    if (!bar || !buttons) return FALSE;
    ToolBarState& s = StateOf<ToolBarState>(w);
    for (WPARAM k = 0; k < count; ++k) {
        const TBBUTTON& tb = buttons[k];
        if (tb.fsStyle & BTNS_SEP) {
            // A separator with a width keeps that room free, for a control the owner puts over it.
            QAction* place = nullptr;
            if (tb.iBitmap > 0) {
                auto* room = new QWidget(bar);
                // For a separator iBitmap is a width, so 120 keeps 120 pixels free; zero or less
                // gives an ordinary separator.
                room->setFixedWidth(tb.iBitmap);
                place = bar->addWidget(room);
            } else {
                place = bar->addSeparator();
            }
            s.buttons.push_back({tb.idCommand, tb.fsStyle, {}, -1, nullptr, place});
            continue;
        }
        // A value up to 0xFFFF cannot be a text pointer and leaves the text empty. The text is
        // copied, so the caller's buffer need not outlive the call.
        const std::string text =
            tb.iString != -1 && tb.iString > 0xFFFF ? reinterpret_cast<const char*>(tb.iString) : "";
        QAction* action = bar->addAction(gdi::ToQString(text));
        // The button shows its key letter underlined, as the text marks it with "&" (a button's text
        // taken from its action would lose the mark).
        action->setIconText(action->text());
        ShowImage(s.images, tb.iBitmap, *action);
        // Checkable goes first, since a check state counts only on a checkable action.
        action->setCheckable(tb.fsStyle & BTNS_CHECK);
        action->setChecked(tb.fsState & TBSTATE_CHECKED);
        // A button added without TBSTATE_ENABLED starts out disabled.
        action->setEnabled(tb.fsState & TBSTATE_ENABLED);
        QWidget* button = bar->widgetForAction(action);
        if (button && (w.style & TBSTYLE_TOOLTIPS)) {
            auto* asker = new TipAsker(w.handle);
            asker->setParent(button);
            button->installEventFilter(asker);
        }
        s.buttons.push_back({tb.idCommand, tb.fsStyle, text, tb.iBitmap, action, action});
    }
    return TRUE;
}

// The tool bar's own answer to a tip request: the button's text.
LRESULT Notify(WindowObject& w, const NMHDR* header) {
    if (!header || header->code != TTN_GETDISPINFO) return 0;
    // The answer is written into the sender's own struct, so the header must be the start of a
    // full NMTTDISPINFO.
    auto* info = const_cast<NMTTDISPINFO*>(reinterpret_cast<const NMTTDISPINFO*>(header));
    if (const ToolButton* b = ButtonById(w, header->idFrom)) {
        // A longer text is cut to leave room for the closing zero.
        const size_t n = std::min(b->text.size(), sizeof info->szText - 1);
        std::memcpy(info->szText, b->text.data(), n);
        info->szText[n] = 0;
        info->lpszText = info->szText;
    }
    return 0;
}

LRESULT ToolBarProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolBarState& s = StateOf<ToolBarState>(w);
    switch (message) {
        case TB_BUTTONSTRUCTSIZE:
            // The size is not needed: AddButtons steps through the array by the TBBUTTON declared
            // in the header.
            return 0;
        case TB_ADDBUTTONS:
            return AddButtons(w, wParam, reinterpret_cast<const TBBUTTON*>(lParam));
        case TB_BUTTONCOUNT:
            return static_cast<LRESULT>(s.buttons.size());
        case TB_COMMANDTOINDEX:
            for (size_t k = 0; k < s.buttons.size(); ++k)
                if (s.buttons[k].command == static_cast<int>(wParam) && s.buttons[k].action)
                    return static_cast<LRESULT>(k);
            return -1;
        case TB_ENABLEBUTTON:
        case TB_CHECKBUTTON: {
            ToolButton* b = ButtonById(w, wParam);
            if (!b) return FALSE;
            if (message == TB_ENABLEBUTTON)
                b->action->setEnabled(LOWORD(static_cast<DWORD_PTR>(lParam)) != 0);
            else
                b->action->setChecked(LOWORD(static_cast<DWORD_PTR>(lParam)) != 0);
            return TRUE;
        }
        case TB_CHANGEBITMAP: {
            ToolButton* b = ButtonById(w, wParam);
            if (!b) return FALSE;
            b->image = static_cast<int>(lParam);
            ShowImage(s.images, b->image, *b->action);
            return TRUE;
        }
        case TB_GETBITMAP: {
            const ToolButton* b = ButtonById(w, wParam);
            return b ? b->image : -1;
        }
        case TB_ISBUTTONENABLED: {
            ToolButton* b = ButtonById(w, wParam);
            return b && b->action->isEnabled();
        }
        case TB_ISBUTTONCHECKED: {
            ToolButton* b = ButtonById(w, wParam);
            return b && b->action->isChecked();
        }
        case TB_SETHOTITEM: {
            const int before = s.hot;
            // wParam is unsigned, so -1 arrives as a huge number and the signed cast turns it
            // back.
            KeyWalker::SetHot(w, static_cast<int>(static_cast<INT_PTR>(wParam)));
            return before;
        }
        case TB_GETHOTITEM:
            return s.hot;
        case TB_DELETEBUTTON: {
            if (wParam >= s.buttons.size()) return FALSE;
            // Later items move down one place, which would leave the hot index on another button;
            // the walk also has to let go of the button before it is destroyed.
            if (s.hot >= 0) KeyWalker::SetHot(w, -1);
            if (QAction* action = s.buttons[wParam].action) {
                if (auto* bar = WidgetAs<QToolBar>(w)) bar->removeAction(action);
                delete action;
            }
            s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
            return TRUE;
        }
        case TB_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            auto* bar = WidgetAs<QToolBar>(w);
            if (!rect || !bar || wParam >= s.buttons.size()) return FALSE;
            // Qt lays out lazily; this runs a pending layout now, so that a button just added has
            // its real place.
            bar->layout()->activate();
            const QWidget* item = bar->widgetForAction(s.buttons[wParam].place);
            // The RECT's right edge is exclusive while QRect::right() is not, so it is made from
            // left plus width: 10 and 20 give 30, where right() would say 29.
            const QRect r = item ? item->geometry() : bar->actionGeometry(s.buttons[wParam].place);
            *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            return TRUE;
        }
        case TB_GETMAXSIZE: {
            auto* size = reinterpret_cast<SIZE*>(lParam);
            auto* bar = WidgetAs<QToolBar>(w);
            if (!size || !bar) return FALSE;
            const QSize hint = bar->sizeHint();
            *size = {hint.width(), hint.height()};
            return TRUE;
        }
        case TB_PLACECONTROL: {
            auto* bar = WidgetAs<QToolBar>(w);
            QWidget* room =
                bar && wParam < s.buttons.size() ? bar->widgetForAction(s.buttons[wParam].place) : nullptr;
            // Refused for an index out of range, an item without a widget, or a handle with no
            // widget behind it.
            if (!room || !WidgetOf(reinterpret_cast<HWND>(lParam))) return FALSE;
            new RoomFollower(room, reinterpret_cast<HWND>(lParam));
            return TRUE;
        }
        case TB_SETIMAGELIST:
            return reinterpret_cast<LRESULT>(std::exchange(s.images, reinterpret_cast<HIMAGELIST>(lParam)));
        case TB_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(s.images);
        case WM_NOTIFY:
            return Notify(w, reinterpret_cast<const NMHDR*>(lParam));
        case WM_COMMAND:
            // A control over a separator tells the bar's owner, as the bar's buttons do.
            return w.parent ? SendMessage(w.parent, WM_COMMAND, wParam, lParam) : 0;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

// Ties the class name to the function that builds the widget and the one that answers its
// messages.
void RegisterToolBarClass() { RegisterControlClass({TOOLBARCLASSNAME, CreateToolBar, ToolBarProc}); }

}  // namespace platform::ui
