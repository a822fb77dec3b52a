// Qt's input turned into messages: mouse, keys, focus, size and closing of a window's widgets go
// through the loop's filters and the dialog keys to the window, and on to Qt when it lets them. Also
// the focus and the cursor.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    };
    for (const auto& k : kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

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
                return fromClient && Mouse(*w, static_cast<QMouseEvent&>(*e));
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return (fromClient || fromWidget || object == w->keys.data()) &&
                       Key(*w, static_cast<QKeyEvent&>(*e));
            case QEvent::FocusIn:
                if (fromWidget) DispatchFromQt(*w, WM_SETFOCUS, 0, 0);
                return false;
            case QEvent::FocusOut:
                if (fromWidget) DispatchFromQt(*w, WM_KILLFOCUS, 0, 0);
                return false;
            case QEvent::Resize:
                if (fromClient) {
                    const QSize s = static_cast<QResizeEvent*>(e)->size();
                    DispatchFromQt(*w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s.width(), s.height()));
                }
                return false;
            case QEvent::Close:
                if (!fromWidget || w->IsChild()) return false;
                e->ignore();
                Dispatch(*w, WM_CLOSE, 0, 0);
                return true;
            default:
                return false;
        }
    }

private:
    // Both true when the event stops here: the window handled its message and kept it from Qt.
    bool Mouse(WindowObject& w, QMouseEvent& e) {
        const UINT message =
            e.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e.type(), e.button());
        if (!message) return false;
        const QPoint p = e.position().toPoint();
        MSG m{m_handle,       message,      MouseKeys(e.buttons(), e.modifiers()), MAKELPARAM(p.x(), p.y()),
              GetTickCount(), CursorPoint()};
        return !RouteInput(w, m);
    }

    bool Key(WindowObject& w, QKeyEvent& e) {
        const WPARAM vk = VirtualKey(e.key());
        const bool down = e.type() == QEvent::KeyPress;
        if (vk) {
            MSG m{m_handle, down ? WM_KEYDOWN : WM_KEYUP, vk, 1, GetTickCount(), CursorPoint()};
            if (!RouteInput(w, m)) return true;
        }
        // Letters without a key code of ours (Cyrillic ones) still arrive as characters.
        if (!down || e.text().isEmpty() || !FindWindow(m_handle)) return false;
        for (char c : gdi::FromQString(e.text())) {
            MSG ch{m_handle, WM_CHAR, static_cast<unsigned char>(c), 1, GetTickCount(), CursorPoint()};
            WindowObject* target = FindWindow(m_handle);
            if (!target || !RouteInput(*target, ch)) return true;
        }
        return false;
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
