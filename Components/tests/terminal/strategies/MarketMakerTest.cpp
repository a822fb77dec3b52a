// The market-maker robot over tables of the test: its prices on the step (worked out with Python's
// decimal, ROUND_FLOOR), the requote that waits for the old orders' echo, the threshold, the caps with
// live and pending orders, the working period on the test's clock, the bounded number sets and
// journal, the refusals, and the factory's four robots.

#include <gtest/gtest.h>

#include <cmath>

#include "terminal/strategies/MarketMakerRig.h"

using mm_test::At;
using mm_test::CRig;

namespace {

TEST(MarketMakerQuotes, PricesRoundDownToTheStepAsDecimalsDo) {
    struct SCase {
        double reference, mul, spread, share, step, ask, bid;
    } const cases[] = {
        {55.68, 1, 0.1, 50, 0.01, 55.73, 55.63},
        {55.675, 1, 0.07, 0, 0.01, 55.67, 55.60},
        {100.005, 1, 0.03, 100, 0.01, 100.03, 100.00},
        {1.15, 1, 0, 50, 0.01, 1.15, 1.15},
        {1234.3, 2, 3, 50, 0.5, 2470.0, 2467.0},
        {1.15, 1, 1, 0, 0.5, 1.0, 0.0},
        {73815, 1, 100, 50, 10, 73860, 73760},
        {1967.5, 3.5, 40, 100, 10, 6920, 6880},
        {0.7, 1, 0.2, 50, 0.01, 0.8, 0.6},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference << " x" << c.mul << " spread " << c.spread << " share "
                                        << c.share << " step " << c.step);
        SMMSettings s;
        s.mul = c.mul;
        s.spread = c.spread;
        s.spread_askbid = c.share;
        const SSecurityInfo instrument("X", "X", "TQBR", 1, 1, c.step, 0, "", "", "N", "", "");
        const SMMQuotes q = CalcQuotes(s, c.reference, instrument);
        // Exactly the decimal value's double: the step's own decimals, nothing left over.
        EXPECT_EQ(q.ask, c.ask);
        EXPECT_EQ(q.bid, c.bid);
    }
    // An unknown instrument keeps the price; rounding up goes to the next step.
    EXPECT_EQ(RoundToPriceStep(55.678, SSecurityInfo(), true), 55.678);
    const SSecurityInfo tenth("X", "X", "TQBR", 1, 1, 0.1, 0, "", "", "N", "", "");
    EXPECT_EQ(RoundToPriceStep(0.25, tenth, false), 0.3);
    EXPECT_EQ(RoundToPriceStep(0.3, tenth, true), 0.3);
}

TEST(MarketMakerNumbers, TheSetsKeepTheLastNumbersBelowTheirBound) {
    for (const std::size_t limit : {MarketMakerRobot::kSeenLimit, MarketMakerRobot::kCancelLimit}) {
        SCOPED_TRACE(limit);
        MMOrderNumberSet set(limit);
        for (std::int64_t n = 1; n < static_cast<std::int64_t>(limit); ++n) ASSERT_TRUE(set.InsertIfNew(n));
        EXPECT_EQ(set.Size(), limit - 1);
        EXPECT_FALSE(set.InsertIfNew(1)) << "a number held is not new";
        EXPECT_TRUE(set.InsertIfNew(static_cast<std::int64_t>(limit)));
        EXPECT_EQ(set.Size(), limit - 1);
        EXPECT_FALSE(set.Contains(1)) << "the oldest went";
        EXPECT_TRUE(set.Contains(2));
        EXPECT_TRUE(set.InsertIfNew(1)) << "a number that went is new again";
    }
}

