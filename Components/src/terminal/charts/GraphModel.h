#pragma once
// A chart's named data source and its calculated data sets, keyed "table.field" (a table name, a
// point and a field name). This holds what the chart and its zones read of them; the feeding, the
// calculators and the trade marks come with the data layer.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CGraph;
class CGraphDraw;

// One series of time-stamped values of a graph model.
class CCalcFunData {
public:
    CCalcFunData(std::string key, std::string title) : m_key(std::move(key)), m_title(std::move(title)) {}
    virtual ~CCalcFunData() = default;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetTitle() const { return m_title; }

    // Appends or, for a time already held, replaces; values stay in time order.
    void AddValue(TimeValue time, double value);
    const std::vector<std::pair<TimeValue, double>>& GetValues() const { return m_values; }
    // The lowest and highest value within [from, to]; false when none lies there.
    bool GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const;

    // The series draws that show this set.
    void Attach(CGraphDraw* draw) { m_draws.insert(draw); }
    void Detach(CGraphDraw* draw) { m_draws.erase(draw); }
    const std::set<CGraphDraw*>& GetDraws() const { return m_draws; }

private:
    std::string m_key;
    std::string m_title;
    std::vector<std::pair<TimeValue, double>> m_values;
    std::set<CGraphDraw*> m_draws;
};

class CGraphModel {
public:
    CGraphModel(CGraph* chart, std::string name, std::string description)
        : m_chart(chart), m_name(std::move(name)), m_description(std::move(description)) {}
    virtual ~CGraphModel() = default;
    CGraphModel(const CGraphModel&) = delete;
    CGraphModel& operator=(const CGraphModel&) = delete;

    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    CGraph* GetGraph() const { return m_chart; }

    // Files the set under its key; false (the set is freed) when the key is taken.
    bool AddCalcFunData(std::unique_ptr<CCalcFunData> data);
    CCalcFunData* FindCalcFunData(const std::string& key) const;

    // A model is loading while its history is being requested; zones show a hint over it.
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

private:
    CGraph* m_chart;
    std::string m_name;
    std::string m_description;
    std::map<std::string, std::unique_ptr<CCalcFunData>> m_data;
    bool m_loading = false;
};

}  // namespace QvGraph
