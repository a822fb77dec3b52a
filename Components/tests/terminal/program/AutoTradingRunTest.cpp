// The automatic strategies follow the connections of the running program on a market that runs them
// (QV_TESSAMAR=1): an outside connector starts the manager when it reports itself synchronised and
// its loss stops it, with "ZUZoraz" naming the server, the client and the loss; the own-server
// connector whose session names no client of its own ends the connection with the message; and on
// the strategies demo of scripts/run --strategies a follower's signal becomes an order of the trading
// server, its deal is reported to the strategies server and another client's signal stays as it was;
// the follower's portfolios out of line are synchronised at the start or reported, a signal beyond
// his money asks whether to synchronise, positions close and managed sums change; the manager's
// trade window sends a strategy's order.
#include <gtest/gtest.h>

#include <QTimer>

#include <cctype>
#include <chrono>
#include <set>
#include <string>

#include "common/TempDir.h"
#include "common/UiInput.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/tableview/ui/TableView.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/strategies/auto/StrategyExplorer.h"
#include "terminal/strategies/auto/ui/OperatingStrategyTradeWindowDlg.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/dialogs/PropertySheet.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::ChooseOnRow;
using program_test::ListCellText;
using program_test::ListColumnCaption;
using program_test::OpenTableView;
using program_test::RowMenuAt;
using program_test::RowMenuOf;
using program_test::SelectRowOfKey;
using program_test::Told;

constexpr UINT kOwnOrdersView = 33578;  // "Данные из внешних адаптеров › Свои заявки"

CExtSystemsManager* Manager(program::CProgram& program) {
    return dynamic_cast<CExtSystemsManager*>(&program.GetRoutes()->GetStrategies());
}

std::string StrategyLog() {
    return testing_support::ReadAll(platform::text::Cp1251ToUtf8(GetLogFolder()) + "ZUZoraz.log");
}

QvDb2::CTable* Table(program::CProgram& program, int server, const char* name) {
    CServerControllerBinding* binding = program.GetBinding(server);
    CServerDataSource* source = binding ? binding->GetController().GetServerDataSource() : nullptr;
    return source ? source->FindTable(name) : nullptr;
}

// The rows of the table on that server whose field holds the value.
int CountRows(program::CProgram& program, int server, const char* name, const char* acronym,
              const std::string& value) {
    QvDb2::CTable* table = Table(program, server, name);
    int count = 0;
    if (table)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            count += std::string(row.GetFieldOrDefault(*table, acronym, CVarType()).GetString()) == value;
        });
    return count;
}

// The connector's deals of the orders of strategy 1.
int StrategyDeals(program::CProgram& program) {
    QvDb2::CTable* orders = Table(program, 0, "LOCAL_EXT_ORDERS");
    QvDb2::CTable* deals = Table(program, 0, "LOCAL_EXT_DEALS");
    if (!orders || !deals) return -1;
    std::set<std::int64_t> codes;
    orders->ForEachRow([&](const QvDb2::CRow& row) {
        if (std::string(row.GetField(*orders, "I_EXTREF").GetString()) == "Str1")
            codes.insert(row.GetField(*orders, "I_ORDER_CODE").GetInt64());
    });
    int count = 0;
    deals->ForEachRow([&](const QvDb2::CRow& row) {
        count += codes.count(row.GetField(*deals, "I_ORDER_CODE").GetInt64());
    });
    return count;
}

// The strategies demo of scripts/run --strategies, its signals coming every `seconds`.
std::vector<std::string> StrategiesMarket(const testing_support::TempDir& dir, int seconds) {
    std::string session = testing_support::ReadAll(program_test::Scenario("strategies-session.txt"));
    for (std::size_t at; (at = session.find("pause 30000")) != std::string::npos;)
        session.replace(at, 11, "pause " + std::to_string(seconds * 1000));
    testing_support::WriteAll(dir.file("strategies-session.txt"), session);
    return program_test::DemoMarket(
        {"--catalog", program_test::Scenario("strategies-catalog.xml"), "--data",
         program_test::Scenario("strategies-market.txt"), "--scenario-for",
         "trader_qv=" + dir.file("strategies-session.txt"), "--scenario-for",
         "manager_qv=" + program_test::Scenario("strategies-manager-session.txt")});
}

// The synchronisation question, answered with `button` (IDOK "Да", IDCANCEL "Отмена") whenever it
// shows; the questions asked.
class CSynchAnswers {
public:
    explicit CSynchAnswers(int button) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            const HWND dialog = GetActiveWindow();
            if (!dialog || !IsWindowVisible(dialog) || !GetDlgItem(dialog, IDC_SYNCH_DONT_ASK)) return;
            questions.push_back(platform::ui::WindowText(GetDlgItem(dialog, IDC_SYNCH_QUESTION)));
            program_test::ClickButton(dialog, button);
        });
        m_timer.start(50);
    }
    std::vector<std::string> questions;

private:
    QTimer m_timer;
};

// The rows of LOCAL_EXT_ORDERS of a strategy's reference in an instrument.
int StrategyOrders(program::CProgram& program, const char* reference, const char* code) {
    QvDb2::CTable* orders = Table(program, 0, "LOCAL_EXT_ORDERS");
    int count = 0;
    if (orders)
        orders->ForEachRow([&](const QvDb2::CRow& row) {
            count += std::string(row.GetField(*orders, "I_EXTREF").GetString()) == reference &&
                     std::string(row.GetField(*orders, "I_SHORTNAME").GetString()) == code;
        });
    return count;
}

// A field of the row of a table of the strategies server.
std::string StrategyField(program::CProgram& program, const char* table, long long key, const char* acronym) {
    QvDb2::CTable* found = Table(program, 1, table);
    std::string text;
    if (found)
        found->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(0).GetInt64() == key)
                text = row.GetFieldOrDefault(*found, acronym, CVarType()).GetString();
        });
    return text;
}

