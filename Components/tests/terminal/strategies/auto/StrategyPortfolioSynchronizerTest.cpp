// A strategy's portfolio brought in line with the connector's positions: the S_DEALS rows made for
// each difference, closings and reductions first, instruments of another board or outside the
// client's liquidity list left alone, a lot size of 0 skipped and told, distinct order codes, and the
// one-active-strategy rule of the menus.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AutoTradingFake.h"
#include "terminal/strategies/auto/StrategyPortfolioSynchronizer.h"

namespace {

using autotrading_test::CFakeSource;
using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

// Holds the tables and callbacks the synchronizer works through, for client "2" and strategy 7. A
// test adds positions with Local (the account) and Held (the strategy), runs Synchronize with the
// context, and reads the deals from source.inserts and the messages from asked and told.
class StrategyPortfolioSynchronizerTest : public testing::Test {
protected:
    StrategyPortfolioSynchronizerTest() {
        // Stock and futures portfolios share one layout, so a test changes the market by pointing
        // the context at the other table.
        const CFakeSource::Columns portfolio = {{"I_RID", VT_I8},           {"I_STRATEGYID", VT_I4},
                                                {"I_CLIENT_NAME", VT_BSTR}, {"I_SHORTNAME", VT_BSTR},
                                                {"I_NAME", VT_BSTR},        {"I_CURRENT_PORTFOLIO", VT_I8}};
        source.Make("S_PORTFOLIO", portfolio);
        source.Make("S_PORTFOLIO_PSFU", portfolio);
        source.Make("LOCAL_EXT_PORTFOLIO", {{"I_RID", VT_I8},
                                            {"I_SHORTNAME", VT_BSTR},
                                            {"I_NAME", VT_BSTR},
                                            {"I_CURRENT_PORTFOLIO", VT_I8}});
        source.Make("S_DEALS", {{"I_RID", VT_I8},
                                {"I_ORDER_CODE", VT_I8},
                                {"I_CLIENT_NAME", VT_BSTR},
                                {"I_SHORTNAME", VT_BSTR},
                                {"TRADEBOARD", VT_BSTR},
                                {"I_STRATEGYID", VT_I4},
                                {"I_NAME", VT_BSTR},
                                {"I_PRICESIZE", VT_I4},
                                {"I_DIRECTION", VT_I4},
                                {"I_PRICE", VT_R8},
                                {"I_SOURCE", VT_BSTR}});
        source.Make("CLIENTS", {{"I_RID", VT_I8}, {"I_CLIENT_NAME", VT_BSTR}, {"I_LIQUIDITY_LIST", VT_I4}});
        source.Make("LIQUIDITY", {{"I_RID", VT_I8},
                                  {"I_LIQUIDITY_LIST", VT_I4},
                                  {"I_SHORTNAME", VT_BSTR},
                                  {"TRADEBOARD", VT_BSTR}});
        // The client's list number 5 is what ties it to the LIQUIDITY rows, which Liquid writes
        // with the same number; an instrument without such a row is outside the client's list.
        source.Store("CLIENTS",
                     {{"I_RID", Int(1)}, {"I_CLIENT_NAME", Text("2")}, {"I_LIQUIDITY_LIST", Int(5)}});
        for (const char* code : {"SBER", "GAZP", "LKOH", "ZERO", "RIH6"})
            Liquid(code, std::string(code) == "RIH6" ? "PSFU" : "TQBR");
        // OUTS has a board but no LIQUIDITY row, and AFLT is on a board no test synchronizes, so
        // each is left out for its own reason.
        boards = {{"SBER", "TQBR"}, {"GAZP", "TQBR"}, {"LKOH", "TQBR"}, {"ZERO", "TQBR"},
                  {"RIH6", "PSFU"}, {"OUTS", "TQBR"}, {"AFLT", "EQBR"}};
        // ZERO is missing on purpose, which makes its lot size 0. RIH6 is missing too, yet the
        // futures test expects its deal, so a lot size of 0 must not stop a position on PSFU.
        lots = {{"SBER", 10}, {"GAZP", 1}, {"LKOH", 1}, {"OUTS", 1}, {"AFLT", 1}};
        context.strategyPortfolio = source.GetTable("S_PORTFOLIO");
        context.localPortfolio = source.GetTable("LOCAL_EXT_PORTFOLIO");
        context.deals = source.GetTable("S_DEALS");
        context.clients = source.GetTable("CLIENTS");
        context.liquidity = source.GetTable("LIQUIDITY");
        // The callbacks capture the fixture and read its maps when called, so a test may still
        // change boards, lots or answer after construction.
        context.lotSize = [this](const std::string&, const std::string& code) {
            const auto found = lots.find(code);
            return found == lots.end() ? 0 : found->second;
        };
        // A code absent from the map gets an empty board, and the lookup adds it to the map.
        context.boardOf = [this](const std::string& code) { return boards[code]; };
        // SBER alone has its own price, which lets a test see that the price was asked for the
        // right instrument.
        context.lastPrice = [](const std::string&, const std::string& code) {
            return code == "SBER" ? 250.5 : 100.0;
        };
        context.source = "QV manager_qv";
        // Records the question before answering, so a test can count the questions whichever
        // answer it set; false plays the user's cancel.
        context.confirm = [this](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
        context.tell = [this](const std::string& text) { told.push_back(text); };
        // The clock stands still because order codes are counted up from it; a moving clock would
        // make the expected codes unpredictable.
        context.now = [] { return std::int64_t{1766000000}; };
    }
    void Liquid(const char* code, const char* board) {
        // The counter lives on across the tests of one run, so row ids differ between tests; they
        // need only be unique within a table, and no test may rely on their values.
        static int rid = 1;
        source.Store("LIQUIDITY", {{"I_RID", Int(++rid)},
                                   {"I_LIQUIDITY_LIST", Int(5)},
                                   {"I_SHORTNAME", Text(code)},
                                   {"TRADEBOARD", Text(board)}});
    }
    // The name ends in " local" here and in " strategy" in Held, so the name in a deal tells which
    // of the two rows it was taken from.
    void Local(std::int64_t rid, const char* code, std::int64_t position) {
        source.Store("LOCAL_EXT_PORTFOLIO", {{"I_RID", Int(rid)},
                                             {"I_SHORTNAME", Text(code)},
                                             {"I_NAME", Text((std::string(code) + " local").c_str())},
                                             {"I_CURRENT_PORTFOLIO", Int(position)}});
    }
    void Held(const char* table, std::int64_t rid, const char* code, std::int64_t position,
              const char* client = "2") {
        source.Store(table, {{"I_RID", Int(rid)},
                             {"I_STRATEGYID", Int(7)},
                             {"I_CLIENT_NAME", Text(client)},
                             {"I_SHORTNAME", Text(code)},
                             {"I_NAME", Text((std::string(code) + " strategy").c_str())},
                             {"I_CURRENT_PORTFOLIO", Int(position)}});
    }
    // "code direction lots name" of each row sent, in order.
    std::vector<std::string> Sent() {
        // Reads the insert requests rather than the S_DEALS rows, so it also lists refused ones
        // and leaves out rows a test stored itself.
        const QvDb2::CTable& t = *source.GetTable("S_DEALS");
        std::vector<std::string> rows;
        for (const auto& request : source.inserts) {
            const auto f = [&](const char* acronym) {
                return std::string(request.row.GetField(t, acronym).GetString());
            };
            rows.push_back(f("I_SHORTNAME") + " " + f("I_DIRECTION") + " " + f("I_PRICESIZE") + " " +
                           f("I_NAME"));
        }
        return rows;
    }
    CFakeSource source;
    std::map<std::string, std::string> boards;
    std::map<std::string, std::int32_t> lots;
    CStrategyPortfolioSynchronizer::SContext context;
    std::vector<std::string> asked, told;
    bool answer = true;
};

TEST_F(StrategyPortfolioSynchronizerTest, EachDifferenceIsADealAndWhatTheAccountLacksClosesFirst) {
    Local(1, "GAZP", 10);   // the strategy holds 7: buy 3
    Local(2, "SBER", -45);  // the strategy holds none: sell 4 lots of 10, the rest under a lot
    Local(3, "OUTS", 5);    // not in the client's liquidity list: nothing
    Local(4, "AFLT", 5);    // another board: nothing, and the strategy's AFLT stays
    Local(5, "ZERO", 5);    // no lot size: skipped and told
    Held("S_PORTFOLIO", 1, "GAZP", 7);
    Held("S_PORTFOLIO", 2, "LKOH", 4);  // not held by the account: closed first
    Held("S_PORTFOLIO", 3, "AFLT", 2);
    Held("S_PORTFOLIO", 4, "GAZP", 99, "3");  // another client's
    CStrategyPortfolioSynchronizer synchronizer;
    // Of the strategy's rows only those of client "2" count: with the 99 GAZP of client "3" mixed
    // in, the difference would no longer be a purchase of 3.
    const auto result = synchronizer.Synchronize(context, "2", 7, "TQBR");
    // One question covers the whole run, not one for each deal.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(result.sent, 3);
    // Only ZERO counts as skipped; OUTS and AFLT are left out without being counted or told.
    EXPECT_EQ(result.skipped, 1);
    // Direction 3 buys and 4 sells. GAZP is 10 - 7 = 3 to buy; SBER is -45 - 0 = -45, which makes
    // 4 whole lots of 10 to sell and leaves 5 pieces alone. LKOH has no account row, so its name
    // comes from the strategy's row, while SBER, which the strategy lacks, takes the account's
    // name.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LKOH 4 4 LKOH strategy", "GAZP 3 3 GAZP strategy",
                                                "SBER 4 4 SBER local"}));
    EXPECT_EQ(
        told,
        (std::vector<std::string>{"Инструмент ZERO: размер лота неизвестен, позиция не синхронизирована."}));
    // Distinct codes from the clock on, the price of each and the connector that saw the positions.
    const QvDb2::CTable& t = *source.GetTable("S_DEALS");
    std::vector<long long> codes;
    for (const auto& request : source.inserts)
        codes.push_back(request.row.GetField(t, "I_ORDER_CODE").GetInt64());
    EXPECT_EQ(codes, (std::vector<long long>{1766000000, 1766000001, 1766000002}));
    // Index 2 is SBER, the last deal sent, and the only one whose price differs from 100.
    EXPECT_DOUBLE_EQ(source.inserts[2].row.GetField(t, "I_PRICE").GetDouble(), 250.5);
    EXPECT_EQ(std::string(source.inserts[0].row.GetField(t, "I_SOURCE").GetString()), "QV manager_qv");
    EXPECT_EQ(std::string(source.inserts[0].row.GetField(t, "I_CLIENT_NAME").GetString()), "2");
    EXPECT_EQ(std::string(source.inserts[0].row.GetField(t, "TRADEBOARD").GetString()), "TQBR");
}

