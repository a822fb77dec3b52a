// Every change of a table through the controller's handler, the consumers and the export in that
// order, each stage on its own; the handler a table's name chooses; securities rows into the model;
// the deleted rows the controller reacts to; a cleared portfolio table getting its local rows back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

class ServerTableEvents : public ::testing::Test {
protected:
    explicit ServerTableEvents(const std::string& extraTables = {}) : bench(0, CatalogDocument(extraTables)) {
        bench.controller->Start();
        bench.rows.clear();
    }
    CTestServerController& Controller() { return *bench.controller; }
    QvDb2::CTable& Table(const char* name) { return Controller().Table(name); }
    QvController::CBaseDataSrc& Source() { return *Controller().GetDataSource(); }

    SControllerBench bench;
};

TEST(ServerTableHandlers, TheFirstRuleThatFitsATableNameChoosesItsHandler) {
    const struct {
        const char* name;
        ETableHandler handler;
    } cases[] = {
        {"SECURITIES_TQBR", ETableHandler::Securities},
        {"SECURITIES", ETableHandler::Securities},
        {"PORTFOLIO_TQ", ETableHandler::Portfolio},
        {"ORDERS_TQ", ETableHandler::Orders},
        {"LOCAL_EXT_ORDERS", ETableHandler::None},
        {"STOPLOSS_TQ", ETableHandler::StopLoss},
        {"TAKEPROFIT_TQ", ETableHandler::TakeProfit},
        {"DEALS_TQ", ETableHandler::Deals},
        {"ACTIVITY", ETableHandler::Activity},
        {"ACTIVITY_LOG", ETableHandler::None},
        {"TRANSACTIONS", ETableHandler::Transactions},
        {"MONEY_DEMAND", ETableHandler::MoneyDemand},
        {"RUR_TRANSACTIONS", ETableHandler::RurTransactions},
        {"SETTLECODES", ETableHandler::SettleCodes},
        {"IB", ETableHandler::Securities},
        {"INDEXES", ETableHandler::Securities},
        {"RB", ETableHandler::Securities},
        {"IBX", ETableHandler::None},
        {"LIMIT_TYPES", ETableHandler::LimitTypes},
        {"CURRENCY", ETableHandler::Currency},
        {"CURRENCY_RATE_TO_RUR", ETableHandler::None},
        {"securities_tqbr", ETableHandler::None},
    };
    for (const auto& c : cases) EXPECT_EQ(CServerController::ChooseTableHandler(c.name), c.handler) << c.name;
}

TEST_F(ServerTableEvents, EveryRowEventGoesToTheHandlerThenTheConsumersThenTheExport) {
    Journal& journal = bench.rows;
    Controller().SetTableHandler(ETableHandler::Orders, [&](QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                                            const QvDb2::CRow& oldRow, int change) {
        const std::string key = newRow.GetField(0).GetString();
        const std::string quantity = oldRow.GetField(table, "I_QUANTITY").GetString();
        journal.push_back("handler " + std::to_string(change) + " " + table.GetName() + " " + key + " was " +
                          quantity);
        return true;
    });
    CJournalConsumer consumer(&Controller(), journal, {"ORDERS_TQ"});
    QvDb2::CTable& orders = Table("ORDERS_TQ");
    Source().StoreInsert(orders, MakeRow(orders, 7, {{"I_QUANTITY", CVarType(10)}}));
    Source().StoreUpdate(orders, MakeRow(orders, 7, {{"I_QUANTITY", CVarType(4)}}));
    Source().StoreDelete(orders, std::int64_t{7});
    Source().StoreClear(orders);
    EXPECT_EQ(journal, (Journal{"handler 0 ORDERS_TQ 7 was 10", "consumer new ORDERS_TQ 7", "new ORDERS_TQ 7",
                                "handler 1 ORDERS_TQ 7 was 10", "consumer changed ORDERS_TQ 7",
                                "changed ORDERS_TQ 7", "consumer deleted ORDERS_TQ 7", "deleted ORDERS_TQ 7",
                                "consumer cleared ORDERS_TQ", "cleared ORDERS_TQ"}));
    EXPECT_TRUE(bench.host.errors.empty());
}

class ServerTableEventsWithABadTable : public ServerTableEvents {
protected:
    // A securities table without I_NAME: its handler fails on every row.
    ServerTableEventsWithABadTable()
        : ServerTableEvents(
              "  <SECURITIES_BAD type=\"4\"><parents><TQBR/></parents>"
              "<struct><I_RID num=\"0\"/><I_SHORTNAME num=\"1\"/></struct></SECURITIES_BAD>\n") {}
};

