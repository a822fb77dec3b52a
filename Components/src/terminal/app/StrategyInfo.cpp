#include "terminal/app/StrategyInfo.h"

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

constexpr long kFlagYes = 118;
constexpr long kFlagNo = 119;

}  // namespace

SStrategyInfo::SStrategyInfo(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    try {
        const auto text = [&](const char* acronym) {
            return std::string(row.GetField(table, acronym).GetString());
        };
        const auto flag = [&](const char* acronym) {
            return row.GetField(table, acronym).GetLong() != kFlagNo;
        };
        name = text("I_STRATEGYNAME");
        code = text("I_STRATEGYCODE");
        board = text("TRADEBOARD");
        client = text("I_CLIENT_NAME");
        active = flag("I_ACTIVEFLAG");
        trading = flag("I_TRADINGFLAG");
        isPublic = flag("I_ISPUBLIC");
        alerts = flag("I_XALERTFLAG");
        if (table.GetColumnIndex("I_USE_MARGIN", -1) >= 0) {
            useMargin = flag("I_USE_MARGIN");
            useMarginKnown = true;
        }
        timeframe = static_cast<std::int32_t>(row.GetField(table, "I_TIMEFRAME").GetLong());
        slippageQuota = row.GetField(table, "I_SLIPAGE_QUOTA").GetDouble();
        startLimit = row.GetField(table, "I_LIMITSTART").GetDouble();
        comment = text("I_COMMENT");
        strategyId = static_cast<std::int32_t>(row.GetField(table, "I_STRATEGYID").GetLong());
    } catch (const Win32::CException&) {
        Clear();
    }
}

void SStrategyInfo::Clear() { *this = SStrategyInfo(); }

void SStrategyInfo::WriteToRow(const QvDb2::CTable& table, QvDb2::CRow& row) const {
    const auto flag = [](bool yes) { return CVarType(static_cast<LONG>(yes ? kFlagYes : kFlagNo)); };
    row.TrySetField(table, "I_STRATEGYNAME", CVarType(name.c_str()));
    row.TrySetField(table, "I_STRATEGYCODE", CVarType(code.c_str()));
    row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
    row.TrySetField(table, "I_TIMEFRAME", CVarType(static_cast<LONG>(timeframe)));
    row.TrySetField(table, "I_ACTIVEFLAG", flag(active));
    row.TrySetField(table, "I_COMMENT", CVarType(comment.c_str()));
    row.TrySetField(table, "I_TRADINGFLAG", flag(trading));
    row.TrySetField(table, "I_ISPUBLIC", flag(isPublic));
    row.TrySetField(table, "I_XALERTFLAG", flag(alerts));
    row.TrySetField(table, "I_SLIPAGE_QUOTA", CVarType(slippageQuota));
    row.TrySetField(table, "I_LIMITSTART", CVarType(startLimit));
    row.TrySetField(table, "I_STRATEGYID", CVarType(static_cast<LONG>(strategyId)));
    if (useMarginKnown) row.TrySetField(table, "I_USE_MARGIN", flag(useMargin));
}