TEST(MarketMakerRobot, StartPlacesTheRoundedPairWithItsReferenceAndShowsIt) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    ASSERT_TRUE(robot.IsRunning());
    EXPECT_EQ(robot.GetStatus(), "Работает");
    EXPECT_EQ(rig.Sides(), (std::vector<std::string>{"S 55.730000", "B 55.630000"}));
    const std::string reference = robot.GetSettings().orderref;
    EXPECT_EQ(reference.rfind("MM_1", 0), 0u) << reference;
    EXPECT_EQ(reference.size(), 13u);
    for (const auto& order : rig.state.placed) {
        EXPECT_EQ(order.code, "KPPM");
        EXPECT_EQ(order.market, "TQBR");
        EXPECT_EQ(order.client, CRig::kClient);
        EXPECT_EQ(order.account, "L01");
        EXPECT_EQ(order.quantity, 1);
        EXPECT_EQ(order.reference, reference);
    }
    EXPECT_EQ(rig.View().prices, (std::vector<double>{55.69, 55.67, 55.73, 55.63}));
    const auto journal = CRig::Journal(robot);
    for (const char* line :
         {"Робот запущен.", "Получение текущих котировок",
          "Текущие котировки считаны, инициируется обработка", "Цена изменилась до 55.680000!",
          "Отправлен приказ на выставление SELL; цена: 55.730000; объем: 1.",
          "Отправлен приказ на выставление BUY; цена: 55.630000; объем: 1."})
        EXPECT_EQ(CRig::Count(robot, line), 1) << line;

    // The echoes: two live orders, shown in the totals.
    rig.EchoPlaced(501);
    EXPECT_EQ(robot.GetLiveOrders().size(), 2u);
    EXPECT_EQ(robot.GetPendingCount(), 0u);
    EXPECT_EQ(rig.View().totals, (std::vector<std::int64_t>{1, 1, 1, 1}));
    // Another reference's order is not the robot's.
    rig.Order(900, 3, 12, 55.0, 5, "MM_2123456789");
    EXPECT_EQ(robot.GetLiveOrders().size(), 2u);
}

TEST(MarketMakerRobot, ARequoteCancelsAndWaitsForTheLastOldOrderBeforeTheNewPair) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    rig.EchoPlaced(501);

    // Below the threshold nothing moves; exactly the threshold requotes.
    rig.Quote(55.72, 55.71, 55.73);
    EXPECT_TRUE(rig.state.cancelled.empty());
    rig.Quote(55.73, 55.72, 55.74);
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501, 502}));
    EXPECT_TRUE(robot.IsWaiting());
    // More prices while waiting send neither cancels again nor the waiting lines again.
    rig.Quote(55.80, 55.79, 55.81);
    EXPECT_EQ(rig.state.cancelled.size(), 2u);
    EXPECT_EQ(CRig::Count(robot, "Сначала необходимо дождаться снятия всех старых заявок!"), 1);
    EXPECT_EQ(CRig::Count(robot, "Цена изменилась до 55.730000 (преодолен порог)!"), 1);

    // One old order gone: still nothing new.
    rig.Order(501, 4, 16, 55.73, 1);
    EXPECT_EQ(rig.state.placed.size(), 2u);
    // A late order of the robot arriving meanwhile is cancelled at once.
    rig.Order(503, 3, 12, 55.5, 1);
    EXPECT_EQ(rig.state.cancelled.back(), 503);
    rig.Order(502, 3, 14, 55.63, 0);
    EXPECT_EQ(rig.state.placed.size(), 2u);
    // The last one gone: the new pair around the last reference.
    rig.Order(503, 3, 16, 55.5, 1);
    EXPECT_FALSE(robot.IsWaiting());
    EXPECT_EQ(rig.Sides(),
              (std::vector<std::string>{"S 55.730000", "B 55.630000", "S 55.850000", "B 55.750000"}));
    EXPECT_EQ(CRig::Count(robot, "Цена изменилась до 55.800000!"), 1);
}

TEST(MarketMakerRobot, APendingOrderHoldsTheNewPairUntilItsRowCame) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    // The sell's row is in, the buy's not yet: the requote cancels the sell and waits for both.
    rig.Order(501, 4, 12, 55.73, 1);
    EXPECT_EQ(robot.GetPendingCount(), 1u);
    rig.Quote(55.80, 55.79, 55.81);
    rig.Order(501, 4, 16, 55.73, 1);
    EXPECT_EQ(rig.state.placed.size(), 2u) << "the buy is still on its way";
    // The buy comes live and is cancelled; once it is gone the new pair goes.
    rig.Order(502, 3, 12, 55.63, 1);
    EXPECT_EQ(rig.state.cancelled.back(), 502);
    rig.Order(502, 3, 16, 55.63, 1);
    EXPECT_EQ(rig.state.placed.size(), 4u);
}

