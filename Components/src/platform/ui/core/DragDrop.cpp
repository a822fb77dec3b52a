#include "platform/ui/DragDrop.h"

#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <map>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// The drag this process runs: its MIME data carries the serial, which a target compares.
struct CurrentDrag {
    unsigned long long serial = 0;
    const void* record = nullptr;
    std::string mime;
};

CurrentDrag& Current() {
    static CurrentDrag drag;
    return drag;
}

unsigned long long NextSerial() {
    static unsigned long long serial = 0;
    return ++serial;
}

DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (keys & Qt::ShiftModifier) state |= MK_SHIFT;
    if (keys & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

Qt::DropAction ToAction(DWORD effect) {
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

class DropFilter : public QObject {
public:
    DropFilter(HWND window, std::string mime, IDropTarget* target)
        : m_window(window), m_mime(std::move(mime)), m_target(target) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter: {
                auto* e = static_cast<QDragEnterEvent*>(event);
                const DWORD effect = m_target->DragEnter(RecordOf(e->mimeData()),
                                                         KeyState(e->buttons(), e->modifiers()), PointOf(*e));
                Answer(*e, effect);
                // Enter is accepted so that the target goes on hearing of the moves.
                e->accept();
                return true;
            }
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                Answer(*e, m_target->DragOver(KeyState(e->buttons(), e->modifiers()), PointOf(*e)));
                return true;
            }
            case QEvent::DragLeave:
                m_target->DragLeave();
                return true;
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                DWORD effect = DROPEFFECT_NONE;
                const void* record = RecordOf(e->mimeData());
                const bool taken = record && m_target->Drop(record, KeyState(e->buttons(), e->modifiers()),
                                                            PointOf(*e), effect);
                if (taken && effect != DROPEFFECT_NONE) {
                    e->setDropAction(ToAction(effect));
                    e->accept();
                } else {
                    e->ignore();
                }
                return true;
            }
            default:
                return false;
        }
    }

private:
    const void* RecordOf(const QMimeData* data) const {
        const CurrentDrag& drag = Current();
        if (!data || !drag.record || drag.mime != m_mime || !data->hasFormat(QString::fromStdString(m_mime)))
            return nullptr;
        return data->data(QString::fromStdString(m_mime)).toULongLong() == drag.serial ? drag.record
                                                                                       : nullptr;
    }
    POINT PointOf(const QDropEvent& e) const {
        const QPoint global = static_cast<QWidget*>(parent())->mapToGlobal(e.position().toPoint());
        return POINT{global.x(), global.y()};
    }
    static void Answer(QDragMoveEvent& e, DWORD effect) {
        if (effect == DROPEFFECT_NONE) {
            e.ignore();
            return;
        }
        e.setDropAction(ToAction(effect));
        e.accept();
    }

    HWND m_window;
    std::string m_mime;
    IDropTarget* m_target;
};

std::map<HWND, QPointer<DropFilter>>& Targets() {
    static std::map<HWND, QPointer<DropFilter>> targets;
    return targets;
}

}  // namespace

std::string DragMimeType(const char* format) {
    return std::string("application/x-tessamar-drag;format=") + (format ? format : "");
}

BOOL RegisterDragDrop(HWND window, const char* format, IDropTarget* target) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !target) return FALSE;
    RevokeDragDrop(window);
    auto* filter = new DropFilter(window, DragMimeType(format), target);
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
    if (!w || !w->widget || !record) return DROPEFFECT_NONE;
    CurrentDrag& drag = Current();
    if (drag.record) return DROPEFFECT_NONE;  // one loop at a time
    drag = CurrentDrag{NextSerial(), record, DragMimeType(format)};
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(drag.mime), QByteArray::number(drag.serial));
    QDrag* qdrag = new QDrag(w->widget);
    qdrag->setMimeData(data);
    Qt::DropActions actions;
    if (allowedEffects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (allowedEffects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (allowedEffects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    const Qt::DropAction done = qdrag->exec(actions, Qt::CopyAction);
    drag = CurrentDrag{};
    switch (done) {
        case Qt::CopyAction:
            return DROPEFFECT_COPY;
        case Qt::MoveAction:
            return DROPEFFECT_MOVE;
        case Qt::LinkAction:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

}  // namespace platform::ui
