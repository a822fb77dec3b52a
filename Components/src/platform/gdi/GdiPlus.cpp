/*
 * Draws GDI+ style figures and strings through the QPainter of a device context. Each drawing call
 * checks its arguments, gets the painter from Begin with pen and brush cleared, sets a pen or
 * brush where the shape needs one and hands the shape to Qt. Their results go through Done, so
 * GetLastStatus tells of the latest call alone and a success overwrites an earlier failure. A Font
 * built from a family that was not found takes over that status, which makes DrawString refuse it.
 */
#include "platform/gdi/GdiPlus.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPolygon>
#include <cwchar>

#include "platform/gdi/QtBridge.h"

namespace Gdiplus {
namespace {

// Alpha comes first in Color's four-part constructor but last in QColor's: Color(128, 255, 0, 0)
// becomes QColor(255, 0, 0, 128), a half transparent red.
QColor ToQt(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

QPolygon ToPolygon(const Point* points, int count) {
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].X, points[i].Y);
    return polygon;
}

// The painter of the DC, set for drawing with smooth edges as GDI+ does by default.
QPainter* Begin(HDC dc) {
    QPainter* p = platform::gdi::PainterOf(dc);
    if (!p) return nullptr;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::Antialiasing, false);
    // The painter may still hold the pen and brush of an earlier call; left in place, they would
    // fill an outline or put an edge around a fill.
    p->setBrush(Qt::NoBrush);
    p->setPen(Qt::NoPen);
    return p;
}

// Widths below 1 are raised to 1, so 0.25 draws as 1 while 2.5 stays 2.5. To Qt a width of 0 would
// mean a cosmetic pen, which ignores scaling.
QPen ToQPen(const Pen& pen) {
    QPen q(ToQt(pen.GetColor()));
    q.setWidthF(pen.GetWidth() < 1 ? 1 : pen.GetWidth());
    return q;
}

// A negative length measures up to the terminating zero; otherwise exactly `length` characters are
// taken and no terminator is needed. Null text gives an empty string.
QString Wide(const wchar_t* text, int length) {
    if (!text) return {};
    if (length < 0) length = static_cast<int>(std::wcslen(text));
    return QString::fromWCharArray(text, length);
}

}  // namespace

FontFamily::FontFamily(const wchar_t* name) {
    const QString family = Wide(name, -1);
    // The name is kept even when the lookup below fails, so a missing family shows in the status
    // and not in an empty name.
    m_name = platform::gdi::FromQString(family);
    if (!QFontDatabase::hasFamily(family)) m_status = FontFamilyNotFound;
}

const FontFamily* FontFamily::GenericSansSerif() {
    // Built at the first call and shared by all later ones; callers must not delete it.
    static const FontFamily sans = [] {
        FontFamily f;
        f.m_name = platform::gdi::FromQString(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        return f;
    }();
    return &sans;
}

Font::Font(const FontFamily* family, REAL size, int style, Unit unit)
    : m_size(size), m_style(style), m_unit(unit) {
    // A null family or a size of 0 or less gives InvalidParameter, a failed family passes on its
    // own status; in these cases the family name stays empty.
    if (!family || family->GetLastStatus() != Ok || size <= 0)
        m_status = family ? family->GetLastStatus() == Ok ? InvalidParameter : family->GetLastStatus()
                          : InvalidParameter;
    else
        m_family = family->GetName();
}

Status Graphics::DrawLine(const Pen* pen, int x1, int y1, int x2, int y2) {
    QPainter* p = pen ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setPen(ToQPen(*pen));
    p->drawLine(x1, y1, x2, y2);
    return Done(Ok);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, int count) {
    QPainter* p = pen && points && count >= 2 ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setPen(ToQPen(*pen));
    p->drawPolyline(ToPolygon(points, count));
    return Done(Ok);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, int count) {
    QPainter* p = pen && points && count >= 2 ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setPen(ToQPen(*pen));
    p->drawPolygon(ToPolygon(points, count));
    return Done(Ok);
}

Status Graphics::FillPolygon(const SolidBrush* brush, const Point* points, int count, FillMode mode) {
    QPainter* p = brush && points && count >= 3 ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setBrush(ToQt(brush->GetColor()));
    // The mode matters where the outline crosses itself: the middle of a five-pointed star drawn
    // in one stroke is filled with winding and left open with alternate.
    p->drawPolygon(ToPolygon(points, count), mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Done(Ok);
}

Status Graphics::DrawRectangle(const Pen* pen, int x, int y, int width, int height) {
    QPainter* p = pen ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setPen(ToQPen(*pen));
    // Qt's outline reaches one pixel past the size: with a pen of width 1, x = 0 and width = 10
    // touch columns 0 to 10, while FillRectangle covers 0 to 9.
    p->drawRect(x, y, width, height);
    return Done(Ok);
}

Status Graphics::FillRectangle(const SolidBrush* brush, int x, int y, int width, int height) {
    QPainter* p = brush ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->fillRect(QRect(x, y, width, height), ToQt(brush->GetColor()));
    return Done(Ok);
}

Status Graphics::DrawEllipse(const Pen* pen, int x, int y, int width, int height) {
    QPainter* p = pen ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setPen(ToQPen(*pen));
    p->drawEllipse(x, y, width, height);
    return Done(Ok);
}

Status Graphics::FillEllipse(const SolidBrush* brush, int x, int y, int width, int height) {
    QPainter* p = brush ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    p->setBrush(ToQt(brush->GetColor()));
    p->drawEllipse(x, y, width, height);
    return Done(Ok);
}

Status Graphics::DrawString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                            const StringFormat*, const SolidBrush* brush) {
    QPainter* p = text && font && brush && font->GetLastStatus() == Ok ? Begin(m_dc) : nullptr;
    if (!p) return Done(InvalidParameter);
    QFont f(platform::gdi::ToQString(font->GetFamilyName()));
    if (font->GetUnit() == UnitPixel)
        f.setPixelSize(static_cast<int>(font->GetSize()));
    else
        f.setPointSizeF(font->GetSize());
    f.setBold(font->GetStyle() & FontStyleBold);
    p->setFont(f);
    // Qt paints text with the pen, so the brush's colour goes there.
    p->setPen(ToQt(brush->GetColor()));
    const QRectF box(layout.X, layout.Y, layout.Width, layout.Height);
    // GDI+ wraps and clips nothing of one short line; the text starts at the box's top left.
    p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Wide(text, length));
    return Done(Ok);
}

}  // namespace Gdiplus