TEST(MarketMakerRobot, QuotesWithoutABidOrAskKeepTheReference) {
    struct SCase {
        const char* name;
        bool live;  // the pair is live when the row comes
        double bid;
        int cancels;
    } const cases[] = {
        {"no bid while live: a requote at the same reference", true, 0.0, 2},
        {"no bid, the reference below the threshold: ignored", false, 0.0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRig rig;
        MarketMakerRobot& robot = rig.Open();
        if (!c.live) {
            SMMSettings s = CRig::Settings();
            s.price_step = 100;
            robot.ApplySettings(s);
        }
        robot.Start(true);
        rig.EchoPlaced(501);
        rig.Quote(57.0, c.bid, 57.1);
        EXPECT_EQ(rig.state.cancelled.size(), static_cast<std::size_t>(c.cancels));
        EXPECT_EQ(robot.GetReferencePrice(), 55.68);
    }
}

TEST(MarketMakerRobot, NoOrderGoesBeyondTheCapsWithTheLiveAndPendingOnesFilled) {
    struct SCase {
        const char* name;
        double position;
        int asksize, bidsize;
        std::vector<std::string> sides;
    } const cases[] = {
        {"flat", 0, 1, 1, {"S 55.730000", "B 55.630000"}},
        {"at minus the sell cap: no sell", -100, 1, 1, {"B 55.630000"}},
        {"at the buy cap: no buy", 100, 1, 1, {"S 55.730000"}},
        {"a buy that would reach the cap", 90, 1, 10, {"S 55.730000"}},
        {"a buy that stays below it", 89, 1, 10, {"S 55.730000", "B 55.630000"}},
        {"a sell that would reach minus the cap", -95, 5, 1, {"B 55.630000"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRig rig;
        MarketMakerRobot& robot = rig.Open();
        SMMSettings s = CRig::Settings();
        s.asksize = c.asksize;
        s.bidsize = c.bidsize;
        robot.ApplySettings(s);
        rig.Position(c.position);
        robot.Start(true);
        EXPECT_EQ(robot.GetPosition(), static_cast<int>(c.position));
        EXPECT_EQ(rig.Sides(), c.sides);
    }
    // The position's own lines: over the buy cap is told once per change.
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    rig.Position(100);
    rig.Position(100);
    EXPECT_EQ(CRig::Count(robot, "Позиция в портфеле: 100."), 1);
    EXPECT_EQ(CRig::Count(robot, "Позиция в портфеле превысила лимит по покупкам!"), 1);
    EXPECT_EQ(rig.View().position, 100);
}

TEST(MarketMakerRobot, TheWorkingPeriodHoldsBothEndsAndTheTimerLeavesAndReturns) {
    struct SCase {
        SYSTEMTIME time;
        bool quotes;
    } const cases[] = {
        {At(23, 59, 59), true}, {At(10, 0, 0), true}, {At(0, 0, 0), false}, {At(9, 59, 59), false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time.wHour << ":" << c.time.wMinute << ":" << c.time.wSecond);
        CRig rig;
        rig.now = c.time;
        MarketMakerRobot& robot = rig.Open();
        robot.Start(true);
        EXPECT_EQ(rig.state.placed.size(), c.quotes ? 2u : 0u);
        EXPECT_EQ(robot.GetStatus(), c.quotes ? "Работает" : "Приостановлен");
        // Outside the period the window tells why nothing is placed.
        const std::vector<std::string> notices =
            c.quotes ? std::vector<std::string>{}
                     : std::vector<std::string>{
                           "Робот ждет начала периода работы: заявки выставляются с 10:00 "
                           "до 23:59 (локальное время)."};
        EXPECT_EQ(rig.View().notices, notices);
        // While it waits, its window keeps the sign of it.
        EXPECT_EQ(rig.View().waiting, c.quotes ? "" : "Робот ждет начала периода работы (с 10:00 до 23:59)");
        if (!c.quotes) {
            rig.now = At(12, 0, 0);
            robot.CheckWorkingPeriod();
            EXPECT_EQ(rig.View().waiting, "") << "the period began";
        }
    }

    // At work, then the period ends without a price move: the timer takes the orders out.
    CRig rig;
    rig.now = At(23, 59, 59);
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    rig.EchoPlaced(501);
    robot.CheckWorkingPeriod();
    EXPECT_TRUE(rig.state.cancelled.empty());
    rig.now = At(0, 0, 0);
    robot.CheckWorkingPeriod();
    EXPECT_EQ(robot.GetStatus(), "Приостановлен");
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501, 502}));
    EXPECT_EQ(CRig::Count(robot, "Робот засыпает. Все заявки снимаются."), 1);
    rig.Order(501, 4, 16, 55.73, 1);
    rig.Order(502, 3, 16, 55.63, 1);
    // Asleep: a price move places nothing.
    rig.Quote(56.0, 55.99, 56.01);
    EXPECT_EQ(rig.state.placed.size(), 2u);
    // The period begins again: the robot wakes and quotes the last reference.
    rig.now = At(10, 0, 0);
    robot.CheckWorkingPeriod();
    EXPECT_EQ(robot.GetStatus(), "Работает");
    EXPECT_EQ(CRig::Count(robot, "Робот проснулся"), 1);
    EXPECT_EQ(rig.Sides().back(), "B 55.950000");
}

