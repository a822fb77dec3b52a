#pragma once
// How much of a chart's X axis is visible and where: kept across a rebuild of the chart and, as the
// node "scalestate", across a save and restore of the desktop. The values are those of the chart's
// axis view (seconds on a time axis, points on a non-linear one); the record keeps, scales and hands
// them back.

#include <cstdint>
#include <memory>

namespace QvGraph {
class CGraph;
}
namespace Win32 {
class CConfigNode;
}

struct SChartScaleState {
    bool pending = false;  // captured from a chart and to be applied to it again
    std::int32_t overallsec = 0;
    std::int32_t viewwidth = 0;
    std::int32_t rightrelative = 0;
    std::int32_t rightmargin = 0;

    void Clear();
    // Reads the chart's axis view; pending once the axis has an extent. Nothing without a chart.
    void Capture(const QvGraph::CGraph* chart);
    void Apply(QvGraph::CGraph* chart);
    // Captures and scales the part of the width left of the right margin by new / old period.
    void Rescale(const QvGraph::CGraph* chart, int oldPeriod, int newPeriod);
    void ZoomOut(QvGraph::CGraph* chart);
    // Never narrower than one candle of the period (minutes), counted in seconds.
    void ZoomIn(QvGraph::CGraph* chart, int periodMinutes);

    // "scalestate" with the four values as unsigned decimals (a negative one in its 32-bit form).
    std::unique_ptr<Win32::CConfigNode> Save() const;
    // The same of the chart's view; a chart whose axis has no extent yet (restored, its history not
    // come) keeps the view this state was loaded with.
    std::unique_ptr<Win32::CConfigNode> SaveOf(const QvGraph::CGraph* chart) const;
    void Load(const Win32::CConfigNode& node);
};
