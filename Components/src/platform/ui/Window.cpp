/*
 * Implements windows, messages and timers in the Win32 manner on top of Qt widgets. Each window is
 * a WindowObject found by handle in a global map; an event filter turns the widget's Qt events
 * into messages, and these run through message filters, dialog keys, the chain of attached
 * WindowImpl objects and last the class procedure. What nobody handles is passed on to Qt through
 * the record's passToQt flag. A handler may destroy the window it runs for, so code keeps handles
 * and looks the record up again after a dispatch, while DispatchGuard delays freeing it. Widgets
 * are created on the GUI thread; other threads reach it through the Dispatcher.
 */
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WindowObject.h"

namespace platform::ui {

void RegisterBuiltInClasses();  // Controls.cpp

namespace {

// --- handles -------------------------------------------------------------------------------------

std::mutex g_windowsLock;
// Guarded by g_windowsLock, as is the handle counter. The lock covers the map only, not the fields
// of the records it points to.
std::unordered_map<HWND, WindowObject*> g_windows;
// Grows by 4 for each window (the first handle is 0x10004) and never goes back, so a handle kept
// after its window is gone finds nothing rather than a newer window.
std::uintptr_t g_nextHandle = 0x10000;
// The implementation waiting for the next window made on this thread. InstallPendingImpl takes it
// before the class creates the widget, so it hears the window's messages from the very first.
thread_local WindowImpl* g_pendingImpl = nullptr;
// In order of adding; RunFilters goes from the newest to the oldest. No lock guards the list, so
// it is to be used from the GUI thread only.
std::vector<MessageFilter*> g_filters;

HWND NewHandle() {
    std::lock_guard guard(g_windowsLock);
    g_nextHandle += 4;
    return reinterpret_cast<HWND>(g_nextHandle);
}

void Register(WindowObject* w) {
    std::lock_guard guard(g_windowsLock);
    g_windows[w->handle] = w;
}

void Unregister(HWND h) {
    std::lock_guard guard(g_windowsLock);
    g_windows.erase(h);
}

bool IsGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// --- posting -------------------------------------------------------------------------------------

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
    explicit PostedMessageEvent(const MSG& m) : QEvent(kPostedMessage), message(m) {}
    MSG message;
};

class Dispatcher : public QObject {
public:
    // The window may have gone between posting and delivery; its message is then dropped. A
    // message posted to no window still goes on, since the filters may want it.
    bool event(QEvent* e) override {
        if (e->type() != kPostedMessage) return QObject::event(e);
        MSG m = static_cast<PostedMessageEvent*>(e)->message;
        if (!m.hwnd || FindWindow(m.hwnd)) DeliverLoopMessage(m);
        return true;
    }
};

std::atomic<Dispatcher*> g_dispatcher{nullptr};

// Made on first use and only on the GUI thread, because a QObject handles its events in the thread
// that created it. Other threads get null until then. The application owns it, and the destroyed
// handler clears the pointer so that nobody posts to a freed object.
Dispatcher* GetDispatcher() {
    Dispatcher* d = g_dispatcher.load();
    if (!d && IsGuiThread()) {
        d = new Dispatcher;
        d->setParent(QCoreApplication::instance());
        g_dispatcher.store(d);
        QObject::connect(d, &QObject::destroyed, [] { g_dispatcher.store(nullptr); });
    }
    return d;
}

// --- dispatch ------------------------------------------------------------------------------------

struct DispatchGuard {
    // Counts the dispatches running on the record. Finalize frees a record only at depth 0;
    // otherwise it marks it dead and the outermost guard deletes it here. That is why CallChain
    // can still read `dead` after a handler has destroyed the window.
    explicit DispatchGuard(WindowObject* w) : window(w) { ++w->dispatchDepth; }
    ~DispatchGuard() {
        if (--window->dispatchDepth == 0 && window->dead) delete window;
    }
    WindowObject* window;
};

// The implementations below position `below` of the chain, then the class.
LRESULT CallChain(WindowObject& w, size_t below, UINT message, WPARAM wParam, LPARAM lParam) {
    // `next` is one above the implementation to call, so the chain runs from the last attached
    // down to the first.
    size_t next = std::min(below, w.chain.size());
    while (next > 0 && !w.dead) {
        WindowImpl* impl = w.chain[next - 1];
        LRESULT result = 0;
        if (impl->ProcessWindowMessage(w.handle, message, wParam, lParam, result)) return result;
        if (w.dead) return 0;
        // The handler may have changed the chain, so its place is searched again. With {A, B, C},
        // C runs first; unchanged, C is found at index 2 and B follows. If C detached itself,
        // min(3 - 1, 2) = 2 leads to B as well. One that C attached above itself does not hear the
        // current message.
        auto it = std::find(w.chain.begin(), w.chain.end(), impl);
        next = it == w.chain.end() ? std::min(next - 1, w.chain.size())
                                   : static_cast<size_t>(it - w.chain.begin());
    }
    if (w.dead) return 0;
    return w.cls->proc(w, message, wParam, lParam);
}

LRESULT Dispatch(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchGuard guard(&w);
    return CallChain(w, w.chain.size(), message, wParam, lParam);
}

// A message made from a Qt event: true when Qt should handle the event as well.
bool DispatchFromQt(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchGuard guard(&w);
    // A handler can cause further Qt events on the same window, each with its own answer. Saving
    // the flag and putting it back keeps an inner event from deciding for the outer one. It starts
    // as false, so an event counts as handled unless something down the chain sets the flag.
    const bool saved = std::exchange(w.passToQt, false);
    CallChain(w, w.chain.size(), message, wParam, lParam);
    return std::exchange(w.passToQt, saved);
}

bool RunFilters(MSG& m) {
    // Runs over a copy, since a filter may add or remove filters. Before each call the live list
    // is checked again, because a filter removed meanwhile may already be destroyed.
    const std::vector<MessageFilter*> filters = g_filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (std::find(g_filters.begin(), g_filters.end(), *it) == g_filters.end()) continue;
        if ((*it)->PreTranslateMessage(&m)) return true;
    }
    return false;
}

