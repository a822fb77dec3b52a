// Qt's input turned into messages: mouse, keys, focus, size and closing of a window's widgets go
// through the loop's filters and the dialog keys to the window, and on to Qt when it lets them. Also
// the focus and the cursor.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <string>
#include <utility>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Time.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

POINT CursorPoint() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    const int index = button == Qt::LeftButton     ? 0
                      : button == Qt::RightButton  ? 1
                      : button == Qt::MiddleButton ? 2
                                                   : -1;
    if (index < 0) return 0;
    static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN};
    switch (type) {
        case QEvent::MouseButtonPress:
            return kDown[index];
        case QEvent::MouseButtonRelease:
            return kUp[index];
        case QEvent::MouseButtonDblClick:
            return kDouble[index];
        default:
            return 0;
    }
}

bool g_keyboardLast = false;
// Alt pressed with no other key or button since: its release opens the menu bar (WM_SYSKEYUP).
bool g_altAlone = false;
// Set while a control's own menu is asked of its widget: Qt's context menu event then goes through.
bool g_ownMenu = false;

// The keys of the numeric pad that have keys of their own on Windows.
WPARAM VirtualKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool pad = (modifiers & Qt::KeypadModifier) != 0;
    if (key == Qt::Key_Plus) return pad ? VK_ADD : VK_OEM_PLUS;
    if (key == Qt::Key_Equal) return VK_OEM_PLUS;
    if (key == Qt::Key_Minus) return pad ? VK_SUBTRACT : VK_OEM_MINUS;
    if (key == Qt::Key_Asterisk && pad) return VK_MULTIPLY;
    if (key == Qt::Key_Slash && pad) return VK_DIVIDE;
    return 0;
}

