// The Brevant router against our stand-in of the broker's terminal: the slots the settings make, the
// terminal versions it takes, the calls an order and a cancel become and the answers that decide what
// they did, the trading accounts, positions and rows of the slots' tables, readiness through the
// slots' synchronisation and loss, the ping, callbacks reaching only the router that posted them, and
// the trading page's check of the terminal's server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/connectors/BrevantCallbacks.h"
#include "terminal/connectors/BrevantTestSupport.h"
#include "terminal/connectors/RouterOrders.h"

namespace {

using brevant_test::SBrevantBench;

constexpr char kBrevantAccounts[] = "add|0|TRDACC|ACC-STOCK|BRK|x\nadd|1|TRDACC|ACC-FUT|BRK|x";

SOrderDescription BrevantOrder(const char* board, const char* code, int type, int direction,
                               std::int64_t lots) {
    SOrderDescription d;
    d.requestKind = 1;
    d.board = board;
    d.boardKnown = 1;
    d.secCode = code;
    d.known |= SOrderInstrument::kSecCodeKnown;
    d.orderType = type;
    d.direction = direction;
    d.quantity = lots;
    d.quantityFlags |= STradeFigures::kLotsGiven;
    return d;
}

TEST(BrevantRouter, WithoutAMarketsHostAndLoginThereIsNoRouterAndNoObject) {
    SBrevantBench b;
    b.settings.login.clear();
    b.settings.host_f.clear();
    EXPECT_THROW(CRouter_Brevant router, ConnectorsManager::NoLoginInfo);
    EXPECT_EQ(b.Sent(), "") << "the terminal was not asked anything";
    EXPECT_EQ(connectors::ActiveConnectorLog(), nullptr);
}

// Either market alone makes its slot; the other market's orders are refused before they are asked.
TEST(BrevantRouter, TheSlotsMadeAreThoseOfTheMarketsConfigured) {
    struct SCase {
        bool stock;
        const char* login;  // get_login
        const char* ping;
        const char* refusedBoard;
        const char* refused;
    } cases[] = {
        {true, "KorvexAPI Client 2.0.150.300", "PingSlot(0)", "PSFU", "срочному рынку(FORTS)."},
        {false, "", "PingSlot(1)", "TQBR", "фондовому рынку(ММВБ)."},
    };
    for (const SCase& c : cases) {
        SBrevantBench b;
        (c.stock ? b.settings.host_f : b.settings.login).clear();
        CRouter_Brevant* router = b.Start();
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(brevant_test::Count(b.Sent(), "SetSlotParameter(10)"), 1);
        EXPECT_EQ(router->get_status(), 2);
        EXPECT_TRUE(router->IsConnected()) << "the one slot synchronised";
        EXPECT_EQ(router->get_login(), c.login);
        router->ping();
        EXPECT_TRUE(b.SentHas(c.ping)) << b.Sent();

        const std::string before = b.Sent();
        std::unique_ptr<COrder> order =
            CreateOrder(BrevantOrder(c.refusedBoard, c.stock ? "WRIPH7" : "WRYI", 2, 1, 1));
        order->GetDescription().price = 3700;
        EXPECT_FALSE(order->send());
        EXPECT_TRUE(
            b.Told("Сообщение коннектора Brevant: Невозможно выставить заявку. Отсутствует подключение к " +
                   std::string(c.refused) + " Проверьте настройки подключения к Бреванту."));
        EXPECT_EQ(b.Sent(), before) << "nothing reached the terminal";
        EXPECT_EQ(b.routes.confirmations, 0) << "refused before the user was asked";
    }
}

// The version text decides: builds below 268 and x64 builds are refused with their reasons; a text
// without the pattern passes; an empty one is read again half a second later.
TEST(BrevantRouter, TheTerminalsVersionDecidesWhetherItIsUsed) {
    struct SCase {
        const char* version;
        bool taken;
        const char* told;
    } cases[] = {
        {"KorvexAPI Client 2.0.150.267", false,
         "Для работы с текущей версией Tessamar необходим Бревант-Трейд версии 2.0.150.268 или выше."},
        {"KorvexAPI Client 2.0.150.268", true, nullptr},
        {"KorvexAPI Client 1.0.0.300", true, nullptr},
        {"Korvex terminal", true, nullptr},
        {"KorvexAPI Client 2.0.150.300 x64", false,
         "Для работы необходима x86 версия COM-сервера. У вас установлена x64."},
        {"x64 KorvexAPI Client 2.0.150.300", true, nullptr},
        {"", false, "Не удалось определить версию COM-сервера. Попробуйте перезагрузить машину."},
    };
    for (const SCase& c : cases) {
        SBrevantBench b;
        b.Play(std::string("version|") + c.version);
        const auto start = std::chrono::steady_clock::now();
        if (c.taken) {
            EXPECT_NO_THROW(CRouter_Brevant router) << c.version;
        } else {
            EXPECT_THROW(CRouter_Brevant router, ConnectorsManager::WrongBrevantVersion) << c.version;
            EXPECT_TRUE(b.Told(c.told)) << c.version;
        }
        if (*c.version == '\0') {
            EXPECT_EQ(brevant_test::Count(b.Sent(), "GetVersionText"), 2);
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        } else {
            EXPECT_EQ(brevant_test::Count(b.Sent(), "GetVersionText"), 1) << c.version;
        }
        EXPECT_EQ(connectors::ActiveConnectorLog(), nullptr) << "a router not made leaves no log";
    }
}

// The terminal refuses what it does not trade or cannot take, AddOrder's message saying why, and the
// router tells it: a security it does not list, a quantity of 0, a limit price off the step.
TEST(BrevantStandIn, TheTerminalRefusesAnOrderItCannotTakeAndTheUserIsTold) {
    SBrevantBench b;
    b.Play(kBrevantAccounts);
    b.Play("security|WRYI|1\nsecurity|CCIT|10\nsecurity|WRIPH7|10");
    ASSERT_NE(b.Start(), nullptr);
    struct SCase {
        SOrderDescription d;
        const char* price;    // as the gate wrote it
        const char* refusal;  // null: taken
    } cases[] = {
        {BrevantOrder("TQBR", "WRYI", 2, 1, 2), "3701", nullptr},
        {BrevantOrder("TQBR", "CCIT", 1, 1, 2), "", nullptr},
        {BrevantOrder("PSFU", "WRIPH7", 2, 2, 1), "393110", nullptr},
        {BrevantOrder("TQBR", "NFHH", 2, 1, 2), "25", "Инструмент NFHH не найден"},
        {BrevantOrder("TQBR", "WRYI", 2, 1, 0), "3701", "Количество должно быть больше нуля"},
        {BrevantOrder("TQBR", "CCIT", 2, 2, 1), "1336", "Цена 1336 не кратна шагу цены 10"},
        {BrevantOrder("PSFU", "WRIPH7", 2, 2, 1), "393115", "Цена 393115 не кратна шагу цены 10"},
    };
    for (const SCase& c : cases) {
        b.routes.errors.clear();
        EXPECT_EQ(b.router->Deliver(c.d, false, c.price), c.refusal == nullptr)
            << c.d.secCode << " " << c.price;
        if (c.refusal) {
            EXPECT_EQ(b.routes.errors,
                      (std::vector<std::string>{std::string("Сообщение коннектора Brevant: ") + c.refusal}));
        }
    }
}

// The values of AddOrder: market and limit orders, the strategy number of the source, the class of a
// futures code, each market's account and client field.
TEST(BrevantRouter, AnOrderIsSentAsAddOrderWithItsMarketsValues) {
    SBrevantBench b;
    b.Play(kBrevantAccounts);
    ASSERT_NE(b.Start(), nullptr);
    struct SCase {
        SOrderDescription d;
        const char* source;
        const char* price;  // as the gate wrote it
        const char* call;
    } cases[] = {
        {BrevantOrder("TQBR", "WRYI", 1, 1, 2), "", "",
         "AddOrder(0, ACC-STOCK, B, M, S,  , P, TQBR, WRYI, МануВол, 0, 2, TRADER, 0) = 0"},
        {BrevantOrder("TQBR", "WRYI", 2, 2, 3), "Str12", "3701",
         "AddOrder(0, ACC-STOCK, S, L, S,  , P, TQBR, WRYI, МануВол, 3701, 3, TRADER, 12) = 0"},
        {BrevantOrder("PSFU", "Si-6.24", 2, 1, 1), "Strategy", "90000.5",
         "AddOrder(1, ACC-FUT, B, L, S,  , P, Si, Si-6.24, , 90000.5, 1, ACC-FUT/, 0) = 0"},
        {BrevantOrder("PSFU", "WRIPH7", 1, 2, 4), "Str3", "",
         "AddOrder(1, ACC-FUT, S, M, S,  , P, WRIPH7, WRIPH7, , 0, 4, ACC-FUT/, 3) = 0"},
    };
    for (SCase& c : cases) {
        c.d.source = c.source;
        c.d.price = 1;  // a market order goes at 0 whatever the description holds
        b.routes.errors.clear();
        ASSERT_TRUE(b.router->Deliver(c.d, false, c.price)) << c.call;
        EXPECT_TRUE(b.SentHas(c.call)) << b.Sent();
        EXPECT_TRUE(b.Told("Заявка выставлена.: Заявка принята: ")) << c.call;
    }

    // Refused: told to the user, and the strategy's order to its log.
    testing_support::TempDir logs;
    b.routes.brevantStrategies.log =
        std::make_unique<Win32::CLogFile>("TMStrategyLog", true, logs.folder().c_str(), 0, nullptr);
    b.Play("next|AddOrder|1|Недостаточно средств");
    b.routes.errors.clear();
    EXPECT_FALSE(b.router->Deliver(cases[1].d, false, "3701"));
    EXPECT_EQ(b.routes.errors,
              (std::vector<std::string>{"Сообщение коннектора Brevant: Недостаточно средств"}));
    EXPECT_NE(b.routes.brevantStrategies.Logged().find("Str12_МануВол. Order failed: Недостаточно средств"),
              std::string::npos)
        << b.routes.brevantStrategies.Logged();
    EXPECT_NE(
        b.Log().find("AddOrder(0, ACC-STOCK, S, L, S, ,P, TQBR, WRYI, МануВол, 3701.000000, 3, TRADER, 12, "
                     "Недостаточно средств) = 1"),
        std::string::npos);
}

// Through the order gate: the order's rows come back from the terminal's ORDERS and TRADES; the
// cancel of a listed order withdraws it, and a cancel the terminal refuses is told as its refusal.
TEST(BrevantRouter, OrdersAndCancelsGoThroughTheGateAndTheirRowsComeBack) {
    SBrevantBench b;
    b.Play(std::string(kBrevantAccounts) + "\nfill|0");
    b.bench.controller->m_loggedIn = true;  // the gate sends only over a server connection
    ASSERT_NE(b.Start(), nullptr);
    std::unique_ptr<COrder> order = CreateOrder(BrevantOrder("TQBR", "WRYI", 2, 1, 2));
    order->GetDescription().price = 3700;
    order->GetDescription().source = "Str7";
    ASSERT_TRUE(order->send());
    b.Settle();
    const long long number = 8000001;
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", number)) << b.Sent();
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_ORDER_CONDITION"), 13) << "active";
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", number, "I_SHORTNAME"), "МануВол");
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", number, "TRADEBOARD"), "TQBR");
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", number, "I_EXTREF"), "Str7");
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_PRICE"), 3700);

    std::unique_ptr<COrder> cancel = CreateOrder(BrevantOrder("TQBR", "WRYI", 0, 0, 0));
    cancel->GetDescription().requestKind = 0;
    cancel->GetDescription().orderNumber = number;
    b.routes.errors.clear();
    b.router->order_cancel(cancel.get());
    b.Settle();
    EXPECT_TRUE(b.SentHas("DeleteOrder(0, 8000001) = 0"));
    EXPECT_EQ(b.routes.errors, (std::vector<std::string>{"Заявка снята.: Заявка снята"}));
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", number, "I_ORDER_CONDITION"), 16) << "withdrawn";

    b.Play("next|DeleteOrder|3|Заявка не найдена");
    b.routes.errors.clear();
    b.router->order_cancel(cancel.get());
    EXPECT_EQ(b.routes.errors, (std::vector<std::string>{"Сообщение коннектора Brevant: Заявка не найдена"}));

    // Filled at once: the trade, and the order matched.
    b.Play("fill|1");
    std::unique_ptr<COrder> filled = CreateOrder(BrevantOrder("PSFU", "Si-6.24", 2, 2, 1));
    filled->GetDescription().price = 90000;
    ASSERT_TRUE(filled->send());
    b.Settle();
    ASSERT_TRUE(b.Has("LOCAL_EXT_ORDERS", 8000002));
    EXPECT_EQ(b.Number("LOCAL_EXT_ORDERS", 8000002, "I_ORDER_CONDITION"), 14) << "matched";
    EXPECT_EQ(b.Text("LOCAL_EXT_ORDERS", 8000002, "TRADEBOARD"), "PSFU");
    ASSERT_TRUE(b.Has("LOCAL_EXT_DEALS", 9000001));
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 9000001, "I_ORDER_CODE"), 8000002);
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 9000001, "I_PRICE"), 90000);
    EXPECT_EQ(b.Number("LOCAL_EXT_DEALS", 9000001, "I_DIRECTION"), 4) << "a sell";
}

