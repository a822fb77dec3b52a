// Where windows are and whether they show: positions, sizes, client rectangles, coordinates,
// visibility, enabling, repainting, and the screen's metrics.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdint>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Set on a window's widget once its WM_GETMINMAXINFO gave a minimum.
const char* const kTrackLimits = "platform.trackLimits";

// Child positions are in the parent's client coordinates, which start below anything the parent's
// widget puts around its client widget.
QPoint ParentOffset(WindowObject& w) {
    WindowObject* p = FindWindow(w.parent);
    QWidget* holder = w.widget ? w.widget->parentWidget() : nullptr;
    if (!w.IsChild() || !p || !p->Client() || !holder || p->Client() == holder) return {};
    if (!holder->isAncestorOf(p->Client())) return {};
    return p->Client()->mapTo(holder, QPoint(0, 0));
}

}  // namespace

void MoveWidget(WindowObject& w, int x, int y) { w.widget->move(QPoint(x, y) + ParentOffset(w)); }

void ApplyTrackingLimits(WindowObject& w) {
    QWidget* widget = w.widget;
    if (!widget || w.IsChild() || !(w.style & WS_THICKFRAME) || w.creating || w.dead) return;
    MINMAXINFO info{};
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    Dispatch(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!FindWindow(w.handle) || !w.widget) return;
    // Qt limits the inside of a window: the frame the window system draws comes off.
    const QSize frame = widget->frameGeometry().size() - widget->size();
    const QSize minimum(std::max(0, static_cast<int>(info.ptMinTrackSize.x) - frame.width()),
                        std::max(0, static_cast<int>(info.ptMinTrackSize.y) - frame.height()));
    const QSize maximum(
        info.ptMaxTrackSize.x >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                 : std::max(0, info.ptMaxTrackSize.x - frame.width()),
        info.ptMaxTrackSize.y >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                 : std::max(0, info.ptMaxTrackSize.y - frame.height()));
    // A window that gives no limits keeps what Qt works out for it.
    if (minimum != widget->minimumSize() && (!minimum.isNull() || widget->property(kTrackLimits).toBool()))
        widget->setMinimumSize(minimum);
    if (maximum != widget->maximumSize()) widget->setMaximumSize(maximum);
    widget->setProperty(kTrackLimits, !minimum.isNull());
}

void ResizeWidget(WindowObject& w, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A drop-down combo box is as tall as its field: the height it is given is its list's, as on
    // Windows, and Qt sizes the list itself.
    if (const auto* combo = qobject_cast<QComboBox*>(w.widget.data()); combo && (w.style & 0x3) != CBS_SIMPLE)
        height = combo->sizeHint().height();
    ApplyTrackingLimits(w);
    if (!w.IsChild() && !(w.style & WS_THICKFRAME) && w.widget->windowType() != Qt::ToolTip)
        w.widget->setFixedSize(width, height);
    else
        w.widget->resize(width, height);
}

}  // namespace platform::ui

using namespace platform::ui;

