#pragma once
// What a strategy sees of a chart window it runs on: the window's data set, graph model and chart,
// its strategy list, and the strategy log the conditions write to. The chart window implements it.

#include <string>

#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {
class CCalcFunData;
class CGraph;
class CGraphModel;
}  // namespace QvGraph

// Events of the strategy log that conditions and operators write.
enum EStrategyLogEvent : int {
    kLogLessOperator = 6,    // the less operator works on a candle
    kLogLargerOperator = 7,  // the larger operator works on a candle
    kLogOperatorHolds = 8,
    kLogOperatorFails = 9,
    kLogConditionHolds = 10,
    kLogConditionFails = 11,
    kLogConditionKnown = 12,  // holds on a candle it held on already
};

class IStrategyEventLog {
public:
    virtual ~IStrategyEventLog() = default;
    // False while the log writes nothing: the events are not even made.
    virtual bool IsLogging() const { return true; }
    // The event with the current time, a zero word, the candle time and a text (empty for 6 to 12).
    virtual void LogStrategyEvent(int event, TimeValue now, int zero, TimeValue candleTime,
                                  const std::string& text) = 0;
};

// The line the strategy log holds for an event: the current time, then the event's text with the
// candle time (event 0: the update's time), both as local hours, minutes and seconds; event 13 the
// text given. An unknown event writes the time alone.
std::string FormatStrategyLogLine(int event, TimeValue now, TimeValue candleTime, TimeValue updateTime = 0,
                                  const std::string& text = {});

class IStrategyWindow : public IStrategyEventLog {
public:
    // Null when the chart, the model or the data set is absent.
    virtual QvGraph::CCalcFunData* GetCalcData(const std::string& modelName, const std::string& dataKey) = 0;
    virtual QvGraph::CGraphModel* GetGraphModel(const std::string& modelName) = 0;
    virtual void RemoveStrategy(const std::string& strategyName, const std::string& modelName) = 0;
    virtual void AddStrategy(const std::string& strategyName) = 0;
    virtual void RefreshStrategy() = 0;
    virtual QvGraph::CGraph* GetGraph() = 0;
};

// One chart window as a strategy sees it.
struct SStrategyWindowInfo {
    std::string modelName;
    std::string dataKey;  // "table.field" of the model's data set
    std::string securityCode;
    std::string marketCode;
    int interval = 60;                  // candle length in seconds
    IStrategyWindow* window = nullptr;  // not owned
};
