/*
 * Drives SChartScaleState, a stored view of a chart's time axis, against real QvGraph charts.
 * Capture copies the axis view into the state and marks it pending; Apply puts it back into a
 * chart and clears the mark; Save and Load carry it through a config node. ZoomOut and ZoomIn
 * change the width by a fixed factor within limits, while Rescale only leaves its result in the
 * state. SaveOf chooses between the chart's own view and the one loaded earlier, depending on
 * whether the axis has data.
 */
#include "terminal/chartwindow/ScaleState.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/charts/Graph.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

using testing_support::Shell;

// A time chart with points every 10 seconds over `seconds`, showing `width` seconds up to `right`.
struct SChart {
    SChart(int seconds, std::int64_t width, std::int64_t right, std::int64_t margin = 0)
        : chart(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr) {
        chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
        chart.AddGraphModel("TQBRSBER", "SBER");
        QvGraph::CGraphModel* model = chart.FindGraphModel("TQBRSBER");
        // The key tabQuotes.I_LAST ties the calculation, the drawn line and the values fed below
        // together, so all three must spell it alike.
        model->AddCalcFunData(
            std::make_unique<QvGraph::CCalcFunData>(&chart, model, "tabQuotes.I_LAST", "", true));
        QvGraph::SGraphDrawParams line;
        line.axis = 2;
        chart.AddGraphDraw("TQBRSBER", 0, "tabQuotes.I_LAST", line);
        // Both ends are included: 1000 seconds give 101 points, from 1700000000 to 1700001000.
        for (int t = 0; t <= seconds; t += 10)
            chart.AddModelValue("TQBRSBER", 1700000000 + t, {{"tabQuotes.I_LAST", 100.0 + t}});
        chart.GetTimeAxis()->SetRightMargin(margin);
        chart.SetVisibleRange(width, right, 0);
    }
    std::int64_t Width() const {
        std::int64_t total = 0, width = 0, right = 0;
        chart.GetTimeAxisView(total, width, right);
        return width;
    }
    // The zone and the calculation are given this member's address, so an SChart has to stay where
    // it was built; the tests keep each one as a local.
    QvGraph::CGraph chart;
};

TEST(ChartScaleState, CaptureTakesTheAxisViewAndApplyGivesItBackOnce) {
    SChart f(1000, 300, 800);
    SChartScaleState state;
    state.Capture(&f.chart);
    EXPECT_TRUE(state.pending);
    std::int64_t total = 0, width = 0, right = 0;
    f.chart.GetTimeAxisView(total, width, right);
    EXPECT_EQ(state.overallsec, total);
    EXPECT_EQ(state.viewwidth, 300);
    EXPECT_EQ(state.rightrelative, right);

    // Moves the chart off the captured view, so that a width of 300 afterwards can only come from
    // Apply.
    f.chart.SetVisibleRange(100, 1000, 0);
    state.Apply(&f.chart);
    EXPECT_EQ(f.Width(), 300);
    EXPECT_FALSE(state.pending);
    // The same move with the mark already cleared: a second Apply that still acted would bring
    // back 300.
    f.chart.SetVisibleRange(100, 1000, 0);
    state.Apply(&f.chart);
    EXPECT_EQ(f.Width(), 100) << "applied once only";
}