TEST_F(StrategyPortfolioSynchronizerTest, OnFuturesAReductionGoesBeforeTheGrowth) {
    context.strategyPortfolio = source.GetTable("S_PORTFOLIO_PSFU");
    // SIH6 is unknown to the fixture, so it needs both a board and a place in the client's list;
    // lacking either, it would be left out and the order of the deals could not be seen.
    boards["SIH6"] = "PSFU";
    Liquid("SIH6", "PSFU");
    Local(1, "SIH6", 4);  // the strategy holds 1: buy 3
    Local(2, "RIH6", 2);  // the strategy holds 5: sell 3, first
    Held("S_PORTFOLIO_PSFU", 1, "SIH6", 1);
    Held("S_PORTFOLIO_PSFU", 2, "RIH6", 5);
    CStrategyPortfolioSynchronizer().Synchronize(context, "2", 7, "PSFU");
    // RIH6 is 2 - 5 = -3 and SIH6 is 4 - 1 = 3. The account's rows were stored with SIH6 first, so
    // the expected order comes from putting the reduction ahead and not from the order of the
    // rows.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"RIH6 4 3 RIH6 strategy", "SIH6 3 3 SIH6 strategy"}));
}

TEST_F(StrategyPortfolioSynchronizerTest, AMatchingPortfolioIsToldAndACancelOrACodeTakenChangesWhatGoes) {
    Local(1, "GAZP", 7);
    Held("S_PORTFOLIO", 1, "GAZP", 7);
    CStrategyPortfolioSynchronizer synchronizer;
    // Equal positions, 7 and 7, give no deal, only the message.
    synchronizer.Synchronize(context, "2", 7, "TQBR");
    EXPECT_TRUE(source.inserts.empty());
    EXPECT_EQ(told,
              (std::vector<std::string>{"Портфель в Tessamar совпадает с портфелем в торговой системе."}));
    // Now there is a difference of one LKOH to buy, so the empty inserts below can only come from
    // the refusal to confirm.
    Local(2, "LKOH", 1);
    answer = false;
    synchronizer.Synchronize(context, "2", 7, "TQBR");
    EXPECT_TRUE(source.inserts.empty());
    // A code S_DEALS holds is passed over; a refused row is counted and told.
    answer = true;
    // Takes the very code the stopped clock would give first, so the next deal has to move on by
    // one to 1766000001.
    source.Store("S_DEALS", {{"I_RID", Int(1)}, {"I_ORDER_CODE", Int(1766000000)}});
    // The source still records an insert it refuses, which is why one request is found although no
    // deal was accepted.
    source.accept = false;
    const auto result = synchronizer.Synchronize(context, "2", 7, "TQBR");
    ASSERT_EQ(source.inserts.size(), 1u);
    EXPECT_EQ(source.inserts[0].row.GetField(*source.GetTable("S_DEALS"), "I_ORDER_CODE").GetInt64(),
              1766000001);
    EXPECT_EQ(result.refused, 1);
    // Only the last message is compared, since told still holds those of the earlier runs in this
    // test.
    EXPECT_EQ(told.back(), "Сделок синхронизации отправлено: 0, не принято: 1.");
}

