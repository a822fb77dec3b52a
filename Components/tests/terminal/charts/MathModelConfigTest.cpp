// An indicator's configuration: its defaults, the function's default parameters with the MACD
// histogram, the compatibility the value constructor is given, and copies that own their parameters.

#include <gtest/gtest.h>

#include "terminal/charts/MathModelConfig.h"

using namespace QvGraph;

namespace {

// Builds configurations through the library constructor, the value constructor, a copy and an
// assignment, then reads their public fields back. Loading defaults rewrites the parameters, the
// EMA type and the price input together, so these are checked as one group. The library is held by
// pointer and compared by address, and it is declared before the configurations so that it
// outlives them.
TEST(MathModelConfig, ANewConfigurationDrawsThreeBlackSolidPolylines) {
    CIndicatorLibrary library;
    const CMathModelConfig config(&library);
    EXPECT_EQ(config.GetLibrary(), &library);
    for (COLORREF colour : {config.color1, config.color2, config.color3}) EXPECT_EQ(colour, 0u);
    for (int style : {config.style1, config.style2, config.style3}) EXPECT_EQ(style, kLinePolyline);
    for (int pen : {config.linestyle1, config.linestyle2, config.linestyle3}) EXPECT_EQ(pen, PS_SOLID);
    for (int width : {config.linewidth1, config.linewidth2, config.linewidth3}) EXPECT_EQ(width, 1);
    EXPECT_EQ(config.precision, 3);
    EXPECT_EQ(config.displacementOX, 0);
    EXPECT_EQ(config.displacementOY, 0.0);
    EXPECT_EQ(config.settlementEmaType, 0);
    EXPECT_EQ(config.inputPriceType, kInputClose);
    EXPECT_EQ(config.axis, 2);
    EXPECT_TRUE(config.parameters.empty());
}

TEST(MathModelConfig, DefaultsComeFromTheFunctionAndOnlyTheMacdFamilyDrawsAHistogram) {
    const struct {
        const char* name;
        std::vector<double> defaults;
        int style3;
    } cases[] = {{"MACD", {12, 26, 9}, kLineHistogram},
                 {"MACDFIX", {9}, kLineHistogram},
                 {"macd", {}, kLinePoints},
                 {"SMA", {30}, kLinePoints},
                 {"", {}, kLinePoints}};
    // Name matching is exact: "MACD" yields 12, 26, 9 and a histogram, while "macd" yields no
    // parameters and leaves the style alone. An empty name behaves like an unknown one.
    for (const auto& c : cases) {
        CMathModelConfig config(nullptr);
        config.functionName = c.name;
        // This differs from both the constructor's polyline and the histogram, so a style that was
        // left untouched can be told from one that was reset.
        config.style3 = kLinePoints;  // as the user set it
        config.settlementEmaType = 1;
        config.inputPriceType = kInputHigh;
        config.LoadDefaultParameters();
        // A size mismatch has to stop the test here, because the loop below indexes the parameters
        // by the expected count.
        ASSERT_EQ(config.parameters.size(), c.defaults.size()) << c.name;
        for (std::size_t i = 0; i < c.defaults.size(); ++i) {
            EXPECT_EQ(config.parameters[i].GetType(), VT_R8) << c.name;
            EXPECT_EQ(config.parameters[i].GetDouble(), c.defaults[i]) << c.name;
        }
        EXPECT_EQ(config.style3, c.style3) << c.name;
        EXPECT_EQ(config.settlementEmaType, 0) << c.name;
        EXPECT_EQ(config.inputPriceType, kInputClose) << c.name;
    }
}

TEST(MathModelConfig, TheValueConstructorKeepsItsCompatibilityOverTheDefaults) {
    const CMathModelConfig config("EMA", "second", 3, 0.5, 7, 1, nullptr);
    // Loading defaults resets this field to 0, as the previous test shows, so the constructor's
    // argument has to win over that reset.
    EXPECT_EQ(config.settlementEmaType, 1);
    ASSERT_EQ(config.parameters.size(), 1u);
    EXPECT_EQ(config.parameters[0].GetDouble(), 30.0);
    EXPECT_EQ(config.displacementOX, 3);
    EXPECT_EQ(config.displacementOY, 0.5);
    EXPECT_EQ(config.extraInteger, 7);
    EXPECT_EQ(config.secondName, "second");
}

TEST(MathModelConfig, CopiesOwnTheirParametersAndShareTheLibrary) {
    CIndicatorLibrary library;
    CMathModelConfig first("MACD", "", 0, 0.0, 0, 0, &library);
    first.color2 = RGB(1, 2, 3);
    CMathModelConfig copy(first);
    CMathModelConfig assigned(nullptr);
    assigned = first;
    // One duplicate changes an element and the other changes its length, so sharing of either kind
    // would show in the source's 3 entries or its leading 12.
    copy.parameters[0] = CVarType(5.0);
    assigned.parameters.pop_back();
    EXPECT_EQ(first.parameters.size(), 3u);
    EXPECT_EQ(first.parameters[0].GetDouble(), 12.0);
    for (const CMathModelConfig* c : {&copy, &assigned}) {
        EXPECT_EQ(c->GetLibrary(), &library);
        EXPECT_EQ(c->color2, RGB(1, 2, 3));
        EXPECT_EQ(c->style3, kLineHistogram);
    }
}

}  // namespace
