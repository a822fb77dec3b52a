#include "platform/ui/controls/GlyphText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <iterator>
#include <string>

namespace {

using platform::ui::GlyphText;

struct SDrawn {
    QImage image;
    bool drawn = true;
};

// One cell as the list paints it: a background, then the text in the cell less its padding, on a
// screen of `scale` device pixels to a pixel.
SDrawn Paint(const QFont& font, const QColor& pen, const QRect& area, Qt::Alignment align,
             const std::string& text, GlyphText* glyphs, qreal scale) {
    SDrawn out{QImage(static_cast<int>(120 * scale), static_cast<int>(40 * scale),
                      QImage::Format_ARGB32_Premultiplied)};
    out.image.setDevicePixelRatio(scale);
    out.image.fill(QColor(250, 248, 240));
    QPainter painter(&out.image);
    painter.setFont(font);
    painter.setPen(pen);
    if (glyphs)
        out.drawn = glyphs->Draw(painter, area, align, text);
    else
        painter.drawText(area, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                         QString::fromLatin1(text.c_str()));
    return out;
}

QFont Font(const char* family, int points, bool bold = false) {
    QFont font(QApplication::font());
    if (family) font.setFamily(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

TEST(GlyphText, NumbersDatesAndTimesLookAsDrawTextDrawsThem) {
    // The dialogs' font of the program's windows is a family no system here has: a fallback draws it.
    QFont dialogs("MS Shell Dlg");
    dialogs.setPixelSize(11);
    const QFont fonts[] = {QApplication::font(),
                           dialogs,
                           Font(nullptr, 8),
                           Font(nullptr, 11, true),
                           Font("DejaVu Sans Mono", 9),
                           Font("DejaVu Serif", 13)};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // A row's cell, one lower and narrower, the whole image, and one that a wider text leaves.
    const QRect areas[] = {QRect(4, 0, 92, 17), QRect(7, 3, 81, 20), QRect(0, 0, 120, 40),
                           QRect(4, 0, 40, 17)};
    const char* texts[] = {"0",   "123 456,78", "-0.0001", "+12.5%",    "17.12.2026", "10:25:33",  "1/2",
                           "  7", "7  ",        "1111111", "99999.999", "-",          "100,400000"};
    GlyphText glyphs;
    int drawn = 0;
    const qreal scales[] = {1.0, 1.5, 2.0};
    // The font changes at every text, as a list's plain and bold cells change it, and there are
    // more fonts than the glyphs keep prepared.
    for (const qreal scale : scales)
        for (const Qt::Alignment align : aligns)
            for (const QRect& area : areas)
                for (const char* text : texts)
                    for (const QFont& font : fonts) {
                        SCOPED_TRACE(font.toString().toStdString() + " align " + std::to_string(align) +
                                     " \"" + text + "\" in " + std::to_string(area.width()) + "x" +
                                     std::to_string(area.height()) + " at " + std::to_string(scale));
                        const QColor pen = drawn % 2 ? QColor(0, 0, 0) : QColor(200, 30, 40);
                        const SDrawn ours = Paint(font, pen, area, align, text, &glyphs, scale);
                        // The lists' fonts in a row's cell: every one of these is drawn here, on
                        // a screen that is not scaled.
                        if (scale == 1 && &font <= &fonts[1] && &area == &areas[0]) {
                            EXPECT_TRUE(ours.drawn);
                        }
                        if (!ours.drawn) continue;
                        ++drawn;
                        EXPECT_EQ(ours.image, Paint(font, pen, area, align, text, nullptr, scale).image);
                    }
    EXPECT_GT(
        drawn,
        static_cast<int>(std::size(fonts) * std::size(aligns) * std::size(areas) * std::size(texts)) / 2);
}

TEST(GlyphText, LeavesToDrawTextWhatItCannotDrawTheSameWay) {
    GlyphText glyphs;
    const QRect area(4, 0, 60, 17);
    QFont spaced = Font(nullptr, 9);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QFont underlined = Font(nullptr, 9);
    underlined.setUnderline(true);
    const struct {
        QFont font;
        std::string text;
    } cases[] = {
        {Font(nullptr, 9), "12a"},            // a letter
        {Font(nullptr, 9), "1e5"},            // a letter among digits
        {Font(nullptr, 9), "\xF0\xE0\xE7"},   // Cyrillic
        {Font(nullptr, 9), "1234567890123"},  // wider than the cell: drawText's caller elides it
        {Font(nullptr, 40), "12"},            // ink above and below the cell
        {spaced, "12"},
        {underlined, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Paint(c.font, Qt::black, area, Qt::AlignRight, c.text, &glyphs, 1).drawn);
    }
}

}  // namespace
