// The FEV portfolio's financial results, stop-out prices and totals, and the common limits with the
// clients' active orders counted in: sub-clients through their broker, the limit lists, positions
// that cover the orders, the returned-limits mode and broker-code chains that loop. Expected figures
// are worked in Python's decimal from the same inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "terminal/server/ValuationTestSupport.h"

namespace {

using namespace valuation_test;

class FevPortfolio : public ::testing::Test {
protected:
    FevPortfolio() {
        const auto pair = [&](long long key, const char* code, const char* currency, const char* cross) {
            bench.Store("SECURITIES_FEV", key,
                        {{"I_NAME", CVarType(code)},
                         {"I_SHORTNAME", CVarType(code)},
                         {"I_CURRENCY", CVarType(currency)},
                         {"I_CROSSCURRENCY", CVarType(cross)}});
        };
        pair(1, "EURUSD", "EUR", "USD");
        pair(2, "USDJPY", "USD", "JPY");
        bench.Quote("QUOTES_FEV", {{"I_NAME", CVarType("EURUSD")},
                                   {"I_LAST", CVarType(1.25)},
                                   {"I_BID", CVarType(1.20)},
                                   {"I_ASK", CVarType(1.22)}});
        bench.Quote("QUOTES_FEV", {{"I_NAME", CVarType("USDJPY")},
                                   {"I_LAST", CVarType(150.0)},
                                   {"I_BID", CVarType(149.0)},
                                   {"I_ASK", CVarType(151.0)}});
        bench.Store("MAIN_MARGIN", 1,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_MARGIN_VALUE", CVarType(2.0)},
                     {"I_MARGIN_LIMIT", CVarType(50.0)}});
    }
    void Row(const char* table, long long key, const char* code, LONG type, double position, double average) {
        bench.Store(table, key,
                    {{"I_CLIENT_NAME", CVarType(5)},
                     {"I_NAME", CVarType(code)},
                     {"I_SHORTNAME", CVarType(code)},
                     {"I_INSTRUMENT_TYPE", CVarType(type)},
                     {"I_CURRENT_PORTFOLIO", CVarType(position)},
                     {"I_AVER", CVarType(average)}});
    }
    SFevTotals Recalc(const char* table, const std::vector<std::int64_t>& keys) {
        SFevTotals totals;
        totals.equity = 12345;  // whatever came in is replaced
        bench.Valuation().RecalcPortfolioRows("FEV", bench.Table(table), keys, totals);
        return totals;
    }

    SValuationBench bench;
};

TEST_F(FevPortfolio, ResultsStopOutsAndTotalsOfTheRowsPassedIn) {
    Row("PORTFOLIO_FEV", 1, "EURUSD", 2, 10, 1.10);   // long: closes at the bid, result in USD
    Row("PORTFOLIO_FEV", 2, "USDJPY", 2, -100, 150);  // short: closes at the ask, yen turned into USD
    Row("PORTFOLIO_FEV", 3, "USD", 1, 1000, 0);       // money
    Row("PORTFOLIO_FEV", 4, "EURUSD", 2, 0, 1.15);    // no position
    const SFevTotals totals = Recalc("PORTFOLIO_FEV", {1, 2, 3, 4});

    const auto number = [&](long long key, const char* column) {
        return bench.Number("PORTFOLIO_FEV", key, column);
    };
    EXPECT_NEAR(number(1, "I_FINRES"), 1.0, 1e-12);
    EXPECT_NEAR(number(2, "I_FINRES"), -2.0 / 3, 1e-12);
    EXPECT_EQ(number(3, "I_FINRES"), 0);
    EXPECT_EQ(number(4, "I_FINRES"), 0);
    EXPECT_NEAR(totals.financialResult, 1.0 / 3, 1e-12);
    EXPECT_NEAR(totals.equity, 1000 + 1.0 / 3, 1e-9);
    EXPECT_NEAR(totals.positionVolume, 112.5, 1e-12);  // 10 x 1.25 + 100 x 1; the money row has no rate
    EXPECT_NEAR(totals.freeVolume, 1888.1666666666667, 1e-9);
    EXPECT_NEAR(number(1, "I_STOPOUT"), -8.870222222222222, 1e-9);
    EXPECT_NEAR(number(2, "I_STOPOUT"), 1418.1696296296296, 1e-9);
    EXPECT_EQ(number(3, "I_STOPOUT"), 0);  // no closing price
    const CVarType flat = bench.Field("PORTFOLIO_FEV", 4, "I_STOPOUT");
    EXPECT_TRUE(flat.HasValue());
    EXPECT_EQ(flat.GetDouble(), 0);
}

