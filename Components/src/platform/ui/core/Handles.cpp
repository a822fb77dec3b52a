// Window handles: the table of records behind them, making and destroying windows, and the relations
// and values a window keeps (parent, owner, children, id, styles, user data).
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Keeps the table that maps a handle to its window record, and builds window creation, destruction
// and lookup on it. CreateWindowEx and AttachWidget enter a record and tie it to a Qt widget;
// DestroyTree takes it out again, whether the program or Qt began the destruction. The remaining
// functions find the record by handle and answer null, zero or FALSE when it is gone. Messages
// sent along the way run handlers that may destroy windows, so creation and destruction look a
// handle up again afterwards instead of trusting an earlier pointer.
std::mutex g_windowsLock;
// Guarded by g_windowsLock. That mutex is not recursive, so FindWindow must not be called while it
// is held.
std::unordered_map<HWND, WindowObject*> g_windows;
std::uintptr_t g_nextHandle = 0x10000;

HWND NewHandle() {
    std::lock_guard guard(g_windowsLock);
    // The counter only grows, so the first handle is 0x10004, the next 0x10008, and a stale handle
    // finds nothing rather than a newer window.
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

// --- destruction ---------------------------------------------------------------------------------

// The window, its children and the windows it owns, parents before what they hold.
void Collect(HWND h, std::vector<HWND>& order) {
    // Entered before the lookup, so the list may hold handles without a record; DestroyTree checks
    // each one again. A window A with child B and owned dialog C gives A, B, C.
    order.push_back(h);
    WindowObject* w = FindWindow(h);
    if (!w) return;
    for (HWND child : std::vector<HWND>(w->children)) Collect(child, order);
    std::vector<HWND> owned;
    {
        // An owner keeps no list of what it owns, so the whole table is scanned. The lock ends
        // with this block because the recursion below takes it again through FindWindow.
        std::lock_guard guard(g_windowsLock);
        for (auto& [handle, o] : g_windows)
            if (o->owner == h && !o->IsChild()) owned.push_back(handle);
    }
    // The hash table has no useful order; sorting by handle gives the order of creation.
    std::sort(owned.begin(), owned.end());
    for (HWND o : owned) Collect(o, order);
}

// Takes one window out of the table and detaches its implementation objects. The parent is still
// registered here, as DestroyTree finalizes children first.
void Finalize(WindowObject* w) {
    const HWND h = w->handle;
    for (auto& [id, timer] : w->timers) delete timer;
    w->timers.clear();
    if (WindowObject* parent = FindWindow(w->parent)) std::erase(parent->children, h);
    Unregister(h);
    RemoveTranslator(*w);
    // The chain is moved to a local because OnFinalMessage may run code that frees its object or
    // touches the record.
    const std::vector<WindowImpl*> chain = std::move(w->chain);
    w->chain.clear();
    // Every object loses its handle before the first final message goes out, which is why h is
    // passed along.
    for (WindowImpl* impl : chain) impl->m_hWnd = nullptr;
    w->dead = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->OnFinalMessage(h);
    // With a dispatch still under way the record must outlive this call, as the callers up the
    // stack hold a reference to it. It is already marked dead.
    if (w->dispatchDepth == 0) delete w;
}

// Sends WM_DESTROY to the whole tree from the top down, then WM_NCDESTROY from the bottom up,
// finalizing each window. widgetAlive is false when Qt is already destroying the widget, which
// then must not be touched.
void DestroyTree(HWND h, bool widgetAlive) {
    std::vector<HWND> order;
    Collect(h, order);
    for (HWND each : order)
        if (WindowObject* w = FindWindow(each)) {
            // Stopped first, so that no tick reaches a window that has begun to go.
            for (auto& [id, timer] : w->timers) timer->stop();
            Dispatch(*w, WM_DESTROY, 0, 0);
        }
    // Read now because the record may be freed in the loop below; the QPointer turns null if the
    // widget dies meanwhile.
    QPointer<QWidget> top;
    bool ownsTop = false;
    if (WindowObject* w = FindWindow(h)) {
        top = w->widget;
        ownsTop = w->ownsWidget;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (WindowObject* w = FindWindow(*it)) {
            Dispatch(*w, WM_NCDESTROY, 0, 0);
            // The WM_NCDESTROY handler may have destroyed the window itself, so the old pointer is
            // not used.
            if (WindowObject* again = FindWindow(*it)) Finalize(again);
        }
    if (widgetAlive && top && ownsTop) {
        // Qt may be inside one of this widget's handlers (a click that ends a dialog): hide now,
        // free when the loop gets back.
        top->hide();
        top->deleteLater();
    }
}

// --- making --------------------------------------------------------------------------------------

void SetupWidget(WindowObject* w, QWidget* widget) {
    w->widget = widget;
    // A class whose create function chose an inner widget as client keeps it; otherwise the widget
    // is its own client.
    if (!w->client) w->client = widget;
    widget->setProperty(
        "platform.hwnd",
        QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(w->handle))));
    if (w->client != widget) w->client->setProperty("platform.hwnd", widget->property("platform.hwnd"));
    // Without tracking, Qt reports mouse moves only while a button is down.
    w->client->setMouseTracking(true);
    InstallTranslator(*w);
    const HWND h = w->handle;
    // The lambda holds the handle, not the record: after an ordinary DestroyWindow the signal
    // still comes later, finds no record and does nothing.
    QObject::connect(widget, &QObject::destroyed, [h] {
        if (WindowObject* o = FindWindow(h)) {
            o->translator.release();  // deleted with the widget
            DestroyTree(h, false);
        }
    });
}