TEST(AutoTradingRun, AnOutsideConnectorStartsTradingOnItsSynchronisationAndItsLossStopsIt) {
    const int port = program_test::FreeLoopbackPort();
    CDemoRun run(program_test::DemoMarket(
        {"--zeredi-gateway", std::to_string(port), "--server-param", "QV_TESSAMAR=1"}));
    run.Peers().zerediGatewayPort = port;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(manager->IsStarted()) << "connectors are off: only the first router";

        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "ZeredI";
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 15s));
        EXPECT_TRUE(manager->IsImported());
        const std::int64_t client = program.GetBinding(0)->GetController().GetCurrentClientId();
        EXPECT_EQ(manager->GetClientId(), client);
        EXPECT_NE(StrategyLog().find("server connected. Client Id - " + std::to_string(client) + "."),
                  std::string::npos)
            << StrategyLog();

        // A sliced strategy order goes out one slice a tick of the frame's timer 18, each through the
        // route as a strategy order of its own.
        SOrderDescription order;
        order.source = "Str5";
        order.shortName = "WRYI";
        order.secCode = "WRYI";
        order.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        order.board = "TQBR";
        order.boardKnown = 1;
        order.clientId = client;
        order.direction = 1;
        order.orderType = 2;
        order.price = 4200;
        order.mayConfirm = false;
        manager->AddSlicedOrder({5, "WRYI", client}, order, 3, 1, 300, SOrderSlice::kSignalOrder);
        QvDb2::CTable* orders =
            program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("LOCAL_EXT_ORDERS");
        ASSERT_NE(orders, nullptr);
        const auto strategyOrders = [&] {
            int count = 0;
            orders->ForEachRow([&](const QvDb2::CRow& row) {
                count += std::string(row.GetField(*orders, "I_EXTREF").GetString()) == "Str5";
            });
            return count;
        };
        EXPECT_TRUE(program.PumpUntil([&] { return strategyOrders() == 3; }, 15s))
            << strategyOrders() << [&] {
                   std::string all;
                   for (const std::string& e : program_test::Events(program)) all += e + "\n";
                   return all;
               }();
        EXPECT_EQ(manager->GetSlicer().GetCount(), 0u);
        EXPECT_TRUE(manager->IsOwnExtOrder("Str5", "WRYI"));

        run.StopSimulator();
        ASSERT_TRUE(program.PumpUntil([&] { return !manager->IsStarted(); }, 15s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return StrategyLog().find("Connection Lost.") != std::string::npos ||
                       StrategyLog().find("ZeredI") != std::string::npos;
            },
            5s))
            << StrategyLog();
    });
}

TEST(AutoTradingRun, TheOwnServerConnectorWithoutAClientOfItsOwnEndsTheConnection) {
    CDemoRun run(program_test::DemoMarket({"--server-param", "QV_TESSAMAR=1"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "QV";
        program_test::ReconnectAndLoad(program);
        // The connector's session of the demo market has no CLIENTS row of its login.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Told(program, "Не удалось определить код клиента при подключении."); }, 30s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return !program.GetBinding(0)->GetController().IsConnected() &&
                       !program.GetBinding(1)->GetController().IsConnected();
            },
            10s))
            << program.GetBinding(0)->GetConnectionState() << " "
            << program.GetBinding(1)->GetConnectionState();
        EXPECT_FALSE(manager->IsStarted());
    });
}

// The strategies' run shows their menu for that run, as it switches the connectors on; the settings
// file keeps the user's choice.
TEST(AutoTradingRun, TheStrategiesRunShowsTheirMenuAndTheFileKeepsTheUsersChoice) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const std::vector<std::string> menus =
            program_test::MenuItemTexts(program.GetFrame()->GetWorkingMenu());
        EXPECT_NE(std::find(menus.begin(), menus.end(), "Стратегии управления"), menus.end())
            << ::testing::PrintToString(menus);
    });
    const std::string file = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(file.find("EnableOperatingStrategyMenu=\"0\""), std::string::npos)
        << file.substr(std::min(file.size(), file.find("<General")), 400);
}

