// The model against the simulator serving the demo account (tools/market-sim/scenarios/
// demo-data.txt): filled from the snapshots, then changed row by row, then connected again. The
// expected values are worked out from the data set in the comments beside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/app/model/ModelTestSupport.h"

namespace {

using model_test::Codes;
using model_test::Texts;
using QvModel::CAccount;
using QvModel::kRublesReserve;

struct SVolumes {
    LONG client;  // -1: the table's own
    const char* table;
    double buy, sell;
};

void ExpectVolumes(const QvModel::CModel& model, std::initializer_list<SVolumes> expected) {
    for (const SVolumes& e : expected) {
        const QvModel::SOrderVolumes v = e.client == -1 ? model.GetTableOrderVolumes(e.table)
                                                        : model.GetClientOrderVolumes(e.client, e.table);
        EXPECT_EQ(v.buy, e.buy) << e.client << " " << e.table;
        EXPECT_EQ(v.sell, e.sell) << e.client << " " << e.table;
    }
}

class ModelWithSimulator : public ::testing::Test {
protected:
    // The simulator with the demo account and this scenario; the model subscribed, the catalog's
    // markets loaded with the four the server allows, and the controller connected.
    void StartWith(const std::string& scenario) {
        testing_support::WriteAll(files.file("scenario.txt"), platform::text::Cp1251ToUtf8(scenario));
        const std::string scenarios = MARKET_SIM_SCENARIOS;
        sim = std::make_unique<protocol_test::CSimulator>(
            std::vector<std::string>{"--catalog", scenarios + "/test-catalog.xml", "--data",
                                     scenarios + "/demo-data.txt", "--scenario", files.file("scenario.txt")});
        ASSERT_NE(sim->Port(), 0);
        controller.Start();
        controller.LoadMarkets({"EQBR", "PSFU", "PSOP", "TQBR"});
        model.SubscribeTables();
        controller.port = sim->Port();
        ASSERT_TRUE(controller.Connect());
    }
    // Until the scenario's `count`-th "507" status: every row before it has been handled.
    bool Played(size_t count) {
        return controller.PumpUntil([&] {
            return static_cast<size_t>(
                       std::count_if(controller.statuses.begin(), controller.statuses.end(),
                                     [](const std::string& s) { return s.rfind("507 ", 0) == 0; })) >= count;
        });
    }

