/*
 * Carries out GDI calls with Qt's painter. Pens, brushes, fonts, bitmaps and regions are heap
 * objects whose addresses serve as handles; a DC is a DeviceContext holding the selected objects
 * and a painter. A drawing call turns its handle into a DeviceContext, asks Painter() for the
 * painter with the DC's clip and font in place, and draws with the state's pen and brush. Narrow
 * fills, patterned lines and kept texts may write to the painter's image through Target() where
 * there is one. Serial numbers on fonts and clips show when the painter's copy is out of date.
 */
#include "platform/gdi/Gdi.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPolygon>
#include <QRegion>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/ImageDraw.h"
#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"

namespace platform::gdi {
namespace {

enum class Kind { Pen, Brush, Font, Bitmap, Region };

// Base of what an object handle points to. The kind lets As check a handle before it casts, and
// stock marks shared objects, for which DeleteObject answers TRUE without freeing anything.
struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
};

struct Pen : Object {
    Pen(int s, int w, COLORREF c) : Object(Kind::Pen), style(s), width(w), color(c) {}
    int style;
    int width;
    COLORREF color;
};

// Paints in one of three ways: nothing when null, else the tiled pattern when there is one, else
// the solid colour. ToQBrush tests in that order.
struct Brush : Object {
    Brush(bool n, COLORREF c) : Object(Kind::Brush), null(n), color(c) {}
    bool null;
    COLORREF color;
    QImage pattern;  // a pattern brush's pixels; null for a solid brush

    QBrush ToQBrush() const {
        if (null) return QBrush(Qt::NoBrush);
        if (!pattern.isNull()) return QBrush(pattern);
        return QBrush(ToQColor(color));
    }
};

struct Region : Object {
    explicit Region(QRegion r) : Object(Kind::Region), region(std::move(r)) {}
    QRegion region;
};

// Tells apart the fonts and clip regions a DC's painter was last given.
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// Carries the LOGFONT that GetObject answers beside the QFont that text is drawn and measured
// with. Each object has its own serial, so selecting another font makes Painter() set it even when
// the two look alike.
struct Font : Object {
    Font() : Object(Kind::Font) {}
    const std::uint64_t serial = NextSerial();
    LOGFONT logFont{};
    QFont font;
    // What tells the font apart from others of its kind among kept texts.
    const QString& Key() {
        // The key string is built at the first request and kept, so the QFont must not change
        // after that.
        if (key.isEmpty()) key = font.key();
        return key;
    }

private:
    QString key;
};

// Sizes below 1 are raised to 1, because a QImage without pixels is null and cannot be painted on:
// 0 x 5 comes out as 1 x 5. The selections field counts the DCs that hold the bitmap, and
// DeleteObject refuses while it is above zero.
struct Bitmap : Object {
    Bitmap(int w, int h) : Object(Kind::Bitmap), image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32) {
        image.fill(Qt::black);
    }
    QImage image;
    int selections = 0;
};

Object* ToObject(HGDIOBJ h) { return reinterpret_cast<Object*>(h); }
HGDIOBJ ToHandle(Object* o) { return reinterpret_cast<HGDIOBJ>(o); }

// Answers null both for a null handle and for an object of another kind, so a caller has one
// pointer to test. The kind is read from the address itself, so the handle must point to a living
// object.
template <class T>
T* As(HGDIOBJ h, Kind kind) {
    Object* o = ToObject(h);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}

// Windows UI faces are drawn with the fonts a Debian desktop has.
void SubstituteFaces() {
    // The static runs the block once, at the first font made. MakeQFont calls it before it names a
    // family, so the substitutes are known by the time Qt looks for the face.
    static const bool done = [] {
        for (const char* face : {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Microsoft Sans Serif",
                                 "Tahoma", "Arial", "Verdana", "Segoe UI"})
            QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("DejaVu Sans"));
        for (const char* face : {"Courier New", "Courier", "Lucida Console", "Consolas"})
            QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("DejaVu Sans Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"));
        return true;
    }();
    (void)done;
}

constexpr int kDefaultPixelSize = 11;

QFont MakeQFont(const LOGFONT& lf) {
    SubstituteFaces();
    QFont font(lf.lfFaceName[0] ? ToQString(lf.lfFaceName) : QStringLiteral("MS Shell Dlg"));
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the character size itself: -11 gives 11 pixels.
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // A positive height is the whole cell; scale the character size until the cell fits.
        font.setPixelSize(lf.lfHeight);
        // If a font set to 16 pixels measures a cell of 19, the size becomes (16 * 16 + 9) / 19 =
        // 13; half the cell is added to round to the nearest pixel.
        const int cell = QFontMetrics(font).height();
        if (cell > 0) font.setPixelSize(std::max(1, (lf.lfHeight * lf.lfHeight + cell / 2) / cell));
    } else {
        font.setPixelSize(kDefaultPixelSize);
    }
    // A weight of 0 keeps the font's own; others are held to the 1 to 1000 that QFont takes.
    if (lf.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// The font of a fresh DC, the answer for DEFAULT_GUI_FONT, and what ToQFont falls back on. It is
// made at first use and stays for the life of the program.
Font* DefaultFont() {
    static Font* font = [] {
        auto* f = new Font;
        f->stock = true;
        f->logFont.lfHeight = -kDefaultPixelSize;
        f->logFont.lfWeight = FW_NORMAL;
        std::strcpy(f->logFont.lfFaceName, "MS Shell Dlg");
        f->font = MakeQFont(f->logFont);
        return f;
    }();
    return font;
}

// The place in the array is the Windows stock number, from WHITE_BRUSH at 0 to NULL_PEN at 8, so
// the order must stay. State casts two of these entries to Pen and Brush without looking at their
// kind.
Object* Stock(int index) {
    static Object* objects[] = {new Brush(false, RGB(255, 255, 255)),
                                new Brush(false, RGB(192, 192, 192)),
                                new Brush(false, RGB(128, 128, 128)),
                                new Brush(false, RGB(64, 64, 64)),
                                new Brush(false, RGB(0, 0, 0)),
                                new Brush(true, 0),
                                new Pen(PS_SOLID, 1, RGB(255, 255, 255)),
                                new Pen(PS_SOLID, 1, RGB(0, 0, 0)),
                                new Pen(PS_NULL, 1, 0)};
    static const bool marked = [] {
        for (Object* o : objects) o->stock = true;
        return true;
    }();
    (void)marked;
    if (index >= 0 && index < static_cast<int>(std::size(objects))) return objects[index];
    if (index == DEFAULT_GUI_FONT) return DefaultFont();
    return nullptr;
}

Bitmap* DefaultBitmap() {
    static Bitmap* bitmap = [] {
        auto* b = new Bitmap(1, 1);
        b->stock = true;
        return b;
    }();
    return bitmap;
}

// What SaveDC copies and RestoreDC puts back. The pen, brush and font are borrowed: the DC never
// frees them, and a saved copy still points to those selected at the time, so they must outlive
// both.
struct State {
    Pen* pen = static_cast<Pen*>(Stock(BLACK_PEN));
    Brush* brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
    Font* font = DefaultFont();
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int fillMode = ALTERNATE;
    POINT position{0, 0};
    std::optional<QRegion> clip;
    std::uint64_t clipSerial = 0;  // a new number with every change of the clip
};

}  // namespace

// Three sorts of DC share this class. A memory DC owns its painter in m_own and has a bitmap
// selected; a DC over a paint event borrows the painter; a device DC borrows one that its owner
// object keeps. Drawing goes through m_painter in all three, and an empty m_own marks the painter
// as borrowed.
class DeviceContext {
public:
    // A memory DC: draws into its selected bitmap.
    DeviceContext() { Begin(DefaultBitmap()); }
    // A DC over a painter that a paint event owns.
    explicit DeviceContext(QPainter& painter) : m_painter(&painter) {}
    // A DC over a device that the owner keeps with its painter.
    DeviceContext(QPainter& painter, const DeviceCaps& c, std::unique_ptr<DeviceOwner> o)
        : owner(std::move(o)), caps(c), m_painter(&painter) {}
    // Ends the DC's own painter and gives up its bitmap. A DC with a borrowed painter has neither,
    // so that painter stays active.
    ~DeviceContext() { End(); }