TEST(ChartScaleState, AnAxisWithoutDataIsNotPending) {
    QvGraph::CGraph empty(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
    SChartScaleState state;
    state.Capture(&empty);
    EXPECT_FALSE(state.pending);
    // A null chart is accepted and, like an empty axis, leaves nothing to apply.
    state.Capture(nullptr);
    EXPECT_FALSE(state.pending);
}

TEST(ChartScaleState, ZoomsAndRescalesAsTheWindowAsks) {
    {
        // One step out widens by about 1.41, so 100 becomes 141. The new width reaches the chart
        // inside the call, which is why nothing stays pending.
        SChart f(1000, 100, 1000);
        SChartScaleState state;
        state.ZoomOut(&f.chart);
        EXPECT_EQ(state.viewwidth, 141);
        EXPECT_EQ(f.Width(), 141);
        EXPECT_FALSE(state.pending);
    }
    {
        // 100 would widen to 141, more than this short axis covers, so the width stops at
        // overallsec.
        SChart f(120, 100, 120);
        SChartScaleState state;
        state.ZoomOut(&f.chart);
        EXPECT_EQ(state.viewwidth, state.overallsec) << "never wider than the whole axis";
    }
    {
        // The inverse step: 100 / 1.41 is about 70.7, and 71 shows that the result is rounded, not
        // cut.
        SChart f(1000, 100, 1000);
        SChartScaleState state;
        state.ZoomIn(&f.chart, 1);
        EXPECT_EQ(state.viewwidth, 71);
    }
    {
        // 70 / 1.41 is about 49.5, below the limit, so 60 is taken instead.
        SChart f(1000, 70, 1000);
        SChartScaleState state;
        state.ZoomIn(&f.chart, 1);
        EXPECT_EQ(state.viewwidth, 60) << "one minute at least";
    }
    {
        // Only the part without the right margin stretches: (600 - 100) * 5 + 100 = 2600.
        SChart f(4000, 600, 4000, 100);
        SChartScaleState state;
        state.Rescale(&f.chart, 1, 5);
        EXPECT_EQ(state.rightmargin, 100);
        EXPECT_EQ(state.viewwidth, 2600);
        EXPECT_EQ(f.Width(), 600) << "rescaling does not apply";
        // Starts from the chart's width again, not from the 2600 left in the state: (600 - 100) *
        // 1 + 100 = 600.
        state.Rescale(&f.chart, 1, 1);
        EXPECT_EQ(state.viewwidth, 600);
    }
}

// A chart restored and saved again before its history came: its empty axis does not overwrite the view
// it was restored with; once the axis has an extent, its view is saved.
TEST(ChartScaleState, ARestoredViewIsSavedAsLoadedUntilTheChartHasAnExtent) {
    SChartScaleState restored;
    {
        SChartScaleState shown;
        shown.overallsec = 18030;
        shown.viewwidth = 9000;
        shown.rightrelative = 18030;
        restored.Load(*shown.Save());
    }
    QvGraph::CGraph empty(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
    const auto kept = restored.SaveOf(&empty);
    EXPECT_EQ(kept->GetAttributeUInt("overallsec", 0), 18030u);
    EXPECT_EQ(kept->GetAttributeUInt("viewwidth", 0), 9000u);
    EXPECT_EQ(kept->GetAttributeUInt("rightrelative", 0), 18030u);

    SChart f(1000, 300, 800);
    std::int64_t total = 0, width = 0, right = 0;
    f.chart.GetTimeAxisView(total, width, right);
    const auto shown = restored.SaveOf(&f.chart);
    EXPECT_EQ(shown->GetAttributeUInt("overallsec", 0), static_cast<unsigned>(total));
    EXPECT_EQ(shown->GetAttributeUInt("viewwidth", 0), 300u);

    // With 7 as the fallback, an attribute written on one side and absent on the other shows up as
    // a difference.
    const auto fresh = SChartScaleState().SaveOf(&empty);
    SChartScaleState captured;
    captured.Capture(&empty);
    EXPECT_EQ(fresh->GetAttributeUInt("viewwidth", 7), captured.Save()->GetAttributeUInt("viewwidth", 7))
        << "a chart never shown saves its empty axis as before";
}

TEST(ChartScaleState, SavesUnsignedValuesThatLoadBackUnchanged) {
    SChartScaleState state;
    state.overallsec = 7200;
    state.viewwidth = 0;
    // A negative value passes through an unsigned attribute: -5 is written as 2^32 - 5 =
    // 4294967291 and turns into -5 again on loading.
    state.rightrelative = -5;
    state.rightmargin = 2147483647;
    state.pending = true;
    testing_support::TempDir dir;
    const std::string path = dir.file("scale.xml");
    {
        Win32::CConfigNode root("graph");
        root.AppendChild(state.Save());
        root.Save(path.c_str());
    }
    // xmllint reads the file independently of CConfigNode. An absent attribute would give an empty
    // string, which tells a written 0 from a missing one.
    const auto attribute = [&](const char* name) {
        std::string value =
            Shell("xmllint --xpath 'string(/graph/scalestate/@" + std::string(name) + ")' '" + path + "'")
                .output;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    };
    EXPECT_EQ(attribute("overallsec"), "7200");
    EXPECT_EQ(attribute("viewwidth"), "0") << "written even when 0";
    EXPECT_EQ(attribute("rightrelative"), "4294967291");
    EXPECT_EQ(attribute("rightmargin"), "2147483647");

    const std::unique_ptr<Win32::CConfigNode> loaded = Win32::CConfigNode::Load(path.c_str());
    SChartScaleState back;
    // Set beforehand to show that Load clears it: a loaded view does not count as pending.
    back.pending = true;
    back.Load(*loaded->FindChild("scalestate"));
    EXPECT_FALSE(back.pending);
    EXPECT_EQ(back.overallsec, 7200);
    EXPECT_EQ(back.rightrelative, -5);
    EXPECT_EQ(back.rightmargin, 2147483647);

    // Absent attributes reset their fields: the rightmargin of 2147483647 from the load above
    // falls to 0 and is not kept.
    Win32::CConfigNode partial("scalestate");
    partial.SetAttributeUInt("viewwidth", 40);
    back.Load(partial);
    EXPECT_EQ(back.viewwidth, 40);
    EXPECT_EQ(back.rightmargin, 0);
}

}  // namespace
