// Messages on their way to a window: sent (on the GUI thread, waiting there when sent from another),
// posted onto the Qt event loop, through the loop's message filters, and through the window's chain
// of implementations down to its class.
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/Time.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"

namespace platform::ui {
namespace {

// Handover between Create and InstallPendingImpl: the implementation that the next window created
// on this thread takes on. Being thread-local, it can't be picked up by a window made on another
// thread.
thread_local WindowImpl* g_pendingImpl = nullptr;
std::vector<MessageFilter*> g_filters;
// Counts entries through Dispatch and DispatchFromQt. DefWindowProc goes straight to CallChain, so
// passing a message down the chain isn't counted again.
std::atomic<std::uint64_t> g_dispatched{0};
std::uint64_t g_loopMessages = 0;

constexpr UINT kSystemTimer = 0x0118;

void CountLoopMessage(UINT message) {
    if (message != WM_PAINT && message != kSystemTimer) ++g_loopMessages;
}

// --- posting -------------------------------------------------------------------------------------

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
    explicit PostedMessageEvent(const MSG& m) : QEvent(kPostedMessage), message(m) {}
    MSG message;
};

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kPostedMessage) return QObject::event(e);
        // Copied because filters may change the message, while the event stays Qt's to delete.
        MSG m = static_cast<PostedMessageEvent*>(e)->message;
        // The window may have gone since the message was posted, and then the message is dropped.
        // One posted to no window still reaches the filters and timer callbacks.
        if (!m.hwnd || FindWindow(m.hwnd)) DeliverLoopMessage(m);
        return true;
    }
};

std::atomic<Dispatcher*> g_dispatcher{nullptr};

// Created on first use, and only on the GUI thread, so that its events run there. Other threads
// get null until then.
Dispatcher* GetDispatcher() {
    Dispatcher* d = g_dispatcher.load();
    if (!d && IsGuiThread()) {
        d = new Dispatcher;
        d->setParent(QCoreApplication::instance());
        g_dispatcher.store(d);
        // The application owns the dispatcher, so the pointer is cleared with it and no thread
        // keeps a stale address.
        QObject::connect(d, &QObject::destroyed, [] { g_dispatcher.store(nullptr); });
    }
    return d;
}

// --- the chain -----------------------------------------------------------------------------------

// Keeps the record while a message is inside it; the last one out frees a window destroyed meanwhile.
struct DispatchGuard {
    // Guards nest. If a window dies two levels deep, the inner guard takes the depth from 2 to 1
    // and keeps the record; the outer one reaches 0 and deletes it.
    explicit DispatchGuard(WindowObject* w) : window(w) { ++w->dispatchDepth; }
    ~DispatchGuard() {
        if (--window->dispatchDepth == 0 && window->dead) delete window;
    }
    WindowObject* window;
};

// The implementations below position `below` of the chain, then the class.
LRESULT CallChain(WindowObject& w, size_t below, UINT message, WPARAM wParam, LPARAM lParam) {
    // The chain is walked from its end, so the latest subclass hears a message first. The caller
    // must hold a DispatchGuard, since `w` is read after handlers that may destroy the window.
    size_t next = std::min(below, w.chain.size());
    while (next > 0 && !w.dead) {
        WindowImpl* impl = w.chain[next - 1];
        LRESULT result = 0;
        if (impl->ProcessWindowMessage(w.handle, message, wParam, lParam, result)) return result;
        if (w.dead) return 0;
        // A handler may change the chain, so its place is looked up again. With [A, B, C], if C
        // removes A, C is now at 1 and B is next; if C removes itself, min(2, 2) also leads to B.
        auto it = std::find(w.chain.begin(), w.chain.end(), impl);
        next = it == w.chain.end() ? std::min(next - 1, w.chain.size())
                                   : static_cast<size_t>(it - w.chain.begin());
    }
    if (w.dead) return 0;
    return w.cls->proc(w, message, wParam, lParam);
}

// --- the loop ------------------------------------------------------------------------------------

bool RunFilters(MSG& m) {
    // Iterates over a copy, newest filter first, as a filter may add or remove others. One added
    // meanwhile waits for the next message; one removed is skipped below without being touched.
    const std::vector<MessageFilter*> filters = g_filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (std::find(g_filters.begin(), g_filters.end(), *it) == g_filters.end()) continue;
        if ((*it)->PreTranslateMessage(&m)) return true;
    }
    return false;
}

HWND TopLevelOf(HWND h) {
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

}  // namespace

bool IsGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

LRESULT Dispatch(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    g_dispatched.fetch_add(1, std::memory_order_relaxed);
    DispatchGuard guard(&w);
    return CallChain(w, w.chain.size(), message, wParam, lParam);
}

// Returns the passToQt flag as the chain left it. The flag is saved and restored around the call,
// so a nested event for the same window can't change the outer one's answer.
bool DispatchFromQt(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    g_dispatched.fetch_add(1, std::memory_order_relaxed);
    CountLoopMessage(message);
    DispatchGuard guard(&w);
    const bool saved = std::exchange(w.passToQt, false);
    CallChain(w, w.chain.size(), message, wParam, lParam);
    return std::exchange(w.passToQt, saved);
}

bool RunLoopFilters(MSG& m) { return RunFilters(m); }

// False means the message was consumed or the chain kept it from Qt; `filtered` tells the two
// apart. Callers that already ran RunLoopFilters pass `filtersDone`, or the filters would see the
// message twice.
bool RouteInput(WindowObject& w, MSG& m, bool* filtered, bool filtersDone) {
    const HWND handle = w.handle;
    if (filtered) *filtered = true;
    if (!filtersDone && RunFilters(m)) return false;
    if (m.message == WM_KEYDOWN || m.message == WM_CHAR) {
        const HWND top = TopLevelOf(handle);
        if (IsDialogWindow(top) && IsDialogMessage(top, &m)) return false;
    }
    if (filtered) *filtered = false;
    // Looked up by the saved handle, because a filter or the dialog's key handling may have
    // destroyed `w`.
    WindowObject* target = FindWindow(handle);
    return target ? DispatchFromQt(*target, m.message, m.wParam, m.lParam) : true;
}

void DeliverLoopMessage(MSG& m) {
    CountLoopMessage(m.message);
    if (RunFilters(m)) return;
    // A timer with a callback carries its address in lParam and bypasses the window's chain.
    if (m.message == WM_TIMER && m.lParam) {
        reinterpret_cast<TIMERPROC>(m.lParam)(m.hwnd, WM_TIMER, m.wParam, m.time);
        return;
    }
    if (WindowObject* w = FindWindow(m.hwnd)) Dispatch(*w, m.message, m.wParam, m.lParam);
}

void AddMessageFilter(MessageFilter* filter) {
    if (filter && std::find(g_filters.begin(), g_filters.end(), filter) == g_filters.end())
        g_filters.push_back(filter);
}

void RemoveMessageFilter(MessageFilter* filter) { std::erase(g_filters, filter); }

// --- implementations ----------------------------------------------------------------------------

WindowImpl::~WindowImpl() {
    if (m_hWnd) UnsubclassWindow();
}

// An implementation serves one window at a time; it fails if already attached or if the window is
// unknown.
BOOL WindowImpl::SubclassWindow(HWND window) {
    WindowObject* w = FindWindow(window);
    if (!w || m_hWnd) return FALSE;
    w->chain.push_back(this);
    m_hWnd = window;
    return TRUE;
}

HWND WindowImpl::UnsubclassWindow() {
    // Cleared first, so the implementation is detached even when the window's record is already
    // gone.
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
    // Cleared even if creation failed before taking it, or the next window on this thread would
    // get this implementation.
    g_pendingImpl = nullptr;
    return h;
}

HWND WindowImpl::Create(const char* className, HWND parent, const RECT& rect, const char* text, DWORD style,
                        DWORD exStyle, UINT id) {
    if (m_hWnd) return nullptr;
    g_pendingImpl = this;
    const HWND h = CreateWindowEx(exStyle, className, text, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    g_pendingImpl = nullptr;
    return h;
}

BOOL WindowImpl::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

// Continues below this implementation: in [A, B], a call from B reaches A and then the class, a
// call from A the class alone. An implementation not in the chain also goes straight to the class.
LRESULT WindowImpl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = FindWindow(m_hWnd);
    if (!w) return 0;
    DispatchGuard guard(w);
    auto it = std::find(w->chain.begin(), w->chain.end(), this);
    const size_t below = it == w->chain.end() ? 0 : static_cast<size_t>(it - w->chain.begin());
    return CallChain(*w, below, message, wParam, lParam);
}

void SetPendingImpl(WindowImpl* impl) { g_pendingImpl = impl; }

void InstallPendingImpl(WindowObject& w) {
    // Taken out before use, so windows created from inside this one's creation don't get the same
    // implementation.
    if (WindowImpl* impl = std::exchange(g_pendingImpl, nullptr)) {
        w.chain.push_back(impl);
        impl->m_hWnd = w.handle;
    }
}

}  // namespace platform::ui

using namespace platform::ui;

std::uint64_t GetDispatchedMessageCount() { return g_dispatched.load(std::memory_order_relaxed); }

std::uint64_t GetLoopMessageCount() { return g_loopMessages; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsGuiThread()) {
        // Another thread can't create the dispatcher, so before the GUI thread has made it the
        // result is 0, as for an unknown window.
        Dispatcher* d = g_dispatcher.load();
        if (!d) return 0;
        LRESULT result = 0;
        // Capturing by reference works because the caller blocks until the GUI thread has run the
        // call. Sent messages skip the filters.
        QMetaObject::invokeMethod(
            d, [&] { result = SendMessage(window, message, wParam, lParam); }, Qt::BlockingQueuedConnection);
        return result;
    }
    WindowObject* w = FindWindow(window);
    return w ? Dispatch(*w, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Dispatcher* d = IsGuiThread() ? GetDispatcher() : g_dispatcher.load();
    // A null window is accepted, an unknown one refused. The window is checked again on delivery.
    if (!d || (window && !IsWindow(window))) return FALSE;
    QCoreApplication::postEvent(
        d, new PostedMessageEvent(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}}));
    return TRUE;
}

UINT RegisterWindowMessage(const char* name) {
    static std::mutex lock;
    static std::map<std::string, UINT> messages;
    if (!name || !*name) return 0;
    std::lock_guard guard(lock);
    // The size is read before the insertion: the first name gets 0xC000, the second 0xC001. For a
    // known name emplace changes nothing and its earlier number is returned.
    auto [it, added] = messages.emplace(name, static_cast<UINT>(0xC000 + messages.size()));
    return it->second;
}

void PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }
