#include "platform/ui/controls/GlyphText.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

constexpr std::string_view kPlain = "0123456789 .,-+%:/";

qreal Fixed(qreal v) { return std::round(v * 64) / 64; }

}  // namespace

// A font qualifies once, by its layout of every pair of the plain characters: one run of glyphs of
// one font (the family's own or the fallback that drawText takes), each character always the same
// glyph, each glyph placed at the sum of the advances before it: no kerning or ligature between them.
GlyphText::Prepared& GlyphText::Prepare(const QFont& font) {
    const auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
                                    [&](const std::unique_ptr<Prepared>& p) { return p->font == font; });
    if (found != m_fonts.end()) {
        std::rotate(m_fonts.begin(), found, found + 1);
        return *m_fonts.front();
    }
    if (m_fonts.size() == kFonts) m_fonts.pop_back();
    auto prepared = std::make_unique<Prepared>();
    prepared->font = font;
    Qualify(*prepared);
    m_fonts.insert(m_fonts.begin(), std::move(prepared));
    return *m_fonts.front();
}

void GlyphText::Qualify(Prepared& prepared) {
    const QFont& font = prepared.font;
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || font.capitalization() != QFont::MixedCase ||
        font.underline() || font.overline() || font.strikeOut())
        return;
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
    if (runs.size() != 1) return;
    const QRawFont raw = runs.front().rawFont();
    const QList<quint32> laid = runs.front().glyphIndexes();
    const QList<QPointF> at = runs.front().positions();
    if (!raw.isValid() || laid.size() != pairs.size() || at.size() != pairs.size()) return;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(laid);
    qreal x = at.front().x();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        Glyph& g = prepared.glyphs[static_cast<unsigned char>(pairs[i].toLatin1())];
        if (!g.usable) {
            g = Glyph{laid[i], advances[i].x(), raw.boundingRect(laid[i]), laid[i] != 0};
            if (!g.usable) return;
        }
        if (laid[i] != g.index || std::abs(at[i].x() - x) > 1.0 / 128) return;
        x += g.advance;
    }
    // The line's height is the font's, whichever font gave the glyphs.
    prepared.ascent = line.ascent();
    prepared.descent = line.descent();
    prepared.run.setRawFont(raw);
    prepared.usable = true;
}

bool GlyphText::Draw(QPainter& painter, const QRect& area, Qt::Alignment align, std::string_view text) {
    // On a scaled screen drawText centres a text its own way: such a painter keeps to drawText.
    if (text.size() > kMaxChars || painter.deviceTransform().type() > QTransform::TxTranslate) return false;
    Prepared& font = Prepare(painter.font());
    if (!font.usable) return false;
    if (text.empty()) return true;
    qreal width = 0;
    // Only the plain characters are usable glyphs.
    for (const char c : text) {
        const auto at = static_cast<unsigned char>(c);
        if (at >= font.glyphs.size() || !font.glyphs[at].usable) return false;
        width += font.glyphs[at].advance;
    }
    if (width > area.width()) return false;
    qreal x = area.x();
    if (align & Qt::AlignRight)
        x += area.width() - width;
    else if (align & Qt::AlignHCenter)
        x += (area.width() - width) / 2;
    // The baseline is kept in 1/64 of a pixel, as the layout keeps it; the start is not rounded.
    const qreal y = Fixed(area.y() + (area.height() - (font.ascent + font.descent)) / 2) + font.ascent;
    // drawText clips to its rectangle: a text whose ink may leave it is left to drawText. A glyph's
    // image is its box at its position rounded to the nearest pixel; near a tie, either way.
    const auto fits = [](qreal at, qreal low, qreal high, qreal from, qreal to) {
        constexpr qreal kTie = 1.0 / 32;
        return std::floor(at + 0.5 - kTie) + low >= from && std::floor(at + 0.5 + kTie) + high <= to;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = font.glyphs[static_cast<unsigned char>(text[i])];
        if (!g.ink.isEmpty() && (!fits(x, g.ink.left(), g.ink.right(), area.x(), area.x() + area.width()) ||
                                 !fits(y, g.ink.top(), g.ink.bottom(), area.y(), area.y() + area.height())))
            return false;
        m_indexes[i] = g.index;
        m_positions[i] = QPointF(x, y);
        x += g.advance;
    }
    font.run.setRawData(m_indexes.data(), m_positions.data(), static_cast<int>(text.size()));
    painter.drawGlyphRun(QPointF(), font.run);
    return true;
}

}  // namespace platform::ui