    // Declared first: it goes last, after everything that draws with its painter.
    std::unique_ptr<DeviceOwner> owner;
    std::optional<DeviceCaps> caps;

    State state;
    std::vector<State> saved;

    // A DC that borrows its painter never has a bitmap; SelectObject relies on this to refuse one
    // for it.
    bool IsMemory() const { return m_painter == nullptr || m_bitmap != nullptr; }
    Bitmap* SelectedBitmap() const { return m_bitmap; }

    void SelectBitmap(Bitmap* bitmap) {
        // The old painter has to end before the next begins, since an image takes one painter at a
        // time and the same bitmap may be selected again.
        End();
        Begin(bitmap);
    }

    // Antialiasing and composition mode are put back at each call, so what one drawing function
    // sets does not leak into the next. Pen, brush, opacity and transform are left alone: a
    // function sets the pen and brush it needs, and must itself restore an opacity or transform it
    // changes.
    QPainter& Painter() {
        QPainter& p = *m_painter;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // A painter of our own keeps the clip and font it was given, so that a paint of many small
        // shapes does not copy them for each; a borrowed painter may have been changed by its owner.
        if (!m_own || m_appliedClip != state.clipSerial) {
            // Without a clip, clipping has to be switched off in so many words, or the painter
            // would keep the region of an earlier state, for example after RestoreDC.
            if (state.clip)
                p.setClipRegion(*state.clip);
            else
                p.setClipping(false);
            m_appliedClip = state.clipSerial;
        }
        if (!m_own || m_appliedFont != state.font->serial) {
            p.setFont(state.font->font);
            m_appliedFont = state.font->serial;
        }
        return p;
    }
    // Whoever is handed the painter may change its clip, font and transform.
    QPainter& HandOutPainter() {
        QPainter& p = Painter();
        // Serials count up from 1, and a DC that never had a clip holds 0, so nothing matches this
        // value: the next Painter() sets clip and font again and the next Target() looks afresh.
        m_appliedClip = m_appliedFont = m_targetClip = ~0ULL;
        return p;
    }
    // The image the painter draws into, for drawing straight into it; found again with a new clip.
    std::optional<SImageTarget> Target() {
        // Painter() goes first, so that the painter carries the current clip when the target is
        // worked out. An empty answer tells the caller to draw through the painter. With a
        // borrowed painter nothing is kept, as its owner may have changed it in between.
        QPainter& p = Painter();
        if (!m_own) return ImageTargetOf(p, state.clip);
        if (m_targetClip != state.clipSerial) {
            m_target = ImageTargetOf(p, state.clip);
            m_targetClip = state.clipSerial;
        }
        return m_target;
    }

    QPen MakePen() const {
        const Pen& pen = *state.pen;
        if (pen.style == PS_NULL) return QPen(Qt::NoPen);
        QPen q(ToQColor(pen.color));
        // A width of 0 counts as one pixel. Flat caps stop a wide line at its end point, where
        // Qt's default square caps would run half a width past it.
        q.setWidth(std::max(1, pen.width));
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
        switch (pen.style) {
            case PS_DASH:
                q.setStyle(Qt::DashLine);
                break;
            case PS_DOT:
                q.setStyle(Qt::DotLine);
                break;
            case PS_DASHDOT:
                q.setStyle(Qt::DashDotLine);
                break;
            case PS_DASHDOTDOT:
                q.setStyle(Qt::DashDotDotLine);
                break;
            // PS_SOLID and PS_INSIDEFRAME both come here.
            default:
                q.setStyle(Qt::SolidLine);
                break;
        }
        return q;
    }
    QBrush MakeBrush() const { return state.brush->ToQBrush(); }

    // The device is passed along so that measuring follows the same resolution as drawing.
    QFontMetrics Metrics() const { return QFontMetrics(state.font->font, Device()); }

    QPaintDevice* Device() const { return m_painter ? m_painter->device() : nullptr; }

private:
    void Begin(Bitmap* bitmap) {
        m_bitmap = bitmap;
        ++bitmap->selections;
        // The stock 1x1 bitmap sits in any number of memory DCs at once, as the system's does, but an
        // image takes one painter at a time: each DC draws into a scratch image of its own then.
        if (bitmap == DefaultBitmap() && m_scratch.isNull()) m_scratch = QImage(1, 1, QImage::Format_RGB32);
        m_own = std::make_unique<QPainter>(bitmap == DefaultBitmap() ? &m_scratch : &bitmap->image);
        m_painter = m_own.get();
        // A new painter has neither clip nor font of this DC yet, and the kept target belonged to
        // the image before, so all three are marked as out of date.
        m_appliedClip = m_appliedFont = m_targetClip = ~0ULL;
    }
    void End() {
        // The painter ends before the selection is given up: once the count is zero, DeleteObject
        // may free the image that the painter draws into.
        if (m_own) m_own->end();
        m_own.reset();
        if (m_bitmap) --m_bitmap->selections;
        m_bitmap = nullptr;
    }

    QPainter* m_painter = nullptr;
    std::uint64_t m_appliedClip = ~0ULL;
    std::uint64_t m_appliedFont = ~0ULL;
    std::uint64_t m_targetClip = ~0ULL;
    std::optional<SImageTarget> m_target;
    QImage m_scratch;
    std::unique_ptr<QPainter> m_own;
    Bitmap* m_bitmap = nullptr;
};

