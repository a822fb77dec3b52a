// The automatic strategies on a server controller of the demo catalog with the strategies server's
// tables, through the program's host of the manager:
//  - Start importing the connection's N deals and N orders (DEALS_TQ, ORDERS_TQ of today, all of
//    strategy 1) into LOCAL_EXT_DEALS and LOCAL_EXT_ORDERS, the manager hearing every row (each deal
//    waits for its order, then goes to S_DEALS), beside the controller storing the same rows without
//    the manager; N = 10^3 and 10^4 show whether it stays linear, with the log off and on;
//  - S_PORTFOLIO changes of a started follower dispatched with the log on, beside the same feed
//    without the manager.
// The run ends with ours per second over the peer's.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QvConnector.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/program/ProgramAutoTrading.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/orders/ServerOrders.h"

namespace {

using Values = std::vector<std::pair<const char*, CVarType>>;

// The strategies server's tables, acronyms and dictionary inside the demo catalog's sections.
std::string StrategiesCatalog() {
    const std::string folder = std::string(MARKET_SIM_SCENARIOS) + "/";
    std::string demo = testing_support::ReadAll(folder + "demo-catalog.xml");
    const std::string strategies = testing_support::ReadAll(folder + "strategies-catalog.xml");
    for (const char* section : {"acronyms", "dictionaries", "tables"}) {
        const std::string open = std::string("<") + section + ">", close = std::string("</") + section + ">";
        const std::size_t from = strategies.find(open) + open.size(), to = strategies.find(close);
        demo.insert(demo.find(close), strategies.substr(from, to - from));
    }
    return demo;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

// The two servers of the own-server connector are one controller here.
class CBenchRoutes : public connectors::IRouteServices {
public:
    explicit CBenchRoutes(CServerController& server, CSettings& settings)
        : m_server(server), m_settings(settings) {}
    CRouter* GetActiveRouter() override { return ConnectorsManager::GetActiveRouter(); }
    std::string GetActiveConnectorId() override { return "QV"; }
    CServerController* GetServerController(int index) override { return index == 0 ? &m_server : nullptr; }
    CServerController* GetCurrentServerController() override { return &m_server; }
    QvModel::CModel* GetModel(int) override { return nullptr; }
    QvModel::CModel* GetCurrentModel() override { return nullptr; }
    CSettings* GetSettings() override { return &m_settings; }
    bool ConfirmOrder(COrder&) override { return false; }
    void ShowError(const std::string&, const std::string&, int, bool, bool) override {}
    void PostToGui(std::function<void()> work) override { work(); }

private:
    CServerController& m_server;
    CSettings& m_settings;
};

// The bench runs the host without an application controller.
const program::CControllerSlot& NoController() {
    static const program::CControllerSlot slot;
    return slot;
}

// The program's host with what this bench has no part for: the instruments (no account model), the
// connection's state, the messages.
class CBenchHost : public program::CProgramAutoTrading {
public:
    // `logFolder` empty: the log does not open, and its writers skip their lines.
    CBenchHost(connectors::IRouteServices& routes, const std::string& logFolder)
        : CProgramAutoTrading(routes, NoController()), m_logFolder(logFolder) {}
    bool IsAutoTradingServer() override { return true; }
    std::unique_ptr<Win32::CLogFile> OpenLog() override {
        if (m_logFolder.empty()) return nullptr;
        Win32::SLogHeader header;
        header.login = "trader";
        return std::make_unique<Win32::CLogFile>("ZUZoraz", false, m_logFolder.c_str(), 0, &header);
    }
    bool IsServerLoaded(int) override { return true; }
    std::int64_t GetTradingClientId() override { return 2; }
    int GetTMUserType(std::int64_t) override { return 1; }
    bool MakeRouter() override { return true; }
    bool IsConnectorWorking() override { return true; }
    void ShowMessage(const std::string&, const std::string&, int) override {}
    bool GetInstrumentOfTable(const std::string&, const std::string& code, std::string& board,
                              SSecurityInfo& info) override {
        board = "TQBR";
        info.name = info.shortName = code;
        info.lotSize = 1;
        info.rowId = 1;
        return true;
    }

private:
    std::string m_logFolder;
};

struct SMarket {
    SMarket()
        : bench(0, StrategiesCatalog(), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }),
          routes(*bench.controller, settings) {
        bench.host.settings = &settings;
        bench.controller->Start();
        connectors::SetRouteServices(&routes);
        static QV_connector_info qv;
        static const bool registered = (ConnectorsManager::RegisterConnector(&qv), true);
        (void)registered;
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::DefaultConnector() = "QV";
        if (!ConnectorsManager::IsRouterCreated()) ConnectorsManager::CreateRouter();
        Store("S_STRATEGIES", 1,
              {{"I_STRATEGYID", CVarType(1L)},
               {"I_STRATEGYNAME", CVarType("Демо-стратегия")},
               {"I_CLIENT_NAME", CVarType(2L)},
               {"TRADEBOARD", CVarType("TQBR")},
               {"I_ACTIVEFLAG", CVarType(118L)},
               {"I_TRADINGFLAG", CVarType(118L)}});
    }
    ~SMarket() { connectors::SetRouteServices(nullptr); }

    void Store(const char* name, long long key, const Values& values) {
        QvDb2::CTable& table = bench.controller->Table(name);
        bench.controller->GetDataSource()->StoreRow(table, server_test::MakeRow(table, key, values), false,
                                                    false);
    }
    // The connection's deals and orders on the trading server, as the import reads them.
    void Connection(long long count) {
        const std::string today = Today();
        for (long long key = 1; key <= count; ++key) {
            Store("ORDERS_TQ", key,
                  {{"I_SECCODE", CVarType("NFHH")},
                   {"I_SHORTNAME", CVarType("NFHH")},
                   {"TRADEBOARD", CVarType("TQBR")},
                   {"I_ORDER_CODE", CVarType(static_cast<long>(key))},
                   {"I_ORDERREF", CVarType("Str1")},
                   {"I_ORDER_CONDITION", CVarType(14L)},
                   {"I_DIRECTION", CVarType("3")},
                   {"I_PRICE", CVarType(1967.0)},
                   {"I_PRICESIZE", CVarType(0L)},
                   {"I_REMAINDER_SIZE", CVarType(0L)},
                   {"I_CLIENT_NAME", CVarType(2L)},
                   {"I_DATE", CVarType(today.c_str())},
                   {"I_TIME", CVarType("10:00:00")},
                   {"I_BROKERREF", CVarType("L01")},
                   {"I_PRICEVOL", CVarType(1967.0)}});
            Store("DEALS_TQ", key,
                  {{"I_SECCODE", CVarType("NFHH")},
                   {"I_SHORTNAME", CVarType("NFHH")},
                   {"TRADEBOARD", CVarType("TQBR")},
                   {"I_DEAL_NUMBER", CVarType(static_cast<long>(key))},
                   {"I_ORDER_CODE", CVarType(static_cast<long>(key))},
                   {"I_DIRECTION", CVarType("3")},
                   {"I_PRICE", CVarType(1967.0)},
                   {"I_PRICESIZE", CVarType(1L)},
                   {"I_CLIENT_NAME", CVarType(2L)},
                   {"I_DATE", CVarType(today.c_str())},
                   {"I_TIME", CVarType("10:00:00")}});
        }
    }
    void ClearLocal() {
        for (const char* name : {"LOCAL_EXT_DEALS", "LOCAL_EXT_ORDERS"})
            bench.controller->GetDataSource()->ClearTable(bench.controller->Table(name));
    }

    CSettings settings;
    server_test::SControllerBench bench;
    CBenchRoutes routes;
    testing_support::TempDir logs;
};

void Start(benchmark::State& state, bool manager) {
    SMarket market;
    const long long count = state.range(0);
    market.Connection(count);
    for (auto _ : state) {
        state.PauseTiming();
        market.ClearLocal();
        auto host = std::make_unique<CBenchHost>(market.routes, state.range(1) ? market.logs.folder() : "");
        state.ResumeTiming();
        if (manager) {
            host->OnServerConnecting(0);
            host->OnServerLoaded(0);
        } else {
            host->ImportConnectionRows(true);
        }
        state.PauseTiming();
        if (manager && !host->GetManager().IsStarted()) state.SkipWithError("the manager did not start");
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
}

void Dispatch(benchmark::State& state, bool manager) {
    SMarket market;
    constexpr long long kRows = 100;
    for (long long key = 1; key <= kRows; ++key)
        market.Store("S_PORTFOLIO", key,
                     {{"I_STRATEGYID", CVarType(1L)},
                      {"I_CLIENT_NAME", CVarType(2L)},
                      {"I_SHORTNAME", CVarType(("I" + std::to_string(key)).c_str())},
                      {"I_CURRENT_PORTFOLIO", CVarType(0.0)}});
    CBenchHost host(market.routes, market.logs.folder());
    if (manager) {
        host.OnServerConnecting(0);
        host.OnServerLoaded(0);
        if (!host.GetManager().IsStarted() || !host.GetManager().GetLogFile())
            state.SkipWithError("not started");
    }
    long long i = 0;
    for (auto _ : state) {
        const long long key = i % kRows + 1;
        market.Store("S_PORTFOLIO", key,
                     {{"I_STRATEGYID", CVarType(1L)},
                      {"I_CLIENT_NAME", CVarType(2L)},
                      {"I_SHORTNAME", CVarType(("I" + std::to_string(key)).c_str())},
                      {"I_CURRENT_PORTFOLIO", CVarType(static_cast<double>(++i))}});
    }
    state.SetItemsProcessed(state.iterations());
}

void StartImport_Ours(benchmark::State& state) { Start(state, true); }
void StartImport_Peer(benchmark::State& state) { Start(state, false); }
void PortfolioDispatch_Ours(benchmark::State& state) { Dispatch(state, true); }
void PortfolioDispatch_Peer(benchmark::State& state) { Dispatch(state, false); }

// Rows of each table, then the log off (0) or on (1).
BENCHMARK(StartImport_Ours)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartImport_Peer)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PortfolioDispatch_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(PortfolioDispatch_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