void ApplyTopLevelFlags(QWidget* widget, DWORD style, DWORD exStyle, bool owned) {
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup) return;
    // A docking pane is placed inside its frame by its class and keeps that place.
    if (widget->inherits("QDockWidget")) return;
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : owned ? Qt::Dialog : Qt::Window;
    // Turns off Qt's default decorations, so that only the parts the style asks for appear.
    flags |= Qt::CustomizeWindowHint;
    if (style & WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_MINIMIZEBOX) && (style & WS_SYSMENU) && !owned) flags |= Qt::WindowMinimizeButtonHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a widget whose window flags change, so this has to come before the window is shown.
    widget->setWindowFlags(flags);
}

}  // namespace

WindowObject* FindWindow(HWND window) {
    if (!window) return nullptr;
    std::lock_guard guard(g_windowsLock);
    auto it = g_windows.find(window);
    // The lock is released on return, so the pointer holds only until something destroys the
    // window.
    return it == g_windows.end() || it->second->dead ? nullptr : it->second;
}

HWND WindowFromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("platform.hwnd");
        if (v.isValid()) {
            const HWND h = reinterpret_cast<HWND>(v.value<qulonglong>());
            // A widget may outlive its record and still carry the handle; the climb then goes on
            // to its parents.
            if (FindWindow(h)) return h;
        }
    }
    return nullptr;
}

QWidget* WidgetOf(HWND window) {
    WindowObject* w = FindWindow(window);
    return w ? w->widget.data() : nullptr;
}

// Gives a handle to a widget that already exists. It sends no WM_CREATE, and with ownsWidget false
// DestroyTree leaves the widget itself alone.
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

}  // namespace platform::ui

using namespace platform::ui;

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, HINSTANCE, void*) {
    if (!IsGuiThread()) return nullptr;
    const ControlClass* cls = FindControlClass(className ? className : kPlatformWindowClass);
    if (!cls || !cls->create) return nullptr;
    WindowObject* p = FindWindow(parent);
    const bool child = style & WS_CHILD;
    if (child && !p) return nullptr;

    auto* w = new WindowObject;
    w->handle = NewHandle();
    w->cls = cls;
    w->style = style;
    w->exStyle = exStyle;
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries the control id: a value of 1001 cast to HMENU
        // becomes id 1001.
        w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(idOrMenu));
    } else if (p) {
        w->owner = parent;
    }
    // Registered before the widget is made, so the handle already resolves during its
    // construction.
    Register(w);
    InstallPendingImpl(*w);

    QWidget* parentWidget = nullptr;
    if (p) parentWidget = child ? (p->childHost ? p->childHost.data() : p->widget.data()) : p->widget->window();
    const CreateParams params{style, exStyle, text ? text : "", parentWidget, parent};
    QWidget* widget = child && (exStyle & WS_EX_MDICHILD) && IsMdiClient(*p) ? CreateMdiChildWidget(*w, params, *p)
                                                                              : cls->create(*w, params);
    SetupWidget(w, widget);
    if (!child) ApplyTopLevelFlags(widget, style, exStyle, p != nullptr);
    widget->setFont(platform::gdi::ToQFont(nullptr));
    // CW_USEDEFAULT in x leaves y unused too, and in width it leaves height unused.
    if (x != CW_USEDEFAULT) MoveWidget(*w, x, y);
    if (child) p->children.push_back(w->handle);
    if (width != CW_USEDEFAULT) ResizeWidget(*w, width, height);
    if (style & WS_DISABLED) widget->setEnabled(false);
    // Tab reaches only the controls that ask for it; a click still focuses the others.
    if (child && (widget->focusPolicy() & Qt::TabFocus) && !(style & WS_TABSTOP))
        widget->setFocusPolicy(Qt::ClickFocus);

    // From here on messages run the window's own code, which may destroy it, so only the handle is
    // kept.
    const HWND h = w->handle;
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    if (!IsWindow(h) || SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (WindowObject* again = FindWindow(h)) {
        again->creating = false;
        // A child is hidden explicitly, as Qt would otherwise show it together with its parent.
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

HWND GetParent(HWND window) {
    WindowObject* w = FindWindow(window);
    if (!w) return nullptr;
    return w->IsChild() ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND window) {
    if (!parent) return FALSE;
    // Stops at the first window without WS_CHILD, so an owned dialog is no child of its owner. A
    // dead handle has style 0 and ends the climb as well.
    for (HWND h = window; h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD);) {
        h = GetParent(h);
        if (h == parent) return TRUE;
    }
    return FALSE;
}

HWND GetWindow(HWND window, UINT relation) {
    WindowObject* w = FindWindow(window);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    WindowObject* p = FindWindow(w->parent);
    if (!p) return nullptr;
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
    // Looks at direct children only; with duplicate ids the one created first wins.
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
            // These two bits are read from the widget, since Qt code can change them without
            // touching the record.
            DWORD style = w->style & ~(WS_VISIBLE | WS_DISABLED);
            // isHidden, unlike isVisible, does not depend on the parent: a child of a window not
            // yet shown still counts as WS_VISIBLE.
            if (w->widget && !w->widget->isHidden()) style |= WS_VISIBLE;
            // Set by disabling this widget itself, not by a disabled parent.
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
    // Read before the change, as the old value is the result.
    const LONG_PTR previous = GetWindowLongPtr(window, index);
    switch (index) {
        case GWL_STYLE: {
            const DWORD style = static_cast<DWORD>(value);
            w->style = style;
            if (w->widget) {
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
    // A negative size is raised to 0 first; cast to the unsigned WPARAM, -1 would become a huge
    // length.
    return static_cast<int>(
        CopyText(w->cls->name, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer)));
}