namespace {

// A bare cast with nothing to check by, so callers can tell only a null handle from a DC.
DeviceContext* Dc(HDC h) { return reinterpret_cast<DeviceContext*>(h); }

// A narrow fill of one colour goes straight into a memory DC's image where it can: the painter's
// cost a call outweighs a few pixels a row, while its wide rows are filled faster than by a loop.
void FillColour(DeviceContext& dc, const QRect& r, COLORREF colour) {
    constexpr int kNarrow = 16;
    // The width is taken without its sign, as a caller's rectangle may have its right edge left of
    // its left. Up to 16 pixels the target is asked for; a wider fill, or a DC without a target,
    // goes through the painter.
    const auto target = std::abs(r.width()) <= kNarrow ? dc.Target() : std::nullopt;
    if (target)
        FillOpaque(*target, r, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    else
        dc.Painter().fillRect(r, ToQColor(colour));
}

void FillBrush(DeviceContext& dc, const Brush& brush, const QRect& r) {
    if (brush.null) return;
    if (brush.pattern.isNull())
        FillColour(dc, r, brush.color);
    else
        dc.Painter().fillRect(r, QBrush(brush.pattern));
}

QString Text(const char* text, int length) {
    // A negative length reads up to the ending zero, as -1 does in Windows; any other reads
    // exactly that many bytes, whether or not a zero is among them.
    if (!text) return {};
    return ToQString(length < 0 ? std::string_view(text)
                                : std::string_view(text, static_cast<size_t>(length)));
}

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

int RegionKind(const std::optional<QRegion>& clip) {
    // No clip at all counts as simple, for drawing is then bounded by the plain rectangle of the
    // device.
    if (!clip) return SIMPLEREGION;
    if (clip->isEmpty()) return NULLREGION;
    return clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Bresenham from `from` towards `to`, leaving out the last point.
template <class F>
void LinePixels(QPoint from, QPoint to, F&& pixel) {
    // From (0,0) to (3,1) dx is 3, dy is -1 and err starts at 2; the pixels are (0,0), (1,0) and
    // (2,1), and (3,1) is left out. Equal points yield no pixel, as the loop ends before its first
    // step.
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int err = dx + dy, x = from.x(), y = from.y();
    while (x != to.x() || y != to.y()) {
        pixel(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A patterned upright or level line of one pixel as Qt strokes it, kept by run, pattern and colour:
// a chart's grid draws the same few lines at each paint, and stroking a pattern goes pixel by pixel.
// Its pixels are opaque or untouched, so the image drawn over a device leaves what the stroke would;
// `on` holds where along the run they are opaque.
struct SPatternedRun {
    QImage image;
    std::vector<int> on;
};

const SPatternedRun& PatternedRun(const QPen& pen, QPoint run) {
    using Key = std::tuple<int, int, int, QRgb>;
    // One cache for each thread. The returned reference points into the map, so it is good only
    // until a later call, which may clear the map.
    thread_local std::map<Key, SPatternedRun> runs;
    // The signs of the run are part of the key: a pattern begins at the line's starting point, so
    // a line drawn leftwards has other pixels than the same line drawn rightwards.
    const Key key{run.x(), run.y(), static_cast<int>(pen.style()), pen.color().rgba()};
    if (auto found = runs.find(key); found != runs.end()) return found->second;
    // Holds at most 64 runs and starts over when full, which bounds the memory when lengths or
    // colours keep changing.
    if (runs.size() >= 64) runs.clear();
    SPatternedRun made;
    QImage& image = made.image;
    image = QImage(std::abs(run.x()) + 1, std::abs(run.y()) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setPen(pen);
        // For a run that goes left or up, the start moves to the far edge so the line stays inside
        // the image: a run of (-5, 0) goes from x = 5 to x = 0.
        const QPoint from(std::max(0, -run.x()), std::max(0, -run.y()));
        p.drawLine(from, from + run);
    }
    // The image is one pixel thick, so a single index walks it: along the row when it is wider
    // than 1, else down the column.
    for (int i = 0; i < std::max(image.width(), image.height()); ++i)
        if (qAlpha(image.width() > 1 ? image.pixel(i, 0) : image.pixel(0, i)) == 255) made.on.push_back(i);
    return runs.emplace(key, std::move(made)).first->second;
}

// A pen that strokes solid lines one pixel wide.
bool IsSolidHairline(const Pen& pen) {
    return (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) && pen.width <= 1;
}

// Draws a Windows line: the end point is left out, so joined segments do not overdraw.
void DrawLine(DeviceContext& dc, QPoint from, QPoint to) {
    QPainter& p = dc.Painter();
    const bool picture = p.device() && p.device()->devType() == QInternal::Picture;
    // Upright and level solid lines are runs of pixels: a rectangle one pixel across, the end left out.
    if (IsSolidHairline(*dc.state.pen) && !picture && (from.x() == to.x() || from.y() == to.y())) {
        if (from == to) return;
        // Going left from 10 to 4 the pixels are 5 to 10, so the rectangle starts at min(10, 4 +
        // 1) = 5 and is 6 wide; going right from 4 to 10 it starts at 4 with the same width and
        // stops at 9. The vertical case works likewise.
        const int x = from.x() == to.x() ? from.x() : std::min(from.x(), to.x() + 1);
        const int y = from.y() == to.y() ? from.y() : std::min(from.y(), to.y() + 1);
        const int w = from.x() == to.x() ? 1 : std::abs(to.x() - from.x());
        const int h = from.y() == to.y() ? 1 : std::abs(to.y() - from.y());
        FillColour(dc, QRect(x, y, w, h), dc.state.pen->color);
        return;
    }
    const QPen pen = dc.MakePen();
    if (pen.style() == Qt::NoPen || from == to) return;
    // A picture is played back scaled, where a line of one pixel must stay one pixel, as the
    // system's lines do, rather than thin away.
    if (picture && pen.width() <= 1) {
        QPen cosmetic = pen;
        cosmetic.setCosmetic(true);
        p.setPen(cosmetic);
        p.drawLine(from, to);
        return;
    }
    p.setPen(pen);
    if (pen.width() > 1) {
        p.drawLine(from, to);
        return;
    }
    if (pen.style() != Qt::SolidLine) {
        // A kept run matches a fresh stroke only if it lands on whole device pixels and is not
        // cut. So the transform may be no more than a shift by whole numbers, and both ends, once
        // shifted, must lie on the device; its far edges count as inside, since an end point may
        // sit there.
        const QTransform& t = p.worldTransform();
        const QPoint shift(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
        const auto inside = [&](QPoint point) {
            point += shift;
            return point.x() >= 0 && point.y() >= 0 && point.x() <= p.device()->width() &&
                   point.y() <= p.device()->height();
        };
        const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::trunc(t.dx()) &&
                           t.dy() == std::trunc(t.dy()) && p.device() && inside(from) && inside(to);
        // Beyond the device's edges the stroke is clipped first, which may move its pattern.
        if ((from.x() != to.x() && from.y() != to.y()) || !whole) {
            p.drawLine(from, to);
            return;
        }
        // The run's image covers the line from its smaller coordinates on, whichever way the line
        // goes, so it is placed by its top left corner.
        const QPoint at(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
        // A blit of a run one pixel across goes row by row through the painter: set its pixels.
        const SPatternedRun& run = PatternedRun(pen, to - from);
        if (const auto target = dc.Target())
            SetRunPixels(*target, at, from.x() == to.x(), run.on, pen.color().rgba());
        else
            p.drawImage(at, run.image);
        return;
    }
    // Only slanting solid lines of one pixel get this far. Their pixels are worked out by
    // LinePixels, so that a single line and the same segment in a Polyline cover the same ones.
    std::vector<QPoint> points;
    LinePixels(from, to, [&](int x, int y) { points.emplace_back(x, y); });
    p.drawPoints(points.data(), static_cast<int>(points.size()));
}

// Used by GetSysColor while there is no QGuiApplication and for indexes that its palette switch
// does not map. Text colours such as COLOR_WINDOWTEXT come out black through the default.
COLORREF SysColorFallback(int index) {
    switch (index) {
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_HIGHLIGHT:
            return RGB(0, 120, 215);
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_BTNFACE:
            return RGB(240, 240, 240);
        case COLOR_BTNSHADOW:
            return RGB(160, 160, 160);
        case COLOR_GRAYTEXT:
            return RGB(109, 109, 109);
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW:
            return RGB(105, 105, 105);
        case COLOR_3DLIGHT:
            return RGB(227, 227, 227);
        case COLOR_INFOBK:
            return RGB(255, 255, 225);
        default:
            return RGB(0, 0, 0);
    }
}

}  // namespace

// The painter is only borrowed: it has to stay alive until DeleteDC, which does not end it.
HDC CreatePainterDC(QPainter& painter) { return reinterpret_cast<HDC>(new DeviceContext(painter)); }

// The DC takes over the owner, and with it the device and painter, and destroys it in DeleteDC
// after its own members are gone.
HDC CreateDeviceDC(QPainter& painter, const DeviceCaps& caps, std::unique_ptr<DeviceOwner> owner) {
    return reinterpret_cast<HDC>(new DeviceContext(painter, caps, std::move(owner)));
}

// Null for memory and paint-event DCs, which have no caps; that is how GetDeviceCaps knows to
// describe the screen. The pointer lives as long as the DC.
const DeviceCaps* CapsOf(HDC dc) { return dc && Dc(dc)->caps ? &*Dc(dc)->caps : nullptr; }

DeviceOwner* OwnerOf(HDC dc) { return dc ? Dc(dc)->owner.get() : nullptr; }

// Lends the painter with the DC's clip and font in place. Since the DC sets both again at its next
// drawing, a borrower need not restore them.
QPainter* PainterOf(HDC dc) { return dc ? &Dc(dc)->HandOutPainter() : nullptr; }

// Points into the bitmap object itself, so writing through it changes the bitmap, and the pointer
// is void once DeleteObject frees it.
QImage* BitmapImage(HBITMAP bitmap) {
    auto* b = As<Bitmap>(bitmap, Kind::Bitmap);
    return b ? &b->image : nullptr;
}

QFont ToQFont(HFONT font) {
    auto* f = As<Font>(font, Kind::Font);
    return f ? f->font : DefaultFont()->font;
}

HFONT FontFromQFont(const QFont& font) {
    auto* f = new Font;
    f->font = font;
    // A QFont set in points answers -1 for its pixel size; the points are then taken at 96 dots
    // per inch, so 9 points give MulDiv(9, 96, 72) = 12. The height is stored negative, the form
    // that means character size.
    f->logFont.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -MulDiv(font.pointSize(), 96, 72);
    f->logFont.lfWeight = font.weight();
    f->logFont.lfItalic = font.italic();
    f->logFont.lfUnderline = font.underline();
    f->logFont.lfStrikeOut = font.strikeOut();
    // The name is cut to leave a place for the ending zero, which the copy of size + 1 bytes
    // brings along.
    const std::string face = FromQString(font.family()).substr(0, LF_FACESIZE - 1);
    std::memcpy(f->logFont.lfFaceName, face.c_str(), face.size() + 1);
    return ToHandle(f);
}

QString ToQString(std::string_view cp1251) {
    return QString::fromStdU16String(platform::text::Cp1251ToUtf16(cp1251));
}

std::string FromQString(const QString& text) { return platform::text::Utf16ToCp1251(text.toStdU16String()); }

// Turns the text into HTML that looks like it, so that a tip containing tags shows them as typed
// and is not laid out as rich text.
QString ToPlainTip(std::string_view cp1251) { return Qt::convertFromPlainText(ToQString(cp1251)); }

}  // namespace platform::gdi

using namespace platform::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
    // A style outside the known range becomes a solid pen, so creation does not fail.
    return ToHandle(new Pen(style < PS_SOLID || style > PS_INSIDEFRAME ? PS_SOLID : style, width, color));
}

// Clears the top byte, which holds no colour channel in a COLORREF.
HBRUSH CreateSolidBrush(COLORREF color) { return ToHandle(new Brush(false, color & 0x00FFFFFF)); }

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    const QImage* pixels = BitmapImage(bitmap);
    if (!pixels) return nullptr;
    auto* brush = new Brush(false, 0);
    // The brush takes a picture of its own, so the bitmap may be deleted or drawn on afterwards
    // without changing it.
    brush->pattern = pixels->convertToFormat(QImage::Format_RGB32);
    return ToHandle(brush);
}

HBRUSH GetHalftoneBrush() {
    static Brush* brush = [] {
        auto* b = new Brush(false, 0);
        b->stock = true;
        b->pattern = QImage(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b->pattern.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
        return b;
    }();
    return ToHandle(brush);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto* f = new Font;
    f->logFont = *font;
    // Forces an ending zero in case the caller filled the whole field, since the name is then read
    // as a zero-ended string.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = MakeQFont(f->logFont);
    return ToHandle(f);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    // A negative size is refused, while 0 passes and becomes 1 in Bitmap. The DC is not looked at:
    // each bitmap has 32-bit pixels and starts out black.
    if (width < 0 || height < 0) return nullptr;
    return ToHandle(new Bitmap(width, height));
}

HGDIOBJ GetStockObject(int object) { return ToHandle(Stock(object)); }

BOOL DeleteObject(HGDIOBJ object) {
    Object* o = ToObject(object);
    if (!o) return FALSE;
    // Stock objects are shared by the whole program, so they report success and stay, and a caller
    // need not know which handles are stock.
    if (o->stock) return TRUE;
    // A selected bitmap still has a painter open on its image. The caller has to select another
    // bitmap or delete the DC first.
    if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selections > 0) return FALSE;
    if (o->kind == Kind::Region) {
        delete static_cast<Region*>(o);
        return TRUE;
    }
    delete o;
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    // The kinds are tried one after another, so a null handle, a pen or a region falls through to
    // the font check and gets 0. A buffer too small for the whole structure also gets 0, with
    // nothing written.
    if (auto* b = As<Brush>(object, Kind::Brush)) {
        if (!out || size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
        const LOGBRUSH brush{b->null ? BS_NULL : BS_SOLID, b->color, 0};
        std::memcpy(out, &brush, sizeof brush);
        return sizeof(LOGBRUSH);
    }
    if (auto* b = As<Bitmap>(object, Kind::Bitmap)) {
        if (!out || size < static_cast<int>(sizeof(BITMAP))) return 0;
        // Rows are width * 4 bytes, so 10 pixels give 40. The pointer to the pixels is null;
        // BitmapImage is the way to them.
        const BITMAP info{0, b->image.width(), b->image.height(), b->image.width() * 4, 1, 32, nullptr};
        std::memcpy(out, &info, sizeof info);
        return sizeof(BITMAP);
    }
    auto* f = As<Font>(object, Kind::Font);
    if (!f || !out || size < static_cast<int>(sizeof(LOGFONT))) return 0;
    std::memcpy(out, &f->logFont, sizeof(LOGFONT));
    return sizeof(LOGFONT);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* d = Dc(dc);
    Object* o = ToObject(object);
    if (!d || !o) return nullptr;
    State& s = d->state;
    // Answers the object that was selected before, for the caller to put back. Only pointers are
    // exchanged: the new object is not copied and has to live while it is selected.
    switch (o->kind) {
        case Kind::Pen:
            return ToHandle(std::exchange(s.pen, static_cast<Pen*>(o)));
        case Kind::Brush:
            return ToHandle(std::exchange(s.brush, static_cast<Brush*>(o)));
        case Kind::Font:
            return ToHandle(std::exchange(s.font, static_cast<Font*>(o)));
        case Kind::Bitmap: {
            // Only a memory DC can change what it draws into; a borrowed painter is bound to its
            // device.
            if (!d->IsMemory()) return nullptr;
            Bitmap* previous = d->SelectedBitmap();
            d->SelectBitmap(static_cast<Bitmap*>(o));
            return ToHandle(previous);
        }
        case Kind::Region:
            // Windows answers the region kind here; a handle-typed result cannot carry it.
            SelectClipRgn(dc, object);
            return nullptr;
    }
    return nullptr;
}

COLORREF GetSysColor(int index) {
    // A palette needs a QGuiApplication; with none, or with a bare QCoreApplication, the fixed
    // colours answer.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return SysColorFallback(index);
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case COLOR_WINDOW:
            return FromQColor(palette.color(QPalette::Base));
        case COLOR_WINDOWTEXT:
            return FromQColor(palette.color(QPalette::Text));
        case COLOR_HIGHLIGHT:
            return FromQColor(palette.color(QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT:
            return FromQColor(palette.color(QPalette::HighlightedText));
        case COLOR_BTNFACE:
            return FromQColor(palette.color(QPalette::Button));
        case COLOR_BTNTEXT:
            return FromQColor(palette.color(QPalette::ButtonText));
        case COLOR_BTNSHADOW:
            return FromQColor(palette.color(QPalette::Dark));
        case COLOR_BTNHIGHLIGHT:
            return FromQColor(palette.color(QPalette::Light));
        case COLOR_3DDKSHADOW:
            return FromQColor(palette.color(QPalette::Shadow));
        case COLOR_3DLIGHT:
            return FromQColor(palette.color(QPalette::Midlight));
        case COLOR_GRAYTEXT:
            return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
        case COLOR_INFOBK:
            return FromQColor(palette.color(QPalette::ToolTipBase));
        case COLOR_INFOTEXT:
            return FromQColor(palette.color(QPalette::ToolTipText));
        default:
            return SysColorFallback(index);
    }
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per index, recoloured when the palette changes; they are stock objects.
    static Brush* brushes[32] = {};
    if (index < 0 || index >= 32) return nullptr;
    if (!brushes[index]) {
        brushes[index] = new Brush(false, 0);
        brushes[index]->stock = true;
    }
    // The colour is refreshed at each request, so a handle kept from earlier follows a new palette
    // once somebody asks for the same index again.
    brushes[index]->color = GetSysColor(index);
    return ToHandle(brushes[index]);
}

// Begins with the 1x1 stock bitmap, so a bitmap has to be selected before drawing is of use. The
// DC passed in is not looked at.
HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(new DeviceContext); }

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    // Also gives up the selected bitmap, so a DeleteObject that was refused before can succeed
    // now.
    delete Dc(dc);
    return TRUE;
}

int SaveDC(HDC dc) {
    DeviceContext* d = Dc(dc);
    if (!d) return 0;
    // Saves the state alone; the selected bitmap and the painter are not part of it. The answer is
    // the level to restore, counted from 1.
    d->saved.push_back(d->state);
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    const int count = static_cast<int>(d->saved.size());
    // Negative numbers count back from the latest: with 3 saved, -1 gives 3 + 1 - 1 = 3 and -3
    // gives level 1. Level 0 and levels past the count are refused.
    const int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count) return FALSE;
    // The clip returns together with its serial, and the font with its own, so the next Painter()
    // sees whether the painter still has them.
    d->state = d->saved[level - 1];
    // Restoring level 1 of 3 drops levels 2 and 3 as well, leaving nothing saved.
    d->saved.resize(level - 1);
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // The colour setters answer the former colour, so a caller can put it back, or CLR_INVALID
    // without a DC.
    return dc ? std::exchange(Dc(dc)->state.textColor, color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC dc) { return dc ? Dc(dc)->state.textColor : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return dc ? std::exchange(Dc(dc)->state.bkColor, color) : CLR_INVALID;
}
COLORREF GetBkColor(HDC dc) { return dc ? Dc(dc)->state.bkColor : CLR_INVALID; }
int SetBkMode(HDC dc, int mode) {
    // Modes other than these two are refused with 0, which is neither of them, and the state stays
    // as it was.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(Dc(dc)->state.bkMode, mode);
}
int GetBkMode(HDC dc) { return dc ? Dc(dc)->state.bkMode : 0; }
int SetPolyFillMode(HDC dc, int mode) {
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    return std::exchange(Dc(dc)->state.fillMode, mode);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc) return FALSE;
    POINT old = std::exchange(Dc(dc)->state.position, POINT{x, y});
    if (previous) *previous = old;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    DrawLine(*d, QPoint(d->state.position.x, d->state.position.y), QPoint(x, y));
    // The end pixel was left out of the line; moving the position there makes it the first pixel
    // of the next LineTo, so joined lines meet without drawing a pixel twice.
    d->state.position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* d = Dc(dc);
    if (!d || !points || count < 2) return FALSE;
    QPainter& p = d->Painter();
    const QPen pen = d->MakePen();
    const bool picture = p.device() && p.device()->devType() == QInternal::Picture;
    // Patterned, wide and null pens and pictures go segment by segment through DrawLine, which has
    // a case for each. A patterned line therefore starts its pattern anew at each point.
    if (pen.style() != Qt::SolidLine || pen.width() > 1 || picture) {
        for (int i = 1; i < count; ++i)
            DrawLine(*d, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y));
        return TRUE;
    }
    // A solid line of one pixel is the pixels of its segments, each without its end: set in one go.
    std::vector<QPoint> pixels;
    pixels.reserve(static_cast<size_t>(count) * 2);
    for (int i = 1; i < count; ++i)
        LinePixels(QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y),
                   [&](int x, int y) { pixels.emplace_back(x, y); });
    p.setPen(pen);
    p.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    DeviceContext* d = Dc(dc);
    if (!d || !points || count < 2) return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    QPainter& p = d->Painter();
    // The inside is filled without a pen, and the outline is then drawn over it by DrawLine, so it
    // gets the same pixels and patterns as other lines.
    p.setPen(Qt::NoPen);
    p.setBrush(d->MakeBrush());
    p.drawPolygon(polygon, d->state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The remainder closes the figure: after the last point comes the first.
        const POINT& b = points[(i + 1) % count];
        DrawLine(*d, QPoint(a.x, a.y), QPoint(b.x, b.y));
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    // Corners may come in either order. A rectangle without width or height then draws nothing and
    // still succeeds.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return TRUE;
    QPainter& p = d->Painter();
    const bool picture = p.device() && p.device()->devType() == QInternal::Picture;
    // A solid outline of one pixel around a solid inside is two fills, a fraction of a stroke's cost.
    if (IsSolidHairline(*d->state.pen) && !picture && right - left > 1 && bottom - top > 1) {
        const Brush& brush = *d->state.brush;
        const COLORREF edge = d->state.pen->color;
        const QRect inside(left + 1, top + 1, right - left - 2, bottom - top - 2);
        // Without a brush the inside must stay untouched, so the edge is four strips. For 0,0,10,5
        // the top and bottom are 10 wide, and the sides cover the 3 rows between them, so no pixel
        // is filled twice.
        if (brush.null && !inside.isEmpty()) {
            FillColour(*d, QRect(left, top, right - left, 1), edge);
            FillColour(*d, QRect(left, bottom - 1, right - left, 1), edge);
            FillColour(*d, QRect(left, top + 1, 1, bottom - top - 2), edge);
            FillColour(*d, QRect(right - 1, top + 1, 1, bottom - top - 2), edge);
            return TRUE;
        }
        // The edge colour fills the whole box and the brush then covers the inside: for 0,0,10,5
        // that is 8 x 3 pixels from (1,1). A box only 2 pixels across has no inside and is all
        // edge, with or without a brush.
        FillColour(*d, QRect(left, top, right - left, bottom - top), edge);
        if (!inside.isEmpty()) FillBrush(*d, brush, inside);
        return TRUE;
    }
    const QPen pen = d->MakePen();
    const QBrush brush = d->MakeBrush();
    if (pen.style() == Qt::NoPen) {
        // Without a pen the interior is one pixel smaller on the right and at the bottom.
        if (brush.style() != Qt::NoBrush)
            p.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), brush);
        return TRUE;
    }
    if (pen.width() > 1) {
        p.setPen(pen);
        p.setBrush(brush);
        // Qt's rectangle puts its outline one past its width and height, hence the - 1 that keeps
        // the right and bottom edges out.
        p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return TRUE;
    }
    // Patterned outlines leave gaps, so the brush first fills the full box, the pixels under the
    // outline included, and shows through them.
    if (brush.style() != Qt::NoBrush) p.fillRect(QRect(left, top, right - left, bottom - top), brush);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    QPainter& p = d->Painter();
    p.setPen(d->MakePen());
    p.setBrush(d->MakeBrush());
    // The - 1 has the same reason as in Rectangle: Qt's outline reaches one pixel past the size it
    // is given.
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* d = Dc(dc);
    auto* b = As<Brush>(brush, Kind::Brush);
    if (!d || !rect || !b) return 0;
    // The right and bottom edges are not filled. A null brush draws nothing and still counts as
    // success.
    FillBrush(*d, *b, ToQRect(*rect));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* d = Dc(dc);
    auto* b = As<Brush>(brush, Kind::Brush);
    if (!d || !rect || !b) return 0;
    if (b->null || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    QPainter& p = d->Painter();
    const QColor c = ToQColor(b->color);
    const QRect r = ToQRect(*rect);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    // QRect's bottom() and right() are the last row and column inside: for 0 to 10 that is 9, so
    // the frame stays within the rectangle.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DeviceContext* d = Dc(dc);
    if (!d) return CLR_INVALID;
    QPainter& p = d->Painter();
    p.setPen(ToQColor(color));
    p.drawPoint(x, y);
    return color;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DeviceContext* d = Dc(dc);
    // Pixels can be read back only from a selected bitmap; a DC over a borrowed painter gives
    // CLR_INVALID, as does a point outside the image.
    if (!d || !d->SelectedBitmap()) return CLR_INVALID;
    const QImage& image = d->SelectedBitmap()->image;
    if (!image.rect().contains(x, y)) return CLR_INVALID;
    return FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
    DeviceContext* d = Dc(dc);
    if (!d || !text) return FALSE;
    const QString s = Text(text, length);
    QPainter& p = d->Painter();
    const QFontMetrics m = d->Metrics();
    // In opaque mode the background goes under the text first, as wide as its advance and one line
    // high.
    if (d->state.bkMode == OPAQUE)
        p.fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ToQColor(d->state.bkColor));
    p.setPen(ToQColor(d->state.textColor));
    // Windows gives the top of the line and Qt wants the baseline, so the ascent is added.
    p.drawText(QPoint(x, y + m.ascent()), s);
    return TRUE;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
    DeviceContext* d = Dc(dc);
    if (!d || !text || !rect) return 0;
    QString s = Text(text, length);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    const bool single = format & DT_SINGLELINE;
    // Vertical centring and bottom alignment count only for a single line; text of several lines
    // starts at the top.
    if (single) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
                 : (format & DT_BOTTOM) ? Qt::AlignBottom
                                        : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // A hidden prefix takes the mark out of the text without underlining, a shown one underlines;
    // with DT_NOPREFIX alone neither flag is set and '&' is drawn as it stands.
    if (format & DT_HIDEPREFIX)
        flags |= Qt::TextHideMnemonic;
    else if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;

