// A strategy on a chart built in memory, fed minute by minute, trading into a recording market: what
// its signals and filters do live and in replayed history, the trade settings that hold an order
// back, pausing, one order at a time, a dropped connection, and attach and detach.

#include <gtest/gtest.h>

#include <functional>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/SeriesCalc.h"
#include "terminal/strategies/IndicatorCalculator.h"
#include "terminal/strategies/RecordingMarket.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyStorage.h"
#include "terminal/strategies/StrategyTestSupport.h"
#include "terminal/strategies/StrategyTrade.h"

using strategies_test::CRecordingMarket;
using strategies_test::Library;
using strategies_test::Window;

// Named: the folder's tests compile as one unit.
namespace strategy_run {

// Feeds hand-made minute candles to a CStrategy and compares what comes out in three places:
// orders in CRecordingMarket, marks in the chart model's auxiliary map, and lines in CWindow's
// event list. The StrategyTest fixture owns the chart, data set, market, clock value and strategy.
// A test edits `conditions` and `settings` first, then calls Attach, which binds the strategy to
// the window and replays the candles already there. NextMinute then appends a trade, moves the
// clock and calls Recalculate, which lets the forming candle count as complete. Nothing runs on
// its own: time advances when a test sets `now`.
constexpr const char* kModel = "TQBRSBER";
constexpr const char* kKey = "tabTradesMin.I_LAST";
constexpr TimeValue kStart = 1699999980;  // a whole minute
constexpr int kMinutes = 10;
// Candle 3 of the history and the candle still forming at attach rise above the threshold.
constexpr double kThreshold = 100;

// The chart window: its chart, the strategies it lists and the strategy log it was given.
class CWindow : public IStrategyWindow {
public:
    explicit CWindow(QvGraph::CGraph& chart) : m_chart(chart) {}
    // Looks up the model first, so an unknown model gives null instead of a dereference; a known
    // model passes on whatever its own lookup returns.
    QvGraph::CCalcFunData* GetCalcData(const std::string& model, const std::string& key) override {
        QvGraph::CGraphModel* found = m_chart.FindGraphModel(model);
        return found ? found->FindCalcFunData(key) : nullptr;
    }
    QvGraph::CGraphModel* GetGraphModel(const std::string& model) override {
        return m_chart.FindGraphModel(model);
    }
    void RemoveStrategy(const std::string& name, const std::string&) override { removed.push_back(name); }
    void AddStrategy(const std::string& name) override { added.push_back(name); }
    void RefreshStrategy() override {}
    QvGraph::CGraph* GetGraph() override { return &m_chart; }
    // Stores an event as its number, followed by a space and the text if there is one: "4" for
    // event 4 without text, "13 ..." for 13 with text. Events 6 to 12 are dropped, so no test can
    // count them.
    void LogStrategyEvent(int event, TimeValue, int, TimeValue, const std::string& text) override {
        if (event < 6 || event > 12)
            events.push_back(std::to_string(event) + (text.empty() ? "" : " " + text));
    }
    // Counts entries that start with the prefix, not exact matches: "4" would also count an entry
    // beginning "40", while a long text after "13 " pins down one message.
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& e : events) n += e.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    std::vector<std::string> added, removed, events;

private:
    QvGraph::CGraph& m_chart;
};