TEST_F(StrategyPortfolioSynchronizerTest, OnlyTheOneActiveStrategyOfItsClientOnItsBoardMaySynchronise) {
    source.Make(
        "S_STRATEGIES",
        {{"I_RID", VT_I8}, {"I_CLIENT_NAME", VT_BSTR}, {"TRADEBOARD", VT_BSTR}, {"I_ACTIVEFLAG", VT_I4}});
    const auto strategy = [&](std::int64_t rid, const char* client, const char* board, long active) {
        return source.Store("S_STRATEGIES", {{"I_RID", Int(rid)},
                                             {"I_CLIENT_NAME", Text(client)},
                                             {"TRADEBOARD", Text(board)},
                                             {"I_ACTIVEFLAG", Int(active)}});
    };
    // The reference is kept while more rows are stored, so each call below judges the table as it
    // stands at that moment.
    const QvDb2::CTable& table = *source.GetTable("S_STRATEGIES");
    CStrategyPortfolioSynchronizer synchronizer;
    const QvDb2::CRow first = strategy(1, "2", "TQBR", 118);
    const QvDb2::CRow closed = strategy(2, "2", "TQBR", 119);
    strategy(3, "2", "PSFU", 118);
    strategy(4, "3", "TQBR", 118);
    // Three other rows are present and none gets in the way: row 2 is not active (119), row 3 is
    // on another board and row 4 belongs to another client.
    EXPECT_TRUE(synchronizer.CanSynchronize(table, first));
    EXPECT_FALSE(synchronizer.CanSynchronize(table, closed));
    const QvDb2::CRow second = strategy(5, "2", "TQBR", 118);
    // The same row was accepted before row 5 came. With two active strategies of client "2" on
    // TQBR the account's positions cannot be assigned to either, so both are refused.
    EXPECT_FALSE(synchronizer.CanSynchronize(table, first));
    EXPECT_FALSE(synchronizer.CanSynchronize(table, second));
    // A row with no fields set, as when nothing is selected, is refused too.
    EXPECT_FALSE(synchronizer.CanSynchronize(table, QvDb2::CRow(table)));
}

}  // namespace
