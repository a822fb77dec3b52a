/*
 * Checks font ownership, default looks and styled drawing of the chart's elements against real GDI
 * handles and pixels. The ownership tests keep raw font handles, then copy, assign or destroy the
 * records that held them and ask GDI whether the handles still name fonts. The drawing tests paint
 * a probe element into a small bitmap; the probe notes the device context's state during its own
 * Draw, and the tests compare that with the pixels and with the state left afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "terminal/charts/Graph.h"
#include "terminal/charts/ChartTestSupport.h"

using namespace QvGraph;

namespace {

// A provider that keeps every font it makes, as the program's cache does, and forgets none.
class CKeepingProvider : public IGDIController {
public:
    // Frees the fonts only here, so a provider must be declared before the records that use it and
    // outlive them.
    ~CKeepingProvider() {
        for (HFONT f : fonts) DeleteObject(f);
    }
    HFONT CreateFont(const LOGFONT& lf) override {
        fonts.push_back(CreateFontIndirect(&lf));
        return fonts.back();
    }
    std::vector<HFONT> fonts;
};

LOGFONT FontOf(HFONT font) {
    LOGFONT lf{};
    // EXPECT, because ASSERT returns without a value and cannot stand in a function with a result;
    // on failure the caller gets a description that may still be all zeros.
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

bool IsLive(HFONT font) {
    LOGFONT lf{};
    // GetObject gives 0 for a handle that no longer names an object.
    return GetObject(font, sizeof lf, &lf) == static_cast<int>(sizeof lf);
}

// A probe element: Rectangle takes whatever pen and brush are selected, so the pixels show what
// DrawStyled chose, and the two fields keep the text state that is gone once it returns.
class CBox : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override {
        Rectangle(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
        textColor = GetTextColor(dc);
        mode = GetBkMode(dc);
        return true;
    }
    COLORREF textColor = 0;
    int mode = 0;
};

}  // namespace

TEST(FontInfo, DefaultsToTahomaNineInTheCyrillicSet) {
    SFontInfo info;
    const LOGFONT lf = FontOf(info.GetHFont());
    EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    // A negative height asks for a character height; a positive one would mean the cell height,
    // with internal leading.
    EXPECT_EQ(lf.lfHeight, -9);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, 204);
    EXPECT_EQ(info.linewidth, 1);
    EXPECT_EQ(info.linewidth2, 0);
    EXPECT_EQ(info.transparency, 90);
    EXPECT_EQ(SFontInfo(nullptr).linewidth2, 1);
}

TEST(FontInfo, SelfAssignmentKeepsItsFont) {
    SFontInfo info;
    const HFONT font = info.GetHFont();
    SFontInfo& same = info;
    // An assignment that freed the old font before copying from its source would leave a dead
    // handle here.
    info = same;
    EXPECT_EQ(info.GetHFont(), font);
    EXPECT_TRUE(IsLive(font));
}

TEST(FontInfo, ARecordOfAProviderNeverDeletesItsFontAndACopyOwnsANewOne) {
    CKeepingProvider provider;
    HFONT given = nullptr;
    {
        SFontInfo info(&provider);
        given = info.GetHFont();
        ASSERT_EQ(given, provider.fonts.front());
        SFontInfo copy(info);
        EXPECT_NE(copy.GetHFont(), given);
        EXPECT_EQ(copy.GetProvider(), nullptr);
        info.SetFont(copy.GetHFont());
        EXPECT_TRUE(IsLive(given));
        // The source has no provider, yet the target must keep its own: assignment carries the
        // look over, not the provider.
        info = SFontInfo();
        EXPECT_TRUE(IsLive(given));
        EXPECT_EQ(info.GetProvider(), &provider);
    }
    EXPECT_TRUE(IsLive(given));
    for (HFONT f : provider.fonts) EXPECT_TRUE(IsLive(f));
}

TEST(FontInfo, CopiedFontsAreAlwaysCyrillic) {
    LOGFONT lf = DefaultChartLogFont();
    lf.lfCharSet = 0;
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -14;
    const HFONT western = CreateFontIndirect(&lf);
    SFontInfo info;
    info.SetFont(western);
    const LOGFONT copied = FontOf(info.GetHFont());
    EXPECT_EQ(copied.lfCharSet, 204);
    EXPECT_STREQ(copied.lfFaceName, "Arial");
    EXPECT_EQ(copied.lfHeight, -14);
    EXPECT_TRUE(IsLive(western));  // the caller keeps the font it gave
    DeleteObject(western);
}

// The copy's fonts are made from the copied descriptions and are its own: they outlive the source.
// (The fonts the copy held before are freed, so their handles say nothing: one may come back.)
TEST(GraphSettings, AssignmentMakesNewFontsFromTheCopiedDescriptions) {
    SGraphSettings a;
    auto b = std::make_unique<SGraphSettings>();
    // Only the description changes; the font b already holds does not. A height of -20 in a's font
    // therefore shows it was made from the description and not cloned from b's handle.
    b->font.lfHeight = -20;
    b->legendfont.lfWeight = FW_BOLD;
    std::strcpy(b->headerfont.lfFaceName, "Arial");
    b->bgcolor = RGB(1, 2, 3);
    a = *b;
    EXPECT_EQ(a.bgcolor, RGB(1, 2, 3));
    // The handles are copied out now because b is destroyed before the last check.
    const HFONT ours[] = {a.hFont, a.hLegendFont, a.hHeaderFont};
    const HFONT theirs[] = {b->hFont, b->hLegendFont, b->hHeaderFont};
    for (int i = 0; i < 3; ++i) EXPECT_NE(ours[i], theirs[i]) << i;
    EXPECT_EQ(FontOf(a.hFont).lfHeight, -20);
    EXPECT_EQ(FontOf(a.hLegendFont).lfWeight, FW_BOLD);
    EXPECT_STREQ(FontOf(a.hHeaderFont).lfFaceName, "Arial");
    b.reset();
    for (HFONT font : ours) EXPECT_TRUE(IsLive(font));
}

TEST(GraphSettings, Defaults) {
    const SGraphSettings look;
    EXPECT_EQ(look.bgcolor, RGB(255, 255, 255));
    EXPECT_EQ(look.gradientcolor, RGB(255, 255, 255));
    // 12632256 is 0xC0C0C0, the grey RGB(192, 192, 192).
    EXPECT_EQ(look.roundcolor, 12632256u);
    EXPECT_EQ(look.hgridcolor, 12632256u);
    EXPECT_EQ(look.vgridcolor, 12632256u);
    EXPECT_EQ(look.hgridstyle, PS_DOT);
    EXPECT_EQ(look.legendshow, 2);
    EXPECT_EQ(look.headershow, 2);
    EXPECT_STREQ(look.legendfont.lfFaceName, "Tahoma");
    EXPECT_EQ(look.headerfont.lfCharSet, 204);
}

// Extra digits are cut, not rounded: 1.23456 at 3 gives 1.234. Zeros go only after a point, so 100
// stays whole, and a point left bare goes too. A minus sign survives even when only zero remains.
TEST(Glyph, TrimNumberText) {
    const struct {
        const char* text;
        int digits;
        const char* trimmed;
    } cases[] = {{"12.5000", 2, "12.5"},  {"3.000", 2, "3"},   {"1.2300", 4, "1.23"}, {"100", 2, "100"},
                 {"1.23456", 3, "1.234"}, {"-0.500", 0, "-0"}, {"7.", 2, "7"},        {"10.10", 8, "10.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(TrimNumberText(c.text, c.digits), c.trimmed) << c.text << " " << c.digits;
}

TEST(Glyph, PointInRectTakesLeftAndTopOnly) {
    const RECT r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect({10, 20}, r));
    EXPECT_TRUE(PointInRect({29, 39}, r));
    EXPECT_FALSE(PointInRect({30, 25}, r));
    EXPECT_FALSE(PointInRect({15, 40}, r));
}

TEST(Glyph, StyledDrawUsesTheElementsPenAndBrushAndRestoresTheDeviceContext) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    CBox box(&chart);
    box.GetFont().color1 = RGB(255, 0, 0);
    box.GetFont().backcolor = RGB(0, 0, 255);
    box.GetFont().linewidth = 1;
    box.SetRect(2, 2, 12, 12);
    charts_test::Canvas canvas(20, 20);
    canvas.Fill(RGB(255, 255, 255));
    // An unusual colour, so that a restored value cannot be mistaken for a default.
    SetTextColor(canvas.dc(), RGB(9, 9, 9));
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    const HGDIOBJ before = SelectObject(canvas.dc(), pen);
    ASSERT_TRUE(box.DrawStyled(canvas.dc()));
    EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(6, 6), RGB(0, 0, 255));
    EXPECT_EQ(box.mode, TRANSPARENT);
    // The text colour comes from the chart's settings, not from the element's own color1.
    EXPECT_EQ(box.textColor, chart.GetSettings().fontcolor);
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(9, 9, 9));
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
    // SelectObject returns the pen it replaces, so this line both proves that DrawStyled put the
    // test's pen back and deselects it, which must happen before DeleteObject.
    EXPECT_EQ(SelectObject(canvas.dc(), before), pen);
    DeleteObject(pen);
}

TEST(Glyph, LineWidthsOutsideOneToFifteenDrawAsOne) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    const struct {
        int width;
        int drawn;
    } cases[] = {{15, 15}, {3, 3}, {1, 1}, {0, 1}, {-3, 1}, {16, 1}};
    for (const auto& c : cases) {
        CBox box(&chart);
        box.GetFont().color1 = RGB(255, 0, 0);
        box.GetFont().backcolor = RGB(255, 255, 255);
        box.GetFont().linewidth = c.width;
        box.SetRect(10, 10, 90, 90);
        charts_test::Canvas canvas(100, 100);
        canvas.Fill(RGB(255, 255, 255));
        box.DrawStyled(canvas.dc());
        int thickness = 0;
        // Walks down column 50 over the upper half only, so the bottom edge near row 89 is not
        // counted. The widest pen, 15 centred on row 10, still fits between rows 0 and 49.
        for (int y = 0; y < 50; ++y) thickness += canvas.at(50, y) == RGB(255, 0, 0);
        EXPECT_EQ(thickness, c.drawn) << c.width;
    }
}

TEST(Glyph, MeasuresTheChartFont) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    CBox box(&chart);
    int width = 0, height = 0;
    ASSERT_TRUE(box.MeasureChartFont(width, height));
    EXPECT_GT(width, 1);
    EXPECT_GT(height, 3);
    // Without a chart there is no font to measure: the call fails and also zeroes the sizes left
    // from the successful one.
    CBox loose(nullptr);
    EXPECT_FALSE(loose.MeasureChartFont(width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}