TEST_F(FevPortfolio, WithoutAPositionVolumeTheStopOutIsLeftEmpty) {
    // Neither row has a rate to USD: the volume is 0 and the price would be a division by it.
    Row("PORTFOLIO_FEV", 1, "UNKNOWN", 2, 5, 1);
    Row("PORTFOLIO_FEV", 2, "USD", 1, 1000, 0);
    Row("PORTFOLIO_FEV", 3, "UNKNOWN", 2, 0, 1);
    const SFevTotals totals = Recalc("PORTFOLIO_FEV", {1, 2, 3});
    EXPECT_EQ(totals.positionVolume, 0);
    for (const long long key : {1, 2}) {
        const CVarType stopOut = bench.Field("PORTFOLIO_FEV", key, "I_STOPOUT");
        EXPECT_FALSE(stopOut.HasValue()) << "row " << key << ": " << stopOut.GetDouble();
    }
    EXPECT_EQ(bench.Field("PORTFOLIO_FEV", 3, "I_STOPOUT").GetDouble(), 0);
}

TEST_F(FevPortfolio, ATableWithoutStopOutsGetsItsResultsAndTotals) {
    Row("PORTFOLIO_FX", 1, "EURUSD", 2, 10, 1.10);
    Row("PORTFOLIO_FX", 2, "USD", 1, 1000, 0);
    const SFevTotals totals = Recalc("PORTFOLIO_FX", {1, 2});
    EXPECT_NEAR(bench.Number("PORTFOLIO_FX", 1, "I_FINRES"), 1.0, 1e-12);
    EXPECT_NEAR(totals.equity, 1001, 1e-12);
    EXPECT_NEAR(totals.positionVolume, 12.5, 1e-12);
    // The free volume's sum over the money rows belongs to the stop-out pass, which does not run.
    EXPECT_NEAR(totals.freeVolume, -12.5, 1e-12);
}

class CommonLimits : public ::testing::Test {
protected:
    CommonLimits() {
        bench.Instrument("SECURITIES_TQBR", 1, "SBER", 10);
        bench.Quote(
            "QUOTES_TQBR",
            {{"I_NAME", CVarType("SBER")}, {"TRADEBOARD", CVarType("TQBR")}, {"I_LOTSIZE", CVarType(10)}});
        // 1 is a broker with sub-client 2; 3 a plain client on another limit list; 4 its own broker.
        Client(1, 1, 0, 7);
        Client(2, 0, 1, 7);
        Client(3, 0, 0, 8);
        Client(4, 1, 4, 7);
        Reserve(1, "SBER", 2);
        Reserve(2, "SBER", 3);
        Reserve(3, "SBER", 4);
        Reserve(4, "SBER", 100);
        Position(1, "SBER", 2, 10);
        Position(3, "SBER", 2, -5);
        Reserve(1, "MONEY", 700);
        Position(1, "MONEY", 1, 1000);
        Reserve(3, "MONEY", 300);
        Position(3, "MONEY", 1, 100);
    }
    void Client(long long id, LONG brokerStatus, LONG brokerCode, LONG limitList) {
        bench.Store("CLIENTS", id,
                    {{"I_CLIENT_FULLNAME", CVarType(("client " + std::to_string(id)).c_str())},
                     {"I_BROKER_STATUS", CVarType(brokerStatus)},
                     {"I_BROKER_CODE", CVarType(brokerCode)},
                     {"I_COMMON_LIMITS_LIST", CVarType(limitList)}});
    }
    void Reserve(ULONG client, const char* name, double amount) {
        bench.model->SetOrderReserve({client, "ORDERS_TQ", name}, amount);
    }
    void Position(ULONG client, const char* name, LONG type, double amount) {
        bench.model->SetPortfolioPosition({client, "PORTFOLIO_TQ", name, type}, amount);
    }
    double OverPositions(const char* name, LONG type, LONG list) {
        return bench.Valuation().CalcOrdersOverPositions("TQBR", name, type, list);
    }

    SValuationBench bench;
};

