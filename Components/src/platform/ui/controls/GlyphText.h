// Cell texts of digits and signs drawn from glyphs looked up once per font. A table of quotes
// repaints thousands of such cells a second, and QPainter::drawText lays out and shapes every one
// of them anew; these texts need no shaping, so their glyphs and advances are kept and placed as
// drawText places them, pixel for pixel.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <array>
#include <optional>
#include <string_view>

class QPainter;

namespace platform::ui {

class GlyphText {
public:
    // Draws `text` with the painter's font and pen as drawText(area, align | AlignVCenter |
    // TextSingleLine) would and says true, or draws nothing and says false: a character other
    // than a digit or sign, a font with letter or word spacing, a text whose ink may leave `area`,
    // a scaled painter. `align` is AlignLeft, AlignRight or AlignHCenter.
    bool Draw(QPainter& painter, const QRect& area, Qt::Alignment align, std::string_view text);

private:
    static constexpr size_t kMaxChars = 64;

    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
        QRectF ink;           // of the origin on the baseline, as the glyph's bounding box says
        bool usable = false;  // the font has it
    };

    bool Prepare(const QFont& font);

    std::optional<QFont> m_font;
    QGlyphRun m_run;  // of the font's glyphs, given each text's glyphs and positions
    bool m_usable = false;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    std::array<Glyph, 128> m_glyphs{};
    std::array<quint32, kMaxChars> m_indexes{};
    std::array<QPointF, kMaxChars> m_positions{};
};

}  // namespace platform::ui