TEST(AutoTradingRun, AFollowersSignalTradesTheDemoMarketAndItsDealIsReportedOnce) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 3));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        CSynchAnswers answers(IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) << StrategyLog();
        EXPECT_TRUE(Told(program, "Коннектор Tessamar подключен."));
        EXPECT_EQ(manager->GetClientId(), 2);
        EXPECT_TRUE(manager->IsFollower());

        // The first signal: 20 % of the managed sum in АртеВол (NFHH). Its order goes to the trading
        // server under the strategy's reference and comes back into "Свои заявки".
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1") > 0; }, 30s))
            << StrategyLog();
        EXPECT_GT(CountRows(program, 0, "ORDERS_TQ", "I_ORDERREF", "Str1"), 0);
        // "Свои заявки" shows the order's side and state in words, not their codes ("14").
        {
            CTableView* own = OpenTableView(program, kOwnOrdersView, "LOCAL_EXT_ORDERS");
            ASSERT_NE(own, nullptr);
            const HWND list = own->GetList();
            const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
            int side = -1, state = -1;
            for (int c = 0; c < ::SendMessage(header, HDM_GETITEMCOUNT, 0, 0); ++c) {
                if (ListColumnCaption(list, c) == "Направление") side = c;
                if (ListColumnCaption(list, c) == "Состояние") state = c;
            }
            ASSERT_GE(side, 0);
            ASSERT_GE(state, 0);
            const std::string sideText = ListCellText(list, 0, side),
                              stateText = ListCellText(list, 0, state);
            EXPECT_TRUE(sideText == "Купля" || sideText == "Продажа") << sideText;
            EXPECT_FALSE(stateText.empty() || std::isdigit(static_cast<unsigned char>(stateText[0])))
                << stateText;
        }
        // Its deal reaches S_DEALS once, and the signal is executed on the server.
        ASSERT_TRUE(
            program.PumpUntil([&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") > 0; }, 30s))
            << StrategyLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_SIGNALS", "I_STATUS", "14") >= 2; }, 10s));
        const std::string log = StrategyLog();
        EXPECT_NE(log.find("server connected. Client Id - 2."), std::string::npos) << log;
        EXPECT_NE(log.find("S_DEALS insert done. StrategyID = 1"), std::string::npos) << log;
        EXPECT_NE(log.find("is for client 3, not this user's."), std::string::npos) << log;
        // Petrova's signal stays as the server gave it.
        QvDb2::CTable* signalRows = Table(program, 1, "S_SIGNALS");
        ASSERT_NE(signalRows, nullptr);
        signalRows->ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(*signalRows, "I_CLIENT_NAME").GetLong() == 3) {
                EXPECT_EQ(row.GetField(*signalRows, "I_STATUS").GetLong(), 0);
            }
        });

        // The next signal takes the share back to nothing: its sale follows once the position has.
        const int before = CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1");
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 0, "LOCAL_EXT_ORDERS", "I_EXTREF", "Str1") > before; }, 30s))
            << StrategyLog();
        // Every deal of the strategy's orders is reported, each once.
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") == StrategyDeals(program); },
            20s))
            << CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") << " " << StrategyDeals(program);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1"), StrategyDeals(program));

        // "Свои заявки" shows the strategy's orders.
        program_test::ChooseCommand(program, 33578);
        CTableView* view = nullptr;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "LOCAL_EXT_ORDERS");
                if (!view) return false;
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 2;
            },
            10s));
        if (view)
            program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategies-own-orders");

        // "Список сигналов" shows the strategies server's signals.
        program_test::ChooseCommand(program, 33566);
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                CTableView* signalsView = program_test::FindTableView(*program.GetFrame(), "S_SIGNALS");
                if (!signalsView) return false;
                platform::ui::FindWindow(signalsView->GetList())->Client()->grab();
                return SendMessage(signalsView->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 3;
            },
            10s));
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategies-signals");

        // The server goes and comes back: trading stops, and starts again once the user has connected
        // again and both connections have loaded, the connection's orders and deals imported anew.
        run.RestartSimulator(StrategiesMarket(dir, 3));
        EXPECT_TRUE(program.PumpUntil([&] { return !manager->IsStarted(); }, 20s));
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        EXPECT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) << StrategyLog();
        const std::string again = StrategyLog();
        const std::size_t first = again.find("server connected. Client Id - 2.");
        EXPECT_NE(again.find("Connection Lost.", first), std::string::npos);
        EXPECT_NE(again.find("server connected. Client Id - 2.", again.find("Connection Lost.", first)),
                  std::string::npos);
    });
}

}  // namespace

namespace {

TEST(AutoTradingRun, TheFollowersPortfoliosAreSynchronisedOrReportedAndASignalBeyondHisMoneyAsks) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        // The demo strategy synchronises at the connection; the growth strategy's is left to the user.
        GetAdminController()->GetSettings()->GetStrategyTradeSettings(1).AutoSynch = true;
        CSynchAnswers answers(IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CExtSystemsManager* manager = Manager(program);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) << StrategyLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return Told(program,
                            "Позиции по стратегии Стратегия роста не совпадают с позициями управляющего");
            },
            10s));
        EXPECT_FALSE(Told(program, "Позиции по стратегии Демо-стратегия"));
        // The demo strategy's model holds 20 % in ITBF and nothing of the trader's two NFHH.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return StrategyOrders(program, "Str1", "ITBF") > 0 &&
                       StrategyOrders(program, "Str1", "NFHH") > 0;
            },
            20s))
            << StrategyLog();
        std::string log = StrategyLog();
        EXPECT_NE(log.find("Automatic strategy 1 ITBF synchronization"), std::string::npos) << log;
        EXPECT_NE(log.find("Strategy Str1 was synched; order size in lots = 5, Buy"), std::string::npos)
            << log;
        EXPECT_NE(log.find("Strategy Str1 was synched; order size in lots = 2, Sell"), std::string::npos)
            << log;
        // The trader's strategy portfolio follows: five ITBF, valued, a share of the managed sum.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return StrategyField(program, "S_PORTFOLIO", 3, "I_CURRENT_PORTFOLIO") == "5"; }, 20s));
        EXPECT_GT(std::atof(StrategyField(program, "S_PORTFOLIO", 3, "I_POSITIONQUOTA").c_str()), 0.15);

        // The growth strategy's model doubles its share of PEMU: more than the free money buys.
        ASSERT_TRUE(program.PumpUntil([&] { return !answers.questions.empty(); }, 40s)) << StrategyLog();
        EXPECT_NE(answers.questions[0].find("заявку на покупку по инструменту PEMU не более чем на"),
                  std::string::npos)
            << answers.questions[0];
        // "Да": the portfolio is synchronised instead, within the money.
        ASSERT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str2", "PEMU") > 0; }, 20s))
            << StrategyLog();
        EXPECT_NE(StrategyLog().find("Synchronization started"), std::string::npos);
        // A second request within the strategy's ten seconds sends nothing.
        EXPECT_FALSE(CStrategyExplorer(*manager, 2, 2, "S_PORTFOLIO").Synchronize(false));
        EXPECT_EQ(StrategyOrders(program, "Str2", "PEMU"), 1);

        // The demo strategy's ITBF closes.
        QvDb2::CTable* portfolio = Table(program, 1, "S_PORTFOLIO");
        ASSERT_NE(portfolio, nullptr);
        EXPECT_TRUE(CStrategyExplorer(*manager, 1, 2, "S_PORTFOLIO")
                        .ClosePortfolioPos(portfolio->GetRow(CVarType(3LL))));
        EXPECT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str1", "ITBF") == 2; }, 20s));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return StrategyField(program, "S_PORTFOLIO", 3, "I_CURRENT_PORTFOLIO") == "0"; }, 20s));
        EXPECT_NE(StrategyLog().find("Position closed: ITBF, Str1, cur portf = 5"), std::string::npos);

        // A new managed sum buys the model's share of it and reaches the strategies server.
        QvDb2::CTable* strategies = Table(program, 1, "S_STRATEGIES");
        ASSERT_NE(strategies, nullptr);
        CStrategyExplorer(*manager, 1, 2, "S_PORTFOLIO")
            .ChangeLimitCur(150000, "TQBR", strategies->GetRow(CVarType(1LL)));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return std::atof(StrategyField(program, "S_STRATEGIES", 1, "I_LIMITCURR").c_str()) == 150000;
            },
            20s))
            << StrategyField(program, "S_STRATEGIES", 1, "I_LIMITCURR");
        EXPECT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str1", "ITBF") == 3; }, 20s))
            << StrategyLog();
        log = StrategyLog();
        EXPECT_NE(log.find("Strategy 1 LimitCurr changed."), std::string::npos) << log;
        EXPECT_NE(log.find("LimitCur change: order sent ITBF, volume in lots = 7"), std::string::npos) << log;
    });
}

// "Стратегии...": its view once it lists two strategies or more; null when it does not.
CTableView* ShowStrategies(program::CProgram& program) {
    program_test::ChooseCommand(program, 33560);
    CTableView* view = nullptr;
    return program.PumpUntil(
               [&] {
                   view = program_test::FindTableView(*program.GetFrame(), "S_STRATEGIES");
                   return view && SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 2;
               },
               10s)
               ? view
               : nullptr;
}

// Logged in again as the strategies' manager (manager_qv), the TQBR board chosen, "Стратегии..."
// opened: its view once it lists the strategies; null, with the failure told, else.
CTableView* ManagersStrategies(program::CProgram& program) {
    CExtSystemsManager* manager = Manager(program);
    if (!manager || !program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s) ||
        !program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) {
        ADD_FAILURE() << "the follower's automatic trading did not start";
        return nullptr;
    }
    auto& record = const_cast<ConnectorsSettings::ConnectorSettings_QV&>(
        *program.GetController()->FindQvConnectorSettings());
    record.login = "manager_qv";
    if (!program_test::ReconnectAndLoad(program) ||
        !program.PumpUntil([&] { return manager->IsStarted(); }, 30s) ||
        !program_test::ChooseMarket(program, "TQBR")) {
        ADD_FAILURE() << "the manager's automatic trading did not start: " << StrategyLog();
        return nullptr;
    }
    CTableView* view = ShowStrategies(program);
    if (!view) ADD_FAILURE() << "no strategies listed";
    return view;
}

TEST(AutoTradingRun, TheManagersTradeWindowSendsAStrategysLimitOrder) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        CTableView* view = ManagersStrategies(program);
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(Manager(program)->IsFollower());
        // A double click on the demo strategy's row.
        ui_input::DoubleClick(view->GetList(), program_test::ListCellPoint(view->GetList(), 0, 1));
        COperatingStrategyTradeWindowDlg* window = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                window =
                    dynamic_cast<COperatingStrategyTradeWindowDlg*>(GetAdminController()->GetOpenEditor());
                return window != nullptr;
            },
            10s));
        const HWND dialog = window->m_hWnd;
        ASSERT_TRUE(IsWindowVisible(dialog));
        const auto text = [&](int id) { return platform::ui::WindowText(GetDlgItem(dialog, id)); };
        EXPECT_EQ(text(IDC_STW_STRATEGY_NAME), "Демо-стратегия");
        EXPECT_EQ(text(IDC_STW_STRATEGY_CODE), "DEMO");
        // Choosing by code chooses the name with it.
        program_test::ChooseInCombo(GetDlgItem(dialog, IDC_STW_STRATEGY_CODE), "GROW");
        EXPECT_EQ(text(IDC_STW_STRATEGY_NAME), "Стратегия роста");
        EXPECT_EQ(window->GetSelectedStrategy(), 2);
        // The direction: sale, then purchase.
        EXPECT_EQ(window->GetDirection(), COperatingStrategyTradeWindowDlg::kBuy);
        program_test::ClickButton(dialog, IDC_STW_SELL);
        EXPECT_EQ(window->GetDirection(), COperatingStrategyTradeWindowDlg::kSell);
        EXPECT_TRUE(SendDlgItemMessage(dialog, IDC_STW_SELL, BM_GETSTATE, 0, 0) & BST_PUSHED);
        EXPECT_FALSE(SendDlgItemMessage(dialog, IDC_STW_BUY, BM_GETSTATE, 0, 0) & BST_PUSHED);
        program_test::ClickButton(dialog, IDC_STW_BUY);
        EXPECT_EQ(window->GetDirection(), COperatingStrategyTradeWindowDlg::kBuy);
        // The instrument: its lot and quotes.
        ASSERT_TRUE(program_test::ChooseInCombo(GetDlgItem(dialog, IDC_STW_INSTRUMENT), "PEMU"))
            << SendDlgItemMessage(dialog, IDC_STW_INSTRUMENT, CB_GETCOUNT, 0, 0) << " instruments";
        EXPECT_EQ(text(IDC_STW_LOT_GROUP), "PEMU(лот=1 шт.)");
        EXPECT_FALSE(text(IDC_STW_LAST).empty());
        EXPECT_GT(std::atof(text(IDC_STW_ASK).c_str()), 0);
        // The trader holds none of the growth strategy's PEMU.
        EXPECT_EQ(text(IDC_STW_POSITION), "0");
        // Without a price nothing goes; with one, a limit purchase of the growth strategy.
        const int before = CountRows(program, 0, "ORDERS_TQ", "I_ORDERREF", "Str2");
        program_test::Retype(GetDlgItem(dialog, IDC_STW_QUANTITY), "3");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_NE(std::find(run.boxes.begin(), run.boxes.end(), "Ошибка: Не задана цена"), run.boxes.end());
        // A price of nothing or a quantity of nothing sends nothing either.
        const std::size_t boxes = run.boxes.size();
        program_test::Retype(GetDlgItem(dialog, IDC_STW_PRICE), "0");
        program_test::ClickButton(dialog, IDOK);
        program_test::Retype(GetDlgItem(dialog, IDC_STW_PRICE), "2290");
        program_test::Retype(GetDlgItem(dialog, IDC_STW_QUANTITY), "0");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_EQ(run.boxes.size(), boxes + 2);
        program_test::Retype(GetDlgItem(dialog, IDC_STW_QUANTITY), "3");
        program_test::Grab(platform::ui::WidgetOf(dialog), "strategy-trade-window");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 0, "ORDERS_TQ", "I_ORDERREF", "Str2") == before + 1; }, 20s));
        EXPECT_TRUE(IsWindow(dialog)) << "the window stays open";
        EXPECT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str2", "PEMU") == 1; }, 20s));
    });
}

}  // namespace

