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
    }
};

OverlayWidget* OverlayOf(QWidget* client, bool make) {
    for (QObject* child : client->children())
        if (auto* overlay = dynamic_cast<OverlayWidget*>(child)) return overlay;
    return make ? new OverlayWidget(client) : nullptr;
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
    overlay->setGeometry(client->rect());
    overlay->raise();
    overlay->setVisible(!overlay->rects.empty());
    overlay->update();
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
        overlay->hide();
    }
}

}  // namespace platform::ui

// MessageBeep is the sound layer's (platform/sound).
