// Four market-maker robots on a server controller of the demo catalog: a feed of TQBR quote rows of
// 100 instruments stored through the server's data source, one row in a hundred the robots' source,
// whose price passes their threshold every time (argument 1), so each of those rows requotes all four,
// or stays within it (argument 0), so the robots only look at the rows. The robots'
// orders and cancels are answered at once: their rows are stored into ORDERS_TQ right after the quote
// row, as the server's echoes would come, and the new pair goes when the cancels' echoes are in.
// Beside the same feed without robots; ours counts the echoes the robots cause as part of the feed's
// cost. The requote latency is from the source row's store to the first PlaceOrder of the new pair
// (p50, p99 in µs, as counters of the run with the robots). The order gate itself is not in the path:
// PlaceOrder is where the robot hands the order over.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "terminal/app/Model.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/strategies/MarketMakerMarket.h"
#include "terminal/strategies/MarketMakerRig.h"
#include "terminal/strategies/MarketMakerRobot.h"
#include "terminal/strategies/MarketmakerFactory.h"

namespace {

using Clock = std::chrono::steady_clock;
using Values = std::vector<std::pair<const char*, CVarType>>;

constexpr int kInstruments = 100;
constexpr int kRobots = 4;
constexpr std::int32_t kClient = 2;

std::string Code(int instrument) { return "MM" + std::to_string(instrument); }

struct SFeed;

// The server's tables through the program's own market of the robot; its model holds the feed's
// instruments, and what the robot hands over is answered by the feed.
class CBenchMarket : public IMarketMakerMarket {
public:
    CBenchMarket(SFeed& feed, CServerController& server) : m_feed(feed), m_program(server) {}
    QvController::CDataConsumerSupport* GetConsumers() override { return m_program.GetConsumers(); }
    std::string GetMarketTableName(const std::string& market, int kind) override {
        return m_program.GetMarketTableName(market, kind);
    }
    QvDb2::CTable* GetTable(const std::string& name) override { return m_program.GetTable(name); }
    const QvModel::CModel& GetModel() override;
    bool IsConnectionActive() override { return true; }
    bool PlaceOrder(const SOrder& order) override;
    bool CancelOrder(const std::string& market, const std::string& code, std::int64_t number) override;

private:
    SFeed& m_feed;
    CServerMarketMakerMarket m_program;
};

struct SEcho {
    std::int64_t number;
    std::string code;
    bool buy;
    double price;
    std::int32_t quantity;
    std::string reference;
    LONG condition;
};

struct SFeed {
    explicit SFeed(bool robots)
        // The program's services: no recording stand-in hears the rows.
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [](CServerServiceFactories& factories) { factories = CServerServiceFactories(); }) {
        bench.controller->Start();
        quotes = &bench.controller->Table("QUOTES_TQ");
        orders = &bench.controller->Table("ORDERS_TQ");
        // The controller finds the board's tables by its market.
        bench.model->markets["TQBR"] = QvModel::CMarket("TQBR", "Акции Т+", 0, 1);
        model.AddMarket("TQBR", "Акции Т+", 0, 1, "RUB", "SHARES");
        for (int i = 0; i < kInstruments; ++i) {
            model.AddInstrument(
                "TQBR", SSecurityInfo(Code(i), Code(i), "TQBR", 1, i + 1, 0.01, 0, "RUB", "", "N", "", ""));
            prices.push_back(100.0 + i);
            Quote(i);
        }
        if (!robots) return;
        MarketmakerFactoryImpl::SServices services;
        services.currentMarket = [this] { return std::make_unique<CBenchMarket>(*this, *bench.controller); };
        services.windows = &windows;
        services.clock = [] { return mm_test::At(12, 0, 0); };
        factory = std::make_unique<MarketmakerFactoryImpl>(std::move(services));
        for (int r = 0; r < kRobots; ++r) {
            factory->OpenRobot(nullptr);
            MarketMakerRobot& robot = *factory->GetActiveRobots().back();
            SMMSettings s = mm_test::CRig::Settings();
            s.src_instrument = Code(0);
            s.dest_instrument = Code(r + 1);
            s.time_from = mm_test::At(0, 0, 0);
            s.time_to = mm_test::At(23, 59, 59);
            robot.ApplySettings(s);
            robot.Start(true);
            Answer();
        }
    }