WPARAM VirtualKey(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<WPARAM>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    static constexpr struct {
        int qt;
        WPARAM vk;
    } kKeys[] = {
        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},   {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Menu, VK_APPS},
    };
    for (const auto& k : kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

// Qt hands an input event that a widget did not take on to its parent widgets; the system gives a
// window's input to that window alone. The event last turned into a message and the widget it came
// to, so that the copies Qt hands on up (to the window's own widget, to the windows around it) stay
// Qt's. Keys travel up as the same event, the mouse as copies with the same time and screen point.
struct TranslatedInput {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;
    const QEvent* event = nullptr;
    QPointer<QWidget> to;
};
TranslatedInput g_translated;

// True when the event is one already turned into a message at a widget inside this one.
bool PassedUp(QObject* object, const QInputEvent& e, QPointF global) {
    auto* widget = qobject_cast<QWidget*>(object);
    const TranslatedInput& t = g_translated;
    const bool key = e.type() == QEvent::KeyPress || e.type() == QEvent::KeyRelease ||
                     e.type() == QEvent::ShortcutOverride;
    if (widget && t.to && t.type == e.type() && t.timestamp == e.timestamp() &&
        (key ? t.event == &e : t.global == global) && widget->isAncestorOf(t.to))
        return true;
    g_translated = {e.type(), e.timestamp(), global, &e, widget};
    return false;
}

// The key the loop's filters were shown before Qt's own shortcuts (ShortcutOverride): its press that
// follows is done with when a filter took it, and goes on past the filters when none did.
struct FilteredKey {
    bool valid = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    bool taken = false;
};
FilteredKey g_filteredKey;

// Turns the Qt events of one window into its messages. Mouse events count where the client area is;
// keys also where the widget or its key child is.
class Translator : public QObject {
public:
    explicit Translator(HWND handle) : m_handle(handle) {}

    bool eventFilter(QObject* object, QEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (!w || w->dead) return false;
        const bool fromClient = object == w->Client();
        const bool fromWidget = object == w->widget.data();
        switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return fromClient && Mouse(object, *w, static_cast<QMouseEvent&>(*e));
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return (fromClient || fromWidget || object == w->keys.data()) &&
                       Key(object, *w, static_cast<QKeyEvent&>(*e));
            case QEvent::ShortcutOverride:
                return (fromClient || fromWidget || object == w->keys.data()) &&
                       BeforeShortcuts(object, static_cast<QKeyEvent&>(*e));
            case QEvent::Wheel:
                return fromClient && Wheel(*w, static_cast<QWheelEvent&>(*e));
            case QEvent::ContextMenu:
                // The window's WM_CONTEXTMENU comes from the right button's release and from the
                // keys, as the default processing makes it; Qt's own event would open a second menu.
                // The edit inside a combo box keeps Qt's menu, being no window of its own.
                if (g_ownMenu || object == w->keys.data()) return false;
                e->accept();
                return true;
            case QEvent::FocusIn:
                if (fromWidget) DispatchFromQt(*w, WM_SETFOCUS, 0, 0);
                return false;
            case QEvent::FocusOut:
                if (fromWidget) DispatchFromQt(*w, WM_KILLFOCUS, 0, 0);
                return false;
            case QEvent::Resize:
                if (fromClient) {
                    const QSize s = static_cast<QResizeEvent*>(e)->size();
                    DispatchFromQt(*w, WM_SIZE, SizeType(*w), MAKELPARAM(s.width(), s.height()));
                }
                return false;
            case QEvent::WindowStateChange:
                // Minimising leaves the client's size as it was: the window hears of it all the same.
                if (fromWidget && w->widget->isMinimized()) {
                    const QSize s = w->Client()->size();
                    DispatchFromQt(*w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(s.width(), s.height()));
                }
                return false;
            case QEvent::Close:
                // A window with a caption of its own closes as its close box asks: through WM_CLOSE.
                if (!fromWidget || (w->IsChild() && !w->titled)) return false;
                e->ignore();
                Dispatch(*w, WM_CLOSE, 0, 0);
                return true;
            default:
                return false;
        }
    }

private:
    static WPARAM SizeType(const WindowObject& w) {
        if (!w.widget) return SIZE_RESTORED;
        if (w.widget->isMinimized()) return SIZE_MINIMIZED;
        return w.widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    }

    // Both true when the event stops here: the window handled its message and kept it from Qt.
    bool Mouse(QObject* object, WindowObject& w, QMouseEvent& e) {
        const UINT message =
            e.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e.type(), e.button());
        if (!message || PassedUp(object, e, e.globalPosition())) return false;
        if (message != WM_MOUSEMOVE) g_keyboardLast = g_altAlone = false;
        const QPoint p = e.position().toPoint();
        MSG m{m_handle,       message,      MouseKeys(e.buttons(), e.modifiers()), MAKELPARAM(p.x(), p.y()),
              GetTickCount(), CursorPoint()};
        return !RouteInput(w, m);
    }

    // Where Windows puts it: the client coordinates of lParam are screen ones for the wheel.
    bool Wheel(WindowObject& w, QWheelEvent& e) {
        const int delta = e.angleDelta().y();
        if (delta == 0) return false;
        g_keyboardLast = false;
        const QPoint p = e.globalPosition().toPoint();
        const WPARAM keys = MouseKeys(e.buttons(), e.modifiers());
        MSG m{m_handle,
              WM_MOUSEWHEEL,
              MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
              MAKELPARAM(p.x(), p.y()),
              GetTickCount(),
              CursorPoint()};
        return !RouteInput(w, m);
    }

    static WPARAM KeyCode(const QKeyEvent& e) {
        const WPARAM vk = VirtualKey(e.key(), e.modifiers());
        return vk ? vk : VirtualKey(e.key());
    }

    // F10 is a system key, as the key that opens the menu bar; so is the release of an Alt pressed
    // alone.
    static UINT KeyMessage(WPARAM vk, bool down) {
        if (vk == VK_F10) return down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
        if (vk == VK_MENU && !down && std::exchange(g_altAlone, false)) return WM_SYSKEYUP;
        return down ? WM_KEYDOWN : WM_KEYUP;
    }

    // The loop's filters (accelerators, hot keys) see a key before Qt's own shortcuts do, as the
    // message loop translates a key before anything else handles it. True when a filter took it.
    bool BeforeShortcuts(QObject* object, QKeyEvent& e) {
        const WPARAM vk = KeyCode(e);
        if (!vk || PassedUp(object, e, {})) return false;
        g_keyboardLast = true;
        MSG m{m_handle, KeyMessage(vk, true), vk, 1, GetTickCount(), CursorPoint()};
        const bool taken = RunLoopFilters(m);
        g_filteredKey = {true, e.key(), e.modifiers(), e.timestamp(), taken};
        if (taken) e.accept();
        return taken;
    }

    bool Key(QObject* object, WindowObject& w, QKeyEvent& e) {
        // A key the view inside an MDI child left stops at the child: Qt's sub-window would act on
        // some (Ctrl+Tab) that are no keys of the system's MDI.
        if (PassedUp(object, e, {})) return (w.exStyle & WS_EX_MDICHILD) && object == w.widget.data();
        const WPARAM vk = KeyCode(e);
        const bool down = e.type() == QEvent::KeyPress;
        if (down) {
            g_keyboardLast = true;
            if (!e.isAutoRepeat()) g_altAlone = vk == VK_MENU;
        }
        bool filtersDone = false;
        if (down && g_filteredKey.valid) {
            const FilteredKey seen = std::exchange(g_filteredKey, {});
            if (seen.key == e.key() && seen.modifiers == e.modifiers() && seen.timestamp == e.timestamp()) {
                if (seen.taken) return true;
                filtersDone = true;
            }
        }
        // A key the window handled still types its character, as TranslateMessage makes it before
        // the key reaches the window; a key a filter or the dialog took does not.
        bool handled = false;
        if (vk) {
            MSG m{m_handle, KeyMessage(vk, down), vk, 1, GetTickCount(), CursorPoint()};
            bool filtered = false;
            if (!RouteInput(w, m, &filtered, filtersDone)) {
                if (filtered) return true;
                handled = true;
            }
        }
        // Letters without a key code of ours (Cyrillic ones) still arrive as characters.
        if (!down || e.text().isEmpty() || !FindWindow(m_handle)) return handled;
        std::string text = gdi::FromQString(e.text());
        // With Ctrl a letter types its control character, as on Windows (Ctrl+V is 0x16); with Alt
        // alone it is a menu's key.
        const bool control = (e.modifiers() & Qt::ControlModifier) != 0;
        const bool alt = (e.modifiers() & Qt::AltModifier) != 0;
        if (control && !alt)
            for (char& c : text)
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c & 0x1F);
        const UINT charMessage = alt && !control ? WM_SYSCHAR : WM_CHAR;
        for (char c : text) {
            MSG ch{m_handle, charMessage, static_cast<unsigned char>(c), 1, GetTickCount(), CursorPoint()};
            WindowObject* target = FindWindow(m_handle);
            if (!target || !RouteInput(*target, ch)) return true;
        }
        return handled;
    }

    HWND m_handle;
};

}  // namespace