class StrategyTest : public testing::Test {
public:
    // Trades go in before any attach, so they form the history. Minutes 3 and 9 trade at 105, the
    // others at 95, against a threshold of 100. The clock stops 570 seconds after kStart, halfway
    // through minute 9, which leaves that candle forming.
    StrategyTest() : chart(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr), window(chart) {
        chart.AddGraphModel(kModel, "SBER");
        model = chart.FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, kKey, true));
        data = model->FindCalcFunData(kKey);
        for (int k = 0; k < kMinutes; ++k) Trade(k, k == 3 || k == kMinutes - 1 ? 105 : 95);
        now = kStart + 60 * (kMinutes - 1) + 30;
        strategy.SetName("S");
        // The lambda reads `now` through `this` at each call, so a test moves the strategy's time
        // by assigning the member.
        strategy.SetClock([this] { return now; });
        strategy.SetMarket(&market);
        SIndicatorValuesEx price("AVGPRICE", {}, 0, 0.0, kEnterLong,
                                 SIndicatorValuesEx::kSignalBit | SIndicatorValuesEx::kFilterBit, &Library());
        CStrategyBuilder(strategy).SetIndicators({price});
        // Condition() copies this key into each condition, so it has to be read after
        // SetIndicators and before the first condition is built.
        indicator = strategy.GetIndicators().begin()->first;
        conditions = {Condition(kEnterLong, kOperatorLarger, kThreshold, true)};
        settings.clientName = "IVANOV";
        settings.isStrategyTrading = true;
    }
    // One trade in minute k: the candle's open, high, low and close.
    void Trade(int k, double price) { data->AppendValue(price, kStart + 60 * k + 10); }
    // Compares the fixture's one indicator with a fixed number. `signal` decides whether the
    // condition fires an order or filters one, and the volume is 1 throughout.
    SStrategyCondition Condition(int reaction, int op, double value, bool signal) {
        SStrategyCondition c;
        c.indicatorName = indicator;
        c.reaction = reaction;
        c.isSignal = signal;
        c.SetVolume(1);
        c.SetOperator(CreateOperator(op));
        c.SetSubject(std::make_unique<CSubjectTypeValue>(value));
        return c;
    }
    // Conditions and settings go in before Bind, because attaching already replays the history
    // with them. A test therefore changes both members before this call.
    void Attach() {
        CStrategyBuilder builder(strategy);
        builder.SetConditions(conditions);
        builder.SetSettings(settings);
        Bind(strategy);
    }
    // The chart window's binding of SBER's minutes, and the strategy attached to it.
    void Bind(CStrategy& s) {
        // The binding must be stored under the window's key before SetAttached, which works on
        // that same key. It holds a raw pointer to the fixture's window, so the window has to
        // outlive the attachment.
        SStrategyWindowInfo info;
        info.modelName = kModel;
        info.dataKey = kKey;
        info.securityCode = "SBER";
        info.marketCode = "TQBR";
        info.window = &window;
        s.GetBindings()[Window(1)] = info;
        s.SetAttached(Window(1), true);
    }
    // The minute after the last one arrives: the candle that was forming is complete.
    void NextMinute(double price = 95) {
        const int k = kMinutes + added++;
        Trade(k, price);
        now = kStart + 60 * k + 20;
        strategy.Recalculate(Window(1));
    }
    // Walks all the marks and wants both time and kind to match. In these tests kind 3 goes with a
    // buy and kind 2 with a sell.
    bool HasMark(TimeValue time, int kind) const {
        for (const auto& [t, k] : model->GetAuxiliaryMap())
            if (t == time && k == kind) return true;
        return false;
    }

    // Declaration order matters: CWindow keeps a reference to the chart, and the strategy is given
    // pointers to the window and the market. Members are destroyed in reverse, so the strategy
    // goes before all three.
    QvGraph::CGraph chart;
    CWindow window;
    QvGraph::CGraphModel* model;
    QvGraph::CCalcFunData* data;
    TimeValue now = 0;
    // Minutes appended by NextMinute since the history ended; it picks the next k.
    int added = 0;
    CRecordingMarket market;
    CStrategy strategy;
    std::string indicator;
    std::vector<SStrategyCondition> conditions;
    SStrategyTradeSettings settings;
};

constexpr TimeValue kHistoryCandle = kStart + 60 * 3;
constexpr TimeValue kLiveCandle = kStart + 60 * (kMinutes - 1);

TEST_F(StrategyTest, ReplayedHistoryMarksAndLogsButNeverTrades) {
    Attach();
    EXPECT_EQ(window.added, std::vector<std::string>{"S"});
    EXPECT_TRUE(market.sent.empty());
    EXPECT_TRUE(HasMark(kHistoryCandle, 3));
    // Minute 9 already stands at 105 here, but a candle gets no mark while it is forming.
    EXPECT_FALSE(HasMark(kLiveCandle, 3));
    EXPECT_EQ(window.Count("13 Стратегия не выполнила торговую операцию, потому что считает что находится в "
                           "историческом режиме"),
              1u);
    NextMinute();
    ASSERT_EQ(market.sent.size(), 1u);
    EXPECT_TRUE(market.sent[0].isBuy);
    EXPECT_EQ(market.sent[0].reference, "S");
    EXPECT_TRUE(HasMark(kLiveCandle, 3));
    // The next candles hold no signal: nothing more.
    NextMinute();
    EXPECT_EQ(market.sent.size(), 1u);
}

