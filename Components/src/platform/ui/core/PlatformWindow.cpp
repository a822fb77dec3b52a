// The class of the program's own windows (kPlatformWindowClass): a plain widget that paints through
// WM_PAINT into a DC over its painter. Also the DCs a window hands out, and grabbing it to an image.
#include <QPaintEvent>
#include <QPainter>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// The WM_PAINTs being handled now, the innermost last.
struct PaintFrame {
    HWND window;
    HDC dc;
    QRect rect;
};
// A stack, because handling one WM_PAINT can cause another widget to paint.
std::vector<PaintFrame> g_paints;

class PlatformWidget : public QWidget {
public:
    PlatformWidget(HWND handle, QWidget* parent) : QWidget(parent), m_handle(handle) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        const HDC dc = gdi::CreatePainterDC(painter);
        g_paints.push_back({m_handle, dc, e->rect()});
        SendMessage(m_handle, WM_PAINT, 0, 0);
        // Popped before the DC is deleted, so BeginPaint cannot hand out a dead one.
        g_paints.pop_back();
        DeleteDC(dc);
    }

private:
    HWND m_handle;
};

}  // namespace

QWidget* CreatePlatformWidget(WindowObject& w, const CreateParams& p) {
    return new PlatformWidget(w.handle, p.parentWidget);
}

void RegisterPlatformWindowClass() {
    RegisterControlClass({kPlatformWindowClass, CreatePlatformWidget, DefaultWindowProc});
}

// Returns true when Qt should still paint the widget: the handler let the message through and the
// window survived it.
bool PaintThroughMessages(WindowObject& w, QWidget& widget, const QRect& area, QPoint origin) {
    // Copied because the handler may destroy the window and its record.
    const HWND handle = w.handle;
    bool qtPaints = true;
    {
        // The inner block ends this painter before the caller lets Qt open its own on the same
        // widget.
        QPainter painter(&widget);
        painter.translate(origin);
        const HDC dc = gdi::CreatePainterDC(painter);
        // The painter is shifted by origin, so the area is shifted back: with origin (10, 20), a
        // corner at (10, 20) becomes (0, 0).
        g_paints.push_back({handle, dc, area.translated(-origin)});
        qtPaints = DispatchFromQt(w, WM_PAINT, 0, 0);
        g_paints.pop_back();
        DeleteDC(dc);
    }
    return qtPaints && FindWindow(handle);
}

bool GrabWindowToPng(HWND window, const char* path) {
    QWidget* widget = WidgetOf(window);
    if (!widget || !path) return false;
    return widget->grab().save(QString::fromStdString(platform::text::Cp1251ToUtf8(path)), "PNG");
}

}  // namespace platform::ui

using namespace platform::ui;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    for (auto it = g_paints.rbegin(); it != g_paints.rend(); ++it)
        if (it->window == window) {
            if (paint) {
                paint->hdc = it->dc;
                paint->fErase = FALSE;
                // Win32 rectangles exclude the right and bottom edges: left 10 and width 5 give
                // right 15, where QRect::right() is 14.
                paint->rcPaint = {it->rect.left(), it->rect.top(), it->rect.left() + it->rect.width(),
                                  it->rect.top() + it->rect.height()};
            }
            return it->dc;
        }
    // Outside a WM_PAINT for this window there is no DC to give.
    return nullptr;
}

// Nothing to release, as whoever pushed the paint frame deletes its DC.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// Makes a new DC on each call, whatever the window, so each needs its ReleaseDC, which deletes it.
HDC GetDC(HWND) { return CreateCompatibleDC(nullptr); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }
