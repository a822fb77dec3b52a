#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Support.h"

namespace {

using namespace QvOptionGraph;
using optionchart_test::Canvas;

// A glyph that outlines and fills its rectangle with what Paint selected.
class CBox : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override {
        Rectangle(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
        return true;
    }
};

LOGFONT FontOf(HFONT font) {
    LOGFONT description{};
    EXPECT_NE(GetObject(font, sizeof description, &description), 0);
    return description;
}

TEST(Glyph, PaintSelectsThePenAndBrushOfTheStyleForEveryGlyphInARow) {
    CGraph chart(nullptr, 0, 3, false);
    Canvas canvas(60, 20);
    canvas.Fill(RGB(9, 9, 9));
    CBox plain(&chart), coloured(&chart);
    coloured.GetStyle().lineColour = RGB(200, 0, 0);
    coloured.GetStyle().fillColour = RGB(0, 0, 200);
    plain.SetRect(RECT{0, 0, 20, 20});
    coloured.SetRect(RECT{30, 0, 50, 20});
    const HGDIOBJ before = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_TRUE(plain.Paint(canvas.dc()));
    EXPECT_TRUE(coloured.Paint(canvas.dc()));
    EXPECT_EQ(canvas.at(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(30, 5), RGB(200, 0, 0));
    EXPECT_EQ(canvas.at(40, 10), RGB(0, 0, 200));
    // The DC has its own font back, and the chart's font still works.
    EXPECT_EQ(SelectObject(canvas.dc(), before), GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_STREQ(FontOf(chart.GetSettings().fontHandle).lfFaceName, "Tahoma");
}

TEST(Glyph, StylesAndLooksOwnTheirFonts) {
    auto source = std::make_unique<SGlyphStyle>();
    source->text = "маркер";
    SGlyphStyle copy(*source);
    EXPECT_NE(copy.GetFont(), source->GetFont());
    source.reset();
    const LOGFONT font = FontOf(copy.GetFont());
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    EXPECT_EQ(font.lfCharSet, kCyrillicCharset);
    EXPECT_EQ(copy.text, "маркер");
    const HFONT kept = copy.GetFont();
    SGlyphStyle& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetFont(), kept);

    auto look = std::make_unique<SGraphSettings>();
    look->font.lfHeight = -12;
    SGraphSettings other;
    other = *look;
    EXPECT_NE(other.fontHandle, look->fontHandle);
    look.reset();
    EXPECT_EQ(FontOf(other.fontHandle).lfHeight, -12);
}

TEST(Glyph, CharactersAreMeasuredInTheChartLooksFont) {
    CGraph chart(nullptr, 0, 3, false);
    CGlyph glyph(&chart);
    Canvas canvas(4, 4);
    const HGDIOBJ old = SelectObject(canvas.dc(), chart.GetSettings().fontHandle);
    TEXTMETRIC metrics{};
    GetTextMetrics(canvas.dc(), &metrics);
    SelectObject(canvas.dc(), old);
    int width = 0, height = 0;
    ASSERT_TRUE(glyph.GetCharSize(width, height));
    EXPECT_EQ(width, metrics.tmAveCharWidth + 1);
    EXPECT_EQ(height, metrics.tmHeight - metrics.tmDescent);
    SGlyphStyle fontless;
    fontless.SetFont(nullptr);
    glyph.SetStyle(fontless);
    EXPECT_FALSE(glyph.GetCharSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0, 0));
}

}  // namespace