TEST_F(ServerTableEventsWithABadTable, AFailingStageIsLoggedAndTheLaterStagesAreStillTold) {
    bench.model->tableMarkets["SECURITIES_BAD"] = "TQBR";
    Journal& journal = bench.rows;
    CJournalConsumer consumer(&Controller(), journal, {"SECURITIES_BAD", "ORDERS_TQ"});
    QvDb2::CTable& bad = Table("SECURITIES_BAD");
    Source().StoreInsert(bad, MakeRow(bad, 1, {{"I_SHORTNAME", Text("SBER")}}));
    EXPECT_EQ(journal, (Journal{"consumer new SECURITIES_BAD 1", "new SECURITIES_BAD 1"}));
    EXPECT_TRUE(bench.model->added.empty());
    ASSERT_EQ(bench.host.errors.size(), 1u);
    EXPECT_EQ(bench.host.errors[0].caption, "CServerController::OnRowAdded handler");
    EXPECT_EQ(
        bench.host.errors[0].text,
        "SECURITIES_BAD: QvDb2::CRow::GetField: Invalid get field acronym \"I_NAME\" (\"SECURITIES_BAD\")");
    EXPECT_TRUE(bench.host.errors[0].log);
    EXPECT_FALSE(bench.host.errors[0].show);

    // The export failing: logged; the handler and the consumers were told before it.
    journal.clear();
    bench.host.errors.clear();
    auto* exportDB = dynamic_cast<CRecordingExport*>(Controller().GetExportDB());
    exportDB->onRow = [] { throw Win32::CException("CExportDB::OnRowsChanged", "the database is gone"); };
    Controller().SetTableHandler(ETableHandler::Orders,
                                 [&](QvDb2::CTable&, const QvDb2::CRow&, const QvDb2::CRow&, int) {
                                     journal.push_back("handler");
                                     return true;
                                 });
    QvDb2::CTable& orders = Table("ORDERS_TQ");
    Source().StoreInsert(orders, MakeRow(orders, 3, {}));
    EXPECT_EQ(journal, (Journal{"handler", "consumer new ORDERS_TQ 3"}));
    EXPECT_EQ(bench.host.ErrorLines(),
              std::vector<std::string>{"CServerController::OnRowAdded export | ORDERS_TQ: "
                                       "CExportDB::OnRowsChanged: the database is gone"});
}

SSecurityInfo Instrument(const char* shortName, const char* name, const char* board, LONG lot, LONG rowId,
                         double minStep, const char* primary = "") {
    SSecurityInfo info;
    info.shortName = shortName;
    info.name = name;
    info.board = board;
    info.lotSize = lot;
    info.rowId = rowId;
    info.minStep = minStep;
    info.primary = primary;
    return info;
}

