#pragma once
// A memory bitmap to paint option charts into, and charts filled with generated curves.

#include <memory>
#include <string>
#include <vector>

#include "common/Canvas.h"
#include "terminal/optionchart/Graph.h"

namespace optionchart_test {

using testing_support::Canvas;
using testing_support::CountInRow;

// A look with a plain background of the colour, so that nothing of the white chart's picture shows.
inline QvOptionGraph::SGraphSettings PlainLook(COLORREF background) {
    QvOptionGraph::SGraphSettings look;
    look.backgroundTop = look.backgroundBottom = background;
    return look;
}

inline QvOptionGraph::SGraphDrawInfo LineOn(int side, COLORREF colour = RGB(0, 0, 255), int id = 0,
                                            int operation = 1) {
    QvOptionGraph::SGraphDrawInfo info;
    info.side = side;
    info.type = 2;
    info.colour = colour;
    info.id = id;
    info.operation = operation;
    return info;
}

// A series of the key with one curve "C" per function, drawn as lines on the zone's side, over the
// X values.
template <typename F>
void AddCurves(QvOptionGraph::CGraph& chart, const std::string& key, int zone, int side,
               const std::vector<float>& xs, const std::vector<F>& functions,
               COLORREF colour = RGB(0, 0, 255)) {
    chart.AddSeries(key, key);
    QvOptionGraph::CSeries* series = chart.FindSeries(key);
    for (size_t i = 0; i < functions.size(); ++i) {
        const std::string curve = "C" + std::to_string(i);
        series->AddCurve(new QvOptionGraph::CCurve(series, curve, curve, false));
        chart.AddGraphDraw(key, zone, curve, LineOn(side, colour, static_cast<int>(i)));
    }
    std::vector<std::vector<float>> rows;
    for (float x : xs) {
        std::vector<float> row;
        for (const F& f : functions) row.push_back(f(x));
        rows.push_back(row);
    }
    chart.AddValues(key, xs, rows);
}

inline std::vector<float> Steps(float from, float to, int count) {
    std::vector<float> xs;
    for (int i = 0; i < count; ++i) xs.push_back(from + (to - from) * i / (count - 1));
    return xs;
}

}  // namespace optionchart_test