HWND TopLevelOf(HWND h) {
    // Climbs through parents as long as the window is a child. Owners are not followed: an owned
    // dialog is its own top level.
    WindowObject* w = FindWindow(h);
    while (w && w->IsChild() && w->parent) {
        WindowObject* p = FindWindow(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

bool IsDialogWindow(HWND h) {
    WindowObject* w = FindWindow(h);
    return w && w->cls->name == kDialogClass;
}

// An input message as the loop handles it: filters, dialog keys, then the window. True when Qt
// should handle the event too.
bool RouteInput(WindowObject& w, MSG& m) {
    // Copied first, because a filter or the dialog handling may destroy the window and leave `w`
    // dangling. From here on the record is reached only by a new lookup.
    const HWND handle = w.handle;
    if (RunFilters(m)) return false;
    // Only key presses and characters are offered to the dialog; key releases and mouse messages
    // go straight to the window.
    if (m.message == WM_KEYDOWN || m.message == WM_CHAR) {
        const HWND top = TopLevelOf(handle);
        if (IsDialogWindow(top) && IsDialogMessage(top, &m)) return false;
    }
    WindowObject* target = FindWindow(handle);
    return target ? DispatchFromQt(*target, m.message, m.wParam, m.lParam) : true;
}

POINT CursorPoint() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

// --- input translation ----------------------------------------------------------------------------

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
    // Other buttons, such as the side ones, have no message here; 0 makes the event filter leave
    // the event to Qt.
    if (index < 0) return 0;
    static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // A double click of the middle button arrives as another WM_MBUTTONDOWN.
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
    // For digits and Latin letters Qt's key numbers equal the virtual-key codes (Key_A is 0x41),
    // so they pass unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<WPARAM>(key);
    // Both series are consecutive: F5 is 4 above F1, which gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        default:
            // No virtual key. The event filter then sends no WM_KEYDOWN or WM_KEYUP, but the text
            // of the key can still become WM_CHAR.
            return 0;
    }
}

// Turns the Qt events of one window into its messages.
class Translator : public QObject {
public:
    explicit Translator(HWND handle) : m_handle(handle) {}

    // Returning true stops the event, false lets Qt go on with it. RouteInput answers the other
    // way round (true means Qt should handle it too), hence the negations below. The filter keeps
    // the handle rather than the record, so an event that comes after the window's end finds
    // nothing and is left to Qt.
    bool eventFilter(QObject* object, QEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (!w || w->dead) return false;
        const bool fromClient = object == w->Client();
        const bool fromWidget = object == w->widget.data();
        switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                // Only the client widget's mouse events count, so that the position is in client
                // coordinates. The same event seen on the outer widget is passed by.
                if (!fromClient) return false;
                auto* me = static_cast<QMouseEvent*>(e);
                const UINT message =
                    e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), me->button());
                if (!message) return false;
                const QPoint p = me->position().toPoint();
                MSG m{m_handle,
                      message,
                      MouseKeys(me->buttons(), me->modifiers()),
                      MAKELPARAM(p.x(), p.y()),
                      GetTickCount(),
                      CursorPoint()};
                return !RouteInput(*w, m);
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                if (!fromClient && !fromWidget && object != w->keys.data()) return false;
                auto* ke = static_cast<QKeyEvent*>(e);
                const WPARAM vk = VirtualKey(ke->key());
                const bool down = e->type() == QEvent::KeyPress;
                if (vk) {
                    MSG m{m_handle, down ? WM_KEYDOWN : WM_KEYUP, vk, 1, GetTickCount(), CursorPoint()};
                    // A key press that was handled ends here, and its character is not sent. When
                    // it comes back for Qt, the text below still follows as WM_CHAR.
                    if (!RouteInput(*w, m)) return true;
                }
                // Letters without a key code of ours (Cyrillic ones) still arrive as characters.
                if (!down || ke->text().isEmpty() || !FindWindow(m_handle)) return false;
                for (char c : gdi::FromQString(ke->text())) {
                    // One message for each byte of the converted text. The cast to unsigned char
                    // keeps bytes above 0x7F positive: 0xE0 arrives as 224 and not as a
                    // sign-extended value.
                    MSG ch{m_handle, WM_CHAR,        static_cast<unsigned char>(c),
                           1,        GetTickCount(), CursorPoint()};
                    WindowObject* target = FindWindow(m_handle);
                    if (!target || !RouteInput(*target, ch)) return true;
                }
                return false;
            }
            case QEvent::FocusIn:
                // Focus messages only inform the window: the answer is ignored and false is
                // returned, so that Qt always does its own focus work.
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
                // Ignoring the event keeps Qt from closing the widget by itself. The decision lies
                // with WM_CLOSE: a handler may keep the window, and DefaultWindowProc destroys it.
                e->ignore();
                Dispatch(*w, WM_CLOSE, 0, 0);
                return true;
            default:
                return false;
        }
    }