TEST_F(ServerTableEvents, SecuritiesRowsBecomeInstrumentsOfTheirMarket) {
    bench.model->tableMarkets = {{"SECURITIES_TQBR", "TQBR"}, {"IB", "EQBR"}, {"INDEXES", "INDX"}};
    SSecurityInfo sber = Instrument("Sber", "SBER", "TQBR", 10, 1, 0.01);
    sber.currency = "RUB";
    sber.delta = 0.5;
    const struct {
        const char* table;
        long long key;
        std::vector<std::pair<const char*, CVarType>> values;
        SSecurityInfo expected;
    } cases[] = {
        {"SECURITIES_TQBR",
         1,
         {{"I_NAME", Text("SBER")},
          {"I_SHORTNAME", Text("Sber")},
          {"I_LOTSIZE", CVarType(10)},
          {"I_MINSTEP", CVarType(0.01)},
          {"I_CURRENCY", Text("RUB")},
          {"I_DELTA", CVarType(0.5)}},
         sber},
        // Without I_SHORTNAME the security code is the short name; without I_MINSTEP the step is 0.
        {"IB",
         2,
         {{"I_NAME", Text("OFZ 26")}, {"I_SECCODE", Text("SU26")}, {"I_LOTSIZE", CVarType(1000)}},
         Instrument("SU26", "OFZ 26", "EQBR", 1000, 2, 0)},
        // Indexes have a step of 0.0001 and, without I_LOTSIZE, a lot of 1.
        {"INDEXES",
         3,
         {{"I_NAME", Text("IMOEX")}, {"I_SHORTNAME", Text("IMOEX")}},
         Instrument("IMOEX", "IMOEX", "INDX", 1, 3, 0.0001)},
        // The broker's instruments each name their board; their primary flag is "N".
        {"SECURITIES_BROK",
         4,
         {{"I_NAME", Text("GAZP")},
          {"I_SHORTNAME", Text("Gazprom")},
          {"TRADEBOARD", Text("TQBR")},
          {"I_LOTSIZE", CVarType(10)},
          {"I_MINSTEP", CVarType(0.01)},
          {"I_VALUE_BY", CVarType(70)},
          {"I_PRICE", CVarType(150.5)},
          {"I_VALUE_BY_SECBOARD", Text("TQBR")},
          {"I_VALUE_BY_SECCODE", Text("GAZP")}},
         Instrument("Gazprom", "GAZP", "TQBR", 10, 4, 0.01, "N")},
    };
    for (const auto& c : cases) {
        bench.model->added.clear();
        QvDb2::CTable& table = Table(c.table);
        Source().StoreInsert(table, MakeRow(table, c.key, c.values));
        ASSERT_EQ(bench.model->added.size(), 1u) << c.table;
        EXPECT_EQ(bench.model->added[0].first, c.expected.board) << c.table;
        EXPECT_EQ(Describe(bench.model->added[0].second), Describe(c.expected)) << c.table;
    }
    ASSERT_EQ(bench.model->extras.size(), 1u);
    EXPECT_EQ(bench.model->extras[0].first, "Gazprom");
    const QvModel::SInstrumentExtra& extra = bench.model->extras[0].second;
    EXPECT_EQ(extra.valueBy, 70);
    EXPECT_DOUBLE_EQ(extra.price, 150.5);
    EXPECT_EQ(extra.board + " " + extra.secCode, "TQBR GAZP");

    // A table whose market the model does not know stores nothing.
    bench.model->added.clear();
    bench.model->tableMarkets.erase("IB");
    Source().StoreInsert(Table("IB"), MakeRow(Table("IB"), 5, {{"I_NAME", Text("OFZ 27")}}));
    EXPECT_TRUE(bench.model->added.empty());
    EXPECT_TRUE(bench.host.errors.empty());
}

// The test model never says it holds an instrument: what is not added again, the handler knew.
TEST_F(ServerTableEvents, AChangedSecuritiesRowGoesToTheModelOnlyWhenItsNamesOrTheModelMoved) {
    bench.model->tableMarkets = {{"SECURITIES_TQBR", "TQBR"}};
    bench.model->revision = 1;
    QvDb2::CTable& table = Table("SECURITIES_TQBR");
    const auto price = [](double value) {
        return std::pair<const char*, CVarType>{"I_MINSTEP", CVarType(value)};
    };
    Source().StoreInsert(table, MakeRow(table, 1, {{"I_NAME", Text("SBER")}, {"I_SHORTNAME", Text("Sber")}}));
    Source().StoreInsert(table,
                         MakeRow(table, 2, {{"I_NAME", Text("GAZP")}, {"I_SHORTNAME", Text("Gazprom")}}));
    const struct {
        const char* label;
        long long key;
        std::vector<std::pair<const char*, CVarType>> values;
        std::uint64_t revision;
        const char* market;
        const char* added;  // "" when the model is not asked to add
    } cases[] = {
        {"a price", 1, {price(0.01)}, 1, "TQBR", ""},
        {"another row's price", 2, {price(0.5)}, 1, "TQBR", ""},
        {"a new short name", 1, {{"I_SHORTNAME", Text("Sberbank")}}, 1, "TQBR", "Sberbank SBER TQBR"},
        {"a price under it", 1, {price(0.02)}, 1, "TQBR", ""},
        {"a new code", 2, {{"I_NAME", Text("GAZP2")}}, 1, "TQBR", "Gazprom GAZP2 TQBR"},
        {"the same text written", 2, {{"I_NAME", Text("GAZP2")}}, 1, "TQBR", ""},
        {"the model dropped instruments", 1, {price(0.03)}, 2, "TQBR", "Sberbank SBER TQBR"},
        {"then a price", 1, {price(0.04)}, 2, "TQBR", ""},
        {"the table's market moved", 2, {price(0.6)}, 2, "EQBR", "Gazprom GAZP2 EQBR"},
        {"a model that cannot say", 2, {price(0.7)}, 0, "EQBR", "Gazprom GAZP2 EQBR"},
    };
    for (const auto& c : cases) {
        bench.model->added.clear();
        bench.model->revision = c.revision;
        bench.model->tableMarkets["SECURITIES_TQBR"] = c.market;
        Source().StoreUpdate(table, MakeRow(table, c.key, c.values));
        std::string added;
        for (const auto& [market, info] : bench.model->added)
            added += info.shortName + " " + info.name + " " + market;
        EXPECT_EQ(added, c.added) << c.label;
    }
    EXPECT_TRUE(bench.host.errors.empty());
}

