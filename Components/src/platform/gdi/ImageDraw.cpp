/*
 * Writes fills, dotted runs and repeated texts into a 32-bit image, bypassing the slower painter
 * paths. ImageTargetOf decides whether a painter qualifies and returns the image with its open
 * rectangle, to which the other functions confine themselves. DrawKeptText keeps rendered texts in
 * a cache per thread and copies them while the background is one opaque colour; where it returns
 * false, the caller has to draw.
 */
#include "platform/gdi/ImageDraw.h"

#include <QFontMetrics>
#include <QHash>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace platform::gdi {
namespace {

// Holds what changes a text's pixels apart from place and background. A new property that affects
// the look must be added here and to qHash, or texts that differ would share one entry.
struct SKey {
    QString text;
    QString font;
    int flags;
    QSize size;
    QRgb color;
    QImage::Format format;
    bool operator==(const SKey&) const = default;
};

size_t qHash(const SKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.flags, key.size.width(), key.size.height(), key.color,
                      static_cast<int>(key.format));
}

// Places are from the rectangle's top-left, so a text drawn at a whole pixel elsewhere leaves the
// same pixels moved.
struct SKept {
    QRect box;  // the text's bounds, a little wider for letters that overhang them
    QRect drawn;
    int ring = 0;  // how far beyond the box a glyph is looked for
    QRgb background = 0;
    QImage pixels;        // the box over `background`; null until the text first lands on one colour
    bool spills = false;  // over `background` some glyph reaches out of the box: it is drawn each time
};

// `area` must be non-empty and inside a 32-bit image, because its first pixel is read before any
// test. right() is the last column itself, hence the + 1 for the end of the range.
std::optional<QRgb> PlainColour(const QImage& image, const QRect& area) {
    const QRgb first = reinterpret_cast<const QRgb*>(image.constScanLine(area.top()))[area.left()];
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line + area.left(), line + area.right() + 1, [&](QRgb c) { return c != first; }))
            return std::nullopt;
    }
    return first;
}

}  // namespace

std::optional<SImageTarget> ImageTargetOf(QPainter& painter, const std::optional<QRegion>& clip) {
    QPaintDevice* device = painter.device();
    // The device type is tested before the cast below, as a painter may also draw on something
    // other than a QImage.
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1)
        return std::nullopt;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.worldTransform().type() != QTransform::TxNone)
        return std::nullopt;
    // Only `clip` is looked at, not a clip set on the painter, so the caller must pass the one in
    // force. An empty region leaves `open` empty and nothing is drawn.
    if (clip && clip->rectCount() > 1) return std::nullopt;
    SImageTarget target{image, image->rect()};
    if (clip) target.open &= clip->boundingRect();
    return target;
}

void FillOpaque(const SImageTarget& target, const QRect& rect, QRgb colour) {
    // Edges are built from x + width since QRect's right() is one less. x = 10 with width -4 gives
    // edges 10 and 6, so columns 6 to 9 are filled.
    const int x1 = rect.x(), x2 = rect.x() + rect.width(), y1 = rect.y(), y2 = rect.y() + rect.height();
    const QRect area =
        QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)) & target.open;
    if (area.isEmpty()) return;
    const qsizetype stride = target.image->bytesPerLine();
    uchar* line = target.image->bits() + area.top() * stride + area.left() * 4;
    for (int y = 0; y < area.height(); ++y, line += stride)
        std::fill_n(reinterpret_cast<QRgb*>(line), area.width(), colour);
}

