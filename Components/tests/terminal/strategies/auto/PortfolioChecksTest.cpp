// The manager's portfolio checks over the follower's tables of the test: which rows are out of line,
// the deadlines, the start's check (reported or synchronised, once a strategy) and the periodic one
// on timer 8; and the synchronisation question holding back the signals that come while it is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StrategyMarket.h"

namespace {

using autotrading_test::CStrategyMarket;
using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

class PortfolioChecksTest : public CStrategyMarket {
protected:
    QvDb2::CRow Position(const char* table, std::int64_t rid, std::int32_t strategy, const char* code,
                         std::int32_t cp, double pq, double mq) {
        return host.trading.Store(table, {{"I_RID", Int(rid)},
                                          {"I_STRATEGYID", Int(strategy)},
                                          {"I_CLIENT_NAME", Int(77)},
                                          {"I_SHORTNAME", Text(code)},
                                          {"I_CURRENT_PORTFOLIO", Int(cp)},
                                          {"I_POSITIONQUOTA", Real(pq)},
                                          {"I_MODELQUOTA", Real(mq)}});
    }
    int Reports() const {
        return static_cast<int>(
            std::count_if(host.messages.begin(), host.messages.end(),
                          [](const std::string& m) { return m.find("Позиции не синхронизированы|") == 0; }));
    }
};

TEST_F(PortfolioChecksTest, ARowIsOutOfLineWhenItsPositionIsALotOrMoreFromTheModel) {
    struct SCase {
        const char* table;
        const char* code;
        std::int32_t cp;
        double pq, mq;
        bool out;
    } const cases[] = {
        {"S_PORTFOLIO", "SBER", 0, 0, 0, false},
        {"S_PORTFOLIO", "SBER", 3, 0, 0, true},    // the model holds nothing
        {"S_PORTFOLIO", "SBER", 0, 0, 0.2, true},  // 0.2 of 100,000 at 250 in lots of 10: 7 lots
        {"S_PORTFOLIO", "SBER", 80, 0.2, 0.2, false},
        {"S_PORTFOLIO", "SBER", 0, 0, 0.02, false},     // 2,000: less than a lot of 2,500
        {"S_PORTFOLIO", "UNKNOWN", 3, 0, 0, false},     // no instrument: not judged
        {"S_PORTFOLIO_PSFU", "RIH6", 0, 0, 0.1, true},  // 0.1 of 1,000,000 at 15,000 a contract
        {"S_PORTFOLIO_PSFU", "RIH6", 0, 0, 0.01, false},
    };
    for (const SCase& c : cases) {
        const QvDb2::CRow row = Position(c.table, 90, 5, c.code, c.cp, c.pq, c.mq);
        const double sum = std::string(c.table) == "S_PORTFOLIO" ? 100000 : 1000000;
        EXPECT_EQ(manager.IsOutOfLine(*host.trading.GetTable(c.table), row, sum), c.out)
            << c.table << " " << c.code << " " << c.cp << " " << c.mq;
    }
    host.quotes.erase({"TQBR", "SBER"});
    EXPECT_FALSE(manager.IsOutOfLine(*host.trading.GetTable("S_PORTFOLIO"),
                                     Position("S_PORTFOLIO", 90, 5, "SBER", 3, 0, 0), 100000));
}

TEST_F(PortfolioChecksTest, ACheckPeriodUnderTenSecondsWaitsTwoMinutes) {
    struct SCase {
        int checkSynch;
        std::uint64_t wait;
    } const cases[] = {{5, 120000}, {0, 120000}, {10, 10000}, {300, 300000}};
    for (const SCase& c : cases) {
        host.params[5].CheckSynch = c.checkSynch;
        manager.SetStrategyCheckDeadline(5);
        EXPECT_EQ(manager.GetStrategyCheckDeadlines()[5], host.now + c.wait) << c.checkSynch;
    }
    manager.SetStrategyCheckDeadlineSeconds(5, 3);
    EXPECT_EQ(manager.GetStrategyCheckDeadlines()[5], host.now + 120000);
    manager.RemoveStrategyCheckDeadline(5);
    EXPECT_EQ(manager.GetStrategyCheckDeadlines().count(5), 0u);
}

TEST_F(PortfolioChecksTest, TheStartReportsAStrategyOutOfLineOnceAndArmsItsChecks) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    Position("S_PORTFOLIO", 2, 5, "GAZP", 9, 0, 0);
    Start();
    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_NE(host.messages.back().find("Позиции по стратегии Стратегия не совпадают"), std::string::npos);
    // Both strategies the client trades are armed.
    EXPECT_EQ(manager.GetStrategyCheckDeadlines().count(5), 1u);
    EXPECT_EQ(manager.GetStrategyCheckDeadlines().count(6), 1u);
}