private:
    HWND m_handle;
};

// --- destruction ---------------------------------------------------------------------------------

void Collect(HWND h, std::vector<HWND>& order) {
    // Lists a window, then its children, then the top-level windows it owns, each with its own
    // subtree. For a window A with child B and owned dialog C the order is A, B, C. DestroyTree
    // goes forward for WM_DESTROY and backward for WM_NCDESTROY, so parents hear the first before
    // their children and the second after them.
    order.push_back(h);
    WindowObject* w = FindWindow(h);
    if (!w) return;
    for (HWND child : std::vector<HWND>(w->children)) Collect(child, order);
    std::vector<HWND> owned;
    {
        // The block ends the lock before the recursion: FindWindow takes the same mutex, which
        // cannot be locked twice by one thread.
        std::lock_guard guard(g_windowsLock);
        for (auto& [handle, o] : g_windows)
            if (o->owner == h && !o->IsChild()) owned.push_back(handle);
    }
    // The hash map gives no useful order; since handles only grow, sorting them yields the order
    // of creation.
    std::sort(owned.begin(), owned.end());
    for (HWND o : owned) Collect(o, order);
}

// Ends the record after WM_NCDESTROY: first it cuts every way to it (timers, parent's list, handle
// map, event filter), then it tells the implementations. Nothing may use `w` after the call unless
// a DispatchGuard holds it.
void Finalize(WindowObject* w) {
    const HWND h = w->handle;
    for (auto& [id, timer] : w->timers) delete timer;
    w->timers.clear();
    if (WindowObject* parent = FindWindow(w->parent)) std::erase(parent->children, h);
    Unregister(h);
    if (w->translator) {
        if (w->widget) w->widget->removeEventFilter(w->translator.get());
        if (w->client) w->client->removeEventFilter(w->translator.get());
        if (w->keys) w->keys->removeEventFilter(w->translator.get());
        // The filter may be running right now, further up the stack, so it is freed from the event
        // loop. release() gives up the record's ownership, which would otherwise free it a second
        // time.
        w->translator->deleteLater();
        w->translator.release();
    }
    // The chain is moved out and every m_hWnd cleared before the first OnFinalMessage. An
    // implementation that deletes itself there then has no handle left, and its destructor does
    // not try to detach from the record.
    const std::vector<WindowImpl*> chain = std::move(w->chain);
    w->chain.clear();
    for (WindowImpl* impl : chain) impl->m_hWnd = nullptr;
    w->dead = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->OnFinalMessage(h);
    // Inside a running dispatch the record stays, marked dead, and the last DispatchGuard deletes
    // it.
    if (w->dispatchDepth == 0) delete w;
}

// `widgetAlive` is false when Qt is already destroying the widget; the messages are still sent,
// but the widget is neither hidden nor freed here.
void DestroyTree(HWND h, bool widgetAlive) {
    std::vector<HWND> order;
    Collect(h, order);
    // The list holds handles, and each is looked up again, because a WM_DESTROY handler may itself
    // destroy other windows of the tree.
    for (HWND each : order)
        if (WindowObject* w = FindWindow(each)) {
            // Stopped before the message, so that no WM_TIMER reaches a window that has begun to
            // release its data.
            for (auto& [id, timer] : w->timers) timer->stop();
            Dispatch(*w, WM_DESTROY, 0, 0);
        }
    // Empties itself if a handler below deletes the widget, which makes the check at the end
    // reliable.
    QPointer<QWidget> top;
    bool ownsTop = false;
    if (WindowObject* w = FindWindow(h)) {
        top = w->widget;
        ownsTop = w->ownsWidget;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (WindowObject* w = FindWindow(*it)) {
            Dispatch(*w, WM_NCDESTROY, 0, 0);
            // The WM_NCDESTROY handler may already have finished the window off, so it is
            // finalized only if it is still found.
            if (WindowObject* again = FindWindow(*it)) Finalize(again);
        }
    if (widgetAlive && top && ownsTop) {
        // Qt may be inside one of this widget's handlers (a click that ends a dialog): hide now,
        // free when the loop gets back.
        top->hide();
        top->deleteLater();
    }
}

}  // namespace