TEST_F(ServerTableEvents, DeletedActivityAndLimitTypeRowsTakeTheirClientsOut) {
    const struct {
        const char* label;
        const char* table;
        std::vector<std::pair<const char*, CVarType>> values;
        bool removed;
    } cases[] = {
        {"activity", "ACTIVITY", {{"I_CLIENT_NAME", CVarType(42)}}, true},
        {"TQBR 119",
         "LIMIT_TYPES",
         {{"I_CLIENT_NAME", CVarType(42)}, {"I_PARAM1", CVarType(119)}, {"TRADEBOARD", Text("TQBR")}},
         true},
        {"TQBR 118",
         "LIMIT_TYPES",
         {{"I_CLIENT_NAME", CVarType(42)}, {"I_PARAM1", CVarType(118)}, {"TRADEBOARD", Text("TQBR")}},
         false},
        {"EQBR 119",
         "LIMIT_TYPES",
         {{"I_CLIENT_NAME", CVarType(42)}, {"I_PARAM1", CVarType(119)}, {"TRADEBOARD", Text("EQBR")}},
         false},
    };
    for (const auto& c : cases) {
        Controller().GetActiveClients() = {42, 43};
        Controller().GetLimitTypeClients() = {42, 43};
        QvDb2::CTable& table = Table(c.table);
        Source().StoreInsert(table, MakeRow(table, 9, c.values));
        Source().StoreDelete(table, std::int64_t{9});
        const bool activity = std::string(c.table) == "ACTIVITY";
        const std::set<ULONG>& active = Controller().GetActiveClients();
        const std::set<std::int64_t>& limited = Controller().GetLimitTypeClients();
        EXPECT_EQ(activity ? active.count(42) == 0 : limited.count(42) == 0, c.removed) << c.label;
        EXPECT_EQ(active.count(43) + limited.count(43), 2u) << c.label;
        EXPECT_EQ(activity ? limited.size() : active.size(), 2u) << c.label;
        if (activity) {
            EXPECT_FALSE(Controller().IsClientOnline(42));
        }
        EXPECT_TRUE(Controller().IsClientOnline(43)) << c.label;
    }
}

TEST_F(ServerTableEvents, AClearedPortfolioTableGetsItsLocalRowsBackWithoutTellingTheConsumers) {
    Journal& journal = bench.rows;
    CJournalConsumer consumer(&Controller(), journal, {"PORTFOLIO_TQ"});
    QvDb2::CTable& portfolio = Table("PORTFOLIO_TQ");
    Source().StoreInsert(portfolio, MakeRow(portfolio, 1, {{"I_SHORTNAME", Text("SBER")}}));
    auto& local = Controller().GetLocalRows()["PORTFOLIO_TQ"];
    local[5] = MakeRow(portfolio, 5, {{"I_SHORTNAME", Text("GAZP")}});
    local[6] = MakeRow(portfolio, 6, {{"I_SHORTNAME", Text("LKOH")}});
    journal.clear();
    Source().StoreClear(portfolio);
    EXPECT_EQ(journal, (Journal{"new PORTFOLIO_TQ 5", "new PORTFOLIO_TQ 6", "consumer cleared PORTFOLIO_TQ",
                                "cleared PORTFOLIO_TQ"}));
    EXPECT_EQ(portfolio.GetRowCount(), 2u);
    EXPECT_EQ(std::string(portfolio.GetRow(CVarType(6u)).GetField(portfolio, "I_SHORTNAME").GetString()),
              "LKOH");

    // Another table's clearing puts nothing back.
    journal.clear();
    Source().StoreClear(Table("PORTFOLIO_PSFU"));
    EXPECT_EQ(journal, (Journal{"cleared PORTFOLIO_PSFU"}));
}

}  // namespace