namespace {

bool HasItem(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The item of the row's menu that shows a modal window: `act` gets the active window once it shows.
bool OnViewModal(program::CProgram& program, CTableView& view, std::int64_t key, const std::string& item,
                 const std::function<bool(HWND)>& act) {
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND window = GetActiveWindow();
        if (!window || !IsWindowVisible(window) || window == program.GetMainWindow()) return;
        if (act(window)) {
            timer.stop();
            done = true;
        }
    });
    timer.start(30);
    std::string why;
    EXPECT_TRUE(ChooseOnRow(view, key, {item}, &why)) << item << ": " << why;
    program.PumpUntil([&] { return done; }, 20s);
    return done;
}

// Once the program has loaded and the strategies' manager started: the investor's strategies view with
// its rows; null, the failure told, else.
CTableView* OpenInvestorsStrategies(program::CProgram& program) {
    const bool loaded = program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s);
    CExtSystemsManager* manager = loaded ? Manager(program) : nullptr;
    if (!manager || !program.PumpUntil([&] { return manager->IsStarted(); }, 30s)) {
        ADD_FAILURE() << "the manager did not start: " << StrategyLog();
        return nullptr;
    }
    return ShowStrategies(program);
}

// A run of the strategies market with the investor's strategies view open and the demo strategy's
// row selected; `act` gets the view and the index of the trading server.
void OnDemoStrategyRow(const std::function<void(program::CProgram&, CTableView&, int)>& act) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        CSynchAnswers answers(IDCANCEL);
        CTableView* view = OpenInvestorsStrategies(program);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, 1));
        act(program, *view, ConnectorsManager::IsQvConnectorActive() ? 1 : 0);
    });
}

// "Приостановить стратегию" with "close positions" closes the strategy's positions as they are when the
// user answers: ITBF, bought by a signal while the question was open, is closed beside NFHH.
TEST(AutoTradingRun, PausingWithClosingClosesThePositionsAsTheyAreWhenTheUserAnswers) {
    OnDemoStrategyRow([&](program::CProgram& program, CTableView& view, int trading) {
        QvDb2::CTable* portfolio = Table(program, trading, "S_PORTFOLIO");
        ASSERT_NE(portfolio, nullptr);
        EXPECT_TRUE(OnViewModal(program, view, 1, "Приостановить стратегию", [&](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_PAUSE_CLOSE)) return false;
            // The server's row of the signal's trade comes while the question is open.
            QvDb2::CRow bought = portfolio->GetRow(CVarType(3LL));
            bought.TrySetField(*portfolio, "I_CURRENT_PORTFOLIO", CVarType(6LL));
            program.GetBinding(trading)->GetController().GetDataSource()->StoreUpdate(*portfolio, bought);
            const HWND close = GetDlgItem(dialog, IDC_PAUSE_CLOSE);
            ui_input::Click(close, ui_input::CentreOf(close));
            return true;
        }));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return StrategyOrders(program, "Str1", "NFHH") > 0 &&
                       StrategyOrders(program, "Str1", "ITBF") > 0;
            },
            20s))
            << StrategyLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] { return StrategyField(program, "S_STRATEGIES", 1, "I_TRADINGFLAG") == "119"; }, 20s));
    });
}