    // As the server's rows come: the quotes table keeps its rows in its name index only.
    void Store(QvDb2::CTable& table, long long key, const Values& values) {
        bench.controller->GetDataSource()->StoreInsert(table, server_test::MakeRow(table, key, values));
    }
    void Quote(int i) {
        const double price = prices[static_cast<std::size_t>(i)];
        Store(*quotes, i + 1,
              {{"I_NAME", CVarType(Code(i).c_str())},
               {"TRADEBOARD", CVarType("TQBR")},
               {"I_LAST", CVarType(price)},
               {"I_BID", CVarType(price - 0.01)},
               {"I_OFFER", CVarType(price + 0.01)},
               {"I_ASK", CVarType(price + 0.01)},
               {"I_LOTSIZE", CVarType(1L)}});
    }
    // The server's answers to what the robots handed over, in order, until none is left.
    void Answer() {
        while (!echoes.empty()) {
            const SEcho echo = echoes.front();
            echoes.pop_front();
            Store(*orders, echo.number,
                  {{"I_SECCODE", CVarType(echo.code.c_str())},
                   {"I_SHORTNAME", CVarType(echo.code.c_str())},
                   {"TRADEBOARD", CVarType("TQBR")},
                   {"I_PRICE", CVarType(echo.price)},
                   {"I_DIRECTION", CVarType(echo.buy ? 3L : 4L)},
                   {"I_ORDER_CONDITION", CVarType(echo.condition)},
                   {"I_CLIENT_NAME", CVarType(static_cast<ULONG>(kClient))},
                   {"I_QUANTITY", CVarType(static_cast<long>(echo.quantity))},
                   {"I_REMAINDER_SIZE", CVarType(static_cast<long>(echo.quantity))},
                   {"I_ORDERREF", CVarType(echo.reference.c_str())}});
        }
    }
    // The next row of the feed: the source's every hundredth, its move `sourceStep`, back and forth.
    void Next() {
        const int i = static_cast<int>(row++ % kInstruments);
        double& price = prices[static_cast<std::size_t>(i)];
        const double step = i == 0 ? sourceStep : 0.01;
        price += (row / kInstruments) % 2 ? step : -step;
        if (i == 0) {
            rowStart = Clock::now();
            awaiting = factory != nullptr;
        }
        Quote(i);
        Answer();
    }

    server_test::SControllerBench bench;
    QvModel::CModel model{nullptr};
    QvDb2::CTable* quotes = nullptr;
    QvDb2::CTable* orders = nullptr;
    std::vector<double> prices;
    mm_test::CRecordingWindows windows;
    std::unique_ptr<MarketmakerFactoryImpl> factory;
    std::deque<SEcho> echoes;
    std::map<std::int64_t, SEcho> live;
    std::int64_t nextNumber = 1;
    long long row = 0;
    // Past the robots' threshold of 0.05, or within it.
    double sourceStep = 0.10;
    Clock::time_point rowStart;
    bool awaiting = false;
    // Source row to the first order of the new pair, per requote.
    std::vector<double> latencies;
};

const QvModel::CModel& CBenchMarket::GetModel() { return m_feed.model; }

bool CBenchMarket::PlaceOrder(const SOrder& order) {
    // A pair starts with its sell.
    if (m_feed.awaiting && !order.buy) {
        m_feed.latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - m_feed.rowStart).count());
    }
    SEcho echo{m_feed.nextNumber++, order.code, order.buy, order.price, order.quantity, order.reference, 12};
    m_feed.live[echo.number] = echo;
    m_feed.echoes.push_back(echo);
    return true;
}

bool CBenchMarket::CancelOrder(const std::string&, const std::string&, std::int64_t number) {
    const auto found = m_feed.live.find(number);
    if (found == m_feed.live.end()) return false;
    SEcho echo = found->second;
    m_feed.live.erase(found);
    echo.condition = 14;
    m_feed.echoes.push_back(echo);
    return true;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void Feed(benchmark::State& state, bool robots) {
    SFeed feed(robots);
    if (robots) {
        for (const MarketMakerRobot* robot : feed.factory->GetActiveRobots())
            if (!robot->IsRunning() || robot->GetLiveOrders().size() != 2) {
                std::string journal;
                for (const SMMJournalEntry& entry : robot->GetJournal()) journal += " / " + entry.text;
                state.SkipWithError(("a robot is not quoting" + journal).c_str());
                return;
            }
    }
    const bool requoting = state.range(0) != 0;
    feed.sourceStep = requoting ? 0.10 : 0.01;
    for (auto _ : state) feed.Next();
    state.SetItemsProcessed(state.iterations());
    if (!robots || !requoting) return;
    const std::size_t requotes = feed.latencies.size();
    const std::size_t sourceRows = static_cast<std::size_t>(feed.row / kInstruments);
    // Every robot requotes at every source row.
    if (requotes < sourceRows * kRobots) state.SkipWithError("a source row did not requote");
    state.counters["requotes"] = static_cast<double>(requotes);
    state.counters["p50_us"] = Percentile(feed.latencies, 0.50);
    state.counters["p99_us"] = Percentile(feed.latencies, 0.99);
}

void QuoteFeed_Ours(benchmark::State& state) { Feed(state, true); }
void QuoteFeed_Peer(benchmark::State& state) { Feed(state, false); }

// 1: every source row passes the threshold and requotes all four; 0: none does.
BENCHMARK(QuoteFeed_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuoteFeed_Peer)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_RATIOS()
