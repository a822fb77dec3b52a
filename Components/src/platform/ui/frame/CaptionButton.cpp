// The caption button of an MDI child: a small widget on the child's tab that hands its painting and
// its mouse to the child as the non-client messages of a button in a caption.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTabBar>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"

using namespace platform::ui;

namespace {

// The button keeps nothing but the child's handle: what it looks like and what a click does is
// decided by the child's window procedure, which gets a message for each event below.
class CaptionButton : public QWidget {
public:
    CaptionButton(HWND child, int width) : m_child(child) {
        setFixedSize(width, kMdiCaptionButtonHeight);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // WM_NCPAINT carries a device context in wParam here, not the update region it has on
        // Windows. The context draws through the local painter, so it is deleted before the
        // painter ends, and the child must not keep it.
        const HDC dc = platform::gdi::CreatePainterDC(painter);
        SendMessage(m_child, WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    }
    void mouseMoveEvent(QMouseEvent* event) override { Send(WM_NCMOUSEMOVE, event); }
    void mousePressEvent(QMouseEvent* event) override {
        // Taken here: the tab under the button neither activates nor starts a drag.
        if (event->button() == Qt::LeftButton) Send(WM_NCLBUTTONDOWN, event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Send(WM_NCLBUTTONUP, event);
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) Send(WM_NCLBUTTONDBLCLK, event);
        event->accept();
    }
    void leaveEvent(QEvent*) override { SendMessage(m_child, WM_NCMOUSELEAVE, 0, 0); }

private:
    void Send(UINT message, QMouseEvent* event) {
        // The coordinates are screen ones, as non-client messages have them. MAKELPARAM keeps 16
        // bits of each, so on a monitor left of or above the main one the receiver has to read
        // them as signed words.
        const QPoint at = event->globalPosition().toPoint();
        SendMessage(m_child, message, HTCAPTION, MAKELPARAM(at.x(), at.y()));
    }

    HWND m_child;
};

QTabBar* TabsOf(HWND child, int& index) {
    WindowObject* w = FindWindow(child);
    auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->widget.data()) : nullptr;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    auto* tabs = area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // The place in creation order serves as the tab index. The index is written even when null is
    // returned, and is -1 without an area.
    index = area ? static_cast<int>(area->subWindowList(QMdiArea::CreationOrder).indexOf(sub)) : -1;
    return tabs && index >= 0 && index < tabs->count() ? tabs : nullptr;
}

CaptionButton* ButtonOf(HWND child) {
    int index = -1;
    QTabBar* tabs = TabsOf(child, index);
    // The class has no Q_OBJECT, so dynamic_cast tells it from another widget on that side, which
    // gives null.
    return tabs ? dynamic_cast<CaptionButton*>(tabs->tabButton(index, QTabBar::LeftSide)) : nullptr;
}

}  // namespace

BOOL SetMdiChildCaptionButton(HWND child, int width, BOOL shown) {
    int index = -1;
    QTabBar* tabs = TabsOf(child, index);
    if (!tabs) return FALSE;
    auto* button = dynamic_cast<CaptionButton*>(tabs->tabButton(index, QTabBar::LeftSide));
    if (!shown) {
        if (button) {
            // The tab lets go of the button first. The deletion waits for the event loop, because
            // the child may call this while handling a message sent from the button's own mouse
            // handler.
            tabs->setTabButton(index, QTabBar::LeftSide, nullptr);
            button->deleteLater();
        }
        return TRUE;
    }
    if (!button) {
        button = new CaptionButton(child, width);
        tabs->setTabButton(index, QTabBar::LeftSide, button);
    } else {
        button->setFixedWidth(width);
    }
    button->show();
    button->update();
    return TRUE;
}

BOOL GetMdiChildCaptionButtonRect(HWND child, RECT* rect) {
    CaptionButton* button = ButtonOf(child);
    // On FALSE the rectangle is left untouched.
    if (!button || !rect || !button->isVisible()) return FALSE;
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    *rect = RECT{corner.x(), corner.y(), corner.x() + button->width(), corner.y() + button->height()};
    return TRUE;
}

BOOL RedrawMdiChildCaptionButton(HWND child) {
    CaptionButton* button = ButtonOf(child);
    if (!button) return FALSE;
    // Paints before returning, where update() would only queue the paint.
    button->repaint();
    return TRUE;
}
