#pragma once
// The chart benches' indicators: `count` moving averages of 5, 15, 25... bars over a series of the
// chart's first pane, entered in its configuration under the keys `firstKey`, `firstKey` + 1, ...;
// the chart draws them once it restores its configuration.

#include <cstdio>
#include <string>

#include "terminal/chartwindow/ui/GraphWindow.h"

inline void AddMovingAverages(CGraphWindow& chart, const std::string& model, const char* series, int count,
                              unsigned firstKey) {
    GraphConfig& config = chart.GetGraphConfig();
    for (int i = 0; i < count; ++i) {
        SGraphConfigMathModel sma;
        char key[33];
        std::snprintf(key, sizeof key, "%032X", firstKey + static_cast<unsigned>(i));
        sma.key = key;
        sma.groupkey = model;
        sma.curvekey = series;
        sma.config.functionName = "SMA";
        sma.config.axis = 2;
        sma.config.parameters = {CVarType(5 + 10 * i)};
        config[0].mathmodels.push_back(sma);
    }
}
