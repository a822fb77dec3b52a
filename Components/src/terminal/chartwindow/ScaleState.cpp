/*
 * Carries the visible part of a chart's X axis from one chart to the next and to the
 * configuration. Capture reads the view and sets pending, Apply hands it to a chart once and
 * clears it; rescaling and zooming change the width between the two. Saving and loading move the
 * same four values through a node, without making them pending.
 */
#include "terminal/chartwindow/ScaleState.h"

#include <algorithm>
#include <limits>

#include "terminal/charts/Graph.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

// The axis views are 64-bit; a value beyond the record's range stays at its end instead of wrapping.
std::int32_t Clamp(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

constexpr const char* kOverall = "overallsec";
constexpr const char* kWidth = "viewwidth";
constexpr const char* kRight = "rightrelative";
constexpr const char* kMargin = "rightmargin";

}  // namespace

void SChartScaleState::Clear() { *this = SChartScaleState(); }

void SChartScaleState::Capture(const QvGraph::CGraph* chart) {
    if (!chart) return;
    if (chart->GetAxisKind() == QvGraph::kTimeAxis) {
        std::int64_t total = 0, width = 0, right = 0;
        chart->GetTimeAxisView(total, width, right);
        overallsec = Clamp(total);
        viewwidth = Clamp(width);
        rightrelative = Clamp(right);
        rightmargin = Clamp(chart->GetTimeAxis()->GetRightMargin());
    } else if (chart->GetAxisKind() == QvGraph::kNonLinearAxis) {
        std::int64_t width = 0, last = 0;
        chart->GetNonLinearAxisView(width, last);
        viewwidth = Clamp(width);
        rightrelative = Clamp(last);
        // On this axis the extent is a count of points, though the field is the one that holds
        // seconds on a time axis.
        overallsec = chart->GetNonLinearAxis()->GetCount();
        rightmargin = Clamp(chart->GetNonLinearAxis()->GetRightMargin());
    } else {
        return;
    }
    // An empty axis does not clear an earlier pending; SaveOf clears it beforehand to tell the two
    // cases apart.
    if (overallsec != 0) pending = true;
}

void SChartScaleState::Apply(QvGraph::CGraph* chart) {
    if (!chart || !pending) return;
    chart->SetVisibleRange(viewwidth, rightrelative, 0);
    pending = false;
}

void SChartScaleState::Rescale(const QvGraph::CGraph* chart, int oldPeriod, int newPeriod) {
    if (!chart) return;
    Capture(chart);
    // An old period of 0 would divide by zero; the captured width then stays unscaled.
    if (oldPeriod == newPeriod || oldPeriod == 0) return;
    // The right margin does not grow with the period: a width of 7200 with a margin of 1200 going
    // from 5 to 15 minutes gives 6000 * 3 + 1200 = 19200.
    const double scaled = static_cast<double>(static_cast<float>(newPeriod) / static_cast<float>(oldPeriod)) *
                          (static_cast<double>(viewwidth) - rightmargin);
    viewwidth = Clamp(static_cast<std::int64_t>(scaled) + rightmargin);
}

void SChartScaleState::ZoomOut(QvGraph::CGraph* chart) {
    Capture(chart);
    // The added 1 lets the narrowest views grow: a width of 1 gives 1.4, cut to 1, and would stay
    // there. The whole extent is the upper limit.
    viewwidth = Clamp(std::min<std::int64_t>(overallsec, 1 + static_cast<std::int64_t>(viewwidth * 1.4)));
    Apply(chart);
}

void SChartScaleState::ZoomIn(QvGraph::CGraph* chart, int periodMinutes) {
    Capture(chart);
    // At 5 minutes the floor is 300: a width of 350 would shrink to 250 and is held at 300.
    viewwidth = Clamp(std::max<std::int64_t>(static_cast<std::int64_t>(periodMinutes) * 60,
                                             static_cast<std::int64_t>(viewwidth / 1.4)));
    Apply(chart);
}

std::unique_ptr<Win32::CConfigNode> SChartScaleState::Save() const {
    auto node = Win32::CConfigNode::Create("scalestate");
    node->SetAttributeUInt(kOverall, static_cast<unsigned>(overallsec));
    node->SetAttributeUInt(kWidth, static_cast<unsigned>(viewwidth));
    node->SetAttributeUInt(kRight, static_cast<unsigned>(rightrelative));
    node->SetAttributeUInt(kMargin, static_cast<unsigned>(rightmargin));
    return node;
}

std::unique_ptr<Win32::CConfigNode> SChartScaleState::SaveOf(const QvGraph::CGraph* chart) const {
    SChartScaleState now = *this;
    now.pending = false;
    now.Capture(chart);
    // The loaded view is saved only when the chart gave no extent and this state has one.
    return !now.pending && overallsec != 0 ? Save() : now.Save();
}

void SChartScaleState::Load(const Win32::CConfigNode& node) {
    // The cast back to signed undoes the one in Save, so a negative value survives the round trip.
    overallsec = static_cast<std::int32_t>(node.GetAttributeUInt(kOverall, 0));
    viewwidth = static_cast<std::int32_t>(node.GetAttributeUInt(kWidth, 0));
    rightrelative = static_cast<std::int32_t>(node.GetAttributeUInt(kRight, 0));
    rightmargin = static_cast<std::int32_t>(node.GetAttributeUInt(kMargin, 0));
    // Loaded values are not pending, so Apply does nothing with them until the flag is set.
    pending = false;
}