TEST_F(PortfolioChecksTest, AutoSynchSynchronisesAtTheStartAndThePeriodicCheckStillReports) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    Position("S_PORTFOLIO", 2, 5, "GAZP", 9, 0.01, 0);
    host.params[5].AutoSynch = true;
    Start();
    EXPECT_EQ(Reports(), 0);
    // One synchronisation of both rows.
    ASSERT_EQ(host.sent.size(), 2u) << Log();
    EXPECT_TRUE(Logged("Automatic strategy 5 SBER synchronization")) << Log();
    // The positions have not followed: two minutes on, timer 8 reports it.
    manager.OnTimer(8);
    EXPECT_EQ(Reports(), 0);
    host.now += 121000;
    manager.OnTimer(8);
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(host.sent.size(), 2u);  // the periodic check never synchronises
}

// The periodic check tells of a strategy out of line once for as long as its rows stay as they were;
// a change of them, or a return out of line after they were in line, is told again.
TEST_F(PortfolioChecksTest, APortfolioOutOfLineIsReportedOncePerChange) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0.2);
    Start();
    ASSERT_EQ(Reports(), 1);
    struct SStep {
        std::int32_t sber;  // SBER's position; 80 is in line with the model's 0.2
        int reports;        // the reports so far once the check ran
    } const steps[] = {{0, 1}, {0, 1}, {30, 2}, {30, 2}, {80, 2}, {80, 2}, {30, 3}, {30, 3}};
    for (const SStep& step : steps) {
        Position("S_PORTFOLIO", 1, 5, "SBER", step.sber, step.sber == 80 ? 0.2 : 0, 0.2);
        host.now += 121000;
        manager.OnTimer(8);
        EXPECT_EQ(Reports(), step.reports) << "SBER " << step.sber;
    }
}

TEST_F(PortfolioChecksTest, AStrategyTheClientNoLongerHasIsRearmedButNeverReported) {
    Start();
    host.params[9].CheckSynch = 60;
    manager.SetStrategyCheckDeadline(9);
    Position("S_PORTFOLIO", 1, 9, "SBER", 3, 0, 0);
    for (int minute = 0; minute < 3; ++minute) {
        host.now += 61000;
        manager.OnTimer(8);
    }
    EXPECT_EQ(Reports(), 0);
    EXPECT_EQ(manager.GetStrategyCheckDeadlines()[9], host.now + 60000);
}

TEST_F(PortfolioChecksTest, NoCheckRunsBeforeTheStartOrAfterTheConnectionWent) {
    Position("S_PORTFOLIO", 1, 5, "SBER", 3, 0, 0);
    manager.SetStrategyCheckDeadline(5);
    host.now += 200000;
    manager.OnTimer(8);
    EXPECT_EQ(Reports(), 0);
    Start();
    EXPECT_EQ(Reports(), 1);  // the start's check
    manager.OnConnectionLost(1, "");
    host.now += 200000;
    manager.OnTimer(8);
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(manager.GetStrategyCheckDeadlines().count(5), 1u);  // deadlines outlive the connection
}

TEST_F(PortfolioChecksTest, ASignalThatComesWhileTheQuestionIsOpenWaitsForTheAnswer) {
    // The client holds GAZP worth 80,000 beside 20,000 of free money: half of the managed sum in
    // SBER would take 20 lots, and the money allows 8.
    Strategy(5, "TQBR", 118, 100000, 20000);
    Position("S_PORTFOLIO", 1, 5, "SBER", 0, 0, 0);
    Position("S_PORTFOLIO", 2, 5, "GAZP", 500, 0.8, 0.8);
    Start();
    manager.OnTimer(7);  // past the start's wait
    bool asked = false;
    host.duringQuestion = [&] {
        asked = true;
        EXPECT_TRUE(manager.IsAsking());
        Signal(SignalRow(42, 5, "TQBR", "GAZP", 0.8, -0.1));
        EXPECT_TRUE(host.sent.empty()) << "a signal came in the question's message loop";
        EXPECT_EQ(host.questions.size(), 1u);
    };
    Signal(SignalRow(41, 5, "TQBR", "SBER", 0, 0.5));
    ASSERT_TRUE(asked) << Log();
    EXPECT_NE(host.questions[0].find("не более чем на 8 контрактов"), std::string::npos) << host.questions[0];
    // "Отмена": the cap goes; the other signal waited in the queue.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].d.shortName, "SBER");
    EXPECT_EQ(host.sent[0].d.quantity, 8);
    host.duringQuestion = nullptr;
    manager.OnTimer(7);
    ASSERT_EQ(host.sent.size(), 2u) << Log();
    EXPECT_EQ(host.sent[1].d.shortName, "GAZP");
    EXPECT_EQ(host.sent[1].d.direction, 2);
}

}  // namespace
