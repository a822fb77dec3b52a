#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"

namespace {

using QvOptionGraph::CAxis;
using QvOptionGraph::CGraph;
using QvOptionGraph::CXAxis;
using QvOptionGraph::SValueMark;

CAxis RangeAxis(CGraph& chart, double min, double max, int top = 0, int bottom = 330) {
    CAxis axis(&chart, 1, 2, 0, 20, 5);
    axis.ExtendRange(min, max);
    axis.SetRect(0, top, 60, bottom);
    return axis;
}

TEST(ValueAxis, DecimalsFollowTheRangeAndTheCurvesValueMarks) {
    CGraph chart(nullptr, 0, 3, false);
    const int w = CAxis(&chart, 1, 2, 0, 20, 5).GetCharWidth();
    ASSERT_GT(w, 1);
    struct Case {
        double min, max;
        std::vector<SValueMark> marks;
        int decimals, characters;
    };
    const Case cases[] = {
        {0.123, 0.127, {}, 4, 1 + 4 + 1},               // no marks: the range alone decides
        {0.123, 0.127, {{0.125, 2, 0}}, 2, 1 + 2 + 1},  // the curve shows two decimals
        {-0.35, 0.1225, {{0.1225, 2, 0}}, 2, 5},        // sign, digit, point, two decimals
        {-3.5, 12.25, {{12.25, 0, 0}}, 0, 3},           // two digits and the sign
        {5, 5, {}, 0, 1},                               // a range of width 0
        {0, 10, {{123456.5, 1, 0}}, 0, 6 + 2},          // a mark wider than the range
    };
    for (const Case& k : cases) {
        CAxis axis = RangeAxis(chart, k.min, k.max);
        for (const SValueMark& mark : k.marks) axis.AddValueMark(mark);
        EXPECT_EQ(axis.RequiredWidth(), w * k.characters + 5 + 3) << k.min << ".." << k.max;
        EXPECT_EQ(axis.GetDecimals(), k.decimals) << k.min << ".." << k.max;
        EXPECT_EQ(axis.GetFormat(), "%." + std::to_string(k.decimals) + "f");
    }
}

TEST(ValueAxis, TicksTakeRoundStepsForTheHeight) {
    CGraph chart(nullptr, 0, 3, false);
    optionchart_test::Canvas canvas(10, 10);
    const int spacing = [&] {
        CAxis probe = RangeAxis(chart, 0, 100);
        probe.ComputeTicks(canvas.dc());
        return probe.GetLabelSpacing();
    }();
    ASSERT_GT(spacing, 5);
    struct Case {
        double min, max;
        int decimals, slotCount;
        double step;
    };
    const Case cases[] = {
        {0, 100, 0, 16, 10},     // raw 6.25
        {0, 0.02, 2, 5, 0.01},   // raw 0.004 gives 0.005, less than two decimals show
        {0, 0.02, 3, 5, 0.005},  //
        {-1, 1, 2, 10, 0.2},     // raw 0.2 stays 2 times a power of ten
    };
    for (const Case& k : cases) {
        CAxis axis = RangeAxis(chart, k.min, k.max, 0, k.slotCount * spacing);
        axis.SetDecimals(k.decimals);
        const std::map<int, double>& ticks = axis.ComputeTicks(canvas.dc());
        ASSERT_GE(ticks.size(), 2u) << k.max;
        double previous = NAN;
        for (auto it = ticks.rbegin(); it != ticks.rend(); ++it) {  // rows grow downwards, values upwards
            if (!std::isnan(previous)) {
                EXPECT_NEAR(it->second - previous, k.step, k.step * 1e-9) << k.max;
            }
            EXPECT_EQ(it->first, axis.ValueToPixel(it->second));
            previous = it->second;
        }
        EXPECT_NEAR(ticks.rbegin()->second, k.min, k.step * 1e-9);
        EXPECT_NEAR(ticks.begin()->second, k.max, k.step * 1e-9);
    }
}

TEST(ValueAxis, ARangeOfWidthZeroHasOneTickAndOneRow) {
    CGraph chart(nullptr, 0, 3, false);
    optionchart_test::Canvas canvas(10, 10);
    CAxis axis = RangeAxis(chart, 5, 5, 10, 200);
    EXPECT_EQ(axis.ValueToPixel(5), 184);
    EXPECT_EQ(axis.ValueToPixel(-1e30), 184);
    EXPECT_EQ(axis.PixelToValue(20), 5);
    const std::map<int, double>& ticks = axis.ComputeTicks(canvas.dc());
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks.begin()->first, 200);
    EXPECT_EQ(ticks.begin()->second, 5);
}