    const QFontMetrics m = d->Metrics();
    QRect r = ToQRect(*rect);
    // Shortening comes before measuring and drawing, so both see the shortened text. A path loses
    // its middle, other texts their end.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        s = m.elidedText(s, mode, r.width(), flags & Qt::TextShowMnemonic);
    }
    if (format & DT_CALCRECT) {
        // Measures as if aligned left and top and without clipping, so the size does not hang on
        // where the text would sit. Only the right and bottom of the caller's rectangle are set,
        // and nothing is drawn.
        const QRect bound = m.boundingRect(
            single ? QRect(r.left(), r.top(), 0, 0) : QRect(r.left(), r.top(), r.width(), 0),
            (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
            s);
        const int width = single || !(format & DT_WORDBREAK) ? bound.width() : std::max(bound.width(), 0);
        rect->right = rect->left + width;
        rect->bottom = rect->top + bound.height();
        return bound.height();
    }
    QPainter& p = d->Painter();
    // A transparent text is laid out once, its bounds coming with its drawing.
    const bool opaque = d->state.bkMode == OPAQUE;
    QRect drawn;
    if (opaque) {
        // An opaque text has to be measured beforehand, because its background must be filled
        // before the letters. The fill is kept inside the rectangle.
        drawn = m.boundingRect(r, flags, s);
        p.fillRect(drawn.intersected(r), ToQColor(d->state.bkColor));
    }
    p.setPen(ToQColor(d->state.textColor));
    QRect kept;
    // Target() calls Painter() again, which leaves the pen just set as it is.
    const auto target = d->Target();
    // The kept drawing needs an image to write to and may still decline; the painter then draws
    // the text. Either way the bounds of a transparent text come from the call that drew it, and
    // their height is the answer.
    if (target && DrawKeptText(p, *target, r, flags, s, d->state.font->Key(), kept)) {
        if (!opaque) drawn = kept;
    } else {
        p.drawText(r, flags, s, opaque ? nullptr : &drawn);
    }
    return drawn.height();
}