BOOL AnimateWindow(HWND window, DWORD, DWORD flags) {
    if (!IsWindow(window)) return FALSE;
    ShowWindow(window, (flags & AW_HIDE) ? SW_HIDE : (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    const BOOL wasVisible = !w->widget->isHidden();
    // The window hears of a change of its visibility before it happens.
    if (wasVisible != (command != SW_HIDE)) {
        SendMessage(window, WM_SHOWWINDOW, command != SW_HIDE, 0);
        w = FindWindow(window);
        if (!w || !w->widget) return wasVisible;
    }
    if (command == SW_HIDE) {
        w->widget->hide();
        w->style &= ~WS_VISIBLE;
    } else {
        ApplyTrackingLimits(*w);
        QWidget* widget = w->widget;
        if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE)
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
        // Only windows and MDI children are minimised or maximised; other children are just shown.
        switch (command) {
            case SW_SHOWMAXIMIZED:
                widget->showMaximized();
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                widget->showMinimized();
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                if (widget->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
                    widget->showNormal();
                else
                    widget->show();
                break;
            default:
                widget->show();
                break;
        }
        w->style |= WS_VISIBLE;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    WindowObject* w = FindWindow(window);
    return w && w->widget && w->widget->isVisible();
}

BOOL IsIconic(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget && widget->isMinimized();
}

BOOL IsZoomed(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget && widget->isMaximized();
}

BOOL FlashWindow(HWND window, BOOL) {
    QWidget* widget = WidgetOf(window);
    if (!widget) return FALSE;
    const bool active = widget->isActiveWindow();
    QApplication::alert(widget->window());
    return active;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    const BOOL wasDisabled = w->widget->testAttribute(Qt::WA_ForceDisabled);
    w->widget->setEnabled(enable != FALSE);
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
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

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !(w->exStyle & WS_EX_LAYERED) || w->IsChild()) return FALSE;
    if (flags & LWA_ALPHA) w->widget->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key) *key = 0;
    if (alpha) *alpha = static_cast<BYTE>(w->widget->windowOpacity() * 255.0 + 0.5);
    if (flags) *flags = LWA_ALPHA;
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return FALSE;
    // A maximised MDI child is laid out by its client: it stays whole (and its desk with it) whatever
    // size its view asks for, as the frame of a maximised child on Windows fills the client again.
    const bool whole = qobject_cast<QMdiSubWindow*>(w->widget.data()) && w->widget->isMaximized();
    if (!(flags & SWP_NOMOVE) && !whole) MoveWidget(*w, x, y);
    if (!(flags & SWP_NOSIZE) && !whole) ResizeWidget(*w, width, height);
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) w->widget->raise();
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !rect) return FALSE;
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
    for (UINT i = 0; i < count; ++i) {
        if (from) ClientToScreen(from, &points[i]);
        if (to) ScreenToClient(to, &points[i]);
    }
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!IsGuiThread()) {
        if (!QCoreApplication::instance()) return FALSE;
        // Counts set from a worker invalidate their list: the repaint is asked for on the GUI thread.
        const bool whole = rect == nullptr;
        const RECT area = rect ? *rect : RECT{};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [=] { InvalidateRect(window, whole ? nullptr : &area, erase); },
            Qt::QueuedConnection);
        return IsWindow(window);
    }
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client()) return FALSE;
    // Lines drawn over the window outside a paint last until its next paint.
    platform::ui::ClearOverlayLines(window);
    if (rect)
        w->Client()->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        w->Client()->update();
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->Client()) return FALSE;
    w->Client()->repaint();
    return TRUE;
}

// A monitor is a screen's place in Qt's list, plus one.
int GetSystemMetrics(int index) {
    QStyle* style = QApplication::style();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen) return 0;
            return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
        }
        case SM_CXFULLSCREEN:
        case SM_CYFULLSCREEN: {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!screen) return 0;
            const QRect work = screen->availableGeometry();
            return index == SM_CXFULLSCREEN
                       ? work.width()
                       : work.height() - (style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20);
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHTHUMB:
        case SM_CYVSCROLL:
            return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
        case SM_CYCAPTION:
            return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return qApp ? QApplication::startDragDistance() : 4;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CYMENUCHECK:
            return style ? style->pixelMetric(QStyle::PM_IndicatorHeight) : 13;
        default:
            return 0;
    }
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !placement) return FALSE;
    QWidget* widget = w->widget;
    *placement = {};
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->showCmd = widget->isHidden()      ? SW_HIDE
                         : widget->isMinimized() ? SW_MINIMIZE
                         : widget->isMaximized() ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    // A window not shown yet learns its frame only from its native window.
    if (widget->isWindow()) widget->winId();
    const QRect r = w->IsChild() ? widget->geometry().translated(-ParentOffset(*w)) : widget->frameGeometry();
    placement->rcNormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget || !placement) return FALSE;
    QWidget* widget = w->widget;
    const RECT& r = placement->rcNormalPosition;
    if (w->IsChild()) {
        MoveWidget(*w, r.left, r.top);
        ResizeWidget(*w, r.right - r.left, r.bottom - r.top);
    } else {
        // The rectangle is the frame's; the widget's own size is what the frame leaves of it, which
        // a window not shown yet learns from its native window, as GetWindowPlacement does.
        widget->winId();
        const QRect frame = widget->frameGeometry();
        const QRect inner = widget->geometry();
        widget->move(r.left, r.top);
        ResizeWidget(*w, r.right - r.left - (frame.width() - inner.width()),
                     r.bottom - r.top - (frame.height() - inner.height()));
    }
    const bool show = placement->showCmd != SW_HIDE;
    const bool stateChanges = (placement->showCmd == SW_SHOWMAXIMIZED) != widget->isMaximized() ||
                              (placement->showCmd == SW_SHOWMINIMIZED || placement->showCmd == SW_MINIMIZE) !=
                                  widget->isMinimized();
    if (show != !widget->isHidden() || (show && stateChanges))
        ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}
