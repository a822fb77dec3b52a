// Feedback that is no part of a window's own painting: rectangles shown inverted over a window's
// client area while something is dragged, and the beep.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct Inverted {
    QRect rect;
    bool halftone;
    bool operator==(const Inverted&) const = default;
};

struct Line {
    QLine line;
    QPen pen;
};

// A transparent child over the whole client area, on top of its siblings, that inverts the pixels
// painted below it. It takes no input.
class OverlayWidget : public QWidget {
public:
    explicit OverlayWidget(QWidget* client) : QWidget(client) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("platform.overlay"));
    }

    std::vector<Inverted> rects;
    std::vector<Line> lines;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The halftone pattern: rows 0x55 and 0xAA in turn; white inverts, black leaves the pixel.
        static const QImage pattern = [] {
            QImage image(8, 8, QImage::Format_RGB32);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) image.setPixel(x, y, ((x + y) & 1) ? 0xFFFFFF : 0x000000);
            return image;
        }();
        for (const Inverted& r : rects) p.fillRect(r.rect, r.halftone ? QBrush(pattern) : QBrush(Qt::white));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const Line& l : lines) {
            p.setPen(l.pen);
            p.drawLine(l.line);
        }
    }
};

OverlayWidget* OverlayOf(QWidget* client, bool make) {
    for (QObject* child : client->children())
        if (auto* overlay = dynamic_cast<OverlayWidget*>(child)) return overlay;
    return make ? new OverlayWidget(client) : nullptr;
}

// With `changed` given and the overlay shown before and after, only that area is painted again: the
// window below repaints only what the overlay's update covers.
void Show(OverlayWidget& overlay, QWidget& client, const QRect& changed = QRect()) {
    const bool shown = overlay.isVisible();
    overlay.setGeometry(client.rect());
    // Raising repaints the whole overlay, so only when another child lies above it.
    const QObjectList& children = client.children();
    const auto top = std::find_if(children.rbegin(), children.rend(),
                                  [](const QObject* child) { return child->isWidgetType(); });
    if (top != children.rend() && *top != &overlay) overlay.raise();
    overlay.setVisible(!overlay.rects.empty() || !overlay.lines.empty());
    if (shown && overlay.isVisible() && !changed.isNull())
        overlay.update(changed);
    else
        overlay.update();
}

}  // namespace

BOOL InvertOverlayRect(HWND window, const RECT& rect, bool halftone) {
    WindowObject* w = FindWindow(window);
    QWidget* client = w ? w->Client() : nullptr;
    if (!client) return FALSE;
    OverlayWidget* overlay = OverlayOf(client, true);
    const Inverted r{QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), halftone};
    if (r.rect.isEmpty()) return TRUE;
    auto it = std::find(overlay->rects.begin(), overlay->rects.end(), r);
    if (it != overlay->rects.end())
        overlay->rects.erase(it);
    else
        overlay->rects.push_back(r);
    Show(*overlay, *client, r.rect);
    return TRUE;
}

BOOL InvertOverlayFrame(HWND window, const RECT& r, bool halftone) {
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return FALSE;
    // Top and bottom rows over the whole width, the side columns between them.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                          {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    BOOL done = TRUE;
    for (const RECT& edge : edges)
        if (edge.right > edge.left && edge.bottom > edge.top)
            done &= InvertOverlayRect(window, edge, halftone);
    return done;
}

void ClearOverlay(HWND window) {
    WindowObject* w = FindWindow(window);
    if (OverlayWidget* overlay = w && w->Client() ? OverlayOf(w->Client(), false) : nullptr) {
        overlay->rects.clear();
        overlay->lines.clear();
        overlay->hide();
    }
}

BOOL DrawOverlayLine(HWND window, POINT a, POINT b, COLORREF colour, int width, int style) {
    WindowObject* w = FindWindow(window);
    QWidget* client = w ? w->Client() : nullptr;
    if (!client) return FALSE;
    OverlayWidget* overlay = OverlayOf(client, true);
    QPen pen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    pen.setWidth(std::max(1, width));
    if (style == PS_DASH) pen.setStyle(Qt::DashLine);
    if (style == PS_DOT) pen.setStyle(Qt::DotLine);
    overlay->lines.push_back(Line{QLine(a.x, a.y, b.x, b.y), pen});
    Show(*overlay, *client);
    return TRUE;
}

void ClearOverlayLines(HWND window) {
    WindowObject* w = FindWindow(window);
    OverlayWidget* overlay = w && w->Client() ? OverlayOf(w->Client(), false) : nullptr;
    if (!overlay || overlay->lines.empty()) return;
    overlay->lines.clear();
    Show(*overlay, *w->Client());
}

int OverlayLineCount(HWND window) {
    WindowObject* w = FindWindow(window);
    OverlayWidget* overlay = w && w->Client() ? OverlayOf(w->Client(), false) : nullptr;
    return overlay ? static_cast<int>(overlay->lines.size()) : 0;
}

}  // namespace platform::ui

// MessageBeep is the sound layer's (platform/sound).
