#pragma once
// A chart window as its strategies see it, over a chart built in memory: its data sets and models by
// name, its chart (or none, when a test takes it away), and no strategy list or log.

#include <string>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/strategies/StrategyWindow.h"

namespace strategies_test {

class CChartWindow : public IStrategyWindow {
public:
    explicit CChartWindow(QvGraph::CGraph& chart) : m_chart(chart) {}
    QvGraph::CCalcFunData* GetCalcData(const std::string& model, const std::string& key) override {
        QvGraph::CGraphModel* found = m_chart.FindGraphModel(model);
        return found ? found->FindCalcFunData(key) : nullptr;
    }
    QvGraph::CGraphModel* GetGraphModel(const std::string& model) override {
        return m_chart.FindGraphModel(model);
    }
    void RemoveStrategy(const std::string&, const std::string&) override {}
    void AddStrategy(const std::string&) override {}
    void RefreshStrategy() override {}
    QvGraph::CGraph* GetGraph() override { return withChart ? &m_chart : nullptr; }
    bool IsLogging() const override { return false; }
    void LogStrategyEvent(int, TimeValue, int, TimeValue, const std::string&) override {}

    bool withChart = true;

private:
    QvGraph::CGraph& m_chart;
};

}  // namespace strategies_test