TEST(ValueAxis, RangesResetAndWidenLeavingOutValuesThatAreNotFinite) {
    CGraph chart(nullptr, 0, 3, false);
    CAxis axis(&chart, 2, 2, 0, 20, 5);
    axis.ExtendRange(2, 7);
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(2.0, 7.0));
    axis.ExtendRange(1, 5);
    axis.ExtendRange(NAN, 100);
    axis.ExtendRange(0, INFINITY);
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(1.0, 7.0));
    axis.ResetRange();
    axis.ExtendRange(3, 4);
    EXPECT_EQ(std::make_pair(axis.GetMinimum(), axis.GetMaximum()), std::make_pair(3.0, 4.0));
}

TEST(ValueAxis, ValueAndPixelMapBackWithinAPixel) {
    CGraph chart(nullptr, 0, 3, false);
    const double ranges[][2] = {{0, 1e-6},   {-1e-6, 1e-6}, {0, 1},  {100, 100.5},
                                {-1e6, 1e6}, {0, 1e6},      {-3, -2}};
    for (const auto& range : ranges) {
        CAxis axis = RangeAxis(chart, range[0], range[1], 7, 507);
        EXPECT_EQ(axis.ValueToPixel(range[1]), 7 + 14);
        EXPECT_EQ(axis.ValueToPixel(range[0]), 507 - 16);
        const double perPixel = (range[1] - range[0]) / (500 - 30);
        for (int row = 7 + 14; row <= 507 - 16; ++row) {
            const double v = axis.PixelToValue(row);
            EXPECT_LE(std::abs(axis.ValueToPixel(v) - row), 1) << range[1] << " row " << row;
        }
        for (int i = 0; i <= 100; ++i) {
            const double v = range[0] + (range[1] - range[0]) * i / 100;
            EXPECT_LE(std::fabs(axis.PixelToValue(axis.ValueToPixel(v)) - v), perPixel * 1.0001) << v;
        }
    }
}

// ---- the X axis ----

struct XAxisFixture {
    explicit XAxisFixture(float min, float max, const std::string& format = "%.2f", bool mirrored = false)
        : chart(nullptr, 0, 3, mirrored), axis(*chart.GetXAxis()) {
        axis.SetFormat(format);
        axis.AddValue(min);
        axis.AddValue(max);
        axis.Recalculate();
    }
    // The label slot of the axis's texts of its visible range, as the labels are placed by.
    int Slot() {
        const HGDIOBJ old = SelectObject(canvas.dc(), axis.GetStyle().GetFont());
        int widest = 0;
        for (float v : {axis.GetVisibleMin(), axis.GetVisibleMax()}) {
            const std::string text = QvOptionGraph::FormatNumber(axis.GetFormat(), v);
            SIZE size{};
            GetTextExtentPoint32(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max<int>(widest, size.cx);
        }
        SelectObject(canvas.dc(), old);
        return widest + 5;
    }
    std::vector<std::pair<float, std::string>> Labels(int slotCount) {
        axis.SetRect(10, 0, 10 + slotCount * Slot(), 30);
        std::vector<std::pair<float, std::string>> labels;
        for (const auto& [column, label] : axis.BuildLabels(canvas.dc()))
            labels.emplace_back(label.value, label.text);
        return labels;
    }
    CGraph chart;
    CXAxis& axis;
    optionchart_test::Canvas canvas{10, 10};
};

using Labels = std::vector<std::pair<float, std::string>>;

TEST(XAxis, LabelsStandAtRoundStepsAndTheRightEndIsDropped) {
    struct Case {
        float min, max;
        const char* format;
        int slotCount;
        Labels labels;
    };
    const Case cases[] = {
        {0, 1, "%.1f", 4, {{0, "0.0"}, {0.5f, "0.5"}}},                    // raw 0.25
        {0, 20, "%.0f", 4, {{0, "0"}, {5, "5"}, {10, "10"}, {15, "15"}}},  // raw 5 stays 5
        {0, 8, "%.0f", 4, {{0, "0"}, {2, "2"}, {4, "4"}, {6, "6"}}},       // raw 2 stays 2
        {0, 1, "%.0f", 6, {{0, "0"}, {0.6f, "1"}}},                        // texts once only
        {3, 3, "%.2f", 4, {{3, "3.00"}}},                                  // no width
    };
    for (const Case& k : cases) {
        XAxisFixture f(k.min, k.max, k.format);
        const Labels labels = f.Labels(k.slotCount);
        ASSERT_EQ(labels.size(), k.labels.size()) << k.max << " " << k.format;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NEAR(labels[i].first, k.labels[i].first, 1e-6) << k.max;
            EXPECT_EQ(labels[i].second, k.labels[i].second) << k.max;
        }
    }
    XAxisFixture flat(3, 3);
    flat.axis.SetRect(10, 0, 210, 30);
    const auto& labels = flat.axis.BuildLabels(flat.canvas.dc());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.begin()->first, 10 + flat.Slot() / 2 + 1);
}