// A sum that cannot reach the server (the connection went while the capital dialog was open) is told,
// chosen from the row's own menu, and no recalculation order follows it.
TEST(AutoTradingRun, ASumThatDoesNotReachTheServerIsToldAndSendsNoOrders) {
    OnDemoStrategyRow([&](program::CProgram& program, CTableView& view, int trading) {
        const int before = StrategyOrders(program, "Str1", "NFHH");
        bool entered = false;
        QTimer dialogs;
        QObject::connect(&dialogs, &QTimer::timeout, [&] {
            const HWND dialog = GetActiveWindow();
            if (entered || !dialog || !IsWindowVisible(dialog) || !GetDlgItem(dialog, IDC_CAPITAL_SUM))
                return;
            entered = true;
            const HWND sum = GetDlgItem(dialog, IDC_CAPITAL_SUM);
            ui_input::Click(sum, ui_input::CentreOf(sum));
            ui_input::Key(Qt::Key_End);
            for (int i = 0; i < 20; ++i) ui_input::Key(Qt::Key_Backspace);
            ui_input::Type("120000");
            program.GetBinding(trading)->Disconnect(false, true, true);
            const HWND ok = GetDlgItem(dialog, IDOK);
            ui_input::Click(ok, ui_input::CentreOf(ok));
        });
        dialogs.start(30);
        const HWND list = view.GetList();
        const int row =
            static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        RECT r{LVIR_LABEL, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        std::string why;
        EXPECT_TRUE(ui_input::RightClickAndChoose(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                                                  {"Изменить сумму под управлением..."}, &why))
            << why;
        EXPECT_TRUE(program.PumpUntil([&] { return Told(program, "не отправлена на сервер"); }, 20s))
            << StrategyLog();
        EXPECT_TRUE(entered);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(StrategyOrders(program, "Str1", "NFHH"), before) << StrategyLog();
    });
}

TEST(AutoTradingRun, TheInvestorsStrategyMenusKeepHisSettingsChangeHisSumPauseAndSynchronise) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    run.Run([&](program::CProgram& program) {
        CSynchAnswers answers(IDCANCEL);
        CTableView* view = OpenInvestorsStrategies(program);
        ASSERT_NE(view, nullptr);
        // The demo strategy's row of the trader.
        std::vector<std::string> items = RowMenuOf(*view, 1, true);
        for (const char* item : {"Показать график доходности…", "Показать портфель стратегии...",
                                 "Показать стратегию…", "Показать операции…", "Настройки стратегии",
                                 "Изменить сумму под управлением...", "Приостановить стратегию"})
            EXPECT_TRUE(HasItem(items, item)) << item;
        EXPECT_FALSE(HasItem(items, "Создать стратегию…"));

        // "Настройки стратегии": synchronisation at the connection, kept in the settings file.
        EXPECT_TRUE(OnViewModal(program, *view, 1, "Настройки стратегии", [&](HWND sheet) {
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (!page || !GetDlgItem(page, IDC_SSS_SYNCH_ON_CONNECT)) return false;
            program_test::ClickButton(page, IDC_SSS_SYNCH_ON_CONNECT);
            program_test::ClickButton(sheet, IDOK);
            return true;
        }));
        EXPECT_TRUE(GetAdminController()->GetSettings()->GetStrategyTradeSettings(1).AutoSynch);
        EXPECT_NE(testing_support::ReadAll(platform::text::Cp1251ToUtf8(GetConfigFilePath()))
                      .find("AutoSynch=\"1\""),
                  std::string::npos);

        // "Приостановить стратегию" with the trader's NFHH open: "Да" closes it, then the pause goes.
        EXPECT_TRUE(OnViewModal(program, *view, 1, "Приостановить стратегию", [&](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_PAUSE_CLOSE)) return false;
            program_test::ClickButton(dialog, IDC_PAUSE_CLOSE);
            return true;
        }));
        EXPECT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str1", "NFHH") > 0; }, 20s))
            << StrategyLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] { return StrategyField(program, "S_STRATEGIES", 1, "I_TRADINGFLAG") == "119"; }, 20s));
        items = RowMenuOf(*view, 1, true);
        EXPECT_TRUE(HasItem(items, "Запустить стратегию"));
        EXPECT_TRUE(HasItem(items, "Изменить сумму под управлением... (серый)"));

        // "Запустить стратегию": asked, and the strategy trades again.
        std::string why;
        EXPECT_TRUE(ChooseOnRow(*view, 1, {"Запустить стратегию"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return StrategyField(program, "S_STRATEGIES", 1, "I_TRADINGFLAG") == "118"; }, 20s));

        // "Изменить сумму под управлением...": 120,000, asked and recalculated, reaches the server. (The
        // recalculation may sell the trader's NFHH, which the model does not hold: the pause above
        // asks first, while it is open.)
        EXPECT_TRUE(OnViewModal(program, *view, 1, "Изменить сумму под управлением...", [&](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_CAPITAL_SUM)) return false;
            EXPECT_EQ(std::atof(platform::ui::WindowText(GetDlgItem(dialog, IDC_CAPITAL_SUM)).c_str()),
                      103934);
            program_test::Retype(GetDlgItem(dialog, IDC_CAPITAL_SUM), "120000");
            program_test::ClickButton(dialog, IDOK);
            return true;
        }));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return std::atof(StrategyField(program, "S_STRATEGIES", 1, "I_LIMITCURR").c_str()) == 120000;
            },
            20s));
        EXPECT_NE(std::find_if(run.boxes.begin(), run.boxes.end(),
                               [](const std::string& box) {
                                   return box.find("приведет к пересчету") != std::string::npos;
                               }),
                  run.boxes.end());

        // The growth strategy's portfolio: "Синхронизировать все позиции стратегии…", then both
        // synchronisations wait out their ten seconds.
        EXPECT_TRUE(ChooseOnRow(*view, 3, {"Показать портфель стратегии..."}, &why)) << why;
        CTableView* portfolio = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                portfolio = program_test::FindTableView(*program.GetFrame(), "S_PORTFOLIO");
                return portfolio && SendMessage(portfolio->GetList(), LVM_GETITEMCOUNT, 0, 0) == 2;
            },
            10s));
        items = RowMenuOf(*portfolio, 5, true);
        EXPECT_TRUE(HasItem(items, "Синхронизировать позицию…"));
        EXPECT_TRUE(HasItem(items, "Синхронизировать все позиции стратегии…"));
        EXPECT_TRUE(ChooseOnRow(*portfolio, 5, {"Синхронизировать все позиции стратегии…"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil([&] { return StrategyOrders(program, "Str2", "PEMU") > 0; }, 20s))
            << StrategyLog();
        items = RowMenuOf(*portfolio, 5, true);
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const std::string& item) {
            return item.find("Синхронизировать все позиции стратегии… (осталось ") == 0 &&
                   item.find(" сек) (серый)") != std::string::npos;
        })) << (items.empty() ? "" : items.back());
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategy-portfolio");
    });
}

}  // namespace