    testing_support::TempDir files;
    std::unique_ptr<protocol_test::CSimulator> sim;
    model_test::CModelController controller{files.folder()};
    QvModel::CModel& model = controller.model;
    model_test::CServices services{{&controller.model}};
};

TEST_F(ModelWithSimulator, TheSnapshotsFillEveryMapOfTheModel) {
    StartWith("await load\nstatus 507 loaded\n");
    ASSERT_TRUE(Played(1));

    // Markets: the catalog's five and the broker's two; CETS is not allowed by the server.
    EXPECT_EQ(model.GetMarket("CETS").id, 4) << "its place in the catalog";
    const QvModel::CMarket brok = model.GetMarket("BROK");
    EXPECT_EQ(brok.kind, 1);
    EXPECT_EQ(brok.id, 5 - 0x10000000);
    EXPECT_EQ(brok.name, "Брокерский рынок");
    EXPECT_EQ(brok.currency, "RUB");
    QvModel::CMarketMap markets;
    model.GetAvailableMarkets(markets);
    EXPECT_EQ(Codes(markets), (std::vector<std::string>{"BROK", "EQBR", "PSFU", "PSOP", "SPBX", "TQBR"}));
    EXPECT_EQ(model.GetMarketGroupName(markets.at("TQBR").marketsGroup), "Фондовый рынок");
    EXPECT_EQ(controller.TranslateByDictionary("markets", CVarType("SPBX")).GetString(),
              std::string("Санкт-Петербург"));
    EXPECT_EQ(services.marketsViewRefreshes, 1);
    // RS8 reaches the market records, not the copies made available before it came.
    EXPECT_EQ(model.GetMarket("PSOP").orderLot, 134);
    EXPECT_EQ(model.GetMarket("PSOP").currentType, 2);
    EXPECT_EQ(markets.at("PSOP").orderLot, 133);
    EXPECT_EQ(model.GetMarket("EQBR").openType, 3);
    EXPECT_EQ(model.GetMarket("EQBR").orderLot, 133);

    // Clients: 0 came first; 3's broker 9 is no client; 1 and 3 share a name.
    EXPECT_EQ(model.GetClientCount(), 4u);
    EXPECT_TRUE(model.IsClientsLoaded());
    EXPECT_EQ(model.GetCurrentClientId(), 0);
    EXPECT_EQ(model.GetClient(1),
              (QvModel::SClientInfo{1, 1, 0, "Иванов Иван", "trader", "trader@example.com"}));
    EXPECT_EQ(model.GetClient(0).brokerStatus, -1);
    EXPECT_EQ(model.GetClient(2).brokerCode, 1);
    EXPECT_EQ(model.GetClient(3).brokerCode, 0);
    EXPECT_EQ(model.GetClientBrokerCode(0), -1);
    bool ambiguous = false;
    EXPECT_EQ(model.FindClientByFullName("Иванов Иван", &ambiguous).id, -1);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(model.FindClientByFullName("Петров Пётр").login, "petrov");
    EXPECT_EQ(controller.TranslateByDictionary("clients_list", CVarType(2u)).GetString(),
              std::string("Петров Пётр"));
    // The user "trader" is client 1, whose row names its client "1".
    EXPECT_EQ(controller.loggedIn, 1);
    EXPECT_EQ(controller.userClientName, "1");

    // Accounts: S01 twice for client 1 on TQBR.
    std::vector<CAccount> accounts;
    model.GetAccounts(1, "TQBR", accounts);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"S01  -  R1", "A01  -  R2", "S01  -  R3"}));
    model.GetSortedAccounts(1, "TQBR", accounts);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"A01  -  R2", "S01  -  R1"}));
    model.GetSortedBoardAccounts("TQBR", accounts);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"A01  -  R2", "B02  -  R5", "S01  -  R1"}));
    std::vector<std::string> refs;
    model.GetAccountCodes(1, "TQBR", "S01", refs);
    EXPECT_EQ(refs, (std::vector<std::string>{"R1", "R3"}));
    EXPECT_TRUE(model.HasIdForKey("PSFU", 2));
    EXPECT_FALSE(model.HasIdForKey("PSFU", 1));

    // Margins, rates, limit types.
    EXPECT_EQ(model.GetMainMargin(1).value, 150000.5);
    EXPECT_EQ(model.GetMainMargin(1).limit, 300000);
    EXPECT_EQ(model.GetMainMargin(2).limit, 1000);
    double rate = 0;
    ASSERT_TRUE(model.GetCurrencyRateToRub("EUR", rate));
    EXPECT_EQ(rate, 100.25);
    EXPECT_FALSE(model.GetCurrencyRateToRub("GBP", rate));
    EXPECT_EQ(model.GetLimitTypes(1, "EQBR").limitType, 203u);
    EXPECT_FALSE(model.GetLimitTypes(1, "EQBR").param2);
    EXPECT_EQ(model.GetLimitTypes(1, "CETS").limitType, 205u);
    EXPECT_EQ(model.GetLimitTypes(2, "CETS").limitType, 202u);
    EXPECT_TRUE(model.GetLimitTypes(2, "TQBR").param2);

    // Orders: 101 and 103 buy, 102 and 105 sell, 104 inactive; the futures orders of client 2.
    ExpectVolumes(model, {{1, "ORDERS", 2505, 800},
                          {2, "ORDERS", 501, 1120},
                          {-1, "ORDERS", 3006, 1920},
                          {2, "ORDERS_PSFU", 150000, 270000},
                          {-1, "ORDERS_PSFU", 150000, 270000}});
    EXPECT_EQ(model.GetOrderReserve(1, "ORDERS", kRublesReserve), 2505);
    EXPECT_EQ(model.GetOrderReserve(1, "ORDERS", "GAZP"), 5);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS", "GAZP"), 7);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS_PSFU", kRublesReserve), 150000);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS_PSFU", "SiZ6"), 3);
    EXPECT_EQ(model.GetOrderReserves().count({1, "ORDERS", "SBER"}), 1u) << "made for the inactive 104 too";

    // Positions.
    EXPECT_EQ(model.GetPositions().size(), 3u);
    EXPECT_EQ(model.GetPortfolioPosition({1, "PORTFOLIO", "GAZP", 1}), 50);
    EXPECT_EQ(model.GetPortfolioPosition({2, "PORTFOLIO", "SBER", 1}), -5);

    // Instruments of EQBR, which has no instruments table: one per row of its quotes table.
    QvModel::CInstrumentMap instruments;
    ASSERT_TRUE(model.LoadInstruments("EQBR", instruments));
    ASSERT_EQ(instruments.size(), 2u);
    // The row ids are the keys of the quotes table's name index, in the order the names came.
    EXPECT_EQ(instruments.at("SBER").rowId, 0);
    EXPECT_EQ(instruments.at("GAZP").rowId, 1);
    EXPECT_EQ(instruments.at("GAZP").minStep, 0.0001);
    EXPECT_EQ(instruments.at("GAZP").lotSize, 1);
    EXPECT_EQ(instruments.at("GAZP").board, "EQBR");
    EXPECT_FALSE(model.LoadInstruments("PSFU", instruments)) << "no quotes table of its own";
    EXPECT_EQ(model.GetTableMarketCode("ORDERS"), "EQBR");
    EXPECT_EQ(model.GetTableMarketCode("SECURITIES*"), "EQBR");
    EXPECT_EQ(model.GetTableMarketCode("CLIENTS"), "");
    std::string market;
    SSecurityInfo instrument;
    ASSERT_TRUE(model.FindInstrumentOfTableByCode("ORDERS", "GAZP", market, instrument));
    EXPECT_EQ(market, "EQBR");
    EXPECT_EQ(instrument.shortName, "GAZP");
    EXPECT_FALSE(model.FindInstrumentOfTableByCode("ORDERS_PSFU", "RIZ6", market, instrument));
}

