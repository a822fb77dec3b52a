// Cell texts of digits and signs drawn from glyphs looked up once per font. A table of quotes
// repaints thousands of such cells a second, and QPainter::drawText lays out and shapes every one
// of them anew; these texts need no shaping, so their glyphs and advances are kept and placed as
// drawText places them, pixel for pixel.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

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

    // What a font's glyphs are, found once: a book's cells go between its plain and bold fonts
    // row by row, and finding them anew at each change of font costs more than the drawing.
    struct Prepared {
        QFont font;
        QGlyphRun run;  // of the font's glyphs, given each text's glyphs and positions
        bool usable = false;
        qreal ascent = 0;
        qreal descent = 0;
        std::array<Glyph, 128> glyphs{};
    };
    static constexpr size_t kFonts = 4;

    Prepared& Prepare(const QFont& font);
    static void Qualify(Prepared& prepared);

    std::vector<std::unique_ptr<Prepared>> m_fonts;  // the last used first
    std::array<quint32, kMaxChars> m_indexes{};
    std::array<QPointF, kMaxChars> m_positions{};
};

}  // namespace platform::ui