// --- records -------------------------------------------------------------------------------------

WindowObject* FindWindow(HWND window) {
    if (!window) return nullptr;
    // The lock is released on return, and the record is not held by it. The pointer is good only
    // until something destroys the window, so callers keep the handle across any call that may run
    // handlers.
    std::lock_guard guard(g_windowsLock);
    auto it = g_windows.find(window);
    return it == g_windows.end() || it->second->dead ? nullptr : it->second;
}

HWND WindowFromWidget(const QWidget* widget) {
    // Climbs from the widget to the nearest one that carries a live handle, so an inner widget of
    // a composite control answers with the control's window. A handle left on a widget whose
    // window has gone is skipped and the climb goes on.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("platform.hwnd");
        if (v.isValid()) {
            const HWND h = reinterpret_cast<HWND>(v.value<qulonglong>());
            if (FindWindow(h)) return h;
        }
    }
    return nullptr;
}

QWidget* WidgetOf(HWND window) {
    WindowObject* w = FindWindow(window);
    return w ? w->widget.data() : nullptr;
}

namespace {

void SetupWidget(WindowObject* w, QWidget* widget) {
    w->widget = widget;
    // A class with a separate inner area sets the client itself while creating; otherwise the
    // widget is its own client.
    if (!w->client) w->client = widget;
    widget->setProperty(
        "platform.hwnd",
        QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(w->handle))));
    if (w->client != widget) w->client->setProperty("platform.hwnd", widget->property("platform.hwnd"));
    // Without tracking, Qt reports mouse moves only while a button is down, and WM_MOUSEMOVE would
    // be missing for a plain hover.
    w->client->setMouseTracking(true);
    auto* translator = new Translator(w->handle);
    translator->setParent(widget);
    w->translator.reset(translator);
    widget->installEventFilter(translator);
    if (w->client != widget) w->client->installEventFilter(translator);
    if (w->keys) w->keys->installEventFilter(translator);
    const HWND h = w->handle;
    // Covers a widget that Qt deletes by itself, for example along with its parent: the window
    // then still gets its destruction messages. The handle is captured rather than the record, so
    // after an ordinary DestroyWindow the lookup fails and nothing happens twice.
    QObject::connect(widget, &QObject::destroyed, [h] {
        if (WindowObject* o = FindWindow(h)) {
            o->translator.release();  // deleted with the widget
            DestroyTree(h, false);
        }
    });
}

}  // namespace

// Makes a child window of a widget that already exists. The widget stays its owner's: with
// ownsWidget false, DestroyTree ends the window without hiding or deleting it. No WM_CREATE or
// WM_SETTEXT is sent. The parent must be a live window; a null client means the widget itself.
HWND AttachWidget(QWidget* widget, QWidget* client, const char* className, HWND parent, DWORD style) {
    const ControlClass* cls = FindControlClass(className);
    WindowObject* p = FindWindow(parent);
    if (!cls || !widget || !p) return nullptr;
    auto* w = new WindowObject;
    w->handle = NewHandle();
    w->cls = cls;
    w->ownsWidget = false;
    w->parent = parent;
    w->style = style | WS_CHILD;
    w->client = client;
    Register(w);
    SetupWidget(w, widget);
    w->creating = false;
    p->children.push_back(w->handle);
    return w->handle;
}

// `size` counts the closing zero, and the result is the number of bytes copied, not the full
// length. With size 1 only the zero is written and 0 returned.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

HFONT WindowFont(WindowObject& window) {
    return window.font ? window.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT DefaultWindowProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            w.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // Only a top-level window shows its text as a title; for a child the base behaviour
            // just stores it.
            if (!w.IsChild() && w.widget) w.widget->setWindowTitle(gdi::ToQString(w.text));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(w.text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w.text.size());
        case WM_SETFONT:
            // Only the handle is stored, so the font stays the caller's. Null brings back the
            // default through WindowFont, while WM_GETFONT goes on answering null.
            w.font = reinterpret_cast<HFONT>(wParam);
            if (w.widget) w.widget->setFont(gdi::ToQFont(WindowFont(w)));
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w.font);
        case WM_CLOSE:
            DestroyWindow(w.handle);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_PAINT:
        case WM_SIZE:
            // Reaching this point means no implementation took the message, so the Qt event behind
            // it goes on to the widget. This is how an unhandled key still types and an unhandled
            // paint still draws.
            w.passToQt = true;
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // The answer is a brush for the background: the window colour for edits and lists, the
            // button face for the others below.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        default:
            return 0;
    }
}