void InstallTranslator(WindowObject& w) {
    QWidget* widget = w.widget.data();
    auto* translator = new Translator(w.handle);
    translator->setParent(widget);
    w.translator.reset(translator);
    widget->installEventFilter(translator);
    if (w.client != widget) w.client->installEventFilter(translator);
    if (w.keys) w.keys->installEventFilter(translator);
}

void RemoveTranslator(WindowObject& w) {
    if (!w.translator) return;
    if (w.widget) w.widget->removeEventFilter(w.translator.get());
    if (w.client) w.client->removeEventFilter(w.translator.get());
    if (w.keys) w.keys->removeEventFilter(w.translator.get());
    w.translator->deleteLater();
    w.translator.release();
}

bool LastInputWasKeyboard() { return g_keyboardLast; }

void ShowQtContextMenu(WindowObject& w, LPARAM point) {
    QWidget* widget = w.widget.data();
    if (!widget) return;
    const bool fromKeys = point == -1 || static_cast<DWORD>(point) == 0xFFFFFFFF;
    const QPoint global = fromKeys ? widget->mapToGlobal(widget->rect().center())
                                   : QPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point));
    QContextMenuEvent event(fromKeys ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                            widget->mapFromGlobal(global), global, QGuiApplication::keyboardModifiers());
    const bool saved = std::exchange(g_ownMenu, true);
    QCoreApplication::sendEvent(widget, &event);
    g_ownMenu = saved;
}

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace platform::ui

using namespace platform::ui;

HWND SetFocus(HWND window) {
    const HWND previous = GetFocus();
    if (WindowObject* w = FindWindow(window); w && w->widget) w->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() { return WindowFromWidget(QApplication::focusWidget()); }

HWND GetActiveWindow() { return WindowFromWidget(QApplication::activeWindow()); }

BOOL SetForegroundWindow(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (!widget) return FALSE;
    widget->window()->raise();
    widget->window()->activateWindow();
    return TRUE;
}

short GetKeyState(int virtualKey) {
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    const bool down = (virtualKey == static_cast<int>(VK_SHIFT) && (m & Qt::ShiftModifier)) ||
                      (virtualKey == static_cast<int>(VK_CONTROL) && (m & Qt::ControlModifier)) ||
                      (virtualKey == static_cast<int>(VK_MENU) && (m & Qt::AltModifier));
    return down ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = CursorPoint();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}
