#pragma once
// A time chart of one-minute prices in one or two zones, painted into a bitmap, for the tests of the
// figures, the drawing tools and the chart's mouse.

#include <memory>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Graph.h"

namespace charts_test {

constexpr TimeValue kStart = 600000;

// The model of the last price, shown as a line in each of `zones` new zones without legends.
inline void AddPriceZones(QvGraph::CGraph& chart, int zones) {
    chart.AddGraphModel(kModel, "");
    QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
    model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kLast, "SBER", true));
    for (int i = 0; i < zones; ++i) {
        chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
        chart.GetZones().back()->SetLegendShow(false, false);
        chart.GetZones().back()->SetTitleShow(false);
        QvGraph::SGraphDrawParams line;
        line.axis = 2;
        line.interval = 60;
        line.precision = 2;
        line.title = "SBER";
        line.color1 = RGB(0, 128, 255);
        chart.AddGraphDraw(kModel, i, kLast, line);
    }
}

class CFigureChart {
public:
    // `bars` minutes from 100 up by 1 a minute in every zone; `axisKind` as the chart takes it.
    explicit CFigureChart(int zones = 1, int axisKind = QvGraph::kTimeAxis, int bars = 40, int width = 400,
                          int height = 300)
        : chart(nullptr, nullptr, axisKind, 0, 3, nullptr),
          canvas(width, height),
          m_width(width),
          m_height(height) {
        AddPriceZones(chart, zones);
        for (int i = 0; i < bars; ++i) chart.AddModelValue(kModel, kStart + 60 * i, {{kLast, 100.0 + i}});
        chart.SetTimeRange(kStart - 60, kStart + 60 * bars);
        Paint();
        Paint();
    }

    void Paint() {
        canvas.Fill(RGB(255, 255, 255));
        chart.DrawBackground(canvas.dc(), RECT{0, 0, m_width, m_height});
    }

    QvGraph::CZone& Zone(int i = 0) const { return *chart.GetZones()[i]; }
    QvGraph::CAxis& Axis(int zone = 0) const { return *Zone(zone).FindAxis(2); }
    int X(TimeValue t) const { return chart.GetTimeAxis()->TimeToX(t); }
    int Y(double value, int zone = 0) const { return Axis(zone).ValueToY(value, nullptr); }
    // A point of the plot of the zone, by its place in the plot's width and height (0 to 1).
    POINT At(double fx, double fy, int zone = 0) const {
        const RECT r = Zone(zone).GetPlotRect();
        return POINT{r.left + static_cast<LONG>((r.right - r.left) * fx),
                     r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
    }

    // A figure with exactly these points, bound to nothing, so its pixels stay as given.
    QvGraph::CGraphModelDraw* Raw(int kind, std::vector<POINT> points, int zone = 0) {
        auto* figure = new QvGraph::CGraphModelDraw(&chart, &Zone(zone), kind, points, {}, RGB(0, 0, 0));
        figure->SetRecalculate(false);
        Zone(zone).AttachModelDraw(figure);
        return figure;
    }

    // The chart window's forwarding of a click.
    bool Click(POINT p) {
        chart.OnLButtonDown(p);
        return chart.OnLButtonUp();
    }

    QvGraph::CGraph chart;
    Canvas canvas;

private:
    int m_width;
    int m_height;
};

}  // namespace charts_test
