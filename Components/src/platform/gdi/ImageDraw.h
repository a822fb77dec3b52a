#pragma once
// Drawing straight into a memory DC's image where the painter would only put the same pixels more
// slowly: fills of one colour (the painter's cost a call outweighs the few pixels of a chart's
// candle or grid line), texts drawn over a plain colour, kept as their pixels (a chart draws the
// same labels, legends and values at every paint, and laying out, shaping and blending glyphs costs
// far more than copying them), and patterned lines of one pixel.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>
#include <vector>

namespace platform::gdi {

// The image of 32-bit colours a painter draws into untransformed, through a clip of at most one rectangle:
// `open` is what of the image the clip leaves.
struct SImageTarget {
    QImage* image = nullptr;
    QRect open;
};
std::optional<SImageTarget> ImageTargetOf(QPainter& painter, const std::optional<QRegion>& clip);

// Sets the pixels of `rect` (its edges in either order, as the painter's fillRect takes them) to an
// opaque colour.
void FillOpaque(const SImageTarget& target, const QRect& rect, QRgb colour);

// Draws `text` as painter.drawText(rect, flags, text, &drawn) draws it, pixel for pixel, when it
// lands on one colour of the target; `fontKey` tells the painter's font apart. False where it
// cannot: the caller draws the text itself then.
bool DrawKeptText(QPainter& painter, const SImageTarget& target, const QRect& rect, int flags,
                  const QString& text, const QString& fontKey, QRect& drawn);

// Sets `colour` at the pixels `on` steps down (upright) or right of `at`.
void SetRunPixels(const SImageTarget& target, QPoint at, bool upright, const std::vector<int>& on,
                  QRgb colour);

}  // namespace platform::gdi