// After the steps: client 1 buys 106 (500) while 101 is filled and 102 deleted; client 2's 103 moves
// from the active condition 26 to 30 with 400 left, 105 has 3 of 7 left (480); the futures sell is
// filled.
const char* const kSteps =
    "await load\n"
    "insert ORDERS 106 3=SBER 5=250 6=2 7=1 9=SBER 10=12 11=3 12=2 13=500\n"
    "change ORDERS 101 10=20 12=0 13=0\n"
    "change ORDERS 103 10=30 13=400\n"
    "delete ORDERS 102\n"
    "change ORDERS 105 12=3 13=480\n"
    "change ORDERS_PSFU 202 3=20 5=0 6=0\n"
    "insert CLIENTS 4 1=C4 2=Сидоров 3=1 4=sidorov 6=1 7=2 8=4\n"
    "change CLIENTS 2 2=Петров\\x20Пётр\\x20Петрович\n"
    "delete CLIENTS 0\n"
    "insert USERS 6 1=4 2=TQBR 3=C04 4=R6\n"
    "change USERS 1 3=S02\n"
    "delete USERS 3\n"
    "change MAIN_MARGIN 1 2=1000\n"
    "delete MAIN_MARGIN 2\n"
    "change CURRENCY_RATE_TO_RUR 1 2=93.75\n"
    "insert LIMIT_TYPES 4 1=4 2=TQBR 3=206 4=118 5=118\n"
    "change QVMARKETS 6 2=СПБ\\x20Биржа\n"
    "change RS8 1 4=133\n"
    "change PORTFOLIO 2 4=60\n"
    "delete PORTFOLIO 3\n"
    "status 507 played\n";

void ExpectTheChangedAccount(QvModel::CModel& model) {
    ExpectVolumes(model, {{1, "ORDERS", 500, 0},
                          {2, "ORDERS", 400, 480},
                          {-1, "ORDERS", 900, 480},
                          {2, "ORDERS_PSFU", 150000, 0},
                          {-1, "ORDERS_PSFU", 150000, 0}});
    EXPECT_EQ(model.GetOrderReserve(1, "ORDERS", kRublesReserve), 500);
    EXPECT_EQ(model.GetOrderReserve(1, "ORDERS", "GAZP"), 0);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS", kRublesReserve), 400);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS", "GAZP"), 3);
    EXPECT_EQ(model.GetOrderReserve(2, "ORDERS_PSFU", "SiZ6"), 0);

    std::set<ULONG> ids;
    model.GetClientIds(ids);
    EXPECT_EQ(ids, (std::set<ULONG>{1, 2, 3, 4}));
    EXPECT_EQ(model.GetCurrentClientId(), 1) << "the next after the deleted 0";
    EXPECT_EQ(model.GetClient(2).fullName, "Петров Пётр Петрович");
    EXPECT_EQ(model.GetClient(4).brokerCode, 2);
    EXPECT_EQ(model.FindClientByFullName("Сидоров").id, 4);

    std::vector<CAccount> accounts;
    model.GetAccounts(1, "TQBR", accounts);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"S02  -  R1", "A01  -  R2"}));
    model.GetAccounts(4, "TQBR", accounts);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"C04  -  R6"}));

    EXPECT_EQ(model.GetMainMargin(1).value, 1000);
    EXPECT_EQ(model.GetMainMargin(1).limit, 300000);
    EXPECT_EQ(model.GetMainMargin(2).limit, 0);
    double rate = 0;
    model.GetCurrencyRateToRub("USD", rate);
    EXPECT_EQ(rate, 93.75);
    EXPECT_EQ(model.GetLimitTypes(4, "EQBR").limitType, 206u);
    EXPECT_EQ(model.GetMarket("SPBX").name, "СПБ Биржа");
    QvModel::CMarketMap markets;
    model.GetAvailableMarkets(markets);
    EXPECT_EQ(markets.at("SPBX").name, "Санкт-Петербург");
    EXPECT_EQ(model.GetMarket("PSOP").orderLot, 133);

    EXPECT_EQ(model.GetPortfolioPosition({1, "PORTFOLIO", "GAZP", 1}), 60);
    EXPECT_EQ(model.GetPositions().count({2, "PORTFOLIO", "SBER", 1}), 0u);
    EXPECT_EQ(model.GetPositions().size(), 2u);
}

TEST_F(ModelWithSimulator, RowByRowChangesAndAReconnectKeepEveryTotalTrue) {
    StartWith(kSteps);
    ASSERT_TRUE(Played(1));
    {
        SCOPED_TRACE("after the steps");
        ExpectTheChangedAccount(model);
    }
    EXPECT_TRUE(model.IsClientsLoaded());

    // Connecting again clears every table before its snapshot, and the simulator plays the steps
    // once more on what it now holds: nothing may count twice.
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(Played(2));
    {
        SCOPED_TRACE("after the reconnect");
        ExpectTheChangedAccount(model);
    }
    EXPECT_TRUE(model.IsClientsLoaded());
    EXPECT_EQ(services.marketsViewRefreshes, 2);
}

}  // namespace