TEST(MarketMakerRobot, CancelsGoOncePerOrderAndAFailedOneIsAskedAgain) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    rig.EchoPlaced(501);
    // "Снять Ask" twice sends one cancel; "Снять все" then cancels the buy only.
    robot.CancelOrders(MarketMakerRobot::kSellSide);
    robot.CancelOrders(MarketMakerRobot::kSellSide);
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501}));
    rig.state.acceptCancels = false;
    robot.CancelOrders(MarketMakerRobot::kAllSides);
    EXPECT_EQ(rig.state.cancelled.size(), 1u);
    rig.state.acceptCancels = true;
    robot.CancelOrders(MarketMakerRobot::kBuySide);
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501, 502}));
    EXPECT_EQ(CRig::Count(robot, "Отправлен приказ на снятие заявки SELL по цене 55.730000 (1)."), 1);
    EXPECT_EQ(CRig::Count(robot, "Отправлен приказ на снятие заявки BUY по цене 55.630000 (1)."), 1);
}

TEST(MarketMakerRobot, TheSeenSetForgetsTheOldestAndThePendingCountStaysAtZero) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    // 499 finished orders of the robot, two of them the pair's echoes.
    for (std::int64_t n = 1; n <= 499; ++n) rig.Order(n, 3, 14, 55.0, 0);
    EXPECT_EQ(robot.GetPendingCount(), 0u);
    // The 500th drops number 1; number 1 coming back counts as new, and the count stays at 0.
    rig.Order(500, 3, 14, 55.0, 0);
    rig.Order(1, 3, 14, 55.0, 0);
    EXPECT_EQ(robot.GetPendingCount(), 0u);
    // Robot stopped with a buy pending: its echo, new, lowers the count and is cancelled at once.
    rig.state.placed.clear();
    robot.Stop();
    robot.Start(true);
    rig.Order(700, 4, 12, 55.73, 1);
    robot.Stop();
    rig.Order(701, 3, 12, 55.63, 1);
    EXPECT_EQ(robot.GetPendingCount(), 0u);
    EXPECT_EQ(rig.state.cancelled.back(), 701);
}

TEST(MarketMakerRobot, FailuresStopTheRobotWithTheirReason) {
    struct SCase {
        const char* name;
        std::function<void(CRig&, SMMSettings&)> arrange;
        const char* line;
        bool box;
    } const cases[] = {
        {"no quotes table of the source market", [](CRig&, SMMSettings& s) { s.src_market = "PSFU"; },
         "Ошибка! Не найдены ни таблица котировок, ни таблица сделок.", false},
        {"the quotes' index table missing",
         [](CRig& rig, SMMSettings&) { rig.state.tables.erase("QUOTES_TQ*"); },
         "Ошибка! Таблица QUOTES_TQ* недоступна.", false},
        {"the instrument not quoted",
         [](CRig& rig, SMMSettings& s) {
             rig.state.model.AddInstrument(
                 "TQBR", SSecurityInfo("Иное", "ZZZZ", "TQBR", 1, 40, 0.01, 0, "RUB", "", "N", "", ""));
             s.src_instrument = "Иное";
         },
         "Ошибка! В таблице QUOTES_TQ* отсутствует нужный инструмент!", false},
        {"the gate refuses", [](CRig& rig, SMMSettings&) { rig.state.acceptOrders = false; },
         "Ошибка! Ошибка при выставлении заявки!", true},
        {"no portfolio on the destination market",
         [](CRig& rig, SMMSettings&) { rig.state.tables.erase("PORTFOLIO_TQ"); },
         "Ошибка! Отсутствует портфель на рынке TQBR!", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRig rig;
        MarketMakerRobot& robot = rig.Open();
        SMMSettings s = CRig::Settings();
        c.arrange(rig, s);
        robot.ApplySettings(s);
        robot.Start(true);
        EXPECT_FALSE(robot.IsRunning());
        EXPECT_EQ(robot.GetStatus(), "Остановлен");
        EXPECT_EQ(CRig::Count(robot, c.line), 1);
        EXPECT_TRUE(rig.state.placed.empty()) << "nothing went after the failure";
        EXPECT_EQ(rig.View().errors.size(), c.box ? 1u : 0u);
        if (!c.box) {
            EXPECT_EQ(CRig::Count(robot, "Робот остановлен в связи с ошибкой."), 1);
        }
    }

    // The connection lost: stopped, told in the view's box; the orders wait for the user.
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    robot.Start(true);
    rig.EchoPlaced(501);
    rig.state.acceptCancels = false;
    rig.state.consumers.NotifyDisconnected();
    EXPECT_FALSE(robot.IsRunning());
    EXPECT_EQ(rig.View().errors, (std::vector<std::string>{"Соединение утеряно!"}));
    rig.state.acceptCancels = true;
    robot.CancelOrders(MarketMakerRobot::kAllSides);
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501, 502}));
}

