// An S_STRATEGIES row read into a strategy description and written back: the letter flags, a table
// without I_USE_MARGIN, and the client a write leaves alone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "terminal/app/StrategyInfo.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

// A table without rows. I_USE_MARGIN comes last, at index 14, so the fourteen other columns have
// the same index with it and without it.
std::unique_ptr<QvDb2::CTable> StrategiesTable(bool withMargin) {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, "S_STRATEGIES", "", -1, false, false);
    std::vector<std::pair<const char*, VARTYPE>> columns = {
        {"I_RID", VT_I8},         {"I_STRATEGYNAME", VT_BSTR}, {"I_STRATEGYCODE", VT_BSTR},
        {"TRADEBOARD", VT_BSTR},  {"I_CLIENT_NAME", VT_I4},    {"I_ACTIVEFLAG", VT_I4},
        {"I_TRADINGFLAG", VT_I4}, {"I_ISPUBLIC", VT_I4},       {"I_XALERTFLAG", VT_I4},
        {"I_TIMEFRAME", VT_I4},   {"I_SLIPAGE_QUOTA", VT_R8},  {"I_LIMITSTART", VT_R8},
        {"I_COMMENT", VT_BSTR},   {"I_STRATEGYID", VT_I4}};
    if (withMargin) columns.push_back({"I_USE_MARGIN", VT_I4});
    std::vector<QvDb2::CColumn> made;
    for (unsigned i = 0; i < columns.size(); ++i)
        made.emplace_back(i, columns[i].first, columns[i].second, columns[i].first, 8, "", 0, 0, true, 10,
                          false, false);
    table->SetColumns(made.data(), static_cast<int>(made.size()));
    return table;
}

// A filled row in which 118 stands for yes and 119 for no. I_RID is left unset, and for a table
// without I_USE_MARGIN the last TrySetField finds no column to set, which the tests rely on being
// harmless.
QvDb2::CRow StrategyRow(const QvDb2::CTable& table, long tradingFlag) {
    QvDb2::CRow row(table);
    row.TrySetField(table, "I_STRATEGYNAME", CVarType("Демо-стратегия"));
    row.TrySetField(table, "I_STRATEGYCODE", CVarType("DEMO"));
    row.TrySetField(table, "TRADEBOARD", CVarType("TQBR"));
    row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<LONG>(2)));
    row.TrySetField(table, "I_ACTIVEFLAG", CVarType(static_cast<LONG>(118)));
    row.TrySetField(table, "I_TRADINGFLAG", CVarType(static_cast<LONG>(tradingFlag)));
    row.TrySetField(table, "I_ISPUBLIC", CVarType(static_cast<LONG>(119)));
    row.TrySetField(table, "I_XALERTFLAG", CVarType(static_cast<LONG>(119)));
    row.TrySetField(table, "I_TIMEFRAME", CVarType(static_cast<LONG>(60)));
    row.TrySetField(table, "I_SLIPAGE_QUOTA", CVarType(0.5));
    row.TrySetField(table, "I_LIMITSTART", CVarType(250000.0));
    row.TrySetField(table, "I_COMMENT", CVarType("Покупки по сигналам"));
    row.TrySetField(table, "I_STRATEGYID", CVarType(static_cast<LONG>(1)));
    row.TrySetField(table, "I_USE_MARGIN", CVarType(static_cast<LONG>(118)));
    return row;
}

// Only 119 reads as no. A flag of 0, which is neither letter, still gives true.
TEST(StrategyInfoTest, FlagsReadAsYesUnlessTheyHoldTheLetterForNo) {
    const std::unique_ptr<QvDb2::CTable> table = StrategiesTable(true);
    struct SCase {
        long flag;
        bool trading;
    } const cases[] = {{118, true}, {119, false}, {0, true}};
    for (const SCase& c : cases) {
        const SStrategyInfo info(*table, StrategyRow(*table, c.flag));
        EXPECT_EQ(info.trading, c.trading) << c.flag;
        // The other flags are the same in each case: active and margin hold 118, public holds 119.
        // A mix-up with the trading column would therefore show in one of the cases.
        EXPECT_TRUE(info.active);
        EXPECT_FALSE(info.isPublic);
        EXPECT_TRUE(info.useMargin);
        EXPECT_TRUE(info.useMarginKnown);
    }
    const SStrategyInfo info(*table, StrategyRow(*table, 118));
    EXPECT_EQ(info.name, "Демо-стратегия");
    // The column holds the number 2, while the description keeps the client as text.
    EXPECT_EQ(info.client, "2");
    EXPECT_EQ(info.timeframe, 60);
    EXPECT_DOUBLE_EQ(info.slippageQuota, 0.5);
    EXPECT_DOUBLE_EQ(info.startLimit, 250000.0);
    EXPECT_EQ(info.strategyId, 1);
}

TEST(StrategyInfoTest, WritingBackLeavesTheClientAndAnUnreadMarginFlagAlone) {
    const std::unique_ptr<QvDb2::CTable> plain = StrategiesTable(false);
    const std::unique_ptr<QvDb2::CTable> withMargin = StrategiesTable(true);
    // Read from a table without the margin column, so the description knows that it has no margin
    // value to write.
    SStrategyInfo info(*plain, StrategyRow(*plain, 118));
    EXPECT_FALSE(info.useMarginKnown);
    info.name = "Новое имя";
    info.trading = false;
    // Differs from the row's 2, so a write of the client would be seen below.
    info.client = "99";
    QvDb2::CRow target = StrategyRow(*withMargin, 118);
    // The row was made with 118; 119 is the value that must survive the write.
    target.TrySetField(*withMargin, "I_USE_MARGIN", CVarType(static_cast<LONG>(119)));
    info.WriteToRow(*withMargin, target);
    EXPECT_STREQ(target.GetField(*withMargin, "I_STRATEGYNAME").GetString(), "Новое имя");
    // The changed flag is written as 119 and the unchanged active flag as 118, so booleans go back
    // as the same numbers they were read from.
    EXPECT_EQ(target.GetField(*withMargin, "I_TRADINGFLAG").GetLong(), 119);
    EXPECT_EQ(target.GetField(*withMargin, "I_ACTIVEFLAG").GetLong(), 118);
    EXPECT_EQ(target.GetField(*withMargin, "I_USE_MARGIN").GetLong(), 119);
    EXPECT_EQ(target.GetField(*withMargin, "I_CLIENT_NAME").GetLong(), 2);
}

// A default-made row has no fields. The description is still built, with a timeframe of 1 rather
// than 0, and with trading off, although a readable row whose flag is 0 would give true.
TEST(StrategyInfoTest, ARowThatCannotBeReadGivesTheDefaults) {
    const std::unique_ptr<QvDb2::CTable> table = StrategiesTable(true);
    const QvDb2::CRow empty;
    const SStrategyInfo info(*table, empty);
    EXPECT_TRUE(info.name.empty());
    EXPECT_FALSE(info.trading);
    EXPECT_EQ(info.timeframe, 1);
    EXPECT_EQ(info.strategyId, 0);
}

}  // namespace