namespace {

// A text as Qt's text drawing wraps it for DrawText: carriage returns as blanks, line feeds as line
// separators, tabs as blanks unless expanded, the mnemonic marks taken out ("&&" stands for one
// '&', a last '&' is dropped). source[i] is where wrapped character i came from.
struct SWrapText {
    QString text;
    std::vector<int> source;
    bool tabs = false;
};

SWrapText ForWrapping(const QString& s, bool mnemonics, bool expandTabs) {
    SWrapText wrap;
    wrap.text.reserve(s.size());
    wrap.source.reserve(static_cast<size_t>(s.size()));
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        // A mark steps on to the next character, which is then taken as it is. "A&B" becomes "AB"
        // with sources 0 and 2, and "&&" becomes one '&' with source 1.
        if (mnemonics && c == u'&' && ++i == s.size()) break;
        c = s[i];
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        } else if (c == u'\t') {
            if (expandTabs)
                wrap.tabs = true;
            else
                c = u' ';
        }
        wrap.text += c;
        wrap.source.push_back(i);
    }
    return wrap;
}

}  // namespace

SFittingFront DrawTextFittingFront(HDC dc, std::string_view text, const RECT& rect, UINT format, int height,
                                   std::string_view prefix) {
    // Finds how many characters from the front of the text stay under a height, without drawing.
    // The text is laid out once; whole lines are then counted, and only the line at the limit is
    // looked at more closely. A height fits when, rounded up, it is below the limit: a bottom of
    // 38.2 becomes 39 and does not fit 39. CP1251 has one byte for each character, so positions in
    // s are also byte positions in the text.
    SFittingFront result;
    DeviceContext* d = Dc(dc);
    if (!d) return result;
    const QString s = ToQString(text);
    const int size = static_cast<int>(s.size());
    const bool mnemonics = !(format & DT_NOPREFIX);
    const bool expandTabs = format & DT_EXPANDTABS;
    const SWrapText wrap = ForWrapping(s, mnemonics, expandTabs);
    const QFont& font = d->state.font->font;
    const QPaintDevice* device = d->Device();
    const QFontMetricsF metrics(font, device);
    const auto rounded = [](qreal y) { return static_cast<int>(std::ceil(y)); };
    const qreal emptyLine = metrics.ascent() + metrics.descent();
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    if (expandTabs) option.setTabStopDistance(qRound(metrics.horizontalAdvance(u'x') * 8));
    const qreal lineWidth = std::max(0, rect.right - rect.left);
    const qreal leading = metrics.leading();
    struct SLines {
        std::vector<int> starts;
        std::vector<qreal> heights;
    };
    // Breaks the text at the width and keeps where each line starts and how high it is. Text
    // without a line counts as one empty line, so the callers that take the last height have one.
    const auto layOut = [&](const QString& lines) {
        SLines out;
        QTextLayout layout(lines, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            out.starts.push_back(line.textStart());
            out.heights.push_back(line.ascent() + line.descent());
        }
        layout.endLayout();
        if (out.heights.empty()) out.heights.push_back(emptyLine);
        return out;
    };
    // Each line's bottom as DrawText stacks the lines: one leading apart, each top on a whole pixel.
    const auto stack = [&](const std::vector<qreal>& heights) {
        std::vector<qreal> bottoms;
        // Starting at minus one leading puts the first line at 0. With leading 0.5 and lines of
        // 12.3, the first bottom is 12.3; the next top is 12.8 rounded up to 13, and its bottom
        // 25.3.
        qreal y = -leading;
        for (const qreal lineHeight : heights) {
            y = std::ceil(y + leading) + lineHeight;
            bottoms.push_back(y);
        }
        return bottoms;
    };
    // The prefix is joined on before the marks are taken out, since a '&' at its end would swallow
    // the first character of the text.
    const auto prefixed = [&](int end) {
        return ForWrapping(
            ToQString(std::string(prefix) + std::string(text.substr(0, static_cast<size_t>(end)))), mnemonics,
            expandTabs);
    };
    // Nothing is left to wrap when the text is empty or a lone mark. It still takes one empty
    // line, and either all of it fits or nothing does.
    if (wrap.text.isEmpty()) {
        result.textHeight = result.restHeight = rounded(emptyLine);
        result.length = height > rounded(emptyLine) ? size : 0;
        result.prefixedHeight = rounded(stack(layOut(prefixed(size).text).heights).back());
        return result;
    }
    const SLines chunk = layOut(wrap.text);
    const std::vector<qreal> bottoms = stack(chunk.heights);
    const std::vector<int>& starts = chunk.starts;
    result.textHeight = rounded(bottoms.back());
    const int count = static_cast<int>(wrap.text.size());
    const int lines = static_cast<int>(bottoms.size());
    // The longest original front that wraps as the first `q` wrapped characters: a mark before
    // character q is dropped at the front's end.
    const auto original = [&](int q) { return q < count ? wrap.source[static_cast<size_t>(q)] : size; };
    // The index of the last line that fits, or -1 when even the first does not.
    int last = -1;
    while (last + 1 < lines && rounded(bottoms[static_cast<size_t>(last + 1)]) < height) ++last;
    // Lines break greedily, so a text starting further on ends each line no earlier: the rest takes
    // at most the lines below the fitting ones, and one more for the empty line that a front leaving
    // its line feed behind opens.
    std::vector<qreal> below(chunk.heights.begin() + (last + 1), chunk.heights.end());
    // The added line takes the greater of an empty line and the tallest line here, so that
    // restHeight does not come out too small.
    below.push_back(std::max(emptyLine, *std::max_element(chunk.heights.begin(), chunk.heights.end())));
    result.restHeight = rounded(stack(below).back());
    // No line fits, so the front is empty and only the prefix is measured.
    if (last < 0) {
        result.prefixedHeight = rounded(stack(layOut(prefixed(0).text).heights).back());
        return result;
    }
    // The front's own lines: the fitting ones, the last of them as the front ends it.
    std::vector<qreal> front(chunk.heights.begin(), chunk.heights.begin() + (last + 1));
    // Counts the wrapped characters of the front; the original length is worked out from it at the
    // end.
    int q = count;
    if (last + 1 == lines) {
        front = chunk.heights;
    } else if (const int end = starts[static_cast<size_t>(last + 1)];
               wrap.text[end - 1] == QChar::LineSeparator) {
        // A front ending in a line feed opens an empty line under it.
        const bool opens =
            rounded(std::ceil(bottoms[static_cast<size_t>(last)] + leading) + emptyLine) < height;
        // If the empty line that the line feed opens fits too, the feed goes with the front;
        // otherwise the front stops before it. When that leaves the last line without characters,
        // its height goes as well, unless a line feed just before still opens that line.
        q = opens ? end : end - 1;
        if (opens)
            front.push_back(emptyLine);
        else if (starts[static_cast<size_t>(last)] == q &&
                 (q == 0 || wrap.text[q - 1] != QChar::LineSeparator))
            front.pop_back();  // a wrapped line of the line feed alone goes with it
    } else {
        // A front of the first word wrapped to the next line fits when the last fitting line and that
        // front still make one line. Longer fronts are wider, so the fitting ones are one range.
        const int lineStart = starts[static_cast<size_t>(last)];
        // The last fitting line starts where stack put it: one leading below the line before it,
        // on a whole pixel.
        const qreal top = last > 0 ? std::ceil(bottoms[static_cast<size_t>(last - 1)] + leading) : 0;
        qreal lastLine = front.back();
        // Tests a front that ends at the given character by laying out its last line alone. When
        // it fits, the height of that line is kept for the stack, as a longer line may hold taller
        // characters.
        const auto fits = [&](int end) {
            const SLines one = layOut(wrap.text.mid(lineStart, end - lineStart));
            if (one.heights.size() != 1 || rounded(top + one.heights.front()) >= height) return false;
            lastLine = one.heights.front();
            return true;
        };
        // The whole word did not fit, so no front reaching its first blank does.
        const auto blank = std::find_if(wrap.text.begin() + end, wrap.text.end(), [](QChar c) {
            return c == u' ' || c == u'\t' || c == QChar::LineSeparator;
        });
        // The front up to the line break is known to fit; the search is for how far into the next
        // word it can go.
        int low = end;
        // The limit is the first blank or the start of the line after next, whichever comes
        // sooner, less one.
        int high = std::min(static_cast<int>(blank - wrap.text.begin()),
                            last + 2 < lines ? starts[static_cast<size_t>(last + 2)] : count) -
                   1;
        // One more character is tried first: when it does not fit, the search is over after a
        // single layout.
        if (low < high && fits(low + 1)) {
            ++low;
            while (low < high) {
                // Rounded up so the range shrinks each time: with low 4 and high 5 the middle is
                // 5, where rounding down would try 4 for ever.
                const int middle = low + (high - low + 1) / 2;
                if (fits(middle))
                    low = middle;
                else
                    high = middle - 1;
            }
            // The last probe may have failed or been a shorter front, so the chosen one is laid
            // out again to set its line height.
            fits(low);
        }
        front.back() = lastLine;
        q = low;
    }
    result.length = original(q);
    // With the prefix in front only the lines up to the front's first line feed change: the lines
    // after it start where they did and break as they did.
    const int feed = static_cast<int>(
        std::find(wrap.text.begin(), wrap.text.begin() + q, QChar::LineSeparator) - wrap.text.begin());
    const int feedSource = feed < q ? wrap.source[static_cast<size_t>(feed)] : size;
    SWrapText head = prefixed(feed < q ? feedSource + 1 : result.length);
    // The shortcut holds only if the prefixed text ends in this very line feed. Marks in the
    // prefix can pair up differently and shift what follows, so the source position is compared
    // too; when it differs, the whole prefixed front is laid out.
    const bool synced = feed < q && !head.text.isEmpty() && head.text.back() == QChar::LineSeparator &&
                        head.source.back() == static_cast<int>(prefix.size()) + feedSource;
    if (feed < q && !synced) head = prefixed(result.length);
    std::vector<qreal> heights = layOut(head.text).heights;
    if (synced) {
        // The line that starts right after the first line feed. The empty line ending the head's
        // layout is taken off, and the front's own heights from this line on replace it.
        const size_t next =
            static_cast<size_t>(std::find(starts.begin(), starts.end(), feed + 1) - starts.begin());
        heights.pop_back();
        heights.insert(heights.end(), front.begin() + static_cast<std::ptrdiff_t>(next), front.end());
    }
    result.prefixedHeight = rounded(stack(heights).back());
    return result;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
    DeviceContext* d = Dc(dc);
    // Null text is accepted only with length 0, which measures a width of 0 and the height of one
    // line.
    if (!d || !size || (!text && length != 0)) return FALSE;
    const QFontMetrics m = d->Metrics();
    size->cx = m.horizontalAdvance(Text(text, length));
    size->cy = m.height();
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    DeviceContext* d = Dc(dc);
    if (!d || !metrics) return FALSE;
    const QFontMetrics m = d->Metrics();
    metrics->tmHeight = m.height();
    metrics->tmAscent = m.ascent();
    metrics->tmDescent = m.descent();
    metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = m.leading();
    metrics->tmAveCharWidth = m.averageCharWidth();
    metrics->tmMaxCharWidth = m.maxWidth();
    metrics->tmWeight = d->state.font->font.weight();
    return TRUE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* d = Dc(dc);
    if (!d) return ERROR;
    const QRegion r(QRect(left, top, right - left, bottom - top));
    // With no clip yet the rectangle itself becomes the clip; otherwise the clip can only shrink,
    // and widening it takes a SelectClip call or RestoreDC.
    d->state.clip = d->state.clip ? d->state.clip->intersected(r) : r;
    d->state.clipSerial = NextSerial();
    return RegionKind(d->state.clip);
}