void NotifyParent(WindowObject& control, WORD code) {
    // A control still being created stays silent, so its initial text and state do not reach the
    // parent as if the user had changed them.
    if (!control.parent || control.dead || control.creating) return;
    // The id goes in the low word and the code in the high one: id 5 with code 3 gives 0x00030005.
    SendMessage(control.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), code),
                reinterpret_cast<LPARAM>(control.handle));
}

void DeliverLoopMessage(MSG& m) {
    // Posted messages and timer ticks come here and pass the filters first; SendMessage goes round
    // them.
    if (RunFilters(m)) return;
    // For a timer with a callback, lParam holds its address. The callback is called in place of
    // the window, which then hears no WM_TIMER.
    if (m.message == WM_TIMER && m.lParam) {
        reinterpret_cast<TIMERPROC>(m.lParam)(m.hwnd, WM_TIMER, m.wParam, m.time);
        return;
    }
    if (WindowObject* w = FindWindow(m.hwnd)) Dispatch(*w, m.message, m.wParam, m.lParam);
}

// --- classes -------------------------------------------------------------------------------------

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = platform::text::ToLowerCp1251(c);
    return s;
}

std::map<std::string, ControlClass>& Classes() {
    static std::map<std::string, ControlClass> classes;
    return classes;
}

}  // namespace

// Names are compared without regard to case. Registering a name again overwrites the entry in
// place; map entries do not move, so the `cls` pointers of existing windows stay valid and see the
// new definition.
void RegisterControlClass(const ControlClass& control) { Classes()[Lower(control.name)] = control; }

const ControlClass* FindControlClass(const std::string& name) {
    // The built-in classes are registered at the first lookup, once. RegisterBuiltInClasses must
    // not look a class up itself, as that would enter this initialisation again.
    static const bool builtIn = [] {
        RegisterBuiltInClasses();
        return true;
    }();
    (void)builtIn;
    auto it = Classes().find(Lower(name));
    return it == Classes().end() ? nullptr : &it->second;
}

// --- implementations ----------------------------------------------------------------------------

WindowImpl::~WindowImpl() {
    // Detaches from a window that is still there without destroying it. After the window's own end
    // m_hWnd is already null.
    if (m_hWnd) UnsubclassWindow();
}

BOOL WindowImpl::SubclassWindow(HWND window) {
    WindowObject* w = FindWindow(window);
    // One implementation serves one window at a time. It is added at the end of the chain and so
    // hears messages before those attached earlier.
    if (!w || m_hWnd) return FALSE;
    w->chain.push_back(this);
    m_hWnd = window;
    return TRUE;
}

HWND WindowImpl::UnsubclassWindow() {
    // Harmless when not attached: the handle is then null, no record is found and null is
    // returned.
    const HWND h = std::exchange(m_hWnd, nullptr);
    if (WindowObject* w = FindWindow(h)) std::erase(w->chain, this);
    return h;
}

HWND WindowImpl::Create(HWND parent, const RECT& rect, const char* text, DWORD style, DWORD exStyle,
                        UINT id) {
    if (m_hWnd) return nullptr;
    g_pendingImpl = this;
    const HWND h = CreateWindowEx(exStyle, kPlatformWindowClass, text, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    // CreateWindowEx may return before it takes the pending implementation, for instance for a
    // missing parent. Left in place, it would attach itself to the next window created on this
    // thread.
    g_pendingImpl = nullptr;
    return h;
}

BOOL WindowImpl::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

LRESULT WindowImpl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = FindWindow(m_hWnd);
    if (!w) return 0;
    DispatchGuard guard(w);
    auto it = std::find(w->chain.begin(), w->chain.end(), this);
    // Everything beneath this implementation: with {A, B}, a call from B (index 1) goes to A and
    // then to the class. One that is no longer in the chain goes to the class alone.
    const size_t below = it == w->chain.end() ? 0 : static_cast<size_t>(it - w->chain.begin());
    return CallChain(*w, below, message, wParam, lParam);
}

void AddMessageFilter(MessageFilter* filter) {
    // Null and a filter already present are ignored, so adding twice still means one call per
    // message and one removal.
    if (filter && std::find(g_filters.begin(), g_filters.end(), filter) == g_filters.end())
        g_filters.push_back(filter);
}

void RemoveMessageFilter(MessageFilter* filter) { std::erase(g_filters, filter); }

bool GrabWindowToPng(HWND window, const char* path) {
    QWidget* widget = WidgetOf(window);
    if (!widget || !path) return false;
    return widget->grab().save(QString::fromStdString(platform::text::Cp1251ToUtf8(path)), "PNG");
}

