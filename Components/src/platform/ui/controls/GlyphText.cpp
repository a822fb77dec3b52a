#include "platform/ui/controls/GlyphText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace platform::ui {
namespace {

constexpr std::string_view kPlain = "0123456789 .,-+%:/";

qreal Fixed(qreal v) { return std::round(v * 64) / 64; }

}  // namespace

// A font qualifies once: its layout of every pair of the plain characters must be the glyphs and
// advances looked up here one by one, with no kerning, ligature or fallback between them.
bool GlyphText::Prepare(const QFont& font) {
    if (m_font && *m_font == font) return m_usable;
    m_font = font;
    m_glyphs.fill(Glyph{});
    m_usable = false;
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
        font.capitalization() != QFont::MixedCase || font.underline() || font.overline() ||
        font.strikeOut())
        return false;
    m_raw = QRawFont::fromFont(font);
    if (!m_raw.isValid()) return false;
    m_ascent = m_raw.ascent();
    m_descent = m_raw.descent();
    for (const char c : kPlain) {
        Glyph& g = m_glyphs[static_cast<unsigned char>(c)];
        const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(QChar(c)));
        if (indexes.size() != 1 || indexes.front() == 0) continue;
        g.index = indexes.front();
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(indexes);
        g.advance = advances.front().x();
        g.ink = m_raw.boundingRect(g.index);
        g.usable = true;
    }
    QString pairs;
    for (const char a : kPlain)
        for (const char b : kPlain) {
            pairs += QChar(a);
            pairs += QChar(b);
        }
    QTextLayout layout(pairs, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1) return false;
    const QList<quint32> laid = runs.front().glyphIndexes();
    const QList<QPointF> at = runs.front().positions();
    if (laid.size() != pairs.size() || at.size() != pairs.size()) return false;
    qreal x = at.front().x();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(pairs[i].toLatin1())];
        if (!g.usable || laid[i] != g.index || std::abs(at[i].x() - x) > 1.0 / 128) return false;
        x += g.advance;
    }
    m_usable = true;
    return true;
}

bool GlyphText::Draw(QPainter& painter, const QRect& area, Qt::Alignment align, std::string_view text) {
    if (text.size() > kMaxChars || !Prepare(painter.font())) return false;
    if (text.empty()) return true;
    qreal width = 0;
    // Only the plain characters are usable glyphs.
    for (const char c : text) {
        const auto at = static_cast<unsigned char>(c);
        if (at >= m_glyphs.size() || !m_glyphs[at].usable) return false;
        width += m_glyphs[at].advance;
    }
    if (width > area.width()) return false;
    qreal x = area.x();
    if (align & Qt::AlignRight)
        x += area.width() - width;
    else if (align & Qt::AlignHCenter)
        x += (area.width() - width) / 2;
    // The baseline is kept in 1/64 of a pixel, as the layout keeps it; the start is not rounded.
    const qreal y = Fixed(area.y() + (area.height() - (m_ascent + m_descent)) / 2) + m_ascent;
    // drawText clips to its rectangle: a text whose ink may leave it is left to drawText. A glyph's
    // image is its box at its position rounded to a pixel, either way here.
    qreal left = area.x(), right = area.x() + area.width();
    qreal top = area.y(), bottom = area.y() + area.height();
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(text[i])];
        if (!g.ink.isEmpty() &&
            (std::floor(x) + g.ink.left() < left || std::ceil(x) + g.ink.right() > right ||
             std::floor(y) + g.ink.top() < top || std::ceil(y) + g.ink.bottom() > bottom))
            return false;
        m_indexes[i] = g.index;
        m_positions[i] = QPointF(x, y);
        x += g.advance;
    }
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setRawData(m_indexes.data(), m_positions.data(), static_cast<int>(text.size()));
    painter.drawGlyphRun(QPointF(), run);
    return true;
}

}  // namespace platform::ui
