#pragma once
// One operating strategy as the trading server publishes it in a row of S_STRATEGIES: what the
// strategy windows, the row editors and the strategies' table menus show and edit. The table's flags
// hold a letter: 119 ('w') is no, anything else yes; yes is written as 118 ('v').

#include <cstdint>
#include <string>

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

struct SStrategyInfo {
    SStrategyInfo() = default;
    // The row's fields; a row that cannot be read leaves every field at its default.
    SStrategyInfo(const QvDb2::CTable& table, const QvDb2::CRow& row);

    void Clear();
    // Sets the fields the row's table has, I_USE_MARGIN only when it was read from such a table;
    // the row's client stays.
    void WriteToRow(const QvDb2::CTable& table, QvDb2::CRow& row) const;

    std::string name;       // I_STRATEGYNAME
    std::string code;       // I_STRATEGYCODE
    std::string board;      // TRADEBOARD
    std::string client;     // I_CLIENT_NAME as text
    bool active = false;    // I_ACTIVEFLAG
    bool trading = false;   // I_TRADINGFLAG
    bool isPublic = false;  // I_ISPUBLIC
    bool alerts = false;    // I_XALERTFLAG
    bool useMargin = false;
    bool useMarginKnown = false;  // the table has I_USE_MARGIN
    std::int32_t timeframe = 1;   // I_TIMEFRAME
    double slippageQuota = 0;     // I_SLIPAGE_QUOTA
    double startLimit = 0;        // I_LIMITSTART
    std::string comment;          // I_COMMENT
    std::int32_t strategyId = 0;  // I_STRATEGYID
};