void InstallPendingImpl(WindowObject& w) {
    // Taken and cleared in one step, so that windows created while this one is being built do not
    // get the same implementation.
    if (WindowImpl* impl = std::exchange(g_pendingImpl, nullptr)) {
        w.chain.push_back(impl);
        impl->m_hWnd = w.handle;
    }
}

void SetPendingImpl(WindowImpl* impl) { g_pendingImpl = impl; }

}  // namespace platform::ui

using namespace platform::ui;
namespace gdi = platform::gdi;

namespace {

void ApplyTopLevelFlags(QWidget* widget, DWORD style, DWORD exStyle, bool owned) {
    const Qt::WindowType type = widget->windowType();
    // Tooltips and popups keep the window type their class gave them; the flags below would turn
    // them into ordinary windows.
    if (type == Qt::ToolTip || type == Qt::Popup) return;
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    // With this hint Qt shows only the parts of the frame that are asked for, so the caption and
    // close box follow the style bits.
    flags |= Qt::CustomizeWindowHint;
    if (style & WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) && (style & WS_SYSMENU) && !owned) flags |= Qt::WindowMinimizeButtonHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // Changing the flags makes Qt hide a visible widget, so this has to run before the window is
    // shown.
    widget->setWindowFlags(flags);
}

void Resize(WindowObject& w, int width, int height) {
    // A top-level window without WS_THICKFRAME must not be resizable by the user. setFixedSize
    // moves both the minimum and the maximum size, so the program can still change the size
    // through here.
    if (!w.IsChild() && !(w.style & WS_THICKFRAME) && w.widget->windowType() != Qt::ToolTip)
        w.widget->setFixedSize(width, height);
    else
        w.widget->resize(width, height);
}

// Positions are given in the parent's client coordinates.
QPoint ParentOffset(WindowObject& w) {
    // A child's widget is placed relative to the parent's outer widget, while its position is
    // given for the client. If the client starts at (0, 20) in that widget, a child at (5, 5) is
    // moved to (5, 25). The offset is zero for top-level windows and where client and widget are
    // the same.
    WindowObject* p = FindWindow(w.parent);
    if (!w.IsChild() || !p || !p->Client() || p->Client() == p->widget.data()) return {};
    return p->Client()->mapTo(p->widget.data(), QPoint(0, 0));
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, HINSTANCE, void*) {
    if (!IsGuiThread()) return nullptr;
    const ControlClass* cls = FindControlClass(className ? className : kPlatformWindowClass);
    if (!cls || !cls->create) return nullptr;
    WindowObject* p = FindWindow(parent);
    const bool child = style & WS_CHILD;
    if (child && !p) return nullptr;

    auto* w = new WindowObject;
    w->handle = platform::ui::NewHandle();
    w->cls = cls;
    w->style = style;
    w->exStyle = exStyle;
    if (child) {
        w->parent = parent;
        // For a child this argument carries the control id, not a menu.
        w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(idOrMenu));
    } else if (p) {
        w->owner = parent;
    }
    // Registered and given its implementation before the class creates the widget, so that
    // messages sent during creation already find the window.
    platform::ui::Register(w);
    platform::ui::InstallPendingImpl(*w);

    QWidget* parentWidget = nullptr;
    // An owned window is given its owner's top-level widget as Qt parent, even if the owner named
    // is a control inside it.
    if (p) parentWidget = child ? p->widget.data() : p->widget->window();
    QWidget* widget = cls->create(*w, CreateParams{style, exStyle, text ? text : "", parentWidget});
    platform::ui::SetupWidget(w, widget);
    if (!child) ApplyTopLevelFlags(widget, style, exStyle, p != nullptr);
    widget->setFont(gdi::ToQFont(nullptr));
    if (child) {
        widget->move(QPoint(x, y) + ParentOffset(*w));
        p->children.push_back(w->handle);
    } else if (x != CW_USEDEFAULT) {
        // With CW_USEDEFAULT the place is left to Qt; a width of CW_USEDEFAULT below leaves the
        // size in the same way.
        widget->move(x, y);
    }
    if (width != CW_USEDEFAULT) Resize(*w, std::max(width, 0), std::max(height, 0));
    if (style & WS_DISABLED) widget->setEnabled(false);
    // Tab reaches only the controls that ask for it; a click still focuses the others.
    if (child && (widget->focusPolicy() & Qt::TabFocus) && !(style & WS_TABSTOP))
        widget->setFocusPolicy(Qt::ClickFocus);

    // The messages that follow run handlers which may destroy the window, so from here on only the
    // handle is used and `w` must not be touched.
    const HWND h = w->handle;
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    // A handler ends the creation by answering -1 to WM_CREATE. DestroyWindow simply returns FALSE
    // if the window has already gone.
    if (!IsWindow(h) || SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (WindowObject* again = FindWindow(h)) {
        again->creating = false;
        // A child that is not to be seen is hidden explicitly, because Qt would otherwise show it
        // together with its parent.
        if (style & WS_VISIBLE)
            again->widget->show();
        else if (child)
            again->widget->hide();
    }
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window) {
    if (!FindWindow(window)) return FALSE;
    DestroyTree(window, true);
    return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindow(window) != nullptr; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Another thread waits until the GUI thread has run the call, which is why the lambda can
    // capture by reference and lParam may point to the caller's locals. The GUI thread must not be
    // waiting for that thread at the same time, or both stand still. Without a dispatcher the
    // answer is 0.
    if (!IsGuiThread()) {
        Dispatcher* d = platform::ui::g_dispatcher.load();
        if (!d) return 0;
        LRESULT result = 0;
        QMetaObject::invokeMethod(
            d, [&] { result = SendMessage(window, message, wParam, lParam); }, Qt::BlockingQueuedConnection);
        return result;
    }
    WindowObject* w = FindWindow(window);
    return w ? Dispatch(*w, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // From another thread this works only once the GUI thread has made the dispatcher, which its
    // first PostMessage does; until then the result is FALSE.
    Dispatcher* d = IsGuiThread() ? GetDispatcher() : platform::ui::g_dispatcher.load();
    if (!d || (window && !IsWindow(window))) return FALSE;
    // Qt takes over the event. Only the parameter values are copied, so anything lParam points to
    // must live until delivery.
    QCoreApplication::postEvent(
        d, new PostedMessageEvent(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}}));
    return TRUE;
}