// The cases show two ways of holding an order back. A held position or a false filter leaves
// neither order nor mark, while an active order, a lost connection, a missing client or advisor
// mode still leaves the mark.
TEST_F(StrategyTest, WhatTheSettingsAndTheMarketMakeOfALiveSignal) {
    struct SCase {
        const char* what;
        std::function<void(StrategyTest&)> set;
        size_t sent;
        bool buy;
        int mark;            // -1: none at the live candle
        const char* logged;  // once, at the live candle
    } const cases[] = {
        {"trading", [](StrategyTest&) {}, 1, true, 3, "4"},
        // An advisor says so at the replayed candle too.
        {"advisor", [](StrategyTest& t) { t.settings.isStrategyTrading = false; }, 0, true, 3, nullptr},
        {"opposite way", [](StrategyTest& t) { t.settings.sendOrdersInOppositeWay = true; }, 1, false, 2,
         "4"},
        {"position held",
         [](StrategyTest& t) {
             t.market.positions = {{7, "SBER", 10}};
         },
         0, true, -1, nullptr},
        {"position held, sent anyway",
         [](StrategyTest& t) {
             t.market.positions = {{7, "SBER", 10}};
             t.settings.isSendOrderIfPositionExisting = true;
             t.settings.isSendOnlyIfOtherIndicator = false;
         },
         1, true, 3, "4"},
        {"a false filter",
         [](StrategyTest& t) {
             // The live candle's 105 is not above 1000, so this filter fails. The next case gives
             // the same value kOperatorDoNothing, and the order goes out.
             t.conditions.push_back(t.Condition(kEnterLong, kOperatorLarger, 1000, false));
         },
         0, true, -1, nullptr},
        {"a filter not used",
         [](StrategyTest& t) {
             t.conditions.push_back(t.Condition(kEnterLong, kOperatorDoNothing, 1000, false));
         },
         1, true, 3, "4"},
        {"a signal not used",
         [](StrategyTest& t) {
             t.conditions = {t.Condition(kEnterLong, kOperatorDoNothing, kThreshold, true)};
         },
         0, true, -1, nullptr},
        {"an order still active", [](StrategyTest& t) { t.market.activeReference = "S"; }, 0, true, 3,
         "13 Заявка не отправлена: предыдущая заявка стратегии ещё активна"},
        {"connection dropped", [](StrategyTest& t) { t.market.ready = false; }, 0, true, 3,
         "13 Заявка не отправлена: нет связи с сервером или данные загружаются"},
        {"no client", [](StrategyTest& t) { t.settings.clientName.clear(); }, 0, true, 3,
         "13 Заявка не отправлена: клиент стратегии не найден"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        StrategyTest& t = *this;
        // All cases share one fixture, so each starts by undoing the last. A mark left at the live
        // candle would break the cases that expect none.
        t.strategy.DetachAll();
        t.model->ClearAuxiliaryMap();
        // Assigned in place, so the pointer given to SetMarket in the constructor stays valid.
        t.market = CRecordingMarket();
        t.window.events.clear();
        t.conditions = {Condition(kEnterLong, kOperatorLarger, kThreshold, true)};
        t.settings = SStrategyTradeSettings();
        t.settings.clientName = "IVANOV";
        t.settings.isStrategyTrading = true;
        // Turning back the clock and `added` makes minute 9 the forming candle again, so
        // kLiveCandle fits every case.
        t.now = kStart + 60 * (kMinutes - 1) + 30;
        t.added = 0;
        c.set(t);
        Attach();
        // The minute trades of earlier cases stay in the data set; only the candle the case adds counts.
        NextMinute();
        EXPECT_EQ(market.sent.size(), c.sent);
        if (c.sent) {
            EXPECT_EQ(market.sent[0].isBuy, c.buy);
        }
        // Checks both kinds: an expected sell mark also rules out a buy mark, and -1 matches
        // neither kind.
        for (int kind = 2; kind <= 3; ++kind) EXPECT_EQ(HasMark(kLiveCandle, kind), kind == c.mark) << kind;
        // A null text means the log is not checked for this case, not that it must be empty.
        if (c.logged) {
            EXPECT_EQ(window.Count(c.logged), 1u) << c.logged;
        }
        if (!settings.isStrategyTrading) {
            EXPECT_EQ(window.Count("13 Стратегия не выполнила торговую операцию, потому что в настройках "
                                   "стратегии установлена опция 'советник'"),
                      2u);
        }
    }
}

TEST_F(StrategyTest, APausedWindowTradesNothingAndCatchesUpOnResume) {
    Attach();
    strategy.Pause(Window(1));
    EXPECT_TRUE(strategy.IsPaused(Window(1)));
    NextMinute();
    EXPECT_TRUE(market.sent.empty());
    strategy.Resume(Window(1));
    EXPECT_FALSE(strategy.IsPaused(Window(1)));
    // Resume itself works through the candle completed during the pause, but as history: it gets
    // its mark and no order.
    EXPECT_TRUE(market.sent.empty());
    EXPECT_TRUE(HasMark(kLiveCandle, 3));
}

TEST_F(StrategyTest, DetachReleasesTheWindowAndSendsNothingMore) {
    Attach();
    // These two checks show that the calculator and the trade existed, which gives the null checks
    // after the detach their meaning.
    ASSERT_NE(strategy.GetCalculator(), nullptr);
    ASSERT_NE(strategy.FindTrade(Window(1)), nullptr);
    strategy.SetAttached(Window(1), false);
    EXPECT_EQ(window.removed, std::vector<std::string>{"S"});
    EXPECT_EQ(strategy.GetCalculator(), nullptr);
    EXPECT_EQ(strategy.FindTrade(Window(1)), nullptr);
    EXPECT_FALSE(strategy.HasWindow(Window(1)));
    EXPECT_FALSE(strategy.GetIndicators().begin()->second.HasValues(Window(1)));
    // Completes the 105 candle, which sends an order when attached, and calls Recalculate for a
    // window no longer bound.
    NextMinute();
    EXPECT_TRUE(market.sent.empty());
}

TEST_F(StrategyTest, AStrategyWithoutIndicatorsAttachesAndFiresNothing) {
    CStrategyBuilder(strategy).SetIndicators({});
    // The fixture's condition names the indicator just removed, so it has to go as well.
    conditions.clear();
    Attach();
    EXPECT_TRUE(strategy.IsAttached(Window(1)));
    EXPECT_NE(strategy.FindTrade(Window(1)), nullptr);
    NextMinute(105);
    EXPECT_TRUE(market.sent.empty());
    EXPECT_TRUE(model->GetAuxiliaryMap().empty());
}

// The demo strategy as README tells to copy it: its short average rising through the long one buys.
TEST_F(StrategyTest, TheDemoStrategyBuysWhenItsShortAverageRisesThroughTheLongOne) {
    CStrategyStorage storage(DEMO_STRATEGIES, &Library(), {});
    storage.LoadFiles();
    CStrategyStorage::Strategies loaded;
    storage.CreateStrategies(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    // Refers to an object held through `loaded`, which must stay in scope for the rest of the
    // test.
    CStrategy& demo = *loaded.begin()->second;
    EXPECT_EQ(demo.GetName(), "SMA cross");
    EXPECT_TRUE(demo.GetSettings().isStrategyTrading);
    ASSERT_EQ(demo.GetConditions().size(), 2u);
    for (const SStrategyCondition& c : demo.GetConditions()) {
        EXPECT_NE(c.GetIndicator(), nullptr);
        EXPECT_EQ(c.GetVolume(), 1);
        ASSERT_NE(c.GetSubject(), nullptr);
        // The right-hand side of each condition is itself an indicator of this strategy, found by
        // the subject's text, unlike the fixed numbers used elsewhere here.
        EXPECT_NE(demo.FindIndicator(c.GetSubject()->GetText()), nullptr) << c.GetSubject()->GetText();
    }
    // A fall over the history, then a rise the short average follows first.
    for (int k = kMinutes; k < 40; ++k) Trade(k, 100 - k);
    now = kStart + 60 * 39 + 30;
    demo.SetClock([this] { return now; });
    demo.SetMarket(&market);
    // Filled in before binding, since a strategy without a client sends no order, as the "no
    // client" case shows.
    demo.GetSettings().clientName = "IVANOV";
    Bind(demo);
    EXPECT_TRUE(market.sent.empty());
    // Prices climb by 4 a minute: 65 at minute 40, 69 at 41, up to 109 at 51. The loop stops at
    // the first order, and if twelve minutes bring none, the size check below fails.
    for (int k = 40; k < 52 && market.sent.empty(); ++k) {
        Trade(k, 61 + 4 * (k - 39));
        now = kStart + 60 * k + 20;
        demo.Recalculate(Window(1));
    }
    ASSERT_EQ(market.sent.size(), 1u);
    EXPECT_TRUE(market.sent[0].isBuy);
    EXPECT_EQ(market.sent[0].quantity, 1);
    EXPECT_EQ(market.sent[0].reference, "SMA cross");
}

// Attaching alone does not give the series a zone; -1 stands for none.
TEST_F(StrategyTest, TheSourceZoneIsNoneWithoutADrawOfTheSeries) {
    Attach();
    EXPECT_EQ(strategy.FindSourceZone(), -1);
}

}  // namespace strategy_run