namespace {

TEST(AutoTradingRun, TheManagerShowsAndCreatesStrategiesAndLoadsDealsFromAFileTellingBadLinesByNumber) {
    testing_support::TempDir dir;
    CDemoRun run(StrategiesMarket(dir, 600));
    run.Peers().demoStrategies = true;
    // Written as Python's csv writes it (';', CRLF), in CP1251: two deals of the demo strategy for the
    // demo trader (client 2), one of another strategy and one of a client the market does not know.
    const std::string file = dir.file("deals.txt");
    testing_support::WriteAll(file,
                              "2;SBER;TQBR;1;10;250.5;3;10:15:00;01.02.2015;;\r\n"
                              "2;GAZP;TQBR;1;5;160.25;4;10:16:00;01.02.2015;50;12\r\n"
                              "2;GAZP;TQBR;2;5;160;4;10:16:00;01.02.2015;;\r\n"
                              "99;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;;\r\n");
    run.Run([&](program::CProgram& program) {
        CTableView* view = ManagersStrategies(program);
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> items = RowMenuOf(*view, 1, true);
        EXPECT_TRUE(HasItem(items, "Создать стратегию…"));
        // The manager runs two active strategies on TQBR: neither portfolio may be synchronised.
        EXPECT_TRUE(HasItem(items, "Синхронизировать портфель (серый)"));
        // "Показать график доходности…" opens the strategy's chart with the server's ten yields of it.
        const std::size_t windows = program.GetFrame()->GetChildWindows().size();
        std::string why;
        EXPECT_TRUE(ChooseOnRow(*view, 1, {"Показать график доходности…"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program.GetFrame()->GetChildWindows().size() == windows + 1; }, 10s));
        CGraphWindow* yield = nullptr;
        for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
            if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
                if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView());
                    chart && chart->IsStrategyChart())
                    yield = chart;
        ASSERT_NE(yield, nullptr);
        ASSERT_FALSE(yield->GetGraphConfig().empty());
        ASSERT_FALSE(yield->GetGraphConfig()[0].instruments.empty());
        const std::string model = yield->GetGraphConfig()[0].instruments[0].ModelName();
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                QvGraph::CGraphModel* equity = yield->GetGraph()->FindGraphModel(model);
                const QvGraph::CCalcFunData* profit =
                    equity ? equity->FindCalcFunData("tabEquity.I_PROFIT") : nullptr;
                return profit && profit->GetTimes().size() == 10;
            },
            20s));
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "strategy-yield");
        // "Показать операции…": the strategy's one operation.
        EXPECT_TRUE(program_test::ClickWindowTab(view->m_hWnd));
        EXPECT_TRUE(ChooseOnRow(*view, 1, {"Показать операции…"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                CTableView* trades = program_test::FindTableView(*program.GetFrame(), "S_TRADES");
                return trades && SendMessage(trades->GetList(), LVM_GETITEMCOUNT, 0, 0) == 1;
            },
            10s));
        // "Показать стратегию…": read-only under the strategy's name.
        EXPECT_TRUE(program_test::ClickWindowTab(view->m_hWnd));
        EXPECT_TRUE(OnViewModal(program, *view, 1, "Показать стратегию…", [&](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_OS_CONTRACT_FEE)) return false;
            EXPECT_EQ(platform::ui::WindowText(dialog), "Отображение стратегии 'Демо-стратегия'");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_OS_NAME)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_OS_SLIPPAGE)));
            program_test::ClickButton(dialog, IDCANCEL);
            return true;
        }));
        // "Создать стратегию…" on PSFU: the quota moves to the fee per contract; the row reaches the server.
        const int strategies = CountRows(program, 1, "S_STRATEGIES", "I_STRATEGYCODE", "FUTS");
        EXPECT_TRUE(OnViewModal(program, *view, 1, "Создать стратегию…", [&](HWND dialog) {
            if (!GetDlgItem(dialog, IDC_OS_CONTRACT_FEE)) return false;
            const HWND name = GetDlgItem(dialog, IDC_OS_NAME);
            ui_input::Click(name, ui_input::CentreOf(name));
            ui_input::Key(Qt::Key_A, Qt::ControlModifier);
            ui_input::Type("Фьючерсная");
            program_test::Retype(GetDlgItem(dialog, IDC_OS_CODE), "FUTS");
            // The board listed second.
            char board[128] = {};
            SendDlgItemMessage(dialog, IDC_OS_BOARD, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(board));
            program_test::ChooseInCombo(GetDlgItem(dialog, IDC_OS_BOARD), board);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_OS_SLIPPAGE)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_OS_CONTRACT_FEE)));
            program_test::Retype(GetDlgItem(dialog, IDC_OS_CONTRACT_FEE), "2.5");
            program_test::Retype(GetDlgItem(dialog, IDC_OS_START_LIMIT), "300000");
            program_test::Grab(platform::ui::WidgetOf(dialog), "operating-strategy");
            program_test::ClickButton(dialog, IDOK);
            return true;
        }));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_STRATEGIES", "I_STRATEGYCODE", "FUTS") == strategies + 1; },
            20s));
        EXPECT_EQ(CountRows(program, 1, "S_STRATEGIES", "TRADEBOARD", "PSFU"), 1);

        // The one active strategy of the trader on PSFU may be synchronised: his WRIPH7 short of two,
        // in his liquidity list and missing from the new strategy, goes to it as a sale of two.
        std::int64_t futures = -1;
        std::string futuresId;
        if (QvDb2::CTable* table = Table(program, 1, "S_STRATEGIES"))
            table->ForEachRow([&](const QvDb2::CRow& row) {
                if (std::string(row.GetFieldOrDefault(*table, "I_STRATEGYCODE", CVarType()).GetString()) !=
                    "FUTS")
                    return;
                futures = row.GetField(0u).GetInt64();
                futuresId = row.GetFieldOrDefault(*table, "I_STRATEGYID", CVarType()).GetString();
            });
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        program_test::ChooseCommand(program, 33560);
        CTableView* futuresView = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
                    if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
                        if (auto* open = dynamic_cast<CTableView*>(frame->GetView());
                            open && open->GetOptions().table == "S_STRATEGIES" &&
                            SelectRowOfKey(*open, futures))
                            futuresView = open;
                return futuresView != nullptr;
            },
            10s));
        EXPECT_TRUE(HasItem(RowMenuOf(*futuresView, futures, true), "Синхронизировать портфель"));
        run.boxes.clear();
        EXPECT_TRUE(ChooseOnRow(*futuresView, futures, {"Синхронизировать портфель"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", futuresId) == 1; }, 20s))
            << ::testing::PrintToString(run.boxes);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_NE(run.boxes[0].find("будут синхронизированы с открытыми позициями"), std::string::npos);
        if (QvDb2::CTable* deals = Table(program, 1, "S_DEALS"))
            deals->ForEachRow([&](const QvDb2::CRow& row) {
                if (std::string(row.GetFieldOrDefault(*deals, "I_STRATEGYID", CVarType()).GetString()) !=
                    futuresId)
                    return;
                EXPECT_STREQ(row.GetFieldOrDefault(*deals, "I_DIRECTION", CVarType()).GetString(), "4");
                EXPECT_STREQ(row.GetFieldOrDefault(*deals, "I_PRICESIZE", CVarType()).GetString(), "2");
                EXPECT_STREQ(row.GetFieldOrDefault(*deals, "TRADEBOARD", CVarType()).GetString(), "PSFU");
            });

        const int before = CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1");
        {
            program_test::CFileDialogAnswer answer(platform::text::Utf8ToCp1251(file));
            // The row menu greys "Загрузить сделки" for a public strategy, and the demo's are all public.
            ASSERT_TRUE(SelectRowOfKey(*view, 1));
            SendMessage(view->m_hWnd, WM_COMMAND, 40811, 0);
            EXPECT_TRUE(answer.answered);
        }
        EXPECT_TRUE(program.PumpUntil(
            [&] { return CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "1") == before + 2; }, 20s))
            << StrategyLog();
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(CountRows(program, 1, "S_DEALS", "I_STRATEGYID", "2"), 0);
        const auto told = [&](const std::string& text) {
            return std::any_of(run.boxes.begin(), run.boxes.end(),
                               [&](const std::string& box) { return box.find(text) != std::string::npos; });
        };
        // Both faulty lines in one message.
        EXPECT_TRUE(told("Загрузка сделок: Сделка другой стратегии в строке 3: 2;GAZP;TQBR;2;"));
        EXPECT_TRUE(told("\nНеверный код пользователя в строке 4: 99;"));
        EXPECT_EQ(std::count_if(run.boxes.begin(), run.boxes.end(),
                                [](const std::string& box) { return box.rfind("Загрузка сделок:", 0) == 0; }),
                  1);
        // The counts end the load, in the event log.
        EXPECT_TRUE(Told(program, "Отправлено сделок: 2, отклонено строк: 2."));
        const std::string log = StrategyLog();
        EXPECT_NE(log.find("Запущен экспорт сделок из файла. Выбранная стратегия #1"), std::string::npos);
        EXPECT_NE(log.find("Сделка 2;SBER;TQBR;1;10;250.5;3;10:15:00;01.02.2015;; успешно отправлена"),
                  std::string::npos);
    });
}

}  // namespace