UINT RegisterWindowMessage(const char* name) {
    static std::mutex lock;
    static std::map<std::string, UINT> messages;
    if (!name || !*name) return 0;
    std::lock_guard guard(lock);
    // The count before insertion gives the number: the first name gets 0xC000, the second 0xC001.
    // A known name is not inserted again and returns its earlier number. Names differ by case.
    auto [it, added] = messages.emplace(name, static_cast<UINT>(0xC000 + messages.size()));
    return it->second;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return 0;
    // A timer id that is already in use keeps its timer: the old connection is dropped and it
    // starts afresh with the new interval and callback, so one id never ticks twice.
    QTimer*& timer = w->timers[id];
    if (!timer) timer = new QTimer(w->widget.data());
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, [window, id, proc] {
        // Goes through DeliverLoopMessage like a posted message, so the filters see timer ticks
        // too.
        MSG m{window, WM_TIMER, id, reinterpret_cast<LPARAM>(proc), GetTickCount(), {0, 0}};
        DeliverLoopMessage(m);
    });
    timer->start(static_cast<int>(std::max<UINT>(milliseconds, 1)));
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    WindowObject* w = FindWindow(window);
    if (!w) return FALSE;
    auto it = w->timers.find(id);
    if (it == w->timers.end()) return FALSE;
    delete it->second;
    w->timers.erase(it);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    // isHidden is the widget's own state: a shown child of a hidden parent counts as visible here,
    // whereas IsWindowVisible asks whether it can really be seen with all its parents.
    const BOOL wasVisible = !w->widget->isHidden();
    if (command == SW_HIDE) {
        w->widget->hide();
        w->style &= ~WS_VISIBLE;
    } else {
        // Set before show(), which is where Qt decides about activation.
        if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE)
            w->widget->setAttribute(Qt::WA_ShowWithoutActivating);
        w->widget->show();
        w->style |= WS_VISIBLE;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    WindowObject* w = FindWindow(window);
    return w && w->widget && w->widget->isVisible();
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    // This attribute marks a widget disabled by itself, not one that is grey only because its
    // parent is disabled.
    const BOOL wasDisabled = w->widget->testAttribute(Qt::WA_ForceDisabled);
    w->widget->setEnabled(enable != FALSE);
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Sent only on a real change. Disabled (1) and enabling (1) are equal, so the message goes
    // out; enabled (0) and enabling (1) differ, so it does not.
    if (wasDisabled == (enable != FALSE)) Dispatch(*w, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    WindowObject* w = FindWindow(window);
    return w && w->widget && !w->widget->testAttribute(Qt::WA_ForceDisabled);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    // For a child the position is in the parent's client area, for a top-level window on the
    // screen, where ParentOffset adds nothing.
    if (!(flags & SWP_NOMOVE)) w->widget->move(QPoint(x, y) + ParentOffset(*w));
    if (!(flags & SWP_NOSIZE)) Resize(*w, std::max(width, 0), std::max(height, 0));
    // HWND_TOP is the only value of insertAfter acted on; others leave the stacking as it is.
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) w->widget->raise();
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !rect) return FALSE;
    // A top-level window is measured with its frame, a child by its widget in screen coordinates.
    // Right and bottom lie just outside the window, so they are computed from the width and
    // height; QRect::right() would be one less.
    const QRect r = w->IsChild() ? QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size())
                                 : w->widget->frameGeometry();
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client() || !rect) return FALSE;
    *rect = {0, 0, w->Client()->width(), w->Client()->height()};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client() || !point) return FALSE;
    const QPoint p = w->Client()->mapToGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client() || !point) return FALSE;
    const QPoint p = w->Client()->mapFromGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if (!points) return 0;
    // Goes by way of the screen: a null `from` means the points are already in screen coordinates,
    // a null `to` leaves them there.
    for (UINT i = 0; i < count; ++i) {
        if (from) ClientToScreen(from, &points[i]);
        if (to) ScreenToClient(to, &points[i]);
    }
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client()) return FALSE;
    if (rect)
        w->Client()->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        w->Client()->update();
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client()) return FALSE;
    // Paints before returning, unlike InvalidateRect, whose update() waits for the event loop.
    w->Client()->repaint();
    return TRUE;
}

