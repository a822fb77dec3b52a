#include "platform/ui/DragDrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMdiArea>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Cursor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (keys & Qt::ShiftModifier) state |= MK_SHIFT;
    if (keys & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// A registered window. Drags of other programs come as Qt's drag events and carry nothing a target
// may read: the target hears of them as of an unknown object and refuses them.
class DropFilter : public QObject {
public:
    DropFilter(std::string mime, IDropTarget* target) : m_mime(std::move(mime)), m_target(target) {}

    const std::string& Mime() const { return m_mime; }
    IDropTarget& Target() const { return *m_target; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter: {
                auto* e = static_cast<QDragEnterEvent*>(event);
                const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(e->position().toPoint());
                m_target->DragEnter(nullptr, KeyState(e->buttons(), e->modifiers()),
                                    POINT{global.x(), global.y()});
                e->ignore();
                return true;
            }
            case QEvent::DragMove:
            case QEvent::Drop:
                static_cast<QDropEvent*>(event)->ignore();
                return true;
            case QEvent::DragLeave:
                m_target->DragLeave();
                return true;
            default:
                return false;
        }
    }

private:
    std::string m_mime;
    IDropTarget* m_target;
};

std::map<HWND, QPointer<DropFilter>>& Targets() {
    static std::map<HWND, QPointer<DropFilter>> targets;
    return targets;
}

// The widget under a screen point. Where the platform finds none (the offscreen one misses some
// windows), the visible window that covers the point, the active one first.
QWidget* WidgetAt(const QPoint& global) {
    if (QWidget* found = QApplication::widgetAt(global)) return found;
    QWidget* cover = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->isMinimized() || !top->frameGeometry().contains(global)) continue;
        if (!cover || top == QApplication::activeWindow()) cover = top;
    }
    if (!cover) return nullptr;
    QWidget* child = cover->childAt(cover->mapFromGlobal(global));
    return child ? child : cover;
}

// The innermost registered window of the format under a screen point.
DropFilter* TargetAt(const QPoint& global, const std::string& mime) {
    for (QWidget* w = WidgetAt(global); w; w = w->parentWidget()) {
        const auto found = Targets().find(WindowFromWidget(w));
        if (found != Targets().end() && found->second && found->second->Mime() == mime) return found->second;
    }
    return nullptr;
}

// A window of a library's own (a widget without a handle) that accepts drops, under a screen point: it
// hears the drag as Qt's drag events, with the record's address under the format's MIME type.
QWidget* ForeignTargetAt(const QPoint& global) {
    for (QWidget* w = WidgetAt(global); w; w = w->parentWidget()) {
        if (WindowFromWidget(w)) return nullptr;
        if (w->acceptDrops()) return w;
    }
    return nullptr;
}

// Over a tab of the windows' tabbed area the drag shows that tab's window, so that a window behind
// the others can take the drop.
void ShowTabUnder(const QPoint& global) {
    auto* bar = qobject_cast<QTabBar*>(WidgetAt(global));
    if (!bar || !qobject_cast<QMdiArea*>(bar->parentWidget())) return;
    const int index = bar->tabAt(bar->mapFromGlobal(global));
    if (index >= 0 && index != bar->currentIndex()) bar->setCurrentIndex(index);
}

// The process's own drag. The loop follows the mouse itself, as the system's loop does while it holds
// the capture: the windows under the drag hear nothing of the mouse and the keys, the targets hear of
// the record. A drag so runs alike on every platform, the offscreen one included, and the record never
// leaves the process.
class DragLoop : public QObject {
public:
    DragLoop(const void* record, std::string mime) : m_record(record), m_mime(std::move(mime)) {}

    DWORD Run() {
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        return m_result;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                Move(e->globalPosition().toPoint(), KeyState(e->buttons(), e->modifiers()));
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint global = e->globalPosition().toPoint();
                Move(global, KeyState(e->buttons(), e->modifiers()));
                End((m_current || m_foreign) && m_effect != DROPEFFECT_NONE, global,
                    KeyState(e->buttons(), e->modifiers()));
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyRelease:
                return true;
            case QEvent::ShortcutOverride:
                // Accepted, the key comes as a key press and starts no shortcut.
                event->accept();
                return true;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) End(false, QPoint(), 0);
                return true;
            case QEvent::ApplicationDeactivate:
                End(false, QPoint(), 0);
                return false;
            default:
                return false;
        }
    }

