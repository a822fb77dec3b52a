#pragma once
// Drawing straight into a memory DC's image where the painter would only put the same pixels more
// slowly: texts drawn over a plain colour, kept as their pixels (a chart draws the same labels,
// legends and values at every paint, and laying out, shaping and blending glyphs costs far more
// than copying them), and patterned lines of one pixel.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>

namespace platform::gdi {

// The 32-bit image a painter draws into unturned and unscaled, through a clip of at most one
// rectangle: `shift` takes the painter's points to the image's, `open` is what of the image the
// clip leaves.
struct SImageTarget {
    QImage* image = nullptr;
    QPoint shift;
    QRect open;
};
std::optional<SImageTarget> ImageTargetOf(QPainter& painter, const std::optional<QRegion>& clip);

// Draws `text` as painter.drawText(rect, flags, text, &drawn) draws it, pixel for pixel, when it
// lands on one colour of the target; `fontKey` tells the painter's font apart. False where it
// cannot: the caller draws the text itself then.
bool DrawKeptText(QPainter& painter, const SImageTarget& target, const QRect& rect, int flags,
                  const QString& text, const QString& fontKey, QRect& drawn);

// Sets the opaque pixels of `run` (an image of a line stroked from its top-left) at `at`.
void SetOpaquePixels(const SImageTarget& target, QPoint at, const QImage& run);

}  // namespace platform::gdi