TEST(MarketMakerRobot, RowsThatComeWhileTheGateAsksDoNotSendASecondPair) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    // The first order's question is open when the price moves on.
    rig.state.whilePlacing = [&] { rig.Quote(56.0, 55.99, 56.01); };
    robot.Start(true);
    EXPECT_EQ(rig.state.placed.size(), 2u) << "the pair in hand goes, nothing more";
    EXPECT_TRUE(robot.IsWaiting());
    rig.EchoPlaced(501);
    EXPECT_EQ(rig.state.cancelled, (std::vector<std::int64_t>{501, 502}));
    rig.Order(501, 4, 16, 55.73, 1);
    rig.Order(502, 3, 16, 55.63, 1);
    EXPECT_EQ(rig.Sides().back(), "B 55.950000");
}

TEST(MarketMakerRobot, TheJournalKeepsTheLast700Lines) {
    CRig rig;
    MarketMakerRobot& robot = rig.Open();
    const std::size_t before = robot.GetJournal().size();
    for (int i = 0; i < 800; ++i) robot.AddJournalLine("строка " + std::to_string(i));
    ASSERT_EQ(robot.GetJournal().size(), MarketMakerRobot::kJournalLimit);
    EXPECT_EQ(robot.GetJournal().back().text, "строка 799");
    EXPECT_EQ(robot.GetJournal().front().text, "строка 100");
    EXPECT_EQ(robot.GetJournal().back().serial - robot.GetJournal().front().serial, 699u);
    EXPECT_GT(before, 0u);
    robot.ClearJournal();
    ASSERT_EQ(robot.GetJournal().size(), 1u);
    EXPECT_EQ(robot.GetJournal().front().text, "Журнал очищен.");
    EXPECT_EQ(robot.GetJournal().front().status, "Инициализирован");
}

TEST(MarketmakerFactory, FourRobotsWorkAtOnceAndAClosedOneIsHandedOutAgain) {
    CRig rig;
    for (int i = 0; i < 4; ++i) rig.factory->OpenRobot(nullptr);
    ASSERT_EQ(rig.factory->GetActiveRobots().size(), 4u);
    rig.factory->OpenRobot(nullptr);
    EXPECT_EQ(rig.factory->GetActiveRobots().size(), 4u);
    EXPECT_EQ(rig.windows.messages,
              (std::vector<std::string>{"MarketmakerFactoryImpl::produce(: Нельзя запускать более 4-х "
                                        "роботов в одном терминале!"}));
    EXPECT_EQ(rig.windows.views.size(), 4u);

    // Two robots carry different references, even when both load one configuration.
    MarketMakerRobot& first = *rig.factory->GetActiveRobots()[0];
    MarketMakerRobot& second = *rig.factory->GetActiveRobots()[1];
    SMMSettings shared = CRig::Settings();
    shared.orderref = "MM_123";
    first.ApplySettings(shared);
    second.ApplySettings(shared);
    first.Start(false);
    second.Start(false);
    EXPECT_EQ(first.GetSettings().orderref, "MM_123");
    EXPECT_NE(second.GetSettings().orderref, "MM_123");
    EXPECT_EQ(second.GetSettings().orderref.rfind("MM_2", 0), 0u);

    // Closing stops the robot and pools it with its settings; the next robot is that one.
    first.Close();
    EXPECT_FALSE(first.IsRunning());
    EXPECT_EQ(rig.factory->GetPooledCount(), 1u);
    rig.factory->OpenRobot(nullptr);
    EXPECT_EQ(rig.factory->GetActiveRobots().back(), &first);
    EXPECT_EQ(first.GetSettings().orderref, "MM_123");
    // A view that cannot be made is logged and leaves the robot in the pool.
    rig.windows.failView = true;
    second.Close();
    rig.factory->OpenRobot(nullptr);
    EXPECT_EQ(rig.factory->GetActiveRobots().size(), 3u);
    EXPECT_EQ(rig.windows.events, (std::vector<std::string>{"Marketmaker : DB : no template"}));
}

}  // namespace