TEST(XAxis, MirroredLabelsReadInReverseOrderAtTheSameColumns) {
    XAxisFixture plain(0, 5, "%.0f"), mirrored(0, 5, "%.0f", true);
    const Labels forward = plain.Labels(5), backward = mirrored.Labels(5);
    ASSERT_EQ(forward.size(), 5u);
    ASSERT_EQ(backward.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(backward[i].second, forward[4 - i].second);
    auto column = [](const std::map<int, QvOptionGraph::SAxisLabel>& m, size_t i) {
        return std::next(m.begin(), static_cast<long>(i))->first;
    };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(column(plain.axis.GetLabels(), i), column(mirrored.axis.GetLabels(), i));
}

TEST(XAxis, RangesGrowInAnyOrderAndTheViewIsClamped) {
    CGraph chart(nullptr, 0, 3, false);
    CXAxis& axis = *chart.GetXAxis();
    for (float x : {5.0f, 2.0f, 9.0f, NAN, 7.0f, -1.0f}) axis.AddValue(x);
    EXPECT_EQ(axis.GetFullMin(), -1);
    EXPECT_EQ(axis.GetFullMax(), 9);
    EXPECT_EQ(axis.GetVisibleMin(), 5);  // the view does not follow the left end
    EXPECT_EQ(axis.GetVisibleMax(), 9);  // but keeps reaching the right one
    axis.SetVisibleRange(-100, 100);
    EXPECT_EQ(std::make_pair(axis.GetVisibleMin(), axis.GetVisibleMax()), std::make_pair(-1.0f, 9.0f));
}

TEST(XAxis, RightExtensionGrowsAndShrinksBackToTheData) {
    CGraph chart(nullptr, 0, 3, false);
    CXAxis& axis = *chart.GetXAxis();
    axis.AddValue(0);
    axis.AddValue(10);
    axis.ExtendRight();
    EXPECT_FLOAT_EQ(axis.GetFullMax(), 11);
    axis.ExtendRight();
    EXPECT_FLOAT_EQ(axis.GetFullMax(), 12.1f);
    EXPECT_FLOAT_EQ(axis.GetVisibleMax(), 12.1f);
    axis.ShrinkRight();
    axis.ShrinkRight();
    EXPECT_FLOAT_EQ(axis.GetRightExtension(), 0);
    EXPECT_NEAR(axis.GetFullMax(), 10, 1e-5);
    EXPECT_NEAR(axis.GetVisibleMax(), 10, 1e-5);
    const float before = axis.GetFullMax();
    axis.ShrinkRight();
    EXPECT_EQ(axis.GetFullMax(), before);
    axis.ExtendRight();
    axis.ResetExtension();
    EXPECT_NEAR(axis.GetFullMax(), 10, 1e-5);
    EXPECT_EQ(axis.GetRightExtension(), 0);
}

TEST(XAxis, AColumnsValueMapsBackToThatColumn) {
    const float ranges[][2] = {{0, 1e-6f}, {0, 1}, {99.5f, 100.5f}, {-1e6f, 1e6f}, {1e6f, 2e6f}};
    for (const auto& range : ranges) {
        CGraph chart(nullptr, 0, 3, false);
        CXAxis& axis = *chart.GetXAxis();
        axis.AddValue(range[0]);
        axis.AddValue(range[1]);
        axis.SetRect(20, 0, 820, 30);
        EXPECT_EQ(axis.ValueToPixel(range[0]), 20);
        EXPECT_EQ(axis.ValueToPixel(range[1]), 820);
        for (int c = 20; c <= 820; ++c)
            EXPECT_EQ(axis.ValueToPixel(axis.PixelToValue(static_cast<float>(c))), c)
                << range[1] << " column " << c;
    }
}

}  // namespace