TEST_F(CommonLimits, OrdersBeyondThePositionsCountByClientAndList) {
    const struct {
        const char* what;
        const char* name;
        LONG type;
        LONG list;
        double expected;
    } cases[] = {
        // broker 1: (2 + 3 of client 2) lots x 10 - 10; client 3: 40 less a negative position of 0
        {"every list", "SBER", 2, -1, 40 + 40},
        {"list 7", "SBER", 2, 7, 40},  // client 3 is on list 8
        {"list 8", "SBER", 2, 8, 40},  // only client 3: neither broker 1 nor its sub-client is on it
        {"money in pieces", "MONEY", 1, -1, 0 + 200},  // 700 are covered by 1000
        {"no orders", "GAZP", 2, -1, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(OverPositions(c.name, c.type, c.list), c.expected) << c.what;
}

TEST_F(CommonLimits, ReturnedLimitsCountEveryClientOnItsOwnAndBrokersByTheirBrokerType) {
    bench.controller->m_serverParameters["QV_RETURNED_LIMITS"] = "1";
    // Brokers' positions are of the type two above; client 1's 10 of type 2 do not cover its orders.
    Position(1, "SBER", 4, 15);
    // 1: 20 - 15; 2: 30 - 0; 3: 40 - 0; 4: 1000 - 0
    EXPECT_DOUBLE_EQ(OverPositions("SBER", 2, -1), 5 + 30 + 40 + 1000);
}

TEST_F(CommonLimits, ABrokerCodeChainThatLoopsCountsEachClientOnce) {
    // Client 4 is its own broker; 5 and 6 are each other's.
    Client(5, 1, 6, 7);
    Client(6, 1, 5, 7);
    Reserve(5, "SBER", 1);
    Reserve(6, "SBER", 2);
    QvModel::CClientMap clients;
    bench.model->GetClients(clients);
    CServerValuation& valuation = bench.Valuation();
    EXPECT_EQ(valuation.SumClientOrders(clients, clients.at(4), "ORDERS_TQ", "SBER", 2, -1), 100);
    EXPECT_EQ(valuation.SumClientOrders(clients, clients.at(5), "ORDERS_TQ", "SBER", 2, -1), 3);
    EXPECT_EQ(valuation.SumClientOrders(clients, clients.at(1), "ORDERS_TQ", "SBER", 2, -1), 5);
    EXPECT_EQ(valuation.SumClientOrders(clients, clients.at(1), "ORDERS_TQ", "SBER", 2, 8), 0);
}

TEST_F(CommonLimits, TheCopyWithOrdersIsRebuiltFromTheLimits) {
    const auto limit = [&](long long key, const char* name, LONG type, double planned, double maxCredit,
                           LONG list) {
        bench.Store("COMMON_LIMITS", key,
                    {{"TRADEBOARD", CVarType("TQBR")},
                     {"I_NAME", CVarType(name)},
                     {"I_INSTRUMENT_TYPE", CVarType(type)},
                     {"I_PLANNED_MARGIN", CVarType(planned)},
                     {"I_FREE", CVarType(1.0)},
                     {"I_MAX_CREDIT", CVarType(maxCredit)},
                     {"I_COMMON_LIMITS_LIST", CVarType(list)}});
    };
    limit(1, "SBER", 2, 1000, 5000, 7);
    limit(2, "MONEY", 1, 50, 100, -1);
    CServerValuation& valuation = bench.Valuation();
    valuation.RecalcCommonLimitsWithOrders();
    QvDb2::CTable& copy = bench.Table("COMMON_LIMITS_WITH_ORDERS");
    std::vector<QvDb2::CRow> rows;
    copy.GetAllRows(rows);
    ASSERT_EQ(rows.size(), 2u);
    std::map<std::string, std::pair<double, double>> byName;
    for (const QvDb2::CRow& row : rows)
        byName[row.GetField(copy, "I_NAME").GetString()] = {
            row.GetField(copy, "I_PLANNED_MARGIN").GetDouble(), row.GetField(copy, "I_FREE").GetDouble()};
    EXPECT_EQ(byName["SBER"], std::make_pair(1040.0, 3960.0));
    EXPECT_EQ(byName["MONEY"], std::make_pair(250.0, -150.0));
    // The limits themselves keep the server's figures; a second pass does not add rows.
    EXPECT_EQ(bench.Number("COMMON_LIMITS", 1, "I_PLANNED_MARGIN"), 1000);
    valuation.RecalcCommonLimitsWithOrders();
    EXPECT_EQ(copy.GetRowCount(), 2u);
}

}  // namespace