namespace {

TEST(AutoTradingRun, TheAccountBalanceOffersATransferInPlaceOfCopyAndDelete) {
    // The market of the optional tables, ACCOUNT_BALANCE among them.
    CDemoRun run(program_test::DemoMarket({"--catalog", program_test::Scenario("views-catalog.xml"), "--data",
                                           program_test::Scenario("views-market.txt")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        program_test::ChooseCommand(program, 33617);
        CTableView* view = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "ACCOUNT_BALANCE");
                if (!view) return false;
                // The list takes its row count at its next paint.
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
            },
            10s));
        const std::vector<std::string> items = RowMenuAt(view->GetList(), 0, true);
        EXPECT_TRUE(HasItem(items, "Перевести..."));
        for (const std::string& item : items) {
            EXPECT_EQ(item.find("Копировать"), std::string::npos) << item;
            EXPECT_EQ(item.find("Удалить"), std::string::npos) << item;
        }
        // The transfer's entry opens, of the balance's server.
        std::string why;
        EXPECT_TRUE(ui_input::RightClickAndChoose(
            view->GetList(), program_test::ListCellPoint(view->GetList(), 0, 0), {"Перевести..."}, &why))
            << why;
        app::IRowEditor* editor = nullptr;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return (editor = program.GetController()->GetOpenEditor()) != nullptr; }, 10s));
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->GetEditorClass(), "CEntryOrderForTransfer");
        EXPECT_EQ(platform::ui::WindowText(editor->GetEditorWindow()), "Ввод заявки на перевод");
    });
}

}  // namespace