// TRDACC rows give each slot's account by its number; HOLDING rows count the stock market's lots in
// pieces; a row whose board is no market is found by its code among the futures' quotes, and one of
// no market at all is lost with a log entry.
TEST(BrevantRouter, AccountsPositionsAndRowsOfOtherBoards) {
    SBrevantBench b;
    b.Play(std::string(kBrevantAccounts) +
           "\nadd|7|TRDACC|ACC-OTHER|BRK|x"
           "\nadd|0|HOLDING|CL1|  WRYI  |WRYI|5|WRYI"
           "\nadd|1|HOLDING|CL1|WRIPH7|WRIPH7|5|WRIPH7");
    ASSERT_NE(b.Start(), nullptr);
    EXPECT_EQ(b.router->GetAccount(false).account, "ACC-STOCK");
    EXPECT_EQ(b.router->GetAccount(true).account, "ACC-FUT");

    std::vector<std::string> positions;
    QvDb2::CTable& portfolio = b.Table("LOCAL_EXT_PORTFOLIO");
    portfolio.ForEachRow([&](const QvDb2::CRow& row) {
        positions.push_back(std::string(row.GetField(portfolio, "TRADEBOARD").GetString()) + " " +
                            row.GetField(portfolio, "I_SHORTNAME").GetString() + " " +
                            row.GetField(portfolio, "I_CURRENT_PORTFOLIO").GetString());
    });
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<std::string>{"PSFU МануВо-03.27 5", "TQBR МануВол 50"}));

    b.Play(
        "add|0|TRADES|9100|8100|2024-06-03 10:15:30|SPBFUT|Si-6.24|B|2|90000.5|Str4"
        "\nadd|0|TRADES|9101|8101|2024-06-03 10:15:31|NOWHERE|ZZZZ|S|1|1|");
    ASSERT_TRUE(b.Has("LOCAL_EXT_DEALS", 9100));
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 9100, "TRADEBOARD"), "PSFU");
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 9100, "I_SHORTNAME"), "Si-6.24");
    EXPECT_EQ(b.Text("LOCAL_EXT_DEALS", 9100, "I_DATE"), "03.06.2024");
    EXPECT_FALSE(b.Has("LOCAL_EXT_DEALS", 9101));
    EXPECT_NE(b.Log().find("Add trade failed. Wrong secboard NOWHERE."), std::string::npos);
}