HWND SetFocus(HWND window) {
    // Read before the change, since setFocus may move the focus at once and run the focus
    // handlers.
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

BOOL SetWindowText(HWND window, const char* text) {
    return IsWindow(window) && SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND window, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so that the caller has a valid string even if the window is gone and the
    // message answers 0.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }

HWND GetParent(HWND window) {
    WindowObject* w = FindWindow(window);
    if (!w) return nullptr;
    // The owner stands in for the parent of a top-level window; it is null when there is none.
    return w->IsChild() ? w->parent : w->owner;
}

HWND GetWindow(HWND window, UINT relation) {
    WindowObject* w = FindWindow(window);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    WindowObject* p = FindWindow(w->parent);
    if (!p) return nullptr;
    // The children are kept in the order they were created. Raising a window does not change this
    // list, so "next" and "previous" here do not follow the stacking.
    const auto& siblings = p->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front();
        case GW_HWNDLAST:
            return siblings.back();
        case GW_HWNDNEXT:
            return it + 1 < siblings.end() ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return it != siblings.begin() ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    WindowObject* w = FindWindow(dialog);
    if (!w) return nullptr;
    // Looks at direct children only; with equal ids the one created first wins.
    for (HWND child : w->children)
        if (WindowObject* c = FindWindow(child); c && c->id == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    WindowObject* w = FindWindow(window);
    return w && w->IsChild() ? w->id : 0;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    WindowObject* w = FindWindow(window);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: {
            // Both bits are taken from the widget, as its state can change without passing through
            // the stored style.
            DWORD style = w->style & ~(WS_VISIBLE | WS_DISABLED);
            if (w->widget && !w->widget->isHidden()) style |= WS_VISIBLE;
            if (w->widget && w->widget->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
            return static_cast<LONG_PTR>(style);
        }
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWL_ID:
            return w->id;
        case GWLP_USERDATA:
            return w->userData;
        default:
            return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    WindowObject* w = FindWindow(window);
    if (!w) return 0;
    // Read before the change. A result of 0 is therefore either an old value of 0 or a failure.
    const LONG_PTR previous = GetWindowLongPtr(window, index);
    switch (index) {
        case GWL_STYLE: {
            const DWORD style = static_cast<DWORD>(value);
            w->style = style;
            if (w->widget) {
                // Of the style bits only WS_VISIBLE and WS_DISABLED act on the widget here; the
                // others are stored. The visible state is touched only when it differs from the
                // current one.
                if (bool(style & WS_VISIBLE) != !w->widget->isHidden())
                    w->widget->setVisible(style & WS_VISIBLE);
                w->widget->setEnabled(!(style & WS_DISABLED));
                w->widget->update();
            }
            break;
        }
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            break;
        case GWL_ID:
            w->id = static_cast<int>(value);
            break;
        case GWLP_USERDATA:
            w->userData = value;
            break;
        default:
            return 0;
    }
    return previous;
}

int GetClassName(HWND window, char* buffer, int size) {
    WindowObject* w = FindWindow(window);
    if (!w) return 0;
    // A negative size becomes 0, for which CopyText writes nothing; cast directly, it would turn
    // into a huge one.
    return static_cast<int>(
        CopyText(w->cls->name, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer)));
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

int GetSystemMetrics(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen) return 0;
            return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHTHUMB:
        case SM_CYVSCROLL:
            // One extent of the current style serves for all four measures; the number stands in
            // when there is no style.
            return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
        case SM_CYCAPTION:
            return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        default:
            return 0;
    }
}

// A new memory DC that is not tied to the window. ReleaseDC deletes it, so each GetDC needs its
// ReleaseDC.
HDC GetDC(HWND) { return CreateCompatibleDC(nullptr); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

// Ends Qt's event loop directly; no WM_QUIT passes through the filters or reaches a window.
void PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }
