#include "platform/ui/dialogs/Modality.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <deque>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using Show = std::function<void(std::function<void()> ended)>;

// While turns wait, a timer looks now and then whether the user's modal windows have gone.
constexpr int kLookEveryMs = 100;

struct STurns {
    std::deque<Show> waiting;
    bool showing = false;
    std::uint64_t serial = 0;
    QPointer<QTimer> timer;
};

STurns& Turns() {
    static STurns turns;
    return turns;
}

bool UserIsAsked() { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); }

void Next() {
    STurns& turns = Turns();
    if (turns.timer && turns.waiting.empty()) turns.timer->stop();
    if (turns.showing || turns.waiting.empty()) return;
    if (UserIsAsked()) {
        if (!turns.timer) {
            turns.timer = new QTimer(qApp);
            QObject::connect(turns.timer, &QTimer::timeout, [] { Next(); });
        }
        if (!turns.timer->isActive()) turns.timer->start(kLookEveryMs);
        return;
    }
    Show show = std::move(turns.waiting.front());
    turns.waiting.pop_front();
    turns.showing = true;
    const std::uint64_t mine = ++turns.serial;
    show([mine] {
        STurns& now = Turns();
        if (now.serial != mine || !now.showing) return;
        now.showing = false;
        // The next one once the ended window's own handling is over.
        QTimer::singleShot(0, qApp, [] { Next(); });
    });
}

// Holds its window over the topmost modal window whenever one blocks it, and gives it back its own
// transient parent when that one hides.
class CUsableOverModal : public QObject {
public:
    explicit CUsableOverModal(QWidget* widget) : QObject(widget), m_widget(widget) {
        widget->installEventFilter(this);
        // A window made while a modal one is up is blocked from its making on.
        QTimer::singleShot(0, this, [this] { HoldOver(); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // Moved once the blocking has been told to everyone.
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { HoldOver(); });
        return false;
    }

private:
    void HoldOver() {
        QWindow* handle = m_widget ? m_widget->windowHandle() : nullptr;
        QWindow* modal = QGuiApplication::modalWindow();
        if (!handle || !modal || modal == handle || handle->transientParent() == modal) return;
        // A modal window over this one (its owner chain runs through it) blocks it as a dialog blocks
        // its owner; held over it, the chain would run in a circle.
        if (handle->isAncestorOf(modal, QWindow::IncludeTransients)) return;
        if (!m_over) m_own = handle->transientParent();
        if (m_over) QObject::disconnect(m_over, nullptr, this, nullptr);
        m_over = modal;
        handle->setTransientParent(modal);
        QObject::connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) GiveBack();
        });
    }

    void GiveBack() {
        QWindow* handle = m_widget ? m_widget->windowHandle() : nullptr;
        if (m_over) QObject::disconnect(m_over, nullptr, this, nullptr);
        m_over = nullptr;
        // Blocked again by a modal window still up under the one that went, it is held over that one.
        if (handle) handle->setTransientParent(m_own);
    }

    QPointer<QWidget> m_widget;
    QPointer<QWindow> m_own;
    QPointer<QWindow> m_over;
};

}  // namespace

void ShowInTurn(Show show) {
    if (!show) return;
    if (!qApp) {
        show([] {});
        return;
    }
    Turns().waiting.push_back(std::move(show));
    Next();
}

void DropWaitingTurns() {
    STurns& turns = Turns();
    turns.waiting.clear();
    turns.showing = false;
    ++turns.serial;
    if (turns.timer) turns.timer->stop();
}

void KeepUsableOverModalWindows(HWND window) {
    QWidget* widget = WidgetOf(window);
    constexpr const char* kKept = "platform.usableOverModal";
    if (!widget || !widget->isWindow() || widget->property(kKept).toBool()) return;
    widget->setProperty(kKept, true);
    new CUsableOverModal(widget);
}

}  // namespace platform::ui