// Ready once every connected slot has synchronised; a slot lost leaves the other working; both lost
// save the settings and release the route. One slot for both markets synchronises both.
TEST(BrevantRouter, ReadinessFollowsTheSlotsSynchronisationAndTheirLoss) {
    {
        SBrevantBench b;
        CRouter_Brevant* router = b.Start();
        ASSERT_NE(router, nullptr);
        EXPECT_TRUE(router->IsConnected());
        EXPECT_TRUE(router->IsStockSynchronised() && router->IsDerivativesSynchronised());
        EXPECT_TRUE(b.Told("Коннектор Brevant(фондовый рынок) подключен."));
        EXPECT_TRUE(b.Told("Коннектор Brevant(срочный рынок) подключен."));
        const std::vector<std::string> ready = {"synchronize"};
        EXPECT_EQ(b.routes.brevantStrategies.calls, ready) << "told once, when both were";

        b.Play("disconnect|1");
        EXPECT_TRUE(b.Told("Disconnected: Коннектор Brevant(срочный рынок) отключен. SlotID 1. ConnectID 2"));
        EXPECT_FALSE(router->IsConnected());
        EXPECT_EQ(router->get_status(), 2) << "the stock slot works on";
        EXPECT_TRUE(router->IsStockSynchronised());
        EXPECT_FALSE(router->IsDerivativesSynchronised());
        EXPECT_EQ(b.routes.releases, 0);
        b.bench.Loaded();
        b.Play("disconnect|0");
        EXPECT_EQ(router->get_status(), 0);
        EXPECT_EQ(b.routes.releases, 1) << "the route goes with the servers' connections";
        EXPECT_TRUE(std::filesystem::exists(GetConfigFilePath())) << "the settings were saved";
        EXPECT_EQ(b.routes.disconnects, 1);
        EXPECT_NE(b.Log().find("CRouter_Brevant::process_disconnected()"), std::string::npos);
        EXPECT_EQ(b.routes.brevantStrategies.calls.back(),
                  "lost 0 Коннектор Brevant(фондовый рынок) отключен. SlotID 0. ConnectID 1");
    }
    {
        SBrevantBench b;
        b.settings.main_slot_f = 0;
        CRouter_Brevant* router = b.Start();
        ASSERT_NE(router, nullptr);
        EXPECT_TRUE(router->IsStockSynchronised() && router->IsDerivativesSynchronised());
        EXPECT_TRUE(router->IsConnected());
    }
}

// A terminal that stops answering loses the route only: the servers stay connected, and the router
// asks the terminal nothing more.
TEST(BrevantRouter, AFailedPingReleasesTheRouteAndNothingElse) {
    SBrevantBench b;
    CRouter_Brevant* router = b.Start();
    ASSERT_NE(router, nullptr);
    router->ping();
    EXPECT_TRUE(b.SentHas("PingSlot(0)"));
    b.routes.errors.clear();
    b.Play("gone|1");
    router->ping();
    b.Settle();
    EXPECT_TRUE(
        b.Told("Сообщение коннектора Brevant: Терминал \"Бревант-Трейд\" не отвечает. Коннектор Brevant "
               "отключен."));
    EXPECT_EQ(b.routes.releases, 1);
    EXPECT_EQ(b.routes.disconnects, 0);
    const std::string before = b.Sent();
    router->ping();
    router->drop_connection();
    EXPECT_EQ(b.Sent(), before);
    EXPECT_EQ(b.routes.releases, 1);
}

// A callback runs for the router whose sink posted it and no later one; without a router a lost slot
// is still told to the strategies.
TEST(BrevantRouter, CallbacksRunOnlyForTheRouterThatPostedThem) {
    SBrevantBench b;
    CRouter_Brevant* first = b.Start();
    ASSERT_NE(first, nullptr);
    const unsigned old = first->GetGeneration();
    SBrevantAccount account{"ACC-NEW", 0};
    std::unique_ptr<CRouter_Brevant> kept = std::move(b.router);
    CRouter_Brevant* second = b.Start();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetGeneration(), old);
    (new CBrevantCallback_TrdAcc_AddRow(old, account, ""))->Run();
    EXPECT_EQ(second->GetAccount(false).account, "");
    (new CBrevantCallback_TrdAcc_AddRow(second->GetGeneration(), account, ""))->Run();
    EXPECT_EQ(second->GetAccount(false).account, "ACC-NEW");
    kept.reset();

    b.routes.active = nullptr;
    b.routes.brevantStrategies.calls.clear();
    (new CBrevantCallback_Disconnected(second->GetGeneration(), 0, "lost"))->Run();
    EXPECT_EQ(b.routes.brevantStrategies.calls, (std::vector<std::string>{"lost 0 "}));
}

