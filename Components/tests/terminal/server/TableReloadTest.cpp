// A table view's reload: the portfolio rebuilt from the orders in memory, the orders' portfolio reset,
// the local tables left alone, and the refresh command enabled again when nothing is asked anew.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/app/settings/Settings.h"
#include "terminal/server/OrdersTestSupport.h"
#include "terminal/server/ServerMessages.h"

namespace {

using orders_test::OrderValues;
using orders_test::SOrdersBench;

struct SReloadBench : SOrdersBench {
    SReloadBench() {
        Client(5, 0);
        Board("TQBR", 133);
        Loaded();
        Store("ORDERS", 1, OrderValues(5, "SBER", "TQBR", 12, 3, 10, 2500));
        Store("ORDERS", 2, OrderValues(5, "SBER", "TQBR", 19, 3, 99, 9900));
    }
};

TEST(TableReloadTest, PortfolioIsRebuiltAtOnceFromTheOrdersInMemory) {
    SReloadBench bench;
    ASSERT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 10);
    bench.controller->ReloadTable("PORTFOLIO_TQ");
    // Cleared and made again once: the cancelled order counts nothing.
    EXPECT_EQ(bench.Table("PORTFOLIO_TQ").GetRowCount(), 2u);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "SBER", "I_IN_BUY_ORDERS"), 10);
}

TEST(TableReloadTest, OrdersReloadResetsTheirPortfolioAndRequestsTheOrdersAgain) {
    SReloadBench bench;
    QvDb2::CTable& portfolio = bench.Table("PORTFOLIO_TQ");
    bench.Store("PORTFOLIO_TQ", 40,
                {{"I_CLIENT_NAME", CVarType(5)},
                 {"I_NAME", CVarType("GAZP")},
                 {"I_INSTRUMENT_TYPE", CVarType(2)},
                 {"I_TOTAL", CVarType(7.0)},
                 {"I_CURRENT_PORTFOLIO", CVarType(6.0)},
                 {"I_IN_BUY_ORDERS", CVarType(3.0)},
                 {"I_PLANNED_PORTFOLIO", CVarType(10.0)}});
    bench.controller->ReloadTable("ORDERS");
    // The placeholder rows of the calculators go; a server row keeps its position alone.
    EXPECT_EQ(portfolio.GetRowCount(), 1u);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "GAZP", "I_PLANNED_PORTFOLIO"), 7);
    EXPECT_DOUBLE_EQ(bench.Figure("PORTFOLIO_TQ", 5, "GAZP", "I_IN_BUY_ORDERS"), 0);
    EXPECT_EQ(bench.Table("ORDERS").GetRowCount(), 0u);
    EXPECT_TRUE(bench.controller->GetPlannedPortfolioRows().empty());
}

TEST(TableReloadTest, LocalTablesAndTheCommonLimitsAreNotReloaded) {
    for (const char* name : {"LOCAL_EXT_ORDERS", "LOCAL_EXT_DEALS", "COMMON_LIMITS_WITH_ORDERS"}) {
        SReloadBench bench;
        bench.host.posted.clear();
        bench.controller->ReloadTable(name);
        EXPECT_TRUE(bench.controller->IsReady()) << name;
        for (const auto& [message, w, l] : bench.host.posted)
            EXPECT_NE(message, server_messages::kRefreshCommandState) << name;
    }
}

TEST(TableReloadTest, NothingAskedAgainEnablesTheRefreshAgain) {
    SReloadBench bench;
    CSettings settings;
    settings.m_dataOnDemand.enabled = true;  // and no block for the board: nothing is sent
    bench.host.settings = &settings;
    bench.host.posted.clear();
    bench.controller->ReloadTable("QUOTES_TQBR");
    EXPECT_EQ(bench.Table("QUOTES_TQBR").GetRowCount(), 0u);
    EXPECT_TRUE(bench.controller->IsReady());
    EXPECT_TRUE(bench.controller->GetAwaitedTable().empty());
    ASSERT_FALSE(bench.host.posted.empty());
    EXPECT_EQ(bench.host.posted.back(),
              std::make_tuple(server_messages::kRefreshCommandState, WPARAM(1), LPARAM(0)));
}

// The catalog transfer may bring an orders table without the T+ portfolio the orders count into:
// the subscription goes out all the same, with the orders in it.
TEST(TableReloadTest, ACatalogWithOrdersAndNoTPlusPortfolioIsSubscribed) {
    std::string catalog = orders_test::OrdersCatalog();
    const size_t from = catalog.find("  <PORTFOLIO_TQ ");
    const std::string end = "</PORTFOLIO_TQ>\n";
    ASSERT_NE(from, std::string::npos);
    catalog.erase(from, catalog.find(end, from) + end.size() - from);
    SOrdersBench bench(0, true, catalog);
    ASSERT_EQ(bench.controller->GetDataSource()->GetTable("PORTFOLIO_TQ"), nullptr);
    std::vector<std::string> requests;
    ASSERT_NO_THROW(bench.controller->BuildSubscription(requests, false));
    ASSERT_FALSE(requests.empty());
    std::string all;
    for (const std::string& request : requests) all += request;
    EXPECT_NE(all.find("ORDERS"), std::string::npos);
    EXPECT_NE(all.find("PORTFOLIO_EQ"), std::string::npos);
}

}  // namespace