private:
    void Move(const QPoint& global, DWORD keys) {
        if (m_ended) return;
        ShowTabUnder(global);
        DropFilter* target = TargetAt(global, m_mime);
        MoveForeign(target ? nullptr : ForeignTargetAt(global), global);
        if (m_foreign) return;
        const POINT point{global.x(), global.y()};
        if (target != m_current) {
            if (m_current) m_current->Target().DragLeave();
            m_current = target;
            m_effect = target ? target->Target().DragEnter(m_record, keys, point) : DROPEFFECT_NONE;
        } else if (target) {
            m_effect = target->Target().DragOver(keys, point);
        }
    }

    // The foreign window under the drag hears it enter, move and leave; its answer is the effect.
    void MoveForeign(QWidget* widget, const QPoint& global) {
        if (widget != m_foreign && m_foreign) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(m_foreign, &leave);
            m_effect = DROPEFFECT_NONE;
        }
        const bool entered = widget != m_foreign;
        m_foreign = widget;
        if (!widget) return;
        if (m_current) {
            m_current->Target().DragLeave();
            m_current = nullptr;
        }
        if (!m_data) {
            m_data = std::make_unique<QMimeData>();
            m_data->setData(QString::fromStdString(m_mime),
                            QByteArray(reinterpret_cast<const char*>(&m_record), sizeof m_record));
        }
        const QPoint at = widget->mapFromGlobal(global);
        if (entered) {
            QDragEnterEvent enter(at, Qt::CopyAction, m_data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &enter);
            m_effect = enter.isAccepted() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        } else {
            QDragMoveEvent move(at, Qt::CopyAction, m_data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
        }
    }

    void End(bool drop, const QPoint& global, DWORD keys) {
        if (m_ended) return;
        m_ended = true;
        // What the drop opens (a dialog) has the mouse and the keys again.
        qApp->removeEventFilter(this);
        if (m_foreign) {
            if (drop) {
                QDropEvent dropped(QPointF(m_foreign->mapFromGlobal(global)), Qt::CopyAction, m_data.get(),
                                   Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(m_foreign, &dropped);
                if (dropped.isAccepted()) m_result = DROPEFFECT_COPY;
            } else {
                QDragLeaveEvent leave;
                QApplication::sendEvent(m_foreign, &leave);
            }
        } else if (drop) {
            DWORD effect = DROPEFFECT_NONE;
            if (m_current->Target().Drop(m_record, keys, POINT{global.x(), global.y()}, effect))
                m_result = effect;
        } else if (m_current) {
            m_current->Target().DragLeave();
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        m_loop.quit();
    }

    const void* m_record;
    std::string m_mime;
    QPointer<DropFilter> m_current;
    QPointer<QWidget> m_foreign;
    std::unique_ptr<QMimeData> m_data;
    DWORD m_effect = DROPEFFECT_NONE;
    DWORD m_result = DROPEFFECT_NONE;
    bool m_ended = false;
    QEventLoop m_loop;
};

bool g_dragging = false;

}  // namespace

std::string DragMimeType(const char* format) {
    return std::string("application/x-tessamar-drag;format=") + (format ? format : "");
}

BOOL RegisterDragDrop(HWND window, const char* format, IDropTarget* target) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !target) return FALSE;
    RevokeDragDrop(window);
    auto* filter = new DropFilter(DragMimeType(format), target);
    filter->setParent(w->widget);
    w->widget->installEventFilter(filter);
    w->widget->setAcceptDrops(true);
    Targets()[window] = filter;
    return TRUE;
}

BOOL RevokeDragDrop(HWND window) {
    const auto found = Targets().find(window);
    if (found == Targets().end()) return FALSE;
    if (DropFilter* filter = found->second) {
        if (auto* widget = qobject_cast<QWidget*>(filter->parent())) {
            widget->removeEventFilter(filter);
            widget->setAcceptDrops(false);
        }
        delete filter;
    }
    Targets().erase(found);
    return TRUE;
}

DWORD DoDragDrop(HWND source, const char* format, const void* record, DWORD allowedEffects) {
    WindowObject* w = FindWindow(source);
    if (!w || !w->widget || !record || allowedEffects == DROPEFFECT_NONE || g_dragging)
        return DROPEFFECT_NONE;
    g_dragging = true;
    DragLoop loop(record, DragMimeType(format));
    const DWORD effect = loop.Run();
    g_dragging = false;
    return effect;
}

}  // namespace platform::ui