bool DrawKeptText(QPainter& painter, const SImageTarget& target, const QRect& rect, int flags,
                  const QString& text, const QString& fontKey, QRect& drawn) {
    const QImage& image = *target.image;
    const SKey key{text, fontKey, flags, rect.size(), painter.pen().color().rgba(), image.format()};
    // Let go of all at once when full: a chart's labels come back at the next paint.
    thread_local QHash<SKey, SKept> kept;
    thread_local qsizetype keptBytes = 0;
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Checked only when a new key arrives. A box of 100 x 16 pixels takes 6400 bytes, so 656
        // such texts reach the 4194304 bytes before the count of 1024 does.
        if (kept.size() >= 1024 || keptBytes >= (4 << 20)) {
            kept.clear();
            keptBytes = 0;
        }
        const QFontMetrics metrics(painter.font(), painter.device());
        SKept k;
        k.ring = metrics.height();
        k.box = metrics.boundingRect(QRect(QPoint(0, 0), rect.size()), flags, text).adjusted(-2, 0, 2, 0);
        found = kept.insert(key, k);
    }
    SKept& k = *found;
    const QRect area = k.box.translated(rect.topLeft()) & target.open;
    if (area.isEmpty()) return false;
    const std::optional<QRgb> background = PlainColour(image, area);
    // Over an opaque plain colour the blended glyphs come out the same each time, so they can be
    // copied. Returning here leaves the image and `drawn` untouched.
    if (!background || qAlpha(*background) != 255) return false;
    // An entry holds one background at a time; the same text over another colour is rendered anew
    // and replaces the pixels.
    if (k.pixels.isNull() || k.background != *background) {
        k.background = *background;
        // The canvas is the box with the ring around it. A box at (-2, 0) of 44 x 14 with a ring
        // of 14 gives (-16, -14) and 72 x 42, so the text's rectangle starts at (16, 14) in the
        // canvas.
        const QRect canvasBox = k.box.adjusted(-k.ring, -k.ring, k.ring, k.ring);
        QImage canvas(canvasBox.size(), image.format());
        // The resolution must match the target's, or fonts sized in points would come out at
        // another size.
        canvas.setDotsPerMeterX(image.dotsPerMeterX());
        canvas.setDotsPerMeterY(image.dotsPerMeterY());
        canvas.fill(*background);
        {
            QPainter p(&canvas);
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.drawText(QRect(-canvasBox.topLeft(), rect.size()), flags, text, &k.drawn);
        }
        k.drawn.translate(canvasBox.topLeft());
        const QRect inside = k.box.translated(-canvasBox.topLeft());
        // A null image counts 0 bytes, so the first rendering takes nothing off; later ones give
        // back the size they replace.
        keptBytes -= k.pixels.sizeInBytes();
        k.pixels = canvas.copy(inside);
        keptBytes += k.pixels.sizeInBytes();
        // Outside the box the canvas must have kept its colour, else the kept pixels would miss some.
        const QRect strips[] = {
            QRect(0, 0, canvas.width(), inside.top()),
            QRect(0, inside.bottom() + 1, canvas.width(), canvas.height() - inside.bottom() - 1),
            QRect(0, inside.top(), inside.left(), inside.height()),
            QRect(inside.right() + 1, inside.top(), canvas.width() - inside.right() - 1, inside.height())};
        // Empty strips are skipped because PlainColour needs at least one pixel. A mixed strip
        // gives no colour and so counts as a spill too.
        k.spills = std::any_of(std::begin(strips), std::end(strips), [&](const QRect& strip) {
            return !strip.isEmpty() && PlainColour(canvas, strip) != background;
        });
    }
    // The pixels stay kept even then, so the next call over the same background gets here without
    // rendering again.
    if (k.spills) return false;
    // The box is all one colour where it shows, so the kept pixels over that colour are the text's.
    const QRect source = area.translated(-rect.topLeft() - k.box.topLeft());
    painter.drawImage(area.topLeft(), k.pixels, source);
    drawn = k.drawn.translated(rect.topLeft());
    return true;
}

// `on` must be sorted ascending: the search for the first visible step and the early stop both
// rely on it.
void SetRunPixels(const SImageTarget& target, QPoint at, bool upright, const std::vector<int>& on,
                  QRgb colour) {
    const QRect& open = target.open;
    if (upright ? at.x() < open.left() || at.x() > open.right()
                : at.y() < open.top() || at.y() > open.bottom())
        return;
    const int start = upright ? at.y() : at.x();
    // The open range in steps from `at`: for a row from x = 10 and open columns 20 to 29 it is 10
    // to 19, so of the steps 0, 5, 10, 15, 20 only 10 and 15 are set.
    const int first = (upright ? open.top() : open.left()) - start;
    const int last = (upright ? open.bottom() : open.right()) - start;
    uchar* bits = target.image->bits();
    const qsizetype stride = target.image->bytesPerLine();
    for (auto i = std::lower_bound(on.begin(), on.end(), first); i != on.end() && *i <= last; ++i) {
        const QPoint pixel = upright ? QPoint(at.x(), at.y() + *i) : QPoint(at.x() + *i, at.y());
        reinterpret_cast<QRgb*>(bits + pixel.y() * stride)[pixel.x()] = colour;
    }
}

}  // namespace platform::gdi