int SelectClipRect(HDC dc, const RECT* rect) {
    DeviceContext* d = Dc(dc);
    if (!d) return ERROR;
    if (rect)
        d->state.clip = QRegion(ToQRect(*rect));
    else
        d->state.clip.reset();
    // A new serial goes with each change, even to an equal clip: Painter() and Target() compare
    // only the numbers, so a change without one would go unseen.
    d->state.clipSerial = NextSerial();
    return RegionKind(d->state.clip);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners in the wrong order are exchanged, as QRect would take a negative size for empty.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return ToHandle(new Region(QRegion(QRect(left, top, right - left, bottom - top))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int SelectClipRgn(HDC dc, HRGN region) {
    DeviceContext* d = Dc(dc);
    if (!d) return ERROR;
    if (!region) {
        d->state.clip.reset();
        d->state.clipSerial = NextSerial();
        return SIMPLEREGION;
    }
    // A handle of another kind is an error and leaves the clip alone, while null above takes it
    // away.
    auto* r = As<Region>(region, Kind::Region);
    if (!r) return ERROR;
    // The DC keeps a copy, so the caller may change or delete the region right after.
    d->state.clip = r->region;
    d->state.clipSerial = NextSerial();
    return RegionKind(d->state.clip);
}

namespace {

QRegion RegionOf(HRGN region) {
    auto* r = As<Region>(region, Kind::Region);
    return r ? r->region : QRegion();
}

}  // namespace

HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
    // Fewer than three points enclose nothing; the answer is an empty region, still a handle for
    // the caller to delete.
    if (!points || count < 3) return ToHandle(new Region(QRegion()));
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    return ToHandle(new Region(QRegion(polygon, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return ToHandle(new Region(QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse)));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const QRect box(left, top, right - left, bottom - top);
    // The corner ellipses cannot be larger than the box. For a 20 x 10 box with corners of 6 x 4,
    // the bands are 14 wide over the full height and 6 high over the full width, and the ellipses
    // fill the rest. Below 2 pixels there is nothing to round and the plain box answers.
    width = std::min(std::abs(width), box.width());
    height = std::min(std::abs(height), box.height());
    if (width < 2 || height < 2) return ToHandle(new Region(QRegion(box)));
    // The straight middle bands and one corner ellipse at each corner.
    QRegion r(QRect(left + width / 2, top, box.width() - 2 * (width / 2), box.height()));
    r += QRect(left, top + height / 2, box.width(), box.height() - 2 * (height / 2));
    for (const QPoint corner : {QPoint(left, top), QPoint(right - width, top), QPoint(left, bottom - height),
                                QPoint(right - width, bottom - height)})
        r += QRegion(QRect(corner, QSize(width, height)), QRegion::Ellipse);
    return ToHandle(new Region(r));
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    auto* d = As<Region>(destination, Kind::Region);
    if (!d || !As<Region>(a, Kind::Region)) return ERROR;
    // Both inputs are copied before the result is written, so the destination may be one of them.
    // RGN_COPY does not look at the second.
    const QRegion first = RegionOf(a);
    if (mode == RGN_COPY) {
        d->region = first;
    } else {
        if (!As<Region>(b, Kind::Region)) return ERROR;
        const QRegion second = RegionOf(b);
        switch (mode) {
            case RGN_AND:
                d->region = first.intersected(second);
                break;
            case RGN_OR:
                d->region = first.united(second);
                break;
            case RGN_XOR:
                d->region = first.xored(second);
                break;
            case RGN_DIFF:
                d->region = first.subtracted(second);
                break;
            default:
                return ERROR;
        }
    }
    return RegionKind(d->region);
}

BOOL PtInRegion(HRGN region, int x, int y) { return RegionOf(region).contains(QPoint(x, y)); }

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    DeviceContext* d = Dc(dc);
    auto* b = As<Brush>(brush, Kind::Brush);
    auto* r = As<Region>(region, Kind::Region);
    if (!d || !b || !r) return FALSE;
    if (b->null) return TRUE;
    QPainter& p = d->Painter();
    // A region is a set of rectangles that do not overlap, so filling them one by one paints each
    // pixel once.
    for (const QRect& rect : r->region) p.fillRect(rect, b->ToQBrush());
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    auto* r = As<Region>(region, Kind::Region);
    if (!r || width < 1 || height < 1) return FALSE;
    // The border is what the region loses when it shrinks by the brush's size on every side.
    const QRegion& all = r->region;
    // For a 10 x 10 square and a width and height of 1, a pixel stays when its four neighbours are
    // inside: the inner 8 x 8, which leaves a border one pixel wide.
    const QRegion inner = all.intersected(all.translated(width, 0))
                              .intersected(all.translated(-width, 0))
                              .intersected(all.translated(0, height))
                              .intersected(all.translated(0, -height));
    // The border lives on the stack: FillRgn only reads it during the call, and such a handle must
    // not be kept or deleted.
    Region border(all.subtracted(inner));
    return FillRgn(dc, ToHandle(&border), brush);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* d = Dc(dc);
    if (!d || (rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT)) return FALSE;
    QRect r(x, y, width, height);
    // A negative width or height reaches the other way from the point, and normalising turns it
    // into a plain rectangle.
    r = r.normalized();
    if (r.isEmpty()) return TRUE;
    QPainter& p = d->Painter();
    if (rop == DSTINVERT) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(r, Qt::black);
    } else {
        const QBrush brush = d->MakeBrush();
        // A null brush leaves the pixels as they are; DSTINVERT above does not look at the brush.
        if (brush.style() == Qt::NoBrush) return TRUE;
        if (rop == PATINVERT) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The pattern is laid from the DC's origin and not from the rectangle, so blits side by
        // side join, and a second PATINVERT over the same place meets the same pattern and undoes
        // the first.
        p.setBrushOrigin(0, 0);
        p.fillRect(r, brush);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

int GetClipBox(HDC dc, RECT* rect) {
    DeviceContext* d = Dc(dc);
    if (!d || !rect) return ERROR;
    QRect box;
    // Without a clip the box is the whole device. The right and bottom are worked out from the
    // size, because QRect's own right() and bottom() are one less.
    if (d->state.clip)
        box = d->state.clip->boundingRect();
    else if (QPaintDevice* device = d->Device())
        box = QRect(0, 0, device->width(), device->height());
    *rect = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return RegionKind(d->state.clip);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    DeviceContext* d = Dc(destination);
    DeviceContext* s = Dc(source);
    // Only plain copies are carried out, and the source needs a selected bitmap to read from;
    // other raster operations answer FALSE.
    if (!d || !s || rop != SRCCOPY || !s->SelectedBitmap()) return FALSE;
    const QImage& image = s->SelectedBitmap()->image;
    const QRect part(sourceX, sourceY, width, height);
    QPainter& p = d->Painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // A blit within one bitmap reads a copy of the pixels as they were; any other reads the source
    // in place, so that a paint clipped to a few pixels copies no more than those.
    if (d->SelectedBitmap() == s->SelectedBitmap())
        p.drawImage(QPoint(x, y), image.copy(part));
    else
        p.drawImage(QPoint(x, y), image, part);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* d = Dc(destination);
    DeviceContext* s = Dc(source);
    if (!d || !s || rop != SRCCOPY || !s->SelectedBitmap() || width < 0 || height < 0 || sourceWidth < 0 ||
        sourceHeight < 0)
        return FALSE;
    // The part is copied out first, so a stretch within one bitmap reads the pixels as they were.
    // Negative sizes, which mirror in Windows, were refused above.
    const QImage part = s->SelectedBitmap()->image.copy(sourceX, sourceY, sourceWidth, sourceHeight);
    QPainter& p = d->Painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(x, y, width, height), part);
    // Painter() does not reset this hint, so without this line later images on the DC would be
    // smoothed too.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }
// A missing rectangle counts as empty.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }
// Left and top belong to the rectangle, right and bottom do not, so two rectangles side by side
// never both hold a point.
BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}
// Negative amounts shrink the rectangle. Each side moves by the full amount, so the width changes
// by twice dx.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // Worked out apart from the result, so out may be one of the inputs. Rectangles that only
    // touch, such as 0 to 5 and 5 to 9, meet in no pixel; out is then set to zeros.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is kept in 64 bits, since two int factors may exceed 32 before the division. 7 *
    // 1 / 2 gives (7 + 1) / 2 = 4 and -7 gives -4; a divisor of 0 was answered with -1.
    long long product = static_cast<long long>(number) * numerator;
    long long divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Rounds half away from zero, as Windows does.
    const long long q =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(q);
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    DeviceContext* d = Dc(destination);
    DeviceContext* s = Dc(source);
    // Only one opacity for the whole picture is carried, so a blend that asks for alpha in each
    // pixel is refused.
    if (!d || !s || !s->SelectedBitmap() || blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0 ||
        width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    const QImage part = s->SelectedBitmap()->image.copy(sourceX, sourceY, sourceWidth, sourceHeight);
    QPainter& p = d->Painter();
    // 255 is opaque and 0 invisible. Painter() does not reset the opacity, hence the return to 1.0
    // after drawing.
    p.setOpacity(blend.SourceConstantAlpha / 255.0);
    p.drawImage(QRect(x, y, width, height), part);
    p.setOpacity(1.0);
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    const QPen pen = d->MakePen();
    if (pen.style() == Qt::NoPen) return TRUE;
    const QRectF box(left, top, right - left - 1, bottom - top - 1);
    const QPointF centre = box.center();
    // Qt's angles run counter-clockwise with y upwards, as the system's arcs do on the screen.
    const auto angle = [&](int px, int py) {
        return std::atan2(centre.y() - py, px - centre.x()) * 180.0 / M_PI;
    };
    // Only the directions of the two points from the centre count, so they need not lie on the
    // ellipse.
    const double start = angle(startX, startY);
    double span = angle(endX, endY) - start;
    // The arc runs counter-clockwise. From the right (0 degrees) to the top (90) the span is 90;
    // from the top to the right it is -90 + 360 = 270. Points in the same direction give the full
    // ellipse.
    if (span <= 0) span += 360.0;
    QPainter& p = d->Painter();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt takes sixteenths of a degree: 90 becomes 1440.
    p.drawArc(box, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                const int*) {
    DeviceContext* d = Dc(dc);
    if (!d) return FALSE;
    QPainter& p = d->Painter();
    // The rectangle is filled even when there is no text, and whatever the background mode, so a
    // call with length 0 serves as a plain fill. The text gets no background of its own.
    if (rect && (options & ETO_OPAQUE)) p.fillRect(ToQRect(*rect), ToQColor(d->state.bkColor));
    if (!text || length == 0) return TRUE;
    const QFontMetrics m = d->Metrics();
    // The narrower clip must not outlast the call: the DC's clip serial does not change, so
    // Painter() would not notice it and later drawing would stay clipped.
    p.save();
    if (rect && (options & ETO_CLIPPED)) p.setClipRect(ToQRect(*rect), Qt::IntersectClip);
    p.setPen(ToQColor(d->state.textColor));
    p.drawText(QPoint(x, y + m.ascent()), Text(text, static_cast<int>(length)));
    p.restore();
    return TRUE;
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    // Calls back for the same pixels that a slanting one-pixel LineTo sets, the end point left
    // out; equal points bring no call.
    LinePixels(QPoint(x1, y1), QPoint(x2, y2), [&](int x, int y) { proc(x, y, data); });
    return TRUE;
}