// The trading page's check creates the terminal object and reads its version, nothing more.
TEST(BrevantComServer, TheCheckReadsTheVersionOfARegisteredX86ServerAndCallsNothingElse) {
    struct SCase {
        bool registered;
        const char* version;
        bool usable;
        bool toldX64;
    } cases[] = {
        {false, "KorvexAPI Client 2.0.150.300", false, false},
        {true, "KorvexAPI Client 2.0.150.300 x64", false, true},
        {true, "x64 KorvexAPI Client 2.0.150.300", true, false},
        {true, "KorvexAPI Client 2.0.150.300", true, false},
    };
    for (const SCase& c : cases) {
        SBrevantBench b;
        if (!c.registered)
            for (const CLSID& clsid : {Korvex::kTerminalClass, Korvex::kSlotClass})
                platform::com::UnregisterInprocServer(clsid);
        b.Play(std::string("version|") + c.version);
        EXPECT_EQ(CheckBrevantComServer(), c.usable) << c.version;
        EXPECT_EQ(b.Told("Внимание, пользователь!: Для работы необходима x86 версия COM-сервера. У вас "
                         "установлена x64."),
                  c.toldX64);
        EXPECT_EQ(b.Sent(), c.registered ? "GetVersionText\n" : "");
    }

    // The Brevant router runs already: the server is in use, and nothing is made for the check.
    SBrevantBench b;
    Brevant_connector_info info;
    ConnectorsManager::RegisterConnector(&info);
    ConnectorsSettings::DefaultConnector() = "Brevant";
    ASSERT_NE(info.StartRouter(), nullptr);
    b.Play("version|KorvexAPI Client 2.0.150.300 x64");
    const int reads = brevant_test::Count(b.Sent(), "GetVersionText");
    EXPECT_TRUE(CheckBrevantComServer());
    EXPECT_EQ(brevant_test::Count(b.Sent(), "GetVersionText"), reads);
    EXPECT_EQ(b.Sent().find("StopTerminal"), std::string::npos);
}

}  // namespace
